/*
 * Parses integers and decimals from byte fields with std::from_chars, so the system locale has no
 * effect. Both functions trim blanks and drop a leading plus sign. A value is accepted only when
 * the whole remaining text is consumed. On failure, wert is left as it was.
 */
#include "shared/rmansteuerung/maschinenzahl.h"

#include <QByteArray>

#include <charconv>
#include <cmath>

namespace orvo {

namespace {

// The field without surrounding blanks and without a leading "+".
QByteArray Kern(QByteArrayView feld)
{
    QByteArray a = feld.toByteArray().trimmed();
    // The plus sign is dropped only when something other than '-' follows it, so "+" alone and
    // "+-5" are kept as they are and then fail in from_chars, which accepts no leading plus.
    if (a.startsWith('+') && a.size() > 1 && a[1] != '-')
        a.remove(0, 1);
    return a;
}

} // namespace

bool MaschinenGanzzahl(QByteArrayView feld, int &wert)
{
    const QByteArray a = Kern(feld);
    if (a.isEmpty())
        return false;
    int v = 0;
    const char *last = a.constData() + a.size();
    const auto [ptr, ec] = std::from_chars(a.constData(), last, v);
    if (ec != std::errc() || ptr != last)
        return false;
    wert = v;
    return true;
}

bool MaschinenZahl(QByteArrayView feld, double &wert)
{
    QByteArray a = Kern(feld);
    a.replace(',', '.');
    if (a.isEmpty())
        return false;
    double v = 0;
    const char *last = a.constData() + a.size();
    // chars_format::fixed rejects exponent forms such as "1e3", and the isfinite test rejects
    // values that parse but are not finite.
    const auto [ptr, ec] = std::from_chars(a.constData(), last, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != last || !std::isfinite(v))
        return false;
    wert = v;
    return true;
}

} // namespace orvo
