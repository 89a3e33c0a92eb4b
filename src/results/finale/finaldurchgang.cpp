/*
 * Runs a pass of a final over the reading machine as a timer-driven state machine. Start1Click
 * fixes the final shot and the lanes in lane order and starts the driver. StandBeginnen then waits
 * per lane for the Kalvo messages (WSC, STA, SCH, end of series) or for one TQ/RIKA block; each
 * lane read stores its shots through TFinale::SchuesseSpeichern and NaechsterStand moves on. After
 * the last lane DurchgangAbschliessen sets the next Finalschuss, and after the end pause
 * DurchgangEnde switches to the ranking and checks for a shoot-off. m_phase is the shared state:
 * driver signals and Poll act only in the phases that expect them, and Schliessen cancels by
 * forcing the phase to Ruhe while the driver stops.
 */
#include "results/finale/finaldurchgang.h"

#include "platform/delphi.h"
#include "shared/rmansteuerung/blockprotokolle.h"
#include "shared/rmansteuerung/kalvoprotokoll.h"
#include "shared/rmansteuerung/maschinenzahl.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "shared/targets/scheibenmasse.h"
#include "shared/targets/zielscheibe.h"

#include <algorithm>

namespace orvo {

namespace {

// Poll interval of m_takt: cancel flags and driver deadlines are checked at this rate.
constexpr int kTaktMs = 50;
constexpr int kBlockPauseMs = 2000;    // after the block of a lane
constexpr int kEndePauseMs = 3000;     // after the last lane, before the ranking

// Sent only to RIKA machines: the first as the start text, the second after a successful start in
// StartBeendet.
const QByteArray kRikaStart = QByteArray("\x1b" "S1\r");
const QByteArray kRikaZ3 = QByteArray("\x1b" "Z3\r");

// Ring with one decimal for the memo; the "#0" part keeps a leading digit, so a ring of 0 shows as
// 0.0 with the format's separator.
QString Ring(float ring) { return FormatFloat(QStringLiteral("#0.0"), static_cast<double>(ring)); }

} // namespace

// Leaves the parse of the item to KalvoSchussAuswerten and then only replaces the angle with the
// raw value; the shot number parsed there is not used.
bool FinalSchussAuswerten(const QString &item, TSchuss &schuss, float teilerRingNull)
{
    int nummer = 0;
    TSchuss s;
    if (!KalvoSchussAuswerten(item, nummer, s, teilerRingNull))
        return false;
    // The angle as the machine sent it (the reading window caps it at 359).
    const qsizetype sch = item.indexOf(QLatin1String("SCH="));
    const QStringList felder = item.mid(sch + 4).split(QLatin1Char(';'));
    double winkel = 0.0;
    // Only for a ring above 0: a shot of ring 0 or less keeps the parsed angle, and an unreadable
    // angle field keeps the capped value.
    if (s.Ring > 0.0f && felder.size() > 3 && MaschinenZahl(felder[3].trimmed().toLatin1(), winkel))
        s.Winkel = static_cast<float>(winkel);
    // `schuss` is written only on success, so a failed parse leaves the caller's value as it was.
    schuss = s;
    return true;
}

TFinalDurchgang::TFinalDurchgang(TFinale &finale, TFRMAnsteuerung &treiber, TZielscheibe &scheibe,
                                 IUserDialogs &dialoge, QObject *parent)
    : QObject(parent), m_finale(finale), m_treiber(treiber), m_scheibe(scheibe), m_dialoge(dialoge)
{
    // The final reads on target type Sch_LGES with the one-shot settings; Aktivieren hands that
    // target type to the display.
    Geraeteeinstellung = FinalGeraeteeinstellung(Sch_LGES);
    m_takt.setInterval(kTaktMs);
    connect(&m_takt, &QTimer::timeout, this, &TFinalDurchgang::Poll);
    connect(&m_treiber, &TFRMAnsteuerung::StartBeendet, this, &TFinalDurchgang::StartBeendet);
    connect(&m_treiber, &TFRMAnsteuerung::BlockGelesen, this, &TFinalDurchgang::BlockGelesen);
    connect(&m_treiber, &TFRMAnsteuerung::KommandoBeendet, this, &TFinalDurchgang::KommandoBeendet);
    // Messages are taken outside the driver's receive step, in their order.
    connect(&m_treiber, &TFRMAnsteuerung::MeldungEmpfangen, this, &TFinalDurchgang::MeldungEmpfangen,
            Qt::QueuedConnection);
    // Driver status reaches panel 2 only during a pass, so late status texts do not overwrite it.
    connect(&m_treiber, &TFRMAnsteuerung::OnStatus, this, [this](const QString &text) {
        if (m_laeuft)
            Status2(text);
    });
}

TFinalDurchgang::~TFinalDurchgang()
{
    m_takt.stop();
}

// --- opening, pages, rows ----------------------------------------------------------------

void TFinalDurchgang::Lesen(TFinalOrdnung ordnung)
{
    // The current row's SchId is kept across the re-read so the same starter stays selected when
    // the order changes; without that id the first row is taken, or -1 without rows.
    const int schId = m_aktuelleZeile >= 0 && m_aktuelleZeile < int(m_zeilen.size())
                          ? m_zeilen[std::size_t(m_aktuelleZeile)].SchId
                          : 0;
    m_zeilen = m_finale.Zeilen(ordnung);
    // Recomputed on every read, so AktionsText and StechenPruefen follow hand edits on the
    // "Manuell" page.
    m_komplett = FinaleKomplett(m_zeilen);
    m_aktuelleZeile = m_zeilen.empty() ? -1 : 0;
    for (std::size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].SchId == schId)
            m_aktuelleZeile = int(i);
}

void TFinalDurchgang::Aktivieren()
{
    // Clears the closing flags of an earlier session so the window can be opened again.
    m_geschlossen = false;
    m_finalBeenden = false;
    Lesen(m_seite == TFinalSeite::Rangliste ? TFinalOrdnung::NachSumme : TFinalOrdnung::NachStand);
    // E.g. rows holding shots up to 4 give Finalschuss 5; without rows it is 1.
    m_finalschuss = FinalFortsetzung(m_zeilen);
    // Status 1 offers "Finalteilnehmer ermitteln" even when finalists exist already.
    m_finalstatus = 1;
    m_panel1 = kTextFinalteilnehmerErmitteln;
    m_laeuft = false;
    const int typ = m_treiber.Geraetetyp();
    m_tqModus = IstTQGeraet(typ);
    m_rikaModus = IstRikaGeraet(typ);
    // An unknown target type is reported, but opening goes on.
    if (!m_scheibe.SetScheibentype(Geraeteeinstellung.Scheibe))
        m_dialoge.MessageDlg(kMeldungScheibenmasseUngekannt, MsgType::Error);
    Melden();
}

void TFinalDurchgang::ZeilenNeuLesen()
{
    Lesen(m_seite == TFinalSeite::Rangliste ? TFinalOrdnung::NachSumme : TFinalOrdnung::NachStand);
    // While idle in status 2 the action text follows the rows, e.g. it turns to "Finale beendet"
    // when hand entries reach shot 10 with Finalschuss 10.
    if (!m_laeuft && m_finalstatus == 2)
        m_panel1 = AktionsText();
    Melden();
}

void TFinalDurchgang::SetAktuelleZeile(int zeile)
{
    // -1 (no row) is accepted; an index out of range or the current one changes nothing and emits
    // nothing.
    if (zeile < -1 || zeile >= int(m_zeilen.size()) || zeile == m_aktuelleZeile)
        return;
    m_aktuelleZeile = zeile;
    Melden();
}

QString TFinalDurchgang::AktionsText() const
{
    // Over only when every row reaches shot 10 and the box also shows 10; otherwise e.g.
    // Finalschuss 3 gives "-> Ringlesen 3. Finalschuss".
    if (m_komplett && m_finalschuss == kFinalschuesse)
        return kTextFinaleBeendet;
    return QStringLiteral("-> Ringlesen ") + QString::number(m_finalschuss) + QStringLiteral(". Finalschuss");
}

void TFinalDurchgang::SetFinalschuss(int k)
{
    // Locked during a pass because m_k was taken at its start; other values are clamped, e.g. 12
    // becomes 10.
    if (m_laeuft)
        return;
    m_finalschuss = std::clamp(k, 1, kFinalschuesse);
    if (m_finalstatus == 2)
        m_panel1 = AktionsText();
    Melden();
}

void TFinalDurchgang::SeiteWechseln(TFinalSeite seite)
{
    m_seite = seite;
    // The ranking page never starts a pass; it sorts by total and warns of a shoot-off.
    if (seite == TFinalSeite::Rangliste) {
        Lesen(TFinalOrdnung::NachSumme);
        Melden();
        StechenPruefen();
        return;
    }
    Lesen(TFinalOrdnung::NachStand);
    Melden();
    // The evaluation page reads the next final shot, unless the final is
    // over (a shot already read is read again only on request).
    if (seite == TFinalSeite::Auswertung && !m_laeuft && !m_zeilen.empty()
        && !(m_komplett && m_finalschuss == kFinalschuesse))
        Start1Click();
}

void TFinalDurchgang::StechenPruefen()
{
    // Only a complete final with at least two rows is checked; both callers read by total first,
    // as StechenPaare compares neighbours.
    if (!m_komplett || m_zeilen.size() < 2)
        return;
    std::vector<double> summen;
    for (const TFinalZeile &z : m_zeilen)
        summen.push_back(z.Summe);
    // One warning per close pair, e.g. totals 305,45 / 305,40 / 300,00 give one pair and one
    // warning.
    for (std::size_t n = StechenPaare(summen).size(); n > 0; --n)
        m_dialoge.MessageDlg(kMeldungStechen, MsgType::Warning);
}

void TFinalDurchgang::StatusKlick()
{
    // The click depends on the status: 1 determines finalists, 2 starts a pass while idle, 3 skips
    // the current lane while running.
    switch (m_finalstatus) {
    case 1:
        FinalteilnehmerErmitteln();
        break;
    case 2:
        if (m_laeuft)
            break;
        // With the final over, reading shot 10 again needs Yes; any other answer cancels.
        if (m_komplett && m_finalschuss == kFinalschuesse
            && m_dialoge.MessageDlg(kFrageZehnterNochmal, MsgType::Confirmation, mbYes | mbNo) != MsgResult::Yes)
            break;
        Start1Click();
        break;
    case 3:
        if (!m_laeuft)
            break;
        // The skip flag drops the lane at its next message or block, the cancel flag ends the
        // driver's wait, and the direct Poll acts on it now instead of at the next tick.
        m_standUebergehen = true;
        m_treiber.SetAbbruch(true);
        Poll();
        break;
    default:
        break;
    }
}

void TFinalDurchgang::FinalteilnehmerErmitteln()
{
    if (m_laeuft)
        return;
    // Nothing changed (cancelled, no ranking, error): status and Finalschuss stay.
    if (!m_finale.FinalteilnehmerErmitteln())
        return;
    Lesen(m_seite == TFinalSeite::Rangliste ? TFinalOrdnung::NachSumme : TFinalOrdnung::NachStand);
    // New finalists: status 2, and reading starts again at shot 1.
    m_finalstatus = 2;
    m_finalschuss = 1;
    m_panel1 = QStringLiteral("-> Ringlesen 1.Finalschuss");
    Melden();
}

// --- the pass ---------------------------------------------------------------------------

void TFinalDurchgang::Start1Click()
{
    if (m_laeuft)
        return;
    // Lanes are read fresh in lane order and copied to m_staende, so re-sorting m_zeilen during
    // the pass does not change which lane comes next; without rows there is no pass.
    const std::vector<TFinalZeile> staende = m_finale.Zeilen(TFinalOrdnung::NachStand);
    if (staende.empty())
        return;
    m_laeuft = true;
    m_finalBeenden = false;
    // m_k is fixed for the whole pass.
    m_k = std::clamp(m_finalschuss, 1, kFinalschuesse);
    // A pass always runs on the evaluation page; the window is told to switch.
    if (m_seite != TFinalSeite::Auswertung) {
        m_seite = TFinalSeite::Auswertung;
        emit SeiteGeaendert(m_seite);
    }
    Lesen(TFinalOrdnung::NachStand);
    m_staende = staende;
    m_stand = 0;

    const int typ = m_treiber.Geraetetyp();
    m_tqModus = IstTQGeraet(typ);
    m_rikaModus = IstRikaGeraet(typ);
    const TRMEinstellung &e = Geraeteeinstellung;
    // A caliber diameter is passed only for target types from Sch_GK10 to Sch_SchFe; other types
    // get 0.
    m_treiber.SetScheibe(e.Scheibe, e.Scheibe >= Sch_GK10 && e.Scheibe <= Sch_SchFe ? Kaliberdurchmesser(e.Kaliber) : 0.0);

    m_name = QStringLiteral("Name");
    m_panel2.clear();
    m_stand = 0;
    StandZeigen();
    m_name = QStringLiteral("Name");
    // Phase Start is set before RMStart so the driver's StartBeendet is accepted.
    m_phase = Phase::Start;
    m_takt.start();
    Melden();
    // RIKA gets its own two commands; the settings string is for Kalvo machines.
    if (m_rikaModus)
        m_treiber.RMStart(KalvoText(kRikaStart));
    else if (m_tqModus)
        m_treiber.RMStart(QString());
    else
        m_treiber.RMStart(KommandoBauen(e));
}

void TFinalDurchgang::StartBeendet(bool ok)
{
    // Signals outside phase Start, e.g. after Schliessen forced Ruhe, are ignored.
    if (m_phase != Phase::Start)
        return;
    if (!ok) {
        // The machine did not start (the driver told the user why).
        m_panel0.clear();
        DurchgangEnde();
        return;
    }
    // RIKA needs its second command after the start; a failed send ends the pass.
    if (m_rikaModus && !m_treiber.RMSenden(kRikaZ3)) {
        DurchgangEnde();
        return;
    }
    StandBeginnen();
}

void TFinalDurchgang::StandBeginnen()
{
    // Requires m_stand < m_staende.size(), which Start1Click and NaechsterStand ensure.
    const TFinalZeile &z = m_staende[m_stand];
    const QString stand = QString::number(z.Standnr);
    m_panel0 = QStringLiteral("Stand: ") + stand + QStringLiteral("Scheibeeinlegen (") + z.Nachname + QLatin1Char(')');
    m_panel1 = QStringLiteral(" Stand ") + stand + QStringLiteral(" übergehen");
    m_finalstatus = 3;
    // The boxes keep showing the lane just read while this one's target is awaited.
    m_aktuelleZeile = m_stand > 0 ? int(m_stand) - 1 : 0;
    // Cancel flag, target, skip flag, message flag and shot flag are reset so nothing of the
    // previous lane carries over.
    m_treiber.SetAbbruch(false);
    m_scheibe.ArrayLoeschen();
    m_standUebergehen = false;
    m_treiber.SetMeldungDa(false);
    m_schussDa = false;
    // Block machines show the lane's earlier shots and read one block; Kalvo machines wait for the
    // lane's first message.
    if (m_tqModus || m_rikaModus) {
        StandZeigen();
        m_treiber.RMLesen();
        Warten(Phase::WarteBlock);
        return;
    }
    Warten(Phase::WarteMeldung);
}

void TFinalDurchgang::StandZeigen()
{
    const TFinalZeile &z = m_staende[m_stand];
    m_aktuelleZeile = int(m_stand);
    m_scheibe.ArrayLoeschen();
    m_scheibe.SchussNrBereich(1, 15);
    m_memo.clear();
    // Shots 1..k-1 are shown, shot k is the one being read; e.g. k = 3 lists shots 1 and 2, a
    // missing one as "...".
    for (int i = 1; i < m_k; ++i) {
        if (z.SchussVorhanden(i)) {
            const TSchuss s = z.Schuss(i);
            m_scheibe.SetSchuss(i, s);
            m_memo << Ring(s.Ring);
        } else {
            m_memo << QStringLiteral("...");
        }
    }
    m_name = z.Name();
    Melden();
}

void TFinalDurchgang::Warten(Phase phase)
{
    m_phase = phase;
    // Each wait restarts the timer so Poll watches the new phase.
    m_takt.start();
    Melden();
}

void TFinalDurchgang::Status2(const QString &text)
{
    m_panel2 = text;
    Melden();
}

void TFinalDurchgang::MeldungEmpfangen(const QString &meldung)
{
    // "WSC=-" is not a request to insert a target; only WSC with a value counts.
    const bool wsc = meldung.contains(QLatin1String("WSC=")) && !meldung.contains(QLatin1String("WSC=-"));
    const bool schuss = meldung.contains(QLatin1String("SCH="));
    switch (m_phase) {
    case Phase::WarteMeldung:
    case Phase::WarteSTA:
    case Phase::WarteSchuss:
        if (wsc) {
            // n is the rest of the message after "WSC=", e.g. "1" asks for a single-shot target.
            const QString n = meldung.mid(meldung.indexOf(QLatin1String("WSC=")) + 4).trimmed();
            Status2(QStringLiteral("WSC Empf; Warte auf STA"));
            Status2(n == QLatin1String("1") ? QStringLiteral("Bitte Scheibe einlegen")
                                            : QStringLiteral("Bitte ") + n + QStringLiteral(" Schuß Scheibe einlegen"));
            Warten(Phase::WarteSTA);
        } else if (m_phase == Phase::WarteSTA && meldung.contains(QLatin1String("STA"))) {
            Status2(QStringLiteral("STA Empf; Warte auf Ergb."));
            Warten(Phase::WarteSchuss);
        } else if (schuss) {
            SchussMeldung(meldung);
        }
        // Anything else (a check request, the end of an earlier series) is no shot of this lane.
        break;
    // Any message in this phase ends the series and stores the shot.
    case Phase::WarteSerienende:
        SchussSpeichern();
        break;
    default:
        break;
    }
}

void TFinalDurchgang::SchussMeldung(const QString &meldung)
{
    // Redraws the lane first, so the target shows its earlier shots before a skip or the new shot.
    StandZeigen();
    if (m_standUebergehen) {
        NaechsterStand();
        return;
    }
    // Every "SCH=" item of the message; the last one is the lane's shot.
    const float teilerRingNull = m_scheibe.GetTeiler(0.0f);
    qsizetype ab = meldung.indexOf(QLatin1String("SCH="));
    while (ab >= 0) {
        const qsizetype naechstes = meldung.indexOf(QLatin1String("SCH="), ab + 4);
        // Each item runs from one "SCH=" to the next, the last to the end; with two items the
        // second becomes m_schuss.
        const QString item = meldung.mid(ab, naechstes < 0 ? -1 : naechstes - ab);
        TSchuss s;
        // One unreadable item drops the lane for this pass: the user is told and nothing is
        // stored.
        if (!FinalSchussAuswerten(item, s, teilerRingNull)) {
            m_dialoge.MessageDlg(kMeldungSchussUnlesbar.arg(item.trimmed()).arg(m_staende[m_stand].Standnr),
                                 MsgType::Error);
            m_schussDa = false;
            NaechsterStand();
            return;
        }
        m_schuss = s;
        m_schussDa = true;
        ab = naechstes;
    }
    m_treiber.MeldungLoeschen();
    // The shot is stored only when the following message, or a cancel, arrives in WarteSerienende.
    Warten(Phase::WarteSerienende);
}

void TFinalDurchgang::SchussSpeichern()
{
    m_treiber.MeldungLoeschen();
    TSchuss s = m_schuss;
    // Bit 1 is set on the shot shown; SchuesseSpeichern stores F without bits 1 and 2.
    s.Flags |= 2;
    m_scheibe.SetSchuss(m_k, s);
    // A shot flagged for checking is confirmed to the machine with the check command.
    if (s.Flags & kSchussPruefen)
        m_treiber.RMKommando(kKommandoPruefschuss);
    m_memo << Ring(s.Ring);
    // Stores shots 1..m_k of the lane from the target array; the row index is set after Lesen,
    // which restores the previous selection.
    m_finale.SchuesseSpeichern(m_staende[m_stand].SchId, m_scheibe.Schuesse(), m_k);
    Lesen(TFinalOrdnung::NachStand);
    m_aktuelleZeile = int(m_stand);
    NaechsterStand();
}

void TFinalDurchgang::BlockGelesen(bool ok)
{
    // A block outside WarteBlock, e.g. after Schliessen, is ignored.
    if (m_phase != Phase::WarteBlock)
        return;
    // Failed read, cancel or skip: the lane keeps its stored shots, and the pass goes on without
    // ABR.
    if (!ok || m_treiber.Abbruch() || m_standUebergehen) {
        Uebergangen(false);
        return;
    }
    TSchussArray schuesse;
    int anzahl = 0;
    if (!m_treiber.RMAuswerten(m_treiber.Block(), Geraeteeinstellung.Scheibe, schuesse, anzahl)) {
        m_dialoge.MessageDlg(QString::fromUtf8(kMeldungRikaBlockUnlesbar), MsgType::Error);
        Uebergangen(false);
        return;
    }
    // An empty block stores nothing for the lane.
    if (anzahl < 1) {
        Uebergangen(false);
        return;
    }
    // Block shot j goes to slot k+j-1 up to kLetzterSchuss, e.g. k = 9 with two shots fills 9 and
    // 10; SchuesseSpeichern keeps slots 1..k.
    for (int j = 1; j <= anzahl && m_k + j - 1 <= kLetzterSchuss; ++j) {
        m_scheibe.SetSchuss(m_k + j - 1, schuesse[j]);
        m_memo << Ring(schuesse[j].Ring);
    }
    m_finale.SchuesseSpeichern(m_staende[m_stand].SchId, m_scheibe.Schuesse(), m_k);
    Lesen(TFinalOrdnung::NachStand);
    m_aktuelleZeile = int(m_stand);
    // PauseBlock ends when Poll finds this driver deadline passed.
    m_treiber.TimeoutSetzen(kBlockPauseMs);
    Warten(Phase::PauseBlock);
}

void TFinalDurchgang::Uebergangen(bool abrSenden)
{
    // Only Poll's Kalvo wait phases pass true; block machines are never sent ABR here.
    if (abrSenden)
        m_treiber.RMKommando(QStringLiteral("ABR"));
    StandZeigen();
    NaechsterStand();
}

void TFinalDurchgang::NaechsterStand()
{
    // After a closing during the pass the loop ends instead of starting another lane.
    if (m_finalBeenden) {
        DurchgangEnde();
        return;
    }
    ++m_stand;
    if (m_stand >= m_staende.size()) {
        DurchgangAbschliessen();
        return;
    }
    // Kalvo machines get the settings string again before each further lane.
    if (!m_tqModus && !m_rikaModus)
        m_treiber.RMKommando(KommandoBauen(Geraeteeinstellung));
    StandBeginnen();
}

void TFinalDurchgang::DurchgangAbschliessen()
{
    // One past this pass, capped at 10: k = 10 stays 10, and the final then counts as over once
    // every row holds shot 10.
    m_finalschuss = std::min(m_k + 1, kFinalschuesse);
    m_panel0 = kTextDurchgangFertig;
    // Block machines end their run; the end pause then waits on the driver's deadline.
    if (m_tqModus || m_rikaModus)
        m_treiber.RMLaufBeenden();
    m_treiber.TimeoutSetzen(kEndePauseMs);
    Warten(Phase::PauseEnde);
}

void TFinalDurchgang::DurchgangEnde()
{
    // However the pass ends: the next one may start.
    const bool fertig = m_phase == Phase::PauseEnde;
    // fertig holds only after the end pause, i.e. all lanes were processed; a failed start, a
    // failed RIKA send or a close ends elsewhere.
    m_phase = Phase::Ruhe;
    m_takt.stop();
    m_laeuft = false;
    m_standUebergehen = false;
    m_finalstatus = 2;
    // A completed pass, unless the final is being closed, switches to the ranking by total and
    // checks for a shoot-off.
    if (fertig && !m_finalBeenden) {
        m_seite = TFinalSeite::Rangliste;
        emit SeiteGeaendert(m_seite);
        Lesen(TFinalOrdnung::NachSumme);
        m_panel1 = AktionsText();
        Melden();
        StechenPruefen();
        return;
    }
    Lesen(m_seite == TFinalSeite::Rangliste ? TFinalOrdnung::NachSumme : TFinalOrdnung::NachStand);
    m_panel1 = AktionsText();
    Melden();
}

void TFinalDurchgang::KommandoBeendet(const QString &kommando, bool)
{
    // Only the ABR sent by Schliessen is awaited; other commands and the ABRs of skipped lanes are
    // ignored.
    if (kommando != QLatin1String("ABR") || !m_abrUnterwegs)
        return;
    m_abrUnterwegs = false;
    // The port is closed only after that ABR, and only when the window was closed.
    if (m_geschlossen)
        m_treiber.LesefensterGeschlossen();
}

void TFinalDurchgang::Poll()
{
    // Poll reacts only to the cancel flag and to deadlines; messages and blocks come by signal.
    switch (m_phase) {
    // A tick after the pass ended just stops the timer.
    case Phase::Ruhe:
        m_takt.stop();
        return;
    case Phase::WarteMeldung:
    case Phase::WarteSTA:
    case Phase::WarteSchuss:
        // The lane is skipped (or the driver failed): the machine stops its evaluation.
        if (m_treiber.Abbruch())
            Uebergangen(true);
        return;
    case Phase::WarteSerienende:
        // A cancel while waiting for the series end still stores the shot already received.
        if (m_treiber.Abbruch())
            SchussSpeichern();
        return;
    case Phase::PauseBlock:
        if (m_treiber.TimeoutAbgelaufen())
            NaechsterStand();
        return;
    case Phase::PauseEnde:
        if (m_treiber.TimeoutAbgelaufen())
            DurchgangEnde();
        return;
    case Phase::Start:
    case Phase::WarteBlock:
        // The driver's operation ends with its signal (also on a cancel).
        return;
    }
}

void TFinalDurchgang::Schliessen(bool ueberMenue)
{
    // m_finalBeenden stops NaechsterStand and keeps DurchgangEnde from switching to the ranking;
    // closing over the menu sets it even without a pass.
    m_finalBeenden = ueberMenue || m_laeuft;
    m_geschlossen = true;
    bool abr = false;
    if (m_laeuft) {
        // The phase is kept to choose how to stop the machine, then restored so DurchgangEnde sees
        // it.
        const Phase phase = m_phase;
        m_phase = Phase::Ruhe;   // signals of the cancelled operation are no longer taken
        m_treiber.Abbrechen();
        if (m_tqModus || m_rikaModus) {
            // A block run is ended unless the machine was still starting; a Kalvo machine gets ABR
            // only while a lane wait is open.
            if (phase != Phase::Start)
                m_treiber.RMLaufBeenden();
        } else if (phase == Phase::WarteMeldung || phase == Phase::WarteSTA || phase == Phase::WarteSchuss) {
            abr = true;
        }
        m_phase = phase;
        DurchgangEnde();
    } else {
        // Without a pass only the driver's cancel flag is set.
        m_treiber.SetAbbruch(true);
    }
    if (abr) {
        // The port closes once the stop went out.
        m_abrUnterwegs = true;
        m_treiber.RMKommando(QStringLiteral("ABR"));
    } else {
        m_treiber.LesefensterGeschlossen();
    }
}

} // namespace orvo
