/*
 * Implements TAbfrage. Oeffnen only prepares the SQL to validate it and marks the dataset active.
 * Zeilen reads the rows lazily on first use and caches them until Schliessen, which SetSql and
 * Oeffnen both call first.
 */
#include "core/database/abfrage.h"

#include <QSqlError>
#include <QSqlQuery>

namespace orvo {

TAbfrage::TAbfrage(QString name, std::function<QSqlDatabase()> verbindung, QString sql)
    : m_name(std::move(name)), m_verbindung(std::move(verbindung)), m_sql(std::move(sql))
{
}

void TAbfrage::SetSql(const QString &sql)
{
    Schliessen();
    m_sql = sql;
}

void TAbfrage::SetParameter(const QString &name, const QVariant &wert)
{
    // Names get a leading colon and match case-insensitively, so "ID" and ":id" update the same
    // entry instead of adding a second one.
    const QString key = name.startsWith(u':') ? name : u':' + name;
    for (auto &[n, w] : m_parameter) {
        if (n.compare(key, Qt::CaseInsensitive) == 0) {
            w = wert;
            return;
        }
    }
    m_parameter.emplace_back(key, wert);
}

void TAbfrage::Oeffnen()
{
    Schliessen();
    // The prepared query is thrown away, and m_aktiv is set only after prepare succeeds.
    QSqlQuery pruefen(m_verbindung());
    if (!pruefen.prepare(m_sql))
        throw db::Fehler(m_verbindung(), pruefen.lastError(), m_sql);
    m_aktiv = true;
}

void TAbfrage::Schliessen()
{
    m_zeilen.clear();
    m_aktiv = false;
    m_geladen = false;
}

const std::vector<QSqlRecord> &TAbfrage::Zeilen() const
{
    // If db::Zeilen throws, m_geladen stays false, so the next call tries again.
    if (m_aktiv && !m_geladen) {
        m_zeilen = db::Zeilen(m_verbindung(), m_sql, m_parameter);
        m_geladen = true;
    }
    return m_zeilen;
}

std::optional<int> TAbfrage::Suchen(const QString &spalte, const QVariant &wert) const
{
    const std::vector<QSqlRecord> &zeilen = Zeilen();
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const QVariant v = zeilen[i].value(spalte);
        // A null on either side never matches.
        if (v.isNull() || wert.isNull())
            continue;
        bool gleich = false;
        // If either side is text, both compare as text, so 10 matches "10". Otherwise both compare
        // as numbers, so 3 matches 3.0.
        if (wert.typeId() == QMetaType::QString || v.typeId() == QMetaType::QString) {
            gleich = v.toString().compare(wert.toString(), Qt::CaseInsensitive) == 0;
        } else {
            bool zahlA = false;
            bool zahlB = false;
            const double a = v.toDouble(&zahlA);
            const double b = wert.toDouble(&zahlB);
            gleich = zahlA && zahlB && a == b;
        }
        if (gleich)
            return static_cast<int>(i);
    }
    return std::nullopt;
}

} // namespace orvo
