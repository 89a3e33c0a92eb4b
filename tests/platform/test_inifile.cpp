#include "platform/inifile.h"
#include "platform/legacytext.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A setup file as an old installation leaves it: mixed case, comments,
// ';' and ',' inside values, umlauts in Windows-1252, blanks around '='.
const QByteArray kHandWritten =
    "; Einstellungen\r\n"
    "[DRUCKOPT]\r\n"
    "Drucker1=HP LaserJet 4, Schacht 2; rechts\r\n"
    "  Kopien = 2  \r\n"
    "\r\n"
    "[Filenames]\r\n"
    "DatenPfad=C:\\Programme\\Orvo\\daten\\sport.mdb\r\n"
    "Titel=\"  Sch\xFCtzenfest M\xFCllheim  \"\r\n"
    "Verein=Sch\xFCtzengilde \xE4\xF6\xFC\xDF e.V.\r\n"
    "\r\n"
    "[Leer]\r\n";

} // namespace

TEST(IniFile, ReadsWithWindowsRules)
{
    const QString path = testing_support::FreshFolder("ini") + "/setup.ini";
    writeAll(path, kHandWritten);
    TIniFile ini(path);
    struct Case { const char *section, *key, *expected; };
    const Case cases[] = {
        {"druckopt", "DRUCKER1", "HP LaserJet 4, Schacht 2; rechts"},
        {"DRUCKOPT", "kopien", "2"},
        {"FILENAMES", "datenpfad", "C:\\Programme\\Orvo\\daten\\sport.mdb"},
        {"FILENAMES", "Titel", "  Schützenfest Müllheim  "},
        {"FILENAMES", "Verein", "Schützengilde äöüß e.V."},
        {"FILENAMES", "fehlt", "<default>"},
        {"Unbekannt", "x", "<default>"},
        {"Einstellungen", "x", "<default>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    EXPECT_EQ(ini.ReadInteger("DRUCKOPT", "Kopien", 0), 2);
    EXPECT_EQ(ini.ReadInteger("DRUCKOPT", "Drucker1", 7), 7);
    EXPECT_TRUE(ini.SectionExists("leer"));
    EXPECT_EQ(ini.ReadSection("druckopt"), (QStringList{"Drucker1", "Kopien"}));
}

TEST(IniFile, UpdatesOneKeyAndKeepsEveryOtherByte)
{
    const QString path = testing_support::FreshFolder("ini") + "/setup.ini";
    writeAll(path, kHandWritten);
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("filenames", "DATENPFAD", "/srv/daten/sport.mdb"));
    QByteArray expected = kHandWritten;
    expected.replace("DatenPfad=C:\\Programme\\Orvo\\daten\\sport.mdb", "DatenPfad=/srv/daten/sport.mdb");
    EXPECT_EQ(readAll(path), expected);

    // A new key goes to the end of its section, before the blank line.
    ASSERT_TRUE(ini.WriteString("DRUCKOPT", "Schacht", "Upper"));
    expected.replace("  Kopien = 2  \r\n", "  Kopien = 2  \r\nSchacht=Upper\r\n");
    EXPECT_EQ(readAll(path), expected);

    // A new section is appended; umlauts are written in Windows-1252.
    ASSERT_TRUE(ini.WriteString("Rangliste", "Überschrift", "Größte Ringzahl"));
    expected += "[Rangliste]\r\n\xDC" "berschrift=Gr\xF6\xDF" "te Ringzahl\r\n";
    EXPECT_EQ(readAll(path), expected);
    EXPECT_EQ(ini.ReadString("RANGLISTE", "überschrift", ""), QStringLiteral("Größte Ringzahl"));
}

TEST(IniFile, MissingFileReadsDefaultsAndIsCreatedOnWrite)
{
    const QString path = testing_support::FreshFolder("ini") + "/neu.ini";
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "b", "d"), "d");
    EXPECT_FALSE(ini.SectionExists("A"));
    ASSERT_TRUE(ini.WriteBool("A", "b", true));
    ASSERT_TRUE(ini.WriteInteger("A", "c", -5));
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nb=1\r\nc=-5\r\n"));
    EXPECT_TRUE(ini.ReadBool("a", "B", false));
    ASSERT_TRUE(ini.DeleteKey("a", "b"));
    EXPECT_FALSE(ini.ValueExists("A", "b"));
    ASSERT_TRUE(ini.EraseSection("a"));
    EXPECT_EQ(readAll(path), QByteArray());
}

// A file read once is not read again while it is unchanged; a change by
// another object, by another program in place (same size) or its removal is
// seen by the next read.
TEST(IniFile, SeesEveryChangeOfTheFile)
{
    const QString path = testing_support::FreshFolder("ini") + "/setup.ini";
    writeAll(path, "[A]\r\nb=1\r\n");
    TIniFile leser(path);
    EXPECT_EQ(leser.ReadString("A", "b", ""), "1");

    TIniFile schreiber(path);
    ASSERT_TRUE(schreiber.WriteString("A", "b", "2"));
    EXPECT_EQ(leser.ReadString("A", "b", ""), "2");

    writeAll(path, "[A]\r\nb=3\r\n");   // in place, same size
    EXPECT_EQ(leser.ReadString("A", "b", ""), "3");

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(leser.ReadString("A", "b", "weg"), "weg");
}

TEST(IniFile, BatchReadsOnceAndWritesOnceWholeOrNotAtAll)
{
    const QString path = testing_support::FreshFolder("ini") + "/setup.ini";
    writeAll(path, kHandWritten);
    TIniFile ini(path);
    ini.BeginBatch();
    ASSERT_TRUE(ini.InBatch());
    ASSERT_TRUE(ini.WriteString("filenames", "DATENPFAD", "/srv/daten/sport.mdb"));
    ASSERT_TRUE(ini.DeleteKey("DRUCKOPT", "kopien"));
    ASSERT_TRUE(ini.WriteString("Neu", "a", "1"));
    // The batch sees its own changes; the file does not, until the commit.
    EXPECT_EQ(ini.ReadString("FILENAMES", "datenpfad", ""), "/srv/daten/sport.mdb");
    EXPECT_FALSE(ini.ValueExists("DRUCKOPT", "Kopien"));
    EXPECT_EQ(readAll(path), kHandWritten);
    ASSERT_TRUE(ini.CommitBatch());
    EXPECT_FALSE(ini.InBatch());
    QByteArray expected = kHandWritten;
    expected.replace("DatenPfad=C:\\Programme\\Orvo\\daten\\sport.mdb", "DatenPfad=/srv/daten/sport.mdb");
    expected.replace("  Kopien = 2  \r\n", "");
    expected += "[Neu]\r\na=1\r\n";
    EXPECT_EQ(readAll(path), expected);

    // Discarded changes never reach the file.
    ini.BeginBatch();
    ASSERT_TRUE(ini.EraseSection("Neu"));
    ini.DiscardBatch();
    EXPECT_EQ(readAll(path), expected);

    // A batch from an empty file replaces the file at the commit.
    ini.BeginBatch(true);
    EXPECT_FALSE(ini.SectionExists("DRUCKOPT"));
    ASSERT_TRUE(ini.WriteString("A", "b", "c"));
    ASSERT_TRUE(ini.CommitBatch());
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nb=c\r\n"));

    // A batch that cannot be written reports it.
    TIniFile gesperrt("/proc/orvo-nicht-schreibbar/setup.ini");
    gesperrt.BeginBatch();
    ASSERT_TRUE(gesperrt.WriteString("A", "b", "c"));
    EXPECT_FALSE(gesperrt.CommitBatch());
}

TEST(IniFile, ManyKeysAtOnceWriteAsOneAfterTheOther)
{
    // Existing keys in another case, a key given twice, new keys before the
    // section's trailing blank line, a comment line, a section that is new.
    const TIniFile::TWerte werte = {{"kopien", "3"},     {"Neu1", "a"},     {"DRUCKER1", "Laser"},
                                    {"Neu2", "b"},       {"Neu1", "c"},     {"Schacht", " 2 "}};
    const TIniFile::TWerte anderer = {{"x", "1"}, {"y", "2"}};
    const QString ordner = testing_support::FreshFolder("ini");
    for (const bool batch : {false, true}) {
        const QString einzeln = ordner + "/einzeln.ini";
        const QString gesammelt = ordner + "/gesammelt.ini";
        writeAll(einzeln, kHandWritten);
        writeAll(gesammelt, kHandWritten);
        TIniFile a(einzeln);
        for (const auto &[key, value] : werte)
            ASSERT_TRUE(a.WriteString("Druckopt", key, value));
        for (const auto &[key, value] : anderer)
            ASSERT_TRUE(a.WriteString("Neu", key, value));
        TIniFile b(gesammelt);
        if (batch)
            b.BeginBatch();
        ASSERT_TRUE(b.WriteStrings("Druckopt", werte));
        ASSERT_TRUE(b.WriteStrings("Neu", anderer));
        if (batch) {
            ASSERT_TRUE(b.CommitBatch());
        }
        EXPECT_EQ(readAll(gesammelt), readAll(einzeln)) << "batch " << batch;
        EXPECT_EQ(b.ReadString("DRUCKOPT", "neu1", ""), "c");
    }
}

TEST(IniFile, WriteToUnwritableFolderReportsFailure)
{
    TIniFile ini("/proc/orvo-nicht-schreibbar/setup.ini");
    EXPECT_FALSE(ini.WriteString("A", "b", "c"));
    EXPECT_EQ(ini.LetzterFehler().Ursache, TSchreibUrsache::OrdnerFehlt);
}

namespace {

// Every kind of write of the class, each changing the file.
struct Schreibart {
    const char *name;
    std::function<bool(TIniFile &)> schreiben;
};
const Schreibart kSchreibarten[] = {
    {"WriteString", [](TIniFile &i) { return i.WriteString("FILENAMES", "DATENPFAD", "/srv/sport.mdb"); }},
    {"WriteInteger", [](TIniFile &i) { return i.WriteInteger("Neu", "Zahl", 7); }},
    {"WriteBool", [](TIniFile &i) { return i.WriteBool("Neu", "Ja", true); }},
    {"WriteFloat", [](TIniFile &i) { return i.WriteFloat("Neu", "Wert", 2.5); }},
    {"WriteStrings", [](TIniFile &i) { return i.WriteStrings("Neu", {{"a", "1"}, {"b", "2"}}); }},
    {"EraseSection", [](TIniFile &i) { return i.EraseSection("DRUCKOPT"); }},
    {"DeleteKey", [](TIniFile &i) { return i.DeleteKey("DRUCKOPT", "Kopien"); }},
    {"CommitBatch",
     [](TIniFile &i) {
         i.BeginBatch();
         i.WriteString("Neu", "a", "1");
         return i.CommitBatch();
     }},
};

// A setup.ini of 5.4 KB, as a club's installation has it.
QByteArray GrosseSetupIni()
{
    QByteArray b = kHandWritten;
    for (int i = 0; b.size() < 5400; ++i)
        b += "[Geraet" + QByteArray::number(i) + "]\r\nComport=/dev/ttyUSB0\r\nRinglesegeraete=KR30U\r\n";
    return b;
}

} // namespace

// A write the disk refuses (over a file-size limit, a full disk) returns
// false, leaves the file byte for byte and tells why, for every kind of
// write; the file was never cut to the size the disk took.
TEST(IniFile, AWriteTheDiskRefusesLeavesTheFileAndTellsWhy)
{
    const QByteArray vorher = GrosseSetupIni();
    const QString ordner = testing_support::FreshFolder("ini-grenze");
    for (const Schreibart &art : kSchreibarten) {
        SCOPED_TRACE(art.name);
        const QString pfad = ordner + "/setup.ini";
        writeAll(pfad, vorher);
        TIniFile ini(pfad);
        bool ok = true;
        {
            testing_support::TDateiGrenze grenze(2048);
            ok = art.schreiben(ini);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(readAll(pfad), vorher);
        EXPECT_EQ(ini.LetzterFehler().Ursache, TSchreibUrsache::ZuGross);
        EXPECT_TRUE(ini.LetzterFehler().Text().contains("\"" + QDir::toNativeSeparators(pfad) + "\""))
            << ini.LetzterFehler().Text().toStdString();
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList{"setup.ini"});
        // Without the limit the same write goes through.
        EXPECT_TRUE(art.schreiben(ini));
        EXPECT_TRUE(ini.LetzterFehler().Ok());
    }

    testing_support::TVollerOrdner voll({{"setup.ini", vorher}});
    if (!voll.Bereit())
        GTEST_SKIP() << voll.Grund().toStdString();
    for (const Schreibart &art : kSchreibarten) {
        SCOPED_TRACE(art.name);
        TIniFile ini(voll.Pfad() + "/setup.ini");
        EXPECT_FALSE(art.schreiben(ini));
        EXPECT_EQ(readAll(voll.Pfad() + "/setup.ini"), vorher);
        EXPECT_EQ(ini.LetzterFehler().Ursache, TSchreibUrsache::DatentraegerVoll);
        EXPECT_TRUE(ini.LetzterFehler().Text().contains("Der Datenträger ist voll"));
    }
}

TEST(LegacyText, CodePagesRoundTrip)
{
    EXPECT_EQ(FromWindows1252("\x80 \xE4\xF6\xFC\xC4\xD6\xDC\xDF"), QStringLiteral("€ äöüÄÖÜß"));
    EXPECT_EQ(ToWindows1252(QStringLiteral("€ äß")), QByteArray("\x80 \xE4\xDF"));
    EXPECT_EQ(FromCp850("\x84\x94\x81\x8E\x99\x9A\xE1"), QStringLiteral("äöüÄÖÜß"));
    EXPECT_EQ(ToCp850(QStringLiteral("Müller")), QByteArray("M\x81ller"));
    // Characters a code page lacks become '?', nothing is dropped silently.
    EXPECT_EQ(ToWindows1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    EXPECT_EQ(ToCp850(QStringLiteral("5 €")), QByteArray("5 ?"));
    // A letter with an accent the page lacks keeps its plain letter.
    EXPECT_EQ(ToWindows1252(QStringLiteral("Şahin, Ayşe Yılmaz Łukasz Đorđe Müller")),
              QByteArray("Sahin, Ayse Yilmaz Lukasz Dorde M\xFCller"));
    EXPECT_EQ(ToCp850(QStringLiteral("Dvořák")), QByteArray("Dvor\xA0k"));
}
