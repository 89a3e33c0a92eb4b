#pragma once
// Printing as an area of the competition program: the printing module and
// its printers (a row of the start-up, kept for the run), the design list
// ("Eigene Listen"), the template library ("Reportvorlagen"), the dialog
// "Startkarten drucken", and the report nodes of the main menu that print
// straight to the preview.
#include "core/fenster/programm/kestrionkontext.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvo {

class TDruckumgebung;
class TFDesigns;
class TFIBrowser;
class TFormPrintspecs;
class TFReportvorlagen;
class TReportDesignerFormAl;

class TDruckBereich : public TBereich {
public:
    TDruckBereich();
    ~TDruckBereich() override;

    void Registrieren(TKestrionKontext &k) override;

    // Created by the start-up row "TFormPrintIt" (or when first used).
    TDruckumgebung &Druck();
    // Created when first opened.
    TFDesigns &Designs();
    TFReportvorlagen &Vorlagen();
    TFormPrintspecs &Startkarten();
    // The program's report designer, created when first used.
    TReportDesignerFormAl &Designer();
    // "Internet-Import", created when first used and kept.
    TFIBrowser &Browser();
    // The browser on a download page of the maker's server (setup.ini
    // [Internet] "Vorlagenserver"); the design it downloaded.
    std::optional<QString> Herunterladen(const QString &seitenpfad);
    // "Anmeldungs Bollette": edits the design of type "Bolette" (a new one
    // when there is none), then shows the design list.
    void Bollette();

    // "Eigene Listen": the design list, modal; the report nodes of the menu
    // are read again afterwards.
    void EigeneListen();
    // "Reportvorlagen" from the main menu: every template, the filter
    // locked, editing keeps a template's type.
    void ReportvorlagenAusMenue();
    // A report node that prints straight to the preview (AuszNodeClick).
    void AuszNodeClick(int designId);

private:
    TKestrionKontext *m_k = nullptr;
    std::unique_ptr<TDruckumgebung> m_druck;
    std::unique_ptr<TFDesigns> m_designs;
    std::unique_ptr<TFReportvorlagen> m_vorlagen;
    std::unique_ptr<TFormPrintspecs> m_startkarten;
    std::unique_ptr<TReportDesignerFormAl> m_designer;
    std::unique_ptr<TFIBrowser> m_browser;
};

} // namespace orvo
