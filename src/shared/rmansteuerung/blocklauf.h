#pragma once
// TRMBlocklauf: a reading run with a TQ 600 or RIKA machine, as the
// ring-reading window runs it when its main button is clicked. It starts the
// machine, reads block after block through the driver and puts the shots of
// each block into consecutive slots of the window's target until the run's
// shot count is reached, the user cancels or the machine sends an unreadable
// block. Every run that began ends with the byte 0xD0, written before the
// window hears of the end (so also before it closes the port).
//
// The window implements IRMBlockZiel; the run never waits in a loop, it
// moves on with the driver's signals.
#include "platform/dialogs.h"
#include "shared/device/rmeinstellung.h"
#include "shared/targets/schuss.h"

#include <QObject>
#include <QString>

namespace orvo {

class TFRMAnsteuerung;

enum class TBlocklaufEnde {
    Fertig,          // every shot of the run came in
    Abgebrochen,     // the user cancelled, a write failed or a block was unreadable
    NichtGestartet,  // the machine could not be started (port not to open), or the line failed
                     // before the first block: nothing was read
};

// What the run needs of the reading window.
class IRMBlockZiel {
public:
    virtual ~IRMBlockZiel() = default;
    // The prompt line of the window.
    virtual void Hinweis(const QString &text) = 0;
    // The machine is ready: clear shots, grid and totals.
    virtual void SitzungZuruecksetzen() = 0;
    // Store a shot in a slot (1..120) and enter its ring.
    virtual void SchussSpeichern(int slot, const TSchuss &schuss) = 0;
    // The first shot the target shows now, and showing from a shot on.
    virtual int ErsterGezeigterSchuss() const = 0;
    virtual void AnzeigenAb(int slot) = 0;
    // The run is over (delivered through the event loop, after 0xD0 went out).
    virtual void LaufBeendet(TBlocklaufEnde ende) = 0;
};

// The prompt of a block run: "Warte auf Ergebnisse von RIKA", "... von KR40"
// or "... von TQ" by device type.
QString BlocklaufHinweis(int geraetetyp);
// The first shot to show after a block that began in slot a: the first shot
// of the series that holds slot a.
int BlockAnzeigeAb(int a, const TRMEinstellung &einstellung);

class TRMBlocklauf : public QObject {
    Q_OBJECT
public:
    // Driver, window and dialogs stay the caller's and outlive the run.
    TRMBlocklauf(TFRMAnsteuerung &treiber, IRMBlockZiel &ziel, IUserDialogs &dialoge, QObject *parent = nullptr);

    // Starts a run with the window's machine settings (target type, ring
    // evaluation, series length, shot count). False when nothing began: the
    // configured machine is a Kalvo machine or a run is going on.
    // `fortsetzenAb` > 0 continues a shooter: the shots in the window stay
    // and the first block goes into that slot.
    bool Starten(const TRMEinstellung &einstellung, int fortsetzenAb = 0);
    // The user's cancel (also when the window closes during a run): the run
    // ends as cancelled at once, 0xD0 included.
    void Abbrechen();
    bool Laeuft() const { return m_laeuft; }
    // The slot the next block begins in.
    int NaechsterSlot() const { return m_a; }

private:
    void StartBeendet(bool ok);
    void BlockGelesen(bool ok);
    void Beenden(TBlocklaufEnde ende, const QString &meldung = {});

    TFRMAnsteuerung &m_treiber;
    IRMBlockZiel &m_ziel;
    IUserDialogs &m_dialoge;
    TRMEinstellung m_einstellung;
    bool m_laeuft = false;
    bool m_gestartet = false;      // StartBeendet(true) came
    bool m_benutzerAbbruch = false;
    bool m_fortsetzen = false;
    int m_a = 1;
    int m_ersterSlot = 1;          // where the run's first block goes
};

} // namespace orvo
