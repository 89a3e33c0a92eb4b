// The delivered competition database against the table of its schema.
#include "dbfixture.h"

#include "core/database/competitiondb.h"
#include "platform/jetsql.h"
#include "platform/sortiertext.h"

#include <QFile>
#include <QFileInfo>
#include <QDate>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

using namespace orvo;
using namespace dbtest;

namespace {

// Builds the expected column list: the fixed entries, then for each series the entries prefix+i
// for i from von to bis. For example, {"R", 1, 15, "I"} adds "R1:I" … "R15:I", and a series with
// von greater than bis adds nothing.
std::vector<std::string> Spalten(std::initializer_list<const char *> fest,
                                 std::initializer_list<std::tuple<const char *, int, int, const char *>> reihen = {})
{
    std::vector<std::string> r(fest.begin(), fest.end());
    for (const auto &[prefix, von, bis, art] : reihen)
        for (int i = von; i <= bis; ++i)
            r.push_back(std::string(prefix) + std::to_string(i) + ":" + art);
    return r;
}

// "Name:kind": T<n> text of width n, T text, I integer, D double,
// Y yes/no, DT date/time, B blob.
const std::vector<std::pair<const char *, std::vector<std::string>>> &Erwartung()
{
    // Built once on first call as a function-local static and returned by reference. Scheiben
    // expands to 5 + 4×15 = 65 columns, Scheibenfin to 14 + 4×10 = 54, and Raenge to 8 + 30 = 38.
    static const std::vector<std::pair<const char *, std::vector<std::string>>> e = {
        {"Veranstaltung", Spalten({"Option:T", "Wert_str:T", "Wert_int:I", "Wert_float:D"})},
        {"Starter", Spalten({"Startnr:I", "Passnr:T15", "Waffe:T5", "Nachname:T30", "Vorname:T20", "M_W:T1",
                             "Geburtsdatum:DT", "Postleitzahl:T10", "Ort:T35", "Vereinsnr:T9", "Strasse:T40",
                             "BIC:T11", "IBAN:T22", "BLZ:I", "Kontonr:T10", "KLasse:T5", "Erg_Heft:Y",
                             "Kl_Geb_Verein:T5", "Kl_Geb_Gau:T5", "GauMsVnr:T9", "VerMsVnr:T9", "Zeit_neu:DT",
                             "preistrgr:Y", "mfachnr:I", "lkz:T3", "Schema:I"})},
        {"Starter_option",
         Spalten({"StOlId:I", "St_nr:I", "Opition:T10", "Wert_st:T30", "Wert_Int:I", "Wert_float:D"})},
        {"Verein", Spalten({"Vereinsnr:T", "Name:T60", "KurzName:T40", "Suchname:T20"})},
        {"Gaue", Spalten({"Gaunr:T3", "Name:T"})},
        {"Klasse", Spalten({"Kennzahl:I", "Kurzb:T5", "Bezeichnung:T30", "kennz:T", "Geschlecht:T", "Alter von:I",
                            "Alter bis:I", "Hoeergm_M:I", "Hoeergm_W:I", "Hoeergm_M2:I", "Hoeergm_W2:I"})},
        {"DISZIP", Spalten({"ABKUERZUNG:T8", "Bezeichnung:T40", "Aktiv:Y"})},
        {"tblMitglieder", Spalten({"Passnummer:I", "VereinsNr:I", "Stammverein:I", "Gau:I", "MName:T30",
                                   "VorName:T20", "Geburtsdatum:DT", "Geschlecht:I"})},
        {"BLZ", Spalten({"BLZ:I", "Name:T27", "PLZ:T5", "Ort:T17", "PZM:T2", "eb:I", "BIC:T11"})},
        {"Wettk", Spalten({"DP_ID:I", "Bezeichnung:T30", "Scheibentyp:T25", "Kaliber:T10", "ZehnerSerien:I",
                           "SchussProZwSumme:I", "SchussProScheibe:I", "Max_GSerien:I", "AlleKlassen:T50",
                           "Teilermessung:T20", "Teilergrenze:I", "Ringauswertung:T20", "ScheibenKZ:T2",
                           "Mannschaft:T1", "MP_id:I", "Gruppe:T15", "Waffe:T", "selekt1:T"})},
        {"WK_option", Spalten({"DP_id:I", "Option:T", "Wert_str:T", "Wert_int:I", "Wert_float:D"})},
        {"Wettb_def", Spalten({"ID:I", "Titel:T50", "Sortierung:T50", "zeitstempel:DT", "SummeR:I", "SummeB:I",
                               "AlleKl:I", "mannschaft:I", "selekt:I"})},
        {"Wettb_Opt_def", Spalten({"ERGLIST_ID:I", "Option:T", "Wert_In:I", "Wert_ST:T", "Wert_float:D"})},
        {"Wettb_Druck_def", Spalten({"WBD_id:I", "WB_id:I", "Titel:T20", "Report:B", "BisRang:I", "BisErg:D",
                                     "Beschreibung:T100", "Markierung:I", "Typ:T1", "ExpFilename:T50"})},
        {"preise", Spalten({"uni_id:I", "id:I", "rangvon:I", "rangbis:I", "geldpreis:Y", "betrag:T"})},
        {"Ergebnis", Spalten({"Erg_id:I", "Startnr:I", "DP_Id:I", "Mann_id:I", "Stand_id:I", "teilwertung:I",
                              "status:I"})},
        {"Zuordnung", Spalten({"Erg_id:I", "Pos:I", "Scheiben_id:I"})},
        {"Scheiben", Spalten({"Sch_id:I", "Summe:D", "AE_datum:DT", "Scheibennr:I", "innZ:I"},
                             {{"R", 1, 15, "I"}, {"T", 1, 15, "I"}, {"W", 1, 15, "I"}, {"F", 1, 15, "I"}})},
        {"Scheibenfin",
         Spalten({"Sch_id:I", "wb_id:I", "Startnr:I", "Summe:D", "AE_datum:DT", "Standnr:I", "Vorkampf:D",
                  "FinErg:D", "RSt:D", "TST:I", "WST:I", "FST:I", "Stechrang:I", "StechRangtemp:I"},
                 {{"T", 1, 10, "I"}, {"W", 1, 10, "I"}, {"F", 1, 10, "I"}, {"R", 1, 10, "D"}})},
        {"Raenge", Spalten({"ErgListID:I", "Startnr:I", "Rang:I", "HauptErg:D", "Einheit:T1", "TeilErg:T", "MID:I",
                            "Mark:I"},
                           {{"E", 1, 30, "D"}})},
        {"Mannschaft", Spalten({"Mann_id:I", "Wettb_id:I", "Vereinsnr:T", "name:T", "MErgebnis:D", "DErgebnis:D",
                                "MRang:I"})},
        {"Mann_Teiln", Spalten({"Mann_id:I", "Startnr:I"})},
        {"Kassen", Spalten({"ID:I", "Kasse:I", "Startnr:I", "SA_KZ:T2", "Btext:T30", "anzahl:D", "Epreis:D",
                            "zeit:DT"})},
        {"ScheibenAusg", Spalten({"ID:I", "Startnr:I", "DP_ID:I", "Anzahl:I", "Status:I"})},
        {"qrdesigns", Spalten({"qrd_id:I", "Bez:T20", "qrd:B", "typ:T", "Gruppe:T", "Beschreibung:T"})},
        {"Reportvorlagen", Spalten({"id:I", "Titel:T", "Type:T", "Beschreibung:T", "report:B"})},
        {"bouletten", Spalten({"waffe:T", "klasse:T", "Qrd_id1:I", "Preis:D", "userklbez:T"})},
    };
    return e;
}

// One foreign key: the child column and the parent table and column it points to.
struct Relation {
    const char *eltern;
    const char *elternSpalte;
    const char *kind;
    const char *kindSpalte;
};

// The keys the schema must carry, each checked for cascading delete and update. Mannschaft appears
// as a child twice (club and discipline) and as a parent once, which is why a team row goes with
// either its club or its discipline.
const Relation kRelationen[] = {
    {"Verein", "Vereinsnr", "Starter", "Vereinsnr"},
    {"Verein", "Vereinsnr", "Mannschaft", "Vereinsnr"},
    {"Starter", "Startnr", "Ergebnis", "Startnr"},
    {"Starter", "Startnr", "Mann_Teiln", "Startnr"},
    {"Starter", "Startnr", "Starter_option", "St_nr"},
    {"Starter", "Startnr", "ScheibenAusg", "Startnr"},
    {"Ergebnis", "Erg_id", "Zuordnung", "Erg_id"},
    {"Wettk", "DP_ID", "WK_option", "DP_id"},
    {"Wettk", "DP_ID", "Ergebnis", "DP_Id"},
    {"Wettk", "DP_ID", "ScheibenAusg", "DP_ID"},
    {"Wettb_def", "ID", "Wettb_Opt_def", "ERGLIST_ID"},
    {"Wettb_def", "ID", "Wettb_Druck_def", "WB_id"},
    {"Wettb_def", "ID", "preise", "id"},
    {"Wettb_def", "ID", "Raenge", "ErgListID"},
    {"Wettb_def", "ID", "Mannschaft", "Wettb_id"},
    {"Mannschaft", "Mann_id", "Mann_Teiln", "Mann_id"},
};

} // namespace

class SchemaTest : public DbFixture {};

TEST_F(SchemaTest, EveryTableAndColumnWithTypeAndWidth)
{
    // Order per table: the table must exist, then each listed column, then its declared type by
    // kind. ASSERTs stop at the first missing table or column, since the type checks would be
    // meaningless without it.
    for (const auto &[tabelle, spalten] : Erwartung()) {
        const QString t = QString::fromLatin1(tabelle);
        ASSERT_TRUE(db::TabelleVorhanden(db(), t)) << tabelle;
        for (const std::string &eintrag : spalten) {
            const QString e = QString::fromStdString(eintrag);
            // section(':', 1) keeps everything after the first colon, so "Geburtsdatum:DT" yields
            // the kind "DT" and "Titel:T50" yields "T50".
            const QString spalte = e.section(u':', 0, 0);
            const QString art = e.section(u':', 1);
            SCOPED_TRACE(eintrag + " in " + tabelle);
            ASSERT_TRUE(db::SpalteVorhanden(db(), t, spalte));
            // The declared type is upper-cased so that a type written in any case still matches
            // the fixed names below.
            const QString typ = db::SpaltenTyp(db(), t, spalte).toUpper();
            // The width form must be tested before bare "T". For example, "T50" requires a TEXT
            // type and a width of mid(1) = 50, while "T" checks only the TEXT prefix.
            if (art.startsWith(u'T') && art != QLatin1String("T")) {
                EXPECT_TRUE(typ.startsWith(QLatin1String("TEXT"))) << typ.toStdString();
                EXPECT_EQ(db::TextBreite(db(), t, spalte), art.mid(1).toInt());
            } else if (art == QLatin1String("T")) {
                EXPECT_TRUE(typ.startsWith(QLatin1String("TEXT"))) << typ.toStdString();
            } else if (art == QLatin1String("I")) {
                // Contains, not equals, so INTEGER and other types with INT in the name pass.
                EXPECT_TRUE(typ.contains(QLatin1String("INT"))) << typ.toStdString();
            } else if (art == QLatin1String("D")) {
                EXPECT_EQ(typ, QStringLiteral("DOUBLE"));
            } else if (art == QLatin1String("Y")) {
                EXPECT_EQ(typ, QStringLiteral("YESNO"));
            } else if (art == QLatin1String("DT")) {
                EXPECT_EQ(typ, QStringLiteral("DATETIME"));
            } else if (art == QLatin1String("B")) {
                EXPECT_EQ(typ, QStringLiteral("BLOB"));
            }
        }
    }
}

TEST_F(SchemaTest, AutoNumberKeysNeverReuseIds)
{
    // These ten tables must declare AUTOINCREMENT, which in SQLite keeps a key of a deleted row
    // from being handed out again. A plain INTEGER PRIMARY KEY may reuse the largest key after its
    // row is deleted.
    for (const char *tabelle : {"Wettk", "Wettb_def", "Wettb_Druck_def", "preise", "Ergebnis", "Scheiben",
                                "Scheibenfin", "Mannschaft", "ScheibenAusg", "qrdesigns"}) {
        const auto sql = db::Wert(db(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = :n"),
                                  {{":n", QString::fromLatin1(tabelle)}});
        ASSERT_TRUE(sql.has_value()) << tabelle;
        EXPECT_TRUE(sql->toString().contains(QLatin1String("PRIMARY KEY AUTOINCREMENT"))) << tabelle;
    }
    // Insert, delete, insert again: without AUTOINCREMENT, b could equal a once a was the largest
    // key and was deleted.
    const long long a = Einfuegen(QStringLiteral("INSERT INTO Wettk (Bezeichnung) VALUES ('a')"));
    db::Ausfuehren(db(), QStringLiteral("DELETE FROM Wettk WHERE DP_ID = :id"), {{":id", a}});
    const long long b = Einfuegen(QStringLiteral("INSERT INTO Wettk (Bezeichnung) VALUES ('b')"));
    EXPECT_GT(b, a);
}

TEST_F(SchemaTest, RelationsCascadeDeleteAndUpdate)
{
    for (const Relation &r : kRelationen) {
        SCOPED_TRACE(std::string(r.kind) + "." + r.kindSpalte + " -> " + r.eltern);
        const auto zeilen = db::Zeilen(db(),
                                       QStringLiteral("SELECT \"table\", \"from\", \"to\", on_update, on_delete "
                                                      "FROM pragma_foreign_key_list(:kind) "
                                                      "WHERE \"from\" = :spalte COLLATE NOCASE"),
                                       {{":kind", QString::fromLatin1(r.kind)},
                                        {":spalte", QString::fromLatin1(r.kindSpalte)}});
        ASSERT_EQ(zeilen.size(), 1u);
        // Parent table and column names are compared in lower case, since SQLite matches
        // identifiers without regard to case. The actions must read CASCADE for both update and
        // delete.
        EXPECT_EQ(zeilen[0].value(0).toString().toLower(), QString::fromLatin1(r.eltern).toLower());
        EXPECT_EQ(zeilen[0].value(2).toString().toLower(), QString::fromLatin1(r.elternSpalte).toLower());
        EXPECT_EQ(zeilen[0].value(3).toString(), QStringLiteral("CASCADE"));
        EXPECT_EQ(zeilen[0].value(4).toString(), QStringLiteral("CASCADE"));
    }
    // SQLite enforces foreign keys per connection and leaves them off by default, so the declared
    // cascades only act if this connection switched them on.
    EXPECT_EQ(db::Wert(db(), QStringLiteral("PRAGMA foreign_keys"))->toInt(), 1);
}

TEST_F(SchemaTest, IndexesViewsVersionAndSeedRows)
{
    for (const char *index : {"Bezeichnung", "BLZ_blz", "PLZ", "Ort", "PAssID"})
        EXPECT_TRUE(db::IndexVorhanden(db(), QString::fromLatin1(index))) << index;
    for (const char *view : {"abf_sort_datum", "it_starter", "it_erg"})
        EXPECT_TRUE(db::TabelleVorhanden(db(), QString::fromLatin1(view))) << view;
    // The schema version is read from SQLite's user_version header field and must equal the
    // program's constant.
    EXPECT_EQ(db::Wert(db(), QStringLiteral("PRAGMA user_version"))->toInt(), kWettkampfSchemaVersion);

    // Classes cover every age for both sexes exactly once.
    for (const char *geschlecht : {"M", "W"}) {
        // For ages 0 to 100, the classes for the given sex or for 'b' must cover the age exactly
        // once. A gap gives 0 and an overlap gives 2.
        for (int alter = 0; alter <= 100; ++alter) {
            const auto n = db::Wert(db(),
                                    QStringLiteral("SELECT count(*) FROM Klasse WHERE (Geschlecht = :g OR "
                                                   "Geschlecht = 'b') AND \"Alter von\" <= :a AND \"Alter bis\" >= :a"),
                                    {{":g", QString::fromLatin1(geschlecht)}, {":a", alter}});
            EXPECT_EQ(n->toInt(), 1) << geschlecht << " " << alter;
        }
    }
    for (const char *waffe : {"LG", "LP", "KK", "GK", "ZS"})
        EXPECT_TRUE(db::Wert(db(), QStringLiteral("SELECT 1 FROM DISZIP WHERE ABKUERZUNG = :w"),
                             {{":w", QString::fromLatin1(waffe)}})
                        .has_value())
            << waffe;
    // The seed rows: the title option, and the sport year, which must equal the current year when
    // the database is created.
    const auto titel = db::Wert(db(), QStringLiteral("SELECT Wert_str FROM Veranstaltung WHERE Option = 'TITEL'"));
    ASSERT_TRUE(titel.has_value());
    EXPECT_EQ(titel->toString(), QStringLiteral("DemoTitel"));
    EXPECT_EQ(db::Wert(db(), QStringLiteral("SELECT Wert_int FROM Veranstaltung WHERE Option = 'SPORTJAHR'"))->toInt(),
              QDate::currentDate().year());
    // Thirteen settings, the two championship cards and the two address exports.
    EXPECT_EQ(Anzahl(QStringLiteral("Veranstaltung")), 17);
    EXPECT_EQ(db::Wert(db(), QStringLiteral("SELECT count(*) FROM Veranstaltung WHERE Option IN ('PANERGHFT', 'PANEINLAD')"))->toInt(), 2);
    EXPECT_EQ(db::Wert(db(), QStringLiteral("SELECT count(*) FROM Veranstaltung WHERE Option IN ('VKARTE', 'GKARTE')"))->toInt(), 2);
}

// The program orders names with an SQL function of its connection; the file
// it leaves stays readable and writable with the plain sqlite3 command,
// which does not know that function.
TEST_F(SchemaTest, TheSqlite3ToolReadsAndWritesTheFileThatTheProgramUsed)
{
    // In plain byte order 'Öztürk' would follow 'Zander', because Ö is encoded with a byte above
    // every ASCII letter. The German order files it beside 'Oberle'.
    Einfuegen(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('000001', 'SV Weiß')"));
    for (const char *name : {"Zander", "Öztürk", "Oberle"})
        Einfuegen(QStringLiteral("INSERT INTO Starter (Nachname, Vereinsnr) VALUES (:n, '000001')"),
                  {{":n", QString::fromUtf8(name)}});
    QStringList namen;
    for (const QSqlRecord &r :
         db::Zeilen(db(), QStringLiteral("SELECT Nachname FROM Starter ORDER BY ") + SortiertextOrdnung({"Nachname"})))
        namen << r.value(0).toString();
    EXPECT_EQ(namen, QStringList({"Oberle", "Öztürk", "Zander"}));
    // Closing the program's connection before the file is handed to the external tool and checked.
    dmwk.reset();

    EXPECT_EQ(testing_support::SchemaOhneProgrammfunktionen(pfad), QString());
    // The tool runs a separate session, so foreign keys are switched on first. Deleting club
    // 000001 must then take its three starters, leaving only the one added here.
    const auto lauf = testing_support::Sqlite3Werkzeug(
        pfad, QStringLiteral("PRAGMA foreign_keys = ON;\n"
                             "INSERT INTO Verein (Vereinsnr, Name) VALUES ('000002', 'SG Ärmel');\n"
                             "INSERT INTO Starter (Nachname, Vereinsnr) VALUES ('Weiss', '000002');\n"
                             "UPDATE Starter SET Vorname = 'Jörg' WHERE Nachname = 'Zander';\n"
                             "DELETE FROM Verein WHERE Vereinsnr = '000001';\n"
                             "SELECT group_concat(Nachname) FROM Starter;\n"));
    EXPECT_EQ(lauf.Code, 0) << lauf.Fehler.toStdString();
    EXPECT_TRUE(lauf.Fehler.isEmpty()) << lauf.Fehler.toStdString();
    EXPECT_EQ(lauf.Ausgabe.trimmed(), "Weiss") << "the club took its starters along";
}

// The program's connection carries Access's functions and the German name
// order, and SQLite's own functions keep their answers: every statement gives
// there what it gives in the sqlite3 tool, and no function of the program
// bears a name of SQLite's.
TEST_F(SchemaTest, SqlitesOwnFunctionsAnswerAsInTheSqlite3Tool)
{
    // Each pair is a statement and its expected text. instr is case-sensitive, so 'b' in 'ABC'
    // gives 0, and it counts characters, not bytes: 'b' is at 3 after the emoji. A number is
    // compared as its text, so '.' in 12.5 is at 3.
    const std::pair<const char *, const char *> faelle[] = {
        {"SELECT instr('ABC', 'b')", "0"},
        {"SELECT instr('ABC', 'B')", "2"},
        {"SELECT instr(12.5, '.')", "3"},
        {"SELECT instr('Schützenfest', 'fest')", "9"},
        {"SELECT instr('🎯ab', 'b')", "3"},
        {"SELECT typeof(instr(NULL, 'a'))", "null"},
        {"SELECT length('🎯ab') || '|' || length(12.5)", "3|4"},
        {"SELECT substr('🎯ab', 2, 1) || '|' || substr('Schützenfest', 4, 5)", "a|ützen"},
        {"SELECT upper('abc') || lower('DEF') || '|' || trim('  x  ') || '|'", "ABCdef|x|"},
        {"SELECT iif(1 < 2, 'ja', 'nein') || '|' || coalesce(NULL, 'leer')", "ja|leer"},
        {"SELECT replace('1.234,5', '.', '') || '|' || round(2.5) || '|' || abs(-3)", "1234,5|3.0|3"},
        {"SELECT date('2024-02-28', '+1 day') || '|' || strftime('%Y', '2024-12-10T10:30:00')", "2024-02-29|2024"},
        {"SELECT count(*) FROM Verein WHERE instr(Name, 'x') = 0", "0"},
    };
    // All statements go into one script and one tool run. Each prints one line, so line i of the
    // output answers case i.
    QString skript;
    for (const auto &[sql, erwartet] : faelle)
        skript += QString::fromUtf8(sql) + QStringLiteral(";\n");
    const auto werkzeug = testing_support::Sqlite3Werkzeug(pfad, skript);
    ASSERT_EQ(werkzeug.Code, 0) << werkzeug.Fehler.toStdString();
    const QStringList antworten = werkzeug.Ausgabe.split(u'\n');
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        const auto &[sql, erwartet] = faelle[i];
        // The same statement runs on the program's connection, and both answers must equal the
        // expectation. Any function of the program that overrides an SQLite built-in would show up
        // here.
        const auto programm = db::Wert(db(), QString::fromUtf8(sql));
        ASSERT_TRUE(programm) << sql;
        EXPECT_EQ(programm->toString().toStdString(), std::string(erwartet)) << sql;
        EXPECT_EQ(antworten.value(qsizetype(i)).toStdString(), std::string(erwartet)) << sql << " (sqlite3)";
    }

    // The program's instr variant goes by its own name, JetInStr, so it cannot replace SQLite's
    // instr.
    const QStringList eigene = db::JetFunktionsnamen() << QStringLiteral("Sortiertext");
    ASSERT_TRUE(eigene.contains(QStringLiteral("JetInStr")) && !eigene.contains(QStringLiteral("InStr")));
    // The built-in function names come from the plain tool, in lower case. No program function may
    // share one, or it would change what statements mean on the program's connection.
    const auto sqlite = testing_support::Sqlite3Werkzeug(
        pfad, QStringLiteral("SELECT DISTINCT lower(name) FROM pragma_function_list;\n"));
    ASSERT_EQ(sqlite.Code, 0) << sqlite.Fehler.toStdString();
    const QStringList sqliteNamen = sqlite.Ausgabe.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(sqliteNamen.contains(QStringLiteral("instr")));
    for (const QString &name : eigene)
        EXPECT_FALSE(sqliteNamen.contains(name.toLower())) << name.toStdString();
}

// The German name order is for statements only: SQLite refuses it in an
// index, a CHECK or a generated column (and a view using it cannot be read),
// so the schema never needs it and the sqlite3 tool keeps writing every table.
TEST_F(SchemaTest, SortTextNeverGetsIntoTheSchema)
{
    Einfuegen(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('000001', 'SV Weiß')"));
    // Each statement uses the program's sort function inside the schema: in an index expression, a
    // partial-index condition, a CHECK, or a generated column. SQLite must refuse each with an
    // error naming the function.
    const char *const abgelehnt[] = {
        "CREATE INDEX Verein_sortiert ON Verein (Sortiertext(Name))",
        "CREATE INDEX Verein_teil ON Verein (Name) WHERE Sortiertext(Name) > 'a'",
        "CREATE TABLE Geprueft (Name TEXT CHECK (Sortiertext(Name) <> ''))",
        "ALTER TABLE Verein ADD COLUMN Sortname TEXT GENERATED ALWAYS AS (Sortiertext(Name)) VIRTUAL",
        "CREATE TABLE Erzeugt (Name TEXT, Sortname TEXT GENERATED ALWAYS AS (Sortiertext(Name)) STORED)",
    };
    for (const char *sql : abgelehnt) {
        QSqlQuery q(db());
        EXPECT_FALSE(q.exec(QString::fromUtf8(sql))) << sql;
        EXPECT_TRUE(q.lastError().databaseText().contains(QLatin1String("unsafe use of Sortiertext()")))
            << sql << ": " << q.lastError().databaseText().toStdString();
    }
    // Creating the view succeeds, but reading it fails. The view is dropped so the file checked at
    // the end holds no reference to the function.
    ASSERT_TRUE(QSqlQuery(db()).exec(QStringLiteral("CREATE VIEW Sortiert AS SELECT Name FROM Verein "
                                                    "ORDER BY Sortiertext(Name)")));
    EXPECT_FALSE(QSqlQuery(db()).exec(QStringLiteral("SELECT * FROM Sortiert")));
    db::Ausfuehren(db(), QStringLiteral("DROP VIEW Sortiert"));

    // In an ordinary statement on the program's connection the function works.
    EXPECT_EQ(db::Wert(db(), QStringLiteral("SELECT Name FROM Verein ORDER BY Sortiertext(Name)"))->toString(),
              QStringLiteral("SV Weiß"));
    dmwk.reset();
    EXPECT_EQ(testing_support::SchemaOhneProgrammfunktionen(pfad), QString());
}

TEST_F(SchemaTest, NewWettkRowGetsItsDefaults)
{
    // Only Bezeichnung is given, so every other column comes from the column defaults. Each value
    // from WettkVorgaben must match, compared as text.
    const long long id = Einfuegen(QStringLiteral("INSERT INTO Wettk (Bezeichnung) VALUES ('LG 40')"));
    const auto r = db::Zeilen(db(), QStringLiteral("SELECT * FROM Wettk WHERE DP_ID = :id"), {{":id", id}});
    ASSERT_EQ(r.size(), 1u);
    const QVariantMap vorgaben = TDMWK::WettkVorgaben();
    for (auto it = vorgaben.begin(); it != vorgaben.end(); ++it)
        EXPECT_EQ(r[0].value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_EQ(r[0].value("Ringauswertung").toString(), QStringLiteral("Ganze Ringe"));
    EXPECT_EQ(r[0].value("Teilermessung").toString(), QStringLiteral("Keine Teilermessung"));
    EXPECT_EQ(r[0].value("Teilergrenze").toInt(), 0);
}

TEST(CreateDatabase, RefusesAnExistingFileAndCreatesAMissingFolder)
{
    // FreshFolder gives the folder for this case. The file written into it must survive unchanged,
    // and the refusal must name it in the error and leave no other file behind.
    const QString ordner = testing_support::FreshFolder(QStringLiteral("create_refuse"));
    const QString pfad = ordner + QStringLiteral("/sport.mdb");
    {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nicht ueberschreiben");
    }
    QString fehler;
    EXPECT_FALSE(CreateCompetitionDatabase(pfad, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("sport.mdb"))) << fehler.toStdString();
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nicht ueberschreiben"));
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files), QStringList{QStringLiteral("sport.mdb")});

    // The subfolder "daten" does not exist yet. Creating the database must make it and leave
    // exactly one file there, which DateiArtPruefen must recognise as SQLite.
    const QString neu = ordner + QStringLiteral("/daten/sport.mdb");
    EXPECT_TRUE(CreateCompetitionDatabase(neu, &fehler)) << fehler.toStdString();
    EXPECT_EQ(DateiArtPruefen(neu), TDateiArt::SQLite);
    EXPECT_EQ(QDir(ordner + QStringLiteral("/daten")).entryList(QDir::Files), QStringList{QStringLiteral("sport.mdb")});
}
