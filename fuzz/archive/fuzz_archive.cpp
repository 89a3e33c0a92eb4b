// Fuzz target: the archive reader. Every input is listed and restored (with
// and without full paths) into a scratch folder; a file that appears outside
// that folder is a finding.
#include "maintenance/archive/backup.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

using namespace orvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir scratch;
    static const QString target = scratch.path() + QStringLiteral("/ziel");
    static const QString outside = scratch.path() + QStringLiteral("/draussen");
    static bool prepared = [] {
        QDir().mkpath(target);
        QDir().mkpath(outside);
        return QFile::link(outside, target + QStringLiteral("/link"));
    }();
    (void)prepared;

    static orvo::TStderrDialogs dialoge;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (int pass = 0; pass < 3; ++pass) {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TBackupFile reader(dialoge);
        reader.SetReadStream(&in);
        reader.OnError = [](TBackupFile &, int, const QString &) {};
        reader.OnNeedDisk = [](TBackupFile &, quint16, bool &cont) { cont = false; };
        if (pass == 0) {
            QList<TBackupEntry> entries;
            reader.List(TBackupFile::kStreamName, entries);
        } else {
            reader.SetRestoreFullPath(pass == 2);
            reader.Restore(TBackupFile::kStreamName, target);
        }
    }
    if (!QDir(outside).isEmpty())
        std::abort();
    const QStringList top = QDir(scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (top.size() != 2)
        std::abort();
    // Keep the scratch folder small: start each input afresh (the link stays).
    QDir t(target);
    for (const QString &e : t.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (e != QStringLiteral("link"))
            QDir(target + QLatin1Char('/') + e).exists() ? (void)QDir(target + QLatin1Char('/') + e).removeRecursively()
                                                         : (void)QFile::remove(target + QLatin1Char('/') + e);
    return 0;
}
