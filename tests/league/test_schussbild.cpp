// "Schußbild" and "Statistik" of the reading window in the running league
// program: a capture handle opens the reading window, its buttons show the
// shooter's shot sheet in the preview and his shot diagram in the settings'
// colours; runs without series of ten get the message and no sheet.
#include "fenstertest.h"
#include "league/fenster/fgast.h"
#include "league/fenster/fopenform.h"
#include "league/fenster/mainform.h"
#include "league/fenster/mdichild.h"
#include "league/fenster/programm/falkettprogramm.h"
#include "league/setupdaten.h"
#include "ligatest.h"
#include "shared/fenster/diagramm/tfdiagramm.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/fenster/targets/scheibe.h"
#include "shared/ringlesen/ringlesen.h"
#include "support/testsupport.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using liga_test::BeiNaechstemDialog;

namespace {

// Builds the RWSetup.ini text for the home team "Erste" with two shooters. The competition string
// passed in becomes its Kalvo value, and Starten writes this text into the test folder before the
// program starts.
QByteArray Heimmannschaft(const QByteArray &kalvo)
{
    return "[1]\r\nMann_ident=4711\r\nBezeichnung=Erste\r\nKlasse=A\r\nGruppe=2\r\nLiga=Kreisliga\r\n"
           "Mannschaftstaerke=2\r\nOMannschafts=1\r\nSchussanzahl=40\r\nSchussanzahl_Serie=10\r\nKalvo=" +
           kalvo + "\r\nT1=Meier, Hans;12345678;Jugend\r\nT2=Huber, Eva;23456789;\r\n";
}

// 30 shots of the reading: tens and nines, shot 21 a miss.
TSchussArray Lauf()
{
    TSchussArray a;
    for (int n = 1; n <= 30; ++n) {
        // Odd shots are tens and even shots nines. The teiler is (11 - ring) x 250, so a 10 lies
        // at 250 and a 9 at 500, and the angle steps 47 degrees per shot.
        const float ring = n % 2 ? 10.0f : 9.0f;
        a[n] = TSchuss{(11.0f - ring) * 250.0f, static_cast<float>((n * 47) % 360), ring, kFlagsErkannt};
    }
    // Shot 21 would have been a ten. As a miss it makes group 3 sum to 4 x 10 + 5 x 9 = 85, while
    // groups 1 and 2 stay at 95.
    a[21] = TSchuss{5000.0f, 45.0f, 0.0f, kFlagsErkannt};
    return a;
}

// Pixels of a colour in a picture.
int Pixel(const QImage &bild, const QColor &farbe)
{
    int n = 0;
    // Converting to RGB32 gives one pixel layout to compare, whatever format the grab produced.
    const QImage b = bild.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            n += QColor(b.pixel(x, y)) == farbe;
    return n;
}

struct Schussbild : ::testing::Test {
    // Each test gets a new, empty folder, and the program reads both ini files from it.
    QString ordner = testing_support::FreshFolder("ligaschussbild");
    // Records message texts instead of showing them. The tests script answers with Answer and
    // check dialoge.texts afterwards.
    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TFalkettProgramm> programm;
    // The competition window that FileNew1 opened; it is null until Starten has run.
    TMDIChild *k = nullptr;

    void Starten(const QByteArray &kalvo)
    {
        liga_test::Schreiben(ordner + "/RWSetup.ini", Heimmannschaft(kalvo));
        // The Diagramm colours use red + 256 x green + 65536 x blue. So 16711680 gives blue bars
        // and 65535 gives yellow bars for each tenth shot, which the diagram test counts in
        // pixels.
        liga_test::Schreiben(ordner + "/setupRW.ini", "[Verein]\r\nName=SV Tell\r\nVereinsnr=0815\r\n"
                                                      "[Diagramm]\r\nBalken=16711680\r\nBalken10=65535\r\n");
        programm = std::make_unique<TFalkettProgramm>(ordner, dialoge);
        programm->Start();
        // Queued before FileNew1 is triggered, so the answer is in place when the question comes
        // up.
        dialoge.Answer(MsgResult::Yes);   // tenth rings
        // Armed before the trigger because the open form comes up while the trigger is being
        // handled.
        BeiNaechstemDialog([](QWidget *w) { liga_test::Als<TFopenform>(w)->BitBtnOK->click(); });
        programm->MainForm()->FileNew1->trigger();
        k = static_cast<TMDIChild *>(programm->MainForm()->AktivesKind());
        ASSERT_NE(k, nullptr);
        k->show();
        // Checks that the competition uses the reading device, since the later clicks on capture
        // handles depend on it.
        ASSERT_EQ(k->Panel[7]->text(), "Ringlesegerät");
        // Clears the messages from start-up, so each test's final isEmpty check covers only its
        // own steps.
        dialoge.Reset();
    }

    // The guest team "SG Nord" with "Lang, Ute" on place 1 (action "Gastmannschaft").
    void GastEintragen()
    {
        BeiNaechstemDialog([](QWidget *w) {
            auto *gast = liga_test::Als<TFGast>(w);
            ASSERT_NE(gast, nullptr);
            gast->EditName->setText("SG Nord");
            gast->StringGrid1->item(0, TFGast::SpalteName)->setText("Lang, Ute");
            gast->accept();
        });
        programm->MainForm()->Gastmannschaft->trigger();
        // The guest name in row 0, column 1 of StringGrid2 shows that the dialog's data reached
        // the competition.
        ASSERT_EQ(k->StringGrid2->item(0, 1)->text(), "SG Nord");
    }

    // Opens the reading window from the capture handle of place 1 of a grid;
    // `aktion` works in it (with the shots of Lauf() on its target), then it closes.
    void Lesefenster(QTableWidget *grid, std::function<void(TFormRinglesen *)> aktion)
    {
        bool offen = false;
        BeiNaechstemDialog([&](QWidget *w) {
            auto *f = liga_test::Als<TFormRinglesen>(w);
            ASSERT_NE(f, nullptr);
            offen = true;
            // The shots are set before aktion runs, so the buttons work on the 30 shots of Lauf().
            f->Scheibe1->SchuesseSetzen(Lauf());
            aktion(f);
            // Even after reject the shots stay with the shooter, as the first test checks on
            // Serie[2].
            f->reject();
        });
        // Row 2, column 0 is the cell clicked as the capture handle of place 1; the click goes to
        // its centre.
        const QRect zelle = grid->visualRect(grid->model()->index(2, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, zelle.center());
        // False if the click opened no window, so a wrong cell fails here instead of silently
        // skipping aktion.
        EXPECT_TRUE(offen);
    }
    void Lesefenster(std::function<void(TFormRinglesen *)> aktion) { Lesefenster(k->StringGrid1, std::move(aktion)); }

    // A click on a button of the reading window; `pruefen` gets the modal
    // window it opens (and closes it). False when none opened.
    template <class Fenster> bool KnopfOeffnet(QToolButton *knopf, std::function<void(Fenster *)> pruefen)
    {
        bool gesehen = false;
        // The reading window is the active modal window at this point. If the handler fires on it
        // again, that does not count as a new window.
        QWidget *vorher = QApplication::activeModalWidget();
        // If the timer still exists after the wait, it has not handled any window.
        QPointer<QTimer> warten = BeiNaechstemDialog([&](QWidget *w) {
            gesehen = w != vorher;
            auto *f = liga_test::Als<Fenster>(w);
            EXPECT_NE(f, nullptr) << w->metaObject()->className();
            if (f)
                pruefen(f);
            // Closes the window only if it is still shown, since pruefen may already have closed
            // it.
            if (w->isVisible())
                w->close();
        });
        knopf->click();
        // Gives the handler 50 ms to catch a window the click opened.
        QTest::qWait(50);
        // Nothing opened: the wait ends here, not at a later window.
        if (warten) {
            warten->stop();
            warten->deleteLater();
        }
        return gesehen;
    }
};

} // namespace

TEST_F(Schussbild, ButtonOpensTheShotSheetOfShooterAndTeam)
{
    Starten("SCH=LG10;SZI=10;SGE=40;");
    GastEintragen();
    struct Fall {
        QTableWidget *grid;
        QString schuetze;
        QString mannschaft;
        const TyMannschaft &team;
    };
    // Each case pairs a grid with the team object behind it. The home text is the club name from
    // setupRW.ini plus the team name; the guest text is the name typed in GastEintragen.
    for (const Fall &fall : {Fall{k->StringGrid1, "Meier, Hans", "SV Tell Erste", k->Wettkampf().Heim},
                             Fall{k->StringGrid2, "Lang, Ute", "SG Nord", k->Wettkampf().Gast}}) {
        SCOPED_TRACE(fall.mannschaft.toStdString());
        // Reset for each case, so the check after the run sees only that team's messages.
        dialoge.Reset();
        bool vorschau = false;
        Lesefenster(fall.grid, [&](TFormRinglesen *f) {
            ASSERT_TRUE(f->ToolButton3->isVisible());
            EXPECT_EQ(f->ToolButton3->text(), QStringLiteral("Schußbild"));
            vorschau = KnopfOeffnet<TPreviewForm>(f->ToolButton3, [&](TPreviewForm *p) {
                EXPECT_EQ(p->Model().Zoom(), 80);
                ASSERT_EQ(p->Model().PageCount(), 1);
                const QString text = p->Model().Document()->TextLines().join('\n');
                for (const QString &erwartet : {fall.schuetze, fall.mannschaft, QStringLiteral("95,0"), QStringLiteral("85,0"),
                                                QStringLiteral("Pelvane-Rundenwettkampfprogramm, gedruckt am")})
                    EXPECT_TRUE(text.contains(erwartet)) << erwartet.toStdString() << "\n" << text.toStdString();
                // Exactly twice, because groups 1 and 2 each hold five tens and five nines (95,0).
                // Group 3 shows 85,0 because shot 21 is a miss.
                EXPECT_EQ(text.count(QStringLiteral("95,0")), 2) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("0,0"))) << "groups 4 to 6 are left out";
            });
        });
        EXPECT_TRUE(vorschau);
        EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('\n').toStdString();
        // The reading window gave the shots back to the shooter.
        EXPECT_NEAR(fall.team.Platz(1).Serie[2], 85.0, 1e-4);
    }
}

TEST_F(Schussbild, ButtonOpensTheDiagramInTheSettingsColours)
{
    Starten("SCH=LG10;SZI=10;SGE=40;");
    bool diagramm = false;
    Lesefenster([&](TFormRinglesen *f) {
        ASSERT_TRUE(f->ToolButton1->isVisible());
        EXPECT_EQ(f->ToolButton1->text(), QStringLiteral("Statistik"));
        diagramm = KnopfOeffnet<TFDiagramm>(f->ToolButton1, [&](TFDiagramm *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Schußdiagramme"));
            const TDiagrammDaten &daten = d->Daten();
            EXPECT_TRUE(daten.titel.startsWith(QStringLiteral("Meier, Hans"))) << daten.titel.toStdString();
            ASSERT_EQ(daten.schuesse.size(), 30u);
            EXPECT_EQ(daten.letzterSchuss, 30);
            EXPECT_EQ(daten.ringeVon, 1) << "the miss lowers the axis";
            // The values are the tenth rings of the reading window's league target.
            const TZielscheibe &ziel = f->Scheibe1->Ziel();
            ASSERT_EQ(ziel.Variante(), TScheibenVariante::Liga);
            // The window's centre setting changes how a teiler maps to tenth rings, so the
            // expected values use the same flag.
            const bool mitte = f->Logik().Geraeteeinstellung.Mittelpunkt;
            double summe = 0;
            for (size_t i = 0; i < daten.schuesse.size(); ++i) {
                const float erwartet = ziel.GetZehntelringe(mitte, Lauf()[int(i) + 1].Teiler);
                EXPECT_NEAR(daten.schuesse[i].wert, erwartet, 1e-4) << i + 1;
                // The tenth-shot flag marks shots 10, 20 and 30 (i = 9, 19, 29), the bars drawn in
                // the Balken10 colour.
                EXPECT_EQ(daten.schuesse[i].zehnter, (i + 1) % 10 == 0);
                summe += erwartet;
            }
            // Index 20 is slot 21, the miss in Lauf().
            EXPECT_EQ(daten.schuesse[20].wert, 0.0) << "the miss";
            EXPECT_NEAR(daten.durchschnitt, summe / 30, 1e-4);
            EXPECT_TRUE(daten.durchschnittText.startsWith(QStringLiteral("Durchschnitt: ")));
            // [Diagramm] of the settings: blue bars, yellow for shots 10, 20, 30.
            const QImage bild = d->Chart1->grab().toImage();
            // Lower bounds on exact-colour pixels: more than 50 for the ordinary bars and more
            // than 10 for the three tenth-shot bars.
            EXPECT_GT(Pixel(bild, QColor(0, 0, 255)), 50);
            EXPECT_GT(Pixel(bild, QColor(255, 255, 0)), 10);
            EXPECT_EQ(Pixel(bild, QColor(255, 0, 0)), 0) << "not the default colour";
        });
    });
    EXPECT_TRUE(diagramm);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('\n').toStdString();
}

TEST_F(Schussbild, SeriesOfFiveGetTheMessageAndNoSheet)
{
    Starten("SCH=LG10;SZI=5;SGE=40;");
    // Starts as true, so the test also fails if the reading window never opened and the lambda
    // never ran.
    bool geoeffnet = true;
    Lesefenster([&](TFormRinglesen *f) {
        // SZI=5 in the Kalvo string reaches the device setting as a subtotal every 5 shots.
        ASSERT_EQ(f->Logik().Geraeteeinstellung.Zwischensumme, 5);
        geoeffnet = KnopfOeffnet<TPreviewForm>(f->ToolButton3, [](TPreviewForm *) {});
    });
    EXPECT_FALSE(geoeffnet);
    // The button refuses with exactly this one message and opens no preview.
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Dieser Punkt ist nur für 10er-Serien möglich!")});
}
