#pragma once
// One running instance per program title. The guard is a lock file in the
// runtime folder named after the title ("Kestrion.lock"); a lock left by a
// crashed run is recognised (its process is gone) and taken over. The first
// instance listens on a local stream socket ("Kestrion.socket", for the
// user only); a second one asks it to come to the front ("raise") and ends.
//
// The socket is a plain AF_UNIX socket watched by the event loop: the
// guard adds no network library to a program's start.
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace orvo {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QString title, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // Takes the guard. True when this is the only instance; it then listens
    // (IsListening; when it cannot, ErrorString says why and the guard still
    // holds). False when another instance holds it.
    bool Acquire();
    bool IsPrimary() const { return m_primary; }
    bool IsListening() const { return m_lauscher >= 0; }
    // Why the primary instance does not listen; empty otherwise.
    QString ErrorString() const { return m_fehler; }

    // From a second instance: asks the running one to come to the front.
    // Retries for up to `timeoutMs` while the first one is still starting;
    // false at once when the socket's name is too long for a socket address.
    // May be called from any thread.
    bool NotifyRunning(int timeoutMs = 3000) const;

    // True when some process holds the guard of that title (without taking it).
    static bool IsRunning(const QString &title);

    static QString LockFileName(const QString &title);
    static QString ServerName(const QString &title);

signals:
    // The running instance was asked to come to the front.
    void ActivationRequested();

private:
    bool lauschen();
    void annehmen();
    void schliessen();

    QString m_title;
    std::unique_ptr<QLockFile> m_lock;
    int m_lauscher = -1;
    QSocketNotifier *m_bereit = nullptr;
    // The socket file this instance made (removed at the end only while it
    // is still this one).
    QString m_socketDatei;
    unsigned long long m_socketGeraet = 0, m_socketKnoten = 0;
    bool m_primary = false;
    QString m_fehler;
};

} // namespace orvo
