#pragma once
// TAbfrage: a named dataset of the data modules: an SQL text with named
// parameters over the shared connection, opened into a snapshot of rows
// (what a static cursor gives). Windows bind grids to the rows or build a
// model from Sql() and Parameter(); logic reads the rows directly.
#include "platform/sql.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

class TAbfrage {
public:
    // `verbindung` returns the current connection (it changes when the
    // database is opened again).
    TAbfrage(QString name, std::function<QSqlDatabase()> verbindung, QString sql = QString());

    const QString &Name() const { return m_name; }
    const QString &Sql() const { return m_sql; }
    // A new text closes the dataset.
    void SetSql(const QString &sql);

    void SetParameter(const QString &name, const QVariant &wert);
    const db::TParameter &Parameter() const { return m_parameter; }

    // Runs the SQL and keeps the rows. Throws db::TDatenbankFehler.
    void Oeffnen();
    void Schliessen();
    bool Aktiv() const { return m_aktiv; }

    int Anzahl() const { return static_cast<int>(m_zeilen.size()); }
    const std::vector<QSqlRecord> &Zeilen() const { return m_zeilen; }
    const QSqlRecord &Zeile(int index) const { return m_zeilen.at(static_cast<std::size_t>(index)); }
    QVariant Wert(int index, const QString &spalte) const { return Zeile(index).value(spalte); }

    // Index of the first row whose column equals the value (text without
    // regard to case, numbers by value); nullopt when none does.
    std::optional<int> Suchen(const QString &spalte, const QVariant &wert) const;

private:
    QString m_name;
    std::function<QSqlDatabase()> m_verbindung;
    QString m_sql;
    db::TParameter m_parameter;
    std::vector<QSqlRecord> m_zeilen;
    bool m_aktiv = false;
};

} // namespace orvo
