#pragma once
// SEPA direct-debit file in the format the German banks take
// (pain.008.001.08, GBIC_4; CORE one-off debits): one payment block of the
// creditor, one debit per member, written as text lines with CR LF. Texts go
// through the cleaning of the credit-transfer file, so the file is pure ASCII.
#include "platform/dateischreiber.h"
#include "shared/bank/sepa.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvo {

// One debit of the file.
struct TSepaDebit {
    int MG_Nr = 0;              // member number, also the mandate id
    QString Name;               // surname + " " + first name
    qint64 Summe = 0;           // the member's open entries, cents, above 0
    QString BIC;
    QString IBAN;
    QString Verwendungszweck;   // remittance text (cleaned and cut when written)
    QString EndToEndBasis;      // first entry's description + member number, no blanks
};

// The longest remittance text and identifier the file takes (the longest
// name, kSepaNameLaenge, is that of both SEPA files).
inline constexpr int kSepaZweckLaenge = 140;
inline constexpr int kSepaIdLaenge = 35;

// The document as it is being written: its lines and the totals of the
// debits written so far.
class TSepaLastschriften {
public:
    TSepaLastschriften();

    QStringList Zeilen;                       // the document's lines
    std::function<QDateTime()> Jetzt;         // clock of the creation time and the mandate date
    std::function<QString()> NeueId;          // message and payment ids

    int Anzahl() const { return m_anzahl; }
    qint64 Summe() const { return m_summe; }

private:
    friend void SepaWriteDebitHeader(TSepaLastschriften &, const QString &, const QString &, const QDate &, int,
                                     qint64, const QString &, const QString &);
    friend void SepaWriteDebit(TSepaLastschriften &, const QString &, const QString &, int, qint64, const QString &,
                               const QString &, const QString &);
    friend void SepaDebitsAbschliessen(TSepaLastschriften &);

    int m_anzahl = 0;
    qint64 m_summe = 0;
    QDate m_heute;
    QList<int> m_anzahlZeilen;   // lines of the two NbOfTxs elements
    QList<int> m_summenZeilen;   // lines of the two CtrlSum elements
};

// The end-to-end id of a debit: the cleaned basis cut so that it and the
// member number fit into 35 characters, then the member number, trimmed.
QString SepaEndToEndId(const QString &basis, int mgNr);

// True for a SEPA creditor identifier: country letters, two check digits
// (modulo 97 over the national part and the country, the business code left
// out), a business code of three characters and the national part; a German
// one has 18 characters.
bool CheckGlaeubigerId(const QString &id);

// Clears the document and writes its head up to the creditor identifier.
// The number of debits and the total are announced here; the footer sets
// both to the totals of the debits actually written. Names are cleaned and
// cut to 70, the IBAN without blanks and the BIC trimmed, both in upper case
// (an empty BIC is written as "NOTPROVIDED"), the identifier trimmed.
void SepaWriteDebitHeader(TSepaLastschriften &doc, const QString &glaeubigerIban, const QString &glaeubigerBic,
                          const QDate &faelligkeit, int anzahl, qint64 summeCent, const QString &glaeubigerId,
                          const QString &glaeubigerName);

// Appends one debit: end-to-end id from the basis, the cleaned remittance
// text (cut to 140, trimmed; left out when empty), the member number as mandate id signed on the
// day of the run, the cleaned name (cut to 70), the IBAN without blanks and
// the BIC trimmed, both in upper case; a member without BIC is debited by
// IBAN only ("NOTPROVIDED" in place of the bank's BIC).
void SepaWriteDebit(TSepaLastschriften &doc, const QString &endToEndBasis, const QString &verwendungszweck, int mgNr,
                    qint64 betragCent, const QString &iban, const QString &name, const QString &bic);

// Closes the document and puts its bytes on disk beside the file, in the
// two steps of the platform's writer: `datei` is opened, written and made
// ready (TDateiSchreiber::Bereitstellen); the caller puts it in place with
// Einsetzen() once the bookings of its amounts are committed, or drops it
// with Verwerfen(). False when the bytes cannot be written: datei.Ergebnis()
// says why, nothing is left behind and a former file of that name stays.
bool SepaWriteDebitFooter(TSepaLastschriften &doc, TDateiSchreiber &datei);
// The same in one step: the file in place (an existing one is replaced only
// once the new one is complete), or the reason why not.
TSchreibErgebnis SepaWriteDebitFooter(TSepaLastschriften &doc, const QString &dateiname);

} // namespace orvo
