/*
 * Tests reading and importing the bank-code file into the BLZ table, and the work done on that
 * table: BIC lookup, building search queries, IBANs under a bank's rule, and clearing the table.
 * Each test opens its own fresh database. Many tests start from MitAltemBestand's single row to
 * show that a failed or cancelled import leaves the table as it was. The full import uses the
 * 18677-record file from the test data, and the edge cases use short files written from BlzZeile
 * lines.
 */
#include "platform/suchtext.h"
#include "shared/bank/blz.h"
#include "shared/bank/iban.h"

#include "bankhelpers.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace orvo;
using bank_test::BlzZeile;
using bank_test::BlzZeilen;
using bank_test::NeueBlzDatenbank;
using testing_support::FreshFolder;

namespace {

QString BlzDatei() { return testing_support::TestDataPath(QStringLiteral("blz/blz_20141208.txt")); }

struct Zeile {
    qint64 blz;
    int eb;
    QString plz, ort, name, bic, pzm;
};

// where is appended directly after "FROM blz", so it can be a WHERE clause, an ORDER BY clause or
// empty. Values are bound by position.
std::vector<Zeile> Abfragen(QSqlDatabase db, const QString &where, const QVariantList &werte = {})
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT BLZ, eb, PLZ, Ort, Name, BIC, PZM FROM blz ") + where);
    for (const QVariant &w : werte)
        q.addBindValue(w);
    EXPECT_TRUE(q.exec());
    std::vector<Zeile> r;
    while (q.next())
        r.push_back({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return r;
}

// A table with one row that a failed import must leave alone.
QSqlDatabase MitAltemBestand(const QString &name)
{
    QSqlDatabase db = NeueBlzDatenbank(name);
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO blz (BLZ, eb, PLZ, Ort, Name, BIC, PZM) "
                                      "VALUES (11111111, 1, '12345', 'Alt', 'Alte Bank', 'ALTBDEFFXXX', '00')")));
    return db;
}

} // namespace

TEST(ParseBlzZeile, FixedColumns)
{
    // The 35-character place text is cut to the 17 characters the table stores. The name and BIC
    // keep their padding to 27 and 11 characters.
    const auto s = ParseBlzZeile(BlzZeile("70150000", '1', "80791", QStringLiteral("München Stadtmitte und Umland"),
                                          QStringLiteral("Stadtsparkasse München"), "SSKMDEMM", "00", "000600"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Blz, 70150000);
    EXPECT_EQ(s->EB, 1);
    EXPECT_EQ(s->PLZ, QStringLiteral("80791"));
    EXPECT_EQ(s->Ort, QStringLiteral("München Stadtmitt"));   // cut to the column's 17
    EXPECT_EQ(s->Ort.size(), 17);
    EXPECT_EQ(s->Name, QStringLiteral("Stadtsparkasse München     "));
    EXPECT_EQ(s->BIC, QStringLiteral("SSKMDEMM   "));
    EXPECT_EQ(s->PZM, QStringLiteral("00"));
    EXPECT_EQ(s->IbanRegel, QStringLiteral("000600"));

    // A short line gives empty or shortened values.
    const auto kurz = ParseBlzZeile(BlzZeile("70150000", '2', "80791", "Ort", "Name", "").left(115));
    ASSERT_TRUE(kurz);
    EXPECT_EQ(kurz->Name, QStringLiteral("Name    "));
    EXPECT_TRUE(kurz->BIC.isEmpty());
    EXPECT_TRUE(kurz->PZM.isEmpty());

    // The adjacent literals join into "012345671", a bank code with a leading zero. It is rejected
    // along with too-short codes, a non-digit, HTML and flag 3.
    for (const char *kaputt : {"", "1234567", "1234567X1", "01234567" "1",
                               "<html><body>", "7015000031xxx"})
        EXPECT_FALSE(ParseBlzZeile(QString::fromLatin1(kaputt)).has_value()) << kaputt;
    EXPECT_FALSE(ParseBlzZeile(QStringLiteral("701500003")).has_value());   // flag 3
    // The bank code and a valid flag alone, 9 characters, are already enough for a record.
    EXPECT_TRUE(ParseBlzZeile(QStringLiteral("701500002")).has_value());
}

TEST(ImportBlzFile, WholeFileOfTheCentralBank)
{
    QSqlDatabase db = MitAltemBestand(QStringLiteral("ganz"));
    int meldungen = 0;
    int letzte = 0;
    // The callback returns true so the import runs to the end.
    const TBlzImportErgebnis erg = ImportBlzFile(db, BlzDatei(), QString(), [&](int n) {
        ++meldungen;
        letzte = n;
        return true;
    });
    ASSERT_TRUE(erg.Ok) << erg.Fehler.toStdString();
    EXPECT_EQ(erg.Zeilen, 18677);
    EXPECT_EQ(BlzZeilen(db), 18677);
    // Progress is reported every tenth row: 18677 rows give 1867 reports, and the last report is
    // 18670.
    EXPECT_EQ(meldungen, 1867);   // every tenth row
    EXPECT_EQ(letzte, 18670);
    // The old row is gone, so a successful import replaces the whole table rather than adding to
    // it.
    EXPECT_TRUE(Abfragen(db, QStringLiteral("WHERE BLZ = 11111111")).empty());   // old rows replaced
    EXPECT_EQ(Abfragen(db, QStringLiteral("WHERE eb = 1")).size(), 3783u);

    // The central bank itself.
    auto bbk = Abfragen(db, QStringLiteral("WHERE BLZ = 10000000"));
    ASSERT_EQ(bbk.size(), 1u);
    EXPECT_EQ(bbk[0].eb, 1);
    EXPECT_EQ(bbk[0].plz, QStringLiteral("10591"));
    // Stored texts keep their column padding, so comparisons pad the expected value to 17 or 27
    // characters.
    EXPECT_EQ(bbk[0].ort, QStringLiteral("Berlin").leftJustified(17));
    EXPECT_EQ(bbk[0].name, QStringLiteral("BBk Berlin").leftJustified(27));
    EXPECT_EQ(bbk[0].bic, QStringLiteral("MARKDEF1100"));
    EXPECT_EQ(bbk[0].pzm, QStringLiteral("09"));

    // Latin-1 umlauts, and branch rows taking the BIC of their bank's main record.
    auto coba = Abfragen(db, QStringLiteral("WHERE BLZ = 37040044 ORDER BY rowid"));
    ASSERT_GT(coba.size(), 10u);
    EXPECT_EQ(coba[0].eb, 1);
    EXPECT_EQ(coba[0].ort.trimmed(), QStringLiteral("Köln"));
    EXPECT_EQ(coba[0].name.trimmed(), QStringLiteral("Commerzbank Köln"));
    // The main record and every branch row under this bank code carry the same BIC, including
    // branches whose own BIC field is empty.
    for (const Zeile &z : coba)
        EXPECT_EQ(z.bic, QStringLiteral("COBADEFFXXX")) << z.ort.toStdString();
    EXPECT_EQ(coba[1].eb, 2);
    EXPECT_EQ(coba[1].ort, QStringLiteral("Bergisch Gladbach"));
    // A place longer than the column is cut to its 17 characters.
    auto santander = Abfragen(db, QStringLiteral("WHERE BLZ = 31010833 AND PLZ = '90402'"));
    ASSERT_EQ(santander.size(), 1u);
    EXPECT_EQ(santander[0].ort, QStringLiteral("Nürnberg, Mittelf"));
    EXPECT_EQ(santander[0].bic, QStringLiteral("CCBADE31XXX"));

    auto ssk = Abfragen(db, QStringLiteral("WHERE BLZ = 70150000 AND eb = 1"));
    ASSERT_EQ(ssk.size(), 1u);
    EXPECT_EQ(ssk[0].ort.trimmed(), QStringLiteral("München"));
    EXPECT_EQ(ssk[0].bic, QStringLiteral("SSKMDEMMXXX"));

    // A bank without any BIC in the file keeps it empty.
    auto grenke = Abfragen(db, QStringLiteral("WHERE BLZ = 20130412"));
    ASSERT_FALSE(grenke.empty());
    EXPECT_TRUE(grenke[0].bic.trimmed().isEmpty());

    // BicSuchen returns the trimmed BIC. It returns an empty string for an unknown code, a bank
    // without a BIC, or text that is not a bank code.
    EXPECT_EQ(BicSuchen(db, QStringLiteral("37040044")), QStringLiteral("COBADEFFXXX"));
    EXPECT_EQ(BicSuchen(db, QStringLiteral("10000000")), QStringLiteral("MARKDEF1100"));
    EXPECT_EQ(BicSuchen(db, QStringLiteral("99999999")), QString());
    EXPECT_EQ(BicSuchen(db, QStringLiteral("20130412")), QString());
    EXPECT_EQ(BicSuchen(db, QStringLiteral("1 OR 1=1")), QString());
}

TEST(ImportBlzFile, PostalCodeFilter)
{
    QSqlDatabase db = NeueBlzDatenbank(QStringLiteral("filter"));
    // The filter keeps only rows whose PLZ starts with "80", 79 rows of the file.
    const TBlzImportErgebnis erg = ImportBlzFile(db, BlzDatei(), QStringLiteral("80"));
    ASSERT_TRUE(erg.Ok) << erg.Fehler.toStdString();
    EXPECT_EQ(erg.Zeilen, 79);
    EXPECT_EQ(BlzZeilen(db), 79);
    EXPECT_TRUE(Abfragen(db, QStringLiteral("WHERE PLZ NOT LIKE '80%'")).empty());
    // A BIC is carried only from the imported record before: the Munich
    // branch of a bank whose main record lies outside the filter has none.
    auto santander = Abfragen(db, QStringLiteral("WHERE BLZ = 31010833"));
    ASSERT_EQ(santander.size(), 1u);
    EXPECT_TRUE(santander[0].bic.trimmed().isEmpty()) << santander[0].bic.toStdString();

    // A filter that matches no row fails the import. The message names the filter, and the 79 rows
    // from before stay.
    const TBlzImportErgebnis keine = ImportBlzFile(db, BlzDatei(), QStringLiteral("00"));
    EXPECT_FALSE(keine.Ok);
    EXPECT_TRUE(keine.Fehler.contains(QStringLiteral("00")));
    EXPECT_EQ(BlzZeilen(db), 79);
}

TEST(ImportBlzFile, CarriedBicCarriesOnAndStopsAtTheNextBank)
{
    QSqlDatabase db = NeueBlzDatenbank(QStringLiteral("carry"));
    const QString datei = FreshFolder(QStringLiteral("carry")) + QStringLiteral("/blz.txt");
    // Two branch rows follow a main record with a BIC. Then a row under a different bank code
    // follows, and finally a blank line that the import must skip.
    bank_test::SchreibeLatin1(datei, {
        BlzZeile("20050000", '1', "20095", "Hamburg", "HSH Nordbank", "HSHNDEHH"),
        BlzZeile("20050000", '2', "24103", "Kiel", "HSH Kiel", ""),
        BlzZeile("20050000", '2', "24937", "Flensburg", "HSH Flensburg", ""),
        BlzZeile("20050550", '2', "20457", "Hamburg", "Haspa", ""),
        "",
    });
    const TBlzImportErgebnis erg = ImportBlzFile(db, datei);
    ASSERT_TRUE(erg.Ok) << erg.Fehler.toStdString();
    auto r = Abfragen(db, QStringLiteral("ORDER BY rowid"));
    ASSERT_EQ(r.size(), 4u);
    // The carried BIC is stored with its padding to 11 characters, as the main record has it.
    EXPECT_EQ(r[1].bic, QStringLiteral("HSHNDEHH   "));
    EXPECT_EQ(r[2].bic, QStringLiteral("HSHNDEHH   "));
    // Under a new bank code, nothing is carried over, even for a branch row.
    EXPECT_TRUE(r[3].bic.trimmed().isEmpty());
    EXPECT_EQ(BicSuchen(db, QStringLiteral("20050000")), QStringLiteral("HSHNDEHH"));
}

TEST(ImportBlzFile, BadFilesLeaveTheTableAsItWas)
{
    const QString ordner = FreshFolder(QStringLiteral("schlecht"));
    const QString gut1 = BlzZeile("20050000", '1', "20095", "Hamburg", "HSH Nordbank", "HSHNDEHH");
    struct Case { const char *was; QStringList zeilen; bool ok; int zeilenImport; };
    const std::vector<Case> cases = {
        {"garbage line skipped", {gut1, QStringLiteral("das ist keine Bankleitzahl"), gut1}, true, 2},
        {"html", {QStringLiteral("<html><body>404</body></html>")}, false, 0},
        {"empty", {}, false, 0},
        {"blank lines only", {QStringLiteral(""), QStringLiteral("   ")}, false, 0},
        {"short lines", {gut1.left(9), gut1.left(80), gut1.left(140), gut1}, true, 4},
    };
    for (const Case &c : cases) {
        // Each case gets its own connection and file, named after its description without spaces.
        QSqlDatabase db = MitAltemBestand(QString::fromLatin1(c.was).remove(u' '));
        const QString datei = ordner + u'/' + QString::fromLatin1(c.was).remove(u' ') + QStringLiteral(".txt");
        bank_test::SchreibeLatin1(datei, c.zeilen);
        const TBlzImportErgebnis erg = ImportBlzFile(db, datei);
        EXPECT_EQ(erg.Ok, c.ok) << c.was;
        if (c.ok) {
            EXPECT_EQ(BlzZeilen(db), c.zeilenImport) << c.was;
            continue;
        }
        EXPECT_FALSE(erg.Fehler.isEmpty()) << c.was;
        EXPECT_TRUE(erg.Fehler.contains(QStringLiteral("unverändert"))) << erg.Fehler.toStdString();
        EXPECT_EQ(BlzZeilen(db), 1) << c.was;
        EXPECT_EQ(Abfragen(db, QStringLiteral("WHERE BLZ = 11111111")).size(), 1u) << c.was;
    }
    QSqlDatabase db = MitAltemBestand(QStringLiteral("kurz"));
    // 80 characters end 8 characters into the place column: PLZ "20095" and place "Hamburg "
    // survive, while the name and BIC, which start later, come back empty.
    bank_test::SchreibeLatin1(ordner + QStringLiteral("/k.txt"), {gut1.left(80)});
    ASSERT_TRUE(ImportBlzFile(db, ordner + QStringLiteral("/k.txt")).Ok);
    auto r = Abfragen(db, QString());
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].plz, QStringLiteral("20095"));
    EXPECT_EQ(r[0].ort, QStringLiteral("Hamburg "));
    EXPECT_TRUE(r[0].name.isEmpty() && r[0].bic.isEmpty());

    // The skipped lines are named in the closing note.
    QSqlDatabase db2 = MitAltemBestand(QStringLiteral("nummer"));
    bank_test::SchreibeLatin1(ordner + QStringLiteral("/n.txt"), {gut1, gut1, QStringLiteral("xyz"), gut1,
                                                                  QStringLiteral("12345")});
    const TBlzImportErgebnis erg = ImportBlzFile(db2, ordner + QStringLiteral("/n.txt"));
    ASSERT_TRUE(erg.Ok) << erg.Fehler.toStdString();
    EXPECT_EQ(erg.Zeilen, 3);
    EXPECT_EQ(erg.Uebersprungen, (QList<int>{3, 5}));
    EXPECT_TRUE(erg.Meldung().contains(QStringLiteral("Die Zeilen 3, 5 beginnen nicht mit einer Bankleitzahl")))
        << erg.Meldung().toStdString();
    EXPECT_FALSE(erg.OhneIbanRegeln);
}

// The files of earlier years have 168 characters a line, without the
// IBAN-rule field: every record imports as the full file's does, the result
// says that the file holds no IBAN rules, and an IBAN computed afterwards is
// marked for checking.
TEST(ImportBlzFile, FileWithoutTheIbanRuleField)
{
    QFile voll(BlzDatei());
    ASSERT_TRUE(voll.open(QIODevice::ReadOnly)) << BlzDatei().toStdString();
    QStringList zeilen;
    // Strips a trailing CR, drops empty lines and cuts each record to 168 characters, which
    // removes the 6-character rule field at the end.
    for (const QByteArray &z : voll.readAll().split('\n')) {
        QByteArray zeile = z;
        if (zeile.endsWith('\r'))
            zeile.chop(1);
        if (!zeile.isEmpty())
            zeilen << QString::fromLatin1(zeile.left(168));
    }
    const QString datei = FreshFolder(QStringLiteral("alt168")) + QStringLiteral("/blz.txt");
    bank_test::SchreibeLatin1(datei, zeilen);

    QSqlDatabase db = NeueBlzDatenbank(QStringLiteral("alt168"));
    const TBlzImportErgebnis erg = ImportBlzFile(db, datei);
    ASSERT_TRUE(erg.Ok) << erg.Fehler.toStdString();
    EXPECT_EQ(erg.Zeilen, 18677);
    EXPECT_TRUE(erg.Uebersprungen.isEmpty());
    EXPECT_TRUE(erg.OhneIbanRegeln);
    EXPECT_TRUE(erg.Meldung().contains(QStringLiteral("keine IBAN-Regeln"))) << erg.Meldung().toStdString();
    EXPECT_EQ(BicSuchen(db, QStringLiteral("37040044")), QStringLiteral("COBADEFFXXX"));
    // Without imported rules, IbanRegel knows no rule, but the IBAN is still computed and is
    // marked for checking.
    EXPECT_EQ(IbanRegel(db, QStringLiteral("37040044")), QString());
    const TIbanVorschlag v = MakeIbanMitRegel(db, QStringLiteral("37040044"), QStringLiteral("532013000"));
    EXPECT_EQ(v.IBAN, QStringLiteral("DE89370400440532013000"));
    EXPECT_TRUE(v.PruefungNoetig);

    // The full file holds the rules.
    QSqlDatabase mitRegeln = NeueBlzDatenbank(QStringLiteral("neu174"));
    const TBlzImportErgebnis neu = ImportBlzFile(mitRegeln, BlzDatei());
    ASSERT_TRUE(neu.Ok);
    EXPECT_FALSE(neu.OhneIbanRegeln);
    EXPECT_FALSE(neu.Meldung().contains(QStringLiteral("IBAN-Regeln")));
}

TEST(ImportBlzFile, MissingFileAndCancelLeaveTheTableAsItWas)
{
    QSqlDatabase db = MitAltemBestand(QStringLiteral("fehlt"));
    const TBlzImportErgebnis fehlt = ImportBlzFile(db, FreshFolder(QStringLiteral("fehlt")) + QStringLiteral("/x.txt"));
    EXPECT_FALSE(fehlt.Ok);
    EXPECT_TRUE(fehlt.Fehler.contains(QStringLiteral("x.txt")));
    EXPECT_EQ(BlzZeilen(db), 1);

    // Progress arrives in steps of ten, so the callback refuses at 5000. The import is then
    // cancelled with nothing written, neither rows nor rules.
    const TBlzImportErgebnis abbruch = ImportBlzFile(db, BlzDatei(), QString(), [](int n) { return n < 5000; });
    EXPECT_FALSE(abbruch.Ok);
    EXPECT_TRUE(abbruch.Abgebrochen);
    EXPECT_EQ(BlzZeilen(db), 1);
    EXPECT_EQ(Abfragen(db, QStringLiteral("WHERE BLZ = 11111111")).size(), 1u);
    EXPECT_EQ(IbanRegel(db, QStringLiteral("37040044")), QString());
}

TEST(ImportBlzFile, DatabaseErrorRollsBack)
{
    QSqlDatabase db = MitAltemBestand(QStringLiteral("dbfehler"));
    QSqlQuery q(db);
    // A trigger that refuses one bank code stands for any failure while posting.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON blz WHEN NEW.BLZ = 70150000 "
                                      "BEGIN SELECT RAISE(ABORT, 'verweigert'); END")));
    const TBlzImportErgebnis erg = ImportBlzFile(db, BlzDatei());
    EXPECT_FALSE(erg.Ok);
    EXPECT_TRUE(erg.Fehler.contains(QStringLiteral("verweigert")));
    EXPECT_EQ(BlzZeilen(db), 1);
}

TEST(BlzSuchAbfrage, OneConditionWithBoundValues)
{
    auto a = BlzSuchAbfrage(QStringLiteral("80"), QString(), QString());
    EXPECT_TRUE(a.Sql.contains(QStringLiteral("PLZ LIKE ?")));
    // The PLZ prefix is bound with a trailing %, never placed in the statement.
    EXPECT_EQ(a.Werte, QVariantList{QStringLiteral("80%")});
    a = BlzSuchAbfrage(QString(), QStringLiteral("KÖ"), QString());
    EXPECT_TRUE(a.Sql.contains(SuchFaltungSql(QStringLiteral("\"Ort\"")) + QStringLiteral(" >= ?")));
    // The place is folded to lower case. It is bound both as the folded text and with its last
    // character raised by one code point (ö to ÷), so the condition on the folded place takes a
    // pair of bounds.
    EXPECT_EQ(a.Werte, (QVariantList{QStringLiteral("kö"), QStringLiteral("k÷")}));
    a = BlzSuchAbfrage(QString(), QString(), QStringLiteral("37040044"));
    EXPECT_TRUE(a.Sql.contains(QStringLiteral("BLZ = ?")));
    // The bank code is bound as a 64-bit integer.
    EXPECT_EQ(a.Werte, QVariantList{QVariant(qlonglong(37040044))});
    a = BlzSuchAbfrage(QString(), QString(), QString());
    EXPECT_TRUE(a.Werte.isEmpty());
    // With no condition, nothing is bound, and the order is by Sortiertext(Ort), then Ort.
    EXPECT_TRUE(a.Sql.endsWith(QStringLiteral("ORDER BY Sortiertext(Ort), Ort"))) << a.Sql.toStdString();
    // Searched text goes into the bound values, never into the statement.
    a = BlzSuchAbfrage(QString(), QStringLiteral("x' OR '1'='1"), QString());
    EXPECT_FALSE(a.Sql.contains(QStringLiteral("OR '1'")));
}

TEST(BlzSuchAbfrage, RunsAgainstTheImportedTable)
{
    QSqlDatabase db = NeueBlzDatenbank(QStringLiteral("suche"));
    ASSERT_TRUE(ImportBlzFile(db, BlzDatei()).Ok);
    // Runs a built query and counts its rows. Whenever a condition is bound, the rows must come
    // back sorted by eb.
    auto zaehle = [&](const TBlzAbfrage &a) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.prepare(a.Sql));
        for (const QVariant &w : a.Werte)
            q.addBindValue(w);
        EXPECT_TRUE(q.exec());
        int n = 0;
        std::vector<int> eb;
        while (q.next()) {
            ++n;
            eb.push_back(q.value(QStringLiteral("eb")).toInt());
        }
        EXPECT_TRUE(std::is_sorted(eb.begin(), eb.end()) || a.Werte.isEmpty());
        return n;
    };
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QStringLiteral("80"), QString(), QString())), 79);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QString(), QStringLiteral("10000000"))), 1);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QStringLiteral("berlin"), QString())),
              zaehle(BlzSuchAbfrage(QString(), QStringLiteral("BERLIN"), QString())));
    EXPECT_GT(zaehle(BlzSuchAbfrage(QString(), QStringLiteral("Berlin"), QString())), 50);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QString(), QString())), 18677);
    // Umlauts in either case; a place longer than the stored 17 characters
    // is found by its start.
    const int ueberlingen = zaehle(BlzSuchAbfrage(QString(), QStringLiteral("Überlingen"), QString()));
    EXPECT_GT(ueberlingen, 0);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QStringLiteral("überlingen"), QString())), ueberlingen);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QStringLiteral("ÜBERLINGEN"), QString())), ueberlingen);
    // "Villingen-Schwenn" is exactly the stored 17 characters. The full name and a trailing "*"
    // must find the same rows.
    const int villingen = zaehle(BlzSuchAbfrage(QString(), QStringLiteral("Villingen-Schwenn"), QString()));
    EXPECT_GT(villingen, 0);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QStringLiteral("villingen-schwenningen"), QString())), villingen);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QStringLiteral("Villingen-Schwenningen*"), QString())), villingen);
    // A bound "%" is a literal character, so no place matches it.
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QStringLiteral("%"), QString())), 0) << "a letter, no wildcard";
    // The import leaves the index of the folded place, and the search uses it.
    QSqlQuery plan(db);
    const TBlzAbfrage ort = BlzSuchAbfrage(QString(), QStringLiteral("Berlin"), QString());
    ASSERT_TRUE(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + ort.Sql));
    for (const QVariant &w : ort.Werte)
        plan.addBindValue(w);
    ASSERT_TRUE(plan.exec());
    QString schritte;
    while (plan.next())
        schritte += plan.value(3).toString() + u'\n';
    EXPECT_TRUE(schritte.contains(QStringLiteral("blz_Ort_suche"))) << schritte.toStdString();
    // Values stay values: quotes, wildcards and SQL text find nothing.
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QStringLiteral("x' OR '1'='1"), QString())), 0);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QStringLiteral("%"), QString(), QString())), 0);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QStringLiteral("_0591"), QString(), QString())), 0);
    EXPECT_EQ(zaehle(BlzSuchAbfrage(QString(), QString(), QStringLiteral("1 OR 1=1"))), 0);
    // The searches only read: all rows are still there.
    EXPECT_EQ(BlzZeilen(db), 18677);
}

TEST(MakeIbanMitRegel, BanksWithARuleOfTheirOwnNeedACheck)
{
    QSqlDatabase db = NeueBlzDatenbank(QStringLiteral("regel"));
    ASSERT_TRUE(ImportBlzFile(db, BlzDatei()).Ok);
    // "000000" is the standard rule. A bank code that is not in the table has no rule at all.
    EXPECT_EQ(IbanRegel(db, QStringLiteral("10010010")), QStringLiteral("000000"));
    EXPECT_EQ(IbanRegel(db, QStringLiteral("37040044")), QStringLiteral("000503"));
    EXPECT_EQ(IbanRegel(db, QStringLiteral("10000000")), QStringLiteral("004200"));
    EXPECT_EQ(IbanRegel(db, QStringLiteral("99999999")), QString());

    // Standard rule: the computed IBAN stands and may be written.
    const TIbanVorschlag postbank = MakeIbanMitRegel(db, QStringLiteral("10010010"), QStringLiteral("2"));
    EXPECT_EQ(postbank.IBAN, QStringLiteral("DE09100100100000000002"));
    EXPECT_FALSE(postbank.PruefungNoetig);
    // With no IBAN entered, IbanZumSpeichern offers the computed IBAN for saving.
    EXPECT_EQ(IbanZumSpeichern(QString(), postbank), std::optional<QString>(postbank.IBAN));

    // A rule of the bank's own: reported, and never over an entered IBAN.
    const TIbanVorschlag coba = MakeIbanMitRegel(db, QStringLiteral("37040044"), QStringLiteral("532013000"));
    EXPECT_EQ(coba.IBAN, QStringLiteral("DE89370400440532013000"));
    EXPECT_TRUE(coba.PruefungNoetig);
    EXPECT_TRUE(coba.Hinweis.contains(QStringLiteral("000503")));
    EXPECT_TRUE(coba.Hinweis.contains(QStringLiteral("überprüft")));
    // An IBAN already entered is never replaced by a proposal that needs checking. With nothing
    // entered, the proposal is still offered.
    EXPECT_EQ(IbanZumSpeichern(QStringLiteral("DE12370400440532013001"), coba), std::nullopt);
    EXPECT_EQ(IbanZumSpeichern(QString(), coba), std::optional<QString>(coba.IBAN));

    // A bank code that is not in the table needs a check too.
    const TIbanVorschlag unbekannt = MakeIbanMitRegel(db, QStringLiteral("12345678"), QStringLiteral("1"));
    EXPECT_TRUE(unbekannt.PruefungNoetig);
    EXPECT_EQ(IbanZumSpeichern(QStringLiteral("DE02120300000000202051"), unbekannt), std::nullopt);

    // A bank code of seven digits throws instead of giving a proposal.
    EXPECT_THROW(MakeIbanMitRegel(db, QStringLiteral("3704004"), QStringLiteral("1")), EIbanFehler);

    // Rows without known rules (imported before the rules were kept).
    QSqlQuery q(db);
    // The rules live in their own table BLZ_IbanRegel. Without that table, every proposal needs a
    // check, but the IBAN itself is computed the same way.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE BLZ_IbanRegel")));
    const TIbanVorschlag ohneRegel = MakeIbanMitRegel(db, QStringLiteral("10010010"), QStringLiteral("2"));
    EXPECT_TRUE(ohneRegel.PruefungNoetig);
    EXPECT_EQ(ohneRegel.IBAN, postbank.IBAN);
}

TEST(BlzAlleLoeschen, EmptiesTheTable)
{
    QSqlDatabase db = NeueBlzDatenbank(QStringLiteral("alle"));
    ASSERT_TRUE(ImportBlzFile(db, BlzDatei(), QStringLiteral("80")).Ok);
    EXPECT_TRUE(BlzAlleLoeschen(db));
    EXPECT_EQ(BlzZeilen(db), 0);
    // Clearing the table also removes the rule lookup for the codes that were imported.
    EXPECT_EQ(IbanRegel(db, QStringLiteral("70150000")), QString());
}
