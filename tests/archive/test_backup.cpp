// Backup and restore through TBackupFile: round trips over volumes, listing,
// chosen files, restore modes, cancel and failures.
#include "maintenance/archive/backup.h"
#include "maintenance/archive/dostime.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <random>

using namespace orvo;
using testing_support::FreshFolder;

namespace {

// Builds bytes that compress well: numbered rows from a fixed name table, separator bytes and runs
// of zeros, with occasional random bytes mixed in. The same size and seed always give the same
// bytes.
QByteArray DatabaseLike(qsizetype size, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray out;
    out.reserve(size);
    static const char *names[] = {"Meyer", "Schulze", "Huber", "Wagner", "Becker", "Hoffmann"};
    int row = 0;
    while (out.size() < size) {
        out += QByteArray::number(row++) + '\x01' + names[rng() % 6] + '\x02' +
               QByteArray::number(int(rng() % 1090)) + '\x00' + QByteArray(int(rng() % 12), '\0');
        if (rng() % 5 == 0)
            for (int i = 0; i < 8; ++i)
                out += char(rng());
    }
    // The last row usually overshoots, so the result is cut to exactly size bytes.
    out.resize(size);
    return out;
}

QByteArray Random(qsizetype size, unsigned seed)
{
    // Produces incompressible bytes; the same seed reproduces them, so a later call can serve as
    // the expected content.
    std::mt19937 rng(seed);
    QByteArray out(size, 0);
    for (auto &c : out)
        c = char(rng());
    return out;
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    // Creates any missing parent folders so that nested targets such as unter/tief can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file reads as empty, so an empty result cannot tell the two apart;
    // tests check for existence separately where that matters.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A little-endian read that matches ArchiveBuilder::Int; at + 4 must lie within b.
qint32 Int32At(const QByteArray &b, qsizetype at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return qint32(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
}

// Collects what the component reports.
struct Recorder {
    QList<int> errors;
    QStringList errorTexts;
    QList<int> disks;
    QList<int> percents;
    bool cancelDisks = false;
    // A value of -1 turns cancelling off; with 3, the fourth progress report sets cont to false.
    int cancelAfterBlocks = -1;

    void Attach(TBackupFile &b)
    {
        b.OnError = [this](TBackupFile &, int e, const QString &t) {
            errors << e;
            errorTexts << t;
        };
        b.OnNeedDisk = [this](TBackupFile &, quint16 d, bool &cont) {
            disks << d;
            if (cancelDisks)
                cont = false;
        };
        b.OnProgress = [this](TBackupFile &, const QString &, TPercentage p, bool &cont) {
            percents << p;
            // percents already holds the current report, so size() > cancelAfterBlocks first
            // becomes true on report number cancelAfterBlocks + 1.
            if (cancelAfterBlocks >= 0 && percents.size() > cancelAfterBlocks)
                cont = false;
        };
    }
};

struct SourceFile {
    QString name;
    QByteArray data;
};

class ArchiveRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        src = FreshFolder(QStringLiteral("quelle"));
        dst = FreshFolder(QStringLiteral("ziel"));
        arc = FreshFolder(QStringLiteral("archiv"));
        // The sizes cover the edge cases: no data, a short text, exactly one 16384-byte chunk, 37
        // full chunks plus 123 bytes, and 1.7 MB of random data that cannot fit into one 1.44 MB
        // volume.
        files = {
            {"leer.dat", {}},
            {"klein.txt", "Schützenverein 1888 e.V.\r\n"},
            {"block.dat", DatabaseLike(16384, 1)},
            {"viele.mdb", DatabaseLike(16384 * 37 + 123, 2)},
            {"gross.mdb", Random(1'700'000, 3)},   // larger than a volume, incompressible
        };
        for (const SourceFile &f : files) {
            ASSERT_TRUE(WriteFile(src + "/" + f.name, f.data));
            // paths keeps the order of files, which the listing test compares index by index.
            paths << src + "/" + f.name;
        }
    }

    QString src, dst, arc;
    std::vector<SourceFile> files;
    QStringList paths;
};

} // namespace

TEST_F(ArchiveRoundTrip, AcrossVolumesRestoresEveryFileByteForByte)
{
    testing_support::ScriptedMessages meldungen;
    TBackupFile backup(meldungen);
    Recorder rec;
    rec.Attach(backup);
    // Only gross.mdb is too big to fit, so exactly one more volume is needed.
    backup.SetMaxSize(1'440'000);
    backup.SetCompressionLevel(TCompressionLevel::clMax);
    const QString archive = arc + "/backup.bak";
    ASSERT_TRUE(backup.Backup(paths, archive)) << rec.errorTexts.join("|").toStdString();
    EXPECT_TRUE(rec.errors.isEmpty());
    EXPECT_EQ(backup.FilesProcessed(), 5);
    // The backup asks once, for disk 2.
    EXPECT_EQ(rec.disks, (QList<int>{2}));
    EXPECT_EQ(rec.percents.first(), 0);
    EXPECT_EQ(rec.percents.last(), 100);

    // Volume 2 is backup.002, starts with a block list, and no volume exceeds
    // the maximum size.
    const QStringList volumes = QDir(arc).entryList(QDir::Files, QDir::Name);
    // Sorted by name, backup.002 comes before backup.bak, and having only two files shows that no
    // third volume was made.
    EXPECT_EQ(volumes, (QStringList{"backup.002", "backup.bak"}));
    for (const QString &v : volumes)
        EXPECT_LE(QFileInfo(arc + "/" + v).size(), 1'440'000) << v.toStdString();
    EXPECT_TRUE(ReadFile(arc + "/backup.002").startsWith(QByteArray("EC2\0", 4)));
    const QByteArray first = ReadFile(arc + "/backup.bak");
    // The first volume carries the marker that points to the next one.
    EXPECT_TRUE(first.contains("NEXT:DISK002"));

    TBackupFile restore(meldungen);
    Recorder rrec;
    rrec.Attach(restore);
    ASSERT_TRUE(restore.Restore(archive, dst)) << rrec.errorTexts.join("|").toStdString();
    EXPECT_EQ(rrec.disks, (QList<int>{2}));
    EXPECT_EQ(restore.FilesProcessed(), 5);
    for (const SourceFile &f : files) {
        const QString restored = dst + "/" + f.name;
        ASSERT_TRUE(QFileInfo::exists(restored)) << f.name.toStdString();
        EXPECT_TRUE(ReadFile(restored) == f.data) << f.name.toStdString();
        // Each file's DOS date and time is restored along with its content.
        EXPECT_EQ(archive::FileDosDateTime(restored), archive::FileDosDateTime(src + "/" + f.name));
    }
    // Nothing but the restored files is left in the target folder.
    EXPECT_EQ(QDir(dst).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

TEST_F(ArchiveRoundTrip, ListingShowsNamesSizesAndVolumes)
{
    testing_support::ScriptedMessages meldungen;
    TBackupFile backup(meldungen);
    Recorder rec;
    rec.Attach(backup);
    backup.SetMaxSize(1'440'000);
    backup.SetBackupTitle(QStringLiteral("Sicherung März"));
    const QString archive = arc + "/backup.bak";
    ASSERT_TRUE(backup.Backup(paths, archive));

    QList<TBackupEntry> entries;
    ASSERT_TRUE(backup.List(archive, entries));
    EXPECT_EQ(backup.ArchiveTitle(), QStringLiteral("Sicherung März"));
    ASSERT_EQ(entries.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(QFileInfo(entries[i].name).fileName(), files[std::size_t(i)].name);
        EXPECT_EQ(entries[i].size, files[std::size_t(i)].data.size());
        EXPECT_EQ(entries[i].dosTime, archive::FileDosDateTime(paths[i]));
    }
    // gross.mdb is the only entry split across two volumes.
    EXPECT_EQ(entries[4].volumes, 2);
    // Listing writes nothing.
    EXPECT_TRUE(QDir(dst).isEmpty());
}

TEST_F(ArchiveRoundTrip, BlockLayoutOfExactAndIncompressibleChunks)
{
    testing_support::ScriptedMessages meldungen;
    TBackupFile backup(meldungen);
    const QString archive = arc + "/a.bak";
    ASSERT_TRUE(backup.Backup({src + "/leer.dat", src + "/block.dat"}, archive));
    const QByteArray a = ReadFile(archive);
    // Header: empty title, total, two files.
    EXPECT_EQ(Int32At(a, 0), 0);
    EXPECT_EQ(Int32At(a, 4), 16384);
    EXPECT_EQ(Int32At(a, 8), 2);
    // With an empty title, the header is three integers, or 12 bytes, and the total is 0 + 16384.
    qsizetype p = 12;
    // leer.dat's entry holds the name length n1, the name, the date integer, and then its block
    // list.
    const qint32 n1 = Int32At(a, p);
    p += 4 + n1 + 4;   // name, date
    EXPECT_EQ(a.mid(p, 4), QByteArray("EC2\0", 4));
    EXPECT_EQ(Int32At(a, p + 4), 0) << "an empty file has a list without blocks";
    // Moves past the marker and the zero that ends the empty list.
    p += 8;
    const qint32 n2 = Int32At(a, p);
    // For block.dat, skips the name length, the name, the date and the EC2 marker to reach the
    // first block length.
    p += 4 + n2 + 4 + 4;
    const qint32 c = Int32At(a, p);
    EXPECT_GT(c, 0);
    p += 4 + c;
    // After the single block, a 0 ends the list and another 0 ends the archive; these must be the
    // last eight bytes.
    EXPECT_EQ(Int32At(a, p), 0) << "exactly one chunk gives one block";
    EXPECT_EQ(Int32At(a, p + 4), 0) << "end of archive";
    EXPECT_EQ(p + 8, a.size());

    ASSERT_TRUE(backup.Backup({src + "/gross.mdb"}, arc + "/r.bak"));
    const QByteArray r = ReadFile(arc + "/r.bak");
    p = 12;
    // The same skip in a single-file archive lands p on gross.mdb's first block length.
    p += 4 + Int32At(r, p) + 4 + 4;
    EXPECT_EQ(Int32At(r, p), -16384) << "random data is stored";
}

TEST_F(ArchiveRoundTrip, RestoresChosenFilesUnderChangedNames)
{
    testing_support::ScriptedMessages meldungen;
    TBackupFile backup(meldungen);
    const QString archive = arc + "/backup.bak";
    ASSERT_TRUE(backup.Backup(paths, archive));

    TBackupFile restore(meldungen);
    QStringList offered;
    // Called once per entry, in archive order; name may be rewritten to a new path, here into a
    // folder that does not yet exist, and doRestore decides whether the file is written.
    restore.OnRestoreFile = [&](TBackupFile &, QString &name, qint32, bool &doRestore) {
        offered << QFileInfo(name).fileName();
        doRestore = name.endsWith(".mdb");
        if (name.endsWith("viele.mdb"))
            name = dst + "/unter/umbenannt.mdb";
    };
    ASSERT_TRUE(restore.Restore(archive, dst));
    EXPECT_EQ(offered, (QStringList{"leer.dat", "klein.txt", "block.dat", "viele.mdb", "gross.mdb"}));
    EXPECT_EQ(ReadFile(dst + "/unter/umbenannt.mdb"), files[3].data);
    EXPECT_EQ(ReadFile(dst + "/gross.mdb"), files[4].data);
    EXPECT_FALSE(QFileInfo::exists(dst + "/klein.txt"));
    // Only viele.mdb and gross.mdb count as processed.
    EXPECT_EQ(restore.FilesProcessed(), 2);
}

TEST_F(ArchiveRoundTrip, RestoreModesDecideByExistenceAndDate)
{
    testing_support::ScriptedMessages meldungen;
    TBackupFile backup(meldungen);
    const QString archive = arc + "/backup.bak";
    // The archived file gets a fixed date between the older (2019) and newer (2021) targets, so
    // each mode's date rule has a clear answer.
    ASSERT_TRUE(archive::SetFileDosDateTime(src + "/klein.txt", archive::ToDosDateTime(QDateTime(QDate(2020, 6, 1), QTime(12, 0)))));
    ASSERT_TRUE(backup.Backup({src + "/klein.txt"}, archive));

    struct Case {
        TRestoreMode mode;
        const char *state;   // "missing", "older", "newer"
        bool restored;
    };
    // Gives the expected result per mode and target state: rmNewer writes only over an older or
    // missing file, and the rmExisting modes never create a file.
    const Case cases[] = {
        {TRestoreMode::rmAll, "missing", true},          {TRestoreMode::rmAll, "newer", true},
        {TRestoreMode::rmNoOverwrite, "missing", true},  {TRestoreMode::rmNoOverwrite, "older", false},
        {TRestoreMode::rmNewer, "missing", true},        {TRestoreMode::rmNewer, "older", true},
        {TRestoreMode::rmNewer, "newer", false},         {TRestoreMode::rmExisting, "missing", false},
        {TRestoreMode::rmExisting, "newer", true},       {TRestoreMode::rmExistingNewer, "missing", false},
        {TRestoreMode::rmExistingNewer, "older", true},  {TRestoreMode::rmExistingNewer, "newer", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A fresh folder per case keeps one case's result from becoming the next case's target.
        const QString folder = FreshFolder(QStringLiteral("modus%1").arg(n++));
        const QString target = folder + "/klein.txt";
        const QString state = QString::fromLatin1(c.state);
        if (state != "missing") {
            ASSERT_TRUE(WriteFile(target, "vorher"));
            const QDate d = state == "older" ? QDate(2019, 1, 1) : QDate(2021, 1, 1);
            ASSERT_TRUE(archive::SetFileDosDateTime(target, archive::ToDosDateTime(QDateTime(d, QTime(8, 0)))));
        }
        TBackupFile restore(meldungen);
        restore.SetRestoreMode(c.mode);
        ASSERT_TRUE(restore.Restore(archive, folder));
        // A skipped target still holds "vorher", so equality with the archived content shows that
        // the restore took place.
        const bool restored = ReadFile(target) == files[1].data;
        EXPECT_EQ(restored, c.restored) << int(c.mode) << " " << c.state;
    }
}

TEST_F(ArchiveRoundTrip, StreamArchiveSkipsTheFileIdList)
{
    testing_support::ScriptedMessages meldungen;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TBackupFile backup(meldungen);
    // Adds the file id list to the archive, which shows up as FILE:LIST in the bytes.
    backup.SetSaveFileID(true);
    backup.SetWriteStream(&buffer);
    backup.SetMaxSize(100'000);   // volumes do not apply to a stream
    // The masks select klein.txt, viele.mdb and gross.mdb.
    ASSERT_TRUE(backup.Backup({src + "/*.txt", src + "/*.mdb"}, TBackupFile::kStreamName));
    EXPECT_TRUE(buffer.isOpen()) << "the caller's stream stays open";
    EXPECT_TRUE(buffer.data().contains("FILE:LIST"));
    // Offset 8 is the header's file count; a count of 3 means the list is not counted.
    EXPECT_EQ(Int32At(buffer.data(), 8), 3) << "the file count leaves the list out";

    // A second buffer over the same bytes, opened for reading, serves as the restore source.
    QBuffer in(&buffer.buffer());
    in.open(QIODevice::ReadOnly);
    TBackupFile restore(meldungen);
    restore.SetReadStream(&in);
    ASSERT_TRUE(restore.Restore(TBackupFile::kStreamName, dst));
    QStringList restored = QDir(dst).entryList(QDir::Files);
    restored.sort();
    // The file id list is not restored as a file.
    EXPECT_EQ(restored, (QStringList{"gross.mdb", "klein.txt", "viele.mdb"}));
}

TEST_F(ArchiveRoundTrip, SubFolderSearchAndRelativePaths)
{
    testing_support::ScriptedMessages meldungen;
    ASSERT_TRUE(WriteFile(src + "/unter/tief/x.mdb", "x"));
    TBackupFile backup(meldungen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    backup.SetWriteStream(&buffer);
    // The trailing /s makes the mask search subfolders, and the upper-case pattern still matches
    // the .mdb files.
    ASSERT_TRUE(backup.Backup({src + "/*.MDB /s"}, TBackupFile::kStreamName));
    QBuffer in(&buffer.buffer());
    in.open(QIODevice::ReadOnly);
    TBackupFile restore(meldungen);
    restore.SetReadStream(&in);
    // With full paths, the archived absolute source path is appended below dst.
    restore.SetRestoreFullPath(true);
    ASSERT_TRUE(restore.Restore(TBackupFile::kStreamName, dst));
    // The full path is kept below the target folder.
    EXPECT_EQ(ReadFile(dst + src + "/unter/tief/x.mdb"), "x");
    EXPECT_EQ(ReadFile(dst + src + "/viele.mdb"), files[3].data);
}

TEST_F(ArchiveRoundTrip, CancelledBackupFailsAndKeepsThePreviousArchive)
{
    testing_support::ScriptedMessages meldungen;
    const QString archive = arc + "/backup.bak";
    ASSERT_TRUE(WriteFile(archive, "alte Sicherung"));
    TBackupFile backup(meldungen);
    Recorder rec;
    rec.Attach(backup);
    // Cancels on the fourth progress report, partway through the run.
    rec.cancelAfterBlocks = 3;
    EXPECT_FALSE(backup.Backup(paths, archive));
    EXPECT_TRUE(rec.errors.isEmpty()) << "a cancel is no error";
    // The earlier archive of the same name is left unchanged.
    EXPECT_EQ(ReadFile(archive), "alte Sicherung");

    // Cancel at the prompt for the second disk.
    TBackupFile volumes(meldungen);
    Recorder vrec;
    vrec.Attach(volumes);
    vrec.cancelDisks = true;
    volumes.SetMaxSize(1'440'000);
    EXPECT_FALSE(volumes.Backup(paths, arc + "/teil.bak"));
    EXPECT_EQ(vrec.disks, (QList<int>{2}));
    // Cancelling at the prompt means the second volume is never created.
    EXPECT_FALSE(QFileInfo::exists(arc + "/teil.002"));
}

// A run cancelled at the prompt for the next disk, over a complete older
// backup of the same name: the new first volume must not stay beside the
// older second one, which a restore would join into one file.
TEST_F(ArchiveRoundTrip, CancelledVolumesDoNotJoinAnOlderBackup)
{
    testing_support::ScriptedMessages meldungen;
    const QString archive = arc + "/backup.bak";
    TBackupFile older(meldungen);
    older.SetMaxSize(1'440'000);
    // An empty handler lets the run continue without prompting through the messages.
    older.OnNeedDisk = [](TBackupFile &, quint16, bool &) {};
    ASSERT_TRUE(older.Backup(paths, archive));
    ASSERT_TRUE(QFileInfo::exists(arc + "/backup.002"));
    const QByteArray olderSecond = ReadFile(arc + "/backup.002");

    // Uses another seed so that the cancelled run's content differs from the older backup.
    ASSERT_TRUE(WriteFile(src + "/gross.mdb", Random(1'700'000, 99)));
    TBackupFile cancelled(meldungen);
    Recorder rec;
    rec.Attach(cancelled);
    rec.cancelDisks = true;
    cancelled.SetMaxSize(1'440'000);
    EXPECT_FALSE(cancelled.Backup(paths, archive));
    EXPECT_EQ(rec.disks, (QList<int>{2}));
    EXPECT_TRUE(rec.errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(archive)) << "the first volume of the cancelled run is removed";
    EXPECT_EQ(ReadFile(arc + "/backup.002"), olderSecond) << "a file the run did not write is left alone";

    TBackupFile restore(meldungen);
    Recorder rrec;
    rrec.Attach(restore);
    // With the first volume gone, the restore fails and leaves nothing in dst.
    EXPECT_FALSE(restore.Restore(archive, dst));
    EXPECT_TRUE(QDir(dst).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(dst).entryList(QDir::Files | QDir::Hidden).join(" ").toStdString();
}

TEST_F(ArchiveRoundTrip, MissingSourceOrUnwritableArchiveIsReportedAsFailure)
{
    testing_support::ScriptedMessages messages;
    TBackupFile backup(messages);
    EXPECT_FALSE(backup.Backup({src + "/fehlt.mdb"}, arc + "/x.bak"));
    // A missing source gives beCannotReadFile, exactly one message and no archive file.
    EXPECT_EQ(backup.ErrorCode(), beCannotReadFile);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Cannot read file"));
    EXPECT_FALSE(QFileInfo::exists(arc + "/x.bak"));

    // A folder that does not exist cannot take the archive.
    EXPECT_FALSE(backup.Backup({src + "/klein.txt"}, arc + "/gibtsnicht/x.bak"));
    EXPECT_EQ(backup.ErrorCode(), beCannotWriteArchive);
    EXPECT_TRUE(messages.texts.last().startsWith("Cannot write to archive"));

    // A full disk: /dev/full takes no byte.
    if (QFileInfo::exists("/dev/full")) {
        QFile full("/dev/full");
        // Unbuffered, so each write reaches the device and its failure is seen at once; /dev/full
        // rejects every write.
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        backup.SetWriteStream(&full);
        EXPECT_FALSE(backup.Backup({src + "/viele.mdb"}, TBackupFile::kStreamName));
        EXPECT_EQ(backup.ErrorCode(), beCannotWriteArchive);
    }
}

// A volume the disk refuses (over a file-size limit, a full disk) fails the
// run with the cause in German and never stands in place of the former
// archive; a later volume that fails takes the run's earlier volumes with
// it, and a volume of an older backup it did not reach stays as it was.
TEST_F(ArchiveRoundTrip, AVolumeTheDiskRefusesFailsTheRunAndLeavesTheFormerArchive)
{
    testing_support::ScriptedMessages meldungen;
    const QByteArray alt = "alte Sicherung " + QByteArray(3000, 'a');
    struct Fall {
        const char *name;
        qint64 maxSize;       // 0: one volume
        bool ab2;             // the limit from the second volume on
    };
    // Three cases: a single refused volume, the first of several refused, and the second of
    // several refused after the first was written.
    const Fall faelle[] = {{"one volume", 0, false}, {"volumes, the first refused", 1'440'000, false},
                           {"volumes, the second refused", 1'440'000, true}};
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString archive = arc + "/backup.bak";
        ASSERT_TRUE(WriteFile(archive, alt));
        // An older second volume that no case may change.
        ASSERT_TRUE(WriteFile(arc + "/backup.002", "zweites Band einer alten Sicherung"));
        std::optional<testing_support::TDateiGrenze> grenze;
        TBackupFile backup(meldungen);
        Recorder rec;
        rec.Attach(backup);
        backup.SetMaxSize(f.maxSize);
        // With ab2, the limit starts at the disk prompt, so the first volume is written in full
        // and the second one fails.
        backup.OnNeedDisk = [&](TBackupFile &, quint16, bool &) {
            if (f.ab2)
                grenze.emplace(4096);
        };
        if (!f.ab2)
            grenze.emplace(4096);
        EXPECT_FALSE(backup.Backup(paths, archive));
        // The limit is lifted before the checks so that reading and the next case are not limited.
        grenze.reset();
        EXPECT_EQ(backup.ErrorCode(), beCannotWriteArchive);
        ASSERT_EQ(rec.errorTexts.size(), 1);
        EXPECT_TRUE(rec.errorTexts[0].contains("größer, als an diesem Speicherort erlaubt"))
            << rec.errorTexts[0].toStdString();
        if (f.ab2) {
            // The message names the volume that failed, here the second one.
            EXPECT_TRUE(rec.errorTexts[0].contains(QDir::toNativeSeparators(arc + "/backup.002")));
            EXPECT_FALSE(QFileInfo::exists(archive)) << "the run's first volume is removed";
        } else {
            EXPECT_TRUE(rec.errorTexts[0].contains(QDir::toNativeSeparators(archive)));
            EXPECT_EQ(ReadFile(archive), alt);
        }
        EXPECT_EQ(ReadFile(arc + "/backup.002"), "zweites Band einer alten Sicherung");
        // Once backup.bak is set aside, only the older second volume may remain; any new file left
        // by the run would show up here.
        QStringList uebrig = QDir(arc).entryList(QDir::Files | QDir::Hidden);
        uebrig.removeAll("backup.bak");
        EXPECT_EQ(uebrig, QStringList{"backup.002"}) << "no new file is left behind";
    }

    // Sets up a folder holding an older backup.bak in which nothing more can be written; the test
    // is skipped where such a folder cannot be set up.
    testing_support::TVollerOrdner voll({{"backup.bak", alt}});
    if (!voll.Bereit())
        GTEST_SKIP() << voll.Grund().toStdString();
    TBackupFile backup(meldungen);
    Recorder rec;
    rec.Attach(backup);
    EXPECT_FALSE(backup.Backup(paths, voll.Pfad() + "/backup.bak"));
    EXPECT_EQ(backup.ErrorCode(), beCannotWriteArchive);
    ASSERT_EQ(rec.errorTexts.size(), 1);
    EXPECT_TRUE(rec.errorTexts[0].contains("Der Datenträger ist voll")) << rec.errorTexts[0].toStdString();
    EXPECT_EQ(ReadFile(voll.Pfad() + "/backup.bak"), alt);
    // Only the older archive and the filling file remain.
    EXPECT_EQ(QDir(voll.Pfad()).entryList(QDir::Files | QDir::Hidden), (QStringList{"backup.bak", "fuellung"}));
}

TEST_F(ArchiveRoundTrip, DiskPromptWithoutHandlerGoesThroughMessages)
{
    testing_support::ScriptedMessages messages;
    TBackupFile backup(messages);
    backup.SetMaxSize(1'440'000);
    // Queues the answer to the disk prompt, which goes through messages because OnNeedDisk is not
    // set.
    messages.Answer(MsgResult::Ok);
    ASSERT_TRUE(backup.Backup(paths, arc + "/b.bak"));
    EXPECT_EQ(messages.texts, (QStringList{"Please insert disk 2 and click OK to continue."}));

    // The restore asks for the missing volume until the user cancels.
    QFile::remove(arc + "/b.002");
    messages.texts.clear();
    messages.Answer(MsgResult::Ok);
    // Ok retries the still-missing b.002 and Cancel ends the run, which makes two prompts.
    messages.Answer(MsgResult::Cancel);
    TBackupFile restore(messages);
    EXPECT_FALSE(restore.Restore(arc + "/b.bak", dst));
    EXPECT_EQ(messages.texts.size(), 2);
    // A cancel by the user sets no error code.
    EXPECT_EQ(restore.ErrorCode(), beNone);
    EXPECT_FALSE(QFileInfo::exists(dst + "/gross.mdb")) << "a file cut off by the cancel is not put in place";
    // viele.mdb lies completely in the first volume and is restored.
    EXPECT_EQ(ReadFile(dst + "/viele.mdb"), files[3].data);
}

TEST_F(ArchiveRoundTrip, IncrementalBackupTakesOnlyChangedFiles)
{
    testing_support::ScriptedMessages meldungen;
    // Marks klein.txt as backed up; the test is skipped where the archive flag cannot be stored.
    if (!ClearFileArchiveFlag(paths[1]))
        GTEST_SKIP() << "no extended attributes on this file system";
    TBackupFile backup(meldungen);
    backup.SetBackupMode(TBackupMode::bmIncremental);
    EXPECT_TRUE(backup.SetArchiveFlag());
    QList<TBackupEntry> entries;
    // klein.txt was marked as backed up; the others count as changed.
    ASSERT_TRUE(backup.Backup({src + "/*"}, arc + "/inc1.bak"));
    ASSERT_TRUE(backup.List(arc + "/inc1.bak", entries));
    EXPECT_EQ(entries.size(), 4);
    // Changing block.dat marks it as changed again, so the second run takes it alone, which also
    // shows that the first run cleared the other flags.
    ASSERT_TRUE(WriteFile(paths[2], "geändert"));
    ASSERT_TRUE(backup.Backup({src + "/*"}, arc + "/inc2.bak"));
    ASSERT_TRUE(backup.List(arc + "/inc2.bak", entries));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(QFileInfo(entries[0].name).fileName(), "block.dat");
}

// A device that takes a number of bytes and then refuses more, as a disk
// that runs full.
class FillingDevice : public QIODevice {
public:
    // Opens itself for writing when constructed, so it can be passed to SetWriteStream directly.
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        // A write larger than the remaining room is refused whole, with no partial write.
        if (size > m_room)
            return -1;
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

// An incremental run that does not complete throws its archive away: the
// files it had read must still count as changed, or the next incremental
// run leaves them out and they are in no backup at all.
TEST_F(ArchiveRoundTrip, FailedIncrementalBackupKeepsEveryFileMarkedAsChanged)
{
    // The flag must be observable both cleared and set.
    if (!ClearFileArchiveFlag(paths[1]) || !FileArchiveFlag(paths[0]))
        GTEST_SKIP() << "no extended attributes on this file system";
    struct Fall {
        const char *name;
        bool cancel;  // else the archive's disk runs full
    };
    int tag = 0;
    for (const Fall &fall : {Fall{"cancelled", true}, Fall{"disk full", false}}) {
        SCOPED_TRACE(fall.name);
        ++tag;
        // A new modification time each round (1 and 2 January) makes every file count as changed.
        for (const QString &p : paths) {  // every file changed anew
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, tag), QTime(12, 0)), QFileDevice::FileModificationTime));
        }
        testing_support::ScriptedMessages meldungen;
        TBackupFile backup(meldungen);
        backup.SetBackupMode(TBackupMode::bmIncremental);
        Recorder rec;
        rec.Attach(backup);
        // 200000 bytes of room are enough for the compressible files but not for the random
        // gross.mdb.
        FillingDevice full(200'000);
        const QString archive = fall.cancel ? arc + "/abbruch.bak" : TBackupFile::kStreamName;
        if (fall.cancel)
            rec.cancelAfterBlocks = 4;  // after block.dat, within gross.mdb
        else
            backup.SetWriteStream(&full);
        ASSERT_FALSE(backup.Backup({src + "/*"}, archive));
        // At least one file had been read completely before the stop.
        ASSERT_GE(backup.FilesProcessed(), 1) << "the run stopped after a complete file";
        EXPECT_EQ(backup.ErrorCode(), fall.cancel ? beNone : beCannotWriteArchive);
        // Every flag stays set because the run's archive was thrown away.
        for (const QString &p : paths)
            EXPECT_TRUE(FileArchiveFlag(p)) << p.toStdString();

        // The next run takes every file.
        TBackupFile next(meldungen);
        next.SetBackupMode(TBackupMode::bmIncremental);
        ASSERT_TRUE(next.Backup({src + "/*"}, arc + "/danach.bak"));
        QList<TBackupEntry> entries;
        ASSERT_TRUE(next.List(arc + "/danach.bak", entries));
        // All five files are taken, and afterwards each is marked as backed up.
        EXPECT_EQ(entries.size(), 5);
        for (const QString &p : paths)
            EXPECT_FALSE(FileArchiveFlag(p)) << p.toStdString();
    }
}

TEST(ArchiveRestore, MissingArchiveReturnsFalseWithoutMessage)
{
    testing_support::ScriptedMessages messages;
    TBackupFile restore(messages);
    EXPECT_FALSE(restore.Restore(FreshFolder("leer") + "/fehlt.bak", FreshFolder("z")));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(ArchiveRoundTrip, MaskTakesEveryFileButTheArchiveItself)
{
    testing_support::ScriptedMessages meldungen;
    ASSERT_TRUE(WriteFile(src + "/ohne_endung", "x"));
    TBackupFile backup(meldungen);
    // The archive is written into the folder being backed up, and the mask must not pick it up.
    const QString archive = src + "/selbst.bak";
    // *.* also matches ohne_endung, and klein.txt, though named twice, is taken only once.
    ASSERT_TRUE(backup.Backup({src + "/*.*", src + "/klein.txt"}, archive));
    QList<TBackupEntry> entries;
    ASSERT_TRUE(backup.List(archive, entries));
    QStringList names;
    for (const TBackupEntry &e : entries)
        names << QFileInfo(e.name).fileName();
    names.sort();
    EXPECT_EQ(names, (QStringList{"block.dat", "gross.mdb", "klein.txt", "leer.dat", "ohne_endung", "viele.mdb"}));
}

// Empty files carry no block to stop at: many of them behind a nearly full
// volume must still not push the volume over its maximum size.
TEST(ArchiveVolumes, EmptyFilesAtTheEndOfAVolumeKeepTheMaximumSize)
{
    testing_support::ScriptedMessages meldungen;
    const QString src = FreshFolder(QStringLiteral("leere-quelle"));
    const QString dst = FreshFolder(QStringLiteral("leere-ziel"));
    const QString arc = FreshFolder(QStringLiteral("leere-archiv"));
    QStringList paths;
    ASSERT_TRUE(WriteFile(src + "/a-gross.dat", Random(60'000, 7)));
    paths << src + "/a-gross.dat";
    // Six hundred empty files with long names add entry headers but no blocks.
    for (int i = 0; i < 600; ++i) {
        // Zero-padded to four digits, 7 becomes leer-0007-..., so the names sort in numeric order.
        const QString name = src + QStringLiteral("/leer-%1-mit-einem-langen-namen.dat").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(WriteFile(name, {}));
        paths << name;
    }
    TBackupFile backup(meldungen);
    Recorder rec;
    rec.Attach(backup);
    // 40000 bytes is less than the 60000 random bytes of the first file, so at least two volumes
    // are needed.
    const qint64 maxSize = 40'000;
    backup.SetMaxSize(maxSize);
    const QString archive = arc + "/backup.bak";
    ASSERT_TRUE(backup.Backup(paths, archive)) << rec.errorTexts.join("|").toStdString();
    const QStringList volumes = QDir(arc).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(volumes.size(), 2);
    for (const QString &v : volumes)
        EXPECT_LE(QFileInfo(arc + "/" + v).size(), maxSize) << v.toStdString();

    TBackupFile restore(meldungen);
    Recorder rrec;
    rrec.Attach(restore);
    ASSERT_TRUE(restore.Restore(archive, dst)) << rrec.errorTexts.join("|").toStdString();
    // One large file plus 600 empty ones.
    EXPECT_EQ(restore.FilesProcessed(), 601);
    EXPECT_TRUE(ReadFile(dst + "/a-gross.dat") == Random(60'000, 7));
    EXPECT_TRUE(QFileInfo::exists(dst + "/leer-0599-mit-einem-langen-namen.dat"));
}
