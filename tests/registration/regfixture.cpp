/*
 * Gives each registration test its own competition database file, created in a folder named after
 * the test suite and test, with three clubs already inserted. SetUp creates the file and the
 * scripted user, then opens a TVerbindung that registers a connection under a unique name. db()
 * always looks that connection up by name. TTestQuelle answers member and club lookups from two
 * in-memory maps. Anzahl, Verein and Starter run bound SQL through the fixture's connection.
 * TearDown drops the connection before the scripted user.
 */
#include "regfixture.h"

#include "core/database/competitiondb.h"

#include <QUuid>

namespace regtest {

// Qt connection names are process-wide, so a random suffix keeps this connection apart from others
// on the same file, such as a second desk in another thread.
TVerbindung::TVerbindung(const QString &pfad, int sperrMs) : m_name(QStringLiteral("reg_") + QUuid::createUuid().toString())
{
    QString fehler;
    const QSqlDatabase db = orvo::VerbindungOeffnen(pfad, m_name, &fehler, sperrMs);
    // An open that fails is only reported, so the object still exists and later queries on db()
    // fail on their own.
    EXPECT_TRUE(db.isOpen()) << fehler.toStdString();
}

TVerbindung::~TVerbindung()
{
    orvo::VerbindungEntfernen(m_name);
}

QSqlDatabase TVerbindung::db() const
{
    // With false the registered connection is returned as it is and is not reopened.
    return QSqlDatabase::database(m_name, false);
}

std::optional<orvo::TMitglied> TTestQuelle::MitgliedSuchen(const QString &nummer, const QString &vereinsnr)
{
    const auto it = mitglieder.find(nummer);
    if (it == mitglieder.end())
        return std::nullopt;
    // An empty club number matches any club; otherwise the two are compared as integers, so
    // "123001" matches Vereinsnr 123001.
    if (!vereinsnr.isEmpty() && it->second.Vereinsnr != vereinsnr.toInt())
        return std::nullopt;
    return it->second;
}

std::optional<orvo::TMitgliederVerein> TTestQuelle::VereinSuchen(int verein)
{
    const auto it = vereine.find(verein);
    if (it == vereine.end())
        return std::nullopt;
    return it->second;
}

std::vector<orvo::TMitgliederVerein> TTestQuelle::AlleVereine()
{
    std::vector<orvo::TMitgliederVerein> liste;
    // std::map iterates by key, so the clubs come out in ascending club number.
    for (const auto &[nr, v] : vereine)
        liste.push_back(v);
    return liste;
}

void RegFixture::SetUp()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name is "Suite_Test", so each test gets its own file.
    pfad = testing_support::FreshFolder(QString::fromLatin1(info->test_suite_name()) + u'_' +
                                        QString::fromLatin1(info->name())) +
           QStringLiteral("/sport.mdb");
    QString fehler;
    // ASSERT here stops the test before any connection is opened.
    ASSERT_TRUE(orvo::CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
    meldungen = std::make_unique<testing_support::ScriptedMessages>();
    verbindung = std::make_unique<TVerbindung>(pfad);
    // 123001 is the default club of Starter and of the test starter data, so it must exist before
    // any test inserts.
    Verein(QStringLiteral("123001"), QStringLiteral("SG Musterdorf"));
    Verein(QStringLiteral("124002"), QStringLiteral("SV Beispielstadt"));
    Verein(QStringLiteral("125003"), QStringLiteral("KK Nirgendwo"));
}

void RegFixture::TearDown()
{
    // The connection is closed first and the scripted user afterwards, the reverse of the order
    // SetUp made them in.
    verbindung.reset();
    meldungen.reset();
}

long long RegFixture::Anzahl(const QString &sql, const orvo::db::TParameter &p) const
{
    // This dereferences the optional, so the query must return a row; count(*) and max() always
    // do.
    return orvo::db::Wert(db(), sql, p)->toLongLong();
}

void RegFixture::Verein(const QString &nr, const QString &kurz)
{
    // The short name is written to KurzName, Name and Suchname alike.
    orvo::db::Ausfuehren(db(), QStringLiteral("INSERT INTO Verein (Vereinsnr, KurzName, Name, Suchname) VALUES (:n, :k, :k, :k)"),
                         {{":n", nr}, {":k", kurz}});
}

void RegFixture::Starter(int startnr, const QString &passnr, const QString &vereinsnr, const QString &waffe)
{
    // Rows inserted directly get the surname 'Alt' and Erg_Heft 0 and skip every registration
    // check.
    orvo::db::Ausfuehren(db(),
                         QStringLiteral("INSERT INTO Starter (Startnr, Passnr, Nachname, Vereinsnr, Waffe, Erg_Heft) "
                                        "VALUES (:s, :p, 'Alt', :v, :w, 0)"),
                         {{":s", startnr}, {":p", passnr}, {":v", vereinsnr}, {":w", waffe}});
}

} // namespace regtest
