#pragma once
// TRinglesen: the reading window without its window. It runs the dialogue
// with the ring-reading machine through the driver, keeps the grid of ring
// values, the totals, the best teilers and the prompts, and applies the hand
// edits of shots on the target. TFormRinglesen binds its controls to it;
// tests drive it without a screen.
//
// A run is a plain state machine over the driver's signals and two
// deadlines (the driver's caller deadlines on its clock): nothing waits in a
// loop, the window stays responsive, and closing the window or cancelling
// ends every wait.
//
//   Kalvo machines (device types 0-2): start with the settings string, then
//   per target "WSC=n" (insert a target: prompt), "STA" (evaluating), the
//   shots "SCH=..." and "WSE" (series complete); "WSC=-k" asks to check the
//   last k shots (edit step: corrections are sent back); a shot with status
//   "K" or "U" asks for a check after the last shot (check step).
//   TQ 600 and RIKA machines: the block run (TRMBlocklauf).
//
// A line that goes away in the middle of a run (the machine's cable or USB
// adapter pulled) ends the run at once: the user is told to check the cable
// (one message after the other, never on top of each other), and shots read
// in the run are kept only when the user answers "Speichern ?" with OK.
//
// The window's callers (result capture, reading without saving, result
// correction, league match) set Geraeteeinstellung, Punktemodus,
// Punktefaktor and Fortsetzen, hand in a save procedure with
// RinglesenStarten and read the shots from the target afterwards.
#include "platform/dialogs.h"
#include "shared/device/rmeinstellung.h"
#include "shared/help.h"
#include "shared/ringlesen/ringlesegitter.h"
#include "shared/rmansteuerung/blocklauf.h"
#include "shared/targets/schuss.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace orvo {

class TFRMAnsteuerung;
class TZielscheibe;

// What the main button of the window reads and does.
enum class THauptknopf {
    Ringlesen,      // "Ringlesen": starts a run
    Abbrechen,      // "Abbrechen" (red): cancels the run
    EditierungOK,   // "OK" (teal) after the machine asked to check shots: sends the corrections
    PruefungOK,     // "OK" (teal) in the check step after the last shot: confirms the shots
};

// How the window ends: a modal caller reads it as the dialog's result.
enum class TFensterErgebnis { OK, Abbrechen };

inline const QString kHilfeSchussbildbetrachtung = HelpId("Schussbildbetrachtung");

// Texts of the window.
inline const QString kTextRinglesen = QStringLiteral("Ringlesen");
inline const QString kTextAbbrechen = QStringLiteral("Abbrechen");
inline const QString kTextOK = QStringLiteral("OK");
inline const QString kTextKeinTeiler = QStringLiteral("Kein Teiler");
inline const QString kTextKlickenSieAufRinglesen = QStringLiteral("Klicken Sie auf Ringlesen!");
inline const QString kTextTeileranzeigeGesperrt = QStringLiteral("Teileranzeige gesperrt");
inline const QString kTextAuswertungLaeuft = QStringLiteral("Auswertung läuft");
inline const QString kTextSpeichernFrage = QStringLiteral("Speichern ?");
inline const QString kTextNurKalvo = QStringLiteral("Dies ist nur bei Kalvo-Ringlesegeräte möglich");
inline const QString kTextTeilerkorrektur = QStringLiteral("Teilerkorrektur");
inline const QString kTextRingEingeben = QStringLiteral("Geben Sie den  R I N G  ein");
inline const QString kTextTeilerEingeben = QStringLiteral("Geben Sie den Teilerwert ein");
inline const QString kTextNur10erSerien = QStringLiteral("Dieser Punkt ist nur für 10er-Serien möglich!");
// A caller that would start a reading while one runs is told so.
inline const QString kTextLiestNoch =
    QStringLiteral("Das Ringlesegerät liest noch. Beenden oder brechen Sie zuerst das laufende Ringlesen ab.");

class TRinglesen : public QObject, private IRMBlockZiel {
    Q_OBJECT
public:
    // Driver, target and dialogs stay the caller's and outlive this object.
    // The target is the one the window draws (TScheibe::Ziel()).
    TRinglesen(TFRMAnsteuerung &treiber, TZielscheibe &scheibe, IUserDialogs &dialoge, QObject *parent = nullptr);
    ~TRinglesen() override;

    // --- written by callers before a run ------------------------------------
    // Machine settings of the next run (defaults at creation).
    TRMEinstellung Geraeteeinstellung;
    // Points after the best teilers ("PUNKT" of a shooting type).
    bool Punktemodus = false;
    double Punktefaktor = 1.0;
    // Keep the shots in the target when a run starts (league program).
    bool Fortsetzen = false;
    // The series a continued run resumes at (set when such a run starts).
    int Fortsetzungsserie = 1;
    // League program: shot numbers of a continued Kalvo run count on from
    // the series it resumes at (Kestrion stores them unchanged).
    bool FortsetzungZaehltWeiter = false;
    // League program: the team of the shooter being read (the shot sheet
    // prints it under the name line).
    QString Mannschaftsname;
    // The window is shown modally: its caller takes the shots of the target
    // when it closes (league match, result correction).
    bool Modal = false;
    // What a machine's shot number n is increased by in a continued run:
    // (Fortsetzungsserie - 1) x the run's series length, 0 without series.
    int Fortsetzungsversatz() const;

    // Shows the window (the window does that) with a save procedure or none;
    // here: the procedure is kept and the window activated (unless a run is
    // going on, which keeps its state).
    void RinglesenStarten(std::function<void()> speichern);
    void SetOnSpeichern(std::function<void()> speichern) { m_onSpeichern = std::move(speichern); }
    bool HatSpeichern() const { return static_cast<bool>(m_onSpeichern); }
    // The name line above the target: start number and name, or the caller's title.
    void SetNamenszeile(const QString &text);
    const QString &Namenszeile() const { return m_namenszeile; }

    // --- window events ---------------------------------------------------------
    // Activation: shots box limit, settings taken over, every slot's ring in
    // the grid, the protocol of the configured machine, main button enabled.
    void FormActivate();
    // Target type, calibre, shots box, grid layout and target name from the settings.
    void EinstellungUebernehmen();
    // Clears shots, grid and totals.
    void SitzungZuruecksetzen();
    // Enters the ring of shot n into the grid and computes the totals.
    void Ringwerteintragen(int n, float ring);
    // Totals, series sums, best teilers, points and whole rings, from the shots.
    void SummenBerechnen();

    // A click on the main button: what it does depends on what it reads.
    void HauptknopfKlick();
    // Starts a run (the click of the main button while it reads "Ringlesen").
    void BitBtnRinglesenClick();
    // Main button back to "Ringlesen"; `benutzer`: the user's cancel of the run.
    void BitBtnClickAbbrechen(bool benutzer);
    // "OK" after the machine asked to check shots: corrections to the machine.
    void BitBtnClickEditierung();
    // "OK" in the check step: the shots are confirmed.
    void PruefungBestaetigen();
    // "&Wiederholen": the machine evaluates the checked target again.
    void BitBtnWiederholenClick();
    // The shots box was changed by the user.
    void EditSchussanzahlChange(int anzahl);
    // Closing the window (also when it is destroyed): the save procedure is
    // dropped, a run ends, the machine is stopped and the port closed.
    void FormClose();

    // --- hand edits on the target --------------------------------------------
    // A grabbed shot released at a pixel of the target: it moves there.
    void SchussLosgelassen(int n, int x, int y);
    // Right button on a shot: asks the ring (with Ctrl) or the teiler.
    void Teilerkorrektur(int n, bool strg);
    // "Schuß manuell hinzufügen" dropped at a pixel of the target.
    void NeuerSchussAbgelegt(int x, int y);
    // A grabbed shot dropped on the bin: deleted.
    void SchussLoeschen(int n);
    // A click on a grid cell shows its shot or its series; on the total all shots.
    void ZelleGeklickt(int spalte, int zeile);
    void Label1Klick();
    // "Schußbild": the shot sheet needs series of ten shots; otherwise the
    // user is told and false returned.
    bool SchussbildMoeglich();
    // "Vergrössern / Verkleinern" pressed or released.
    void Vergroessern(bool gedrueckt);

    // Carries out what is due now (also called by the own timer).
    void Poll();

    // --- what the window shows ------------------------------------------------
    THauptknopf Hauptknopf() const { return m_hauptknopf; }
    QString HauptknopfText() const;
    bool HauptknopfAktiv() const { return m_hauptknopfAktiv; }
    bool WiederholenAktiv() const { return m_wiederholenAktiv; }
    int Schussanzahl() const { return m_schussanzahl; }
    int SchussanzahlMaximum() const { return m_schussanzahlMax; }
    bool SchussanzahlAktiv() const { return m_schussanzahlAktiv; }
    const QString &Statuszeile0() const { return m_status0; }   // target name
    const QString &Protokollstatus() const { return m_status3; } // protocol status
    const QString &Hinweis() const { return m_hinweis; }          // red prompt line
    const QString &Teilerzeile() const { return m_teilerzeile; }  // best teilers, points, whole rings
    const QString &Summe() const { return m_summe; }              // Label1
    const TRinglesegitter &Gitter() const { return m_gitter; }
    TZielscheibe &Scheibe() { return m_scheibe; }

    // --- state ---------------------------------------------------------------
    bool TQModus() const { return m_tqModus; }
    bool RikaModus() const { return m_rikaModus; }
    // A run (Kalvo or block) is going on.
    bool Laeuft() const;
    int Schussnummer() const { return m_schussnummer; }
    int Schussversatz() const { return m_schussversatz; }
    bool PruefungNoetig() const { return m_pruefungNoetig; }
    bool PruefungFertig() const { return m_pruefungFertig; }
    const TSchuss &LetzterSchuss() const { return m_letzterSchuss; }
    int BearbeitungBis() const { return m_bearbeitungBis; }
    int BearbeitungAnzahl() const { return m_bearbeitungAnzahl; }
    // The shots box as the run reads it: 1..15, else 1.
    int SchussanzahlLesen() const;

signals:
    // Something the window shows changed.
    void Geaendert();
    // The window is to close (modeless: hide) with this result.
    void Schliessen(orvo::TFensterErgebnis ergebnis);
    // A modal window ends with OK (the last slot filled by hand, a block run
    // completed); a modeless window stays.
    void ModalOK();

private:
    enum class Phase {
        Ruhe,           // no run
        Start,          // the machine is being started
        WarteMeldung,   // waiting for the machine's next message
        WarteStart,     // a target is to be inserted: waiting for "STA"
        WarteNachWSC,   // after "WSC=": waiting up to 30 s for the next message
        Pruefung,       // check step after the last shot: waiting for the user's OK
        Block,          // block run (TQ 600, RIKA)
    };

    // Kalvo run.
    void KalvoStarten();
    void StartBeendet(bool ok);
    void MeldungEmpfangen(const QString &meldung);
    void Verarbeiten(const QString &meldung);
    void AufStartWarten(const QString &n);
    void NachWscWarten();
    void SchussSchritt(const QString &meldung);
    void AbbruchPruefen();
    // The driver lost the line.
    void LeitungWeg();
    void LaufBeenden(bool abbruch);
    void LaufAbschliessen();
    void LaufFertig();
    void KorrekturGesendet(const QString &kommando, bool ok);
    void AbbruchGesendet(const QString &kommando, bool ok);
    void AbbruchSenden();
    void PruefungAbwarten();
    void PruefModusEin();
    void PruefAnforderung(int k);
    void BitBtn1Editierung();
    void FortsetzungBestimmen();
    // The first slot without a shot below the run's shot count (else that count).
    int ErsterFreierPlatz() const;
    bool AbbruchGesetzt() const;
    void Warten(Phase phase);
    void SchleifeBeginnen();

    // Block run.
    void RIKABitBtnRinglesenClick();
    void Hinweis(const QString &text) override;
    void SchussSpeichern(int slot, const TSchuss &schuss) override;
    int ErsterGezeigterSchuss() const override;
    void AnzeigenAb(int slot) override;
    void LaufBeendet(TBlocklaufEnde ende) override;

    // Shots and display.
    void SchussAblegen(int slot, const TSchuss &schuss);
    // The end of a run that was cancelled, or (`leitungWeg`) whose line went
    // away: after the message `meldung` (if any) the user decides whether
    // the shots read are kept.
    void AbgebrochenAbschliessen(bool leitungWeg = false, const QString &meldung = {});
    // A run begins: what the target holds now, and no shot read yet.
    void LaufBeginnt();
    void SchussanzahlSetzenIntern(int anzahl, bool senden);
    void HauptknopfSetzen(THauptknopf knopf, bool aktiv);
    bool Zehntel() const { return Geraeteeinstellung.Ringauswertung == 1; }
    int Serienlaenge() const { return m_gitter.Serienlaenge(); }
    void StatusAnzeigen(const QString &text);
    void Melden() { emit Geaendert(); }

    TFRMAnsteuerung &m_treiber;
    TZielscheibe &m_scheibe;
    IUserDialogs &m_dialoge;
    TRMBlocklauf m_blocklauf;
    QTimer m_takt;
    QMetaObject::Connection m_statusVerbindung;

    std::function<void()> m_onSpeichern;
    TRinglesegitter m_gitter;
    Phase m_phase = Phase::Ruhe;
    quint64 m_laufNr = 0;          // a run's queued events are dropped when another began
    bool m_blockLaeuft = false;
    bool m_reaktivieren = false;   // deadline 2: enable the main button when it passes
    bool m_frist30 = false;        // deadline 1 runs (the 30 s wait after "WSC=")

    THauptknopf m_hauptknopf = THauptknopf::Ringlesen;
    bool m_hauptknopfAktiv = true;
    bool m_wiederholenAktiv = false;
    int m_schussanzahl = 1;
    int m_schussanzahlMax = 1;
    bool m_schussanzahlAktiv = false;
    QString m_status0;
    QString m_status3;
    QString m_hinweis;
    QString m_teilerzeile = kTextKeinTeiler;
    QString m_summe = QStringLiteral("0");
    QString m_namenszeile;
    // The window closed while "ABR" still was on its way: the port closes
    // when it went out (unless the window opened again).
    bool m_geschlossen = false;
    bool m_abrUnterwegs = false;

    bool m_tqModus = false;
    bool m_rikaModus = false;
    int m_schussnummer = 1;
    int m_schussversatz = 0;
    bool m_pruefungNoetig = false;
    bool m_pruefungFertig = false;
    TSchuss m_letzterSchuss;
    int m_bearbeitungBis = 0;
    int m_bearbeitungAnzahl = 0;
    int m_letzterTyp = -1;         // the target type taken over last
    int m_laufSchuesse = 0;        // shots the machine delivered in this run
    TSchussArray m_vorDemLauf;     // the target's shots when the run began
};

} // namespace orvo
