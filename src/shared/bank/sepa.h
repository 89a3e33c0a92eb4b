#pragma once
// SEPA credit-transfer file in the format the German banks take
// (pain.001.001.09, GBIC_4): one payment block, one transaction per payee,
// written as text lines with CR LF.
#include "platform/dateischreiber.h"
#include "platform/dialogs.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvo {

// Returns the text cleaned to the SEPA character set: German umlauts and "ß"
// transliterated ("Müller" gives "Mueller"), then a Latin letter with a mark
// becomes its base letter ("José Núñez" gives "Jose Nunez"), the letters
// without decomposition and the ligatures as the table gives them (ł l,
// ø o, đ d, æ ae, œ oe); every other character outside the letters A-Z/a-z,
// the digits, the blank and ( ) + , - . / : ? becomes a blank (one blank for
// each character: another script, a sign, an emoji).
QString SepaCleanText(const QString &text);

// An amount in integer cents as a SEPA amount: "1250.00", "0.50", "-3.05".
QString SepaBetragText(qint64 cent);

// What the credit-transfer and the direct-debit files share:
// A fresh message or payment id: a GUID as 32 upper-case hexadecimal digits.
QString SepaNeueId();
// An identifier of a document: cleaned, without blanks, at most 35 characters.
QString SepaKennung(const QString &roh);
// A value as XML text (markup characters escaped).
QString SepaXmlText(const QString &text);
// The financial institution of an account (inside DbtrAgt, CdtrAgt): its
// BIC, or for an empty BIC the form the banks take for IBAN-only payments
// ("NOTPROVIDED").
QString SepaInstitut(const QString &bic);
// The creation time as the files write it: "2013-06-03T14:05:09".
QString SepaZeitstempel(const QDateTime &zeit);
// The bytes of a file of these lines: UTF-8 with CR LF line ends.
QByteArray SepaDateiInhalt(const QStringList &zeilen);
// Saves the lines through the platform's writer: the file is complete or not
// there, and a former file of that name stays until the new one is complete.
// The result says why it failed (Text(): German, names the file).
TSchreibErgebnis SepaDateiSpeichern(const QStringList &zeilen, const QString &dateiname);

// The longest name of a party that the SEPA files take (the schemas' 70).
inline constexpr int kSepaNameLaenge = 70;

// One credit transfer.
struct TSepaTransfer {
    QString BIC;                // the payee's BIC (8 or 11 characters, or empty)
    QString IBAN;               // the payee's IBAN (never cut; without blanks, upper case)
    qint64 Betrag = 0;          // amount in cents
    QString Name;               // payee name, cleaned, upper case, at most 70
    QString Verwendungszweck;   // remittance text, cleaned, at most 140
    QDate Datum;                // when the record was filled; not written
};

// The credit-transfer document as it is being written: its text lines and
// what was written so far. Owned by the caller and reused between payouts;
// the header starts it afresh.
class TSepaUeberweisungen {
public:
    // Refusals and the result of the footer are told through `dialoge`.
    explicit TSepaUeberweisungen(IUserDialogs &dialoge);

    QStringList Zeilen;                       // the document's lines
    std::function<QDateTime()> Jetzt;         // clock of the creation time
    std::function<QString()> NeueId;          // message and payment ids

    // Totals of the transactions written so far.
    int Anzahl() const { return m_anzahl; }
    qint64 Summe() const { return m_summe; }
    // One line per refused transaction (payee, amount and reason).
    const QStringList &Abgelehnt() const { return m_abgelehnt; }
    // False when the header was refused (own account or date not valid).
    bool KopfGueltig() const { return m_kopfGueltig; }

private:
    friend void SepaWriteTransferHeader(TSepaUeberweisungen &, const QString &, const QString &,
                                        const QDate &, int, qint64, const QString &);
    friend bool SepaWriteTransfer(TSepaUeberweisungen &, TSepaTransfer);
    friend bool SepaWriteTransferFooter(TSepaUeberweisungen &, const QString &);

    IUserDialogs &m_dialoge;
    int m_anzahl = 0;
    qint64 m_summe = 0;
    QStringList m_abgelehnt;
    bool m_kopfGueltig = false;
    bool m_abgeschlossen = false;
    QList<int> m_anzahlZeilen;   // lines of the two NbOfTxs elements
    QList<int> m_summenZeilen;   // lines of the two CtrlSum elements
};

// Empties BIC, IBAN, Name and Verwendungszweck, sets Betrag to 0 and Datum to today.
void SepaClearTransfer(TSepaTransfer &transfer, const QDate &heute = QDate::currentDate());

// Fills the record: BIC (trimmed, upper case, cut to 11) and IBAN (without
// blanks, upper case, never cut), the amount in cents, the cleaned name
// (first 70 characters, trimmed, upper case: the payee's bank compares it
// with the account holder, so it is not cut further), the cleaned
// remittance text (first 140 characters, trimmed) and today's date. `datum`
// is not used.
void SepaSetTransfer(TSepaTransfer &transfer, const QString &bic, const QString &iban,
                     const QDate &datum, const QString &verwendungszweck, const QString &name,
                     qint64 betragCent, const QDate &heute = QDate::currentDate());

// Clears the document and writes its head up to the end of the payment
// information head. The number of transactions and the control sum are
// announced here and set to the totals of the transactions actually written
// when the footer saves the file. An own IBAN or BIC that is not valid, an
// invalid execution date or an empty account holder refuse the whole
// document (the footer will not save it); the reason is shown at once.
void SepaWriteTransferHeader(TSepaUeberweisungen &doc, const QString &eigeneIban,
                             const QString &eigeneBic, const QDate &ausfuehrung,
                             int anzahl, qint64 kontrollsummeCent, const QString &kontoinhaber);

// Appends one transaction. A transfer with an invalid IBAN or BIC, an amount
// outside 0.01 .. 999999999.99 euro or an empty name is not written: it is
// listed in Abgelehnt() and false is returned. An empty BIC leaves out the
// payee's bank (IBAN only); an empty remittance text leaves out the remittance.
bool SepaWriteTransfer(TSepaUeberweisungen &doc, TSepaTransfer transfer);

// Closes the document and saves it to the file with CR LF line ends. Refused
// transfers are shown first. A document without a valid header or without
// any written transaction is not saved (message, false). A file that cannot
// be written (a full disk, a size limit, no permission) gives the writer's
// message, which names the file, the cause and what to do, and false; a
// former file of that name stays as it was. On success the file name
// followed by " wurde erfolgreich gespeichert" is shown and true returned.
bool SepaWriteTransferFooter(TSepaUeberweisungen &doc, const QString &dateiname);

} // namespace orvo
