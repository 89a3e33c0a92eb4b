// The shooting-type selection: list, result, lock, new type, deletions.
#include "core/shootingtypes/schiessartauswahl.h"
#include "core/fenster/shootingtypes/tfschiessartauswahl.h"
#include "stfixture.h"
#include "support/werkzeugleiste.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidget>

using namespace orvo;

namespace {

// Three types are set up for every test, and one of them is locked: the selection treats selekt1 =
// 'X' as locked, and lock mode writes 'X' or a blank into that column.
class Auswahl : public SchiessartFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the database exists before the types are inserted.
        SchiessartFixture::SetUp();
        lg = NeueSchiessart("LG Auflage");
        // Only this type carries "Luftpistole", so a filter on that value keeps it alone.
        lp = NeueSchiessart("LP Meister", "Luftpistole");
        gesperrt = NeueSchiessart("Alt gesperrt");
        // Locks this type directly in the table, so every list built below sees it as locked from
        // the start.
        orvo::db::Ausfuehren(db(), "UPDATE Wettk SET selekt1 = 'X' WHERE DP_ID = :id", {{":id", gesperrt}});
    }
    // Reduces a list to its titles, so a test can check both which types appear and in what order.
    QStringList Titel(const std::vector<TAuswahlEintrag> &liste)
    {
        QStringList out;
        for (const auto &e : liste)
            out << e.bezeichnung;
        return out;
    }
    // Filled in SetUp with the ids that the inserts returned.
    int lg = 0, lp = 0, gesperrt = 0;
};

TEST_F(Auswahl, LockedTypesAreListedOnlyWhenAskedAndTheFilterIsBound)
{
    // Without the flag for locked types, "Alt gesperrt" is left out; with the flag, all three come
    // sorted by title, with "Alt gesperrt" first.
    EXPECT_EQ(Titel(TSchiessartAuswahl(db(), *meldungen, 0, "", false).Liste()), QStringList({"LG Auflage", "LP Meister"}));
    EXPECT_EQ(Titel(TSchiessartAuswahl(db(), *meldungen, 0, "", true).Liste()),
              QStringList({"Alt gesperrt", "LG Auflage", "LP Meister"}));
    // The filter value is trimmed before it is compared: " Luftpistole " still matches, and only
    // the type made with that value.
    EXPECT_EQ(Titel(TSchiessartAuswahl(db(), *meldungen, 1, " Luftpistole ", true).Liste()), QStringList({"LP Meister"}));
    // A filter with quotes is a value, never SQL.
    EXPECT_TRUE(TSchiessartAuswahl(db(), *meldungen, 1, "x\" or \"1\"=\"1", true).Liste().empty());
    // An empty list is reported with the KeineSchiessarten text rather than passing silently.
    EXPECT_TRUE(meldungen->texts.contains(TSchiessartAuswahl::KeineSchiessarten()));
}

TEST_F(Auswahl, ResultIsTheTickedIdsInListOrderElseTheSelectedElseNone)
{
    // Ticked ids win in the order given (7, 3); with no ticks the selected id 5 is taken; with
    // neither, the result is empty.
    EXPECT_EQ(TSchiessartAuswahl::Auswahl({7, 3}, 5), QList<int>({7, 3}));
    EXPECT_EQ(TSchiessartAuswahl::Auswahl({}, 5), QList<int>({5}));
    EXPECT_TRUE(TSchiessartAuswahl::Auswahl({}, std::nullopt).isEmpty());

    // Through the dialog: the caller's ids preselect; the result follows the list.
    QList<int> ids = {lp};
    // The arguments are the connection, the messages, the mode, the filter, whether locked types
    // are listed, the help topic, and the id list, which both preselects the ticks and receives
    // the result.
    TFSchiessartauswahl dialog(db(), *meldungen, 0, "", false, "", ids);
    EXPECT_TRUE(dialog.Angehakt(lp));
    // Locked types are not listed in this dialog, so no item exists for gesperrt.
    EXPECT_EQ(dialog.Eintrag(gesperrt), nullptr);
    dialog.SetAngehakt(lg, true);
    dialog.AuswahlUebernehmen();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // lg is ticked after lp, yet the result is {lg, lp}, because it follows the list, which is
    // sorted by title.
    EXPECT_EQ(ids, QList<int>({lg, lp}));   // list order (by title), not tick order

    QList<int> keine;
    TFSchiessartauswahl leer(db(), *meldungen, 0, "", false, "", keine);
    // With no tick at all, AuswahlUebernehmen takes the current item.
    leer.ListViewSchiesartlist->setCurrentItem(leer.Eintrag(lp));
    leer.AuswahlUebernehmen();
    EXPECT_EQ(keine, QList<int>({lp}));

    // 12345 matches no listed type, so it preselects nothing.
    QList<int> nichts = {12345};
    TFSchiessartauswahl ohne(db(), *meldungen, 0, "", false, "", nichts);
    ohne.ListViewSchiesartlist->clearSelection();
    ohne.ListViewSchiesartlist->setCurrentItem(nullptr);
    // With nothing ticked and no current item, the dialog is still accepted, and the caller's list
    // is emptied rather than kept.
    ohne.AuswahlUebernehmen();
    EXPECT_EQ(ohne.result(), QDialog::Accepted);
    EXPECT_TRUE(nichts.isEmpty());
}

TEST_F(Auswahl, LockModeWritesOnlyWhenTheSaveQuestionIsAnsweredOk)
{
    // Reads the lock column of one row straight from the table.
    auto selekt = [this](int id) {
        return orvo::db::Wert(db(), "SELECT selekt1 FROM Wettk WHERE DP_ID = :id", {{":id", id}})->toString();
    };
    QList<int> ids;
    {
        // In lock mode a tick means locked: the locked type starts ticked and is drawn struck out
        // in red, while an unlocked one is drawn plain.
        TFSchiessartauswahl dialog(db(), *meldungen, AuswahlModusSperren, "", true, "", ids);
        EXPECT_TRUE(dialog.Angehakt(gesperrt));
        EXPECT_TRUE(dialog.Eintrag(gesperrt)->font(0).strikeOut());
        EXPECT_EQ(dialog.Eintrag(gesperrt)->foreground(0).color(), QColor(Qt::red));
        EXPECT_FALSE(dialog.Eintrag(lg)->font(0).strikeOut());
        // Closing without changes asks nothing.
        dialog.Zurueck();
        EXPECT_TRUE(meldungen->texts.isEmpty());
    }
    {
        TFSchiessartauswahl dialog(db(), *meldungen, AuswahlModusSperren, "", true, "", ids);
        // Ticking restyles the item at once, before anything is written.
        dialog.SetAngehakt(lg, true);
        EXPECT_TRUE(dialog.Eintrag(lg)->font(0).strikeOut());
        // The answer is queued for the next question the messages object is asked.
        meldungen->Answer(MsgResult::Cancel);
        dialog.Zurueck();
        EXPECT_EQ(meldungen->texts, QStringList{"Speichern?"});
        // Cancel leaves the table as it was: lg still has no lock mark, and gesperrt keeps its
        // 'X'.
        EXPECT_TRUE(selekt(lg).isEmpty());
        EXPECT_EQ(selekt(gesperrt), "X");
    }
    {
        TFSchiessartauswahl dialog(db(), *meldungen, AuswahlModusSperren, "", true, "", ids);
        dialog.SetAngehakt(lg, true);
        dialog.SetAngehakt(gesperrt, false);
        // With Ok, each listed row is written, not only the changed ones: lp was never touched and
        // still gets a blank.
        meldungen->Answer(MsgResult::Ok);
        dialog.Zurueck();
        EXPECT_EQ(selekt(lg), "X");
        EXPECT_EQ(selekt(gesperrt), " ");
        EXPECT_EQ(selekt(lp), " ");
    }
    // When no help topic is given, mode value 3 gets the lock-mode topic.
    EXPECT_EQ(TFSchiessartauswahl(db(), *meldungen, 3, "", true, "", ids).Hilfethema(), "SADschiessarten_sperren");
}

TEST_F(Auswahl, LockModeKeepsTicksAcrossARefillAndStaysOpenWhenTheWriteFails)
{
    auto selekt = [this](int id) {
        return orvo::db::Wert(db(), "SELECT selekt1 FROM Wettk WHERE DP_ID = :id", {{":id", id}})->toString();
    };
    QList<int> ids;
    TFSchiessartauswahl dialog(db(), *meldungen, AuswahlModusSperren, "", true, "", ids);
    // The dialog is shown so that the later checks on isVisible mean something.
    dialog.show();
    dialog.SetAngehakt(lg, true);
    dialog.SetAngehakt(gesperrt, false);
    // Deleting the results of a type refills the list; the ticks set so far stay.
    dialog.ListViewSchiesartlist->setCurrentItem(dialog.Eintrag(lp));
    meldungen->Answer(MsgResult::Ok);
    dialog.ErgebnisseLoeschen();
    EXPECT_TRUE(dialog.Angehakt(lg));
    EXPECT_TRUE(dialog.Eintrag(lg)->font(0).strikeOut());
    EXPECT_FALSE(dialog.Angehakt(gesperrt));
    EXPECT_FALSE(dialog.Eintrag(gesperrt)->font(0).strikeOut());

    // A write that fails keeps the window open and stores nothing.
    orvo::db::Ausfuehren(db(), "CREATE TEMP TRIGGER kein_sperren BEFORE UPDATE ON Wettk "
                               "WHEN NEW.DP_ID = " + QString::number(lp) + " BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    meldungen->texts.clear();
    meldungen->Answer(MsgResult::Ok);
    dialog.Zurueck();
    EXPECT_TRUE(dialog.isVisible());
    // One text is the save question and the other is the database error.
    EXPECT_EQ(meldungen->texts.size(), 2);   // the question and the error
    // Neither lg nor gesperrt changed, although their own rows are not blocked, so the writes of
    // one save are stored together or not at all.
    EXPECT_TRUE(selekt(lg).isEmpty());
    EXPECT_EQ(selekt(gesperrt), "X");

    // With the trigger gone, the same ticks are saved and the dialog closes.
    orvo::db::Ausfuehren(db(), "DROP TRIGGER kein_sperren");
    meldungen->Answer(MsgResult::Ok);
    dialog.Zurueck();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(selekt(lg), "X");
    EXPECT_EQ(selekt(gesperrt), " ");
}

TEST_F(Auswahl, ClosingASelectionAfterChangesOffersToTakeIt)
{
    QList<int> ids;
    TFSchiessartauswahl dialog(db(), *meldungen, AuswahlModusAuswahl, "", false, "", ids);
    dialog.SetAngehakt(lp, true);
    meldungen->Answer(MsgResult::Ok);
    // Closing by reject after a change asks whether to take the selection; Ok turns the close into
    // an accept that carries the ticks.
    dialog.reject();
    EXPECT_EQ(meldungen->texts, QStringList{QString::fromUtf8("Auswahl übernehmen?")});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ids, QList<int>({lp}));
}

TEST_F(Auswahl, ToolBarByMode)
{
    QList<int> ids;
    // In combination mode the filter "LG 10er Band" leaves lp out, the given help topic replaces
    // the default one, and the new and delete actions are hidden.
    TFSchiessartauswahl m1(db(), *meldungen, AuswahlModusKombination, "LG 10er Band", true, "SADUnzulaessigeKombination", ids);
    EXPECT_FALSE(m1.NeuAktion->isVisible());
    EXPECT_FALSE(m1.LoeschenAktion->isVisible());
    EXPECT_EQ(m1.Hilfethema(), "SADUnzulaessigeKombination");
    EXPECT_EQ(m1.Eintrag(lp), nullptr);
    TFSchiessartauswahl m2(db(), *meldungen, AuswahlModusBearbeiten, "", true, "", ids);
    // In edit mode the items have no check box; in lock mode the take-over action is hidden.
    EXPECT_FALSE(m2.Eintrag(lg)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(m2.LoeschenAktion->isVisible());
    TFSchiessartauswahl m3(db(), *meldungen, AuswahlModusSperren, "", true, "", ids);
    EXPECT_EQ(m3.TitelPanel->text(), "Schießarten-Sperren");
    EXPECT_FALSE(m3.UebernehmenAktion->isVisible());
}

TEST_F(Auswahl, EveryToolButtonOfTheModeIsShownWithoutOverflowMenu)
{
    // Each mode's toolbar is checked while the dialog is shown, because which actions fit depends
    // on the laid-out width.
    for (int modus : {AuswahlModusAuswahl, AuswahlModusKombination, AuswahlModusBearbeiten, AuswahlModusSperren}) {
        SCOPED_TRACE(modus);
        QList<int> ids;
        TFSchiessartauswahl dialog(db(), *meldungen, modus, "", true, "", ids);
        dialog.show();
        auto *leiste = dialog.findChild<QToolBar *>();
        ASSERT_TRUE(leiste);
        // NurImUeberlauf lists the actions that can be reached only through the overflow menu;
        // that list must be empty, with the dialog no wider than 1366.
        EXPECT_EQ(testing_support::NurImUeberlauf(*leiste), QStringList()) << "only reachable through the overflow menu";
        EXPECT_LE(dialog.width(), 1366);
        dialog.hide();
    }
}

TEST_F(Auswahl, NewTypeRefusesEmptyAndTooLongNames)
{
    // The list logic is used on its own here, without the dialog.
    TSchiessartAuswahl logik(db(), *meldungen, 2, "", true);
    // Each AnswerInput queues the text that the next input prompt returns.
    meldungen->AnswerInput("   ");
    EXPECT_FALSE(logik.NeueSchiessart());
    // A name of 31 characters is refused just like a blank one.
    meldungen->AnswerInput(QString(31, u'y'));
    EXPECT_FALSE(logik.NeueSchiessart());
    meldungen->CancelInput();
    EXPECT_FALSE(logik.NeueSchiessart());
    // Blank, overlong and cancelled input created nothing, so the count is still the three types
    // from SetUp.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk"), 3);
    meldungen->AnswerInput(" Neue LG ");
    const auto id = logik.NeueSchiessart();
    ASSERT_TRUE(id);
    // The name is stored trimmed, and the new row starts with whole-ring scoring.
    EXPECT_EQ(WettkZeile(*id).filter("Bezeichnung=").front(), "Bezeichnung=Neue LG");
    EXPECT_TRUE(WettkZeile(*id).contains("Ringauswertung=Ganze Ringe"));
}

TEST_F(Auswahl, DeletingATypeTakesItsOptionsAndResults)
{
    // An option row and a result of lg, which the deletion must take along.
    Einfuegen("INSERT INTO WK_option (DP_id, Option, Wert_float) VALUES (:id, 'Preis', 2)", {{":id", lg}});
    Einfuegen("INSERT INTO Starter (Startnr, Nachname) VALUES (1, 'Maier')");
    Einfuegen("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (1, :id)", {{":id", lg}});
    TSchiessartAuswahl logik(db(), *meldungen, 2, "", true);
    // With no type chosen, nothing is asked: the KeineAuswahl text is shown and false is returned.
    EXPECT_FALSE(logik.SchiessartLoeschen(std::nullopt));
    EXPECT_EQ(meldungen->texts.back(), TSchiessartAuswahl::KeineAuswahl());
    meldungen->Answer(MsgResult::Cancel);
    // Cancel on the question keeps the row.
    EXPECT_FALSE(logik.SchiessartLoeschen(lg));
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk"), 3);
    meldungen->Answer(MsgResult::Ok);
    // Ok removes the row together with its option rows and its results.
    EXPECT_TRUE(logik.SchiessartLoeschen(lg));
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Wettk"), 2);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM WK_option"), 0);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Ergebnis"), 0);
}

// Through the dialog's tool button: the series rows of the deleted type's
// results go as well; a series shared with another type's result stays.
TEST_F(Auswahl, DeletingATypeInTheDialogTakesTheSeriesOfItsResults)
{
    // eigene belongs to lg's result alone, while gemeinsam is linked through Zuordnung to both
    // lg's and lp's results.
    Einfuegen("INSERT INTO Starter (Startnr, Nachname) VALUES (1, 'Maier')");
    const int ergLg = Einfuegen("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (1, :id)", {{":id", lg}});
    const int ergLp = Einfuegen("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (1, :id)", {{":id", lp}});
    const int eigene = Einfuegen("INSERT INTO Scheiben (Summe) VALUES (95)");
    const int gemeinsam = Einfuegen("INSERT INTO Scheiben (Summe) VALUES (96)");
    Einfuegen("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 1, :s)", {{":e", ergLg}, {":s", eigene}});
    Einfuegen("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 2, :s)", {{":e", ergLg}, {":s", gemeinsam}});
    Einfuegen("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 1, :s)", {{":e", ergLp}, {":s", gemeinsam}});

    QList<int> ids;
    TFSchiessartauswahl dialog(db(), *meldungen, AuswahlModusBearbeiten, "", true, "", ids);
    dialog.show();
    dialog.ListViewSchiesartlist->setCurrentItem(dialog.Eintrag(lg));
    meldungen->Answer(MsgResult::Ok);
    // Triggering the action deletes the current item; the question names the type by its title.
    dialog.LoeschenAktion->trigger();
    EXPECT_EQ(meldungen->texts.back(), "LG Auflage wirklich löschen?");
    EXPECT_EQ(dialog.Eintrag(lg), nullptr);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Ergebnis WHERE DP_Id = :id", {{":id", lg}}), 0);
    // A series is removed only when no remaining result links to it: eigene goes, while gemeinsam
    // and lp's link to it stay.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Scheiben WHERE Sch_id = :id", {{":id", eigene}}), 0);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Scheiben WHERE Sch_id = :id", {{":id", gemeinsam}}), 1);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung WHERE Erg_id = :id", {{":id", ergLp}}), 1);
}

TEST_F(Auswahl, DeletingResultsOfOneTypeLeavesOtherTypesResults)
{
    Einfuegen("INSERT INTO Starter (Startnr, Nachname) VALUES (1, 'Maier')");
    // Each helper inserts one row and returns its id; a series is a Scheiben row plus the
    // Zuordnung row that links it to a result at position pos.
    auto ergebnis = [this](int dp) {
        return Einfuegen("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (1, :id)", {{":id", dp}});
    };
    auto serie = [this](int erg, int pos) {
        const int sch = Einfuegen("INSERT INTO Scheiben (Summe) VALUES (95)");
        Einfuegen("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :s)",
                  {{":e", erg}, {":p", pos}, {":s", sch}});
        return sch;
    };
    const int ergLg = ergebnis(lg);
    const int eigene = serie(ergLg, 1);
    const int ergLp = ergebnis(lp);
    serie(ergLp, 1);
    // A series shot as a combination counts for both types.
    const int gemeinsam = serie(ergLg, 2);
    Einfuegen("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 2, :s)", {{":e", ergLp}, {":s", gemeinsam}});
    // A result of another type without any series yet (e.g. just issued).
    const int leer = ergebnis(gesperrt);
    // An old orphaned series of nobody.
    Einfuegen("INSERT INTO Scheiben (Summe) VALUES (1)");

    TSchiessartAuswahl logik(db(), *meldungen, 2, "", true);
    // ErgebnisseLoeschen asks twice; the second question carries the count, here 1 for lg's single
    // result, and Cancel there deletes nothing.
    meldungen->Answer(MsgResult::Ok);
    meldungen->Answer(MsgResult::Cancel);
    EXPECT_FALSE(logik.ErgebnisseLoeschen(lg));
    EXPECT_EQ(meldungen->texts.back(), "1 Datensätze löschen?");
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Ergebnis"), 3);

    meldungen->Answer(MsgResult::Ok);
    meldungen->Answer(MsgResult::Ok);
    // With both questions answered Ok, only lg's result goes; the other results keep their rows
    // and links.
    EXPECT_TRUE(logik.ErgebnisseLoeschen(lg));
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Ergebnis WHERE DP_Id = :id", {{":id", lg}}), 0);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Ergebnis WHERE Erg_id = :id", {{":id", ergLp}}), 1);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Ergebnis WHERE Erg_id = :id", {{":id", leer}}), 1);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung WHERE Erg_id = :id", {{":id", ergLp}}), 2);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Scheiben WHERE Sch_id = :id", {{":id", eigene}}), 0);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Scheiben WHERE Sch_id = :id", {{":id", gemeinsam}}), 1);
    // There were four series before: eigene, lp's own, gemeinsam and the orphan; only eigene goes,
    // so 3 remain and the orphan is left alone.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Scheiben"), 3);

    // No results: said so, nothing deleted.
    meldungen->texts.clear();
    // lg has no results now, yet one question is still shown, followed by a second text, and false
    // comes back.
    meldungen->Answer(MsgResult::Ok);
    EXPECT_FALSE(logik.ErgebnisseLoeschen(lg));
    EXPECT_EQ(meldungen->texts.size(), 2);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Ergebnis"), 2);
}

} // namespace
