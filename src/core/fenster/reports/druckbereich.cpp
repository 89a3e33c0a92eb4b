/*
 * Holds the printing area of the program. Each part is created on first access and then kept for
 * the run: the printing environment, the design list, the template dialog, the start-card dialog
 * and the report designer. `Registrieren` stores the context, and every factory later dereferences
 * it, so it must run before any accessor. It publishes the accessors as callbacks on the context,
 * binds three menu handlers and registers a start-up creator. That creator builds the printing
 * environment and routes the main window's report nodes to `AuszNodeClick`. The design list and
 * the template dialog receive the designer only as a callback, so the designer is built only when
 * one of them opens it.
 */
#include "core/fenster/reports/druckbereich.h"

#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/reports/druckumgebung.h"
#include "core/fenster/reports/tfdesigns.h"
#include "core/fenster/reports/tformprintspecs.h"
#include "core/fenster/reports/tfreportvorlagen.h"
#include "core/mainmenu/menuknoten.h"
#include "platform/paths.h"
#include "platform/sanduhr.h"
#include "shared/fenster/report/tfreportdesigner.h"

#include <QGroupBox>

namespace orvo {

TDruckBereich::TDruckBereich() = default;
TDruckBereich::~TDruckBereich() = default;

TDruckumgebung &TDruckBereich::Druck()
{
    // The setup, constants and dialogs are passed by reference to the printing environment, so the
    // context must outlive this area.
    if (!m_druck)
        m_druck = std::make_unique<TDruckumgebung>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Konstanten, m_k->Dialoge);
    return *m_druck;
}

TFDesigns &TDruckBereich::Designs()
{
    if (!m_designs) {
        // Calling `Druck()` here means that opening the design list also creates the printing
        // environment, in case the start-up row has not done so yet.
        m_designs = std::make_unique<TFDesigns>(m_k->Verbindungsquelle(), Druck().PrintIt(), m_k->Dialoge, m_k->Hauptfenster());
        // The designer is passed as a callback rather than built here, so it is created only when
        // a design is actually edited.
        m_designs->SetDesigner([this]() -> TReportDesignerFormAl & { return Designer(); });
    }
    return *m_designs;
}

TFReportvorlagen &TDruckBereich::Vorlagen()
{
    if (!m_vorlagen) {
        m_vorlagen = std::make_unique<TFReportvorlagen>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
        m_vorlagen->SetDesigner([this]() -> TReportDesignerFormAl & { return Designer(); });
    }
    return *m_vorlagen;
}

TFormPrintspecs &TDruckBereich::Startkarten()
{
    if (!m_startkarten)
        m_startkarten = std::make_unique<TFormPrintspecs>(m_k->Hauptfenster());
    return *m_startkarten;
}

TReportDesignerFormAl &TDruckBereich::Designer()
{
    if (!m_designer) {
        TDesignerUmgebung u;
        // Both callbacks read `m_k->Verbindung()` anew on each call instead of capturing one
        // connection.
        u.vorbereiten = [this](report::TReportEngine &engine) { engine.SetDatabase(m_k->Verbindung()); };
        u.datenbank = [this] { return m_k->Verbindung(); };
        // Designer previews go through the window side of the printing environment, which is
        // created on the first preview if needed.
        u.vorschau = [this](std::shared_ptr<const report::TRenderedDocument> doc, const report::TPrintOptions &druck) {
            Druck().Fenster().Vorschau(std::move(doc), druck);
        };
        m_designer = std::make_unique<TReportDesignerFormAl>(SuiteFile(QStringLiteral("QRDESIGN.INI")), std::move(u), m_k->Dialoge,
                                                             m_k->Hauptfenster());
    }
    return *m_designer;
}

void TDruckBereich::Bollette()
{
    TFDesigns &d = Designs();
    d.FormActivate();
    // `DesignMitTyp` returns 0 when no design has this type, and 0 becomes nullopt, so the
    // designer starts a new design.
    const int id = d.DesignMitTyp(QStringLiteral("Bolette"));
    d.DesignBearbeiten(id ? std::optional<int>(id) : std::nullopt);
    // The design list opens after the designer closes, whether or not the design was saved.
    EigeneListen();
}

void TDruckBereich::EigeneListen()
{
    Designs().exec();
    if (m_k->Haupt)
        m_k->Haupt->MenueAufbauen();
}

void TDruckBereich::ReportvorlagenAusMenue()
{
    TFReportvorlagen &v = Vorlagen();
    // Index 0 shows every template, and the filter is locked for the modal run. Both the lock and
    // `AusHauptmenue` are reset after `exec`, so a later caller that serves a discipline gets the
    // filter and its sort type back.
    v.SetRadioIndex(0);
    v.RadioGroup1->setEnabled(false);
    v.AusHauptmenue = true;
    v.exec();
    v.AusHauptmenue = false;
    v.RadioGroup1->setEnabled(true);
}

void TDruckBereich::AuszNodeClick(int designId)
{
    // The hourglass lasts exactly as long as the print call.
    TSanduhr sanduhr;
    Druck().PrintIt().PrintDesign(designId, true, {}, {}, {});
}

void TDruckBereich::Registrieren(TKestrionKontext &k)
{
    // This is stored first because every factory below dereferences `m_k`.
    m_k = &k;
    // The printing module lives from its row on: the program's current
    // printer and the "told once" notes hold for the run. The report nodes
    // of the main window (created by an earlier row) print through it.
    k.Start.Erzeuger(QStringLiteral("TFormPrintIt"), [this, &k] {
        Druck();
        // The main window's report nodes are routed here only when a main window exists.
        if (k.Haupt)
            k.Haupt->OnAuszNode = [this](int id) { AuszNodeClick(id); };
    });
    // These accessors are handed out as callbacks, so whichever caller reaches a part first
    // creates it.
    k.Druckmodul = [this]() -> TFormPrintIt & { return Druck().PrintIt(); };
    k.StartkartenDrucken = [this]() -> TFormPrintspecs & { return Startkarten(); };
    k.ReportvorlagenWaehlen = [this]() -> TFReportvorlagen & { return Vorlagen(); };
    k.ReportDesigner = [this]() -> TReportDesignerFormAl & { return Designer(); };
    k.Vorschauumgebung = [this]() -> TVorschauUmgebung & { return Druck().Vorschau(); };

    k.Menue.SetHandler(knoten::EigeneListen, [this] { EigeneListen(); });
    k.Menue.SetHandler(knoten::Reportvorlagen, [this] { ReportvorlagenAusMenue(); });
    k.Menue.SetHandler(knoten::AnmeldungsBollette, [this] { Bollette(); });
}

} // namespace orvo
