// Replays the fuzzing corpus: every input must be decoded or refused, never
// crash, and a restore must never write outside its folder.
#include "maintenance/archive/backup.h"
#include "maintenance/archive/blockcodec.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace orvo;

namespace {

// Lists the files of one corpus subfolder in the source tree, sorted so the replay order does not
// depend on the file system.
QStringList CorpusFiles(const QString &sub)
{
    QStringList out;
    QDirIterator it(QStringLiteral(SUITE_SOURCE_DIR "/fuzz/archive/corpus/") + sub, QDir::Files);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, which the decoders must refuse like any other
    // input.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(FuzzCorpus, BlockDecodersNeverCrash)
{
    const QStringList files = CorpusFiles("blocks");
    ASSERT_FALSE(files.isEmpty());
    archive::TChunkInflater inflater;
    for (const QString &f : files) {
        const QByteArray data = ReadFile(f);
        const auto *p = reinterpret_cast<const std::uint8_t *>(data.constData());
        std::vector<std::uint8_t> out;
        // A refusal is fine for any corpus block; an accepted one must stay within that decoder's
        // chunk limit.
        if (archive::Lzrw1khDecompress(p, std::size_t(data.size()), out, archive::kLegacyChunkMax)) {
            EXPECT_LE(out.size(), archive::kLegacyChunkMax);
        }
        // Cleared so the size check below measures only what the inflater produced.
        out.clear();
        if (inflater.Inflate(p, std::size_t(data.size()), out, archive::kChunkSize)) {
            EXPECT_LE(out.size(), archive::kChunkSize);
        }
    }
}

TEST(FuzzCorpus, ArchiveReaderNeverCrashesNorEscapes)
{
    testing_support::ScriptedMessages meldungen;
    const QStringList files = CorpusFiles("archives");
    ASSERT_FALSE(files.isEmpty());
    const QString base = testing_support::FreshFolder("korpus");
    const QString target = base + "/ziel";
    for (const QString &f : files) {
        QByteArray data = ReadFile(f);
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        TBackupFile restore(meldungen);
        restore.SetReadStream(&in);
        // Files whose path contains voll are replayed with full paths restored.
        restore.SetRestoreFullPath(f.contains("voll"));
        restore.OnError = [](TBackupFile &, int, const QString &) {};
        // Declining every disk request ends multi-volume inputs instead of waiting for a volume.
        restore.OnNeedDisk = [](TBackupFile &, quint16, bool &cont) { cont = false; };
        restore.Restore(TBackupFile::kStreamName, target);
        // Restore has consumed the buffer; rewinding lets List read the same archive from its
        // start.
        in.seek(0);
        QList<TBackupEntry> entries;
        restore.List(TBackupFile::kStreamName, entries);
    }
    // Everything written is below the target folder.
    const QStringList top = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // After all archives ran, base may hold nothing or only the target folder.
    EXPECT_TRUE(top.isEmpty() || top == QStringList{"ziel"}) << top.join(",").toStdString();
}
