/*
 * Tests loading and saving of the settings in two stores: setup.ini for file, display, device,
 * port and bank values, and the Veranstaltung table of an SQLite database for the event options.
 * Both the load and save functions and the settings window TFormsetupAuswertung are exercised.
 * Each test starts without a settings file and with an empty table in a fresh database. Failure
 * cases cap the file size (TDateiGrenze), use a full disk (TVollerOrdner) or open the database
 * read-only. They then check that nothing is half stored, that files keep their bytes, and that
 * the German message names the file and the cause. Window tests find widgets by object name and
 * press OK (BitBtnUebernehmen).
 */
#include "core/fenster/settings/formsetupauswertung.h"
#include "core/settings/setupdat.h"
#include "platform/fenster/hilfetaste.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "shared/bank/iban.h"
#include "serial/portfaelle.h"
#include "shared/serial/portnames.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <optional>

using namespace orvo;

namespace {

// Each test gets its own connection name, so SQLite connections of different tests never collide,
// and a fresh database file holding only the Veranstaltung table.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading falls back to defaults only when no settings file exists, so any file left by an
        // earlier test is removed first.
        QFile::remove(SettingsFileName());
        m_name = QUuid::createUuid().toString();
        m_db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        m_db.setDatabaseName(testing_support::FreshFolder("settings") + "/sport.mdb");
        ASSERT_TRUE(m_db.open());
        QSqlQuery q(m_db);
        // With NOCASE, the columns compare option names and text values without letter case.
        ASSERT_TRUE(q.exec("CREATE TABLE Veranstaltung (Option TEXT COLLATE NOCASE, Wert_str TEXT COLLATE NOCASE, "
                           "Wert_int INTEGER, Wert_float REAL)"));
    }
    void TearDown() override
    {
        m_db.close();
        // The handle is dropped before removeDatabase, because Qt warns and keeps the connection
        // in use while any QSqlDatabase copy of it lives.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Counts rows of Veranstaltung matching a raw SQL condition; the default condition matches all
    // rows.
    int rows(const QString &where = "1=1")
    {
        QSqlQuery q(m_db);
        EXPECT_TRUE(q.exec("SELECT count(*) FROM Veranstaltung WHERE " + where));
        q.next();
        return q.value(0).toInt();
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    // A missing file reads as an empty array, since the result of open is not checked.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QString m_name;
    // The event table's database; window tests hand it to the form through a getter lambda.
    QSqlDatabase m_db;
    // The settings objects of the test's own program.
    TSetupdat setupdat;
    // Window tests hand these two objects to the form, which writes accepted values into them.
    tSetupdatausw setupdatausw;
};

} // namespace

TEST_F(SettingsTest, DefaultsFromEmptySuiteFolderAndEmptyDatabase)
{
    TSetupdat s;
    // With an empty suite folder and an empty table, every value checked below is a default.
    LoadIniSettings(s);
    TEventOptions options(m_db);
    // 2026 stands for the current year; the sport year falls back to it.
    LoadEventSettings(s, options, 2026);
    EXPECT_EQ(s.VeranstaltungsTitel, "DemoTitel");
    EXPECT_EQ(s.AktuellesSportjahr, 2026);
    // Each of these yes/no fields defaults to "N".
    for (const QString &jn : {s.VereinsMeisterschaft, s.GauMeisterschaft, s.ErgebnisheftVorgabe, s.SchemaEingabe,
                              s.BankdatenAusblenden})
        EXPECT_EQ(jn, "N");
    EXPECT_EQ(s.GeburtsdatumPflicht, "J");
    EXPECT_EQ(s.LaenderkennzeichenVorgabe, "D");
    EXPECT_EQ(s.Datenbankdatei, "?");
    EXPECT_EQ(s.ExportOeffnen, "1");
    EXPECT_EQ(s.Exportverzeichnis, SuiteFolder());
    EXPECT_EQ(s.KennbuchstabenAnzahl, 1);
    EXPECT_EQ(s.StartnummernModus, 0);
    EXPECT_FALSE(s.Kirmofestmodus);
    EXPECT_TRUE(s.BoletteDrucker.isEmpty() && s.KontoIban.isEmpty() && s.Mitgliederdatei.isEmpty());

    tSetupdatausw d;
    LoadDisplaySettings(d);
    EXPECT_EQ(d.FarbeBalken, 255);
    // Colours are stored as integers: 128 * 256 = 32768 and 0xC0C0C0 = 12632256, the numbers the
    // golden file below shows.
    EXPECT_EQ(d.FarbeBalken10, 128 * 256);
    EXPECT_EQ(d.FarbeSpiegel, 0xC0C0C0);
    EXPECT_EQ(d.FarbeHintergrund, 0xFFFFFF);
    EXPECT_EQ(d.Geraetetyp, 1);
    EXPECT_EQ(d.ComPortNummer, 2);
    EXPECT_EQ(d.LangsameUebertragung, "N");
    EXPECT_EQ(d.Restriktionsstufe, 1);
    EXPECT_TRUE(d.SchusswerteZeigen);
    // Loading never inserts rows into the event table.
    EXPECT_EQ(rows(), 0) << "loading writes nothing";
}

TEST_F(SettingsTest, GoldenSetupIniFromDefaults)
{
    TSetupdat s;
    // Only the export folder is set, so every other line of the golden text is a default.
    s.Exportverzeichnis = "/home/verein/export";
    ASSERT_TRUE(SaveDisplaySettings(tSetupdatausw()));
    ASSERT_TRUE(SaveIniSettings(s));
    // Section and key order are fixed and lines end in CR LF; the file is compared byte for byte.
    const QByteArray expected =
        "[Rangliste]\r\nFarbe_Hintergrund=16777215\r\nFarbe_Schrift=16777215\r\nZeilenhervorhebung=1\r\n"
        "[Schussbild]\r\nFarbe_Spiegel=12632256\r\nFarbe_Schuss=255\r\nStrichbreite=2\r\n"
        "[Diagramm]\r\nBalken=255\r\nBalken10=32768\r\nSchusswerte=1\r\n"
        "[Restriktion]\r\nStufe=1\r\n"
        "[Hardware]\r\nRinglesegeraete=KR30U\r\nComport=2\r\nComport9600=N\r\n"
        "[DRUCKOPT]\r\nDRUCKERNAME1=\r\nDRUCKERNAME2=\r\nDRUCKERZUFUHR1=\r\nDRUCKERZUFUHR2=\r\n"
        "[FILENAMES]\r\nEXPPFAD=/home/verein/export\r\nOPENEXP=1\r\n"
        "[BANKVERBINDUNG]\r\nINHABER=\r\nIBAN=\r\nBIC=\r\n";
    EXPECT_EQ(fileBytes(SettingsFileName()), expected);
    // Umlauts reach the file in Windows-1252.
    s.KontoInhaber = "Schützenverein Grün";
    ASSERT_TRUE(SaveIniSettings(s));
    // 0xFC is ü in Windows-1252, where UTF-8 would need two bytes.
    EXPECT_TRUE(fileBytes(SettingsFileName()).contains("INHABER=Sch\xFCtzenverein Gr\xFCn\r\n"));
}

TEST_F(SettingsTest, ReadsAHandWrittenOldSetupIni)
{
    QFile f(SettingsFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Section and key names written in another letter case still match; the values are taken as
    // written.
    f.write("[druckopt]\r\nDruckerName1=Kasse Bon\r\ndruckerzufuhr1=Upper\r\n"
            "[FileNames]\r\nDatenPfad=C:\\Orvo\\daten\\sport.mdb\r\nExpPfad=C:\\Orvo\\Export\\\r\nOpenExp=0abc\r\n"
            "[Schussbild]\r\nfarbe_spiegel=-16777201\r\nFARBE_SCHUSS=-2147483643\r\n"
            "[hardware]\r\nringlesegeraete=KR40\r\ncomport=3\r\ncomport9600=J\r\n"
            "[Restriktion]\r\nstufe=0\r\n");
    f.close();
    TSetupdat s;
    LoadIniSettings(s);
    EXPECT_EQ(s.BoletteDrucker, "Kasse Bon");
    EXPECT_EQ(s.BoletteSchacht, "Upper");
    EXPECT_EQ(s.Datenbankdatei, "C:\\Orvo\\daten\\sport.mdb");
    // Only the leading digit of "0abc" counts.
    EXPECT_EQ(s.ExportOeffnen, "0");
    // The drive letter is dropped and backslashes become slashes below the suite folder. The
    // trailing backslash of ExpPfad does not double the separator before the file name.
    EXPECT_EQ(ExportFile(s, "liste.pdf"), SuiteFolder() + "/Orvo/Export/liste.pdf") << "no doubled separator";
    tSetupdatausw d;
    LoadDisplaySettings(d);
    // The raw negative value stays in the field; only ToQColor turns it into a colour of the
    // desktop scheme.
    EXPECT_EQ(d.FarbeSpiegel, -16777201);
    EXPECT_EQ(ToQColor(d.FarbeSpiegel), QColor(212, 208, 200)) << "button face of the desktop scheme";
    EXPECT_EQ(ToQColor(d.FarbeSchuss), QColor(255, 255, 255)) << "window colour";
    // KR40 is index 5 of the device names.
    EXPECT_EQ(d.Geraetetyp, 5);
    EXPECT_EQ(d.ComPortNummer, 3);
    EXPECT_EQ(d.LangsameUebertragung, "J");
    EXPECT_EQ(d.Restriktionsstufe, 0);
    // A negative colour is written back as it was read.
    ASSERT_TRUE(SaveDisplaySettings(d));
    EXPECT_EQ(TIniFile(SettingsFileName()).ReadString("Schussbild", "Farbe_Spiegel", ""), "-16777201");
}

TEST_F(SettingsTest, DeviceNamesAndPorts)
{
    struct Case { const char *name; int index; };
    // Names must match including letter case; "kr40", unknown and empty names all give index 1,
    // KR30U.
    const Case cases[] = {{"KR20/KR30", 0}, {"KR30U", 1}, {"KR20Alt", 2}, {"TQ/RIKA", 3}, {"RIKA", 4}, {"KR40", 5},
                          {"kr40", 1}, {"KR99", 1}, {"", 1}};
    for (const Case &c : cases)
        EXPECT_EQ(GeraeteIndex(c.name), c.index) << c.name;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GeraeteIndex(GeraeteName(i)), i);
    // An index beyond the list also gives KR30U.
    EXPECT_EQ(GeraeteName(9), "KR30U");

    // A device path is stored as it is; the old number form still reads.
    tSetupdatausw d;
    d.ComPortPfad = "/dev/ttyUSB0";
    ASSERT_TRUE(SaveDisplaySettings(d));
    tSetupdatausw back;
    LoadDisplaySettings(back);
    EXPECT_EQ(back.ComPortPfad, "/dev/ttyUSB0");
    // ComPortEinstellung returns the path when one is set.
    EXPECT_EQ(back.ComPortEinstellung(), "/dev/ttyUSB0");

    // A stored "COM4" is the number 4; what names no port keeps the default.
    const struct { const char *gespeichert; int nummer; const char *pfad; } gelesen[] = {
        {"COM4", 4, ""}, {"/tmp/ringlesegeraet", 2, "/tmp/ringlesegeraet"}, {"drei", 2, ""}, {"-3", 2, ""}};
    // Each stored text replaces Comport before a fresh load. "COM4" gives number 4 and no path, a
    // path is kept with the default number 2, and "drei" or "-3" leave both at their defaults.
    for (const auto &g : gelesen) {
        TIniFile(SettingsFileName()).WriteString("Hardware", "Comport", g.gespeichert);
        tSetupdatausw x;
        LoadDisplaySettings(x);
        EXPECT_EQ(x.ComPortNummer, g.nummer) << g.gespeichert;
        EXPECT_EQ(x.ComPortPfad, g.pfad) << g.gespeichert;
    }
}

TEST_F(SettingsTest, SaveCreatesTheThirteenRowsAndUpdatesWithoutDuplicates)
{
    // These two rows are not among the thirteen the save writes, so 2 + 13 = 15 rows are expected
    // afterwards.
    exec("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('PASSWORT', 'geheim')");
    exec("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('KIRMOFEST', 'J')");
    TSetupdat s;
    s.VeranstaltungsTitel = "Königsschießen 2026";
    s.AktuellesSportjahr = 2027;
    s.KennbuchstabenAnzahl = 2;
    testing_support::ScriptedMessages messages;
    ASSERT_TRUE(SaveSettings(s, m_db, messages));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(rows(), 15);
    // Each of the thirteen options exists exactly once.
    for (const char *option : {"TITEL", "VMS", "GMS", "SCHEMA", "ERGHFTDEF", "STARTNRMOD", "KB_ANZAHL", "RINGSMODE",
                               "SPORTJAHR", "VNR", "GEBDAT_ERF", "BANKV_AUSB", "PLZ_VORG"})
        EXPECT_EQ(rows(QString("Option = '%1'").arg(option)), 1) << option;
    s.VeranstaltungsTitel = "Neuer Titel";
    ASSERT_TRUE(SaveSettings(s, m_db, messages));
    // A second save finds each row by its option and updates it instead of adding one.
    EXPECT_EQ(rows(), 15) << "a second save updates the rows";

    TSetupdat back;
    TEventOptions options(m_db);
    LoadEventSettings(back, options, 2026);
    EXPECT_EQ(back.VeranstaltungsTitel, "Neuer Titel");
    EXPECT_EQ(back.AktuellesSportjahr, 2027);
    EXPECT_EQ(back.KennbuchstabenAnzahl, 2);
    // KIRMOFEST is read even though the save never writes it.
    EXPECT_TRUE(back.Kirmofestmodus);
    // The password row is neither read nor overwritten.
    EXPECT_EQ(rows("Option = 'PASSWORT' AND Wert_str = 'geheim'"), 1);
    // The password option is hidden from reading and refused for writing, in any letter case.
    EXPECT_EQ(options.ReadEventOption("PASSWORT", "Wert_str", "<nicht>"), "<nicht>");
    EXPECT_FALSE(options.WriteEventOption("passwort", "Wert_str", "x"));
}

TEST_F(SettingsTest, OptionValuesThatAreNoNumbersFallBack)
{
    // SQLite keeps the text in the integer column; loading sees no number and falls back to the
    // 2026 passed in.
    exec("INSERT INTO Veranstaltung (Option, Wert_int) VALUES ('SPORTJAHR', 'zweitausend')");
    exec("INSERT INTO Veranstaltung (Option, Wert_int) VALUES ('KB_ANZAHL', NULL)");
    exec("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('titel', 'klein geschrieben')");
    TSetupdat s;
    TEventOptions options(m_db);
    LoadEventSettings(s, options, 2026);
    EXPECT_EQ(s.AktuellesSportjahr, 2026);
    // NULL gives 1, the default count.
    EXPECT_EQ(s.KennbuchstabenAnzahl, 1);
    EXPECT_EQ(s.VeranstaltungsTitel, "klein geschrieben") << "option names ignore letter case";
    // Writing a text that is no number into an integer column keeps the value.
    ASSERT_TRUE(options.WriteEventOption("RINGSMODE", "Wert_int", "1"));
    // The column name matches without letter case; "x" is no number and leaves the 1 in place.
    ASSERT_TRUE(options.WriteEventOption("RINGSMODE", "WERT_INT", "x"));
    EXPECT_EQ(options.ReadEventOption("RINGSMODE", "wert_int", "9"), "1");
    // A column that does not exist reads as empty text, not as the default given.
    EXPECT_EQ(options.ReadEventOption("RINGSMODE", "Bezeichnung", "9"), "");
    // A float option reads as German text and writes back unchanged.
    ASSERT_TRUE(options.WriteEventOption("LGAFA", "Wert_float", "1,5"));
    EXPECT_EQ(options.ReadEventOption("LGAFA", "WERT_FLOAT", "0"), "1,5");
    ASSERT_TRUE(options.WriteEventOption("LGAFA", "Wert_float",
                                         options.ReadEventOption("LGAFA", "Wert_float", "0")));
    EXPECT_EQ(options.ReadEventOption("LGAFA", "Wert_float", "0"), "1,5");
}

TEST_F(SettingsTest, SaveWithoutDatabaseKeepsSetupIniAndSaysSo)
{
    TSetupdat s;
    s.KontoIban = "DE02120300000000202051";
    testing_support::ScriptedMessages messages;
    // An invalid QSqlDatabase makes the save fail with one message, yet setup.ini is still
    // written, as the IBAN read back shows.
    EXPECT_FALSE(SaveSettings(s, QSqlDatabase(), messages));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.at(0).contains("konnten nicht gespeichert werden"));
    EXPECT_EQ(TIniFile(SettingsFileName()).ReadString("BANKVERBINDUNG", "IBAN", ""), "DE02120300000000202051");
}

namespace {

// A setup.ini of 5.4 KB with the database path, the bank account and the
// devices, as a club's installation has it.
QByteArray GrosseSetupIni()
{
    // Starts with the database path, bank account and port, then adds list sections until at least
    // 5400 bytes, far over the 2048-byte limit the tests set with TDateiGrenze.
    QByteArray b = "[FILENAMES]\r\nDATENPFAD=/srv/orvo/daten/sport.mdb\r\n[BANKVERBINDUNG]\r\n"
                   "INHABER=SG Tal\r\nIBAN=DE02120300000000202051\r\n[Hardware]\r\nComport=/dev/ttyUSB0\r\n";
    for (int i = 0; b.size() < 5400; ++i)
        b += "[Liste" + QByteArray::number(i) + "]\r\nSpalten=Name;Vorname;Verein;Ringe;Teiler\r\n";
    return b;
}

// The suite folder of this process for a while (ORVO_HOME).
class TSuiteOrdner {
public:
    // Saves the old ORVO_HOME and points it at ordner; the destructor puts the saved value back.
    explicit TSuiteOrdner(const QString &ordner) : m_alt(qgetenv("ORVO_HOME")) { qputenv("ORVO_HOME", ordner.toLocal8Bit()); }
    ~TSuiteOrdner() { qputenv("ORVO_HOME", m_alt); }

private:
    QByteArray m_alt;
};

} // namespace

// Every save of setup.ini that the disk refuses (over a file-size limit, a
// full disk) leaves the file byte for byte, says why in German and claims
// nothing as saved.
TEST_F(SettingsTest, ASetupIniTheDiskRefusesStaysAndTheFailureIsTold)
{
    TSetupdat s;
    s.KontoIban = "DE89370400440532013000";
    tSetupdatausw d;
    d.ComPortPfad = "/dev/ttyS1";
    struct Fall {
        const char *name;
        // Each case saves through one entry point and returns its TSchreibErgebnis; the last case
        // takes the Ini part of the combined result.
        std::function<TSchreibErgebnis(testing_support::ScriptedMessages &)> speichern;
    };
    const Fall faelle[] = {
        {"SaveIniSettings", [&](testing_support::ScriptedMessages &) { return SaveIniSettings(s); }},
        {"SaveDisplaySettings", [&](testing_support::ScriptedMessages &) { return SaveDisplaySettings(d); }},
        {"SaveSettings without database",
         [&](testing_support::ScriptedMessages &m) { return SaveSettings(s, QSqlDatabase(), m, &d).Ini; }},
    };
    const QByteArray vorher = GrosseSetupIni();
    // Runs one case. The save must fail with the given cause, the file must keep its old bytes,
    // and no message may claim anything saved. A message, if any, must start with the German
    // notice naming the file in native separators and must contain the reason.
    auto pruefen = [&](const Fall &f, const QString &ini, TSchreibUrsache ursache, const char *grund) {
        SCOPED_TRACE(f.name);
        testing_support::ScriptedMessages meldungen;
        TSchreibErgebnis e;
        {
            // The size limit is set only for the too-large cause, and it ends with the block,
            // before the file is read back.
            std::optional<testing_support::TDateiGrenze> grenze;
            if (ursache == TSchreibUrsache::ZuGross)
                grenze.emplace(2048);
            e = f.speichern(meldungen);
        }
        EXPECT_FALSE(e);
        EXPECT_EQ(e.Ursache, ursache);
        EXPECT_EQ(fileBytes(ini), vorher);
        for (const QString &t : meldungen.texts)
            EXPECT_FALSE(t.contains("gespeichert.")) << t.toStdString();
        // The first two lambdas ignore the message list, so message texts are checked only when
        // there are any.
        if (!meldungen.texts.isEmpty()) {
            EXPECT_TRUE(meldungen.texts.at(0).startsWith("Die Einstellungen konnten nicht gespeichert werden.\nDie "
                                                         "Datei \"" + QDir::toNativeSeparators(ini) + "\""));
            EXPECT_TRUE(meldungen.texts.at(0).contains(QString::fromUtf8(grund))) << meldungen.texts.at(0).toStdString();
        }
    };
    for (const Fall &f : faelle) {
        // The file is rewritten before each case so every case starts from the same bytes.
        QFile datei(SettingsFileName());
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(vorher);
        datei.close();
        pruefen(f, SettingsFileName(), TSchreibUrsache::ZuGross, "größer, als an diesem Speicherort erlaubt");
    }

    // TVollerOrdner places setup.ini with the old bytes on a full disk; where that cannot be
    // prepared, the rest of the test is skipped.
    testing_support::TVollerOrdner voll({{"setup.ini", vorher}});
    if (!voll.Bereit())
        GTEST_SKIP() << voll.Grund().toStdString();
    // Pointing ORVO_HOME at the full folder makes the saves target its setup.ini, the file checked
    // below.
    TSuiteOrdner suite(voll.Pfad());
    for (const Fall &f : faelle)
        pruefen(f, voll.Pfad() + "/setup.ini", TSchreibUrsache::DatentraegerVoll, "Der Datenträger ist voll");
}

// The start writes down the database path it opened for the tools; when
// setup.ini cannot take it, the database stays open, the file stays as it
// was and the user is told why.
TEST_F(SettingsTest, ADatabasePathTheStartCannotWriteDownIsTold)
{
    struct Fall {
        const char *name;
        QByteArray datenpfad;   // the line in setup.ini
        QString geoeffnet;      // the file that opens
    };
    const Fall faelle[] = {
        {"no path set yet", "DATENPFAD=?\r\n", DefaultCompetitionDatabasePath()},
        {"the install folder's database", "DATENPFAD=/srv/fehlt/sport.mdb\r\n", "/opt/orvo/daten/sport.mdb"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Only the DATENPFAD line differs from the large file.
        const QByteArray vorher = GrosseSetupIni().replace("DATENPFAD=/srv/orvo/daten/sport.mdb\r\n", f.datenpfad);
        {
            QFile datei(SettingsFileName());
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(vorher);
        }
        testing_support::ScriptedMessages messages;
        TSettingsLoadResult r;
        {
            testing_support::TDateiGrenze grenze(2048);
            // The opener succeeds only for the expected file; the 2048-byte limit makes writing
            // its path into the large setup.ini fail.
            r = LoadSettings(setupdat, messages, [&](const QString &pfad, bool) { return pfad == f.geoeffnet; },
                             [this] { return m_db; }, true, "/opt/orvo/", 2026);
        }
        EXPECT_TRUE(r.databaseOpen);
        EXPECT_EQ(setupdat.Datenbankdatei, f.geoeffnet);
        // The file keeps all its bytes, so no partial write is left behind.
        EXPECT_EQ(fileBytes(SettingsFileName()), vorher);
        ASSERT_FALSE(messages.texts.isEmpty());
        // The message is the database notice followed by the standard text for a file too large
        // (EFBIG) in a fixed place.
        EXPECT_EQ(messages.texts.at(0),
                  "Die Datenbank \"" + f.geoeffnet + "\" ist geöffnet, ihr Pfad konnte aber nicht in die Einstellungen "
                  "eingetragen werden.\n" + SchreibFehlerAus(SettingsFileName(), EFBIG).Text(TSpeicherort::Fest));
        EXPECT_FALSE(messages.texts.at(0).contains("anderen Speicherort")) << "setup.ini has its one place";
    }
}

// The window's OK when setup.ini cannot be written: the message names the
// file and the cause, nothing is called saved, and the window stays open
// with what was entered, so that OK saves once there is room.
TEST_F(SettingsTest, WindowKeepsItsEntriesWhenSetupIniCannotBeWritten)
{
    const QByteArray vorher = GrosseSetupIni();
    {
        QFile datei(SettingsFileName());
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(vorher);
    }
    testing_support::ScriptedMessages messages;
    // Runs once with an open database and once without; the setup.ini failure must look the same
    // either way.
    for (const bool mitDatenbank : {true, false}) {
        SCOPED_TRACE(mitDatenbank ? "database open" : "no database");
        messages.Reset();
        TFormsetupAuswertung form([this, mitDatenbank] { return mitDatenbank ? m_db : QSqlDatabase(); }, setupdat,
                                  setupdatausw, messages);
        form.FillFromSettings();
        form.show();
        auto *iban = form.findChild<QWidget *>("TabBank")->findChildren<QLineEdit *>().at(2);
        auto *ok = form.findChild<QPushButton *>("BitBtnUebernehmen");
        ASSERT_TRUE(ok);
        // A valid sport year, so only the save itself can fail.
        form.findChild<QWidget *>("Setupanm")->findChildren<QLineEdit *>().at(0)->setText("2026");
        // A valid IBAN typed in groups of four; once stored it must be without blanks.
        iban->setText("DE89 3704 0044 0532 0130 00");
        {
            testing_support::TDateiGrenze grenze(2048);
            // OK is pressed while the limit holds; the limit ends with the block.
            ok->click();
        }
        ASSERT_FALSE(messages.texts.isEmpty());
        EXPECT_TRUE(messages.texts.at(0).startsWith("Die Einstellungen konnten nicht gespeichert werden.\nDie Datei \"" +
                                                     QDir::toNativeSeparators(SettingsFileName()) + "\""))
            << messages.texts.at(0).toStdString();
        EXPECT_TRUE(messages.texts.at(0).contains("größer, als an diesem Speicherort erlaubt"));
        // No part may be reported as stored.
        EXPECT_TRUE(messages.texts.filter("übrigen Einstellungen sind gespeichert").isEmpty())
            << messages.texts.join(" | ").toStdString();
        EXPECT_EQ(fileBytes(SettingsFileName()), vorher);
        EXPECT_TRUE(form.isVisible()) << "the window stays open";
        EXPECT_EQ(iban->text(), "DE89 3704 0044 0532 0130 00");

        // With room again, OK saves and closes.
        messages.Reset();
        // Without the limit, the same entries save and the window closes.
        ok->click();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(TIniFile(SettingsFileName()).ReadString("BANKVERBINDUNG", "IBAN", ""), "DE89370400440532013000");
        ASSERT_TRUE(TIniFile(SettingsFileName()).WriteString("BANKVERBINDUNG", "IBAN", "DE02120300000000202051"));
        // The large original is put back so the second round starts from the same bytes.
        QFile datei(SettingsFileName());
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(vorher);
    }
}

// "Alles übenehmen" when one part of the settings cannot be stored. A
// setup.ini the disk refuses (full, or over the file-size limit) while the
// database has room: nothing is stored, not the event's title either, the
// message says so and its advice fits a settings file (no other place to
// choose). A database that refuses the write while setup.ini can be written:
// setup.ini is stored, the event settings are not, and the message names
// both. What was not stored is not in use either.
TEST_F(SettingsTest, TheWindowTellsWhatItStoredWhenOnePartIsRefused)
{
    exec("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('TITEL', 'Königsschießen 2026')");
    // A second connection opens the same file read-only; writes through it fail, which makes the
    // database the part that refuses. The connection stays registered after the block.
    const QString leseName = m_name + "-lesen";
    {
        QSqlDatabase lesen = QSqlDatabase::addDatabase("QSQLITE", leseName);
        lesen.setDatabaseName(m_db.databaseName());
        lesen.setConnectOptions("QSQLITE_OPEN_READONLY");
        ASSERT_TRUE(lesen.open());
    }
    const QByteArray vorher = GrosseSetupIni();
    const QString neuerOrdner = testing_support::FreshFolder("settings-export");
    enum class Teil { IniVoll, IniZuGross, DatenbankSchreibgeschuetzt };
    struct Fall {
        const char *name;
        Teil teil;
    };
    const Fall faelle[] = {
        {"setup.ini over the file-size limit", Teil::IniZuGross},
        {"setup.ini on a full disk", Teil::IniVoll},
        {"database refuses the write", Teil::DatenbankSchreibgeschuetzt},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        std::optional<testing_support::TVollerOrdner> voll;
        std::optional<TSuiteOrdner> suite;
        if (f.teil == Teil::IniVoll) {
            // For the full disk, the settings live in the full folder through ORVO_HOME. If that
            // folder cannot be prepared, only this case is skipped and the others still run.
            voll.emplace(std::vector<std::pair<QString, QByteArray>>{{"setup.ini", vorher}});
            if (!voll->Bereit()) {
                std::cout << "[ SKIPPED  ] " << f.name << ": " << voll->Grund().toStdString() << "\n";
                continue;
            }
            suite.emplace(voll->Pfad());
        } else {
            QFile datei(SettingsFileName());
            ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
            datei.write(vorher);
        }
        // Both setup.ini cases give the window the writable database, so only the file refuses;
        // the database case gives it the read-only connection.
        const bool iniVerweigert = f.teil != Teil::DatenbankSchreibgeschuetzt;
        TSetupdat s;
        LoadIniSettings(s);
        s.VeranstaltungsTitel = "Königsschießen 2026";
        tSetupdatausw d;
        // alt keeps the values from before the window, to show that a refused save changes none of
        // them.
        const TSetupdat alt = s;
        testing_support::ScriptedMessages messages;
        QSqlDatabase verbindung = iniVerweigert ? m_db : QSqlDatabase::database(leseName);
        TFormsetupAuswertung form([&] { return verbindung; }, s, d, messages);
        form.FillFromSettings();
        form.show();
        QTabBar *reiter = form.Tabs()->tabBar();
        // The tab is opened by a mouse click on its caption, as a user would open it.
        QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(TFormsetupAuswertung::TabMeisterschaft).center());
        const auto eingaben = form.findChild<QWidget *>("TabSheet4")->findChildren<QLineEdit *>();
        // The tab holds exactly two line edits: the first gets new text, the second the new export
        // folder.
        ASSERT_EQ(eingaben.size(), 2);
        for (const auto &[eingabe, text] : {std::pair{eingaben.at(0), QString("Vereinsmeisterschaft 2026")},
                                            std::pair{eingaben.at(1), neuerOrdner}}) {
            QTest::mouseClick(eingabe, Qt::LeftButton);
            // selectAll before typing makes the typed text replace the old value.
            eingabe->selectAll();
            QTest::keyClicks(eingabe, text);
        }
        auto *ok = form.findChild<QPushButton *>("BitBtnUebernehmen");
        ASSERT_TRUE(ok);
        {
            std::optional<testing_support::TDateiGrenze> grenze;
            if (f.teil == Teil::IniZuGross)
                grenze.emplace(2048);
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        auto titel = [this] {
            QSqlQuery q(m_db);
            q.exec("SELECT Wert_str FROM Veranstaltung WHERE Option = 'TITEL'");
            return q.next() ? q.value(0).toString() : QString();
        };
        // In every case the stored title stays: with setup.ini refused nothing is saved, and the
        // read-only connection cannot write.
        EXPECT_EQ(titel(), "Königsschießen 2026") << "the event's title stays";
        EXPECT_EQ(s.VeranstaltungsTitel, "Königsschießen 2026");
        // Only the TITEL row inserted above exists, so no other option was written either.
        EXPECT_EQ(rows(), 1) << "no other event option either";
        ASSERT_EQ(messages.texts.size(), 1) << messages.texts.join(" | ").toStdString();
        const QString meldung = messages.texts.at(0);
        if (iniVerweigert) {
            // setup.ini refused: the file, the export folder and the window's entries stay, and
            // the message ends saying nothing was stored.
            EXPECT_EQ(fileBytes(SettingsFileName()), vorher);
            EXPECT_EQ(s.Exportverzeichnis, alt.Exportverzeichnis);
            EXPECT_TRUE(meldung.startsWith("Die Einstellungen konnten nicht gespeichert werden.\nDie Datei \"" +
                                           QDir::toNativeSeparators(SettingsFileName()) + "\""))
                << meldung.toStdString();
            EXPECT_TRUE(meldung.contains(f.teil == Teil::IniVoll
                                             ? "Der Datenträger ist voll. Schaffen Sie dort Platz und speichern Sie "
                                               "dann erneut."
                                             : "größer, als an diesem Speicherort erlaubt"))
                << meldung.toStdString();
            EXPECT_FALSE(meldung.contains("anderen Speicherort")) << meldung.toStdString();
            EXPECT_TRUE(meldung.endsWith("Es wurde keine Einstellung gespeichert; es gelten weiter die bisherigen."))
                << meldung.toStdString();
            EXPECT_TRUE(form.isVisible()) << "the window keeps what was entered";
            EXPECT_EQ(eingaben.at(0)->text(), "Vereinsmeisterschaft 2026");
        } else {
            // Database refused: setup.ini holds the new export folder, which is in use at once,
            // and the message names the event part as not stored and the rest as stored.
            EXPECT_EQ(TIniFile(SettingsFileName()).ReadString("FILENAMES", "EXPPFAD", ""), neuerOrdner);
            EXPECT_EQ(s.Exportverzeichnis, neuerOrdner);
            EXPECT_TRUE(meldung.startsWith("Die Einstellungen der Veranstaltung (Titel, Sportjahr, Anmeldung, "
                                           "Sortierung) konnten nicht gespeichert werden; es gelten weiter die "
                                           "bisherigen.\n"))
                << meldung.toStdString();
            EXPECT_TRUE(meldung.contains("schreibgeschützt")) << meldung.toStdString();
            EXPECT_TRUE(meldung.endsWith("\nDie übrigen Einstellungen sind gespeichert.")) << meldung.toStdString();
        }
        form.close();
    }
    // No handle on the read-only connection remains by now, so it can be removed.
    QSqlDatabase::removeDatabase(leseName);
}

TEST_F(SettingsTest, LoadSettingsOpensConfiguredPathThenInstallFallback)
{
    // The configured path does not open, so the install folder's database is tried next.
    TIniFile(SettingsFileName()).WriteString("FILENAMES", "DATENPFAD", "/srv/fehlt/sport.mdb");
    QStringList tried;
    // Records each path tried together with whether failure is to be reported, and opens only
    // files under /opt/orvo/.
    auto open = [&](const QString &path, bool report) {
        tried << path + (report ? " (melden)" : " (still)");
        return path.startsWith("/opt/orvo/");
    };
    testing_support::ScriptedMessages messages;
    const auto result = LoadSettings(setupdat, messages, open, [this] { return m_db; }, true, "/opt/orvo/", 2026);
    EXPECT_TRUE(result.databaseOpen);
    // The configured path is tried without reporting; only the fallback reports a failure.
    EXPECT_EQ(tried, (QStringList{"/srv/fehlt/sport.mdb (still)", "/opt/orvo/daten/sport.mdb (melden)"}));
    EXPECT_EQ(setupdat.Datenbankdatei, "/opt/orvo/daten/sport.mdb");
    // The path that opened replaces the configured one in setup.ini.
    EXPECT_EQ(TIniFile(SettingsFileName()).ReadString("FILENAMES", "DATENPFAD", ""), "/opt/orvo/daten/sport.mdb");

    // Without a fallback that opens: "Keine Datenbank gefunden".
    messages.texts.clear();
    // Nothing opens and the first-start flag is false; the only message expected is "Keine
    // Datenbank gefunden".
    const auto none = LoadSettings(setupdat, messages, [](const QString &, bool) { return false; }, [this] { return m_db; }, false,
                                   "/opt/leer/", 2026);
    EXPECT_FALSE(none.databaseOpen);
    EXPECT_EQ(messages.texts, QStringList{"Keine Datenbank gefunden"});
    EXPECT_EQ(setupdat.AktuellesSportjahr, 2001) << "event fields keep their empty values";
}

TEST_F(SettingsTest, SportYearWarning)
{
    // Equal years give no warning; otherwise the warning names both years.
    EXPECT_EQ(SportjahrWarnung(2026, 2026), "");
    EXPECT_EQ(SportjahrWarnung(2025, 2026),
              "ACHTUNG! Eingestelltes Sportjahr 2025 stimmt nicht mit aktuellem Jahr 2026 laut Computerdatum überein!");
}

TEST_F(SettingsTest, WindowTakesOverAndRefusesANonNumericSportYear)
{
    testing_support::ScriptedMessages messages;
    TFormsetupAuswertung form([this] { return m_db; }, setupdat, setupdatausw, messages);
    form.FillFromSettings();
    // The window title, the six tabs, and the help topic that follows the tab in front.
    EXPECT_EQ(form.windowTitle(), "Grundeinstellungen");
    EXPECT_EQ(form.Tabs()->count(), 6);
    EXPECT_EQ(form.HelpTopic(), "Setup_Schussbild");
    form.Tabs()->setCurrentIndex(TFormsetupAuswertung::TabBank);
    EXPECT_EQ(form.HelpTopic(), "Setup_Bankverbindung");
    auto *year = form.findChild<QWidget *>("Setupanm")->findChildren<QLineEdit *>().at(0);
    auto *club = form.findChild<QWidget *>("Setupanm")->findChildren<QLineEdit *>().at(1);
    auto *holder = form.findChild<QWidget *>("TabBank")->findChildren<QLineEdit *>().at(0);
    auto *iban = form.findChild<QWidget *>("TabBank")->findChildren<QLineEdit *>().at(2);
    auto *port = form.findChild<QWidget *>("TabSheet3")->findChild<QComboBox *>();
    auto *takeOver = form.findChild<QPushButton *>("BitBtnUebernehmen");
    ASSERT_TRUE(takeOver && port);

    // Every field is checked first: a refused one keeps the window open on
    // its tab and stores nothing, neither in "setup.ini" nor in the event.
    struct Refused { const char *label; QString year, port, message; const char *tab; };
    // Each refused case carries its message and the tab its field sits on; all other fields hold
    // valid values, so only this one field can stop the save.
    const Refused refused[] = {
        {"sport year", "zwanzig", "3", "Sportjahr ist keine Zahl!", "Setupanm"},
        {"port", "2026", "drei",
         "\"drei\" ist weder eine COM-Nummer noch eine serielle Schnittstelle dieses Computers.\n"
         "Geben Sie eine COM-Nummer von 1 bis 15 oder den Pfad der Schnittstelle an (zum Beispiel /dev/ttyUSB0).",
         "TabSheet3"},
    };
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.label);
        messages.Reset();
        form.show();
        // Starting on the bank tab shows that a refusal switches to the tab of the refused field.
        form.Tabs()->setCurrentIndex(TFormsetupAuswertung::TabBank);
        year->setText(r.year);
        port->setCurrentText(r.port);
        club->setText("4711");
        holder->setText("SV Grünwald");
        iban->setText("DE02120300000000202051");
        takeOver->click();
        EXPECT_EQ(messages.texts, QStringList{r.message});
        EXPECT_TRUE(form.isVisible()) << "the window stays open";
        EXPECT_EQ(form.Tabs()->currentWidget()->objectName(), r.tab);
        // TakeOver reports the refusal as false.
        EXPECT_FALSE(form.TakeOver());
        // SetUp removed setup.ini, so its absence shows nothing was written.
        EXPECT_FALSE(QFile::exists(SettingsFileName())) << "nothing in setup.ini";
        EXPECT_EQ(rows(), 0) << "no event option";
        EXPECT_EQ(setupdat.EigeneVereinsnr, "");
        EXPECT_EQ(setupdat.KontoIban, "");
    }

    // All fields sound: stored, the account holder as typed (cleaned only
    // when a SEPA file is written), and the window closes.
    messages.Reset();
    year->setText("2026");
    port->setCurrentText("3");
    takeOver->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(setupdat.AktuellesSportjahr, 2026);
    // No option rows existed before, so exactly the thirteen saved ones are there.
    EXPECT_EQ(rows(), 13);
    // The device was never changed, so its default KR30U is written.
    EXPECT_EQ(TIniFile(SettingsFileName()).ReadString("Hardware", "Ringlesegeraete", ""), "KR30U");
    TSetupdat reloaded;
    LoadIniSettings(reloaded);
    // The umlaut in the holder's name stays as typed.
    EXPECT_EQ(reloaded.KontoInhaber, "SV Grünwald");
    EXPECT_EQ(reloaded.KontoIban, "DE02120300000000202051");
    EXPECT_EQ(setupdat.EigeneVereinsnr, "4711");
}

// The port of the ring-reading machine as Linux names it: a number of the
// box, or a device of this computer (a pseudo-terminal and a link to one
// included) is stored; anything else is named in a message and nothing is
// stored. The box shows a device path whole.
TEST_F(SettingsTest, PortTypedIntoTheMachineTabIsCheckedBeforeItIsStored)
{
    // PortFaelle prepares port inputs in the folder, among them a pseudo-terminal and a link to
    // one. Each input comes with the value to be stored, or with an empty stored value and the
    // expected message.
    PortFaelle faelle(testing_support::FreshFolder("settings-ports"));
    ASSERT_TRUE(faelle.ok());
    testing_support::ScriptedMessages messages;
    TFormsetupAuswertung form([this] { return m_db; }, setupdat, setupdatausw, messages);
    auto *tab = form.findChild<QWidget *>("TabSheet3");
    auto *port = tab->findChild<QComboBox *>("ComboComport");
    auto *takeOver = form.findChild<QPushButton *>("BitBtnUebernehmen");
    ASSERT_TRUE(port && takeOver);

    auto setupIni = [] { return QFile::exists(SettingsFileName()) ? fileBytes(SettingsFileName()) : QByteArray(); };
    // The cases accept COM numbers up to kHoechsteComNummer.
    for (const TPortFall &f : faelle.Faelle(kHoechsteComNummer)) {
        SCOPED_TRACE(f.eingabe.toStdString());
        messages.Reset();
        form.FillFromSettings();
        form.show();
        form.Tabs()->setCurrentWidget(tab);
        const QByteArray vorher = setupIni();
        const QString portVorher = setupdatausw.ComPortEinstellung();
        port->lineEdit()->selectAll();
        // Select-all and Delete empty the editable box before the case's text is typed.
        QTest::keyClick(port->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(port->lineEdit(), f.eingabe);
        takeOver->click();
        // An empty stored value marks an input that must be refused.
        if (f.gespeichert.isEmpty()) {
            ASSERT_EQ(messages.texts.size(), 1);
            EXPECT_TRUE(messages.texts[0].contains(f.meldung)) << messages.texts[0].toStdString();
            EXPECT_TRUE(form.isVisible()) << "the window stays open";
            EXPECT_EQ(form.Tabs()->currentWidget(), tab);
            EXPECT_EQ(setupIni(), vorher) << "nothing in setup.ini";
            EXPECT_EQ(setupdatausw.ComPortEinstellung(), portVorher);
            EXPECT_EQ(port->currentText(), f.eingabe) << "what was typed stays to be mended";
        } else {
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(TIniFile(SettingsFileName()).ReadString("Hardware", "Comport", ""), f.gespeichert);
            EXPECT_EQ(setupdatausw.ComPortEinstellung(), f.gespeichert);
            tSetupdatausw gelesen;
            LoadDisplaySettings(gelesen);
            EXPECT_EQ(gelesen.ComPortEinstellung(), f.gespeichert);
            // Opened again, the box shows the stored port.
            form.FillFromSettings();
            // FillFromSettings reloads the box from the stored setting, so it must show the stored
            // text.
            EXPECT_EQ(port->currentText(), f.gespeichert);
        }
    }

    // The box shows a device path whole.
    form.FillFromSettings();
    form.show();
    form.Tabs()->setCurrentWidget(tab);
    QApplication::processEvents();
    for (const QString &pfad : {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/pts/12"),
                                QStringLiteral("/tmp/ringlesegeraet")}) {
        port->setEditText(pfad);
        // The edit area must be at least the text's advance plus 4 pixels, so no character of the
        // path is cut off.
        EXPECT_GE(port->lineEdit()->contentsRect().width(), port->lineEdit()->fontMetrics().horizontalAdvance(pfad) + 4)
            << pfad.toStdString();
    }
    // The window's preferred width still fits a 1366-pixel screen.
    EXPECT_LE(form.sizeHint().width(), 1366);

    // "suche" names the devices present and offers them first in the box;
    // the port typed stays.
    messages.Reset();
    port->setEditText(faelle.pty());
    // The search button reports the devices found and refills the list.
    form.findChild<QPushButton *>("ButtonSuche")->click();
    const QStringList geraete = VerfuegbareSchnittstellen();
    EXPECT_EQ(messages.texts, QStringList{SchnittstellenMeldung(geraete, kHoechsteComNummer)});
    for (int i = 0; i < geraete.size(); ++i)
        EXPECT_EQ(port->itemText(i), geraete[i]);
    // After the devices come the COM numbers starting at 1, so the count is the number of devices
    // plus kHoechsteComNummer.
    EXPECT_EQ(port->itemText(int(geraete.size())), "1");
    EXPECT_EQ(port->count(), geraete.size() + kHoechsteComNummer);
    EXPECT_EQ(port->currentText(), faelle.pty());
    // reject closes the window without saving.
    form.reject();
}

// The own account for the prize payout: an IBAN typed in groups of four, as
// printed on a bank statement, is stored whole and without blanks; a wrong
// one is refused before anything is stored.
TEST_F(SettingsTest, IbanTypedInGroupsIsStoredWholeAndAWrongOneRefused)
{
    testing_support::ScriptedMessages messages;
    TFormsetupAuswertung form([this] { return m_db; }, setupdat, setupdatausw, messages);
    form.FillFromSettings();
    form.show();
    form.Tabs()->setCurrentIndex(TFormsetupAuswertung::TabBank);
    auto *iban = form.findChild<QWidget *>("TabBank")->findChildren<QLineEdit *>().at(2);
    auto *takeOver = form.findChild<QPushButton *>("BitBtnUebernehmen");
    ASSERT_TRUE(takeOver);

    struct Fall { const char *getippt; const char *meldung; };
    // The first has a wrong last digit and the second is one character short of 22; the message
    // quotes the text as typed, blanks included.
    const Fall faelle[] = {
        {"DE02 1203 0000 0000 2020 52", "IBAN-Nr: \"DE02 1203 0000 0000 2020 52\" ist keine gültige IBAN."},
        {"DE0212030000000020205", "IBAN-Nr: \"DE0212030000000020205\" ist keine gültige IBAN."},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.getippt);
        messages.Reset();
        iban->clear();
        QTest::keyClicks(iban, QString::fromUtf8(f.getippt));
        takeOver->click();
        EXPECT_EQ(messages.texts, QStringList{QString::fromUtf8(f.meldung)});
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(QFile::exists(SettingsFileName())) << "nothing in setup.ini";
        EXPECT_EQ(setupdat.KontoIban, "");
    }
    // Longer than the 22 characters the setting holds: refused whole, never cut.
    messages.Reset();
    iban->clear();
    // 27 characters, five more than the 22 the setting holds.
    QTest::keyClicks(iban, "DE0212030000000020205112345");
    takeOver->click();
    EXPECT_EQ(messages.texts, QStringList{IbanPasstNichtMeldung("DE0212030000000020205112345")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(setupdat.KontoIban, "");

    messages.Reset();
    iban->clear();
    // Lower-case letters and blanks are accepted; the stored IBAN is the 22 characters in upper
    // case without blanks.
    QTest::keyClicks(iban, "de02 1203 0000 0000 2020 51");
    takeOver->click();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(setupdat.KontoIban, "DE02120300000000202051");
    TSetupdat reloaded;
    LoadIniSettings(reloaded);
    EXPECT_EQ(reloaded.KontoIban, "DE02120300000000202051");
}

TEST_F(SettingsTest, EveryTabCaptionIsShownWholeOnALaptopScreen)
{
    testing_support::ScriptedMessages messages;
    TFormsetupAuswertung form([this] { return m_db; }, setupdat, setupdatausw, messages);
    form.FillFromSettings();
    form.show();
    QApplication::processEvents();
    QTabBar *bar = form.Tabs()->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        // Each tab must lie wholly inside the bar and be at least as wide as its caption.
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << "the tab lies beyond the window's edge";
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
    }
    // 1366 × 768 is the laptop screen the window must fit.
    EXPECT_LE(form.width(), 1366);
    EXPECT_LE(form.height(), 768);
}

// F1 in the settings opens the topic of the tab in front, as its help button.
TEST_F(SettingsTest, F1OpensTheTopicOfTheShownTab)
{
    testing_support::ScriptedMessages messages;
    // The help key filter passes each topic to messages, which records it.
    THilfeTaste taste(nullptr, [&](const QString &thema) { messages.ShowHelpTopic(thema); });
    // Installed on the application, the filter sees F1 wherever the focus is.
    qApp->installEventFilter(&taste);
    TFormsetupAuswertung form([this] { return m_db; }, setupdat, setupdatausw, messages);
    form.FillFromSettings();
    form.show();
    for (int tab : {TFormsetupAuswertung::TabBank, TFormsetupAuswertung::TabMeisterschaft}) {
        form.Tabs()->setCurrentIndex(tab);
        QWidget *feld = form.Tabs()->currentWidget()->findChildren<QLineEdit *>().at(0);
        // F1 goes to a line edit of the shown tab, so the topic must come from the tab in front.
        QTest::keyClick(feld, Qt::Key_F1);
    }
    EXPECT_EQ(messages.helpTopics, (QStringList{"Setup_Bankverbindung", "Setup_Meisterschaft"}));
    // The filter is removed from the application before taste is destroyed at the end of the test.
    qApp->removeEventFilter(&taste);
}

TEST_F(SettingsTest, F3TakesTheChosenClubNumber)
{
    testing_support::ScriptedMessages messages;
    TFormsetupAuswertung form([this] { return m_db; }, setupdat, setupdatausw, messages);
    form.FillFromSettings();
    auto *page = form.findChild<QWidget *>("Setupanm");
    QPushButton *f3 = nullptr;
    for (QPushButton *b : page->findChildren<QPushButton *>())
        if (b->text() == "F3")
            f3 = b;
    ASSERT_TRUE(f3);
    // Without a club picker, the F3 button is hidden.
    EXPECT_TRUE(f3->isHidden()) << "no club selection: no button";
    QString asked;
    // The picker receives the current club number and returns the chosen one; setting a picker
    // shows F3.
    form.SetClubPicker([&asked](const QString &current) { asked = current; return QString("004711"); });
    EXPECT_FALSE(f3->isHidden());
    QLineEdit *club = page->findChildren<QLineEdit *>().at(1);
    club->setText("0047");
    form.PickClub();
    EXPECT_EQ(asked, "0047");
    EXPECT_EQ(club->text(), "004711");
    // An empty result stands for a cancelled selection.
    form.SetClubPicker([](const QString &) { return QString(); });
    form.PickClub();
    EXPECT_EQ(club->text(), "004711") << "a cancelled selection keeps the number";
}
