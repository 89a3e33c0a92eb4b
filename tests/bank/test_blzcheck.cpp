/*
 * Tests the check of bank connections against a bank-code table that is imported once per suite
 * from a text file into a test database. A parameterized table sends one IBAN/BIC pair per case
 * through BankverbindungenPruefen. Each case compares the exact report lines, which always end in
 * a three-line summary, and also compares both warning counters. Further tests cover three things:
 * each faulty row is reported on its own and the progress callback sees every row; an empty
 * database falls back to a form-only BIC check with a single notice; and BicElfstellig pads
 * eight-character BICs.
 */
#include "shared/bank/blz.h"
#include "shared/bank/blzcheck.h"
#include "shared/bank/iban.h"

#include "bankhelpers.h"
#include "support/testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// The real bank-code file, imported once for all cases.
class BlzCheck : public ::testing::Test {
protected:
    // Runs once before the first case of the suite. The import must succeed, because every
    // expected BIC suggestion and every "nicht bekannt" result below depends on the table
    // contents.
    static void SetUpTestSuite()
    {
        // This database name differs from the one used by the test without bank codes, so that
        // test gets its own empty database.
        s_db = bank_test::NeueBlzDatenbank(QStringLiteral("blzcheck"));
        const QString datei = testing_support::TestDataPath(QStringLiteral("blz/blz_20141208.txt"));
        ASSERT_TRUE(QFile::exists(datei)) << "Testdatei fehlt: " << datei.toStdString();
        const TBlzImportErgebnis erg = ImportBlzFile(s_db, datei);
        ASSERT_TRUE(erg.Ok) << erg.Fehler.toStdString();
    }
    // Static, so a single import serves every case of BlzCheck and of the derived parameterized
    // fixture.
    static QSqlDatabase s_db;
};
QSqlDatabase BlzCheck::s_db;

// German IBAN with bank code 70050000 and account 1234567, which MakeIban pads to ten digits. The
// cases expect the table to map this bank code to BYLADEMMXXX.
const QString kBayernLb = MakeIban(QStringLiteral("70050000"), QStringLiteral("1234567"));

QString PruefzifferFalsch(const QString &iban)
{
    QString s = iban;
    // Raises the last character of a 22-character German IBAN by one, with 9 wrapping to 0, so the
    // check digits no longer fit. Length and bank code stay unchanged, which lets the BIC lookup
    // still use the bank code. For kBayernLb the account ends in 7, which becomes 8. The caller
    // must pass at least 22 characters.
    s[21] = s[21] == u'9' ? u'0' : QChar(s[21].unicode() + 1);
    return s;
}

// Turns UTF-8 literals into the expected report lines, so texts such as "Prüfziffer" survive.
QStringList Befund(std::initializer_list<const char *> zeilen)
{
    QStringList z;
    for (const char *t : zeilen)
        z << QString::fromUtf8(t);
    return z;
}

} // namespace

// name becomes the gtest case name. bic_ and iban_ are the expected warning counts, and they are
// also printed into the summary lines.
struct TCheckFall {
    const char *name;
    QString iban;
    QString bic;
    QStringList zeilen;   // what is reported for the row (without the summary)
    int bic_;
    int iban_;
};

class BlzCheckFaelle : public BlzCheck, public ::testing::WithParamInterface<TCheckFall> {};

TEST_P(BlzCheckFaelle, Befund)
{
    const TCheckFall &f = GetParam();
    // A single row with the payee Maier Eva, which matches kName, so every finding block in the
    // table ends with that name.
    const TBlzCheckErgebnis erg = BankverbindungenPruefen(s_db, {{f.iban, f.bic, QStringLiteral("Maier"), QStringLiteral("Eva")}});
    QStringList erwartet = f.zeilen;
    // The summary is appended even when both counts are 0, so a passing case still expects exactly
    // these three lines.
    erwartet << QStringLiteral("Warungen: ")
             << QStringLiteral("    bei %1 ist die BIC falsch oder nicht registriert ").arg(f.bic_)
             << QStringLiteral("    bei %1 ist die Prüfziffer der IBAN nicht gültig ").arg(f.iban_);
    EXPECT_EQ(erg.Zeilen, erwartet) << erg.Zeilen.join(u'\n').toStdString();
    EXPECT_EQ(erg.BicWarnungen, f.bic_);
    EXPECT_EQ(erg.IbanWarnungen, f.iban_);
}

namespace {
const QString kName = QStringLiteral("Maier Eva");
const QString kTrenner = QStringLiteral("------------------");
// Each finding becomes a block of its text, the payee name and a separator. A case with both an
// IBAN and a BIC finding therefore expects two such blocks, IBAN first.
QStringList Meldung(const QStringList &text) { return QStringList(text) << kName << kTrenner; }
} // namespace

// The name field serves as the parameter name, so each name must be unique and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, BlzCheckFaelle,
    ::testing::Values(
        TCheckFall{"Gueltig", kBayernLb, "BYLADEMMXXX", {}, 0, 0},
        TCheckFall{"BicAchtStellig", kBayernLb, "BYLADEMM", {}, 0, 0},
        TCheckFall{"BicMitLeerzeichen", kBayernLb + " ", " BYLADEMMXXX ", {}, 0, 0},
        TCheckFall{"PruefzifferFalsch", PruefzifferFalsch(kBayernLb), "BYLADEMMXXX",
                   Meldung({"IBAN: " + PruefzifferFalsch(kBayernLb) + " ist vermutlich falsch"}), 0, 1},
        // The BIC is still looked up by the bank code inside the wrong IBAN.
        TCheckFall{"PruefzifferUndBicFalsch", PruefzifferFalsch(kBayernLb), "COBADEFFXXX",
                   Meldung({"IBAN: " + PruefzifferFalsch(kBayernLb) + " ist vermutlich falsch"})
                       + Meldung(Befund({"BIC: COBADEFFXXX ist falsch", "Vermutlich muss diese BYLADEMMXXX heisen"})),
                   1, 1},
        TCheckFall{"BicFalsch", kBayernLb, "COBADEFFXXX",
                   Meldung(Befund({"BIC: COBADEFFXXX ist falsch", "Vermutlich muss diese BYLADEMMXXX heisen"})), 1, 0},
        TCheckFall{"BicAchtStelligFalsch", kBayernLb, "COBADEFF",
                   Meldung(Befund({"BIC: COBADEFF ist falsch", "Vermutlich muss diese BYLADEMMXXX heisen"})), 1, 0},
        TCheckFall{"BlzUnbekannt", MakeIban("12345678", "1"), "ABCDEFGHXXX",
                   Meldung(Befund({"BIC: ABCDEFGHXXX nicht bekannt"})), 1, 0},
        TCheckFall{"BicSiebenStellig", kBayernLb, "BYLADEM", Meldung(Befund({"BIC: BYLADEM ist falsch"})), 1, 0},
        TCheckFall{"BicZwoelfStellig", kBayernLb, "BYLADEMMXXXX", Meldung(Befund({"BIC: BYLADEMMXXXX ist falsch"})), 1, 0},
        // Without BIC the payee is paid by IBAN only: no fault.
        TCheckFall{"BicLeer", kBayernLb, "", {}, 0, 0},
        TCheckFall{"BicLeerIbanFalsch", PruefzifferFalsch(kBayernLb), "  ",
                   Meldung({"IBAN: " + PruefzifferFalsch(kBayernLb) + " ist vermutlich falsch"}), 0, 1},
        // Foreign IBANs: no 22-character rule and no bank-code table.
        TCheckFall{"AuslandGueltig", "AT611904300234573201", "BKAUATWW", {}, 0, 0},
        TCheckFall{"AuslandBicFalsch", "GB82WEST12345698765432", "WEST", Meldung(Befund({"BIC: WEST ist falsch"})), 1, 0},
        TCheckFall{"AuslandIbanFalsch", "AT611904300234573202", "BKAUATWWXXX",
                   Meldung(Befund({"IBAN: AT611904300234573202 ist vermutlich falsch"})), 0, 1},
        // Blanks, lower case and letters never raise.
        TCheckFall{"IbanMitLeerzeichen", "DE89 3704 0044 0532 0130 00", "COBADEFFXXX",
                   Meldung(Befund({"IBAN: DE89 3704 0044 0532 0130 00 ist vermutlich falsch"}))
                       + Meldung(Befund({"BIC: COBADEFFXXX nicht bekannt"})),
                   1, 1},
        TCheckFall{"IbanKleinbuchstaben", "de89370400440532013000", "COBADEFFXXX",
                   Meldung(Befund({"IBAN: de89370400440532013000 ist vermutlich falsch"})), 0, 1},
        TCheckFall{"IbanMitBuchstaben", "DE89ABCD0044053201300X", "COBADEFFXXX",
                   Meldung(Befund({"IBAN: DE89ABCD0044053201300X ist vermutlich falsch"}))
                       + Meldung(Befund({"BIC: COBADEFFXXX nicht bekannt"})),
                   1, 1},
        TCheckFall{"IbanZuKurz", "DE8937040044053201300", "COBADEFFXXX",
                   Meldung(Befund({"IBAN: DE8937040044053201300 ist vermutlich falsch"})), 0, 1}),
    [](const ::testing::TestParamInfo<TCheckFall> &i) { return std::string(i.param.name); });

// Three rows, two of them faulty with the same payee. Each faulty row gets its own block, so
// "Huber Max" appears twice and the BIC count is 2. The good row produces no line.
TEST_F(BlzCheck, MehrerePreiseEinesEmpfaengersWerdenJeZeileGemeldet)
{
    const TBankverbindung falsch{kBayernLb, QStringLiteral("COBADEFFXXX"), QStringLiteral("Huber"), QStringLiteral("Max")};
    const TBankverbindung gut{kBayernLb, QStringLiteral("BYLADEMMXXX"), QStringLiteral("Lang"), QStringLiteral("Ida")};
    QList<int> zaehler;
    const TBlzCheckErgebnis erg =
        BankverbindungenPruefen(s_db, {falsch, gut, falsch}, [&](int nr) { zaehler << nr; });
    EXPECT_EQ(erg.BicWarnungen, 2);
    EXPECT_EQ(erg.IbanWarnungen, 0);
    EXPECT_EQ(erg.Zeilen.count(QStringLiteral("Huber Max")), 2);
    EXPECT_FALSE(erg.Zeilen.contains(QStringLiteral("Lang Ida")));
    EXPECT_EQ(zaehler, (QList<int>{1, 2, 3}));
}

// With no bank codes loaded a BIC is checked in its form only, and the list
// says once that the codes are missing and where to load them.
TEST(BlzCheckOhneBankleitzahlen, PrueftDieFormUndSagtEsEinmal)
{
    // No import here, so the bank-code table is empty.
    const QSqlDatabase db = bank_test::NeueBlzDatenbank(QStringLiteral("blzcheck_leer"));
    const TBankverbindung richtig{kBayernLb, QStringLiteral("BYLADEMMXXX"), QStringLiteral("Maier"), QStringLiteral("Eva")};
    const TBankverbindung acht{kBayernLb, QStringLiteral("BYLADEMM"), QStringLiteral("Lang"), QStringLiteral("Ida")};
    const TBankverbindung ohne{kBayernLb, QString(), QStringLiteral("Ohne"), QStringLiteral("Bic")};
    const TBankverbindung kaputt{kBayernLb, QStringLiteral("BYLADEM"), QStringLiteral("Huber"), QStringLiteral("Max")};
    // With no table, only the seven-character BIC fails its form. The 11-character BIC, the
    // 8-character BIC and the empty BIC all pass.
    const TBlzCheckErgebnis erg = BankverbindungenPruefen(db, {richtig, acht, ohne, kaputt});
    // The notice comes first and only once. Here the separator precedes the finding, unlike the
    // blocks built by Meldung, so the expected list is notice, separator, finding, name,
    // separator, summary.
    QStringList erwartet = KeineBankleitzahlen();
    erwartet << QStringLiteral("------------------") << QStringLiteral("BIC: BYLADEM ist falsch")
             << QStringLiteral("Huber Max") << QStringLiteral("------------------") << QStringLiteral("Warungen: ")
             << QStringLiteral("    bei 1 ist die BIC falsch oder nicht registriert ")
             << QStringLiteral("    bei 0 ist die Prüfziffer der IBAN nicht gültig ");
    EXPECT_EQ(erg.Zeilen, erwartet) << erg.Zeilen.join(u'\n').toStdString();
    EXPECT_EQ(erg.BicWarnungen, 1);
    // The notice has to tell the user where to load the codes.
    EXPECT_TRUE(KeineBankleitzahlen().join(u' ').contains(QStringLiteral("Importieren")));
}

// Trailing blanks are dropped before padding, an 11-character BIC is kept as is, and an empty
// input stays empty.
TEST(BicElfstellig, AchtStelligeBicMitXXX)
{
    EXPECT_EQ(BicElfstellig(QStringLiteral("BYLADEMM")), QStringLiteral("BYLADEMMXXX"));
    EXPECT_EQ(BicElfstellig(QStringLiteral("BYLADEMM   ")), QStringLiteral("BYLADEMMXXX"));
    EXPECT_EQ(BicElfstellig(QStringLiteral("COBADEFF370")), QStringLiteral("COBADEFF370"));
    EXPECT_EQ(BicElfstellig(QString()), QString());
}
