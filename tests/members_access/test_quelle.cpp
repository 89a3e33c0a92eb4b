// The layout probe of the member source on a small source of each layout.
#include "registration/dampass.h"
#include "members/mitgliederdb.h"
#include "shared/kirmoconsts.h"
#include "quellen.h"

#include <QFile>

using namespace orvo;

// One layout case: a source builder from quellen.h, the layout the probe must find, its table and
// column names, whether it works in member-number mode, and the label for the pass number.
struct TLayoutFall {
    const char *was;
    QString (*quelle)(const QString &);
    TMitgliederLayout layout;
    const char *tabelle, *passfeld, *namefeld, *kennung;
    bool mitgliedsnummern;
    const char *bezeichnung;
};

TEST(Layoutprobe, EachLayoutIsRecognisedInItsOrder)
{
    // The first source holds both tblMitgliederZentral and tblMitglieder, so the probe must try
    // the central table before the other.
    const TLayoutFall faelle[] = {
        {"federation central table (wins over tblMitglieder beside it)", mgtest::ZentralQuelle,
         TMitgliederLayout::VerbandZentral, "tblMitgliederZentral", "Ausweisnummer", "NAME", "IDENTNR", false,
         "Passnummer"},
        {"competition database with imported members", mgtest::WettkampfQuelle, TMitgliederLayout::VerbandMitglieder,
         "tblMitglieder", "PASSNUMMER", "MNAME", "MITGLIED_GAU", false, "Passnummer"},
        {"member program's database", mgtest::MitgliederprogrammQuelle, TMitgliederLayout::Mitgliederprogramm,
         "Mitglieder", "PASSNUMMER", "MNAME", "MG_NR", true, "Mitgliedsnummer"},
    };
    int n = 0;
    for (const TLayoutFall &f : faelle) {
        SCOPED_TRACE(f.was);
        testing_support::ScriptedMessages meldungen;
        // ++n gives each case its own source name, probe1 to probe3.
        const QString pfad = f.quelle(QStringLiteral("probe%1").arg(++n));
        TDamPass pass(meldungen);
        // A failed open prints the collected messages joined by '|'.
        ASSERT_TRUE(pass.Oeffnen(pfad)) << meldungen.texts.join('|').toStdString();
        EXPECT_TRUE(meldungen.texts.isEmpty());
        const TMitgliederQuelle &q = pass.Quelle();
        EXPECT_EQ(q.Layout, f.layout);
        EXPECT_EQ(q.MitgliederTabelle, QString::fromLatin1(f.tabelle));
        EXPECT_EQ(q.PassnummerFeld, QString::fromLatin1(f.passfeld));
        EXPECT_EQ(q.NameFeld, QString::fromLatin1(f.namefeld));
        EXPECT_EQ(q.KennungFeld, QString::fromLatin1(f.kennung));
        EXPECT_EQ(q.MitgliedsnummerModus, f.mitgliedsnummern);
        // Every layout reports a pass number length of 8.
        EXPECT_EQ(q.PassnummerLaenge, 8);
        EXPECT_EQ(q.PassnummerBezeichnung, QString::fromLatin1(f.bezeichnung));
        // Bank columns: hidden in the central table, shown where the table has them.
        EXPECT_EQ(q.Bankspalten, f.layout == TMitgliederLayout::Mitgliederprogramm);
    }
}

TEST(Layoutprobe, SourceIsOpenedReadOnly)
{
    testing_support::ScriptedMessages meldungen;
    const QString pfad = mgtest::WettkampfQuelle("readonly");
    TDamPass pass(meldungen);
    ASSERT_TRUE(pass.Oeffnen(pfad));
    // A DELETE on the probe's own connection must fail, so the source cannot be changed through
    // it.
    QSqlQuery q(pass.Verbindung());
    EXPECT_FALSE(q.exec("DELETE FROM tblMitglieder"));
}

TEST(Layoutprobe, MissingOrForeignSourcesAreReportedAndLeaveTheInitialLayout)
{
    const QString ordner = testing_support::FreshFolder("fehlt");
    QFile fremd(ordner + "/fremd.txt");
    ASSERT_TRUE(fremd.open(QIODevice::WriteOnly));
    fremd.write("kein Datenbankinhalt");
    fremd.close();
    // An SQLite file without any member table.
    const QString leer = ordner + "/leer.sqlite";
    {
        mgtest::TDirekt d(leer);
        db::Ausfuehren(d.db(), "CREATE TABLE x (a INTEGER)");
    }
    // Three ways to fail: a path that does not exist, a text file that is no database, and an
    // SQLite file whose only table is x.
    for (const QString &pfad : {ordner + "/gibtsnicht.mdb", ordner + "/fremd.txt", leer}) {
        SCOPED_TRACE(pfad.toStdString());
        testing_support::ScriptedMessages meldungen;
        TDamPass pass(meldungen);
        EXPECT_FALSE(pass.Oeffnen(pfad));
        EXPECT_FALSE(pass.Verbunden());
        // Each failure gives exactly one message. The probe then keeps the initial description:
        // tblMitglieder, no member-number mode and no pass number column.
        ASSERT_EQ(meldungen.texts.size(), 1);
        EXPECT_TRUE(meldungen.texts[0].startsWith("Mitgliederdatenbank " + pfad + " konnte nicht geöffnet werden"))
            << meldungen.texts[0].toStdString();
        EXPECT_EQ(pass.Quelle().MitgliederTabelle, QStringLiteral("tblMitglieder"));
        EXPECT_FALSE(pass.Quelle().MitgliedsnummerModus);
        EXPECT_TRUE(pass.Quelle().PassnummerFeld.isEmpty());
        // Every look-up then reports the source and finds nothing.
        EXPECT_TRUE(pass.LookupMember("12345001").isEmpty());
        // The look-up adds a second message, so each look-up against a failed source reports
        // again.
        EXPECT_EQ(meldungen.texts.size(), 2);
    }
    // No member source configured: nothing to report.
    testing_support::ScriptedMessages meldungen;
    TDamPass pass(meldungen);
    // An empty path returns false without any message.
    EXPECT_FALSE(pass.Oeffnen(QString()));
    EXPECT_TRUE(meldungen.texts.isEmpty());
}

// A member database that the member program holds locked while it writes
// (past the wait) is reported as in use, not as a file without a member
// table, and the layout stays that of "nothing open".
TEST(Layoutprobe, ASourceLockedByAWriterIsToldAsInUse)
{
    const QString pfad = mgtest::MitgliederprogrammQuelle("gesperrt");
    mgtest::TDirekt schreiber(pfad);
    // The exclusive transaction keeps the file locked until the ROLLBACK below.
    db::Ausfuehren(schreiber.db(), "BEGIN EXCLUSIVE");
    testing_support::ScriptedMessages meldungen;
    TDamPass pass(meldungen);
    // Sets the lock wait to 100, after which Oeffnen gives up on the locked file.
    pass.SetzeSperrWartezeit(100);
    EXPECT_FALSE(pass.Oeffnen(pfad));
    ASSERT_EQ(meldungen.texts.size(), 1);
    const QString &text = meldungen.texts.front();
    EXPECT_TRUE(text.startsWith("Mitgliederdatenbank " + pfad + " konnte nicht geöffnet werden\nDie Datenbank \"" +
                                pfad + "\" ist gerade von einem anderen Programm gesperrt"))
        << text.toStdString();
    // The lock must not be mistaken for a file without a member table.
    EXPECT_FALSE(text.contains("keine Mitgliedertabelle")) << text.toStdString();
    EXPECT_EQ(pass.Quelle().Layout, TMitgliederLayout::Keins);
    db::Ausfuehren(schreiber.db(), "ROLLBACK");
    // Once the lock is released, the same TDamPass opens the file, so a failed open leaves it
    // usable.
    EXPECT_TRUE(pass.Oeffnen(pfad));
    EXPECT_EQ(pass.Quelle().Layout, TMitgliederLayout::Mitgliederprogramm);
}

TEST(Layoutprobe, ClubTableOfTheFederationFile)
{
    testing_support::ScriptedMessages meldungen;
    TDamPass pass(meldungen);
    ASSERT_TRUE(pass.Oeffnen(mgtest::ZentralQuelle("vereine")));
    const auto vereine = pass.Vereine();
    ASSERT_EQ(vereine.size(), 2u);
    // Vereine gives one map per club row, keyed by column name (Verein, VName).
    EXPECT_EQ(vereine[0].value("Verein").toInt(), 123001);
    EXPECT_EQ(vereine[1].value("VName").toString(), QStringLiteral("SG Buch"));
    // A source without the table has no clubs.
    TDamPass ohne(meldungen);
    ASSERT_TRUE(ohne.Oeffnen(mgtest::MitgliederprogrammQuelle("vereine3")));
    EXPECT_TRUE(ohne.Vereine().empty());
}
