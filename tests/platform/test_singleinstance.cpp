/*
 * Tests TSingleInstance, which keeps one running process for each title by means of a lock and a
 * Unix socket at ServerName(title), placed in the runtime folder that XDG_RUNTIME_DIR names. Probe
 * processes run from INSTANCE_PROBE print "primary", "activated" or "notified" according to their
 * part, and with "hold" a probe keeps the lock until it is killed. Acquire takes the lock and
 * IsListening tells whether the socket serves. NotifyRunning from a later start asks the holder to
 * come to the front, and the holder receives this as ActivationRequested. Crashed runs are made
 * with SIGKILL, which skips all cleanup.
 */
#include "platform/singleinstance.h"

#include "support/testsupport.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace orvo;

namespace {

QString uniqueTitle()
{
    // Ten hex characters of a new UUID give each test its own title, so tests never meet each
    // other's lock or socket.
    return "Probe" + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// A second start of the probe against a title; its output once it ended
// (the event loop of this process runs meanwhile).
QString ZweiterStart(const QString &title)
{
    QProcess zweite;
    zweite.start(INSTANCE_PROBE, {title});
    // qWaitFor keeps this process's events flowing while it waits up to 15 seconds; a blocking
    // wait would leave a TSingleInstance in this process unable to answer the probe.
    EXPECT_TRUE(QTest::qWaitFor([&] { return zweite.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(zweite.exitCode(), 0);
    return QString::fromLocal8Bit(zweite.readAllStandardOutput());
}

// A plain client of the socket: connected, or -1.
int Verbinden(const QString &pfad)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(pfad);
    // The address was zeroed, so the byte after the copied path ends it; this needs the path to be
    // shorter than sun_path.
    std::memcpy(a.sun_path, name.constData(), static_cast<size_t>(name.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// XDG_RUNTIME_DIR for a scope.
class Laufzeitordner {
public:
    // The old value is kept and put back by the destructor, so later tests see the runtime folder
    // they started with.
    explicit Laufzeitordner(const QString &ordner) : m_vorher(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", ordner.toLocal8Bit());
    }
    ~Laufzeitordner() { qputenv("XDG_RUNTIME_DIR", m_vorher); }

private:
    QByteArray m_vorher;
};

} // namespace

TEST(SingleInstance, TwoStartsAtOnceOneRunsAndIsBroughtToFront)
{
    const QString title = uniqueTitle();
    // Both probes race for the same lock; which one wins is open, so the outputs are told apart by
    // their "primary" prefix.
    QProcess a, b;
    a.start(INSTANCE_PROBE, {title});
    b.start(INSTANCE_PROBE, {title});
    ASSERT_TRUE(a.waitForFinished(10000));
    ASSERT_TRUE(b.waitForFinished(10000));
    const QString outA = QString::fromLocal8Bit(a.readAllStandardOutput());
    const QString outB = QString::fromLocal8Bit(b.readAllStandardOutput());
    const QString primary = outA.startsWith("primary") ? outA : outB;
    const QString second = outA.startsWith("primary") ? outB : outA;
    // The winner prints "activated" only after the loser has notified it, and the loser prints
    // nothing but "notified".
    EXPECT_EQ(primary, "primary\nactivated\n");
    EXPECT_EQ(second, "notified\n");
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
}

TEST(SingleInstance, StaleLockOfACrashedRunDoesNotBlock)
{
    const QString title = uniqueTitle();
    QProcess crashed;
    // "hold" keeps the probe running; the first output shows that it holds the lock.
    crashed.start(INSTANCE_PROBE, {title, "hold"});
    ASSERT_TRUE(crashed.waitForReadyRead(5000));
    EXPECT_TRUE(TSingleInstance::IsRunning(title));
    ::kill(static_cast<pid_t>(crashed.processId()), SIGKILL);
    ASSERT_TRUE(crashed.waitForFinished(5000));
    // The killed run released nothing, yet IsRunning reports false, so the claim ends with the
    // process and not with leftover files.
    EXPECT_FALSE(TSingleInstance::IsRunning(title));
    TSingleInstance next(title);
    EXPECT_TRUE(next.Acquire());
    EXPECT_TRUE(TSingleInstance::IsRunning(title));
}

TEST(SingleInstance, ASecondProcessRaisesTheListeningFirstWhateverOtherPeersDo)
{
    const QString title = uniqueTitle();
    const QString socket = TSingleInstance::ServerName(title);
    {
        TSingleInstance erste(title);
        ASSERT_TRUE(erste.Acquire());
        ASSERT_TRUE(erste.IsListening()) << erste.ErrorString().toStdString();
        EXPECT_TRUE(erste.ErrorString().isEmpty());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &st), 0) << socket.toStdString();
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        // Only the owner's permission bits may be set, read and write, 0600.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "for the user only";

        int aktiviert = 0;
        QObject::connect(&erste, &TSingleInstance::ActivationRequested, [&aktiviert] { ++aktiviert; });
        // A peer that says nothing and one that says something else hold
        // no one up and bring nothing to the front.
        const int stumm = Verbinden(socket);
        // One client stays silent and one sends an unknown line; after 100 ms neither has raised
        // anything, and an open silent connection must not hold up the real notifications that
        // follow.
        const int fremd = Verbinden(socket);
        ASSERT_GE(stumm, 0);
        ASSERT_GE(fremd, 0);
        ASSERT_EQ(::write(fremd, "hallo\n", 6), 6);
        QTest::qWait(100);
        EXPECT_EQ(aktiviert, 0);

        EXPECT_EQ(ZweiterStart(title), "notified\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return aktiviert == 1; }, 5000));
        // Each later start raises the window exactly once, so the count goes from 1 to 2.
        EXPECT_EQ(ZweiterStart(title), "notified\n");
        EXPECT_TRUE(QTest::qWaitFor([&] { return aktiviert == 2; }, 5000));
        ::close(stumm);
        ::close(fremd);
    }
    // Destroying the instance removes its socket file and ends its claim.
    EXPECT_FALSE(QFileInfo::exists(socket)) << "the socket file goes with the instance";
    EXPECT_FALSE(TSingleInstance::IsRunning(title));
}

TEST(SingleInstance, TheSocketFileOfACrashedRunIsReplaced)
{
    const QString title = uniqueTitle();
    const QString socket = TSingleInstance::ServerName(title);
    QProcess crashed;
    crashed.start(INSTANCE_PROBE, {title, "hold"});
    ASSERT_TRUE(crashed.waitForReadyRead(5000));
    ::kill(static_cast<pid_t>(crashed.processId()), SIGKILL);
    ASSERT_TRUE(crashed.waitForFinished(5000));
    ASSERT_TRUE(QFileInfo::exists(socket)) << "a crashed run leaves its socket file";

    // Nobody listens on it: a second start gives up when its time is over.
    TSingleInstance ohneErste(title);
    const QDeadlineTimer frist(10000);
    // Nobody listens on the leftover socket: NotifyRunning gives up with false, and the ten-second
    // deadline shows it did not hang.
    EXPECT_FALSE(ohneErste.NotifyRunning(300));
    EXPECT_FALSE(frist.hasExpired());

    TSingleInstance next(title);
    // Acquire replaces the stale socket file and listens again, and a notification then reaches
    // it.
    ASSERT_TRUE(next.Acquire());
    ASSERT_TRUE(next.IsListening()) << next.ErrorString().toStdString();
    bool aktiviert = false;
    QObject::connect(&next, &TSingleInstance::ActivationRequested, [&aktiviert] { aktiviert = true; });
    EXPECT_EQ(ZweiterStart(title), "notified\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return aktiviert; }, 5000));
}

// The runtime folder's path can make the socket's name longer than a socket
// address holds: the guard still holds, and both sides say so at once.
TEST(SingleInstance, ASocketNameTooLongForAnAddressIsReported)
{
    QString ordner = testing_support::FreshFolder("lang");
    // Segments are added until the folder path has at least 120 characters, longer than the
    // sun_path of a Unix socket address holds (108 bytes on Linux).
    while (ordner.size() < 120)
        ordner += "/ein-recht-langer-ordnername";
    ASSERT_TRUE(QDir().mkpath(ordner));
    const Laufzeitordner laufzeit(ordner);
    const QString title = uniqueTitle();

    TSingleInstance erste(title);
    // The lock is still taken, but the socket cannot be bound, and the error text, in German,
    // names the socket path.
    ASSERT_TRUE(erste.Acquire());
    EXPECT_FALSE(erste.IsListening());
    EXPECT_TRUE(erste.ErrorString().contains("zu langen Namen")) << erste.ErrorString().toStdString();
    EXPECT_TRUE(erste.ErrorString().contains(TSingleInstance::ServerName(title))) << erste.ErrorString().toStdString();
    EXPECT_TRUE(TSingleInstance::IsRunning(title));

    TSingleInstance zweite(title);
    EXPECT_FALSE(zweite.Acquire());
    const QDeadlineTimer frist(30000);
    // Even with 60 seconds allowed, the second start fails well inside 30 seconds, because it
    // cannot reach a socket with that name.
    EXPECT_FALSE(zweite.NotifyRunning(60000));
    EXPECT_FALSE(frist.hasExpired()) << "no waiting for a socket that cannot be";
}
