// The SQL console's logic: one statement run exactly once, the export file,
// statement files and the shot-picture export.
#include "core/sqlkonsole/sqlkonsole.h"

#include "../database/dbfixture.h"
#include "platform/jetsql.h"
#include "platform/legacytext.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <iostream>
#include <optional>

using namespace orvo;
using testing_support::FreshFolder;

namespace {

// Tests the SQL console class (TSqlKonsole) against the fixture's database. Each case builds a
// console over a callable returning the connection, the scripted message sink and setup data, then
// runs statements through Ausfuehren and checks the returned flag, the result set, the collected
// messages, and the schema or row counts afterwards. Schema snapshots of the main and attached
// databases show that a refused statement changes nothing, and the sqlite3 tool then proves the
// file stays writable outside the programs. Further cases write the export, statement files and
// the shot-picture files, including missing folders, size limits and full disks, and compare the
// bytes with a golden file. The message lists and the console live in the fixture and are shared
// by every step of a test, so loops clear the lists before each case.
QByteArray Bytes(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites the file with the given bytes. ASSERT_TRUE inside a void helper returns only from
// this helper, so a failed open records a test failure but the caller keeps running.
void Schreiben(const QString &pfad, const QByteArray &bytes)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
    f.write(bytes);
}

// Reads an export line by line: tab-separated fields, quoted text with
// doubled inner quotes (which may hold tabs and line breaks).
std::vector<QStringList> ExportLesen(const QString &text)
{
    // Starts with one empty row so the first field has a row to land in. The final CRLF opens a
    // further empty row, which is dropped at the end.
    std::vector<QStringList> zeilen(1);
    QString feld;
    // True between an opening and a closing quote. In that state tabs, CR and LF are field
    // content, not separators.
    bool zitiert = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (zitiert) {
            // A doubled quote inside quotes stands for one literal quote, and the second quote is
            // skipped. For example, "a""b" followed by a tab yields the field a"b.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                feld += u'"';
                ++i;
            } else if (c == u'"') {
                // The closing quote only ends quoted mode. Any character after it up to the next
                // tab is still appended to the same field.
                zitiert = false;
            } else {
                feld += c;
            }
        } else if (c == u'"') {
            zitiert = true;
        } else if (c == u'\t') {
            zeilen.back() << feld;
            feld.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            zeilen.back() << feld;
            feld.clear();
            zeilen.emplace_back();
            ++i;
        } else {
            feld += c;
        }
    }
    // Removes the empty row that the trailing CRLF left open, so an export of two rows reads back
    // as exactly two.
    if (zeilen.back().isEmpty())
        zeilen.pop_back();
    return zeilen;
}

// Fixture that gives each test a fresh console over the DbFixture database. The console gets a
// lambda that returns db() each time it is called, together with the shared message recorder and
// setup data. Tests also use the base's pfad, dmwk and Anzahl.
class SqlKonsole : public dbtest::DbFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base's SetUp, so the base must be called explicitly before
        // the console is built.
        DbFixture::SetUp();
        konsole = std::make_unique<TSqlKonsole>([this] { return db(); }, setupdat, dialoge);
    }
    // Collects only the texts of requests whose type is Error. Tests compare dialoge.texts when
    // every message counts, such as success notices, and use Fehler when only errors matter.
    QStringList Fehler() const
    {
        QStringList t;
        for (const MessageRequest &r : dialoge.requests)
            if (r.type == MsgType::Error)
                t << r.text;
        return t;
    }

    // Records each message the console asks to show, both as requests with a type and as plain
    // texts. Loops clear both lists before each case.
    testing_support::ScriptedMessages dialoge;
    // Setup data handed to the console. Shot-picture tests set Exportverzeichnis on it before
    // exporting.
    TSetupdat setupdat;
    std::unique_ptr<TSqlKonsole> konsole;
};

// Each statement as the user types it, and what the console makes of it.
struct TAnweisungFall {
    // Used both as the gtest instance name, through the naming lambda below, and by PrintTo in
    // failure output.
    const char *name;
    // The statement text as typed into the console. It may contain blank lines, comments or a
    // trailing semicolon.
    const char *memo;
    // Expected return value of Ausfuehren.
    bool ok;
    // Whether Ergebnis() must report the statement as a query with a result set.
    bool abfrage;
    int zeilen;           // rows of the result set
    const char *meldung;  // part of the error message
    long long vereine;    // clubs afterwards (one seeded)
};
// gtest calls this to print a parameter in failure messages. It prints only the case name instead
// of the raw struct.
void PrintTo(const TAnweisungFall &f, std::ostream *os) { *os << f.name; }

// Joins the fixture with gtest's parameter interface so TEST_P can read a TAnweisungFall through
// GetParam().
class SqlKonsoleAnweisung : public SqlKonsole, public ::testing::WithParamInterface<TAnweisungFall> {};

// Checks that one typed statement runs exactly once. For example, in ZweiAnweisungen the whole
// memo is refused, so the insert before the delete never runs and the club count stays at 1.
TEST_P(SqlKonsoleAnweisung, LaeuftGenauEinmal)
{
    const TAnweisungFall &f = GetParam();
    // Seeds the single club. Select returns this one row, and the expected counts start from it.
    db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Musterdorf')");
    EXPECT_EQ(konsole->Ausfuehren(QString::fromUtf8(f.memo)), f.ok);
    EXPECT_EQ(konsole->Ergebnis().Abfrage, f.abfrage);
    EXPECT_EQ(int(konsole->Ergebnis().Zeilen.size()), f.zeilen);
    // A successful run must raise no message of any kind. A failed run must raise exactly one,
    // containing the expected fragment.
    if (f.ok) {
        EXPECT_TRUE(dialoge.requests.empty()) << dialoge.texts.join(u'|').toStdString();
    } else {
        ASSERT_EQ(dialoge.texts.size(), 1);
        EXPECT_TRUE(dialoge.texts[0].contains(QString::fromUtf8(f.meldung))) << dialoge.texts[0].toStdString();
    }
    // The club count shows the side effects. Insert ends at 2, even though its quoted text holds a
    // semicolon and the statement ends with another.
    EXPECT_EQ(Anzahl(QStringLiteral("Verein")), f.vereine);
}

// Each instance is named from the case's name field, so a failure points to, say, Syntaxfehler.
// Leer holds only whitespace and a line comment, and the console reports that as no statement at
// all.
INSTANTIATE_TEST_SUITE_P(
    Faelle, SqlKonsoleAnweisung,
    ::testing::Values(
        TAnweisungFall{"Select", "select Vereinsnr, Name\n\n  from Verein\n", true, true, 1, "", 1},
        TAnweisungFall{"SelectOhneZeilen", "select * from Verein where Vereinsnr = 'x';", true, true, 0, "", 1},
        TAnweisungFall{"UpdateOhneZeile", "update Verein set Name = 'X' where Vereinsnr = 'gibtsnicht'", true, false, 0,
                       "", 1},
        TAnweisungFall{"Insert", "insert into Verein (Vereinsnr, Name) values ('101002', 'SV; mit Semikolon');",
                       true, false, 0, "", 2},
        TAnweisungFall{"Syntaxfehler", "selec * from Verein", false, false, 0,
                       "Die SQL-Anweisung konnte nicht ausgeführt werden", 1},
        TAnweisungFall{"ZweiAnweisungen", "insert into Verein (Vereinsnr) values ('101003');\ndelete from Verein",
                       false, false, 0, "2 SQL-Anweisungen", 1},
        TAnweisungFall{"Leer", "  \n -- nur ein Kommentar\n", false, false, 0, "keine SQL-Anweisung", 1}),
    [](const ::testing::TestParamInfo<TAnweisungFall> &i) { return std::string(i.param.name); });

// A schema statement runs silently and is not a query. Running the same CREATE again is refused by
// the engine and must produce exactly one error.
TEST_F(SqlKonsole, CreateTableLaeuftEinmalUndMeldetNichts)
{
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("CREATE TABLE Notiz (nr INTEGER, text TEXT)")))
        << dialoge.texts.join(u'|').toStdString();
    EXPECT_FALSE(konsole->Ergebnis().Abfrage);
    EXPECT_TRUE(db::TabelleVorhanden(db(), QStringLiteral("Notiz")));
    EXPECT_TRUE(dialoge.requests.empty());
    // The same once more is refused by the database, told once.
    EXPECT_FALSE(konsole->Ausfuehren(QStringLiteral("CREATE TABLE Notiz (nr INTEGER)")));
    EXPECT_EQ(Fehler().size(), 1);
}

TEST_F(SqlKonsole, FremdschluesselSindDanachWiederAn)
{
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("PRAGMA foreign_keys = OFF")));
    EXPECT_EQ(db::Wert(db(), "PRAGMA foreign_keys")->toInt(), 1);
    // A starter of a club that does not exist is refused.
    EXPECT_FALSE(konsole->Ausfuehren(
        QStringLiteral("insert into Starter (Startnr, Nachname, Vereinsnr) values (1, 'X', '999999')")));
    // The refused insert names a club number that no club has, and no starter row may remain.
    EXPECT_EQ(Anzahl(QStringLiteral("Starter")), 0);
}

// The schema as SQLite keeps it, one line per object.
QStringList Schema(const QSqlDatabase &db)
{
    QStringList zeilen;
    // Ordered by type and then name, so two snapshots compare equal only when the same objects
    // exist with the same stored SQL. Objects without SQL text give an empty third part.
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")))
        zeilen << r.value(0).toString() + u'|' + r.value(1).toString() + u'|' + r.value(2).toString();
    return zeilen;
}

// A statement that would put a function only the programs carry into a part
// of the schema that runs on writes is refused with a German message that
// names it, and nothing changes; SQLite's own functions, a view, the name in
// quoted text or as a column, table or type name are no such call and run.
// Afterwards the sqlite3 tool writes every table of the file.
TEST_F(SqlKonsole, ProgrammfunktionenKommenNichtInDenAufbau)
{
    // A seeded club, so the later index and trigger statements operate on a table that holds a
    // row.
    db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Weiß')");
    // Cases with an expected function name must be refused with the full German text below. An
    // empty objekt leaves the bracketed object name out of that text. Cases with nullptr must run
    // and change the schema.
    const struct {
        const char *sql;
        const char *funktion;   // nullptr: the statement runs
        const char *objekt;     // named in the message ("" when the engine refused it first)
    } faelle[] = {
        {"create table d(x text, y text default (Sortiertext('a')))", "Sortiertext", " (Tabelle \"d\")"},
        {"create table d2(x text, t text default (Now()))", "Now", " (Tabelle \"d2\")"},
        {"create table c(x text check (UCase(x) <> ''))", "UCase", " (Tabelle \"c\")"},
        {"create table c2(x text, check (Sortiertext(x) <> ''))", "Sortiertext", ""},
        {"create index Verein_len on Verein (Len(Name))", "Len", " (Index \"Verein_len\")"},
        {"create index Verein_sortiert on Verein (Sortiertext(Name))", "Sortiertext", ""},
        {"create index Verein_teil on Verein (Name) where Val(Vereinsnr) > 0", "Val", " (Index \"Verein_teil\")"},
        {"create table g(x text, y text generated always as (LCase(x)) stored)", "LCase", " (Tabelle \"g\")"},
        {"alter table Verein add column Gross text generated always as (UCase(Name)) virtual", "UCase",
         " (Tabelle \"Verein\")"},
        {"alter table Verein add column Kurz text default (Left('abc', 2))", "Left", ""},
        {"create trigger Verein_sortiert after insert on Verein begin\n"
         "  update Verein set Suchname = Sortiertext(new.Name) where Vereinsnr = new.Vereinsnr;\nend",
         "Sortiertext", " (Trigger \"Verein_sortiert\")"},
        {"create trigger Verein_instr after insert on Verein when InStr(new.Name, 'x', 1) > 0 begin\n"
         "  delete from Verein where Vereinsnr = new.Vereinsnr;\nend",
         "InStr", " (Trigger \"Verein_instr\")"},
        {"create trigger Verein_ucase after insert on Verein when ucase(new.Name) = 'X' begin\n"
         "  delete from Verein where Vereinsnr = new.Vereinsnr;\nend",
         "ucase", " (Trigger \"Verein_ucase\")"},
        {"create trigger Verein_instr3 after insert on Verein when instr(1, new.Name, 'x') > 0 begin\n"
         "  delete from Verein where Vereinsnr = new.Vereinsnr;\nend",
         "instr", " (Trigger \"Verein_instr3\")"},
        // Allowed: read only, SQLite's own, quoted text, names.
        {"create view Verein_nach_name as select UCase(Name) as Name from Verein", nullptr, ""},
        {"create trigger Verein_gross after insert on Verein when instr(new.Name, 'x') > 0 begin\n"
         "  update Verein set Suchname = upper(new.Name) where Vereinsnr = new.Vereinsnr;\nend",
         nullptr, ""},
        {"create table l(x text default ('Sortiertext(') check (x <> 'UCase(x)'))", nullptr, ""},
        {"create table Len(Day text, Wert Int(11), \"Now\" text default (lower('A')), "
         "v text(9) references Verein(Vereinsnr))",
         nullptr, ""},
        {"alter table l add column y text default 'Len(x)'", nullptr, ""},
    };
    // Each case starts from empty message lists and a fresh snapshot, so the error count and the
    // schema comparison cover only this statement.
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.sql);
        dialoge.requests.clear();
        dialoge.texts.clear();
        const QStringList vorher = Schema(db());
        const bool ok = konsole->Ausfuehren(QString::fromUtf8(f.sql));
        // Every allowed case creates or alters an object, so its schema must differ from the
        // snapshot.
        if (!f.funktion) {
            EXPECT_TRUE(ok) << dialoge.texts.join(u'|').toStdString();
            EXPECT_NE(Schema(db()), vorher);
            continue;
        }
        EXPECT_FALSE(ok);
        // A refused statement must leave every object and its stored SQL exactly as before.
        EXPECT_EQ(Schema(db()), vorher) << "nothing changed";
        ASSERT_EQ(Fehler().size(), 1);
        // The advice sentence depends on the function. Sortiertext may only be used in queries,
        // while the others may also sit in a view that no trigger reads. For UCase in table c the
        // text contains: Funktion UCase in den Aufbau der Datenbank schreiben (Tabelle "c").
        EXPECT_EQ(Fehler()[0],
                  QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Sie würde die Funktion %1 in den Aufbau der "
                                 "Datenbank schreiben%2.\nDiese Funktionen kennen nur die Programme, nicht SQLite selbst. "
                                 "In einem Vorgabewert (DEFAULT), einer Prüfung (CHECK), einem Index, einer berechneten "
                                 "Spalte oder einem Trigger ließen sie jedes Schreiben in die Tabelle scheitern, sobald "
                                 "ein anderes SQLite-Werkzeug (etwa sqlite3) die Datei bearbeitet.\n%3 Es wurde nichts "
                                 "geändert.")
                      .arg(QString::fromUtf8(f.funktion), QString::fromUtf8(f.objekt),
                           QString::fromUtf8(f.funktion) == QLatin1String("Sortiertext")
                               ? QStringLiteral("Verwenden Sie sie nur in Abfragen.")
                               : QStringLiteral("Verwenden Sie sie nur in Abfragen oder in einer Sicht (CREATE VIEW), "
                                                "die kein Trigger liest.")));
    }
    // The programs still write every table, the triggers that are left fire.
    db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101002', 'SV xaver')");
    // The allowed trigger Verein_gross fires. The name 'SV xaver' contains x, so Suchname becomes
    // upper('SV xaver'), which is SV XAVER.
    EXPECT_EQ(db::Wert(db(), "SELECT Suchname FROM Verein WHERE Vereinsnr = '101002'")->toString(), "SV XAVER");
    // Table l takes its defaults 'Sortiertext(' and 'Len(x)'. Its check compares against quoted
    // text only, so the insert passes.
    db::Ausfuehren(db(), "INSERT INTO l DEFAULT VALUES");
    // The view is the user's to keep (only the programs can read it); the
    // sqlite3 tool reads every other object and writes every table.
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("drop view Verein_nach_name")));
    // dmwk is reset before the file is examined and written from outside through the helper and
    // the sqlite3 tool.
    dmwk.reset();
    // The helper must report nothing for this file once the one view with a program function has
    // been dropped.
    EXPECT_EQ(testing_support::SchemaOhneProgrammfunktionen(pfad), QString());
    // Trace of the expected output. 'SG x' fires Verein_gross, giving SG X. The l row yields
    // Sortiertext(|Len(x). Len's "Now" default is lower('A'), which is a. That makes three lines.
    const auto lauf = testing_support::Sqlite3Werkzeug(
        pfad, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101003', 'SG x');\n"
                             "INSERT INTO l DEFAULT VALUES;\nINSERT INTO Len (Day) VALUES ('Mo');\n"
                             "SELECT Suchname FROM Verein WHERE Vereinsnr = '101003';\n"
                             "SELECT x || '|' || y FROM l LIMIT 1;\nSELECT \"Now\" FROM Len;\n"));
    EXPECT_EQ(lauf.Code, 0) << lauf.Fehler.toStdString();
    EXPECT_EQ(lauf.Ausgabe, QStringLiteral("SG X\nSortiertext(|Len(x)\na\n"));
}

// The refusal of a part of the schema that runs on writes, as the console
// words it: `objekt` in brackets, the advice true for every function named.
QString Verweigerung(const QString &funktion, const QString &objekt)
{
    return QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Sie würde die Funktion %1 in den Aufbau der "
                          "Datenbank schreiben (%2).\nDiese Funktionen kennen nur die Programme, nicht SQLite selbst. "
                          "In einem Vorgabewert (DEFAULT), einer Prüfung (CHECK), einem Index, einer berechneten "
                          "Spalte oder einem Trigger ließen sie jedes Schreiben in die Tabelle scheitern, sobald "
                          "ein anderes SQLite-Werkzeug (etwa sqlite3) die Datei bearbeitet.\nVerwenden Sie sie "
                          "nur in Abfragen oder in einer Sicht (CREATE VIEW), die kein Trigger liest. Es wurde "
                          "nichts geändert.")
        .arg(funktion, objekt);
}

// Builds the refusal text for a view that calls Sortiertext. An empty ueber leaves the clause out.
// Otherwise it appends " (über die Sicht ...)" naming the second view.
QString SichtVerweigerung(const QString &sicht, const QString &ueber = QString())
{
    return QStringLiteral("Die SQL-Anweisung wurde nicht ausgeführt: Die Sicht \"%1\" würde die Funktion Sortiertext "
                          "aufrufen%2.\nDiese Funktion führt die Datenbank nur aus, wenn eine Abfrage sie selbst "
                          "aufruft, nicht in einer Sicht: jedes Lesen der Sicht würde scheitern.\nVerwenden Sie sie nur in "
                          "Abfragen (etwa SELECT Name FROM Verein ORDER BY Sortiertext(Name)). Es wurde nichts "
                          "geändert.")
        .arg(sicht, ueber.isEmpty() ? QString() : QStringLiteral(" (über die Sicht \"%1\")").arg(ueber));
}

// The schemas of the main and every attached database, one line per object.
QStringList SchemaAlle(const QSqlDatabase &db)
{
    QStringList zeilen;
    for (const QSqlRecord &d : db::Zeilen(db, QStringLiteral("PRAGMA database_list")))
        if (d.value(1).toString() != QLatin1String("temp"))
            for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT type, name, sql FROM \"%1\".sqlite_master "
                                                                     "ORDER BY type, name")
                                                          .arg(d.value(1).toString())))
                zeilen << d.value(1).toString() + u'|' + r.value(0).toString() + u'|' + r.value(1).toString() + u'|'
                              + r.value(2).toString();
    return zeilen;
}

// One statement typed into the console after the ones before it, and the
// refusal it gets (empty: it runs).
struct TSchritt {
    const char *sql;
    // An empty text means the step must run without any message. Otherwise exactly this one text
    // is expected.
    QString verweigerung;
};

// Runs the steps in order: each that runs changes the schema, each refused
// one changes nothing and is told once with exactly its text.
void Schritte(TSqlKonsole &konsole, testing_support::ScriptedMessages &dialoge, const QSqlDatabase &db,
              const std::vector<TSchritt> &schritte)
{
    for (const TSchritt &s : schritte) {
        SCOPED_TRACE(s.sql);
        dialoge.requests.clear();
        dialoge.texts.clear();
        const QStringList vorher = SchemaAlle(db);
        const bool ok = konsole.Ausfuehren(QString::fromUtf8(s.sql));
        if (s.verweigerung.isEmpty()) {
            EXPECT_TRUE(ok) << dialoge.texts.join(u'|').toStdString();
            EXPECT_TRUE(dialoge.texts.isEmpty());
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(SchemaAlle(db), vorher) << "nothing changed";
        // Exactly one message, equal to the expected refusal. Any extra notice or differing word
        // fails the step.
        EXPECT_EQ(dialoge.texts, QStringList{s.verweigerung});
    }
}

// A view may call Access's functions: the programs read it, and it runs on
// no write. A trigger that reads such a view (also through another view,
// also when the view comes after the trigger) would let every write into its
// table fail in the sqlite3 tool, and is refused like a trigger that calls
// the function itself. The sort key runs in no view at all: such a view is
// refused. Afterwards the programs and sqlite3 write every table.
TEST_F(SqlKonsole, SichtenUndDieTriggerDieSieLesen)
{
    db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Weiß')");
    // Trace of the script. wv calls UCase and is allowed, but w_ins reads it and is refused naming
    // wv. Reading through wv2, with main. or brackets, is refused naming wv2. w_spaet is created
    // before wspaet exists, so each later wspaet using InStr or Right is refused under w_spaet.
    // Only SQLite's own two-argument instr is accepted. Lower-case sortiertext is named as
    // written.
    Schritte(*konsole, dialoge, db(),
             {
                 {"CREATE TABLE w(x text)", {}},
                 {"CREATE TABLE wlog(s text)", {}},
                 {"CREATE VIEW wv AS SELECT UCase('abc') AS s", {}},
                 {"CREATE TRIGGER w_ins AFTER INSERT ON w BEGIN INSERT INTO wlog SELECT s FROM wv; END",
                  Verweigerung("UCase", "Trigger \"w_ins\" liest die Sicht \"wv\", die sie aufruft")},
                 {"create view v1 as select Sortiertext(Name) from Verein", SichtVerweigerung("v1")},
                 {"create view Verein_sortiert as select Name from Verein order by sortiertext(Name) desc",
                  SichtVerweigerung("Verein_sortiert").replace("Funktion Sortiertext aufrufen",
                                                              "Funktion sortiertext aufrufen")},
                 // Through a second view, named with its database.
                 {"create view wv2 as select s || '!' as s from wv", {}},
                 {"create trigger w_ins2 after insert on w begin\n  insert into wlog select s from main.wv2;\nend",
                  Verweigerung("UCase", "Trigger \"w_ins2\" liest die Sicht \"wv2\", die sie aufruft")},
                 {"create trigger w_wenn after insert on w when (select count(*) from [wv2]) > 0 begin\n"
                  "  delete from wlog;\nend",
                  Verweigerung("UCase", "Trigger \"w_wenn\" liest die Sicht \"wv2\", die sie aufruft")},
                 // The view comes after the trigger that reads it; InStr as written.
                 {"create trigger w_spaet after insert on w begin insert into wlog select s from wspaet; end", {}},
                 {"create view wspaet as select InStr('abc', 'B') as s",
                  Verweigerung("InStr", "Trigger \"w_spaet\" liest die Sicht \"wspaet\", die sie aufruft")},
                 {"create view wspaet as select Right('abc', 1) as s",
                  Verweigerung("Right", "Trigger \"w_spaet\" liest die Sicht \"wspaet\", die sie aufruft")},
                 {"create view wspaet as select instr('abc', 'b') as s", {}},
                 // An INSTEAD OF trigger writes its view, reads no other.
                 {"create trigger wv_statt instead of insert on wv begin insert into wlog values (new.s); end", {}},
                 {"create trigger w_gut after insert on w begin insert into wlog select upper(x) from w; end", {}},
             });
    // The view with Access's function is read by the programs.
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("select * from wv2")));
    // wv2 gives UCase('abc') followed by '!', so the programs read one row, ABC!.
    ASSERT_EQ(konsole->Ergebnis().Zeilen.size(), 1u);
    EXPECT_EQ(konsole->Ergebnis().Zeilen[0].value(0).toString(), QStringLiteral("ABC!"));
    // Insert x fires w_spaet, which writes instr('abc','b'), that is 2, and w_gut, which writes
    // upper(x), that is X. wv_statt fires only on inserts into wv. So wlog holds 2 and X.
    db::Ausfuehren(db(), "INSERT INTO w VALUES ('x')");
    EXPECT_EQ(db::Wert(db(), "SELECT group_concat(s, ',') FROM (SELECT s FROM wlog ORDER BY s)")->toString(),
              QStringLiteral("2,X"));
    dmwk.reset();
    const auto lauf = testing_support::Sqlite3Werkzeug(
        pfad, QStringLiteral("INSERT INTO w VALUES ('y');\nSELECT count(*) FROM wlog;\n"));
    EXPECT_EQ(lauf.Code, 0) << lauf.Fehler.toStdString();
    // In the tool, inserting y fires w_spaet once more and w_gut once for each row of w (x and y).
    // 2 + 1 + 2 = 5 rows.
    EXPECT_EQ(lauf.Ausgabe, QStringLiteral("5\n"));
}

// Objects made in an attached database are checked as those of the
// competition database; the attached file stays writable by sqlite3.
TEST_F(SqlKonsole, AngehaengteDatenbankWirdGenausoGeprueft)
{
    // A separate file in a fresh folder, attached as schema x.
    const QString neben = FreshFolder(QStringLiteral("sqlkonsole_neben")) + QStringLiteral("/neben.mdb");
    const QString anhaengen = QStringLiteral("attach database '%1' as x").arg(neben);
    // The same rules apply inside x. Object names in the messages carry the x. prefix as typed,
    // while a view read by a trigger is named as the trigger body writes it. The view is dropped
    // and x detached, so the tool sees a clean file.
    Schritte(*konsole, dialoge, db(),
             {
                 {anhaengen.toUtf8().constData(), {}},
                 {"create table x.d(y text default (UCase('a')))", Verweigerung("UCase", "Tabelle \"x.d\"")},
                 {"create table x.w(a text)", {}},
                 {"create table x.wlog(s text)", {}},
                 {"create index x.w_len on w (Len(a))", Verweigerung("Len", "Index \"x.w_len\"")},
                 {"create trigger x.w_neu after insert on w begin insert into wlog values (LCase(new.a)); end",
                  Verweigerung("LCase", "Trigger \"x.w_neu\"")},
                 {"alter table x.w add column b text generated always as (Mid(a, 2)) virtual",
                  Verweigerung("Mid", "Tabelle \"x.w\"")},
                 {"create view x.wv as select LCase('A') as s", {}},
                 {"create trigger x.w_ins after insert on w begin insert into wlog select s from wv; end",
                  Verweigerung("LCase", "Trigger \"x.w_ins\" liest die Sicht \"wv\", die sie aufruft")},
                 {"create view x.ws as select Sortiertext(a) from w", SichtVerweigerung("x.ws")},
                 {"drop view x.wv", {}},
                 {"detach database x", {}},
             });
    EXPECT_EQ(testing_support::SchemaOhneProgrammfunktionen(neben), QString());
    // No trigger on x.w survived, so one insert in the tool leaves exactly one row.
    const auto lauf = testing_support::Sqlite3Werkzeug(
        neben, QStringLiteral("INSERT INTO w VALUES ('q');\nSELECT count(*) FROM w;\n"));
    EXPECT_EQ(lauf.Code, 0) << lauf.Fehler.toStdString();
    EXPECT_EQ(lauf.Ausgabe, QStringLiteral("1\n"));
}

// A write the engine refuses because of the file, the disk or another
// program is told in German as the database layer tells it, with the
// engine's text beside it and without the sentence on SQLite's SQL (which
// does not apply); nothing is stored. Also for a schema statement, which
// runs in a transaction of the console's own.
TEST_F(SqlKonsole, VerweigerterSchreibzugriffAufDeutsch)
{
    // One club and an empty Notiz table. The checks after each case require both to be unchanged.
    db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Musterdorf')");
    db::Ausfuehren(db(), "CREATE TABLE Notiz (t TEXT)");
    enum class Art { Schreibschutz, Sperre, Voll };
    // Each case lists alternative wordings. A full disk may surface either as full or as an I/O
    // error, and any one match suffices.
    const struct {
        const char *name;
        Art art;
        const char *sql;
        QStringList deutsch;   // one of them in the message
        QStringList engine;    // one of them beside it
    } faelle[] = {
        {"schreibgeschuetzt", Art::Schreibschutz, "update Verein set Name = 'SV Neu' where Vereinsnr = '101001'",
         {"ist schreibgeschützt"}, {"attempt to write a readonly database"}},
        {"schreibgeschuetzt, Aufbau", Art::Schreibschutz, "create table Neu (x text)", {"ist schreibgeschützt"},
         {"attempt to write a readonly database"}},
        {"gesperrt", Art::Sperre, "insert into Verein (Vereinsnr, Name) values ('101002', 'SV Tal')",
         {"gerade von einem anderen Programm gesperrt"}, {"database is locked"}},
        {"gesperrt, Aufbau", Art::Sperre, "create table Neu (x text)", {"gerade von einem anderen Programm gesperrt"},
         {"database is locked"}},
        {"voll", Art::Voll, "insert into Notiz select hex(randomblob(400000))",
         {"kein Platz mehr frei", "Datenträger hat den Zugriff verweigert"}, {"database or disk is full", "disk I/O error"}},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        dialoge.requests.clear();
        dialoge.texts.clear();
        const QStringList schemaVorher = Schema(db());
        bool ok = true;
        // A second connection is reopened with Qt's QSQLITE_OPEN_READONLY option, and a separate
        // console is built over it. It shares the setup data and the message recorder.
        if (f.art == Art::Schreibschutz) {
            // The engine opens a file it may not write read-only.
            dbtest::TDirekt nurLesen(pfad);
            QSqlDatabase ro = nurLesen.db();
            ro.close();
            ro.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            ASSERT_TRUE(ro.open());
            // The lambda captures ro by reference. k is used only inside this block, while ro
            // still lives.
            TSqlKonsole k([&] { return ro; }, setupdat, dialoge);
            ok = k.Ausfuehren(QString::fromUtf8(f.sql));
        } else if (f.art == Art::Sperre) {
            // Another connection takes the write lock with BEGIN IMMEDIATE. The console's
            // connection waits only 50 ms, then gets database is locked. The ROLLBACK frees the
            // file for the next case.
            dbtest::TDirekt halter(pfad);
            db::Ausfuehren(halter.db(), "BEGIN IMMEDIATE");
            db::Ausfuehren(db(), "PRAGMA busy_timeout = 50");
            ok = konsole->Ausfuehren(QString::fromUtf8(f.sql));
            db::Ausfuehren(halter.db(), "ROLLBACK");
        } else {
            // The file is limited to the database's current size, so the 800000 hex characters
            // from randomblob(400000) cannot be stored.
            testing_support::TDateiGrenze grenze(QFileInfo(pfad).size());
            ok = konsole->Ausfuehren(QString::fromUtf8(f.sql));
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(dialoge.texts.size(), 1);
        const QString text = dialoge.texts[0];
        // Checks, in order, that the message has the fixed opening, a German cause, the engine's
        // own text after its label, no sentence on SQLite's SQL, and the file path.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Die SQL-Anweisung konnte nicht ausgeführt werden:\n")))
            << text.toStdString();
        EXPECT_TRUE(std::any_of(f.deutsch.begin(), f.deutsch.end(), [&](const QString &t) { return text.contains(t); }))
            << text.toStdString();
        EXPECT_TRUE(std::any_of(f.engine.begin(), f.engine.end(),
                                [&](const QString &t) { return text.contains(QStringLiteral("Meldung der Datenbank: ") + t); }))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("SQL-Sprache"))) << text.toStdString();
        EXPECT_TRUE(text.contains(pfad)) << "names the file: " << text.toStdString();
        // Nothing may be stored: schema, club name and both counts are the same as before the
        // case.
        EXPECT_EQ(Schema(db()), schemaVorher);
        EXPECT_EQ(db::Wert(db(), "SELECT Name FROM Verein WHERE Vereinsnr = '101001'")->toString(), "SG Musterdorf");
        EXPECT_EQ(Anzahl(QStringLiteral("Verein")), 1);
        EXPECT_EQ(Anzahl(QStringLiteral("Notiz")), 0);
    }
    // A mistake in the statement itself still gets the sentence on SQLite's SQL.
    dialoge.texts.clear();
    // DateDiff is not a SQLite function. This is a mistake in the statement, so the text carries
    // the engine's no such function message and the language hint.
    EXPECT_FALSE(konsole->Ausfuehren(QStringLiteral("select DateDiff('d', 1, 2)")));
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_TRUE(dialoge.texts[0].contains(QStringLiteral("no such function: DateDiff")));
    EXPECT_TRUE(dialoge.texts[0].contains(db::SqliteSprachHinweis()));
}

// A disk that fills up inside a transaction the user began: the message says
// whether the engine took the whole transaction back, and it is true.
TEST_F(SqlKonsole, VollerDatentraegerInEinerBegonnenenTransaktion)
{
    db::Ausfuehren(db(), "CREATE TABLE Notiz (t TEXT)");
    // A small page cache: the engine writes the file before the commit.
    db::Ausfuehren(db(), "PRAGMA cache_size = 20");
    // The user opens a transaction through the console, and the following insert belongs to it.
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("begin")));
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("insert into Verein (Vereinsnr, Name) values ('101001', 'SG A')")));
    {
        // The limit exists only in this block, so the commit afterwards runs without it.
        testing_support::TDateiGrenze grenze(QFileInfo(pfad).size());
        EXPECT_FALSE(konsole->Ausfuehren(QStringLiteral("insert into Notiz select hex(randomblob(400000))")));
    }
    ASSERT_EQ(dialoge.texts.size(), 1);
    // The test reads whether the engine rolled back everything. If it did, no transaction is left,
    // commit fails and 0 clubs remain. Otherwise commit succeeds and 1 club remains. Notiz stays
    // empty either way.
    const bool zurueckgenommen = dialoge.texts[0].contains(QStringLiteral("begonnene Transaktion ganz zurückgenommen"));
    EXPECT_EQ(konsole->Ausfuehren(QStringLiteral("commit")), !zurueckgenommen) << dialoge.texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("Verein")), zurueckgenommen ? 0 : 1) << dialoge.texts[0].toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("Notiz")), 0);
}

// Inside a transaction the user began, a refused statement takes back only
// itself: what came before it stays part of the transaction.
TEST_F(SqlKonsole, VerweigerungInEinerOffenenTransaktion)
{
    // Trace: begin, insert A, refused create, insert B, commit. Both clubs are stored, table d is
    // absent, and there is one error.
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("begin")));
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("insert into Verein (Vereinsnr, Name) values ('101001', 'SG A')")));
    EXPECT_FALSE(konsole->Ausfuehren(QStringLiteral("create table d(x text default (UCase('a')))")));
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("insert into Verein (Vereinsnr, Name) values ('101002', 'SG B')")));
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("commit"))) << dialoge.texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl(QStringLiteral("Verein")), 2);
    EXPECT_FALSE(db::TabelleVorhanden(db(), QStringLiteral("d")));
    EXPECT_EQ(Fehler().size(), 1);
}

// Splitting into statements. Semicolons inside '...', "...", [...], `...`, comments, or a
// trigger's BEGIN...END (including CASE...END) do not split. Trailing semicolons and whitespace
// are trimmed. Pieces holding only a comment or nothing are dropped, so ;; yields an empty list.
TEST(SqlAnweisungen, TeiltNurAnSemikolaAusserhalbVonTextUndKommentar)
{
    const struct {
        const char *text;
        QStringList erwartet;
    } faelle[] = {
        {"select 1", {"select 1"}},
        {"select 1;", {"select 1"}},
        {"select 1;  \n-- Ende\n", {"select 1"}},
        {"select ';' as a, \"x;y\", [z;], `w;` from t", {"select ';' as a, \"x;y\", [z;], `w;` from t"}},
        {"select 'it''s;' ; select 2", {"select 'it''s;'", "select 2"}},
        {"select 1 /* ; */ ; /* nichts */ ;", {"select 1 /* ; */"}},
        {"select 1 -- ; nicht getrennt\n from t", {"select 1 -- ; nicht getrennt\n from t"}},
        {"CREATE TRIGGER t AFTER INSERT ON a BEGIN update b set x = case when 1 then 2 end; delete from c; END;",
         {"CREATE TRIGGER t AFTER INSERT ON a BEGIN update b set x = case when 1 then 2 end; delete from c; END"}},
        {"create temp trigger t after insert on a begin select 1; end; select 2",
         {"create temp trigger t after insert on a begin select 1; end", "select 2"}},
        {";;", {}},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(SqlAnweisungen(QString::fromUtf8(f.text)), f.erwartet) << f.text;
    // The memo form turns CRLF into LF, drops blank and whitespace-only lines, and trims the final
    // line break.
    EXPECT_EQ(SqlAusMemo(QStringLiteral("select *\r\n\r\n   \nfrom t\n")), QStringLiteral("select *\nfrom t"));
}

// A fixture query with quote, tab, line break, decimal, date, NULL, number,
// date with time and text that only looks like a date.
TEST_F(SqlKonsole, ExportAlsGoldenDateiUndLiestSichZurueck)
{
    // One column per kind of value the export has to render. leer is always NULL.
    db::Ausfuehren(db(), "CREATE TABLE Probe (nr INTEGER, t TEXT, tab TEXT, umbruch TEXT, zahl REAL, datum TEXT, "
                         "leer TEXT, ganz INTEGER, zeit TEXT, kein TEXT)");
    // The same parameterised insert is used for both rows. Row 2 has empty text, negative numbers,
    // an ISO time with T, and an invalid month that must stay text.
    const QString sql = QStringLiteral("INSERT INTO Probe VALUES (:nr, :t, :tab, :u, :z, :d, NULL, :g, :zeit, :kein)");
    db::Ausfuehren(db(), sql,
                   {{":nr", 1}, {":t", QStringLiteral("Schütze \"Tell\"")}, {":tab", "a\tb"}, {":u", "Zeile 1\nZeile 2"},
                    {":z", 12.5}, {":d", "2024-06-07"}, {":g", 42}, {":zeit", "2024-06-07 13:45:00"}, {":kein", "0815"}});
    db::Ausfuehren(db(), sql,
                   {{":nr", 2}, {":t", QStringLiteral("Müller")}, {":tab", ""}, {":u", ""}, {":z", -0.25},
                    {":d", "1999-12-31"}, {":g", -1}, {":zeit", "2000-01-01T00:00:00"}, {":kein", "2024-13-45"}});
    ASSERT_TRUE(konsole->Ausfuehren(
        QStringLiteral("select t, tab, umbruch, zahl, datum, leer, ganz, zeit, kein from Probe order by nr")));
    const QString datei = FreshFolder(QStringLiteral("sqlexport")) + QStringLiteral("/probe.txt");
    std::vector<std::pair<int64_t, int64_t>> schritte;
    // Progress callback receiving (row, total). It returns true every time and records the calls,
    // which must be (1,2) and then (2,2).
    ASSERT_TRUE(konsole->Exportieren(datei, [&](int64_t nr, int64_t n) {
        schritte.emplace_back(nr, n);
        return true;
    }));
    // The golden file sits under the source tree, located through SUITE_SOURCE_DIR.
    const QString golden = QStringLiteral(SUITE_SOURCE_DIR "/tests/sqlkonsole/golden/export.txt");
    const QByteArray erwartet = Bytes(golden);
    // A missing golden file reads as empty, which would make the byte comparison meaningless. The
    // test stops there instead.
    ASSERT_FALSE(erwartet.isEmpty()) << "Golden-Datei fehlt: " << golden.toStdString();
    EXPECT_EQ(Bytes(datei), erwartet);
    EXPECT_EQ(schritte, (std::vector<std::pair<int64_t, int64_t>>{{1, 2}, {2, 2}}));

    // The export is Windows-1252 text. Decoding it and parsing it back must restore the quote, the
    // tab, the line break and ü exactly.
    const auto zurueck = ExportLesen(FromWindows1252(Bytes(datei)));
    ASSERT_EQ(zurueck.size(), 2u);
    EXPECT_EQ(zurueck[0].value(0), QStringLiteral("Schütze \"Tell\""));
    EXPECT_EQ(zurueck[0].value(1), QStringLiteral("a\tb"));
    EXPECT_EQ(zurueck[0].value(2), QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_EQ(zurueck[0].size(), 9);
}

TEST_F(SqlKonsole, ExportInEinenFehlendenOrdnerMeldetEs)
{
    // A one-row result, so the export has something to write when it reaches the missing folder.
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral("select 1")));
    const QString ordner = FreshFolder(QStringLiteral("sqlexportfehlt")) + QStringLiteral("/gibtsnicht");
    EXPECT_FALSE(konsole->Exportieren(ordner + QStringLiteral("/x.txt")));
    ASSERT_EQ(Fehler().size(), 1);
    // The error names both the file and the missing folder. Other text may follow.
    EXPECT_TRUE(Fehler()[0].startsWith(QStringLiteral("Die Datei \"%1/x.txt\" konnte nicht gespeichert werden. Der Ordner "
                                                      "\"%1\" existiert nicht.")
                                           .arg(ordner)))
        << Fehler()[0].toStdString();
}

// The export and the statement file on a disk that takes no more: the
// message names the file, the cause and what to do; the former file stays
// as it was and nothing else is left in the folder.
TEST_F(SqlKonsole, VollerDatentraegerLaesstDieFruehereDatei)
{
    // A 400-row result of roughly 30 characters per row, far beyond the 2048-byte limit used
    // below.
    ASSERT_TRUE(konsole->Ausfuehren(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
        "select i, 'Zeile ' || i || ' mit etwas Text' from n")));
    // More than 8000 characters of statement, so the statement file also exceeds 2048 bytes.
    const QString langerText = QStringLiteral("select * from Starter -- ") + QString(8000, u'x');
    const QByteArray frueher("frueher\r\n");
    enum class Ort { Grenze, Voll };
    const struct {
        const char *name;
        Ort ort;
        bool export_;
        const char *grund;
    } faelle[] = {
        {"Export ueber der Dateigroessengrenze", Ort::Grenze, true, "Die Datei ist größer, als an diesem Speicherort erlaubt ist."},
        {"SQL-Datei ueber der Dateigroessengrenze", Ort::Grenze, false, "Die Datei ist größer, als an diesem Speicherort erlaubt ist."},
        {"Export auf vollen Datentraeger", Ort::Voll, true, "Der Datenträger ist voll."},
        {"SQL-Datei auf vollen Datentraeger", Ort::Voll, false, "Der Datenträger ist voll."},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        dialoge.requests.clear();
        dialoge.texts.clear();
        const QString name = f.export_ ? QStringLiteral("export.txt") : QStringLiteral("abfrage.sql");
        // A full folder may be unavailable on this machine. Then the case is skipped with the
        // helper's reason instead of failing.
        std::optional<testing_support::TVollerOrdner> voll;
        QString ordner;
        if (f.ort == Ort::Voll) {
            // The full folder is prepared already holding the former file under the name to be
            // written.
            voll.emplace(std::vector<std::pair<QString, QByteArray>>{{name, frueher}});
            if (!voll->Bereit()) {
                std::cout << "übersprungen: " << voll->Grund().toStdString() << '\n';
                continue;
            }
            ordner = voll->Pfad();
        } else {
            ordner = FreshFolder(QStringLiteral("sqlgrenze"));
            Schreiben(ordner + u'/' + name, frueher);
        }
        const QString datei = ordner + u'/' + name;
        // Hidden files are included, so any temporary file left behind by a failed write would
        // change the listing.
        const QStringList vorher = QDir(ordner).entryList(QDir::Files | QDir::Hidden);
        bool ok = true;
        {
            // The size limit wraps only the write and ends before the checks read the file.
            std::optional<testing_support::TDateiGrenze> grenze;
            if (f.ort == Ort::Grenze)
                grenze.emplace(2048);
            ok = f.export_ ? konsole->Exportieren(datei) : konsole->SqlDateiSchreiben(datei, langerText);
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(Fehler().size(), 1);
        EXPECT_TRUE(Fehler()[0].startsWith(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden. %2")
                                               .arg(datei, QString::fromUtf8(f.grund))))
            << Fehler()[0].toStdString();
        // Every variant ends by saying that an existing file of that name stays unchanged. The
        // next lines prove this byte for byte.
        EXPECT_TRUE(Fehler()[0].endsWith(QStringLiteral("Eine bereits vorhandene Datei dieses Namens bleibt unverändert.")));
        EXPECT_EQ(Bytes(datei), frueher);
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), vorher);
    }
}

TEST_F(SqlKonsole, SqlDateiMitUmlautenUndAlteWindowsDatei)
{
    const QString ordner = FreshFolder(QStringLiteral("sqldateien"));
    const QString text = QStringLiteral("select * from Starter\nwhere Nachname = 'Müßig'");
    // New statement files are written as UTF-8 with one trailing LF. Reading one back returns the
    // text without that line break.
    ASSERT_TRUE(konsole->SqlDateiSchreiben(ordner + QStringLiteral("/neu.sql"), text));
    EXPECT_EQ(Bytes(ordner + QStringLiteral("/neu.sql")), text.toUtf8() + "\n");
    EXPECT_EQ(konsole->SqlDateiLesen(ordner + QStringLiteral("/neu.sql")), text);

    // An old-style file is in Windows-1252 with CRLF endings and a final CRLF. Reading it must
    // still yield the same text, umlauts and ß included.
    Schreiben(ordner + QStringLiteral("/alt.sql"), ToWindows1252(text).replace("\n", "\r\n") + "\r\n");
    EXPECT_EQ(konsole->SqlDateiLesen(ordner + QStringLiteral("/alt.sql")), text);

    // A missing file yields no text and one error with this exact wording.
    EXPECT_FALSE(konsole->SqlDateiLesen(ordner + QStringLiteral("/gibtsnicht.sql")));
    EXPECT_EQ(Fehler(), QStringList{QStringLiteral("File nicht gefunden!")});
}

TEST_F(SqlKonsole, SchussbildexportSchreibtBeideDateien)
{
    // One club and one starter, number 7, so the starter file has a row to begin with.
    db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Musterdorf')");
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES (7, 'Maier', 'Eva', '101001')");
    setupdat.Exportverzeichnis = FreshFolder(QStringLiteral("schussbild"));
    QStringList angezeigt;
    // The callback receives each statement the export shows: the starter query first, then the
    // result query.
    ASSERT_TRUE(konsole->Schussbildexport([&](const QString &sql) { angezeigt << sql; }))
        << dialoge.texts.join(u'|').toStdString();
    EXPECT_EQ(angezeigt, (QStringList{QStringLiteral("select * from it_starter"), QStringLiteral("select * from it_erg")}));
    const QString ordner = setupdat.Exportverzeichnis + QStringLiteral("/ergabfrage");
    // Starter.txt lies in the ergabfrage subfolder. Its row starts with number 7, an empty field,
    // then the quoted names.
    EXPECT_TRUE(Bytes(ordner + QStringLiteral("/Starter.txt")).startsWith("7\t\t\"Maier\"\t\"Eva\"\t"))
        << Bytes(ordner + QStringLiteral("/Starter.txt")).toStdString();
    EXPECT_TRUE(QFile::exists(ordner + QStringLiteral("/Erg.txt")));
    // Success is reported once, naming both files and the folder.
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Speichern erfolgreich abgeschlossen\nDie Dateien Starter.txt und "
                                                        "Erg.txt liegen im Ordner \"%1\".")
                                             .arg(ordner)});
}

TEST_F(SqlKonsole, SchussbildexportInEinenFehlendenOrdnerMeldetOhneErfolgstext)
{
    // The export folder itself does not exist.
    setupdat.Exportverzeichnis = FreshFolder(QStringLiteral("schussbildfehlt")) + QStringLiteral("/gibtsnicht");
    EXPECT_FALSE(konsole->Schussbildexport());
    ASSERT_EQ(Fehler().size(), 1);
    // One error that mentions the ergabfrage subfolder. No success notice is shown, and the
    // missing folder is not created.
    EXPECT_TRUE(Fehler()[0].contains(QStringLiteral("ergabfrage"))) << Fehler()[0].toStdString();
    EXPECT_TRUE(dialoge.texts.filter(QStringLiteral("Speichern erfolgreich")).isEmpty());
    EXPECT_FALSE(QDir(setupdat.Exportverzeichnis).exists());
}

TEST_F(SqlKonsole, SchussbildexportDessenZweiteDateiScheitertMeldetKeinenErfolg)
{
    setupdat.Exportverzeichnis = FreshFolder(QStringLiteral("schussbildhalb"));
    // "Erg.txt" cannot be written: a folder of that name stands in its place.
    ASSERT_TRUE(QDir(setupdat.Exportverzeichnis).mkpath(QStringLiteral("ergabfrage/Erg.txt")));
    // The starter file can be written but Erg.txt cannot. This must still count as failure, with
    // one error and no success notice.
    EXPECT_FALSE(konsole->Schussbildexport());
    EXPECT_EQ(Fehler().size(), 1);
    EXPECT_TRUE(dialoge.texts.filter(QStringLiteral("Speichern erfolgreich")).isEmpty());
}

} // namespace
