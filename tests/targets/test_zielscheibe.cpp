#include "shared/targets/zielscheibe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orvo;

namespace {

// Ring table as written for the target types: ten-ring radius, ring width.
struct Ringmasse {
    int typ;
    double zehner, breite, kaliber;
};

const std::vector<Ringmasse> kRingmasse = {
    {Sch_LG10, 0.25, 2.5, 4.5},  {Sch_LG5, 0.25, 2.5, 4.5},   {Sch_LGES, 0.25, 2.5, 4.5},
    {Sch_LP, 5.75, 8, 4.5},      {Sch_ZS, 2.225, 4.5, 4.65},  {Sch_LS1, 2.75, 2.5, 4.5},
    {Sch_LS2, 2.75, 2.5, 4.5},   {Sch_KK50, 5.2, 8, 5.6},     {Sch_GK10, 25, 25, 4.5},
    {Sch_SchFe, 100, 40, 4.5},   {SCH_LPSF, 11, 13.25, 4.5},
};

TZielscheibe ScheibeVom(int typ)
{
    TZielscheibe z;
    z.SetScheibentype(typ);
    return z;
}

} // namespace

TEST(Zielscheibe, NewTargetAndTypeSwitch)
{
    TZielscheibe z;
    EXPECT_EQ(z.Scheibentype(), Sch_LG10);
    EXPECT_EQ(z.Zoom(), 7);
    EXPECT_EQ(z.KaliberMm(), 4.5);
    EXPECT_EQ(z.Titel(), QStringLiteral("Luftgewehr 10er-Band"));

    struct Zeile { int typ; const char *titel; double kaliber; double spiegel; int ringe; bool inv, aenderbar; int zoom; };
    // Switched to from a fresh air-rifle target (4.5 mm).
    const Zeile tabelle[] = {
        {0, "Luftgewehr 10er-Band", 4.5, 4, 10, false, false, 7},
        {1, "Luftgewehr 5er-Band", 4.5, 4, 10, false, false, 7},
        {2, "Luftgewehr Einzelscheibe", 4.5, 4, 10, false, false, 7},
        {3, "Luftpistole", 4.5, 7, 10, false, false, 7},
        {4, "Zimmerstutzen", 4.65, 6, 10, false, false, 7},
        {5, "Laufende 1er-Scheibe ", 4.5, 5, 10, false, false, 7},
        {6, "Laufende Doppel-Scheibe", 4.5, 5, 10, false, false, 7},
        {7, "Klein-Kaliber", 5.6, 3.625, 10, false, false, 7},
        {8, "100m-Scheibe 10-kreisig", 4.5, 7, 10, false, true, 7},
        {9, "100m-Scheibe 10-kreisig", 4.5, 3, 5, true, true, 5},
        {10, "Schnellf. / SP-Duell", 4.5, 5, 10, false, true, 6},
        {11, "LP-Schnellfeuer", 4.5, 8, 10, false, false, 7},
        {12, "", 4.5, 4, 10, false, false, 7},
        {13, "", 4.5, 4, 10, false, false, 7},
    };
    for (const Zeile &t : tabelle) {
        SCOPED_TRACE(t.typ);
        TZielscheibe s;
        if (t.typ != 0) {
            EXPECT_EQ(s.SetScheibentype(t.typ), t.typ < 12);
        }
        EXPECT_EQ(s.Titel(), QString::fromUtf8(t.titel));
        EXPECT_EQ(s.KaliberMm(), t.kaliber);
        EXPECT_EQ(s.Spiegelbeginn(), t.spiegel);
        EXPECT_EQ(s.Ringanzahl(), t.ringe);
        EXPECT_EQ(s.Invertiert(), t.inv);
        EXPECT_EQ(s.KaliberAenderbar(), t.aenderbar);
        EXPECT_EQ(s.Zoom(), t.zoom);
    }

    // The type shown: nothing changes, not even the zoom.
    z.SetZoom(3);
    EXPECT_TRUE(z.SetScheibentype(Sch_LG10));
    EXPECT_EQ(z.Zoom(), 3);
    // A type with bit 7 set is the type without it.
    EXPECT_TRUE(z.SetScheibentype(Sch_LP | 0x80));
    EXPECT_EQ(z.Scheibentype(), Sch_LP);
    // The large-bore types keep the calibre of the type before.
    z.SetScheibentype(Sch_KK50);
    z.SetScheibentype(Sch_GK10);
    EXPECT_EQ(z.KaliberMm(), 5.6);
}

TEST(Zielscheibe, ZoomIsCut)
{
    TZielscheibe z;
    z.SetZoom(12);
    EXPECT_EQ(z.Zoom(), 11);
    z.SetZoom(0);
    EXPECT_EQ(z.Zoom(), 1);   // the inner ten has no usable radius
    z.SetScheibentype(Sch_SchFe);
    z.SetZoom(12);
    EXPECT_EQ(z.Zoom(), 6);
    z.SetScheibentype(Sch_GK5);
    z.SetZoom(12);
    EXPECT_EQ(z.Zoom(), 6);
}

TEST(Zielscheibe, CalibreOnlyOnLargeBoreTargets)
{
    TZielscheibe z = ScheibeVom(Sch_LP);
    EXPECT_FALSE(z.SetKaliber(9.0));
    EXPECT_EQ(z.KaliberMm(), 4.5);
    z.SetScheibentype(Sch_GK10);
    EXPECT_TRUE(z.SetKaliber(Kaliberdurchmesser(8)));
    EXPECT_EQ(z.KaliberMm(), 9.0);
    EXPECT_FALSE(z.SetKaliber(0.0));
    EXPECT_FALSE(z.SetKaliber(-3.0));
    EXPECT_EQ(z.KaliberMm(), 9.0);
}

TEST(Zielscheibe, ShotsAreCappedAndNumbered)
{
    TZielscheibe z;
    EXPECT_TRUE(z.SetSchuss(1, TSchuss{999999.0f, 10.0f, 0.0f, 1}));
    EXPECT_EQ(z.GetSchuss(1).Teiler, 2825.0f);   // (25.25 + 3.0) x 100
    EXPECT_TRUE(z.SetSchuss(120, TSchuss{123.4f, 10.0f, 10.2f, 1}));
    EXPECT_EQ(z.GetSchuss(120).Teiler, 123.4f);
    // Values that are not numbers cannot reach the drawing.
    EXPECT_TRUE(z.SetSchuss(2, TSchuss{std::nanf(""), std::nanf(""), 9.0f, 1}));
    EXPECT_EQ(z.GetSchuss(2).Teiler, 2825.0f);
    EXPECT_EQ(z.GetSchuss(2).Winkel, 0.0f);
    EXPECT_FALSE(z.SetSchuss(0, TSchuss{1, 1, 1, 1}));
    EXPECT_FALSE(z.SetSchuss(121, TSchuss{1, 1, 1, 1}));
    EXPECT_EQ(z.GetSchuss(0), TSchuss{});
    EXPECT_EQ(z.GetSchuss(121), TSchuss{});
    z.ArrayLoeschen();
    EXPECT_EQ(z.Schuesse(), TSchussArray{});
}

TEST(Zielscheibe, InnerTensAmongTheFirstTen)
{
    TZielscheibe z;   // LG, 4.5 mm: inner ten below teiler 200
    z.SetSchuss(1, TSchuss{199.9f, 0, 10.2f, 1});
    z.SetSchuss(2, TSchuss{200.0f, 0, 10.2f, 1});
    z.SetSchuss(3, TSchuss{0.0f, 0, 10.9f, 1});   // no teiler: not counted
    z.SetSchuss(4, TSchuss{12.0f, 0, 10.8f, 1});
    z.SetSchuss(11, TSchuss{12.0f, 0, 10.8f, 1}); // beyond slot 10
    EXPECT_EQ(z.GetInnenzehner(), 2);
}

// Whole rings at and around every ring edge of every target type, from the
// hole centre and by ring touch.
TEST(Ringwerte, WholeRingsAtEveryEdge)
{
    for (const Ringmasse &m : kRingmasse) {
        TZielscheibe z = ScheibeVom(m.typ);
        ASSERT_EQ(z.KaliberMm(), m.kaliber);
        for (bool ausMitte : {true, false}) {
            const double c = ausMitte ? 0.0 : m.kaliber / 2;
            for (int ring = 10; ring >= 1; --ring) {
                SCOPED_TRACE(testing::Message() << "typ " << m.typ << " ring " << ring << " mitte " << ausMitte);
                const double kante = (c + m.zehner + (10 - ring) * m.breite) * 100;
                EXPECT_EQ(z.GetGanzeringe(ausMitte, static_cast<float>(kante - 0.1)), ring);
                EXPECT_EQ(z.GetGanzeringe(ausMitte, static_cast<float>(kante + 0.1)), ring - 1);
            }
        }
    }
}

TEST(Ringwerte, WholeRingsOnExactEdges)
{
    TZielscheibe lg;
    EXPECT_EQ(lg.GetGanzeringe(false, 249.9f), 10);
    EXPECT_EQ(lg.GetGanzeringe(false, 250.0f), 9);   // the edge itself is outside
    EXPECT_EQ(lg.GetGanzeringe(false, 250.1f), 9);
    EXPECT_EQ(lg.GetGanzeringe(true, 25.0f), 9);
    EXPECT_EQ(lg.GetGanzeringe(true, 24.9f), 10);
    EXPECT_EQ(lg.GetGanzeringe(false, 2500.0f), 0);
    EXPECT_EQ(lg.GetGanzeringe(false, 2499.9f), 1);
    EXPECT_EQ(lg.GetGanzeringe(false, 2500.1f), 0);
    EXPECT_EQ(lg.GetGanzeringe(true, 2275.0f), 0);
    EXPECT_EQ(lg.GetGanzeringe(false, 0.0f), 10);
    TZielscheibe lp = ScheibeVom(Sch_LP);
    EXPECT_EQ(lp.GetGanzeringe(false, 799.9f), 10);
    EXPECT_EQ(lp.GetGanzeringe(false, 800.0f), 9);
    EXPECT_EQ(lp.GetGanzeringe(true, 575.0f), 9);
}

// Tenth rings around every edge: just inside a ring edge the value is the
// whole ring, just outside it is the ring below with .9.
TEST(Ringwerte, TenthRingsAtEveryEdge)
{
    for (const Ringmasse &m : kRingmasse) {
        TZielscheibe z = ScheibeVom(m.typ);
        for (bool ausMitte : {true, false}) {
            const double c = ausMitte ? 0.0 : m.kaliber / 2;
            for (int ring = 10; ring >= 2; --ring) {
                SCOPED_TRACE(testing::Message() << "typ " << m.typ << " ring " << ring << " mitte " << ausMitte);
                const double kante = (c + m.zehner + (10 - ring) * m.breite) * 100;
                EXPECT_FLOAT_EQ(z.GetZehntelringe(ausMitte, static_cast<float>(kante - 0.1)), static_cast<float>(ring));
                EXPECT_FLOAT_EQ(z.GetZehntelringe(ausMitte, static_cast<float>(kante + 0.1)),
                                static_cast<float>(ring - 1 + 0.9));
            }
        }
    }
}

TEST(Ringwerte, TenthRingsOnExactValues)
{
    TZielscheibe lg;   // 4.5 mm: ten-ring edge by ring touch at teiler 250
    EXPECT_EQ(lg.GetZehntelringe(false, 0.0f), 11.0f);   // only the exact centre
    EXPECT_EQ(lg.GetZehntelringe(false, 250.0f), 10.0f);
    EXPECT_EQ(lg.GetZehntelringe(false, 25.0f), 10.9f);  // 10 + 2.25 / 2.5, cut
    EXPECT_EQ(lg.GetZehntelringe(false, 24.9f), 10.9f);
    EXPECT_EQ(lg.GetZehntelringe(false, 50.0f), 10.8f);
    EXPECT_EQ(lg.GetZehntelringe(false, 375.0f), 9.5f);
    EXPECT_EQ(lg.GetZehntelringe(false, 374.9f), 9.5f);
    EXPECT_EQ(lg.GetZehntelringe(false, 375.1f), 9.4f);  // cut, never rounded up
    EXPECT_EQ(lg.GetZehntelringe(false, 2500.0f), 0.0f); // beyond ring 1 plus the hole
    EXPECT_EQ(lg.GetZehntelringe(false, 2499.9f), 1.0f);
    // From the hole centre: the ten-ring edge is 10.0, the nine-ring edge 9.0.
    EXPECT_EQ(lg.GetZehntelringe(true, 25.0f), 10.0f);
    EXPECT_EQ(lg.GetZehntelringe(true, 275.0f), 9.0f);
    EXPECT_EQ(lg.GetZehntelringe(true, 0.0f), 10.1f);
    EXPECT_EQ(lg.GetZehntelringe(true, 2275.0f), 1.0f);
    // Beyond ring 1 a hole centre is a miss, never a fraction or a negative ring.
    EXPECT_EQ(lg.GetZehntelringe(true, 2300.0f), 0.0f);
    EXPECT_EQ(lg.GetZehntelringe(true, 9000.0f), 0.0f);
}

// From the hole centre the linear ring scale would pass 10.9 inside a ten
// ring that is wider than one ring width; a tenth value never does.
TEST(Ringwerte, TenthRingsFromTheCentreStopAt109)
{
    struct Fall { int typ; float teiler; float ring; };
    const Fall faelle[] = {
        {Sch_SchFe, 0.0f, 10.9f},      // linear: 12.5
        {Sch_SchFe, 6000.0f, 10.9f},   // linear: 11.0
        {Sch_SchFe, 6400.0f, 10.9f},   // linear: 10.9
        {Sch_SchFe, 6440.0f, 10.8f},
        {Sch_SchFe, 10000.0f, 10.0f},
        {Sch_LS1, 0.0f, 10.9f},        // linear: 11.1
        {Sch_LS1, 50.0f, 10.9f},       // linear: 10.9
        {Sch_LS1, 275.0f, 10.0f},
        {Sch_GK10, 0.0f, 10.9f},       // linear: 11.0
        {Sch_GK10, 250.0f, 10.9f},
        {Sch_LP, 0.0f, 10.7f},         // below 10.9: as the scale says
        {Sch_LG10, 0.0f, 10.1f},
    };
    for (const Fall &f : faelle) {
        TZielscheibe z = ScheibeVom(f.typ);
        EXPECT_EQ(z.GetZehntelringe(true, f.teiler), f.ring) << "typ " << f.typ << " teiler " << f.teiler;
    }
    // By ring touch the exact centre stays the one 11.0.
    EXPECT_EQ(ScheibeVom(Sch_SchFe).GetZehntelringe(false, 0.0f), 11.0f);
}

TEST(Ringwerte, FiveRingTargetNearTheCentre)
{
    // The 5-ring target has no radii for rings 6 to 10 of the ten-ring scale;
    // tenth rings near its centre must not divide by their zero width.
    TZielscheibe z = ScheibeVom(Sch_GK5);   // keeps the 4.5 mm calibre
    EXPECT_EQ(z.GetZehntelringe(false, 0.0f), 11.0f);
    EXPECT_EQ(z.GetZehntelringe(false, 100.0f), 10.9f);   // 10 + 26.25 / 27.25, cut
    EXPECT_EQ(z.GetZehntelringe(false, 1000.0f), 10.6f);
    EXPECT_TRUE(std::isfinite(z.GetZehntelringe(false, 200.0f)));
    EXPECT_EQ(z.GetGanzeringe(false, 0.0f), 10);
}

// The 5-ring target's rings end at radius [5] (125 mm); [6] lies one ring
// width outside and bounds no ring: a hole beyond ring [5] scores nothing.
TEST(Ringwerte, FiveRingTargetEndsAtItsLastRing)
{
    TZielscheibe z = ScheibeVom(Sch_GK5);   // 4.5 mm: ring touch adds 2.25 mm
    // From the hole centre.
    EXPECT_EQ(z.GetGanzeringe(true, 12499.9f), 6);
    EXPECT_EQ(z.GetGanzeringe(true, 12500.1f), 0);
    EXPECT_EQ(z.GetGanzeringe(true, 14000.0f), 0);
    EXPECT_EQ(z.GetZehntelringe(true, 12500.1f), 0.0f);
    // By ring touch.
    EXPECT_EQ(z.GetGanzeringe(false, 12724.9f), 6);
    EXPECT_EQ(z.GetGanzeringe(false, 12725.1f), 0);
    EXPECT_EQ(z.GetGanzeringe(false, 15000.0f), 0);
    EXPECT_EQ(z.GetZehntelringe(false, 12724.9f), 6.0f);
    EXPECT_EQ(z.GetZehntelringe(false, 12725.1f), 0.0f);
    EXPECT_EQ(z.GetZehntelringe(false, 14000.0f), 0.0f);
    // Inside, every ring edge as on the ten-ring scale.
    for (int k = 1; k <= 5; ++k) {
        const float kante = (2.25f + 25.0f * static_cast<float>(k)) * 100;
        EXPECT_EQ(z.GetGanzeringe(false, kante - 0.1f), 11 - k) << k;
        EXPECT_EQ(z.GetGanzeringe(false, kante + 0.1f), k == 5 ? 0 : 10 - k) << k;
    }
}

TEST(Ringwerte, TeilerOfARingValue)
{
    TZielscheibe lg;
    EXPECT_EQ(lg.GetTeiler(0.0f), 2749.9f);
    EXPECT_EQ(lg.GetTeiler(10.9f), 24.9f);
    EXPECT_EQ(lg.GetTeiler(10.0f), 249.9f);
    EXPECT_EQ(lg.GetTeiler(9.5f), 374.9f);
    TZielscheibe lp = ScheibeVom(Sch_LP);
    EXPECT_EQ(lp.GetTeiler(0.0f), 8799.9f);
    TZielscheibe zs = ScheibeVom(Sch_ZS);
    EXPECT_EQ(zs.GetTeiler(10.0f), 449.9f);
}

// Pixel -> teiler/angle -> pixel gives the same pixel; teiler/angle -> pixel
// -> teiler/angle stays within a pixel, at several zooms and sizes.
TEST(Umrechnung, PixelTeilerAngleRoundTrips)
{
    const QSize groessen[] = {{200, 200}, {640, 480}, {301, 517}, {1024, 768}};
    for (int typ : {Sch_LG10, Sch_LP, Sch_KK50, Sch_GK5, Sch_SchFe}) {
        TZielscheibe z = ScheibeVom(typ);
        for (const QSize &g : groessen) {
            for (int zoom : {1, 3, 6, 7, 11}) {
                z.SetGroesse(g);
                z.SetZoom(zoom);
                const TScheibenLayout l = z.Layout();
                ASSERT_TRUE(l.gueltig);
                SCOPED_TRACE(testing::Message() << "typ " << typ << " " << g.width() << "x" << g.height()
                                                << " zoom " << z.Zoom());
                for (int x = 0; x < g.width(); x += 13)
                    for (int y = 0; y < g.height(); y += 11) {
                        if (QPointF(x, y) == l.mitte)
                            continue;
                        TSchuss s;
                        s.Teiler = z.XYPixToTeiler(x, y);
                        s.Winkel = z.xyPixToWinkel(x, y);
                        ASSERT_GE(s.Winkel, 0.0f);
                        ASSERT_LT(s.Winkel, 360.0f);
                        z.SetSchuss(1, s);
                        int px = 0, py = 0;
                        z.Schusspostion(1, px, py);
                        if (s.Teiler != z.GetSchuss(1).Teiler)
                            continue;   // capped beyond the target
                        // Teiler is kept to 0.001 mm and the angle to 0.1 degree:
                        // the pixel comes back exactly while both stay below half a pixel.
                        const double d = std::hypot(x - l.mitte.x(), y - l.mitte.y());
                        const double fehler = 0.0005 * l.Massstab + d * 0.05 * 3.14159265 / 180;
                        const int erlaubt = fehler < 0.5 ? 0 : static_cast<int>(std::ceil(fehler));
                        ASSERT_LE(std::abs(px - x), erlaubt) << x << "," << y;
                        ASSERT_LE(std::abs(py - y), erlaubt) << x << "," << y;
                    }
                const double teilerProPixel = 100.0 / l.Massstab;
                for (float t : {12.5f, 100.0f, 555.5f, 1234.5f}) {
                    for (float w : {0.0f, 45.5f, 90.0f, 181.3f, 270.0f, 359.4f}) {
                        z.SetSchuss(2, TSchuss{t, w, 0, 1});
                        int px = 0, py = 0;
                        z.Schusspostion(2, px, py);
                        const float t2 = z.XYPixToTeiler(px, py);
                        EXPECT_NEAR(t2, z.GetSchuss(2).Teiler, teilerProPixel);
                        if (t / teilerProPixel > 20) {   // direction is defined well enough
                            const double dw = std::remainder(z.xyPixToWinkel(px, py) - w, 360.0);
                            EXPECT_LE(std::abs(dw), 180.0 / 3.14159 * 1.0 / (t / teilerProPixel) + 0.1);
                        }
                    }
                }
            }
        }
    }
}

TEST(Umrechnung, KnownPixels)
{
    TZielscheibe z;   // LG, zoom 7: radius 15.25 mm spans 195 px
    z.SetGroesse(QSize(200, 200));
    const TScheibenLayout l = z.Layout();
    EXPECT_EQ(l.mitte, QPointF(100, 100));
    EXPECT_DOUBLE_EQ(l.Massstab, 195.0 / 15.25 / 2);
    EXPECT_EQ(l.Schrifthoehe, 10);   // 200 / 300 x 11 = 7.33 -> 7, + 3
    EXPECT_EQ(z.getlochradiusPix(), 14);   // 2.25 mm x 6.393 px/mm = 14.38
    EXPECT_EQ(z.xyPixToWinkel(100, 50), 0.0f);
    EXPECT_EQ(z.xyPixToWinkel(150, 100), 90.0f);
    EXPECT_EQ(z.xyPixToWinkel(100, 150), 180.0f);
    EXPECT_EQ(z.xyPixToWinkel(50, 100), 270.0f);
    EXPECT_EQ(z.xyPixToWinkel(150, 50), 45.0f);
    EXPECT_EQ(z.xyPixToWinkel(100, 100), 90.0f);
    // 1 px left of straight up, far out: 359.96 would round to 360, kept as 0.
    TZielscheibe gross;
    gross.SetGroesse(QSize(4000, 4000));
    gross.SetZoom(11);
    EXPECT_EQ(gross.xyPixToWinkel(1999, 0), 0.0f);
    EXPECT_FLOAT_EQ(z.XYPixToTeiler(100, 50), static_cast<float>(std::nearbyint(50 / l.Massstab * 100 * 10) / 10));
    EXPECT_EQ(z.XYPixToTeiler(100, 100), 0.0f);
}

TEST(Umrechnung, DegenerateAreaIsReported)
{
    TZielscheibe z;
    z.SetGroesse(QSize(4, 300));
    EXPECT_FALSE(z.Layout().gueltig);
    EXPECT_EQ(z.XYPixToTeiler(0, 0), 0.0f);
    int x = 2, y = 150;
    EXPECT_EQ(z.sucheloch(x, y), 0);
}

TEST(Umrechnung, FindTheShotUnderThePointer)
{
    TZielscheibe z;
    z.SetGroesse(QSize(200, 200));
    const double r = z.Layout().LochradiusPix;   // half a calibre in pixels
    // All slots empty: they sit at the centre; slot 1 wins near it.
    int x = 100 + static_cast<int>(r) - 1, y = 100;
    EXPECT_EQ(z.sucheloch(x, y), 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    x = 100 + static_cast<int>(r) + 2;
    y = 100;
    EXPECT_EQ(z.sucheloch(x, y), 0);
    EXPECT_EQ(x, 100 + static_cast<int>(r) + 2);   // unchanged

    // A shot straight up at 10 mm: its pixel is found from a pointer beside it.
    z.SetSchuss(1, TSchuss{1000.0f, 0.0f, 7.0f, 1});
    int sx = 0, sy = 0;
    z.Schusspostion(1, sx, sy);
    EXPECT_EQ(sx, 100);
    EXPECT_EQ(sy, 100 - static_cast<int>(std::nearbyint(10 * z.Layout().Massstab)));
    x = sx + 3;
    y = sy - 2;
    EXPECT_EQ(z.sucheloch(x, y), 1);
    EXPECT_EQ(QPoint(x, y), QPoint(sx, sy));
    // Two shots on one spot: the first slot wins.
    z.SetSchuss(5, TSchuss{1000.0f, 0.0f, 7.0f, 1});
    z.SetSchuss(2, TSchuss{1000.0f, 0.0f, 7.0f, 1});
    x = sx;
    y = sy;
    EXPECT_EQ(z.sucheloch(x, y), 1);
}

TEST(Umrechnung, ShotPlacedByHand)
{
    TZielscheibe z;
    z.SetGroesse(QSize(200, 200));
    const double m = z.Layout().Massstab;
    const int y = 100 - static_cast<int>(std::nearbyint(3.0 * m));   // about 3 mm up
    const TSchuss s = z.SchussAnPixel(100, y, true, false);
    EXPECT_EQ(s.Flags, kFlagsAufScheibeBearbeitet);
    EXPECT_EQ(s.Winkel, 0.0f);
    EXPECT_EQ(s.Teiler, z.XYPixToTeiler(100, y));
    EXPECT_EQ(s.Ring, z.GetZehntelringe(false, s.Teiler));
    const TSchuss g = z.SchussAnPixel(100, y, false, true);
    EXPECT_EQ(g.Ring, static_cast<float>(z.GetGanzeringe(true, g.Teiler)));
}

TEST(Umrechnung, MeanPosition)
{
    TZielscheibe z;
    EXPECT_FALSE(z.Durchschnitt().has_value());
    z.SetSchuss(1, TSchuss{100.0f, 90.0f, 10, 1});
    z.SetSchuss(2, TSchuss{100.0f, 270.0f, 10, 1});
    z.SetSchuss(3, TSchuss{0.0f, 0.0f, 10, 1});     // no teiler: not averaged
    z.SetSchuss(4, TSchuss{300.0f, 180.0f, 9, 1});
    z.SchussNrBereich(1, 3);
    auto d = z.Durchschnitt();
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(d->x(), 0.0, 1e-3);
    EXPECT_NEAR(d->y(), 0.0, 1e-3);
    z.SchussNrBereich(1, 4);
    d = z.Durchschnitt();
    EXPECT_NEAR(d->y(), 100.0, 1e-3);   // (0 + 0 + 300) / 3 downwards
    z.SchussNrBereich(0, 200);           // clamped to the slots that exist
    EXPECT_NEAR(z.Durchschnitt()->y(), 100.0, 1e-3);
}
