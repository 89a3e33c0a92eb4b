#pragma once
// What the competition program owns and hands to its areas: the dialogs,
// the settings objects, the shared constants, the data modules, the main
// window, and the two registers in which each area puts its start-up rows
// and its menu handlers. One object per program run (apps/kestrion); areas
// keep a reference and create their own windows when first opened.
//
//   class TMeinBereich : public TBereich {
//   public:
//       void Registrieren(TKestrionKontext &k) override {
//           k.Menue.SetHandler(knoten::Klassen, [this, &k] { klassen(k).exec(); });
//       }
//   private:
//       TFKlassen &klassen(TKestrionKontext &k) {
//           if (!m_klassen)
//               m_klassen = std::make_unique<TFKlassen>(k.Verbindungsquelle(), k.Dialoge, k.Hauptfenster());
//           return *m_klassen;
//       }
//       std::unique_ptr<TFKlassen> m_klassen;   // created when first opened
//   };
#include "core/mainmenu/menumodel.h"
#include "core/settings/setupdat.h"
#include "core/startup/startupsequence.h"
#include "platform/dialogs.h"
#include "shared/kirmoconsts.h"

#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace orvo {

class TDMWK;
class TDam1;
class TDMReport;
class TFHaupt;
class TFormPrintIt;
class TFormPrintspecs;
class TFReportvorlagen;
class TReportDesignerFormAl;
class TVorabVerbindung;
struct TVorschauUmgebung;

struct TKestrionKontext {
    explicit TKestrionKontext(IUserDialogs &dialoge);
    ~TKestrionKontext();
    TKestrionKontext(const TKestrionKontext &) = delete;
    TKestrionKontext &operator=(const TKestrionKontext &) = delete;

    // How everything asks and tells the user.
    IUserDialogs &Dialoge;
    // The settings of the event and of this PC ("setup.ini"), loaded by the
    // settings row of the start-up.
    TSetupdat Setupdat;
    // Display and device settings ("setup.ini").
    tSetupdatausw Setupdatausw;
    // Work and install folders, first-start flag, export name.
    TKirmoConsts Konstanten;

    // The rows of the start-up table; each area sets the creators of its rows.
    TStartRegister Start;
    // The menu nodes' handlers; each area sets those of its nodes
    // (core/mainmenu/menuknoten.h).
    TMenuModel Menue;

    // The data modules and the main window (rows of the core area).
    std::unique_ptr<TDMWK> DMWK;
    std::unique_ptr<TDam1> Dam1;
    std::unique_ptr<TDMReport> DMReport;
    std::unique_ptr<TFHaupt> Haupt;
    // The database opened beside the start, taken over by the settings row
    // when it opens the same file (none in a run that did not start it).
    std::unique_ptr<TVorabVerbindung> Vorab;

    // The open competition database (invalid while none is open).
    QSqlDatabase Verbindung() const;
    // The same as a function, for logic classes that keep it.
    std::function<QSqlDatabase()> Verbindungsquelle() const;
    // The parent of the program's windows (the main window once it exists).
    QWidget *Hauptfenster() const;

    // Services one area offers the others; set by the offering area, empty
    // while it has not registered.
    // The club selection searching a club number; the chosen number.
    std::function<std::optional<QString>(const QString &aktuell)> VereinsnummerWaehlen;
    // The printing module: prints, previews and exports the stored designs
    // (printing area).
    std::function<TFormPrintIt &()> Druckmodul;
    // "Startkarten drucken": the start documents to print for a starter
    // (printing area).
    std::function<TFormPrintspecs &()> StartkartenDrucken;
    // "Reportvorlagen": the template library a print definition takes its
    // design from (printing area).
    std::function<TFReportvorlagen &()> ReportvorlagenWaehlen;
    // The program's one report designer ("Report"); each caller binds it to
    // its own field before it shows it (printing area).
    std::function<TReportDesignerFormAl &()> ReportDesigner;
    // What a preview of the program receives: the printers, the current
    // printer, the export settings (printing area).
    std::function<TVorschauUmgebung &()> Vorschauumgebung;
};

// An area of the program: registers its start-up rows and menu handlers and
// owns its windows. The program keeps its areas for its whole run and
// destroys them before the context.
class TBereich {
public:
    virtual ~TBereich() = default;
    virtual void Registrieren(TKestrionKontext &k) = 0;
};

} // namespace orvo
