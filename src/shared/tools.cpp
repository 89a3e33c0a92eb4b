/*
 * Text helpers: padding a string, replacing a connection string's data source, and re-reading the
 * application's version stamp.
 */
#include "shared/tools.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace orvo {

QString PadRight(const QString &text, QChar fill, int length)
{
    if (text.size() >= length)
        return text;
    return text + QString(length - text.size(), fill);
}

QString SetDataSource(const QString &connectionString, const QString &dataSource)
{
    static const QString key = QStringLiteral("DATA SOURCE=");
    // The key is searched in an upper-cased copy, so any spelling of "Data Source=" matches.
    const qsizetype at = connectionString.toUpper().indexOf(key);
    if (at < 0)
        return {};
    const qsizetype valueStart = at + key.size();
    QString result = connectionString.left(valueStart) + dataSource + QLatin1Char(';');
    // The text after the old value's semicolon is kept; with no semicolon the old value ran to the
    // end and is dropped. Example: "a=1;Data Source=x;b=2" with "y" gives "a=1;Data Source=y;b=2".
    const qsizetype semicolon = connectionString.indexOf(QLatin1Char(';'), valueStart);
    if (semicolon >= 0)
        result += connectionString.mid(semicolon + 1);
    return result;
}

QString GetExeVersion()
{
    // Each program stamps its version (major.minor.release.build) at build time.
    static const QRegularExpression re(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const auto m = re.match(QCoreApplication::applicationVersion());
    if (!m.hasMatch())
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(m.captured(1).toInt())
        .arg(m.captured(2).toInt())
        .arg(m.captured(3).toInt())
        .arg(m.captured(4).toInt());
}

} // namespace orvo
