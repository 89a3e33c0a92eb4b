#include "platform/german.h"

#include "platform/delphi.h"

#include <QRegularExpression>

namespace orvo {

QString GermanNumber(double value, int decimals)
{
    return FloatToStrF(value, FloatFormat::Fixed, 15, decimals, kGermanSeparators);
}

std::optional<double> ParseGermanNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = c.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<int> ParseInteger(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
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
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> ParseGermanDateTime(const QString &text, QDate today)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        if (const auto d = ParseGermanDate(t, 50, today))
            return QDateTime(*d, QTime(0, 0));
        if (const auto tm = ParseTime(t))
            return QDateTime(QDate(1899, 12, 30), *tm);
        return std::nullopt;
    }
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
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDateTime> FromIsoDateTime(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        if (const auto d = FromIsoDate(text))
            return QDateTime(*d, QTime(0, 0));
        return std::nullopt;
    }
    return dt;
}

} // namespace orvo
