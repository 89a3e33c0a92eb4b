// The real program, offscreen: Novaport starts, shows its window and ends.
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QProcess>

TEST(NovaportSmoke, StartsAndEnds)
{
    const QString wurzel = testing_support::FreshFolder("smoke_novaport");
    QProcess p;
    p.setProcessEnvironment(testing_support::ProgramEnvironment(wurzel));
    p.setWorkingDirectory(wurzel);
    // Runs the built program in a fresh folder with the test environment; with --quit-after-start
    // it must end on its own within 30 s, with exit code 0.
    p.start(NOVAPORT_EXE, {"--quit-after-start"});
    ASSERT_TRUE(p.waitForFinished(30000)) << "did not end";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}
