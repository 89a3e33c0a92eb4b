#pragma once
// Small helpers over one SQLite connection (QSqlDatabase, driver QSQLITE).
//
// Every statement that carries a value from outside binds it as a named
// parameter; no value is ever joined into the SQL text.
//
//   using namespace orvo::db;
//   QSqlDatabase db = dmwk.Verbindung();
//   TTransaktion t(db);                          // begins (nestable)
//   Ausfuehren(db, "DELETE FROM Starter WHERE Startnr = :nr", {{":nr", 17}});
//   auto n = Wert(db, "SELECT count(*) FROM Ergebnis WHERE Startnr = :nr",
//                 {{":nr", 17}});
//   for (const QSqlRecord &r : Zeilen(db, "SELECT * FROM Verein")) ...
//   t.Commit();                                  // else rolled back
//
// Errors of the database engine throw TDatenbankFehler with a German text
// that names the failing statement's error; callers catch it where a window
// shows the message. A parameter name may be given with or without ":"; a
// name used twice in the SQL is bound at each place.
//
// Conventions of the stored values (see resources/sql/sport.sql): Yes/No is
// -1/0 and non-zero reads as yes (JaNein / JaNeinWert); dates are ISO-8601
// text (platform/german.h IsoDate / FromIsoDate); text compares without
// regard to case.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace orvo::db {

// Named parameters: {{":startnr", 12}, {":name", "Maier"}}.
using TParameter = std::vector<std::pair<QString, QVariant>>;

class TDatenbankFehler : public std::runtime_error {
public:
    explicit TDatenbankFehler(const QString &text);
    const QString &Text() const { return m_text; }

private:
    QString m_text;
};

// Prepares the statement, binds the parameters and runs it. Throws
// TDatenbankFehler on any error. The returned query is positioned before
// the first row.
QSqlQuery Ausfuehren(const QSqlDatabase &db, const QString &sql, const TParameter &parameter = {});

// All rows of a SELECT.
std::vector<QSqlRecord> Zeilen(const QSqlDatabase &db, const QString &sql, const TParameter &parameter = {});

// The first column of the first row; nullopt when there is no row.
std::optional<QVariant> Wert(const QSqlDatabase &db, const QString &sql, const TParameter &parameter = {});

// Loads the SQLite driver module now, so that a program's first open of a
// database does not wait for it (a program calls it while other start-up
// work runs beside it).
void SqliteTreiberLaden();

// Runs a script of several statements (each ends with ";" at the end of a
// line; "--" comment lines are skipped). Throws on the first error.
void SkriptAusfuehren(const QSqlDatabase &db, const QString &skript);
// The statements of such a script, in order.
QStringList SkriptAnweisungen(const QString &skript);

// The one transaction of the suite: begun by the constructor, made durable
// by Commit(), rolled back by the destructor when Commit() was not reached
// (also on an exception).
//
//   TTransaktion t(db);                              // deferred: the first
//   ...                                              // write takes the lock
//   TTransaktion t(db, TTransaktion::Schreiben);     // BEGIN IMMEDIATE
//
// Schreiben takes the write lock at once (waiting for another writer up to
// the connection's busy timeout): what is read inside stays as read until
// the commit. Use it where a value is read and written back, such as the
// next start number of a registration desk. Inside an open transaction of
// the same connection either kind becomes a savepoint of it, so a routine
// with its own transaction may be called inside another one; only the
// outermost commit makes the changes durable. Do not mix it with
// QSqlDatabase::transaction().
class TTransaktion {
public:
    enum TModus { Normal, Schreiben };

    explicit TTransaktion(QSqlDatabase db, TModus modus = Normal);
    ~TTransaktion();
    TTransaktion(const TTransaktion &) = delete;
    TTransaktion &operator=(const TTransaktion &) = delete;

    // Makes the changes part of the enclosing transaction (or durable when
    // this is the outermost one). Throws TDatenbankFehler when that fails
    // (the destructor then rolls back).
    void Commit();
    // True when this is the outermost transaction of the connection.
    bool Aeussere() const { return m_savepoint.isEmpty(); }

private:
    QSqlDatabase m_db;
    QString m_savepoint;   // empty: this transaction began with BEGIN
    bool m_offen = true;
};

// Yes/No values: stored -1 / 0, read as non-zero = yes (NULL = no).
inline int JaNeinWert(bool ja) { return ja ? -1 : 0; }
bool JaNein(const QVariant &wert);

// Schema look-ups (names compare without regard to case).
bool TabelleVorhanden(const QSqlDatabase &db, const QString &tabelle);
bool SpalteVorhanden(const QSqlDatabase &db, const QString &tabelle, const QString &spalte);
bool IndexVorhanden(const QSqlDatabase &db, const QString &index);
// Declared type of a column ("TEXT(30)"), empty when the column is missing.
QString SpaltenTyp(const QSqlDatabase &db, const QString &tabelle, const QString &spalte);
// Width of a text column from its declared type ("TEXT(30)" -> 30), 0 when
// the type carries none.
int TextBreite(const QSqlDatabase &db, const QString &tabelle, const QString &spalte);

} // namespace orvo::db
