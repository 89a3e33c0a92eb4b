/*
 * Owns the master end of a pseudo-terminal and serves it as a byte channel. Open creates the
 * terminal, holds the other end open itself, puts it in raw mode, makes the master non-blocking
 * and watches it with a notifier. Readable then drains all waiting input into a single
 * BytesArrived, and Send writes with a retry limit of about one second. Close releases everything
 * and emits Closed only if the master was open. The destructor also calls Close.
 */
#include "fake-machine/ptychannel.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace orvo::fake {

TPtyChannel::TPtyChannel(QObject *parent) : IByteChannel(parent) {}

TPtyChannel::~TPtyChannel()
{
    Close();
}

bool TPtyChannel::Open(QString *error)
{
    // The message is built from errno before Close runs, and Close releases any descriptors
    // already created.
    auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        Close();
        return false;
    };
    // Opening an open channel first closes it, and this emits Closed.
    Close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail("grantpt/unlockpt");
    const char *name = ::ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);
    m_keep = ::open(name, O_RDWR | O_NOCTTY);
    if (m_keep < 0)
        return fail("open");
    // A machine line: no echo, no line editing, no character translation.
    struct termios tio {};
    // Raw mode is set only if the attributes can be read; a failure here is ignored.
    if (::tcgetattr(m_keep, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_keep, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TPtyChannel::Readable);
    return true;
}

void TPtyChannel::Readable()
{
    QByteArray got;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, int(n));
            continue;
        }
        break;   // EAGAIN: all taken; EIO: the other end is not open just now
    }
    if (!got.isEmpty())
        emit BytesArrived(got);
}

qint64 TPtyChannel::Send(const QByteArray &bytes)
{
    if (m_master < 0)
        return -1;
    qint64 done = 0;
    QElapsedTimer timer;
    timer.start();
    // A partial write continues from its offset. On EAGAIN or EINTR it waits up to 20 ms for room;
    // after 1000 ms in total it returns -1, and part of the bytes may already be written.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        if (timer.elapsed() > 1000)
            return -1;
        struct pollfd p {m_master, POLLOUT, 0};
        ::poll(&p, 1, 20);
    }
    return done;
}

void TPtyChannel::Close()
{
    const bool wasOpen = m_master >= 0;
    // The notifier goes before its descriptor is closed. Resetting both descriptors to -1 makes a
    // second Close, such as the one in the destructor, do nothing and emit nothing.
    m_notifier.reset();
    if (m_keep >= 0)
        ::close(m_keep);
    if (m_master >= 0)
        ::close(m_master);
    m_keep = m_master = -1;
    if (wasOpen)
        emit Closed();
}

} // namespace orvo::fake
