/*
 * Runs the compaction of the member database for the member program. The main window's pending
 * input is saved, the open database is closed, and the file is compacted at its stored path; any
 * repair is reported before the program restarts. Registrieren binds this routine to the context's
 * DatenbankVerkleinern callback.
 */
#include "maintenance/fenster/mitgliederpflege.h"

#include "maintenance/verdichten.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/mitgliederdb.h"
#include "platform/sanduhr.h"

namespace orvo {

bool CompactMemberDatabase(TMitgliederKontext &k)
{
    const QString pfad = GetMemberDatabasePath();
    // What the user typed in the main window is saved first.
    if (k.FMG && !k.FMG->AllesSpeichern())
        return false;
    // Compaction works on the file itself, so the connection is closed first and only reopened on
    // a failure path below.
    if (k.DM)
        k.DM->Schliessen();
    QString fehler;
    TVerdichtung bericht;
    bool ok = false;
    {
        TSanduhr sanduhr;
        ok = CompactAccessDatabase(pfad, &fehler, &bericht);
    }
    if (!ok) {
        k.Dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        // The program goes on with the database as it was.
        if (k.DM && !k.DM->Oeffnen(pfad))
            k.Dialoge.MessageDlg(k.DM->Fehler(), MsgType::Error, mbOK);
        return false;
    }
    if (bericht.Repariert)
        k.Dialoge.MessageDlg(ReparaturBericht(bericht), bericht.Verluste.isEmpty() ? MsgType::Information : MsgType::Warning,
                             mbOK);
    k.Dialoge.MessageDlg(QStringLiteral("Erfolgreich durchgeführt. Programm wird neu gestartet"), MsgType::Information, mbOK);
    // Compaction has already succeeded here, so the result stays true even when the restart fails
    // and the database is simply reopened for the running program.
    if (!k.Neustart()) {
        k.Dialoge.MessageDlg(QStringLiteral("Das Programm kann nicht neu gestartet werden; bitte starten Sie es selbst neu."),
                             MsgType::Error, mbOK);
        if (k.DM)
            k.DM->Oeffnen(pfad);
    }
    return true;
}

void TMitgliederPflege::Registrieren(TMitgliederKontext &k)
{
    // The lambda keeps a reference to k, so the context must outlive every call of
    // DatenbankVerkleinern.
    k.DatenbankVerkleinern = [&k] { CompactMemberDatabase(k); };
}

} // namespace orvo
