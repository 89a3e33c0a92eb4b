#pragma once
// TAbfrage: a named dataset of the data modules: an SQL text with named
// parameters over the shared connection, opened into a snapshot of rows
// (what a static cursor gives). Windows bind grids to the rows or build a
// model from Sql() and Parameter(); logic reads the rows directly.
//
// Opening checks the statement against the database (a missing table fails
// at once) but reads no row: the rows are read when first asked for, so the
// reload after every open of the database costs nothing for datasets that
// nobody reads.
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

    // Checks the SQL; the rows are read on first use. Throws
    // db::TDatenbankFehler (also the first use of the rows may throw it).
    void Oeffnen();
    void Schliessen();
    bool Aktiv() const { return m_aktiv; }
    // True once the rows of the open dataset were read.
    bool Geladen() const { return m_geladen; }

    int Anzahl() const { return static_cast<int>(Zeilen().size()); }
    const std::vector<QSqlRecord> &Zeilen() const;
    const QSqlRecord &Zeile(int index) const { return Zeilen().at(static_cast<std::size_t>(index)); }
    QVariant Wert(int index, const QString &spalte) const { return Zeile(index).value(spalte); }

    // Index of the first row whose column equals the value (text without
    // regard to case, numbers by value); nullopt when none does.
    std::optional<int> Suchen(const QString &spalte, const QVariant &wert) const;

private:
    QString m_name;
    std::function<QSqlDatabase()> m_verbindung;
    QString m_sql;
    db::TParameter m_parameter;
    mutable std::vector<QSqlRecord> m_zeilen;
    bool m_aktiv = false;
    mutable bool m_geladen = false;
};

} // namespace orvo
