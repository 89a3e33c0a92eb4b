/*
 * Converts numbers and dates between values and German text by fixed rules, never the system
 * locale, and dates to and from the ISO text of the databases. ParseGermanNumber and
 * ParseGermanCents share zahlTeile, which splits text into sign, digits, decimals and exponent or
 * refuses it; ParseInteger checks characters by hand. Cents are computed in integers, so no
 * floating rounding enters.
 */
#include "platform/german.h"

#include "platform/delphi.h"

#include <QRegularExpression>

#include <cmath>

namespace orvo {

QString GermanNumber(double value, int decimals)
{
    // Fixed notation with `decimals` places and the separators from kGermanSeparators; 15 is the
    // precision passed to FloatToStrF.
    return FloatToStrF(value, FloatFormat::Fixed, 15, decimals, kGermanSeparators);
}

namespace {

// Sign, integer digits (plain or grouped by points) and the decimals.
struct TZahlTeile {
    bool negativ = false;
    QString ganz;      // digits only
    QString bruch;     // digits after the comma
    QString exponent;  // "e+3" form, empty when none
};

std::optional<TZahlTeile> zahlTeile(const QString &text)
{
    // Integer part either as one to three digits followed by point-separated groups of exactly
    // three, or as plain digits, possibly none: "12.345" matches, "12.5" and "1.00" do not.
    static const QRegularExpression gruppiert(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    // Tried only when the grouped form fails; it has no points, so "1.000E3" is no number.
    static const QRegularExpression mitExponent(
        QStringLiteral("^([+-]?)(\\d*)(?:,(\\d*))?([eE][+-]?\\d+)$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = gruppiert.match(t);
    TZahlTeile teile;
    if (!m.hasMatch()) {
        m = mitExponent.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        teile.exponent = m.captured(4);
    }
    teile.negativ = m.captured(1) == QLatin1String("-");
    teile.ganz = m.captured(2);
    teile.ganz.remove(QLatin1Char('.'));
    teile.bruch = m.captured(3);
    // Catches a bare sign, a lone "," or empty text, which the optional groups of both patterns
    // let through.
    if (teile.ganz.isEmpty() && teile.bruch.isEmpty())
        return std::nullopt;   // no digit at all
    return teile;
}

} // namespace

std::optional<double> ParseGermanNumber(const QString &text)
{
    const auto teile = zahlTeile(text);
    if (!teile)
        return std::nullopt;
    const QString c = (teile->negativ ? QStringLiteral("-") : QString()) +
                      (teile->ganz.isEmpty() ? QStringLiteral("0") : teile->ganz) + QLatin1Char('.') +
                      (teile->bruch.isEmpty() ? QStringLiteral("0") : teile->bruch) + teile->exponent;
    bool ok = false;
    const double v = c.toDouble(&ok);   // QString::toDouble reads the C form
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int64_t> ParseGermanCents(const QString &text)
{
    const auto teile = zahlTeile(text);
    if (!teile || !teile->exponent.isEmpty() || teile->bruch.size() > 2)
        return std::nullopt;
    // Up to 15 integer digits: far beyond any amount, far below the range.
    const QString ganz = teile->ganz.isEmpty() ? QStringLiteral("0") : teile->ganz;
    if (ganz.size() > 15)
        return std::nullopt;
    const int64_t euro = ganz.toLongLong();
    // Decimals are padded to two digits: "12,3" is 12 * 100 + 30 = 1230 and ",07" is 0 + 7 = 7.
    const int64_t cent = teile->bruch.leftJustified(2, QLatin1Char('0')).toLongLong();
    const int64_t betrag = euro * 100 + cent;
    return teile->negativ ? -betrag : betrag;
}

std::optional<int> ParseInteger(const QString &text)
{
    // An optional sign and digits only (no regular expression: this runs
    // for every setting read at start).
    const QString t = text.trimmed();
    const qsizetype anfang = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
    if (t.size() == anfang)
        return std::nullopt;
    for (qsizetype i = anfang; i < t.size(); ++i)
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    // The digit check leaves only overflow to fail here, e.g. "3000000000".
    const int v = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString GermanDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString GermanDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

std::optional<QDate> ParseGermanDate(const QString &text, int windowYears, QDate today)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    // Two-digit years go into the hundred years starting at today's year minus windowYears: with
    // year 2040 and 50, base is 1990, so "95" gives 1995 and "12" gives 1912, then 2012.
    if (m.captured(3).size() == 2) {
        const int base = today.year() - windowYears;
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QTime> ParseTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(:(\\d{1,2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(),
                  m.captured(4).isEmpty() ? 0 : m.captured(4).toInt());
    // Seconds default to zero; hours over 23 or minutes over 59 make an invalid time and nullopt.
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> ParseGermanDateTime(const QString &text, QDate today)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    // Without a blank the text is a date alone, at midnight, or a time alone, which gets the fixed
    // day QDate(1899, 12, 30).
    if (blank < 0) {
        if (const auto d = ParseGermanDate(t, 50, today))
            return QDateTime(*d, QTime(0, 0));
        if (const auto tm = ParseTime(t))
            return QDateTime(QDate(1899, 12, 30), *tm);
        return std::nullopt;
    }
    // Date and time are split at the first blank; both parts must parse.
    const auto d = ParseGermanDate(t.left(blank), 50, today);
    const auto tm = ParseTime(t.mid(blank + 1));
    if (!d || !tm)
        return std::nullopt;
    return QDateTime(*d, *tm);
}

QString IsoDate(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString IsoDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss")) : QString();
}

std::optional<QDate> FromIsoDate(const QString &text)
{
    // Only the first ten characters count, so a stored date-time text also reads as its date.
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDateTime> FromIsoDateTime(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    // Text that Qt's ISO reader rejects as a date-time gets a second try as a plain date at
    // midnight.
    if (!dt.isValid()) {
        if (const auto d = FromIsoDate(text))
            return QDateTime(*d, QTime(0, 0));
        return std::nullopt;
    }
    return dt;
}

} // namespace orvo
