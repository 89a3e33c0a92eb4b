/*
 * Gives database tests fresh competition files. NeueDatenbank creates one in a new folder, TDirekt
 * opens an extra named connection to a file, and DbFixture opens a per-test file through TDMWK
 * with scripted messages. SetUp names the folder after the suite and test, so tests do not share
 * files.
 */
#include "dbfixture.h"

#include "core/database/competitiondb.h"

#include <QUuid>

namespace dbtest {

QString NeueDatenbank(const QString &ordnerName)
{
    const QString pfad = testing_support::FreshFolder(ordnerName) + QStringLiteral("/sport.mdb");
    QString fehler;
    EXPECT_TRUE(orvo::CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
    return pfad;
}

// A UUID in the connection name lets several TDirekt objects coexist; the destructor removes the
// connection by that name.
TDirekt::TDirekt(const QString &pfad) : m_name(QStringLiteral("direkt_") + QUuid::createUuid().toString())
{
    QString fehler;
    const QSqlDatabase db = orvo::VerbindungOeffnen(pfad, m_name, &fehler, 200);
    EXPECT_TRUE(db.isOpen()) << fehler.toStdString();
}

TDirekt::~TDirekt()
{
    orvo::VerbindungEntfernen(m_name);
}

QSqlDatabase TDirekt::db() const
{
    // Passing false returns the existing connection without reopening it.
    return QSqlDatabase::database(m_name, false);
}

long long TDirekt::Anzahl(const QString &tabelle) const
{
    return orvo::db::Wert(db(), QStringLiteral("SELECT count(*) FROM ") + tabelle)->toLongLong();
}

void DbFixture::SetUp()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    pfad = NeueDatenbank(QString::fromLatin1(info->test_suite_name()) + u'_' + QString::fromLatin1(info->name()));
    meldungen = std::make_unique<testing_support::ScriptedMessages>();
    dmwk = std::make_unique<orvo::TDMWK>(*meldungen);
    // A failed open in SetUp stops the test before its body runs.
    ASSERT_TRUE(dmwk->DatenbankOeffnen(pfad, true)) << dmwk->LetzterFehler().toStdString();
}

void DbFixture::TearDown()
{
    // TDMWK goes first because it was built from the messages object, which is released only after
    // it.
    dmwk.reset();
    meldungen.reset();
}

long long DbFixture::Anzahl(const QString &tabelle) const
{
    return orvo::db::Wert(db(), QStringLiteral("SELECT count(*) FROM ") + tabelle)->toLongLong();
}

long long DbFixture::Einfuegen(const QString &sql, const orvo::db::TParameter &p)
{
    const QSqlQuery q = orvo::db::Ausfuehren(db(), sql, p);
    return q.lastInsertId().toLongLong();
}

} // namespace dbtest
