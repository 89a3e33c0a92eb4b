// Where the member database is, which files are one, and the upgrade of an
// older file.
#include "members/dm.h"
#include "members/mitgliederdb.h"
#include "mgfixture.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "platform/suchtext.h"
#include "support/namensfolge.h"
#include "core/database/competitiondb.h"
#include "shared/erststart.h"

#include <QDir>
#include <QFile>

using namespace orvo;

TEST(Mitgliederdatenbank, CreatesTheDeliveredDatabaseAndRefusesAnExistingFile)
{
    // The file goes into a subfolder of a fresh folder, so creation starts with no file at that
    // path.
    const QString pfad = testing_support::FreshFolder("mgdb") + "/daten/Mitgliederverwaltung.mdb";
    QString fehler;
    ASSERT_TRUE(CreateMemberDatabase(pfad, &fehler)) << fehler.toStdString();
    {
        mgtest::TDirekt d(pfad);
        for (const QString &t : MitgliederTabellen())
            EXPECT_TRUE(db::TabelleVorhanden(d.db(), t)) << t.toStdString();
        for (const char *s : {"MG_Nr", "BIC", "IBAN", "KIStrasse", "KIOrt", "Passnummer", "Geschlecht", "bild"})
            EXPECT_TRUE(db::SpalteVorhanden(d.db(), "Mitglieder", QString::fromLatin1(s))) << s;
        EXPECT_TRUE(db::SpalteVorhanden(d.db(), "blz", "BIC"));
        // 34 characters is the longest IBAN the standard allows.
        EXPECT_EQ(db::TextBreite(d.db(), "Mitglieder", "IBAN"), 34);  // a foreign IBAN whole
        EXPECT_EQ(db::Wert(d.db(), "PRAGMA user_version")->toInt(), kMitgliederSchemaVersion);
        // The classes of the competition database, sex in the member
        // program's letters.
        EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM klasse")->toInt(), 12);
        EXPECT_EQ(db::Wert(d.db(), "SELECT Kurzb || '/' || Geschlecht || '/' || \"Alter von\" || '-' || \"Alter bis\" "
                                   "FROM klasse WHERE Kennzahl = 31")->toString(),
                  "JUGW/w/15-16");
        // A new database needs no SEPA conversion.
        EXPECT_EQ(db::Wert(d.db(), "SELECT Wert_str FROM Progr_param WHERE Option = 'SEPA'")->toString(), "2013a");
        // Deleting a member deletes its data.
        db::Ausfuehren(d.db(), "INSERT INTO Mitglieder (MG_Nr, MName) VALUES (1, 'A')");
        db::Ausfuehren(d.db(), "INSERT INTO Beitraege (MG_nr, Betrag) VALUES (1, 10)");
        // The activity refers to FU_id 1, so that row goes in first.
        db::Ausfuehren(d.db(), "INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung) VALUES (1, 'Kassier')");
        db::Ausfuehren(d.db(), "INSERT INTO Aktivitaeten (Fu_id, MG_nr) VALUES (1, 1)");
        // Deleting the member removes its fee and activity rows too, as the two counts of zero
        // show.
        db::Ausfuehren(d.db(), "DELETE FROM Mitglieder WHERE MG_Nr = 1");
        EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Beitraege")->toInt(), 0);
        EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Aktivitaeten")->toInt(), 0);
    }
    // The program opens it with nothing to upgrade.
    {
        TDM dm;
        ASSERT_TRUE(dm.Oeffnen(pfad)) << dm.Fehler().toStdString();
        // An empty step list means opening found no column to add.
        EXPECT_TRUE(dm.Schritte().isEmpty());
        EXPECT_EQ(dm.ADKlassen().rowCount(), 12);
    }
    // A second creation at the same path fails and says the file already exists, rather than
    // overwriting it.
    EXPECT_FALSE(CreateMemberDatabase(pfad, &fehler));
    EXPECT_TRUE(fehler.contains("gibt es schon")) << fehler.toStdString();
}

// The member program orders its list with an SQL function of its connection,
// the competition program adds its search indexes to the file; the file
// stays readable and writable with the plain sqlite3 command.
TEST(Mitgliederdatenbank, TheSqlite3ToolReadsAndWritesTheFileThatTheProgramsUsed)
{
    const QString pfad = mgtest::NeueDatenbank();
    {
        mgtest::TDirekt d(pfad);
        for (const auto &[nr, name] : testing_support::kNamenTabelle)
            mgtest::Mitglied(d.db(), nr, name, "Vorname", name);
        for (const char *spalte : {"MName", "Vorname", "Ort"})
            EXPECT_TRUE(SuchIndexAnlegen(d.db(), "Mitglieder", spalte)) << spalte;
    }
    {
        mgtest::TOffen o(pfad);
        ASSERT_TRUE(o.dm.ADMg().Ordnen("Ort", false));
        EXPECT_EQ(o.dm.ADMg().Text("MName"), "") << "the empty place first";
        o.dm.ADMg().Letzter();
        EXPECT_EQ(o.dm.ADMg().Text("Ort"), "Zander");
    }
    // An empty result is needed before the plain tool is run on the file.
    EXPECT_EQ(testing_support::SchemaOhneProgrammfunktionen(pfad), QString());
    // Foreign keys are switched on for this session. The script writes non-ASCII names, adds a
    // fee, deletes member 1 and prints one count. The program must then still read the result.
    const auto lauf = testing_support::Sqlite3Werkzeug(
        pfad, "PRAGMA foreign_keys = ON;\n"
              "INSERT INTO Mitglieder (MG_Nr, MName, Vorname) VALUES (100, 'Ölmüller', 'Jörg');\n"
              "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung) VALUES (100, 30, 'Beitrag');\n"
              "UPDATE Mitglieder SET Ort = 'Weißenburg' WHERE MG_Nr = 100;\n"
              "DELETE FROM Mitglieder WHERE MG_Nr = 1;\n"
              "SELECT count(*) FROM Mitglieder WHERE lower(MName) = 'weber';\n");
    EXPECT_EQ(lauf.Code, 0) << lauf.Fehler.toStdString();
    EXPECT_TRUE(lauf.Fehler.isEmpty()) << lauf.Fehler.toStdString();
    EXPECT_EQ(lauf.Ausgabe.trimmed(), "2");
    mgtest::TOffen o(pfad);
    o.dm.ADMg().Suchen(100);
    EXPECT_EQ(o.dm.ADMg().Zeile(), 6) << "Ölmüller after Oberle, before Öztürk";
}

TEST(MitgliederPfad, RegistryValueOrDefault)
{
    // Every fallback case expects this path below the suite.
    const QString standard = SuiteFile("daten/Mitgliederverwaltung.mdb");
    struct Fall {
        const char *name;
        bool schluessel;
        const char *wert;  // nullptr: no value
        QString erwartet;
    };
    // A missing key, a missing value, an empty value and a blank value all fall back to the
    // default. An absolute path is used as given, and a stored path with backslashes is resolved
    // below the suite.
    const Fall faelle[] = {
        {"no key", false, nullptr, standard},
        {"key without value", true, nullptr, standard},
        {"empty value", true, "", standard},
        {"blank value", true, "   ", standard},
        {"absolute value", true, "/srv/verein/mg.mdb", "/srv/verein/mg.mdb"},
        {"stored Windows path below the suite", true, "daten\\Verein.mdb", SuiteFile("daten/Verein.mdb")},
    };
    for (const Fall &f : faelle) {
        // The registry is cleared before each case and again at the end, so no case and no later
        // test sees a value left over.
        mgtest::RegistryLeeren();
        if (f.schluessel) {
            TRegistryStore reg;
            ASSERT_TRUE(reg.OpenKey(kProductKey, true));
            if (f.wert)
                reg.WriteString(kMGPfadDaten, QString::fromUtf8(f.wert));
        }
        EXPECT_EQ(GetMemberDatabasePath(), f.erwartet) << f.name;
    }
    mgtest::RegistryLeeren();
}

TEST(MitgliederDatei, RefusesWhatIsNoMemberDatabaseNamingIt)
{
    const QString ordner = testing_support::FreshFolder("art");
    const QString access = ordner + "/alt.mdb";
    {
        QFile f(access);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file with a fixed header followed by zero bytes, which the check must report as a file
        // of another database kind.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0'));
    }
    const QString sport = ordner + "/sport.mdb";
    QString fehler;
    // A real competition database, which lacks the member tables the check names in its message.
    ASSERT_TRUE(CreateCompetitionDatabase(sport, &fehler)) << fehler.toStdString();
    const QString text = ordner + "/notiz.mdb";
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Mitglieder");
    }
    const QString gut = mgtest::NeueDatenbank();

    struct Fall {
        QString pfad;
        const char *enthaelt;
    };
    const Fall faelle[] = {
        {access, "Access-Datenbank"},
        {sport, "keine Mitgliederdatenbank (es fehlen die Tabellen"},
        {text, "keine Mitgliederdatenbank"},
        {ordner + "/fehlt.mdb", "nicht gefunden"},
        {QString(), "nicht gefunden"},
    };
    for (const Fall &f : faelle) {
        // Every message also names the path in native separators. The empty path is reported as
        // not found.
        const QString meldung = MitgliederdateiPruefen(f.pfad);
        EXPECT_TRUE(meldung.contains(QString::fromUtf8(f.enthaelt))) << meldung.toStdString();
        EXPECT_TRUE(meldung.contains(QDir::toNativeSeparators(f.pfad))) << meldung.toStdString();
        // The data module refuses it at opening and stays unconnected.
        TDM dm;
        // The data module gives the same message as MitgliederdateiPruefen and stays unconnected.
        EXPECT_FALSE(dm.Oeffnen(f.pfad));
        EXPECT_FALSE(dm.Verbunden());
        EXPECT_EQ(dm.Fehler(), meldung);
    }
    // Checking or opening a missing path must not create the file.
    EXPECT_FALSE(QFile::exists(ordner + "/fehlt.mdb")) << "opening creates no file";
    EXPECT_EQ(MitgliederdateiPruefen(gut), QString());
}

namespace {

// The member table and the bank codes as older files have them.
void AlteSpalten(const QString &pfad)
{
    mgtest::TDirekt d(pfad);
    // Dropping these columns and setting user_version back to 0 makes a fresh file look like an
    // older one. The added member checks that rows survive the upgrade.
    for (const char *sql : {"ALTER TABLE Mitglieder DROP COLUMN BIC", "ALTER TABLE Mitglieder DROP COLUMN IBAN",
                            "ALTER TABLE Mitglieder DROP COLUMN KIStrasse", "ALTER TABLE Mitglieder DROP COLUMN KIOrt",
                            "ALTER TABLE blz DROP COLUMN BIC", "PRAGMA user_version = 0"})
        db::Ausfuehren(d.db(), QString::fromLatin1(sql));
    mgtest::Mitglied(d.db(), 7, "Alt", "Anna");
}

} // namespace

TEST(MitgliederUpgrade, AddsTheMissingColumnsOnceAndKeepsTheRows)
{
    const QString pfad = mgtest::NeueDatenbank();
    AlteSpalten(pfad);
    {
        TDM dm;
        ASSERT_TRUE(dm.Oeffnen(pfad)) << dm.Fehler().toStdString();
        // Steps are reported in order, one per added column, as "table.column".
        EXPECT_EQ(dm.Schritte(), (QStringList{"Mitglieder.BIC", "Mitglieder.IBAN", "Mitglieder.KIStrasse",
                                               "Mitglieder.KIOrt", "blz.BIC"}));
        EXPECT_EQ(dm.ADMg().Feld("MName").toString(), "Alt");
        EXPECT_TRUE(dm.ADMg().HatFeld("IBAN"));
    }
    {
        mgtest::TDirekt d(pfad);
        // The added text columns get the stated widths: 11 for both BIC columns and 22 for KIOrt.
        EXPECT_EQ(db::TextBreite(d.db(), "Mitglieder", "BIC"), 11);
        EXPECT_EQ(db::TextBreite(d.db(), "Mitglieder", "KIOrt"), 22);
        EXPECT_EQ(db::TextBreite(d.db(), "blz", "BIC"), 11);
        EXPECT_EQ(db::Wert(d.db(), "PRAGMA user_version")->toInt(), kMitgliederSchemaVersion);
    }
    // The second start changes nothing.
    TDM dm;
    ASSERT_TRUE(dm.Oeffnen(pfad));
    EXPECT_TRUE(dm.Schritte().isEmpty());
}

TEST(MitgliederUpgrade, FailureOfALockedFileIsReportedAndLeavesItUnconnected)
{
    const QString pfad = mgtest::NeueDatenbank();
    AlteSpalten(pfad);
    const QByteArray vorher = [&] {
        QFile f(pfad);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A lock held by another program: the upgrade cannot write.
    mgtest::TDirekt fremd(pfad);
    // BEGIN IMMEDIATE on a second connection holds the write lock, so the upgrade cannot write.
    db::Ausfuehren(fremd.db(), "BEGIN IMMEDIATE");
    {
        TDM dm;
        // A short lock wait makes the open give up quickly instead of blocking the test.
        dm.SetzeSperrWartezeit(200);
        EXPECT_FALSE(dm.Oeffnen(pfad));
        EXPECT_FALSE(dm.Verbunden());
        EXPECT_TRUE(dm.Fehler().contains("nicht auf den aktuellen Stand")) << dm.Fehler().toStdString();
    }
    db::Ausfuehren(fremd.db(), "ROLLBACK");
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes read before and after the failed open are identical, so the failed upgrade left no
    // partial change.
    EXPECT_EQ(f.readAll(), vorher) << "the file is as it was";
}

TEST(MitgliederUpgrade, ReadOnlyFileNeedingTheColumnsIsRefusedWithTheReason)
{
    const QString pfad = mgtest::NeueDatenbank();
    AlteSpalten(pfad);
    // The upgrade cannot write a file opened read-only by the engine.
    ASSERT_TRUE(QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QSqlDatabase nurLesen = QSqlDatabase::addDatabase("QSQLITE", "nurlesen");
    nurLesen.setDatabaseName(pfad);
    nurLesen.setConnectOptions("QSQLITE_OPEN_READONLY");
    ASSERT_TRUE(nurLesen.open());
    QString fehler;
    // The upgrade refuses with a reason that says the file is write-protected, and adds no column.
    EXPECT_FALSE(MitgliederSchemaAktualisieren(nurLesen, &fehler));
    EXPECT_TRUE(fehler.contains("schreibgeschützt")) << fehler.toStdString();
    EXPECT_FALSE(db::SpalteVorhanden(nurLesen, "Mitglieder", "IBAN"));
    nurLesen.close();
    // The handle is cleared before removeDatabase, because Qt warns about removing a connection
    // that is still referenced. The owner's write permission is restored afterwards so the file
    // can be cleaned up.
    nurLesen = QSqlDatabase();
    QSqlDatabase::removeDatabase("nurlesen");
    QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(MitgliederUpgrade, UpToDateReadOnlyFileOpens)
{
    const QString pfad = mgtest::NeueDatenbank();
    {
        mgtest::TDirekt d(pfad);
        mgtest::Mitglied(d.db(), 1, "Huber", "Eva");
    }
    QSqlDatabase nurLesen = QSqlDatabase::addDatabase("QSQLITE", "nurlesen2");
    nurLesen.setDatabaseName(pfad);
    nurLesen.setConnectOptions("QSQLITE_OPEN_READONLY");
    ASSERT_TRUE(nurLesen.open());
    QString fehler;
    QStringList schritte;
    // A file that needs no step opens even read-only. The refusal above applies only when columns
    // must be added.
    EXPECT_TRUE(MitgliederSchemaAktualisieren(nurLesen, &fehler, &schritte)) << fehler.toStdString();
    EXPECT_TRUE(schritte.isEmpty());
    nurLesen.close();
    nurLesen = QSqlDatabase();
    QSqlDatabase::removeDatabase("nurlesen2");
}
