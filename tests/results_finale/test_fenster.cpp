// The final's windows as the user reaches them: "Final - Disziplinen" with
// its buttons and keys, the final window with its status bar, pages, menu
// and navigator, and the node "Finale" of the real main window.
#include "dfixture.h"

#include "core/database/competitiondb.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kernbereich.h"
#include "core/fenster/startup/aboutbox.h"
#include "core/mainmenu/menuknoten.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "core/settings/setupdat.h"
#include "results/fenster/auswertung/tfsortieren.h"
#include "results/fenster/ergebnisbereich.h"
#include "results/fenster/finale/finalestarten.h"
#include "results/fenster/finale/tffinalauswahl.h"
#include "results/fenster/finale/tffinale.h"
#include "shared/fenster/targets/scheibe.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStatusBar>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <tuple>

using namespace orvo;

namespace {

// Adds to the run fixture a way to act on modal windows. A modal window's own event loop blocks
// the call that opened it until it closes, so each step has to be queued with Dann before that
// call, and the flag it sets is checked only after the call returns.
class FensterFixture : public DurchgangFixture {
protected:
    // Runs `schritt` on the next modal window once it is shown (also a
    // window opened from the first one's step), closing it when the step
    // left it open.
    template <typename Fenster>
    void Dann(std::function<void(Fenster &)> schritt, bool *gesehen)
    {
        // A zero-delay timer fires on the next pass of whichever event loop is running, which is
        // the modal window's loop once it is shown. The lambda outlives Dann, so it captures
        // `schritt` by value; `gesehen` must point to a flag that lives until the timer has fired.
        QTimer::singleShot(0, [schritt, gesehen] {
            QWidget *w = QApplication::activeModalWidget();
            // Null both when no modal window is active and when the active one has a different
            // type.
            auto *f = qobject_cast<Fenster *>(w);
            *gesehen = f != nullptr;
            // A modal window of the wrong type is closed rather than left open, so the test cannot
            // hang in its loop; `gesehen` stays false and the step never runs.
            if (!f) {
                if (w)
                    w->close();
                return;
            }
            // A step may queue another Dann before it opens a nested window, as the selection
            // tests do for the final window.
            schritt(*f);
            // Rejecting ends the modal loop, so the opening call returns even when the step did
            // not close the window itself.
            if (f->isVisible())
                f->reject();
        });
    }
};

// --- "Final - Disziplinen" -----------------------------------------------------------------------

TEST_F(FensterFixture, NoDisciplineWithAFinal)
{
    DisziplinAnlegen(QStringLiteral("Luftgewehr"), -1);
    maschine = std::make_unique<TTreiberAmFake>(gtKR30U);
    bool gesehen = false;
    // Watches for any dialog at all; the expectation is that none is shown.
    Dann<QDialog>([](QDialog &) {}, &gesehen);
    FinaleStarten(true, [this] { return db(); }, *maschine->treiber, *meldungen);
    EXPECT_EQ(meldungen->texts, QStringList{kMeldungKeinFinale});
    // No modal loop ran, so the queued timer is still pending here; processing events lets it
    // fire, so `gesehen` is false because no dialog was found, not because the check never ran.
    QCoreApplication::processEvents();
    EXPECT_FALSE(gesehen);
}

TEST_F(FensterFixture, ChoosingOpensTheFinalByEnterDoubleClickAndButton)
{
    // Two disciplines; the grid lists "Auflage" in row 0 and "Luftpistole" in row 1, which the
    // three ways below depend on.
    DisziplinAnlegen(QStringLiteral("Auflage"), 4, QStringLiteral("LG 10er Band"));
    DisziplinAnlegen(QStringLiteral("Luftpistole"), 6, Scheibenname(Sch_LP));
    maschine = std::make_unique<TTreiberAmFake>(gtKR30U);

    // One way of choosing a discipline: a trace name, the action on the selection window, and the
    // expected window title suffix and target type.
    struct Weg {
        const char *name;
        std::function<void(TFFinalauswahl &)> waehlen;
        QString titel;
        int scheibe;
    };
    // Enter takes the current row, which is row 0 ("Auflage"); the double click and the button
    // both take row 1. The "LG 10er Band" target is expected to open with Sch_LGES.
    const std::vector<Weg> wege = {
        {"Enter", [](TFFinalauswahl &f) { QTest::keyClick(f.DBGrid1, Qt::Key_Return); }, "Auflage", Sch_LGES},
        {"Doppelklick",
         [](TFFinalauswahl &f) {
             // Press, double click, release, as the window system delivers them.
             const QPoint p = f.DBGrid1->visualRect(f.DBGrid1->model()->index(1, 0)).center();
             // Item views take mouse input on their viewport, not on the view itself, so every
             // event goes there.
             QWidget *v = f.DBGrid1->viewport();
             QTest::mousePress(v, Qt::LeftButton, {}, p);
             // The double click is built by hand and sent directly, between a QTest press and
             // release.
             QMouseEvent doppel(QEvent::MouseButtonDblClick, p, v->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
             QApplication::sendEvent(v, &doppel);
             QTest::mouseRelease(v, Qt::LeftButton, {}, p);
         },
         "Luftpistole", Sch_LP},
        {"Knopf",
         [](TFFinalauswahl &f) {
             // Selects the "Luftpistole" row first, because the button starts whatever row is
             // current.
             f.DBGrid1->setCurrentCell(1, 0);
             QTest::mouseClick(f.BitBtnStarten, Qt::LeftButton);
         },
         "Luftpistole", Sch_LP},
    };
    for (const Weg &weg : wege) {
        SCOPED_TRACE(weg.name);
        // Clears texts and help topics, so each way is judged only on its own messages.
        meldungen->Reset();
        bool auswahl = false, finale = false;
        Dann<TFFinalauswahl>(
            [&](TFFinalauswahl &f) {
                EXPECT_EQ(f.windowTitle(), "Final - Disziplinen");
                EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(1)->text(), "Anzahl");
                ASSERT_EQ(f.DBGrid1->rowCount(), 2);
                EXPECT_EQ(f.DBGrid1->item(0, 0)->text(), "Auflage");
                EXPECT_EQ(f.DBGrid1->item(0, 1)->text(), "4");
                // The help button records the topic that is checked once the selection has closed.
                QTest::mouseClick(f.BitBtnHilfe, Qt::LeftButton);
                // Queued before `weg.waehlen`, because choosing opens the final window modally
                // from inside this step.
                Dann<TFFinale>(
                    [&](TFFinale &fin) {
                        EXPECT_EQ(fin.windowTitle(), QStringLiteral("Finale durchführen: ") + weg.titel);
                        EXPECT_EQ(fin.PageControl1->currentIndex(), int(TFinalSeite::Rangliste));
                        EXPECT_EQ(int(fin.Scheibe1->Scheibentype()), weg.scheibe);
                        EXPECT_EQ(fin.Logik().Geraeteeinstellung.Scheibe, weg.scheibe);
                        EXPECT_EQ(fin.StatusBar1Panel[1]->text(), "Finalteilnehmer ermitteln");
                        // The final window must fit a 1366×768 screen.
                        EXPECT_LE(fin.width(), 1366);
                        EXPECT_LE(fin.height(), 768);
                        // The "Schliessen" menu action has to close the window itself; the hidden
                        // window is what ends its modal loop.
                        fin.Schliessen1->trigger();
                        EXPECT_FALSE(fin.isVisible());
                    },
                    &finale);
                // Returns only after the nested step has closed the final window; the outer Dann
                // then rejects the selection window if it is still visible.
                weg.waehlen(f);
            },
            &auswahl);
        // Runs the selection modally and returns once both queued steps have finished.
        FinaleStarten(true, [this] { return db(); }, *maschine->treiber, *meldungen);
        EXPECT_TRUE(auswahl);
        EXPECT_TRUE(finale);
        EXPECT_EQ(meldungen->helpTopics, QStringList{"Finalvorbereitung"});
        // No message box may appear on any of the three ways.
        EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
    }
}

TEST_F(FensterFixture, BackCancelsAndAnUnknownTargetOpensNothing)
{
    // "Tontaube" is a target the final cannot use, so the second round below opens no final
    // window.
    DisziplinAnlegen(QStringLiteral("Wurfscheibe"), 4, QStringLiteral("Tontaube"));
    maschine = std::make_unique<TTreiberAmFake>(gtKR30U);
    bool auswahl = false;
    // "Zurück" closes the selection without any message.
    Dann<TFFinalauswahl>([](TFFinalauswahl &f) { QTest::mouseClick(f.BitBtnZurueck, Qt::LeftButton); }, &auswahl);
    FinaleStarten(true, [this] { return db(); }, *maschine->treiber, *meldungen);
    EXPECT_TRUE(auswahl);
    EXPECT_TRUE(meldungen->texts.isEmpty());

    bool finale = false;
    Dann<TFFinalauswahl>(
        [&](TFFinalauswahl &f) {
            // Queued in case a final window opens. Because none does, this timer may fire only
            // after the selection has closed, which is why events are processed again before
            // `finale` is checked.
            Dann<TFFinale>([](TFFinale &) {}, &finale);
            QTest::keyClick(f.DBGrid1, Qt::Key_Enter);
        },
        &auswahl);
    FinaleStarten(true, [this] { return db(); }, *maschine->treiber, *meldungen);
    // The message about the target type replaces the final window.
    EXPECT_EQ(meldungen->texts, QStringList{kMeldungUngueltigerScheibentyp});
    QCoreApplication::processEvents();
    EXPECT_FALSE(finale);
}

// --- the final window -------------------------------------------------------------------------

class FinalFenster : public FensterFixture {
protected:
    void Oeffnen(int geraetetyp)
    {
        // A discipline with two finalist places, matching the 2 handed to Finale below.
        wb = DisziplinAnlegen(QStringLiteral("Luftgewehr Damen"), 2);
        for (int i = 1; i <= 3; ++i) {
            StarterAnlegen(i, QStringLiteral("Schütze%1").arg(i));
            // Ranks 1 to 3 get 390, 389 and 388 (391 - i), so only start numbers 1 and 2 reach a
            // two-place final.
            Rang(wb, i, i, 391.0 - i);
        }
        maschine = std::make_unique<TTreiberAmFake>(geraetetyp);
        // The final logic owns the database access; the window is built on top of it and keeps
        // references to it, the machine driver and the message sink.
        finale = std::make_unique<TFinale>([this] { return db(); }, *meldungen, Finale(wb, 2, "Luftgewehr Damen"));
        fenster = std::make_unique<TFFinale>(*finale, *maschine->treiber, *meldungen);
        fenster->Oeffnen(FinalGeraeteeinstellung(Sch_LGES), true);
        // Shown without a modal loop, so the tests can drive the window directly.
        fenster->show();
        QCoreApplication::processEvents();
    }

    // The window with its finalists determined, on the page "Manuell".
    TFFinale &ManuellMitFinalisten()
    {
        Oeffnen(gtKR30U);
        // Determines the finalists through the logic directly instead of through the status-bar
        // click.
        fenster->Logik().FinalteilnehmerErmitteln();
        fenster->PageControl1->setCurrentIndex(int(TFinalSeite::Manuell));
        QCoreApplication::processEvents();
        return *fenster;
    }

    void TearDown() override
    {
        // The window keeps references to objects the base fixture provides, so it is destroyed
        // before the base teardown runs.
        fenster.reset();
        DurchgangFixture::TearDown();
    }
    void StatusKlick()
    {
        QTest::mouseClick(fenster->StatusBar1, Qt::LeftButton, {}, fenster->StatusBar1->rect().center());
        // Lets the click's queued work finish before any check.
        QCoreApplication::processEvents();
    }
    // Advances the simulated machine and polls the final logic in steps, without real waiting.
    // `maxMs` counts 10 ms per step, so 60000 allows 6000 steps.
    bool Bis(const std::function<bool()> &bedingung, int maxMs = 60000)
    {
        for (int ms = 0; ms < maxMs; ms += 10) {
            if (bedingung())
                return true;
            maschine->Takt();
            fenster->Logik().Poll();
        }
        // One last event pass gives queued updates a chance before the condition is judged a final
        // time.
        QCoreApplication::processEvents();
        return bedingung();
    }
    std::unique_ptr<TFFinale> fenster;
};

TEST_F(FinalFenster, StatusBarDeterminesFinalistsThenReadsAPass)
{
    // The TQ 600 block machine, whose script below answers lane by lane.
    Oeffnen(gtTQRika);
    TFFinale &f = *fenster;
    EXPECT_EQ(f.windowTitle(), "Finale durchführen: Luftgewehr Damen");
    EXPECT_EQ(f.StatusBar1Panel[1]->text(), "Finalteilnehmer ermitteln");
    // The ranking stays empty until the finalists are determined.
    EXPECT_EQ(f.Rangliste1->count(), 0);

    StatusKlick();
    EXPECT_EQ(Finalisten(wb), (QStringList{"1/1 vk=390 fin=0 summe=390", "2/2 vk=389 fin=0 summe=389"}));
    EXPECT_EQ(f.StatusBar1Panel[1]->text(), "-> Ringlesen 1.Finalschuss");
    ASSERT_EQ(f.Rangliste1->count(), 2);
    // Each entry shows the name and club, ten placeholders for shots not yet read, then
    // qualification, final, total and lane.
    EXPECT_EQ(f.Rangliste1->item(0)->text(),
              "Schütze1, Eva  (SV Berg)\n...  ...  ...  ...  ...  ...  ...  ...  ...  ...  \n"
              "VK: 390,0   Fi: 0,0   390,0   Stand 1");

    // The second determination asks first.
    meldungen->Answer(MsgResult::Cancel);
    f.Finalteilnehmerermitteln1->trigger();
    EXPECT_EQ(meldungen->texts, QStringList{kFrageFinalteilnehmerLoeschen});

    // A pass: the TQ 600 machine delivers one block per lane.
    Skript("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend frame(record(10.3 25.0 0 25))\nexpect <ACK>\n"
           "expect <ENQ>\nsend frame(record(9.8 120.5 120 -11))\nexpect <ACK>\nexpect <0xD0>\n");
    // The second click starts the reading of the first final shot.
    StatusKlick();
    ASSERT_TRUE(f.Logik().FinalLaeuft());
    EXPECT_EQ(f.PageControl1->currentIndex(), int(TFinalSeite::Auswertung));
    EXPECT_FALSE(f.PageControl1->tabBar()->isEnabled()) << "no page change during a pass";
    EXPECT_FALSE(f.UpDown1->isEnabled());
    // Runs the machine until the logic prompts for lane 2, the second block.
    ASSERT_TRUE(Bis([&] { return f.Logik().Panel0() == "Stand: 2Scheibeeinlegen (Schütze2)"; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.StatusBar1Panel[1]->text(), " Stand 2 übergehen");
    // A block machine shows the lane being read at once.
    EXPECT_EQ(f.Panel1->text(), "Schütze2, Eva");
    // The edits show lane 2's data; the qualification result appears with a German decimal comma.
    EXPECT_EQ(f.DBEditStand->text(), "2");
    EXPECT_EQ(f.DBEditVorkampf->text(), "389,0");
    ASSERT_TRUE(Bis([&] { return !f.Logik().FinalLaeuft(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.PageControl1->currentIndex(), int(TFinalSeite::Rangliste));
    // After the pass the counter moves to shot 2; its maximum stays at ten shots.
    EXPECT_EQ(f.StatusBar1Panel[1]->text(), "-> Ringlesen 2. Finalschuss");
    EXPECT_EQ(f.UpDown1->value(), 2);
    EXPECT_EQ(f.UpDown1->maximum(), 10) << "there are ten final shot columns";
    // The first value of each record becomes that lane's shot: 390 + 10.3 = 400.3 and 389 + 9.8 =
    // 398.8.
    EXPECT_EQ(Finalisten(wb), (QStringList{"1/1 vk=390 fin=10.3 summe=400.3", "2/2 vk=389 fin=9.8 summe=398.8"}));

    f.Hilfe1->trigger();
    EXPECT_EQ(meldungen->helpTopics, QStringList{"Finalvorbereitung"});
}

TEST_F(FinalFenster, ManualPageSavesThroughTheNavigator)
{
    TFFinale &f = ManuellMitFinalisten();
    EXPECT_EQ(f.LabelName->text(), "Schütze1, Eva");
    EXPECT_EQ(f.EditStartnr->text(), "1");

    // Bad input: told, nothing stored, the edits stay.
    QTest::keyClicks(f.EditR[0], "11");
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbPost], Qt::LeftButton);
    ASSERT_EQ(meldungen->texts.size(), 1);
    EXPECT_TRUE(meldungen->texts[0].contains("1. Finalschuss"));
    EXPECT_EQ(f.EditR[0]->text(), "11");
    EXPECT_EQ(Finalisten(wb).value(0), "1/1 vk=390 fin=0 summe=390");

    // keyClicks appends, so the rejected "11" must be cleared first.
    f.EditR[0]->clear();
    QTest::keyClicks(f.EditR[0], "10,4");
    QTest::keyClicks(f.EditStechrang, "1");
    // Moving on saves the row, as the navigator does.
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbNext], Qt::LeftButton);
    EXPECT_EQ(Finalisten(wb).value(0), "1/1 vk=390 fin=10.4 summe=400.4");
    EXPECT_EQ(f.EditStartnr->text(), "2");
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbFirst], Qt::LeftButton);
    // Going back shows the stored shot and shoot-off rank, proving the move forward saved them.
    EXPECT_EQ(f.EditR[0]->text(), "10,4");
    EXPECT_EQ(f.EditStechrang->text(), "1");

    // Leaving the page for the ranking shows the new order.
    f.PageControl1->setCurrentIndex(int(TFinalSeite::Rangliste));
    QCoreApplication::processEvents();
    // The ranking page is rebuilt on entry and now shows the typed shoot-off rank.
    EXPECT_TRUE(f.Rangliste1->item(0)->text().contains("Stechrang 1"));
}

TEST_F(FinalFenster, ManualPageRefusesASecondRowOfAFinalist)
{
    TFFinale &f = ManuellMitFinalisten();
    const QStringList vorher = Finalisten(wb);
    ASSERT_EQ(vorher.size(), 2);

    struct Fall {
        const char *name;
        TFFinale::TNavi vorher;   // the row typed into
        const char *startnr;
    };
    // Both cases give start number 1, which lane 1 already holds: once on a newly inserted row,
    // and once on lane 2's row renumbered.
    for (const Fall &fall : {Fall{"a new row", TFFinale::nbInsert, "1"}, Fall{"the second row renumbered", TFFinale::nbLast, "1"}}) {
        SCOPED_TRACE(fall.name);
        meldungen->texts.clear();
        QTest::mouseClick(f.DBNavigator1[fall.vorher], Qt::LeftButton);
        f.EditStartnr->clear();
        QTest::keyClicks(f.EditStartnr, fall.startnr);
        // A new row also gets the qualification result and lane that existing rows already carry.
        if (fall.vorher == TFFinale::nbInsert) {
            QTest::keyClicks(f.EditVorkampf, "380");
            QTest::keyClicks(f.EditStandnr, "3");
        }
        QTest::mouseClick(f.DBNavigator1[TFFinale::nbPost], Qt::LeftButton);
        EXPECT_EQ(meldungen->texts, QStringList{"Die Startnummer 1 ist bereits Finalteilnehmer (Stand 1)."});
        // The refused save leaves the stored finalists unchanged.
        EXPECT_EQ(Finalisten(wb), vorher);
        // Cancel throws away the edits, so the next case starts from the stored rows.
        QTest::mouseClick(f.DBNavigator1[TFFinale::nbCancel], Qt::LeftButton);
    }

    // The finalist's own row is saved as before.
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbFirst], Qt::LeftButton);
    // Lane 1's own start number is no duplicate of itself, so its row saves.
    QTest::keyClicks(f.EditR[0], "9,5");
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbPost], Qt::LeftButton);
    EXPECT_EQ(Finalisten(wb).value(0), "1/1 vk=390 fin=9.5 summe=399.5");
}

TEST_F(FinalFenster, ManualPageDropsANewRowLeftUntouched)
{
    TFFinale &f = ManuellMitFinalisten();
    const QStringList vorher = Finalisten(wb);

    // "+" and then on to the next row, or to another page and back: no
    // message, nothing stored, the rows are shown again.
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbInsert], Qt::LeftButton);
    EXPECT_EQ(f.LabelName->text(), "Neuer Finalteilnehmer");
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbNext], Qt::LeftButton);
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join("|").toStdString();
    EXPECT_EQ(f.EditStartnr->text(), "2");

    QTest::mouseClick(f.DBNavigator1[TFFinale::nbInsert], Qt::LeftButton);
    // Leaving the page and coming back also drops the untouched new row.
    f.PageControl1->setCurrentIndex(int(TFinalSeite::Rangliste));
    f.PageControl1->setCurrentIndex(int(TFinalSeite::Manuell));
    QCoreApplication::processEvents();
    EXPECT_NE(f.LabelName->text(), "Neuer Finalteilnehmer");
    EXPECT_FALSE(f.EditStartnr->text().isEmpty());
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbFirst], Qt::LeftButton);
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join("|").toStdString();
    EXPECT_EQ(f.EditStartnr->text(), "1");
    EXPECT_EQ(Finalisten(wb), vorher);
}

TEST_F(FinalFenster, RankingPageOrdersEqualTotalsByFinalThenShootOff)
{
    Oeffnen(gtKR30U);
    TFFinale &f = *fenster;
    f.Logik().FinalteilnehmerErmitteln();
    struct Fall {
        const char *name;
        double vorkampf1, fin1;   // lane 1 (Schütze1)
        QVariant stechrang1;
        double vorkampf2, fin2;   // lane 2 (Schütze2)
        QVariant stechrang2;
        const char *erster;
    };
    // Totals: 390 + 100 and 389 + 101 both make 490, and the better final (101) wins. With equal
    // totals and finals, shoot-off rank 1 beats rank 2, and rank 1 also beats a missing rank. With
    // nothing to decide, lane order puts lane 1 first.
    const std::vector<Fall> faelle{
        {"the better final first", 390, 100.0, QVariant(), 389, 101.0, QVariant(), "Schütze2"},
        {"shoot-off ranks", 390, 100.0, 2, 390, 100.0, 1, "Schütze2"},
        {"only the winner's shoot-off rank typed in", 390, 100.0, QVariant(), 390, 100.0, 1, "Schütze2"},
        {"nothing decides: by lane", 390, 100.0, QVariant(), 390, 100.0, QVariant(), "Schütze1"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Writes both lanes straight into the table, with Summe kept as qualification plus final.
        for (const auto &[stand, vk, fin, stech] :
             {std::tuple{1, fall.vorkampf1, fall.fin1, fall.stechrang1}, std::tuple{2, fall.vorkampf2, fall.fin2, fall.stechrang2}})
            db::Ausfuehren(db(),
                           QStringLiteral("UPDATE Scheibenfin SET Vorkampf = :vk, FinErg = :fin, Summe = :s, Stechrang = :st "
                                          "WHERE wb_id = :wb AND Standnr = :stand"),
                           {{":vk", vk}, {":fin", fin}, {":s", vk + fin}, {":st", stech}, {":wb", wb}, {":stand", stand}});
        // Switching to another page and back makes the ranking page reload the rows just written.
        f.PageControl1->setCurrentIndex(int(TFinalSeite::Manuell));
        f.PageControl1->setCurrentIndex(int(TFinalSeite::Rangliste));
        QCoreApplication::processEvents();
        ASSERT_EQ(f.Rangliste1->count(), 2);
        EXPECT_TRUE(f.Rangliste1->item(0)->text().startsWith(QString::fromUtf8(fall.erster)))
            << f.Rangliste1->item(0)->text().toStdString();
    }
}

TEST_F(FinalFenster, ClosingByTheFrameDuringAPassEndsIt)
{
    Oeffnen(gtKR30U);
    TFFinale &f = *fenster;
    f.Logik().FinalteilnehmerErmitteln();
    // Kalvo login, one message, then an exchange that the fake must still see after the window is
    // closed.
    Skript(ringlesetest::kKalvoAnmeldung + ringlesetest::Meldung("WSC=1")
           + "expect <ENQ>\nsend <STX>\nexpect frame(\"ABR\")\nsend <ACK>\n");
    StatusKlick();
    ASSERT_TRUE(Bis([&] { return f.Logik().Panel2() == "Bitte Scheibe einlegen"; }));
    // Closing the window by its frame has to stop the pass at once, before the machine is driven
    // again.
    f.close();
    EXPECT_FALSE(f.Logik().FinalLaeuft());
    // Runs the machine until the fake has consumed its whole script, or fails with the fake's
    // error.
    ASSERT_TRUE(Bis([&] { return maschine->fake->Done(); }, 20000)) << maschine->fake->Error().toStdString();
}

// Final results typed on "Manuell" mark the discipline as one with new
// results: "Sortieren" offers it ticked, and its run ranks the finalist by
// the total with the final.
TEST_F(FinalFenster, FinalResultsOfferTheDisciplineTickedInSorting)
{
    Oeffnen(gtKR30U);
    TFFinale &f = *fenster;
    // The qualification: one series of each starter, 390, 389 and 388.
    const int dp = db::Wert(db(), QStringLiteral("SELECT Wert_In FROM Wettb_Opt_def WHERE ERGLIST_ID = :wb AND Option = 'DP_ID'"),
                            {{":wb", wb}})
                       ->toInt();
    for (int nr = 1; nr <= 3; ++nr) {
        const int erg = Einfuegen(QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)"),
                                  {{":nr", nr}, {":dp", dp}});
        // 391 - nr gives 390, 389 and 388.
        const int sch = Einfuegen(QStringLiteral("INSERT INTO Scheiben (Summe, AE_datum) VALUES (:s, '2026-12-12T10:00:00')"),
                                  {{":s", 391 - nr}});
        db::Ausfuehren(db(), QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 1, :s)"),
                       {{":e", erg}, {":s", sch}});
    }
    TSetupdat setupdat;
    TFSortieren sortieren([this] { return db(); }, setupdat, *meldungen);
    // A fixed clock on the same day as the results' timestamps.
    sortieren.SetLaufOptionen([] { return QDateTime(QDate(2026, 12, 12), QTime(12, 0)); }, {});
    // Lists the disciplines offered, with "x " marking a ticked one.
    const auto liste = [&sortieren] {
        QStringList out;
        for (int i = 0; i < sortieren.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = sortieren.ListView1->topLevelItem(i);
            out << (item->checkState(0) == Qt::Checked ? "x " : "  ") + item->text(0);
        }
        return out;
    };
    // Sorting runs in the background, so the helper polls until it stops (up to 10 s) before
    // refreshing the list.
    const auto auswerten = [&] {
        sortieren.ASortieren->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!sortieren.Laeuft(), 10000);
        sortieren.ARefresh->trigger();
    };
    sortieren.show();
    // New results make the discipline ticked; after a run it is unticked.
    EXPECT_EQ(liste(), QStringList{"x Luftgewehr Damen"});
    auswerten();
    EXPECT_EQ(liste(), QStringList{"  Luftgewehr Damen"});

    // A click on the status bar determines the finalists: the ranking is to be made anew.
    StatusKlick();
    ASSERT_EQ(Finalisten(wb), (QStringList{"1/1 vk=390 fin=0 summe=390", "2/2 vk=389 fin=0 summe=389"}));
    sortieren.ARefresh->trigger();
    EXPECT_EQ(liste(), QStringList{"x Luftgewehr Damen"});
    auswerten();
    EXPECT_EQ(liste(), QStringList{"  Luftgewehr Damen"});

    // The second finalist's final rings typed on "Manuell" and saved.
    f.PageControl1->setCurrentIndex(int(TFinalSeite::Manuell));
    QCoreApplication::processEvents();
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbLast], Qt::LeftButton);
    ASSERT_EQ(f.EditStartnr->text(), "2");
    // 10.6 + 10.1 = 20.7, and 389 + 20.7 = 409.7.
    QTest::keyClicks(f.EditR[0], "10,6");
    QTest::keyClicks(f.EditR[1], "10,1");
    QTest::mouseClick(f.DBNavigator1[TFFinale::nbPost], Qt::LeftButton);
    ASSERT_EQ(Finalisten(wb).value(1), "2/2 vk=389 fin=20.7 summe=409.7");
    EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();

    sortieren.ARefresh->trigger();
    EXPECT_EQ(liste(), QStringList{"x Luftgewehr Damen"});
    EXPECT_EQ(sortieren.StatusBar1->currentMessage(), QStringLiteral("Neue Ergebnisse in einer Disziplin"));
    sortieren.ASortieren->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!sortieren.Laeuft(), 10000);
    // After sorting, start number 2 with 409.7 outranks start number 1's 390.
    const auto erster = db::Zeilen(db(), QStringLiteral("SELECT Startnr, HauptErg FROM Raenge WHERE ErgListID = :wb AND Rang = 1"),
                                   {{":wb", wb}});
    ASSERT_EQ(erster.size(), 1u);
    EXPECT_EQ(erster[0].value(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(erster[0].value(1).toDouble(), 409.7);
}

// --- the node of the main window ---------------------------------------------------------------

class FinaleKnoten : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes any leftover settings file and database, so every test starts from a newly
        // created database.
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        kontext = std::make_unique<TKestrionKontext>(meldungen);
        // Each area registers its parts on the context before the startup sequence runs; the main
        // window has to exist afterwards.
        bereiche.push_back(std::make_unique<TKernBereich>(splash));
        bereiche.push_back(std::make_unique<TErgebnisBereich>());
        for (const auto &b : bereiche)
            b->Registrieren(*kontext);
        // Startup progress text is ignored.
        RunStartupSequence(kontext->Start.Schritte(), [](const QString &) {});
        ASSERT_TRUE(kontext->Haupt);
    }
    void TearDown() override
    {
        // The areas are released before the context they registered on, and the database file is
        // removed last.
        bereiche.clear();
        kontext.reset();
        QFile::remove(DefaultCompetitionDatabasePath());
    }
    testing_support::ScriptedMessages meldungen;
    // Declared before `kontext` and `bereiche`, so it is destroyed after them, because members are
    // destroyed in reverse order; the core area is built with it.
    TAboutBox splash;
    std::unique_ptr<TKestrionKontext> kontext;
    std::vector<std::unique_ptr<TBereich>> bereiche;
};

TEST_F(FinaleKnoten, NodeOpensTheChoiceOfTheDiscipline)
{
    const QSqlDatabase d = kontext->Verbindung();
    const int id = db::Ausfuehren(d, "INSERT INTO Wettb_def (Titel, Sortierung) VALUES ('LG Finale', 'm.ringe')")
                       .lastInsertId()
                       .toInt();
    // A discipline with a final of eight; the menu is built after the insert, so the Finale node
    // is shown.
    db::Ausfuehren(d, "INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'FINALE', 8)",
                   {{":id", id}});
    TFHaupt &haupt = *kontext->Haupt;
    haupt.MenueAufbauen();
    haupt.show();
    ASSERT_TRUE(kontext->Menue.IsShown(knoten::Finale));
    bool gesehen = false;
    // Captures by reference; this is valid because ClickNode returns only after the modal
    // selection window has closed.
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<TFFinalauswahl *>(QApplication::activeModalWidget());
        gesehen = f != nullptr;
        if (f) {
            // The selection grid lists the discipline that was just inserted.
            EXPECT_EQ(f->DBGrid1->item(0, 0)->text(), "LG Finale");
            f->reject();
        } else if (QWidget *w = QApplication::activeModalWidget()) {
            w->close();
        }
    });
    // Clicking the node must open the discipline selection modally, without any message.
    haupt.ClickNode(knoten::Finale);
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();
}

} // namespace
