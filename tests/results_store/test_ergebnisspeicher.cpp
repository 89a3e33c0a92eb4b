// Stored series, results and links: encoding, block positions, combinations,
// the one-transaction saves with their repetition, the double-save guard and
// the warning for shots the machine did not recognise.
#include "speicherfixture.h"

using namespace orvo;

namespace {

// ---------------------------------------------------------------------------
// Positions and links, machine and manual saves, as one table.

struct TVorhanden {
    // Start number that owns the result created before the save.
    int startnr;
    // Letter of the type, turned into an id by Positionen::Art.
    char art;
    int positionen;   // 0: a result without series
};

// One table row: the results that exist before the save, how the save runs, and the result and
// link lists expected after it.
struct TPositionsFall {
    const char *name;
    // True runs ErgebnisseSpeichernManuell with ten "9" cells per series; false runs Maschine on a
    // reading of ten shots per series.
    bool manuell;
    std::vector<TVorhanden> vorher;
    // Number of series saved; each becomes one Scheiben row, even one that is marked for no type.
    int serien;
    std::vector<std::pair<char, QString>> auswahl;   // type and its marks ("X X")
    // Expected "startnr type" rows from Ergebnisse(), in the order it returns them.
    QStringList ergebnisse;
    // Expected "startnr type position label" strings; "alt" labels come from Alt, "neuN" labels
    // belong to the Nth id passed to Links.
    QStringList links;
};

// gtest prints a failing parameter with this overload, so only the case name appears in the
// failure output.
void PrintTo(const TPositionsFall &f, std::ostream *os) { *os << f.name; }

class Positionen : public SpeicherFixture, public ::testing::WithParamInterface<TPositionsFall> {
protected:
    // Maps 'A', 'B' and 'C' to the fixture's a, b and c; any other letter gives 999.
    int Art(char art) const { return art == 'A' ? a : art == 'B' ? b : art == 'C' ? c : 999; }
};

TEST_P(Positionen, SaveWritesTheExpectedResultsAndLinks)
{
    const TPositionsFall &f = GetParam();
    // The existing results must be in place before the save, because the new positions continue
    // from them.
    for (const TVorhanden &v : f.vorher)
        Vorhanden(v.startnr, Art(v.art), v.positionen);
    std::vector<TAuswahlZeile> auswahl;
    for (const auto &[art, marken] : f.auswahl)
        auswahl.push_back(Zeile(Art(art), marken));

    TSpeicherBericht bericht;
    if (f.manuell) {
        TManuelleEingabe e;
        e.Startnr = 7;
        e.Auswahl = auswahl;
        // Each manual series is ten cells with ring "9" and no typed Teiler.
        e.Serien.assign(static_cast<std::size_t>(f.serien), std::vector<TManuelleZelle>(10, TManuelleZelle{"9", {}}));
        bericht = speicher->ErgebnisseSpeichernManuell(e);
    } else {
        // Machine path: a reading for starter 7 with f.serien series of ten shots, carrying the
        // same marks.
        bericht = Maschine(Lesung(7, f.serien, 10, auswahl));
    }
    // The question and message log goes into the failure text, so an unexpected dialog can be
    // seen.
    ASSERT_EQ(bericht.Status, TSpeicherStatus::Gespeichert) << rueckfragen.log.join('\n').toStdString();
    // A clean save neither asks nor warns.
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
    EXPECT_EQ(bericht.SchIds.size(), static_cast<std::size_t>(f.serien));
    EXPECT_EQ(Zeilen("Scheiben"), static_cast<long long>(alt.size()) + f.serien)
        << "every series is one row, also one marked for no type";
    EXPECT_EQ(Ergebnisse(), f.ergebnisse);
    EXPECT_EQ(Links(bericht.SchIds), f.links);
}

// Builds the expected labels of the series that already exist, "wer 1 alt" up to "wer bis alt";
// for example Alt("7 A", 2) gives "7 A 1 alt" and "7 A 2 alt", and bis 0 gives an empty list.
QStringList Alt(const QString &wer, int bis)
{
    QStringList out;
    for (int p = 1; p <= bis; ++p)
        out << QStringLiteral("%1 %2 alt").arg(wer).arg(p);
    return out;
}

// Case names such as P6Z4 pair an existing count with a block size, and their first new positions
// match ErstePositionNachBlock in the rule test at the end (6, 4 gives 9; 3, 2 gives 5). Machine
// saves pack the marked columns onto consecutive positions, so "X X" gives 1 and 2, while manual
// saves keep the row distance, giving 1 and 3, or 9 and 11 after a block. A type whose marks are
// all blanks gets no result from the machine, but the manual save creates that result without
// links.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, Positionen,
    ::testing::Values(
        TPositionsFall{"NewResultStartsAt1", false, {}, 4, {{'A', "XXXX"}}, {"7 A"},
                       {"7 A 1 neu1", "7 A 2 neu2", "7 A 3 neu3", "7 A 4 neu4"}},
        TPositionsFall{"P6Z4ContinuesAt9", false, {{7, 'A', 6}}, 2, {{'A', "XX"}}, {"7 A"},
                       Alt("7 A", 6) + QStringList{"7 A 9 neu1", "7 A 10 neu2"}},
        TPositionsFall{"P4Z4ContinuesAt5", false, {{7, 'A', 4}}, 1, {{'A', "X"}}, {"7 A"},
                       Alt("7 A", 4) + QStringList{"7 A 5 neu1"}},
        TPositionsFall{"P2Z4ContinuesAt5", false, {{7, 'A', 2}}, 1, {{'A', "X"}}, {"7 A"},
                       Alt("7 A", 2) + QStringList{"7 A 5 neu1"}},
        TPositionsFall{"P3Z2ContinuesAt5", false, {{7, 'C', 3}}, 1, {{'C', "X"}}, {"7 C"},
                       Alt("7 C", 3) + QStringList{"7 C 5 neu1"}},
        TPositionsFall{"OneSeriesForTwoTypesEachAtItsOwnNextPosition", false, {{7, 'A', 4}}, 1,
                       {{'A', "X"}, {'B', "X"}}, {"7 A", "7 B"},
                       Alt("7 A", 4) + QStringList{"7 A 5 neu1", "7 B 1 neu1"}},
        TPositionsFall{"ColumnMarkedForNoTypeIsStoredUnlinked", false, {}, 2, {{'A', "X "}}, {"7 A"},
                       {"7 A 1 neu1"}},
        TPositionsFall{"MachineColumns1And3GiveConsecutivePositions", false, {}, 3, {{'A', "X X"}}, {"7 A"},
                       {"7 A 1 neu1", "7 A 2 neu3"}},
        TPositionsFall{"ManualRows1And3LeaveAGap", true, {}, 3, {{'A', "X X"}}, {"7 A"},
                       {"7 A 1 neu1", "7 A 3 neu3"}},
        TPositionsFall{"ManualRowsAfterABlock", true, {{7, 'A', 6}}, 3, {{'A', "X X"}}, {"7 A"},
                       Alt("7 A", 6) + QStringList{"7 A 9 neu1", "7 A 11 neu3"}},
        TPositionsFall{"ExistingResultWithoutSeriesIsUsedNotDoubled", false, {{7, 'A', 0}}, 1, {{'A', "X"}},
                       {"7 A"}, {"7 A 1 neu1"}},
        TPositionsFall{"ManualExistingResultWithoutSeriesIsUsedNotDoubled", true, {{7, 'A', 0}}, 1, {{'A', "X"}},
                       {"7 A"}, {"7 A 1 neu1"}},
        TPositionsFall{"AnotherStartersResultIsNotContinued", false, {{8, 'A', 6}}, 1, {{'A', "X"}},
                       {"8 A", "7 A"}, Alt("8 A", 6) + QStringList{"7 A 1 neu1"}},
        TPositionsFall{"MachineSkipsATypeWithoutMarks", false, {}, 2, {{'A', "XX"}, {'B', "  "}}, {"7 A"},
                       {"7 A 1 neu1", "7 A 2 neu2"}},
        TPositionsFall{"ManualLinksATypeWithoutMarksToo", true, {}, 2, {{'A', "XX"}, {'B', "  "}},
                       {"7 A", "7 B"}, {"7 A 1 neu1", "7 A 2 neu2"}}),
    [](const ::testing::TestParamInfo<TPositionsFall> &info) { return std::string(info.param.name); });

using Speichern = SpeicherFixture;

// The first save gives A positions 1 to 4 and B positions 1 and 2. The second save continues A at
// 5 and 6, and B at 5 and 6, since the next block after position 2 with blocks of 4 starts at 5.
// Its series are the fifth and sixth ids in alle, so they appear as neu5 and neu6.
TEST_F(Speichern, SecondSaveOfTheSameStarterContinuesAtTheNextBlockOfTheSameResult)
{
    const auto erste = Maschine(Lesung(7, 4, 10, {Zeile(a, "XXXX"), Zeile(b, "XX")}));
    // A minute later, well past the 300 ms double-save guard, so the second save is not asked
    // about.
    uhr += 60000;
    const auto zweite = Maschine(Lesung(7, 2, 10, {Zeile(a, "XX"), Zeile(b, "XX")}));
    ASSERT_EQ(zweite.Status, TSpeicherStatus::Gespeichert);
    std::vector<int> alle = erste.SchIds;
    alle.insert(alle.end(), zweite.SchIds.begin(), zweite.SchIds.end());
    EXPECT_EQ(Ergebnisse(), QStringList({"7 A", "7 B"}));
    EXPECT_EQ(Links(alle), QStringList({"7 A 1 neu1", "7 A 2 neu2", "7 A 3 neu3", "7 A 4 neu4", "7 A 5 neu5",
                                        "7 A 6 neu6", "7 B 1 neu1", "7 B 2 neu2", "7 B 5 neu5", "7 B 6 neu6"}));
}

// ---------------------------------------------------------------------------
// Encoding.

TEST_F(Speichern, MachineShotsAreEncodedRoundedHalvesToEvenWithTheCheckBitCleared)
{
    // A reading with one series of six shots; shot fields are ordered Teiler, direction, ring,
    // flags.
    TMaschinenLesung l = Lesung(7, 1, 6, {Zeile(a, "X")});
    // Teiler 0.125 -> 12.5 -> 12; angle 2.5 units -> 2; 10.9 -> 109; flags 5 -> 1.
    l.Schuesse[1] = {0.125f, 0.0274658203125f, 10.9f, 5};
    // Teiler 37.5 -> 38; 9.25 -> 92.5 -> 92; an angle just below 360 -> 0; 133 -> 129.
    l.Schuesse[2] = {0.375f, 359.999f, 9.25f, 133};
    // A shot without position.
    l.Schuesse[3] = {0.0f, 0.0f, 0.0f, 1};
    // 90 degrees -> 8192; "K" status 21 -> 17.
    l.Schuesse[4] = {1234.56f, 90.0f, 10.0f, 21};
    // The last angle that fits.
    l.Schuesse[5] = {50.5f, 359.99f, 8.1f, 1};
    // The manual flags stay.
    l.Schuesse[6] = {100.0f, 180.0f, 9.0f, 129};
    const auto bericht = Maschine(l);
    ASSERT_EQ(bericht.Status, TSpeicherStatus::Gespeichert);
    // Serie gives the sum followed by Teiler, ring, angle and flags for each shot; 47.25 is the
    // plain sum 10.9 + 9.25 + 0 + 10 + 8.1 + 9.
    EXPECT_EQ(Serie(bericht.SchIds.at(0)),
              "47.25 | 12 109 2 1 | 38 92 0 129 | 0 0 0 1 | 123456 100 8192 17 | 5050 81 32767 1 | 10000 90 16384 129");
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT AE_datum FROM Scheiben")->toString(), "2024-05-11T14:30:05");
    EXPECT_TRUE(orvo::db::Wert(db(), "SELECT Scheibennr FROM Scheiben")->isNull());
    // The reading has six shots, so slot 7 is never written.
    EXPECT_TRUE(orvo::db::Wert(db(), "SELECT R7 FROM Scheiben")->isNull()) << "columns beyond the series stay empty";
}

// Ten float rings of 9.53 must give a stored Summe of exactly 95.3, and each ring is stored as 95
// tenths.
TEST_F(Speichern, TenSingleTenthsSumWithoutBinaryNoise)
{
    TMaschinenLesung l = Lesung(7, 1, 10, {Zeile(a, "X")});
    for (int n = 1; n <= 10; ++n)
        l.Schuesse[n] = {500.0f, 0.0f, 9.53f, 1};
    const auto bericht = Maschine(l);
    EXPECT_DOUBLE_EQ(orvo::db::Wert(db(), "SELECT Summe FROM Scheiben")->toDouble(), 95.3);
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT R1 FROM Scheiben")->toInt(), 95);
    EXPECT_EQ(bericht.SchIds.size(), 1u);
}

// Manual cells hold ring text with a decimal comma and an optional typed Teiler.
TEST_F(Speichern, ManualShotsCarryFlags129Angle0AndATeilerOnlyWhereTyped)
{
    TManuelleEingabe e;
    e.Startnr = 7;
    e.Auswahl = {Zeile(a, "XX")};
    e.Serien = {{{"10", 12340}, {"", {}}, {"7", {}}},
                {{"10,6", {}}, {"5,5", 250}, {"0,5", {}}}};
    const auto bericht = speicher->ErgebnisseSpeichernManuell(e);
    ASSERT_EQ(bericht.Status, TSpeicherStatus::Gespeichert) << rueckfragen.log.join('\n').toStdString();
    // A typed Teiler is stored as given (12340), an untyped one as 5000000, and an empty cell as
    // ring 0; every manual shot gets angle 0 and flags 129. Sum 17 = 10 + 0 + 7.
    EXPECT_EQ(Serie(bericht.SchIds.at(0)), "17 | 12340 100 0 129 | 5000000 0 0 129 | 5000000 70 0 129");
    // Decimal commas are read as tenths: "10,6" is stored as 106, and the sum 16.6 = 10.6 + 5.5 +
    // 0.5.
    EXPECT_EQ(Serie(bericht.SchIds.at(1)), "16.6 | 5000000 106 0 129 | 250 55 0 129 | 5000000 5 0 129");
    // Both rows of one manual save share the same date.
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT count(*) FROM Scheiben WHERE AE_datum = '2024-05-11T14:30:05'")->toInt(), 2);
}

// ---------------------------------------------------------------------------
// Refusals before anything is written.

struct TAblehnFall {
    const char *name;
    bool manuell;
    int startnr;
    int serien;
    // Shots per series, checked against the limits together with serien.
    int schuss;
    char art;          // 'A', 'Z' (a type with ZehnerSerien 0), '?' (a type not in Wettk)
    // Expected message text; the log adds the "Fehler: " prefix in front of it.
    QString meldung;
};

void PrintTo(const TAblehnFall &f, std::ostream *os) { *os << f.name; }

class Ablehnung : public SpeicherFixture, public ::testing::WithParamInterface<TAblehnFall> {};

TEST_P(Ablehnung, NothingIsWrittenAndTheMessageIsShown)
{
    const TAblehnFall &f = GetParam();
    // A fresh type named "Null" with ZehnerSerien 0, so that 'Z' rows reach the series-count
    // check.
    const int null = NeueSchiessart("Null");
    orvo::db::Ausfuehren(db(), "UPDATE Wettk SET ZehnerSerien = 0 WHERE DP_ID = :id", {{":id", null}});
    const int art = f.art == 'A' ? a : f.art == 'Z' ? null : 999;
    TSpeicherBericht bericht;
    if (f.manuell) {
        TManuelleEingabe e;
        e.Startnr = f.startnr;
        // The second selection row carries the case's type; in 'A' cases both rows name a.
        e.Auswahl = {Zeile(a, "X"), Zeile(art, "X")};
        e.Serien.assign(static_cast<std::size_t>(f.serien),
                        std::vector<TManuelleZelle>(static_cast<std::size_t>(f.schuss), TManuelleZelle{"8", {}}));
        bericht = speicher->ErgebnisseSpeichernManuell(e);
    } else {
        bericht = Maschine(Lesung(f.startnr, f.serien, f.schuss, {Zeile(a, "X"), Zeile(art, "X")}));
    }
    EXPECT_EQ(bericht.Status, TSpeicherStatus::Fehler);
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: " + f.meldung});
    // None of the three tables gets a row, so each refusal comes before anything is written.
    EXPECT_EQ(Zeilen("Scheiben") + Zeilen("Ergebnis") + Zeilen("Zuordnung"), 0);
}

// The machine limits are at most 12 series, at most 15 shots per series and at most 120 shots in
// all, so 11 × 11 = 121 is refused although each count alone is allowed. Manual saves have their
// own messages for 13 rows and 16 shots, and start number 0 counts as an unknown starter.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, Ablehnung,
    ::testing::Values(
        TAblehnFall{"MachineTypeMissing", false, 7, 2, 10, '?', "Speicherfehler!! (Scheibenart wurde nicht gefunden"},
        TAblehnFall{"ManualTypeMissing", true, 7, 2, 10, '?', "Speicherfehler!! Scheibenart wurde nicht gefunden. (Err: 1101)"},
        TAblehnFall{"MachineUnknownStarter", false, 99, 2, 10, 'A', "Fehler: Startnummer nicht gefunden!"},
        TAblehnFall{"ManualUnknownStarter", true, 99, 2, 10, 'A', "Fehler: Startnummer nicht gefunden!"},
        TAblehnFall{"ManualEmptyStartNumber", true, 0, 2, 10, 'A', "Fehler: Startnummer nicht gefunden!"},
        TAblehnFall{"MachineTypeWithoutSeriesCount", false, 7, 2, 10, 'Z',
                    "Speicherfehler!! Bei \"Null\" ist keine Serienanzahl (ZehnerSerien) eingestellt."},
        TAblehnFall{"ManualTypeWithoutSeriesCount", true, 7, 2, 10, 'Z',
                    "Speicherfehler!! Bei \"Null\" ist keine Serienanzahl (ZehnerSerien) eingestellt."},
        TAblehnFall{"MachineThirteenSeries", false, 7, 13, 5, 'A',
                    "Speicherfehler!! 13 Serien zu 5 Schuss lassen sich nicht speichern (höchstens 12 Serien zu 15 "
                    "Schuss und 120 Schüsse)."},
        TAblehnFall{"MachineSixteenShotsPerSeries", false, 7, 1, 16, 'A',
                    "Speicherfehler!! 1 Serien zu 16 Schuss lassen sich nicht speichern (höchstens 12 Serien zu 15 "
                    "Schuss und 120 Schüsse)."},
        TAblehnFall{"MachineMoreThan120Shots", false, 7, 11, 11, 'A',
                    "Speicherfehler!! 11 Serien zu 11 Schuss lassen sich nicht speichern (höchstens 12 Serien zu 15 "
                    "Schuss und 120 Schüsse)."},
        TAblehnFall{"ManualThirteenRows", true, 7, 13, 10, 'A', "Mehr als 12 Einzel-Serien können nicht angewählt werden!"},
        TAblehnFall{"ManualSixteenShots", true, 7, 2, 16, 'A',
                    "Fehler: Mehr als 15 Schuss pro Serie können nicht gespeichert werden!"}),
    [](const ::testing::TestParamInfo<TAblehnFall> &info) { return std::string(info.param.name); });

TEST_F(Speichern, ManualCellThatIsNoRingIsRefused)
{
    TManuelleEingabe e;
    e.Startnr = 7;
    e.Auswahl = {Zeile(a, "X")};
    e.Serien = {{{"9", {}}, {"1x", {}}}};
    EXPECT_EQ(speicher->ErgebnisseSpeichernManuell(e).Status, TSpeicherStatus::Fehler);
    // The message counts series and shots from 1: "1x" is the second cell of the first row.
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: Fehler: \"1x\" in Serie 1, Schuss 2 ist kein Ringwert."});
    EXPECT_EQ(Zeilen("Scheiben"), 0);
}

// ---------------------------------------------------------------------------
// Failures while writing: one transaction, repetition, Cancel.

TEST_F(Speichern, FailingLinkStepLeavesNothingAndIsRepeatedUntilTheUserCancels)
{
    // Starter 7 already has an A result with four series, so the save writes A links before it
    // reaches B.
    Vorhanden(7, a, 4);
    const long long scheibenVorher = Zeilen("Scheiben");
    // The trigger aborts only the link rows of results whose type is b, so A's new links are
    // written and must then be rolled back with the rest.
    orvo::db::Ausfuehren(db(), QStringLiteral("CREATE TRIGGER zuord_fehler BEFORE INSERT ON Zuordnung "
                                              "WHEN NEW.Erg_id IN (SELECT Erg_id FROM Ergebnis WHERE DP_Id = %1) "
                                              "BEGIN SELECT RAISE(ABORT, 'Zuordnung gesperrt'); END")
                                   .arg(b));
    // A single answer: Cancel at the first repeat question.
    rueckfragen.antworten = {false};
    const auto bericht = Maschine(Lesung(7, 2, 10, {Zeile(a, "XX"), Zeile(b, "XX")}));
    EXPECT_EQ(bericht.Status, TSpeicherStatus::Abgebrochen);
    EXPECT_EQ(rueckfragen.log, QStringList({"Rot: Speicher fehlgeschlagen (ADOZuord1)",
                                            "Frage: Ergebnisse wurden noch nicht gespeichert. Nochmals versuchen?"}));
    // Each failed attempt rolls back fully; afterwards only the four existing series remain.
    EXPECT_EQ(pausen, std::vector<int>({1000, 1000, 1000})) << "four attempts, a second's pause before each new one";
    EXPECT_EQ(Zeilen("Scheiben"), scheibenVorher) << "no series rows linked to nothing";
    EXPECT_EQ(Ergebnisse(), QStringList{"7 A"});
    EXPECT_EQ(Links({}), Alt("7 A", 4)) << "the links of the first type are rolled back too";
}

TEST_F(Speichern, ManualFailingLinkStepLeavesNothingAndShowsTheDatabaseError)
{
    // Every link insert fails here, so the manual save fails on its first link.
    orvo::db::Ausfuehren(db(), "CREATE TRIGGER zuord_fehler BEFORE INSERT ON Zuordnung "
                               "BEGIN SELECT RAISE(ABORT, 'Zuordnung gesperrt'); END");
    TManuelleEingabe e;
    e.Startnr = 7;
    e.Auswahl = {Zeile(a, "XX")};
    e.Serien.assign(2, std::vector<TManuelleZelle>(10, TManuelleZelle{"9", {}}));
    const auto bericht = speicher->ErgebnisseSpeichernManuell(e);
    EXPECT_EQ(bericht.Status, TSpeicherStatus::Fehler);
    ASSERT_EQ(rueckfragen.log.size(), 1);
    // The manual path shows the database's own error text instead of a step name.
    EXPECT_TRUE(rueckfragen.log.front().contains("Zuordnung gesperrt")) << rueckfragen.log.front().toStdString();
    EXPECT_EQ(Zeilen("Scheiben") + Zeilen("Ergebnis") + Zeilen("Zuordnung"), 0);
    EXPECT_TRUE(pausen.empty()) << "a manual save is not repeated";
}

// Within one attempt the first series row succeeds and the second fails ("AdSch 2"). The rollback
// empties the table again, so every attempt fails at the same step until the trigger is gone.
TEST_F(Speichern, RetryAfterTheQuestionSavesOnceWhenTheDatabaseIsFreeAgain)
{
    // The second series row fails until the trigger goes before the fifth
    // attempt (the first after the user's OK).
    orvo::db::Ausfuehren(db(), "CREATE TRIGGER sch_fehler BEFORE INSERT ON Scheiben "
                               "WHEN (SELECT count(*) FROM Scheiben) > 0 "
                               "BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    vorWeiter = [this](int n) {
        if (n == 4)
            orvo::db::Ausfuehren(db(), "DROP TRIGGER sch_fehler");
    };
    rueckfragen.antworten = {true};
    const auto bericht = Maschine(Lesung(7, 2, 10, {Zeile(a, "XX")}));
    EXPECT_EQ(bericht.Status, TSpeicherStatus::Gespeichert);
    EXPECT_EQ(rueckfragen.log, QStringList({"Rot: Speicher fehlgeschlagen (AdSch 2)",
                                            "Frage: Ergebnisse wurden noch nicht gespeichert. Nochmals versuchen?"}));
    // Three pauses between the first four attempts, then one more before the attempt that follows
    // the OK.
    EXPECT_EQ(pausen, std::vector<int>({1000, 1000, 1000, 1000}));
    EXPECT_EQ(Zeilen("Scheiben"), 2);
    // The failed attempts left no duplicates: each series is linked once, at positions 1 and 2.
    EXPECT_EQ(Links(bericht.SchIds), QStringList({"7 A 1 neu1", "7 A 2 neu2"}));
}

TEST_F(Speichern, WaitingSaveRunsOnTheCallersTimerAndCanBeCancelled)
{
    std::vector<std::function<void()>> wartend;
    // Keeps each waiting continuation instead of running it on a timer, so the test decides when,
    // or whether, it runs.
    speicher->Spaeter = [&](int, std::function<void()> weiter) { wartend.push_back(std::move(weiter)); };
    orvo::db::Ausfuehren(db(), "CREATE TRIGGER sch_fehler BEFORE INSERT ON Scheiben "
                               "BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
    int fertig = 0;
    TSpeicherBericht bericht;
    // The callback counts its calls, showing that the report is delivered exactly once.
    speicher->ErgebnisseSpeichern(Lesung(7, 1, 10, {Zeile(a, "X")}), [&](const TSpeicherBericht &b) {
        bericht = b;
        ++fertig;
    });
    EXPECT_EQ(fertig, 0) << "the first attempt failed; the next one waits";
    EXPECT_TRUE(speicher->Laeuft());
    ASSERT_EQ(wartend.size(), 1u);

    // A further save meanwhile is refused, not run beside the waiting one.
    uhr += 5000;
    const auto zweite = Maschine(Lesung(7, 1, 10, {Zeile(a, "X")}));
    EXPECT_EQ(zweite.Status, TSpeicherStatus::Fehler);

    // Cancelling delivers the Abgebrochen report through the waiting save's callback.
    speicher->Abbrechen();
    EXPECT_EQ(fertig, 1);
    EXPECT_EQ(bericht.Status, TSpeicherStatus::Abgebrochen);
    EXPECT_FALSE(speicher->Laeuft());
    orvo::db::Ausfuehren(db(), "DROP TRIGGER sch_fehler");
    wartend.front()();   // the stale continuation does nothing
    EXPECT_EQ(fertig, 1);
    // Even with the trigger gone, the continuation that ran after the cancel wrote nothing.
    EXPECT_EQ(Zeilen("Scheiben"), 0);
}

// ---------------------------------------------------------------------------
// Double-save guard and the warning for unrecognised shots.

TEST_F(Speichern, SaveWithin300MsOfTheLastAsksFirstOnTheInjectedClock)
{
    struct TSchritt {
        qint64 zeit;
        // Unset means no question is expected and no answer is queued.
        std::optional<bool> antwort;   // set: the guard asks and gets this answer
        bool gespeichert;
    };
    const std::vector<TSchritt> schritte = {
        {100000, {}, true},     // the first save never asks
        {100299, false, false}, // 299 ms later: asked, Cancel ends silently
        {100400, {}, true},     // the cancelled save did not restart the guard
        {100700, {}, true},     // exactly 300 ms: not asked
        {100750, true, true},   // asked, OK saves
        {100600, true, true},   // a clock that went back counts by the distance
    };
    long long scheiben = 0;
    // Each step sets the clock to an absolute value, and the guard measures from the last save
    // that ran. From 100750 back to 100600 is 150 ms, so the user is asked.
    for (const TSchritt &s : schritte) {
        SCOPED_TRACE(s.zeit);
        uhr = s.zeit;
        rueckfragen.log.clear();
        // An answer is queued only when the guard is expected to ask.
        if (s.antwort)
            rueckfragen.antworten = {*s.antwort};
        const auto bericht = Maschine(Lesung(7, 1, 10, {Zeile(a, "X")}));
        EXPECT_EQ(rueckfragen.log, s.antwort ? QStringList{"Frage: Speichern ?"} : QStringList{});
        EXPECT_EQ(bericht.Status, s.gespeichert ? TSpeicherStatus::Gespeichert : TSpeicherStatus::Abgebrochen);
        scheiben += s.gespeichert ? 1 : 0;
        EXPECT_EQ(Zeilen("Scheiben"), scheiben);
    }
}

TEST_F(Speichern, UnrecognisedShotsAreStoredAndWarnedOnce)
{
    // Two series of five shots: shots 1 to 5 fill the first row and shots 6 to 10 the second, so
    // shot 8 is F3 of the second row.
    TMaschinenLesung l = Lesung(7, 2, 5, {Zeile(a, "XX")});
    l.Schuesse[3].Flags = 0;
    l.Schuesse[8].Flags = 4;
    l.Schuesse[11].Flags = 0;   // beyond the reading's shots: no matter
    const auto bericht = Maschine(l);
    EXPECT_EQ(bericht.Status, TSpeicherStatus::Gespeichert);
    // Flags 0 mark a shot that was not recognised; the report flags it and one warning is shown.
    EXPECT_TRUE(bericht.NichtErkannt);
    EXPECT_EQ(rueckfragen.log, QStringList{"Warnung: " + TErgebnisSpeicher::NichtErkanntText()});
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT F3 FROM Scheiben WHERE Sch_id = :id", {{":id", bericht.SchIds[0]}})->toInt(), 0);
    EXPECT_EQ(orvo::db::Wert(db(), "SELECT F3 FROM Scheiben WHERE Sch_id = :id", {{":id", bericht.SchIds[1]}})->toInt(), 0)
        << "flags 4 lose the check bit";

    rueckfragen.log.clear();
    // One second later, outside the guard, a clean reading brings no warning again.
    uhr += 1000;
    Maschine(Lesung(7, 2, 5, {Zeile(a, "XX")}));
    EXPECT_TRUE(rueckfragen.log.isEmpty());
}

TEST(ErgebnisSpeicherRegeln, FirstPositionOfTheNextBlockAndMarks)
{
    struct {
        int p, z, erste;
    } const faelle[] = {{6, 4, 9}, {4, 4, 5}, {2, 4, 5}, {1, 4, 5}, {5, 4, 9}, {3, 2, 5}, {1, 1, 2}, {12, 6, 13}};
    for (const auto &f : faelle)
        EXPECT_EQ(TErgebnisSpeicher::ErstePositionNachBlock(f.p, f.z), f.erste) << f.p << " " << f.z;
    EXPECT_TRUE(IstSerienMarke("X"));
    EXPECT_TRUE(IstSerienMarke("  "));   // greater than one blank
    EXPECT_FALSE(IstSerienMarke(" "));
    EXPECT_FALSE(IstSerienMarke(""));
}

} // namespace
