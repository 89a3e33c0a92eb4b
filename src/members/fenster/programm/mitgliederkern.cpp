/*
 * Sets the creators of four start-up rows (data module, main window, help window, settings) and
 * the "Grundeinstellungen" entry. The creators depend on the start table's order: the main window
 * is built on the data module already made, and the settings window takes the main window as its
 * parent. The main window's connection callbacks lead to the settings page or to the context's
 * first-display steps.
 */
#include "members/fenster/programm/mitgliederkern.h"

#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfsetup.h"
#include "members/mitgliederdb.h"
#include "platform/sql.h"
#include "shared/fenster/hilfe.h"

namespace orvo {

void TMitgliederKern::Registrieren(TMitgliederKontext &k)
{
    // Every lambda here captures the context by reference, so the context must outlive the
    // start-up and the main window's callbacks.
    k.Start.Erzeuger(QStringLiteral("TDM"), [&k] {
        k.DM = std::make_unique<TDM>();
        // Without a database the program still starts; the main window then
        // leads to the settings.
        if (!k.DM->Oeffnen(GetMemberDatabasePath()))
            k.Dialoge.MessageDlg(k.DM->Fehler(), MsgType::Error, mbOK);
        else if (k.DM->Schreibgeschuetzt())
            k.Dialoge.MessageDlg(db::SchreibschutzHinweis(k.DM->Pfad()), MsgType::Warning, mbOK);
    });
    k.Start.Erzeuger(QStringLiteral("TFMG"), [&k] {
        k.FMG = std::make_unique<TFMG>(*k.DM, k.Dialoge);
        k.FMG->NichtVerbunden = [&k] {
            if (k.Fsetup)
                k.Fsetup->Zeigen(TFsetup::SeiteVerzeichnisse);
        };
        k.FMG->Verbunden = [&k] { k.ErstesZeigen(); };
        // Handlers registered before the main window existed were only stored in the context; this
        // call puts them on the new window.
        k.MenueAnwenden();
    });
    k.Start.Erzeuger(QStringLiteral("TFHilfe"), [&k] {
        k.Hilfe = std::make_unique<TFHilfe>();
        if (k.Konstanten.ErsterStart)
            k.Hilfe->ShowTopic(kMGWillkommen);
    });
    k.Start.Erzeuger(QStringLiteral("TFsetup"), [&k] {
        k.Fsetup = std::make_unique<TFsetup>(k.Verbindungsquelle(), k.Setupdaten, k.Dialoge, k.Hauptfenster());
        k.Fsetup->Neustart = [&k] { return k.Neustart(); };
        // The shrink service is handed over only when another part has already registered it.
        if (k.DatenbankVerkleinern)
            k.Fsetup->SetzeVerkleinern(k.DatenbankVerkleinern);
        k.Fsetup->LoadMemberSettings();
    });
    k.SetzeMenueHandler(mgmenue::Grundeinstellungen, [&k] {
        if (k.Fsetup)
            k.Fsetup->Zeigen(TFsetup::SeiteVerzeichnisse);
    });
}

} // namespace orvo
