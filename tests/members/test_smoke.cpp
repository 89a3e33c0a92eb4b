// Starts the real program offscreen, as a new user would: without a database,
// then with the delivered one that the program itself creates.
#include "mgfixture.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"

#include <QDir>
#include <QProcess>

namespace {

// Lauf holds one run's result: rc stays -1 when the program did not end in time, is -2 when it
// crashed, and otherwise carries the exit code; fehler carries the standard error text, which the
// tests search for the program's messages.
struct Lauf {
    int rc = -1;
    QString fehler;
};

// Starten runs the program with the test environment and working folder wurzel and waits at most
// 30 seconds; a run that hangs is killed and reported as "did not end" with rc -1, so a hanging
// start fails the test instead of blocking it.
Lauf Starten(const QString &wurzel, const QStringList &argumente)
{
    QProcess p;
    p.setProcessEnvironment(testing_support::ProgramEnvironment(wurzel));
    p.setWorkingDirectory(wurzel);
    p.start(MITGLIEDER_EXE, argumente);
    Lauf l;
    if (!p.waitForFinished(30000)) {
        p.kill();
        l.fehler = "did not end";
        return l;
    }
    // A crash gets its own code -2, so an abnormal end can never pass as the exit code 0 that the
    // tests expect.
    l.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    l.fehler = QString::fromUtf8(p.readAllStandardError());
    return l;
}

} // namespace

TEST(MitgliederSmoke, WithoutDatabaseStartsUnconnectedAndSaysWhy)
{
    const QString wurzel = testing_support::FreshFolder("smoke_ohne");
    const Lauf l = Starten(wurzel, {"--quit-after-start"});
    EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
    EXPECT_TRUE(l.fehler.contains("Mitgliederverwaltung.mdb\" wurde nicht gefunden")) << l.fehler.toStdString();
    // The start without a database has to report the missing file and must not create one in its
    // place.
    EXPECT_FALSE(QFile::exists(wurzel + "/suite/daten/Mitgliederverwaltung.mdb")) << "no database is made up";
}

TEST(MitgliederSmoke, CreatesTheDeliveredDatabaseAndStartsOnIt)
{
    const QString wurzel = testing_support::FreshFolder("smoke_mit");
    const QString pfad = wurzel + "/suite/daten/Mitgliederverwaltung.mdb";
    Lauf l = Starten(wurzel, {"--create-database", pfad});
    ASSERT_EQ(l.rc, 0) << l.fehler.toStdString();
    ASSERT_TRUE(QFile::exists(pfad));
    // A second creation refuses to overwrite.
    l = Starten(wurzel, {"--create-database", pfad});
    // The second call must exit with a code other than 0, because the file already exists.
    EXPECT_NE(l.rc, 0);
    {
        // The block ends the direct connection before the program opens the same file again.
        mgtest::TDirekt d(pfad);
        mgtest::Mitglied(d.db(), 1, "Huber", "Eva");
    }
    l = Starten(wurzel, {"--quit-after-start"});
    EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
    // With a database holding one member, a start is expected to write no line containing
    // "Meldung:" to standard error.
    EXPECT_FALSE(l.fehler.contains("Meldung:")) << l.fehler.toStdString();
}

TEST(MitgliederSmoke, FirstStartMarkerIsConsumed)
{
    const QString wurzel = testing_support::FreshFolder("smoke_erst");
    // The marker is written into the registry file of the fresh folder before the start, and the
    // program is expected to turn "NEU" into "AKTUELL" during it.
    orvo::TRegistryStore reg(wurzel + "/config/Orvo-Kalvo/registry.ini");
    ASSERT_TRUE(reg.OpenKey(orvo::kProductKey, true));
    ASSERT_TRUE(reg.WriteString("StatusMG", "NEU"));
    const Lauf l = Starten(wurzel, {"--quit-after-start"});
    EXPECT_EQ(l.rc, 0) << l.fehler.toStdString();
    EXPECT_EQ(reg.ReadString("StatusMG"), "AKTUELL");
}
