#pragma once
// Blocks of the TQ 600 and RIKA protocols built by hand for tests.
#include "shared/rmansteuerung/blockprotokolle.h"
#include "shared/targets/schuss.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace blocktest {

using orvo::TSchuss;
using namespace orvo;

inline TSchuss S(float teiler, float winkel, float ring, uint8_t flags) { return TSchuss{teiler, winkel, ring, flags}; }

// A TQ 600 record: the four fields right-aligned in their widths.
inline QByteArray TQSatz(const char *ring, const char *teiler, const char *x, const char *y)
{
    return QByteArray(ring).rightJustified(4) + ' ' + QByteArray(teiler).rightJustified(6) + ' '
           + QByteArray(x).rightJustified(5) + ' ' + QByteArray(y).rightJustified(5) + ' ';
}

// A TQ 600 block: STX, a header of 32 characters with the count field in
// positions 30-31, the records, check character and "$".
inline QByteArray TQ(const QByteArray &anzahl, const std::vector<QByteArray> &saetze)
{
    QByteArray b = QByteArray(1, kSTX) + QByteArray(28, 'h') + anzahl + ' ';
    for (const QByteArray &s : saetze)
        b += s;
    return b + TQPruefzeichen(b) + '$';
}

// The same block with one header character chosen so that the check
// character becomes the given byte.
inline QByteArray TQMitPruefzeichen(char pruef, const std::vector<QByteArray> &saetze)
{
    QByteArray b = TQ(QByteArray::number(int(saetze.size())).rightJustified(2, '0'), saetze);
    const char ist = b[b.size() - 2];
    b[5] = char(b[5] ^ ist ^ pruef);
    b[b.size() - 2] = pruef;
    return b;
}

// A RIKA record: ring in tenths, teiler in 1/1000 mm, x and y.
inline QByteArray RikaSatz(const char *ring, const char *teiler, const char *x, const char *y)
{
    return QByteArray(ring).rightJustified(3) + ' ' + QByteArray(teiler).rightJustified(5) + ' '
           + QByteArray(x).rightJustified(6) + ' ' + QByteArray(y).rightJustified(6) + ' ';
}

// A cleaned RIKA block: a header of 33 characters with the count in 30-32.
inline QByteArray Rika(const QByteArray &anzahl, const std::vector<QByteArray> &saetze)
{
    QByteArray b = QByteArray("RIKA").leftJustified(29, ' ') + anzahl + ' ';
    for (const QByteArray &s : saetze)
        b += s;
    return b;
}

inline std::vector<QByteArray> Mal(int n, const QByteArray &satz) { return std::vector<QByteArray>(size_t(n), satz); }

// Script items for any bytes: <0xHH> each.
inline QString SkriptBytes(const QByteArray &bytes)
{
    QString s;
    for (const char c : bytes)
        s += QStringLiteral("<0x%1> ").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    return s.trimmed();
}

} // namespace blocktest
