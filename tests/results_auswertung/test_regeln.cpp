// The shared rules of the evaluation as tables: exact decimal factors, ring
// values and teilers with compensation and pistol divisor, total series,
// best-n sums, number texts, the rank pass and its order clauses.
#include "results/auswertung/auswertungblattl.h"
#include "results/auswertung/auswertungringe.h"
#include "results/auswertung/dezimal.h"
#include "results/auswertung/rangliste.h"
#include "results/auswertung/regeln.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace orvo;

// The comparison cross-multiplies, so 2/1 and 20/10, or 5/4 and 125/100, count as equal and the
// result need not be reduced. The table expects the double noise in 0.1 + 0.2 to read as 3/10, and
// 1e-12 to read as 0.
TEST(Dezimal, StoredDoubleReadsAsTheTypedDecimal)
{
    struct Fall {
        double wert;
        int64_t zaehler;
        int64_t nenner;
    };
    const Fall faelle[] = {
        {0.9, 9, 10},          {1.7, 17, 10},       {2.0, 2, 1},   {0.1 + 0.2, 3, 10}, {1.25, 125, 100},
        {-0.5, -5, 10},        {0.0, 0, 1},         {12345.678, 12345678, 1000}, {5e8, 500000000, 1},
        {1e-12, 0, 1},
    };
    for (const Fall &f : faelle) {
        const TDezimal d = TDezimal::AusDouble(f.wert);
        EXPECT_EQ(d.zaehler * f.nenner, f.zaehler * d.nenner) << f.wert;
    }
}

TEST(Dezimal, RoundingHalvesToEvenAndTruncation)
{
    struct Fall {
        int64_t a, b, gerade, abgeschnitten;
    };
    const Fall faelle[] = {
        {61725, 10, 6172, 6172}, {61735, 10, 6174, 6173}, {61736, 10, 6174, 6173}, {-5, 10, 0, 0},
        {-15, 10, -2, -1},       {7, 2, 4, 3},            {5, 2, 2, 2},            {-7, 2, -4, -3},
        {9, -2, -4, -4},
    };
    for (const Fall &f : faelle) {
        EXPECT_EQ(RundenGerade(f.a, f.b), f.gerade) << f.a << "/" << f.b;
        EXPECT_EQ(Abschneiden(f.a, f.b), f.abgeschnitten) << f.a << "/" << f.b;
    }
}

namespace {

// Builds a series with only the sum, weapon, class and the leading teiler slots set. The other
// slots keep whatever TSerie sets by default.
TSerie Reihe(double summe, const QString &waffe = QStringLiteral("LG"), const QString &klasse = QStringLiteral("SK"),
             std::vector<int32_t> teiler = {})
{
    TSerie s;
    s.summe = summe;
    s.waffe = waffe;
    s.klasse = klasse;
    for (std::size_t i = 0; i < teiler.size(); ++i)
        s.teiler[i] = teiler[i];
    return s;
}

} // namespace

// Ringwert works in tenths. Compensation moves the value toward 1000 for whole rings, or toward
// 1090 for tenth or undetermined rings: 1090 - 140 x 0,9 = 964. The weapon must be exactly "LG" or
// "LP", while the class matches in any case.
TEST(Regeln, RingValueWithRestShootingCompensation)
{
    struct Fall {
        const char *was;
        double summe;
        const char *waffe;
        const char *klasse;
        QStringList lg;
        QStringList lp;
        double faktor;
        TRingModus modus;
        bool auflage;
        int64_t erwartet;
    };
    const QStringList sk{QStringLiteral("SK")};
    // Listing a class twice compensates twice: 955, then 1000 - 45 x 0,9 = 959,5, and 959 is
    // expected. The tenth-ring case likewise goes 1090 - 53 x 0,5 = 1063,5 and expects 1063.
    const Fall faelle[] = {
        {"factor 0,9 on whole-ring 95: 1000 - 50 x 0,9 = 955", 95.0, "LG", "SK", sk, {}, 0.9, TRingModus::Ganze, true, 955},
        {"a class listed twice is compensated twice", 95.0, "LG", "SK", {"SK", "SK"}, {}, 0.9, TRingModus::Ganze, true, 959},
        {"tenth rings count from 1090", 95.0, "LG", "SK", sk, {}, 0.9, TRingModus::Zehntel, true, 964},
        {"ring mode not determined counts from 1090", 95.0, "LG", "SK", sk, {}, 0.9, TRingModus::Unbestimmt, true, 964},
        {"tenth-ring series", 103.7, "LG", "SK", sk, {}, 0.5, TRingModus::Zehntel, true, 1063},
        {"class of the starter in another case", 95.0, "LG", "sk", sk, {}, 0.9, TRingModus::Ganze, true, 955},
        {"weapon must be exactly LG", 95.0, "lg", "SK", sk, {}, 0.9, TRingModus::Ganze, true, 950},
        {"weapon LG-A is no LG", 95.0, "LG-A", "SK", sk, {}, 0.9, TRingModus::Ganze, true, 950},
        {"air pistol uses its own list and factor", 95.0, "LP", "SK", {}, sk, 0.5, TRingModus::Ganze, true, 975},
        {"air pistol class not in the pistol list", 95.0, "LP", "SK", sk, {}, 0.5, TRingModus::Ganze, true, 950},
        {"class not listed", 95.0, "LG", "JG", sk, {}, 0.9, TRingModus::Ganze, true, 950},
        {"negative becomes 0", 5.0, "LG", "SK", sk, {}, 9.9, TRingModus::Ganze, true, 0},
        {"without the option nothing changes", 95.0, "LG", "SK", sk, {}, 0.9, TRingModus::Ganze, false, 950},
        {"round(Summe x 10)", 95.3, "LG", "SK", {}, {}, 1.0, TRingModus::Zehntel, true, 953},
    };
    for (const Fall &f : faelle) {
        TAuswertungsEinstellungen e;
        e.auflageAktiv = f.auflage;
        e.lgKlassen = f.lg;
        e.lpKlassen = f.lp;
        e.lgFaktor = e.lpFaktor = TDezimal::AusDouble(f.faktor);
        e.ringModus = f.modus;
        EXPECT_EQ(Ringwert(Reihe(f.summe, QString::fromLatin1(f.waffe), QString::fromLatin1(f.klasse)), e), f.erwartet)
            << f.was;
    }
}

// TeilerSammeln appends to the list. It skips slots holding 0, and it leaves 5000000, the "no
// teiler" value, alone. It applies the factor first, then the pistol divisor (LP rows only). Each
// step rounds half to even, and the result is rounded to tens: 1000 / 1,5 = 666,7, so 667, then
// 670.
TEST(Regeln, TeilersWithCompensationAndPistolDivisor)
{
    struct Fall {
        const char *was;
        std::vector<int32_t> teiler;
        const char *waffe;
        QStringList klassen;
        double faktor;
        double divisor;   // 0 = off
        std::vector<int64_t> erwartet;
    };
    const Fall faelle[] = {
        {"empty slots are skipped", {0, 1500, 0, 2300}, "LG", {}, 1.0, 0, {1500, 2300}},
        {"divisor 2: 12345 -> Round(6172,5) = 6172 -> 6170", {12345}, "LP", {}, 1.0, 2.0, {6170}},
        {"divisor 2: 12355 -> 6178 -> 6180", {12355}, "LP", {}, 1.0, 2.0, {6180}},
        {"divisor only for air pistol rows", {12345}, "LG", {}, 1.0, 2.0, {12345}},
        {"no teiler stays no teiler", {5000000, 4000}, "LP", {}, 1.0, 2.0, {5000000, 2000}},
        {"divisor 1,5", {1000}, "LP", {}, 1.0, 1.5, {670}},
        {"factor 1,7: 1234 -> 2098 -> 2100", {1234}, "LG", {"SK"}, 1.7, 0, {2100}},
        {"listed twice: 2100 x 1,7 = 3570", {1234}, "LG", {"SK", "SK"}, 1.7, 0, {3570}},
        {"factor 0,5, halves to even: 1235 -> 618 -> 620", {1235}, "LG", {"SK"}, 0.5, 0, {620}},
        {"factor 0,5, halves to even: 1225 -> 612 -> 610", {1225}, "LG", {"SK"}, 0.5, 0, {610}},
        {"capped at 5000000", {600000}, "LG", {"SK"}, 9.9, 0, {5000000}},
        {"no teiler is not compensated", {5000000}, "LG", {"SK"}, 0.5, 0, {5000000}},
        {"compensation, then divisor", {1000}, "LP", {"SK"}, 1.5, 2.0, {750}},
    };
    for (const Fall &f : faelle) {
        TAuswertungsEinstellungen e;
        e.auflageAktiv = !f.klassen.isEmpty();
        e.lgKlassen = f.klassen;
        e.lpKlassen = f.klassen;
        e.lgFaktor = e.lpFaktor = TDezimal::AusDouble(f.faktor);
        e.lpBlattlAktiv = f.divisor > 0;
        e.lpBlattlTeiler = TDezimal::AusDouble(f.divisor);
        // The leading 77 shows that rows collected earlier are kept and only appended to.
        std::vector<int64_t> liste{77};   // what earlier rows collected stays untouched
        TeilerSammeln(Reihe(0, QString::fromLatin1(f.waffe), QStringLiteral("SK"), f.teiler), e, liste);
        std::vector<int64_t> erwartet{77};
        erwartet.insert(erwartet.end(), f.erwartet.begin(), f.erwartet.end());
        EXPECT_EQ(liste, erwartet) << f.was;
    }
}

// Gesamtserien cuts each type's positions into blocks of serienlaenge and sums each block times
// 10. A block with no row inside a type's range becomes a 0 series. The pair's second member is
// the dpId of the block's type.
TEST(Regeln, TotalSeries)
{
    struct Zeile {
        int dp;
        int pos;
        double summe;
    };
    struct Fall {
        const char *was;
        int laenge;
        std::vector<Zeile> zeilen;
        std::vector<std::pair<int64_t, int>> erwartet;   // value, type
    };
    const Fall faelle[] = {
        {"blocks of two", 2, {{1, 1, 9}, {1, 2, 8}, {1, 3, 7}, {1, 4, 6}}, {{170, 1}, {130, 1}}},
        {"a gap leaves an empty block as a 0 series; a new type opens a series",
         2,
         {{1, 1, 9}, {1, 2, 8}, {1, 5, 10}, {2, 1, 7}},
         {{170, 1}, {0, 1}, {100, 1}, {70, 2}}},
        {"a type change ends a series within its block", 3, {{1, 1, 9}, {1, 2, 9}, {2, 1, 8}, {2, 2, 8}, {2, 3, 8}},
         {{180, 1}, {240, 2}}},
        {"an incomplete last block", 3, {{1, 1, 9}, {1, 2, 9}, {1, 3, 9}, {1, 4, 5}}, {{270, 1}, {50, 1}}},
        {"empty first block", 2, {{1, 3, 5}, {1, 4, 5}}, {{0, 1}, {100, 1}}},
        {"the second type's block starts at its own position", 2, {{1, 1, 9}, {2, 3, 8}}, {{90, 1}, {0, 2}, {80, 2}}},
    };
    for (const Fall &f : faelle) {
        TAuswertungsEinstellungen e;
        e.serienlaenge = f.laenge;
        std::vector<TSerie> serien;
        for (const Zeile &z : f.zeilen) {
            TSerie s;
            s.dpId = z.dp;
            s.pos = z.pos;
            s.summe = z.summe;
            serien.push_back(s);
        }
        std::vector<std::pair<int64_t, int>> ist;
        for (const TGesamtserie &g : Gesamtserien(serien, e))
            ist.emplace_back(g.wert, g.dpId);
        EXPECT_EQ(ist, f.erwartet) << f.was;
    }
}

// With length 1, the gap up to position 2000000000 does not become two billion empty blocks. The
// test expects 1000 zero series between the 90 and the 50, 1002 entries in all.
TEST(Regeln, TotalSeriesAfterAPositionFarAwayStayBounded)
{
    TAuswertungsEinstellungen e;
    e.serienlaenge = 1;
    std::vector<TSerie> serien(2);
    serien[0].pos = 1;
    serien[0].summe = 9;
    serien[1].pos = 2000000000;
    serien[1].summe = 5;
    const auto liste = Gesamtserien(serien, e);
    ASSERT_EQ(liste.size(), 1002u);
    EXPECT_EQ(liste.front().wert, 90);
    EXPECT_EQ(liste[1].wert, 0);
    EXPECT_EQ(liste.back().wert, 50);
}

// BesteNSumme puts the sum of the first n entries in front when n is 2 or more, and sums every
// entry when n exceeds the list: 990 + 980 + 960 = 2930. With n 1 or 0 the list stays as it is.
TEST(Regeln, BestNSum)
{
    struct Fall {
        std::vector<int64_t> liste;
        int n;
        std::vector<int64_t> erwartet;
    };
    const Fall faelle[] = {
        {{990, 980, 960}, 2, {1970, 990, 980, 960}},
        {{990, 980, 960}, 5, {2930, 990, 980, 960}},
        {{990, 980}, 1, {990, 980}},
        {{990, 980}, 0, {990, 980}},
    };
    for (Fall f : faelle) {
        BesteNSumme(f.liste, f.n);
        EXPECT_EQ(f.liste, f.erwartet) << f.n;
    }
}

// ZehntelText shows tenths with a decimal comma and no thousands dots. GanzeRingeText rounds
// halves to even, so 955 gives 96 and 945 gives 94. TeilerText shows hundredths with one decimal,
// rounding halves away from zero (12345 gives 123,5) and grouping with dots (99995 gives 1.000,0).
// RingTeilErg drops 0 entries.
TEST(Regeln, NumberTextsUseGermanRulesAndKeepTheTenth)
{
    struct Fall {
        QString ist;
        const char *erwartet;
    };
    const Fall faelle[] = {
        {ZehntelText(1037), "103,7"},     {ZehntelText(10005), "1000,5"},  {ZehntelText(100000), "10000,0"},
        {ZehntelText(950), "95,0"},       {ZehntelText(0), "0,0"},         {GanzeRingeText(970), "97"},
        {GanzeRingeText(955), "96"},      {GanzeRingeText(945), "94"},     {GanzeRingeText(10010), "1001"},
        {TeilerText(3500), "35,0"},       {TeilerText(1240), "12,4"},      {TeilerText(12345), "123,5"},
        {TeilerText(123450), "1.234,5"},  {TeilerText(4999999), "50.000,0"}, {TeilerText(5), "0,1"},
        {TeilerText(4), "0,0"},           {TeilerText(0), "0,0"},          {TeilerText(99949), "999,5"},
        {TeilerText(99995), "1.000,0"},   {TeilerText(123456789), "1.234.567,9"},
        {TeilerText(-12345), "-123,5"},   {TeilerText(-123450), "-1.234,5"}, {TeilerText(-5), "-0,1"},
        {RingTeilErg({970, 0, 950, 930}, TRingModus::Ganze), "97 95 93"},
        {RingTeilErg({1037, 10005, 0}, TRingModus::Zehntel), "103,7 1000,5"},
        {RingTeilErg({}, TRingModus::Zehntel), ""},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(f.ist, QString::fromUtf8(f.erwartet));
}

namespace {

// Fills E1, E2 and so on from the vector in order. nullopt leaves that column empty.
TRangZeile Zeile(int startnr, std::vector<std::optional<double>> e)
{
    TRangZeile z;
    z.startnr = startnr;
    for (std::size_t i = 0; i < e.size(); ++i)
        z.SetzeE(static_cast<int>(i) + 1, e[i]);
    return z;
}

// Maps each rank back to its start number. Ranks must be distinct and lie within 1 and the row
// count, or the write goes outside the vector.
std::vector<int> NachRang(std::vector<TRangZeile> zeilen)
{
    std::vector<int> out(zeilen.size());
    for (const TRangZeile &z : zeilen)
        out[static_cast<std::size_t>(z.rang - 1)] = z.startnr;
    return out;
}

} // namespace

// Empty values sort first when ascending and last when descending, the way SQLite orders NULL.
// Rows 3 and 4 are fully equal, still get distinct ranks, and keep start number order.
TEST(Regeln, RankPassSortsEmptyValuesLikeTheDatabaseAndKeepsStartNumberOrderForTies)
{
    const std::vector<TRangZeile> zeilen{
        Zeile(1, {10.0, std::nullopt}), Zeile(2, {std::nullopt, 5.0}), Zeile(3, {10.0, 4.0}), Zeile(4, {10.0, 4.0}),
        Zeile(5, {9.0, 9.0}),
    };
    auto auf = zeilen;
    RangLauf(auf, {{1, false}, {2, false}}, {});
    EXPECT_EQ(NachRang(auf), (std::vector<int>{2, 5, 1, 3, 4}));
    auto ab = zeilen;
    RangLauf(ab, {{1, true}, {2, true}}, {});
    EXPECT_EQ(NachRang(ab), (std::vector<int>{3, 4, 1, 5, 2}));

    QStringList status;
    std::vector<TRangZeile> viele(23, Zeile(1, {1.0}));
    // With the last flag set, the pass also reports its final count, 23, after the steps of ten.
    RangLauf(viele, {{1, false}}, [&](const QString &s) { status << s; }, true);
    EXPECT_EQ(status, (QStringList{"2: 10", "2: 20", "2: 23"}));
}

// Blattl sorts ascending on E1 to E5, or on E21 to E25 for the true variant. Ringe sorts
// descending on E1 to E30, except Sortierung(3, 0), which leaves out E2 and E3.
TEST(Regeln, OrderClauses)
{
    const QString alleAb = QStringLiteral("order by E1 desc,E2 desc,E3 desc,E4 desc,E5 desc,E6 desc,E7 desc,E8 desc,E9 desc")
                           + QStringLiteral(",E10 desc,E11 desc,E12 desc,E13 desc,E14 desc,E15 desc,E16 desc,E17 desc,E18 desc,E19 desc")
                           + QStringLiteral(",E20 desc,E21 desc,E22 desc,E23 desc,E24 desc,E25 desc,E26 desc,E27 desc,E28 desc,E29 desc,E30 desc");
    EXPECT_EQ(OrderKlausel(AuswertungBlattl::Sortierung(false)), QStringLiteral("order by E1,E2,E3,E4,E5"));
    EXPECT_EQ(OrderKlausel(AuswertungBlattl::Sortierung(true)), QStringLiteral("order by E21,E22,E23,E24,E25"));
    EXPECT_EQ(OrderKlausel(AuswertungRinge::Sortierung(0, 0)), alleAb);
    EXPECT_EQ(OrderKlausel(AuswertungRinge::Sortierung(1, 0)), alleAb);
    EXPECT_EQ(OrderKlausel(AuswertungRinge::Sortierung(3, 1)), alleAb);
    QString abN = QStringLiteral("order by E1 desc");
    for (int k = 4; k <= 30; ++k)
        abN += QStringLiteral(",E%1 desc").arg(k);
    EXPECT_EQ(OrderKlausel(AuswertungRinge::Sortierung(3, 0)), abN);
}
