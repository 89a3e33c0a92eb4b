/*
 * Builds three member sources from the same five members, one per layout, each in a fresh folder.
 * Every insert goes through Einfuegen, which converts values to the layout's forms and binds only
 * the placeholders the statement names. ZentralQuelle creates its tables itself. WettkampfQuelle
 * and MitgliederprogrammQuelle take their schema from CreateCompetitionDatabase and
 * CreateMemberDatabase. SetupIni writes both source paths into the settings file.
 */
#include "quellen.h"

#include "core/database/competitiondb.h"
#include "core/settings/setupdat.h"
#include "platform/inifile.h"
#include "members/mitgliederdb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace orvo;

namespace mgtest {

const std::vector<TMitglied> &Standardmitglieder()
{
    // Each Pass combines Gau and Kennung: 123 × 100000 + 45001 = 12345001, and 456 × 100000 + 1 =
    // 45600001. Müller and Mützel share the prefix "Mü" that the search tests use, and Huber's sex
    // is null.
    static const std::vector<TMitglied> m = {
        {12345001, 123, 45001, "Müller", "Hans", "1962-11-05", 1, 123001, "Aholming"},
        {12345000, 123, 45000, "Mützel", "Anna", "2008-03-01", 0, 123001, "Aholming"},
        {12399999, 123, 99999, "Maier", "Sepp", "1950-01-01", 1, 123002, "Buch"},
        {45600001, 456, 1, "O'Brien", "Liam", "1990-07-07", 1, 456001, "Dorf"},
        {45600002, 456, 2, "Huber", "Kim", "2001-02-03", QVariant(), 456001, "Dorf"},
    };
    return m;
}

namespace {

void Einfuegen(const QSqlDatabase &db, const QString &sql, const TMitglied &m, bool layout3, int mgnr)
{
    // With layout3 set, the pass is bound as text, kennung is replaced by the running number mgnr,
    // and sex 1 becomes "M" and any other number "W". A null sex becomes an empty string, so
    // Mützel's 0 gives "W" and Huber gives "".
    const db::TParameter alle = {{":pass", layout3 ? QVariant(QString::number(m.Pass)) : QVariant(m.Pass)},
                    {":gau", m.Gau},
                    {":kennung", layout3 ? mgnr : m.Kennung},
                    {":name", QString::fromUtf8(m.Name)},
                    {":vorname", QString::fromUtf8(m.Vorname)},
                    {":geb", QString::fromLatin1(m.Geburt)},
                    {":sex", layout3 ? (m.Geschlecht.isNull() ? QVariant(QString())
                                                              : QVariant(m.Geschlecht.toInt() == 1 ? "M" : "W"))
                                     : m.Geschlecht},
                    {":verein", m.Verein},
                    {":ort", QString::fromUtf8(m.Ort)}};
    // Only pairs whose placeholder appears in sql are bound. The member program's insert names
    // neither :gau nor :verein, so binding the whole list would not fit its statement.
    db::TParameter p;
    for (const auto &w : alle)
        if (sql.contains(w.first))
            p.push_back(w);
    db::Ausfuehren(db, sql, p);
}

} // namespace

QString ZentralQuelle(const QString &ordner)
{
    const QString pfad = testing_support::FreshFolder(ordner) + QStringLiteral("/KVRBVD.sqlite");
    TDirekt d(pfad);
    db::Ausfuehren(d.db(), "CREATE TABLE tblMitgliederZentral (Ausweisnummer INTEGER, Gau INTEGER, IDENTNR INTEGER, "
                           "NAME TEXT COLLATE NOCASE, Vorname TEXT COLLATE NOCASE, Strasse TEXT, PLZ TEXT, "
                           "Ort TEXT COLLATE NOCASE, VereinsNr INTEGER, Geburtsdatum DATETIME, Geschlecht INTEGER, "
                           "Stammverein INTEGER)");
    // tblMitglieder is created but never filled.
    db::Ausfuehren(d.db(), "CREATE TABLE tblMitglieder (PASSNUMMER INTEGER, MNAME TEXT, Vorname TEXT, "
                           "Geburtsdatum DATETIME, Stammverein INTEGER)");
    db::Ausfuehren(d.db(), "CREATE TABLE tblVereine_kurz (Verein INTEGER, VName_lang TEXT, VSuchname TEXT, VName TEXT)");
    // Only clubs 123001 and 123002 get rows; club 456001 has none.
    db::Ausfuehren(d.db(), "INSERT INTO tblVereine_kurz VALUES (123002, 'SG Buch e.V.', 'BUCH', 'SG Buch'), "
                           "(123001, 'FSG Aholming', 'AHOLMING', 'FSG Aholming')");
    int nr = 0;
    for (const TMitglied &m : Standardmitglieder())
        Einfuegen(d.db(),
                  "INSERT INTO tblMitgliederZentral (Ausweisnummer, Gau, IDENTNR, NAME, Vorname, Geburtsdatum, "
                  "Geschlecht, VereinsNr, Ort, Strasse, PLZ) VALUES (:pass, :gau, :kennung, :name, :vorname, :geb, "
                  ":sex, :verein, :ort, 'Hauptstr. 1', '94527')",
                  m, false, ++nr);
    return pfad;
}

QString WettkampfQuelle(const QString &ordner)
{
    const QString pfad = testing_support::FreshFolder(ordner) + QStringLiteral("/sport.mdb");
    QString fehler;
    EXPECT_TRUE(CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
    TDirekt d(pfad);
    int nr = 0;
    for (const TMitglied &m : Standardmitglieder())
        Einfuegen(d.db(),
                  "INSERT INTO tblMitglieder (Passnummer, Gau, MITGLIED_GAU, MName, VorName, Geburtsdatum, "
                  "Geschlecht, VereinsNr, Ort, Strasse, PLZ) VALUES (:pass, :gau, :kennung, :name, :vorname, :geb, "
                  ":sex, :verein, :ort, 'Hauptstr. 1', '94527')",
                  m, false, ++nr);
    return pfad;
}

QString MitgliederprogrammQuelle(const QString &ordner)
{
    const QString pfad = testing_support::FreshFolder(ordner) + QStringLiteral("/Mitgliederverwaltung.mdb");
    QString fehler;
    EXPECT_TRUE(CreateMemberDatabase(pfad, &fehler)) << fehler.toStdString();
    TDirekt d(pfad);
    // With layout3, MG_Nr follows the order of Standardmitglieder from 1 to 5, so Maier gets 3.
    int nr = 0;
    for (const TMitglied &m : Standardmitglieder())
        Einfuegen(d.db(),
                  "INSERT INTO Mitglieder (MG_Nr, Passnummer, MName, Vorname, Geburtsdatum, Geschlecht, Ort, "
                  "Strasse, PLZ, BLZ, KontoNr) VALUES (:kennung, :pass, :name, :vorname, :geb, :sex, :ort, "
                  "'Hauptstr. 1', '94527', '74050000', '12345')",
                  m, true, ++nr);
    return pfad;
}

void SetupIni(const QString &datenpfad, const QString &mitglpfad)
{
    // Both keys go into the file named by SettingsFileName, section FILENAMES.
    TIniFile ini(SettingsFileName());
    ini.WriteString(QStringLiteral("FILENAMES"), QStringLiteral("DATENPFAD"), datenpfad);
    ini.WriteString(QStringLiteral("FILENAMES"), QStringLiteral("MITGLPFAD"), mitglpfad);
}

} // namespace mgtest
