// The shot diagrams: the preparation of both charts and one picture of them
// compared with a stored reference.
#include "shared/diagramm/diagramm.h"
#include "shared/targets/zielscheibe.h"

#include "schussblatt/referenzbild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace orvo;

namespace {

// The teiler at which the target gives this tenth ring value.
float TeilerFuer(const TZielscheibe &z, float ring, bool mitte = false)
{
    // Only whole teilers from 0 to 99999 are tried, and the first one whose tenth ring value lies
    // within 0.001 of `ring` is returned. A ring the target gives at no whole teiler in that range
    // records a non-fatal failure and yields 0.
    for (int t = 0; t < 100000; ++t)
        if (std::fabs(z.GetZehntelringe(mitte, static_cast<float>(t)) - ring) < 0.001f)
            return static_cast<float>(t);
    ADD_FAILURE() << "no teiler for ring " << ring;
    return 0;
}

TZielscheibe Luftgewehr()
{
    TZielscheibe z;
    z.SetScheibentype(Sch_LGES);
    return z;
}

TSchussArray MitRingen(const TZielscheibe &z, const std::vector<std::pair<int, float>> &schuesse)
{
    TSchussArray a;
    for (const auto &[n, ring] : schuesse)
        // The stored ring is wrong on purpose: the diagram computes its own.
        a[n] = TSchuss{TeilerFuer(z, ring), 45.0f, 1.0f, kFlagsErkannt};
    return a;
}

// Turns the per-class counts into a sorted list of class indices, one entry per counted shot, so
// counts {0, 2, 1} give {1, 1, 2} and no empty class has to be listed.
std::vector<int> NichtLeer(const TDiagrammDaten &d)
{
    std::vector<int> out;
    for (size_t e = 0; e < d.klassen.size(); ++e)
        for (int i = 0; i < d.klassen[e]; ++i)
            out.push_back(static_cast<int>(e));
    return out;
}

} // namespace

TEST(Diagramm, ClassesAtEveryWidth)
{
    const TZielscheibe z = Luftgewehr();
    TSchussArray a = MitRingen(z, {{1, 9.7f}, {2, 10.0f}, {3, 10.9f}, {4, 8.2f}, {6, 9.7f}});
    a[5] = TSchuss{0.0f, 0.0f, 10.9f, kFlagsErkannt};          // exact centre: 11.0
    a[7] = TSchuss{300.0f, 0.0f, 10.0f, kFlagsLeer};           // not recognised
    struct Fall {
        int raster;
        size_t anzahl;
        std::vector<int> klassen;
        int klassenVon;
        int punkte;
    };
    // The expected indices are the tenth ring value times ten, divided by the width and cut to a
    // whole number. At width 5, the 8.2 gives 82 / 5 = 16 and the 10.9 gives 109 / 5 = 21, out of
    // 110 / 5 = 22 classes. The 11.0 would give 22, past the last class, and shot 7 appears
    // nowhere.
    const std::vector<Fall> faelle = {
        {1, 110, {82, 97, 97, 100, 109}, 8, 30},
        {2, 55, {41, 48, 48, 50, 54}, 8, 16},
        {5, 22, {16, 19, 19, 20, 21}, 7, 9},
        {10, 11, {8, 9, 9, 10, 10}, 7, 5},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.raster);
        const TDiagrammDaten d = DiagrammVorbereiten(a, QStringLiteral("Titel"), z, false, f.raster);
        EXPECT_EQ(d.raster, f.raster);
        EXPECT_EQ(d.klassen.size(), f.anzahl);
        EXPECT_EQ(NichtLeer(d), f.klassen) << "11.0 counts in no class";
        EXPECT_EQ(d.klassenVon, f.klassenVon);
        EXPECT_EQ(d.punkteProSeite, f.punkte);
    }
    const TDiagrammDaten d = DiagrammVorbereiten(a, QStringLiteral("Titel"), z, false, 5);
    // There are six bars because shot 7, flagged kFlagsLeer, gets none, while the centre shot
    // keeps its bar at index 4.
    ASSERT_EQ(d.schuesse.size(), 6u);
    EXPECT_FLOAT_EQ(static_cast<float>(d.schuesse[4].wert), 11.0f) << "the centre shot is drawn";
    EXPECT_EQ(d.letzterSchuss, 6);
    EXPECT_EQ(d.ringeVon, 8);
    // The 59.5 total over six shots gives 9.9166..., which the text rounds to two places with a
    // decimal comma.
    const double mittel = (9.7 + 10.0 + 10.9 + 8.2 + 11.0 + 9.7) / 6;
    EXPECT_NEAR(d.durchschnitt, mittel, 1e-5);
    EXPECT_EQ(d.durchschnittText, QStringLiteral("Durchschnitt: 9,92"));
    EXPECT_EQ(d.titel, QStringLiteral("Titel"));
    // An unknown width falls back to the default.
    EXPECT_EQ(DiagrammVorbereiten(a, {}, z, false, 3).raster, kRasterVorgabe);
}

TEST(Diagramm, AxesColoursAndEdgeCases)
{
    const TZielscheibe z = Luftgewehr();
    struct Fall {
        const char *name;
        TSchussArray schuesse;
        int ringeVon;
        int letzter;
        QString text;
    };
    TSchussArray zehner;
    for (int n = 1; n <= 30; ++n)
        zehner[n] = TSchuss{TeilerFuer(z, 10.2f), 0.0f, 10.2f, kFlagsErkannt};
    // In these cases ringeVon stays at 9 for no shots and for shots of 10.2 only, and otherwise
    // takes the whole ring of the lowest shot. A miss at teiler 50000 gives axis 1 and an average
    // of 0. letzterSchuss is the highest shot number, or 1 when there are none.
    const std::vector<Fall> faelle = {
        {"no shots", TSchussArray(), 9, 1, QStringLiteral("Durchschnitt: 0,00")},
        {"a 6.6 starts the axis at 6, where its bar shows", MitRingen(z, {{1, 6.6f}, {2, 9.0f}}), 6, 2,
         QStringLiteral("Durchschnitt: 7,80")},
        {"ring 1", MitRingen(z, {{4, 1.3f}}), 1, 4, QStringLiteral("Durchschnitt: 1,30")},
        {"a miss", [&] { TSchussArray a; a[3] = TSchuss{50000.0f, 0, 0, kFlagsErkannt}; return a; }(), 1, 3,
         QStringLiteral("Durchschnitt: 0,00")},
        {"only tens", zehner, 9, 30, QStringLiteral("Durchschnitt: 10,20")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TDiagrammDaten d = DiagrammVorbereiten(f.schuesse, {}, z, false, 5);
        EXPECT_EQ(d.ringeVon, f.ringeVon);
        EXPECT_EQ(d.letzterSchuss, f.letzter);
        EXPECT_EQ(d.durchschnittText, f.text);
    }
    const TDiagrammDaten leer = DiagrammVorbereiten(TSchussArray(), {}, z, false, 5);
    EXPECT_TRUE(leer.schuesse.empty());
    EXPECT_TRUE(NichtLeer(leer).empty());

    // Shots 10, 20, 30 in the second colour.
    const TDiagrammDaten d = DiagrammVorbereiten(zehner, {}, z, false, 5);
    // With 30 shots, exactly 10, 20 and 30 carry the zehnter flag.
    for (const TDiagrammBalken &b : d.schuesse)
        EXPECT_EQ(b.zehnter, b.schuss == 10 || b.schuss == 20 || b.schuss == 30) << b.schuss;
}

TEST(Diagramm, RingValuesFromTheHoleCentreWhenAsked)
{
    TZielscheibe z;
    z.SetScheibentype(Sch_GK10);
    TSchussArray a;
    // Only the disagreement of the two ring modes at this teiler is required, and both expected
    // values come from GetZehntelringe itself.
    const float teiler = (z.Masse()[3] + 0.5f) * 100;
    a[1] = TSchuss{teiler, 0.0f, 0.0f, kFlagsErkannt};
    const auto beruehrt = DiagrammVorbereiten(a, {}, z, false, 1);
    const auto mitte = DiagrammVorbereiten(a, {}, z, true, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(beruehrt.schuesse[0].wert), z.GetZehntelringe(false, teiler));
    EXPECT_FLOAT_EQ(static_cast<float>(mitte.schuesse[0].wert), z.GetZehntelringe(true, teiler));
    EXPECT_NE(beruehrt.schuesse[0].wert, mitte.schuesse[0].wert);
}

TEST(Diagramm, RasterStepsAndItemTexts)
{
    // The widths cycle 1, 2, 5, 10 and wrap back to 1.
    EXPECT_EQ(NaechstesRaster(1), 2);
    EXPECT_EQ(NaechstesRaster(2), 5);
    EXPECT_EQ(NaechstesRaster(5), 10);
    EXPECT_EQ(NaechstesRaster(10), 1);
    EXPECT_EQ(RasterText(1), QStringLiteral("0,1 Raster"));
    EXPECT_EQ(RasterText(5), QStringLiteral("0,5 Raster"));
    EXPECT_EQ(RasterText(10), QStringLiteral("1   Raster"));
}

TEST(Diagramm, ChartsMatchTheirReference)
{
    const TZielscheibe z = Luftgewehr();
    TSchussArray a;
    // Ring values run from 8.0 to 10.8 in tenths. For example, n = 1 gives 13 % 29 = 13, so ring
    // 9.3. Because 13 and 29 share no factor, shots 1 to 29 hit each remainder once, and shots 30
    // to 40 repeat them.
    for (int n = 1; n <= 40; ++n)
        a[n] = TSchuss{TeilerFuer(z, 8.0f + static_cast<float>((n * 13) % 29) / 10.0f), 0.0f, 0.0f, kFlagsErkannt};
    const TDiagrammDaten d = DiagrammVorbereiten(a, QStringLiteral("3  Referenz, Diagramm"), z, false, 2);
    QImage bild(600, 600, QImage::Format_RGB32);
    bild.fill(Qt::white);
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // compared.
        QPainter p(&bild);
        const TDiagrammMaler maler;
        maler.ZeichneSchussfolge(p, QRectF(0, 0, 600, 300), d);
        maler.ZeichneVerteilung(p, QRectF(0, 300, 600, 300), d);
    }
    // Up to 1% of the 360000 pixels, that is 3600, may differ clearly from diagramm.png.
    EXPECT_TRUE(GleichtReferenz(bild, QStringLiteral("diagramm.png"), 0.01));

    // The bar colours: shot 10 in the second colour, the others in the first.
    TDiagrammFarben farben;
    farben.FarbeBalken = QColor(255, 0, 0);
    farben.FarbeBalken10 = QColor(0, 128, 0);
    farben.SchusswerteZeigen = false;
    QImage zwei(800, 300, QImage::Format_RGB32);
    zwei.fill(Qt::white);
    {
        QPainter p(&zwei);
        TDiagrammMaler(farben).ZeichneSchussfolge(p, QRectF(0, 0, 800, 300), d);
    }
    // Only pixels of exactly the two bar colours are counted, so smoothed edges do not add to
    // either total.
    int rot = 0, gruen = 0;
    for (int y = 0; y < zwei.height(); ++y)
        for (int x = 0; x < zwei.width(); ++x) {
            const QColor c = zwei.pixelColor(x, y);
            rot += c == QColor(255, 0, 0);
            gruen += c == QColor(0, 128, 0);
        }
    EXPECT_GT(gruen, 0);
    // Shots 10, 20, 30 and 40 are green and the other 36 are red. The bound 20 * gruen / 4 is five
    // times the green count, below the ninefold that bars of equal height would give.
    EXPECT_GT(rot, 20 * gruen / 4) << "36 red bars against 4 green ones";
}
