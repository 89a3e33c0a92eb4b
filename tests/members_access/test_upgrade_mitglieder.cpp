// The competition database's upgrade gives tblMitglieder the columns that
// search and registration read.
#include "core/database/competitiondb.h"
#include "quellen.h"

using namespace orvo;

// Builds a fresh database, replaces tblMitglieder with an older layout holding one row, then runs
// SchemaAktualisieren twice: the first run must add the missing columns and indexes and keep the
// row, the second must report no steps.
TEST(UpgradeTblMitglieder, OldTableGainsAddressAndIdentOnceAndKeepsItsRows)
{
    const QString pfad = testing_support::FreshFolder("upgrade") + "/sport.mdb";
    QString fehler;
    ASSERT_TRUE(CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
    mgtest::TDirekt d(pfad);
    // The table as older files have it.
    db::Ausfuehren(d.db(), "DROP TABLE tblMitglieder");
    // This layout lacks MITGLIED_GAU, Strasse, PLZ and Ort, so the upgrade must add all four.
    db::Ausfuehren(d.db(), "CREATE TABLE tblMitglieder (Passnummer INTEGER, VereinsNr INTEGER, Stammverein INTEGER, "
                           "Gau INTEGER, MName TEXT(30), VorName TEXT(20), Geburtsdatum DATETIME, Geschlecht INTEGER)");
    db::Ausfuehren(d.db(), "CREATE INDEX PAssID ON tblMitglieder (Passnummer)");
    // Only Passnummer and MName are set; reading MName back shows the row survived the upgrade.
    db::Ausfuehren(d.db(), "INSERT INTO tblMitglieder (Passnummer, MName) VALUES (12345001, 'Alt')");

    QStringList schritte;
    ASSERT_TRUE(SchemaAktualisieren(d.db(), &fehler, &schritte)) << fehler.toStdString();
    // The check uses contains, so further steps in the list would not fail it.
    for (const char *s : {"tblMitglieder.MITGLIED_GAU", "tblMitglieder.Strasse", "tblMitglieder.PLZ",
                          "tblMitglieder.Ort", "tblMitglieder_Name", "tblMitglieder_Kennung"})
        EXPECT_TRUE(schritte.contains(QString::fromLatin1(s))) << s;
    for (const char *s : {"MITGLIED_GAU", "Strasse", "PLZ", "Ort"})
        EXPECT_TRUE(db::SpalteVorhanden(d.db(), "tblMitglieder", QString::fromLatin1(s))) << s;
    EXPECT_EQ(db::TextBreite(d.db(), "tblMitglieder", "Strasse"), 40);
    EXPECT_EQ(db::Wert(d.db(), "SELECT MName FROM tblMitglieder")->toString(), "Alt");

    // A second run has nothing to do.
    schritte.clear();
    ASSERT_TRUE(SchemaAktualisieren(d.db(), &fehler, &schritte));
    // On failure the leftover steps are printed joined with commas.
    EXPECT_TRUE(schritte.isEmpty()) << schritte.join(',').toStdString();
}
