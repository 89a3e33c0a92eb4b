#pragma once
// IBAN and BIC routines shared by registration, starter list, bank data check,
// payout and the member program.
#include <QString>

#include <stdexcept>

namespace orvo {

// Raised by the IBAN routines for input they cannot compute with.
class EIbanFehler : public std::runtime_error {
public:
    explicit EIbanFehler(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &Text() const { return m_text; }

private:
    QString m_text;
};

// The two check digits of a text by the modulo-97 rule of the IBAN
// (digits count 0..9, "A".."Z" count 10..35). A character outside that
// alphabet raises EIbanFehler "Modulo97PruefZiffer(<text>): invalid data".
QString Modulo97PruefZiffer(const QString &text);

// Prepends the fill character until the text is at least `length` long.
QString PadLeft(const QString &text, QChar fill, int length);

// Keeps only the digits of an account number and fills them with "0" on
// the left up to 10 characters.
QString NormalizeAccountNumber(const QString &text);

// An IBAN as it is checked and stored: without blanks, in capitals
// ("de02 1203 0000 …" as typed from a bank statement gives "DE021203…").
QString IbanKompakt(const QString &text);

// The standard German IBAN of a bank code and an account number:
// "DE", the check digits of BBAN + "DE00", BBAN (bank code + account number
// padded to 10 digits). Raises EIbanFehler when the bank code is not eight
// digits or the account number has no digit other than 0 or more than ten.
// Banks with an IBAN rule of their own may use a different IBAN; see
// MakeIbanMitRegel in blz.h.
QString MakeIban(const QString &bankCode, const QString &accountNumber);

// True for a valid IBAN: two upper-case letters of a known country, two check
// digits from 02 to 98, the country's length, upper-case letters and digits only, and the
// remainder 1 modulo 97. A German IBAN must be exactly what MakeIban gives for
// its bank code and account number. Never raises: blanks, lower case, wrong
// lengths and any other defect give false.
bool CheckIban(const QString &iban);

// True when the IBAN is a German one ("DE" + 20 characters) that CheckIban accepts.
bool IstDeutscheIban(const QString &iban);

// The IBAN length of a country code, 0 when the country is unknown.
int IbanLaenge(const QString &countryCode);

// True for a BIC of 8 or 11 characters in the SEPA form: four letters of the
// institution, two letters of the country, two characters of the location
// (second not "O"), optionally three characters of the branch.
bool CheckBic(const QString &bic);

// Refuses an IBAN that a column of `width` characters cannot hold: returns the
// message to show, or an empty text when it fits. An IBAN is never cut.
QString IbanPasstNichtMeldung(const QString &iban, int width = 22);

} // namespace orvo
