#pragma once
// The prize payout ("SEPA-Export"): the money prizes earned in the rankings
// become one SEPA credit-transfer file, one transfer per starter.
//
//   1. AuszahlungPlanen reads the payout rows, refuses prize amounts that are
//      no money amount and an own account the writer would refuse, and
//      divides the rows into those the file will hold and those it leaves
//      out (with the lines the bank-data dialog lists for them);
//   2. the bank-data dialog shows those lines and takes the execution date;
//   3. AuszahlungSchreiben writes header and transfers, the file chosen then
//      gets the footer.
// TAuszahlung::SepaExport runs the whole road.
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "shared/bank/sepa.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

class TAbfrage;

// One prize won: a row of the payout query.
struct TPreisZeile {
    QString Titel;       // discipline
    qint64 Rang = 0;
    qint64 Startnr = 0;
    QString BIC;
    QString IBAN;
    QString Nachname;
    QString Vorname;
    QString Betrag;      // the prize amount as stored
};

// The rows of an open payout query, in its order; IBAN without blanks and
// IBAN and BIC in capitals.
std::vector<TPreisZeile> PreisZeilen(const TAbfrage &qryAusz);

// The account the prizes are paid from (settings "Bankverbindung"); IBAN
// without blanks and IBAN and BIC in capitals.
struct TEigenesKonto {
    QString Iban;
    QString Bic;
    QString Inhaber;
};
TEigenesKonto EigenesKonto(const TSetupdat &setupdat);

struct TAuszahlungsPlan {
    // One transfer per start number: amounts summed, the remittance text
    // " " + rank + "." + the first 21 characters of the title per prize.
    struct TUeberweisung {
        qint64 Startnr = 0;
        QString BIC;
        QString IBAN;
        QString Name;
        QString Verwendungszweck;
        qint64 BetragCent = 0;
    };
    std::vector<TUeberweisung> Ueberweisungen;
    qint64 KontrollsummeCent = 0;
    int Ungueltige = 0;          // prize rows the file leaves out
    QStringList DialogZeilen;    // the text of the bank-data dialog
};

struct TPlanErgebnis {
    std::optional<TAuszahlungsPlan> Plan;
    QString Meldung;             // why there is no plan
    bool Information = false;    // the message is an information, not an error
};

// Why the writer would refuse a prize row's payee, as the dialog's first
// line for it; empty when the row is paid.
QString UngueltigGrund(const TPreisZeile &zeile);

// First pass over the rows. No plan, with the message to show, when there are
// no rows ("Keine Auszahlungspreise vorhanden"), when an amount is no money
// amount of at least one cent (each named by discipline and rank; amounts
// are read as people type them: "1.234,50"), or when the own account would
// be refused by the writer.
TPlanErgebnis AuszahlungPlanen(const std::vector<TPreisZeile> &zeilen, const TEigenesKonto &konto);

// Writes header and transfers of the plan into the document (the footer
// follows once the file is chosen). `heute` dates the transfer records.
void AuszahlungSchreiben(const TAuszahlungsPlan &plan, const TEigenesKonto &konto, const QDate &ausfuehrung,
                         TSepaUeberweisungen &doc, const QDate &heute = QDate::currentDate());

// The payout command of the main menu ("SEPA-Export").
class TAuszahlung {
public:
    // `qryAusz` is the data module's payout query; the own account comes
    // from the settings.
    TAuszahlung(TAbfrage &qryAusz, const TSetupdat &setupdat, IUserDialogs &dialoge);

    // Shows the bank-data dialog with the lines; the execution date on OK,
    // nullopt when the user cancels. Set by the window that owns the dialog.
    std::function<std::optional<QDate>(const QStringList &zeilen)> BankdatenPruefen;
    // Today's date (tests set it).
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };

    // The whole payout over the payout query (closed and opened again): the
    // plan, the bank-data dialog, the transfers, the file choice ("SEPA  XML-
    // DATEI", ".XML") and the file. True when a file was written. Cancelling
    // a dialog writes nothing. The document is the caller's and kept between
    // payouts.
    bool SepaExport(TSepaUeberweisungen &doc);

private:
    TAbfrage &m_qryAusz;
    const TSetupdat &m_setupdat;
    IUserDialogs &m_dialoge;
};

// The message when no prize row can be paid.
QString KeineGueltigeAuszahlungMeldung();

} // namespace orvo
