// The manual entry window driven like a clerk at the desk: keyboard only for
// start number, shots and save; the selection dialog, table clicks, teiler
// entry and the button rules.
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kestrionkontext.h"
#include "core/fenster/shootingtypes/tfschiessartauswahl.h"
#include "core/mainmenu/menuknoten.h"
#include "results/fenster/ergebnisbereich.h"
#include "results/fenster/erfassung/tfschusseingabe.h"
#include "speicherfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orvo;

namespace {

// Fixture on the test database that swaps the selection dialog for a lambda: it counts its calls,
// keeps the ids the window handed in as preselection and answers with wahl.
class FensterSchusseingabe : public SpeicherFixture {
protected:
    void SetUp() override
    {
        SpeicherFixture::SetUp();
        // The window gets the database through a callback instead of holding the connection
        // itself.
        fenster = std::make_unique<TFSchusseingabe>([this] { return db(); }, rueckfragen);
        fenster->Schiessartauswahl = [this](QList<int> &ids) {
            ++auswahlAufrufe;
            vorgewaehlt = ids;
            ids = wahl;
            return true;
        };
    }
    void TearDown() override
    {
        // The window is reset before the fixture's TearDown because its callback reads the
        // fixture's database.
        fenster.reset();
        SpeicherFixture::TearDown();
    }
    void Zeigen()
    {
        fenster->show();
        QApplication::setActiveWindow(fenster.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
    }
    QWidget *Fokus() const { return QApplication::focusWidget(); }
    void Tippen(const QString &tasten)
    {
        // Each character becomes one key click with its Latin-1 code, so only plain characters
        // such as digits, '+' and 't' are meant to be typed.
        for (const QChar t : tasten)
            QTest::keyClick(Fokus(), t.toLatin1());
    }
    void Enter() { QTest::keyClick(Fokus(), Qt::Key_Return); }
    // Column 1 of StringGrid2 holds how many shots have the ring of the given row.
    QString Ringzahl(int ringZeile) const { return fenster->StringGrid2->item(ringZeile, 1)->text(); }
    QString Zelle(int zeile, int spalte) const
    {
        // The series number is 1-based while the model row is 0-based; column 0 holds the series
        // sum and columns 1 onwards the shots.
        return fenster->StringGrid1->model()->index(zeile - 1, spalte).data().toString();
    }

    std::unique_ptr<TFSchusseingabe> fenster;
    QList<int> wahl;
    QList<int> vorgewaehlt;
    int auswahlAufrufe = 0;
};

TEST_F(FensterSchusseingabe, ClerkTypesTwoTypesAtOnceByKeyboardAloneAndTheSameStarterAgain)
{
    wahl = {a, b};
    Zeigen();
    EXPECT_EQ(fenster->windowTitle(), "Ergebniserfassung / manuell");
    EXPECT_EQ(Fokus(), fenster->MaskEditStartnr) << "without a starter the entry begins with the start number";
    EXPECT_FALSE(fenster->BitBtnSpeichern->isEnabled());

    // Start number, Enter: found; the empty table opens the selection.
    Tippen("7");
    Enter();
    EXPECT_EQ(fenster->Label2->text(), "Maier, Anna");
    EXPECT_EQ(auswahlAufrufe, 1);
    ASSERT_EQ(fenster->ListViewSA_ausg->topLevelItemCount(), 2);
    EXPECT_EQ(fenster->ListViewSA_ausg->topLevelItem(1)->text(0), "B");
    EXPECT_EQ(fenster->ListViewSA_ausg->topLevelItem(1)->text(1), "40");
    EXPECT_EQ(fenster->ListViewSA_ausg->topLevelItem(1)->text(5), "X");
    ASSERT_TRUE(fenster->StringGrid1->isVisible());
    EXPECT_EQ(Fokus(), fenster->StringGrid1);
    EXPECT_FALSE(fenster->Memo1->isVisible()) << "whole rings: no tenth examples";

    // 40 shots, then Enter saves with the default button.
    Tippen(QStringLiteral("+9").repeated(20));
    // The last shot of series 4 sits in column 10.
    EXPECT_EQ(Zelle(4, 10), "9");
    EXPECT_EQ(Zelle(2, 0), "95");
    EXPECT_EQ(fenster->Label3->text(), "380 ");
    EXPECT_EQ(Ringzahl(0), "20");
    EXPECT_EQ(Ringzahl(1), "20");
    EXPECT_EQ(Ringzahl(2), "");
    EXPECT_TRUE(fenster->BitBtnSpeichern->isEnabled());
    // Enter triggers the default button, which saves; the four series become four Scheiben rows.
    Enter();
    EXPECT_EQ(Zeilen("Scheiben"), 4);
    EXPECT_EQ(Fokus(), fenster->MaskEditStartnr) << "the next start number follows";
    // The start number stays selected, so the next keys overwrite it.
    EXPECT_EQ(fenster->MaskEditStartnr->selectedText(), "7");
    EXPECT_FALSE(fenster->BitBtnSpeichern->isEnabled());
    EXPECT_TRUE(fenster->isVisible());

    // The same starter again: the grid is emptied and the results continue
    // at the next block.
    Tippen("7");
    Enter();
    // The same starter again does not open the selection a second time.
    EXPECT_EQ(auswahlAufrufe, 1) << "the selection stays";
    EXPECT_EQ(Zelle(1, 1), "");
    EXPECT_EQ(Fokus(), fenster->StringGrid1);
    // Forty 8s give four series of 80, 320 in all, added to the 380 of the first pass.
    Tippen(QStringLiteral("8").repeated(40));
    Enter();
    EXPECT_EQ(Zeilen("Scheiben"), 8);
    EXPECT_EQ(Ergebnisse(), QStringList({"7 A", "7 B"}));
    // The second block of the starter's type a takes positions 5 to 8, one row for each of its
    // four series.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung z JOIN Ergebnis e ON e.Erg_id = z.Erg_id "
                     "WHERE e.DP_Id = :a AND z.Pos BETWEEN 5 AND 8",
                     {{":a", a}}),
              4);
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT sum(Summe) FROM Scheiben")->toDouble(), 380.0 + 320.0);
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
}

// Series left empty are saved as zeros; the grid then shows them with their
// sum 0 like every other series, not as zeros without a sum.
TEST_F(FensterSchusseingabe, SeriesLeftEmptyShowTheirSumAfterTheSave)
{
    wahl = {a};
    Zeigen();
    Tippen("7");
    Enter();
    ASSERT_EQ(Fokus(), fenster->StringGrid1);
    // Five '+9' pairs fill only the first series with 95; series 2 to 4 stay empty until the save.
    Tippen(QStringLiteral("+9").repeated(5));
    EXPECT_EQ(Zelle(1, 0), "95");
    EXPECT_EQ(Zelle(2, 0), "");
    fenster->BitBtnSpeichern->click();
    EXPECT_EQ(Zeilen("Scheiben"), 4);
    for (int serie = 2; serie <= 4; ++serie) {
        EXPECT_EQ(Zelle(serie, 1), "0") << serie;
        EXPECT_EQ(Zelle(serie, 0), "0") << serie;
    }
    EXPECT_EQ(Zelle(1, 0), "95");
    EXPECT_EQ(fenster->Label3->text(), "95 ");
}

TEST_F(FensterSchusseingabe, SaveButtonsStayDisabledUntilAStartNumberIsFound)
{
    wahl = {a};
    Zeigen();
    // The selection shows the grid even without a starter, yet typed shots do not enable the save
    // buttons.
    fenster->ActionSchiessart->trigger();
    ASSERT_TRUE(fenster->StringGrid1->isVisible());
    fenster->StringGrid1->setFocus();
    Tippen("+9");
    EXPECT_FALSE(fenster->BitBtnSpeichern->isEnabled());
    EXPECT_FALSE(fenster->BitBtnSpeichernZurueck->isEnabled());

    fenster->MaskEditStartnr->setFocus();
    Tippen("99");
    Enter();
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Fehler: Startnummer nicht gefunden!"});
    EXPECT_EQ(Fokus(), fenster->MaskEditStartnr);
    EXPECT_EQ(fenster->Label2->text(), "-----");
    // The "+9" typed before is still in the grid, shown as 10, after the unknown number 99.
    EXPECT_EQ(Zelle(1, 1), "10") << "an unknown number keeps the grid";
    fenster->StringGrid1->setFocus();
    Tippen("8");
    EXPECT_FALSE(fenster->BitBtnSpeichern->isEnabled());
    // Default button by Enter: disabled, nothing happens.
    Enter();
    EXPECT_EQ(Zeilen("Scheiben"), 0);

    // Leaving the field unchanged does not ask again; a changed number does.
    rueckfragen.log.clear();
    fenster->MaskEditStartnr->setFocus();
    // Focus moving in and out without a change asks nothing, because the number is the same.
    fenster->StringGrid1->setFocus();
    EXPECT_TRUE(rueckfragen.log.isEmpty());
    fenster->MaskEditStartnr->setFocus();
    fenster->MaskEditStartnr->selectAll();
    Tippen("8");
    fenster->StringGrid1->setFocus();   // leaving the input looks the starter up
    EXPECT_EQ(fenster->Label2->text(), "Huber, Sepp");
    EXPECT_EQ(Zelle(1, 1), "") << "a found starter starts an empty grid";
    // The found starter empties the grid, and only the next shot key enables the save.
    EXPECT_FALSE(fenster->BitBtnSpeichern->isEnabled()) << "enabled by the next key";
    Tippen("7");
    EXPECT_TRUE(fenster->BitBtnSpeichern->isEnabled());

    // "speichern + zurück" saves and closes.
    QTest::mouseClick(fenster->BitBtnSpeichernZurueck, Qt::LeftButton);
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(fenster->result(), QDialog::Accepted);
    EXPECT_EQ(Ergebnisse(), QStringList({"8 A"}));
    EXPECT_EQ(Zeilen("Scheiben"), 4);
}

TEST_F(FensterSchusseingabe, SelectionDialogPreselectsAndTableClicksToggleSeries)
{
    // The real selection dialog, mode 0: the ticks the user sets become the selection.
    fenster->Schiessartauswahl = nullptr;
    TFSchusseingabe echt([this] { return db(); }, rueckfragen);
    QList<int> angehakt;
    auto waehlen = [&](QList<int> haken) {
        // trigger blocks while the modal dialog runs, so the zero-delay timer is what acts inside
        // it: it records the current ticks, sets the wanted ones and takes them over, which closes
        // the dialog.
        QTimer::singleShot(0, [&, haken] {
            auto *d = qobject_cast<TFSchiessartauswahl *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            angehakt.clear();
            for (const int id : {a, b, c})
                if (d->Angehakt(id))
                    angehakt << id;
            for (const int id : {a, b, c})
                d->SetAngehakt(id, haken.contains(id));
            d->AuswahlUebernehmen();
        });
        echt.ActionSchiessart->trigger();
    };
    echt.show();
    waehlen({a, c});
    // On the first opening nothing is ticked yet.
    EXPECT_TRUE(angehakt.isEmpty());
    ASSERT_EQ(echt.ListViewSA_ausg->topLevelItemCount(), 2);
    EXPECT_EQ(echt.ListViewSA_ausg->topLevelItem(1)->text(0), "C");
    EXPECT_EQ(echt.Logik().Serienanzahl(), 4);
    waehlen({a, c});
    EXPECT_EQ(angehakt, QList<int>({a, c})) << "the current selection is ticked";

    // A click in series cell 2 of row C toggles it; a click on the caption does not.
    QTreeWidget *t = echt.ListViewSA_ausg;
    // The click goes to the viewport at the centre of the cell's rectangle, since the rectangle is
    // in viewport coordinates.
    auto klick = [t](int zeile, int spalte) {
        const QRect r = t->visualRect(t->model()->index(zeile, spalte));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    };
    klick(1, 3);
    EXPECT_EQ(t->topLevelItem(1)->text(3), " ");
    // Column 3 of the tree matches Zellen[1], so series cells start at column 2.
    EXPECT_EQ(echt.Logik().Tabelle()[1].Zellen[1], " ");
    klick(1, 3);
    EXPECT_EQ(t->topLevelItem(1)->text(3), "X");
    klick(1, 0);
    klick(1, 1);
    // The clicks on columns 0 and 1 change nothing: row C still has its first four series ticked
    // and the other eight blank.
    EXPECT_EQ(echt.Logik().Tabelle()[1].Zellen, (std::array<QString, 12>{"X", "X", "X", "X", " ", " ", " ", " ", " ", " ", " ", " "}));
    echt.close();
}

TEST_F(FensterSchusseingabe, TenthModeTeilerKeyMouseHintAndHelp)
{
    const int zr = NeueSchiessart("Zehntel");
    // 'ZRBlattl' with two series of ten and a subtotal every 5 shots turns the grid into tenth
    // entry with 6 columns, the sum and five shots.
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET Teilermessung = 'ZRBlattl', ZehnerSerien = 2, SchussProZwSumme = 5 "
                               "WHERE DP_ID = :id",
                         {{":id", zr}});
    wahl = {zr};
    Zeigen();
    Tippen("7");
    Enter();
    ASSERT_EQ(Fokus(), fenster->StringGrid1);
    EXPECT_TRUE(fenster->Memo1->isVisible());
    EXPECT_TRUE(fenster->Memo1->toPlainText().startsWith("Eingabebeispiele:"));
    EXPECT_EQ(fenster->StringGrid1->model()->columnCount(), 6);

    Tippen("+6");
    QTest::keyClick(Fokus(), Qt::Key_Left);
    // AnswerInput queues the reply for the next input prompt, so it is set before 't' asks for the
    // teiler.
    rueckfragen.AnswerInput("123,4");
    Tippen("t");
    rueckfragen.AnswerInput("abc");
    Tippen("t");
    EXPECT_EQ(rueckfragen.prompts, QStringList({"Teilerwert|Teiler:", "Teilerwert|Teiler:"}));
    ASSERT_EQ(rueckfragen.log.size(), 1);
    EXPECT_TRUE(rueckfragen.log.front().startsWith("Fehler: Fehler: \"abc\" ist kein gültiger Teiler"));
    // 123,4 is kept as 12340, a hundredth of a teiler per unit; "abc" is refused with a message
    // and leaves it unchanged.
    EXPECT_EQ(fenster->Logik().Gitter().Teiler(1, 1), 12340) << "a refused teiler keeps the one before";
    // The cell carrying a teiler is drawn in italics.
    EXPECT_TRUE(fenster->StringGrid1->model()->index(0, 1).data(Qt::FontRole).value<QFont>().italic());

    // Typing into a cell that already holds a value starts it again: "56" gives 5,6, which is also
    // the series sum.
    Tippen("56");
    EXPECT_EQ(Zelle(1, 1), "5,6") << "a full cell starts again";
    EXPECT_EQ(Zelle(1, 0), "5,6");
    EXPECT_EQ(fenster->Label3->text(), "5,6 ");

    // The teiler under the mouse.
    const QRect r = fenster->StringGrid1->visualRect(fenster->StringGrid1->model()->index(0, 1));
    QTest::mouseMove(fenster->StringGrid1->viewport(), r.center());
    // Over a cell with a teiler, Label4 shows it with two decimals and a "T"; over any other cell
    // it is empty.
    EXPECT_EQ(fenster->Label4->text(), "123,40 T");
    const QRect r2 = fenster->StringGrid1->visualRect(fenster->StringGrid1->model()->index(0, 2));
    QTest::mouseMove(fenster->StringGrid1->viewport(), r2.center());
    EXPECT_EQ(fenster->Label4->text(), "");

    QTest::keyClick(fenster.get(), Qt::Key_F1);
    EXPECT_EQ(rueckfragen.helpTopics, QStringList{"EEManSchusseingabe"});

    // Saved: the typed teiler with its shot, no teiler elsewhere.
    Enter();
    // The first shot stores the typed teiler 12340 with ring 56, that is 5,6 times ten; the other
    // four shots carry no teiler.
    EXPECT_EQ(Serie(orvo::db::Wert(db(), "SELECT min(Sch_id) FROM Scheiben")->toInt()),
              "5.6 | 12340 56 0 129 | 5000000 0 0 129 | 5000000 0 0 129 | 5000000 0 0 129 | 5000000 0 0 129");
}

// Shots typed in tenths, then the selection turned to a type of whole
// rings: the cells show and count their whole rings, and that is what the
// save stores.
TEST_F(FensterSchusseingabe, TenthsTypedBeforeAWholeRingSelectionAreSavedAsWholeRings)
{
    const int zr = NeueSchiessart("Zehntel");
    const int ganz = NeueSchiessart("Ganz");
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET ZehnerSerien = 2, SchussProZwSumme = 5 WHERE DP_ID IN (:z, :g)",
                         {{":z", zr}, {":g", ganz}});
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET Teilermessung = 'ZR' WHERE DP_ID = :z", {{":z", zr}});
    wahl = {zr};
    Zeigen();
    Tippen("7");
    Enter();
    ASSERT_EQ(Fokus(), fenster->StringGrid1);
    // "+6" gives 10,6 and "98" gives 9,8, together 20,4.
    Tippen("+698");
    EXPECT_EQ(fenster->Label3->text(), "20,4 ");

    wahl = {ganz};
    fenster->ActionSchiessart->trigger();
    ASSERT_TRUE(fenster->StringGrid1->isVisible());
    EXPECT_FALSE(fenster->Memo1->isVisible());
    // The whole-ring type cuts the tenths: 10,6 becomes 10 and 9,8 becomes 9, sum 19, and each
    // ring counts once.
    EXPECT_EQ(Zelle(1, 1), "10");
    EXPECT_EQ(Zelle(1, 2), "9");
    EXPECT_EQ(Zelle(1, 0), "19");
    EXPECT_EQ(fenster->Label3->text(), "19 ");
    EXPECT_EQ(Ringzahl(0), "1");
    EXPECT_EQ(Ringzahl(1), "1");

    fenster->BitBtnSpeichern->click();
    // The stored 100 and 90 are the whole rings 10 and 9 times ten, with no tenths left.
    EXPECT_EQ(Serie(orvo::db::Wert(db(), "SELECT min(Sch_id) FROM Scheiben")->toInt()),
              "19 | 5000000 100 0 129 | 5000000 90 0 129 | 5000000 0 0 129 | 5000000 0 0 129 | 5000000 0 0 129");
}

TEST_F(FensterSchusseingabe, RefusedSelectionHidesTheGridAndKeepsTheShots)
{
    const int drei = NeueSchiessart("Drei");
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET ZehnerSerien = 3 WHERE DP_ID = :id", {{":id", drei}});
    wahl = {a};
    Zeigen();
    Tippen("7");
    Enter();
    Tippen("+98");
    wahl = {a, drei};
    fenster->ActionSchiessart->trigger();
    // Three series of ten cannot be combined with the four of type a, so the selection is refused,
    // the grid hidden and the save disabled; the call still got {a} as its preselection.
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Fehler: Die Schusszahlen lassen sich nicht kombinieren! "});
    EXPECT_FALSE(fenster->StringGrid1->isVisible());
    EXPECT_FALSE(fenster->BitBtnSpeichern->isEnabled());
    EXPECT_EQ(vorgewaehlt, QList<int>({a}));
    wahl = {a};
    fenster->ActionSchiessart->trigger();
    EXPECT_TRUE(fenster->StringGrid1->isVisible());
    // Choosing a valid selection again shows the grid with the shots typed before the refusal.
    EXPECT_EQ(Zelle(1, 3), "8") << "the shots typed before are still there";
}

TEST_F(FensterSchusseingabe, MenuNodeManuellOpensTheEntryModallyAndKeepsItsSelection)
{
    TKestrionKontext k(rueckfragen);
    // The fixture's dmwk is moved into the context, so the fixture no longer holds it.
    k.DMWK = std::move(dmwk);
    k.Haupt = std::make_unique<TFHaupt>(k.Menue, rueckfragen);
    TErgebnisBereich bereich;   // destroyed before the context, as in the program
    bereich.Registrieren(k);
    k.Haupt->RebuildTree();
    k.Haupt->show();
    ASSERT_TRUE(k.Haupt->Item(knoten::Manuell));
    EXPECT_FALSE(k.Haupt->Item(knoten::Manuell)->isHidden());
    EXPECT_FALSE(k.Haupt->Item(knoten::Ergebniserfassung)->isHidden());

    int geoeffnet = 0;
    auto pruefen = [&](bool auswaehlen) {
        // ClickNode blocks in the modal window's loop, so the checks run from a zero-delay timer
        // inside it and Abbrechen at the end lets ClickNode return.
        QTimer::singleShot(0, [&, auswaehlen] {
            auto *f = qobject_cast<TFSchusseingabe *>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr) << "the node opens the manual entry as a modal window";
            ++geoeffnet;
            EXPECT_EQ(f->windowTitle(), "Ergebniserfassung / manuell");
            EXPECT_EQ(f->parentWidget(), k.Haupt.get());
            if (auswaehlen) {
                // The first showing sets the selection to a; the second showing then expects that
                // one row still listed.
                f->Schiessartauswahl = [this](QList<int> &ids) {
                    ids = {a};
                    return true;
                };
                f->ActionSchiessart->trigger();
            } else {
                EXPECT_EQ(f->ListViewSA_ausg->topLevelItemCount(), 1) << "the selection stays between shows";
            }
            f->BitBtnAbbrechen->click();
        });
        k.Haupt->ClickNode(knoten::Manuell);
    };
    pruefen(true);
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_FALSE(k.Haupt->CloseAction()->isEnabled()) << "the close guard of the node";
    pruefen(false);
    EXPECT_EQ(geoeffnet, 2);
    // Both showings used the one window that bereich holds, parented to the main window.
    EXPECT_EQ(&bereich.Schusseingabe(), qobject_cast<TFSchusseingabe *>(k.Haupt->findChild<TFSchusseingabe *>()));
}

} // namespace
