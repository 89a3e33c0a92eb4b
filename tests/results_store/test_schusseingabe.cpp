// The manual entry without its window: the key model of the shot grid, the
// teiler entry, the selection set-up with its refusals, the start-number
// look-up and the save of a whole entry.
#include "results/erfassung/schusseingabe.h"
#include "speicherfixture.h"

using namespace orvo;

namespace {

// ---------------------------------------------------------------------------
// Key model.

// The grid as lines "sum|shot,shot,...", one per row.
QStringList Bild(const TSchussGitter &g)
{
    // Rows run from 1 to Serien() and shots from 1 to Schuesse(). Column 0 of a row holds its sum,
    // so each line reads "sum|shots". For example, a 1 x 5 grid after "+98" gives "27|10,9,8,,".
    QStringList out;
    for (int r = 1; r <= g.Serien(); ++r) {
        QStringList schuesse;
        for (int s = 1; s <= g.Schuesse(); ++s)
            schuesse << g.Zelle(r, s);
        out << g.Zelle(r, 0) + u'|' + schuesse.join(u',');
    }
    return out;
}

// Only ring rows with a non-empty count appear, as "name:count" separated by spaces. A grid
// without counted rings yields "", not a list of zeros.
QString Zaehlung(const TSchussGitter &g)
{
    QStringList out;
    for (int i = 0; i < TSchussGitter::kRingZeilen; ++i)
        if (!g.Anzahl(i).isEmpty())
            out << TSchussGitter::RingZeilenName(i) + u':' + g.Anzahl(i);
    return out.join(u' ');
}

// One case of the key model: the grid shape and ring mode, the keys typed, and the expected
// picture, counts, total text, cursor and beeps.
struct TTastenFall {
    const char *name;
    bool zehntel;
    int serien;
    int schuesse;
    QString tasten;   // "^" puts the cursor back on row 1, shot 1
    QStringList bild;
    QString zaehlung;
    QString gesamt;
    int zeile, spalte;
    // An empty list means the beeps of this case are not checked.
    std::vector<int> pieptoene;   // per key, with sound
};

void PrintTo(const TTastenFall &f, std::ostream *os) { *os << f.name; }

class Tasten : public ::testing::TestWithParam<TTastenFall> {};

TEST_P(Tasten, KeysGiveTextsSumsCountsTotalAndCursor)
{
    // Every key goes through Taste with sound on, and none of the tables' keys may ask for a
    // teiler. The upper-case 'T' in "OtherKeysDoNothing" does not ask.
    const TTastenFall &f = GetParam();
    TSchussGitter g;
    g.Einrichten(f.serien, f.schuesse, f.zehntel);
    std::vector<int> piep;
    for (const QChar t : f.tasten) {
        // '^' is handled by the test and not by the grid. It records no beep, so the beep list has
        // exactly one entry per real key.
        if (t == u'^') {
            g.SetCursor(1, 1);
            continue;
        }
        const auto w = g.Taste(t, true);
        EXPECT_FALSE(w.TeilerFragen);
        piep.push_back(w.Pieptoene);
    }
    EXPECT_EQ(Bild(g), f.bild);
    EXPECT_EQ(Zaehlung(g), f.zaehlung);
    EXPECT_EQ(g.Gesamt(), f.gesamt);
    EXPECT_EQ(g.Zeile(), f.zeile);
    EXPECT_EQ(g.Spalte(), f.spalte);
    if (!f.pieptoene.empty()) {
        EXPECT_EQ(piep, f.pieptoene);
    }
}

// In whole rings '+' types a 10 and each key fills one cell. In tenths a cell needs two keys: "56"
// is 5,6, and a single "5" only waits, with no count, sum or cursor move. The total of an empty
// grid is "0"; otherwise it carries a trailing space. A 0 and a 0,5 are counted in no ring row.
// Beeps: one at the end of a row, two on the grid's last cell. In "+98+99" that is {0,0,1,0,0,2}.
// Keys past the last cell overwrite it, and the cursor stays on it.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, Tasten,
    ::testing::Values(
        TTastenFall{"WholePlus98", false, 1, 5, "+98", {"27|10,9,8,,"}, "10er:1 9er:1 8er:1", "27 ", 1, 4, {0, 0, 0}},
        TTastenFall{"WholeMissCountsNowhere", false, 1, 3, "0+", {"10|0,10,"}, "10er:1", "10 ", 1, 3, {}},
        TTastenFall{"WholeDigitReplacesACell", false, 1, 2, "9^7", {"7|7,"}, "7er:1", "7 ", 1, 2, {}},
        TTastenFall{"WholeTotalOverRows", false, 2, 3, "+98+99", {"27|10,9,8", "28|10,9,9"},
                    "10er:2 9er:3 8er:1", "55 ", 2, 3, {0, 0, 1, 0, 0, 2}},
        TTastenFall{"Tenth56", true, 1, 3, "56", {"5,6|5,6,,"}, "5er:1", "5,6 ", 1, 2, {0, 0}},
        TTastenFall{"TenthFirstKeyWaits", true, 1, 3, "5", {"|5,,"}, "", "0", 1, 1, {0}},
        TTastenFall{"TenthPlusPlusIsTen", true, 1, 3, "++", {"10,0|10,,"}, "10er:1", "10,0 ", 1, 2, {}},
        TTastenFall{"TenthPlus6", true, 1, 3, "+6", {"10,6|10,6,,"}, "10er:1", "10,6 ", 1, 2, {}},
        TTastenFall{"TenthZero5CountsNowhere", true, 1, 2, "05", {"0,5|0,5,"}, "", "0,5 ", 1, 2, {}},
        TTastenFall{"TenthThirdKeyOnAFullCellStartsItAgain", true, 1, 2, "56^7", {"5,6|7,"}, "5er:1", "5,6 ", 1, 1, {}},
        TTastenFall{"TenthTenTypedAsPlusPlusIsFullToo", true, 1, 2, "++^95", {"9,5|9,5,"}, "9er:1", "9,5 ", 1, 2, {}},
        TTastenFall{"TenthRowSumsAndTotal", true, 2, 2, "+656+0+5", {"16,2|10,6,5,6", "20,5|10,0,10,5"},
                    "10er:3 5er:1", "36,7 ", 2, 2, {0, 0, 0, 1, 0, 0, 0, 2}},
        TTastenFall{"WrapToNextRowAndStayOnTheLastCell", false, 2, 2, "99999", {"18|9,9", "18|9,9"}, "9er:4",
                    "36 ", 2, 2, {0, 1, 0, 2, 2}},
        TTastenFall{"OtherKeysDoNothing", false, 1, 2, "aT-, x", {"|,"}, "", "0", 1, 1, {0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<TTastenFall> &info) { return std::string(info.param.name); });

// A grid that is not set up takes the key without a beep. On a 1 x 1 grid the only cell is also
// the last, so sound on gives 2 beeps and sound off gives 0.
TEST(SchussGitter, NoBeepsWithoutSoundAndNoKeysWithoutAGrid)
{
    TSchussGitter g;
    EXPECT_EQ(g.Taste(u'9', true).Pieptoene, 0);
    g.Einrichten(1, 1, false);
    EXPECT_EQ(g.Taste(u'9', false).Pieptoene, 0);
    EXPECT_EQ(g.Taste(u'9', true).Pieptoene, 2);
}

TEST(SchussGitter, TeilerAfterTIsStoredTimes100AndABadOneIsRefused)
{
    // After Einrichten the cursor is on row 1, shot 1, and 't' does not move it. TeilerSetzen
    // therefore writes cell (1,1): "123,4" is kept as 12340 and shown with two decimals and " T".
    TSchussGitter g;
    g.Einrichten(1, 3, false);
    EXPECT_TRUE(g.Taste(u't', true).TeilerFragen);
    EXPECT_FALSE(g.Taste(u'T', true).TeilerFragen) << "only the lower-case key";
    EXPECT_EQ(g.TeilerVorgabe(), "");
    EXPECT_EQ(g.TeilerSetzen("123,4"), std::nullopt);
    EXPECT_EQ(g.Teiler(1, 1), 12340);
    EXPECT_EQ(g.TeilerAnzeige(1, 1), "123,40 T");
    EXPECT_EQ(g.TeilerAnzeige(1, 2), "");
    EXPECT_EQ(g.TeilerAnzeige(1, 0), "");
    // The default offered for the next teiler is the last accepted one, without the " T".
    EXPECT_EQ(g.TeilerVorgabe(), "123,40");

    struct {
        QString eingabe;
        bool angenommen;
        int32_t teiler;
    } const faelle[] = {{"abc", false, 12340}, {"0", false, 12340},      {"-5", false, 12340},
                        {"", false, 12340},    {"0,004", false, 12340},  {"50000", false, 12340},
                        {"1.00", false, 12340},  {"0,005", false, 12340}, {" 49999,99 ", true, 4999999},
                        {"0,006", true, 1},      {"7", true, 700},         {"1.000", true, 100000}};
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.eingabe.toStdString());
        const auto meldung = g.TeilerSetzen(f.eingabe);
        EXPECT_EQ(!meldung.has_value(), f.angenommen);
        if (meldung) {
            // The refusal message quotes the trimmed input.
            EXPECT_TRUE(meldung->startsWith("Fehler: \"" + f.eingabe.trimmed() + "\" ist kein gültiger Teiler"));
        }
        EXPECT_EQ(g.Teiler(1, 1), f.teiler);
    }
}

TEST(SchussGitter, ReshapeKeepsTheCellsThatFitAndClearEmptiesAll)
{
    TSchussGitter g;
    // "+98765" fills row 1 with 10,9,8 and row 2 with 7,6,5. Cell (2,3) also gets the teiler 12.
    g.Einrichten(2, 3, false);
    for (const QChar t : QStringLiteral("+98765"))
        g.Taste(t, false);
    g.SetCursor(2, 3);
    ASSERT_EQ(g.TeilerSetzen("12"), std::nullopt);
    // Reshaping to 2 x 2 keeps only the first two shots of each row: sums 19 and 13, total 32.
    g.Einrichten(2, 2, false);
    EXPECT_EQ(Bild(g), QStringList({"19|10,9", "13|7,6"}));
    EXPECT_EQ(Zaehlung(g), "10er:1 9er:1 7er:1 6er:1");
    EXPECT_EQ(g.Gesamt(), "32 ");
    // Widening again brings back an empty cell (2,3), so the teiler typed there before does not
    // return.
    g.Einrichten(2, 3, false);
    EXPECT_EQ(g.Teiler(2, 3), std::nullopt) << "a cell cut off is gone";
    g.Leeren();
    EXPECT_EQ(Bild(g), QStringList({"|,,", "|,,"}));
    EXPECT_EQ(Zaehlung(g), "");
    EXPECT_EQ(g.Gesamt(), "0");
}

// Cells typed in tenths stay when the selection turns to whole rings: they
// count their whole ring, shown and summed, so that no tenth is saved for a
// shooting type of whole rings.
TEST(SchussGitter, TenthsTurnedToWholeRingsKeepTheWholeRing)
{
    TSchussGitter g;
    g.Einrichten(2, 2, true);
    // In tenths "+6" gives 10,6, "98" gives 9,8 and "05" gives 0,5, so row 1 sums to 20,4.
    for (const QChar t : QStringLiteral("+69805"))
        g.Taste(t, false);
    ASSERT_EQ(Bild(g), QStringList({"20,4|10,6,9,8", "0,5|0,5,"}));
    g.Einrichten(2, 2, false);
    EXPECT_EQ(Bild(g), QStringList({"19|10,9", "0|0,"}));
    EXPECT_EQ(Zaehlung(g), "10er:1 9er:1");
    EXPECT_EQ(g.Gesamt(), "19 ");
    // Going back to tenths does not restore the dropped tenths. Cells stay whole and the sums show
    // ",0".
    g.Einrichten(2, 2, true);
    EXPECT_EQ(Bild(g), QStringList({"19,0|10,9", "0,0|0,"}));
}

// ---------------------------------------------------------------------------
// Selection set-up, start number and save.

class Eingabe : public SpeicherFixture {
protected:
    void SetUp() override
    {
        SpeicherFixture::SetUp();
        // The entry is given a callable rather than the database itself, so it reaches db() each
        // time it needs it. Its prompts land in the fixture's rueckfragen log, prefixed with their
        // kind ("Meldung: ", "Fehler: ").
        eingabe = std::make_unique<TSchusseingabe>([this] { return db(); }, rueckfragen);
    }
    // Creates a shooting type and sets its series count, shots per subtotal and teiler measurement
    // by its ID.
    int Art(const QString &name, int z, int schuss, const QString &teilermessung)
    {
        const int id = NeueSchiessart(name);
        orvo::db::Ausfuehren(db(), "UPDATE Wettk SET ZehnerSerien = :z, SchussProZwSumme = :s, Teilermessung = :t "
                                   "WHERE DP_ID = :id",
                             {{":z", z}, {":s", schuss}, {":t", teilermessung}, {":id", id}});
        return id;
    }
    // Types keys with sound off, the way a grid without a window would take them.
    void Tippen(const QString &tasten)
    {
        for (const QChar t : tasten)
            eingabe->Gitter().Taste(t, false);
    }
    std::unique_ptr<TSchusseingabe> eingabe;
};

struct TArt {
    int z;
    int schuss;
    const char *teilermessung;
};

struct TAuswahlFall {
    const char *name;
    std::vector<TArt> arten;
    // A case is refused exactly when it lists messages; each listed message is expected once, in
    // order.
    QStringList meldungen;   // empty: the grid is shown
    int serien;
    int schuss;
    bool zehntel;
};

void PrintTo(const TAuswahlFall &f, std::ostream *os) { *os << f.name; }

class Auswahl : public Eingabe, public ::testing::WithParamInterface<TAuswahlFall> {};

TEST_P(Auswahl, SetUpChecksTheCombinationBeforeTheGridIsShown)
{
    const TAuswahlFall &f = GetParam();
    QList<int> ids;
    // The types are named T1, T2, … in table order; the messages about a missing count refer to
    // these names.
    for (std::size_t i = 0; i < f.arten.size(); ++i)
        ids << Art(QStringLiteral("T%1").arg(i + 1), f.arten[i].z, f.arten[i].schuss, f.arten[i].teilermessung);
    // Shots typed for an earlier selection are kept when the new one is refused.
    ASSERT_TRUE(eingabe->AuswahlEinrichten({a}));
    Tippen("+98");
    // The log is cleared, so only the messages of the second set-up are compared.
    rueckfragen.log.clear();

    const bool sichtbar = eingabe->AuswahlEinrichten(ids);
    QStringList erwartet;
    for (const QString &m : f.meldungen)
        erwartet << "Meldung: " + m;
    EXPECT_EQ(rueckfragen.log, erwartet);
    EXPECT_EQ(sichtbar, f.meldungen.isEmpty());
    EXPECT_EQ(eingabe->GitterSichtbar(), sichtbar);
    // The ring mode and the selection are taken over even when the set-up is refused.
    // "MixedRingModes" expects tenth mode after its refusal.
    EXPECT_EQ(eingabe->Zehntelmodus(), f.zehntel);
    EXPECT_EQ(eingabe->Auswahl(), ids);
    if (sichtbar) {
        EXPECT_EQ(eingabe->Gitter().Serien(), f.serien);
        EXPECT_EQ(eingabe->Gitter().Schuesse(), f.schuss);
        EXPECT_EQ(eingabe->Gitter().Zeile(), 1);
        EXPECT_EQ(eingabe->Gitter().Spalte(), 1);
    } else {
        // A refusal leaves type a's grid in place: 10 shots per row, with the typed 10 still in
        // cell (1,1).
        EXPECT_EQ(eingabe->Gitter().Zelle(1, 1), "10") << "no typed shot lost";
        EXPECT_EQ(eingabe->Gitter().Schuesse(), 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabelle, Auswahl,
    ::testing::Values(
        TAuswahlFall{"FourAndTwoSeriesCombine", {{4, 10, "Ring"}, {2, 10, "RingBlattl"}}, {}, 4, 10, false},
        TAuswahlFall{"TenthsWithATeilerOnlyType", {{2, 5, "ZR"}, {2, 5, "Blattl"}}, {}, 2, 5, true},
        TAuswahlFall{"FourWithThreeSeries", {{4, 10, "Ring"}, {3, 10, "Ring"}},
                     {"Fehler: Die Schusszahlen lassen sich nicht kombinieren! "}, 0, 0, false},
        TAuswahlFall{"MixedRingModes", {{4, 10, "ZR"}, {4, 10, "Ring"}},
                     {"Fehler: Ganze und Zehntelringe können nicht kombiniert werden! "}, 0, 0, true},
        TAuswahlFall{"DifferentShotsPerSeries", {{4, 10, "Ring"}, {4, 5, "Ring"}},
                     {"Kombination nicht möglich: Die Einstellung \"Schuss pro Zwischensumme\" ist unterschiedlich\""},
                     0, 0, false},
        TAuswahlFall{"TooManySeries", {{13, 5, "Ring"}},
                     {"Mehr als 12 Einzel-Serien können nicht angewählt werden!"}, 0, 0, false},
        TAuswahlFall{"TooManyShotsPerSeries", {{2, 16, "Ring"}},
                     {"Fehler: Mehr als 15 Schuss pro Serie können nicht erfasst werden!"}, 0, 0, false},
        TAuswahlFall{"NoSeriesCount", {{4, 10, "Ring"}, {0, 10, "Ring"}},
                     {"Fehler: Bei \"T2\" sind keine Serien oder keine Schüsse pro Serie eingestellt."}, 0, 0, false},
        TAuswahlFall{"NoShotsPerSeries", {{4, 0, "Ring"}},
                     {"Fehler: Bei \"T1\" sind keine Serien oder keine Schüsse pro Serie eingestellt."}, 0, 0, false},
        TAuswahlFall{"Nothing", {}, {"Es wurde keine Schießart ausgewält"}, 0, 0, false}),
    [](const ::testing::TestParamInfo<TAuswahlFall> &info) { return std::string(info.param.name); });

TEST_F(Eingabe, TableShowsEveryTypeWithItsShotsAndSeriesCellsThatToggle)
{
    // With a and c selected, row 1 of the table is C with 20 shots. Each row has 12 series cells,
    // "X" or " ". Every row is marked up to the largest series count, here 4.
    ASSERT_TRUE(eingabe->AuswahlEinrichten({a, c}));
    ASSERT_EQ(eingabe->Tabelle().size(), 2u);
    const auto &zeile = eingabe->Tabelle()[1];
    EXPECT_EQ(zeile.Bezeichnung, "C");
    EXPECT_EQ(zeile.Schuss, "20");
    EXPECT_EQ(zeile.Zellen[3], "X") << "every row is marked up to the largest series count";
    EXPECT_EQ(zeile.Zellen[4], " ");
    // SerieUmschalten takes the row and the column. Columns 1 to 12 map to Zellen[column - 1], and
    // a second call undoes the first.
    eingabe->SerieUmschalten(1, 4);
    EXPECT_EQ(eingabe->Tabelle()[1].Zellen[3], " ");
    eingabe->SerieUmschalten(1, 4);
    EXPECT_EQ(eingabe->Tabelle()[1].Zellen[3], "X");
    eingabe->SerieUmschalten(1, 12);
    EXPECT_EQ(eingabe->Tabelle()[1].Zellen[11], "X");
    // Column 0, column 13 and a row below the table change nothing. Row 0 keeps its four marks, as
    // the last check shows.
    eingabe->SerieUmschalten(1, 0);    // the caption column
    eingabe->SerieUmschalten(1, 13);   // "Serie"
    eingabe->SerieUmschalten(2, 1);    // below the rows
    EXPECT_EQ(eingabe->Tabelle()[0].Zellen, (std::array<QString, 12>{"X", "X", "X", "X", " ", " ", " ", " ", " ", " ", " ", " "}));
}

TEST_F(Eingabe, StartNumberFoundEmptiesTheGridNotFoundKeepsItAndBlocksTheSave)
{
    ASSERT_TRUE(eingabe->AuswahlEinrichten({a}));
    // Before any look-up the starter's name is "-----", and no save is possible.
    EXPECT_EQ(eingabe->Startername(), "-----");
    EXPECT_FALSE(eingabe->SpeichernMoeglich());
    Tippen("+9");

    // A number that is not found keeps the typed cells but puts the cursor back on column 1. It
    // also leaves the save blocked.
    EXPECT_EQ(eingabe->StartnummerPruefen("99"), TSchusseingabe::TStart::NichtGefunden);
    EXPECT_EQ(rueckfragen.log, QStringList{"Meldung: Fehler: Startnummer nicht gefunden!"});
    EXPECT_EQ(eingabe->Gitter().Zelle(1, 2), "9");
    EXPECT_EQ(eingabe->Gitter().Spalte(), 1);
    EXPECT_FALSE(eingabe->SpeichernMoeglich());

    rueckfragen.log.clear();
    // A save attempted while blocked repeats the look-up failure as an error prompt and writes no
    // target row.
    EXPECT_EQ(eingabe->Speichern(*speicher).Status, TSpeicherStatus::Fehler);
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: Fehler: Startnummer nicht gefunden!"});
    EXPECT_EQ(Zeilen("Scheiben"), 0);

    // The number is trimmed before the look-up. A found starter empties the grid for a new entry.
    EXPECT_EQ(eingabe->StartnummerPruefen(" 7 "), TSchusseingabe::TStart::Gefunden);
    EXPECT_EQ(eingabe->Startername(), "Maier, Anna");
    EXPECT_EQ(eingabe->Gitter().Zelle(1, 1), "");
    EXPECT_TRUE(eingabe->SpeichernMoeglich());

    // A number found before and then one not found: no save for the old one.
    EXPECT_EQ(eingabe->StartnummerPruefen(""), TSchusseingabe::TStart::NichtGefunden);
    EXPECT_FALSE(eingabe->SpeichernMoeglich());
    // Quote characters are part of the number looked up, so this input matches no starter.
    EXPECT_EQ(eingabe->StartnummerPruefen("7' OR '1'='1"), TSchusseingabe::TStart::NichtGefunden);
}

TEST_F(Eingabe, FortyShotsForTwoTypesAtOnceThenTheSameStarterAgainAtTheNextBlock)
{
    // Types a and b give a 4 x 10 grid. Twenty pairs of "+9" fill all 40 cells with alternating 10
    // and 9.
    ASSERT_TRUE(eingabe->AuswahlEinrichten({a, b}));
    ASSERT_EQ(eingabe->StartnummerPruefen("7"), TSchusseingabe::TStart::Gefunden);
    Tippen(QStringLiteral("+9").repeated(20));
    eingabe->Gitter().SetCursor(4, 10);
    // The cursor is moved to the last cell, so 55,5 becomes that shot's teiler, stored as 5550.
    ASSERT_EQ(eingabe->Gitter().TeilerSetzen("55,5"), std::nullopt);
    // Series 4 is unmarked for type b only. The total stays 380 = 4 x (5 x 10 + 5 x 9), because
    // the grid does not depend on the table.
    eingabe->SerieUmschalten(1, 4);   // B: series 1..3 only
    EXPECT_EQ(eingabe->Gitter().Gesamt(), "380 ");
    const auto erste = eingabe->Speichern(*speicher);
    ASSERT_EQ(erste.Status, TSpeicherStatus::Gespeichert) << rueckfragen.log.join('\n').toStdString();
    EXPECT_EQ(erste.SchIds.size(), 4u);
    // In this listing the row sum 95 comes first, then one entry per shot. A 10 shows as 100 and a
    // 9 as 90. A shot without a typed teiler shows 5000000, while the last one shows the 5550
    // typed above.
    EXPECT_EQ(Serie(erste.SchIds[3]), "95 | 5000000 100 0 129 | 5000000 90 0 129 | 5000000 100 0 129 | "
                                      "5000000 90 0 129 | 5000000 100 0 129 | 5000000 90 0 129 | 5000000 100 0 129 | "
                                      "5000000 90 0 129 | 5000000 100 0 129 | 5550 90 0 129");

    // The next entry for the same starter: a new start number look-up empties
    // the grid; an empty cell is stored as ring 0.
    ASSERT_EQ(eingabe->StartnummerPruefen("7"), TSchusseingabe::TStart::Gefunden);
    Tippen("+");
    // After "+" only cell (1,1) holds a shot. The save then shows each empty cell as 0 in the
    // grid.
    const auto zweite = eingabe->Speichern(*speicher);
    ASSERT_EQ(zweite.Status, TSpeicherStatus::Gespeichert);
    EXPECT_EQ(eingabe->Gitter().Zelle(1, 2), "0");
    EXPECT_EQ(Serie(zweite.SchIds[1]), "0 | 5000000 0 0 129 | 5000000 0 0 129 | 5000000 0 0 129 | 5000000 0 0 129 | "
                                       "5000000 0 0 129 | 5000000 0 0 129 | 5000000 0 0 129 | 5000000 0 0 129 | "
                                       "5000000 0 0 129 | 5000000 0 0 129");
    std::vector<int> alle = erste.SchIds;
    alle.insert(alle.end(), zweite.SchIds.begin(), zweite.SchIds.end());
    // Two saves for the same starter and types still give one result per type. The series continue
    // after the first block: a gets 1 to 8. b gets 1 to 3 and 5 to 7, because its series 4 stays
    // unmarked in both blocks.
    EXPECT_EQ(Ergebnisse(), QStringList({"7 A", "7 B"}));
    EXPECT_EQ(Links(alle), QStringList({"7 A 1 neu1", "7 A 2 neu2", "7 A 3 neu3", "7 A 4 neu4", "7 A 5 neu5",
                                        "7 A 6 neu6", "7 A 7 neu7", "7 A 8 neu8", "7 B 1 neu1", "7 B 2 neu2",
                                        "7 B 3 neu3", "7 B 5 neu5", "7 B 6 neu6", "7 B 7 neu7"}));
}

TEST_F(Eingabe, SaveWithARefusedSelectionIsRefused)
{
    // A three-series type cannot join a's four series, so its set-up is refused after the starter
    // was found.
    const int drei = Art("Drei", 3, 10, "Ring");
    ASSERT_EQ(eingabe->StartnummerPruefen("7"), TSchusseingabe::TStart::Gefunden);
    EXPECT_FALSE(eingabe->AuswahlEinrichten({a, drei}));
    rueckfragen.log.clear();
    EXPECT_FALSE(eingabe->SpeichernMoeglich());
    // Even with a found starter, the save is refused while the selection is refused. Neither
    // targets nor results are written.
    EXPECT_EQ(eingabe->Speichern(*speicher).Status, TSpeicherStatus::Fehler);
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: Fehler: Die gewählten Schießarten lassen sich nicht gemeinsam erfassen."});
    EXPECT_EQ(Zeilen("Scheiben") + Zeilen("Ergebnis"), 0);
}

} // namespace
