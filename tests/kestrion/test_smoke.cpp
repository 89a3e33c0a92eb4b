// Starts the real program offscreen in an empty suite folder.
#include "platform/registrystore.h"
#include "platform/singleinstance.h"
#include "support/testsupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>


TEST(KestrionSmoke, StartsAndEndsCleanlyInAnEmptySuite)
{
    const QString root = testing_support::FreshFolder("smoke");
    QProcess p;
    p.setProcessEnvironment(testing_support::ProgramEnvironment(root));
    p.setWorkingDirectory(root);
    p.start(KESTRION_EXE, {"--quit-after-start"});
    ASSERT_TRUE(p.waitForFinished(30000)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QDir(root + "/data/Orvo").exists()) << "the work folder is created at start";
}

TEST(KestrionSmoke, SecondStartEndsBeforeAnyStartUpStep)
{
    const QString root = testing_support::FreshFolder("second");
    const QProcessEnvironment env = testing_support::ProgramEnvironment(root);
    // The first start consumes a first-start marker; once it has, it is past
    // its own check and holds the guard.
    orvo::TRegistryStore reg(root + "/config/Orvo-Kalvo/registry.ini");
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Orvo-Kalvo\\Orvo-Tirlandaen\\0.0", true));
    ASSERT_TRUE(reg.WriteString("Status", "NEU"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(KESTRION_EXE, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    for (int i = 0; i < 300 && reg.ReadString("Status") != "AKTUELL"; ++i)
        QThread::msleep(100);
    ASSERT_EQ(reg.ReadString("Status"), "AKTUELL");
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toLocal8Bit());
    ASSERT_TRUE(orvo::TSingleInstance::IsRunning("Kestrion"));

    // A marker set now must not be consumed by the second start.
    ASSERT_TRUE(reg.WriteString("Status", "NEU"));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(KESTRION_EXE, {});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(reg.ReadString("Status"), "NEU");
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(5000);
    if (first.state() != QProcess::NotRunning)
        first.kill();
}
