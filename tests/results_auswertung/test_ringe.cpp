// The ring-series ranking and the average ranking, from series rows filled
// by SQL to the stored Raenge rows, with hand-computed values and orders.
#include "afixture.h"

#include "results/auswertung/auswertungringe.h"

using namespace orvo;

// Uses the shared fixture unchanged.
class Ringe : public AuswertungFixture {};

// Without a best-n sum, the main result is the best series, and the other series fill the columns
// in descending order. Starts 1 and 3 are equal and keep start number order.
TEST_F(Ringe, BestSeriesInWholeRings)
{
    const int lg = Schiessart(QStringLiteral("LG 10"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Deckserie"), QStringLiteral("ringe"), {lg});
    Serien(1, lg, {95, 97, 93});
    // A shorter list ranks behind a longer one that is equal as far as it goes.
    Serien(2, lg, {97, 95});
    Serien(3, lg, {97, 95, 93});
    // Only 0 series: no row.
    Serien(4, lg, {0, 0});
    Auswerten(d, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #1 97 R [95 93] E: 97 95 93",
                                "2 #3 97 R [95 93] E: 97 95 93",
                                "3 #2 97 R [95] E: 97 95",
                            }));
}

TEST_F(Ringe, SumOfTheBestTwoUnderBothTieRules)
{
    const int lg = Schiessart(QStringLiteral("LG 10"), 1, QStringLiteral("Ring"));
    // The fourth argument makes the main result the sum of the best two: 99 + 98 = 197 for both A
    // and B.
    const int d = Disziplin(QStringLiteral("Zwei Serien"), QStringLiteral("ringe"), {lg}, 2);
    Serien(2, lg, {98, 96, 99});    // A: 197 from 99 and 98, then 96
    Serien(1, lg, {99, 98, 95});    // B: 197 from 99 and 98, then 95
    Serien(3, lg, {100, 97, 97});   // C: 197 from 100 and 97, then 97
    TAuswertungsUmgebung u;
    u.ringGleichheitModus = 0;      // weakest counted series first: A (98, 96), B (98, 95), C (97)
    Auswerten(d, TAuswertungsCode::Ringe, u);
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #2 197 R [99 98 96] E: 197 99 98 96",
                                "2 #1 197 R [99 98 95] E: 197 99 98 95",
                                "3 #3 197 R [100 97 97] E: 197 100 97 97",
                            }));
    u.ringGleichheitModus = 1;      // best series first: C (100), then A and B by the next ones
    // The second run replaces the first ranking of the same discipline.
    Auswerten(d, TAuswertungsCode::Ringe, u);
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #3 197 R [100 97 97] E: 197 100 97 97",
                                "2 #2 197 R [99 98 96] E: 197 99 98 96",
                                "3 #1 197 R [99 98 95] E: 197 99 98 95",
                            }));
}

TEST_F(Ringe, OnlyTheBestSeriesOfEachShootingType)
{
    const int a = Schiessart(QStringLiteral("LG A"), 1, QStringLiteral("Ring"));
    const int b = Schiessart(QStringLiteral("LG B"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Beste je Art"), QStringLiteral("ringe"), {a, b});
    // NURBESTE keeps only the best series of each type: 97 from A and 90 from B.
    Option(d, QStringLiteral("NURBESTE"), 1);
    Serien(1, a, {95, 97, 93});
    Serien(1, b, {90});
    Auswerten(d, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(d), QStringList{"1 #1 97 R [90] E: 97 90"});
}

TEST_F(Ringe, MinimumNumberOfSeries)
{
    const int lg = Schiessart(QStringLiteral("LG 10"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Mindestens drei"), QStringLiteral("ringe"), {lg});
    // Start 2 has three rows, but the 0 series does not count, so it falls below the minimum of 3
    // together with start 1.
    Option(d, QStringLiteral("MINANZ"), 3);
    Serien(1, lg, {95, 97});
    Serien(2, lg, {95, 97, 0});   // a 0 series does not count
    Serien(3, lg, {90, 91, 92});
    Auswerten(d, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(d), QStringList{"1 #3 92 R [91 90] E: 92 91 90"});
}

// Tenth values keep their tenth in the stored columns and in the bracket text at any size. The sum
// of the best two for start 1 is 1000,5 + 103,7 = 1104,2.
TEST_F(Ringe, TenthRingsKeepTheirTenthAtAnySize)
{
    const int zr = Schiessart(QStringLiteral("LG Zehntel"), 1, QStringLiteral("ZR"));
    const int d = Disziplin(QStringLiteral("Zehntel"), QStringLiteral("ringe"), {zr});
    const int summe = Disziplin(QStringLiteral("Zehntel Summe"), QStringLiteral("ringe"), {zr}, 2);
    Serien(1, zr, {103.7, 1000.5, 99.9});
    Serien(2, zr, {5000.5, 5000.0});
    Auswerten(d, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #2 5000.5 R [5000,0] E: 5000.5 5000",
                                "2 #1 1000.5 R [103,7 99,9] E: 1000.5 103.7 99.9",
                            }));
    Auswerten(summe, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(summe), (QStringList{
                                    "1 #2 10000.5 R [5000,5 5000,0] E: 10000.5 5000.5 5000",
                                    "2 #1 1104.2 R [1000,5 103,7 99,9] E: 1104.2 1000.5 103.7 99.9",
                                }));
}

TEST_F(Ringe, CompensatedWholeRingsShowTheirTenthOnlyInTheColumns)
{
    const int lg = Schiessart(QStringLiteral("LG Auflage"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Auflage"), QStringLiteral("ringe"), {lg});
    Option(d, QStringLiteral("LGA"));
    // SK listed twice compensates twice. The main result 959 shows as 96 in whole rings, while the
    // columns keep 95,9 and 95,1, and the bracket shows 95,14 rounded to 95.
    Veranstaltung(QStringLiteral("LGAKL"), QStringLiteral("SK"));
    Veranstaltung(QStringLiteral("LGAKL"), QStringLiteral("SK"));
    Veranstaltung(QStringLiteral("LGAFA"), QVariant(), 0.9);
    Serien(1, lg, {95, 94});   // twice: 95 -> 95,5 -> 95,9; 94 -> 94,6 -> 95,1 (95,14)
    Auswerten(d, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(d), QStringList{"1 #1 96 R [95] E: 95.9 95.1"});
}

TEST_F(Ringe, TotalSeriesOfSeveralRows)
{
    const int lg = Schiessart(QStringLiteral("LG 40"), 2, QStringLiteral("Ring"));
    const int kk = Schiessart(QStringLiteral("KK 40"), 2, QStringLiteral("Ring"));
    // Series length 2, so the empty block two of LG stays as a 0 column but is left out of the
    // bracket text.
    const int d = Disziplin(QStringLiteral("Gesamtserien"), QStringLiteral("ringe"), {lg, kk});
    // LG: block 1 = 9 + 8, block 2 empty, block 3 = 10; KK: block 1 = 7.
    Serie(1, lg, 1, 9);
    Serie(1, lg, 2, 8);
    Serie(1, lg, 5, 10);
    Serie(1, kk, 1, 7);
    Auswerten(d, TAuswertungsCode::Ringe);
    EXPECT_EQ(Rangliste(d), QStringList{"1 #1 17 R [10 7] E: 17 10 7 0"});
}

// Uses the shared fixture unchanged.
class Durchschnitt : public AuswertungFixture {};

TEST_F(Durchschnitt, AverageOfTheBestSeries)
{
    const int lg = Schiessart(QStringLiteral("LG 10"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Schnitt"), QStringLiteral("d.ringe"), {lg});
    Option(d, QStringLiteral("Durchschnitt"), 2);
    // Start 3 has one series fewer than the average count and is averaged over that one series.
    // Starts 1 and 3 tie at 96 and keep start number order.
    Serien(1, lg, {95, 97, 93});   // Round(1920 / 2) = 960
    Serien(2, lg, {0, 0});         // all 0: ranked too
    Serien(3, lg, {96});           // one series: its average
    Auswerten(d, TAuswertungsCode::DRinge);
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #1 96 R [97 95 93] E: 96 97 95 93",
                                "2 #3 96 R [96] E: 96 96",
                                "3 #2 0 R [] E: 0 0 0",
                            }));
}

TEST_F(Durchschnitt, HalfTenthAveragesRoundToEven)
{
    const int zr = Schiessart(QStringLiteral("LG Zehntel"), 1, QStringLiteral("ZR"));
    const int d = Disziplin(QStringLiteral("Schnitt"), QStringLiteral("d.ringe"), {zr});
    Option(d, QStringLiteral("Durchschnitt"), 2);
    Serien(1, zr, {95.3, 95.4});   // 953,5 -> 954
    Serien(2, zr, {95.2, 95.3});   // 952,5 -> 952
    // Starts 3 and 2 tie at 95,2. Start 3 ranks ahead because its columns go on with 90 where
    // start 2's end.
    Serien(3, zr, {95.3, 95.2, 90.0});   // best two: 952,5 -> 952, the third counts in the columns only
    Auswerten(d, TAuswertungsCode::DRinge);
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #1 95.4 R [95,4 95,3] E: 95.4 95.4 95.3",
                                "2 #3 95.2 R [95,3 95,2 90,0] E: 95.2 95.3 95.2 90",
                                "3 #2 95.2 R [95,3 95,2] E: 95.2 95.3 95.2",
                            }));
}

TEST_F(Durchschnitt, FewerSeriesThanTheMinimum)
{
    const int lg = Schiessart(QStringLiteral("LG 10"), 1, QStringLiteral("Ring"));
    const int d = Disziplin(QStringLiteral("Schnitt"), QStringLiteral("d.ringe"), {lg});
    // Start 2 reaches the minimum of 3 but not the average count of 4, and is averaged over its
    // three series: 2700 / 3 = 900, shown as 90.
    Option(d, QStringLiteral("Durchschnitt"), 4);
    Option(d, QStringLiteral("MINANZ"), 3);
    Serien(1, lg, {95, 97});
    Serien(2, lg, {90, 90, 90});
    Auswerten(d, TAuswertungsCode::DRinge);
    EXPECT_EQ(Rangliste(d), QStringList{"1 #2 90 R [90 90 90] E: 90 90 90 90"});
}
