/*
 * Shared fixtures for the member tests. They create a delivered database in a fresh folder and
 * open the data module on it while collecting refusals. They also insert member rows, build a
 * fixed-width line of the bank-code file, and clear or fill the registry file the programs read.
 */
#include "mgfixture.h"

#include "platform/registrystore.h"
#include "members/mitgliederdb.h"
#include "shared/erststart.h"

#include <QFile>
#include <QUuid>

namespace mgtest {

QString NeueDatenbank(const QString &name)
{
    const QString pfad = testing_support::FreshFolder(name) + QStringLiteral("/daten/Mitgliederverwaltung.mdb");
    QString fehler;
    // EXPECT rather than ASSERT, so the path is returned even when creation fails, and the test
    // then fails later at its use.
    EXPECT_TRUE(orvo::CreateMemberDatabase(pfad, &fehler)) << fehler.toStdString();
    return pfad;
}

TOffen::TOffen(const QString &pfad)
{
    EXPECT_TRUE(dm.Oeffnen(pfad)) << dm.Fehler().toStdString();
    // The connection is owned by `dm`, a member of this object, so the captured `this` outlives
    // every call of the lambda.
    QObject::connect(&dm, &orvo::TDM::Abgelehnt, [this](const QString &t) { abgelehnt << t; });
}

void Mitglied(const QSqlDatabase &db, int nr, const QString &name, const QString &vorname, const QString &ort)
{
    // An empty `ort` is stored as NULL, not as an empty string.
    orvo::db::Ausfuehren(db, QStringLiteral("INSERT INTO Mitglieder (MG_Nr, MName, Vorname, Ort) VALUES (:nr, :n, :v, :o)"),
                         {{":nr", nr}, {":n", name}, {":v", vorname}, {":o", ort.isEmpty() ? QVariant() : QVariant(ort)}});
}

QByteArray BlzZeile(const char *blz, char eb, const QString &ort, const QString &bic, const QString &name)
{
    // The widths are fixed: code, one character, a padded name of 58, postcode 5, place 35, short
    // name 27, five zeros, BIC 11, then a constant tail. Longer values are cut to their width.
    QString z = QString::fromLatin1(blz) + QLatin1Char(eb);
    z += QStringLiteral("Bank").leftJustified(58, u' ');
    z += QStringLiteral("80331");
    z += ort.leftJustified(35, u' ', true);
    z += name.leftJustified(27, u' ', true);
    z += QStringLiteral("00000");
    z += bic.leftJustified(11, u' ', true);
    z += QStringLiteral("09000001U000000000000000");
    return z.toLatin1() + "\r\n";
}

QString RegistryDatei()
{
    return orvo::TRegistryStore::DefaultFileName();
}

void RegistryLeeren()
{
    // With the file gone, the next program starts with no registry at all.
    QFile::remove(RegistryDatei());
}

void Produktschluessel(const QString &wert, const QString &name)
{
    orvo::TRegistryStore reg;
    // Creates the key when it is missing; a failed ASSERT returns from this function at once.
    ASSERT_TRUE(reg.OpenKey(orvo::kProductKey, true));
    ASSERT_TRUE(reg.WriteString(name, wert));
}

} // namespace mgtest
