#pragma once
// Printing in the competition program: the printers, the program's current
// printer, what every preview receives, the window side of the printing
// module (messages, preview windows) and the printing module itself. The
// program owns one and hands its parts to the windows that print.
#include "core/reports/formprintit.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "shared/preview/druckerwahl.h"

#include <QPointer>

#include <memory>

namespace orvo {

class IUserDialogs;
struct TKirmoConsts;
struct TSetupdat;

// Previews as preview windows. A preview opened from a modal window belongs
// to it, so that the user can work in it.
class TDruckFenster : public TVorschauAnzeige {
public:
    explicit TDruckFenster(TVorschauUmgebung &umgebung) : m_umgebung(umgebung) {}

    void VorschauFortschritt(int pages, int percent) override;
    void Vorschau(std::shared_ptr<const report::TRenderedDocument> document, const report::TPrintOptions &druck) override;
    void VorschauAbgebrochen() override;

    // The preview opened last (while it is open).
    TPreviewForm *LetzteVorschau() const { return m_letzte; }
    // Previews opened while this is set are application modal (a caller
    // that waits until the user has closed the preview).
    bool Modal = false;

private:
    TPreviewForm *Neu();

    TVorschauUmgebung &m_umgebung;
    QPointer<TPreviewForm> m_offen;    // opened while the pages are laid out
    QPointer<TPreviewForm> m_letzte;
};

class TDruckumgebung {
public:
    // `setup`, `konstanten` and `dialoge` must outlive this object (the
    // preview's "Exportfile öffnen" changes setup.ExportOeffnen in memory,
    // its export clears konstanten.ExportDateiVorgabe); `drucker` replaces
    // the system's printers (tests).
    TDruckumgebung(std::function<QSqlDatabase()> db, TSetupdat &setup, TKirmoConsts &konstanten, IUserDialogs &dialoge,
                   std::unique_ptr<report::TPrinterAccess> drucker = nullptr);

    TFormPrintIt &PrintIt() { return *m_printIt; }
    TDruckerwahl &Druckerwahl() { return *m_wahl; }
    TVorschauUmgebung &Vorschau() { return m_vorschau; }
    TDruckFenster &Fenster() { return *m_fenster; }

private:
    std::unique_ptr<report::TPrinterAccess> m_drucker;
    std::unique_ptr<TDruckerwahl> m_wahl;
    TVorschauUmgebung m_vorschau;
    std::unique_ptr<TDruckFenster> m_fenster;
    std::unique_ptr<TFormPrintIt> m_printIt;
};

} // namespace orvo
