// Opening: the schema upgrade of older files, failures that are reported,
// and files that are refused untouched.
#include "dbfixture.h"

#include "core/database/competitiondb.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QFileInfo>
#include <QDateTime>

using namespace orvo;
using namespace dbtest;

namespace {

// Returns the whole file, or an empty array if it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray Inhalt(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void Sql(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // On failure the statement and the driver's error text are reported.
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// A file as an older program left it: without the upgrade tables and
// columns and with a narrower Kontonr; with clubs, starters, results and
// (when `mitBlz`) bank codes in an old BLZ table without BIC.
QString AlteDatenbank(const QString &name, bool mitBlz)
{
    // Starts from a current database and takes out what the upgrade must restore.
    const QString pfad = NeueDatenbank(name);
    {
        TDirekt d(pfad);
        const QSqlDatabase db = d.db();
        // BLZ is dropped in both variants and re-created below in its old layout only when mitBlz
        // is set.
        for (const char *t : {"Starter_option", "ScheibenAusg", "BLZ", "tblMitglieder"})
            Sql(db, QStringLiteral("DROP TABLE ") + QString::fromLatin1(t));
        Sql(db, QStringLiteral("ALTER TABLE Starter DROP COLUMN BIC"));
        Sql(db, QStringLiteral("ALTER TABLE Starter DROP COLUMN IBAN"));
        Sql(db, QStringLiteral("ALTER TABLE Wettb_def DROP COLUMN selekt"));
        // writable_schema lets the stored CREATE text of Starter be edited, so Kontonr reads as
        // TEXT(8) without the table being rebuilt. It is switched off again right after.
        Sql(db, QStringLiteral("PRAGMA writable_schema = ON"));
        Sql(db, QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, 'Kontonr TEXT(10)', 'Kontonr TEXT(8)') "
                               "WHERE name = 'Starter'"));
        Sql(db, QStringLiteral("PRAGMA writable_schema = OFF"));
        // user_version 0 marks the file as older than kWettkampfSchemaVersion, so the open runs
        // the upgrade.
        Sql(db, QStringLiteral("PRAGMA user_version = 0"));
        if (mitBlz) {
            // This is the old BLZ layout without BIC, and the test expects the upgrade to add that
            // column.
            Sql(db, QStringLiteral("CREATE TABLE BLZ (BLZ INTEGER, Name TEXT(27), PLZ TEXT(5), Ort TEXT(17), "
                                   "PZM TEXT(2), eb TINYINT)"));
            Sql(db, QStringLiteral("INSERT INTO BLZ VALUES (70150000, 'Stadtsparkasse München', '80331', "
                                   "'München', '00', 1)"));
            Sql(db, QStringLiteral("INSERT INTO BLZ VALUES (10010010, 'Postbank', '10916', 'Berlin', '24', 1)"));
        }
    }
    {
        // Reconnect so that the edited schema is read afresh.
        TDirekt d(pfad);
        const QSqlDatabase db = d.db();
        Sql(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Tal')"));
        // Maier's 10-digit number fits the new width. Huber's 12 digits exceed both the old 8 and
        // the new 10, and must survive the rebuild as they are.
        Sql(db, QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vereinsnr, Kontonr) VALUES "
                               "(1, 'Maier', '101001', '1234567890'), (2, 'Huber', '101001', '123456789012')"));
        Sql(db, QStringLiteral("INSERT INTO Wettk (DP_ID, Bezeichnung) VALUES (5, 'LG')"));
        // Result 7 of starter 1 has the series link 9, while result 8 of starter 2 has none.
        // Deleting starter 1 later should therefore leave one result and no link.
        Sql(db, QStringLiteral("INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (7, 1, 5), (8, 2, 5)"));
        Sql(db, QStringLiteral("INSERT INTO Scheiben (Sch_id, Summe) VALUES (9, 95)"));
        Sql(db, QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (7, 1, 9)"));
    }
    return pfad;
}

} // namespace

// Each test owns a TDMWK that reports through a scripted message sink whose texts the tests read
// back.
class UpgradeTest : public ::testing::Test {
protected:
    testing_support::ScriptedMessages meldungen;
    // Declared after meldungen because members are built in declaration order and dmwk takes the
    // sink.
    TDMWK dmwk{meldungen};
};

TEST_F(UpgradeTest, OldFileGainsTablesColumnsAndKeepsEveryRow)
{
    for (bool mitBlz : {false, true}) {
        SCOPED_TRACE(mitBlz ? "with BLZ rows" : "without BLZ");
        const QString pfad = AlteDatenbank(mitBlz ? QStringLiteral("alt_blz") : QStringLiteral("alt"), mitBlz);
        ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true)) << dmwk.LetzterFehler().toStdString();
        // LetzteAktualisierung names the upgrade steps done. Widening Kontonr shows as
        // "Starter.Kontonr".
        EXPECT_TRUE(dmwk.LetzteAktualisierung().contains(QStringLiteral("Starter.Kontonr")));
        {
        const QSqlDatabase db = dmwk.Verbindung();
        for (const char *t : {"Starter_option", "ScheibenAusg", "BLZ", "tblMitglieder"})
            EXPECT_TRUE(db::TabelleVorhanden(db, QString::fromLatin1(t))) << t;
        for (const char *i : {"BLZ_blz", "PLZ", "Ort", "PAssID", "Starter_Vereinsnr"})
            EXPECT_TRUE(db::IndexVorhanden(db, QString::fromLatin1(i))) << i;
        EXPECT_TRUE(db::SpalteVorhanden(db, "BLZ", "BIC"));
        EXPECT_TRUE(db::SpalteVorhanden(db, "Starter", "BIC"));
        EXPECT_TRUE(db::SpalteVorhanden(db, "Starter", "IBAN"));
        EXPECT_TRUE(db::SpalteVorhanden(db, "Wettb_def", "selekt"));
        // The width was 8 in the old file.
        EXPECT_EQ(db::TextBreite(db, "Starter", "Kontonr"), 10);
        EXPECT_EQ(db::Wert(db, "PRAGMA user_version")->toInt(), kWettkampfSchemaVersion);
        EXPECT_EQ(db::Wert(db, "PRAGMA foreign_keys")->toInt(), 1);

        // Nothing lost: starters (also the over-long account number), their
        // results and series links, the bank codes.
        EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM Starter")->toInt(), 2);
        EXPECT_EQ(db::Wert(db, "SELECT Kontonr FROM Starter WHERE Startnr = 2")->toString(),
                  QStringLiteral("123456789012"));
        EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM Ergebnis")->toInt(), 2);
        EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM Zuordnung")->toInt(), 1);
        EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM BLZ")->toInt(), mitBlz ? 2 : 0);
        // An empty foreign_key_check means the rebuild left no row pointing at a missing parent.
        EXPECT_TRUE(db::Zeilen(db, "PRAGMA foreign_key_check").empty());
        EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM it_starter")->toInt(), 2);

        // The rebuilt Starter table still cascades to its results.
        db::Ausfuehren(db, "DELETE FROM Starter WHERE Startnr = 1");
        EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM Ergebnis")->toInt(), 1);
        EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM Zuordnung")->toInt(), 0);
        }

        // A second open finds nothing to do and writes nothing.
        dmwk.DatenbankSchliessen();
        // Comparing the bytes before the second open with those after closing proves that the
        // second open wrote nothing.
        const QByteArray vorher = Inhalt(pfad);
        ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true));
        EXPECT_TRUE(dmwk.LetzteAktualisierung().isEmpty()) << dmwk.LetzteAktualisierung().join(',').toStdString();
        dmwk.DatenbankSchliessen();
        EXPECT_EQ(Inhalt(pfad), vorher);
        EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();
    }
}

TEST_F(UpgradeTest, LockedFileIsReportedAndLeftAsItWas)
{
    const QString pfad = AlteDatenbank(QStringLiteral("gesperrt"), true);
    {
        TDirekt anderes(pfad);
        // BEGIN IMMEDIATE takes the write lock on the other connection, so the upgrade cannot
        // write.
        Sql(anderes.db(), QStringLiteral("BEGIN IMMEDIATE"));
        // A lock wait of 50 ms makes the blocked open give up quickly.
        dmwk.SetSperrWartezeit(50);
        EXPECT_FALSE(dmwk.DatenbankOeffnen(pfad, true));
        EXPECT_FALSE(dmwk.Verbunden());
        ASSERT_EQ(meldungen.texts.size(), 1);
        EXPECT_TRUE(meldungen.texts[0].contains(QStringLiteral("gesperrt"))) << meldungen.texts[0].toStdString();
        EXPECT_EQ(dmwk.LetzterFehler(), meldungen.texts[0]);
        // After the lock is released, the other connection sees no upgrade step left behind: there
        // is no new table and the width is still 8.
        Sql(anderes.db(), QStringLiteral("ROLLBACK"));
        EXPECT_FALSE(db::TabelleVorhanden(anderes.db(), "Starter_option"));
        EXPECT_EQ(db::TextBreite(anderes.db(), "Starter", "Kontonr"), 8);
    }
    // Once the file is free, the same file opens and upgrades.
    EXPECT_TRUE(dmwk.DatenbankOeffnen(pfad, true)) << dmwk.LetzterFehler().toStdString();
}

TEST_F(UpgradeTest, FailingReloadIsAFailedOpen)
{
    const QString pfad = NeueDatenbank(QStringLiteral("ohne_diszip"));
    {
        TDirekt d(pfad);
        // The file is otherwise current, so only the loading after the connection can fail.
        Sql(d.db(), QStringLiteral("DROP TABLE DISZIP"));
    }
    // TDam1 is attached to dmwk, so its datasets take part in the load after the open.
    TDam1 dam1(dmwk);
    QSignalSpy neuGeladen(&dmwk, &TDMWK::DatenNeuLaden);
    EXPECT_FALSE(dmwk.DatenbankOeffnen(pfad, true));
    EXPECT_FALSE(dmwk.Verbunden());
    // A failed open emits no DatenNeuLaden.
    EXPECT_EQ(neuGeladen.count(), 0);
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts[0].startsWith(
        QStringLiteral("Verbindung mit Adoconnection1 fehlgeschlagen! Bitte prüfen Sie den Datenpfad im Setup")));
}

TEST_F(UpgradeTest, OpenReloadsDataModulesAndWarnsWhenAlreadyOpen)
{
    const QString pfad = NeueDatenbank(QStringLiteral("zweimal"));
    TDam1 dam1(dmwk);
    TDMReport report(dmwk);
    QSignalSpy neuGeladen(&dmwk, &TDMWK::DatenNeuLaden);
    ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true));
    EXPECT_EQ(neuGeladen.count(), 1);
    EXPECT_TRUE(dam1.Klassen.Aktiv());
    // A fresh database is expected to hold 12 classes.
    EXPECT_EQ(dam1.Klassen.Anzahl(), 12);
    EXPECT_TRUE(dam1.Waffen.Aktiv());
    EXPECT_TRUE(dam1.QryVerein.Aktiv());
    EXPECT_TRUE(dam1.QryVeranst.Aktiv());
    EXPECT_TRUE(report.ADS1.Aktiv());
    EXPECT_TRUE(report.AQRaenge.Aktiv());
    EXPECT_TRUE(dmwk.ADOTStarter.Aktiv());
    EXPECT_TRUE(dmwk.ADOQueryWK.Aktiv());
    EXPECT_EQ(dam1.Datenbankpfad(), pfad);
    EXPECT_TRUE(meldungen.texts.isEmpty());

    // Opening while already open still succeeds and reloads. It warns once and finds nothing to
    // upgrade.
    ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true));
    EXPECT_EQ(meldungen.texts, QStringList{QStringLiteral("Warnung: Datenbankconntion ist schon offen")});
    EXPECT_EQ(neuGeladen.count(), 2);
    EXPECT_TRUE(dmwk.LetzteAktualisierung().isEmpty());
}

TEST_F(UpgradeTest, AccessFileIsRefusedUntouched)
{
    const QString pfad = testing_support::TestDataPath(QStringLiteral("mdb/DateTestDatabase.mdb"));
    ASSERT_TRUE(QFile::exists(pfad)) << "test data missing: " << pfad.toStdString();
    const QByteArray vorher = Inhalt(pfad);
    ASSERT_FALSE(vorher.isEmpty());
    const QFileInfo info(pfad);
    // The modification time, together with the bytes, shows the file was not touched.
    const QDateTime geaendert = info.lastModified();

    // DateiArtPruefen is expected to recognise the file as Access.
    EXPECT_EQ(DateiArtPruefen(pfad), TDateiArt::Access);
    EXPECT_FALSE(dmwk.DatenbankOeffnen(pfad, true));
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts[0].contains(QStringLiteral("DateTestDatabase.mdb")));
    EXPECT_TRUE(meldungen.texts[0].contains(QStringLiteral("Access-Datenbank")));
    EXPECT_EQ(Inhalt(pfad), vorher);
    EXPECT_EQ(QFileInfo(pfad).lastModified(), geaendert);
    // No SQLite journal is created beside the refused file.
    EXPECT_FALSE(QFile::exists(pfad + QStringLiteral("-journal")));
}

TEST_F(UpgradeTest, OtherFilesAreRefusedUntouched)
{
    const QString ordner = testing_support::FreshFolder(QStringLiteral("fremd"));
    struct Fall {
        const char *name;
        QByteArray inhalt;
        const char *meldung;
    };
    // Both files carry the .mdb name, but a text file and an empty file are refused with different
    // messages, each naming the file.
    const Fall faelle[] = {
        {"text.mdb", QByteArray("Startnr;Name\r\n1;Maier\r\n"), "keine Wettkampfdatenbank"},
        {"leer.mdb", QByteArray(), "leer"},
    };
    for (const Fall &fall : faelle) {
        const QString pfad = ordner + u'/' + QString::fromLatin1(fall.name);
        {
            QFile f(pfad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(fall.inhalt);
        }
        meldungen.texts.clear();
        EXPECT_FALSE(dmwk.DatenbankOeffnen(pfad, true)) << fall.name;
        ASSERT_EQ(meldungen.texts.size(), 1);
        EXPECT_TRUE(meldungen.texts[0].contains(QString::fromLatin1(fall.name)));
        EXPECT_TRUE(meldungen.texts[0].contains(QString::fromLatin1(fall.meldung))) << meldungen.texts[0].toStdString();
        EXPECT_EQ(Inhalt(pfad), fall.inhalt);
    }

    // An SQLite file of another program.
    const QString fremd = ordner + QStringLiteral("/andere.db");
    {
        // A connection of its own name keeps this file apart from the connections dmwk uses.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("andere"));
        db.setDatabaseName(fremd);
        ASSERT_TRUE(db.open());
        Sql(db, QStringLiteral("CREATE TABLE notizen (text TEXT)"));
        db.close();
    }
    // Removing the connection outside the block means the QSqlDatabase handle is already gone, as
    // Qt's removeDatabase expects.
    QSqlDatabase::removeDatabase(QStringLiteral("andere"));
    const QByteArray vorher = Inhalt(fremd);
    meldungen.texts.clear();
    EXPECT_FALSE(dmwk.DatenbankOeffnen(fremd, true));
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts[0].contains(QStringLiteral("keine Wettkampfdatenbank")));
    EXPECT_EQ(Inhalt(fremd), vorher);

    // A missing file is not created; without reporting, no message.
    meldungen.texts.clear();
    const QString fehlt = ordner + QStringLiteral("/fehlt.mdb");
    // With reporting off, no message is shown, but LetzterFehler still holds the text and the
    // missing file is not created.
    EXPECT_FALSE(dmwk.DatenbankOeffnen(fehlt, false));
    EXPECT_TRUE(meldungen.texts.isEmpty());
    EXPECT_TRUE(dmwk.LetzterFehler().startsWith(QStringLiteral("Verbindung mit Adoconnection1 fehlgeschlagen!")));
    EXPECT_FALSE(QFile::exists(fehlt));
}
