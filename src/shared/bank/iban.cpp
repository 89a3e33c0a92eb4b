/*
 * Computes and checks IBAN check digits by the modulo-97 rule and builds German IBANs from bank
 * code and account number. Modulo97 works character by character over digits and upper-case
 * letters; Modulo97PruefZiffer and MakeIban raise EIbanFehler on input they cannot use, while
 * CheckIban catches that error and answers false. CheckIban first matches the country length
 * table, then rebuilds a German IBAN with MakeIban and compares, and tests any other IBAN by the
 * rotated remainder. CheckBic and IbanPasstNichtMeldung are separate form checks.
 */
#include "shared/bank/iban.h"

#include <QHash>

namespace orvo {

namespace {

const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// Value of one character in the check-digit alphabet, -1 outside it.
int AlphabetValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // Only upper-case letters count, so a lower-case IBAN gives -1; callers compact it with
    // IbanKompakt first.
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return -1;
}

// Remainder modulo 97 of the number the text stands for (letters as two
// digits); -1 when a character is outside the alphabet.
int Modulo97(const QString &text)
{
    int r = 0;
    for (QChar c : text) {
        const int a = AlphabetValue(c);
        if (a < 0)
            return -1;
        // Keeping only the remainder keeps r below 97, so r * 100 + 35 fits an int for any length.
        // A letter adds two digits: for "DE00", D (13) gives 13, E (14) gives 1314 % 97 = 53, then
        // 0 gives 530 % 97 = 45 and 0 gives 450 % 97 = 62.
        r = a < 10 ? (r * 10 + a) % 97 : (r * 100 + a) % 97;
    }
    return r;
}

bool AllDigits(const QString &text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// IBAN length per country code; IbanLaenge reads it with 0 for a code not listed.
const QHash<QString, int> &CountryLengths()
{
    static const QHash<QString, int> lengths = {
        {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16},
        {"BG", 22}, {"BH", 22}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28},
        {"CZ", 24}, {"DE", 22}, {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24},
        {"FI", 18}, {"FO", 18}, {"FR", 27}, {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18},
        {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IL", 23}, {"IQ", 23},
        {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32},
        {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"MC", 27}, {"MD", 24}, {"ME", 22},
        {"MK", 19}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NL", 18}, {"NO", 15}, {"PK", 24},
        {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"SA", 24},
        {"SC", 31}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"ST", 25}, {"SV", 28},
        {"TL", 23}, {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20},
    };
    return lengths;
}

} // namespace

QString Modulo97PruefZiffer(const QString &text)
{
    const int r = Modulo97(text);
    if (r < 0)
        throw EIbanFehler(QStringLiteral("Modulo97PruefZiffer(%1): invalid data").arg(text));
    // 98 minus a remainder from 0 to 96 lies between 2 and 98 and is padded to two digits:
    // remainder 95 gives "03", remainder 0 gives "98".
    return PadLeft(QString::number(98 - r), u'0', 2);
}

QString PadLeft(const QString &text, QChar fill, int length)
{
    if (text.size() >= length)
        return text;
    return QString(length - text.size(), fill) + text;
}

QString NormalizeAccountNumber(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    // Digits beyond ten are kept, not cut, so MakeIban can refuse them: "12 345" gives
    // "0000012345".
    return PadLeft(digits, u'0', 10);
}

QString IbanKompakt(const QString &text)
{
    QString iban;
    iban.reserve(text.size());
    for (QChar c : text)
        if (!c.isSpace())
            iban.append(c.toUpper());
    return iban;
}

QString MakeIban(const QString &bankCode, const QString &accountNumber)
{
    // Characters outside the alphabet raise the check-digit routine's error.
    Modulo97PruefZiffer(bankCode);
    if (bankCode.size() != 8 || !AllDigits(bankCode))
        throw EIbanFehler(QStringLiteral("Die Bankleitzahl \"%1\" hat nicht 8 Ziffern; "
                                         "eine IBAN kann nicht gebildet werden.").arg(bankCode));
    const QString account = NormalizeAccountNumber(accountNumber);
    if (account.size() > 10)
        throw EIbanFehler(QStringLiteral("Die Kontonummer \"%1\" hat mehr als 10 Ziffern; "
                                         "eine IBAN kann nicht gebildet werden.").arg(accountNumber));
    if (account == QStringLiteral("0000000000"))
        throw EIbanFehler(QStringLiteral("Die Kontonummer \"%1\" ist leer; "
                                         "eine IBAN kann nicht gebildet werden.").arg(accountNumber));
    const QString bban = bankCode + account;
    // The check digits are computed over BBAN + "DE00", the text the rotated check reads with
    // country and zero check digits moved behind the BBAN.
    return QStringLiteral("DE") + Modulo97PruefZiffer(bban + QStringLiteral("DE00")) + bban;
}

int IbanLaenge(const QString &countryCode)
{
    return CountryLengths().value(countryCode, 0);
}

bool CheckIban(const QString &iban)
{
    if (iban.size() < 5)
        return false;
    const QString country = iban.left(2);
    // An unknown country gives length 0, which never equals a size of 5 or more.
    if (IbanLaenge(country) != iban.size())
        return false;
    if (AlphabetValue(country[0]) < 10 || AlphabetValue(country[1]) < 10)
        return false;
    if (!AllDigits(iban.mid(2, 2)))
        return false;
    // Check digits are 02 to 98; 00, 01 and 99 leave the same remainder as
    // 97, 98 and 02 and are never issued.
    const int pruefziffern = iban.mid(2, 2).toInt();
    if (pruefziffern < 2 || pruefziffern > 98)
        return false;
    if (country == QStringLiteral("DE")) {
        const QString bban = iban.mid(4);
        if (!AllDigits(bban))
            return false;
        try {
            // Rebuilding compares check digits and layout at once; an all-zero account or other
            // refused input becomes false through the catch.
            return MakeIban(bban.left(8), bban.mid(8)) == iban;
        } catch (const EIbanFehler &) {
            return false;
        }
    }
    // Moved as the standard prescribes: country and check digits to the end.
    const int r = Modulo97(iban.mid(4) + iban.left(4));
    // A valid IBAN leaves remainder 1; the -1 of a character outside the alphabet also gives
    // false.
    return r == 1;
}

bool IstDeutscheIban(const QString &iban)
{
    return iban.startsWith(QStringLiteral("DE")) && CheckIban(iban);
}

bool CheckBic(const QString &bic)
{
    if (bic.size() != 8 && bic.size() != 11)
        return false;
    // Every character must be a digit or an upper-case letter, and the first six must be letters.
    for (int i = 0; i < bic.size(); ++i) {
        const int v = AlphabetValue(bic[i]);
        if (v < 0)
            return false;
        if (i < 6 && v < 10)
            return false;   // institution and country are letters
    }
    // The location's first character is never 0 or 1, its second never "O".
    if (bic[6] == u'0' || bic[6] == u'1' || bic[7] == u'O')
        return false;
    return true;
}

QString IbanPasstNichtMeldung(const QString &iban, int width)
{
    // An IBAN exactly as long as the width fits and gives an empty text; the default 22 is the
    // length of a German IBAN.
    if (iban.size() <= width)
        return QString();
    return QStringLiteral("Die IBAN %1 hat %2 Zeichen; hier sind höchstens %3 Zeichen möglich. "
                          "Sie wird nicht gekürzt und daher nicht übernommen.")
        .arg(iban).arg(iban.size()).arg(width);
}

} // namespace orvo
