#include "platform/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace orvo {

namespace {

QString runtimeFolder()
{
    QString dir = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath() + QStringLiteral("/orvo-runtime-") + QString::number(getuid());
    QDir().mkpath(dir);
    return dir;
}

} // namespace

TSingleInstance::TSingleInstance(QString title, QObject *parent)
    : QObject(parent), m_title(std::move(title))
{
}

TSingleInstance::~TSingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString TSingleInstance::LockFileName(const QString &title)
{
    return runtimeFolder() + QLatin1Char('/') + title + QStringLiteral(".lock");
}

QString TSingleInstance::ServerName(const QString &title)
{
    return runtimeFolder() + QLatin1Char('/') + title + QStringLiteral(".socket");
}

bool TSingleInstance::Acquire()
{
    m_lock = std::make_unique<QLockFile>(LockFileName(m_title));
    // Never stale while its process lives; a dead holder's lock is removed.
    m_lock->setStaleLockTime(0);
    m_primary = m_lock->tryLock(0);
    if (!m_primary)
        return false;
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(ServerName(m_title));
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(ServerName(m_title));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("raise"))
                    emit ActivationRequested();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

bool TSingleInstance::NotifyRunning(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(ServerName(m_title));
        if (socket.waitForConnected(200)) {
            socket.write("raise\n");
            socket.flush();
            const bool ok = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(1000);
            socket.waitForDisconnected(500);
            return ok;
        }
        QThread::msleep(50);
    }
    return false;
}

bool TSingleInstance::IsRunning(const QString &title)
{
    // Only looks: taking the lock for a moment could make a program that
    // starts at that instant believe it is the second one.
    QLockFile probe(LockFileName(title));
    qint64 pid = 0;
    QString host, app;
    if (!probe.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace orvo
