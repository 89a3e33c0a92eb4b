/*
 * Packs files into a chunked archive and reads them back. The archive holds a header (title, total
 * byte count, file count), then for each entry a name, a DOS time and one or more block lists, and
 * a zero name length at the end. Backup collects the files from the file specs and writes them
 * through BackupRun, which buffers writes, splits the output into numbered volumes and removes the
 * volumes already put into place when a run fails. ReadArchive serves both Restore and List
 * through RestoreRun: it checks every length it reads, keeps every target below one root folder,
 * and renames each restored file into place only after its data ends. The run state on TBackupFile
 * (first error, m_continue, counters, m_busy) is reset by StartRun and shared by SetError, the
 * progress calls and ReportError.
 */
#include "maintenance/archive/backup.h"

#include "maintenance/archive/blockcodec.h"
#include "maintenance/archive/dostime.h"
#include "platform/dateischreiber.h"
#include "platform/dialogs.h"
#include "platform/legacytext.h"
#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace orvo {

using archive::kChunkSize;
using archive::kLegacyChunkMax;

// An archive name equal to this makes Backup write to m_writeStream and ReadArchive read from
// m_readStream instead of volume files; a stream archive never switches volumes.
const QString TBackupFile::kStreamName = QStringLiteral(":STREAM");

namespace {

// Each block list starts with one of these two 4-byte signatures. The writer only emits this one,
// whose blocks are inflated.
const QByteArray kSignatureZlib("EC2\0", 4);
// Blocks after this signature are read with Lzrw1khDecompress and are never written here.
const QByteArray kSignatureLegacy("ECS\0", 4);
// Stored name of the file-ID list entry. It is written first when m_saveFileId is set, left out of
// listings and never restored.
const QByteArray kFileListName("FILE:LIST");
// A name of this prefix plus three digits ends a volume and gives the number of the next one.
const QByteArray kNextDisk("NEXT:DISK");
// Extended attribute that holds a file's stamp from its last completed backup; FileArchiveFlag
// compares it with the file's current stamp.
constexpr const char *kArchiveFlagAttr = "user.orvo.archiv";

// Longest name and title the reader accepts; longer ones mean a broken archive.
constexpr qint32 kMaxNameBytes = 4096;
constexpr qint32 kMaxTitleBytes = 65536;
// A deflated block never exceeds the 16384-byte output buffer of the writer;
// a little slack keeps archives of other zlib builds readable.
constexpr qint32 kMaxDeflatedBlock = qint32(kChunkSize) + 64;
// The same slack for the size field of a legacy block; ReadBlockList refuses anything larger.
constexpr qint32 kMaxLegacyBlock = qint32(kLegacyChunkMax) + 64;

// Level -1 selects zlib's default compression. It is also the result for any value outside the
// four cases.
int ZlibLevel(TCompressionLevel l)
{
    switch (l) {
    case TCompressionLevel::clFastest: return 1;
    case TCompressionLevel::clNone: return 0;
    case TCompressionLevel::clDefault: return -1;
    case TCompressionLevel::clMax: return 9;
    }
    return -1;
}

// Little-endian whatever the host order: 0x01020304 becomes the bytes 04 03 02 01, and -5 becomes
// FB FF FF FF through the unsigned conversion.
QByteArray Int32Bytes(qint32 v)
{
    const quint32 u = quint32(v);
    const char b[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF), char((u >> 24) & 0xFF)};
    return QByteArray(b, 4);
}

// Reads the bytes as unsigned so that a high byte such as 0xFF does not sign-extend before the
// four bytes are combined.
qint32 Int32From(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return qint32(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
}

// Names are written as UTF-8; old archives hold Windows-1252.
QString DecodeName(const QByteArray &bytes)
{
    // Any invalid UTF-8 sequence shows up as a replacement character, and then the whole name is
    // decoded again as Windows-1252.
    QString s = QString::fromUtf8(bytes);
    if (s.contains(QChar::ReplacementCharacter))
        s = FromWindows1252(bytes);
    return s;
}

// Example: "/b/save.bak" with number 2 gives "/b/save.002". A name without an extension only gains
// ".002". A name that starts with its only dot, such as ".bak", keeps it because dot must be above
// 0, giving ".bak.002".
QString VolumeName(const QString &archiveName, int number)
{
    const QFileInfo fi(archiveName);
    const QString ext = QStringLiteral(".%1").arg(number, 3, 10, QLatin1Char('0'));
    QString base = fi.fileName();
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    return JoinPath(fi.path(), base + ext);
}

// The number of a "NEXT:DISK" + three digits record, or nullopt.
std::optional<int> NextDiskNumber(const QByteArray &name)
{
    // Exactly 9 prefix bytes plus 3 digits. "NEXT:DISK002" gives 2, while "NEXT:DISK02" or
    // "NEXT:DISK0x2" gives nullopt.
    if (name.size() != 12 || !name.startsWith(kNextDisk))
        return std::nullopt;
    int n = 0;
    for (int i = 9; i < 12; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Only '*' and '?' make a mask. Anything else is taken as a single file name.
bool HasWildcard(const QString &s)
{
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

// Control characters (a NUL above all) would cut or bend a path on its way to
// the system; such names are refused.
bool HasControlCharacters(const QString &name)
{
    for (const QChar ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return true;
    return false;
}

// canonicalFilePath is empty for a path that does not exist, and Inside treats an empty path as
// outside.
QString Canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Compares against the root with a trailing slash, so "/data/ab/x" does not count as inside the
// root "/data/a".
bool Inside(const QString &canonicalRoot, const QString &canonicalPath)
{
    if (canonicalRoot.isEmpty() || canonicalPath.isEmpty())
        return false;
    if (canonicalPath == canonicalRoot)
        return true;
    const QString prefix = canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    return canonicalPath.startsWith(prefix);
}

// Creates the folders from root down to the parent of target, one at a time,
// never following a link out of root. False when that is not possible.
enum class FolderResult { Ok, Missing, Unsafe };
// Ok, Missing or Unsafe. Missing means the root is gone, a folder cannot be made, or a part is not
// a folder; the caller silently skips the entry then. Unsafe means the path climbs out of the root
// or a link leads out of it, which the caller records as an unsafe name.
FolderResult MakeConfinedParent(const QString &root, const QString &target)
{
    const QString canonicalRoot = Canonical(root);
    if (canonicalRoot.isEmpty())
        return FolderResult::Missing;
    const QString parent = QFileInfo(target).path();
    // The parent is expressed relative to the root. Any relative path that begins with two dots,
    // or that is still absolute, is refused before anything is created.
    const QString rel = QDir(root).relativeFilePath(parent);
    if (rel.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rel))
        return FolderResult::Unsafe;
    QString current = QDir::cleanPath(root);
    if (rel != QLatin1String(".") && !rel.isEmpty()) {
        for (const QString &part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            current = JoinPath(current, part);
            struct stat st {};
            const QByteArray native = QFile::encodeName(current);
            // lstat does not follow a link, so each link is seen and checked. Only a part that
            // does not exist (ENOENT) is created; mkdir's 0777 is narrowed by the umask.
            if (::lstat(native.constData(), &st) != 0) {
                if (errno != ENOENT || ::mkdir(native.constData(), 0777) != 0)
                    return FolderResult::Missing;
                // A folder just created cannot be a link, so the link checks are skipped for it.
                continue;
            }
            // A link is accepted only when its canonical target stays under the canonical root and
            // is a folder.
            if (S_ISLNK(st.st_mode)) {
                if (!Inside(canonicalRoot, Canonical(current)))
                    return FolderResult::Unsafe;
                if (!QFileInfo(current).isDir())
                    return FolderResult::Missing;
            } else if (!S_ISDIR(st.st_mode)) {
                return FolderResult::Missing;
            }
        }
    }
    // Once every part exists, the fully resolved parent is checked once more against the root.
    if (!Inside(canonicalRoot, Canonical(parent)))
        return FolderResult::Unsafe;
    return FolderResult::Ok;
}

// The umask can only be read by setting it, so it is set to 0 and restored at once. For example, a
// umask of 022 gives 0644.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

struct Entry {
    QString path;          // file on disk
    QByteArray stored;     // name written into the archive
};

} // namespace

// Unknown codes, and beNone, give an empty text. The last two messages are German, unlike the
// rest.
QString BackupErrorText(int error)
{
    switch (error) {
    case beCannotReadFile: return QStringLiteral("Cannot read file");
    case beOverwriteFailed: return QStringLiteral("Overwriting file failed");
    case beCannotReadArchive: return QStringLiteral("Cannot read archive");
    case beCannotWriteArchive: return QStringLiteral("Cannot write to archive");
    case beInvalidArchiveType: return QStringLiteral("Invalid archive type");
    case beCompressionError: return QStringLiteral("Compression error");
    case beCannotSaveFileIds: return QStringLiteral("Cannot create temporary file to save the file IDs");
    case beUnsafeFileName: return QStringLiteral("Unzulässiger Dateiname im Archiv");
    case beArchiveDamaged: return QStringLiteral("Das Archiv ist beschädigt oder unvollständig");
    default: return QString();
    }
}

namespace {

// What the archive attribute records of a file: its modification time and
// size; empty when the file cannot be read.
QByteArray ArchiveStamp(const QString &path)
{
    // The stamp has the form "seconds.nanoseconds:size", for example "12.5:300" for 12 s plus 5 ns
    // and 300 bytes; a change to the time or the size makes it differ.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec)) +
           ':' + QByteArray::number(qint64(st.st_size));
}

// An empty stamp comes from a file that could not be examined, so no attribute is written. The
// result is false when setxattr fails.
bool SetArchiveStamp(const QString &path, const QByteArray &stamp)
{
    if (stamp.isEmpty())
        return false;
    return ::setxattr(QFile::encodeName(path).constData(), kArchiveFlagAttr, stamp.constData(),
                      size_t(stamp.size()), 0) == 0;
}

} // namespace

// True means the file needs a backup. That holds when getxattr fails for any reason, such as a
// missing attribute, or when the stored stamp differs from the current one. An unreadable file
// gives false and is left out of an incremental run. A stored value longer than 127 bytes makes
// getxattr fail, so the file counts as changed.
bool FileArchiveFlag(const QString &path)
{
    const QByteArray now = ArchiveStamp(path);
    if (now.isEmpty())
        return false;
    char buf[128];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), kArchiveFlagAttr, buf, sizeof buf - 1);
    if (n < 0)
        return true;
    return now != QByteArray(buf, int(n));
}

// Writes the current stamp, so FileArchiveFlag returns false until the file's time or size
// changes.
bool ClearFileArchiveFlag(const QString &path)
{
    return SetArchiveStamp(path, ArchiveStamp(path));
}

TBackupFile::TBackupFile(IUserDialogs &dialoge) : m_dialoge(dialoge) {}
TBackupFile::~TBackupFile() = default;

// Incremental mode turns stamping on. Switching to another mode does not turn it off again.
void TBackupFile::SetBackupMode(TBackupMode m)
{
    m_backupMode = m;
    if (m == TBackupMode::bmIncremental)
        m_setArchiveFlag = true;
}

// Every run starts here. m_busy makes Backup and ReadArchive return false at once until the run in
// progress ends.
void TBackupFile::StartRun()
{
    m_error = beNone;
    m_errorDetail.clear();
    m_continue = true;
    m_total = 0;
    m_done = 0;
    m_written = 0;
    m_files = 0;
    m_currentFile.clear();
    m_busy = true;
}

// Only the first error and its detail are kept. A later call still stops the run by clearing
// m_continue.
void TBackupFile::SetError(int code, const QString &detail)
{
    if (m_error == beNone) {
        m_error = code;
        m_errorDetail = detail;
    }
    m_continue = false;
}

// The collected error goes to OnError when set, otherwise to a message box with the detail on a
// second line.
void TBackupFile::ReportError()
{
    if (m_error == beNone)
        return;
    QString text = BackupErrorText(m_error);
    if (!m_errorDetail.isEmpty())
        text += QLatin1Char('\n') + m_errorDetail;
    if (OnError)
        OnError(*this, m_error, text);
    else
        m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
}

// The handler can only stop a run: cont starts as m_continue, and only a false answer is taken
// back.
void TBackupFile::ProgressPercent(const QString &fileName, TPercentage percent)
{
    if (!OnProgress)
        return;
    bool cont = m_continue;
    OnProgress(*this, fileName, std::clamp(percent, 0, 100), cont);
    if (!cont)
        m_continue = false;
}

void TBackupFile::Progress(const QString &fileName, qint64 done)
{
    // With m_total at 0 (no files, or only empty ones) progress shows 100. For example, 3000 done
    // of 12000 gives 25.
    const qint64 pct = m_total > 0 ? std::clamp<qint64>(done * 100 / m_total, 0, 100) : 100;
    ProgressPercent(fileName, TPercentage(pct));
}

// The answer comes from OnNeedDisk or from an OK/Cancel box. Any refusal also stops the run.
bool TBackupFile::AskForDisk(int number)
{
    bool cont = true;
    if (OnNeedDisk) {
        OnNeedDisk(*this, quint16(number), cont);
    } else {
        const MsgResult r = m_dialoge.MessageDlg(
            QStringLiteral("Please insert disk %1 and click OK to continue.").arg(number),
            MsgType::Information, mbOK | mbCancel);
        cont = (r == MsgResult::Ok);
    }
    if (!cont)
        m_continue = false;
    return cont;
}

// ---------------------------------------------------------------------------
// Backup

struct TBackupFile::BackupRun {
    TBackupFile &c;
    QString archiveName;
    bool toStream = false;
    QIODevice *out = nullptr;                 // the caller's stream
    std::unique_ptr<TDateiSchreiber> volume;  // or the volume being written
    QString volumePath;
    // The small records of the archive (lengths, names) are gathered here
    // and reach the volume in large writes; every write is checked, and the
    // rest is written before the volume is put into place.
    QByteArray buffer;
    static constexpr qsizetype kBuffer = 1 << 16;
    qint64 pos = 0;          // position within the current volume
    qint64 reserve = 0;      // room kept free behind the last block of a volume
    int volumeNumber = 1;

    BackupRun(TBackupFile &owner, const QString &name) : c(owner), archiveName(name) {}

    bool Write(const QByteArray &bytes) { return Write(bytes.constData(), bytes.size()); }
    // Writes of kBuffer bytes or more go straight to the volume after the buffer is flushed, while
    // smaller ones are gathered. pos and m_written count the bytes in both cases and on a stream.
    bool Write(const char *data, qint64 size)
    {
        if (size == 0)
            return true;
        if (volume) {
            // Flushing before appending keeps the buffer at or below kBuffer. For example, 60000
            // buffered plus 10000 new bytes flushes the 60000 first.
            if (buffer.size() + size > kBuffer && !Flush())
                return false;
            if (size >= kBuffer) {
                if (volume->write(data, size) != size)
                    return VolumeFailed();
            } else {
                buffer.append(data, size);
            }
        } else if (!out || out->write(data, size) != size) {
            c.SetError(beCannotWriteArchive, out ? out->errorString() : QString());
            return false;
        }
        pos += size;
        c.m_written += size;
        return true;
    }
    bool WriteInt(qint32 v) { return Write(Int32Bytes(v)); }
    // A name record is its length and then its bytes, with no terminator. The reader takes a zero
    // length in the name position as the end of the archive.
    bool WriteName(const QByteArray &name) { return WriteInt(qint32(name.size())) && Write(name); }

    // The buffer is emptied even when the write fails; the failure is reported through
    // VolumeFailed.
    bool Flush()
    {
        if (buffer.isEmpty())
            return true;
        const bool ok = volume->write(buffer) == buffer.size();
        buffer.clear();
        return ok || VolumeFailed();
    }
    // The writer's German message names the volume, the cause and what to do.
    bool VolumeFailed()
    {
        c.SetError(beCannotWriteArchive, volume->Ergebnis().Text());
        return false;
    }

    // Volume 1 carries the archive name itself, and later volumes get VolumeName's three-digit
    // extension. pos restarts at 0 so VolumeFull measures each volume on its own.
    bool OpenVolume(int number)
    {
        volumePath = number == 1 ? archiveName : VolumeName(archiveName, number);
        volume = std::make_unique<TDateiSchreiber>(volumePath);
        buffer.clear();
        buffer.reserve(kBuffer);
        if (!volume->Oeffnen()) {
            VolumeFailed();
            volume.reset();
            return false;
        }
        pos = 0;
        return true;
    }

    // The volumes this run has put into place, each with what identifies
    // the file it wrote.
    struct Committed {
        QString path;
        dev_t dev;
        ino_t ino;
        off_t size;
        struct timespec mtime;
    };
    std::vector<Committed> committed;

    // A volume is put into place only when it is complete and on the disk.
    bool CommitVolume()
    {
        if (!volume)
            return true;
        // Buffered bytes must reach the writer before Abschliessen puts the volume into place; the
        // reverse order would commit a truncated volume.
        const bool ok = Flush() && (volume->Abschliessen() || VolumeFailed());
        volume.reset();
        buffer.clear();
        if (!ok)
            return false;
        struct stat st {};
        if (::stat(QFile::encodeName(volumePath).constData(), &st) == 0)
            committed.push_back({volumePath, st.st_dev, st.st_ino, st.st_size, st.st_mtim});
        return true;
    }

    // A run that did not complete removes the volumes it has put into place:
    // without its last volumes such a set is of no use, and beside the later
    // volumes of an older backup of the same name a restore would join the
    // two into one file. A volume no longer there (another disk is in the
    // drive) or a file changed since is left alone.
    void RemoveCommittedVolumes()
    {
        for (const Committed &v : committed) {
            struct stat st {};
            const QByteArray native = QFile::encodeName(v.path);
            // Removed only when device, inode, size and modification time all still match what
            // CommitVolume recorded.
            if (::stat(native.constData(), &st) == 0 && st.st_dev == v.dev && st.st_ino == v.ino &&
                st.st_size == v.size && st.st_mtim.tv_sec == v.mtime.tv_sec &&
                st.st_mtim.tv_nsec == v.mtime.tv_nsec)
                ::unlink(native.constData());
        }
        committed.clear();
    }

    // The volume being written is dropped; a former file of its name stays.
    void DiscardVolume()
    {
        if (volume)
            volume->Verwerfen();
        volume.reset();
        buffer.clear();
    }

    // Never true for a stream or when m_maxSize is 0. For example, with MaxSize 100000 and a
    // reserve of 20000, pos 80001 counts as full.
    bool VolumeFull() const { return !toStream && c.m_maxSize > 0 && pos + reserve > c.m_maxSize; }
};

// Returns false without any message while another run is busy. Otherwise every outcome is reported
// through ReportError.
bool TBackupFile::Backup(const QStringList &fileSpecs, const QString &archiveName)
{
    if (m_busy)
        return false;
    StartRun();
    ProgressPercent(QString(), 0);

    BackupRun run(*this, archiveName);
    run.toStream = (archiveName == kStreamName);
    const QString archiveAbs = run.toStream ? QString() : QDir::cleanPath(QFileInfo(archiveName).absoluteFilePath());
    const QString currentFolder = QDir::currentPath();

    // Collect the files.
    std::vector<Entry> entries;
    auto addFile = [&](const QString &path) {
        const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        // The archive being written is never packed into itself, even when a mask matches it.
        if (abs == archiveAbs)
            return;
        // Each file is taken once; the first spec that matches it fixes its place.
        for (const Entry &e : entries)
            if (e.path == abs)
                return;
        QString stored = abs;
        // Incremental runs keep only files whose flag is set, and always store absolute paths.
        // Other runs may store a path relative to the current folder: in "/home/u", the file
        // "/home/u/a/b.txt" is stored as "a/b.txt", while files elsewhere stay absolute.
        if (m_backupMode == TBackupMode::bmIncremental) {
            if (!FileArchiveFlag(abs))
                return;
        } else if (m_restorePathRelative) {
            const QString prefix = currentFolder.endsWith(QLatin1Char('/')) ? currentFolder : currentFolder + QLatin1Char('/');
            if (abs.startsWith(prefix))
                stored = abs.mid(prefix.size());
        }
        entries.push_back({abs, stored.toUtf8()});
    };
    for (const QString &rawSpec : fileSpecs) {
        if (!m_continue)
            break;
        QString spec = rawSpec.trimmed();
        bool subFolders = false;
        // " /s" at the end searches sub-folders (a "/s" inside a path is a folder).
        if (spec.size() > 2 && spec.endsWith(QLatin1String("/s"), Qt::CaseInsensitive) &&
            spec.at(spec.size() - 3).isSpace()) {
            subFolders = true;
            spec = spec.left(spec.size() - 2).trimmed();
        }
        if (spec.isEmpty())
            continue;
        const QFileInfo specInfo(spec);
        const QString folder = specInfo.absolutePath();
        QString mask = specInfo.fileName();
        // "*.*" means every file, with or without an extension.
        if (mask == QLatin1String("*.*"))
            mask = QStringLiteral("*");
        // A plain name without " /s" must be an existing file, otherwise the whole run stops with
        // that path as the detail.
        if (!HasWildcard(mask) && !subFolders) {
            if (!specInfo.isFile()) {
                SetError(beCannotReadFile, specInfo.absoluteFilePath());
                break;
            }
            addFile(specInfo.absoluteFilePath());
            continue;
        }
        // Hidden and system files are included. Sorting the full paths of each spec gives a stable
        // order in the archive.
        const auto flags = subFolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags;
        QDirIterator it(folder, QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System, flags);
        QStringList found;
        while (it.hasNext())
            found << it.next();
        found.sort();
        for (const QString &f : found)
            addFile(f);
    }

    // The total comes from the sizes at collection time, so files that change later can push
    // progress past 100, which is clamped.
    for (const Entry &e : entries)
        m_total += QFileInfo(e.path).size();

    // The file-ID list.
    std::unique_ptr<QTemporaryFile> fileIds;
    // One UTF-8 line per file with the form "path<TAB>dostime=size<CR><LF>". It goes through a
    // temporary file so it is packed like any other entry; failing to create it stops the run.
    if (m_continue && m_saveFileId) {
        QByteArray text;
        for (const Entry &e : entries) {
            const QFileInfo info(e.path);
            text += e.path.toUtf8() + '\t' + QByteArray::number(archive::FileDosDateTime(e.path)) + '=' +
                    QByteArray::number(info.size()) + "\r\n";
        }
        fileIds = std::make_unique<QTemporaryFile>(JoinPath(QDir::tempPath(), QStringLiteral("FIDXXXXXX")));
        if (!fileIds->open() || fileIds->write(text) != text.size() || !fileIds->flush()) {
            SetError(beCannotSaveFileIds, QString());
        } else {
            fileIds->close();
            // Put first among the entries. The header count at the file count write leaves it out.
            entries.insert(entries.begin(), Entry{fileIds->fileName(), kFileListName});
            m_total += text.size();
        }
    }

    qsizetype longestName = 0;
    for (const Entry &e : entries)
        longestName = std::max(longestName, e.stored.size());
    // Behind the last block of a volume there must be room for the end of the
    // list, the volume switch, and the start of the next entry with its own
    // empty list and switch, so that no volume ever exceeds MaxSize.
    run.reserve = 4 + qint64(kChunkSize) + 4 + 16 + (4 + longestName + 4 + 4 + 4 + 16) + 4;
    const QByteArray title = m_title.toUtf8();
    // A MaxSize that cannot hold the reserve plus the header (16 bytes plus the title) stops the
    // run before anything is written.
    if (m_continue && !run.toStream && m_maxSize > 0 && m_maxSize < run.reserve + 16 + title.size()) {
        SetError(beCannotWriteArchive, QStringLiteral("MaxSize %1").arg(m_maxSize));
    }

    bool complete = false;
    // Create the archive and write its header.
    if (m_continue) {
        if (run.toStream) {
            run.out = m_writeStream;
            if (!run.out || !run.out->isWritable())
                SetError(beCannotWriteArchive, kStreamName);
        } else {
            // A failure is recorded by OpenVolume itself through VolumeFailed, which clears
            // m_continue.
            run.OpenVolume(1);
        }
    }
    if (m_continue) {
        // The total is a 32-bit field: larger runs store the largest value.
        if (run.WriteName(title) && run.WriteInt(qint32(std::min<qint64>(m_total, INT_MAX))))
            run.WriteInt(qint32(entries.size() - (fileIds ? 1 : 0)));
    }

    // Files whose archive attribute is cleared once the archive is complete,
    // each with its state when it was read: a run that fails or is cancelled
    // (its archive is thrown away) leaves every attribute as it was, and a
    // file changed meanwhile still counts as changed.
    std::vector<std::pair<QString, QByteArray>> backedUp;
    // chunk holds the plain data of one block and packed its deflated form.
    std::vector<std::uint8_t> chunk(kChunkSize);
    std::vector<std::uint8_t> packed;
    archive::TChunkDeflater deflater(ZlibLevel(m_level));
    if (m_continue && !deflater.Ok())
        SetError(beCompressionError, QString());

    for (const Entry &entry : entries) {
        if (!m_continue)
            break;
        QFile source(entry.path);
        m_currentFile = entry.path;
        if (!source.open(QIODevice::ReadOnly)) {
            SetError(beCannotReadFile, entry.path + QStringLiteral(": ") + source.errorString());
            break;
        }
        // Each entry starts with its stored name and its DOS time, followed by its block lists.
        if (!run.WriteName(entry.stored) || !run.WriteInt(archive::FileDosDateTime(entry.path)))
            break;
        // The stamp is taken before reading, so a change made while the file is read leaves it
        // flagged for the next run. The file-ID list is never stamped.
        const QByteArray stampAtRead =
            m_setArchiveFlag && entry.stored != kFileListName ? ArchiveStamp(entry.path) : QByteArray();

        // Fills the whole chunk unless the file ends, so only the last block of a file is short.
        // It returns 0 at the end and -1 after a read error, which is already recorded.
        auto readChunk = [&]() -> qint64 {
            qint64 got = 0;
            while (got < qint64(kChunkSize)) {
                const qint64 n = source.read(reinterpret_cast<char *>(chunk.data()) + got, qint64(kChunkSize) - got);
                if (n < 0) {
                    SetError(beCannotReadFile, entry.path + QStringLiteral(": ") + source.errorString());
                    return -1;
                }
                if (n == 0)
                    break;
                got += n;
            }
            return got;
        };
        // One chunk is read ahead so the loop knows whether data remains when a volume fills up.
        qint64 pending = readChunk();
        while (m_continue) {
            // Every volume a file's data reaches starts a new block list with its own signature.
            if (!run.Write(kSignatureZlib))
                break;
            while (pending > 0 && m_continue) {
                if (run.VolumeFull())
                    break;
                // A positive result writes the deflated size and bytes. A zero result writes the
                // chunk uncompressed under a negative length, so 500 plain bytes become -500
                // followed by them.
                const int rc = deflater.Deflate(chunk.data(), std::size_t(pending), packed);
                if (rc < 0) {
                    SetError(beCompressionError, entry.path);
                    break;
                }
                bool ok;
                if (rc > 0)
                    ok = run.WriteInt(qint32(packed.size())) &&
                         run.Write(reinterpret_cast<const char *>(packed.data()), qint64(packed.size()));
                else
                    ok = run.WriteInt(-qint32(pending)) &&
                         run.Write(reinterpret_cast<const char *>(chunk.data()), pending);
                if (!ok)
                    break;
                // m_done counts uncompressed bytes, like m_total.
                m_done += pending;
                Progress(entry.path, m_done);
                pending = readChunk();
            }
            // The zero closes this list, whether the data ended or the volume filled.
            if (m_error != beNone || !run.WriteInt(0))
                break;
            // A file whose data ended on a full volume (an empty file above
            // all) still switches here, inside its data, when another entry
            // follows: that entry could not switch before its first block.
            const bool moreEntries = &entry != &entries.back();
            // Leaves when the data has ended, unless another entry follows on a full volume. For
            // example, an empty file written onto a full volume still switches here, so the next
            // entry starts on a fresh volume.
            if ((pending <= 0 && !(moreEntries && run.VolumeFull())) || !m_continue)
                break;
            // The volume is full: switch to the next one.
            if (run.volumeNumber >= 999) {
                SetError(beCannotWriteArchive, QStringLiteral("999"));
                break;
            }
            ++run.volumeNumber;
            // Volume 2 gives "NEXT:DISK002". The record goes onto the old volume, and that volume
            // is committed before the next disk is asked for.
            const QByteArray record = kNextDisk + QByteArray::number(run.volumeNumber).rightJustified(3, '0');
            if (!run.WriteName(record) || !run.CommitVolume())
                break;
            // After a refusal complete stays false, so every volume already committed is removed
            // below.
            if (!AskForDisk(run.volumeNumber))
                break;
            if (!run.OpenVolume(run.volumeNumber))
                break;
        }
        source.close();
        if (m_error != beNone)
            break;
        ++m_files;
        // Only files whose data was written completely are queued for stamping.
        if (!stampAtRead.isEmpty())
            backedUp.emplace_back(entry.path, stampAtRead);
    }

    // The final zero name length marks the end of the archive; only after it is the run complete.
    if (m_continue && m_error == beNone && run.WriteInt(0))
        complete = true;
    if (run.toStream) {
        // The caller's stream stays open and in the caller's hands.
    } else if (complete) {
        // The last volume is committed only now, so a failure here also removes the earlier
        // volumes.
        complete = run.CommitVolume();
    } else {
        run.DiscardVolume();
    }
    if (!run.toStream && !complete)
        run.RemoveCommittedVolumes();
    // Stamps are written only after full success, each with the state the file had when it was
    // read.
    if (complete && m_error == beNone)
        for (const auto &[path, stamp] : backedUp)
            SetArchiveStamp(path, stamp);
    // The temporary ID list is deleted whatever the outcome.
    if (fileIds)
        fileIds->remove();
    ProgressPercent(QString(), 100);
    m_busy = false;
    ReportError();
    // True only when the archive is complete and no error was recorded.
    return complete && m_error == beNone;
}

// ---------------------------------------------------------------------------
// Restore

namespace {

// The file being restored: written under a temporary name beside its target
// and renamed into place only when its data ended properly.
struct PendingFile {
    // Absolute path under the root. The temporary file sits in the same folder, so rename stays on
    // one file system.
    QString target;
    qint32 dosTime = 0;
    // Replaced in ReadArchive by the existing file's permission bits or by the umask default.
    mode_t mode = 0644;
    std::unique_ptr<QTemporaryFile> temp;
};

} // namespace

struct TBackupFile::RestoreRun {
    TBackupFile &c;
    QString archiveName;
    bool fromStream = false;
    QIODevice *in = nullptr;
    std::unique_ptr<QFile> volume;
    std::unique_ptr<PendingFile> pending;   // the current entry when restored
    QList<TBackupEntry> *listing = nullptr; // set when only listing
    bool listed = false;                    // the current entry is listed
    // A volume switch record is accepted only after an entry has started, since it continues that
    // entry's data.
    bool inEntry = false;                   // an entry's data may continue
    int volumeNumber = 1;                   // the volume being read
    QString entryName;
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> plain;
    archive::TChunkInflater inflater;

    RestoreRun(TBackupFile &owner, const QString &name) : c(owner), archiveName(name) {}

    // Prefixes the current entry name and returns false so callers can return it directly.
    bool Damaged(const QString &what)
    {
        c.SetError(beArchiveDamaged, entryName.isEmpty() ? what : entryName + QStringLiteral(": ") + what);
        return false;
    }

    // Short reads are retried until size bytes arrive. A read of 0, an error or no device counts
    // as a premature end.
    bool Read(char *data, qint64 size)
    {
        qint64 got = 0;
        while (got < size) {
            const qint64 n = in ? in->read(data + got, size - got) : -1;
            if (n <= 0)
                return Damaged(QStringLiteral("Das Archiv endet vorzeitig."));
            got += n;
        }
        return true;
    }
    bool ReadInt(qint32 &v)
    {
        char b[4];
        if (!Read(b, 4))
            return false;
        v = Int32From(b);
        return true;
    }
    bool ReadBytes(QByteArray &bytes, qint32 size)
    {
        // Callers check size against its limit before this call, so a damaged length cannot cause
        // a huge allocation.
        bytes.resize(size);
        return Read(bytes.data(), size);
    }
    bool ReadRaw(qint32 size)
    {
        raw.resize(std::size_t(size));
        return Read(reinterpret_cast<char *>(raw.data()), size);
    }

    bool OpenVolume(const QString &path)
    {
        volume = std::make_unique<QFile>(path);
        if (!volume->open(QIODevice::ReadOnly)) {
            c.SetError(beCannotReadArchive, path + QStringLiteral(": ") + volume->errorString());
            volume.reset();
            in = nullptr;
            return false;
        }
        in = volume.get();
        return true;
    }
    void CloseVolume()
    {
        volume.reset();
        in = nullptr;
    }

    // Block data is decoded only for an entry being restored or listed. Skipped entries are still
    // read block by block to reach the next record.
    bool Decoding() const { return pending || (listing && listed); }

    // In a listing it only adds the plain size to the last listed entry. Without a pending file it
    // discards the data; otherwise it writes to the temporary file and counts m_done.
    bool WritePlain(const std::uint8_t *data, std::size_t size)
    {
        if (listing && listed) {
            listing->last().size += qint64(size);
            return true;
        }
        if (!pending)
            return true;
        if (pending->temp->write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
            c.SetError(beCannotReadFile, pending->target + QStringLiteral(": ") + pending->temp->errorString());
            return false;
        }
        c.m_done += qint64(size);
        return true;
    }

    void AfterBlock()
    {
        if (pending)
            c.Progress(pending->target, c.m_done);
    }

    // One block list of the current entry.
    bool ReadBlockList()
    {
        QByteArray sig;
        if (!ReadBytes(sig, 4))
            return false;
        std::string reason;
        if (sig == kSignatureZlib) {
            for (;;) {
                qint32 count = 0;
                if (!ReadInt(count))
                    return false;
                if (count == 0)
                    return true;
                if (count > 0) {
                    // A positive length means deflated data of at most kMaxDeflatedBlock bytes; a
                    // negative length means stored data.
                    if (count > kMaxDeflatedBlock)
                        return Damaged(QStringLiteral("Block größer als erlaubt (%1 Bytes).").arg(count));
                    if (!ReadRaw(count))
                        return false;
                    if (Decoding()) {
                        plain.clear();
                        // Inflation is capped at kChunkSize output, the most one block can hold.
                        if (!inflater.Inflate(raw.data(), raw.size(), plain, kChunkSize, &reason)) {
                            c.SetError(beCompressionError,
                                       entryName + QStringLiteral(": ") + QString::fromStdString(reason));
                            return false;
                        }
                        if (!WritePlain(plain.data(), plain.size()))
                            return false;
                    }
                } else {
                    // This bound also rejects INT_MIN before -count is taken. For example, -500
                    // reads 500 raw bytes.
                    if (count < -qint32(kChunkSize))
                        return Damaged(QStringLiteral("Block größer als erlaubt."));
                    if (!ReadRaw(-count) || !WritePlain(raw.data(), raw.size()))
                        return false;
                }
                AfterBlock();
                if (!c.m_continue)
                    return true;
            }
        }
        // A legacy list gives its total byte count first, then blocks each led by a 4-byte size.
        // Each block uses size + 4: 1008 remaining with one block of 1004 reaches 0, and a block
        // claiming more than remains is damage.
        if (sig == kSignatureLegacy) {
            qint32 remaining = 0;
            if (!ReadInt(remaining))
                return false;
            if (remaining < 0)
                return Damaged(QStringLiteral("Ungültige Blocklänge."));
            while (remaining > 0 && c.m_continue) {
                qint32 size = 0;
                if (!ReadInt(size))
                    return false;
                if (size <= 0 || size > kMaxLegacyBlock || qint64(size) + 4 > remaining)
                    return Damaged(QStringLiteral("Ungültige Blocklänge."));
                if (!ReadRaw(size))
                    return false;
                if (Decoding()) {
                    plain.clear();
                    if (!archive::Lzrw1khDecompress(raw.data(), raw.size(), plain, kLegacyChunkMax, &reason)) {
                        c.SetError(beCompressionError,
                                   entryName + QStringLiteral(": ") + QString::fromStdString(reason));
                        return false;
                    }
                    if (!WritePlain(plain.data(), plain.size()))
                        return false;
                }
                remaining -= size + 4;
                AfterBlock();
            }
            return true;
        }
        // Any other signature means the data is not of a known type.
        c.SetError(beInvalidArchiveType, entryName);
        return false;
    }

    // The temporary file is flushed, synced and given its mode before rename replaces the target,
    // so the target never holds partial data.
    bool CommitPending()
    {
        if (!pending)
            return true;
        std::unique_ptr<PendingFile> p = std::move(pending);
        QTemporaryFile &t = *p->temp;
        bool ok = t.flush() && ::fsync(t.handle()) == 0 && ::fchmod(t.handle(), p->mode) == 0;
        const QString tempName = t.fileName();
        t.close();
        if (ok)
            ok = ::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(p->target).constData()) == 0;
        if (!ok) {
            c.SetError(beCannotReadFile, p->target);
            // setAutoRemove(false) matters because the temporary name no longer exists after
            // rename, so destroying p must not try to remove it.
            return false;   // the temporary file is removed with p
        }
        t.setAutoRemove(false);
        // The DOS time is set after the rename, on the final name.
        archive::SetFileDosDateTime(p->target, p->dosTime);
        ++c.m_files;
        return true;
    }
};

bool TBackupFile::Restore(const QString &archiveName, const QString &targetFolder)
{
    return ReadArchive(archiveName, targetFolder, nullptr);
}

// entries is cleared before reading, so after a failure it holds only what was listed up to that
// point.
bool TBackupFile::List(const QString &archiveName, QList<TBackupEntry> &entries)
{
    entries.clear();
    return ReadArchive(archiveName, QString(), &entries);
}

// Returns false without a message while busy or when the source is missing, because StartRun has
// not run yet.
bool TBackupFile::ReadArchive(const QString &archiveName, const QString &targetFolder,
                              QList<TBackupEntry> *listing)
{
    if (m_busy)
        return false;
    const bool fromStream = (archiveName == kStreamName);
    if (fromStream ? !m_readStream : !QFileInfo(archiveName).isFile())
        return false;
    StartRun();
    m_archiveTitle.clear();
    RestoreRun run(*this, archiveName);
    run.fromStream = fromStream;
    run.listing = listing;

    // Every file goes below one folder: the target folder, or else the
    // current folder. Stored names never leave it.
    const bool haveTarget = !targetFolder.trimmed().isEmpty();
    // The root is the trimmed target folder or the current folder, made absolute and cleaned. It
    // is created only when restoring, not when listing.
    const QString root =
        QDir::cleanPath(QFileInfo(haveTarget ? targetFolder.trimmed() : QDir::currentPath()).absoluteFilePath());
    if (haveTarget && !listing)
        QDir().mkpath(root);

    if (fromStream)
        run.in = m_readStream;
    else
        run.OpenVolume(archiveName);

    // Header.
    if (m_continue) {
        qint32 titleLen = 0, total = 0, count = 0;
        QByteArray title;
        bool ok = run.ReadInt(titleLen) && titleLen >= 0 && titleLen <= kMaxTitleBytes &&
                  run.ReadBytes(title, titleLen) && run.ReadInt(total) && run.ReadInt(count);
        if (!ok) {
            // The error from Read (archive ends early) is dropped so the header failure is
            // reported as an unreadable archive.
            m_error = beNone;
            SetError(beCannotReadArchive, archiveName);
        } else {
            m_archiveTitle = DecodeName(title);
            // A negative total is taken as 0, which makes progress show 100.
            m_total = std::max<qint32>(total, 0);
        }
    }

    bool ended = false;
    QByteArray name;
    while (m_continue) {
        qint32 len = 0;
        if (!run.ReadInt(len))
            break;
        // A zero name length is the archive end, and the last file is committed here.
        if (len == 0) {
            run.CommitPending();
            ended = true;
            break;
        }
        if (len < 0 || len > kMaxNameBytes) {
            run.Damaged(QStringLiteral("Ungültige Namenslänge %1.").arg(len));
            break;
        }
        if (!run.ReadBytes(name, len))
            break;

        if (const auto disk = NextDiskNumber(name)) {
            // Volumes follow each other one by one; any other number would
            // read a volume twice (over and over) or leave one out.
            if (!run.inEntry || run.fromStream || *disk != run.volumeNumber + 1) {
                run.Damaged(QStringLiteral("Unerwarteter Datenträgerwechsel."));
                break;
            }
            run.CloseVolume();
            QString next;
            // Keeps asking until the next volume's file exists or the user cancels.
            for (;;) {
                if (!AskForDisk(*disk))
                    break;
                next = VolumeName(archiveName, *disk);
                if (QFileInfo(next).isFile())
                    break;
            }
            if (!m_continue)
                break;
            // The listed entry's volumes count grows with each switch its data crosses.
            if (listing && !listing->isEmpty())
                ++listing->last().volumes;
            run.volumeNumber = *disk;
            // The entry's data continues with the first block list of the new volume.
            if (!run.OpenVolume(next) || !run.ReadBlockList())
                break;
            continue;
        }

        // A new entry: the previous one is complete.
        if (!run.CommitPending())
            break;
        run.inEntry = true;
        run.entryName = DecodeName(name);
        m_currentFile = run.entryName;
        qint32 dos = 0;
        if (!run.ReadInt(dos))
            break;

        bool doRestore = false;
        QString target;
        // The file-ID list is not listed, and listed stays false so its blocks are read without
        // decoding.
        if (listing) {
            if (name != kFileListName)
                listing->append(TBackupEntry{run.entryName, dos, 0, 1});
            run.listed = name != kFileListName;
        } else if (name != kFileListName) {
            QString stored = run.entryName;
            // "C:\data\a.txt" becomes "data/a.txt". With a target folder and without
            // m_restoreFullPath, only "a.txt" is placed under the root.
            stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (stored.size() >= 2 && stored.at(1) == QLatin1Char(':') && stored.at(0).isLetter())
                stored = stored.mid(2);
            while (stored.startsWith(QLatin1Char('/')))
                stored.remove(0, 1);
            QString rel = stored;
            if (haveTarget && !m_restoreFullPath)
                rel = stored.mid(stored.lastIndexOf(QLatin1Char('/')) + 1);
            // A name with control characters, or an empty result from ConfinedPath, is recorded as
            // unsafe; the entry is then read over.
            target = HasControlCharacters(stored) ? QString() : ConfinedPath(root, rel);
            if (target.isEmpty()) {
                // Recorded, the entry is read over, the run goes on.
                if (m_error == beNone) {
                    m_error = beUnsafeFileName;
                    m_errorDetail = run.entryName;
                }
            } else {
                struct stat st {};
                // lstat counts a link as existing. A missing target gets the time -1, so any
                // archive time counts as newer.
                const bool exists = ::lstat(QFile::encodeName(target).constData(), &st) == 0;
                const qint32 existing = exists ? archive::FileDosDateTime(target) : -1;
                // DOS times are compared as signed numbers. For example, rmNewer with an existing
                // time of 100 and an archive time of 120 restores the file; with 120 against 100
                // it does not.
                switch (m_restoreMode) {
                case TRestoreMode::rmAll: doRestore = true; break;
                case TRestoreMode::rmNoOverwrite: doRestore = !exists; break;
                case TRestoreMode::rmNewer: doRestore = !(exists && existing >= dos); break;
                case TRestoreMode::rmExisting: doRestore = exists; break;
                case TRestoreMode::rmExistingNewer: doRestore = exists && existing < dos; break;
                }
                // The handler may refuse the file or change the target. A changed target is
                // resolved against the root and must lie strictly below it, without control
                // characters.
                if (OnRestoreFile) {
                    QString changed = target;
                    OnRestoreFile(*this, changed, dos, doRestore);
                    if (doRestore && changed != target) {
                        const QString abs = QDir::cleanPath(QDir(root).absoluteFilePath(changed));
                        const QString rootSlash = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
                        if (!abs.startsWith(rootSlash) || HasControlCharacters(abs)) {
                            doRestore = false;
                            if (m_error == beNone) {
                                m_error = beUnsafeFileName;
                                m_errorDetail = changed;
                            }
                        }
                        target = abs;
                    }
                }
                // The handler may also stop the whole run through the progress flags.
                if (!m_continue)
                    break;
            }
        }

        if (doRestore) {
            // Folders are created only for files that will really be written.
            const FolderResult folder = MakeConfinedParent(root, target);
            if (folder == FolderResult::Unsafe) {
                doRestore = false;
                if (m_error == beNone) {
                    m_error = beUnsafeFileName;
                    m_errorDetail = run.entryName;
                }
            } else if (folder == FolderResult::Missing) {
                doRestore = false;
            }
        }
        if (doRestore) {
            auto p = std::make_unique<PendingFile>();
            p->target = target;
            p->dosTime = dos;
            struct stat st {};
            // An existing regular file keeps its permission bits; a new file gets 0666 narrowed by
            // the umask.
            p->mode = (::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
                          ? (st.st_mode & 07777)
                          : NewFileMode();
            const QFileInfo ti(target);
            // A hidden name ".name.XXXXXX" beside the target keeps the rename within one folder.
            p->temp = std::make_unique<QTemporaryFile>(
                JoinPath(ti.path(), QLatin1Char('.') + ti.fileName() + QStringLiteral(".XXXXXX")));
            if (!p->temp->open()) {
                SetError(beCannotReadFile, target + QStringLiteral(": ") + p->temp->errorString());
                break;
            }
            run.pending = std::move(p);
            m_currentFile = target;
        }
        // Blocks are read even for skipped entries, to reach the next name record.
        if (!run.ReadBlockList())
            break;
    }

    // A file whose data did not end properly is never put into place.
    run.pending.reset();
    run.CloseVolume();
    // Success also needs the end record. Stopping without an error and without that record is
    // reported as a damaged archive.
    const bool ok = m_error == beNone && m_continue && ended;
    if (m_error == beNone && m_continue && !ended)
        SetError(beArchiveDamaged, QStringLiteral("Das Archiv endet vorzeitig."));
    ProgressPercent(QString(), 100);
    m_busy = false;
    ReportError();
    return ok;
}

} // namespace orvo
