/*
 * Checks the target geometry tables against values written out by hand: ring radii, names and ring
 * counts per type, the fallback for unknown or bit-7 types, exact name lookup, the calibre table
 * and the shot limits per machine. Each test fills its own TScheibenmasse and compares it slot by
 * slot, so a change to any table entry fails a named case.
 */
#include "shared/targets/scheibenmasse.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvo;

namespace {

// One row per target type: zehner is the ten-ring radius, breite the ring width, innen the value
// expected in slot [0], ringe the number of rings.
struct TypZeile {
    int typ;
    const char *name;
    double zehner, breite, innen;
    int ringe;
};

// The two user types expect an empty name and the air-rifle radii, because GetTargetGeometry fills
// the LG radii for them while reporting false.
const std::vector<TypZeile> kTabelle = {
    {Sch_LG10, "LG 10er Band", 0.25, 2.5, -0.25, 10},
    {Sch_LG5, "LG 5er Band", 0.25, 2.5, -0.25, 10},
    {Sch_LGES, "LG Einzelscheibe", 0.25, 2.5, -0.25, 10},
    {Sch_LP, "Luftpistole", 5.75, 8, 2.5, 10},
    {Sch_ZS, "Zimmerstutzen 15m", 2.225, 4.5, 0, 10},
    {Sch_LS1, "Lfd. Scheibe 1er-Scheibe", 2.75, 2.5, 0.25, 10},
    {Sch_LS2, "Lfd. Scheibe 2er-Scheibe", 2.75, 2.5, 0.25, 10},
    {Sch_KK50, "KK 50m", 5.2, 8, 2.5, 10},
    {Sch_GK10, "100m - 10kr.", 25, 25, 12.5, 10},
    {Sch_GK5, "100m - 5kr.", 25, 25, 12.5, 5},
    {Sch_SchFe, "Schnellf./ SP-Duell", 100, 40, 50, 10},
    {SCH_LPSF, "LP-Schnellf", 11, 13.25, 5.5, 10},
    {Sch_user, "", 0.25, 2.5, -0.25, 10},
    {Sch_user2, "", 0.25, 2.5, -0.25, 10},
};

} // namespace

TEST(Scheibenmasse, GeometryOfEveryType)
{
    for (const TypZeile &z : kTabelle) {
        SCOPED_TRACE(z.typ);
        TScheibenmasse m;
        // Pre-filling with 99 makes any slot the call leaves untouched fail, so the zeroes beyond
        // the last ring are proven to be written.
        m.fill(99.0f);
        const bool bekannt = GetTargetGeometry(z.typ, m);
        // Types up to SCH_LPSF are known; Sch_user and Sch_user2 report false although they still
        // receive radii.
        EXPECT_EQ(bekannt, z.typ <= SCH_LPSF);
        EXPECT_EQ(Scheibenname(z.typ), QString::fromUtf8(z.name));
        EXPECT_LE(Scheibenname(z.typ).size(), 25);
        EXPECT_EQ(Ringanzahl(z.typ), z.ringe);
        EXPECT_EQ(m[0], static_cast<float>(z.innen));
        for (int k = 1; k <= 20; ++k) {
            // Slot k holds zehner + (k - 1) x breite up to ringe + 1, and zero beyond; for
            // Luftpistole k = 11 gives 5.75 + 10 x 8 = 85.75.
            const float erwartet = k <= z.ringe + 1 ? static_cast<float>(z.zehner + (k - 1) * z.breite) : 0.0f;
            EXPECT_EQ(m[static_cast<size_t>(k)], erwartet) << "k=" << k;
        }
    }
}

TEST(Scheibenmasse, EdgeCasesOfTheRingTable)
{
    TScheibenmasse m;
    ASSERT_TRUE(GetTargetGeometry(Sch_GK5, m));
    // The 5-ring target fills six slots, the last one (150) lying one width beyond its fifth ring.
    const float gk5[] = {25, 50, 75, 100, 125, 150};
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(m[static_cast<size_t>(k)], gk5[k - 1]);
    for (int k = 7; k <= 20; ++k)
        EXPECT_EQ(m[static_cast<size_t>(k)], 0.0f);

    ASSERT_TRUE(GetTargetGeometry(Sch_LP, m));
    EXPECT_EQ(m[0], 2.5f);
    EXPECT_EQ(m[1], 5.75f);
    EXPECT_EQ(m[10], 77.75f);
    EXPECT_EQ(m[11], 85.75f);

    // Bit 7 set: the type without that bit.
    TScheibenmasse mit7;
    // Bit 7 is stripped, so the LP type with 0x80 yields exactly the LP table.
    EXPECT_TRUE(GetTargetGeometry(Sch_LP | 0x80, mit7));
    EXPECT_EQ(mit7, m);
    // Unknown types: air-rifle radii, reported to the caller.
    TScheibenmasse lg, user;
    GetTargetGeometry(Sch_LG10, lg);
    EXPECT_FALSE(GetTargetGeometry(Sch_user, user));
    EXPECT_EQ(user, lg);
    EXPECT_FALSE(GetTargetGeometry(77, user));
    EXPECT_EQ(user, lg);
    EXPECT_EQ(kMeldungScheibenmasseUngekannt, QStringLiteral("Scheibenmasse ungekannt"));
}

TEST(Scheibenmasse, NamesLookUpExactly)
{
    EXPECT_EQ(ScheibentypAusName(QStringLiteral("Luftpistole")), Sch_LP);
    EXPECT_EQ(ScheibentypAusName(QStringLiteral("100m - 5kr.")), Sch_GK5);
    EXPECT_FALSE(ScheibentypAusName(QStringLiteral("luftpistole")).has_value());
    EXPECT_FALSE(ScheibentypAusName(QStringLiteral("Luftpistole ")).has_value());
    EXPECT_FALSE(ScheibentypAusName(QString()).has_value());
}

TEST(Scheibenmasse, Calibres)
{
    const std::vector<std::tuple<const char *, double, const char *>> tabelle = {
        {"Kal.22", 5.588, "22"},     {"Kal.6mm", 6.0, "6mm"},   {"Kal.6.5mm", 6.5, "6.5mm"},
        {"Kal 7mm", 7.0, "7mm"},     {"Kal.30", 7.62, "30"},    {"Kal.8mm", 8.0, "8mm"},
        {"Kal.32", 8.128, "32"},     {"Kal.33", 8.382, "33"},   {"Kal.9mm", 9.0, "9mm"},
        {"Kal.357", 9.0678, "357"},  {"Kal.36", 9.144, "36"},   {"Kal.38", 9.652, "38"},
        {"Kal.44", 11.176, "44"},    {"Kal.45", 11.43, "45"},   {"Kal.54", 13.716, "54"},
        {"Kal.58", 14.732, "58"},
    };
    // Guards the row count against kAnzahlKaliber, so a calibre added without a row fails here
    // instead of indexing past the table.
    ASSERT_EQ(static_cast<int>(tabelle.size()), kAnzahlKaliber);
    for (int i = 0; i < kAnzahlKaliber; ++i) {
        const auto &[name, mm, kennung] = tabelle[static_cast<size_t>(i)];
        EXPECT_EQ(Kalibername(i), QString::fromUtf8(name));
        EXPECT_EQ(Kaliberdurchmesser(i), mm);
        EXPECT_EQ(KaliberKennung(i), QString::fromUtf8(kennung));
    }
    // Index 16 is one past the last of the 16 calibres; out of range gives 0.0 and an empty name.
    EXPECT_EQ(Kaliberdurchmesser(16), 0.0);
    EXPECT_EQ(Kalibername(-1), QString());
}

TEST(Scheibenmasse, MostShotsPerMachineAndTarget)
{
    // Rows are machine index g from 0 to 5, columns target type t from 0 to 13; any index outside
    // either range gives 0.
    const int tabelle[6][14] = {
        {2, 2, 5, 5, 5, 2, 2, 5, 0, 0, 0, 0, 0, 0},
        {2, 2, 5, 15, 5, 2, 2, 15, 15, 15, 15, 15, 0, 0},
        {1, 1, 5, 5, 5, 1, 1, 5, 0, 0, 0, 0, 0, 0},
        {1, 1, 5, 5, 5, 1, 1, 5, 0, 0, 0, 0, 0, 0},
        {1, 1, 5, 5, 5, 1, 1, 5, 0, 0, 0, 0, 0, 0},
        {2, 2, 2, 5, 5, 2, 2, 5, 0, 0, 0, 0, 0, 0},
    };
    for (int g = 0; g < 6; ++g)
        for (int t = 0; t < 14; ++t)
            EXPECT_EQ(MaxSchussProScheibe(g, t), tabelle[g][t]) << g << "/" << t;
    EXPECT_EQ(MaxSchussProScheibe(6, 0), 0);
    EXPECT_EQ(MaxSchussProScheibe(0, 14), 0);
    EXPECT_EQ(MaxSchussProScheibe(-1, 0), 0);
    EXPECT_EQ(SchussProScheibeWerte, (std::array<int, 10>{1, 2, 3, 4, 5, 6, 8, 10, 12, 15}));
}
