#pragma once
// Access (Jet) SQL on the suite's SQLite databases. Statements that organisers
// keep and the queries of report designs from older files are written in
// Access's dialect; the common part of it works on every connection:
//
//   db::JetFunktionenAnmelden(db);                 // when a connection opens
//   QSqlQuery q(db);
//   q.exec(db::JetSqlUmschreiben(getippt));        // typed or stored SQL only
//
// Functions (names without regard to case; registered per connection, each
// one sqlite3_create_function call and nothing else; none under a name that
// SQLite's own SQL already has, so statements written for SQLite keep their
// results; positions and lengths count characters, as SQLite's do):
//   Mid(s, start[, n])   1-based; start < 1 or n < 0 is an error
//   Left(s, n), Right(s, n)
//   Len(s)
//   InStr([start,] s1, s2[, vergleich])  1-based, 0 when missing; letter case
//                        ignored unless vergleich is 0 (as Access's queries).
//                        Registered as JetInStr: SQLite's instr(s1, s2) keeps
//                        its meaning, and the rewrite below names Access's.
//   UCase(s), LCase(s)
//   Nz(x[, ersatz])      ersatz (or '') when x is NULL
//   Val(s)               the leading number of a text, point as decimal point
//                        ("1,5" -> 1, "12 Ringe" -> 12, "abc" -> 0)
//   CStr(x)              numbers with a decimal comma
//   CInt(x)              rounded, halves to even (2.5 -> 2, 3.5 -> 4)
//   CDbl(x)              a text as people write it ("1.234,5", also "12.5")
//   Int(x)               rounded down (-2.5 -> -3)
//   Year(d), Month(d), Day(d)  of a stored date ("2024-12-10T10:00:00"), a
//                        German date ("10.12.2024") or a date number
//   Now()                the local date and time as stored ("yyyy-MM-ddThh:mm:ss")
// Trim and IIf are SQLite's own trim and iif: they already mean what Access's
// do (spaces only; the first value when the condition holds, else the second).
// Now, Year, Month and Day are not deterministic (they read the clock or
// place a two-digit year relative to today). A NULL argument gives NULL (Nz
// excepted); a text that is no number (CInt, CDbl, Int) or no date (Year,
// Month, Day) fails the statement with
// "Typen unverträglich", as in Access. Numbers written as text (CStr, and the
// text functions given a number) have a decimal comma, as on the German
// systems the old statements come from.
//
// JetSqlUmschreiben changes only what SQLite would not read, outside quoted
// text, quoted names and comments: a date literal #m/d/yyyy# (also with a
// two-digit year, with a time "#12/24/2015 18:30#", or "#2015-12-24#")
// becomes the ISO text the databases store ('2015-12-24', with a time
// '2015-12-24T18:30:00'), and a call of Left or Right (key words of SQLite's
// joins) becomes a call of the quoted name ([Left](...)), and a call of
// Access's InStr becomes JetInStr(...): one written "InStr" (or in any
// spelling but SQLite's lower-case "instr") or one with three or four
// arguments; "instr(s1, s2)" stays SQLite's. Everything else of the
// statement stays as it was written.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace orvo::db {

// Registers the functions on a raw connection.
void JetFunktionenAnmelden(sqlite3 *db);
// The names it registers them under.
QStringList JetFunktionsnamen();
// Every SQL function that the programs add to their connections and SQLite's
// own SQL (so the sqlite3 tool) does not know: Access's functions above and
// the sort key Sortiertext (platform/sortiertext.h). A statement may call
// them; a part of the schema that runs on writes (DEFAULT, CHECK, index,
// generated column, trigger) must not, or no other SQLite tool can write the
// table any more.
QStringList ProgrammFunktionsnamen();
// Those of them that SQLite runs only when a statement calls them itself,
// never from a view, a trigger or any other part of the schema (it answers
// "unsafe use of ..." there, also in the programs): the sort key Sortiertext.
// The others run in a view the programs read.
QStringList NurInAnweisungenFunktionsnamen();
// Registers them on a QSQLITE connection; false when it is none (or not open).
bool JetFunktionenAnmelden(const QSqlDatabase &db);
// The SQLite handle of an open QSQLITE connection, nullptr otherwise.
sqlite3 *SqliteHandle(const QSqlDatabase &db);

// The statement as SQLite reads it (see above).
QString JetSqlUmschreiben(const QString &sql);

// Where the quoted piece of SQL that starts at `i` (with ', ", ` or [) ends:
// the index of its closing mark (a doubled ', " or ` stays inside the
// piece), or sql.size() when it is not closed.
qsizetype SqlZitatEnde(const QString &sql, qsizetype i);

// The sentence that a failed statement's message ends with: the database
// speaks SQLite's SQL, and which parts of Access's dialect it knows.
QString SqliteSprachHinweis();

} // namespace orvo::db
