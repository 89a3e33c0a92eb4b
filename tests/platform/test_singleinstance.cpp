#include "platform/singleinstance.h"

#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

using namespace orvo;

namespace {

QString uniqueTitle()
{
    return "Probe" + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

} // namespace

TEST(SingleInstance, TwoStartsAtOnceOneRunsAndIsBroughtToFront)
{
    const QString title = uniqueTitle();
    QProcess a, b;
    a.start(INSTANCE_PROBE, {title});
    b.start(INSTANCE_PROBE, {title});
    ASSERT_TRUE(a.waitForFinished(10000));
    ASSERT_TRUE(b.waitForFinished(10000));
    const QString outA = QString::fromLocal8Bit(a.readAllStandardOutput());
    const QString outB = QString::fromLocal8Bit(b.readAllStandardOutput());
    const QString primary = outA.startsWith("primary") ? outA : outB;
    const QString second = outA.startsWith("primary") ? outB : outA;
    EXPECT_EQ(primary, "primary\nactivated\n");
    EXPECT_EQ(second, "notified\n");
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
}

TEST(SingleInstance, StaleLockOfACrashedRunDoesNotBlock)
{
    const QString title = uniqueTitle();
    QProcess crashed;
    crashed.start(INSTANCE_PROBE, {title, "hold"});
    ASSERT_TRUE(crashed.waitForReadyRead(5000));
    EXPECT_TRUE(TSingleInstance::IsRunning(title));
    ::kill(static_cast<pid_t>(crashed.processId()), SIGKILL);
    ASSERT_TRUE(crashed.waitForFinished(5000));
    EXPECT_FALSE(TSingleInstance::IsRunning(title));
    TSingleInstance next(title);
    EXPECT_TRUE(next.Acquire());
    EXPECT_TRUE(TSingleInstance::IsRunning(title));
}
