// The windows: the shot sheet in the modal preview, the diagram window with
// its class-width button, its menu and its printing on the CUPS test queue.
#include "reports/cupstest.h"
#include "shared/fenster/diagramm/tfdiagramm.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "shared/fenster/schussblatt/schussblattvorschau.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

using namespace orvo;

namespace {

// Shot n gets teiler 100 + 37n and second field (n * 61) % 360, for example 137 and 61 for shot 1,
// each stored with ring 9.5.
TSchussArray Lauf(int anzahl)
{
    TSchussArray a;
    for (int n = 1; n <= anzahl; ++n)
        a[n] = TSchuss{static_cast<float>(100 + 37 * n), static_cast<float>((n * 61) % 360), 9.5f, kFlagsErkannt};
    return a;
}

} // namespace

TEST(SchussblattFenster, SheetShowsInAModalPreviewAt80Percent)
{
    // Every message shown lands in meldungen.texts, which must still be empty at the end.
    testing_support::ScriptedMessages meldungen;
    TVorschauUmgebung umgebung;
    umgebung.dialoge = &meldungen;
    TFormQR3x20 blatt;
    blatt.QRLabelName = QStringLiteral("5  Vorschau, Paul");
    bool gesehen = false;
    int zoom = 0, seiten = 0;
    bool modal = false;
    QString titel;
    // A zero-delay timer fires only once an event loop runs, here inside the modal preview that
    // PrintShotPictures opens. It records what the visible TPreviewForm shows, then triggers
    // PrevClose so that the call can return.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TPreviewForm *>(w); f && f->isVisible()) {
                gesehen = true;
                zoom = f->Model().Zoom();
                seiten = f->Model().PageCount();
                modal = f->isModal();
                titel = f->Model().Document()->title;
                f->PrevClose->trigger();
            }
    });
    EXPECT_TRUE(PrintShotPictures(blatt, Lauf(60), 6, umgebung));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(zoom, 80);
    EXPECT_EQ(seiten, 1);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(titel.contains(QStringLiteral("5  Vorschau, Paul")));
    EXPECT_EQ(blatt.Summen[0], QStringLiteral("90"));
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

class DiagrammFenster : public ::testing::Test {
protected:
    // fenster is built from meldungen, which is declared before it and so already constructed;
    // reordering the members would break this. The target type is set before DiagrammVorbereiten,
    // which uses it.
    DiagrammFenster() : fenster(meldungen)
    {
        ziel.SetScheibentype(Sch_LGES);
        fenster.Diagrammschuesse = Lauf(30);
        fenster.Diagrammtitel = QStringLiteral("8  Diagramm, Eva");
        fenster.DiagrammVorbereiten(ziel, false);
    }
    testing_support::ScriptedMessages meldungen;
    TZielscheibe ziel;
    TFDiagramm fenster;
};

TEST_F(DiagrammFenster, ClassWidthButtonAndItems)
{
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("Schußdiagramme"));
    // The default width is 5, which is RasterAktion[2] since the actions run 1, 2, 5, 10. The 30
    // shots fall into 110 / 5 = 22 classes.
    EXPECT_EQ(fenster.Raster(), 5);
    EXPECT_TRUE(fenster.RasterAktion[2]->isChecked());
    EXPECT_EQ(fenster.Daten().klassen.size(), 22u);
    fenster.show();
    // Each click moves one step on from 5, giving 10, then 1, then 2 and back to 5. The class
    // count follows as 110 / width.
    for (int erwartet : {10, 1, 2, 5}) {
        fenster.ToolButton1->click();
        EXPECT_EQ(fenster.Raster(), erwartet);
        EXPECT_EQ(fenster.Daten().raster, erwartet);
        EXPECT_EQ(fenster.Daten().klassen.size(), static_cast<size_t>(110 / erwartet));
    }
    QStringList texte;
    for (QAction *a : fenster.PopupMenu1->actions())
        texte << a->text();
    EXPECT_EQ(texte, (QStringList{"0,1 Raster", "0,2 Raster", "0,5 Raster", "1   Raster"}));
    // A menu action sets its width directly and leaves only itself checked. The title survives the
    // rebuild.
    fenster.RasterAktion[1]->trigger();
    EXPECT_EQ(fenster.Raster(), 2);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(fenster.RasterAktion[i]->isChecked(), i == 1);
    EXPECT_EQ(fenster.Daten().titel, QStringLiteral("8  Diagramm, Eva"));

    QStringList menue;
    for (QAction *a : fenster.Datei1->actions())
        if (!a->isSeparator())
            menue << a->text();
    EXPECT_EQ(menue, (QStringList{"&Drucken", "&Schließen"}));
    fenster.Schliessen1->trigger();
    EXPECT_FALSE(fenster.isVisible());
}

TEST_F(DiagrammFenster, PrintsOnePageOnTheCurrentPrinterAndTheChosenOne)
{
    // Einrichten prepares the CUPS test queues; without them no job could be found, so the test
    // stops here.
    ASSERT_TRUE(cupstest::Einrichten());
    fenster.AktuellerDrucker = [] { return cupstest::kDrucker2; };
    // A title made unique with the current time lets Auftrag find this run's job. The time `seit`
    // further limits the search to jobs after the click.
    fenster.Diagrammtitel = QStringLiteral("Diagrammdruck %1").arg(QDateTime::currentMSecsSinceEpoch());
    fenster.DiagrammVorbereiten(ziel, false);
    fenster.show();
    EXPECT_EQ(fenster.ToolButton2->toolTip(), cupstest::kDrucker2) << "the hint names the current printer";

    const QDateTime seit = QDateTime::currentDateTime();
    fenster.ToolButton2->click();
    const auto auftrag = cupstest::Auftrag(cupstest::kDrucker2, fenster.Diagrammtitel, seit);
    ASSERT_TRUE(auftrag) << "no job on " << cupstest::kDrucker2.toStdString();
    EXPECT_EQ(cupstest::PdfSeiten(auftrag->pdf), 1);
    EXPECT_TRUE(auftrag->text.contains(QStringLiteral("Durchschnitt:")));
    EXPECT_TRUE(auftrag->text.contains(QStringLiteral("Schußnr.")));

    // "Drucken": the printer dialog, then the page on the printer chosen;
    // the hint names it afterwards. A cancelled dialog prints nothing.
    QString angeboten;
    // This chooser records the printer it is offered and answers nullopt, as a cancelled dialog
    // does.
    fenster.DruckerWaehlen = [&angeboten](QWidget *, const QString &drucker) -> std::optional<QString> {
        angeboten = drucker;
        return std::nullopt;
    };
    fenster.Drucken1->trigger();
    EXPECT_EQ(angeboten, cupstest::kDrucker2);
    // When the chooser answers kDrucker1, the page goes there and the tooltip then names that
    // printer.
    fenster.DruckerWaehlen = [](QWidget *, const QString &) -> std::optional<QString> { return cupstest::kDrucker1; };
    const QDateTime seit2 = QDateTime::currentDateTime();
    fenster.Drucken1->trigger();
    EXPECT_TRUE(cupstest::Auftrag(cupstest::kDrucker1, fenster.Diagrammtitel, seit2));
    EXPECT_EQ(fenster.ToolButton2->toolTip(), cupstest::kDrucker1);
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(QLatin1Char('\n')).toStdString();

    // A printer that is not there: told, nothing printed.
    EXPECT_FALSE(fenster.Drucken(QStringLiteral("GibtEsNicht")));
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts[0].contains(QStringLiteral("GibtEsNicht")));
}
