// Result correction without its windows: the link operations on results and
// series, the write-back of an edited series, the ring/teiler conversion of
// the digits dialog, its keypad angles and its field rules.
#include "results/korrektur/datenkorrektur.h"
#include "results/korrektur/ziffernkorrektur.h"
#include "platform/german.h"
#include "speicherfixture.h"

using namespace orvo;

namespace {

// ---------------------------------------------------------------------------
// Link operations, as a table of steps against a fixture database.

class Korrektur : public SpeicherFixture {
public:
    // The steps of the table below reach these.
    using SpeicherFixture::a;
    using SpeicherFixture::c;
    using SpeicherFixture::rueckfragen;

protected:
    void SetUp() override
    {
        // The base setup must run first: it creates types A, B and C, starters 7 and 8 and the
        // store, and `Vorhanden` below needs the database and the ids in `a` and `b`.
        SpeicherFixture::SetUp();
        // The correction gets the database through the same lambda as the store and shares
        // `rueckfragen`, so its questions land in the same log and its OK/Cancel answers come from
        // the same `antworten` queue.
        korrektur = std::make_unique<TDatenkorrektur>([this] { return db(); }, rueckfragen);
        // Starter 7 gets a result in A with two linked series and one in B with a single series,
        // which gives the table below one result that can lose a series and one whose only series
        // can go.
        ergA = Vorhanden(7, a, 2);   // series at positions 1 and 2
        ergB = Vorhanden(7, b, 1);
        // The rows made above, in id order: A's positions 1 and 2, then B's 1.
        std::vector<int> ids;
        // `alt` is a std::map keyed by Sch_id, so this loop yields the series ids in ascending
        // order; the `at` calls throw if fewer than three rows were made.
        for (const auto &[sch, pos] : alt)
            ids.push_back(sch);
        serieA1 = ids.at(0);
        serieA2 = ids.at(1);
        serieB1 = ids.at(2);
    }
    int ErgId(int startnr, int dpId) const
    {
        const auto v = orvo::db::Wert(db(), "SELECT Erg_id FROM Ergebnis WHERE Startnr = :nr AND DP_Id = :dp",
                                      {{":nr", startnr}, {":dp", dpId}});
        // Returns 0 when no result of that starter and type exists, because `Wert` then yields an
        // empty value.
        return v ? v->toInt() : 0;
    }
    // Every link as "type pos series" with the series named a1, a2, b1 or by id.
    QStringList Verknuepfungen() const
    {
        QStringList out;
        // Sorting by type name and position rather than by Erg_id keeps the lines independent of
        // which result ids the steps create.
        for (const QSqlRecord &r : orvo::db::Zeilen(
                 db(), "SELECT w.Bezeichnung, z.Pos, z.Scheiben_id FROM Zuordnung z JOIN Ergebnis e ON e.Erg_id = "
                       "z.Erg_id JOIN Wettk w ON w.DP_ID = e.DP_Id ORDER BY w.Bezeichnung, z.Pos")) {
            const int sch = r.value(2).toInt();
            // Any series other than the three made in SetUp is called "neu", so two new series
            // would both read "neu"; the Scheiben count in each case tells them apart.
            const QString name = sch == serieA1   ? "a1"
                                 : sch == serieA2 ? "a2"
                                 : sch == serieB1 ? "b1"
                                                  : "neu";
            out << QStringLiteral("%1 %2 %3").arg(r.value(0).toString(), r.value(1).toString(), name);
        }
        return out;
    }

public:
    // Public so the lambdas in the case table, which only get a `Korrektur&`, can reach the
    // correction and the ids.
    std::unique_ptr<TDatenkorrektur> korrektur;
    int ergA = 0, ergB = 0;
    int serieA1 = 0, serieA2 = 0, serieB1 = 0;
};

// One row of the link table: a name, a step run once against a fresh fixture, its expected return
// value, the links and message log expected afterwards, and the expected number of Scheiben rows.
struct TLinkFall {
    const char *name;
    std::function<bool(Korrektur &)> schritt;
    bool ok;
    QStringList links;
    QStringList log;
    // Three is the number of series rows SetUp creates; a case whose step creates a series sets 4.
    long long scheiben = 3;
};

// GoogleTest calls this to print a parameter, so a failing case shows its name instead of a byte
// dump.
void PrintTo(const TLinkFall &f, std::ostream *os) { *os << f.name; }

class LinkTabelle : public Korrektur, public ::testing::WithParamInterface<TLinkFall> {};

TEST_P(LinkTabelle, StepChangesExactlyTheExpectedLinks)
{
    const TLinkFall &f = GetParam();
    // The step runs only here, so everything checked after it sees the database as that one step
    // left it.
    EXPECT_EQ(f.schritt(*this), f.ok);
    EXPECT_EQ(Verknuepfungen(), f.links);
    EXPECT_EQ(rueckfragen.log, f.log);
    // Deleting a series or a result removes only Zuordnung rows, so the Scheiben count can rise
    // through SerieNeu but never fall.
    EXPECT_EQ(Zeilen("Scheiben"), f.scheiben) << "series rows stay; only links come and go";
}

// The last lambda names each instance after its `name`, so names must be unique and valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, LinkTabelle,
    ::testing::Values(
        TLinkFall{"DeleteSeriesTakesOnlyTheLink",
                  [](Korrektur &k) { return k.korrektur->SerieLoeschen(k.ergA, 2); }, true,
                  {"A 1 a1", "B 1 b1"},
                  {"Frage: 2. Serie von \"A\" bei Startnr:7 wirklich löschen?"}},
        TLinkFall{"DeleteSeriesCancelledKeepsIt",
                  [](Korrektur &k) {
                      // The delete question is answered with Cancel; TSkriptRueckfragen only
                      // consumes an answer when the question offers a Cancel button, so the
                      // question must carry one.
                      k.rueckfragen.antworten = {false};
                      // Cancelling makes SerieLoeschen return false and leaves both of A's links
                      // in place.
                      return k.korrektur->SerieLoeschen(k.ergA, 2);
                  },
                  false, {"A 1 a1", "A 2 a2", "B 1 b1"},
                  {"Frage: 2. Serie von \"A\" bei Startnr:7 wirklich löschen?"}},
        TLinkFall{"DeleteTheOnlySeriesThenNewGivesPosition1",
                  [](Korrektur &k) {
                      // `&&` runs SerieNeu only after a confirmed delete; with B left without
                      // links the new series gets position 1, and the deleted series row stays,
                      // making 4 rows.
                      return k.korrektur->SerieLoeschen(k.ergB, 1) && k.korrektur->SerieNeu(k.ergB) > 0;
                  },
                  true, {"A 1 a1", "A 2 a2", "B 1 neu"},
                  {"Frage: 1. Serie von \"B\" bei Startnr:7 wirklich löschen?"}, 4},
        TLinkFall{"NewAfterTheHighestPosition", [](Korrektur &k) { return k.korrektur->SerieNeu(k.ergA) > 0; }, true,
                  {"A 1 a1", "A 2 a2", "A 3 neu", "B 1 b1"}, {}, 4},
        TLinkFall{"MoveAppendsAfterTheTargetsHighestAndLeavesTheSource",
                  [](Korrektur &k) {
                      // A1 moves to B at position 2, which is B's highest position 1 plus one; A
                      // keeps A2 at position 2 without renumbering.
                      return k.korrektur->SerieVerknuepfen(k.ergA, k.ergB, TVerknuepfungsart::Verschieben, k.serieA1);
                  },
                  true, {"A 2 a2", "B 1 b1", "B 2 a1"}, {}},
        TLinkFall{"CopyKeepsBothLinks",
                  [](Korrektur &k) {
                      // Copying adds B's position 2 for a2 while A keeps its own link, so a2 is
                      // then held by two results.
                      return k.korrektur->SerieVerknuepfen(k.ergA, k.ergB, TVerknuepfungsart::Kopieren, k.serieA2);
                  },
                  true, {"A 1 a1", "A 2 a2", "B 1 b1", "B 2 a2"}, {}},
        TLinkFall{"PasteOntoAResultThatHoldsTheSeriesIsRefused",
                  [](Korrektur &k) {
                      // Source and target are the same result, which already holds a1, so the
                      // paste is refused with the duplicate error and nothing changes.
                      return k.korrektur->SerieVerknuepfen(k.ergA, k.ergA, TVerknuepfungsart::Einfuegen, k.serieA1);
                  },
                  false, {"A 1 a1", "A 2 a2", "B 1 b1"},
                  {"Fehler: " + TDatenkorrektur::DoppeltText()}},
        TLinkFall{"MoveOntoAResultThatHoldsTheSeriesIsRefused",
                  [](Korrektur &k) {
                      // The copy succeeds and links a1 to B at position 2; the move then finds a1
                      // already in B and fails, so the copy's link stays and only one error is
                      // logged.
                      return k.korrektur->SerieVerknuepfen(k.ergA, k.ergB, TVerknuepfungsart::Kopieren, k.serieA1)
                             && k.korrektur->SerieVerknuepfen(k.ergA, k.ergB, TVerknuepfungsart::Verschieben,
                                                              k.serieA1);
                  },
                  false, {"A 1 a1", "A 2 a2", "B 1 b1", "B 2 a1"},
                  {"Fehler: " + TDatenkorrektur::DoppeltText()}},
        TLinkFall{"NewResultThenAnExistingTypeIsRefused",
                  [](Korrektur &k) { return k.korrektur->NeueSchiessart(7, k.c) && k.korrektur->NeueSchiessart(7, k.a); },
                  false, {"A 1 a1", "A 2 a2", "B 1 b1"}, {"Meldung: Wettbewerb ist bereits vorhanden"}},
        TLinkFall{"DeleteResultTakesItsLinks",
                  [](Korrektur &k) { return k.korrektur->SchiessartLoeschen(k.ergA); }, true, {"B 1 b1"},
                  {"Frage: \"A\" bei Startnr:7 wirklich löschen?"}}),
    [](const ::testing::TestParamInfo<TLinkFall> &info) { return std::string(info.param.name); });

TEST_F(Korrektur, NewResultAndDeletedResultAreStored)
{
    // Adds a result for starter 7 in type C, which starter 7 does not have yet.
    ASSERT_TRUE(korrektur->NeueSchiessart(7, c));
    EXPECT_EQ(Ergebnisse(), QStringList({"7 A", "7 B", "7 C"}));
    // ErgId looks up the new result's id, since NeueSchiessart here only reports success.
    EXPECT_TRUE(korrektur->SchiessartLoeschen(ErgId(7, c)));
    EXPECT_EQ(Ergebnisse(), QStringList({"7 A", "7 B"}));
    // No link may point to a deleted result.
    EXPECT_EQ(Anzahl("SELECT count(*) FROM Zuordnung WHERE Erg_id NOT IN (SELECT Erg_id FROM Ergebnis)"), 0);
}

TEST_F(Korrektur, TargetOfAResultAndAnUnknownTargetType)
{
    // Only A gets this teiler mode, and the checks below expect Zehntel set for A's target and not
    // for B's.
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET Teilermessung = 'zrBlattl' WHERE DP_ID = :id", {{":id", a}});
    const auto scheibe = korrektur->Scheibe(ergA);
    ASSERT_TRUE(scheibe);
    // The dereference requires the name to resolve to a target type.
    EXPECT_EQ(scheibe->Scheibentyp, static_cast<int>(*ScheibentypAusName("LG 10er Band")));
    EXPECT_TRUE(scheibe->Zehntel);
    EXPECT_FALSE(korrektur->Scheibe(ergB)->Zehntel);
    // An unknown target type name makes Scheibe return nothing and show exactly the one message
    // checked below.
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET Scheibentyp = 'Pappkamerad' WHERE DP_ID = :id", {{":id", b}});
    EXPECT_FALSE(korrektur->Scheibe(ergB));
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Ungültiger Scheibentyp"});
}

// ---------------------------------------------------------------------------
// Write-back.

TEST_F(Korrektur, WriteBackRoundsTeilersKeepsShotsWithoutTeilerAndSumsAll15)
{
    // A 15-shot series: shot 1 a machine shot, shot 2 typed without teiler,
    // shots 3..15 hand shots of 9,5 with a teiler.
    QString sql = "INSERT INTO Scheiben (Summe, T1, R1, W1, F1, T2, R2, W2, F2";
    // Shot 1 is stored as T 12345, R 100, W 16384, F 1; shot 2 as T 5000000, R 80, W 0, F 129.
    QString werte = "VALUES (0, 12345, 100, 16384, 1, 5000000, 80, 0, 129";
    // Shots 3 to 15 are each stored as T 30050, R 95, W 0, F 133.
    for (int n = 3; n <= 15; ++n) {
        sql += QStringLiteral(", T%1, R%1, W%1, F%1").arg(n);
        werte += ", 30050, 95, 0, 133";
    }
    const int sch = Einfuegen(sql + ") " + werte + ")");
    auto serie = korrektur->SerieLesen(sch);
    ASSERT_TRUE(serie);
    // The T column is read in hundredths: 12345 becomes 123.45.
    EXPECT_FLOAT_EQ(serie->Schuesse[0].Teiler, 123.45f);
    EXPECT_EQ(serie->Schuesse[0].Flags, 1 | 4) << "read for an edit with the check bit set";
    // A stored T of 5000000 is read as a shot without teiler, with teiler 0.
    EXPECT_TRUE(serie->OhneTeiler[1]);
    EXPECT_EQ(serie->Schuesse[1].Teiler, 0.0f);
    // Slot 15 counts as filled because its columns were written.
    EXPECT_FALSE(serie->Leer[14]);

    // Unchanged: every teiler to one decimal of 1/100 mm, the check bit cleared.
    ASSERT_TRUE(korrektur->SerieSchreiben(*serie, serie->Schuesse));
    // 123.45f lies just below 123.45, so one decimal gives 123.4, written as 12340; 30050 stays as
    // it is; F 133 becomes 129 with the check bit cleared; the sum is 10.0 + 8.0 + 13 × 9.5 =
    // 141.5.
    QString erwartet = "141.5 | 12340 100 16384 1 | 5000000 80 0 129";
    for (int n = 3; n <= 15; ++n)
        erwartet += " | 30050 95 0 129";
    EXPECT_EQ(Serie(sch), erwartet);

    // Shot 15 changed to 10,9: the sum follows all 15 shots.
    TSerienSchuesse neu = serie->Schuesse;
    // Ring 10.9 replaces 9.5, so the sum becomes 141.5 − 9.5 + 10.9 = 142.9.
    neu[14].Ring = 10.9f;
    neu[14].Teiler = 12.34f;
    // An angle of 359.999 is written as W 0, and teiler 12.34 is written as 1230.
    neu[14].Winkel = 359.999f;
    ASSERT_TRUE(korrektur->SerieSchreiben(*serie, neu));
    EXPECT_DOUBLE_EQ(orvo::db::Wert(db(), "SELECT Summe FROM Scheiben WHERE Sch_id = :s", {{":s", sch}})->toDouble(),
                     142.9);
    EXPECT_TRUE(Serie(sch).endsWith(" | 1230 109 0 129")) << Serie(sch).toStdString();
}

TEST_F(Korrektur, WriteBackKeepsEmptySlotsEmptyAndFillsOnlyWhatWasEntered)
{
    // Only slot 1 is filled: ring 9.0 and teiler 50.0.
    const int sch = Einfuegen("INSERT INTO Scheiben (Summe, T1, R1, W1, F1) VALUES (9, 5000, 90, 0, 129)");
    auto serie = korrektur->SerieLesen(sch);
    ASSERT_TRUE(serie);
    // Slot 2 was never written, so it reads as empty.
    EXPECT_TRUE(serie->Leer[1]);
    TSerienSchuesse neu = serie->Schuesse;
    // Slot 3 is filled while slot 2 is left untouched.
    neu[2] = TSchuss{250.0f, 90.0f, 7.0f, kFlagsHandeingabe};   // slot 3 filled
    ASSERT_TRUE(korrektur->SerieSchreiben(*serie, neu));
    const auto r = orvo::db::Zeilen(db(), "SELECT Summe, R2, T2, R3, T3, W3, F3, R4 FROM Scheiben WHERE Sch_id = :s",
                                    {{":s", sch}})
                       .front();
    // 9.0 from slot 1 plus 7.0 from slot 3 gives 16.
    EXPECT_DOUBLE_EQ(r.value(0).toDouble(), 16.0);
    EXPECT_TRUE(r.value(1).isNull() && r.value(2).isNull()) << "an untouched empty slot stays empty";
    // Ring 7 is stored in tenths as 70, teiler 250 in hundredths as 25000, and 90 degrees as W
    // 8192.
    EXPECT_EQ(r.value(3).toInt(), 70);
    EXPECT_EQ(r.value(4).toInt(), 25000);
    EXPECT_EQ(r.value(5).toInt(), 8192);
    EXPECT_EQ(r.value(6).toInt(), 129);
    // Slot 4 stays NULL because nothing was entered there.
    EXPECT_TRUE(r.value(7).isNull());
}

TEST(KorrekturRueckschreiben, ShotColumnsAsATable)
{
    struct Fall {
        TSchuss schuss;
        bool ohneTeiler;
        TDatenkorrektur::TSpalten spalten;
    };
    for (const Fall &f : {
             // The table's columns follow the write-back units: T in hundredths rounded to one
             // decimal of the teiler (123.46 gives 12350), R in tenths (9.25 gives 92), W 8192 for
             // 90 and 16384 for 180 degrees, and the check bit 4 cleared from F.
             Fall{{123.45f, 90.0f, 10.9f, 5}, false, {12340, 109, 8192, 1}},
             Fall{{123.46f, 0.0f, 9.0f, 1}, false, {12350, 90, 0, 1}},
             Fall{{0.0f, 0.0f, 8.0f, 133}, true, {5000000, 80, 0, 129}},
             Fall{{0.0f, 0.0f, 0.0f, 0}, false, {0, 0, 0, 0}},
             Fall{{45.0f, 359.999f, 9.25f, 129}, true, {4500, 92, 0, 129}},
             Fall{{0.04f, 180.0f, 10.0f, 1}, false, {0, 100, 16384, 1}},
         }) {
        // A shot without teiler gets T 5000000 only when its teiler is 0; a teiler of 45 is still
        // written as 4500, and teiler 0 without that mark stays 0.
        const auto s = TDatenkorrektur::Rueckschreibwert(f.schuss, f.ohneTeiler);
        EXPECT_EQ(std::tie(s.T, s.R, s.W, s.F), std::tie(f.spalten.T, f.spalten.R, f.spalten.W, f.spalten.F))
            << f.schuss.Teiler << " " << f.schuss.Ring;
    }
}

// ---------------------------------------------------------------------------
// Ring and teiler on the target's radii.

TScheibenmasse Masse(int typ)
{
    // Value-initialised so no element is left indeterminate before GetTargetGeometry fills it.
    TScheibenmasse m{};
    GetTargetGeometry(typ, m);
    return m;
}

// Ring n is read from index 11 − n: ring 10 from index 1, ring 1 from index 10.
double R(const TScheibenmasse &m, int n) { return m[static_cast<std::size_t>(11 - n)]; }

TEST(KorrekturRingTeiler, NinePointFiveLands55PercentInwardsFromTheRing9Edge)
{
    for (const int typ : {int(Sch_LG10), int(Sch_LP), int(Sch_KK50), int(Sch_GK10)}) {
        const auto m = Masse(typ);
        // The test compares teilers in millimetres, taken as a ring's radius plus 2.25.
        const double rand9 = 2.25 + R(m, 9);
        const double rand10 = 2.25 + R(m, 10);
        const double t = TeilerAusRing(9.5, m);
        // For example, with edges at 10 and 5 mm ring 9.5 lies at 10 − 0.55 × 5 = 7.25 mm, that is
        // a teiler of 725.
        EXPECT_NEAR(t / 100.0, rand9 - 0.55 * (rand9 - rand10), 0.0001) << typ;
        EXPECT_LT(t / 100.0, rand9);
        EXPECT_GT(t / 100.0, rand10);
    }
}

TEST(KorrekturRingTeiler, RoundTripsOverSeveralTargetsInTenthAndWholeMode)
{
    for (const int typ : {int(Sch_LG10), int(Sch_LG5), int(Sch_LP), int(Sch_KK50), int(Sch_GK10), int(Sch_ZS)}) {
        const auto m = Masse(typ);
        // 10 to 109 tenths covers every ring from 1.0 to 10.9 in steps of 0.1.
        for (int zehntel = 10; zehntel <= 109; ++zehntel) {
            const double ring = zehntel / 10.0;
            const double teiler = TeilerAusRing(ring, m);
            EXPECT_DOUBLE_EQ(RingAusTeiler(teiler, m, true), ring) << typ << " " << ring;
            // Whole mode gives the ring rounded down, so a teiler made from 9.7 reads back as 9.
            EXPECT_DOUBLE_EQ(RingAusTeiler(teiler, m, false), std::floor(ring)) << typ << " " << ring;
        }
    }
}

TEST(KorrekturRingTeiler, TenthsOfTheTenRingAndTheEdges)
{
    const auto m = Masse(Sch_LG10);
    const double zehn = 2.25 + R(m, 10);
    // 10,1 .. 10,9: parts of the ten's radius, from the outside in.
    for (int t = 1; t <= 9; ++t)
        EXPECT_NEAR(TeilerAusRing(10.0 + t / 10.0, m) / 100.0, (10 - (t + 0.5)) * zehn / 10.0, 0.0001) << t;
    // Teilers are cut to two decimals.
    const double t95 = TeilerAusRing(9.5, m);
    // A teiler with no digits beyond hundredths is unchanged by truncating to two decimals.
    EXPECT_DOUBLE_EQ(t95, std::trunc(t95 * 100.0) / 100.0);
    // Ring 1 and a miss.
    EXPECT_DOUBLE_EQ(RingAusTeiler((2.25 + R(m, 1)) * 100.0 - 1.0, m, false), 1.0);
    EXPECT_DOUBLE_EQ(RingAusTeiler((2.25 + R(m, 1)) * 100.0 + 1.0, m, true), 0.0);
    // Teiler 1.0 lies inside the 10.9 band.
    EXPECT_DOUBLE_EQ(RingAusTeiler(1.0, m, true), 10.9) << "next to the centre";
    // A teiler just inside ring 9's edge: whole mode cuts to 9.
    EXPECT_DOUBLE_EQ(RingAusTeiler((2.25 + R(m, 9)) * 100.0 - 0.5, m, false), 9.0);
}

TEST(KorrekturTastenfeld, EveryKeyGivesItsDirectionAndKey8StaysBelow360)
{
    // Keys follow the numeric keypad: 8 points to 0 degrees and each step clockwise round the pad
    // adds 45 degrees.
    const std::vector<std::pair<int, int>> richtung{{8, 0}, {9, 45}, {6, 90}, {3, 135}, {2, 180}, {1, 225}, {4, 270}, {7, 315}};
    for (const auto &[taste, grad] : richtung)
        for (int r = -22; r <= 22; ++r) {
            // The offset r is added to the key's direction, and the result is wrapped into [0,
            // 360).
            const auto w = PositionsWinkel(taste, r);
            ASSERT_TRUE(w);
            EXPECT_EQ(*w, static_cast<float>((grad + r + 360) % 360)) << taste << " " << r;
            EXPECT_LT(*w, 360.0f);
            EXPECT_GE(*w, 0.0f);
        }
    // Key 8 with −22 wraps to 338 rather than giving −22.
    EXPECT_EQ(*PositionsWinkel(8, -22), 338.0f);
    EXPECT_EQ(*PositionsWinkel(8, -1), 359.0f);
    EXPECT_EQ(*PositionsWinkel(8, 22), 22.0f);
    // Keys 5 and 0 have no direction, so no angle is returned.
    EXPECT_FALSE(PositionsWinkel(5, 0));
    EXPECT_FALSE(PositionsWinkel(0, 0));
}

// ---------------------------------------------------------------------------
// The digits dialog's fields.

class Ziffern : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shot 1 carries teiler 123.45 and the check bit 4.
        schuesse[0] = TSchuss{123.45f, 90.0f, 9.0f, 1 | 4};
        // Shot 2 has teiler 0 with flags 129, so its teiler field shows empty.
        schuesse[1] = TSchuss{0.0f, 0.0f, 8.0f, 129 | 4};   // no teiler
        // Zufall is set before the preset, so every angle the model draws uses the offset in
        // `zufall`.
        modell.Zufall = [this] { return zufall; };
        modell.SchuesseVorbelegen(schuesse, Sch_LG10, true);
    }
    TSerienSchuesse schuesse{};
    TZiffernkorrektur modell;
    int zufall = -5;
};

TEST_F(Ziffern, PresetShowsRingsAndTeilersWithOneDecimalAndTheSum)
{
    EXPECT_EQ(modell.Text(0, TZiffernkorrektur::FeldRing), "9,0");
    EXPECT_EQ(modell.Text(0, TZiffernkorrektur::FeldTeiler), "123,4") << "123,45 as a single is 123,4499...";
    // A shot without teiler shows an empty teiler field.
    EXPECT_EQ(modell.Text(1, TZiffernkorrektur::FeldTeiler), "");
    // Slot 15 was never set, so it shows ring 0,0.
    EXPECT_EQ(modell.Text(14, TZiffernkorrektur::FeldRing), "0,0");
    EXPECT_EQ(modell.Text(0, TZiffernkorrektur::FeldPosition), "");
    // The sum is 9,0 + 8,0 from the first two rows.
    EXPECT_EQ(modell.Summe(), "17,0");
    modell.SetText(2, TZiffernkorrektur::FeldRing, "10,4");
    modell.SetText(3, TZiffernkorrektur::FeldRing, "x");
    // 17,0 + 10,4 gives 27,4, and the "x" in row 4 adds nothing.
    EXPECT_EQ(modell.Summe(), "27,4") << "a field that is no number counts nothing";
}

TEST_F(Ziffern, TypingTheStoredTextBackColoursNothing)
{
    for (const auto feld : {TZiffernkorrektur::FeldRing, TZiffernkorrektur::FeldTeiler}) {
        // Retyping a field's own text counts as no change, so leaving it reports no error and
        // marks nothing yellow.
        modell.SetText(0, feld, modell.Text(0, feld));
        EXPECT_EQ(modell.Verlassen(0, feld), std::nullopt);
    }
    EXPECT_FALSE(modell.Gelb(0, TZiffernkorrektur::FeldRing));
    EXPECT_FALSE(modell.Gelb(0, TZiffernkorrektur::FeldTeiler));
    EXPECT_EQ(modell.Text(0, TZiffernkorrektur::FeldTeiler), "123,4");
    ASSERT_EQ(modell.Uebernehmen(), std::nullopt);
    EXPECT_EQ(modell.Schuesse()[0].Flags, 1 | 4) << "nothing changed, no hand mark";
    // OK takes the teiler as shown with one decimal, so 123.45 becomes 123.4.
    EXPECT_FLOAT_EQ(modell.Schuesse()[0].Teiler, 123.4f);
}

TEST_F(Ziffern, ChangedRingGivesATeilerAndChangedTeilerARing)
{
    const auto m = Masse(Sch_LG10);
    // A changed ring recomputes the teiler from the LG10 radii and shows it with one decimal, and
    // both fields turn yellow.
    modell.SetText(0, TZiffernkorrektur::FeldRing, "9,5");
    EXPECT_EQ(modell.Verlassen(0, TZiffernkorrektur::FeldRing), std::nullopt);
    EXPECT_EQ(modell.Text(0, TZiffernkorrektur::FeldTeiler), GermanNumber(TeilerAusRing(9.5, m), 1));
    EXPECT_TRUE(modell.Gelb(0, TZiffernkorrektur::FeldRing));
    EXPECT_TRUE(modell.Gelb(0, TZiffernkorrektur::FeldTeiler));

    // The teiler is typed with two decimals so that the computed ring comes back as exactly 10,3.
    modell.SetText(1, TZiffernkorrektur::FeldTeiler, GermanNumber(TeilerAusRing(10.3, m), 2));
    EXPECT_EQ(modell.Verlassen(1, TZiffernkorrektur::FeldTeiler), std::nullopt);
    EXPECT_EQ(modell.Text(1, TZiffernkorrektur::FeldRing), "10,3");
    EXPECT_TRUE(modell.Gelb(1, TZiffernkorrektur::FeldTeiler));
    EXPECT_TRUE(modell.Gelb(1, TZiffernkorrektur::FeldRing));
}

TEST_F(Ziffern, RefusedFieldsKeepEverything)
{
    struct Fall {
        int zeile;
        TZiffernkorrektur::TFeld feld;
        QString text;
        QString meldung;
    };
    for (const Fall &f : {Fall{0, TZiffernkorrektur::FeldRing, "11", "Max. 10,9 erlaubt"},
                          Fall{0, TZiffernkorrektur::FeldRing, "-1", "Ein Ring unter 0 ist nicht erlaubt"},
                          Fall{0, TZiffernkorrektur::FeldRing, "neun", "\"neun\" ist keine gültige Zahl."},
                          Fall{0, TZiffernkorrektur::FeldTeiler, "0", "0-Teiler ist nicht erlaubt"},
                          Fall{0, TZiffernkorrektur::FeldTeiler, "-3,5", "0-Teiler ist nicht erlaubt"},
                          Fall{0, TZiffernkorrektur::FeldPosition, "5", "Nur 1,2,3,4,6,7,8,9 ist nicht erlaubt"},
                          Fall{0, TZiffernkorrektur::FeldPosition, "88", "Nur 1,2,3,4,6,7,8,9 ist nicht erlaubt"}}) {
        // Running SetUp again presets the model from `schuesse`, so each case starts from the same
        // texts.
        SetUp();
        modell.SetText(f.zeile, f.feld, f.text);
        EXPECT_EQ(modell.Verlassen(f.zeile, f.feld), std::optional<QString>(f.meldung)) << f.text.toStdString();
        // A refused teiler keeps the typed text in its own field; a refused ring or position
        // leaves the teiler at 123,4.
        EXPECT_EQ(modell.Text(0, TZiffernkorrektur::FeldTeiler),
                  f.feld == TZiffernkorrektur::FeldTeiler ? f.text : QString("123,4"));
        EXPECT_FALSE(modell.Gelb(0, TZiffernkorrektur::FeldRing));
        EXPECT_FALSE(modell.Gelb(0, TZiffernkorrektur::FeldTeiler));
        // OK refuses the same field.
        const auto fehler = modell.Uebernehmen();
        ASSERT_TRUE(fehler);
        EXPECT_EQ(fehler->Zeile, f.zeile);
        EXPECT_EQ(fehler->Feld, f.feld);
        EXPECT_EQ(fehler->Text, f.meldung);
        // Both the refusal on leaving and the refusal on OK leave shot 1 unchanged.
        EXPECT_EQ(modell.Schuesse()[0], schuesse[0]) << "nothing taken over";
    }
}

TEST_F(Ziffern, OkTakesRingsTeilersAndPositionsAndMarksChangedShotsAsHandShots)
{
    // Row 2 has no teiler; a changed ring alone leaves its teiler at 0 and its flags at 129 | 4.
    modell.SetText(1, TZiffernkorrektur::FeldRing, "7,2");   // ring only: teiler stays none
    modell.SetText(2, TZiffernkorrektur::FeldRing, "10,1");  // a ring in an empty slot
    // Leaving the field computes a teiler for the empty slot before OK is pressed.
    ASSERT_EQ(modell.Verlassen(2, TZiffernkorrektur::FeldRing), std::nullopt);
    modell.SetText(3, TZiffernkorrektur::FeldPosition, "8");
    // Reset before OK, because the position's angle is drawn when OK takes it over.
    zufall = -5;
    ASSERT_EQ(modell.Uebernehmen(), std::nullopt);
    const auto &s = modell.Schuesse();
    EXPECT_FLOAT_EQ(s[1].Ring, 7.2f);
    EXPECT_EQ(s[1].Teiler, 0.0f);
    EXPECT_EQ(s[1].Flags, 129 | 4);
    EXPECT_FLOAT_EQ(s[2].Ring, 10.1f);
    EXPECT_GT(s[2].Teiler, 0.0f);
    EXPECT_EQ(s[2].Flags, 129) << "a ring typed into an empty slot is a shot entered by hand";
    // Key 8 with offset −5 gives 355, the same as PositionsWinkel(8, −5).
    EXPECT_EQ(s[3].Winkel, 355.0f);
    EXPECT_EQ(s[3].Flags, 0) << "a position alone changes no flags";
    // Row 1 was not touched, so its ring and flags carry over unchanged.
    EXPECT_EQ(s[0].Ring, schuesse[0].Ring);
    EXPECT_EQ(s[0].Flags, schuesse[0].Flags);
}

} // namespace
