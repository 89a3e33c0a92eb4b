#pragma once
// The bank data check before a prize payout: the IBAN of every payee row is
// checked, and the BIC compared with the bank-code table (German IBANs) or
// checked in its form (foreign IBANs). The result is the list of warnings the
// dialog "Bankverbindungs-Check" shows.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvo {

// One payee row as the payout query gives it (one per prize).
struct TBankverbindung {
    QString IBAN;
    QString BIC;
    QString Nachname;
    QString Vorname;
};

struct TBlzCheckErgebnis {
    QStringList Zeilen;      // warnings, then the summary
    int BicWarnungen = 0;
    int IbanWarnungen = 0;
};

// Checks every row in order and reports each finding once per row (a payee
// with several prizes is reported once per prize):
//  - an IBAN that CheckIban refuses: "IBAN: <IBAN> ist vermutlich falsch";
//  - German IBAN: a BIC of 8 or 11 characters is compared with the table's
//    BIC of the bank code inside the IBAN (also when the IBAN's check digits
//    are wrong; an 8-character BIC equals the table's form ending "XXX"):
//    another BIC gives "ist falsch" with the table's BIC, an unknown bank code
//    "nicht bekannt"; a BIC of any other length "ist falsch";
//  - foreign IBAN: a BIC that CheckBic refuses "ist falsch";
//  - an empty BIC is no fault (the payee is paid by IBAN only).
// With no bank codes loaded (no BIC in the table) a German BIC is checked in
// its form as a foreign one, and the list begins with KeineBankleitzahlen().
// Each finding is followed by the payee's name and a separator line. The
// summary counts the BIC and IBAN warnings. `zeilenNr` is called with the
// number (from 1) of each row checked. Never raises on any IBAN or BIC.
TBlzCheckErgebnis BankverbindungenPruefen(QSqlDatabase db, const std::vector<TBankverbindung> &zeilen,
                                          const std::function<void(int zeilenNr)> &zeilenNr = {});

// The lines that say that no bank codes are loaded and where to load them.
QStringList KeineBankleitzahlen();

// A BIC in the form of 11 characters: trimmed, an 8-character BIC with "XXX"
// appended (the branch code of the head office).
QString BicElfstellig(const QString &bic);

} // namespace orvo
