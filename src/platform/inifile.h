#pragma once
// Windows profile files (setup.ini, the league program's files, the update
// list) with the rules of the Windows profile functions: sections and keys
// without regard to case, values trimmed, a pair of enclosing double quotes
// removed on reading, key-by-key update that keeps every other line, no
// escaping (";" and "," are ordinary characters inside a value), CR LF line
// ends and Windows-1252 on disk. Every write goes through DateiSchreiben
// (platform/dateischreiber.h): the file is replaced whole or stays as it was.
#include "platform/dateischreiber.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace orvo {

class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    double ReadFloat(const QString &section, const QString &key, double def) const;

    // Each write updates the file at once. Returns false when the file could
    // not be written (read-only folder, full disk); the file then stays as it
    // was and LetzterFehler() says why.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteFloat(const QString &section, const QString &key, double value);
    // Many keys of one section in one pass, with the same result as one
    // WriteString after the other (existing keys change in place, new ones
    // follow the section's last line in the order given).
    using TWerte = QList<std::pair<QString, QString>>;
    bool WriteStrings(const QString &section, const TWerte &values);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;          // key names
    QStringList ReadSectionValues(const QString &section) const;    // "key=value"
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &key);

    // Batch mode: BeginBatch reads the file once; every read and write after it
    // works on that copy, and CommitBatch writes the result in one step, whole
    // or not at all (false when it could not be written; the old file then
    // stays). DiscardBatch drops the changes. While a batch is open the Write
    // functions return true and touch no file. `leer` starts the batch from an
    // empty file, so the commit replaces whatever the file held.
    void BeginBatch(bool leer = false);
    bool CommitBatch();
    void DiscardBatch();
    bool InBatch() const { return m_batch.has_value(); }

    // The result of the last write of the file to the disk: after a write
    // that returned false, Text() is the German message that names the file,
    // the cause and what to do (Grund() only the cause and what to do).
    const TSchreibErgebnis &LetzterFehler() const { return m_letzterFehler; }

    // Parses text as the content of a profile file (for files already read).
    static std::optional<QString> ValueIn(const QStringList &lines, const QString &section,
                                          const QString &key);

private:
    QStringList readLines() const;
    // The lines to change: the batch's own, or `own` filled from the file.
    QStringList &editLines(QStringList &own);
    bool writeLines(const QStringList &lines);

    QString m_fileName;
    mutable std::optional<QStringList> m_cache;
    mutable QString m_cacheStand;   // inode, time and size of the file read
    std::optional<QStringList> m_batch;
    TSchreibErgebnis m_letzterFehler;
};

} // namespace orvo
