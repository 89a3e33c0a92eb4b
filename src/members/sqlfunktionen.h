#pragma once
// SQL functions of the member database connection, so that report designs
// list exactly the members the program's checks find:
//   CheckIban(text) 1 for a valid IBAN (blanks and case do not count), else 0;
//   CheckBic(text)  1 for a valid BIC of 8 or 11 characters, else 0;
//   BicNorm(text)   the BIC trimmed in upper case, 8 characters with "XXX"
//                   appended (so that "COBADEFF" equals "COBADEFFXXX").
#include <QSqlDatabase>
#include <QString>

namespace orvo {

// Registers the functions on the connection (again is harmless). Throws
// db::TDatenbankFehler when the connection is no open SQLite connection.
void BankfunktionenAnmelden(const QSqlDatabase &db);

// What the functions compute.
bool IbanGueltig(const QString &iban);
bool BicGueltig(const QString &bic);
QString BicNorm(const QString &bic);

} // namespace orvo
