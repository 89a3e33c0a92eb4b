#pragma once
// A prepared statement straight on the SQLite connection behind a
// QSqlDatabase, for the evaluation's two bulk steps (reading every series
// row of a discipline, writing its ranking): the Qt driver turns every
// value of every row into a QVariant, which costs more than the query.
// Values are bound, never joined into the SQL text; errors throw
// db::TDatenbankFehler like the helpers of core/database/sql.h, and the
// statement takes part in the connection's open transaction.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

namespace orvo {

// The SQLite connection behind a QSqlDatabase; nullptr when there is none.
sqlite3 *SqliteVerbindung(const QSqlDatabase &db);

class TRohAnweisung {
public:
    TRohAnweisung(const QSqlDatabase &db, const QString &sql);
    // On a connection of SQLite's own (a reading thread's).
    TRohAnweisung(sqlite3 *db, const QString &sql);
    ~TRohAnweisung();
    TRohAnweisung(const TRohAnweisung &) = delete;
    TRohAnweisung &operator=(const TRohAnweisung &) = delete;

    // Parameters by name (":name") or position (from 1).
    void Binden(const QString &name, const QVariant &wert);
    void Binden(int position, const QVariant &wert);
    // Text as it stands (an empty text is an empty text, not NULL).
    void BindenText(int position, const QString &text);
    void BindenGanz(int position, int64_t wert);
    void BindenZahl(int position, double wert);
    void BindenLeer(int position);

    // The next row (true) or the end (false). A statement without result
    // rows runs with the first call.
    bool Schritt();
    // Ready for the next run with new values.
    void Zuruecksetzen();

    bool Leer(int spalte) const;
    bool IstGanz(int spalte) const;   // an integer value
    int64_t Ganz(int spalte) const;   // an empty value reads as 0
    double Zahl(int spalte) const;
    QString Text(int spalte) const;
    // Copies a block value into `ziel` (at most `groesse` bytes; the rest,
    // or all of it for an empty value, is set to 0).
    void Block(int spalte, void *ziel, std::size_t groesse) const;

private:
    [[noreturn]] void Fehler(int code) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;

    void Vorbereiten();
};

} // namespace orvo
