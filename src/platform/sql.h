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
// Errors of the database engine throw TDatenbankFehler; callers catch it
// where a window shows the message. Its Text() is German: the common
// failures (write-protected file, a lock of another program, a full disk, a
// damaged file, a refused row) say what happened to which file and what to
// do; the engine's own text and the statement are in Einzelheiten() and, for
// those failures, in the log (category "orvo.datenbank"). Any other error
// keeps the engine's text and the statement as the message. A parameter name
// may be given with or without ":"; a name used twice in the SQL is bound at
// each place.
//
// Conventions of the stored values (see resources/sql/sport.sql): Yes/No is
// -1/0 and non-zero reads as yes (JaNein / JaNeinWert); dates are ISO-8601
// text (platform/german.h IsoDate / FromIsoDate); text compares without
// regard to case.
#include <QSqlDatabase>
#include <QSqlError>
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

// What kind of failure the engine reported.
enum class TFehlerArt {
    Sonstiger,          // any other error: the engine's text is the message
    Schreibgeschuetzt,  // the file or its folder cannot be written
    Gesperrt,           // another program holds the database locked
    Voll,               // no space left on the disk
    EinAusgabe,         // the disk refused a read or a write (full, removed, size limit)
    Beschaedigt,        // the file is damaged or no database
    Schluessel,         // a value that may occur once is taken (UNIQUE, PRIMARY KEY)
    Bedingung,          // another rule of the table refused the row (NOT NULL, FOREIGN KEY, CHECK, trigger)
    Zurueckgenommen,    // the engine rolled the open transaction back after an earlier failure
};

class TDatenbankFehler : public std::runtime_error {
public:
    // A text of the program's own (German).
    explicit TDatenbankFehler(const QString &text, TFehlerArt art = TFehlerArt::Sonstiger,
                              const QString &einzelheiten = QString());
    const QString &Text() const { return m_text; }
    TFehlerArt Art() const { return m_art; }
    // The engine's own text and the statement (empty for a text of the
    // program's own).
    const QString &Einzelheiten() const { return m_einzelheiten; }
    // The refusal of this one row (a taken key, a rule of the table): a loop
    // that skips such a row goes on; every other failure ends the change.
    bool ZeileAbgelehnt() const { return m_art == TFehlerArt::Schluessel || m_art == TFehlerArt::Bedingung; }

private:
    QString m_text;
    TFehlerArt m_art = TFehlerArt::Sonstiger;
    QString m_einzelheiten;
};

// The failure the engine reported for `sql` on the connection `db` (whose
// file the message names), as thrown by Ausfuehren.
TDatenbankFehler Fehler(const QSqlDatabase &db, const QSqlError &fehler, const QString &sql);
// The same for a failure known by the engine's (extended) result code and
// text (a statement run on the engine directly); `datei` is the database file
// (empty: none named).
TDatenbankFehler Fehler(const QString &datei, int code, const QString &engineText, const QString &sql);
// The kind of an engine failure from its (extended) result code; where the
// code is missing, from the engine's text.
TFehlerArt FehlerArtVon(int code, const QString &engineText);

// Whether the open connection cannot write its file: the engine opened it
// read-only (a write-protected file), or the file or its folder may not be
// written (the engine needs the folder for its journal).
bool Schreibgeschuetzt(const QSqlDatabase &db);
// The notice a program shows once when it opened such a database.
QString SchreibschutzHinweis(const QString &pfad);

// A change that a program left unfinished (it ended in the middle of a
// write, or the disk refused a write and the program ended before the
// connection read again) leaves the engine's journal beside the database
// ("<datei>-journal"). A connection that may write takes the change back
// before it reads; a read-only connection cannot read the file at all until
// then. Every open that may write therefore calls this first: a short
// connection of its own lets the engine take the change back (its own
// recovery, which leaves alone the journal of a change that another program
// is still making, and which touches no other connection). Costs one look
// at the folder when there is no journal.
// True when nothing is left to take back. False with the German text of
// UnterbrocheneAenderungHinweis in `fehler` when the change is there and
// cannot be taken back here (the file or its folder cannot be written).
// Other failures (a lock held longer than `wartezeitMs`, a file that does not
// open) give true: the open that follows reports them as it does.
bool UnterbrocheneAenderungZuruecknehmen(const QString &pfad, QString *fehler = nullptr, int wartezeitMs = 5000);
// What the user reads about a database whose unfinished change cannot be
// taken back: it must be opened once with write access.
QString UnterbrocheneAenderungHinweis(const QString &pfad);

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
//
// The nesting is kept per connection. When the engine rolls the whole
// transaction back by itself (a full disk, an I/O error), everything of the
// outer one is gone: from then on, while the outer object lives, an inner
// transaction does not begin, an inner or outer Commit() throws and every
// statement of Ausfuehren/Zeilen/Wert throws (TFehlerArt::Zurueckgenommen),
// so that nothing runs on outside a transaction and is stored on its own.
// The file is back as it was as soon as the failure is thrown: the engine
// leaves the pages of the failed change in the file and its journal beside
// it until the connection reads again, so the error of such a write
// (TFehlerArt::Voll, EinAusgabe; db::Fehler of a connection) and the end of
// the transaction make it read once at once.
class TTransaktion {
public:
    enum TModus { Normal, Schreiben };

    explicit TTransaktion(QSqlDatabase db, TModus modus = Normal);
    ~TTransaktion();
    TTransaktion(const TTransaktion &) = delete;
    TTransaktion &operator=(const TTransaktion &) = delete;

    // Makes the changes part of the enclosing transaction (or durable when
    // this is the outermost one). Throws TDatenbankFehler when that fails
    // (the destructor then rolls back), also when the engine has rolled the
    // transaction back meanwhile.
    void Commit();
    // True when this is the outermost transaction of the connection.
    bool Aeussere() const { return m_savepoint.isEmpty(); }

private:
    void Schliessen();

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
