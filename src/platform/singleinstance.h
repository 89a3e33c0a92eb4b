#pragma once
// One running instance per program title. The guard is a lock file in the
// runtime folder named after the title ("Kestrion.lock"); a lock left by a
// crashed run is recognised (its process is gone) and taken over. The first
// instance listens on a local socket; a second one asks it to come to the
// front and ends.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace orvo {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QString title, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // Takes the guard. True when this is the only instance; the local server
    // then listens. False when another instance holds it.
    bool Acquire();
    bool IsPrimary() const { return m_primary; }

    // From a second instance: asks the running one to come to the front.
    // Retries for up to `timeoutMs` while the first one is still starting.
    bool NotifyRunning(int timeoutMs = 3000) const;

    // True when some process holds the guard of that title (without taking it).
    static bool IsRunning(const QString &title);

    static QString LockFileName(const QString &title);
    static QString ServerName(const QString &title);

signals:
    // The running instance was asked to come to the front.
    void ActivationRequested();

private:
    QString m_title;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_primary = false;
};

} // namespace orvo
