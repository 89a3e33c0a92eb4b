// Capturing a shooter in the running match window: the capture handle "..."
// of a place opens the entry by hand in the mode the header names, and what
// is typed there comes back into the match.
#include "fenstertest.h"
#include "league/fenster/fopenform.h"
#include "league/fenster/formkopfdaten.h"
#include "league/fenster/mainform.h"
#include "league/fenster/mdichild.h"
#include "league/fenster/programm/falkettprogramm.h"
#include "league/fenster/tfschusseingabe.h"
#include "ligatest.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using liga_test::BeiNaechstemDialog;

namespace {

const QByteArray kHeimmannschaft = "[1]\r\nMann_ident=4711\r\nBezeichnung=Erste\r\nKlasse=A\r\nGruppe=2\r\n"
                                   "Liga=Kreisliga\r\nMannschaftstaerke=2\r\nOMannschafts=1\r\nSchussanzahl=20\r\n"
                                   "Schussanzahl_Serie=10\r\nKalvo=SCH=LG10;SZI=10;SGE=20;\r\nSortieren=1\r\n"
                                   "T1=Meier, Hans;12345678;Jugend\r\nT2=Huber, Eva;23456789;\r\n";

struct Erfassung : ::testing::Test {
    QString ordner = testing_support::FreshFolder("erfassung");
    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TFalkettProgramm> programm;
    TMDIChild *k = nullptr;

    void SetUp() override
    {
        liga_test::Schreiben(ordner + "/RWSetup.ini", kHeimmannschaft);
        liga_test::Schreiben(ordner + "/setupRW.ini", "[Verein]\r\nName=SV Tell\r\nVereinsnr=0815\r\n");
        programm = std::make_unique<TFalkettProgramm>(ordner, dialoge);
        programm->Start();
        k = Neu();
        ASSERT_NE(k, nullptr);
        k->show();
    }

    // "&Neuer Rundenwettkampf" in whole rings with the stored home team.
    TMDIChild *Neu()
    {
        dialoge.Answer(MsgResult::No);   // whole rings
        BeiNaechstemDialog([](QWidget *w) {
            auto *wahl = liga_test::Als<TFopenform>(w);
            ASSERT_NE(wahl, nullptr);
            wahl->BitBtnOK->click();
        });
        programm->MainForm()->FileNew1->trigger();
        return static_cast<TMDIChild *>(programm->MainForm()->AktivesKind());
    }

    // The capture mode chosen in the header dialog (action "Kopfdaten").
    void ModusWaehlen(TErfassung modus)
    {
        BeiNaechstemDialog([modus](QWidget *w) {
            auto *kopf = liga_test::Als<TFormKopfdaten>(w);
            ASSERT_NE(kopf, nullptr);
            kopf->Erfassung->button(int(modus))->click();
            kopf->accept();
        });
        programm->MainForm()->Kopfdaten->trigger();
        ASSERT_EQ(k->Panel[7]->text(), ErfassungsText(modus));
    }

    // A click on the capture handle of a place; `aktion` gets the dialog
    // that opens (nullptr when none did).
    void HandleKlicken(QTableWidget *grid, int platz, std::function<void(TFSchusseingabe *)> aktion)
    {
        bool geoeffnet = false;
        QPointer<QTimer> warten = BeiNaechstemDialog([&](QWidget *w) {
            geoeffnet = true;
            auto *eingabe = liga_test::Als<TFSchusseingabe>(w);
            aktion(eingabe);
            if (w->isVisible())
                static_cast<QDialog *>(w)->reject();
        });
        const QRect zelle = grid->visualRect(grid->model()->index(platz + 1, 0));
        ASSERT_FALSE(zelle.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, zelle.center());
        if (!geoeffnet)
            aktion(nullptr);
        // No dialog: the waiting timer is not to catch a later one.
        QTest::qWait(20);
        if (warten) {
            warten->stop();
            warten->deleteLater();
        }
    }
};

} // namespace

TEST_F(Erfassung, SeriesModeTakesTypedSeriesBack)
{
    ModusWaehlen(TErfassung::SerienManuell);
    k->SetModified(false);
    HandleKlicken(k->StringGrid1, 1, [](TFSchusseingabe *e) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), "Schußeingabe");
        EXPECT_EQ(e->LabelName->text(), "Meier, Hans");
        EXPECT_TRUE(e->StringGrid2->isVisible());
        EXPECT_FALSE(e->StringGrid1->isVisible());
        EXPECT_FALSE(e->CheckBoxSound->isVisible());
        EXPECT_EQ(e->StringGrid2->rowCount(), 6);
        EXPECT_EQ(e->StringGrid2->currentRow(), 0);
        QTest::keyClicks(e->StringGrid2, "95,4");
        QTest::keyClick(e->StringGrid2, Qt::Key_Return);
        QTest::keyClicks(e->StringGrid2, "97");
        EXPECT_EQ(e->LabelSumme->text(), "192,4 ");
        e->BitBtnOK->click();
    });
    const TYTeilnehmer &t = k->Wettkampf().Heim.Platz(1);
    EXPECT_DOUBLE_EQ(t.Serie[0], 95.4);
    EXPECT_EQ(t.Serie[1], 97.0);
    EXPECT_EQ(k->StringGrid1->item(2, 1)->text(), "Meier, Hans\r   95   97");
    EXPECT_EQ(k->StringGrid1->item(2, 2)->text(), "192");
    EXPECT_TRUE(k->Geaendert());

    // A series above 150 is refused with its warning, and the "0" it leaves
    // gives way to the next value typed. A cell that is no number is told as
    // soon as it is typed and keeps the form open; Cancel leaves the shooter
    // as he was.
    dialoge.Reset();
    HandleKlicken(k->StringGrid1, 1, [this](TFSchusseingabe *e) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->StringGrid2->item(0, 0)->text(), "95,4");
        QTest::keyClicks(e->StringGrid2, "160");
        EXPECT_EQ(dialoge.texts, QStringList{kMeldungUeber150});
        EXPECT_EQ(e->StringGrid2->item(0, 0)->text(), "0");
        QTest::keyClicks(e->StringGrid2, "98");
        EXPECT_EQ(e->StringGrid2->item(0, 0)->text(), "98");
        EXPECT_EQ(e->LabelSumme->text(), "195 ");
        EXPECT_EQ(dialoge.texts.size(), 1);
        QTest::keyClick(e->StringGrid2, Qt::Key_Return);
        QTest::keyClicks(e->StringGrid2, "9x");
        EXPECT_EQ(dialoge.texts.mid(1), QStringList{"'9x' ist kein gültiger Integerwert"}) << "told at the key";
        EXPECT_EQ(e->LabelSumme->text(), "107 ") << "the total keeps its text";
        // Keys that change no cell do not repeat the message.
        QTest::keyClick(e->StringGrid2, Qt::Key_Shift);
        EXPECT_EQ(dialoge.texts.size(), 2);
        e->BitBtnOK->click();
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(dialoge.texts.mid(2), QStringList{"'9x' ist kein gültiger Integerwert"});
        e->BitBtnAbbrechen->click();
    });
    EXPECT_DOUBLE_EQ(k->Wettkampf().Heim.Platz(1).Serie[0], 95.4);
    EXPECT_EQ(k->Wettkampf().Heim.Platz(1).Serie[1], 97.0);

    // Put right, the values are taken: never a "9" read out of "9x".
    dialoge.Reset();
    HandleKlicken(k->StringGrid1, 1, [this](TFSchusseingabe *e) {
        ASSERT_NE(e, nullptr);
        QTest::keyClicks(e->StringGrid2, "99");
        QTest::keyClick(e->StringGrid2, Qt::Key_Return);
        QTest::keyClicks(e->StringGrid2, "9x");
        QTest::keyClick(e->StringGrid2, Qt::Key_Backspace);
        QTest::keyClicks(e->StringGrid2, "6");
        EXPECT_EQ(e->StringGrid2->item(1, 0)->text(), "96");
        EXPECT_EQ(e->LabelSumme->text(), "195 ");
        e->BitBtnOK->click();
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(dialoge.texts, QStringList{"'9x' ist kein gültiger Integerwert"});
    });
    EXPECT_EQ(k->Wettkampf().Heim.Platz(1).Serie[0], 99.0);
    EXPECT_EQ(k->Wettkampf().Heim.Platz(1).Serie[1], 96.0);
    EXPECT_EQ(k->StringGrid1->item(2, 2)->text(), "195");

    // A series deleted with the Delete key is gone after OK, as the total
    // in the form showed.
    dialoge.Reset();
    HandleKlicken(k->StringGrid1, 1, [](TFSchusseingabe *e) {
        ASSERT_NE(e, nullptr);
        e->StringGrid2->setCurrentCell(1, 0);
        QTest::keyClick(e->StringGrid2, Qt::Key_Delete);
        EXPECT_EQ(e->StringGrid2->item(1, 0)->text(), "");
        EXPECT_EQ(e->LabelSumme->text(), "99 ");
        e->BitBtnOK->click();
    });
    EXPECT_EQ(k->Wettkampf().Heim.Platz(1).Serie[0], 99.0);
    EXPECT_EQ(k->Wettkampf().Heim.Platz(1).Serie[1], 0.0);
    EXPECT_EQ(k->StringGrid1->item(2, 2)->text(), " 99");
}

TEST_F(Erfassung, SingleShotModeTypesShotsAndRecomputesTheSeries)
{
    ModusWaehlen(TErfassung::Einzelschuss);
    HandleKlicken(k->StringGrid1, 2, [](TFSchusseingabe *e) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->LabelName->text(), "Huber, Eva");
        EXPECT_TRUE(e->StringGrid1->isVisible());
        EXPECT_FALSE(e->StringGrid2->isVisible());
        EXPECT_TRUE(e->CheckBoxSound->isVisible());
        EXPECT_TRUE(e->LabelZehner->isVisible());
        EXPECT_EQ(e->StringGrid1->columnCount(), 11);
        EXPECT_EQ(e->StringGrid1->currentRow(), 0);
        EXPECT_EQ(e->StringGrid1->currentColumn(), 1);
        QTest::keyClicks(e->StringGrid1, "9+8");
        EXPECT_EQ(e->StringGrid1->item(0, 2)->text(), "10");
        EXPECT_EQ(e->StringGrid1->item(0, 0)->text(), "27");
        EXPECT_EQ(e->StringGrid1->currentColumn(), 4);
        // A whole row: the cursor goes to the next one.
        QTest::keyClicks(e->StringGrid1, "0000000");
        EXPECT_EQ(e->StringGrid1->currentRow(), 1);
        EXPECT_EQ(e->StringGrid1->currentColumn(), 1);
        QTest::keyClicks(e->StringGrid1, "+");
        EXPECT_EQ(e->LabelSumme->text(), "37 ");
        // Enter is OK.
        QTest::keyClick(e->StringGrid1, Qt::Key_Return);
    });
    const TYTeilnehmer &t = k->Wettkampf().Heim.Platz(2);
    EXPECT_EQ(t.Schuesse[1].Ring, 9.0f);
    EXPECT_EQ(t.Schuesse[4].Flags, kFlagsHandeingabe) << "a typed miss is a shot";
    EXPECT_EQ(t.Schuesse[11].Ring, 10.0f);
    EXPECT_EQ(t.Serie[0], 27.0);
    EXPECT_EQ(t.Serie[1], 10.0);
    EXPECT_EQ(k->StringGrid1->item(3, 2)->text(), " 37");
}

TEST_F(Erfassung, HandlesOfEmptyPlacesAndOtherCellsOpenNothing)
{
    // Every place of both teams shows its handle, so a user sees where to
    // click; the team row has none.
    for (QTableWidget *g : {k->StringGrid1, k->StringGrid2}) {
        ASSERT_EQ(g->rowCount(), 5) << g->objectName().toStdString();
        EXPECT_TRUE(!g->item(0, 0) || g->item(0, 0)->text().isEmpty()) << g->objectName().toStdString();
        for (int zeile = 2; zeile < g->rowCount(); ++zeile) {
            ASSERT_TRUE(g->item(zeile, 0)) << g->objectName().toStdString() << " row " << zeile;
            EXPECT_EQ(g->item(zeile, 0)->text(), "...") << g->objectName().toStdString() << " row " << zeile;
        }
    }
    ModusWaehlen(TErfassung::SerienManuell);
    // The third place has no shooter; the guest team is empty.
    HandleKlicken(k->StringGrid1, 3, [](TFSchusseingabe *e) { EXPECT_EQ(e, nullptr); });
    HandleKlicken(k->StringGrid2, 1, [](TFSchusseingabe *e) { EXPECT_EQ(e, nullptr); });
    // The capture handle shows its own pointer.
    const QRect zelle = k->StringGrid1->visualRect(k->StringGrid1->model()->index(2, 0));
    QMouseEvent bewegung(QEvent::MouseMove, QPointF(zelle.center()),
                         k->StringGrid1->viewport()->mapToGlobal(QPointF(zelle.center())), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
    QApplication::sendEvent(k->StringGrid1->viewport(), &bewegung);
    EXPECT_EQ(k->StringGrid1->viewport()->cursor().shape(), Qt::UpArrowCursor);
}

// The handle "..." shows on every place, whatever the arrangement of the
// match windows and however large their rows make the grid's font, and a
// click on it captures that shooter, in a maximised window as in a
// vertically tiled one.
TEST_F(Erfassung, TheHandleShowsAndCapturesInEveryArrangement)
{
    ModusWaehlen(TErfassung::SerienManuell);
    TMainForm &rahmen = *programm->MainForm();
    rahmen.showNormal();
    rahmen.resize(1366, 768);
    QList<TMDIChild *> fenster{k};
    for (int i = 0; i < 2; ++i) {
        fenster << Neu();
        ASSERT_NE(fenster.last(), k);
    }
    auto gezeigt = [&](const char *wann) {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        for (TMDIChild *f : fenster) {
            if (!f->isVisible())
                continue;
            for (QTableWidget *g : {f->StringGrid1, f->StringGrid2}) {
                const QImage bild = g->viewport()->grab().toImage();
                for (int zeile = 2; zeile < g->rowCount(); ++zeile) {
                    SCOPED_TRACE(QString("%1, %2 wide, %3 row %4")
                                     .arg(wann)
                                     .arg(f->width())
                                     .arg(g->objectName())
                                     .arg(zeile)
                                     .toStdString());
                    const TZellenBild griff = f->ZellenBild(g, zeile, 0);
                    EXPECT_EQ(griff.Text, "...");
                    EXPECT_LE(QFontMetrics(griff.Schrift).horizontalAdvance(griff.Text), g->columnWidth(0) - 6);
                    EXPECT_LE(QFontMetrics(griff.Schrift).height(), g->rowHeight(zeile));
                    // The dots are drawn: dark pixels inside the cell.
                    const QRect zelle = g->visualRect(g->model()->index(zeile, 0)).adjusted(1, 1, -1, -1);
                    ASSERT_FALSE(zelle.isEmpty());
                    int dunkel = 0;
                    for (int y = zelle.top(); y <= zelle.bottom(); ++y)
                        for (int x = zelle.left(); x <= zelle.right(); ++x)
                            dunkel += qGray(bild.pixel(x, y)) < 128;
                    EXPECT_GE(dunkel, 3);
                }
            }
        }
    };
    auto erfassen = [&](const char *wann) {
        bool offen = false;
        HandleKlicken(k->StringGrid1, 2, [&](TFSchusseingabe *e) {
            ASSERT_NE(e, nullptr) << wann;
            EXPECT_EQ(e->LabelName->text(), "Huber, Eva") << wann;
            offen = true;
        });
        EXPECT_TRUE(offen) << wann;
    };
    auto *sub = qobject_cast<QMdiSubWindow *>(k->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    gezeigt("maximised");
    erfassen("maximised");
    rahmen.WindowTileVertical1->trigger();
    ASSERT_FALSE(sub->isMaximized());
    gezeigt("tiled vertically");
    erfassen("tiled vertically");
    rahmen.WindowTileHorizontal1->trigger();
    gezeigt("tiled horizontally");
    rahmen.WindowCascade1->trigger();
    gezeigt("cascaded");
    sub->resize(sub->minimumSizeHint());
    gezeigt("small");
}
