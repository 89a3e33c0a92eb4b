#include "shared/targets/schuss.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvo;

TEST(Schuss, LayoutAndFlags)
{
    static_assert(sizeof(TSchuss) == 16);
    static_assert(offsetof(TSchuss, Teiler) == 0);
    static_assert(offsetof(TSchuss, Winkel) == 4);
    static_assert(offsetof(TSchuss, Ring) == 8);
    static_assert(offsetof(TSchuss, Flags) == 12);
    EXPECT_EQ(kFlagsKoordinatenFehlen, kSchussErkannt | kSchussPruefen);
    EXPECT_EQ(kFlagsKalvoK, kSchussErkannt | kSchussPruefen | kSchussStatus16);
    EXPECT_EQ(kFlagsKalvoU, kSchussErkannt | kSchussPruefen | kSchussStatus16 | kSchussStatus32);
    EXPECT_EQ(kFlagsHandeingabe, kSchussErkannt | kSchussManuell);
    EXPECT_EQ(kFlagsAufScheibeBearbeitet, kSchussErkannt | kSchussPruefen | kSchussManuell);
    // Confirmed hand edits lose bit 2 and read 129.
    EXPECT_EQ(FlagsSpeicherwert(kFlagsAufScheibeBearbeitet), kFlagsHandeingabe);
}

TEST(Schuss, ArrayIsNumberedOneTo120)
{
    TSchussArray a;
    EXPECT_EQ(a[1], TSchuss{});
    a[1].Teiler = 12.5f;
    a[120].Ring = 9.0f;
    EXPECT_EQ(a[1].Teiler, 12.5f);
    EXPECT_EQ(a[120].Ring, 9.0f);
    EXPECT_THROW(a[0], std::out_of_range);
    EXPECT_THROW(a[121], std::out_of_range);
    TSchussArray kopie = a;   // passed by value between windows
    EXPECT_EQ(kopie, a);
    a.Loeschen();
    EXPECT_EQ(a, TSchussArray{});
    EXPECT_NE(kopie, a);
}

TEST(Schuss, DirectionFromMachineCoordinates)
{
    struct Fall { int x, y; float winkel; };
    const Fall faelle[] = {
        {0, 500, 0.0f}, {500, 0, 90.0f}, {0, -500, 180.0f}, {-500, 0, 270.0f},
        {0, 0, 90.0f}, {100, 100, 45.0f}, {100, -100, 135.0f}, {-100, -100, 225.0f},
        {-100, 100, 315.0f},
    };
    for (const Fall &f : faelle)
        EXPECT_FLOAT_EQ(WinkelAusKoordinaten(f.x, f.y), f.winkel) << f.x << "," << f.y;
    // Band targets turn the axes: x = 0, y = 500 becomes X = -500, Y = 0.
    EXPECT_EQ(WinkelAusKoordinaten(-500, 0), 270.0f);
    // Always inside [0, 360).
    for (int x = -3; x <= 3; ++x)
        for (int y : {-99999, -1, 1, 99999}) {
            const float w = WinkelAusKoordinaten(x, y);
            EXPECT_GE(w, 0.0f);
            EXPECT_LT(w, 360.0f);
        }
}

TEST(Schuss, PositionOfAShot)
{
    TSchuss s{1000.0f, 90.0f, 0, 1};
    const QPointF p = SchussPositionMm100(s);
    EXPECT_NEAR(p.x(), 1000.0, 1e-9);
    EXPECT_NEAR(p.y(), 0.0, 1e-4);
    s.Winkel = 180.0f;
    // 10 mm below the centre at 4 px per mm: 40 px down on the canvas.
    const QPointF px = SchussPixel(s, QPointF(100, 100), 4.0);
    EXPECT_NEAR(px.x(), 100.0, 1e-4);
    EXPECT_NEAR(px.y(), 140.0, 1e-9);
}

TEST(Schuss, WholeRingOfATenthValueIsCut)
{
    EXPECT_EQ(GanzerRing(10.9f), 10);
    EXPECT_EQ(GanzerRing(9.99f), 9);    // 9.98999977 + 0.01 stays below 10
    EXPECT_EQ(GanzerRing(9.9999995f), 10); // a ten stored just below 10
    EXPECT_EQ(GanzerRing(9.0f), 9);
    EXPECT_EQ(GanzerRing(8.9999995f), 9);
    EXPECT_EQ(GanzerRing(0.0f), 0);
}

TEST(Schuss, BestTeilerSortValue)
{
    EXPECT_EQ(TeilerSortwert(TSchuss{123.45f, 0, 10, 1}), 12345);
    EXPECT_EQ(TeilerSortwert(TSchuss{0.125f, 0, 10, 1}), 12);   // 12.5 to even
    EXPECT_EQ(TeilerSortwert(TSchuss{0.375f, 0, 10, 1}), 38);
    // Bit 0 clear: no entry, although the teiler is set.
    EXPECT_EQ(TeilerSortwert(TSchuss{123.45f, 0, 10, 4}), kTeilerSortOhneTeiler);
}

TEST(Schuss, StoredEncoding)
{
    EXPECT_EQ(RingSpeicherwert(10.9f), 109);
    EXPECT_EQ(RingSpeicherwert(9.0f), 90);
    EXPECT_EQ(TeilerSpeicherwert(123.4f), 12340);
    EXPECT_EQ(TeilerSpeicherwert(0.005f), 0);   // 0.5 to even
    EXPECT_EQ(WinkelSpeicherwert(90.0f), 8192);
    EXPECT_EQ(WinkelSpeicherwert(359.996f), 0); // would be 32768, which does not fit
    EXPECT_EQ(WinkelSpeicherwert(359.99f), 32767);
    EXPECT_EQ(WinkelSpeicherwert(359.98f), 32766);
    const TSchuss s = SchussAusSpeicher(12340, 109, 8192, 129);
    EXPECT_EQ(s.Teiler, 123.4f);
    EXPECT_EQ(s.Ring, 10.9f);
    EXPECT_EQ(s.Winkel, 90.0f);
    EXPECT_EQ(s.Flags, 129);
    // A manual shot stored without teiler has no position when read back.
    const TSchuss ohne = SchussAusSpeicher(kGespeichertOhneTeiler, 90, 0, 129);
    EXPECT_EQ(ohne.Teiler, 0.0f);
    EXPECT_EQ(ohne.Ring, 9.0f);
    EXPECT_EQ(ohne.Flags, 129);
    EXPECT_EQ(SchussAusSpeicher(5000100, 0, 0, 1).Teiler, 50001.0f);   // a teiler beyond it stays
    // Round trip of every stored angle.
    for (int w = 0; w < 32768; w += 7)
        EXPECT_EQ(WinkelSpeicherwert(SchussAusSpeicher(0, 0, w, 0).Winkel), w);
}
