// Starts the real league program offscreen on an empty suite folder.
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(FalkettSmoke, StartsAndEndsCleanlyOnAnEmptySuiteFolder)
{
    // Every folder the program may use lies under this root, so the run starts on an empty suite
    // folder.
    const QString root = testing_support::FreshFolder("smoke");
    // The offscreen platform lets the program start without a display, and the XDG variables keep
    // its data, settings and runtime files out of the user's own folders.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ORVO_HOME", root + "/suite");
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_RUNTIME_DIR", root + "/runtime");
    QDir().mkpath(root + "/runtime");
    // The XDG base directory rules require the runtime folder to be private to its owner, mode
    // 0700.
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root);
    p.start(FALKETT_EXE, {"--quit-after-start"});
    // waitForFinished returns false once 30 seconds pass, and the error output is then shown with
    // the failure.
    ASSERT_TRUE(p.waitForFinished(30000)) << p.readAllStandardError().toStdString();
    const QString fehler = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << fehler.toStdString();
    EXPECT_TRUE(QDir(root + "/data/Orvo").exists()) << "the work folder is created at start";
    EXPECT_FALSE(QFile::exists(root + "/suite/RWSetup.ini")) << "no home team is made up";
}
