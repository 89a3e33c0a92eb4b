// The discipline list: lock toggle, new, delete with its dependent rows.
#include "core/disciplines/disziplin.h"
#include "dfixture.h"

using namespace orvo;

namespace {

// An empty subclass, so these tests run under their own suite name.
class DisziListe : public DisziplinFixture {};

TEST_F(DisziListe, EmptyListSpeaksOfDisciplines)
{
    // With no discipline rows, Liste returns nothing and reports through meldungen that none are
    // defined.
    TDisziplinListe liste(db(), *meldungen);
    EXPECT_TRUE(liste.Liste().empty());
    EXPECT_EQ(meldungen->texts, QStringList{"Es wurden noch keine Disziplinen definiert"});
}

TEST_F(DisziListe, LockToggleWritesOneAndZero)
{
    // Einfuegen returns the id of the inserted row.
    const int a = Einfuegen("INSERT INTO Wettb_def (Titel) VALUES ('A')");
    const int b = Einfuegen("INSERT INTO Wettb_def (Titel) VALUES ('B')");
    TDisziplinListe liste(db(), *meldungen);
    // SperrenSchreiben takes (id, locked) pairs and writes the selekt column as 1 for locked and 0
    // for unlocked.
    ASSERT_TRUE(liste.SperrenSchreiben({{a, true}, {b, false}}));
    EXPECT_EQ(Anzahl("SELECT selekt FROM Wettb_def WHERE ID = :id", {{":id", a}}), 1);
    EXPECT_EQ(Anzahl("SELECT selekt FROM Wettb_def WHERE ID = :id", {{":id", b}}), 0);
    // Liste reads the lock back as gesperrt. Here the rows come back in insertion order, with a
    // first.
    const auto eintraege = liste.Liste();
    ASSERT_EQ(eintraege.size(), 2u);
    EXPECT_TRUE(eintraege[0].gesperrt);
    EXPECT_FALSE(eintraege[1].gesperrt);
    ASSERT_TRUE(liste.SperrenSchreiben({{a, false}}));
    EXPECT_EQ(Anzahl("SELECT selekt FROM Wettb_def WHERE ID = :id", {{":id", a}}), 0);
}

TEST_F(DisziListe, NewDisciplineAsksForATitle)
{
    TDisziplinListe liste(db(), *meldungen);
    // A title of only blanks is refused just like a cancelled input, and neither case creates a
    // row.
    meldungen->AnswerInput("  ");
    EXPECT_FALSE(liste.NeueDisziplin());
    meldungen->CancelInput();
    EXPECT_FALSE(liste.NeueDisziplin());
    meldungen->AnswerInput("Pokal");
    const auto id = liste.NeueDisziplin();
    ASSERT_TRUE(id);
    // NeueDisziplin returns the new id, and the row holds the title as entered.
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT Titel FROM Wettb_def WHERE ID = :id", {{":id", *id}})->toString(), "Pokal");
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettb_def"), 1);
}

TEST_F(DisziListe, DeletingRemovesTheDependentRowsAndNothingElse)
{
    Einfuegen("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG')");
    Einfuegen("INSERT INTO Starter (Startnr, Nachname) VALUES (1, 'Maier')");
    const int wk = NeueSchiessart("LG");
    // Builds a discipline with one row in each dependent table keyed by its id. Mann_Teiln hangs
    // off the team row, not the discipline.
    auto disziplin = [this](const QString &titel) {
        const int id = Einfuegen("INSERT INTO Wettb_def (Titel) VALUES (:t)", {{":t", titel}});
        Einfuegen("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', 1)", {{":id", id}});
        Einfuegen("INSERT INTO Wettb_Druck_def (WB_id, Titel, Typ) VALUES (:id, 'Liste', 'L')", {{":id", id}});
        Einfuegen("INSERT INTO preise (id, rangvon, rangbis, betrag) VALUES (:id, 1, 1, '5')", {{":id", id}});
        Einfuegen("INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (:id, 1, 1)", {{":id", id}});
        const int mann = Einfuegen("INSERT INTO Mannschaft (Wettb_id, Vereinsnr, name) VALUES (:id, '101001', 'SG I')",
                                   {{":id", id}});
        Einfuegen("INSERT INTO Mann_Teiln (Mann_id, Startnr) VALUES (:m, 1)", {{":m", mann}});
        return id;
    };
    const int weg = disziplin("Weg");
    const int bleibt = disziplin("Bleibt");
    const QStringList tabellen = {"Wettb_Opt_def", "Wettb_Druck_def", "preise", "Raenge", "Mannschaft", "Mann_Teiln"};

    TDisziplinListe liste(db(), *meldungen);
    // With nothing selected, Loeschen shows the KeineAuswahl text and asks no question.
    EXPECT_FALSE(liste.Loeschen(std::nullopt));
    EXPECT_EQ(meldungen->texts.back(), TDisziplinListe::KeineAuswahl());
    // The scripted answer to the confirmation question; Cancel must leave every row in place.
    meldungen->Answer(MsgResult::Cancel);
    EXPECT_FALSE(liste.Loeschen(weg));
    EXPECT_EQ(meldungen->texts.back(), "Weg wirklich löschen?");
    meldungen->Answer(MsgResult::Ok);
    EXPECT_TRUE(liste.Loeschen(weg));
    // Each dependent table keeps exactly the row belonging to "Bleibt", including team members
    // reached only through the team.
    for (const QString &t : tabellen)
        EXPECT_EQ(Anzahl("SELECT count(*) FROM " + t), 1) << t.toStdString();
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettb_def WHERE ID = :id", {{":id", bleibt}}), 1);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettb_def"), 1);
    // Starters, clubs and the shooting type are shared with other data and must survive the
    // delete.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Starter"), 1);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Verein"), 1);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk WHERE DP_ID = :id", {{":id", wk}}), 1);
}

} // namespace
