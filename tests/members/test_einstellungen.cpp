// The member program's settings in Progr_param and the database path.
#include "members/mitgliederdb.h"
#include "members/setupdaten.h"
#include "mgfixture.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"

#include <QDir>
#include <QFile>

using namespace orvo;

namespace {

// Counts the Progr_param rows of one option, with the option name bound as a parameter.
int Zeilen(const QSqlDatabase &db, const QString &option)
{
    return db::Wert(db, "SELECT count(*) FROM Progr_param WHERE Option = :o", {{":o", option}})->toInt();
}

} // namespace

TEST(ProgParam, ReadAndWriteTable)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    auto db = d.db();
    // Missing row: the default.
    EXPECT_EQ(ReadProgParam(db, "MGBank", "Musterbank"), "Musterbank");
    // Written: a row; written again: the same row, no duplicate.
    WriteProgParam(db, "MGBank", "Volksbank");
    // Written under another letter case, the option hits the same row, and a third casing reads it
    // back.
    WriteProgParam(db, "mgbank", "Sparkasse");
    EXPECT_EQ(Zeilen(db, "MGBank"), 1);
    EXPECT_EQ(ReadProgParam(db, "MGBANK", "Musterbank"), "Sparkasse");
    // Emptied: NULL stored, read as an empty text (not the default).
    WriteProgParam(db, "MGBank", "   ");
    EXPECT_TRUE(db::Wert(db, "SELECT Wert_str FROM Progr_param WHERE Option = 'MGBank'")->isNull());
    EXPECT_EQ(ReadProgParam(db, "MGBank", "Musterbank"), "");
    // A value with quotes is bound, not joined into the statement.
    WriteProgParam(db, "MGKontoinhaber", "SV \"Tell\" 1898 e.V.'");
    EXPECT_EQ(ReadProgParam(db, "MGKontoinhaber", ""), "SV \"Tell\" 1898 e.V.'");
}

TEST(Einstellungen, NewDatabaseShowsDefaultsAndSavingWritesAllNineKeys)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    auto db = d.db();
    // The load returns the shown texts per key, the settings object and the messages of the load.
    TEinstellungenGeladen e = LoadMemberSettings(db, pfad);
    EXPECT_TRUE(e.Meldungen.isEmpty()) << e.Meldungen.join('\n').toStdString();
    EXPECT_EQ(e.Texte["MGIBAN"], "DE00000000000000000000");
    EXPECT_EQ(e.Texte["MGBIC"], "00000000000");
    EXPECT_EQ(e.Texte["MGBank"], "Musterbank");
    EXPECT_EQ(e.Texte["GlaeubigerID"], "DE________________");
    EXPECT_EQ(e.Texte["MGSportjahr"], "2013");
    EXPECT_EQ(e.Texte["MGKontoinhaber"], "Schützenverein");
    EXPECT_EQ(e.Texte["MGEmailSender"], "");
    EXPECT_EQ(e.Daten.Sportjahr, 2013);
    EXPECT_EQ(e.Daten.Datenbankpfad, pfad);

    // A copy of the settings is handed to the save, which updates it; the test then checks which
    // fields changed.
    tSetupdaten daten = e.Daten;
    e.Texte["MGBank"] = "";
    // The blanks around the year are trimmed before it is stored.
    e.Texte["MGSportjahr"] = " 2025 ";
    QString fehler;
    ASSERT_TRUE(SaveMemberSettings(db, e.Texte, daten, &fehler)) << fehler.toStdString();
    for (const TProgParamSchluessel &s : MemberSettingKeys())
        EXPECT_EQ(Zeilen(db, s.Option), 1) << s.Option.toStdString();
    // Rows other than 'SEPA' are counted, so exactly the nine saved keys exist after one save.
    EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM Progr_param WHERE Option <> 'SEPA'")->toInt(), 9);
    EXPECT_EQ(ReadProgParam(db, "MGSportjahr", ""), "2025");
    // The emptied bank name reaches the settings object at once, unlike the sport year.
    EXPECT_EQ(daten.Bank, "");
    EXPECT_EQ(daten.Sportjahr, 2013) << "the sport year takes effect at the next start";
    // The next start shows the emptied bank name empty, not the default.
    const TEinstellungenGeladen wieder = LoadMemberSettings(db, pfad);
    EXPECT_EQ(wieder.Texte.at("MGBank"), "");
    EXPECT_EQ(wieder.Daten.Sportjahr, 2025);
}

TEST(Einstellungen, SportYearIsStoredOnlyAsFourDigitsAndABadStoredOneGivesTheDefault)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    auto db = d.db();
    // Each value is refused: empty, two digits, five digits, letters, and a capital O in place of
    // a zero.
    for (const char *jahr : {"", "13", "20255", "abc", "2O25"}) {
        TEinstellungenGeladen e = LoadMemberSettings(db, pfad);
        e.Texte["MGSportjahr"] = QString::fromLatin1(jahr);
        tSetupdaten daten = e.Daten;
        QString fehler;
        EXPECT_FALSE(SaveMemberSettings(db, e.Texte, daten, &fehler)) << jahr;
        EXPECT_TRUE(fehler.contains("vierstellige")) << fehler.toStdString();
        // Even the other, valid keys of the same save are not written.
        EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM Progr_param WHERE Option <> 'SEPA'")->toInt(), 0) << "nothing written";
    }
    // A value stored by another program or by hand.
    for (const char *gespeichert : {"abc", "", "13"}) {
        // WriteProgParam stores the bad value directly, past the check the save makes.
        WriteProgParam(db, "MGSportjahr", QString::fromLatin1(gespeichert));
        const TEinstellungenGeladen e = LoadMemberSettings(db, pfad);
        EXPECT_EQ(e.Daten.Sportjahr, 2013) << gespeichert;
        EXPECT_EQ(e.Texte.at("MGSportjahr"), "2013");
        // Each load with a bad stored year gives exactly one message.
        ASSERT_EQ(e.Meldungen.size(), 1);
        EXPECT_TRUE(e.Meldungen.front().contains("keine vierstellige Jahreszahl")) << gespeichert;
    }
}

TEST(Einstellungen, ASaveWritesAllKeysOrNone)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    auto db = d.db();
    // The last key of the save is refused by the database.
    db::Ausfuehren(db, "CREATE TRIGGER nein BEFORE INSERT ON Progr_param WHEN NEW.Option = 'MGKontoinhaber' "
                       "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    // The keys saved before the refused one were written in the same save; a count of 0 shows they
    // were undone with it.
    TEinstellungenGeladen e = LoadMemberSettings(db, pfad);
    tSetupdaten daten = e.Daten;
    e.Texte["MGBank"] = "Raiffeisenbank";
    QString fehler;
    EXPECT_FALSE(SaveMemberSettings(db, e.Texte, daten, &fehler));
    EXPECT_TRUE(fehler.contains("gesperrt")) << fehler.toStdString();
    EXPECT_EQ(db::Wert(db, "SELECT count(*) FROM Progr_param WHERE Option <> 'SEPA'")->toInt(), 0);
    // The bank was changed in the texts only; the failed save must not copy it into the settings
    // object.
    EXPECT_EQ(daten.Bank, "Musterbank") << "the settings object keeps its values";
}

TEST(Einstellungen, WithoutDatabaseTheDefaultsAndNoSave)
{
    // A default QSqlDatabase is not connected, yet the load still returns the defaults.
    const TEinstellungenGeladen e = LoadMemberSettings(QSqlDatabase(), "/nirgends/mg.mdb");
    EXPECT_EQ(e.Texte.at("MGBank"), "Musterbank");
    EXPECT_EQ(e.Daten.Sportjahr, 2013);
    tSetupdaten daten;
    QString fehler;
    EXPECT_FALSE(SaveMemberSettings(QSqlDatabase(), e.Texte, daten, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}

TEST(Einstellungen, CreditorAccount)
{
    tSetupdaten d;
    d.BIC = "GENODEF1ABC";
    d.IBAN = "DE02120300000000202051";
    d.GlaeubigerID = "DE98ZZZ09999999999";
    d.Kontoinhaber = "SV Tell";
    d.Bank = "Volksbank";
    // The creditor account takes its five fields unchanged from the settings.
    const TGlaeubigerKonto k = GetCreditorAccount(d);
    EXPECT_EQ(k.BIC, d.BIC);
    EXPECT_EQ(k.IBAN, d.IBAN);
    EXPECT_EQ(k.GlaeubigerID, d.GlaeubigerID);
    EXPECT_EQ(k.Kontoinhaber, d.Kontoinhaber);
    EXPECT_EQ(k.Bank, d.Bank);
}

TEST(Datenbankpfad, UebernehmenCreatesTheKeyAndStoresAMemberDatabaseOnly)
{
    // Emptied first, so the product key does not exist before the refused paths are tried.
    mgtest::RegistryLeeren();
    const QString gut = mgtest::NeueDatenbank("neu");
    const QString ordner = testing_support::FreshFolder("pfad");
    const QString access = ordner + "/kvrb.mdb";
    {
        QFile f(access);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A 620-byte file that is not a member database.
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(600, '\0'));
    }
    TRegistryStore reg;
    // Refused files: nothing stored, not even the key.
    for (const QString &pfad : {access, ordner + "/fehlt.mdb"}) {
        const QString meldung = SaveDatabasePath(reg, pfad);
        // The message names the refused path with the platform's separators.
        EXPECT_TRUE(meldung.contains(QDir::toNativeSeparators(pfad))) << meldung.toStdString();
        EXPECT_FALSE(reg.KeyExists(kProductKey));
    }
    // Without an installer there is no product key: it is created.
    EXPECT_EQ(SaveDatabasePath(reg, gut), QString());
    ASSERT_TRUE(reg.OpenKey(kProductKey, false));
    EXPECT_EQ(reg.ReadString(kMGPfadDaten), gut);
    // The stored path is read back through the program's own lookup.
    EXPECT_EQ(GetMemberDatabasePath(), gut);
    mgtest::RegistryLeeren();
}

TEST(Datenbankpfad, APathThatCannotBeStoredIsReported)
{
    const QString gut = mgtest::NeueDatenbank("neu2");
    // The registry file is a folder: nothing can be written there.
    const QString ordner = testing_support::FreshFolder("reg") + "/registry.ini";
    QDir().mkpath(ordner);
    // The store is given a folder where its file should be, so writing must fail.
    TRegistryStore reg(ordner);
    const QString meldung = SaveDatabasePath(reg, gut);
    EXPECT_TRUE(meldung.contains("konnte nicht gespeichert werden")) << meldung.toStdString();
}
