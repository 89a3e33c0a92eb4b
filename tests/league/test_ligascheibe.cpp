// The league program's target: the shared target under its league rules,
// per target type, against the competition program's where they differ.
#include "shared/targets/scheibenmaler.h"
#include "shared/targets/zielscheibe.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

TZielscheibe Liga(int typ = Sch_LGES)
{
    TZielscheibe z;
    z.SetVariante(TScheibenVariante::Liga);
    z.SetScheibentype(typ);
    z.SetGroesse(QSize(200, 200));
    return z;
}

// The ten-ring types with rings of their own (the 5-ring target and the user
// types apart).
const int kTypen[] = {Sch_LG10, Sch_LG5, Sch_LGES, Sch_LP, Sch_ZS, Sch_LS1, Sch_LS2,
                      Sch_KK50, Sch_GK10, Sch_SchFe, SCH_LPSF};

} // namespace

TEST(LigaScheibe, TypeValuesFollowTheLeagueTable)
{
    // The per-type values are the shared table's, but for the league
    // program's own title of the small-bore target.
    for (int typ = 0; typ <= 13; ++typ) {
        SCOPED_TRACE(typ);
        TZielscheibe liga = Liga(typ), standard;
        standard.SetScheibentype(typ);
        EXPECT_EQ(liga.Titel(), typ == Sch_ZS ? QString("Zimmerstuzen") : standard.Titel());
        EXPECT_EQ(liga.KaliberMm(), standard.KaliberMm());
        EXPECT_EQ(liga.Spiegelbeginn(), standard.Spiegelbeginn());
        EXPECT_EQ(liga.Ringanzahl(), standard.Ringanzahl());
        EXPECT_EQ(liga.Zoom(), standard.Zoom());
    }
    EXPECT_EQ(Liga().MeldungSchussnummer(), "Schußnummer außerhalb von 1..120");
    EXPECT_EQ(TZielscheibe().MeldungSchussnummer(), "Schussnummer außerhalb von 1..120");
}

TEST(LigaScheibe, WholeRingBoundariesInBothModes)
{
    for (const int typ : kTypen) {
        const TZielscheibe z = Liga(typ);
        const double c = z.KaliberMm() / 2;
        for (int ring = 1; ring <= 10; ++ring) {
            SCOPED_TRACE(QString("Typ %1, Ring %2").arg(typ).arg(ring).toStdString());
            const double rand = z.Masse()[size_t(11 - ring)];   // outer edge of the ring
            // From the hole centre, and by ring touch (the hole's edge counts).
            EXPECT_EQ(z.GetGanzeringe(true, float((rand - 0.01) * 100)), ring);
            EXPECT_EQ(z.GetGanzeringe(true, float((rand + 0.01) * 100)), ring - 1);
            EXPECT_EQ(z.GetGanzeringe(false, float((rand + c - 0.01) * 100)), ring);
            EXPECT_EQ(z.GetGanzeringe(false, float((rand + c + 0.01) * 100)), ring - 1);
        }
    }
    // Air rifle, ring touch: a ten up to ring 10 plus the hole radius, 0 beyond ring 1 plus it.
    const TZielscheibe lg = Liga(Sch_LG10);
    EXPECT_EQ(lg.GetGanzeringe(false, 249.9f), 10);
    EXPECT_EQ(lg.GetGanzeringe(false, 250.1f), 9);
    EXPECT_EQ(lg.GetGanzeringe(false, 2499.9f), 1);
    EXPECT_EQ(lg.GetGanzeringe(false, 2500.1f), 0);
}

TEST(LigaScheibe, TenthRingsStayWithinZeroAndTenNine)
{
    for (const int typ : kTypen) {
        SCOPED_TRACE(typ);
        const TZielscheibe z = Liga(typ);
        const auto &m = z.Masse();
        const double c = z.KaliberMm() / 2;
        // A hole on the centre: at most 10.9 in both modes (ring touch would
        // give 11.0, the linear scale from the centre up to 12.5).
        const float mitte = z.GetZehntelringe(true, 0.0f);
        EXPECT_GE(mitte, 10.0f);
        EXPECT_LE(mitte, 10.9f);
        EXPECT_FLOAT_EQ(z.GetZehntelringe(false, 0.0f), 10.9f);
        // Outside ring 1: 0 in both modes, never below.
        EXPECT_EQ(z.GetZehntelringe(true, float((m[10] + 1) * 100)), 0.0f);
        EXPECT_EQ(z.GetZehntelringe(false, float((m[10] + c + 0.01) * 100)), 0.0f);
        EXPECT_EQ(z.GetZehntelringe(false, 1e7f), 0.0f);
    }
    // From the centre: the ten ring's edge is exactly 10.0, the nine's 9.0.
    for (const int typ : {Sch_LG10, Sch_LP, Sch_GK10}) {
        const TZielscheibe z = Liga(typ);
        EXPECT_EQ(z.GetZehntelringe(true, z.Masse()[1] * 100), 10.0f) << typ;
        EXPECT_EQ(z.GetZehntelringe(true, z.Masse()[2] * 100), 9.0f) << typ;
        EXPECT_EQ(z.GetZehntelringe(true, z.Masse()[2] * 100 + 1), 8.9f) << typ;
    }
    // The competition program's target keeps its 11.0 by ring touch.
    TZielscheibe standard;
    EXPECT_FLOAT_EQ(standard.GetZehntelringe(false, 0.0f), 11.0f);
}

TEST(LigaScheibe, TeilerOfARingAndOfAPixelAreNotRounded)
{
    TZielscheibe lg = Liga(Sch_LG10);
    EXPECT_NEAR(lg.GetTeiler(10.9f), 24.99, 1e-4);
    EXPECT_NEAR(lg.GetTeiler(0.0f), 2749.99, 1e-2);
    TZielscheibe standard;
    EXPECT_FLOAT_EQ(standard.GetTeiler(10.9f), 24.9f);

    // The layout leaves room for a hole on the outermost circle shown.
    const TScheibenLayout l = lg.Layout();
    const double massstab = (200.0 - 5) / (lg.Masse()[size_t(lg.Zoom())] + lg.KaliberMm()) / 2;
    EXPECT_NEAR(l.Massstab, massstab, 1e-9);
    const float teiler = lg.XYPixToTeiler(130, 60);
    EXPECT_NEAR(teiler, 50.0 / massstab * 100, 1e-3);
    EXPECT_NE(teiler, std::round(teiler * 10) / 10) << "unrounded";
}

TEST(LigaScheibe, AnglesInEveryQuadrantAndOnTheCentreRow)
{
    const TZielscheibe z = Liga();   // centre (100, 100)
    struct Fall {
        int x, y;
        double winkel;
    };
    const Fall faelle[] = {
        {100, 50, 0},    {150, 50, 45},   {150, 150, 135}, {50, 150, 225}, {50, 50, 315},
        {100, 150, 180}, {150, 100, 90},  {50, 100, 270},  {100, 100, 90},   // the centre row
        {130, 60, 36.869897645844},       // unrounded: atan(30 / 40)
        {60, 70, 360 - 53.130102354156},
    };
    for (const Fall &f : faelle)
        EXPECT_NEAR(z.xyPixToWinkel(f.x, f.y), f.winkel, 1e-4) << f.x << "," << f.y;
}

TEST(LigaScheibe, StoringAShotZoomsOutThroughTheSetter)
{
    struct Fall {
        int typ;
        float ring;
        uint8_t flags;
        int zoomDanach;
    };
    const Fall faelle[] = {
        {Sch_LGES, 9.0f, kFlagsErkannt, 7},     // seen at zoom 7
        {Sch_LGES, 3.0f, kFlagsErkannt, 9},     // ring 3 needs 9
        {Sch_LGES, 0.0f, kFlagsErkannt, 11},    // a miss: 12 cut to the rings + 1
        {Sch_LGES, 0.0f, 0x80, 7},              // not recognised: no zoom
        {Sch_SchFe, 0.0f, kFlagsErkannt, 6},    // the rapid-fire target stops at 6
        {Sch_GK5, 0.0f, kFlagsErkannt, 6},      // five rings
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(QString("Typ %1 Ring %2").arg(f.typ).arg(f.ring).toStdString());
        TZielscheibe z = Liga(f.typ);
        EXPECT_TRUE(z.SetSchuss(5, TSchuss{800.0f, 10.0f, f.ring, f.flags}));
        EXPECT_EQ(z.Zoom(), f.zoomDanach);
    }
    // The shot a slot holds already changes nothing.
    TZielscheibe z = Liga();
    const TSchuss s{800.0f, 10.0f, 3.0f, kFlagsErkannt};
    z.SetSchuss(1, s);
    z.SetZoom(2);
    EXPECT_TRUE(z.SetSchuss(1, s));
    EXPECT_EQ(z.Zoom(), 2);
    // Slot numbers outside 1..120 store nothing.
    EXPECT_FALSE(z.SetSchuss(0, s));
    EXPECT_FALSE(z.SetSchuss(121, s));
}

TEST(LigaScheibe, OnlyShotsMarkedForCheckingArePickedUp)
{
    TZielscheibe z = Liga();
    int x = 100, y = 100;
    EXPECT_EQ(z.sucheloch(x, y), 0) << "empty slots are not holes";
    z.SetSchuss(1, TSchuss{0.0f, 0.0f, 10.9f, kFlagsErkannt});
    z.SetSchuss(2, TSchuss{600.0f, 90.0f, 8.0f, kFlagsKalvoK});   // marked
    x = 100;
    y = 100;
    EXPECT_EQ(z.sucheloch(x, y), 0) << "the shot on the centre is not marked";
    int sx = 0, sy = 0;
    ASSERT_TRUE(z.Schusspostion(2, sx, sy));
    x = sx + 1;
    y = sy;
    EXPECT_EQ(z.sucheloch(x, y), 2);
    EXPECT_EQ(x, sx);
    EXPECT_EQ(y, sy);
    // The competition program's target picks up any shot.
    TZielscheibe standard;
    standard.SetGroesse(QSize(200, 200));
    standard.SetSchuss(1, TSchuss{0.0f, 0.0f, 10.9f, kFlagsErkannt});
    x = 100;
    y = 100;
    EXPECT_EQ(standard.sucheloch(x, y), 1);
}

TEST(LigaScheibe, TheMeanCountsOnlyRecognisedShots)
{
    TZielscheibe z = Liga();
    z.SchussNrBereich(1, 40);
    EXPECT_FALSE(z.Durchschnitt());
    z.SetSchuss(1, TSchuss{100.0f, 90.0f, 10.0f, kFlagsErkannt});
    z.SetSchuss(2, TSchuss{100.0f, 270.0f, 10.0f, kFlagsHandeingabe});
    z.SetSchuss(3, TSchuss{300.0f, 90.0f, 10.0f, kFlagsKalvoK});
    const auto mittel = z.Durchschnitt();
    ASSERT_TRUE(mittel);
    EXPECT_NEAR(mittel->x(), 100.0, 1e-3);
    EXPECT_NEAR(mittel->y(), 0.0, 1e-3);
}

TEST(LigaScheibe, DrawnWithTheLeagueStyle)
{
    // A hand-entered shot (bit 7 only) is drawn; the picture is white around the card.
    TZielscheibe z = Liga();
    z.SchussNrBereich(1, 40);
    z.SetSchuss(1, TSchuss{1500.0f, 90.0f, 5.0f, kSchussManuell});
    TScheibenMaler maler(StilLiga());
    QImage bild(200, 200, QImage::Format_ARGB32);
    bild.fill(Qt::black);
    QPainter p(&bild);
    EXPECT_TRUE(maler.Zeichne(p, QRectF(0, 0, 200, 200), z.Ansicht()));
    p.end();
    EXPECT_EQ(bild.pixelColor(1, 1), QColor(Qt::white));
    int x = 0, y = 0;
    ASSERT_TRUE(z.Schusspostion(1, x, y));
    EXPECT_EQ(bild.pixelColor(x, y), FarbeAusTColor(88446)) << "a shot below 10";
}
