// The alternating ranking ("RING/BLATTL", "BLATTL/RING") and the points
// ranking ("PUNKT"), from series rows filled by SQL to the stored Raenge
// rows, with hand-computed orders and values.
#include "afixture.h"

#include "results/auswertung/auswertungpunkte.h"
#include "results/auswertung/auswertungringblattl.h"

#include <QSqlRecord>

using namespace orvo;

namespace {

// A starter of the tables: one series row of rings with its teilers (x 100).
struct TStarterZeile {
    int startnr;
    double ringe;
    std::vector<int> teiler;
};

} // namespace

class Abwechselnd : public AuswertungFixture {
protected:
    // "<rang> #<startnr> <HauptErg> <Einheit> [<TeilErg>]" in rank order,
    // each row marked.
    QStringList Raenge(int d) const
    {
        QStringList out;
        for (const QSqlRecord &r : db::Zeilen(db,
                                              QStringLiteral("SELECT Rang, Startnr, HauptErg, Einheit, TeilErg, Mark "
                                                             "FROM Raenge WHERE ErgListID = :id ORDER BY Rang"),
                                              {{":id", d}})) {
            EXPECT_TRUE(db::JaNein(r.value(5))) << "every ranked row is marked";
            out << QStringLiteral("%1 #%2 %3 %4 [%5]")
                       .arg(r.value(0).toString(), r.value(1).toString(), Zahl(r.value(2)), r.value(3).toString(),
                            r.value(4).toString());
        }
        return out;
    }
};

// The starters A (#1: 390 rings, best teiler 25.0), B (#2: 388, 12.0) and
// C (#3: 391, 80.0), and for the longer cases D (#4: 385, 5.0) and E (#5:
// 384, no teiler).
TEST_F(Abwechselnd, TurnsOfRingsAndTeilers)
{
    const std::vector<TStarterZeile> abc{{1, 390, {2500, 4000}}, {2, 388, {1200}}, {3, 391, {8000}}};
    std::vector<TStarterZeile> abcde = abc;
    abcde.push_back({4, 385, {500}});
    abcde.push_back({5, 384, {}});
    const std::vector<TStarterZeile> ohneTeiler{{1, 390, {}}, {2, 388, {}}, {3, 391, {5000000}}};

    struct Fall {
        const char *name;
        const char *sortierung;
        int grenze;   // "AdlerBl", 0 = none
        const std::vector<TStarterZeile> *starter;
        QStringList raenge;
    };
    const std::vector<Fall> faelle{
        {"rings first", "ring/blattl", 0, &abc, {"1 #3 391 R []", "2 #2 12 T []", "3 #1 390 R []"}},
        {"teiler first", "Blattl/Ring", 0, &abc, {"1 #2 12 T []", "2 #3 391 R []", "3 #1 25 T [40,0]"}},
        {"teiler first, limit 20: A is ranked by rings", "blattl/ring", 20, &abc,
         {"1 #2 12 T []", "2 #3 391 R []", "3 #1 390 R []"}},
        {"rings first, limit 20", "ring/blattl", 20, &abc, {"1 #3 391 R []", "2 #2 12 T []", "3 #1 390 R []"}},
        {"no teilers at all", "blattl/ring", 0, &ohneTeiler, {"1 #3 391 R []", "2 #1 390 R []", "3 #2 388 R []"}},
        {"every teiler above the limit", "blattl/ring", 10, &abc, {"1 #3 391 R []", "2 #1 390 R []", "3 #2 388 R []"}},
        {"five starters, rings first: the teiler turns end at E", "ring/blattl", 0, &abcde,
         {"1 #3 391 R []", "2 #4 5 T []", "3 #1 390 R []", "4 #2 12 T []", "5 #5 384 R []"}},
        {"five starters, limit 10: B and E by rings", "ring/blattl", 10, &abcde,
         {"1 #3 391 R []", "2 #4 5 T []", "3 #1 390 R []", "4 #2 388 R []", "5 #5 384 R []"}},
        {"five starters, teiler first", "blattl/ring", 0, &abcde,
         {"1 #4 5 T []", "2 #3 391 R []", "3 #2 12 T []", "4 #1 390 R []", "5 #5 384 R []"}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const int lg = Schiessart(QStringLiteral("LG %1").arg(f.name), 1, QStringLiteral("RingBlattl"));
        const int d = Disziplin(QString::fromLatin1(f.name), QString::fromLatin1(f.sortierung), {lg});
        if (f.grenze)
            Option(d, QStringLiteral("AdlerBl"), f.grenze);
        for (const TStarterZeile &s : *f.starter)
            Serie(s.startnr, lg, 1, s.ringe, s.teiler);
        const auto code = QString::fromLatin1(f.sortierung).toUpper() == QLatin1String("RING/BLATTL")
                              ? TAuswertungsCode::RingBlattl
                              : TAuswertungsCode::BlattlRing;
        ASSERT_TRUE(Auswerten(d, code).ausgewertet);
        EXPECT_EQ(Raenge(d), f.raenge);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Scheiben"));
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Zuordnung"));
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Ergebnis"));
    }
}

TEST_F(Abwechselnd, ColumnsWithSumsAndTheTextsOfBothTurns)
{
    const int ganz = Schiessart(QStringLiteral("LG Ring"), 1, QStringLiteral("RingBlattl"));
    const int zehntel = Schiessart(QStringLiteral("LG Zehntel"), 1, QStringLiteral("ZR Blattl"));
    const int d = Disziplin(QStringLiteral("Summen"), QStringLiteral("ring/blattl"), {ganz}, 2, 2);
    // #1: series 95, 97, 90 and teilers 25.0, 12.0, 30.0, 123.45
    Serie(1, ganz, 1, 95, {2500, 1200});
    Serie(1, ganz, 2, 97, {3000});
    Serie(1, ganz, 3, 90, {12345});
    // #2: one series and one teiler: the sums hold a missing teiler, so #2
    // never ranks by teiler.
    Serie(2, ganz, 1, 96, {800});
    // #3: only a 0 series: no row.
    Serie(3, ganz, 1, 0, {100});

    ASSERT_TRUE(Auswerten(d, TAuswertungsCode::RingBlattl).ausgewertet);
    // E1..E3: sum of the best two teilers, then the teilers; E4..: sum of
    // the best two series, then the series.
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #1 192 R [97] E: 37 12 25 192 97 95 90",
                                "2 #2 96 R [96] E: 50008 8 50000 96 96",
                            }));

    // Tenth rings: the ring turn's text keeps the tenth.
    const int dz = Disziplin(QStringLiteral("Zehntel"), QStringLiteral("blattl/ring"), {zehntel});
    Serie(5, zehntel, 1, 101.3, {900});
    Serie(5, zehntel, 2, 100.0, {4500});
    Serie(6, zehntel, 1, 102.5, {1234, 98765});
    ASSERT_TRUE(Auswerten(dz, TAuswertungsCode::BlattlRing).ausgewertet);
    EXPECT_EQ(Rangliste(dz), (QStringList{
                                 "1 #5 9 T [45,0] E: 9 45 50000 101.3 100",
                                 "2 #6 102.5 R [] E: 12.34 987.65 50000 102.5",
                             }));
}

TEST_F(Abwechselnd, MinimumSeriesAndBestSeriesPerType)
{
    const int a = Schiessart(QStringLiteral("LG A"), 1, QStringLiteral("RingBlattl"));
    const int b = Schiessart(QStringLiteral("LG B"), 1, QStringLiteral("RingBlattl"));
    const int d = Disziplin(QStringLiteral("Beste"), QStringLiteral("ring/blattl"), {a, b});
    Option(d, QStringLiteral("NURBESTE"));
    Option(d, QStringLiteral("MINANZ"), 2);
    Serie(1, a, 1, 95, {1000});
    Serie(1, a, 2, 97);
    Serie(1, a, 3, 93);
    Serie(1, b, 1, 90);
    Serie(2, a, 1, 99, {500});   // one series only: below the minimum
    ASSERT_TRUE(Auswerten(d, TAuswertungsCode::RingBlattl).ausgewertet);
    EXPECT_EQ(Rangliste(d), QStringList{"1 #1 97 R [90] E: 10 50000 50000 97 90"});
}

class Punkte : public AuswertungFixture {};

TEST_F(Punkte, PointsOfTotalSeries)
{
    using P = AuswertungPunkte;
    // Whole rings, Z = 4: 2340 + (4000 - 3850) x 10 = 3840.
    EXPECT_EQ(P::Punkte(3850, 2340, 4, TRingModus::Ganze), 3840);
    // Tenth rings, Z = 4, 412.0 rings: (4396 - 4120) x 10 + T.
    EXPECT_EQ(P::Punkte(4120, 1000, 4, TRingModus::Zehntel), 3760);
    // To tens, halves up.
    EXPECT_EQ(P::Punkte(1000, 1234, 1, TRingModus::Ganze), 1230);
    EXPECT_EQ(P::Punkte(1000, 1235, 1, TRingModus::Ganze), 1240);
    // A type that measures teilers only counts like tenth rings.
    EXPECT_EQ(P::Punkte(0, 5000000, 1, TRingModus::Unbestimmt), 5010990);
}

TEST_F(Punkte, RankingOfWholeAndTenthRings)
{
    const int lg = Schiessart(QStringLiteral("LG 40"), 4, QStringLiteral("RingBlattl"));
    const int d = Disziplin(QStringLiteral("Punkte"), QStringLiteral("punkt"), {lg});
    // #1: 385 rings, best teiler 23.40 -> 38,4; a second total series of
    // 390 rings and 100.00 -> 100 + 10 = 110,0.
    Serie(1, lg, 1, 96, {5000, 2340});
    Serie(1, lg, 2, 96, {9000});
    Serie(1, lg, 3, 96);
    Serie(1, lg, 4, 97);
    Serie(1, lg, 5, 98, {10000});
    Serie(1, lg, 6, 98);
    Serie(1, lg, 7, 97);
    Serie(1, lg, 8, 97);
    // #2: equal in the first value, worse in the second (an unfinished
    // series of one row: 1 + 301 = 302,0).
    Serie(2, lg, 1, 385, {2340});
    Serie(2, lg, 2, 0);
    Serie(2, lg, 3, 0);
    Serie(2, lg, 4, 0);
    Serie(2, lg, 5, 99, {100});
    // #3: no teiler at all: no row.
    Serie(3, lg, 1, 400);
    ASSERT_TRUE(Auswerten(d, TAuswertungsCode::Punkt).ausgewertet);
    EXPECT_EQ(Rangliste(d),
              (QStringList{
                  "1 #1 38.4 P [110,0] E: 38.4 110 51200 51200 51200 51200 51200 51200 51200 51200 51200",
                  "2 #2 38.4 P [302,0] E: 38.4 302 51200 51200 51200 51200 51200 51200 51200 51200 51200",
              }));

    const int zr = Schiessart(QStringLiteral("LG ZR"), 4, QStringLiteral("ZR"));
    const int dz = Disziplin(QStringLiteral("Punkte Zehntel"), QStringLiteral("punkt"), {zr});
    Serie(4, zr, 1, 103.2, {1000});
    Serie(4, zr, 2, 102.8);
    Serie(4, zr, 3, 103.0);
    Serie(4, zr, 4, 103.0);
    ASSERT_TRUE(Auswerten(dz, TAuswertungsCode::Punkt).ausgewertet);
    EXPECT_EQ(Rangliste(dz).value(0).section(u' ', 0, 4), QStringLiteral("1 #4 37.6 P []"));
}

TEST_F(Punkte, SeriesAreCountedInRowsAcrossTypes)
{
    const int a = Schiessart(QStringLiteral("LG A"), 2, QStringLiteral("RingBlattl"));
    const int b = Schiessart(QStringLiteral("LG B"), 2, QStringLiteral("RingBlattl"));
    const int d = Disziplin(QStringLiteral("Zwei Arten"), QStringLiteral("punkt"), {a, b});
    // One row in each type at position 1: together one total series of two
    // rows, 190 rings and teiler 30.00: 3000 + (2000 - 1900) x 10 = 4000.
    Serie(1, a, 1, 95, {3000});
    Serie(1, b, 1, 95, {6000});
    ASSERT_TRUE(Auswerten(d, TAuswertungsCode::Punkt).ausgewertet);
    EXPECT_EQ(Rangliste(d).value(0).section(u' ', 0, 6), QStringLiteral("1 #1 40 P [] E: 40"));
}
