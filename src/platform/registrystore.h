#pragma once
// The machine-wide key of the product, kept as $XDG_CONFIG_HOME/Orvo-Kalvo/
// registry.ini with one section per key path. Registry semantics: a key opens
// only when it exists (unless asked to create it), values are strings.
#include "platform/dateischreiber.h"

#include <QString>

namespace orvo {

class TRegistryStore {
public:
    TRegistryStore();                       // the suite's shared store
    explicit TRegistryStore(QString fileName);

    static QString DefaultFileName();

    // Opens a key path such as "SOFTWARE\\Orvo-Kalvo\\Orvo-Tirlandaen\\0.0".
    // Without create, fails when the key does not exist.
    bool OpenKey(const QString &keyPath, bool create);
    void CloseKey() { m_key.clear(); }
    bool KeyExists(const QString &keyPath) const;

    bool ValueExists(const QString &name) const;
    // Reads a string value of the open key; empty when absent.
    QString ReadString(const QString &name) const;
    bool WriteString(const QString &name, const QString &value);
    // Why the last write of the file (a new key, a value) failed; see
    // TIniFile::LetzterFehler.
    const TSchreibErgebnis &LetzterFehler() const { return m_letzterFehler; }

private:
    QString m_fileName;
    QString m_key;
    TSchreibErgebnis m_letzterFehler;
};

} // namespace orvo
