#include "platform/delphi.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <string>

namespace orvo {

int64_t DelphiRound(double value)
{
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return static_cast<int64_t>(std::nearbyint(value));
}

int64_t DelphiTrunc(double value)
{
    return static_cast<int64_t>(std::trunc(value));
}

namespace {

// Rounds a digit string (no sign, no point) at position `keep` (number of
// leading digits kept), halves away from zero. Returns the kept digits,
// possibly one longer when the carry runs through.
std::string roundDigitsAt(const std::string &digits, size_t keep)
{
    if (keep >= digits.size())
        return digits;
    std::string out = digits.substr(0, keep);
    if (digits[keep] >= '5') {
        int i = static_cast<int>(out.size()) - 1;
        while (i >= 0 && out[static_cast<size_t>(i)] == '9') {
            out[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            out.insert(out.begin(), '1');
        else
            ++out[static_cast<size_t>(i)];
    }
    return out;
}

// Exact decimal expansion of |value| as integer digits and fraction digits.
void exactDecimal(double value, std::string &intPart, std::string &fracPart)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.120f", std::fabs(value));
    const std::string s(buf);
    const size_t dot = s.find('.');
    intPart = s.substr(0, dot);
    fracPart = dot == std::string::npos ? std::string() : s.substr(dot + 1);
}

} // namespace

QString RoundedDecimalDigits(double value, int decimals)
{
    std::string ip, fp;
    exactDecimal(value, ip, fp);
    // First the conversion to 18 significant digits of the original's
    // extended-precision decimal conversion, then the rounding to the places.
    std::string all = ip + fp;
    const size_t firstSig = all.find_first_not_of('0');
    if (firstSig == std::string::npos)
        return QString(decimals + 1, QLatin1Char('0'));
    const size_t keepSig = firstSig + 18;
    if (keepSig < all.size()) {
        const std::string r = roundDigitsAt(all, keepSig);
        const size_t ipLen = ip.size() + (r.size() - keepSig);
        const std::string full = r + std::string(all.size() - keepSig, '0');
        ip = full.substr(0, ipLen);
        fp = full.substr(ipLen);
    }
    const std::string digits = roundDigitsAt(ip + fp, ip.size() + static_cast<size_t>(decimals));
    // Strip leading zeros but keep at least decimals+1 digits.
    size_t start = 0;
    while (start + 1 + static_cast<size_t>(decimals) < digits.size() && digits[start] == '0')
        ++start;
    return QString::fromStdString(digits.substr(start));
}

namespace {

struct Picture {
    QString prefix;         // literal text before the first digit place
    QString suffix;         // literal text after the last digit place
    int intZeros = 0;       // '0' places before the point
    int decZeros = 0;       // '0' places after the point
    int decHashes = 0;      // '#' places after the point
    bool grouping = false;
    bool hasDigits = false;
};

Picture parsePicture(const QString &section)
{
    Picture p;
    bool afterPoint = false;
    bool inDigits = false;
    bool seenDigits = false;
    QString *literal = &p.prefix;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = section.indexOf(c, i + 1);
            const QString text = section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenDigits ? p.suffix : *literal).append(text);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigits = inDigits = p.hasDigits = true;
            if (!p.suffix.isEmpty()) { // digits after a literal: keep it simple
                p.prefix += p.suffix;
                p.suffix.clear();
            }
            if (afterPoint) {
                if (c == QLatin1Char('0')) {
                    p.decZeros += 1 + p.decHashes;
                    p.decHashes = 0;
                } else {
                    ++p.decHashes;
                }
            } else if (c == QLatin1Char('0')) {
                ++p.intZeros;
            }
            continue;
        }
        if (c == QLatin1Char('.') && !afterPoint && (inDigits || !seenDigits)) {
            afterPoint = true;
            seenDigits = true;
            p.hasDigits = true;
            continue;
        }
        if (c == QLatin1Char(',') && !afterPoint) {
            p.grouping = true;
            continue;
        }
        if (seenDigits)
            p.suffix.append(c);
        else
            p.prefix.append(c);
        inDigits = false;
    }
    return p;
}

QString groupDigits(const QString &intDigits, QChar sep)
{
    QString out;
    const qsizetype n = intDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(sep);
        out.append(intDigits.at(i));
    }
    return out;
}

QString applyPicture(const Picture &p, double absValue, NumberSeparators sep)
{
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    const int places = p.decZeros + p.decHashes;
    const QString digits = RoundedDecimalDigits(absValue, places);
    QString intDigits = digits.left(digits.size() - places);
    QString decDigits = digits.right(places);
    // Optional decimals ('#') drop trailing zeros.
    while (decDigits.size() > p.decZeros && decDigits.endsWith(QLatin1Char('0')))
        decDigits.chop(1);
    // Leading zeros only as far as the picture asks.
    while (intDigits.size() > 1 && intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
    if (intDigits == QLatin1String("0") && p.intZeros == 0)
        intDigits.clear();
    while (intDigits.size() < p.intZeros)
        intDigits.prepend(QLatin1Char('0'));
    QString out = p.grouping ? groupDigits(intDigits, sep.thousands) : intDigits;
    if (!decDigits.isEmpty())
        out += sep.decimal + decDigits;
    return p.prefix + out + p.suffix;
}

bool isZeroAt(double absValue, const Picture &p)
{
    const QString digits = RoundedDecimalDigits(absValue, p.decZeros + p.decHashes);
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace

QString FormatFloat(const QString &mask, double value, NumberSeparators sep)
{
    // Split into sections at ';' outside quotes.
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur.append(c);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur.append(c);
        } else if (c == QLatin1Char(';')) {
            sections.append(cur);
            cur.clear();
        } else {
            cur.append(c);
        }
    }
    sections.append(cur);

    if (mask.isEmpty())
        return FloatToStr(value, sep);

    const double absValue = std::fabs(value);
    const Picture positive = parsePicture(sections.at(0));
    if (sections.size() >= 3 && !sections.at(2).isEmpty() && isZeroAt(absValue, positive))
        return applyPicture(parsePicture(sections.at(2)), 0.0, sep);
    if (value < 0) {
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return applyPicture(parsePicture(sections.at(1)), absValue, sep);
        if (isZeroAt(absValue, positive))
            return applyPicture(positive, 0.0, sep);
        return QLatin1Char('-') + applyPicture(positive, absValue, sep);
    }
    return applyPicture(positive, absValue, sep);
}

QString FloatToStrF(double value, FloatFormat format, int /*precision*/, int digits,
                    NumberSeparators sep)
{
    Picture p;
    p.hasDigits = true;
    p.intZeros = 1;
    p.decZeros = digits;
    p.grouping = format == FloatFormat::Number;
    const double absValue = std::fabs(value);
    QString body = applyPicture(p, absValue, sep);
    if (value < 0 && !isZeroAt(absValue, p))
        body.prepend(QLatin1Char('-'));
    return body;
}

QString FloatToStr(double value, NumberSeparators sep)
{
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    QString mantissa = e >= 0 ? s.left(e) : s;
    QString exponent = e >= 0 ? s.mid(e + 1) : QString();
    if (mantissa.contains(QLatin1Char('.'))) {
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
    }
    mantissa.replace(QLatin1Char('.'), sep.decimal);
    if (exponent.isEmpty())
        return mantissa;
    // "E+20" is written "E20", "E-05" is written "E-5".
    const bool negative = exponent.startsWith(QLatin1Char('-'));
    exponent.remove(0, exponent.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
    while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
        exponent.remove(0, 1);
    return mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
}

QString FormatFixedC(double value, int width, int decimals)
{
    const QString digits = RoundedDecimalDigits(value, decimals);
    QString body = digits.left(digits.size() - decimals);
    if (body.isEmpty())
        body = QStringLiteral("0");
    if (decimals > 0)
        body += QLatin1Char('.') + digits.right(decimals);
    bool allZero = true;
    for (QChar c : digits)
        allZero = allZero && c == QLatin1Char('0');
    if (value < 0 && !allZero)
        body.prepend(QLatin1Char('-'));
    return body.rightJustified(width, QLatin1Char(' '));
}

} // namespace orvo
