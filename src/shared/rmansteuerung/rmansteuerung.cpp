/*
 * Drives ring-reading machines over a serial port. Kalvo machines use framed commands behind an
 * ENQ/STX/ACK handshake and send shots one by one, while TQ 600 and RIKA machines are polled for
 * whole blocks. Public calls queue jobs in m_warteschlange. Poll runs Schritt, which takes one job
 * at a time, begins it, and advances it phase by phase until it waits on a deadline or on bytes.
 * Arriving bytes and a 10 ms timer call Poll again. Messages and line losses that occur during a
 * step wait until the step is over. Each job ends with StartBeendet, KommandoBeendet or
 * BlockGelesen.
 */
#include "shared/rmansteuerung/rmansteuerung.h"

#include "platform/dialogs.h"

namespace orvo {

const char *const kMeldungComSchreibfehler =
    "COM-Schreibfehler!! \n\rWird der COM-Port von einem anderen Programm verwendet?";
const char *const kMeldungSchreibfehler = "Schreibfehler";
const char *const kMeldungUebertragungsfehler = "Fehler In der Datenübertragung";
const char *const kMeldungGeraetMeldetSichNicht =
    "Das Ringlesegerät meldet sich nicht!! Mögliche Ursachen sind:\n\r"
    "Falsche Gerätesoftware ist im Gerät.\n\r"
    "KR30 steht nicht auf Fern.\n\r"
    "Falsche COM-Schnittstelle unter Optionen eingestellt.\n\r"
    "COM-Schnittstelle wird von einer anderen Software benutzt.";
const char *const kMeldungLadenFehlgeschlagen = "Das Laden der Maschninensoftware ist fehlgeschlagen";
const char *const kMeldungVerfuegbareSchnittstellen = "Verfügbare Schnittstellen: ";
const char *const kMeldungRikaMeldetSichNicht = "Fehler: RIKA-Ringlesegerät meldet sich nicht!";
const char *const kMeldungRikaBlockUnlesbar =
    "Fehler: Das RIKA-Ringlesegerät hat einen unlesbaren Block gesendet (die Schussanzahl ist keine Zahl).\n"
    "Das Ringlesen wurde abgebrochen.";
const char *const kMeldungUnmoeglicherWert =
    "Fehler: Das Ringlesegerät hat einen unmöglichen Wert gesendet (ein Ring über 11,0 oder ein negativer Teiler).\n"
    "Die Schüsse dieses Blocks wurden nicht übernommen, das Ringlesen wurde abgebrochen.";
const char *const kMeldungVerbindungUnterbrochen =
    "Fehler: Die Verbindung zum Ringlesegerät ist unterbrochen, an die Schnittstelle %1 kann nicht geschrieben "
    "werden.\n"
    "Bitte prüfen Sie das Kabel (und den USB-Adapter) und starten Sie das Ringlesen dann noch einmal: Die "
    "Schnittstelle wird dabei neu geöffnet.";
const char *const kMeldungLeitungGetrennt =
    "Fehler: Die Verbindung zum Ringlesegerät ist unterbrochen, von der Schnittstelle %1 kommt nichts mehr an "
    "(das Gerät hat die Leitung getrennt).\n"
    "Bitte prüfen Sie das Kabel (und den USB-Adapter) und starten Sie das Ringlesen dann noch einmal: Die "
    "Schnittstelle wird dabei neu geöffnet.";

namespace {

// All times are in milliseconds and are compared against Jetzt(). kRahmenVersuche caps the sends
// of one command frame, and kProbeVersuche caps the "S" probes of one log-on.
constexpr int kHandshakeMs = 3000;     // ENQ until STX
constexpr int kEnqAbstandMs = 200;     // one ENQ every 200 ms
constexpr int kAckMs = 800;            // a frame waits this long for ACK
constexpr int kRahmenVersuche = 5;
constexpr int kWeckPauseMs = 200;
constexpr int kWeckAntwortMs = 4000;
constexpr int kNeustartPauseMs = 300;
constexpr int kProbeMs = 4000;
constexpr int kProbeVersuche = 16;
constexpr int kAusgabeMs = 1000;
constexpr int kTaktMs = 10;
constexpr int kBlockPollMs = 500;      // TQ 600 and RIKA: one poll every 500 ms
constexpr int kRikaWeckMs = 500;       // RIKA: time for the answer to the wake-up
constexpr int kBlockLueckeMs = 1000;   // TQ 600: a block silent this long in its middle is spoilt

// The message texts hold umlauts, so they are read as UTF-8.
QString T(const char *text) { return QString::fromUtf8(text); }

} // namespace

bool IstTQGeraet(int geraetetyp) { return geraetetyp == gtTQRika || geraetetyp == gtKR40; }
bool IstRikaGeraet(int geraetetyp) { return geraetetyp == gtRika; }
// Any type that is neither TQ nor RIKA counts as Kalvo, unknown types included.
bool IstKalvoGeraet(int geraetetyp) { return !IstTQGeraet(geraetetyp) && !IstRikaGeraet(geraetetyp); }

// For example, Kalvo with langsameUebertragung false gives br38400, and TQ or RIKA gives br9600
// whatever the flag says.
TBaudrate RMGeschwindigkeit(int geraetetyp, bool langsameUebertragung)
{
    if (!IstKalvoGeraet(geraetetyp))
        return br9600;
    return langsameUebertragung ? br9600 : br38400;
}

TFRMAnsteuerung::TFRMAnsteuerung(const IRMEinstellungen &einstellungen, IUserDialogs &dialoge, QObject *parent)
    : QObject(parent), m_dialoge(dialoge), m_einstellungen(einstellungen)
{
    // The owned port and clock are created first, and m_port and m_clock point into them. The
    // other constructor stores pointers to objects it does not own, so those objects must outlive
    // this one.
    m_eigenerPort = std::make_unique<TCommPort>();
    m_eigeneUhr = std::make_unique<TSteadyClock>();
    m_port = m_eigenerPort.get();
    m_clock = m_eigeneUhr.get();
    init();
}

TFRMAnsteuerung::TFRMAnsteuerung(const IRMEinstellungen &einstellungen, IRMPort &port, IClock &clock,
                                 IUserDialogs &dialoge, QObject *parent)
    : QObject(parent), m_dialoge(dialoge), m_einstellungen(einstellungen), m_port(&port), m_clock(&clock)
{
    init();
}

void TFRMAnsteuerung::init()
{
    // Arriving bytes and line loss both feed the step machine. The timer is only set up here;
    // TaktAnpassen starts and stops it.
    connect(&m_port->Kanal(), &IByteChannel::BytesArrived, this, &TFRMAnsteuerung::Empfangen);
    connect(&m_port->Kanal(), &IByteChannel::LeitungGetrennt, this, &TFRMAnsteuerung::LeitungGetrennt);
    m_takt.setInterval(kTaktMs);
    connect(&m_takt, &QTimer::timeout, this, &TFRMAnsteuerung::Poll);
}

TFRMAnsteuerung::~TFRMAnsteuerung()
{
    m_takt.stop();
    // Disconnecting first keeps a late byte arrival from reaching a half-destroyed object. Only an
    // owned port is closed; an injected one is left as it is.
    disconnect(&m_port->Kanal(), nullptr, this, nullptr);
    if (m_eigenerPort && m_eigenerPort->Offen())
        m_eigenerPort->Schliessen();
}

TComm *TFRMAnsteuerung::Comm1() const
{
    return m_eigenerPort ? &m_eigenerPort->Comm1() : nullptr;
}

TBaudrate TFRMAnsteuerung::Geschwindigkeit() const
{
    const TRMVerbindung v = Verbindung();
    return RMGeschwindigkeit(v.Geraetetyp, v.LangsameUebertragung);
}

// --- deadlines ---------------------------------------------------------------

void TFRMAnsteuerung::TimeoutSetzen(int ms) { m_timeoutZeit = Jetzt() + ms; }
// A deadline equal to now already counts as passed.
bool TFRMAnsteuerung::TimeoutAbgelaufen() const { return Jetzt() >= m_timeoutZeit; }
void TFRMAnsteuerung::Timeout2Setzen(int ms) { m_timeout2Zeit = Jetzt() + ms; }
bool TFRMAnsteuerung::Timeout2Abgelaufen() const { return Jetzt() >= m_timeout2Zeit; }

// --- port ----------------------------------------------------------------------

bool TFRMAnsteuerung::PortOeffnen(TBaudrate baud)
{
    const QString schnittstelle = Verbindung().Schnittstelle;
    // An open port on the same interface is reused whatever baud is asked. VerbindungPruefen
    // closes it when the stored settings differ.
    if (m_port->Offen() && m_offenerComPort == schnittstelle)
        return true;
    if (m_port->Offen())
        m_port->Schliessen();
    // The name is recorded before the open is tried, so the line-loss messages name this interface
    // even if opening failed.
    m_offenerComPort = schnittstelle;
    try {
        m_port->Oeffnen(schnittstelle, baud);
        // The settings the port was opened with; VerbindungPruefen compares the current settings
        // against them.
        m_verbindung = Verbindung();
        return true;
    } catch (const ECommError &e) {
        // Each available port name is appended after a blank and shown beneath the error text.
        QString liste;
        for (const QString &p : m_port->VerfuegbarePorts())
            liste += QLatin1Char(' ') + p;
        Zeigen(e.Message() + QLatin1Char('\n') + T(kMeldungVerfuegbareSchnittstellen) + liste);
        return false;
    }
}

void TFRMAnsteuerung::PortSchliessen()
{
    // Leaving raw mode keeps later bytes out of the wake-up path in Empfangen.
    m_roh = false;
    if (m_port->Offen())
        m_port->Schliessen();
}

bool TFRMAnsteuerung::RMSenden(const QByteArray &bytes)
{
    // Setting m_abbruch makes the waiting loops of KommandoSchritt and BlockSchritt end at their
    // next check.
    if (!m_port->Offen()) {
        m_abbruch = true;
        return false;
    }
    // A write that does not leave within the write time-out is a failure.
    if (m_port->Kanal().Send(bytes) != bytes.size()) {
        // The line is gone (the device or its USB adapter was unplugged).
        LeitungVerloren(true);
        return false;
    }
    // Waits up to kAusgabeMs for the bytes to leave the port before the caller goes on.
    m_port->AusgabeAbwarten(kAusgabeMs);
    return true;
}

QString TFRMAnsteuerung::VerbindungUnterbrochenMeldung() const
{
    // m_getrenntBeimLesen chooses the "nothing arrives" text; otherwise the "cannot write" text is
    // used. %1 becomes the device name of the port.
    return T(m_getrenntBeimLesen ? kMeldungLeitungGetrennt : kMeldungVerbindungUnterbrochen)
        .arg(TCommPort::Geraetename(m_offenerComPort));
}

QString TFRMAnsteuerung::LeitungsfehlerMeldungNehmen()
{
    // The message is handed out once per line failure; later calls return a null string until
    // LeitungVerloren or RMStart clears m_meldungGenommen.
    if (!m_leitungsfehler || m_meldungGenommen)
        return QString();
    m_meldungGenommen = true;
    return VerbindungUnterbrochenMeldung();
}

void TFRMAnsteuerung::LeitungVerloren(bool beimSchreiben)
{
    m_abbruch = true;
    m_leitungsfehler = true;
    m_getrenntBeimLesen = !beimSchreiben;
    m_meldungGenommen = false;
    // The port is closed, so that the next start or command opens it anew
    // and finds the device plugged in again. A machine there may have been
    // switched off meanwhile: its next start logs on from the beginning.
    m_roh = false;
    if (m_port->Offen())
        m_port->Schliessen();
    m_gestartet = false;
    m_tqGestartet = false;
    // The status text is only emitted for a loss noticed on reading; a failed write is reported by
    // the caller of RMSenden, for example as "Schreibfehler".
    if (!beimSchreiben)
        emit OnStatus(QStringLiteral("Verbindung unterbrochen"));
    emit VerbindungUnterbrochen();
}

void TFRMAnsteuerung::LeitungGetrennt()
{
    // Inside a step (a slot of a signal of it) the line is taken care of
    // when the step is over.
    if (m_inPoll) {
        m_getrenntAusstehend = true;
        return;
    }
    LeitungVerloren(false);
    // Queued jobs are dropped so none of them runs on the closed port.
    m_warteschlange.clear();
    if (m_auftrag) {
        // What waited for the machine ends now. A Kalvo command or log-on
        // tells the user itself (as after a failed write), unless a reading
        // run took the message when it heard of the line; a block read is
        // told by its run.
        const Art art = m_auftrag->art;
        if (art == Art::Anmelden || art == Art::Kommando || art == Art::Pause) {
            const QString text = LeitungsfehlerMeldungNehmen();
            if (!text.isEmpty())
                m_ausstehendeMeldung =
                    m_ausstehendeMeldung.isEmpty() ? text : m_ausstehendeMeldung + QLatin1Char('\n') + text;
        }
        // The command state is cleared before AuftragBeenden, which shows the joined message and
        // emits the job's end signal.
        m_kmd = {};
        AuftragBeenden(false);
    }
    TaktAnpassen();
}

void TFRMAnsteuerung::VerbindungPruefen()
{
    // Nothing happens when this object has not opened a port yet or the settings are unchanged.
    if (!m_verbindung || *m_verbindung == Verbindung())
        return;
    // Another port, speed or machine: the old port closes, the new one opens
    // for this operation, and the machine on it is logged on from the beginning.
    m_verbindung.reset();
    PortSchliessen();
    m_gestartet = false;
    m_tqGestartet = false;
}

void TFRMAnsteuerung::Zeigen(const QString &text)
{
    // Inside a step the message waits until the step's state is consistent.
    if (m_inPoll)
        m_ausstehendeMeldung = m_ausstehendeMeldung.isEmpty() ? text : m_ausstehendeMeldung + QLatin1Char('\n') + text;
    else
        m_dialoge.ShowMessage(text);
}

// --- receiving -------------------------------------------------------------------

void TFRMAnsteuerung::Empfangen(const QByteArray &bytes)
{
    // Bytes arriving after the port was closed are ignored.
    if (!m_port->Offen())
        return;
    // Raw wake-up mode is checked first, because it is used while a Kalvo log-on waits for the
    // loader at 2400 baud.
    if (m_roh) {
        // Wake-up: any answer of the machine counts.
        m_meldung += KalvoText(bytes);
        m_meldungDa = true;
        Poll();
        return;
    }
    if (m_tqModus) {
        TQEmpfang(bytes);
        return;
    }
    if (m_rikaModus) {
        RikaEmpfang(bytes);
        return;
    }
    m_empfang.Anhaengen(bytes);
    // A nested call, for example from a slot of a signal emitted below, only appends; the running
    // loop picks those bytes up through Naechstes.
    if (m_imEmpfang)
        return;   // the outer call takes these bytes too
    m_imEmpfang = true;
    TKalvoEreignis e;
    while (m_empfang.Naechstes(e)) {
        switch (e.art) {
        case TKalvoEreignis::Art::Ack:
            m_ack = true;
            break;
        case TKalvoEreignis::Art::Stx:
            m_stx = true;
            break;
        case TKalvoEreignis::Art::Nak:
            // The frame is repeated when its ACK time has passed.
            break;
        case TKalvoEreignis::Art::Pruefzeichenfehler:
            // The machine repeats the message.
            RMSenden(QByteArray(1, kNAK));
            break;
        case TKalvoEreignis::Art::Meldung: {
            // Each message is acknowledged before it is used; if the ACK cannot be written, the
            // message is dropped.
            if (!RMSenden(QByteArray(1, kACK)))
                break;
            const QString text = KalvoText(e.text);
            m_meldung = text;
            m_meldungDa = true;
            emit MeldungEmpfangen(text);
            if (KalvoMeldungsart(text).art == TKalvoMeldung::Art::Schuss) {
                int n = 0;
                TSchuss schuss;
                // The ring and teiler are evaluated against the target set by SetScheibe.
                KalvoSchussAuswerten(text, n, schuss, m_scheibe.GetTeiler(0.0f));
                emit SchussEmpfangen(n, schuss);
            }
            break;
        }
        }
    }
    m_imEmpfang = false;
    // Running a step here lets a waiting command see the m_ack or m_stx just set.
    Poll();
}

// --- queue ---------------------------------------------------------------------------

bool TFRMAnsteuerung::RMStart(const QString &kommando)
{
    const TRMVerbindung v = Verbindung();
    // The mode flags stay in force until the next RMStart. They decide how bytes are parsed and
    // what RMLesen, RMAuswerten and RMLaufBeenden do.
    m_tqModus = IstTQGeraet(v.Geraetetyp);
    m_rikaModus = IstRikaGeraet(v.Geraetetyp);
    // A new run: a cancel of the last one does not end this one.
    m_abbruch = false;
    m_leitungsfehler = false;
    m_meldungGenommen = false;
    const Art art = m_tqModus ? Art::TQAnmelden : m_rikaModus ? Art::RikaAnmelden : Art::Anmelden;
    // Always returns true; the outcome arrives later through StartBeendet.
    Einreihen({art, kommando, 0});
    return true;
}

void TFRMAnsteuerung::RMLesen()
{
    // Kalvo machines send shot by shot; there is no block to fetch.
    if (m_tqModus)
        Einreihen({Art::TQBlock, {}, 0});
    else if (m_rikaModus)
        Einreihen({Art::RikaBlock, {}, 0});
}

bool TFRMAnsteuerung::RMAuswerten(const QByteArray &block, int scheibentyp, TSchussArray &schuesse, int &anzahl)
{
    // In Kalvo mode this returns true with no shots. Only a RIKA block that cannot be read returns
    // false.
    schuesse.Loeschen();
    anzahl = 0;
    if (m_tqModus) {
        anzahl = TQBlockAuswerten(block, scheibentyp, schuesse);
    } else if (m_rikaModus) {
        const std::optional<int> n = RikaBlockAuswerten(block, schuesse);
        if (!n)
            return false;
        anzahl = *n;
    }
    return true;
}

bool TFRMAnsteuerung::RMLaufBeenden()
{
    if (!m_tqModus && !m_rikaModus)
        return true;
    // Kalvo runs have no end byte and count as ended at once.
    return RMSenden(QByteArray(1, kLaufEnde));
}

void TFRMAnsteuerung::LesefensterGeschlossen()
{
    if (Beschaeftigt())
        Abbrechen();
    if (m_tqModus) {
        // The next start must start the machine again, also after a port failure.
        m_tqGestartet = false;
        if (m_port->Offen()) {
            // m_abbruch is saved and restored around the stop byte, so a failed stop write does
            // not change whether the run counts as cancelled.
            const bool abbruch = m_abbruch;
            RMSenden(QByteArray(1, kTQStopp));
            m_abbruch = abbruch;
        }
    }
    PortSchliessen();
}

void TFRMAnsteuerung::RMKommando(const QString &kommando)
{
    Einreihen({Art::Kommando, kommando, 0});
}

void TFRMAnsteuerung::SchussanzahlSetzen(int anzahl)
{
    RMKommando(KalvoSchussanzahlKommando(anzahl));
}

void TFRMAnsteuerung::KorrekturSenden(int bis, int anzahl, const TSchussArray &schuesse)
{
    // The order is edit command, a 200 ms pause, then one correction and a 100 ms pause per shot.
    // For example, bis = 3 with all numbers valid queues 1 + 1 + 3 × 2 = 8 jobs.
    RMKommando(KalvoEditierKommando(bis, anzahl));
    Einreihen({Art::Pause, {}, 200});
    for (int n = 1; n <= bis && GueltigeSchussnummer(n); ++n) {
        // Shots are indexed from 1 here, so index 0 is never sent.
        const TSchuss &s = schuesse[n];
        RMKommando(KalvoKorrekturKommando(n, s.Ring, s.Teiler));
        Einreihen({Art::Pause, {}, 100});
    }
}

bool TFRMAnsteuerung::Beschaeftigt() const
{
    return m_auftrag.has_value() || !m_warteschlange.empty();
}

void TFRMAnsteuerung::SetScheibe(int scheibentyp, double kaliberMm)
{
    m_scheibe.SetScheibentype(scheibentyp);
    // A calibre of zero or less keeps the previous calibre.
    if (kaliberMm > 0)
        m_scheibe.SetKaliber(kaliberMm);
}

void TFRMAnsteuerung::Einreihen(Auftrag auftrag)
{
    m_warteschlange.push_back(std::move(auftrag));
    // Poll runs at once, so outside a step the job may begin, and even end with its signal, before
    // Einreihen returns.
    Poll();
}

void TFRMAnsteuerung::Abbrechen()
{
    // The queue is cleared even when no job runs. m_abbruch stays set until RMStart or the next
    // probe clears it.
    m_abbruch = true;
    m_warteschlange.clear();
    if (!m_auftrag)
        return;
    // The 2400-baud wake-up port is closed, so the next log-on opens the port anew at the normal
    // speed.
    if (m_roh) {
        m_roh = false;
        if (m_port->Offen())
            m_port->Schliessen();
    }
    m_kmd = {};
    emit OnStatus(QStringLiteral("Benutzerabbruch"));
    AuftragBeenden(false);
}

// The 10 ms tick only runs while work is pending, so that deadlines are checked even when no bytes
// arrive.
void TFRMAnsteuerung::TaktAnpassen()
{
    if (Beschaeftigt()) {
        if (!m_takt.isActive())
            m_takt.start();
    } else {
        m_takt.stop();
    }
}

void TFRMAnsteuerung::Poll()
{
    // A nested call only asks for another pass; the outer loop runs Schritt again.
    if (m_inPoll) {
        m_nochmal = true;
        return;
    }
    m_inPoll = true;
    do {
        m_nochmal = false;
        Schritt();
    } while (m_nochmal);
    m_inPoll = false;
    // A line loss seen during the step is handled once m_inPoll is false, so LeitungGetrennt acts
    // at once instead of deferring again.
    if (std::exchange(m_getrenntAusstehend, false))
        LeitungGetrennt();
    TaktAnpassen();
    if (!m_ausstehendeMeldung.isEmpty()) {
        const QString text = std::exchange(m_ausstehendeMeldung, QString());
        m_dialoge.ShowMessage(text);
    }
}

void TFRMAnsteuerung::Schritt()
{
    for (;;) {
        if (!m_auftrag) {
            if (m_warteschlange.empty())
                return;
            m_auftrag = std::move(m_warteschlange.front());
            m_warteschlange.pop_front();
            ++m_auftragNr;
            AuftragBeginnen();
            continue;   // it may have ended at once
        }
        // The job number, phase and fertig flag are snapshots. When any of them changes, the loop
        // runs again, so Erledigen followed by AuftragBeenden, or a new job, happens in the same
        // call.
        const quint64 nr = m_auftragNr;
        const Phase phase = m_phase;
        const bool fertig = m_kmd.fertig;
        switch (m_phase) {
        case Phase::Kommando:
            KommandoSchritt();
            if (m_kmd.fertig)
                AuftragBeenden(m_kmd.ok);
            break;
        case Phase::Pause:
            if (Jetzt() >= m_frist)
                AuftragBeenden(true);
            break;
        // Keine is left behind when AuftragBeginnen could not set a phase, for example when the
        // port failed to open; the job then fails.
        case Phase::Keine:
            AuftragBeenden(false);
            break;
        case Phase::Erledigt:
            AuftragBeenden(m_erledigtOk);
            break;
        case Phase::RikaWecken:
        case Phase::TQPoll:
        case Phase::TQEmpfang:
        case Phase::RikaPoll:
            BlockSchritt();
            break;
        default:
            // All log-on phases, from Verbinden to Einstellen, are handled by AnmeldenSchritt.
            AnmeldenSchritt();
            break;
        }
        // Go on while something changed; stop when the step waits.
        if (m_auftrag && nr == m_auftragNr && phase == m_phase && fertig == m_kmd.fertig)
            return;
    }
}

void TFRMAnsteuerung::AuftragBeginnen()
{
    // A change of port, speed or machine closes the old port before this job touches it.
    VerbindungPruefen();
    switch (m_auftrag->art) {
    case Art::Kommando:
        m_phase = Phase::Kommando;
        KommandoBeginnen(m_auftrag->text);
        break;
    case Art::Pause:
        m_phase = Phase::Pause;
        m_frist = Jetzt() + m_auftrag->ms;
        break;
    case Art::TQAnmelden:
        TQAnmelden();
        break;
    case Art::RikaAnmelden:
        RikaAnmelden();
        break;
    case Art::TQBlock:
        TQBlockLesen();
        break;
    case Art::RikaBlock:
        RikaBlockLesen();
        break;
    case Art::Anmelden:
        if (m_gestartet) {
            // The machine runs its software already: only the settings string.
            m_phase = Phase::Einstellen;
            KommandoBeginnen(m_auftrag->text);
            break;
        }
        // Kalvo log-on opens the port at its own speed: 38400, or 9600 when slow transmission is
        // set.
        if (!PortOeffnen(Geschwindigkeit())) {
            m_phase = Phase::Keine;
            break;
        }
        m_meldungDa = false;
        m_meldung.clear();
        m_empfang.Leeren();
        m_phase = Phase::Verbinden;
        // An empty command is only the ENQ/STX handshake; it shows whether the machine's software
        // already answers.
        KommandoBeginnen(QString());
        break;
    }
}

void TFRMAnsteuerung::AuftragBeenden(bool ok)
{
    // The job is moved out before any signal, so a slot that queues new work finds no running job.
    const Auftrag auftrag = std::move(*m_auftrag);
    m_auftrag.reset();
    m_phase = Phase::Keine;
    m_kmd = {};
    // Pending messages first, then the signal (a slot may queue the next step).
    if (!m_ausstehendeMeldung.isEmpty()) {
        const QString text = std::exchange(m_ausstehendeMeldung, QString());
        m_dialoge.ShowMessage(text);
    }
    switch (auftrag.art) {
    case Art::Anmelden:
    case Art::TQAnmelden:
    case Art::RikaAnmelden:
        emit StartBeendet(ok);
        break;
    case Art::Kommando:
        emit KommandoBeendet(auftrag.text, ok);
        break;
    case Art::TQBlock:
    case Art::RikaBlock:
        emit BlockGelesen(ok);
        break;
    case Art::Pause:
        break;
    }
}

void TFRMAnsteuerung::Erledigen(bool ok)
{
    // The result is only recorded. The phase change makes Schritt loop again and end the job
    // through Phase::Erledigt.
    m_erledigtOk = ok;
    m_phase = Phase::Erledigt;
}

// --- TQ 600 and RIKA ------------------------------------------------------------------

void TFRMAnsteuerung::TQAnmelden()
{
    if (!PortOeffnen(br9600)) {
        // The user has been told which ports there are; the run cannot begin.
        m_abbruch = true;
        Erledigen(false);
        return;
    }
    m_tqEmpfang.Zuruecksetzen();
    // The start byte goes out once per started machine. Line loss, VerbindungPruefen and
    // LesefensterGeschlossen clear m_tqGestartet so that it is sent again.
    if (!m_tqGestartet) {
        if (!RMSenden(QByteArray(1, kTQStart))) {
            Erledigen(false);
            return;
        }
        m_tqGestartet = true;
    }
    Erledigen(true);
}

void TFRMAnsteuerung::RikaAnmelden()
{
    if (!PortOeffnen(br9600)) {
        m_abbruch = true;
        Erledigen(false);
        return;
    }
    m_rikaEmpfang.Zuruecksetzen();
    m_meldung.clear();
    // RIKA is woken on every log-on, unlike TQ.
    if (!RMSenden(QByteArray(1, kRikaWecken))) {
        Erledigen(false);
        return;
    }
    // BlockSchritt waits for the answer, then sends the command.
    m_frist = Jetzt() + kRikaWeckMs;
    m_phase = Phase::RikaWecken;
}

void TFRMAnsteuerung::TQBlockLesen()
{
    m_block.clear();
    m_meldungDa = false;
    m_stx = false;
    m_tqEmpfang.Zuruecksetzen();
    m_phase = Phase::TQPoll;
    // The first poll goes out at once; BlockSchritt repeats it every kBlockPollMs until STX
    // arrives.
    PollSenden();
}

void TFRMAnsteuerung::RikaBlockLesen()
{
    m_block.clear();
    m_meldungDa = false;
    m_stx = false;
    m_eot = false;
    m_rikaEmpfang.Zuruecksetzen();
    m_phase = Phase::RikaPoll;
    PollSenden();
}

void TFRMAnsteuerung::TQEmpfang(const QByteArray &bytes)
{
    m_tqEmpfang.Anhaengen(bytes);
    m_letztesByte = Jetzt();
    // m_stx stays true once set, while m_ack follows the parser's current state and counts a NAK
    // as an answer too.
    m_stx = m_stx || m_tqEmpfang.StxErhalten();
    m_ack = m_tqEmpfang.AckErhalten() || m_tqEmpfang.NakErhalten();
    Poll();
}

void TFRMAnsteuerung::RikaEmpfang(const QByteArray &bytes)
{
    m_rikaEmpfang.Anhaengen(bytes);
    m_stx = m_stx || m_rikaEmpfang.StxErhalten();
    m_ack = m_ack || m_rikaEmpfang.AckErhalten();
    m_eot = m_eot || m_rikaEmpfang.EotErhalten();
    Poll();
}

void TFRMAnsteuerung::PollSenden()
{
    // TQ 600 asks with ENQ, RIKA with SYN; a failed write ends the read.
    if (!RMSenden(QByteArray(1, m_auftrag->art == Art::TQBlock ? kENQ : kSYN))) {
        Erledigen(false);
        return;
    }
    m_frist = Jetzt() + kBlockPollMs;
}

void TFRMAnsteuerung::BlockSchritt()
{
    const qint64 jetzt = Jetzt();
    // A cancel ends any block phase before its bytes are looked at.
    if (m_abbruch) {
        Erledigen(false);
        return;
    }
    switch (m_phase) {
    case Phase::RikaWecken:
        // More than two bytes count as the answer to the wake-up; two or fewer keep waiting until
        // the deadline. The job text is then sent as raw bytes without a frame, and the write
        // result decides the log-on.
        if (m_rikaEmpfang.Daten().size() > 2) {
            m_rikaEmpfang.Zuruecksetzen();
            m_meldung.clear();
            Erledigen(RMSenden(KalvoBytes(m_auftrag->text)));
        } else if (jetzt >= m_frist) {
            // The run still begins and polls; the user may switch the machine on or cancel.
            Zeigen(T(kMeldungRikaMeldetSichNicht));
            Erledigen(true);
        }
        return;
    case Phase::TQPoll:
        if (!m_tqEmpfang.StxErhalten()) {
            if (jetzt >= m_frist)
                PollSenden();
            return;
        }
        m_phase = Phase::TQEmpfang;
        // Once STX is seen, the same step goes on to check the block.
        [[fallthrough]];
    case Phase::TQEmpfang: {
        bool verdorben = false;
        if (m_tqEmpfang.Fertig()) {
            const QByteArray block = m_tqEmpfang.Block();
            if (TQBlockPruefen(block)) {
                if (!RMSenden(QByteArray(1, kACK))) {
                    Erledigen(false);
                    return;
                }
                m_block = block;
                m_meldungDa = true;
                Erledigen(true);
                return;
            }
            verdorben = true;
        } else if (m_tqEmpfang.Unvollstaendig() && jetzt - m_letztesByte >= kBlockLueckeMs) {
            // Bytes were lost on the line: the rest of the block never comes.
            verdorben = true;
        }
        if (verdorben) {
            // The machine repeats the block from its STX.
            m_tqEmpfang.Zuruecksetzen();
            if (!RMSenden(QByteArray(1, kNAK)))
                Erledigen(false);
        }
        return;
    }
    case Phase::RikaPoll:
        if (m_rikaEmpfang.EotErhalten()) {
            // EOT ends the RIKA block. The kFF byte confirms it to the machine, and the received
            // data is cleaned before it is handed on.
            m_eot = false;
            if (!RMSenden(QByteArray(1, kFF))) {
                Erledigen(false);
                return;
            }
            m_block = RikaBlockBereinigen(m_rikaEmpfang.Daten());
            Erledigen(true);
        } else if (jetzt >= m_frist) {
            PollSenden();
        }
        return;
    default:
        return;
    }
}

// --- log-on ------------------------------------------------------------------------

void TFRMAnsteuerung::AnmeldenSchritt()
{
    const qint64 jetzt = Jetzt();
    switch (m_phase) {
    case Phase::Verbinden:
        KommandoSchritt();
        if (!m_kmd.fertig)
            return;
        // STX means the machine's software already runs, so it is restarted; without STX the
        // loader is woken.
        if (m_stx)
            NeustartBeginnen();
        else
            Wecken();
        return;
    case Phase::WeckPause: {
        if (jetzt < m_frist)
            return;
        // The port is opened here directly at 2400 baud, not through PortOeffnen, so a failure
        // ends the job at this point with the port list.
        const QString schnittstelle = Verbindung().Schnittstelle;
        try {
            m_offenerComPort = schnittstelle;
            m_port->Oeffnen(schnittstelle, br2400);
            m_verbindung = Verbindung();
        } catch (const ECommError &e) {
            m_roh = false;
            QString liste;
            for (const QString &p : m_port->VerfuegbarePorts())
                liste += QLatin1Char(' ') + p;
            Zeigen(e.Message() + QLatin1Char('\n') + T(kMeldungVerfuegbareSchnittstellen) + liste);
            AuftragBeenden(false);
            return;
        }
        RMSenden(QByteArray("W") + kCR);
        // m_meldungDa is cleared after the "W", so any byte that arrives in raw mode from now on
        // counts as the answer.
        m_meldungDa = false;
        m_frist = Jetzt() + kWeckAntwortMs;
        try {
            m_port->SetRTS(true);
        } catch (const ECommError &) {
            // a line without RTS control still may answer
        }
        m_phase = Phase::WeckWarten;
        return;
    }
    case Phase::WeckWarten: {
        if (!m_meldungDa && jetzt < m_frist)
            return;
        // The 2400-baud port is closed whether or not an answer came.
        m_port->Schliessen();
        m_roh = false;
        if (!m_meldungDa) {
            Zeigen(T(kMeldungGeraetMeldetSichNicht));
            AuftragBeenden(false);
            return;
        }
        NeustartBeginnen();
        return;
    }
    case Phase::NeustartPause:
        if (jetzt < m_frist)
            return;
        m_meldung.clear();
        m_empfang.Leeren();
        // After the 300 ms pause, the port reopens at the normal speed for the probes.
        if (!PortOeffnen(Geschwindigkeit())) {
            AuftragBeenden(false);
            return;
        }
        m_probeVersuch = 0;
        ProbeBeginnen();
        return;
    case Phase::Probe:
        KommandoSchritt();
        if (!m_kmd.fertig)
            return;
        // A try whose "S" got no STX has timed out (Abbruch): it waits no
        // longer for an answer, the next try starts at once.
        m_frist = m_abbruch ? Jetzt() : Jetzt() + kProbeMs;
        m_phase = Phase::ProbeWarten;
        [[fallthrough]];
    case Phase::ProbeWarten:
        // Any message after a probe counts as the software having loaded. The settings string then
        // follows in Einstellen, and later starts skip the log-on.
        if (m_meldungDa) {
            m_gestartet = true;
            m_phase = Phase::Einstellen;
            KommandoBeginnen(m_auftrag->text);
            return;
        }
        if (Jetzt() < m_frist)
            return;
        // m_probeVersuch is counted up in ProbeBeginnen, so at most kProbeVersuche (16) probes are
        // sent before the load is reported as failed.
        if (m_probeVersuch < kProbeVersuche) {
            ProbeBeginnen();
            return;
        }
        Zeigen(T(kMeldungLadenFehlgeschlagen));
        AuftragBeenden(false);
        return;
    case Phase::Einstellen:
        KommandoSchritt();
        if (m_kmd.fertig)
            AuftragBeenden(m_kmd.ok);   // a settings string never acknowledged is no started run
        return;
    default:
        return;
    }
}

void TFRMAnsteuerung::Wecken()
{
    // The machine may still run its loader: wake it at 2400 baud with "W".
    m_port->Schliessen();
    // In raw mode, Empfangen takes every arriving byte as the answer to the wake-up.
    m_roh = true;
    m_frist = Jetzt() + kWeckPauseMs;
    m_phase = Phase::WeckPause;
}

void TFRMAnsteuerung::NeustartBeginnen()
{
    m_port->Schliessen();
    m_frist = Jetzt() + kNeustartPauseMs;
    m_phase = Phase::NeustartPause;
}

void TFRMAnsteuerung::ProbeBeginnen()
{
    ++m_probeVersuch;
    m_meldungDa = false;
    m_meldung.clear();
    m_empfang.Leeren();
    // Each probe gets its own time-out, because a time-out of the last probe left m_abbruch set.
    m_abbruch = false;
    m_phase = Phase::Probe;
    KommandoBeginnen(QStringLiteral("S"));
}

// --- one command -------------------------------------------------------------------

void TFRMAnsteuerung::KommandoBeginnen(const QString &text)
{
    m_kmd = {};
    m_kmd.aktiv = true;
    // An empty text means a handshake without a frame.
    m_kmd.leer = text.isEmpty();
    m_kmd.rahmen = KalvoRahmen(KalvoBytes(text));
    // A port that cannot be opened ends the command at once, with no status and with m_abbruch
    // set.
    if (!m_port->Offen() && !PortOeffnen(Geschwindigkeit())) {
        m_abbruch = true;
        KommandoEnde(false, QString());
        return;
    }
    // frist1 bounds the wait for STX to 3 s in total, and frist2 spaces the ENQs 200 ms apart,
    // which gives about 15 ENQs before the time-out.
    m_kmd.frist1 = Jetzt() + kHandshakeMs;
    emit OnStatus(QStringLiteral("Warten auf STX"));
    EnqSenden();
}

void TFRMAnsteuerung::EnqSenden()
{
    // STX is cleared before each ENQ, so only an STX that arrives after this ENQ starts the frame.
    m_stx = false;
    if (!RMSenden(QByteArray(1, kENQ))) {
        KommandoEnde(false, QStringLiteral("Schreibfehler"),
                     m_leitungsfehler ? LeitungsfehlerMeldungNehmen() : T(kMeldungComSchreibfehler));
        return;
    }
    m_meldung.clear();
    m_kmd.frist2 = Jetzt() + kEnqAbstandMs;
}

void TFRMAnsteuerung::RahmenSenden()
{
    ++m_kmd.versuch;
    m_meldung.clear();
    // ACK is cleared before each send, so an acknowledgement of an earlier frame does not count.
    m_ack = false;
    if (!RMSenden(m_kmd.rahmen)) {
        KommandoEnde(false, QStringLiteral("Schreibfehler"),
                     m_leitungsfehler ? LeitungsfehlerMeldungNehmen() : T(kMeldungSchreibfehler));
        return;
    }
    m_kmd.frist2 = Jetzt() + kAckMs;
}

void TFRMAnsteuerung::KommandoSchritt()
{
    // Does nothing before KommandoBeginnen or after KommandoEnde.
    if (!m_kmd.aktiv || m_kmd.fertig)
        return;
    const qint64 jetzt = Jetzt();
    if (!m_kmd.rahmenPhase) {
        if (m_stx) {
            if (m_kmd.leer) {
                KommandoEnde(true, QString());   // handshake only; the status stays
                return;
            }
            m_kmd.rahmenPhase = true;
            RahmenSenden();
            return;
        }
        if (jetzt < m_kmd.frist2)
            return;
        // A cancel and the overall time-out are only checked when the next ENQ is due.
        if (m_abbruch) {
            KommandoEnde(false, QStringLiteral("Benutzerabbruch"));
            return;
        }
        if (jetzt >= m_kmd.frist1) {
            // The time-out sets m_abbruch; the probe phase reads it and starts its next try at
            // once.
            m_abbruch = true;
            KommandoEnde(false, QStringLiteral("Timeout"));
            return;
        }
        EnqSenden();
        return;
    }
    // m_ack also becomes true on a NAK in TQ mode. In Kalvo mode a NAK is not recorded, so the
    // frame is sent again after kAckMs.
    if (m_ack) {
        m_meldung.clear();
        KommandoEnde(true, QStringLiteral(""));
        return;
    }
    if (jetzt < m_kmd.frist2)
        return;
    m_meldung.clear();
    // versuch counts sends, so the fifth send without an ACK within 800 ms ends the command as a
    // transmission error.
    if (m_kmd.versuch >= kRahmenVersuche) {
        KommandoEnde(false, QString(), T(kMeldungUebertragungsfehler));
        return;
    }
    RahmenSenden();
}

void TFRMAnsteuerung::KommandoEnde(bool ok, const QString &status, const QString &meldung)
{
    m_kmd.fertig = true;
    m_kmd.ok = ok;
    // A null status emits nothing. The empty literal used on success does emit OnStatus, with
    // empty text.
    if (!status.isNull())
        emit OnStatus(status);
    if (!meldung.isEmpty())
        Zeigen(meldung);
}

} // namespace orvo
