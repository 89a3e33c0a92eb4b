#pragma once
// The start number a report of one starter (or of all) is printed for: read
// from the choice dialog, asked once per print and handed to every query of
// the print.
#include "platform/dialogs.h"
#include "platform/report/reportdata.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace orvo {

// What a print of one starter passes to its queries: start number 0 is
// every starter (pass number "0", no club number).
struct TStartnrWahl {
    int startnr = 0;
    QString passnr = QStringLiteral("0");
    QString vereinsnr;
};

// The choice as the dialog closes: with "Alle Starter" start number 0,
// otherwise the field's whole number ("Startnr ist keine Zahl!" and nullopt
// for anything else). A positive number is looked up for its pass and club
// number; a number without starter keeps pass number "0" and no club.
std::optional<TStartnrWahl> StartnrWahlLesen(const QSqlDatabase &db, const QString &feld, bool alleStarter,
                                             IUserDialogs &dialoge);
QString StartnrKeineZahl();   // "Startnr ist keine Zahl!"

// The parameter method of one print: the first query with parameters asks
// through `fragen` (nullopt: the user aborted, the print is cancelled); every
// query of the print gets the same values: "STARTNR", "PARPASSNR",
// "VEREINSNR", "VERMSVNR" ("XX") and "VGRUPPE" ("V").
// The parameter method of a starter's start documents (ticket, club and Gau
// championship cards) printed from the registration or the starter list:
// "STARTNR" the start number, "VEREINSNR", "VERMSVNR" and "GAUMSVNR" "XX",
// "VGRUPPE" "V", "GGRUPPE" "G"; other parameters are left alone.
report::TGiveParamsEvent StartdokumentParameter(int startnr);

// What the start documents of a stored starter are chosen by.
struct TStartdokumentDaten {
    QString waffe, klasse, verMsVnr, gauMsVnr;
};
// nullopt when the starter is not stored (a database error is shown).
std::optional<TStartdokumentDaten> StartdokumentDaten(const QSqlDatabase &db, int startnr, IUserDialogs &dialoge);

class TSelBoxParams {
public:
    explicit TSelBoxParams(std::function<std::optional<TStartnrWahl>()> fragen);
    void GiveStartnrParams(report::TReportQuery &query, bool &cancel);
    // Whether the user was asked in this print.
    bool Gefragt() const { return m_gefragt; }

private:
    std::function<std::optional<TStartnrWahl>()> m_fragen;
    bool m_gefragt = false;
    std::optional<TStartnrWahl> m_wahl;
};

} // namespace orvo
