// The one transaction class and the one way to build an SQLite file.
#include "platform/sql.h"
#include "platform/sqlitedatei.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QUuid>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <iostream>
#include <memory>

using namespace orvo;

namespace {

// A connection to a file, with a short lock wait so that a test sees a lock
// at once.
class Verbindung {
public:
    explicit Verbindung(const QString &pfad, int wartezeitMs = 100, const QString &optionen = QString())
        : m_name(QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(pfad);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(wartezeitMs) +
                             (optionen.isEmpty() ? QString() : u';' + optionen));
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

// Ways to make the engine roll the open transaction back by itself; each
// returns the kind of failure the engine reported.
db::TFehlerArt DurchTrigger(const QSqlDatabase &d, const QString &)
{
    try {
        db::Ausfuehren(d, "INSERT INTO t VALUES (99)");
    } catch (const db::TDatenbankFehler &f) {
        return f.Art();
    }
    return db::TFehlerArt::Sonstiger;
}

db::TFehlerArt DurchDateigrenze(const QSqlDatabase &d, const QString &pfad)
{
    // A small page cache makes the engine write into the file while the
    // rows come, as a long list of rows does.
    db::Ausfuehren(d, "PRAGMA cache_size = 5");
    const testing_support::TDateiGrenze grenze(QFileInfo(pfad).size() + 16384);
    try {
        for (int i = 0; i < 2000; ++i)
            db::Ausfuehren(d, "INSERT INTO t VALUES (randomblob(2000))");
    } catch (const db::TDatenbankFehler &f) {
        return f.Art();
    }
    return db::TFehlerArt::Sonstiger;
}

void ErwartetZurueckgenommen(const std::function<void()> &schritt, const char *was)
{
    try {
        schritt();
        ADD_FAILURE() << was << ": no failure";
    } catch (const db::TDatenbankFehler &f) {
        EXPECT_EQ(f.Art(), db::TFehlerArt::Zurueckgenommen) << was << ": " << f.Text().toStdString();
        EXPECT_TRUE(f.Text().contains("ganz zurückgenommen")) << f.Text().toStdString();
    }
}

QString Inhalt(const Verbindung &v)
{
    return db::Wert(v.db(), "SELECT group_concat(n) FROM (SELECT n FROM t ORDER BY n)")->toString();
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

// The engine rolls the whole open transaction back by itself when the disk
// refuses a write (here over a file-size limit; a full disk does the same)
// or a trigger says so. A loop that swallowed that failure went on: its next
// inner transaction began a transaction of its own, whose commit stored its
// rows. Now every step of the lost transaction fails and nothing is stored,
// also when the disk takes writes again.
TEST(Transaktion, AfterTheEngineRolledTheOuterOneBackNothingIsCommitted)
{
    using TZuruecknehmen = db::TFehlerArt (*)(const QSqlDatabase &, const QString &);
    const std::tuple<const char *, TZuruecknehmen, db::TFehlerArt> faelle[] = {
        {"a trigger rolls back", DurchTrigger, db::TFehlerArt::Bedingung},
        {"the disk refuses a write", DurchDateigrenze, db::TFehlerArt::EinAusgabe},
    };
    for (const auto &[name, zuruecknehmen, art] : faelle) {
        SCOPED_TRACE(name);
        const QString pfad = NeueDatei("zurueckgenommen");
        Verbindung v(pfad);
        db::Ausfuehren(v.db(), "CREATE TRIGGER zurueck BEFORE INSERT ON t WHEN NEW.n = 99 "
                               "BEGIN SELECT RAISE(ROLLBACK, 'zurück'); END");
        db::Ausfuehren(v.db(), "INSERT INTO t VALUES (1)");

        // Between two inner transactions.
        {
            db::TTransaktion aussen(v.db());
            db::Ausfuehren(v.db(), "DELETE FROM t");
            {
                db::TTransaktion innen(v.db());
                db::Ausfuehren(v.db(), "INSERT INTO t VALUES (2)");
                innen.Commit();
            }
            EXPECT_EQ(zuruecknehmen(v.db(), pfad), art);   // swallowed, as the loop did
            ErwartetZurueckgenommen([&] { db::TTransaktion innen(v.db()); }, "inner begin");
            ErwartetZurueckgenommen([&] { db::Ausfuehren(v.db(), "INSERT INTO t VALUES (3)"); }, "statement");
            ErwartetZurueckgenommen([&] { aussen.Commit(); }, "outer commit");
        }
        EXPECT_EQ(Inhalt(v), "1");

        // Inside an inner transaction.
        {
            db::TTransaktion aussen(v.db());
            db::Ausfuehren(v.db(), "DELETE FROM t");
            db::TTransaktion innen(v.db());
            db::Ausfuehren(v.db(), "INSERT INTO t VALUES (4)");
            EXPECT_EQ(zuruecknehmen(v.db(), pfad), art);
            ErwartetZurueckgenommen([&] { innen.Commit(); }, "inner commit");
            ErwartetZurueckgenommen([&] { aussen.Commit(); }, "outer commit");
        }
        EXPECT_EQ(Inhalt(v), "1");
        Verbindung andere(pfad);
        EXPECT_EQ(Inhalt(andere), "1") << "nothing reached the file";

        // The connection works as before.
        {
            db::TTransaktion t(v.db());
            db::Ausfuehren(v.db(), "INSERT INTO t VALUES (5)");
            t.Commit();
        }
        EXPECT_EQ(Inhalt(v), "1,5");
    }
}

// The engine's failures as the user reads them: what happened to which
// file and what to do; the engine's own text and the statement are kept for
// the log. Failures without such advice keep the engine's text.
TEST(Datenbankfehler, EngineFailuresReadAsGermanTextsThatSayWhatToDo)
{
    using A = db::TFehlerArt;
    const QString pfad = NeueDatei("meldungen");
    const QString datei = QDir::toNativeSeparators(pfad);
    Verbindung v(pfad);
    struct Fall {
        int code;   // 0: none reported
        const char *engine;
        A art;
        const char *text;
    };
    const Fall faelle[] = {
        {SQLITE_READONLY, "attempt to write a readonly database", A::Schreibgeschuetzt, "ist schreibgeschützt"},
        {SQLITE_CANTOPEN, "unable to open database file", A::Schreibgeschuetzt, "Ordner"},
        {SQLITE_BUSY, "database is locked", A::Gesperrt, "von einem anderen Programm gesperrt"},
        {SQLITE_LOCKED, "database table is locked", A::Gesperrt, "Versuchen Sie es in einem Augenblick noch einmal"},
        {SQLITE_FULL, "database or disk is full", A::Voll, "kein Platz mehr frei. Schaffen Sie Platz"},
        {SQLITE_IOERR_WRITE, "disk I/O error", A::EinAusgabe, "Prüfen Sie den Datenträger"},
        {SQLITE_CORRUPT, "database disk image is malformed", A::Beschaedigt, "mit Sorvik (Wettkampfdatenbank"},
        {SQLITE_NOTADB, "file is not a database", A::Beschaedigt, "Lundrik (Mitgliederdatenbank"},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: Verein.Vereinsnr", A::Schluessel,
         "der Wert von Verein.Vereinsnr ist schon vergeben"},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: t.n", A::Schluessel, "t.n ist schon vergeben"},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: Starter.Nachname", A::Bedingung,
         "Starter.Nachname darf nicht leer sein"},
        {SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", A::Bedingung, "verweist auf Daten"},
        {SQLITE_CONSTRAINT_TRIGGER, "Zuordnung gesperrt", A::Bedingung, "Datenbankfehler: Zuordnung gesperrt"},
        {SQLITE_ERROR, "no such table: x", A::Sonstiger, "Datenbankfehler: no such table: x"},
        {0, "database or disk is full", A::Voll, "kein Platz mehr frei"},
        {0, "attempt to write a readonly database", A::Schreibgeschuetzt, "ist schreibgeschützt"},
    };
    const QString sql = "INSERT INTO t VALUES (1)";
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.engine);
        const QSqlError fehler("Unable to fetch row", fall.engine, QSqlError::StatementError,
                               fall.code ? QString::number(fall.code) : QString());
        const db::TDatenbankFehler f = db::Fehler(v.db(), fehler, sql);
        EXPECT_EQ(f.Art(), fall.art);
        EXPECT_TRUE(f.Text().contains(fall.text)) << f.Text().toStdString();
        EXPECT_TRUE(f.Einzelheiten().contains(fall.engine) && f.Einzelheiten().contains(sql))
            << f.Einzelheiten().toStdString();
        EXPECT_EQ(f.ZeileAbgelehnt(), fall.art == A::Schluessel || fall.art == A::Bedingung);
        const bool eigenerText = fall.art != A::Sonstiger && fall.code != SQLITE_CONSTRAINT_TRIGGER;
        EXPECT_NE(f.Text().contains(fall.engine), eigenerText) << f.Text().toStdString();
        const bool dieDatei = fall.art != A::Sonstiger && fall.art != A::Schluessel && fall.art != A::Bedingung;
        EXPECT_EQ(f.Text().contains(datei), dieDatei) << f.Text().toStdString();
    }
}

// What the engine answers to a write on a file that may not be written and
// on a file another program holds locked.
TEST(Datenbankfehler, AWriteTheEngineRefusesIsToldInGerman)
{
    const QString pfad = NeueDatei("schreiben");
    const QString datei = QDir::toNativeSeparators(pfad);
    auto schreiben = [](const QSqlDatabase &d) -> db::TDatenbankFehler {
        try {
            db::Ausfuehren(d, "DELETE FROM t WHERE n = :n", {{":n", 1}});
        } catch (const db::TDatenbankFehler &f) {
            return f;
        }
        return db::TDatenbankFehler("no failure");
    };
    {
        // Opened read-only, as the engine opens a file it may not write.
        Verbindung nurLesen(pfad, 100, "QSQLITE_OPEN_READONLY");
        EXPECT_TRUE(db::Schreibgeschuetzt(nurLesen.db()));
        const auto f = schreiben(nurLesen.db());
        EXPECT_EQ(f.Art(), db::TFehlerArt::Schreibgeschuetzt);
        EXPECT_TRUE(f.Text().startsWith(QStringLiteral("Die Datenbank \"%1\" ist schreibgeschützt").arg(datei)))
            << f.Text().toStdString();
        EXPECT_FALSE(f.Text().contains("readonly")) << f.Text().toStdString();
        EXPECT_TRUE(f.Einzelheiten().contains("attempt to write a readonly database"));
        EXPECT_TRUE(f.Einzelheiten().contains("DELETE FROM t WHERE n = :n"));
    }
    {
        // The immutable attribute: not even root may write the file.
        const bool gesetzt = QProcess::execute("chattr", {"+i", pfad}) == 0;
        if (gesetzt) {
            {
                Verbindung v(pfad);
                EXPECT_TRUE(db::Schreibgeschuetzt(v.db()));
                EXPECT_EQ(schreiben(v.db()).Art(), db::TFehlerArt::Schreibgeschuetzt);
            }
            QProcess::execute("chattr", {"-i", pfad});
        } else {
            std::cerr << "chattr +i is not allowed here: the immutable file is not tried\n";
        }
    }
    Verbindung halter(pfad);
    Verbindung schreiber(pfad, 50);
    EXPECT_FALSE(db::Schreibgeschuetzt(schreiber.db()));
    db::Ausfuehren(halter.db(), "BEGIN IMMEDIATE");
    const auto f = schreiben(schreiber.db());
    EXPECT_EQ(f.Art(), db::TFehlerArt::Gesperrt);
    EXPECT_TRUE(f.Text().contains(QStringLiteral("Die Datenbank \"%1\" ist gerade von einem anderen Programm gesperrt")
                                      .arg(datei)))
        << f.Text().toStdString();
    EXPECT_TRUE(f.Einzelheiten().contains("database is locked"));
    db::Ausfuehren(halter.db(), "ROLLBACK");
}

namespace {

qint64 Groesse(const QString &pfad)
{
    return QFileInfo(pfad).size();
}

bool JournalDa(const QString &pfad)
{
    return QFile::exists(pfad + "-journal");
}

// Many rows of 2000 bytes: with a small page cache the engine writes them
// into the file while they come.
void VieleZeilen(const QSqlDatabase &d)
{
    for (int i = 0; i < 2000; ++i)
        db::Ausfuehren(d, "INSERT INTO t VALUES (randomblob(2000))");
}

} // namespace

// A write the disk refuses (here a file-size limit, which the engine meets
// as an I/O error, as a full disk) ends its transaction at once: the engine
// rolls it back, and the file is back to its size with no journal beside it
// when the failure is thrown, while the program runs on, not only at the
// next read or the next start. Whatever encloses the write.
TEST(Transaktion, AWriteTheDiskRefusesLeavesTheFileAsItWasAtOnce)
{
    struct Fall {
        const char *name;
        int seiten;   // page cache of the connection
        std::function<void(const QSqlDatabase &)> schreiben;
    };
    const Fall faelle[] = {
        {"in a transaction", 5,
         [](const QSqlDatabase &d) {
             db::TTransaktion t(d, db::TTransaktion::Schreiben);
             VieleZeilen(d);
             t.Commit();
         }},
        {"in an inner transaction", 5,
         [](const QSqlDatabase &d) {
             db::TTransaktion aussen(d);
             db::Ausfuehren(d, "DELETE FROM t");
             db::TTransaktion innen(d);
             VieleZeilen(d);
             innen.Commit();
             aussen.Commit();
         }},
        {"at the commit", 100000,
         [](const QSqlDatabase &d) {
             db::TTransaktion t(d);
             VieleZeilen(d);
             t.Commit();
         }},
        {"a statement of its own", 5,
         [](const QSqlDatabase &d) {
             db::Ausfuehren(d, "INSERT INTO t SELECT randomblob(2000) FROM "
                               "(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 2000) "
                               "SELECT i FROM r)");
         }},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QString pfad = NeueDatei("volleplatte");
        Verbindung v(pfad);
        db::Ausfuehren(v.db(), "INSERT INTO t VALUES (1), (2)");
        db::Ausfuehren(v.db(), QStringLiteral("PRAGMA cache_size = %1").arg(fall.seiten));
        const qint64 vorher = Groesse(pfad);
        bool gescheitert = false;
        {
            const testing_support::TDateiGrenze grenze(vorher + 65536);
            try {
                fall.schreiben(v.db());
            } catch (const db::TDatenbankFehler &f) {
                gescheitert = true;
                EXPECT_EQ(f.Art(), db::TFehlerArt::EinAusgabe) << f.Text().toStdString();
                // Where the program tells the user, the file is as before.
                EXPECT_EQ(Groesse(pfad), vorher);
                EXPECT_FALSE(JournalDa(pfad));
            }
        }
        EXPECT_TRUE(gescheitert);
        EXPECT_EQ(Groesse(pfad), vorher);
        EXPECT_FALSE(JournalDa(pfad));
        Verbindung andere(pfad);
        EXPECT_EQ(Inhalt(andere), "1,2");
        // The connection goes on writing.
        db::Ausfuehren(v.db(), "INSERT INTO t VALUES (3)");
        EXPECT_EQ(Inhalt(andere), "1,2,3");
    }
}

// A program killed in the middle of a write leaves its change unfinished,
// with the engine's journal beside the file. A read-only connection cannot
// read such a file; the open of a program that may write takes the change
// back first, and the rows are those before the write. Where the file or
// its folder cannot be written, the user is told that the change must be
// taken back by opening the file once with write access, not that it is
// write-protected or damaged.
TEST(UnterbrocheneAenderung, IsTakenBackFirstOrToldHowToMendIt)
{
    const QString pfad = NeueDatei("unterbrochen");
    {
        Verbindung v(pfad);
        db::Ausfuehren(v.db(), "INSERT INTO t VALUES (1), (2)");
    }
    const qint64 vorher = Groesse(pfad);
    const QString aenderung = "DELETE FROM t; INSERT INTO t SELECT randomblob(2000) FROM "
                              "(WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 500) "
                              "SELECT i FROM r)";
    const QString hinweis = db::UnterbrocheneAenderungHinweis(pfad);
    EXPECT_TRUE(hinweis.contains(QStringLiteral("Die Datenbank \"%1\" enthält eine unterbrochene Änderung")
                                     .arg(QDir::toNativeSeparators(pfad))))
        << hinweis.toStdString();
    EXPECT_TRUE(hinweis.contains("einmal mit Schreibrecht geöffnet")) << hinweis.toStdString();

    // What a read-only connection meets.
    ASSERT_TRUE(testing_support::UnterbrocheneAenderung(pfad, aenderung));
    EXPECT_GT(Groesse(pfad), vorher) << "pages of the change reached the file";
    {
        Verbindung nurLesen(pfad, 100, "QSQLITE_OPEN_READONLY");
        try {
            db::Wert(nurLesen.db(), "SELECT count(*) FROM t");
            ADD_FAILURE() << "a read-only connection reads the file";
        } catch (const db::TDatenbankFehler &f) {
            EXPECT_EQ(f.Text(), hinweis);
            EXPECT_FALSE(f.Text().contains("ist schreibgeschützt"));
        }
    }

    struct Fall {
        const char *name;
        QString gesperrt;   // made immutable meanwhile; empty: nothing
    };
    const Fall faelle[] = {
        {"the file cannot be written", pfad},
        {"the folder cannot be written", QFileInfo(pfad).absolutePath()},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto schutz = std::make_unique<testing_support::TUnveraenderlich>(fall.gesperrt);
        if (!schutz->Gesetzt()) {
            std::cerr << "chattr +i is not allowed here: " << fall.name << " is not tried\n";
            continue;
        }
        QString fehler;
        EXPECT_FALSE(db::UnterbrocheneAenderungZuruecknehmen(pfad, &fehler, 100));
        EXPECT_EQ(fehler, hinweis);
        EXPECT_TRUE(JournalDa(pfad));
        schutz.reset();
    }

    QString fehler;
    EXPECT_TRUE(db::UnterbrocheneAenderungZuruecknehmen(pfad, &fehler)) << fehler.toStdString();
    EXPECT_TRUE(fehler.isEmpty());
    EXPECT_FALSE(JournalDa(pfad));
    EXPECT_EQ(Groesse(pfad), vorher);
    Verbindung nurLesen(pfad, 100, "QSQLITE_OPEN_READONLY");
    EXPECT_EQ(Inhalt(nurLesen), "1,2");
    // Nothing left: nothing to do, nothing said.
    EXPECT_TRUE(db::UnterbrocheneAenderungZuruecknehmen(pfad, &fehler));
    EXPECT_TRUE(fehler.isEmpty());
}

// The journal of a change that another program is still making is no
// unfinished change: it is left alone, and that program's commit stores
// what it meant to store.
TEST(UnterbrocheneAenderung, AChangeAnotherProgramMakesIsLeftAlone)
{
    const QString pfad = NeueDatei("laufend");
    Verbindung schreiber(pfad);
    db::Ausfuehren(schreiber.db(), "INSERT INTO t VALUES (1)");
    db::Ausfuehren(schreiber.db(), "PRAGMA cache_size = 5");
    db::TTransaktion t(schreiber.db());
    db::Ausfuehren(schreiber.db(), "DELETE FROM t");
    for (int i = 0; i < 200; ++i)
        db::Ausfuehren(schreiber.db(), "INSERT INTO t VALUES (randomblob(2000))");
    ASSERT_TRUE(JournalDa(pfad));
    QString fehler;
    EXPECT_TRUE(db::UnterbrocheneAenderungZuruecknehmen(pfad, &fehler, 50)) << fehler.toStdString();
    EXPECT_TRUE(JournalDa(pfad));
    db::Ausfuehren(schreiber.db(), "DELETE FROM t");
    db::Ausfuehren(schreiber.db(), "INSERT INTO t VALUES (7)");
    t.Commit();
    Verbindung andere(pfad);
    EXPECT_EQ(Inhalt(andere), "7");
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
