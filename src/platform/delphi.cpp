#include "platform/delphi.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <algorithm>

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

QString RoundedDecimalDigits(double value, int decimals, DecimalRounding rounding)
{
    std::string ip, fp;
    exactDecimal(value, ip, fp);
    // First the conversion to 18 significant digits of the original's
    // extended-precision decimal conversion (or to the 15 digits the value
    // is written with), then the rounding to the places.
    std::string all = ip + fp;
    const size_t firstSig = all.find_first_not_of('0');
    if (firstSig == std::string::npos)
        return QString(decimals + 1, QLatin1Char('0'));
    const size_t keepSig = firstSig + (rounding == DecimalRounding::AsWritten ? 15 : 18);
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

// One section of a picture as a sequence of digit places and literal text,
// in the order written. Literals stay where they stand, also between digit
// places ("00-00" formats 1234 as "12-34").
struct PictureItem {
    bool place = false;  // a '0' or '#' digit place
    QString literal;
};

struct Picture {
    std::vector<PictureItem> items;
    int intPlaces = 0;      // digit places before the point
    int decPlaces = 0;      // digit places after the point
    int intZeros = 0;       // integer digits always shown: from the leftmost '0' to the point
    int decZeros = 0;       // decimals always shown: from the point to the rightmost '0'
    bool grouping = false;
    bool hasDigits = false;
    bool scientific = false;
    bool expPlus = false;   // "E+": the exponent's sign is always written
    QChar expLetter;
    int expDigits = 0;      // '0' places after "E+"/"E-": the exponent's minimum width
};

Picture parsePicture(const QString &section)
{
    Picture p;
    int placeIndex = 0;
    int firstZero = -1;
    int lastZero = 0;
    int pointIndex = -1;
    auto literal = [&p](const QString &text) {
        if (text.isEmpty())
            return;
        if (p.items.empty() || p.items.back().place)
            p.items.push_back({false, text});
        else
            p.items.back().literal += text;
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = section.indexOf(c, i + 1);
            literal(section.mid(i + 1, end < 0 ? -1 : end - i - 1));
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (c == QLatin1Char('0')) {
                if (firstZero < 0)
                    firstZero = placeIndex;
                lastZero = placeIndex + 1;
            }
            ++placeIndex;
            p.hasDigits = true;
            p.items.push_back({true, QString()});
            continue;
        }
        if (c == QLatin1Char('.')) {
            // The first point places the decimal separator; further points are ignored.
            if (pointIndex < 0)
                pointIndex = placeIndex;
            continue;
        }
        if (c == QLatin1Char(',')) {
            p.grouping = true;
            continue;
        }
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
            (section.at(i + 1) == QLatin1Char('+') || section.at(i + 1) == QLatin1Char('-'))) {
            // Scientific form: the '0' places right after "E+"/"E-" give the
            // exponent's width; the rest of the section is literal text.
            p.scientific = true;
            p.expLetter = c;
            p.expPlus = section.at(i + 1) == QLatin1Char('+');
            i += 2;
            while (i < section.size() && section.at(i) == QLatin1Char('0')) {
                ++p.expDigits;
                ++i;
            }
            p.expDigits = std::min(p.expDigits, 4);
            QString rest;
            for (; i < section.size(); ++i) {
                const QChar r = section.at(i);
                if (r == QLatin1Char('"') || r == QLatin1Char('\'')) {
                    const qsizetype end = section.indexOf(r, i + 1);
                    rest += section.mid(i + 1, end < 0 ? -1 : end - i - 1);
                    if (end < 0)
                        break;
                    i = end;
                } else {
                    rest += r;
                }
            }
            p.items.push_back({false, QString()}); // marks where the exponent goes
            p.items.back().literal = QStringLiteral("\x01");
            literal(rest);
            break;
        }
        literal(QString(c));
    }
    if (pointIndex < 0)
        pointIndex = placeIndex;
    p.intPlaces = pointIndex;
    p.decPlaces = placeIndex - pointIndex;
    p.intZeros = firstZero >= 0 && firstZero < pointIndex ? pointIndex - firstZero : 0;
    p.decZeros = std::max(0, lastZero - pointIndex);
    return p;
}

bool allZero(const QString &digits)
{
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// The significant digits of |value| rounded half away from zero to `count`
// digits, and the decimal exponent (value = 0.d1d2... * 10^exponent).
QString significantDigits(double absValue, int count, int &exponent, DecimalRounding rounding = DecimalRounding::Exact)
{
    exponent = 0;
    if (absValue == 0.0 || count <= 0)
        return QString(std::max(count, 1), QLatin1Char('0'));
    // Position of the first significant digit.
    std::string ip, fp;
    exactDecimal(absValue, ip, fp);
    const std::string all = ip + fp;
    const size_t firstSig = all.find_first_not_of('0');
    if (firstSig == std::string::npos) // below the expansion's reach: zero
        return QString(count, QLatin1Char('0'));
    exponent = static_cast<int>(ip.size()) - static_cast<int>(firstSig);
    const int decimals = count - exponent;
    QString digits = RoundedDecimalDigits(absValue, std::max(decimals, 0), rounding);
    if (decimals < 0) {
        // More integer digits than wanted: round the integer text itself.
        const std::string r = roundDigitsAt(digits.toStdString(), static_cast<size_t>(count));
        if (static_cast<int>(r.size()) > count)
            ++exponent;
        return QString::fromStdString(r.substr(0, static_cast<size_t>(count)));
    }
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > count) { // the rounding carried into a new digit
        ++exponent;
        digits.truncate(count);
    }
    return digits;
}

QString applyPicture(const Picture &p, double absValue, NumberSeparators sep, DecimalRounding rounding = DecimalRounding::Exact)
{
    QString intDigits;
    QString decDigits;
    QString exponentText;
    if (p.hasDigits) {
        if (p.scientific) {
            int exponent = 0;
            const int count = std::max(p.intPlaces + p.decPlaces, 1);
            const QString sig = significantDigits(absValue, count, exponent, rounding);
            const bool zero = allZero(sig);
            const int shown = zero ? 0 : exponent - p.intPlaces;
            intDigits = sig.left(p.intPlaces);
            decDigits = sig.mid(p.intPlaces);
            QString e = QString::number(std::abs(shown)).rightJustified(p.expDigits, QLatin1Char('0'));
            if (shown < 0)
                e.prepend(QLatin1Char('-'));
            else if (p.expPlus)
                e.prepend(QLatin1Char('+'));
            exponentText = p.expLetter + e;
        } else {
            const QString digits = RoundedDecimalDigits(absValue, p.decPlaces, rounding);
            intDigits = digits.left(digits.size() - p.decPlaces);
            decDigits = digits.right(p.decPlaces);
        }
        // Optional decimals ('#') drop trailing zeros.
        while (decDigits.size() > p.decZeros && decDigits.endsWith(QLatin1Char('0')))
            decDigits.chop(1);
        // Leading zeros only as far as the picture asks.
        while (!intDigits.isEmpty() && intDigits.startsWith(QLatin1Char('0')))
            intDigits.remove(0, 1);
        while (intDigits.size() < p.intZeros)
            intDigits.prepend(QLatin1Char('0'));
    }
    // Integer digits come out one by one at the integer places; digits
    // beyond the picture's integer places all come out at the first place.
    QString out;
    const qsizetype n = intDigits.size();
    qsizetype emitted = 0;
    auto emitIntegerUpTo = [&](qsizetype count) {
        for (; emitted < std::min(count, n); ++emitted) {
            out += intDigits.at(emitted);
            const qsizetype left = n - emitted - 1;
            if (p.grouping && left > 0 && left % 3 == 0)
                out += sep.thousands;
        }
    };
    auto emitPoint = [&] {
        emitIntegerUpTo(n);
        if (!decDigits.isEmpty())
            out += sep.decimal;
    };
    int place = 0;
    for (const PictureItem &item : p.items) {
        if (!item.place) {
            if (item.literal == QLatin1String("\x01"))
                out += exponentText;
            else
                out += item.literal;
            continue;
        }
        if (place < p.intPlaces) {
            // Integer place k (from the left) shows the digit at position
            // intPlaces - k from the right.
            const int fromRight = p.intPlaces - place;
            emitIntegerUpTo(n - fromRight + 1);
            if (place == p.intPlaces - 1)
                emitPoint();
        } else {
            if (place == p.intPlaces && p.intPlaces == 0)
                emitPoint();
            const int j = place - p.intPlaces;
            if (j < decDigits.size())
                out += decDigits.at(j);
        }
        ++place;
    }
    return out;
}

bool isZeroAt(double absValue, const Picture &p, DecimalRounding rounding = DecimalRounding::Exact)
{
    if (!p.hasDigits)
        return absValue == 0.0;
    if (p.scientific) {
        int exponent = 0;
        return allZero(significantDigits(absValue, std::max(p.intPlaces + p.decPlaces, 1), exponent, rounding));
    }
    return allZero(RoundedDecimalDigits(absValue, p.decPlaces, rounding));
}

} // namespace

QString FormatFloat(const QString &mask, double value, NumberSeparators sep, DecimalRounding rounding)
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

    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // An empty picture, or an empty section for positive values, gives the
    // general form.
    auto general = [&] { return FloatToStr(value, sep); };
    if (mask.isEmpty())
        return general();

    const double absValue = std::fabs(value);
    const Picture positive = parsePicture(sections.at(0));
    if (sections.size() >= 3 && !sections.at(2).isEmpty() && isZeroAt(absValue, positive, rounding))
        return applyPicture(parsePicture(sections.at(2)), 0.0, sep, rounding);
    if (value < 0) {
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return applyPicture(parsePicture(sections.at(1)), absValue, sep, rounding);
        if (sections.at(0).isEmpty())
            return general();
        if (isZeroAt(absValue, positive, rounding))
            return applyPicture(positive, 0.0, sep, rounding);
        return QLatin1Char('-') + applyPicture(positive, absValue, sep, rounding);
    }
    if (sections.at(0).isEmpty())
        return general();
    return applyPicture(positive, absValue, sep, rounding);
}

namespace {

// The general form with `precision` significant digits: plain digits while
// the value has at most that many integer digits and is not below 0.00001,
// else scientific ("1,5E20", "1E-5").
QString generalForm(double value, int precision, NumberSeparators sep)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", precision, value);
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

} // namespace

QString FloatToStrF(double value, FloatFormat format, int precision, int digits, NumberSeparators sep)
{
    precision = std::clamp(precision, 2, 18);
    digits = std::clamp(digits, 0, 18);
    if (std::isnan(value) || std::isinf(value))
        return generalForm(value, precision, sep);
    const double absValue = std::fabs(value);
    // A value with more integer digits than the precision is written in
    // the general (scientific) form.
    int exponent = 0;
    significantDigits(absValue, precision, exponent);
    if (absValue != 0.0 && exponent > precision)
        return generalForm(value, precision, sep);
    // Digits beyond the precision come out as zeros.
    const int shown = std::min(digits, std::max(precision - exponent, 0));
    QString mask = format == FloatFormat::Number ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (shown > 0)
        mask += QLatin1Char('.') + QString(shown, QLatin1Char('0'));
    const Picture p = parsePicture(mask);
    QString body = applyPicture(p, absValue, sep);
    if (digits > shown)
        body += (shown > 0 ? QString() : QString(sep.decimal)) + QString(digits - shown, QLatin1Char('0'));
    if (value < 0 && !isZeroAt(absValue, p))
        body.prepend(QLatin1Char('-'));
    return body;
}

QString FloatToStr(double value, NumberSeparators sep)
{
    return generalForm(value, 15, sep);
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

QString KeinIntegerwert(const QString &text)
{
    return QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text);
}

} // namespace orvo
