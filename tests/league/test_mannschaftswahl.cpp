// The home-team chooser's rules.
#include "league/mannschaftswahl.h"
#include "ligatest.h"
#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvo::liga;

namespace {

// Writes the given bytes to the home-teams file name inside a folder from FreshFolder and returns
// that path, so each case reads only the content it supplies.
QString Datei(const QByteArray &inhalt)
{
    const QString datei = HomeTeamsFileName(testing_support::FreshFolder("wahl"));
    liga_test::Schreiben(datei, inhalt);
    return datei;
}

// Section 1 has team size 4, two further places and is unsorted; its keys skip T4 and T8, and T3
// has no ";". Section 2 has team size 3, is sorted and has no OMannschafts key. All lines end in
// CRLF.
const QByteArray kZweiMannschaften =
    "[1]\r\nBezeichnung=Luftgewehr 1\r\nMannschaftstaerke=4\r\nOMannschafts=2\r\nSortieren=0\r\n"
    "T1=A;1;\r\nT2=B;2;\r\nT3=ohne Strichpunkt\r\nT5=E;5;\r\nT6=F;6;\r\nT7=G;7;\r\nT9=I;9;\r\n"
    "[2]\r\nBezeichnung=Luftpistole\r\nMannschaftstaerke=3\r\nSortieren=1\r\nT1=P;1;\r\n";

} // namespace

TEST(Mannschaftswahl, ListsTeamsAndLoadsTheFirst)
{
    const THeimmannschaften dateien(Datei(kZweiMannschaften));
    // true selects the new-match mode; the editor test below passes false.
    TMannschaftswahl wahl(dateien, true);
    EXPECT_EQ(TMannschaftswahl::Beschriftung("SV Tell"), QString::fromUtf8("Auswählen der Heimmannschaft: SV Tell"));
    ASSERT_EQ(wahl.Mannschaften().size(), 2);
    EXPECT_EQ(wahl.Mannschaften()[0].Bezeichnung, "Luftgewehr 1");
    EXPECT_EQ(wahl.Mannschaften()[1].Sektion, "2");
    EXPECT_EQ(wahl.Fehler(), "");
    // Constructing the chooser already loads the first team, so section "1" supplies the size,
    // further places and sort flag.
    EXPECT_EQ(wahl.Sektion(), "1");
    EXPECT_EQ(wahl.Mannschaftstaerke(), 4);
    EXPECT_EQ(wahl.OMannschafts(), 2);
    EXPECT_FALSE(wahl.Sortieren());

    // Entries with ";" only; ticked by their key number up to the team size.
    QStringList texte;
    QList<int> nummern;
    QList<THaken> haken;
    for (const TWahlEintrag &e : wahl.Eintraege()) {
        texte << e.Text;
        nummern << e.Nummer;
        haken << e.Haken;
    }
    // T3 is dropped because it lacks ";". The numbers come from the keys and keep their gaps, so
    // the third entry is 5, not 3.
    EXPECT_EQ(texte, QStringList({"A;1;", "B;2;", "E;5;", "F;6;", "G;7;", "I;9;"}));
    EXPECT_EQ(nummern, QList<int>({1, 2, 5, 6, 7, 9}));
    EXPECT_EQ(haken, QList<THaken>({THaken::An, THaken::An, THaken::Aus, THaken::Aus, THaken::Aus, THaken::Aus}));
    // The expected limit lies between 3 and 4, one below the team size of 4.
    EXPECT_TRUE(wahl.Mannschaftsplatz(3));
    EXPECT_FALSE(wahl.Mannschaftsplatz(4));
    EXPECT_EQ(wahl.Statuszeile(), QString::fromUtf8("4 Mannschaftsschützen auswählen"));
    // Only 2 of the 4 required shooters are ticked, so OK stays off in new-match mode.
    EXPECT_FALSE(wahl.OkErlaubt());

    // The argument is a list index: 1 loads the second team, section "2".
    wahl.MitgliederLaden(1);
    EXPECT_EQ(wahl.Sektion(), "2");
    EXPECT_TRUE(wahl.Sortieren());
    // A missing OMannschafts key reads as 0.
    EXPECT_EQ(wahl.OMannschafts(), 0);
    EXPECT_EQ(wahl.Statuszeile(), QString::fromUtf8("Mindestens 3 Mannschaftsschützen auswählen"));
}

TEST(Mannschaftswahl, EditorModeAllowsOkAndNoGreyedState)
{
    const THeimmannschaften dateien(Datei(kZweiMannschaften));
    TMannschaftswahl wahl(dateien, false);
    EXPECT_FALSE(wahl.GrauErlaubt());
    EXPECT_TRUE(wahl.OkErlaubt());
    EXPECT_EQ(wahl.Statuszeile(), "");
    // Editor mode has no greyed state, so a request for Grau on entry 3 ("E;5;") leaves it Aus.
    wahl.HakenSetzen(3, THaken::Grau);
    EXPECT_EQ(wahl.Eintraege()[3].Haken, THaken::Aus);
}

TEST(Mannschaftswahl, ErrorWithoutTeams)
{
    const char *fehler = "Fehler: Es wurde keine Heimmannschaft festgelegt. Wählen Sie den Punkt "
                         "\"Einstellung/Heimmannschaft\" an.";
    const struct {
        const char *name;
        const char *inhalt;   // nullptr: no file
        bool meldung;
    } faelle[] = {
        {"no file", nullptr, true},
        {"no section", "; leer\r\n", true},
        {"only blank names", "[1]\r\nBezeichnung= \r\n[2]\r\nBezeichnung=\r\n", true},
        {"a section without a name is \"unbenannt\"", "[1]\r\nT1=A;;\r\n", false},
        {"one named", "[1]\r\nBezeichnung=\r\n[2]\r\nBezeichnung=Zwei\r\n", false},
    };
    for (const auto &f : faelle) {
        // The nullptr case only builds the file name in an empty folder and writes nothing.
        const QString datei = f.inhalt ? Datei(f.inhalt) : HomeTeamsFileName(testing_support::FreshFolder("keine"));
        const THeimmannschaften dateien(datei);
        const TMannschaftswahl wahl(dateien, true);
        // Without an error the chooser returns a null QString.
        EXPECT_EQ(wahl.Fehler(), f.meldung ? QString::fromUtf8(fehler) : QString()) << f.name;
    }
}

// In the new-match mode OK depends on sorting, the ticked and the greyed
// entries: team size 4, 2 further places.
TEST(Mannschaftswahl, OkRuleOverSortingTickedAndGreyed)
{
    for (bool sortieren : {false, true}) {
        QByteArray inhalt = "[1]\r\nBezeichnung=T\r\nMannschaftstaerke=4\r\nOMannschafts=2\r\nSortieren=";
        inhalt += sortieren ? "1" : "0";
        inhalt += "\r\n";
        for (int n = 1; n <= 10; ++n)
            inhalt += "T" + QByteArray::number(n) + "=S" + QByteArray::number(n) + ";;\r\n";
        const THeimmannschaften dateien(Datei(inhalt));
        // The loop covers every split of the 10 entries with up to 8 ticked. Each split uses a new
        // chooser, so no tick carries over from the last one.
        for (int an = 0; an <= 8; ++an)
            for (int grau = 0; grau + an <= 10; ++grau) {
                TMannschaftswahl wahl(dateien, true);
                for (int i = 0; i < 10; ++i)
                    wahl.HakenSetzen(i, i < an ? THaken::An : i < an + grau ? THaken::Grau : THaken::Aus);
                // Unsorted needs exactly the team size ticked and at most the 2 further places
                // greyed. Sorted needs 4 to 6 ticked and ignores greyed entries. For example,
                // an=5, grau=0 passes only when sorted, and an=4, grau=3 passes only when sorted.
                const bool erwartet = sortieren ? (an >= 4 && an <= 6) : (an == 4 && grau <= 2);
                EXPECT_EQ(wahl.OkErlaubt(), erwartet)
                    << "sortieren " << sortieren << ", ticked " << an << ", greyed " << grau;
            }
    }
}
