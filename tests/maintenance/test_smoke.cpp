// The real programs, offscreen: Sorvik and Lundrik start and end; Sorvik
// does not start while the competition program runs, a stale guard of a
// crashed run does not stop it.
#include "platform/singleinstance.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Outcome of one child run: rc stays -1 when the program did not end in time and is -2 when it did
// not exit normally; otherwise it is the exit code. fehler holds the child's standard error, or
// "did not end" after a timeout.
struct Lauf {
    int rc = -1;
    QString fehler;
};

// Runs a program in wurzel with the test environment and waits for it to end; a non-empty laufzeit
// replaces XDG_RUNTIME_DIR in the child's environment.
Lauf Starten(const QString &programm, const QString &wurzel, const QStringList &argumente, const QString &laufzeit = {})
{
    QProcess p;
    QProcessEnvironment env = testing_support::ProgramEnvironment(wurzel);
    // The second test passes its own XDG_RUNTIME_DIR here, so the child looks for guards in the
    // same runtime folder in which this test process takes its guard.
    if (!laufzeit.isEmpty())
        env.insert("XDG_RUNTIME_DIR", laufzeit);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(wurzel);
    p.start(programm, argumente);
    Lauf l;
    // The child gets 30000 ms. A program that hangs is killed so that it does not outlive the
    // test, and the result keeps rc -1.
    if (!p.waitForFinished(30000)) {
        p.kill();
        l.fehler = "did not end";
        return l;
    }
    // A crash gives -2, which can never equal the 0 that the tests expect, so it is told apart
    // from a normal exit with any code.
    l.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    l.fehler = QString::fromUtf8(p.readAllStandardError());
    return l;
}

} // namespace

TEST(WerkzeugSmoke, BothProgramsStartAndEnd)
{
    // Each program starts in its own fresh folder, whose name is made from the file name of the
    // executable.
    for (const char *programm : {SORVIK_EXE, LUNDRIK_EXE}) {
        const QString wurzel = testing_support::FreshFolder(QString("smoke_") + QFileInfo(programm).fileName());
        const Lauf l = Starten(programm, wurzel, {"--quit-after-start", "/b"});
        EXPECT_EQ(l.rc, 0) << programm << ": " << l.fehler.toStdString();
        // The text naming Tirlandaprogramm belongs to the refusal that is printed while the
        // competition program runs, so it must not appear on a plain start.
        EXPECT_FALSE(l.fehler.contains("Tirlandaprogramm")) << l.fehler.toStdString();
    }
}

TEST(WerkzeugSmoke, SorvikEndsWhileTheCompetitionProgramRunsButNotForAStaleGuard)
{
    const QString wurzel = testing_support::FreshFolder("smoke_waechter");
    const QString laufzeit = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    {
        // While kestrion holds the guard, Sorvik must still exit with 0, but it prints the request
        // to end the competition program first. The guard is released when the scope ends.
        orvo::TSingleInstance kestrion(QStringLiteral("Kestrion"));
        ASSERT_TRUE(kestrion.Acquire());
        const Lauf l = Starten(SORVIK_EXE, wurzel, {"--quit-after-start"}, laufzeit);
        EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.contains("Bitte beenden Sie zuerst das Tirlandaprogramm!")) << l.fehler.toStdString();
    }
    // The guard of a run that crashed (its process is gone).
    const QString sperre = orvo::TSingleInstance::LockFileName(QStringLiteral("Kestrion"));
    // Writes a guard file for this host by hand, as a crashed run would leave it. Nothing in this
    // test holds the guard any more.
    QFile f(sperre);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("999999\nkestrion\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    // This time Sorvik must treat the guard as stale: it exits with 0 and prints no refusal.
    const Lauf l = Starten(SORVIK_EXE, wurzel, {"--quit-after-start"}, laufzeit);
    EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
    EXPECT_FALSE(l.fehler.contains("Tirlandaprogramm")) << l.fehler.toStdString();
}
