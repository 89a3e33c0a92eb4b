#pragma once
// TFRMAnsteuerung: the driver of the ring-reading machine on the serial port.
//
// It owns the port (Comm1), speaks the Kalvo remote protocol to the machines
// of device types 0 to 2 and the block protocols TQ 600 (types 3 and 5) and
// RIKA (type 4), and keeps the flags and buffers that the reading windows
// look at. Every operation is a step of a state machine over the byte
// channel, driven by received bytes and by a short timer that looks at the
// injected clock: nothing waits in a loop, every wait can be cancelled with
// Abbrechen, and the window stays responsive throughout.
//
// Operations queue up and run one after the other:
//   RMStart(command)           Kalvo: log on (once per program run: handshake,
//                              wake-up, machine-software probe) and send the
//                              settings string. TQ 600: open the port at 9600
//                              baud and send the start byte 0xB2 once until the
//                              reading window closes. RIKA: open the port, wake
//                              the machine (0xD3, 500 ms for its answer) and
//                              send the command raw. Ends with StartBeendet(ok).
//   RMKommando(text)           one framed Kalvo command: ENQ until STX (3 s),
//                              then the frame up to 5 times until ACK (800 ms
//                              each); ends with KommandoBeendet(text, ok).
//   RMLesen()                  TQ 600 / RIKA: poll for one block (ENQ or SYN
//                              every 500 ms) and take it; ends with
//                              BlockGelesen(ok), the block in Block().
// Kalvo messages are acknowledged whenever they come and reported with
// MeldungEmpfangen; shot messages also as SchussEmpfangen. Messages that
// arrive while a start is running belong to the log-on: a reading run takes
// messages from StartBeendet(true) on.
//
// The line: every operation uses the port and speed the settings name when
// it begins. A port (or speed, or machine) changed since the port was
// opened closes the old port; the new one opens for the operation, and the
// machine on it is logged on as on a first start. A line that goes away
// (the device hangs up, a read or a write fails) closes the port, sets
// Abbruch, ends what runs and is reported with VerbindungUnterbrochen; the next
// operation opens the port anew and the next start logs on from the
// beginning.
#include "platform/dialogs.h"
#include "shared/rmansteuerung/blockprotokolle.h"
#include "shared/rmansteuerung/kalvoprotokoll.h"
#include "shared/rmansteuerung/rmport.h"
#include "shared/serial/clock.h"
#include "shared/targets/schuss.h"
#include "shared/targets/zielscheibe.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

// Device types (the ordinal stored as the machine type setting).
enum TRMGeraetetyp : int {
    gtKR20KR30 = 0,   // "KR20/KR30", Kalvo remote protocol
    gtKR30U = 1,      // "KR30U", Kalvo remote protocol
    gtKR20Alt = 2,    // "KR20Alt", Kalvo remote protocol
    gtTQRika = 3,     // "TQ/RIKA", TQ 600 block protocol
    gtRika = 4,       // "RIKA", RIKA block protocol
    gtKR40 = 5,       // "KR40", TQ 600 block protocol
};
bool IstTQGeraet(int geraetetyp);       // 3 and 5
bool IstRikaGeraet(int geraetetyp);     // 4
bool IstKalvoGeraet(int geraetetyp);    // every other type
// Port speed of a device type: Kalvo 38400 baud, 9600 with slow transfer;
// TQ 600 and RIKA 9600.
TBaudrate RMGeschwindigkeit(int geraetetyp, bool langsameUebertragung);

// What the driver needs from the program's settings; read at every start and
// at every opening of the port, so a change in the settings takes effect with
// the next run.
struct TRMVerbindung {
    int Geraetetyp = gtKR30U;
    QString Schnittstelle = QStringLiteral("2");   // port setting: number or device path
    bool LangsameUebertragung = false;
    bool operator==(const TRMVerbindung &) const = default;
};
class IRMEinstellungen {
public:
    virtual ~IRMEinstellungen() = default;
    virtual TRMVerbindung RMVerbindung() const = 0;
};
// Settings held as a plain value (tests, tools, and callers that copy theirs in).
class TRMFesteEinstellungen final : public IRMEinstellungen {
public:
    TRMFesteEinstellungen() = default;
    explicit TRMFesteEinstellungen(TRMVerbindung v) : Werte(std::move(v)) {}
    TRMVerbindung RMVerbindung() const override { return Werte; }
    TRMVerbindung Werte;
};

// Settings read through a function (a program hands in a lambda over its own
// settings object).
class TRMEinstellungenFunktion final : public IRMEinstellungen {
public:
    explicit TRMEinstellungenFunktion(std::function<TRMVerbindung()> lesen) : m_lesen(std::move(lesen)) {}
    TRMVerbindung RMVerbindung() const override { return m_lesen ? m_lesen() : TRMVerbindung{}; }

private:
    std::function<TRMVerbindung()> m_lesen;
};

// Texts the driver shows.
extern const char *const kMeldungComSchreibfehler;
extern const char *const kMeldungSchreibfehler;
extern const char *const kMeldungUebertragungsfehler;
extern const char *const kMeldungGeraetMeldetSichNicht;
extern const char *const kMeldungLadenFehlgeschlagen;
extern const char *const kMeldungVerfuegbareSchnittstellen;
extern const char *const kMeldungRikaMeldetSichNicht;
extern const char *const kMeldungRikaBlockUnlesbar;
extern const char *const kMeldungVerbindungUnterbrochen;   // %1: the port (VerbindungUnterbrochenMeldung)
extern const char *const kMeldungLeitungGetrennt;          // %1: the port (VerbindungUnterbrochenMeldung)
extern const char *const kMeldungUnmoeglicherWert;

class TFRMAnsteuerung : public QObject {
    Q_OBJECT
public:
    // Over the real serial port, with the system clock. The settings object
    // stays the caller's and must outlive the driver.
    TFRMAnsteuerung(const IRMEinstellungen &einstellungen, IUserDialogs &dialoge, QObject *parent = nullptr);
    // Over any port and clock (tests, the simulated machine); both stay the caller's.
    TFRMAnsteuerung(const IRMEinstellungen &einstellungen, IRMPort &port, IClock &clock, IUserDialogs &dialoge,
                    QObject *parent = nullptr);
    ~TFRMAnsteuerung() override;

    // The serial component when the driver runs on the real port, else nullptr.
    TComm *Comm1() const;

    // --- operations -------------------------------------------------------
    // Starts the machine of the configured type with a command (Kalvo: the
    // settings string; RIKA: the command of the run; TQ 600: none). Sets
    // TQModus and RikaModus from the device type, clears Abbruch and returns
    // true; StartBeendet(ok) follows. Kalvo: ok = the machine is ready and
    // took the command (a command never acknowledged fails the start).
    // TQ 600 and RIKA: ok unless the port could not be opened, a write failed
    // or the user cancelled. A RIKA machine that does not answer its wake-up
    // is reported to the user ("Fehler: RIKA-Ringlesegerät meldet sich
    // nicht!") and its command is not sent; the start still counts (ok), and
    // the run polls until the user cancels.
    bool RMStart(const QString &kommando);
    // Queues the reading of one block (TQ 600 and RIKA; nothing for Kalvo
    // machines, which deliver shot by shot). BlockGelesen(ok) follows: ok =
    // a sound block is in Block(); false on a cancel or a failed write.
    void RMLesen();
    // Zeroes all 120 shots and parses a block by the protocol of the last
    // start (Kalvo: nothing, anzahl 0). anzahl = the records stored, never
    // more than the block carries nor more than 120. False when the block is
    // unreadable (a RIKA count that is no number): the run must end.
    bool RMAuswerten(const QByteArray &block, int scheibentyp, TSchussArray &schuesse, int &anzahl);
    // End of a TQ 600 or RIKA reading run, completed or cancelled: the byte
    // 0xD0 (nothing for Kalvo machines). False when it could not be written.
    bool RMLaufBeenden();
    // What the reading window does when it closes: the running operation is
    // cancelled; in TQ 600 mode the machine is stopped (0xB0, written errors
    // ignored) and the next start sends its start byte again; the port closes.
    void LesefensterGeschlossen();
    // Queues one framed command; KommandoBeendet follows. An empty command is
    // the ENQ/STX handshake alone.
    void RMKommando(const QString &kommando);
    // Raw write of bytes: false (and Abbruch set) when the port is closed or
    // the bytes did not leave in time; then waits (bounded, 1000 ms) until the
    // output has left. A write that fails on the open port shows that the
    // line is gone: Leitungsfehler is set and the port closed, so that the
    // next start or command opens it anew (the device may be plugged in
    // again), and the next start logs on from the beginning (Gestartet,
    // TQGestartet false); the signal VerbindungUnterbrochen follows at once.
    bool RMSenden(const QByteArray &bytes);
    // Opens the configured port at a speed unless it is open under that
    // setting already (the open port keeps its speed). False when it cannot
    // be opened: the user is told why and which ports there are.
    bool PortOeffnen(TBaudrate baud);
    // Closes the port.
    void PortSchliessen();
    // "SNS=" + n: shots on the next target.
    void SchussanzahlSetzen(int anzahl);
    // The corrections after a check: "EDI=" + bis + ";" + anzahl, a pause of
    // 200 ms, then "SCH=" for every shot 1 .. bis, 100 ms apart.
    void KorrekturSenden(int bis, int anzahl, const TSchussArray &schuesse);
    // The user's cancel: sets Abbruch, ends the running operation at once
    // (status "Benutzerabbruch") and drops the queued ones. Operations queued
    // afterwards run again (with Abbruch still set, as after every cancel).
    void Abbrechen();
    // An operation is running or queued.
    bool Beschaeftigt() const;

    // The target of the next run: a shot message with a ring of 0 or less
    // gets the teiler of ring value 0 of this target.
    void SetScheibe(int scheibentyp, double kaliberMm = 0.0);

    // Carries out what is due now (also called by the driver's own timer).
    void Poll();

    // --- deadlines of the callers -------------------------------------------
    void TimeoutSetzen(int ms);
    bool TimeoutAbgelaufen() const;
    void Timeout2Setzen(int ms);
    bool Timeout2Abgelaufen() const;

    // --- flags and buffers --------------------------------------------------
    bool StxErhalten() const { return m_stx; }
    bool AckErhalten() const { return m_ack; }
    bool EotErhalten() const { return m_eot; }
    bool MeldungDa() const { return m_meldungDa; }
    void SetMeldungDa(bool da) { m_meldungDa = da; }
    bool Abbruch() const { return m_abbruch; }
    // The line went away since the last start: a write to the open port
    // failed, or the device hung the line up or a read failed.
    bool Leitungsfehler() const { return m_leitungsfehler; }
    // What the user is told then: the line to the machine at the port is
    // interrupted; check the cable and start the reading again.
    QString VerbindungUnterbrochenMeldung() const;
    // That text, once per line failure: the one who tells the user takes it
    // (a reading window that ends its run, the driver for an operation that
    // waited); empty when it was taken or nothing failed.
    QString LeitungsfehlerMeldungNehmen();
    void SetAbbruch(bool abbruch) { m_abbruch = abbruch; }
    bool TQModus() const { return m_tqModus; }
    bool RikaModus() const { return m_rikaModus; }
    bool Gestartet() const { return m_gestartet; }
    bool TQGestartet() const { return m_tqGestartet; }
    void SetTQGestartet(bool gestartet) { m_tqGestartet = gestartet; }
    // The last complete message (without check character and CR).
    QString Meldung() const { return m_meldung; }
    // The last block read by RMLesen (TQ 600 from its STX on; RIKA cleaned of
    // its leading ACK and SOH prefix), bytes as they came.
    QByteArray Block() const { return m_block; }
    // The configured device type (see TRMGeraetetyp).
    int Geraetetyp() const { return Verbindung().Geraetetyp; }
    void MeldungLoeschen() { m_meldung.clear(); }
    // Bytes received and not yet part of a complete message.
    QByteArray Empfangspuffer() const { return m_empfang.Puffer(); }
    // The port setting opened last (empty before the first opening).
    QString OffenerComPort() const { return m_offenerComPort; }

public slots:
    // Bytes from the line (the receive event of Comm1).
    void Empfangen(const QByteArray &bytes);

signals:
    // Short status texts of the protocol; an empty text clears the status.
    void OnStatus(const QString &text);
    void StartBeendet(bool ok);
    void KommandoBeendet(const QString &kommando, bool ok);
    // Every message of the machine with a correct check character.
    void MeldungEmpfangen(const QString &meldung);
    // A shot message, decoded (see KalvoSchussAuswerten).
    void SchussEmpfangen(int nummer, const orvo::TSchuss &schuss);
    // RMLesen is over: ok = a sound block is in Block().
    void BlockGelesen(bool ok);
    // The line went away (see above): the port is closed and Abbruch set.
    // Raised before the operation that ran ends with its signal; a slot
    // must not wait for the user here (it may be inside a step).
    void VerbindungUnterbrochen();

private:
    IUserDialogs &m_dialoge;
    enum class Art { Anmelden, TQAnmelden, RikaAnmelden, Kommando, Pause, TQBlock, RikaBlock };
    struct Auftrag {
        Art art = Art::Kommando;
        QString text;
        int ms = 0;
    };
    enum class Phase { Keine, Erledigt, Verbinden, WeckPause, WeckWarten, NeustartPause, Probe, ProbeWarten,
                       Einstellen, Kommando, Pause, RikaWecken, TQPoll, TQEmpfang, RikaPoll };
    struct KommandoLauf {
        bool aktiv = false;
        bool fertig = false;
        bool ok = false;
        bool leer = true;
        bool rahmenPhase = false;
        QByteArray rahmen;
        qint64 frist1 = 0;
        qint64 frist2 = 0;
        int versuch = 0;
    };

    void init();
    // The channel's line went away by itself.
    void LeitungGetrennt();
    // Closes the port after a failure of the line and forgets the log-on.
    void LeitungVerloren(bool beimSchreiben);
    // The port or speed of the settings changed since the port was opened:
    // the old port closes and the next start logs on anew.
    void VerbindungPruefen();
    void Einreihen(Auftrag auftrag);
    void Schritt();
    void AuftragBeginnen();
    void AuftragBeenden(bool ok);
    void AnmeldenSchritt();
    void Wecken();
    void NeustartBeginnen();
    void ProbeBeginnen();
    void Erledigen(bool ok);

    // TQ 600 and RIKA: the start, the beginning of a block read, the steps
    // of both, and the receive handlers.
    void TQAnmelden();
    void RikaAnmelden();
    void TQBlockLesen();
    void RikaBlockLesen();
    void BlockSchritt();
    void PollSenden();
    void TQEmpfang(const QByteArray &bytes);
    void RikaEmpfang(const QByteArray &bytes);

    void KommandoBeginnen(const QString &text);
    void KommandoSchritt();
    void EnqSenden();
    void RahmenSenden();
    void KommandoEnde(bool ok, const QString &status, const QString &meldung = {});

    void Zeigen(const QString &text);
    TRMVerbindung Verbindung() const { return m_einstellungen.RMVerbindung(); }
    TBaudrate Geschwindigkeit() const;
    qint64 Jetzt() const { return m_clock->NowMs(); }
    void TaktAnpassen();

    const IRMEinstellungen &m_einstellungen;
    std::unique_ptr<TCommPort> m_eigenerPort;
    std::unique_ptr<TSteadyClock> m_eigeneUhr;
    IRMPort *m_port = nullptr;
    IClock *m_clock = nullptr;
    QTimer m_takt;

    std::deque<Auftrag> m_warteschlange;
    std::optional<Auftrag> m_auftrag;
    Phase m_phase = Phase::Keine;
    KommandoLauf m_kmd;
    qint64 m_frist = 0;          // deadline of the current phase of a start
    int m_probeVersuch = 0;
    quint64 m_auftragNr = 0;
    bool m_roh = false;          // wake-up: every byte goes to Meldung
    bool m_inPoll = false;
    bool m_nochmal = false;
    bool m_imEmpfang = false;
    bool m_getrenntAusstehend = false;   // the line went during a step: handled after it
    QString m_ausstehendeMeldung;   // shown when the step is over

    TKalvoEmpfang m_empfang;
    TTQEmpfang m_tqEmpfang;
    TRikaEmpfang m_rikaEmpfang;
    QByteArray m_block;
    qint64 m_letztesByte = 0;    // arrival of the last byte (TQ 600: a block that stalls)
    bool m_erledigtOk = false;   // Phase::Erledigt: the result
    TZielscheibe m_scheibe;

    qint64 m_timeoutZeit = 0;
    qint64 m_timeout2Zeit = 0;
    bool m_stx = false;
    bool m_ack = false;
    bool m_eot = false;
    bool m_meldungDa = false;
    bool m_abbruch = false;
    bool m_leitungsfehler = false;
    bool m_getrenntBeimLesen = false;    // the device hung up (else: a write failed)
    bool m_meldungGenommen = false;      // the line failure's message was taken
    // The settings under which the port was opened last (empty: never, or
    // forgotten after a change).
    std::optional<TRMVerbindung> m_verbindung;
    bool m_tqModus = false;
    bool m_rikaModus = false;
    bool m_gestartet = false;
    bool m_tqGestartet = false;
    QString m_meldung;
    QString m_offenerComPort;
};

} // namespace orvo
