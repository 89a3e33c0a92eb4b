/*
 * Runs a final in two steps. A selection dialog, kept in its own scope, yields the chosen
 * discipline. Then the target type named by that discipline is resolved and the final window opens
 * modally. Cancelling, an empty list or an unknown target type end the call without opening the
 * final.
 */
#include "results/fenster/finale/finalestarten.h"

#include "results/fenster/finale/tffinalauswahl.h"
#include "results/fenster/finale/tffinale.h"
#include "results/finale/finaldaten.h"

#include <QScreen>

#include <algorithm>

namespace orvo {

void FinaleStarten(bool rangliste, std::function<QSqlDatabase()> verbindung, TFRMAnsteuerung &treiber,
                   IUserDialogs &dialoge, QWidget *parent)
{
    TFinalAuswahl auswahl(verbindung, dialoge);
    TFinalDisziplin disziplin;
    {
        TFFinalauswahl fenster(auswahl, dialoge, parent);
        // When Fuellen returns false, exec is never reached.
        if (!fenster.Fuellen() || fenster.exec() != QDialog::Accepted || !fenster.Gewaehlt())
            return;
        disziplin = *fenster.Gewaehlt();
    }
    const std::optional<int> typ = FinalScheibentyp(disziplin.Scheibentypname);
    if (!typ) {
        dialoge.MessageDlg(kMeldungUngueltigerScheibentyp, MsgType::Error);
        return;
    }
    TFinale finale(verbindung, dialoge, disziplin);
    TFFinale fenster(finale, treiber, dialoge, parent);
    if (const QScreen *schirm = fenster.screen()) {
        const QRect frei = schirm->availableGeometry();
        // Only shrinks the window, never enlarges it, so it fits the screen's free area.
        fenster.resize(std::min(fenster.width(), frei.width()), std::min(fenster.height(), frei.height()));
    }
    fenster.Oeffnen(FinalGeraeteeinstellung(*typ), rangliste);
    fenster.exec();
}

} // namespace orvo
