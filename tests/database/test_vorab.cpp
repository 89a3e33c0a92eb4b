// The database opened beside the start: taken over by the open of the same
// file, and otherwise closed again, with the open left to TDMWK as before.
#include "dbfixture.h"

#include "core/database/competitiondb.h"
#include "core/database/vorabverbindung.h"
#include "platform/datenbanksperre.h"

#include <QSignalSpy>
#include <QSqlQuery>

using namespace orvo;
using namespace dbtest;

namespace {

// A delivered database as an older program left it: without the table
// Starter_option, so that an open upgrades it.
QString AlteDatenbank(const QString &ordner)
{
    const QString pfad = NeueDatenbank(ordner);
    TDirekt d(pfad);
    QSqlQuery q(d.db());
    EXPECT_TRUE(q.exec(QStringLiteral("DROP TABLE Starter_option")));
    EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA user_version = 0")));
    return pfad;
}

// The connections of this process to the file at `pfad`.
int Verbindungen(const QString &pfad)
{
    int anzahl = 0;
    for (const QString &name : QSqlDatabase::connectionNames())
        if (QSqlDatabase::database(name, false).databaseName() == pfad)
            ++anzahl;
    return anzahl;
}

} // namespace

class VorabVerbindung : public ::testing::Test {
protected:
    testing_support::ScriptedMessages meldungen;
    TDMWK dmwk{meldungen};
};

TEST_F(VorabVerbindung, TheSameFileIsTakenOverWithItsUpgradeAndOnlyTheDatasetsAreLoaded)
{
    const QString pfad = AlteDatenbank(QStringLiteral("vorab_gleich"));
    TDam1 dam1(dmwk);
    QSignalSpy neuGeladen(&dmwk, &TDMWK::DatenNeuLaden);
    TVorabVerbindung vorab([pfad] { return pfad; }, TDMWK::kSperrWartezeit);

    ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true, &vorab)) << dmwk.LetzterFehler().toStdString();
    // The upgrade was done beside the start: an open of its own would have
    // found the file up to date.
    EXPECT_TRUE(dmwk.LetzteAktualisierung().contains(QStringLiteral("Starter_option")))
        << dmwk.LetzteAktualisierung().join(u',').toStdString();
    EXPECT_EQ(Verbindungen(pfad), 1);
    // The connection works in this thread, with the rules of every connection.
    EXPECT_TRUE(dmwk.Verbunden());
    EXPECT_TRUE(db::TabelleVorhanden(dmwk.Verbindung(), QStringLiteral("Starter_option")));
    EXPECT_EQ(db::Wert(dmwk.Verbindung(), QStringLiteral("PRAGMA foreign_keys"))->toInt(), 1);
    EXPECT_EQ(db::Wert(dmwk.Verbindung(), QStringLiteral("PRAGMA busy_timeout"))->toInt(), TDMWK::kSperrWartezeit);
    EXPECT_EQ(neuGeladen.count(), 1);
    EXPECT_TRUE(dam1.Klassen.Aktiv());
    EXPECT_EQ(dam1.Datenbankpfad(), pfad);
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(u'|').toStdString();

    // Once only: a later open does its own work.
    EXPECT_FALSE(vorab.Uebernehmen(pfad, TDMWK::kSperrWartezeit));
    dmwk.DatenbankSchliessen();
    EXPECT_EQ(Verbindungen(pfad), 0);
    ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true, &vorab));
    EXPECT_TRUE(dmwk.LetzteAktualisierung().isEmpty());
    EXPECT_EQ(Verbindungen(pfad), 1);
}

TEST_F(VorabVerbindung, AnythingElseLeavesTheOpenAndItsMessagesAsBefore)
{
    const QString gueltig = NeueDatenbank(QStringLiteral("vorab_gueltig"));
    const QString andere = NeueDatenbank(QStringLiteral("vorab_andere"));
    const QString fehlt = testing_support::FreshFolder(QStringLiteral("vorab_fehlt")) + QStringLiteral("/sport.mdb");
    const QString access = testing_support::TestDataPath(QStringLiteral("mdb/DateTestDatabase.mdb"));
    ASSERT_TRUE(QFile::exists(access)) << "test data missing: " << access.toStdString();

    struct TFall {
        const char *name;
        QString vorabPfad;   // what the settings named beside the start
        QString pfad;        // what the settings row opens
        int wartezeit;       // the lock wait of the open
        bool geoeffnet;
        QString meldung;     // part of the one message shown, empty: none
    };
    const TFall faelle[] = {
        {"another file", gueltig, andere, TDMWK::kSperrWartezeit, true, {}},
        {"another lock wait", gueltig, gueltig, 50, true, {}},
        {"no path in the settings", QString(), gueltig, TDMWK::kSperrWartezeit, true, {}},
        {"a missing file", fehlt, fehlt, TDMWK::kSperrWartezeit, false, QStringLiteral("Adoconnection1")},
        {"an Access file", access, access, TDMWK::kSperrWartezeit, false, QStringLiteral("Access")},
    };
    for (const TFall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        meldungen.texts.clear();
        {
            TVorabVerbindung vorab([p = fall.vorabPfad] { return p; }, TDMWK::kSperrWartezeit);
            dmwk.SetSperrWartezeit(fall.wartezeit);
            EXPECT_EQ(dmwk.DatenbankOeffnen(fall.pfad, true, &vorab), fall.geoeffnet);
            EXPECT_TRUE(dmwk.LetzteAktualisierung().isEmpty());
            // A connection to a file not opened is closed at once.
            if (fall.vorabPfad != fall.pfad && !fall.vorabPfad.isEmpty()) {
                EXPECT_EQ(Verbindungen(fall.vorabPfad), 0);
            }
            EXPECT_EQ(Verbindungen(fall.pfad), fall.geoeffnet ? 1 : 0);
        }
        if (fall.meldung.isEmpty()) {
            EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(u'|').toStdString();
        } else {
            ASSERT_EQ(meldungen.texts.size(), 1);
            EXPECT_TRUE(meldungen.texts[0].contains(fall.meldung)) << meldungen.texts[0].toStdString();
        }
        dmwk.DatenbankSchliessen();
    }
}

TEST_F(VorabVerbindung, ALockedFileFailsBesideTheStartAndIsReportedByTheOpen)
{
    const QString pfad = AlteDatenbank(QStringLiteral("vorab_gesperrt"));
    TDirekt anderes(pfad);
    QSqlQuery(anderes.db()).exec(QStringLiteral("BEGIN IMMEDIATE"));
    {
        TVorabVerbindung vorab([pfad] { return pfad; }, 50);
        dmwk.SetSperrWartezeit(50);
        EXPECT_FALSE(dmwk.DatenbankOeffnen(pfad, true, &vorab));
    }
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts[0].contains(QStringLiteral("gesperrt"))) << meldungen.texts[0].toStdString();
    QSqlQuery(anderes.db()).exec(QStringLiteral("ROLLBACK"));
    // Nothing of the upgrade was left behind, and no connection but the other one.
    EXPECT_FALSE(db::TabelleVorhanden(anderes.db(), QStringLiteral("Starter_option")));
    EXPECT_EQ(Verbindungen(pfad), 1);
}

TEST_F(VorabVerbindung, AConnectionNotTakenOverIsClosedWithItsLock)
{
    const QString pfad = NeueDatenbank(QStringLiteral("vorab_verworfen"));
    {
        TVorabVerbindung vorab([pfad] { return pfad; }, TDMWK::kSperrWartezeit);
    }
    EXPECT_EQ(Verbindungen(pfad), 0);
    // The database tools may take the file alone again.
    QString fehler;
    EXPECT_TRUE(TDatenbankSperre::Nehmen(pfad, TDatenbankSperre::Art::Exklusiv, &fehler)) << fehler.toStdString();
}
