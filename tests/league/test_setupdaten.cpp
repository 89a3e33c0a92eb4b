// The league program's settings file "setupRW.ini".
#include "league/setupdaten.h"
#include "ligatest.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QFile>
#include <QDir>

#include <gtest/gtest.h>

using namespace orvo::liga;
using liga_test::Lesen;
using liga_test::Schreiben;

TEST(LigaSetup, DefaultsFromAnEmptyFolder)
{
    // Only builds the path; the folder is new and empty, so no file exists yet.
    const QString datei = LeagueSettingsFileName(testing_support::FreshFolder("leer"));
    EXPECT_TRUE(datei.endsWith("/setupRW.ini"));
    // Loading a missing file gives every default instead of failing.
    const tSetupdaten s = LoadLeagueSettings(datei);
    // Colours are stored as red + 256 x green + 65536 x blue, so 255 is red, 32768 is
    // half-strength green and 16777215 is white.
    EXPECT_EQ(s.FarbeSpiegel, 12632256);
    EXPECT_EQ(s.FarbeSchuss, 255);
    EXPECT_EQ(s.Strichbreite, 2);
    EXPECT_TRUE(s.DruckDatum);
    EXPECT_EQ(s.FarbeBalken, 255);
    EXPECT_EQ(s.FarbeBalken10, 32768);
    EXPECT_TRUE(s.Schusswerte);
    EXPECT_EQ(s.FarbeHintergrund, 16777215);
    EXPECT_EQ(s.FarbeSchrift, 16777215);
    EXPECT_TRUE(s.Zeilenhervorhebung);
    EXPECT_EQ(s.DatenPfad, "");
    EXPECT_TRUE(s.EmailEmpfaenger.endsWith("@example.org"));
    EXPECT_EQ(s.EmailKopie, "");
    EXPECT_TRUE(s.EmailSender.endsWith("@example.org"));
    EXPECT_TRUE(s.EmailServer.endsWith(".example.org"));
    EXPECT_EQ(s.EmailBenutzer, "");
    EXPECT_EQ(s.Geraetetyp, 1);
    // Device index 1 is named KR30U; it is also the fallback for unknown names in the tests below.
    EXPECT_EQ(LigaGeraeteName(s.Geraetetyp), "KR30U");
    EXPECT_EQ(s.LangsameUebertragung, "N");
    EXPECT_EQ(s.Comport, "2");
    EXPECT_EQ(s.Vereinsname, "");
    EXPECT_EQ(s.Vereinsnummer, "");
    EXPECT_TRUE(s.HistorieEintraege().isEmpty());
    EXPECT_FALSE(QFile::exists(datei)) << "reading creates no file";
}

// "&Alles übenehmen" writes every section but [History], in the order of
// the keys, CR LF and Windows-1252; the data folder is stored whole.
TEST(LigaSetup, GoldenFileOfTakeOver)
{
    const QString datei = LeagueSettingsFileName(testing_support::FreshFolder("golden"));
    tSetupdaten s;
    s.FarbeSpiegel = 8421504;
    s.FarbeSchuss = 16711680;
    s.Strichbreite = 3;
    s.DruckDatum = false;
    s.FarbeBalken = 65280;
    s.FarbeBalken10 = 128;
    s.Schusswerte = false;
    s.FarbeHintergrund = 0;         // not the league's: every save writes white ...
    s.FarbeSchrift = 0;             // ... on the window-text colour
    s.Zeilenhervorhebung = false;
    s.DatenPfad = "/home/schütze/Rundenwettkämpfe/Saison 2026-2027/Luftgewehr/Kreisliga Nord/Heimwettkämpfe/daten";
    // A value over 80 characters must come back whole, which the reload below checks.
    ASSERT_GT(s.DatenPfad.size(), 80);
    s.EmailEmpfaenger = "rwk@example.org";
    s.EmailKopie = "bilder@example.org";
    s.EmailSender = "sv@example.org";
    s.EmailServer = "smtp.example.org:587";
    s.EmailBenutzer = "sv";
    s.Geraetetyp = 5;
    s.LangsameUebertragung = "J";
    s.Comport = "/dev/ttyUSB0";
    s.Vereinsname = "SV Grün-Weiß Öhringen";
    s.Vereinsnummer = "123456";
    // Historie is set but must not be written, because the take-over leaves [History] to
    // SaveRecentFiles.
    s.Historie[0] = "/daten/a.RW";
    ASSERT_TRUE(SaveLeagueSettings(datei, s));

    // Umlauts appear as single bytes, one per character. Device 5 is written under its name "KR
    // 40", and the J of LangsameUebertragung goes under Comport9600.
    const QByteArray erwartet =
        "[Schussbild]\r\nFarbe_Spiegel=8421504\r\nFarbe_Schuss=16711680\r\nStrichbreite=3\r\nDatum=0\r\n"
        "[Diagramm]\r\nBalken=65280\r\nBalken10=128\r\nSchusswerte=0\r\n"
        "[Rangliste]\r\nFarbe_Hintergrund=16777215\r\nFarbe_Schrift=-2147483640\r\nZeilenhervorhebung=0\r\n"
        "[Pfade]\r\nDaten=/home/sch\xfctze/Rundenwettk\xe4mpfe/Saison 2026-2027/Luftgewehr/Kreisliga Nord/"
        "Heimwettk\xe4mpfe/daten\r\n"
        "[Email]\r\nEmpfaenger=rwk@example.org\r\nKopie=bilder@example.org\r\nSender=sv@example.org\r\n"
        "SMTP=smtp.example.org:587\r\nUserId=sv\r\n"
        "[Hardware]\r\nRinglesegeraete=KR 40\r\nComport9600=J\r\nComport=/dev/ttyUSB0\r\n"
        "[Verein]\r\nName=SV Gr\xfcn-Wei\xdf \xd6hringen\r\nVereinsnr=123456\r\n";
    EXPECT_EQ(Lesen(datei), erwartet);

    const tSetupdaten zurueck = LoadLeagueSettings(datei);
    EXPECT_EQ(zurueck.DatenPfad, s.DatenPfad);
    EXPECT_EQ(zurueck.Vereinsname, s.Vereinsname);
    EXPECT_EQ(zurueck.Geraetetyp, 5);
    EXPECT_EQ(zurueck.Comport, "/dev/ttyUSB0");
    // The text colour reads back as kFarbeFenstertext, whatever value was set before saving.
    EXPECT_EQ(zurueck.FarbeSchrift, kFarbeFenstertext);
    EXPECT_TRUE(zurueck.HistorieEintraege().isEmpty()) << "the take-over writes no [History]";
}

TEST(LigaSetup, HandWrittenFileWithMixedCaseKeysUmlautsAndAnUnknownDevice)
{
    const QString datei = LeagueSettingsFileName(testing_support::FreshFolder("hand"));
    // The loader must accept keys and sections in any case, spaces around '=', LF line ends and a
    // ';' comment line. Bytes above 127 are read as Windows-1252.
    Schreiben(datei, "; von Hand\n"
                     "[schussbild]\nfarbe_spiegel = 4210752\nDATUM=0\n"
                     "[DIAGRAMM]\nschusswerte=0\n"
                     "[pfade]\ndaten=C:\\Rundenwettk\xe4mpfe\n"
                     "[EMAIL]\nuserid=M\xfcller\nsmtp=post.example.org\n"
                     "[hardware]\nringlesegeraete=KR99\ncomport=COM3\nCOMPORT9600=J\n"
                     "[VEREIN]\nname=Sch\xfctzengilde\n"
                     "[history]\n1=/a.RW\n3=/b & c.RW\n");
    const tSetupdaten s = LoadLeagueSettings(datei);
    EXPECT_EQ(s.FarbeSpiegel, 4210752);
    EXPECT_FALSE(s.DruckDatum);
    EXPECT_FALSE(s.Schusswerte);
    EXPECT_EQ(s.DatenPfad, QString::fromUtf8("C:\\Rundenwettkämpfe"));
    EXPECT_EQ(s.EmailBenutzer, QString::fromUtf8("Müller"));
    EXPECT_EQ(s.EmailServer, "post.example.org");
    EXPECT_EQ(s.Geraetetyp, 1) << "an unknown machine name gives KR30U";
    // COM3 is kept as the bare number, as PortEinstellungLesen shows below.
    EXPECT_EQ(s.Comport, "3");
    EXPECT_EQ(s.LangsameUebertragung, "J");
    EXPECT_EQ(s.Vereinsname, QString::fromUtf8("Schützengilde"));
    // History keys 1 and 3 give two entries in key order, and the '&' stays plain text.
    EXPECT_EQ(s.HistorieEintraege(), QStringList({"/a.RW", "/b & c.RW"}));
}

TEST(LigaSetup, MachineNamesAndPorts)
{
    // Only the exact names map to indices 0 to 5. Any other spelling, including lowercase or an
    // empty name, falls back to 1.
    const struct {
        const char *name;
        int index;
    } geraete[] = {{"KR20/KR30", 0}, {"KR30U", 1}, {"KR20Alt", 2}, {"TQ", 3}, {"RIKA", 4}, {"KR 40", 5},
                   // names of the competition program's file, other spellings
                   {"TQ/RIKA", 1}, {"KR40", 1}, {"kr30u", 1}, {"rika", 1}, {"", 1}};
    for (const auto &g : geraete)
        EXPECT_EQ(LigaGeraeteIndex(QString::fromLatin1(g.name)), g.index) << g.name;
    EXPECT_EQ(LigaGeraeteName(4), "RIKA");
    // An index past the table also gives KR30U.
    EXPECT_EQ(LigaGeraeteName(9), "KR30U");

    // A number is trimmed, and a COM prefix in any case is dropped. 0, an empty value or
    // non-numeric text gives port 2. A bare tty name gets /dev/ in front, and an absolute path
    // stays even if absent, but a path with ".." falls back to 2.
    const struct {
        const char *gespeichert;
        const char *port;
    } ports[] = {{"2", "2"},           {" 7 ", "7"},     {"127", "127"},       {"COM4", "4"},
                 {"com12", "12"},      {"0", "2"},       {"", "2"},            {"abc", "2"},
                 {"/dev/ttyUSB0", "/dev/ttyUSB0"},       {"ttyACM1", "/dev/ttyACM1"},
                 // a link to the machine's line stays, also while it is not there
                 {"/tmp/ringlesegeraet", "/tmp/ringlesegeraet"}, {"/dev/../etc/x", "2"}};
    for (const auto &p : ports)
        EXPECT_EQ(PortEinstellungLesen(QString::fromLatin1(p.gespeichert)), p.port) << p.gespeichert;
}

TEST(LigaSetup, RecentFiles)
{
    tSetupdaten s;
    s.Historie = {"/eins.RW", "", "/drei.RW", "", "/fünf.RW"};
    EXPECT_EQ(s.HistorieEintraege(), QStringList({"/eins.RW", "/drei.RW", "/fünf.RW"}))
        << "positions 2 and 4 empty: three entries in the order 1, 3, 5";

    // A path already in the list (same text) changes nothing.
    EXPECT_FALSE(s.HistorieEintragen("/drei.RW"));
    // Position 1 is unchanged, so the duplicate caused no reordering.
    EXPECT_EQ(s.Historie[0], "/eins.RW");
    // A new one becomes position 1; the others move down, position 5 drops out.
    EXPECT_TRUE(s.HistorieEintragen("/Tom & Jerry.RW"));
    // Inserting shifts every slot down by one, empty ones included: old positions 1 to 4 become 2
    // to 5, and /fünf.RW at position 5 is lost.
    EXPECT_EQ(s.Historie, (std::array<QString, 5>{"/Tom & Jerry.RW", "/eins.RW", "", "/drei.RW", ""}));
    // The comparison is by exact text.
    EXPECT_TRUE(s.HistorieEintragen("/EINS.RW"));
    EXPECT_EQ(s.Historie[0], "/EINS.RW");

    const QString datei = LeagueSettingsFileName(testing_support::FreshFolder("historie"));
    ASSERT_TRUE(SaveLeagueSettings(datei, s));
    // SaveRecentFiles writes [History] after the other sections with all five keys, an empty one
    // as "4=".
    ASSERT_TRUE(SaveRecentFiles(datei, s));
    // Reloading gives the same five slots with the gaps in place.
    EXPECT_EQ(LoadLeagueSettings(datei).Historie, s.Historie);
    EXPECT_TRUE(Lesen(datei).endsWith("[History]\r\n1=/EINS.RW\r\n2=/Tom & Jerry.RW\r\n3=/eins.RW\r\n4=\r\n5=/drei.RW\r\n"));
}

TEST(LigaSetup, SaveKeepsOtherLinesAndReportsAFailedWrite)
{
    const QString ordner = testing_support::FreshFolder("fremd");
    const QString datei = LeagueSettingsFileName(ordner);
    // An unknown section and an unknown key inside a known section must both survive a save.
    Schreiben(datei, "[Eigenes]\r\nSchluessel=Wert\r\n[Pfade]\r\nDaten=/alt\r\nNotiz=bleibt\r\n");
    tSetupdaten s = LoadLeagueSettings(datei);
    s.DatenPfad = "/neu";
    ASSERT_TRUE(SaveLeagueSettings(datei, s));
    const QByteArray inhalt = Lesen(datei);
    // Daten is replaced in place, between the lines around it.
    EXPECT_TRUE(inhalt.startsWith("[Eigenes]\r\nSchluessel=Wert\r\n[Pfade]\r\nDaten=/neu\r\nNotiz=bleibt\r\n"));

    // A value with a line break stays one line.
    s.EmailKopie = "a@example.org\r\n[Hardware]";
    ASSERT_TRUE(SaveLeagueSettings(datei, s));
    EXPECT_EQ(LoadLeagueSettings(datei).Geraetetyp, s.Geraetetyp);
    // CR and LF each become a space, which gives two spaces, so the value cannot start a new
    // [Hardware] section and the device type reads back unchanged.
    EXPECT_EQ(LoadLeagueSettings(datei).EmailKopie, "a@example.org  [Hardware]");

    // A file the disk refuses: false with the cause, and the file is as it
    // was.
    const QByteArray vorher = Lesen(datei);
    s.DatenPfad = "/anders";
    {
        // The TDateiGrenze guard applies only inside this block; the read-back after it sees the
        // disk as usual.
        testing_support::TDateiGrenze grenze(16);
        const orvo::TSchreibErgebnis e = SaveLeagueSettings(datei, s);
        // The result tests false on failure and names the cause, here ZuGross.
        EXPECT_FALSE(e);
        EXPECT_EQ(e.Ursache, orvo::TSchreibUrsache::ZuGross);
    }
    // The failed save leaves the earlier bytes intact rather than a partly written file.
    EXPECT_EQ(Lesen(datei), vorher);
}
