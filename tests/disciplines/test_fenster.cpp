// Wiring of the discipline windows.
#include "core/fenster/disciplines/tfdiszidef.h"
#include "core/fenster/disciplines/tfdiszidetdef.h"
#include "dfixture.h"
#include "support/werkzeugleiste.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>

using namespace orvo;

namespace {

// Fixture for the discipline windows. Each window gets a lambda that calls db() whenever it needs
// the connection, and it reports through the fixture's message recorder meldungen, whose texts the
// tests inspect and whose queued answers stand in for the user.
class DisziFenster : public DisziplinFixture {
protected:
    // The editor on a new ring discipline "Pokal" whose shooting-type choice
    // picks the new type "LG Auflage"; shown.
    std::unique_ptr<TFDisziDetDef> PokalImEditor(int *id = nullptr)
    {
        // The shooting type is created first, so its id exists and can be captured by value in the
        // choice callback below.
        const int lg = NeueSchiessart("LG Auflage");
        // The tests below expect the upper-case 'RINGE' to check the first sort button, and SummeR
        // 3 to show as a ticked ring sum with the count "3".
        const int neu = Einfuegen("INSERT INTO Wettb_def (Titel, Sortierung, SummeR) VALUES ('Pokal', 'RINGE', 3)");
        // The id is optional; callers that want to query the row afterwards pass a pointer.
        if (id)
            *id = neu;
        auto fenster = std::make_unique<TFDisziDetDef>([this] { return db(); }, *meldungen);
        // Replaces the selection dialog. The callback fills ids with the one type and returns
        // true, as if the user had confirmed, so choosing the types needs no interaction.
        fenster->SetSchiessartWahl([lg](QList<int> &ids) {
            ids = {lg};
            return true;
        });
        // EXPECT, not ASSERT, because gtest's ASSERT needs a void function. A failed load is
        // reported and the test goes on with the window it got.
        EXPECT_TRUE(fenster->Laden(neu));
        // Shown so the tests can check visibility and send mouse events.
        fenster->show();
        return fenster;
    }
};

TEST_F(DisziFenster, EditorBindsOptionsAndSavesOnTheCloseQuestion)
{
    int id = 0;
    const auto editor = PokalImEditor(&id);
    TFDisziDetDef &fenster = *editor;
    // The type's id is read back by its name, because PokalImEditor does not hand it out.
    const int lg = orvo::db::Wert(db(), "SELECT DP_ID FROM Wettk WHERE Bezeichnung = 'LG Auflage'")->toInt();
    // The loaded values come from the row: sort button 0, ring sum ticked, count 3.
    EXPECT_TRUE(fenster.Sortierung[0]->isChecked());
    EXPECT_TRUE(fenster.Ringsumme->isChecked());
    EXPECT_EQ(fenster.RingsummeAnzahl->text(), "3");

    // Switching to "Blattl" unticks and hides the ring sum.
    fenster.Sortierung[3]->click();
    // Only the ring sum goes; Teilersumme stays visible for this sort.
    EXPECT_FALSE(fenster.Ringsumme->isChecked());
    EXPECT_TRUE(fenster.Ringsumme->isHidden());
    EXPECT_FALSE(fenster.Teilersumme->isHidden());

    // Runs the stubbed choice, so the list holds exactly the one type. Entry 2 of CheckListe is
    // the shooting-type page, and its column 1 shows the chosen names.
    fenster.SchiessartenAuswaehlen();
    ASSERT_EQ(fenster.Schiessarten->count(), 1);
    EXPECT_EQ(fenster.CheckListe->topLevelItem(2)->text(1), "LG Auflage");

    // The answer is queued before close() because the question is asked while close() runs.
    meldungen->Answer(MsgResult::Yes);
    fenster.close();
    // Exactly one message is expected, the question about possible changes; answering Yes saves.
    ASSERT_EQ(meldungen->texts.size(), 1);
    EXPECT_TRUE(meldungen->texts.front().startsWith(QString::fromUtf8("Evtl. Änderungen")));
    // The save writes the sort in lower case. SummeR becomes 0 because switching to Blattl
    // unticked the ring sum.
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT Sortierung FROM Wettb_def WHERE ID = :id", {{":id", id}})->toString(), "blattl");
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT SummeR FROM Wettb_def WHERE ID = :id", {{":id", id}})->toInt(), 0);
    // The chosen type is stored as one option row DP_ID, with the type's id in Wert_In.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettb_Opt_def WHERE Option = 'DP_ID' AND Wert_In = :lg", {{":lg", lg}}), 1);
}

// The explanation of the entry under the mouse follows the values: after the
// shooting types are chosen on their page, it names them.
TEST_F(DisziFenster, TheExplanationFollowsTheChoiceOfShootingTypes)
{
    const auto editor = PokalImEditor();
    TFDisziDetDef &fenster = *editor;
    // Entry 2 is the shooting-type page, as in the test above.
    QTreeWidgetItem *schiessarten = fenster.CheckListe->topLevelItem(2);
    ASSERT_NE(schiessarten, nullptr);
    // The mouse is first moved onto the entry so that the explanation in Memo belongs to it, then
    // clicked to make its page current.
    QTest::mouseMove(fenster.CheckListe->viewport(), fenster.CheckListe->visualItemRect(schiessarten).center());
    QTest::mouseClick(fenster.CheckListe->viewport(), Qt::LeftButton, {},
                      fenster.CheckListe->visualItemRect(schiessarten).center());
    // Before any choice the explanation says that no type is set, even though the callback would
    // offer one.
    EXPECT_EQ(fenster.Memo->toPlainText(), QString::fromUtf8("Keine Schießart festgelegt"));
    QPushButton *auswahl = nullptr;
    // The button is looked up by its text on the page the click made current. If several buttons
    // share the text, the last one found wins.
    for (QPushButton *b : fenster.Seiten->currentWidget()->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Auswahl"))
            auswahl = b;
    ASSERT_NE(auswahl, nullptr);
    // Clicking runs the stubbed choice, and the explanation changes at once without another mouse
    // move.
    auswahl->click();
    EXPECT_EQ(fenster.Memo->toPlainText(), QString::fromUtf8("Schießarten: LG Auflage"));
}

TEST_F(DisziFenster, UntouchedEditorClosesWithoutQuestionAndListPagesAreHidden)
{
    // Only a title is given, so every other field keeps its default and nothing needs saving.
    const int id = Einfuegen("INSERT INTO Wettb_def (Titel) VALUES ('Pokal')");
    TFDisziDetDef fenster([this] { return db(); }, *meldungen);
    ASSERT_TRUE(fenster.Laden(id));
    fenster.show();
    // Entries are recognised by their column-0 text, so a page whose text changes silently drops
    // out of these checks.
    for (int i = 0; i < fenster.CheckListe->topLevelItemCount(); ++i) {
        const QString text = fenster.CheckListe->topLevelItem(i)->text(0);
        // Without the program's designer the print-definition pages stay
        // hidden; the prizes need none.
        if (text.contains("listen") || text.contains("Urkunden")) {
            // The page text is streamed into the failure so the report names the page.
            EXPECT_TRUE(fenster.CheckListe->topLevelItem(i)->isHidden()) << text.toStdString();
        }
        if (text == "Preisgeld") {
            EXPECT_FALSE(fenster.CheckListe->topLevelItem(i)->isHidden());
        }
    }
    fenster.close();
    // An editor that was loaded but not changed must close with no message at all.
    EXPECT_TRUE(meldungen->texts.isEmpty());
}

TEST_F(DisziFenster, EditorWithEveryOptionClosesUntouchedWithoutQuestion)
{
    // A shooting type that every case below links through a DP_ID option.
    const int lp = NeueSchiessart("LP", "Luftpistole");
    // One case per stored sort value, with option rows that suit it. Each string is spliced into
    // the INSERT as the values after the discipline id.
    struct TFall {
        const char *sortierung;
        QStringList optionen;   // "Option, Wert_In, Wert_ST, Wert_float"
    };
    // The test expects no question when each window closes, so loading any of these sorts and
    // options must leave the editor seeing its values as unchanged.
    const std::vector<TFall> faelle = {
        {"blattl", {"'LPBLATTL', NULL, NULL, 2.5", "'LGA', NULL, NULL, NULL", "'MANNMODE', 3, 'WETTK', 2",
                    "'MINANZ', -1, NULL, NULL", "'KLA', 11, 'DK', NULL"}},
        {"d.ringe", {"'Durchschnitt', 3, NULL, NULL", "'MINANZ', 2, NULL, NULL"}},
        {"m.ringe", {"'FINALE', 8, NULL, NULL", "'MANNMODE', 4, 'VEREIN', 0"}},
        {"blattl/ring", {"'ADLERBL', 50, NULL, NULL", "'NURBESTE', 1, NULL, NULL"}},
        {"geburts", {"'GEBTEIL', 500, NULL, NULL", "'LPBLATTL', NULL, NULL, 1.5"}},
        {"sonder", {"'Sonder', NULL, 'vereinswertung', NULL"}},
    };
    // A single window is reused for every case, so Laden must reset whatever the previous case
    // left behind.
    TFDisziDetDef fenster([this] { return db(); }, *meldungen);
    for (const TFall &fall : faelle) {
        SCOPED_TRACE(fall.sortierung);
        // SummeR 0, SummeB 2, AlleKl 0 and mannschaft -1 are the same in every case; only the sort
        // value and the options vary.
        const int id = Einfuegen("INSERT INTO Wettb_def (Titel, Sortierung, SummeR, SummeB, AlleKl, mannschaft) "
                                 "VALUES ('Pokal', :s, 0, 2, 0, -1)",
                                 {{":s", QString::fromUtf8(fall.sortierung)}});
        Einfuegen("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', :lp)",
                  {{":id", id}, {":lp", lp}});
        // The option text is concatenated into the statement; only the id is bound as a parameter.
        for (const QString &zeile : fall.optionen)
            Einfuegen("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_ST, Wert_float) VALUES (:id, "
                          + zeile + ")",
                      {{":id", id}});
        // Messages are cleared for each case so that the check sees only this close.
        meldungen->texts.clear();
        ASSERT_TRUE(fenster.Laden(id));
        fenster.show();
        fenster.close();
        // On failure every recorded message is joined into the report.
        EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join(" / ").toStdString();
    }
}

TEST_F(DisziFenster, ListShowsEveryToolButtonWithoutOverflowMenu)
{
    // The list window of all disciplines.
    TFDisziDef liste([this] { return db(); }, *meldungen);
    // The program shows the two rest-shooting buttons.
    liste.LgaSetup->setVisible(true);
    liste.LpaSetup->setVisible(true);
    liste.show();
    // The first tool bar found in the window is the one checked.
    auto *leiste = liste.findChild<QToolBar *>();
    ASSERT_TRUE(leiste);
    // NurImUeberlauf returns the buttons that are reachable only through the tool bar's overflow
    // menu; an empty list means every button fits.
    EXPECT_EQ(testing_support::NurImUeberlauf(*leiste), QStringList()) << "only reachable through the overflow menu";
    // The shown window must not be wider than 1366.
    EXPECT_LE(liste.width(), 1366);
}

// The tool button "Löschen": the discipline's final sheets go with it, the
// final sheets of another discipline stay.
TEST_F(DisziFenster, DeletingInTheListTakesTheFinalSheets)
{
    // Starter 1 is the one that both final-sheet rows refer to.
    Einfuegen("INSERT INTO Starter (Startnr, Nachname) VALUES (1, 'Maier')");
    const int weg = Einfuegen("INSERT INTO Wettb_def (Titel) VALUES ('Weg')");
    const int bleibt = Einfuegen("INSERT INTO Wettb_def (Titel) VALUES ('Bleibt')");
    // Each discipline gets one final-sheet row, so the test can see which row goes and which
    // stays.
    for (const int id : {weg, bleibt})
        Einfuegen("INSERT INTO Scheibenfin (wb_id, Startnr, Vorkampf, FinErg, Summe) VALUES (:id, 1, 390, 100, 490)",
                  {{":id", id}});
    TFDisziDef liste([this] { return db(); }, *meldungen);
    liste.show();
    // The selection is cleared and Weg made current, so the delete acts on Weg alone.
    liste.ListView1->clearSelection();
    liste.ListView1->setCurrentItem(liste.Eintrag(weg));
    QAction *loeschen = nullptr;
    // The action is found by its text among the tool bar's actions.
    for (QAction *a : liste.findChild<QToolBar *>()->actions())
        if (a->text() == QStringLiteral("Löschen"))
            loeschen = a;
    ASSERT_TRUE(loeschen);
    // Ok is queued as the answer to the confirmation question.
    meldungen->Answer(MsgResult::Ok);
    loeschen->trigger();
    // The question names the discipline by its title.
    EXPECT_EQ(meldungen->texts.back(), "Weg wirklich löschen?");
    // Eintrag returns null once the entry is gone from the list.
    EXPECT_EQ(liste.Eintrag(weg), nullptr);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Scheibenfin WHERE wb_id = :id", {{":id", weg}}), 0);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Scheibenfin WHERE wb_id = :id", {{":id", bleibt}}), 1);
}

TEST_F(DisziFenster, ListShowsLocksStruckOutAndTogglesThem)
{
    // selekt 1 is shown as a ticked, struck-out entry; B starts unlocked.
    const int a = Einfuegen("INSERT INTO Wettb_def (Titel, selekt) VALUES ('A', 1)");
    const int b = Einfuegen("INSERT INTO Wettb_def (Titel, selekt) VALUES ('B', 0)");
    TFDisziDef liste([this] { return db(); }, *meldungen);
    // LpaSetup stays hidden until the program shows it, unlike the tool-bar test above, which
    // shows it by hand.
    EXPECT_FALSE(liste.LpaSetup->isVisible());
    liste.show();
    ASSERT_EQ(liste.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(liste.Eintrag(a)->checkState(0), Qt::Checked);
    EXPECT_TRUE(liste.Eintrag(a)->font(0).strikeOut());
    liste.ListView1->clearSelection();
    liste.Eintrag(a)->setSelected(true);
    liste.Eintrag(b)->setSelected(true);
    // SortierungSperren flips the lock of every selected entry, so A goes from 1 to 0 and B from 0
    // to 1.
    liste.SortierungSperren();
    // Anzahl reads the single selekt value here as a number.
    EXPECT_EQ(Anzahl("SELECT selekt FROM Wettb_def WHERE ID = :id", {{":id", a}}), 0);
    EXPECT_EQ(Anzahl("SELECT selekt FROM Wettb_def WHERE ID = :id", {{":id", b}}), 1);
    EXPECT_TRUE(liste.Eintrag(b)->font(0).strikeOut());

    // A write that fails is reported and the list shows again what is stored.
    orvo::db::Ausfuehren(db(), "CREATE TEMP TRIGGER kein_sperren BEFORE UPDATE ON Wettb_def "
                               "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    // The temporary trigger aborts every update of Wettb_def, so each write that follows fails.
    meldungen->texts.clear();
    liste.ListView1->clearSelection();
    liste.Eintrag(a)->setSelected(true);
    // The failed toggle of A gives one message, and A returns to its stored state: unticked and
    // not struck out.
    liste.SortierungSperren();
    EXPECT_EQ(meldungen->texts.size(), 1);
    EXPECT_EQ(liste.Eintrag(a)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(liste.Eintrag(a)->font(0).strikeOut());
    liste.Eintrag(b)->setCheckState(0, Qt::Unchecked);   // ticking by hand writes at once
    // The failed change by hand is reported as well, making two messages.
    EXPECT_EQ(meldungen->texts.size(), 2);
    // The restored tick is checked only after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(liste.Eintrag(b)->checkState(0), Qt::Checked);
    EXPECT_EQ(Anzahl("SELECT selekt FROM Wettb_def WHERE ID = :id", {{":id", b}}), 1);
    // The trigger is dropped so that later writes succeed.
    orvo::db::Ausfuehren(db(), "DROP TRIGGER kein_sperren");

    int geoeffnet = 0;
    // The editor callback records the id it is asked to open instead of opening a window.
    liste.SetEditor([&geoeffnet](int id) {
        geoeffnet = id;
        return true;
    });
    // The name is queued as the answer to the input prompt.
    meldungen->AnswerInput("Neu");
    liste.NeueDisziplin();
    // The new discipline's id is greater than both earlier ones, and the list now holds three
    // entries.
    EXPECT_GT(geoeffnet, b);
    EXPECT_EQ(liste.ListView1->topLevelItemCount(), 3);
}

} // namespace
