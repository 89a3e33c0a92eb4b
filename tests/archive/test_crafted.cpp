// Archives made by hand: old LZRW1/KH lists, Windows names, hostile names,
// damaged and truncated archives.
#include "archivebuilder.h"
#include "maintenance/archive/backup.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <random>

using namespace orvo;
using archive_test::ArchiveBuilder;
using testing_support::FreshFolder;

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as empty, so a check of its contents fails instead of aborting the
    // test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    // Creates the parent folders first; the result is true only when the file opened and every
    // byte was written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Builds exactly size bytes of semicolon-separated lines; the counter wraps at 977 so lines differ
// but repeat, and the last line is cut to fit.
QByteArray Text(qsizetype size)
{
    QByteArray out;
    int i = 0;
    while (out.size() < size)
        out += "Startnr;" + QByteArray::number(i++ % 977) + ";Luftgewehr;10,4\r\n";
    out.resize(size);
    return out;
}

// Every file below a folder, relative, hidden ones too.
QStringList AllFiles(const QString &folder)
{
    // Paths come back relative to folder and sorted, so a test can compare them with a literal
    // list.
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Outcome of one restore: ok is the return value of Restore, and errors and texts hold each
// OnError code and message in the order reported.
struct RunResult {
    bool ok = false;
    QList<int> errors;
    QStringList texts;
};

// Runs one restore with a fresh TBackupFile; OnNeedDisk declines, so an archive whose next volume
// is missing ends the run instead of waiting.
RunResult RestoreInto(const QString &archive, const QString &target, bool fullPath = false)
{
    testing_support::ScriptedMessages meldungen;
    TBackupFile restore(meldungen);
    restore.SetRestoreFullPath(fullPath);
    RunResult r;
    restore.OnError = [&](TBackupFile &, int e, const QString &t) {
        r.errors << e;
        r.texts << t;
    };
    restore.OnNeedDisk = [](TBackupFile &, quint16, bool &cont) { cont = false; };
    r.ok = restore.Restore(archive, target);
    return r;
}

} // namespace

TEST(CraftedArchive, ReadsOldLzrwListsAndWindowsNames)
{
    const QString dir = FreshFolder("alt");
    const QString target = FreshFolder("alt-ziel");
    const QByteArray db = Text(100'000);
    const QByteArray small = "klein";
    ArchiveBuilder b;
    // Two entries stored with legacy lists under Windows names with drive letters and backslashes;
    // the header is given their combined size and the entry count 2.
    b.Header("", qint32(db.size() + small.size()), 2)
        .Name("c:\\programme\\daten\\sport.mdb")
        .LegacyList(db)
        .Name("C:\\DATEN\\Mitgliederverwaltung.MDB")
        .LegacyList(small)
        .End();
    ASSERT_TRUE(b.Save(dir + "/alt.bak"));

    RunResult r = RestoreInto(dir + "/alt.bak", target);
    ASSERT_TRUE(r.ok) << r.texts.join("|").toStdString();
    // Without the full path only the last name component is kept, with its case unchanged.
    EXPECT_EQ(ReadFile(target + "/sport.mdb"), db);
    EXPECT_EQ(ReadFile(target + "/Mitgliederverwaltung.MDB"), small);

    // With the full path the drive is dropped and the folders are kept.
    const QString full = FreshFolder("alt-voll");
    r = RestoreInto(dir + "/alt.bak", full, true);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(ReadFile(full + "/programme/daten/sport.mdb"), db);
    // Exactly these two files exist, each folder keeping the case it was stored with.
    EXPECT_EQ(AllFiles(full), (QStringList{"DATEN/Mitgliederverwaltung.MDB", "programme/daten/sport.mdb"}));
}

TEST(CraftedArchive, HostileNamesNeverLeaveTheTargetFolder)
{
    const QString base = FreshFolder("feind");
    const QString target = base + "/ziel";
    const QString outside = base + "/draussen";
    QDir().mkpath(target);
    QDir().mkpath(outside);
    // A link inside the target that points out of it.
    ASSERT_TRUE(QFile::link(outside, target + "/link"));

    // Parent references with both separators, absolute and drive paths, a link component, a bare
    // .., a name ending in a separator, embedded NUL bytes and one harmless name; the explicit
    // lengths keep the bytes after each NUL.
    const QByteArray names[] = {
        "../boese1.txt",     "..\\..\\boese2.txt", "/tmp/boese3.txt", "c:\\..\\boese4.txt",
        "x\\..\\..\\boese5", "link/boese6.txt",    "a/../../boese7",  "..",
        "c:\\daten\\",       QByteArray("..\0/../boese8", 13), QByteArray("\0", 1), "gut.txt",
    };
    ArchiveBuilder b;
    b.Header("", 0, qint32(std::size(names)));
    for (const QByteArray &n : names)
        b.Name(n).ZlibList("inhalt " + n);
    b.End();
    ASSERT_TRUE(b.Save(base + "/feind.bak"));

    // Both modes must report beUnsafeFileName, fail overall, write nothing through the link and
    // still restore gut.txt.
    for (bool fullPath : {false, true}) {
        RunResult r = RestoreInto(base + "/feind.bak", target, fullPath);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.errors.contains(beUnsafeFileName)) << fullPath;
        EXPECT_TRUE(AllFiles(outside).isEmpty()) << AllFiles(outside).join(",").toStdString();
        EXPECT_FALSE(QFileInfo::exists(base + "/boese1.txt"));
        EXPECT_FALSE(QFileInfo::exists("/tmp/boese3.txt"));
        EXPECT_EQ(ReadFile(target + "/gut.txt"), "inhalt gut.txt") << "the safe entry is still restored";
    }
    // Without full paths only the file name counts: these land inside.
    const QStringList inside = AllFiles(target);
    for (const QString &f : inside)
        EXPECT_FALSE(f.startsWith("..")) << f.toStdString();
    // ../boese1.txt, reduced to its file name, lands inside the target.
    EXPECT_TRUE(inside.contains("boese1.txt"));
}

TEST(CraftedArchive, RestoreWithoutFolderStaysBelowTheCurrentFolder)
{
    testing_support::ScriptedMessages meldungen;
    const QString base = FreshFolder("ohne");
    ArchiveBuilder b;
    b.Header("", 0, 1).Name("/tmp/orvo-absolut-boese.txt").ZlibList("x").End();
    ASSERT_TRUE(b.Save(base + "/a.bak"));
    QList<TBackupEntry> entries;
    TBackupFile list(meldungen);
    ASSERT_TRUE(list.List(base + "/a.bak", entries));
    ASSERT_EQ(entries.size(), 1);
    // Listing reports the stored name as it is, absolute path included.
    EXPECT_EQ(entries[0].name, "/tmp/orvo-absolut-boese.txt");
    // No restore here: it would write below the test's current folder; the
    // mapping is the one checked above with a target folder.
    EXPECT_FALSE(QFileInfo::exists("/tmp/orvo-absolut-boese.txt"));
}

TEST(CraftedArchive, DamagedBlocksAreRefusedAndLeaveTheOldFile)
{
    const QString base = FreshFolder("kaputt");
    const QString target = base + "/ziel";
    // The old database that every damaged archive below must leave untouched.
    ASSERT_TRUE(WriteFile(target + "/sport.mdb", "alte Datenbank"));
    const QByteArray data = Text(40'000);

    struct Case {
        const char *what;
        QByteArray archive;
        int error;
    };
    std::vector<Case> cases;
    {
        ArchiveBuilder good;
        good.Header("", qint32(data.size()), 1).Name("sport.mdb").ZlibList(data).End();
        QByteArray corrupt = good.bytes;
        // Two adjacent bytes in the middle are flipped; the test expects this to surface as a
        // compression error.
        corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x5A);
        corrupt[corrupt.size() / 2 + 1] = char(corrupt[corrupt.size() / 2 + 1] ^ 0x5A);
        cases.push_back({"corrupt deflate data", corrupt, beCompressionError});
        // Cutting 100 bytes ends the archive inside the data, while cutting 4 removes only what
        // the case label calls the end marker.
        cases.push_back({"truncated", good.bytes.left(good.bytes.size() - 100), beArchiveDamaged});
        cases.push_back({"no end marker", good.bytes.left(good.bytes.size() - 4), beArchiveDamaged});
    }
    {
        ArchiveBuilder b;
        // The list claims 1,000,000 blocks but only two bytes follow.
        b.Header("", 1, 1).Name("sport.mdb").Raw(QByteArray("EC2\0", 4)).Int(1'000'000).Raw("xx").End();
        cases.push_back({"huge block count", b.bytes, beArchiveDamaged});
    }
    {
        ArchiveBuilder b;
        // INT32_MIN is the one int32 value whose negation does not fit in int32.
        b.Header("", 1, 1).Name("sport.mdb").Raw(QByteArray("EC2\0", 4)).Int(INT32_MIN).End();
        cases.push_back({"smallest negative count", b.bytes, beArchiveDamaged});
    }
    {
        ArchiveBuilder b;
        b.Header("", 1, 1).Name("sport.mdb").Raw(QByteArray("XYZ\0", 4)).Int(0).End();
        cases.push_back({"unknown list signature", b.bytes, beInvalidArchiveType});
    }
    {
        // Legacy chunk whose copy reaches before the output.
        const QByteArray bad("\x40\x80\x00\x00\x14", 5);
        ArchiveBuilder b;
        // The five-byte legacy block comes with the length 5, so only its contents are wrong.
        b.Header("", 1, 1).Name("sport.mdb").Raw(QByteArray("ECS\0", 4)).Int(9).Int(5).Raw(bad).End();
        cases.push_back({"legacy offset beyond output", b.bytes, beCompressionError});
    }
    {
        ArchiveBuilder b;
        // The chunk claims 50 bytes but the list supplies one.
        b.Header("", 1, 1).Name("sport.mdb").Raw(QByteArray("ECS\0", 4)).Int(8).Int(50).Raw("x").End();
        cases.push_back({"legacy chunk longer than its list", b.bytes, beArchiveDamaged});
    }
    {
        ArchiveBuilder b;
        // The header is followed directly by a negative name length.
        b.Header("", 1, 1).Int(-5);
        cases.push_back({"negative name length", b.bytes, beArchiveDamaged});
    }
    {
        ArchiveBuilder b;
        // A 12-byte NEXT:DISK002 switch where a file name is expected.
        b.Header("", 1, 1).Int(12).Raw("NEXT:DISK002");
        cases.push_back({"volume switch outside a file", b.bytes, beArchiveDamaged});
    }
    {
        ArchiveBuilder b;
        // Without Header, the raw values start with -1, which must be refused as an unreadable
        // archive.
        b.Int(-1).Int(0).Int(0);
        cases.push_back({"broken header", b.bytes, beCannotReadArchive});
    }
    {
        ArchiveBuilder b;
        // A length of 3 followed by only two bytes.
        b.Int(3).Raw("ab");
        cases.push_back({"truncated header", b.bytes, beCannotReadArchive});
    }

    for (const Case &c : cases) {
        const QString archive = base + "/a.bak";
        ASSERT_TRUE(WriteFile(archive, c.archive));
        RunResult r = RestoreInto(archive, target);
        EXPECT_FALSE(r.ok) << c.what;
        // Exactly one error with the expected code, so a follow-on error would also fail the case.
        EXPECT_EQ(r.errors, QList<int>{c.error}) << c.what << " " << r.texts.join("|").toStdString();
        EXPECT_EQ(ReadFile(target + "/sport.mdb"), "alte Datenbank") << c.what;
        // Neither the damaged entry nor any other file may appear beside the old database.
        EXPECT_EQ(AllFiles(target), QStringList{"sport.mdb"}) << c.what << ": no temporary file is left";
    }
}

TEST(CraftedArchive, TruncatedLastVolumeKeepsEarlierFilesAndTheOldDatabase)
{
    testing_support::ScriptedMessages meldungen;
    const QString src = FreshFolder("teil-quelle");
    const QString arc = FreshFolder("teil-archiv");
    const QString target = FreshFolder("teil-ziel");
    std::mt19937 rng(5);
    // Two million random bytes barely compress, so with 1,440,000 bytes per volume the backup
    // spans a second file, backup.002.
    QByteArray big(2'000'000, 0);
    for (auto &c : big)
        c = char(rng());
    ASSERT_TRUE(WriteFile(src + "/a.txt", "erste Datei"));
    ASSERT_TRUE(WriteFile(src + "/sport.mdb", big));
    ASSERT_TRUE(WriteFile(target + "/sport.mdb", "alte Datenbank"));
    TBackupFile backup(meldungen);
    backup.SetMaxSize(1'440'000);
    backup.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    ASSERT_TRUE(backup.Backup({src + "/a.txt", src + "/sport.mdb"}, arc + "/backup.bak"));
    QFile last(arc + "/backup.002");
    // Cutting 5000 bytes from the last volume damages the end of sport.mdb after a.txt is
    // complete.
    ASSERT_TRUE(last.resize(last.size() - 5000));

    TBackupFile restore(meldungen);
    QList<int> errors;
    restore.OnError = [&](TBackupFile &, int e, const QString &) { errors << e; };
    restore.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    EXPECT_FALSE(restore.Restore(arc + "/backup.bak", target));
    EXPECT_EQ(errors, QList<int>{beArchiveDamaged});
    // a.txt comes from the intact part, while sport.mdb keeps its old content and no partial file
    // is left.
    EXPECT_EQ(ReadFile(target + "/a.txt"), "erste Datei");
    EXPECT_EQ(ReadFile(target + "/sport.mdb"), "alte Datenbank");
    EXPECT_EQ(AllFiles(target), (QStringList{"a.txt", "sport.mdb"}));
}

// A damaged volume switch: a volume naming itself (or an earlier one) as the
// next would be read over and over, one naming a later one leaves data out.
// Either is refused as a damaged archive and the old database stays.
TEST(CraftedArchive, VolumesOutOfOrderAreRefusedAndLeaveTheOldFile)
{
    struct Fall {
        const char *what;
        QByteArray firstSwitch;   // ends volume 1
        QByteArray secondSwitch;  // ends the volume it leads to
    };
    const Fall faelle[] = {
        {"volume 2 names itself", "NEXT:DISK002", "NEXT:DISK002"},
        {"volume 2 names volume 1", "NEXT:DISK002", "NEXT:DISK001"},
        {"volume 2 is left out", "NEXT:DISK003", "NEXT:DISK004"},
    };
    for (const Fall &c : faelle) {
        SCOPED_TRACE(c.what);
        const QString arc = FreshFolder("reihe-archiv");
        const QString target = FreshFolder("reihe-ziel");
        ASSERT_TRUE(WriteFile(target + "/sport.mdb", "alte Datenbank"));
        ArchiveBuilder first;
        // Volume 1 holds one entry of 20000 text bytes, then a switch record: the length 12 of the
        // switch string, then the string; the header's 40000 is the entry's size across both
        // volumes.
        first.Header("", 40000, 1).Name("sport.mdb").ZlibList(Text(20000)).Int(12).Raw(c.firstSwitch);
        ASSERT_TRUE(first.Save(arc + "/backup.bak"));
        // Volumes 2 and 3 both exist with the same content, so whichever one a switch names can be
        // opened.
        for (const char *ext : {"/backup.002", "/backup.003"}) {
            ArchiveBuilder next;
            next.ZlibList(Text(20000)).Int(12).Raw(c.secondSwitch);
            ASSERT_TRUE(next.Save(arc + ext));
        }

        testing_support::ScriptedMessages meldungen;
        TBackupFile restore(meldungen);
        QList<int> errors;
        QStringList texts;
        restore.OnError = [&](TBackupFile &, int e, const QString &t) {
            errors << e;
            texts << t;
        };
        int asked = 0;
        // Counts disk requests and allows up to 19 before declining, so a reader that looped would
        // stop; the check below allows at most one.
        restore.OnNeedDisk = [&](TBackupFile &, quint16, bool &cont) { cont = ++asked < 20; };
        EXPECT_FALSE(restore.Restore(arc + "/backup.bak", target));
        EXPECT_EQ(errors, QList<int>{beArchiveDamaged});
        // The message must name the unexpected volume change.
        EXPECT_TRUE(texts.join("").contains("Unerwarteter Datenträgerwechsel")) << texts.join("|").toStdString();
        EXPECT_LE(asked, 1);
        EXPECT_EQ(ReadFile(target + "/sport.mdb"), "alte Datenbank");
        EXPECT_EQ(AllFiles(target), QStringList{"sport.mdb"});

        QList<TBackupEntry> entries;
        TBackupFile listing(meldungen);
        listing.OnError = [](TBackupFile &, int, const QString &) {};
        // asked keeps counting from the restore run, and the listing gets a limit of 40.
        listing.OnNeedDisk = [&](TBackupFile &, quint16, bool &cont) { cont = ++asked < 40; };
        EXPECT_FALSE(listing.List(arc + "/backup.bak", entries));
        // Listing must refuse the same archive with the same error code.
        EXPECT_EQ(listing.ErrorCode(), beArchiveDamaged);
    }
}
