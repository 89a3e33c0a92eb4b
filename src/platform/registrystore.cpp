/*
 * Keeps registry-style keys and string values in an ini file, one section per key path, through
 * TIniFile. A key must be opened with OpenKey before ValueExists, ReadString or WriteString do
 * anything; until then they answer false or empty. Each call opens the file anew, so nothing is
 * cached between calls, and the outcome of the last file write is kept for LetzterFehler.
 */
#include "platform/registrystore.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace orvo {

QString TRegistryStore::DefaultFileName()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Orvo-Kalvo/registry.ini");
}

TRegistryStore::TRegistryStore() : m_fileName(DefaultFileName()) {}

TRegistryStore::TRegistryStore(QString fileName) : m_fileName(std::move(fileName)) {}

bool TRegistryStore::KeyExists(const QString &keyPath) const
{
    // Needs no open key; the file is read fresh on each call.
    return TIniFile(m_fileName).SectionExists(keyPath);
}

bool TRegistryStore::OpenKey(const QString &keyPath, bool create)
{
    // Cleared first, so a failed open leaves no key open.
    m_key.clear();
    TIniFile ini(m_fileName);
    if (!ini.SectionExists(keyPath)) {
        if (!create)
            return false;
        QDir().mkpath(QFileInfo(m_fileName).absolutePath());
        // A key with no values is a section header alone, added behind the
        // lines there are; the file is written whole (or stays as it was).
        QByteArray inhalt;
        QFile f(m_fileName);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                return false;
            inhalt = f.readAll();
            f.close();
        }
        // A file edited by hand may lack its last line end.
        if (!inhalt.isEmpty() && !inhalt.endsWith('\n'))
            inhalt += "\r\n";
        // The key path is written in the local 8-bit encoding, the same form TIniFile is then
        // asked to find.
        inhalt += QByteArray("[") + keyPath.toLocal8Bit() + "]\r\n";
        m_letzterFehler = DateiSchreiben(m_fileName, inhalt);
        // The write result reads as true on success; on failure the key stays closed and the
        // reason stays in m_letzterFehler.
        if (!m_letzterFehler)
            return false;
    }
    m_key = keyPath;
    return true;
}

bool TRegistryStore::ValueExists(const QString &name) const
{
    return !m_key.isEmpty() && TIniFile(m_fileName).ValueExists(m_key, name);
}

QString TRegistryStore::ReadString(const QString &name) const
{
    if (m_key.isEmpty())
        return {};
    return TIniFile(m_fileName).ReadString(m_key, name, QString());
}

bool TRegistryStore::WriteString(const QString &name, const QString &value)
{
    if (m_key.isEmpty())
        return false;
    // The folder is created first so that writing to a store that does not yet exist can succeed.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    TIniFile ini(m_fileName);
    const bool ok = ini.WriteString(m_key, name, value);
    m_letzterFehler = ini.LetzterFehler();
    return ok;
}

} // namespace orvo
