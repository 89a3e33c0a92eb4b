// Backs up and restores a 200 MB database-like file and prints the rates next
// to "gzip -6" on the same file. Run by hand:
//   build/bench/archive/bench_archive [size in MB]
#include "maintenance/archive/backup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using namespace orvo;

namespace {

// Pages of 4 KB like a database file: row records with ids, names, club
// numbers, dates and results, some free space, some index-like pages.
void MakeDatabase(const QString &path, qint64 bytes)
{
    // Fourteen surnames and eight first names, matching the rng() % 14 and rng() % 8 picks below.
    static const char *names[] = {"Meyer", "Schulze", "Huber", "Wagner", "Becker", "Hoffmann", "Schäfer",
                                  "Koch", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz"};
    static const char *first[] = {"Anna", "Bernd", "Claudia", "Dieter", "Eva", "Franz", "Gabi", "Hans"};
    // A fixed seed, so every run writes the same file and the rates stay comparable between runs.
    std::mt19937 rng(20261213);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QByteArray page;
    qint64 row = 0;
    // Whole pages only, so the file is the requested size rounded up to 4096 bytes: 200 MB
    // (200,000,000 bytes) gives 48,829 pages, 200,003,584 bytes.
    for (qint64 written = 0; written < bytes; written += 4096) {
        page.clear();
        // About one page in ten becomes an index page.
        const unsigned kind = rng() % 10;
        if (kind == 0) {
            // Index page: sorted keys with random row pointers.
            while (page.size() < 4000) {
                // Keys rise by 8 within a page, one 4-byte key and one 4-byte pointer per entry,
                // 500 entries filling 4000 bytes.
                const quint32 key = quint32(row + page.size());
                page.append(reinterpret_cast<const char *>(&key), 4);
                const quint32 ptr = rng();
                page.append(reinterpret_cast<const char *>(&ptr), 4);
            }
        } else {
            // Row pages take records until 3600 bytes are reached: fields split by 0x1f, club
            // numbers 100000 to 100899, dates 1950 to 2009, then four raw 2-byte shot values from
            // 0 to 1090.
            while (page.size() < 3600) {
                ++row;
                page += QByteArray::number(row) + '\x1f' + names[rng() % 14] + '\x1f' + first[rng() % 8] +
                        '\x1f' + QByteArray::number(100000 + rng() % 900) + '\x1f' +
                        QByteArray::number(1950 + rng() % 60) + '-' + QByteArray::number(1 + rng() % 12) +
                        '-' + QByteArray::number(1 + rng() % 28) + '\x1f';
                for (int s = 0; s < 4; ++s) {
                    const quint16 shot = quint16(rng() % 1091);
                    page.append(reinterpret_cast<const char *>(&shot), 2);
                }
            }
        }
        // Pads to 4096 with zeros, so a page of 3650 bytes gets 446; the truncate keeps the page
        // at 4096 should the padding overshoot, as a page of exactly 4096 bytes would get 4096
        // more.
        page.append(QByteArray(4096 - page.size() % 4096, '\0'));
        page.truncate(4096);
        f.write(page);
    }
}

// Decimal MB per second, 0 when no time was measured; 200,000,000 bytes in 2000 ms gives 100.0.
double Rate(qint64 bytes, qint64 ms)
{
    return ms > 0 ? double(bytes) / 1e6 / (double(ms) / 1000.0) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    // Size in decimal MB; a non-numeric argument parses as 0.
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    // The temporary folder and everything in it are removed when main returns.
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/orvo-bench-archive-XXXXXX"));
    const QString db = tmp.path() + QStringLiteral("/sport.mdb");
    MakeDatabase(db, mb * 1000 * 1000);
    const qint64 size = QFileInfo(db).size();
    std::printf("Datei: %s, %.1f MB\n", qPrintable(db), double(size) / 1e6);

    struct Level {
        const char *name;
        TCompressionLevel level;
    };
    TStderrDialogs dialoge;
    for (const Level &l : {Level{"clFastest (Festplatte)", TCompressionLevel::clFastest},
                           Level{"clDefault", TCompressionLevel::clDefault},
                           Level{"clMax (Disketten)", TCompressionLevel::clMax}}) {
        TBackupFile backup(dialoge);
        backup.SetCompressionLevel(l.level);
        const QString archive = tmp.path() + QStringLiteral("/backup.bak");
        // The previous archive is removed first so that each level's archive size is its own.
        QFile::remove(archive);
        QElapsedTimer t;
        t.start();
        const bool ok = backup.Backup({db}, archive);
        const qint64 msBackup = t.elapsed();
        const qint64 archived = QFileInfo(archive).size();

        const QString target = tmp.path() + QStringLiteral("/ziel");
        // Each restore starts from an empty target folder.
        QDir(target).removeRecursively();
        TBackupFile restore(dialoge);
        t.restart();
        const bool restored = restore.Restore(archive, target);
        const qint64 msRestore = t.elapsed();
        std::printf("%-24s Sicherung %7.1f MB/s (%s, Archiv %.1f%%)  Wiederherstellung %7.1f MB/s (%s)\n", l.name,
                    Rate(size, msBackup), ok ? "ok" : "FEHLER", 100.0 * double(archived) / double(size),
                    Rate(size, msRestore), restored ? "ok" : "FEHLER");
    }

    QElapsedTimer t;
    t.start();
    // gzip runs through sh with the path in single quotes; execute blocks, so the time includes
    // starting the shell, and only the packing exit code is checked.
    const int rc = QProcess::execute(QStringLiteral("sh"),
                                     {QStringLiteral("-c"), QStringLiteral("gzip -6 -c '%1' > '%1.gz'").arg(db)});
    const qint64 msGzip = t.elapsed();
    const qint64 gz = QFileInfo(db + QStringLiteral(".gz")).size();
    t.restart();
    // Unpacking goes to /dev/null, so no output file is written.
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("gzip -d -c '%1.gz' > /dev/null").arg(db)});
    const qint64 msGunzip = t.elapsed();
    std::printf("%-24s Packen    %7.1f MB/s (%s, Archiv %.1f%%)  Entpacken         %7.1f MB/s\n", "gzip -6",
                Rate(size, msGzip), rc == 0 ? "ok" : "FEHLER", 100.0 * double(gz) / double(size), Rate(size, msGunzip));
    return 0;
}
