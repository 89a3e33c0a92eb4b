#pragma once
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace bank_test {

// A fresh SQLite database file with the table BLZ as the competition
// database has it (text columns without regard to case).
QSqlDatabase NeueBlzDatenbank(const QString &name);

// Number of rows of the table blz.
int BlzZeilen(QSqlDatabase db);

// Errors of validating an XML file against an XML schema with libxml2; empty
// when the file is valid. A missing or unreadable schema is an error too.
QStringList SchemaFehler(const QString &xsdPfad, const QString &xmlPfad);

// Path of the credit-transfer schema the German banks take (pain.001.001.09,
// GBIC_4) in the shared test data.
QString UeberweisungsSchema();
// Path of the direct-debit schema the German banks take (pain.008.001.08,
// GBIC_4) in the shared test data.
QString LastschriftSchema();

// What a SEPA file holds, read back with an XML parser: the texts of the
// elements outside the transactions by their path below the message
// ("GrpHdr/NbOfTxs", "PmtInf/CtrlSum", "PmtInf/ReqdExctnDt/Dt") and, for each
// transaction in order, the texts by their path below it ("Cdtr/Nm",
// "DbtrAgt/FinInstnId/BICFI", "RmtInf/Ustrd").
struct TSepaDatei {
    QString Namensraum;                       // of the document element
    int Zahlungsbloecke = 0;                  // PmtInf elements
    QMap<QString, QString> Kopf;
    std::vector<QMap<QString, QString>> Buchungen;
    QString Fehler;                           // not well-formed XML
};
TSepaDatei SepaLesen(const QString &pfad);

// Reads a written SEPA file back and checks what every file of the writers
// holds: valid against the schema, the namespace, one payment block, and the
// number of transactions and their sum both in the group header and in the
// payment block (gtest expectations). Returns what it read.
TSepaDatei ErwarteSepaDatei(const QString &xsdPfad, const QString &pfad, const QString &namensraum, int anzahl,
                            const QString &summe);

// One credit transfer of a payout file as written: payee, IBAN, BIC (empty:
// no agent element at all), amount and remittance text (gtest expectations).
struct TGeschriebeneUeberweisung {
    QString name;
    QString iban;
    QString bic;
    QString betrag;
    QString zweck;
};
void ErwarteUeberweisung(const QMap<QString, QString> &buchung, const TGeschriebeneUeberweisung &soll);

// Writes lines of Latin-1 text to a file (LF line ends).
void SchreibeLatin1(const QString &pfad, const QStringList &zeilen);

// A record line of the bank-code file (174 characters).
QString BlzZeile(const QString &blz, char eb, const QString &plz, const QString &ort,
                 const QString &name, const QString &bic, const QString &pzm = "09",
                 const QString &regel = "000000");

} // namespace bank_test
