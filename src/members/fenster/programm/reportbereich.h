#pragma once
// Printing in the member program: every print and preview shows a report
// design of the member database's qrdesigns through the printing module;
// the preview windows, the printers and the exports are those of the suite.
// The design list "Reports" with the program's one report designer, the
// print drop-downs, the mandate entries of "Abrechnung" and the mandate
// designs installed when the main window first shows.
#include "members/fenster/programm/mitgliederkontext.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvo {

struct TSetupdat;
class TDruckumgebung;
class TFIBrowser;
class TReportDesignerFormAl;
namespace mg {
class TFDesigns;
}

class TReportBereich : public TMitgliederBereich {
public:
    TReportBereich();
    ~TReportBereich() override;
    void Registrieren(TMitgliederKontext &k) override;

    // The previews, the printers and the printing module (created when
    // first used).
    TDruckumgebung &Druck();
    // The program's one report designer (created when first used).
    TReportDesignerFormAl &Designer();
    // "Reports" (created when first opened).
    mg::TFDesigns &Designs();
    // "Internet-Import" (created when first used and kept).
    TFIBrowser &Browser();
    // The browser on a design page of the maker's server (setup.ini
    // [Internet] "Vorlagenserver"); the design it downloaded.
    std::optional<QString> Herunterladen(const QString &seitenpfad);
    // Shows the preview of the design with this id.
    void DesignZeigen(int qrdId);
    // The preview as a modal window: returns once the user has closed it.
    void DesignZeigenAbwarten(int qrdId);
    // Shows the preview of the design with this title (the lowest id of
    // several); a missing one is told. False when none was shown.
    bool TitelZeigen(const QString &titel);
    // The designs of a print group; an empty group is told.
    std::vector<TDesignEintrag> Gruppe(const QString &gruppe);
    // Imports the mandate designs from their files in `ordner` when the
    // database has no design of their title.
    void MandateEinrichten(const QString &ordner);

private:
    bool Verbunden() const;

    TMitgliederKontext *m_k = nullptr;
    std::unique_ptr<TSetupdat> m_setup;
    std::unique_ptr<TDruckumgebung> m_druck;
    std::unique_ptr<TReportDesignerFormAl> m_designer;
    std::unique_ptr<mg::TFDesigns> m_designs;
    std::unique_ptr<TFIBrowser> m_browser;
};

} // namespace orvo
