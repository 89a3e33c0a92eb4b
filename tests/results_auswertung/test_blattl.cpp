// The teiler ranking and the birthday ranking, from series rows filled by
// SQL to the stored Raenge rows, with hand-computed values and orders.
#include "afixture.h"

#include "results/auswertung/auswertungblattl.h"

using namespace orvo;

namespace {
// Filler E values for unused teiler slots, seven and eight of them.
const QString P7 = QStringLiteral("50000 50000 50000 50000 50000 50000 50000");
const QString P8 = P7 + QStringLiteral(" 50000");
} // namespace

class Blattl : public AuswertungFixture {};

TEST_F(Blattl, BestTeilerAndTheSumOfTheBestTwo)
{
    const int lg = Schiessart(QStringLiteral("LG Blattl"));
    const int einzeln = Disziplin(QStringLiteral("Bester Teiler"), QStringLiteral("blattl"), {lg});
    const int summe = Disziplin(QStringLiteral("Teilersumme"), QStringLiteral("blattl"), {lg}, 0, 2);
    // Teilers are stored in hundredths: 1240 shows as 12.4. The best one is the main value, the
    // others follow as part result; E holds 1 + 2 + 8 fillers = 11 values.
    Serie(1, lg, 1, 0.0, {3500, 1240, 8020});

    Auswerten(einzeln, TAuswertungsCode::Blattl);
    EXPECT_EQ(Rangliste(einzeln), QStringList{"1 #1 12.4 T [35,0 80,2] E: 12.4 35 80.2 " + P8});

    Auswerten(summe, TAuswertungsCode::Blattl);
    // Sum of the best two: 12.4 + 35.0 = 47.4, followed by all three teilers and 7 fillers.
    EXPECT_EQ(Rangliste(summe), QStringList{"1 #1 47.4 T [12,4 35,0 80,2] E: 47.4 12.4 35 80.2 " + P7});
}

TEST_F(Blattl, TeilersOfSeveralRowsAndTypesAndTheRankOrder)
{
    const int a = Schiessart(QStringLiteral("LG A"));
    const int b = Schiessart(QStringLiteral("LG B"));
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("Blattl"), {a, b});
    // Start number 7 and 5 are equal in E1 to E5; 7 has the better sixth
    // teiler, which does not count: 5 ranks first by start number.
    Serie(7, a, 1, 0, {1000, 2000, 3000});
    Serie(7, b, 1, 0, {4000, 5000, 6000});
    Serie(5, a, 1, 0, {5000, 4000, 3000, 2000, 1000, 9000});
    // Two rows of one result.
    Serie(3, a, 1, 0, {1500});
    // The better row counts: 900 gives 9 and ranks starter 3 first, with 15,0 as the part result.
    Serie(3, a, 2, 0, {900});
    // No real teiler (entered by hand without teiler, empty columns): no row.
    Serie(9, a, 1, 95.0, {5000000, 5000000});
    Serie(9, b, 1, 90.0, {});

    QStringList status;
    TAuswertungsUmgebung u;
    u.status = [&](const QString &s) { status << s; };
    // The progress texts are collected to check the counts of both passes.
    const auto e = Auswerten(d, TAuswertungsCode::Blattl, u);
    ASSERT_TRUE(e.ausgewertet);
    // Starter 9 has no row. Starters 5 and 7 both reach 10, 20, 30, 40, 50 across their rows and
    // types.
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #3 9 T [15,0] E: 9 15 50000 50000 50000 50000 50000 50000 50000 50000 50000",
                                "2 #5 10 T [20,0 30,0 40,0 50,0 90,0] E: 10 20 30 40 50 90 50000 50000 50000 50000 50000",
                                "3 #7 10 T [20,0 30,0 40,0 50,0 60,0] E: 10 20 30 40 50 60 50000 50000 50000 50000 50000",
                            }));
    // Every tenth starter and once after the last of both passes.
    EXPECT_EQ(status, (QStringList{"1: 4", "2: 3", "Sortierung beendet"}));

    // The same order as the database gives with the order clause.
    QStringList sql;
    // The stored rows, sorted by the evaluation's own order clause with Startnr as last key, must
    // give the same order as the computed ranking.
    for (const QSqlRecord &r :
         orvo::db::Zeilen(db, QStringLiteral("SELECT Startnr FROM Raenge WHERE ErgListID = :id ")
                                  + OrderKlausel(AuswertungBlattl::Sortierung(false)) + QStringLiteral(", Startnr"),
                          {{":id", d}}))
        sql << r.value(0).toString();
    EXPECT_EQ(sql, (QStringList{"3", "5", "7"}));
}

TEST_F(Blattl, PistolDivisorAndRestShootingCompensation)
{
    // The fourth argument marks this type as pistol, so the divisor option applies to it.
    const int lp = Schiessart(QStringLiteral("LP Blattl"), 1, QStringLiteral("RingBlattl"), QStringLiteral("LP"));
    const int lg = Schiessart(QStringLiteral("LG Blattl"), 1, QStringLiteral("RingBlattl"), QStringLiteral("LG"));
    const int d = Disziplin(QStringLiteral("Blattl gemischt"), QStringLiteral("blattl"), {lp, lg});
    Option(d, QStringLiteral("lpblattl"), QVariant(), QVariant(), 2.0);   // option names in any case
    // Compensation on, for class SA with factor 1.7; only starter 2 is in SA.
    Option(d, QStringLiteral("LGA"));
    Veranstaltung(QStringLiteral("LGAKL"), QStringLiteral("SA"));
    Veranstaltung(QStringLiteral("LGAFA"), QVariant(), 1.7);
    Starter(1, QStringLiteral("SK"));
    Starter(2, QStringLiteral("SA"));
    Serie(1, lp, 1, 0, {12345});   // 6172,5 -> 6172 -> 61,70
    Serie(2, lg, 1, 0, {1234});    // x 1,7 = 2097,8 -> 2098 -> 21,00
    Serie(3, lg, 1, 0, {2200});    // class SK of the default starter: unchanged
    Auswerten(d, TAuswertungsCode::Blattl);
    // Starter 3 with 2200 falls between the compensated 21,00 and the halved 61,70.
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #2 21 T [] E: 21 50000 50000 50000 50000 50000 50000 50000 50000 50000 50000",
                                "2 #3 22 T [] E: 22 50000 50000 50000 50000 50000 50000 50000 50000 50000 50000",
                                "3 #1 61.7 T [] E: 61.7 50000 50000 50000 50000 50000 50000 50000 50000 50000 50000",
                            }));
}

TEST_F(Blattl, CompensationThatReachesTheLimitLeavesNoRealTeiler)
{
    const int lg = Schiessart(QStringLiteral("LG Blattl"));
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg});
    Option(d, QStringLiteral("LGA"));
    Veranstaltung(QStringLiteral("LGAKL"), QStringLiteral("SK"));
    // A large factor drives starter 1's teiler to the limit, where it no longer counts as real.
    Veranstaltung(QStringLiteral("LGAFA"), QVariant(), 9.9);
    Serie(1, lg, 1, 0, {600000});   // 5940000, capped at 5000000
    Serie(2, lg, 1, 0, {100});      // 990
    Auswerten(d, TAuswertungsCode::Blattl);
    // Starter 1 is gone; starter 2's 100 × 9.9 = 990 shows as 9.9, followed by ten fillers.
    EXPECT_EQ(Rangliste(d), QStringList{"1 #2 9.9 T [] E: 9.9 " + P8 + " 50000 50000"});
}

TEST_F(Blattl, BirthdayRankingByDistanceToTheReference)
{
    const int lg = Schiessart(QStringLiteral("LG Blattl"));
    const int d = Disziplin(QStringLiteral("Geburtstag"), QStringLiteral("geburts"), {lg});
    // Reference 100, i.e. 100,0 against teilers such as 10400 = 104,0.
    Option(d, QStringLiteral("GEBTEIL"), 100);
    Serie(1, lg, 1, 0, {9500, 10400});   // 104,0 is nearer (4,0 against 5,0)
    Serie(2, lg, 1, 0, {10400, 9600});   // equally near: the smaller first
    Serie(3, lg, 1, 0, {10300});
    Auswerten(d, TAuswertungsCode::Geburts);
    // The E columns from 21 on hold distances to the reference: starter 3 has 3, starter 2 has 4
    // and 4, starter 1 has 4 and 5. A filler teiler of 50000 gives 50000 − 100 = 49900.
    EXPECT_EQ(Rangliste(d),
              (QStringList{
                  "1 #3 103 T [] E: 103 50000 50000 50000 50000 50000 50000 50000 50000 50000 50000 - - - - - - - - - 3 49900 49900 49900 49900",
                  "2 #2 96 T [104,0] E: 96 104 50000 50000 50000 50000 50000 50000 50000 50000 50000 - - - - - - - - - 4 4 49900 49900 49900",
                  "3 #1 104 T [95,0] E: 104 95 50000 50000 50000 50000 50000 50000 50000 50000 50000 - - - - - - - - - 4 5 49900 49900 49900",
              }));
}

TEST_F(Blattl, NoRowsReplaceTheOldRankingWithAnEmptyOne)
{
    const int lg = Schiessart(QStringLiteral("LG Blattl"));
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg});
    // A stale rank row stands in the table before the run.
    orvo::db::Ausfuehren(db, QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (:id, 1, 1)"),
                         {{":id", d}});
    // Starter 1's only row carries no teilers, so the run produces no ranking rows, yet it still
    // counts as evaluated and the stale row is gone.
    Serie(1, lg, 1, 97.0, {});
    EXPECT_TRUE(Auswerten(d, TAuswertungsCode::Blattl).ausgewertet);
    EXPECT_TRUE(Rangliste(d).isEmpty());
}
