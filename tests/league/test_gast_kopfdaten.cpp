// Placing the guest team's rows and the match header's texts.
#include "league/kopfdaten.h"
#include "league/mannschaft.h"

#include <gtest/gtest.h>

using namespace orvo::liga;

namespace {

// A shooter with results that tell him apart: series k = 10 * place + k,
// shot 1 with the place as ring.
TYTeilnehmer MitErgebnis(const QString &name, int platz)
{
    // Each series gets a value that encodes the place. Series k (counted from 1) holds 10 * place
    // + k, so place 3 gives 31, 32, and so on. The pass number is "P" plus the place, so a record
    // can be traced back to where it started.
    TYTeilnehmer t;
    t.Name = name;
    t.Passnr = QStringLiteral("P%1").arg(platz);
    for (int k = 0; k < kMaxSerien; ++k)
        t.Serie[size_t(k)] = 10 * platz + k + 1;
    // Only shot 1 is set. It carries the place as its ring with flag 1, so a moved shooter's shot
    // shows which place it came from.
    t.Schuesse[1].Ring = float(platz);
    t.Schuesse[1].Flags = 1;
    return t;
}

TyMannschaft GastMit(const QStringList &namen)
{
    TyMannschaft g;
    g.Name = "SG Nord";
    g.Mann_ident = "815";
    g.Vnr = "111222";
    // An empty name skips its index and leaves that place as a default TYTeilnehmer, so a list
    // such as {"A", "", "C"} leaves place 2 empty.
    for (int i = 0; i < namen.size(); ++i)
        if (!namen[i].isEmpty())
            g.Platz(i + 1) = MitErgebnis(namen[i], i + 1);
    return g;
}

} // namespace

TEST(GastPlatzieren, TeamShootersFirstThenThoseWithoutTeamScoring)
{
    TyMannschaft gast;
    // Value-initialised, so every row starts with all five texts empty. Rows that are not set
    // below take no place.
    TGastZeilen zeilen{};
    // The row fields are Passnr, Name, Stammschütze mark, Kein-Manns mark and Bemerkung, in that
    // order. Row A has a Stamm mark and row B a Kein-Manns mark.
    zeilen[0] = {"1", "A", "X", "", "a"};
    zeilen[1] = {"2", "B", "", "X", "b"};
    zeilen[2] = {"3", "C", "", "", ""};
    zeilen[3] = {"4", "   ", "X", "", "nur Pass"};   // no name: skipped
    // The result is a new team. The old one supplies only what the rows and the two texts do not.
    const TyMannschaft neu = GastPlatzieren(gast, zeilen, "SG Süd", "654321");
    EXPECT_EQ(neu.Name, QString::fromUtf8("SG Süd"));
    EXPECT_EQ(neu.Vnr, "654321");
    EXPECT_EQ(neu.Platz(1).Name, "A");
    EXPECT_EQ(neu.Platz(1).Passnr, "1");
    EXPECT_EQ(neu.Platz(1).Bemerk, "a");
    EXPECT_TRUE(neu.Platz(1).Stammschuetze);
    EXPECT_FALSE(neu.Platz(1).NurEinzel);
    // C has no marks, so it still counts for the team and takes place 2, ahead of B. B is marked
    // as shooting without team scoring and is placed after all team shooters.
    EXPECT_EQ(neu.Platz(2).Name, "C");
    EXPECT_FALSE(neu.Platz(2).NurEinzel);
    EXPECT_EQ(neu.Platz(3).Name, "B");
    EXPECT_TRUE(neu.Platz(3).NurEinzel);
    EXPECT_FALSE(neu.Platz(3).Stammschuetze);
    // Only three rows name a shooter. The row with a blank name takes no place, so places 4 up to
    // kMaxTeilnehmer all stay default.
    for (int p = 4; p <= kMaxTeilnehmer; ++p)
        EXPECT_EQ(neu.Platz(p), TYTeilnehmer{}) << p;
}

// Results follow their shooter, whichever place he takes.
TEST(GastPlatzieren, ResultsStayWithTheirShooter)
{
    const TyMannschaft gast = GastMit({"A", "B", "C", "D"});
    // The rows come from the team itself. The pass number fills the first column and the empty
    // marks show that B has neither flag set.
    TGastZeilen zeilen = GastZeilenAusMannschaft(gast);
    EXPECT_EQ(zeilen[1], (TGastZeile{"P2", "B", "", "", ""}));
    // A is the only marked row, so the expected order becomes B, C, D, A.
    zeilen[0].KeinManns = "X";   // A now shoots without team scoring
    const TyMannschaft neu = GastPlatzieren(gast, zeilen, gast.Name, gast.Vnr);
    const QStringList erwartet = {"B", "C", "D", "A"};
    for (int p = 1; p <= 4; ++p) {
        const TYTeilnehmer &t = neu.Platz(p);
        ASSERT_EQ(t.Name, erwartet[p - 1]);
        // The first letter of the name gives the original place: 'D' minus 'A' plus 1 is 4. D's
        // record must therefore carry Serie[0] 41, ring 4.0 and pass "P4", wherever it lands.
        const int herkunft = t.Name.at(0).unicode() - 'A' + 1;
        EXPECT_EQ(t.Serie[0], 10 * herkunft + 1) << t.Name.toStdString();
        EXPECT_EQ(t.Schuesse[1].Ring, float(herkunft)) << t.Name.toStdString();
        EXPECT_EQ(t.Passnr, QStringLiteral("P%1").arg(herkunft));
    }
    EXPECT_TRUE(neu.Platz(4).NurEinzel);
    EXPECT_EQ(neu.Mann_ident, "815") << "the ident is not the dialog's";
}

// A place left without a row is emptied: a cleared guest does not come back.
TEST(GastPlatzieren, ClearedRowsEmptyTheirPlaces)
{
    const TyMannschaft gast = GastMit({"A", "B", "C", "D", "E"});
    TGastZeilen zeilen = GastZeilenAusMannschaft(gast);
    // Clearing the last row leaves places 1 to 4 exactly as they were and empties place 5.
    zeilen[4] = {};
    TyMannschaft neu = GastPlatzieren(gast, zeilen, gast.Name, gast.Vnr);
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(neu.Platz(p), gast.Platz(p)) << p;
    EXPECT_EQ(neu.Platz(5), TYTeilnehmer{});

    // A cleared row in the middle: the later shooters move up with their results.
    zeilen = GastZeilenAusMannschaft(gast);
    // With row 2 nameless, C moves from place 3 to 2 and E from place 5 to 4, each with its full
    // record. Place 5 is left empty.
    zeilen[1].Name = "";
    neu = GastPlatzieren(gast, zeilen, gast.Name, gast.Vnr);
    EXPECT_EQ(neu.Platz(2), gast.Platz(3));
    EXPECT_EQ(neu.Platz(4), gast.Platz(5));
    EXPECT_EQ(neu.Platz(5), TYTeilnehmer{});
}

TEST(GastZeilen, MarksToggle)
{
    // The cases show the toggle: "" and a single space become "X", while "X", "x", two spaces and
    // "ja" all become empty.
    const struct {
        const char *vorher;
        const char *nachher;
    } faelle[] = {{"", "X"}, {" ", "X"}, {"X", ""}, {"x", ""}, {"  ", ""}, {"ja", ""}};
    for (const auto &f : faelle)
        EXPECT_EQ(KreuzUmschalten(f.vorher), f.nachher) << '"' << f.vorher << '"';

    TyMannschaft g;
    g.Platz(3).Name = "N";
    g.Platz(3).Stammschuetze = true;
    g.Platz(3).NurEinzel = true;
    g.Platz(3).Bemerk = "B";
    // Stammschuetze and NurEinzel each show as "X" in their column. The pass number stays empty
    // because none was set, and an untouched place yields a default row.
    const TGastZeilen zeilen = GastZeilenAusMannschaft(g);
    EXPECT_EQ(zeilen[2], (TGastZeile{"", "N", "X", "X", "B"}));
    EXPECT_EQ(zeilen[0], TGastZeile{});
}

TEST(Kopfdaten, CaptureModeByItsFirstLetter)
{
    // Only the first letter counts, and case matters. "R" gives the ring reader and "S" series by
    // hand, while anything else, including "", "HVNR" and a lowercase "r", falls back to single
    // shots.
    const struct {
        const char *text;
        TErfassung erfassung;
    } faelle[] = {{"Ringlesegerät", TErfassung::Ringlesegeraet},
                  {"Serien manuell eingeben", TErfassung::SerienManuell},
                  {"Einzelschuss eingeben", TErfassung::Einzelschuss},
                  {"R", TErfassung::Ringlesegeraet},
                  {"S", TErfassung::SerienManuell},
                  {"HVNR", TErfassung::Einzelschuss},
                  {"", TErfassung::Einzelschuss},
                  {"ringlesegerät", TErfassung::Einzelschuss}};
    for (const auto &f : faelle)
        EXPECT_EQ(ErfassungAusText(QString::fromUtf8(f.text)), f.erfassung) << f.text;
    EXPECT_EQ(ErfassungsText(TErfassung::SerienManuell), "Serien manuell eingeben");
    // The seven titles are compared exactly as they stand, with a colon only on those that carry
    // one.
    EXPECT_EQ(KopfTitel(), QStringList({"Waffe:", "Klasse:", "Liga:", "Gruppe", "Durchgang", "Datum", "Gast.Vereinsnr:"}));
}

TEST(Kopfdaten, GuestClubNumberBecomesTheGuestTeamsAndAChangeMarksTheMatch)
{
    TyMannschaft gast;
    gast.Vnr = "111111";
    // The eight texts are the seven header fields followed by the capture-mode text, addressed
    // below by KopfGastVnr and KopfErfassung.
    const TKopfdaten vorher = {"LG", "S", "Kreisliga", "2", "3", "24.10.2026", "111111", "Ringlesegerät"};
    // Identical before and after texts report no change and leave the guest club number untouched.
    EXPECT_FALSE(KopfdatenUebernehmen(vorher, vorher, gast));
    EXPECT_EQ(gast.Vnr, "111111");
    TKopfdaten nachher = vorher;
    nachher[KopfGastVnr] = "222222";
    // A new guest club number is written into the guest team and reports the match as changed.
    EXPECT_TRUE(KopfdatenUebernehmen(vorher, nachher, gast));
    EXPECT_EQ(gast.Vnr, "222222");
    nachher = vorher;
    nachher[KopfErfassung] = "Einzelschuss eingeben";
    // A changed capture text alone also reports a change.
    EXPECT_TRUE(KopfdatenUebernehmen(vorher, nachher, gast));
}
