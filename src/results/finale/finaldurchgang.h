#pragma once
// TFinalDurchgang: the final window without its window. It keeps the state
// of a final (Finalstatus, Finalschuss, the status bar, the page shown, the
// rows in the page's order) and runs a pass: one final shot read from the
// machine for every lane in lane order.
//
// A pass is a plain state machine over the driver's signals and the
// driver's caller deadline: nothing waits in a loop, every wait ends with a
// skip of the lane or the closing of the window, and the window stays
// responsive.
//
//   Kalvo machines (device types 0-2): the settings string at the start and
//   again before every further lane; per lane "WSC=n" (insert the target),
//   "STA" (evaluating), the shot "SCH=..." and the end of the series. A shot
//   to check is confirmed with "S=1;0;8000;U". A skipped lane gets "ABR".
//   TQ 600 (types 3, 5) and RIKA (type 4): one block per lane, 2 s pause
//   after each; RIKA first gets ESC "S1" CR and ESC "Z3" CR.
// Each lane read stores its final shots 1..k (TFinale::SchuesseSpeichern);
// after the last lane a pause of 3 s, then the ranking page with the
// shoot-off check.
#include "platform/dialogs.h"
#include "results/finale/finaldaten.h"
#include "shared/device/rmeinstellung.h"
#include "shared/targets/schuss.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace orvo {

class TFRMAnsteuerung;
class TZielscheibe;

// Texts of the final window.
inline const QString kTextFinalteilnehmerErmitteln = QStringLiteral("Finalteilnehmer ermitteln");
inline const QString kTextDurchgangFertig = QStringLiteral("Durchgang fertig");
inline const QString kTextFinaleBeendet = QStringLiteral("Finale beendet: alle zehn Finalschüsse sind gelesen");
inline const QString kFrageZehnterNochmal =
    QStringLiteral("Alle zehn Finalschüsse sind gelesen. Den 10. Finalschuss noch einmal lesen?");
inline const QString kMeldungSchussUnlesbar =
    QStringLiteral("Die Schussmeldung des Ringlesegeräts ist nicht lesbar (\"%1\"). Der Stand %2 bekommt in diesem "
                   "Durchgang keinen Schuss; tragen Sie ihn bei Bedarf auf der Seite \"Manuell\" ein.");
inline const QString kMeldungScheibeUnbekannt = QStringLiteral("Die Scheibe des Finales ist nicht bekannt.");
inline const QString kKommandoPruefschuss = QStringLiteral("S=1;0;8000;U");

// The pages of the window.
enum class TFinalSeite { Auswertung, Rangliste, Manuell };

// One item "SCH=n;ring;teiler;winkel;status" of a machine message as the
// final reads it: every field must be readable (false and the reason
// otherwise); the angle is taken as it comes; a ring of 0 or less gives the
// target's teiler of ring 0 and angle 45. Status "G" 1, "K" 21, "U" 53.
bool FinalSchussAuswerten(const QString &item, TSchuss &schuss, float teilerRingNull);

class TFinalDurchgang : public QObject {
    Q_OBJECT
public:
    // Rows, driver, target and dialogs stay the caller's and outlive this object.
    TFinalDurchgang(TFinale &finale, TFRMAnsteuerung &treiber, TZielscheibe &scheibe, IUserDialogs &dialoge,
                    QObject *parent = nullptr);
    ~TFinalDurchgang() override;

    // The machine settings of the final (one shot, tenths, its target).
    TRMEinstellung Geraeteeinstellung;

    // Opening: the rows are read, "Finalschuss" continues after the highest
    // final shot held, Finalstatus 1, the protocol of the configured machine.
    void Aktivieren();
    // A click on the status bar's action panel.
    void StatusKlick();
    // "Finalteilnehmer ermitteln" (menu and status bar).
    void FinalteilnehmerErmitteln();
    // The user changes the page: "Rangliste" re-sorts by total and checks
    // for a shoot-off, "Auswertung" and "Manuell" sort by lane, and
    // "Auswertung" starts a pass.
    void SeiteWechseln(TFinalSeite seite);
    // One pass for the final shot "Finalschuss".
    void Start1Click();
    // The "Finalschuss" box (1..10).
    void SetFinalschuss(int k);
    // Closing: `ueberMenue` ("Schließen") ends the final; any closing ends a
    // running pass at once and stops the machine.
    void Schliessen(bool ueberMenue);
    // The rows were changed on the "Manuell" page: read again.
    void ZeilenNeuLesen();

    // Carries out what is due now (also called by the own timer).
    void Poll();

    // --- what the window shows -------------------------------------------------------
    int Finalstatus() const { return m_finalstatus; }
    int Finalschuss() const { return m_finalschuss; }
    bool FinalLaeuft() const { return m_laeuft; }
    TFinalSeite Seite() const { return m_seite; }
    const std::vector<TFinalZeile> &Zeilen() const { return m_zeilen; }
    // The row the data-aware boxes show (-1: none).
    int AktuelleZeile() const { return m_aktuelleZeile; }
    void SetAktuelleZeile(int zeile);
    const QString &Panel0() const { return m_panel0; }   // progress
    const QString &Panel1() const { return m_panel1; }   // the action a click performs
    const QString &Panel2() const { return m_panel2; }   // protocol status
    const QString &Name() const { return m_name; }       // name panel above the target
    const QStringList &Memo() const { return m_memo; }   // ring values of the lane shown
    bool TQModus() const { return m_tqModus; }
    bool RikaModus() const { return m_rikaModus; }
    bool StandUebergehen() const { return m_standUebergehen; }
    bool FinalBeenden() const { return m_finalBeenden; }

signals:
    // Something the window shows changed.
    void Geaendert();
    // The page to show changed (the pass switches pages).
    void SeiteGeaendert(orvo::TFinalSeite seite);

private:
    enum class Phase {
        Ruhe,
        Start,           // the machine is being started
        WarteMeldung,    // Kalvo: the lane's first message (normally "WSC=")
        WarteSTA,        // Kalvo: the target is to be inserted
        WarteSchuss,     // Kalvo: the shot message
        WarteSerienende, // Kalvo: the message after the shot
        WarteBlock,      // TQ 600 / RIKA: one block
        PauseBlock,      // 2 s after a block
        PauseEnde,       // 3 s after the last lane
    };

    void Lesen(TFinalOrdnung ordnung);
    void StartBeendet(bool ok);
    void MeldungEmpfangen(const QString &meldung);
    void BlockGelesen(bool ok);
    void KommandoBeendet(const QString &kommando, bool ok);
    void StandBeginnen();
    void StandZeigen();
    void SchussMeldung(const QString &meldung);
    void SchussSpeichern();
    void Uebergangen(bool abrSenden);
    void NaechsterStand();
    void DurchgangAbschliessen();
    void DurchgangEnde();
    void Warten(Phase phase);
    void StechenPruefen();
    QString AktionsText() const;
    void Status2(const QString &text);
    void Melden() { emit Geaendert(); }

    TFinale &m_finale;
    TFRMAnsteuerung &m_treiber;
    TZielscheibe &m_scheibe;
    IUserDialogs &m_dialoge;
    QTimer m_takt;

    std::vector<TFinalZeile> m_zeilen;
    int m_aktuelleZeile = -1;
    TFinalSeite m_seite = TFinalSeite::Rangliste;
    int m_finalstatus = 1;
    int m_finalschuss = 1;
    bool m_komplett = false;
    bool m_laeuft = false;
    bool m_standUebergehen = false;
    bool m_finalBeenden = false;
    bool m_tqModus = false;
    bool m_rikaModus = false;
    bool m_abrUnterwegs = false;
    bool m_geschlossen = false;

    // The pass.
    Phase m_phase = Phase::Ruhe;
    int m_k = 1;                       // the final shot of the pass
    std::vector<TFinalZeile> m_staende;   // lanes in lane order
    std::size_t m_stand = 0;           // the lane being read
    TSchuss m_schuss;                  // Kalvo: the shot of the lane
    bool m_schussDa = false;

    QString m_panel0;
    QString m_panel1;
    QString m_panel2;
    QString m_name;
    QStringList m_memo;
};

} // namespace orvo
