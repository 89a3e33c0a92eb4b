// The result correction window: find a starter by number and by name, the
// context-menu actions, a series dropped on another result, the editable
// series grid, the digits dialog by double click, and the menu node.
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kestrionkontext.h"
#include "core/mainmenu/menuknoten.h"
#include "results/fenster/ergebnisbereich.h"
#include "results/fenster/korrektur/tfdatenkorr.h"
#include "results/fenster/korrektur/tfdatkorr2.h"
#include "results/fenster/korrektur/tfwscheibenauswahl.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/fenster/targets/scheibe.h"
#include "platform/delphi.h"
#include "platform/german.h"
#include "speicherfixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <functional>
#include <vector>

using namespace orvo;

namespace {

// Opens TFDatenkorr on the fixture's database, with its context menus answered from the test
// instead of shown.
class FensterDatenkorr : public SpeicherFixture {
protected:
    void SetUp() override
    {
        SpeicherFixture::SetUp();
        // A name with an apostrophe checks that the name search handles quotes in the text.
        orvo::db::Ausfuehren(db(), "INSERT INTO Starter (Startnr, Nachname, Vorname) VALUES (9, 'O''Brien', 'Liam')");
        orvo::db::Ausfuehren(db(), "UPDATE Wettk SET ScheibenKZ = 'A1' WHERE DP_ID = :a", {{":a", a}});
        orvo::db::Ausfuehren(db(), "UPDATE Wettk SET ScheibenKZ = 'B1' WHERE DP_ID = :b", {{":b", b}});
        orvo::db::Ausfuehren(db(), "UPDATE Wettk SET ScheibenKZ = 'C1' WHERE DP_ID = :c", {{":c", c}});
        // Starter 8 gets an A result with two series and a B result without series; their ids are
        // kept for the link queries.
        ergA = Vorhanden(8, a, 2);
        ergB = Vorhanden(8, b, 0);
        // Every series gets ring 90 and Teiler 25000 in slot 1, which the grid shows as "9,0" and
        // the digits dialog as "9,0" and "250,0".
        orvo::db::Ausfuehren(db(), "UPDATE Scheiben SET R1 = 90, T1 = 25000, W1 = 0, F1 = 1, Summe = 9");
        fenster = std::make_unique<TFDatenkorr>([this] { return db(); }, rueckfragen);
        // Records every visible action, with " (aus)" added to disabled ones, then returns the
        // action whose text equals waehlen; with no match it returns nullptr, as if the popup
        // closed without a choice.
        fenster->MenueZeigen = [this](QMenu &menue, const QPoint &) -> QAction * {
            gezeigt.clear();
            for (QAction *a : menue.actions())
                if (a->isVisible())
                    gezeigt << a->text() + (a->isEnabled() ? "" : " (aus)");
            for (QAction *a : menue.actions())
                if (a->text() == waehlen)
                    return a;
            return nullptr;
        };
        fenster->show();
        // Key clicks and focus checks need the window to be the active window.
        QApplication::setActiveWindow(fenster.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    }
    void TearDown() override
    {
        // The window is destroyed before the fixture's own teardown runs.
        fenster.reset();
        SpeicherFixture::TearDown();
    }
    void Suchen(QLineEdit *feld, const QString &text)
    {
        feld->setFocus();
        // Selecting everything first lets the typed text replace the field's content; Return
        // starts the search.
        feld->selectAll();
        QTest::keyClicks(feld, text);
        QTest::keyClick(feld, Qt::Key_Return);
    }
    // Display texts of one column, top to bottom.
    QStringList Spalte(QTableView *g, int spalte) const
    {
        QStringList out;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            out << g->model()->index(r, spalte).data().toString();
        return out;
    }
    // Asks for the grid's context menu, so that MenueZeigen records it, then triggers the matching
    // enabled and visible action of that grid's popup: PopupSerien for DBGrid3, PopupErgebnisse
    // for the others.
    void Kontext(QTableView *g, const QString &aktion)
    {
        waehlen = aktion;
        emit g->customContextMenuRequested(QPoint(5, 5));
        for (QAction *a : (g == fenster->DBGrid3 ? fenster->PopupSerien : fenster->PopupErgebnisse)->actions())
            if (a->text() == aktion && a->isEnabled() && a->isVisible())
                a->trigger();
    }

    std::unique_ptr<TFDatenkorr> fenster;
    int ergA = 0, ergB = 0;
    // Text of the action that MenueZeigen returns.
    QString waehlen;
    // Actions of the menu that was shown last.
    QStringList gezeigt;
};

TEST_F(FensterDatenkorr, FindAStarterByNumberAndByNameWithAnApostrophe)
{
    EXPECT_EQ(fenster->windowTitle(), "FDatenkorr");
    // The number field starts at "1", and every starter is listed.
    EXPECT_EQ(fenster->Edit1->text(), "1");
    EXPECT_EQ(Spalte(fenster->DBGrid1, 0), QStringList({"7", "8", "9"}));
    EXPECT_FALSE(fenster->DBGrid2->isVisible()) << "results are shown after a starter is chosen";

    Suchen(fenster->Edit1, "8");
    EXPECT_EQ(fenster->Startnummer(), 8);
    ASSERT_TRUE(fenster->DBGrid2->isVisible());
    EXPECT_EQ(Spalte(fenster->DBGrid2, 0), QStringList({"A", "B"}));
    // The first of starter 8's two results is selected, and its series show the ring 90 set in
    // SetUp.
    EXPECT_EQ(fenster->Panel4->text(), "1 of 2");
    EXPECT_EQ(Spalte(fenster->DBGrid3, 0), QStringList({"1", "2"}));
    EXPECT_EQ(Spalte(fenster->DBGrid3, 1), QStringList({"9,0", "9,0"}));

    // A failed number search leaves the current starter and its results in place.
    Suchen(fenster->Edit1, "99");
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Nummer nicht gefunden!!"});
    EXPECT_EQ(fenster->Startnummer(), 8) << "the results of the current starter are shown also after a failed search";
    EXPECT_TRUE(fenster->DBGrid2->isVisible());

    rueckfragen.log.clear();
    Suchen(fenster->Edit2, "O'B");
    EXPECT_EQ(fenster->Startnummer(), 9);
    EXPECT_EQ(Spalte(fenster->DBGrid1, 2), QStringList({"Huber", "Maier", "O'Brien"})) << "ordered by name";
    // The stored name is "Huber", so the lower-case search fails.
    Suchen(fenster->Edit2, "huber");
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Name wurde nicht gefunden!!"}) << "case as typed";

    // Scrolling the starters hides the results.
    fenster->ZeileWaehlen(0, 0);
    EXPECT_FALSE(fenster->DBGrid2->isVisible());
    EXPECT_FALSE(fenster->DBGrid3->isVisible());
}

TEST_F(FensterDatenkorr, ContextMenusAddDeleteCopyAndPaste)
{
    Suchen(fenster->Edit1, "8");
    // "Neue Schießart" through the picker; a type the starter has is refused.
    fenster->ScheibenartWaehlen = [this](const QString &ueberschrift, int &dpId) {
        EXPECT_EQ(ueberschrift, "Neue Schießart auswählen");
        dpId = c;
        return true;
    };
    Kontext(fenster->DBGrid2, "Neue Schießart");
    // Paste is disabled while nothing has been copied.
    EXPECT_EQ(gezeigt, QStringList({"Neue Schießart", "Schießart löschen", "Einfügen (aus)"}));
    EXPECT_EQ(Spalte(fenster->DBGrid2, 0), QStringList({"A", "B", "C"}));
    Kontext(fenster->DBGrid2, "Neue Schießart");
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Wettbewerb ist bereits vorhanden"});

    // Copy series 2 of A, paste it onto B; pasting it again is refused.
    rueckfragen.log.clear();
    // Grid 1 row 0 selects result A and grid 2 row 1 selects its second series.
    fenster->ZeileWaehlen(1, 0);
    fenster->ZeileWaehlen(2, 1);
    Kontext(fenster->DBGrid3, "Kopieren");
    // "Ändern" is missing without the reading window's driver; compare the last test, where it is
    // present.
    EXPECT_EQ(gezeigt, QStringList({"Ändern Ziffern", "löschen", "Kopieren", "Neu"})) << "no graphic edit without the reading window";
    // Grid 1 row 1 selects B, the paste target.
    fenster->ZeileWaehlen(1, 1);
    Kontext(fenster->DBGrid2, "Einfügen");
    EXPECT_EQ(Spalte(fenster->DBGrid3, 0), QStringList({"1"}));
    EXPECT_EQ(fenster->ErgId(), ergB) << "the target result is located";
    // The same series cannot be linked twice to one result.
    Kontext(fenster->DBGrid2, "Einfügen");
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: " + TDatenkorrektur::DoppeltText()});

    // "löschen" on B's series (only the link), then "Neu" gives position 1.
    rueckfragen.log.clear();
    Kontext(fenster->DBGrid3, "löschen");
    EXPECT_EQ(rueckfragen.log, QStringList{"Frage: 1. Serie von \"B\" bei Startnr:8 wirklich löschen?"});
    EXPECT_EQ(fenster->DBGrid3->model()->rowCount(), 0);
    Kontext(fenster->DBGrid3, "Neu");
    EXPECT_EQ(Spalte(fenster->DBGrid3, 0), QStringList({"1"}));
    // Three series rows: A's two, plus the one added by "Neu". "löschen" removed only B's link,
    // not the row.
    EXPECT_EQ(Zeilen("Scheiben"), 3);

    // "Schießart löschen" with Cancel keeps it, with OK deletes it.
    rueckfragen.log.clear();
    // Cancel for the first delete question, OK for the second.
    rueckfragen.antworten = {false, true};
    Kontext(fenster->DBGrid2, "Schießart löschen");
    EXPECT_EQ(Spalte(fenster->DBGrid2, 0), QStringList({"A", "B", "C"}));
    Kontext(fenster->DBGrid2, "Schießart löschen");
    EXPECT_EQ(Spalte(fenster->DBGrid2, 0), QStringList({"A", "C"}));
    EXPECT_EQ(rueckfragen.log.size(), 2);
    EXPECT_EQ(rueckfragen.log.front(), "Frage: \"B\" bei Startnr:8 wirklich löschen?");
}

TEST_F(FensterDatenkorr, DroppedSeriesAsksAndShiftMovesCtrlCopies)
{
    Suchen(fenster->Edit1, "8");
    fenster->ZeileWaehlen(2, 0);
    // Id of the series that is dragged in every round.
    const int serie = *fenster->SchId();
    // Reselects the source so the press records the held keys, then sends a drag enter and a drop
    // with the series id in SerienMime onto B's row in DBGrid2.
    auto ablegen = [&](Qt::KeyboardModifiers tasten) {
        // Press on the series (the keys held are remembered), drop on B.
        fenster->ZeileWaehlen(1, 0);
        fenster->ZeileWaehlen(2, 0);
        const QRect quelle = fenster->DBGrid3->visualRect(fenster->DBGrid3->model()->index(0, 0));
        QTest::mousePress(fenster->DBGrid3->viewport(), Qt::LeftButton, tasten, quelle.center());
        QTest::mouseRelease(fenster->DBGrid3->viewport(), Qt::LeftButton, tasten, quelle.center());
        QMimeData mime;
        mime.setData(TFDatenkorr::SerienMime(), QByteArray::number(serie));
        const QPoint ziel = fenster->DBGrid2->visualRect(fenster->DBGrid2->model()->index(1, 0)).center();
        QDragEnterEvent enter(ziel, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, tasten);
        QApplication::sendEvent(fenster->DBGrid2->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(ziel), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, tasten);
        QApplication::sendEvent(fenster->DBGrid2->viewport(), &drop);
    };

    // Without a choice the popup offers copy and move, the title reports both ids, and nothing is
    // linked to B.
    waehlen = QString();   // the popup closed without a choice
    ablegen(Qt::NoModifier);
    EXPECT_EQ(gezeigt, QStringList({"Hierher kopieren", "Hierher verschieben"}));
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("You dragged \"%1\" to \"%2\"").arg(serie).arg(b));
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung WHERE Erg_id = :b", {{":b", ergB}}), 0);

    waehlen = "Hierher kopieren";
    ablegen(Qt::NoModifier);
    // Copying keeps the link to A and adds one to B, giving two links.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung WHERE Scheiben_id = :s", {{":s", serie}}), 2);

    gezeigt.clear();
    rueckfragen.log.clear();
    // Ctrl copies without a menu; since B already has the series from the last round, the copy is
    // refused.
    ablegen(Qt::ControlModifier);
    EXPECT_TRUE(gezeigt.isEmpty()) << "Ctrl copies at once";
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: " + TDatenkorrektur::DoppeltText()}) << "never linked twice";

    // Shift moves: series 2 of A goes to B.
    orvo::db::Ausfuehren(db(), "DELETE FROM Zuordnung WHERE Erg_id = :b", {{":b", ergB}});
    ablegen(Qt::ShiftModifier);
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung WHERE Scheiben_id = :s", {{":s", serie}}), 1);
    // Anzahl returns the first column of the first row, here the one remaining Erg_id.
    EXPECT_EQ(Anzahl("SELECT Erg_id FROM Zuordnung WHERE Scheiben_id = :s", {{":s", serie}}), ergB);
}

TEST_F(FensterDatenkorr, SeriesGridAcceptsOnlyNumbersAndDatesAndPostsOrCancels)
{
    Suchen(fenster->Edit1, "8");
    QTableView *g = fenster->DBGrid3;
    const int serie = *fenster->SchId();
    // Writes through the grid's model into row 0; a refused value makes setData return false and
    // logs a message.
    auto setzen = [&](int spalte, const QString &text) { return g->model()->setData(g->model()->index(0, spalte), text); };
    EXPECT_FALSE(setzen(3, "neun"));   // R1
    EXPECT_FALSE(setzen(0, "1,5"));    // Pos
    EXPECT_FALSE(setzen(2, "gestern")); // AE_datum
    EXPECT_EQ(rueckfragen.log.size(), 3);
    EXPECT_TRUE(rueckfragen.log[0].startsWith("Fehler: \"neun\" ist keine ganze Zahl"));
    EXPECT_TRUE(rueckfragen.log[2].startsWith("Fehler: \"gestern\" ist kein gültiges Datum"));

    EXPECT_TRUE(setzen(3, "100"));
    EXPECT_TRUE(setzen(2, "11.05.2024 14:30:05"));
    // Cancel drops both pending cells, so R1 shows 90 again.
    fenster->NavCancel->click();
    EXPECT_EQ(g->model()->index(0, 3).data().toString(), "90") << "cancel drops the typed cells";
    EXPECT_TRUE(setzen(3, "100"));
    EXPECT_TRUE(setzen(2, "11.05.2024 14:30:05"));
    // Post writes both cells; the date is stored as ISO text and shown in German form.
    fenster->NavPost->click();
    const auto r = orvo::db::Zeilen(db(), "SELECT R1, AE_datum FROM Scheiben WHERE Sch_id = :s", {{":s", serie}}).front();
    EXPECT_EQ(r.value(0).toInt(), 100);
    EXPECT_EQ(r.value(1).toString(), "2024-05-11T14:30:05");
    EXPECT_EQ(g->model()->index(0, 2).data().toString(), "11.05.2024 14:30:05");
}

// A position typed into the grid may equal another series' position;
// "löschen" on one of the two then takes only the chosen series' link.
TEST_F(FensterDatenkorr, DeletingOneOfTwoSeriesAtTheSamePositionKeepsTheOther)
{
    Suchen(fenster->Edit1, "8");
    QTableView *g = fenster->DBGrid3;
    ASSERT_EQ(Spalte(g, 0), QStringList({"1", "2"}));
    fenster->ZeileWaehlen(2, 0);
    const int erste = *fenster->SchId();
    fenster->ZeileWaehlen(2, 1);
    const int zweite = *fenster->SchId();
    // Gives the second series position 1 as well, then posts it.
    ASSERT_TRUE(g->model()->setData(g->model()->index(1, 0), "1"));
    fenster->NavPost->click();
    ASSERT_EQ(Spalte(g, 0), QStringList({"1", "1"}));

    // The order of two rows with equal positions is not fixed, so the loop looks for the row by
    // id.
    for (int zeile = 0; zeile < g->model()->rowCount(); ++zeile) {
        fenster->ZeileWaehlen(2, zeile);
        if (*fenster->SchId() == zweite)
            break;
    }
    ASSERT_EQ(*fenster->SchId(), zweite);
    Kontext(g, "löschen");
    // The question names position 1, which both series now share.
    EXPECT_EQ(rueckfragen.log, QStringList{"Frage: 1. Serie von \"A\" bei Startnr:8 wirklich löschen?"});
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung WHERE Erg_id = :a", {{":a", ergA}}), 1);
    EXPECT_EQ(Anzahl("SELECT Scheiben_id FROM Zuordnung WHERE Erg_id = :a", {{":a", ergA}}), erste)
        << "the series not chosen stays in the result";
    EXPECT_EQ(Spalte(g, 0), QStringList({"1"}));
}

// A ring typed into the series grid and confirmed with Enter is stored when
// the user goes back to the menu, turns to another starter or adds a shooting
// type, as it is when he moves to another series; it is not dropped with the
// window or the grids.
TEST_F(FensterDatenkorr, TypedCellIsStoredWhenTheWindowClosesOrAnotherStarterIsChosen)
{
    // A case name and the action that leaves the series grid.
    struct Fall {
        const char *name;
        std::function<void(TFDatenkorr &)> verlassen;
    };
    const std::vector<Fall> faelle = {
        {"Zurück", [](TFDatenkorr &f) { f.ActionZurueck->trigger(); }},
        {"Escape", [](TFDatenkorr &f) { QTest::keyClick(f.DBGrid3, Qt::Key_Escape); }},
        {"a new shooting type for the starter", [this](TFDatenkorr &f) {
             f.ScheibenartWaehlen = [this](const QString &, int &dpId) {
                 dpId = c;
                 return true;
             };
             Kontext(f.DBGrid2, "Neue Schießart");
         }},
        {"another starter", [](TFDatenkorr &f) {
             const QModelIndex starter7 = f.DBGrid1->model()->index(0, 0);
             QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {}, f.DBGrid1->visualRect(starter7).center());
         }},
    };
    // The ring goes up for each case (91, 92, 93, 94), so every check sees a value that no earlier
    // case stored.
    int ring = 91;
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // "Zurück" and Escape hide the window, so it is shown and activated again before the next
        // case.
        if (!fenster->isVisible()) {
            fenster->show();
            QApplication::setActiveWindow(fenster.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
        }
        Suchen(fenster->Edit1, "8");
        QTableView *g = fenster->DBGrid3;
        const int serie = *fenster->SchId();
        g->setFocus();
        // Column 3 is R1; row 0 is the first series of starter 8's selected result.
        g->setCurrentIndex(g->model()->index(0, 3));   // R1 of the first series
        QTest::keyClick(g, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, g) << "F2 opens the cell";
        // Ctrl+A selects the editor's text, so the typed ring replaces the old one.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::number(ring));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();   // the cell is taken over after the key
        // At this point the grid holds the ring; the database check follows only after the window
        // is left.
        ASSERT_EQ(fenster->DBGrid3->model()->index(0, 3).data().toString(), QString::number(ring));

        fall.verlassen(*fenster);
        EXPECT_EQ(orvo::db::Wert(db(), "SELECT R1 FROM Scheiben WHERE Sch_id = :s", {{":s", serie}})->toInt(), ring);
        EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join(" | ").toStdString();
        ++ring;
    }
    // The last case clicked row 0 of the starter grid, which is starter 7.
    EXPECT_EQ(fenster->Startnummer(), 7);
}

TEST_F(FensterDatenkorr, DoubleClickOnASeriesOpensTheDigitsDialogAndOkStoresTheRow)
{
    Suchen(fenster->Edit1, "8");
    const int serie = *fenster->SchId();
    bool gesehen = false;
    // A zero-delay timer runs inside the modal event loop that the double click opens, so it can
    // work the dialog.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFDatkorr2 *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        gesehen = true;
        // SetUp stored ring 90 and Teiler 25000; the dialog shows them as "9,0" and "250,0".
        EXPECT_EQ(d->Feld(0, TZiffernkorrektur::FeldRing)->text(), "9,0");
        EXPECT_EQ(d->Feld(0, TZiffernkorrektur::FeldTeiler)->text(), "250,0");
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        QLineEdit *ring = d->Feld(0, TZiffernkorrektur::FeldRing);
        ring->setFocus();
        ring->selectAll();
        // After the ring and Return, focus moves on to the Teiler field of the same shot.
        QTest::keyClicks(ring, "7");
        QTest::keyClick(ring, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d->Feld(0, TZiffernkorrektur::FeldTeiler))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-") << " "
            << rueckfragen.log.join("|").toStdString() << " " << ring->text().toStdString();
        d->BitBtnOK->click();
    });
    const QRect zelle = fenster->DBGrid3->visualRect(fenster->DBGrid3->model()->index(0, 1));
    QTest::mouseClick(fenster->DBGrid3->viewport(), Qt::LeftButton, {}, zelle.center());
    QTest::mouseDClick(fenster->DBGrid3->viewport(), Qt::LeftButton, {}, zelle.center());
    ASSERT_TRUE(gesehen);
    const auto r = orvo::db::Zeilen(db(), "SELECT Summe, R1, T1, F1, R2 FROM Scheiben WHERE Sch_id = :s", {{":s", serie}})
                       .front();
    EXPECT_DOUBLE_EQ(r.value(0).toDouble(), 7.0);
    EXPECT_EQ(r.value(1).toInt(), 70);
    TScheibenmasse m{};
    GetTargetGeometry(Sch_LG10, m);
    // T1 is the Teiler for ring 7 on the LG10 geometry, rounded to one German decimal, read back,
    // multiplied by 10 and rounded, then multiplied by 10 again.
    EXPECT_EQ(r.value(2).toInt(), DelphiRound(ParseGermanNumber(GermanNumber(TeilerAusRing(7.0, m), 1)).value() * 10) * 10);
    EXPECT_EQ(r.value(3).toInt(), 129);
    EXPECT_TRUE(r.value(4).isNull()) << "empty slots stay empty";
    EXPECT_EQ(fenster->DBGrid3->model()->index(0, 1).data().toString(), "7,0");

    // An unknown target type.
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET Scheibentyp = 'Pappkamerad' WHERE DP_ID = :a", {{":a", a}});
    fenster->ZiffernAendern();
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Ungültiger Scheibentyp"});
}

TEST_F(FensterDatenkorr, PickerListsEveryTypeAndADoubleClickChooses)
{
    int dpId = 0;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFWScheibenauswahl *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Wettkampf - Scheibenauswahl");
        EXPECT_EQ(d->Ueberschrift->text(), "Neue Schießart auswählen");
        // Every type is listed; a double click on item 1 closes the picker and picks b.
        ASSERT_EQ(d->Liste->count(), 3);
        EXPECT_EQ(d->Liste->item(2)->text(), "C");
        const QRect r = d->Liste->visualItemRect(d->Liste->item(1));
        QTest::mouseClick(d->Liste->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->Liste->viewport(), Qt::LeftButton, {}, r.center());
    });
    EXPECT_TRUE(ScheibenartAuswaehlen("Neue Schießart auswählen", fenster->Logik().Schiessarten(), dpId, fenster.get()));
    EXPECT_EQ(dpId, b);
}

TEST_F(FensterDatenkorr, MenuNodeOpensTheCorrectionModallyAndMaximised)
{
    // The menu node opens its own window, so the fixture's window is dropped first.
    fenster.reset();
    TKestrionKontext k(rueckfragen);
    // The context takes dmwk for the run and hands it back at the end, so the fixture still has it
    // at teardown.
    k.DMWK = std::move(dmwk);
    k.Haupt = std::make_unique<TFHaupt>(k.Menue, rueckfragen);
    TErgebnisBereich bereich;
    bereich.Registrieren(k);
    k.Haupt->RebuildTree();
    k.Haupt->show();
    ASSERT_TRUE(k.Haupt->Item(knoten::ErgebnisKorrektur));
    EXPECT_FALSE(k.Haupt->Item(knoten::ErgebnisKorrektur)->isHidden());
    bool gesehen = false;
    // Runs inside the modal window that ClickNode opens; it checks the window, then asks for help
    // and closes it.
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<TFDatenkorr *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        gesehen = true;
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        EXPECT_EQ(f->DBGrid1->model()->rowCount(), 3);
        f->ActionHilfe->trigger();
        f->ActionZurueck->trigger();
    });
    k.Haupt->ClickNode(knoten::ErgebnisKorrektur);
    EXPECT_TRUE(gesehen);
    // The help action asks for the topic "Ergebniskorrektur".
    EXPECT_EQ(rueckfragen.helpTopics, QStringList{"Ergebniskorrektur"});
    EXPECT_FALSE(k.Haupt->CloseAction()->isEnabled()) << "the close guard of the node";
    dmwk = std::move(k.DMWK);
}

TEST_F(FensterDatenkorr, ChangeShowsTheSeriesOnTheReadingWindowAndWritesItsShotsBack)
{
    fenster.reset();
    // Series 1 of A: a shot without teiler in slot 2, tenths on the target.
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET Teilermessung = 'zr' WHERE DP_ID = :a", {{":a", a}});
    const int serie = Anzahl("SELECT min(Scheiben_id) FROM Zuordnung WHERE Erg_id = :e", {{":e", ergA}});
    // Slot 1 gets Teiler 12345. Slot 2 gets ring 80 with the 5000000 no-Teiler mark and flags 129.
    // The sum 17 is 9 + 8.
    orvo::db::Ausfuehren(db(), "UPDATE Scheiben SET T1 = 12345, R2 = 80, T2 = 5000000, W2 = 0, F2 = 129, Summe = 17 "
                               "WHERE Sch_id = :s", {{":s", serie}});
    TKestrionKontext k(rueckfragen);
    k.DMWK = std::move(dmwk);
    k.Haupt = std::make_unique<TFHaupt>(k.Menue, rueckfragen);
    TErgebnisBereich bereich;
    bereich.Registrieren(k);
    // Only the driver step is created; without it the series menu has no "Ändern".
    for (const TStartupStep &schritt : k.Start.Schritte())
        if (schritt.className == "TFRMAnsteuerung")
            schritt.create();   // the driver the reading window talks through
    k.Haupt->RebuildTree();
    k.Haupt->show();

    bool korrekturGesehen = false, ringlesenGesehen = false;
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<TFDatenkorr *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        korrekturGesehen = true;
        f->Edit1->setText("8");
        QTest::keyClick(f->Edit1, Qt::Key_Return);
        ASSERT_EQ(f->SchId(), serie);
        QStringList gezeigt;
        f->MenueZeigen = [&](QMenu &menue, const QPoint &) -> QAction * {
            for (QAction *aktion : menue.actions())
                if (aktion->isVisible() && aktion->isEnabled())
                    gezeigt << aktion->text();
            return nullptr;
        };
        emit f->DBGrid3->customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(gezeigt, QStringList({"Ändern", "Ändern Ziffern", "löschen", "Kopieren", "Neu"}));
        // Queued before MenuAendern opens the reading window modally, so it runs inside that
        // window's loop.
        QTimer::singleShot(0, [&] {
            auto *r = qobject_cast<TFormRinglesen *>(QApplication::activeModalWidget());
            ASSERT_NE(r, nullptr);
            ringlesenGesehen = true;
            TZielscheibe &ziel = r->Scheibe1->Ziel();
            EXPECT_EQ(ziel.Scheibentype(), Sch_LG10);
            EXPECT_EQ(r->Logik().Geraeteeinstellung.Ringauswertung, 1) << "tenths: Teilermessung holds ZR";
            EXPECT_EQ(r->Logik().Geraeteeinstellung.Gesamtschuss, 10);
            // Stored Teiler 12345 appears on the target as 123.45.
            EXPECT_FLOAT_EQ(ziel.GetSchuss(1).Teiler, 123.45f);
            EXPECT_EQ(ziel.GetSchuss(1).Flags, 1 | 4) << "every shot marked for checking";
            EXPECT_EQ(ziel.GetSchuss(2).Flags, 129 | 4);
            // The user puts a ten into slot 12 (beyond the 10 shots the window sums).
            ziel.SetSchuss(12, TSchuss{50.0f, 90.0f, 10.0f, 129});
            // The window is rejected, yet the shots below are still expected to be written back.
            r->reject();
        });
        f->MenuAendern->trigger();
        f->ActionZurueck->trigger();
    });
    k.Haupt->ClickNode(knoten::ErgebnisKorrektur);
    ASSERT_TRUE(korrekturGesehen);
    ASSERT_TRUE(ringlesenGesehen);
    dmwk = std::move(k.DMWK);
    // Slot 12 comes back as Teiler 50 → 5000, ring 10 → 100, angle 90 → 8192 and flags 129. The
    // sum 27 is 9 + 8 + 10, and T1 12345 comes back as 12340.
    const auto r = orvo::db::Zeilen(db(), "SELECT Summe, T1, R1, F1, T2, R2, F2, R3, T12, R12, W12, F12 FROM Scheiben "
                                          "WHERE Sch_id = :s", {{":s", serie}}).front();
    EXPECT_DOUBLE_EQ(r.value(0).toDouble(), 27.0) << "the sum of all 15 shots";
    EXPECT_EQ(r.value(1).toInt(), 12340) << "teiler to one decimal of 1/100 mm";
    EXPECT_EQ(r.value(2).toInt(), 90);
    EXPECT_EQ(r.value(3).toInt(), 1) << "the check bit is cleared";
    EXPECT_EQ(r.value(4).toInt(), 5000000) << "a shot without teiler keeps that mark";
    EXPECT_EQ(r.value(5).toInt(), 80);
    EXPECT_EQ(r.value(6).toInt(), 129);
    EXPECT_TRUE(r.value(7).isNull()) << "an untouched empty slot stays empty";
    EXPECT_EQ(r.value(8).toInt(), 5000);
    EXPECT_EQ(r.value(9).toInt(), 100);
    EXPECT_EQ(r.value(10).toInt(), 8192);
    EXPECT_EQ(r.value(11).toInt(), 129);
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
}

} // namespace
