// The home teams of "RWSetup.ini" and the rules of their editor.
#include "league/heimmannschaften.h"
#include "ligatest.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvo::liga;
using liga_test::Lesen;
using liga_test::Schreiben;

namespace {

// Builds a team that passes every check of HeimmannschaftPruefen, so each case below can break one
// thing and meet one message. Rows 0 to 2 are named, which fills the team size of 3; row 3 stays
// empty and row 4 is named. The umlauts in rows 1 and 2 check how characters beyond ASCII reach
// the file and come back.
THeimmannschaft GueltigeMannschaft()
{
    THeimmannschaft m;
    m.MannIdent = "4711";
    m.Bezeichnung = "Luftgewehr 1";
    m.Klasse = "S";
    m.Gruppe = "2";
    m.Liga = "Kreisliga";
    m.Mannschaftstaerke = "3";
    m.OMannschafts = "1";
    m.Schussanzahl = "40";
    m.SchussanzahlSerie = "10";
    m.Sortieren = true;
    m.Einstellkommando = "SCH=LG10;RIA=ZR;SSC=1;SZI=10;SGE=40;";
    m.Starter[0] = {"Huber, Anna", "12345678", "Stamm"};
    m.Starter[1] = {"Öztürk, Can", "12345679", ""};
    m.Starter[2] = {"Maier, Jörg", "", "Ersatzschütze ab März 2027"};
    m.Starter[4] = {"Lang, Eva", "F1200001", ""};
    return m;
}

} // namespace

// Parsing splits an entry only at its first two semicolons, so the remark keeps any later ones.
// Missing trailing fields become empty, and text without any semicolon gives no row at all.
TEST(StarterEintrag, SplitsAtTheFirstTwoSemicolons)
{
    const struct {
        const char *eintrag;
        std::optional<TStarterZeile> zeile;
    } faelle[] = {
        {"Huber, Anna;12345678;Stamm", TStarterZeile{"Huber, Anna", "12345678", "Stamm"}},
        {"Huber;;", TStarterZeile{"Huber", "", ""}},
        {"Huber;123", TStarterZeile{"Huber", "123", ""}},
        {";123;", TStarterZeile{"", "123", ""}},
        {"Huber;123;Bemerkung; mit; Strichpunkt", TStarterZeile{"Huber", "123", "Bemerkung; mit; Strichpunkt"}},
        {"Huber 123", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(StarterZeileAusEintrag(QString::fromUtf8(f.eintrag)), f.zeile) << f.eintrag;
    // Writing turns a ';' in the name or pass number into ',' but leaves the remark as it is. On
    // reading, everything after the second semicolon falls into the remark anyway.
    EXPECT_EQ(StarterEintrag({"Huber; Anna", "12;34", "a;b"}), "Huber, Anna;12,34;a;b")
        << "a ; in the name or pass number would move the fields";
}

// The checks of "&Speichern" in their order: the first failing one speaks.
TEST(HeimmannschaftPruefen, ChecksInOrder)
{
    // Each case applies aendern to a fresh valid team and names the single message
    // HeimmannschaftPruefen must return.
    struct Fall {
        const char *name;
        std::function<void(THeimmannschaft &)> aendern;
        const char *meldung;   // nullptr: saved
    };
    // Several cases also break a later field, for example "unbenannt" together with team size "x".
    // This proves that only the first failing check speaks. The shot rules are traced here: 50 is
    // no multiple of 15; 60/5 gives 12 series, above 6; 60/12 gives 5 series, which passes.
    const Fall faelle[] = {
        {"valid", [](auto &) {}, nullptr},
        {"name unbenannt", [](auto &m) { m.Bezeichnung = "unbenannt"; m.Mannschaftstaerke = "x"; },
         "Tragen Sie in das Feld \"Mannschaftsnamen\" einen eindeutigen Namen ein!"},
        {"name empty", [](auto &m) { m.Bezeichnung = "  "; },
         "Tragen Sie in das Feld \"Mannschaftsnamen\" einen eindeutigen Namen ein!"},
        {"team size no number", [](auto &m) { m.Mannschaftstaerke = "vier"; m.OMannschafts = "x"; },
         "Fehler: Ungültige Eingabe im Feld \"Mannschaftswertung\"!!"},
        {"team size 1", [](auto &m) { m.Mannschaftstaerke = "1"; },
         "Fehler: Mannschaftswertung muß zwischen 2 .. 10 liegen!!"},
        {"team size 11", [](auto &m) { m.Mannschaftstaerke = "11"; },
         "Fehler: Mannschaftswertung muß zwischen 2 .. 10 liegen!!"},
        {"team size 3, third row without a name", [](auto &m) { m.Starter[2].Name = " "; m.OMannschafts = "x"; },
         "Fehler: Zuwenig Mannschaftsschützen festgelegt!!"},
        {"team size 4, fourth row empty", [](auto &m) { m.Mannschaftstaerke = "4"; },
         "Fehler: Zuwenig Mannschaftsschützen festgelegt!!"},
        {"further places no number", [](auto &m) { m.OMannschafts = ""; m.Schussanzahl = "x"; },
         "Fehler: Ungültige Eingabe im Feld \"Ohne Mannschaftswertung\"!! "},
        {"further places 7", [](auto &m) { m.OMannschafts = "7"; },
         "Fehler: Ohne Mannschaftswertung darf höchstens 6 betragen!!"},
        {"further places -1", [](auto &m) { m.OMannschafts = "-1"; },
         "Fehler: Ohne Mannschaftswertung darf höchstens 6 betragen!!"},
        {"sum 11",
         [](auto &m) {
             // Team size 5 needs rows 0 to 4 named, because the base team leaves row 3 empty. Then
             // 5 + 6 further places gives 11, which is above 10.
             m.Mannschaftstaerke = "5";
             for (int i = 0; i < 5; ++i)
                 m.Starter[size_t(i)].Name = "S";
             m.OMannschafts = "6";
         },
         "Fehler: Die Summe aus \"Mannschaftswertung\" und \"Ohne Mannschaftswertung\" darf 10 nicht übersteigen!!"},
        {"sum 10",
         [](auto &m) {
             // Here 4 + 6 = 10 sits exactly on the limit and passes. Rows 0 to 3 are named to
             // match the team size of 4.
             m.Mannschaftstaerke = "4";
             for (int i = 0; i < 4; ++i)
                 m.Starter[size_t(i)].Name = "S";
             m.OMannschafts = "6";
         },
         nullptr},
        {"50 shots in series of 15", [](auto &m) { m.Schussanzahl = "50"; m.SchussanzahlSerie = "15"; },
         "Fehler: \"Schuss pro Schütze\" <-> \"Schuss pro Serie\"  passen nicht zusammen!!"},
        {"60 shots in series of 10", [](auto &m) { m.Schussanzahl = "60"; m.SchussanzahlSerie = "10"; }, nullptr},
        {"60 shots in series of 5", [](auto &m) { m.Schussanzahl = "60"; m.SchussanzahlSerie = "5"; },
         "Fehler: Die Anzahl der Einzelserien darf 6 nicht übersteigen!!"},
        {"60 shots in series of 12", [](auto &m) { m.Schussanzahl = "60"; m.SchussanzahlSerie = "12"; }, nullptr},
    };
    for (const Fall &f : faelle) {
        // Each case starts from the valid team again, so changes from earlier cases never pile up.
        THeimmannschaft m = GueltigeMannschaft();
        f.aendern(m);
        // The result is nullopt when every check passes; otherwise it holds the first failing
        // message.
        const std::optional<QString> meldung = HeimmannschaftPruefen(m);
        if (f.meldung)
            EXPECT_EQ(meldung, QString::fromUtf8(f.meldung)) << f.name;
        else
            EXPECT_EQ(meldung, std::nullopt) << f.name;
    }
}

TEST(Heimmannschaften, GoldenSavedSectionAndLoadBack)
{
    // HomeTeamsFileName places "RWSetup.ini" in the given folder, which starts empty.
    const QString datei = HomeTeamsFileName(testing_support::FreshFolder("golden"));
    EXPECT_TRUE(datei.endsWith("/RWSetup.ini"));
    const THeimmannschaften dateien(datei);
    THeimmannschaftEditor editor(dateien);
    // In a file without sections the new team gets section "1" and NichtEingestellt is set.
    editor.NeueMannschaft();
    EXPECT_EQ(editor.Sektion, "1");
    EXPECT_TRUE(editor.NichtEingestellt);
    editor.Mannschaft = GueltigeMannschaft();
    // Row index 49 is stored as key T50: keys count from 1, and empty rows such as T4 or T6 to T49
    // get no key.
    editor.Mannschaft.Starter[49] = {"Zuletzt, Zoe", "99", "Zeile 50"};
    // The leading space is trimmed on save: the file holds "Mannschaftstaerke=3" and loading gives
    // "3".
    editor.Mannschaft.Mannschaftstaerke = " 3";
    editor.Geaendert = true;
    // Speichern returns nullopt on success and clears Geaendert.
    ASSERT_EQ(editor.Speichern(), std::nullopt);
    EXPECT_FALSE(editor.Geaendert);

    // The expected bytes use CRLF line ends. Key order is fixed by the writer, not by the struct,
    // so Liga follows Schussanzahl_Serie. The configuration text sits under Kalvo, Sortieren is
    // written as 1, and each character beyond ASCII takes one byte.
    const QByteArray erwartet =
        "[1]\r\nMann_ident=4711\r\nBezeichnung=Luftgewehr 1\r\nKlasse=S\r\nGruppe=2\r\nMannschaftstaerke=3\r\n"
        "OMannschafts=1\r\nSchussanzahl=40\r\nSchussanzahl_Serie=10\r\nLiga=Kreisliga\r\n"
        "Kalvo=SCH=LG10;RIA=ZR;SSC=1;SZI=10;SGE=40;\r\nSortieren=1\r\n"
        "T1=Huber, Anna;12345678;Stamm\r\nT2=\xd6zt\xfcrk, Can;12345679;\r\nT3=Maier, J\xf6rg;;Ersatzsch\xfctze ab M\xe4rz 2027\r\n"
        "T5=Lang, Eva;F1200001;\r\nT50=Zuletzt, Zoe;99;Zeile 50\r\n";
    EXPECT_EQ(Lesen(datei), erwartet);

    // Opened again: every field, the remark whole (a match takes 10 characters).
    const THeimmannschaft zurueck = dateien.Laden("1");
    // The loaded team must equal the edited one, except for the team size that saving trimmed.
    THeimmannschaft erwartetM = editor.Mannschaft;
    erwartetM.Mannschaftstaerke = "3";
    EXPECT_EQ(zurueck, erwartetM);
    // This 26-character remark comes back whole, although a match holds only 10 characters.
    EXPECT_EQ(zurueck.Starter[2].Bemerkung, QString::fromUtf8("Ersatzschütze ab März 2027"));

    // Saving again with a row cleared removes its key and keeps the others in place.
    editor.MannschaftOeffnen("1");
    EXPECT_TRUE(editor.Loeschbar);
    EXPECT_FALSE(editor.NichtEingestellt);
    // Emptying row 4 must drop only the key T5. The edited Liga value is rewritten at its old
    // place in the section.
    editor.Mannschaft.Starter[4] = {};
    editor.Mannschaft.Liga = "Bezirksliga";
    ASSERT_EQ(editor.Speichern(), std::nullopt);
    QByteArray nachher = erwartet;
    nachher.replace("T5=Lang, Eva;F1200001;\r\n", "");
    nachher.replace("Liga=Kreisliga", "Liga=Bezirksliga");
    EXPECT_EQ(Lesen(datei), nachher);
}

TEST(Heimmannschaften, LoadDefaultsAndEntriesWithoutSemicolon)
{
    const QString datei = HomeTeamsFileName(testing_support::FreshFolder("laden"));
    // The keys t1 and sortieren are lowercase, so reading must not depend on the case of a key.
    // Every other field is missing and takes its default.
    Schreiben(datei, "[7]\r\nt1=Ohne Strichpunkt\r\nT2=Nur;Pass\r\nt3=Voll;1;Bemerkung mit 25 Zeichen!\r\n"
                     "sortieren=1\r\n");
    const THeimmannschaft m = THeimmannschaften(datei).Laden("7");
    EXPECT_EQ(m.Bezeichnung, "unbenannt");
    EXPECT_EQ(m.Klasse, "S");
    EXPECT_EQ(m.Mannschaftstaerke, "4");
    EXPECT_EQ(m.OMannschafts, "0");
    EXPECT_EQ(m.Schussanzahl, "40");
    EXPECT_EQ(m.SchussanzahlSerie, "10");
    EXPECT_TRUE(m.Sortieren);
    EXPECT_EQ(m.Einstellkommando, "");
    // A stored entry without a semicolon does not parse, so the row is left empty.
    EXPECT_EQ(m.Starter[0], TStarterZeile{}) << "an entry without ; clears the row";
    // With a single semicolon the pass number is the rest of the text and the remark stays empty.
    EXPECT_EQ(m.Starter[1], (TStarterZeile{"Nur", "Pass", ""}));
    // A remark of 25 characters is kept as it is; nothing cuts it to 10.
    EXPECT_EQ(m.Starter[2].Bemerkung, "Bemerkung mit 25 Zeichen!");
}

TEST(Heimmannschaften, FailedCheckWritesNothing)
{
    const QString datei = HomeTeamsFileName(testing_support::FreshFolder("pruefen"));
    Schreiben(datei, "[1]\r\nBezeichnung=Erste\r\nT1=A;1;\r\n");
    const QByteArray vorher = Lesen(datei);
    const THeimmannschaften dateien(datei);
    THeimmannschaftEditor editor(dateien);
    editor.MannschaftOeffnen("1");
    // A team size of 3 with only rows 0 and 1 named fails the row check, so nothing may be
    // written.
    editor.Mannschaft.Mannschaftstaerke = "3";
    editor.Mannschaft.Starter[1].Name = "B";
    editor.Geaendert = true;
    EXPECT_EQ(editor.Speichern(), QString::fromUtf8("Fehler: Zuwenig Mannschaftsschützen festgelegt!!"));
    // A refused save keeps Geaendert set and leaves the file byte for byte as it was.
    EXPECT_TRUE(editor.Geaendert);
    EXPECT_EQ(Lesen(datei), vorher);

    // A file the disk refuses: a message with the file and the cause, and
    // the file as it was.
    editor.Mannschaft.Starter[2].Name = "C";
    std::optional<QString> meldung;
    {
        // Only inside this block does grenze make the write fail. The expected message speaks of a
        // file larger than the place allows.
        testing_support::TDateiGrenze grenze(16);
        meldung = editor.Speichern();
    }
    ASSERT_TRUE(meldung.has_value());
    // The message starts with a fixed text and the path in the platform's native separators,
    // followed by the cause.
    EXPECT_TRUE(meldung->startsWith("Die Heimmannschaft konnte nicht gespeichert werden.\nDie Datei \"" +
                                    QDir::toNativeSeparators(datei) + "\""))
        << meldung->toStdString();
    EXPECT_TRUE(meldung->contains("größer, als an diesem Speicherort erlaubt")) << meldung->toStdString();
    EXPECT_TRUE(editor.Geaendert);
    EXPECT_EQ(Lesen(datei), vorher);
}

TEST(Heimmannschaften, NewSectionNumbers)
{
    // The cases show the rule. The new number is the last section's number plus one if that is
    // free; otherwise it is the highest number plus one. Names that are not numbers are skipped, a
    // null datei means no file exists, and leading zeros still count as a number.
    const struct {
        const char *name;
        const char *datei;
        const char *neu;
    } faelle[] = {
        {"no file", nullptr, "1"},
        {"empty file", "", "1"},
        {"1 2 3", "[1]\n[2]\n[3]\n", "4"},
        {"gap", "[1]\n[5]\n", "6"},
        {"last is not the highest but free", "[5]\n[2]\n", "3"},
        {"last plus 1 exists", "[2]\n[1]\n", "3"},
        {"last is no number", "[1]\n[4]\n[Kopie]\n", "5"},
        {"no numbers at all", "[Alt]\n", "1"},
        {"leading zeros", "[07]\n", "8"},
    };
    for (const auto &f : faelle) {
        // Every case gets its own fresh folder, so no file is carried over from the case before.
        const QString datei = HomeTeamsFileName(testing_support::FreshFolder("sektion"));
        if (f.datei)
            Schreiben(datei, f.datei);
        EXPECT_EQ(THeimmannschaften(datei).NeueSektion(), f.neu) << f.name;
    }

    // Deleting the last team and creating a new one reuses its number.
    const QString datei = HomeTeamsFileName(testing_support::FreshFolder("loeschen"));
    Schreiben(datei, "[1]\r\nBezeichnung=A\r\n[2]\r\nBezeichnung=B\r\n[3]\r\nBezeichnung=C\r\n");
    const THeimmannschaften dateien(datei);
    THeimmannschaftEditor editor(dateien);
    editor.MannschaftOeffnen("3");
    // The question names the team by its Bezeichnung, here C.
    EXPECT_EQ(editor.LoeschFrage(), QString::fromUtf8("Wollen Sie die Mannschaft C wirklich löschen?"));
    // Deleting removes the section with all its keys and closes the editor, which clears Offen and
    // Loeschbar.
    ASSERT_EQ(editor.Loeschen(), std::nullopt);
    EXPECT_FALSE(editor.Offen);
    EXPECT_FALSE(editor.Loeschbar);
    EXPECT_EQ(Lesen(datei), "[1]\r\nBezeichnung=A\r\n[2]\r\nBezeichnung=B\r\n");
    // After [3] is gone, [2] is the last section and 3 is free again, so the number is reused.
    editor.NeueMannschaft();
    EXPECT_EQ(editor.Sektion, "3");
}

TEST(HeimmannschaftEditor, NewTeamClearsNamesPassNumbersAndRemarks)
{
    const QString datei = HomeTeamsFileName(testing_support::FreshFolder("neu"));
    const THeimmannschaften dateien(datei);
    THeimmannschaftEditor editor(dateien);
    // The editor holds a filled team without opening any section first.
    editor.Mannschaft = GueltigeMannschaft();
    editor.Mannschaft.Schussanzahl = "60";
    editor.Mannschaft.SchussanzahlSerie = "15";
    // A new team resets the name, every row and the shot counts to their defaults. The remaining
    // fields stay as a template.
    editor.NeueMannschaft();
    const THeimmannschaft &m = editor.Mannschaft;
    EXPECT_EQ(m.Bezeichnung, "unbenannt");
    for (const TStarterZeile &z : m.Starter)
        EXPECT_EQ(z, TStarterZeile{});
    EXPECT_EQ(m.Schussanzahl, "40");
    EXPECT_EQ(m.SchussanzahlSerie, "10");
    // The other fields and the machine configuration stay.
    EXPECT_EQ(m.MannIdent, "4711");
    EXPECT_EQ(m.Liga, "Kreisliga");
    EXPECT_EQ(m.Mannschaftstaerke, "3");
    EXPECT_TRUE(m.Sortieren);
    EXPECT_EQ(m.Einstellkommando, "SCH=LG10;RIA=ZR;SSC=1;SZI=10;SGE=40;");
    EXPECT_TRUE(editor.Offen);
    // The new section is not yet in the file, so it cannot be deleted, and NichtEingestellt marks
    // its device text as unset.
    EXPECT_FALSE(editor.Loeschbar);
    EXPECT_TRUE(editor.NichtEingestellt);

    // The device dialog: the text always, changed only when the dialog says so.
    editor.Geaendert = false;
    // The text is always stored and NichtEingestellt cleared. Geaendert is set only when the
    // second argument is true.
    editor.KalvoEinstellung("SCH=LP;SSC=1;SZI=10;SGE=40;", false);
    EXPECT_FALSE(editor.NichtEingestellt);
    EXPECT_FALSE(editor.Geaendert);
    EXPECT_EQ(editor.Mannschaft.Einstellkommando, "SCH=LP;SSC=1;SZI=10;SGE=40;");
    editor.KalvoEinstellung("SCH=LP;SSC=2;SZI=10;SGE=40;", true);
    EXPECT_TRUE(editor.Geaendert);
}
