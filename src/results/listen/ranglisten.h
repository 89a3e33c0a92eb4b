#pragma once
// The result lists, certificates and special lists of the disciplines: the
// print definitions of one kind (table Wettb_Druck_def with its discipline),
// and their output with the ranking the evaluation wrote (Raenge) - on the
// printer, in the preview, or as PDF or RTF file named by the definition's
// export name. TFRanglisten binds its list and buttons to this class; the
// sorting form previews a discipline's lists through it.
//
// Every design sees the definition row as dataset "ADS1" and the ranking of
// its discipline (rank order, with the starters' names and club short name)
// as "AQRaenge".
#include "platform/dialogs.h"
#include "platform/report/reportdata.h"
#include "shared/help.h"
#include "shared/report/reportdesigner.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvo {

struct TKirmoConsts;
struct TSetupdat;
class TFormPrintIt;

// Kinds of lists the form shows.
enum TListenart { ListenartErgebnis = 0, ListenartUrkunde = 1, ListenartSonder = 2 };
// Output of ListeDrucken.
enum TListenModus { ModusDrucken = 0, ModusVorschau = 1, ModusPdf = 2, ModusRtf = 3 };

inline const QString kTextKeinExportname =
    QStringLiteral("Speicherung ist nicht möglich. Legen Sie zuerst einen Export-Dateinamen fest");
inline const QString kHilfeErgebnisliste = HelpId("Auswertung_Ergebnisliste");

// The heading of a kind ("Ergebnislisten", "Urkunden", "Sonderlisten").
QString ListenartTitel(int listenart);
// The definition types a kind lists ("L" and "M" for result lists ...).
QStringList ListenartTypen(int listenart);

// Where an export goes. The stored names come from Windows: backslashes are
// folder separators. A name with a drive letter ("C:\Listen\a.pdf") is taken
// as stored paths of the suite are (the part below the drive, in the suite
// folder); a network name ("\\server\share\a.pdf") is the absolute path
// "/server/share/a.pdf" (where the share is mounted by its name); every
// other name lies below the export folder, a leading separator dropped.
// Empty for an empty name.
QString ListenExportName(const QString &expfilename, const QString &exportverzeichnis);

// The print definitions of one discipline, as the sorting form's preview
// menu offers them ("Liste: ", "Urkunde: ", ... + title), in key order.
struct TListenDefinition {
    int wbdId = 0;
    QString typ;
    QString titel;
    QString Text() const;
};
std::vector<TListenDefinition> DruckdefinitionenDerDisziplin(const QSqlDatabase &db, int wbId);
inline const QString kTextKeinEintrag = QStringLiteral("Kein Eintrag ausgewählt (Err: 1303)");
inline const QString kTextKeineDruckdefinition = QStringLiteral("Keine Erglisten, Urkunden usw. festgelegt. (Err: 1304)");

struct TListenEintrag {
    int wbdId = 0;           // the definition's key
    int wbId = 0;            // its discipline
    QString titel;           // discipline title + " (" + definition title + ")"
    QString sortierung;      // the discipline's sort code
    QString typ;             // the definition's type letter
    bool markiert = false;
    // 5 for team lists (type K, M, N), else 8 (images of the program).
    int Bild() const;
    // Pistol lists are shown in red.
    bool Rot() const { return titel.contains(QLatin1String("LP")); }
};


class TRanglisten {
public:
    // `druckmodul` prints and previews; `setup` gives the export folder and
    // the switch that opens exported files (which the form's check box
    // changes); `konstanten` takes the preview's proposed export name.
    TRanglisten(std::function<QSqlDatabase()> verbindung, TSetupdat &setup, TKirmoConsts &konstanten,
                std::function<TFormPrintIt &()> druckmodul, IUserDialogs &dialoge);

    int Listenart = ListenartErgebnis;
    QString Panel1() const { return ListenartTitel(Listenart); }

    // Reloads the definitions of the kind, by discipline title (nothing
    // ticked); a database error is told.
    void ARefreshExecute();
    std::vector<TListenEintrag> &Eintraege() { return m_eintraege; }
    const std::vector<TListenEintrag> &Eintraege() const { return m_eintraege; }
    // The selected item (-1: none).
    int Ausgewaehlt = -1;

    // Ticks every list of a discipline.
    void ListenDerDisziplinMarkieren(int wbId);
    void AlleMarkieren(bool markiert);

    // Output of the ticked lists in list order (the selected one when none
    // is ticked; nothing without either). Each list stands on its own: one
    // that fails or cannot be exported is told and the next one follows.
    void ListenAusgeben(int modus);
    // One definition by its key; false when nothing was put out (missing
    // definition, no export name, a failure that was told).
    bool ListeDrucken(int modus, int wbdId);

    // While output runs the form's activation does not reload the list.
    bool AktivierungAbgehaengt() const { return m_abgehaengt > 0; }
    class TAbhaengen {
    public:
        explicit TAbhaengen(TRanglisten &r) : m_r(r) { ++m_r.m_abgehaengt; }
        ~TAbhaengen() { --m_r.m_abgehaengt; }
        TAbhaengen(const TAbhaengen &) = delete;
        TAbhaengen &operator=(const TAbhaengen &) = delete;
    private:
        TRanglisten &m_r;
    };

    // "Exportfile öffnen": the setting in memory.
    bool ExportOeffnen() const;
    void SetExportOeffnen(bool oeffnen);
    // Opens an exported file (the desktop's opener unless replaced).
    std::function<void(const QString &datei)> DateiOeffnen;

    // The wizard context of a definition ("Liste bearbeiten": the discipline's
    // title and sort code, the list type and team flag, the team size of a
    // team list, whether a final follows, and whether the first shooting
    // type measures tenth rings with its series count); nullopt when the
    // definition is missing.
    std::optional<TWizardKontext> WizardKontext(int wbdId) const;
    // The design bytes of a definition, and storing them back.
    std::optional<QByteArray> Design(int wbdId) const;
    void DesignSpeichern(int wbdId, const QByteArray &design);

    // The datasets a definition's design sees ("ADS1", "AQRaenge");
    // nullopt when the definition is missing.
    std::optional<std::vector<std::shared_ptr<report::TReportDataset>>> Datensaetze(int wbdId, QString *fehler) const;

private:
    struct TDefinition {
        int wbdId = 0;
        int wbId = 0;
        QString titel;
        QString expfilename;
        QByteArray report;
    };
    std::optional<TDefinition> Definition(int wbdId) const;
    bool Exportieren(int modus, const TDefinition &d);

    std::function<QSqlDatabase()> m_verbindung;
    TSetupdat &m_setup;
    TKirmoConsts &m_konstanten;
    std::function<TFormPrintIt &()> m_druckmodul;
    IUserDialogs &m_dialoge;
    std::vector<TListenEintrag> m_eintraege;
    int m_abgehaengt = 0;
};

} // namespace orvo
