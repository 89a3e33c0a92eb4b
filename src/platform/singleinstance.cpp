#include "platform/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvo {

namespace {

// The request a second start sends.
constexpr char kHervorholen[] = "raise\n";
// A peer that has not said what it wants within this time is dropped.
constexpr int kStummeVerbindungMs = 2000;

// A folder of this user alone: made with mode 0700, or one of that name
// that belongs to this user (its mode is narrowed to 0700).
bool PrivaterOrdner(const QString &ordner)
{
    const QByteArray name = QFile::encodeName(ordner);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(name.constData(), 0700) == 0;
}

QString runtimeFolder()
{
    const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!xdg.isEmpty() && QDir(xdg).exists())
        return xdg;
    // Without a runtime folder of the session: one in the shared temporary
    // folder, but only when it is this user's alone (anyone may have made a
    // folder of that name there first); otherwise one below the home folder.
    const QString tmp = QDir::tempPath() + QStringLiteral("/orvo-runtime-") + QString::number(::getuid());
    if (PrivaterOrdner(tmp))
        return tmp;
    const QString home = QDir::homePath() + QStringLiteral("/.cache/orvo-runtime");
    QDir().mkpath(home);
    PrivaterOrdner(home);
    return home;
}

// The socket address of a path; false when it does not fit.
bool SocketAdresse(const QString &pfad, sockaddr_un &adresse)
{
    const QByteArray name = QFile::encodeName(pfad);
    std::memset(&adresse, 0, sizeof adresse);
    adresse.sun_family = AF_UNIX;
    if (name.isEmpty() || name.size() >= static_cast<qsizetype>(sizeof adresse.sun_path))
        return false;
    std::memcpy(adresse.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return true;
}

QString ZuLang(const QString &pfad)
{
    return QStringLiteral("Der Socket \"%1\" hat einen zu langen Namen (höchstens %2 Bytes); ein zweiter Start kann "
                          "das laufende Programm nicht in den Vordergrund holen.")
        .arg(pfad)
        .arg(sizeof(sockaddr_un::sun_path) - 1);
}

QString SystemFehler(const char *schritt, const QString &pfad, int fehler)
{
    return QStringLiteral("Der Socket \"%1\" kann nicht eingerichtet werden (%2: %3).")
        .arg(pfad, QLatin1String(schritt), QString::fromLocal8Bit(std::strerror(fehler)));
}

// close() is not repeated after EINTR: on Linux the descriptor is gone then.
void Schliessen(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Waits until the descriptor is ready for `ereignis` (POLLIN, POLLOUT);
// false when the time ran out or the wait failed.
bool Warten(int fd, short ereignis, int ms)
{
    const QDeadlineTimer frist(ms);
    for (;;) {
        pollfd p{fd, ereignis, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::max<qint64>(0, frist.remainingTime())));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

// Sends all of `text` on a non-blocking socket within `ms`.
bool Senden(int fd, const char *text, size_t laenge, int ms)
{
    const QDeadlineTimer frist(ms);
    size_t gesendet = 0;
    while (gesendet < laenge) {
        const ssize_t n = ::send(fd, text + gesendet, laenge - gesendet, MSG_NOSIGNAL);
        if (n > 0) {
            gesendet += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (frist.hasExpired() || !Warten(fd, POLLOUT, static_cast<int>(frist.remainingTime())))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// Waits up to `ms` for the other side to close the connection.
void AufEndeWarten(int fd, int ms)
{
    const QDeadlineTimer frist(ms);
    char puffer[64];
    while (!frist.hasExpired() && Warten(fd, POLLIN, static_cast<int>(frist.remainingTime()))) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            return;
    }
}

// One accepted connection of the listening instance: reads until the peer
// asked to come to the front, closed or said too much, then goes.
class TAnfrage : public QObject {
public:
    TAnfrage(int fd, QObject *parent, std::function<void()> hervorholen)
        : QObject(parent), m_fd(fd), m_lesbar(fd, QSocketNotifier::Read), m_hervorholen(std::move(hervorholen))
    {
        connect(&m_lesbar, &QSocketNotifier::activated, this, [this] { lesen(); });
        QTimer::singleShot(kStummeVerbindungMs, this, [this] { beenden(); });
    }
    ~TAnfrage() override { schliessen(); }

private:
    void lesen()
    {
        char puffer[64];
        for (;;) {
            const ssize_t n = ::read(m_fd, puffer, sizeof puffer);
            if (n > 0) {
                m_gelesen.append(puffer, n);
                if (m_gelesen.contains("raise")) {
                    // Everything of this object is done before the signal:
                    // its receiver may end the guard and with it this object.
                    const std::function<void()> hervorholen = m_hervorholen;
                    beenden();
                    hervorholen();
                    return;
                }
                if (m_gelesen.size() > 256)
                    break;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            break;   // closed by the peer, or an error
        }
        beenden();
    }
    void schliessen()
    {
        m_lesbar.setEnabled(false);
        Schliessen(m_fd);
    }
    void beenden()
    {
        schliessen();
        deleteLater();
    }

    int m_fd;
    QSocketNotifier m_lesbar;
    std::function<void()> m_hervorholen;
    QByteArray m_gelesen;
};

} // namespace

TSingleInstance::TSingleInstance(QString title, QObject *parent)
    : QObject(parent), m_title(std::move(title))
{
}

TSingleInstance::~TSingleInstance()
{
    schliessen();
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
    if (!lauschen())
        qWarning("%s", qUtf8Printable(m_fehler));
    return true;
}

bool TSingleInstance::lauschen()
{
    const QString pfad = ServerName(m_title);
    sockaddr_un adresse{};
    if (!SocketAdresse(pfad, adresse)) {
        m_fehler = ZuLang(pfad);
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_fehler = SystemFehler("socket", pfad, errno);
        return false;
    }
    // A socket file of a crashed run: this instance holds the lock, so no
    // one listens on it any more.
    if (::unlink(adresse.sun_path) != 0 && errno != ENOENT) {
        m_fehler = SystemFehler("unlink", pfad, errno);
        Schliessen(fd);
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) != 0) {
        m_fehler = SystemFehler("bind", pfad, errno);
        Schliessen(fd);
        return false;
    }
    struct stat st {};
    // For this user only (the runtime folder is the user's alone as well).
    if (::chmod(adresse.sun_path, 0600) != 0 || ::stat(adresse.sun_path, &st) != 0 || ::listen(fd, 16) != 0) {
        m_fehler = SystemFehler("listen", pfad, errno);
        Schliessen(fd);
        ::unlink(adresse.sun_path);
        return false;
    }
    m_lauscher = fd;
    m_socketDatei = pfad;
    m_socketGeraet = st.st_dev;
    m_socketKnoten = st.st_ino;
    m_fehler.clear();
    m_bereit = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_bereit, &QSocketNotifier::activated, this, [this] { annehmen(); });
    return true;
}

void TSingleInstance::annehmen()
{
    for (;;) {
        const int fd = ::accept4(m_lauscher, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;   // none waiting (EAGAIN), or tried again when the socket is ready next
        }
        new TAnfrage(fd, this, [this] { emit ActivationRequested(); });
    }
}

void TSingleInstance::schliessen()
{
    delete m_bereit;
    m_bereit = nullptr;
    Schliessen(m_lauscher);
    if (!m_socketDatei.isEmpty()) {
        // Only while the file is still the one this instance made.
        const QByteArray name = QFile::encodeName(m_socketDatei);
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && st.st_dev == m_socketGeraet && st.st_ino == m_socketKnoten)
            ::unlink(name.constData());
        m_socketDatei.clear();
    }
}

bool TSingleInstance::NotifyRunning(int timeoutMs) const
{
    const QString pfad = ServerName(m_title);
    sockaddr_un adresse{};
    if (!SocketAdresse(pfad, adresse)) {
        qWarning("%s", qUtf8Printable(ZuLang(pfad)));
        return false;
    }
    const QDeadlineTimer frist(timeoutMs);
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) == 0) {
            const bool ok = Senden(fd, kHervorholen, sizeof kHervorholen - 1, 1000);
            // The first instance closes once it has read the request.
            if (ok)
                AufEndeWarten(fd, 500);
            Schliessen(fd);
            return ok;
        }
        Schliessen(fd);
        // Not there yet (no socket file, nobody listening on it, its queue
        // full): the first instance may still be starting.
        if (frist.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(50, frist.remainingTime())));
    }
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
