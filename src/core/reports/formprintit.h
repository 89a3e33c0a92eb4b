#pragma once
// The printing module: prints, previews or exports the stored document
// designs of table qrdesigns for the other parts of the program (start
// tickets, championship cards, age and participation lists, the result
// protocol, the reports of the main menu and of the starter list, the
// target barcode sheet).
//
// Every operation finds its design, loads it into a report engine of its
// own, lets the caller fill the parameters of the design's queries, and
// prints, previews or writes the result. The engine lives as long as the
// operation: no caller's method outlives the operation that received it,
// also when the operation ends by an exception. Nothing of the designer is
// touched.
#include "core/reports/designstore.h"
#include "platform/report/reportengine.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvo {

class IUserDialogs;
struct TSetupdat;
class TDruckerwahl;

// The caller's events of one operation (each may be empty).
using TGiveParamsEvent = report::TGiveParamsEvent;
using TBeforeOpenEvent = std::function<void(report::TReportQuery &query)>;
using TAfterLoadedEvent = std::function<void(report::TReportEngine &engine)>;

// Where the printing module's previews go (the preview windows).
class TVorschauAnzeige {
public:
    virtual ~TVorschauAnzeige() = default;
    // While a preview's pages are laid out (after the parameters were asked).
    virtual void VorschauFortschritt(int /*pages*/, int /*percent*/) {}
    // Shows the preview of a rendered document; `druck` says where its
    // "Drucken" prints.
    virtual void Vorschau(std::shared_ptr<const report::TRenderedDocument> document, const report::TPrintOptions &druck) = 0;
    // The layout of a preview failed or was cancelled after it had begun.
    virtual void VorschauAbgebrochen() {}
};

enum class TDruckErgebnis {
    KeinDesign,     // no (or no unique) design: the user was told, or nothing happens
    Abgebrochen,    // the caller's parameter method cancelled: no output
    Vorschau,       // the preview was shown
    Gedruckt,       // the job is with the printer
    Geschrieben,    // the file was written
    Fehler,         // loading, rendering or output failed: the user was told
};

// Output of the operations that take a kind: 0 preview, 1 print, 2 RTF file,
// 3 text file.
enum TDruckArt { DruckVorschau = 0, DruckDrucken = 1, DruckRtf = 2, DruckText = 3 };

class TFormPrintIt {
public:
    // Messages go to `dialoge`, previews to `vorschau`.
    TFormPrintIt(std::function<QSqlDatabase()> db, const TSetupdat &setup, TDruckerwahl &drucker, IUserDialogs &dialoge,
                 TVorschauAnzeige &vorschau);

    // Start ticket: in festival mode the design of the weapon and class
    // (table bouletten) on the ticket printer and bin; otherwise the first
    // design of type "Bolette" on the program's current printer.
    TDruckErgebnis PrintBolette(const QString &waffe, const QString &klasse, const TGiveParamsEvent &params, bool preview);
    // Championship cards (options VKARTE, GKARTE): the design's saved
    // printer when it names one, else the card printer and bin.
    TDruckErgebnis PrintClubCard(bool preview, const TGiveParamsEvent &params);
    TDruckErgebnis PrintGauCard(bool preview, const TGiveParamsEvent &params);
    // Lists of options ALTERSLIST, VBETEILIG, GBETEILIG; no parameter method.
    TDruckErgebnis PrintAgeList(bool preview);
    TDruckErgebnis PrintClubParticipation(bool preview);
    TDruckErgebnis PrintGauParticipation(bool preview);
    // Option ERGPROT; kind 0 preview, 1 print, 2 RTF into the file as named.
    // Without exactly one design nothing happens.
    TDruckErgebnis PrintResultProtocol(int kind, const QString &fileName);
    // The named option; kind 0 preview, 1 print, 2 RTF, 3 text into the
    // file as named.
    TDruckErgebnis PrintByOption(int kind, const QString &option, const QString &fileName);
    // One design of qrdesigns by its id.
    TDruckErgebnis PrintDesign(int qrdId, bool preview, const TAfterLoadedEvent &afterLoaded,
                               const TBeforeOpenEvent &beforeOpen, const TGiveParamsEvent &params);
    // The one design of type "Scheibenbarcode", printed directly.
    TDruckErgebnis PrintTargetBarcode(const TGiveParamsEvent &params);
    // A design the caller holds (the design of a discipline's print
    // definition) under its name, previewed or printed on the design's saved
    // printer, else the current one; `afterLoaded` offers the caller's
    // datasets.
    TDruckErgebnis PrintHeldDesign(const QByteArray &design, const QString &name, bool preview,
                                   const TAfterLoadedEvent &afterLoaded);

    // The report variables "ANZGOLD", "ANZSilber", "ANZBRONZE" (names
    // compared exactly). Nothing counts them: designs print 0.
    int AnzGold = 0;
    int AnzSilber = 0;
    int AnzBronze = 0;

    // Notes of the last run (expression and script errors, with element
    // names); they are shown to the user after the output.
    const QStringList &LetzteHinweise() const { return m_hinweise; }

    static QString KeineBoulette() { return QStringLiteral("Keine Boulette für diese Waffe und Klasse!"); }
    static QString KeineVereinskarte() { return QStringLiteral("Keine Vereinsmeisterschaftskartenvorlage!"); }
    static QString KeineGaukarte() { return QStringLiteral("Keine Gaumeisterschaftskartenvorlage!"); }
    static QString KeineAltersliste() { return QStringLiteral("Kein Report für Altersliste!"); }
    static QString KeineVereinsbeteiligung() { return QStringLiteral("Kein Report für Vereinsbeteiligung!"); }
    static QString KeineGaubeteiligung() { return QStringLiteral("Kein Report für Gaubeteiligung!"); }
    static QString KeinBarcode() { return QStringLiteral("Keine Barcodevorlage!"); }
    static QString KeineVorlage(const QString &option) { return QStringLiteral("Keine Vorlage \"%1\"!").arg(option); }
    static QString KeinReport(int id) { return QStringLiteral("Der Report Nr. %1 ist nicht vorhanden!").arg(id); }
    // A document that did not reach the printer, by its name, and why.
    static QString NichtGedruckt(const QString &name, const QString &grund)
    {
        return QStringLiteral("Der Report \"%1\" kann nicht gedruckt werden: %2").arg(name, grund);
    }

private:
    enum class TAusgabe { Vorschau, Drucken, Rtf, Text };
    // Where a job prints.
    enum class TDruckerQuelle {
        Aktuell,          // the program's current printer
        Design,           // the design's saved printer, else the current one
        DesignOderFest,   // the design's saved printer, else the preset one
        Fest,             // the preset printer and bin
    };
    struct TAuftrag {
        TQrDesign design;
        TAusgabe ausgabe = TAusgabe::Vorschau;
        QString datei;
        TGiveParamsEvent params;
        TBeforeOpenEvent beforeOpen;
        TAfterLoadedEvent afterLoaded;
        TDruckerQuelle quelle = TDruckerQuelle::Aktuell;
        QString drucker, schacht;   // the preset printer and bin
    };

    TDruckErgebnis Ausfuehren(TAuftrag auftrag);
    void Information(const QString &text);
    void Fehler(const QString &text);
    report::TPrintOptions DruckOptionen(const TAuftrag &auftrag, const report::TReport &report);
    std::vector<TQrDesign> Designs(const QString &sql, const std::vector<std::pair<QString, QVariant>> &parameter);
    std::vector<TQrDesign> OptionDesigns(const QString &option);
    TDruckErgebnis NachOption(const QString &option, bool preview, const QString &fehlt, const TGiveParamsEvent &params,
                              bool karte);

    std::function<QSqlDatabase()> m_db;
    const TSetupdat &m_setup;
    TDruckerwahl &m_drucker;
    IUserDialogs &m_dialoge;
    TVorschauAnzeige &m_ui;
    QStringList m_hinweise;
};

} // namespace orvo
