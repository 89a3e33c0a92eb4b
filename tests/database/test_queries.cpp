// The shared datasets return the rows their readers rely on; text look-ups
// ignore letter case; the saved queries; the helpers.
#include "dbfixture.h"

using namespace orvo;
using namespace dbtest;

namespace {

// Shared data: three clubs, one of them with an empty number; three starters, where starter 1 has
// results 1 and 3 and starter 2 has result 2; one Wettk row with the two-letter code 'LG'.
class QueryTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Clubs are inserted out of number order, and one has an empty number. QryVerein must drop
        // the empty one and sort the other two, as ClubsWithANumberInNumberOrder checks.
        db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name, KurzName) VALUES ('101002', 'SV Berg', 'Berg'), "
                             "('101001', 'SG Tal', 'Tal'), ('', 'ohne Nummer', 'ohne')");
        // Starters 1 and 2 share a BIC stored in upper case, and starter 3 has NULL bank fields.
        // The BIC look-up below therefore finds a row only when case is ignored.
        db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, BIC, IBAN) VALUES "
                             "(1, 'Maier', 'Anna', '101001', 'GENODEF1ABC', 'DE02120300000000202051'), "
                             "(2, 'Huber', 'Bert', '101002', 'GENODEF1ABC', 'DE0212030000000020205'), "
                             "(3, 'Zeller', 'Carl', '101001', NULL, NULL)");
        db::Ausfuehren(db(), "INSERT INTO Wettk (DP_ID, Bezeichnung, ScheibenKZ) VALUES (1, 'LG 40', 'LG')");
        db::Ausfuehren(db(), "INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (1, 1, 1), (2, 2, 1), (3, 1, 1)");
    }
};

} // namespace

TEST_F(QueryTest, ResultsOfOneStarterOrAll)
{
    TDam1 dam1(*dmwk);
    // The parameter is set once without and then with a leading colon, and both forms must bind.
    // Starter 1 gives 2 rows, 0 gives all 3 results, and an unknown starter 9 gives none.
    dam1.qry1erg.SetParameter("pstartnr", 1);
    dam1.qry1erg.Oeffnen();
    EXPECT_EQ(dam1.qry1erg.Anzahl(), 2);
    dam1.qry1erg.SetParameter(":pstartnr", 0);
    dam1.qry1erg.Oeffnen();
    EXPECT_EQ(dam1.qry1erg.Anzahl(), 3);
    dam1.qry1erg.SetParameter(":pstartnr", 9);
    dam1.qry1erg.Oeffnen();
    EXPECT_EQ(dam1.qry1erg.Anzahl(), 0);
}

TEST_F(QueryTest, ClubsWithANumberInNumberOrder)
{
    TDam1 dam1(*dmwk);
    // Row 0 is "101001" although "101002" was inserted first. The club with the empty number is
    // not counted. Klassen, Waffen and QryVeranst read seed rows of the delivered database, not
    // rows of this fixture.
    ASSERT_EQ(dam1.QryVerein.Anzahl(), 2);
    EXPECT_EQ(dam1.QryVerein.Wert(0, "Vereinsnr").toString(), QStringLiteral("101001"));
    EXPECT_EQ(dam1.QryVerein.Wert(1, "Vereinsnr").toString(), QStringLiteral("101002"));
    EXPECT_EQ(dam1.Klassen.Wert(0, "Kennzahl").toInt(), 10);
    EXPECT_GE(dam1.Waffen.Anzahl(), 5);
    EXPECT_TRUE(dam1.QryVeranst.Suchen("Option", "titel").has_value());
}

TEST_F(QueryTest, TextLookUpsIgnoreLetterCase)
{
    struct Fall {
        const char *sql;
        QVariant wert;
    };
    // Each value differs in case from the stored one: 'MAIER' against 'Maier', 'lg' against 'LG',
    // the title option against its seeded spelling. A case-sensitive comparison would leave
    // db::Wert empty and fail the expectation.
    const Fall faelle[] = {
        {"SELECT Startnr FROM Starter WHERE Nachname = :w", "MAIER"},
        {"SELECT Startnr FROM Starter WHERE Nachname LIKE :w", "mai%"},
        {"SELECT Vereinsnr FROM Verein WHERE Name = :w", "sg tal"},
        {"SELECT Option FROM Veranstaltung WHERE Option = :w", "Titel"},
        {"SELECT DP_ID FROM Wettk WHERE ScheibenKZ = :w", "lg"},
        {"SELECT Kennzahl FROM Klasse WHERE Geschlecht = :w", "m"},
        {"SELECT ABKUERZUNG FROM DISZIP WHERE ABKUERZUNG = :w", "lg"},
        {"SELECT Startnr FROM Starter WHERE BIC = :w", "genodef1abc"},
    };
    for (const Fall &f : faelle)
        EXPECT_TRUE(db::Wert(db(), QString::fromLatin1(f.sql), {{":w", f.wert}}).has_value()) << f.sql;
    // Ordering too ignores case.
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Vereinsnr) VALUES (4, 'de Vries', '101001')");
    // In plain binary order 'd' sorts after 'Z', so 'de Vries' would come last. Ignoring case puts
    // it before 'Huber'.
    const auto zeilen = db::Zeilen(db(), "SELECT Nachname FROM Starter ORDER BY Nachname");
    EXPECT_EQ(zeilen[0].value(0).toString(), QStringLiteral("de Vries"));
    TDam1 dam1(*dmwk);
    // Suchen returns the row index as an optional: "101002" is row 1 in number order, and a
    // missing number gives an empty optional.
    EXPECT_EQ(dam1.QryVerein.Suchen("Vereinsnr", QStringLiteral("101002")), 1);
    EXPECT_FALSE(dam1.QryVerein.Suchen("Vereinsnr", QStringLiteral("101003")).has_value());
}

TEST_F(QueryTest, PayoutRowsOnlyForMoneyPrizesOfUnlockedDisciplines)
{
    // Discipline 2 has selekt set and must drop out. Disciplines 1 (selekt 0) and 3 (selekt NULL)
    // stay.
    db::Ausfuehren(db(), "INSERT INTO Wettb_def (ID, Titel, selekt) VALUES (1, 'Meister', 0), (2, 'Gesperrt', 1), "
                         "(3, 'Pokal', NULL)");
    // Discipline 1 pays ranks 1–2, so the rank-3 starter gets nothing. For discipline 3, rank 1 is
    // a cup (geldpreis 0) and is skipped, while rank 2 is money. That gives 2 + 0 + 1 = 3 payout
    // rows.
    db::Ausfuehren(db(), "INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES "
                         "(1, 1, 2, -1, '20,00'), (2, 1, 3, -1, '5,00'), (3, 1, 1, 0, 'Pokal'), (3, 2, 2, -1, '3')");
    db::Ausfuehren(db(), "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (1, 1, 1), (1, 2, 2), (1, 3, 3), "
                         "(2, 1, 1), (3, 1, 1), (3, 2, 2)");
    TDam1 dam1(*dmwk);
    dam1.QryAusz.Oeffnen();
    ASSERT_EQ(dam1.QryAusz.Anzahl(), 3);
    const auto zeile = [&](int i) {
        return QStringLiteral("%1/%2/%3")
            .arg(dam1.QryAusz.Wert(i, "startnr").toString(), dam1.QryAusz.Wert(i, "titel").toString(),
                 dam1.QryAusz.Wert(i, "betrag").toString());
    };
    EXPECT_EQ(zeile(0), QStringLiteral("1/Meister/20,00"));
    EXPECT_EQ(zeile(1), QStringLiteral("2/Meister/20,00"));
    EXPECT_EQ(zeile(2), QStringLiteral("2/Pokal/3"));
}

TEST_F(QueryTest, RankingDatasetsFollowThePrintDefinition)
{
    // Lists and their print definitions are inserted B first. ADS1 must still give 'A-Liste' (ID
    // 2) first, paired with its own print title.
    db::Ausfuehren(db(), "INSERT INTO Wettb_def (ID, Titel) VALUES (1, 'B-Liste'), (2, 'A-Liste')");
    db::Ausfuehren(db(), "INSERT INTO Wettb_Druck_def (WB_id, Titel) VALUES (1, 'Druck B'), (2, 'Druck A')");
    db::Ausfuehren(db(), "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (2, 2, 2), (2, 1, 1), (1, 3, 1)");
    TDMReport report(*dmwk);
    ASSERT_EQ(report.ADS1.Anzahl(), 2);
    EXPECT_EQ(report.ADS1.Wert(0, "Wettb_def.Titel").toString(), QStringLiteral("A-Liste"));
    EXPECT_EQ(report.ADS1.Wert(0, "Wettb_Druck_def.Titel").toString(), QStringLiteral("Druck A"));
    // AQRaenge holds the ranks of the current ADS1 row. For list 2 the rank-1 starter is Maier of
    // club 101001, whose short name is 'Tal'. Moving to row 1 (list 1) leaves only Zeller.
    ASSERT_EQ(report.AQRaenge.Anzahl(), 2);
    EXPECT_EQ(report.AQRaenge.Wert(0, "Nachname").toString(), QStringLiteral("Maier"));
    EXPECT_EQ(report.AQRaenge.Wert(0, "KurzName").toString(), QStringLiteral("Tal"));
    report.Ads1Gehe(1);
    ASSERT_EQ(report.AQRaenge.Anzahl(), 1);
    EXPECT_EQ(report.AQRaenge.Wert(0, "Nachname").toString(), QStringLiteral("Zeller"));
}

TEST_F(QueryTest, SavedQueries)
{
    // Only disciplines 1 and 3 must appear. Discipline 1 has no timestamp. Discipline 2's
    // timestamp is later than the series' AE_datum, discipline 3's is earlier, and discipline 4
    // has no DP_ID option. Discipline 3 spells its option in lower case, so that match also has to
    // ignore case.
    db::Ausfuehren(db(), "INSERT INTO Wettb_def (ID, Titel, zeitstempel) VALUES (1, 'Neu', NULL), "
                         "(2, 'Alt', '2026-05-01T12:00:00'), (3, 'Jünger', '2026-05-01T08:00:00'), (4, 'Leer', NULL)");
    db::Ausfuehren(db(), "INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (1, 'DP_ID', 1), "
                         "(2, 'DP_ID', 1), (3, 'dp_id', 1), (3, 'KLA', 1)");
    db::Ausfuehren(db(), "INSERT INTO Scheiben (Sch_id, Summe, AE_datum, R1, T1) VALUES "
                         "(1, 95, '2026-05-01T10:00:00', 100, 1234)");
    db::Ausfuehren(db(), "INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (1, 1, 1)");
    std::vector<int> ids;
    for (const QSqlRecord &r : db::Zeilen(db(), "SELECT id FROM abf_sort_datum ORDER BY id"))
        ids.push_back(r.value(0).toInt());
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));

    // it_starter lists all three starters with the club name under "Verein". Its first row is
    // starter 1 of 'SG Tal'.
    const auto starter = db::Zeilen(db(), "SELECT * FROM it_starter");
    ASSERT_EQ(starter.size(), 3u);
    EXPECT_EQ(starter[0].value("Verein").toString(), QStringLiteral("SG Tal"));
    // Only result 1 has a Zuordnung row to a series, so it_erg yields one row. That row joins the
    // series values R1/T1 and the Wettk name.
    const auto erg = db::Zeilen(db(), "SELECT * FROM it_erg");
    ASSERT_EQ(erg.size(), 1u);
    EXPECT_EQ(erg[0].value("Startnr").toInt(), 1);
    EXPECT_EQ(erg[0].value("R1").toInt(), 100);
    EXPECT_EQ(erg[0].value("T1").toInt(), 1234);
    EXPECT_EQ(erg[0].value("Bezeichnung").toString(), QStringLiteral("LG 40"));
}

// Trace: the outer delete leaves 2 rows, and the uncommitted inner delete of result 2 is undone,
// so the count is still 2. The committed inner delete of result 3 leaves 1, until the outer
// rollback restores all 3.
TEST_F(QueryTest, TransactionRollsBackUnlessCommittedAndNests)
{
    {
        db::TTransaktion aussen(db());
        db::Ausfuehren(db(), "DELETE FROM Ergebnis WHERE Erg_id = 1");
        {
            db::TTransaktion innen(db());
            db::Ausfuehren(db(), "DELETE FROM Ergebnis WHERE Erg_id = 2");
        } // inner rolled back
        EXPECT_EQ(Anzahl("Ergebnis"), 2);
        {
            db::TTransaktion innen(db());
            db::Ausfuehren(db(), "DELETE FROM Ergebnis WHERE Erg_id = 3");
            innen.Commit();
        }
        EXPECT_EQ(Anzahl("Ergebnis"), 1);
    } // outer rolled back: all three rows are back
    EXPECT_EQ(Anzahl("Ergebnis"), 3);
    {
        db::TTransaktion t(db());
        // The parameter name without a colon binds as well.
        db::Ausfuehren(db(), "DELETE FROM Ergebnis WHERE Erg_id = :id", {{"id", 1}});
        t.Commit();
    }
    EXPECT_EQ(Anzahl("Ergebnis"), 2);
}

TEST_F(QueryTest, ParametersAreValuesNeverSql)
{
    // The text would change the WHERE clause if spliced into the SQL. Bound as a value, it matches
    // no surname and is stored back unchanged.
    const QString boese = QStringLiteral("x' OR '1'='1");
    EXPECT_FALSE(db::Wert(db(), "SELECT 1 FROM Starter WHERE Nachname = :n", {{":n", boese}}).has_value());
    db::Ausfuehren(db(), "UPDATE Starter SET Ort = :o WHERE Startnr = 1", {{":o", boese}});
    EXPECT_EQ(db::Wert(db(), "SELECT Ort FROM Starter WHERE Startnr = 1")->toString(), boese);
    // An unknown table makes the helper throw rather than return an empty result.
    EXPECT_THROW(db::Ausfuehren(db(), "SELECT * FROM GibtEsNicht"), db::TDatenbankFehler);
}

TEST(YesNo, NonZeroIsYes)
{
    // Yes is written as -1 and no as 0. On reading, any nonzero number is yes, NULL is no, and the
    // texts "Wahr" and "Falsch" map to yes and no.
    EXPECT_EQ(db::JaNeinWert(true), -1);
    EXPECT_EQ(db::JaNeinWert(false), 0);
    EXPECT_TRUE(db::JaNein(-1));
    EXPECT_TRUE(db::JaNein(1));
    EXPECT_FALSE(db::JaNein(0));
    EXPECT_FALSE(db::JaNein(QVariant()));
    EXPECT_TRUE(db::JaNein(QStringLiteral("Wahr")));
    EXPECT_FALSE(db::JaNein(QStringLiteral("Falsch")));
}

// Opening the database checks the datasets but reads their rows only when
// they are first used: the starter table and the competition tables are
// not read at every open.
TEST_F(QueryTest, DatasetsAreReadWhenFirstUsed)
{
    // The datasets exist before the open. DatenbankOeffnen must activate them without reading
    // rows, so Aktiv is true and Geladen is false for each.
    TDam1 dam1(*dmwk);
    TDMReport report(*dmwk);
    ASSERT_TRUE(dmwk->DatenbankOeffnen(pfad, true)) << dmwk->LetzterFehler().toStdString();
    for (const TAbfrage *a : {&dmwk->ADOTStarter, &dmwk->ADOTableWKGr, &dmwk->ADOQueryWK, &dam1.Klassen,
                              &dam1.Waffen, &dam1.QryVerein, &dam1.QryVeranst, &report.AQRaenge}) {
        EXPECT_TRUE(a->Aktiv()) << a->Name().toStdString();
        EXPECT_FALSE(a->Geladen()) << a->Name().toStdString();
    }
    // A starter registered after the open is in the rows read later.
    db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Vereinsnr) VALUES (4, 'Neu', '101001')");
    // The first Anzahl triggers the read, so it sees the starter inserted after the open (4 rows)
    // and sets Geladen. Suchen on KurzName ignores case: "tal" finds row 0.
    EXPECT_EQ(dmwk->ADOTStarter.Anzahl(), 4);
    EXPECT_TRUE(dmwk->ADOTStarter.Geladen());
    EXPECT_EQ(dam1.QryVerein.Anzahl(), 2);
    EXPECT_EQ(dam1.QryVerein.Suchen("KurzName", "tal"), 0);
}
