#pragma once
// The league program Falkett: owns its settings and windows, creates them in
// the program's fixed order and wires the frame's commands.
#include "league/heimmannschaften.h"
#include "league/setupdaten.h"
#include "platform/dialogs.h"
#include "shared/device/kalvoeinstellung.h"
#include "platform/report/reportprinter.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "shared/kirmoconsts.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace orvo {
class IRMEinstellungen;
class TDruckerwahl;
class TFDiagramm;
class TFHilfe;
class TFRMAnsteuerung;
class TFormKalvoeinstellung;
class TFormRinglesen;
class TSchussArray;
class TZielscheibe;
} // namespace orvo

namespace orvo::liga {

class TAboutBox;
class TFEinstellung;
class TFGast;
class TFormsetupAuswertung;
class TMailPasswort;
class TMainForm;
class TMDIChild;
class TWettkampfFenster;

// One row of the creation order: the class and what creates it; a row without
// a creator is made when it is first used (the reading window with its shot
// sheet and diagram, the entry and protocol windows).
struct TErzeugung {
    QString Klasse;
    std::function<void()> Erzeugen;
};

class TFalkettProgramm {
public:
    // The settings files live in `ordner` (the suite folder); every question
    // and message goes through `dialoge`.
    TFalkettProgramm(QString ordner, IUserDialogs &dialoge);
    ~TFalkettProgramm();

    // The creation order.
    std::vector<TErzeugung> Erzeugungsreihenfolge();
    // Creates everything in order and shows the frame maximised.
    void Start();

    // The printers of the protocols (tests hand in their own before the
    // first print; otherwise the system's).
    void SetDrucker(std::unique_ptr<report::TPrinterAccess> drucker);

    // A new match window in the frame (not yet holding a match).
    TMDIChild *NeuesWettkampfFenster();
    // "Ö&ffnen" and the recent entries: a file open in a window already is
    // refused with a message (paths compared as the file system resolves
    // them); otherwise a window asks for its display and loads the file.
    TMDIChild *WettkampfOeffnen(const QString &pfad);
    // Whether a match window other than `fenster` holds the file at `pfad`
    // (the same file, however its path is written).
    bool InAnderemFenster(const QString &pfad, const TWettkampfFenster *fenster) const;

    // Shows a topic of the program's help (the help window is made on first use).
    void HilfeZeigen(const QString &topicId);

    tSetupdaten &Einstellungen() { return m_einstellungen; }
    QString EinstellungsDatei() const { return m_einstellungsDatei; }
    const THeimmannschaften &Heimmannschaften() const { return m_heimmannschaften; }
    const TKirmoConsts &Konstanten() const { return m_konstanten; }

    TMainForm *MainForm() const { return m_mainForm.get(); }
    TFormsetupAuswertung *FormsetupAuswertung() const { return m_setup.get(); }
    TAboutBox *AboutBox() const { return m_about.get(); }
    TFEinstellung *FEinstellung() const { return m_einstellung.get(); }
    TFormKalvoeinstellung *FormKalvoeinstellung() const { return m_kalvo.get(); }
    TFGast *FGast() const { return m_gast.get(); }
    TFRMAnsteuerung *FRMAnsteuerung() const { return m_ansteuerung.get(); }
    TFHilfe *Hilfe() const { return m_hilfe.get(); }
    // The reading window of the match windows (made on first use), with its
    // shot sheet ("Schußbild") and diagram ("Statistik").
    TFormRinglesen &Ringlesefenster();
    // The diagram window of "Statistik" (made on first use, a window of the
    // reading window's).
    TFDiagramm &Diagramm();
    // The password store of the SMTP login.
    TMailPasswort &MailPasswort() { return *m_mailPasswort; }
    // Certificates the e-mail window trusts in place of the system's (tests).
    void SetMailCaDatei(const QString &datei) { m_mailCaDatei = datei; }

private:
    void ErzeugeMainForm();
    void ErzeugeSetup();
    void ErzeugeEinstellung();
    void ErzeugeKalvo();
    void ErzeugeAnsteuerung();
    void WettkampfBefehleGeben();
    TVorschauUmgebung &Vorschau();
    // "Anzeige in Zehntelringe?": the display format of a match window.
    QString AnzeigeFragen();
    void FensterSchliessen(TMDIChild *fenster);
    void EmailSenden(const QString &datei, QWidget *eltern);
    void Schussblatt(const TSchussArray &schuesse, const QString &namenszeile, int scheibentyp);
    void Statistik(const TSchussArray &schuesse, const QString &namenszeile, const TZielscheibe &ziel, bool mittelpunkt);

    QString m_ordner;
    IUserDialogs &m_dialoge;
    QString m_einstellungsDatei;
    TKirmoConsts m_konstanten;
    TKalvoeinstellungHinweis m_kalvoHinweis;   // the league mode never refuses a machine
    tSetupdaten m_einstellungen;
    THeimmannschaften m_heimmannschaften;
    QString m_exportOrdner;   // where the last export went
    // Printing of the protocols: the printers (made on first use) and what
    // every preview receives.
    std::unique_ptr<report::TPrinterAccess> m_drucker;
    std::unique_ptr<TDruckerwahl> m_druckerwahl;
    TVorschauUmgebung m_vorschau;
    QString m_exportOeffnen = QStringLiteral("0");
    QString m_exportVorgabe;
    QString m_letzterExport;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TFormsetupAuswertung> m_setup;
    std::unique_ptr<TAboutBox> m_about;
    std::unique_ptr<TFEinstellung> m_einstellung;
    std::unique_ptr<TFormKalvoeinstellung> m_kalvo;
    std::unique_ptr<TFGast> m_gast;
    std::unique_ptr<IRMEinstellungen> m_rmEinstellungen;
    std::unique_ptr<TFRMAnsteuerung> m_ansteuerung;
    std::unique_ptr<TFormRinglesen> m_ringlesen;
    std::unique_ptr<TFDiagramm> m_diagramm;   // before the reading window it belongs to
    std::unique_ptr<TMailPasswort> m_mailPasswort;
    QString m_mailCaDatei;
    std::unique_ptr<TFHilfe> m_hilfe;
};

} // namespace orvo::liga
