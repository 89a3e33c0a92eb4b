#pragma once
// TBackupFile packs a list of files into an archive of one or more volumes
// and unpacks it again. It has no window: questions (next disk, errors) go
// through the callbacks or, when none is set, through the suite's message
// functions, so that the tools bind them to windows and tests to scripts.
//
// Archive layout (integers 32-bit little-endian, signed):
//   header (first volume only): title length, title, total data bytes,
//     number of files;
//   entries: name length (> 0), name, DOS date and time, block lists;
//   end of archive: a name length of 0.
// A block list is "EC2\0" and blocks of a count C and C bytes (C > 0: one
// complete zlib stream of a chunk of at most 16384 bytes; C < 0: -C stored
// bytes; C = 0 ends the list), or, in old archives, "ECS\0", a byte count T
// and LZRW1/KH chunks of a length M and M bytes (T counts M + 4 each).
// Within a file's data, after a closed list, the record "NEXT:DISK" + three
// digits ends a volume; the next volume is the archive name with the
// extension "." + those digits and continues the same file.
#include "platform/dialogs.h"

#include <QIODevice>
#include <QString>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace orvo {

enum class TBackupMode { bmAll, bmIncremental };
enum class TCompressionLevel { clFastest, clNone, clDefault, clMax };
enum class TRestoreMode { rmAll, rmNoOverwrite, rmNewer, rmExisting, rmExistingNewer };
using TPercentage = int;   // 0..100

class TBackupFile;

// One entry of an archive as the listing shows it.
struct TBackupEntry {
    QString name;        // the stored name
    qint32 dosTime = 0;  // the stored DOS date and time
    qint64 size = 0;     // bytes of data
    int volumes = 1;     // volumes the data spreads over
};

using TProgressEvent = std::function<void(TBackupFile &sender, const QString &fileName,
                                          TPercentage percent, bool &continueRun)>;
using TNeedDiskEvent = std::function<void(TBackupFile &sender, quint16 diskId, bool &continueRun)>;
using TRestoreFileEvent = std::function<void(TBackupFile &sender, QString &fileName, qint32 fa,
                                             bool &doRestore)>;
using TBackupErrorEvent = std::function<void(TBackupFile &sender, int error, const QString &errString)>;

// Error codes of a run.
enum TBackupError : int {
    beNone = 0,
    beCannotReadFile = 1,
    beOverwriteFailed = 2,
    beCannotReadArchive = 3,
    beCannotWriteArchive = 4,
    beInvalidArchiveType = 5,
    beCompressionError = 6,
    beCannotSaveFileIds = 7,
    beUnsafeFileName = 8,       // a stored name would leave the target folder
    beArchiveDamaged = 9,       // truncated archive or malformed structure
};

// The text of an error code.
QString BackupErrorText(int error);

// Long runs keep the caller's window alive through OnProgress (called
// often, also while one large file is read); the component never runs the
// event loop itself. Without OnError and OnNeedDisk, errors and disk changes
// are asked through `dialoge`.
class TBackupFile {
public:
    explicit TBackupFile(IUserDialogs &dialoge);
    ~TBackupFile();
    TBackupFile(const TBackupFile &) = delete;
    TBackupFile &operator=(const TBackupFile &) = delete;

    // The archive name that selects the caller's streams instead of files.
    static const QString kStreamName;   // ":STREAM"
    static constexpr int kVolumeMargin = 16384 + 100;

    // Properties.
    QString Version() const { return QStringLiteral("3.00"); }
    void SetVersion(const QString &) {}
    QString BackupTitle() const { return m_title; }
    void SetBackupTitle(const QString &t) { m_title = t; }
    TBackupMode BackupMode() const { return m_backupMode; }
    void SetBackupMode(TBackupMode m);   // bmIncremental also sets SetArchiveFlag
    TCompressionLevel CompressionLevel() const { return m_level; }
    void SetCompressionLevel(TCompressionLevel l) { m_level = l; }
    TRestoreMode RestoreMode() const { return m_restoreMode; }
    void SetRestoreMode(TRestoreMode m) { m_restoreMode = m; }
    qint64 MaxSize() const { return m_maxSize; }
    void SetMaxSize(qint64 bytes) { m_maxSize = bytes < 0 ? 0 : bytes; }
    bool SetArchiveFlag() const { return m_setArchiveFlag; }
    void SetSetArchiveFlag(bool on) { m_setArchiveFlag = on; }
    bool RestoreFullPath() const { return m_restoreFullPath; }
    void SetRestoreFullPath(bool on) { m_restoreFullPath = on; }
    bool RestorePathRelative() const { return m_restorePathRelative; }
    void SetRestorePathRelative(bool on) { m_restorePathRelative = on; }
    bool SaveFileID() const { return m_saveFileId; }
    void SetSaveFileID(bool on) { m_saveFileId = on; }

    // Events.
    TProgressEvent OnProgress;
    TNeedDiskEvent OnNeedDisk;
    TRestoreFileEvent OnRestoreFile;
    TBackupErrorEvent OnError;

    // The caller's streams for the archive name ":STREAM" (not owned, not
    // closed by the component).
    void SetWriteStream(QIODevice *stream) { m_writeStream = stream; }
    void SetReadStream(QIODevice *stream) { m_readStream = stream; }

    // Backs up the files the entries name ("folder/mask" or a file;
    // " /s" after a mask searches sub-folders). True when the archive was
    // written completely, including its end marker.
    bool Backup(const QStringList &fileSpecs, const QString &archiveName);

    // Restores the archive into the target folder (empty: the current
    // folder). True when every chosen file was restored without error and
    // the run was not cancelled; false at once when the archive is missing.
    bool Restore(const QString &archiveName, const QString &targetFolder);

    // Lists the entries of an archive without writing anything (the file-ID
    // list is left out). Every block is decoded, so that a damaged archive is
    // found. True when the archive was read to its end marker.
    bool List(const QString &archiveName, QList<TBackupEntry> &entries);

    // Run state.
    bool Busy() const { return m_busy; }
    qint64 BytesTotal() const { return m_total; }
    qint64 BytesDone() const { return m_done; }
    qint64 BytesWritten() const { return m_written; }
    int FilesProcessed() const { return m_files; }
    QString CurrentFile() const { return m_currentFile; }
    bool Continue() const { return m_continue; }
    int ErrorCode() const { return m_error; }
    // What went wrong in more detail (file and reason), empty without error.
    QString ErrorDetail() const { return m_errorDetail; }
    // The title read from the archive by the last restore.
    QString ArchiveTitle() const { return m_archiveTitle; }

private:
    struct BackupRun;
    struct RestoreRun;
    friend struct BackupRun;
    friend struct RestoreRun;

    bool ReadArchive(const QString &archiveName, const QString &targetFolder, QList<TBackupEntry> *listing);
    void StartRun();
    void SetError(int code, const QString &detail);
    void ReportError();
    void Progress(const QString &fileName, qint64 done);
    void ProgressPercent(const QString &fileName, TPercentage percent);
    bool AskForDisk(int number);

    IUserDialogs &m_dialoge;
    QString m_title;
    TBackupMode m_backupMode = TBackupMode::bmAll;
    TCompressionLevel m_level = TCompressionLevel::clFastest;
    TRestoreMode m_restoreMode = TRestoreMode::rmAll;
    qint64 m_maxSize = 0;
    bool m_setArchiveFlag = false;
    bool m_restoreFullPath = false;
    bool m_restorePathRelative = false;
    bool m_saveFileId = false;

    QIODevice *m_writeStream = nullptr;
    QIODevice *m_readStream = nullptr;

    bool m_busy = false;
    bool m_continue = true;
    int m_error = beNone;
    QString m_errorDetail;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_written = 0;
    int m_files = 0;
    QString m_currentFile;
    QString m_archiveTitle;
};

// Whether a file counts as changed since its last backup (the archive
// attribute). Linux keeps no such attribute: the component records the
// modification time and size of a backed-up file in the extended attribute
// "user.orvo.archiv"; a file without that record, or changed since, counts
// as changed. On a file system without extended attributes every file counts
// as changed.
bool FileArchiveFlag(const QString &path);
// Clears the archive attribute (records the file's present state).
bool ClearFileArchiveFlag(const QString &path);

} // namespace orvo
