// Bank data of members: BIC look-up, IBAN computation, the completion of all
// members, and the one-time SEPA conversion of an older database.
#include "members/bankdaten.h"
#include "members/sepamigration.h"
#include "mgfixture.h"
#include "shared/bank/blz.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

using namespace orvo;

namespace {

// Inserts four bank-code rows: 70050000 has a main record (EB 1) and a branch (EB 2), 10020890 has
// only a branch, and 50010517 stores its BIC padded with trailing spaces. It also adds an IBAN
// rule table giving 70050000 and 50010517 each a rule; the tests expect 50010517 to be flagged for
// checking.
void BankcodesEintragen(const QSqlDatabase &db)
{
    db::Ausfuehren(db, "INSERT INTO blz (Blz, EB, Name, ort, PLZ, BIC) VALUES "
                       "(70050000, 1, 'Landesbank', 'München', '80331', 'BYLADEMMXXX'), "
                       "(70050000, 2, 'Landesbank', 'Augsburg', '86150', 'BYLADEMMXXX'), "
                       "(10020890, 2, 'Nur Filiale', 'Berlin', '10117', 'HYVEDEMM488'), "
                       "(50010517, 1, 'ING', 'Frankfurt', '60628', 'INGDDEFF   ')");
    // The rule table is created here rather than assumed to exist, so the tests that use it do not
    // depend on the schema already holding it.
    db::Ausfuehren(db, "CREATE TABLE BLZ_IbanRegel (BLZ INTEGER PRIMARY KEY, Regel TEXT)");
    db::Ausfuehren(db, "INSERT INTO BLZ_IbanRegel VALUES (70050000, '000000'), (50010517, '005500')");
}

struct TBankDb {
    // The field order matters: pfad is declared before d, so the new database path exists before
    // the direct connection opens it, and the bank codes go in before any test step runs.
    TBankDb() : pfad(mgtest::NeueDatenbank()), d(pfad) { BankcodesEintragen(d.db()); }
    // Adds a member and then sets its payment fields in a second statement. blz is a QVariant so a
    // case can store NULL rather than an empty bank code.
    void Mitglied(int nr, const char *zahlweise, int zusammen, const QVariant &blz, const char *konto,
                  const char *iban = "", const char *bic = "")
    {
        mgtest::Mitglied(d.db(), nr, "Name" + QString::number(nr), "Vorname");
        db::Ausfuehren(d.db(), "UPDATE Mitglieder SET Zahlweise = :z, ZusammenmitMgNr = :m, BLZ = :b, KontoNr = :k, "
                               "IBAN = :i, BIC = :c WHERE MG_Nr = :nr",
                       {{":z", zahlweise}, {":m", zusammen}, {":b", blz}, {":k", konto},
                        {":i", QString::fromLatin1(iban)}, {":c", QString::fromLatin1(bic)}, {":nr", nr}});
    }
    // Returns "IBAN/BIC" for one member, so an untouched member reads "/". The member must exist,
    // because front() is called on the result without a check.
    QString Konto(int nr)
    {
        const auto r = db::Zeilen(d.db(), "SELECT IBAN, BIC FROM Mitglieder WHERE MG_Nr = :nr", {{":nr", nr}});
        return r.front().value(0).toString() + "/" + r.front().value(1).toString();
    }
    QString pfad;
    mgtest::TDirekt d;
    testing_support::ScriptedMessages meldungen;
};

} // namespace

TEST(Bankdaten, LookupBicTakesTheMainRecordOnly)
{
    TBankDb t;
    struct Fall {
        const char *blz;
        const char *bic;
    };
    // Surrounding blanks are trimmed, and a stored BIC's trailing padding is dropped. A code that
    // has only a branch, an unknown code, an empty value, a value with a letter or one followed by
    // SQL text all give an empty BIC.
    const Fall faelle[] = {{"70050000", "BYLADEMMXXX"}, {" 70050000 ", "BYLADEMMXXX"}, {"50010517", "INGDDEFF"},
                           {"10020890", ""},  // a branch only
                           {"12345678", ""},  {"", ""}, {"7005000A", ""}, {"70050000 OR 1=1", ""}};
    for (const Fall &f : faelle)
        EXPECT_EQ(LookupBic(t.d.db(), QString::fromLatin1(f.blz)), QString::fromLatin1(f.bic)) << f.blz;
    // The bank code is taken from a German IBAN after its spaces are removed: the eight digits
    // after the country and check digits. An IBAN from another country gives an empty result.
    EXPECT_EQ(BlzAusIban("DE02 7005 0000 0000 0202 51"), "70050000");
    EXPECT_EQ(BlzAusIban("AT611904300234573201"), "");
}

TEST(Bankdaten, CompleteMemberIbanFromBankCodeAndAccount)
{
    TBankDb t;
    struct Fall {
        const char *blz;
        const char *konto;
        bool ok;
        const char *iban;
        const char *bic;
        bool pruefen;
    };
    // The IBAN is DE, two check digits, the eight-digit bank code and the account padded to ten
    // digits, so 202051 becomes 0000202051 and the IBAN has 22 characters. A branch-only code
    // still yields an IBAN but no BIC, and is flagged for checking. An empty code, a code with a
    // letter or an account with a letter fails with an error text and empty results.
    const Fall faelle[] = {
        {"70050000", "202051", true, "DE55700500000000202051", "BYLADEMMXXX", false},
        {"50010517", "12345", true, "DE04500105170000012345", "INGDDEFF", true},  // the bank's own rule
        {"10020890", "12345", true, "DE18100208900000012345", "", true},           // no main record
        {"", "12345", false, "", "", false},
        {"7005000A", "12345", false, "", "", false},
        {"70050000", "12a45", false, "", "", false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(std::string(f.blz) + "/" + f.konto);
        const TIbanBerechnung b = CompleteMemberIban(t.d.db(), QString::fromLatin1(f.blz), QString::fromLatin1(f.konto));
        EXPECT_EQ(b.Ok, f.ok) << b.Fehler.toStdString();
        EXPECT_EQ(b.IBAN, QString::fromLatin1(f.iban));
        EXPECT_EQ(b.BIC, QString::fromLatin1(f.bic));
        EXPECT_EQ(b.PruefungNoetig, f.pruefen);
        // The error text is empty exactly when the computation succeeds, so callers can test
        // either field.
        EXPECT_EQ(b.Fehler.isEmpty(), f.ok);
    }
    // An empty bank code reports the shared constant kBlzUngueltig, the same text CompleteAllIban
    // puts at the start of its stop message.
    EXPECT_EQ(CompleteMemberIban(t.d.db(), "", "1").Fehler, kBlzUngueltig);
    // The holder's name joins the trimmed first name and the last name, and the place joins the
    // postcode and town with a space.
    const TKontoinhaber k = KontoinhaberAusAdresse(" Eva ", "Bauer", "Hauptstr. 1", "80331", "München");
    EXPECT_EQ(k.Name, "Eva Bauer");
    EXPECT_EQ(k.Strasse, "Hauptstr. 1");
    EXPECT_EQ(k.Ort, "80331 München");
}

TEST(Bankdaten, CompleteAllIbanSkipsCompletesKeepsOrStops)
{
    struct Fall {
        const char *name;
        const char *zahlweise;
        int zusammen;
        QVariant blz;
        const char *konto;
        const char *iban;
        const char *bic;
        const char *danach;   // IBAN/BIC afterwards
        bool stopp;
    };
    // Member 2 varies per case. Payment mode R and members paying with another member are skipped.
    // An existing IBAN and BIC are kept as they are, even when they are not valid. A lower-case b
    // counts as B. A kept IBAN gets its missing BIC from the bank code or from the IBAN itself. A
    // foreign IBAN, a branch-only code, a missing code or a code with letters stops the run.
    const Fall faelle[] = {
        {"invoice", "R", 0, "70050000", "202051", "", "", "/", false},
        {"pays with another", "B", 7, "70050000", "202051", "", "", "/", false},
        {"both present", "B", 0, "70050000", "202051", "DE00X", "ABCDEFGH", "DE00X/ABCDEFGH", false},
        {"completed", "B", 0, "70050000", "202051", "", "", "DE55700500000000202051/BYLADEMMXXX", false},
        {"lower-case mode", "b", 0, "70050000", "202051", "", "", "DE55700500000000202051/BYLADEMMXXX", false},
        {"IBAN kept, BIC from the bank code", "B", 0, "70050000", "1", "DE55700500000000202051", "",
         "DE55700500000000202051/BYLADEMMXXX", false},
        {"IBAN kept, BIC from the IBAN", "B", 0, QVariant(), "", "DE55700500000000202051", "",
         "DE55700500000000202051/BYLADEMMXXX", false},
        {"foreign IBAN without BIC", "B", 0, QVariant(), "", "AT611904300234573201", "", "AT611904300234573201/", true},
        {"branch only", "B", 0, "10020890", "12345", "", "", "/", true},
        {"no bank code", "B", 0, QVariant(), "12345", "", "", "/", true},
        {"letters", "B", 0, "7005000A", "12345", "", "", "/", true},
        {"bank rule", "B", 0, "50010517", "12345", "", "", "DE04500105170000012345/INGDDEFF", false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh database for each case, so one case's writes cannot affect the next.
        TBankDb t;
        t.Mitglied(1, "B", 0, "70050000", "111");             // before: completed in every case
        t.Mitglied(2, f.zahlweise, f.zusammen, f.blz, f.konto, f.iban, f.bic);
        t.Mitglied(3, "B", 0, "70050000", "333");             // after: untouched when stopped
        // Members are processed in the order given. The stop cases show the run ends at the first
        // member it cannot complete: member 1 is already done, and member 3 keeps empty fields.
        const TIbanLauf lauf = CompleteAllIban(t.d.db(), {1, 2, 3}, t.meldungen);
        EXPECT_EQ(t.Konto(1), "DE65700500000000000111/BYLADEMMXXX");
        EXPECT_EQ(t.Konto(2), QString::fromLatin1(f.danach));
        EXPECT_EQ(lauf.Abgebrochen, f.stopp);
        // The warning to check the computed IBANs comes first, whether or not the run stops.
        EXPECT_EQ(t.meldungen.texts.front(), "Achtung! Die errechneten IBAN müssen kontrolliert werden");
        if (f.stopp) {
            EXPECT_EQ(lauf.AbbruchBei, 2);
            EXPECT_EQ(t.Konto(3), "/");
            EXPECT_TRUE(t.meldungen.texts.back().contains("Mitglied Nr. 2: Name2, Vorname"));
        } else {
            EXPECT_EQ(t.Konto(3), "DE85700500000000000333/BYLADEMMXXX");
            EXPECT_TRUE(t.meldungen.texts.back().startsWith("Erfolgreich konvertiert"));
        }
        if (QString(f.name) == "bank rule") {
            // Only a bank with its own rule lands in the check list, as "member number: name,
            // first name: IBAN", and the final message repeats that IBAN.
            EXPECT_EQ(lauf.Pruefen, QStringList{"Mitglied Nr. 2: Name2, Vorname: DE04500105170000012345"});
            EXPECT_TRUE(t.meldungen.texts.back().contains("DE04500105170000012345"));
        }
        // Branch-only, missing and letter bank codes all stop with a message starting with
        // kBlzUngueltig. The foreign IBAN stops too, but its message is not checked here.
        if (QString(f.name) == "letters" || QString(f.name) == "no bank code" || QString(f.name) == "branch only") {
            EXPECT_TRUE(t.meldungen.texts.back().startsWith(kBlzUngueltig)) << t.meldungen.texts.back().toStdString();
        }
    }
}

TEST(Bankdaten, BankCodeFileOfTheCentralBankIntoTheMemberDatabase)
{
    const QString datei = testing_support::TestDataPath("blz/blz_20141208.txt");
    ASSERT_TRUE(QFile::exists(datei)) << "Testdatei fehlt: " << datei.toStdString();
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    TBlzImportOptionen optionen;
    // LetzteZeileMitBic carries the BIC from the last line that had one. An OrtBreite of 35 keeps
    // long town names whole instead of cutting them.
    optionen.Uebertrag = TBicUebertrag::LetzteZeileMitBic;
    optionen.OrtBreite = 35;
    const TBlzImportErgebnis erg = ImportBlzFile(d.db(), datei, QString(), {}, optionen);
    ASSERT_TRUE(erg.Ok) << erg.Fehler.toStdString();
    // The row count pins the importer to the test file exactly, so a skipped or duplicated line
    // changes it.
    EXPECT_EQ(erg.Zeilen, 18677);
    // A branch of a bank whose main record carries the BIC takes it.
    EXPECT_EQ(db::Wert(d.db(), "SELECT COUNT(*) FROM blz WHERE Blz = 10070000 AND TRIM(BIC) = 'DEUTDEBBXXX'")
                  ->toInt(),
              db::Wert(d.db(), "SELECT COUNT(*) FROM blz WHERE Blz = 10070000")->toInt());
    // Long places whole.
    EXPECT_GT(db::Wert(d.db(), "SELECT COUNT(*) FROM blz WHERE TRIM(ort) = 'Brandenburg an der Havel'")->toInt(), 0);
    // LookupBic on the imported data returns the main record's BIC without padding.
    EXPECT_EQ(LookupBic(d.db(), "10070000"), "DEUTDEBBXXX");
}

TEST(Bankdaten, BicCarryRulesOfBothPrograms)
{
    // A with BIC X, B without, A without: the member program carries X from
    // the last line that had a BIC, the competition program only from the
    // line before.
    const QString ordner = testing_support::FreshFolder("blzuebertrag");
    // The file holds three lines: a main record with a BIC, a different code without one, then a
    // branch of the first code without one.
    const QString datei = ordner + "/blz.txt";
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mgtest::BlzZeile("70050000", '1', "München", "BYLADEMMXXX"));
        f.write(mgtest::BlzZeile("70020270", '1', "München", ""));
        f.write(mgtest::BlzZeile("70050000", '2', "Augsburg", ""));
    }
    struct Fall {
        TBicUebertrag regel;
        const char *dritte;
    };
    // Only the third line tells the two rules apart: the member program's rule fills it from the
    // first line, while the previous-line rule copies the empty BIC of the second line.
    const Fall faelle[] = {{TBicUebertrag::LetzteZeileMitBic, "BYLADEMMXXX"}, {TBicUebertrag::VorigeZeile, ""}};
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.dritte);
        const QString pfad = mgtest::NeueDatenbank();
        mgtest::TDirekt d(pfad);
        TBlzImportOptionen optionen;
        optionen.Uebertrag = f.regel;
        ASSERT_TRUE(ImportBlzFile(d.db(), datei, QString(), {}, optionen).Ok);
        QStringList bics;
        // ORDER BY rowid reads the rows back in insertion order, which matches the file's line
        // order. COALESCE and TRIM make NULL and padded values compare as plain strings.
        for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT TRIM(COALESCE(BIC, '')) FROM blz ORDER BY rowid"))
            bics << r.value(0).toString();
        EXPECT_EQ(bics, (QStringList{"BYLADEMMXXX", "", QString::fromLatin1(f.dritte)}));
    }
}

TEST(SepaMigration, OnceAgainAfterAMissingFileWithoutDuplicatesAndOneRestart)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    // An older database: no marker, bank codes without BIC.
    db::Ausfuehren(d.db(), "DELETE FROM Progr_param WHERE Option = 'SEPA'");
    db::Ausfuehren(d.db(), "INSERT INTO blz (Blz, EB, Name) VALUES (70050000, 1, 'Alt')");
    mgtest::Mitglied(d.db(), 1, "Bauer", "Eva");
    db::Ausfuehren(d.db(), "UPDATE Mitglieder SET Zahlweise = 'B', BLZ = '70050000', KontoNr = '202051'");
    const QString ordner = testing_support::FreshFolder("sepaordner");
    testing_support::ScriptedMessages meldungen;
    int importe = 0;
    int ergaenzt = 0;
    int neustarts = 0;
    TSepaMigrationSchritte schritte;
    // The three steps are injected as callbacks that only count their calls, so the test sees
    // which steps ran, and how often, without a real restart.
    schritte.BlzImportieren = [&](const QString &datei, QString *fehler) {
        ++importe;
        const TBlzImportErgebnis e = ImportBlzFile(d.db(), datei);
        *fehler = e.Fehler;
        return e.Ok;
    };
    schritte.IbanErgaenzen = [&] {
        ++ergaenzt;
        CompleteAllIban(d.db(), MitgliederReihenfolge(d.db()), meldungen);
    };
    schritte.Neustart = [&] {
        ++neustarts;
        return true;
    };
    // The file is missing: named, nothing marked, nothing else done.
    EXPECT_EQ(SepaMigration(d.db(), ordner, meldungen, schritte), TSepaMigrationErgebnis::Fehler);
    ASSERT_EQ(meldungen.texts.size(), 2);
    EXPECT_TRUE(meldungen.texts[1].contains("BLZ_20130603.txt"));
    // The message names both the expected file and the folder, with the folder in the platform's
    // native separators.
    EXPECT_TRUE(meldungen.texts[1].contains(QDir::toNativeSeparators(ordner)));
    EXPECT_FALSE(SepaUmgestellt(d.db()));
    EXPECT_EQ(importe + ergaenzt + neustarts, 0);
    // With the file: imported (the old rows replaced), marked, completed, restarted.
    {
        QFile f(ordner + "/BLZ_20130603.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mgtest::BlzZeile("70050000", '1', "München", "BYLADEMMXXX"));
        f.write(mgtest::BlzZeile("70050000", '2', "Augsburg", ""));
    }
    meldungen.Reset();
    // A successful run imports, marks, completes the IBANs and asks for a restart, returning
    // Neustart.
    EXPECT_EQ(SepaMigration(d.db(), ordner, meldungen, schritte), TSepaMigrationErgebnis::Neustart);
    EXPECT_EQ(importe, 1);
    EXPECT_EQ(ergaenzt, 1);
    EXPECT_EQ(neustarts, 1);
    EXPECT_TRUE(SepaUmgestellt(d.db()));
    // Two rows means the import replaced the old row instead of adding to it.
    EXPECT_EQ(db::Wert(d.db(), "SELECT COUNT(*) FROM blz")->toInt(), 2);
    EXPECT_EQ(db::Wert(d.db(), "SELECT Wert_str FROM Progr_param WHERE Option = 'SEPA'")->toString(), "2013a");
    EXPECT_EQ(db::Wert(d.db(), "SELECT IBAN || '/' || BIC FROM Mitglieder")->toString(),
              "DE55700500000000202051/BYLADEMMXXX");
    // Once only.
    meldungen.Reset();
    EXPECT_EQ(SepaMigration(d.db(), ordner, meldungen, schritte), TSepaMigrationErgebnis::NichtNoetig);
    EXPECT_TRUE(meldungen.texts.isEmpty());
    EXPECT_EQ(importe, 1);
    EXPECT_EQ(neustarts, 1);
    EXPECT_EQ(db::Wert(d.db(), "SELECT COUNT(*) FROM Progr_param WHERE Option = 'SEPA'")->toInt(), 1);
}
