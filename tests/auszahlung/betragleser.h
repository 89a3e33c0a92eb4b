#pragma once
// Reads a prize amount by German rules into cents, until the suite has one
// number parser for it: digits with optional thousands points in groups of
// three, optionally a comma and at most two decimals.
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace auszahlung_test {

inline std::optional<qint64> BetragInCent(const QString &text)
{
    static const QRegularExpression muster(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = muster.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    QString ganz = m.captured(1);
    ganz.remove(u'.');
    if (ganz.size() > 12)
        return std::nullopt;
    const QString nachkomma = m.captured(2).leftJustified(2, u'0');
    return ganz.toLongLong() * 100 + nachkomma.toLongLong();
}

} // namespace auszahlung_test
