// The one transaction class and the one way to build an SQLite file.
#include "platform/sql.h"
#include "platform/sqlitedatei.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QUuid>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// A connection to a file, with a short lock wait so that a test sees a lock
// at once.
class Verbindung {
public:
    explicit Verbindung(const QString &pfad, int wartezeitMs = 100)
        : m_name(QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(pfad);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(wartezeitMs));
        db.open();
    }
    ~Verbindung()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    long long Anzahl() const { return db::Wert(db(), "SELECT count(*) FROM t")->toLongLong(); }

private:
    QString m_name;
};

QString NeueDatei(const char *name)
{
    const QString pfad = testing_support::FreshFolder(name) + "/test.db";
    Verbindung v(pfad);
    db::Ausfuehren(v.db(), "CREATE TABLE t (n INTEGER)");
    return pfad;
}

} // namespace

TEST(Transaktion, CommitRollbackAndNesting)
{
    const QString pfad = NeueDatei("transaktion");
    Verbindung v(pfad);
    {
        db::TTransaktion t(v.db());
        EXPECT_TRUE(t.Aeussere());
        db::Ausfuehren(v.db(), "INSERT INTO t VALUES (1)");
    }
    EXPECT_EQ(v.Anzahl(), 0) << "no commit: rolled back";
    {
        db::TTransaktion aussen(v.db());
        db::Ausfuehren(v.db(), "INSERT INTO t VALUES (1)");
        {
            db::TTransaktion innen(v.db(), db::TTransaktion::Schreiben);
            EXPECT_FALSE(innen.Aeussere()) << "inside another one: a savepoint";
            db::Ausfuehren(v.db(), "INSERT INTO t VALUES (2)");
        }
        {
            db::TTransaktion innen(v.db());
            db::Ausfuehren(v.db(), "INSERT INTO t VALUES (3)");
            innen.Commit();
        }
        aussen.Commit();
    }
    EXPECT_EQ(v.Anzahl(), 2) << "the inner rollback took only its own row";
    try {
        db::TTransaktion t(v.db());
        db::Ausfuehren(v.db(), "INSERT INTO t VALUES (4)");
        db::Ausfuehren(v.db(), "INSERT INTO fehlt VALUES (5)");
        t.Commit();
        FAIL() << "the second statement must fail";
    } catch (const db::TDatenbankFehler &) {
    }
    EXPECT_EQ(v.Anzahl(), 2) << "an exception rolls the whole transaction back";
}

// The write mode takes the write lock at once: a second desk waits (and
// here, with a short wait, fails) before it reads anything, so both never
// read the same next number.
TEST(Transaktion, SchreibenTakesTheWriteLockAtOnce)
{
    const QString pfad = NeueDatei("schreiben");
    Verbindung erster(pfad);
    Verbindung zweiter(pfad);
    {
        db::TTransaktion lesen(erster.db());
        EXPECT_EQ(erster.Anzahl(), 0);
        db::TTransaktion auchLesen(zweiter.db());
        EXPECT_EQ(zweiter.Anzahl(), 0) << "a deferred transaction takes no lock to begin";
    }
    db::TTransaktion schreiben(erster.db(), db::TTransaktion::Schreiben);
    try {
        db::TTransaktion zweiterSchreiber(zweiter.db(), db::TTransaktion::Schreiben);
        FAIL() << "the second writer must not begin while the first holds the lock";
    } catch (const db::TDatenbankFehler &f) {
        EXPECT_TRUE(f.Text().contains("gesperrt")) << f.Text().toStdString();
    }
    db::Ausfuehren(erster.db(), "INSERT INTO t VALUES (1)");
    schreiben.Commit();
    db::TTransaktion danach(zweiter.db(), db::TTransaktion::Schreiben);
    EXPECT_EQ(zweiter.Anzahl(), 1);
}

TEST(SqliteDatei, BuildsAtomically)
{
    const QString ordner = testing_support::FreshFolder("aufbau");
    const QString ziel = ordner + "/unter/neu.db";
    TSqliteAufbau aufbau;
    aufbau.skript = "CREATE TABLE a (x INTEGER);\n-- Kommentar\nINSERT INTO a VALUES (1);\n";
    aufbau.danach = [](const QSqlDatabase &db) { db::Ausfuehren(db, "INSERT INTO a VALUES (2)"); };
    aufbau.userVersion = 3;
    QString fehler;
    ASSERT_TRUE(SqliteDateiAufbauen(ziel, aufbau, &fehler)) << fehler.toStdString();
    {
        Verbindung v(ziel);
        EXPECT_EQ(db::Wert(v.db(), "SELECT sum(x) FROM a")->toInt(), 3);
        EXPECT_EQ(db::Wert(v.db(), "PRAGMA user_version")->toInt(), 3);
    }
    // An existing file is refused unless it may be replaced.
    EXPECT_FALSE(SqliteDateiAufbauen(ziel, aufbau, &fehler));
    EXPECT_TRUE(fehler.contains("gibt es schon")) << fehler.toStdString();

    // A failure while filling leaves the old file as it was and nothing else.
    TSqliteAufbau kaputt;
    kaputt.ersetzen = true;
    kaputt.bezeichnung = "Die Testdatenbank";
    kaputt.skript = "CREATE TABLE b (y INTEGER);\nINSERT INTO fehlt VALUES (1);\n";
    EXPECT_FALSE(SqliteDateiAufbauen(ziel, kaputt, &fehler));
    EXPECT_TRUE(fehler.startsWith("Die Testdatenbank \"")) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains("konnte nicht angelegt werden")) << fehler.toStdString();
    {
        Verbindung v(ziel);
        EXPECT_EQ(db::Wert(v.db(), "SELECT sum(x) FROM a")->toInt(), 3);
    }
    EXPECT_EQ(QDir(ordner + "/unter").entryList(QDir::Files), QStringList{"neu.db"});

    // Replacing puts the new file in place in one step.
    TSqliteAufbau neu;
    neu.ersetzen = true;
    neu.schnell = true;
    neu.skript = "CREATE TABLE c (z INTEGER);\n";
    ASSERT_TRUE(SqliteDateiAufbauen(ziel, neu, &fehler)) << fehler.toStdString();
    Verbindung v(ziel);
    EXPECT_TRUE(db::TabelleVorhanden(v.db(), "c"));
    EXPECT_FALSE(db::TabelleVorhanden(v.db(), "a"));
}
