#pragma once
// The bank data of members: the BIC of a bank code, the IBAN computed from
// bank code and account number, the completion of IBAN and BIC for every
// member who pays by direct debit, and the account holder taken from the
// member's address.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvo {

inline const QString kBlzUngueltig = QStringLiteral("Fehler!!  BLZ ungültig");

// The BIC of a bank code from the bank's main record (EB = 1) of "blz",
// without blanks; empty when the code is no number or has no main record.
QString LookupBic(const QSqlDatabase &db, const QString &blz);

// The bank code inside a German IBAN ("DE" + check digits + 8 digits), empty
// for any other IBAN.
QString BlzAusIban(const QString &iban);

// IBAN and BIC of one member, computed from bank code and account number.
struct TIbanBerechnung {
    bool Ok = false;
    QString IBAN;
    QString BIC;             // empty when the bank code has no main record
    bool PruefungNoetig = false;
    QString Hinweis;         // why the IBAN needs a check (the bank's own rule)
    QString Fehler;          // German text when not Ok
};
TIbanBerechnung CompleteMemberIban(const QSqlDatabase &db, const QString &blz, const QString &kontoNr);

// The account-holder fields from the member's address.
struct TKontoinhaber {
    QString Name;      // KIH_Name: first name and surname
    QString Strasse;   // KIStrasse
    QString Ort;       // KIOrt: postcode and place
};
TKontoinhaber KontoinhaberAusAdresse(const QString &vorname, const QString &name, const QString &strasse,
                                     const QString &plz, const QString &ort);

// What the completion of all members did.
struct TIbanLauf {
    int Berechnet = 0;          // IBAN and BIC computed
    int NurBic = 0;             // only the missing BIC filled
    bool Abgebrochen = false;   // stopped at a member
    int AbbruchBei = 0;         // that member's number
    QStringList Pruefen;        // the computed IBANs that need a check, with the member
};

// "Ergänze bei allen IBAN und BIC": for every member in the order given
// (member numbers; the list's order), skipping members who pay with another
// member or not by direct debit and members with IBAN and BIC: a member with
// an IBAN gets only the missing BIC (from its bank code or the bank code of
// its German IBAN), a member without gets both computed. Each member is
// stored when done; the first member whose bank code is empty, malformed or
// has no main record stops the run ("Fehler!!  BLZ ungültig", naming it) and
// stays unchanged. Messages go through the dialogs.
TIbanLauf CompleteAllIban(const QSqlDatabase &db, const std::vector<int> &reihenfolge, IUserDialogs &dialoge);

// The member numbers in the order of the member list (surname, first name).
std::vector<int> MitgliederReihenfolge(const QSqlDatabase &db);

} // namespace orvo
