/*
 * Tests TRegistryStore, a store of string values in an ini file under backslash key paths, and the
 * path helpers built on ORVO_HOME. A key has to be opened, or opened with create true, before
 * values can be read or written. A second store on the same file reads what the first one wrote,
 * and key and value names match without regard to case. A write that the disk refuses leaves the
 * file byte for byte as it was and gives a cause. The paths tests read XDG_CONFIG_HOME and
 * ORVO_HOME from the environment the tests run in.
 */
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace orvo;

TEST(RegistryStore, OpenWithoutCreateReadWrite)
{
    TRegistryStore reg(testing_support::FreshFolder("reg") + "/registry.ini");
    const QString key = "SOFTWARE\\Orvo-Kalvo\\Orvo-Tirlandaen\\0.0";
    // With create false, a key that the new file lacks stays closed, so reads give an empty string
    // and writes fail.
    EXPECT_FALSE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.ReadString("Status"), QString());
    EXPECT_FALSE(reg.WriteString("Status", "x")) << "no open key, nothing written";
    ASSERT_TRUE(reg.OpenKey(key, true));
    EXPECT_FALSE(reg.ValueExists("Status"));
    ASSERT_TRUE(reg.WriteString("Status", "NEU"));
    TRegistryStore again(reg);
    again.CloseKey();
    // The copy closes its key and opens it again in lower case, and it still finds "status", so
    // both key paths and value names ignore case.
    ASSERT_TRUE(again.OpenKey("software\\orvo-kalvo\\orvo-tirlandaen\\0.0", false)) << "keys ignore case";
    EXPECT_EQ(again.ReadString("status"), "NEU");
    EXPECT_FALSE(again.OpenKey("SOFTWARE\\Velmora", false));
}

TEST(RegistryStore, NewKeyAfterAFileWithoutLastLineEnd)
{
    // The file is written by hand with CRLF line ends and no final line end, so the new section
    // must begin on a line of its own.
    const QString file = testing_support::FreshFolder("reg-hand") + "/registry.ini";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SOFTWARE\\Velmora]\r\nDebug=Zoxa");
    }
    TRegistryStore reg(file);
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Neu", true));
    ASSERT_TRUE(reg.WriteString("Wert", "1"));
    // A second store reads the file again, so this checks the bytes on disk rather than the memory
    // of reg; "Zoxa" must not have run into the new section header.
    TRegistryStore old(file);
    ASSERT_TRUE(old.OpenKey("SOFTWARE\\Velmora", false));
    EXPECT_EQ(old.ReadString("Debug"), "Zoxa");
    EXPECT_EQ(reg.ReadString("Wert"), "1");
}

// A new key and a value that the disk refuses leave the file as it was and
// say why.
TEST(RegistryStore, AWriteTheDiskRefusesLeavesTheFile)
{
    const QString file = testing_support::FreshFolder("reg-grenze") + "/registry.ini";
    QByteArray vorher = "[SOFTWARE\\Orvo-Kalvo\\Orvo-Tirlandaen\\0.0]\r\nStatus=NEU\r\n";
    // Sections with distinct names, each carrying the running size, grow the file to at least 4000
    // bytes, well above the 1024 limit set below.
    while (vorher.size() < 4000)
        vorher += "[SOFTWARE\\Velmora\\" + QByteArray::number(vorher.size()) + "]\r\nDebug=Zoxa\r\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(vorher);
    }
    auto lesen = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    TRegistryStore reg(file);
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Orvo-Kalvo\\Orvo-Tirlandaen\\0.0", false));
    {
        // While this limit lives, changing an existing value and creating a new key both fail with
        // cause ZuGross.
        testing_support::TDateiGrenze grenze(1024);
        EXPECT_FALSE(reg.WriteString("Status", "AKTUELL"));
        EXPECT_EQ(reg.LetzterFehler().Ursache, orvo::TSchreibUrsache::ZuGross);
        EXPECT_TRUE(reg.LetzterFehler().Text().contains("registry.ini"));
        TRegistryStore neu(file);
        EXPECT_FALSE(neu.OpenKey("SOFTWARE\\Neu", true));
        EXPECT_EQ(neu.LetzterFehler().Ursache, orvo::TSchreibUrsache::ZuGross);
    }
    // Once the limit is gone the file equals its old bytes, and reg still reads NEU, so the
    // refused value did not stay in memory either.
    EXPECT_EQ(lesen(), vorher);
    EXPECT_EQ(reg.ReadString("Status"), "NEU");
}

TEST(RegistryStore, DefaultFileFollowsXdgConfigHome)
{
    EXPECT_TRUE(TRegistryStore::DefaultFileName().startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    EXPECT_TRUE(TRegistryStore::DefaultFileName().endsWith("/Orvo-Kalvo/registry.ini"));
}

TEST(Paths, SuiteFolderFromOrvoHome)
{
    // SuiteFolder is ORVO_HOME cleaned up, and the fixed files are joined below it with '/'.
    EXPECT_EQ(SuiteFolder(), QDir::cleanPath(QString::fromLocal8Bit(qgetenv("ORVO_HOME"))));
    EXPECT_EQ(SetupIniPath(), SuiteFolder() + "/setup.ini");
    EXPECT_EQ(DefaultCompetitionDatabasePath(), SuiteFolder() + "/daten/sport.mdb");
    EXPECT_TRUE(WorkFolder().endsWith("/Orvo"));
    EXPECT_TRUE(QFileInfo(WorkFolder()).isDir());
}

TEST(Paths, JoinAndConfine)
{
    // A trailing separator is not doubled, backslashes become '/', and the root "/" joined with
    // "etc" gives "/etc".
    EXPECT_EQ(JoinPath("/a/b/", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(JoinPath("C:\\x\\", "y"), "C:/x/y");
    EXPECT_EQ(JoinPath("/", "etc"), "/etc");
    struct Case { const char *name; bool ok; };
    // Names that are empty, absolute (Unix or drive letter), start with "./" or climb above the
    // base are refused with an empty result; nested names in either separator are accepted.
    const Case cases[] = {{"a.txt", true}, {"daten/sport.mdb", true}, {"daten\\sport.mdb", true},
                          {"../x", false}, {"a/../../x", false}, {"/etc/passwd", false},
                          {"C:\\x", false}, {"", false}, {"./x", false}};
    for (const Case &c : cases)
        EXPECT_EQ(!ConfinedPath("/base", c.name).isEmpty(), c.ok) << c.name;
    EXPECT_EQ(ConfinedPath("/base", "daten\\sport.mdb"), "/base/daten/sport.mdb");
    EXPECT_TRUE(IsBareFileName("sonder.exe"));
    EXPECT_FALSE(IsBareFileName("../sonder"));
    EXPECT_FALSE(IsBareFileName("bin/sonder"));
    EXPECT_FALSE(IsBareFileName(".."));
    EXPECT_FALSE(IsBareFileName(" "));
}

TEST(Paths, StoredWindowsPaths)
{
    // A drive letter is dropped and the rest goes under SuiteFolder, a relative path goes under it
    // too, and a Unix absolute path stays as it is.
    EXPECT_EQ(NativeStoredPath("C:\\Orvo\\daten\\sport.mdb"), SuiteFolder() + "/Orvo/daten/sport.mdb");
    EXPECT_EQ(NativeStoredPath("daten\\sport.mdb"), SuiteFolder() + "/daten/sport.mdb");
    EXPECT_EQ(NativeStoredPath("/srv/x.mdb"), "/srv/x.mdb");
}
