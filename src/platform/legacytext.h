#pragma once
// Conversion of legacy 8-bit encodings through iconv.
#include <QByteArray>
#include <QString>

namespace orvo {

// Decodes bytes of a legacy code page ("CP1252", "CP850", "DIN_66003", ...).
// Bytes the code page does not define become U+FFFD.
QString FromCodepage(const QByteArray &bytes, const char *codepage);

// Encodes text into a legacy code page; a letter whose accent it cannot hold
// becomes the plain letter ("Ş" "S"), any other character it cannot hold '?'.
QByteArray ToCodepage(const QString &text, const char *codepage);

inline QString FromWindows1252(const QByteArray &b) { return FromCodepage(b, "CP1252"); }
inline QByteArray ToWindows1252(const QString &s) { return ToCodepage(s, "CP1252"); }
inline QString FromCp850(const QByteArray &b) { return FromCodepage(b, "CP850"); }
inline QByteArray ToCp850(const QString &s) { return ToCodepage(s, "CP850"); }

} // namespace orvo
