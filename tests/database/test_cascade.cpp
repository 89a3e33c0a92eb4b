// The cascading relations, row by row: deleting a parent removes exactly the
// rows that hang on it.
#include "dbfixture.h"

using namespace orvo;
using namespace dbtest;

namespace {

class CascadeTest : public DbFixture {
protected:
    // Rows go in parent before child: Verein before Starter, Wettk before WK_option and Ergebnis,
    // Wettb_def before its option, print, prize, rank and team rows. The schema refuses a child
    // whose parent is missing, as the last test in this file shows, so reordering these inserts
    // would make SetUp throw.
    void SetUp() override
    {
        DbFixture::SetUp();
        // Two of everything, so that each delete shows it takes only its own.
        for (int i = 1; i <= 2; ++i) {
            // The club key is text: i=1 gives "101001" and i=2 gives "101002". The delete cases
            // below address the first set through this value.
            const QString v = QStringLiteral("10100%1").arg(i);
            db::Ausfuehren(db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES (:v, :n)",
                           {{":v", v}, {":n", QStringLiteral("Verein %1").arg(i)}});
            db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Vereinsnr) VALUES (:s, :n, :v)",
                           {{":s", i}, {":n", QStringLiteral("Schütze %1").arg(i)}, {":v", v}});
            // The keys of the two sets are offsets of i: Wettk 11/12, Ergebnis 101/102, Scheiben
            // 201/202, Wettb_def 301/302, Mannschaft 401/402. Each delete case names only keys
            // ending in 1, so set 2 is the control.
            db::Ausfuehren(db(), "INSERT INTO Wettk (DP_ID, Bezeichnung) VALUES (:id, :b)",
                           {{":id", 10 + i}, {":b", QStringLiteral("Art %1").arg(i)}});
            db::Ausfuehren(db(), "INSERT INTO WK_option (DP_id, Option) VALUES (:id, 'KLA')", {{":id", 10 + i}});
            db::Ausfuehren(db(), "INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (:e, :s, :d)",
                           {{":e", 100 + i}, {":s", i}, {":d", 10 + i}});
            // Scheiben has no foreign key of its own and is reached only through Zuordnung.
            // Deleting a result therefore removes the Zuordnung row but leaves the Scheiben row.
            db::Ausfuehren(db(), "INSERT INTO Scheiben (Sch_id, Summe) VALUES (:id, 90)", {{":id", 200 + i}});
            db::Ausfuehren(db(), "INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 1, :s)",
                           {{":e", 100 + i}, {":s", 200 + i}});
            db::Ausfuehren(db(), "INSERT INTO Starter_option (St_nr, Opition) VALUES (:s, 'X')", {{":s", i}});
            db::Ausfuehren(db(), "INSERT INTO ScheibenAusg (Startnr, DP_ID, Anzahl) VALUES (:s, :d, 1)",
                           {{":s", i}, {":d", 10 + i}});
            db::Ausfuehren(db(), "INSERT INTO Wettb_def (ID, Titel) VALUES (:id, :t)",
                           {{":id", 300 + i}, {":t", QStringLiteral("Disziplin %1").arg(i)}});
            // The discipline refers to the shooting type only through an option value, not a key.
            // For that reason "shooting type" does not list Wettb_Opt_def.
            db::Ausfuehren(db(), "INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', :d)",
                           {{":id", 300 + i}, {":d", 10 + i}});
            db::Ausfuehren(db(), "INSERT INTO Wettb_Druck_def (WB_id, Titel) VALUES (:id, 'Liste')",
                           {{":id", 300 + i}});
            db::Ausfuehren(db(), "INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) "
                                 "VALUES (:id, 1, 3, -1, '10,00')",
                           {{":id", 300 + i}});
            db::Ausfuehren(db(), "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (:id, :s, 1)",
                           {{":id", 300 + i}, {":s", i}});
            db::Ausfuehren(db(), "INSERT INTO Mannschaft (Mann_id, Wettb_id, Vereinsnr, name) VALUES (:m, :id, :v, 'M')",
                           {{":m", 400 + i}, {":id", 300 + i}, {":v", v}});
            db::Ausfuehren(db(), "INSERT INTO Mann_Teiln (Mann_id, Startnr) VALUES (:m, :s)",
                           {{":m", 400 + i}, {":s", i}});
        }
    }

    // Returns the row count of each of the 16 seeded tables, keyed by table name. A std::map lets
    // two snapshots be compared with a single == and looked up with at().
    std::map<QString, long long> Bestand() const
    {
        std::map<QString, long long> b;
        for (const char *t : {"Verein", "Starter", "Wettk", "WK_option", "Ergebnis", "Scheiben", "Zuordnung",
                              "Starter_option", "ScheibenAusg", "Wettb_def", "Wettb_Opt_def", "Wettb_Druck_def",
                              "preise", "Raenge", "Mannschaft", "Mann_Teiln"})
            b[QString::fromLatin1(t)] = Anzahl(QString::fromLatin1(t));
        return b;
    }
};

// One delete case: a label for the failure trace, the DELETE to run, and the tables that must each
// lose exactly one row.
struct Fall {
    const char *name;
    const char *loeschen;
    std::vector<const char *> wenigerUmEins; // every other table keeps its rows
};

} // namespace

TEST_F(CascadeTest, DeletingAParentRemovesExactlyItsChildren)
{
    // Trace for "club": Verein 101001 takes Starter 1 and Mannschaft 401. Starter 1 takes Ergebnis
    // 101, Starter_option, ScheibenAusg and Mann_Teiln, and Ergebnis 101 takes Zuordnung.
    // Mann_Teiln is reached both through the starter and through the team, but it is one row, so
    // it counts minus one.
    const Fall faelle[] = {
        {"club", "DELETE FROM Verein WHERE Vereinsnr = '101001'",
         {"Verein", "Starter", "Ergebnis", "Zuordnung", "Starter_option", "ScheibenAusg", "Mannschaft",
          "Mann_Teiln"}},
        {"starter", "DELETE FROM Starter WHERE Startnr = 1",
         {"Starter", "Ergebnis", "Zuordnung", "Starter_option", "ScheibenAusg", "Mann_Teiln"}},
        {"result", "DELETE FROM Ergebnis WHERE Erg_id = 101", {"Ergebnis", "Zuordnung"}},
        {"shooting type", "DELETE FROM Wettk WHERE DP_ID = 11",
         {"Wettk", "WK_option", "Ergebnis", "Zuordnung", "ScheibenAusg"}},
        {"discipline", "DELETE FROM Wettb_def WHERE ID = 301",
         {"Wettb_def", "Wettb_Opt_def", "Wettb_Druck_def", "preise", "Raenge", "Mannschaft", "Mann_Teiln"}},
        {"team", "DELETE FROM Mannschaft WHERE Mann_id = 401", {"Mannschaft", "Mann_Teiln"}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The snapshot is taken before the transaction, so it is the baseline both for the
        // in-transaction check and for the rollback check.
        const auto vorher = Bestand();
        {
            // Both the delete and the second snapshot run inside this uncommitted transaction. The
            // counts therefore see the cascade before the scope end undoes it.
            db::TTransaktion t(db());
            db::Ausfuehren(db(), QString::fromLatin1(fall.loeschen));
            const auto nachher = Bestand();
            // The loop runs over every counted table, not just the listed ones. A table missing
            // from wenigerUmEins must keep its count, so a cascade that reaches too far fails here
            // too.
            for (const auto &[tabelle, anzahl] : vorher) {
                const bool weniger = std::any_of(fall.wenigerUmEins.begin(), fall.wenigerUmEins.end(),
                                                 [&](const char *t) { return tabelle == QString::fromLatin1(t); });
                EXPECT_EQ(nachher.at(tabelle), anzahl - (weniger ? 1 : 0)) << tabelle.toStdString();
            }
            // Series rows stay for the orphan clean-up.
            EXPECT_EQ(nachher.at("Scheiben"), 2);
        } // rolled back: the next case starts from the full set
        EXPECT_EQ(Bestand(), vorher);
    }
}

TEST_F(CascadeTest, ClubDeleteAsksFirstAndCancelKeepsEverything)
{
    // Two rounds run on the same seeded data. First the cancelled confirmation must leave all 16
    // counts untouched and show one message with OK and Cancel buttons. Then the accepted one
    // deletes.
    TDam1 dam1(*dmwk);
    const auto vorher = Bestand();
    meldungen->Answer(MsgResult::Cancel);
    EXPECT_FALSE(dam1.VereinLoeschen(QStringLiteral("101001")));
    EXPECT_EQ(Bestand(), vorher);
    ASSERT_EQ(meldungen->texts.size(), 1);
    EXPECT_EQ(meldungen->texts[0],
              QStringLiteral("Achtung! Alle Starter (und Mannschaften) dieses Vereines werden mitgelöscht?"));
    EXPECT_EQ(meldungen->requests[0].buttons, mbOK | mbCancel);

    // After confirming, only set 2 remains in the counted tables. QryVerein also reports one club,
    // so the dataset reflects the delete rather than keeping its earlier rows.
    meldungen->Answer(MsgResult::Ok);
    EXPECT_TRUE(dam1.VereinLoeschen(QStringLiteral("101001")));
    EXPECT_EQ(Anzahl("Starter"), 1);
    EXPECT_EQ(Anzahl("Ergebnis"), 1);
    EXPECT_EQ(Anzahl("Zuordnung"), 1);
    EXPECT_EQ(Anzahl("Mannschaft"), 1);
    EXPECT_EQ(dam1.QryVerein.Anzahl(), 1);
}

TEST_F(CascadeTest, ChildWithoutParentIsRefusedAndKeyUpdatesCascade)
{
    // There is no starter 99, so the foreign key rejects the row. The helper surfaces the
    // rejection as TDatenbankFehler instead of returning quietly.
    EXPECT_THROW(db::Ausfuehren(db(), "INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (99, 11)"), db::TDatenbankFehler);
    // Changing the parent key must carry over to Starter.Vereinsnr through ON UPDATE CASCADE, so
    // starter 1 follows its club to the new number.
    db::Ausfuehren(db(), "UPDATE Verein SET Vereinsnr = '101009' WHERE Vereinsnr = '101001'");
    EXPECT_EQ(db::Wert(db(), "SELECT Vereinsnr FROM Starter WHERE Startnr = 1")->toString(), QStringLiteral("101009"));
}
