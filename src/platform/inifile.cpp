/*
 * Reads and edits INI-style files as lists of Windows-1252 lines: bracketed section headers,
 * key=value lines and ';' comments, with section and key names matched case-insensitively. Every
 * read goes through readLines, which keeps the last contents while the file's inode, time and size
 * stay the same. Every change edits a line list from editLines and stores it with writeLines,
 * which encodes the whole text and hands it to DateiSchreiben. Between BeginBatch and CommitBatch
 * or DiscardBatch all reads and edits use one in-memory list, so many changes cost one file write.
 */
#include "platform/inifile.h"

#include "platform/legacytext.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>
#include <time.h>

namespace orvo {

namespace {

// The section name of a header line, or nullopt when the line is none.
std::optional<QString> sectionOf(const QString &line)
{
    // Most lines are keys: look at the first character before trimming.
    if (line.isEmpty() || (line.front() != QLatin1Char('[') && !line.front().isSpace()))
        return std::nullopt;
    const QStringView v = QStringView(line).trimmed();
    if (v.isEmpty() || v.front() != QLatin1Char('['))
        return std::nullopt;
    const QString t = v.toString();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    // Text between '[' and the first ']' is the name, trimmed: "[ Liste ] ;x" gives "Liste"; a '['
    // without ']' is no header.
    return t.mid(1, close - 1).trimmed();
}

struct KeyLine {
    QString key;
    QString value;
};

std::optional<KeyLine> keyOf(const QString &line)
{
    const QString t = line.trimmed();
    // Blank lines, ';' comments and section headers are no keys; a line without '=' is skipped
    // too.
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    // Split at the first '=', so the value may hold further '=' signs; both sides are trimmed.
    KeyLine k{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
    // One pair of surrounding double quotes is removed: Pfad = "a b" gives the value a b.
    if (k.value.size() >= 2 && k.value.startsWith(QLatin1Char('"')) && k.value.endsWith(QLatin1Char('"')))
        k.value = k.value.mid(1, k.value.size() - 2);
    return k;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether a line is a key line of that key, without copying it.
bool isKeyLine(const QString &line, const QString &key)
{
    // Most lines fail on their first character.
    if (line.isEmpty() || key.isEmpty())
        return false;
    const QChar first = line.front();
    // An unindented line whose first letter, case-folded, differs from the key's cannot be that
    // key; only the remaining lines pay for trimming and comparing.
    if (!first.isSpace() && first.toCaseFolded() != key.front().toCaseFolded())
        return false;
    const QStringView t = QStringView(line).trimmed();
    if (t.isEmpty() || t.front() == QLatin1Char(';') || t.front() == QLatin1Char('['))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    return eq >= 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

// Index range [begin, end) of the body of the first section with that name;
// begin is -1 when the section does not exist.
std::pair<qsizetype, qsizetype> sectionRange(const QStringList &lines, const QString &section)
{
    // Only the first section with that name counts; its body ends at the next header of any name.
    // With "[A]", "x=1", "[B]", "y=2", A is [1, 2) and B is [3, 4).
    qsizetype begin = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto s = sectionOf(lines.at(i));
        if (!s)
            continue;
        if (begin >= 0)
            return {begin, i};
        if (same(*s, section))
            begin = i + 1;
    }
    return {begin, lines.size()};
}

} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

QStringList TIniFile::readLines() const
{
    if (m_batch)
        return *m_batch;
    // The lines are kept while the file stays the same file (every write
    // replaces it, so a new inode) with the same time and size, so that
    // reading many keys one after the other reads the file once. A file
    // changed within the last two seconds is read again every time: the
    // file system's clock is coarse, and a change in place within the same
    // tick would keep time and size.
    struct stat st{};
    // No file, or a stat failure, drops the cache and reads as empty.
    if (::stat(QFile::encodeName(m_fileName).constData(), &st) != 0) {
        m_cache.reset();
        return {};
    }
    struct timespec jetzt{};
    ::clock_gettime(CLOCK_REALTIME, &jetzt);
    // Fresh means modified less than two seconds ago by the wall clock.
    const bool frisch = jetzt.tv_sec - st.st_mtim.tv_sec < 2;
    // Inode, modification time to the nanosecond and size together mark the contents that were
    // read.
    const QString stand = QStringLiteral("%1/%2.%3/%4")
                              .arg(st.st_ino)
                              .arg(st.st_mtim.tv_sec)
                              .arg(st.st_mtim.tv_nsec)
                              .arg(st.st_size);
    if (m_cache && m_cacheStand == stand && !frisch)
        return *m_cache;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Windows-1252 is one byte per character: the text splits where the bytes do.
    QStringList lines = FromWindows1252(f.readAll()).split(QLatin1Char('\n'));
    // A final newline would leave one empty last element after the split; it is dropped, and the
    // '\r' of CRLF endings is cut off each line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    m_cache = lines;
    m_cacheStand = stand;
    return lines;
}

void TIniFile::BeginBatch(bool leer)
{
    // The old batch is dropped first so readLines reads the file, not the previous batch.
    m_batch.reset();
    // With `leer` the batch starts empty, and committing it replaces the whole file.
    m_batch = leer ? QStringList() : readLines();
}

bool TIniFile::CommitBatch()
{
    if (!m_batch)
        return true;
    // The batch is emptied before writing: with it still set, writeLines would only copy into it.
    const QStringList lines = std::move(*m_batch);
    m_batch.reset();
    return writeLines(lines);
}

void TIniFile::DiscardBatch()
{
    m_batch.reset();
}

QStringList &TIniFile::editLines(QStringList &own)
{
    // In a batch the lines are changed where they are, without a copy.
    if (m_batch)
        return *m_batch;
    own = readLines();
    return own;
}

bool TIniFile::writeLines(const QStringList &lines)
{
    if (m_batch) {
        // Inside a batch nothing reaches the disk; lines got from editLines are the batch itself,
        // so the copy is skipped.
        if (&lines != &*m_batch)
            *m_batch = lines;
        return true;
    }
    // Each line, the last one too, is encoded to Windows-1252 and ended by CRLF.
    QByteArray out;
    for (const QString &l : lines) {
        out.append(ToWindows1252(l));
        out.append("\r\n");
    }
    // The cache is dropped so the next read takes the new file.
    m_cache.reset();
    m_letzterFehler = DateiSchreiben(m_fileName, out);
    return m_letzterFehler.Ok();
}

std::optional<QString> TIniFile::ValueIn(const QStringList &lines, const QString &section,
                                         const QString &key)
{
    const auto [begin, end] = sectionRange(lines, section);
    if (begin < 0)
        return std::nullopt;
    // The first line with that key in the section wins; keys compare case-insensitively.
    for (qsizetype i = begin; i < end; ++i) {
        const auto k = keyOf(lines.at(i));
        if (k && same(k->key, key))
            return k->value;
    }
    return std::nullopt;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    return ValueIn(readLines(), section, key).value_or(def);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const QString s = ReadString(section, key, QString());
    if (s.isEmpty())
        return def;
    bool ok = false;
    int v = 0;
    // Hex in two spellings: "0x1F" and "$1F" both give 31; unparseable or empty text gives def.
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else if (s.startsWith(QLatin1Char('$')))
        v = s.mid(1).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    return ok ? v : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero integer is true; unreadable text falls back to def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    const QString s = ReadString(section, key, QString());
    bool ok = false;
    QString t = s;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    return ok ? v : def;
}

bool TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    QStringList own;
    QStringList &lines = editLines(own);
    const auto [begin, end] = sectionRange(lines, section);
    const QString newLine = key + QLatin1Char('=') + value;
    // A missing section is appended with its header at the end of the file.
    if (begin < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(newLine);
        return writeLines(lines);
    }
    // Tracks the last non-blank body line so a new key lands after it, before the blank lines that
    // separate sections; in an empty body it lands right after the header.
    qsizetype lastContent = begin - 1;
    for (qsizetype i = begin; i < end; ++i) {
        if (!isKeyLine(lines.at(i), key)) {
            if (!QStringView(lines.at(i)).trimmed().isEmpty())
                lastContent = i;
            continue;
        }
        if (const auto k = keyOf(lines.at(i))) {
            // An identical line means no change and no write; "x = 1" is not identical to "x=1"
            // and gets rewritten.
            if (lines.at(i) == newLine)
                return true;
            // Keep the stored spelling of the key.
            lines[i] = k->key + QLatin1Char('=') + value;
            return writeLines(lines);
        }
        if (!lines.at(i).trimmed().isEmpty())
            lastContent = i;
    }
    // In "[A]", "x=1", "", "[B]", writing y into A inserts "y=..." at index 2, before the blank
    // line.
    lines.insert(lastContent + 1, newLine);
    return writeLines(lines);
}

bool TIniFile::WriteStrings(const QString &section, const TWerte &values)
{
    QStringList own;
    QStringList &lines = editLines(own);
    auto [begin, end] = sectionRange(lines, section);
    // A new section's header is appended and its empty body starts after it, so new keys follow
    // the header.
    if (begin < 0) {
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        begin = end = lines.size();
    }
    // Where each key stands now: a line of the section, or a new line.
    QHash<QString, qsizetype> vorhanden;
    // Any non-blank line, comments included, moves the insertion point; only the first line of a
    // duplicated key is remembered.
    qsizetype lastContent = begin - 1;
    for (qsizetype i = begin; i < end; ++i) {
        if (QStringView(lines.at(i)).trimmed().isEmpty())
            continue;
        lastContent = i;
        if (const auto k = keyOf(lines.at(i))) {
            const QString name = k->key.toCaseFolded();
            if (!vorhanden.contains(name))
                vorhanden.insert(name, i);
        }
    }
    QStringList neu;
    QHash<QString, qsizetype> neuIndex;
    for (const auto &[key, value] : values) {
        const QString name = key.toCaseFolded();
        if (const auto it = vorhanden.constFind(name); it != vorhanden.constEnd()) {
            // An existing line keeps its stored key spelling and gets the new value.
            lines[*it] = keyOf(lines.at(*it))->key + QLatin1Char('=') + value;
        } else if (const auto n = neuIndex.constFind(name); n != neuIndex.constEnd()) {
            // A key given twice in `values` ends with its last value, whether it was already in
            // the file or is new.
            neu[*n] = key + QLatin1Char('=') + value;
        } else {
            neuIndex.insert(name, neu.size());
            neu.append(key + QLatin1Char('=') + value);
        }
    }
    if (!neu.isEmpty()) {
        QStringList alle;
        alle.reserve(lines.size() + neu.size());
        // All new keys go in together, in the order of `values`, after the section's last
        // non-blank line.
        alle << lines.mid(0, lastContent + 1) << neu << lines.mid(lastContent + 1);
        lines = std::move(alle);
    }
    return writeLines(lines);
}

bool TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    // Up to 15 significant digits with a decimal point, e.g. 0.1 as "0.1", which ReadFloat reads
    // back.
    return WriteString(section, key, QString::number(value, 'g', 15));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return sectionRange(readLines(), section).first >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return ValueIn(readLines(), section, key).has_value();
}

QStringList TIniFile::ReadSections() const
{
    QStringList out;
    for (const QString &l : readLines()) {
        const auto s = sectionOf(l);
        if (!s)
            continue;
        // Names are unique case-insensitively, in file order, with the first spelling kept.
        bool known = false;
        for (const QString &o : out)
            known = known || same(o, *s);
        if (!known)
            out.append(*s);
    }
    return out;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    const QStringList lines = readLines();
    const auto [begin, end] = sectionRange(lines, section);
    QStringList out;
    if (begin < 0)
        return out;
    for (qsizetype i = begin; i < end; ++i)
        if (const auto k = keyOf(lines.at(i)))
            out.append(k->key);
    return out;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    const QStringList lines = readLines();
    const auto [begin, end] = sectionRange(lines, section);
    QStringList out;
    if (begin < 0)
        return out;
    for (qsizetype i = begin; i < end; ++i)
        if (const auto k = keyOf(lines.at(i)))
            out.append(k->key + QLatin1Char('=') + k->value);
    return out;
}

bool TIniFile::EraseSection(const QString &section)
{
    QStringList own;
    QStringList &lines = editLines(own);
    const auto [begin, end] = sectionRange(lines, section);
    if (begin < 0)
        return true;
    // begin - 1 is the header line: the header and its body go, the next section's header stays.
    lines.erase(lines.begin() + (begin - 1), lines.begin() + end);
    return writeLines(lines);
}

bool TIniFile::DeleteKey(const QString &section, const QString &key)
{
    QStringList own;
    QStringList &lines = editLines(own);
    const auto [begin, end] = sectionRange(lines, section);
    if (begin < 0)
        return true;
    for (qsizetype i = begin; i < end; ++i) {
        const auto k = keyOf(lines.at(i));
        if (k && same(k->key, key)) {
            // Only the first matching line is removed; a missing section or key returns true
            // without writing.
            lines.removeAt(i);
            return writeLines(lines);
        }
    }
    return true;
}

} // namespace orvo
