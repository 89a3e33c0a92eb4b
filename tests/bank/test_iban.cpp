/*
 * Tests the IBAN helpers: modulo-97 check digits, left padding, account normalization, compacting
 * typed input, building German IBANs from bank code and account, validating IBANs and BICs, and
 * the message for IBANs longer than a field allows. Some tests chain the helpers. MakeIban output
 * is validated by CheckIban, and the rotated IBAN is fed back into Modulo97PruefZiffer.
 */
#include "shared/bank/iban.h"

#include <gtest/gtest.h>

using namespace orvo;

TEST(Modulo97PruefZiffer, CheckDigitsOfGermanBban)
{
    // The input is the BBAN followed by the country code and "00". The routine returns 98 minus
    // the remainder as two digits, here 89, which MakeIban also yields below for this bank code
    // and account.
    EXPECT_EQ(Modulo97PruefZiffer(QStringLiteral("370400440532013000DE00")), QStringLiteral("89"));
    // Below 10 the check digits keep their leading zero.
    EXPECT_EQ(Modulo97PruefZiffer(QStringLiteral("100100100000000002DE00")), QStringLiteral("09"));
}

TEST(Modulo97PruefZiffer, CharacterOutsideTheAlphabetRaises)
{
    // Capital letters are accepted, as "DE" in the inputs above shows. Lower case, blanks,
    // punctuation and non-ASCII letters must raise EIbanFehler with a message naming the input.
    for (const QString &text : {QStringLiteral("12a4"), QStringLiteral("12 4"), QStringLiteral("12-4"),
                                QStringLiteral("Ä1")}) {
        try {
            Modulo97PruefZiffer(text);
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "no exception for " << text.toStdString();
        } catch (const EIbanFehler &e) {
            EXPECT_EQ(e.Text(), QStringLiteral("Modulo97PruefZiffer(%1): invalid data").arg(text));
        }
    }
}

TEST(PadLeft, FillsOnlyWhenShorter)
{
    EXPECT_EQ(PadLeft(QStringLiteral("7"), u'0', 2), QStringLiteral("07"));
    // A longer string is returned unchanged, not cut to the width.
    EXPECT_EQ(PadLeft(QStringLiteral("123"), u'0', 2), QStringLiteral("123"));
    EXPECT_EQ(PadLeft(QString(), u'*', 3), QStringLiteral("***"));
}

TEST(NormalizeAccountNumber, KeepsDigitsAndFillsToTen)
{
    // Non-digits are removed before left-filling with zeros to ten. Eleven digits are kept whole,
    // and MakeIban refuses them separately.
    EXPECT_EQ(NormalizeAccountNumber(QStringLiteral("12 345-6")), QStringLiteral("0000123456"));
    EXPECT_EQ(NormalizeAccountNumber(QString()), QStringLiteral("0000000000"));
    EXPECT_EQ(NormalizeAccountNumber(QStringLiteral("12345678901")), QStringLiteral("12345678901"));
}

TEST(IbanKompakt, BlanksGoAndLettersBecomeCapitals)
{
    // Typed form against stored form. Tabs count as blanks, and input made only of blanks ends up
    // empty.
    const struct {
        const char *getippt;
        const char *gespeichert;
    } faelle[] = {
        {"DE02 1203 0000 0000 2020 51", "DE02120300000000202051"},
        {" de02120300000000202051\t", "DE02120300000000202051"},
        {"at61 1904 3002 3457 3201", "AT611904300234573201"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(IbanKompakt(QString::fromUtf8(f.getippt)), QString::fromUtf8(f.gespeichert)) << f.getippt;
}

TEST(MakeIban, BuildsTheStandardGermanIban)
{
    EXPECT_EQ(MakeIban(QStringLiteral("37040044"), QStringLiteral("532013000")),
              QStringLiteral("DE89370400440532013000"));
    // Account 2 becomes 0000000002, and the check digits 09 keep their leading zero.
    EXPECT_EQ(MakeIban(QStringLiteral("10010010"), QStringLiteral("2")), QStringLiteral("DE09100100100000000002"));
    // The blank in the account is dropped before padding.
    EXPECT_EQ(MakeIban(QStringLiteral("12030000"), QStringLiteral("202 051")),
              QStringLiteral("DE02120300000000202051"));
}

TEST(MakeIban, RefusesWhatGivesNoIban)
{
    // The bank code must be exactly eight digits. The account must be non-empty, not all zeros and
    // at most ten digits.
    const std::pair<const char *, const char *> cases[] = {
        {"3704004", "532013000"},       // bank code too short
        {"370400440", "532013000"},     // too long
        {"3704OO44", "532013000"},      // letters
        {"3704 044", "532013000"},      // blank
        {"37040044", ""},               // no account
        {"37040044", "000"},            // account of zeros
        {"37040044", "12345678901"},    // eleven digits
    };
    for (const auto &[blz, konto] : cases)
        EXPECT_THROW(MakeIban(QString::fromLatin1(blz), QString::fromLatin1(konto)), EIbanFehler)
            << blz << " / " << konto;
}

TEST(MakeIban, MovedIbanLeavesRemainderOneAndEveryDigitChangeIsCaught)
{
    const QString iban = MakeIban(QStringLiteral("50010517"), QStringLiteral("5407324924"));
    ASSERT_EQ(iban.size(), 22);
    // Moved as the standard prescribes, the IBAN leaves remainder 1 modulo
    // 97, so the check-digit routine (98 - remainder) gives 97 for it.
    EXPECT_EQ(Modulo97PruefZiffer(iban.mid(4) + iban.left(4)), QStringLiteral("97"));
    ASSERT_TRUE(CheckIban(iban));
    // Starts at index 2 because indexes 0 and 1 hold the country letters. Every check digit and
    // every BBAN digit is replaced by the next digit, and each such single change must fail the
    // check.
    for (int i = 2; i < iban.size(); ++i) {
        QString falsch = iban;
        falsch[i] = QChar(u'0' + (iban[i].digitValue() + 1) % 10);
        EXPECT_FALSE(CheckIban(falsch)) << falsch.toStdString();
    }
}

TEST(CheckIban, TableOfIbans)
{
    struct Case { const char *iban; bool gueltig; const char *was; };
    // CheckIban does no normalizing, so blanks and lower case fail. It also enforces a known
    // country and a length per country, as the 15- to 31-character cases show.
    const Case cases[] = {
        {"DE89370400440532013000", true, "German"},
        {"DE02120300000000202051", true, "German, check digits 02"},
        {"DE09100100100000000002", true, "German, check digits 09"},
        {"GB29NWBK60161331926819", true, "British"},
        {"AT611904300234573201", true, "Austrian, 20 characters"},
        {"FR1420041010050500013M02606", true, "French, 27 characters"},
        {"NL91ABNA0417164300", true, "Dutch"},
        {"CH9300762011623852957", true, "Swiss"},
        {"NO9386011117947", true, "Norwegian, 15 characters"},
        {"MT84MALT011000012345MTLCAST001S", true, "Maltese, 31 characters"},
        {"DE88370400440532013000", false, "wrong check digits"},
        {"DE89370400440532013001", false, "wrong account digit"},
        {"GB28NWBK60161331926819", false, "foreign, wrong check digits"},
        {"DE89 3704 0044 0532 0130 00", false, "blanks"},
        {" DE89370400440532013000", false, "leading blank"},
        {"de89370400440532013000", false, "lower case"},
        {"gb29nwbk60161331926819", false, "foreign lower case"},
        {"DE8937040044053201300", false, "too short"},
        {"DE893704004405320130000", false, "too long"},
        {"AT6119043002345732010", false, "foreign too long"},
        {"DE89370400440532O13000", false, "letter in a German IBAN"},
        {"XX89370400440532013000", false, "unknown country"},
        // Check digits 00, 01 and 99 pass the remainder test (as 97, 98 and
        // 02 do) but are never issued.
        {"GB02NWBK60160000000032", true, "foreign, check digits 02"},
        {"GB99NWBK60160000000032", false, "foreign, check digits 99"},
        {"GB98NWBK60160000000050", true, "foreign, check digits 98"},
        {"GB01NWBK60160000000050", false, "foreign, check digits 01"},
        {"GB97NWBK60160000000068", true, "foreign, check digits 97"},
        {"GB00NWBK60160000000068", false, "foreign, check digits 00"},
        {"DE", false, "country only"},
        {"", false, "empty"},
    };
    for (const Case &c : cases) {
        // Starts at the opposite of the expected value, so that if CheckIban throws, the
        // comparison also fails.
        bool ergebnis = !c.gueltig;
        EXPECT_NO_THROW(ergebnis = CheckIban(QString::fromLatin1(c.iban))) << c.was;
        EXPECT_EQ(ergebnis, c.gueltig) << c.was << ": " << c.iban;
    }
    // Only the country prefix separates a German IBAN from an Austrian one here.
    EXPECT_TRUE(IstDeutscheIban(QStringLiteral("DE89370400440532013000")));
    EXPECT_FALSE(IstDeutscheIban(QStringLiteral("AT611904300234573201")));
}

TEST(CheckBic, EightAndElevenCharacters)
{
    struct Case { const char *bic; bool gueltig; };
    // Only exactly 8 or 11 capitals or digits are accepted, and the first four must be letters.
    // The cases also refuse a location that starts with 0 and a location that ends in the letter
    // O.
    const Case cases[] = {
        {"MARKDEF1", true}, {"MARKDEF1100", true}, {"COBADEFFXXX", true}, {"PBNKDEFF", true},
        {"MARKDEF1   ", false}, {"markdef1", false}, {"MARKDEF", false}, {"MARKDEF110", false},
        {"MARKDEF1100X", false}, {"MAR1DEFF", false}, {"MARKDE01", false}, {"MARKDEFO", false},
        {"MARK-EFF", false}, {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckBic(QString::fromLatin1(c.bic)), c.gueltig) << c.bic;
}

TEST(IbanPasstNichtMeldung, ForeignIbanIsRefusedNotCut)
{
    // The default limit is 22, so German and shorter IBANs give an empty message.
    EXPECT_TRUE(IbanPasstNichtMeldung(QStringLiteral("DE89370400440532013000")).isEmpty());
    EXPECT_TRUE(IbanPasstNichtMeldung(QStringLiteral("AT611904300234573201")).isEmpty());
    // The 27-character French IBAN exceeds the limit. The message names the IBAN and the limit,
    // and raising the limit to 34 clears it.
    const QString meldung = IbanPasstNichtMeldung(QStringLiteral("FR1420041010050500013M02606"));
    EXPECT_TRUE(meldung.contains(QStringLiteral("FR1420041010050500013M02606")));
    EXPECT_TRUE(meldung.contains(QStringLiteral("22")));
    EXPECT_TRUE(IbanPasstNichtMeldung(QStringLiteral("FR1420041010050500013M02606"), 34).isEmpty());
}
