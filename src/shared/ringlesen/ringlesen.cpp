#include "shared/ringlesen/ringlesen.h"

#include "platform/delphi.h"
#include "platform/german.h"
#include "shared/rmansteuerung/kalvoprotokoll.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "shared/targets/scheibenmasse.h"
#include "shared/targets/zielscheibe.h"

#include <algorithm>
#include <vector>

namespace orvo {

namespace {

constexpr int kReaktivierenMs = 5000;   // a disabled main button comes back after this
constexpr int kNachWscMs = 30000;       // after "WSC=" the next message may take this long
constexpr int kTaktMs = 50;

QString Ganzzahl(int n) { return QString::number(n); }

} // namespace

TRinglesen::TRinglesen(TFRMAnsteuerung &treiber, TZielscheibe &scheibe, IUserDialogs &dialoge, QObject *parent)
    : QObject(parent), m_treiber(treiber), m_scheibe(scheibe), m_dialoge(dialoge),
      m_blocklauf(treiber, *this, dialoge)
{
    EinstellungVorbelegen(Geraeteeinstellung);
    m_takt.setInterval(kTaktMs);
    connect(&m_takt, &QTimer::timeout, this, &TRinglesen::Poll);
    connect(&m_treiber, &TFRMAnsteuerung::StartBeendet, this, &TRinglesen::StartBeendet);
    // Messages are taken outside the driver's receive step, in their order.
    connect(&m_treiber, &TFRMAnsteuerung::MeldungEmpfangen, this, &TRinglesen::MeldungEmpfangen,
            Qt::QueuedConnection);
    connect(&m_treiber, &TFRMAnsteuerung::VerbindungUnterbrochen, this, &TRinglesen::LeitungWeg);
    m_gitter.Einrichten(Geraeteeinstellung.Gesamtschuss, Geraeteeinstellung.Zwischensumme, Zehntel());
}

TRinglesen::~TRinglesen()
{
    m_takt.stop();
}

void TRinglesen::SetNamenszeile(const QString &text)
{
    m_namenszeile = text;
    Melden();
}

void TRinglesen::RinglesenStarten(std::function<void()> speichern)
{
    m_onSpeichern = std::move(speichern);
    m_geschlossen = false;
    if (!Laeuft())
        FormActivate();
}

bool TRinglesen::Laeuft() const
{
    return m_phase != Phase::Ruhe;
}

QString TRinglesen::HauptknopfText() const
{
    switch (m_hauptknopf) {
    case THauptknopf::Ringlesen:
        return kTextRinglesen;
    case THauptknopf::Abbrechen:
        return kTextAbbrechen;
    case THauptknopf::EditierungOK:
    case THauptknopf::PruefungOK:
        return kTextOK;
    }
    return QString();
}

int TRinglesen::SchussanzahlLesen() const
{
    return m_schussanzahl >= 1 && m_schussanzahl <= 15 ? m_schussanzahl : 1;
}

bool TRinglesen::AbbruchGesetzt() const
{
    return m_treiber.Abbruch();
}

// --- activation, settings, grid ----------------------------------------------------

void TRinglesen::FormActivate()
{
    EinstellungUebernehmen();
    for (int n = kErsterSchuss; n <= kLetzterSchuss; ++n)
        m_gitter.Eintragen(n, m_scheibe.GetSchuss(n).Ring);
    SummenBerechnen();
    m_pruefungNoetig = false;
    const int typ = m_treiber.Geraetetyp();
    m_tqModus = IstTQGeraet(typ);
    m_rikaModus = IstRikaGeraet(typ);
    m_hauptknopfAktiv = true;
    Melden();
}

void TRinglesen::EinstellungUebernehmen()
{
    const TRMEinstellung &e = Geraeteeinstellung;
    const int typ = e.Scheibe;
    if (typ != m_scheibe.Scheibentype() || m_letzterTyp < 0) {
        m_letzterTyp = typ;
        if (!m_scheibe.SetScheibentype(typ))
            m_dialoge.MessageDlg(kMeldungScheibenmasseUngekannt, MsgType::Error, mbOK);
    }
    if (typ >= Sch_GK10 && typ <= Sch_SchFe)
        m_scheibe.SetKaliber(Kaliberdurchmesser(e.Kaliber));
    m_schussanzahlMax = std::max(1, MaxSchussProScheibe(m_treiber.Geraetetyp(), typ));
    SchussanzahlSetzenIntern(e.SchussProScheibe, true);
    m_schussanzahlAktiv = typ > Sch_LG5;
    m_gitter.Einrichten(e.Gesamtschuss, e.Zwischensumme, Zehntel());
    m_status0 = Scheibenname(typ);
    Melden();
}

void TRinglesen::SitzungZuruecksetzen()
{
    m_scheibe.ArrayLoeschen();
    m_gitter.Leeren(m_gitter.Gesamtschuss());
    m_summe = QStringLiteral("0");
    m_teilerzeile.clear();
    m_schussversatz = 0;
    Melden();
}

void TRinglesen::Ringwerteintragen(int n, float ring)
{
    m_gitter.Eintragen(n, ring);
    SummenBerechnen();
}

void TRinglesen::SummenBerechnen()
{
    const int gesamtschuss = m_gitter.Gesamtschuss();
    const int serie = Serienlaenge();
    const bool zehntel = Zehntel();
    // The values of the cells as they show, in integer tenths: the total
    // of a run of tenths is exact, and in whole-ring runs every sum adds
    // the whole rings the cells show.
    int64_t gesamt = 0;
    int64_t serienSumme = 0;
    int ganz = 0;
    QString ganzListe;
    std::vector<int64_t> teiler;
    for (int n = 1; n <= gesamtschuss; ++n) {
        if (const std::optional<int> wert = m_gitter.Zehntelwert(n)) {
            gesamt += *wert;
            serienSumme += *wert;
            ganz += *wert / 10;
        }
        if (n % serie == 0) {
            ganzListe += QLatin1Char(' ') + Ganzzahl(ganz);
            if (m_gitter.Summenzeile())
                m_gitter.SetSumme((n - 1) / serie, m_gitter.SummenText(serienSumme));
            serienSumme = 0;
        }
        // A shot without a teiler (a hand entry read back from a stored
        // series) is no best teiler.
        const TSchuss &s = m_scheibe.Schuesse()[n];
        teiler.push_back(s.Teiler > 0.0f ? TeilerSortwert(s) : kTeilerSortOhneTeiler);
    }

    QString text;
    std::optional<int64_t> bester;
    if (Geraeteeinstellung.TeilerMarkieren) {
        text = kTextTeileranzeigeGesperrt;
    } else {
        std::sort(teiler.begin(), teiler.end());
        int gezeigt = 0;
        for (const int64_t t : teiler) {
            if (t >= kTeilerSortOhneTeiler || gezeigt == 4)
                break;
            if (!bester)
                bester = t;
            text += QLatin1Char(' ') + FloatToStrF(static_cast<double>(t) / 100.0, FloatFormat::Fixed, 7, 1);
            ++gezeigt;
        }
    }
    if (Punktemodus && bester) {
        if (Punktefaktor < 1.0)
            Punktefaktor = 1.0;
        const double punkte = 100.0 - static_cast<double>(DelphiRound(static_cast<double>(gesamt) / 10.0))
                              + static_cast<double>(*bester) / 100.0 / Punktefaktor;
        text += QStringLiteral("     ") + FloatToStrF(punkte, FloatFormat::Fixed, 7, 1) + QStringLiteral(" Punkte");
    }
    // One decimal in tenth-ring runs (also for totals of four digits), whole
    // rings otherwise.
    m_summe = m_gitter.SummenText(gesamt);
    if (zehntel)
        text += QStringLiteral("   G.Ringe:") + ganzListe + QStringLiteral(": ") + Ganzzahl(ganz);
    m_teilerzeile = text;
    Melden();
}

// --- buttons -------------------------------------------------------------------------

void TRinglesen::HauptknopfKlick()
{
    if (!m_hauptknopfAktiv)
        return;
    switch (m_hauptknopf) {
    case THauptknopf::Ringlesen:
        BitBtnRinglesenClick();
        break;
    case THauptknopf::Abbrechen:
        BitBtnClickAbbrechen(true);
        break;
    case THauptknopf::EditierungOK:
        BitBtnClickEditierung();
        break;
    case THauptknopf::PruefungOK:
        PruefungBestaetigen();
        break;
    }
}

void TRinglesen::HauptknopfSetzen(THauptknopf knopf, bool aktiv)
{
    m_hauptknopf = knopf;
    m_hauptknopfAktiv = aktiv;
    // While the machine works the user can always cancel: a disabled button
    // comes back after a few seconds.
    if (!aktiv && m_phase != Phase::Ruhe && m_phase != Phase::Block && m_phase != Phase::Pruefung) {
        m_treiber.Timeout2Setzen(kReaktivierenMs);
        m_reaktivieren = true;
        m_takt.start();
    }
    Melden();
}

void TRinglesen::BitBtnRinglesenClick()
{
    // One run at a time: a second start while one runs is no nested run.
    if (Laeuft())
        return;
    // The configured machine decides the protocol.
    const int typ = m_treiber.Geraetetyp();
    m_tqModus = IstTQGeraet(typ);
    m_rikaModus = IstRikaGeraet(typ);
    if (m_tqModus || m_rikaModus)
        RIKABitBtnRinglesenClick();
    else
        KalvoStarten();
}

void TRinglesen::BitBtnClickAbbrechen(bool benutzer)
{
    HauptknopfSetzen(THauptknopf::Ringlesen, true);
    m_hinweis = kTextKlickenSieAufRinglesen;
    m_schussanzahlAktiv = Geraeteeinstellung.Scheibe > Sch_LG5;
    Melden();
    if (!benutzer)
        return;
    if (m_blockLaeuft) {
        m_blocklauf.Abbrechen();
        return;
    }
    if (m_phase == Phase::Ruhe)
        return;
    // The running operation of the driver ends at once; the run sees the
    // cancel as every wait of it does.
    m_treiber.Abbrechen();
    AbbruchPruefen();
}

void TRinglesen::EditSchussanzahlChange(int anzahl)
{
    SchussanzahlSetzenIntern(anzahl, true);
}

void TRinglesen::SchussanzahlSetzenIntern(int anzahl, bool senden)
{
    if (anzahl == m_schussanzahl)
        return;
    m_schussanzahl = anzahl;
    // During a Kalvo run the machine hears of the next target's shots.
    if (senden && m_hauptknopf == THauptknopf::Abbrechen && m_phase != Phase::Ruhe && m_phase != Phase::Block
        && m_phase != Phase::Start)
        m_treiber.SchussanzahlSetzen(SchussanzahlLesen());
    Melden();
}

// --- Kalvo run ---------------------------------------------------------------------

void TRinglesen::LaufBeginnt()
{
    // A run starts in the open window, however it was opened (the league
    // program shows it without RinglesenStarten): what the end of the run
    // tells the user is told.
    m_geschlossen = false;
    m_vorDemLauf = m_scheibe.Schuesse();
    m_laufSchuesse = 0;
}

void TRinglesen::KalvoStarten()
{
    LaufBeginnt();
    if (Fortsetzen) {
        FortsetzungBestimmen();
        m_schussversatz = 0;
    } else {
        SitzungZuruecksetzen();
    }
    m_schussnummer = 1;
    m_pruefungFertig = false;
    m_statusVerbindung = connect(&m_treiber, &TFRMAnsteuerung::OnStatus, this, &TRinglesen::StatusAnzeigen);
    const TRMEinstellung &e = Geraeteeinstellung;
    m_treiber.SetScheibe(e.Scheibe, e.Scheibe >= Sch_GK10 && e.Scheibe <= Sch_SchFe ? Kaliberdurchmesser(e.Kaliber) : 0.0);
    ++m_laufNr;
    m_phase = Phase::Start;
    // The button cancels the start once it comes back (see HauptknopfSetzen).
    HauptknopfSetzen(THauptknopf::Abbrechen, false);
    m_treiber.RMStart(KommandoBauen(e));
}

void TRinglesen::StartBeendet(bool ok)
{
    if (m_phase != Phase::Start)
        return;
    if (!ok) {
        // The machine did not start (the driver told the user why): idle again.
        m_phase = Phase::Ruhe;
        m_reaktivieren = false;
        m_takt.stop();
        disconnect(m_statusVerbindung);
        HauptknopfSetzen(THauptknopf::Ringlesen, true);
        return;
    }
    m_phase = Phase::WarteMeldung;
    HauptknopfSetzen(THauptknopf::Abbrechen, true);
    m_treiber.SetAbbruch(false);
    if (SchussanzahlLesen() != Geraeteeinstellung.SchussProScheibe)
        m_treiber.SchussanzahlSetzen(SchussanzahlLesen());
    StatusAnzeigen(QStringLiteral("Warten auf WSC="));
    SchleifeBeginnen();
}

void TRinglesen::Warten(Phase phase)
{
    m_phase = phase;
    if (!m_hauptknopfAktiv) {
        m_treiber.Timeout2Setzen(kReaktivierenMs);
        m_reaktivieren = true;
    }
    m_takt.start();
    Melden();
}

void TRinglesen::SchleifeBeginnen()
{
    Warten(Phase::WarteMeldung);
}

void TRinglesen::MeldungEmpfangen(const QString &meldung)
{
    switch (m_phase) {
    case Phase::WarteMeldung:
        Verarbeiten(meldung);
        break;
    case Phase::WarteStart:
        if (meldung.contains(QLatin1String("STA"))) {
            m_hinweis = kTextAuswertungLaeuft;
            StatusAnzeigen(QStringLiteral("STA Empf; Warte auf Ergb."));
            m_schussanzahlAktiv = false;
            HauptknopfSetzen(m_hauptknopf, false);
            NachWscWarten();
        } else {
            // Not the start of the evaluation: taken as the next message
            // (a shot reported without "STA" is not lost).
            Verarbeiten(meldung);
        }
        break;
    case Phase::WarteNachWSC:
        m_frist30 = false;
        SchussSchritt(meldung);
        break;
    case Phase::Ruhe:
    case Phase::Start:        // messages of the log-on
    case Phase::Pruefung:     // the run's shots are all in
    case Phase::Block:
        break;
    }
}

void TRinglesen::Verarbeiten(const QString &meldung)
{
    const int wsc = meldung.indexOf(QLatin1String("WSC="));
    if (wsc >= 0 && !meldung.contains(QLatin1String("WSC=-"))) {
        StatusAnzeigen(QStringLiteral("WSC Empf; Warte auf STA"));
        AufStartWarten(meldung.mid(wsc + 4).trimmed());
        return;
    }
    if (wsc >= 0) {
        PruefAnforderung(meldung.mid(wsc + 5).trimmed().toInt());
        NachWscWarten();
        return;
    }
    SchussSchritt(meldung);
}

void TRinglesen::AufStartWarten(const QString &n)
{
    m_hinweis = n == QLatin1String("1") ? QStringLiteral("Bitte Scheibe einlegen")
                                        : QStringLiteral("Bitte ") + n + QStringLiteral(" Schuß Scheibe einlegen");
    m_schussanzahlAktiv = Geraeteeinstellung.Scheibe > Sch_LG5;
    m_reaktivieren = false;
    HauptknopfSetzen(m_hauptknopf, true);
    Warten(Phase::WarteStart);
}

void TRinglesen::NachWscWarten()
{
    m_treiber.TimeoutSetzen(kNachWscMs);
    m_frist30 = true;
    Warten(Phase::WarteNachWSC);
}

void TRinglesen::SchussSchritt(const QString &meldung)
{
    bool wse = meldung.contains(QLatin1String("WSE"));
    if (meldung.contains(QLatin1String("SCH="))) {
        int n = 0;
        TSchuss schuss;
        KalvoSchussAuswerten(meldung, n, schuss, m_scheibe.GetTeiler(0.0f));
        schuss.Ring = AusgewerteterRing(schuss.Ring, Zehntel());
        if (Fortsetzen && FortsetzungZaehltWeiter)
            n += Fortsetzungsversatz();
        m_letzterSchuss = schuss;
        m_schussnummer = n;
        if (schuss.Flags & kSchussPruefen)
            m_pruefungNoetig = true;
        // Shot 1 begins a new reading, unless the reading continues the
        // shots it was given: those stay.
        if (n == 1 && !Fortsetzen)
            SitzungZuruecksetzen();
        const int serie = Serienlaenge();
        const int slot = n + m_schussversatz;
        if (n >= 1 && (n - 1) % serie == 0)
            m_scheibe.SchussNrBereich(slot, kLetzterSchuss);
        const int ab = serie * ((std::max(slot, 1) - 1) / serie) + 1;
        if (ab > m_scheibe.von_Schussnr())
            m_scheibe.SchussNrBereich(ab, kLetzterSchuss);
        SchussAblegen(slot, schuss);
        ++m_laufSchuesse;
        // A changed count was for the target just read.
        if (m_schussanzahl != Geraeteeinstellung.SchussProScheibe)
            SchussanzahlSetzenIntern(Geraeteeinstellung.SchussProScheibe, false);
    }
    if (wse)
        BitBtnClickAbbrechen(false);
    const bool abbruch = AbbruchGesetzt();
    if ((m_schussnummer + m_schussversatz >= m_gitter.Gesamtschuss() && !m_pruefungNoetig) || abbruch || wse)
        LaufBeenden(abbruch);
    else
        SchleifeBeginnen();
}

void TRinglesen::AbbruchPruefen()
{
    if (!AbbruchGesetzt())
        return;
    switch (m_phase) {
    case Phase::WarteMeldung:
    case Phase::WarteStart:
    case Phase::WarteNachWSC: {
        // The machine stops its evaluation.
        const quint64 lauf = m_laufNr;
        AbbruchSenden();
        // The line went as "ABR" went out: the end of that takes over.
        if (lauf != m_laufNr)
            return;
        LaufBeenden(true);
        break;
    }
    case Phase::Pruefung:
        LaufBeenden(true);
        break;
    case Phase::Start:
        // The start itself ends (StartBeendet(false)).
    case Phase::Ruhe:
    case Phase::Block:
        break;
    }
}

void TRinglesen::LeitungWeg()
{
    switch (m_phase) {
    case Phase::WarteMeldung:
    case Phase::WarteStart:
    case Phase::WarteNachWSC:
        break;
    case Phase::Block:
        // A block run ends through its block read, and says why; the window
        // no longer offers to cancel what is over.
        BitBtnClickAbbrechen(false);
        return;
    case Phase::Ruhe:       // nothing runs: the next start opens the port anew
    case Phase::Start:      // the start fails, and the driver says why
    case Phase::Pruefung:   // every shot is in; the user confirms them
        return;
    }
    // Nothing waits for the machine any more, before the user is asked
    // anything: no cancel is sent, no other end of the run comes, and the
    // window behind the messages shows that the reading is over.
    LaufAbschliessen();
    BitBtnClickAbbrechen(false);
    const QString meldung = m_treiber.LeitungsfehlerMeldungNehmen();
    const quint64 lauf = m_laufNr;
    // The user hears of it outside the driver's step.
    QMetaObject::invokeMethod(
        this,
        [this, lauf, meldung] {
            if (lauf == m_laufNr && !m_geschlossen)
                AbgebrochenAbschliessen(true, meldung);
        },
        Qt::QueuedConnection);
}

void TRinglesen::Poll()
{
    if (m_phase == Phase::Ruhe || m_phase == Phase::Block) {
        m_takt.stop();
        return;
    }
    if (AbbruchGesetzt()) {
        AbbruchPruefen();
        if (m_phase == Phase::Ruhe)
            return;
    }
    if (m_reaktivieren && m_treiber.Timeout2Abgelaufen()) {
        m_reaktivieren = false;
        m_hauptknopfAktiv = true;
        Melden();
    }
    if (m_phase == Phase::WarteNachWSC && m_frist30 && m_treiber.TimeoutAbgelaufen()) {
        // No message within the time: the run goes on as if one had come.
        m_frist30 = false;
        SchussSchritt(QString());
    }
}

void TRinglesen::LaufAbschliessen()
{
    m_phase = Phase::Ruhe;
    ++m_laufNr;
    m_reaktivieren = false;
    m_frist30 = false;
    m_takt.stop();
    disconnect(m_statusVerbindung);
}

void TRinglesen::AbbruchSenden()
{
    m_abrUnterwegs = true;
    connect(&m_treiber, &TFRMAnsteuerung::KommandoBeendet, this, &TRinglesen::AbbruchGesendet, Qt::UniqueConnection);
    m_treiber.RMKommando(QStringLiteral("ABR"));
}

void TRinglesen::AbbruchGesendet(const QString &kommando, bool)
{
    if (kommando != QLatin1String("ABR") || !m_abrUnterwegs)
        return;
    m_abrUnterwegs = false;
    if (m_geschlossen)
        m_treiber.LesefensterGeschlossen();
}

void TRinglesen::LaufBeenden(bool abbruch)
{
    m_frist30 = false;
    if (!abbruch && m_pruefungNoetig) {
        PruefungAbwarten();
        return;
    }
    LaufAbschliessen();
    if (abbruch) {
        AbgebrochenAbschliessen();
        return;
    }
    LaufFertig();
}

void TRinglesen::LaufFertig()
{
    if (const std::function<void()> speichern = m_onSpeichern)
        speichern();
    BitBtnClickAbbrechen(false);
}

void TRinglesen::AbgebrochenAbschliessen(bool leitungWeg, const QString &meldung)
{
    FormActivate();
    if (!meldung.isEmpty())
        m_dialoge.MessageDlg(meldung, MsgType::Error, mbOK);
    // A run cut off by its line: the user decides about the shots read, if
    // any, wherever they would go (the save procedure, or the caller that
    // takes the target's shots); without an answer they are not kept.
    const std::function<void()> speichern = m_onSpeichern;
    const bool fragen = leitungWeg ? m_laufSchuesse > 0 && (speichern || Modal) : static_cast<bool>(speichern);
    if (fragen) {
        if (m_dialoge.MessageDlg(kTextSpeichernFrage, MsgType::Confirmation, mbOK | mbCancel) == MsgResult::Ok) {
            if (speichern)
                speichern();
        } else if (leitungWeg && Modal) {
            for (int n = kErsterSchuss; n <= kLetzterSchuss; ++n)
                m_scheibe.SetSchuss(n, m_vorDemLauf[n]);
            FormActivate();
        }
    }
    BitBtnClickAbbrechen(false);
    m_wiederholenAktiv = false;
    emit Schliessen(TFensterErgebnis::Abbrechen);
}

// --- check and edit steps ---------------------------------------------------------------

void TRinglesen::PruefAnforderung(int k)
{
    const int n = m_schussnummer;
    k = std::clamp(k, 1, std::max(1, n));
    m_scheibe.SchussNrBereich(std::max(1, n - k + 1), n);
    m_bearbeitungBis = n;
    m_bearbeitungAnzahl = k;
    BitBtn1Editierung();
    m_wiederholenAktiv = true;
    Melden();
}

void TRinglesen::BitBtn1Editierung()
{
    m_pruefungNoetig = true;
    m_treiber.SetAbbruch(false);
    HauptknopfSetzen(THauptknopf::EditierungOK, true);
}

void TRinglesen::BitBtnClickEditierung()
{
    HauptknopfSetzen(THauptknopf::EditierungOK, false);
    for (int n = kErsterSchuss; n <= kLetzterSchuss; ++n) {
        TSchuss s = m_scheibe.GetSchuss(n);
        if (s.Flags & kSchussPruefen) {
            s.Flags &= static_cast<uint8_t>(~kSchussPruefen);
            m_scheibe.SetSchuss(n, s);
        }
    }
    const int bis = m_scheibe.Bis_Schussnr();
    const int anzahl = bis - m_scheibe.von_Schussnr() + 1;
    connect(&m_treiber, &TFRMAnsteuerung::KommandoBeendet, this, &TRinglesen::KorrekturGesendet,
            Qt::UniqueConnection);
    m_treiber.KorrekturSenden(bis, anzahl, m_scheibe.Schuesse());
    m_scheibe.SchussNrBereich(kErsterSchuss, kLetzterSchuss);
    m_wiederholenAktiv = false;
    m_pruefungNoetig = false;
    HauptknopfSetzen(THauptknopf::Abbrechen, false);
}

void TRinglesen::KorrekturGesendet(const QString &kommando, bool ok)
{
    // Each corrected shot shows in the protocol status as it goes out.
    if (ok && kommando.startsWith(QLatin1String("SCH=")) && m_phase != Phase::Ruhe)
        StatusAnzeigen(kommando);
}

void TRinglesen::PruefungAbwarten()
{
    // The shots marked for checking; without marks the last shot.
    int von = 0, bis = 0;
    for (int n = kErsterSchuss; n <= kLetzterSchuss; ++n) {
        if (m_scheibe.GetSchuss(n).Flags & kSchussPruefen) {
            if (von == 0)
                von = n;
            bis = n;
        }
    }
    if (von == 0)
        von = bis = std::clamp(m_schussnummer + m_schussversatz, kErsterSchuss, kLetzterSchuss);
    m_scheibe.SchussNrBereich(von, bis);
    m_bearbeitungBis = bis;
    m_bearbeitungAnzahl = bis - von + 1;
    PruefModusEin();
    m_wiederholenAktiv = true;
    m_pruefungFertig = false;
    m_phase = Phase::Pruefung;
    m_takt.start();
    Melden();
}

void TRinglesen::PruefModusEin()
{
    m_scheibe.SetZoom(12);
    m_schussanzahlAktiv = true;
    m_pruefungNoetig = true;
    m_treiber.SetAbbruch(false);
    HauptknopfSetzen(THauptknopf::PruefungOK, true);
}

void TRinglesen::PruefungBestaetigen()
{
    m_hauptknopfAktiv = false;
    m_pruefungFertig = true;
    for (int n = kErsterSchuss; n <= kLetzterSchuss; ++n) {
        TSchuss s = m_scheibe.GetSchuss(n);
        if (s.Flags & kSchussPruefen) {
            s.Flags &= static_cast<uint8_t>(~kSchussPruefen);
            m_scheibe.SetSchuss(n, s);
        }
    }
    m_scheibe.SchussNrBereich(kErsterSchuss, kLetzterSchuss);
    m_wiederholenAktiv = false;
    m_hauptknopf = THauptknopf::Abbrechen;
    m_pruefungNoetig = false;
    Melden();
    if (m_phase == Phase::Pruefung) {
        LaufAbschliessen();
        LaufFertig();
    }
}

void TRinglesen::BitBtnWiederholenClick()
{
    if (m_tqModus || m_rikaModus) {
        m_dialoge.ShowMessage(kTextNurKalvo);
        return;
    }
    m_treiber.RMKommando(QStringLiteral("WID"));
    if (SchussanzahlLesen() != Geraeteeinstellung.SchussProScheibe)
        m_treiber.SchussanzahlSetzen(SchussanzahlLesen());
    const bool pruefung = m_phase == Phase::Pruefung;
    m_wiederholenAktiv = false;
    // The checked shots are read again: they need no check any more.
    m_pruefungNoetig = false;
    for (int n = m_bearbeitungBis - m_bearbeitungAnzahl + 1; n <= m_bearbeitungBis; ++n) {
        if (GueltigeSchussnummer(n)) {
            m_scheibe.SetSchuss(n, TSchuss{});
            m_gitter.Eintragen(n, 0.0f);
        }
    }
    m_scheibe.SchussNrBereich(kErsterSchuss, kLetzterSchuss);
    HauptknopfSetzen(THauptknopf::Abbrechen, true);
    EinstellungUebernehmen();
    // The check step after the last shot waits no longer: the run takes the
    // machine's new evaluation.
    if (pruefung)
        SchleifeBeginnen();
}

// --- continued runs -------------------------------------------------------------------

int TRinglesen::ErsterFreierPlatz() const
{
    const int gesamtschuss = m_gitter.Gesamtschuss();
    for (int n = 1; n < gesamtschuss; ++n) {
        if (!(m_scheibe.GetSchuss(n).Flags & kSchussErkannt))
            return n;
    }
    return gesamtschuss;
}

int TRinglesen::Fortsetzungsversatz() const
{
    const int zwischensumme = Geraeteeinstellung.Zwischensumme;
    return zwischensumme > 0 ? (Fortsetzungsserie - 1) * zwischensumme : 0;
}

void TRinglesen::FortsetzungBestimmen()
{
    // The first slot without a shot: a miss (ring 0) is a shot and stays.
    const int k = ErsterFreierPlatz();
    Fortsetzungsserie = k == 1 ? 1 : (k - 2) / Serienlaenge() + 2;
}

// --- block run -----------------------------------------------------------------------

void TRinglesen::RIKABitBtnRinglesenClick()
{
    LaufBeginnt();
    ++m_laufNr;
    m_phase = Phase::Block;
    m_blockLaeuft = true;
    // A continued shooter keeps his shots: the blocks go after them (after
    // the last series that holds a shot; without series after the last shot).
    int ab = 0;
    if (Fortsetzen) {
        FortsetzungBestimmen();
        ab = Geraeteeinstellung.Zwischensumme > 0 ? Fortsetzungsversatz() + 1 : ErsterFreierPlatz();
    }
    if (!m_blocklauf.Starten(Geraeteeinstellung, ab)) {
        m_phase = Phase::Ruhe;
        m_blockLaeuft = false;
        return;
    }
    // The start may already have ended (NichtGestartet comes queued).
    HauptknopfSetzen(THauptknopf::Abbrechen, true);
}

void TRinglesen::Hinweis(const QString &text)
{
    m_hinweis = text;
    Melden();
}

void TRinglesen::SchussSpeichern(int slot, const TSchuss &schuss)
{
    SchussAblegen(slot, schuss);
    ++m_laufSchuesse;
}

int TRinglesen::ErsterGezeigterSchuss() const
{
    return m_scheibe.von_Schussnr();
}

void TRinglesen::AnzeigenAb(int slot)
{
    m_scheibe.SchussNrBereich(slot, kLetzterSchuss);
    Melden();
}

void TRinglesen::LaufBeendet(TBlocklaufEnde ende)
{
    // After the window closed the run's end is of no interest.
    if (!m_blockLaeuft)
        return;
    m_blockLaeuft = false;
    m_phase = Phase::Ruhe;
    ++m_laufNr;
    switch (ende) {
    case TBlocklaufEnde::Abgebrochen:
        // The run told the user of a line that went before it ended.
        AbgebrochenAbschliessen(m_treiber.Leitungsfehler());
        break;
    case TBlocklaufEnde::Fertig:
        LaufFertig();
        emit ModalOK();
        break;
    case TBlocklaufEnde::NichtGestartet:
        BitBtnClickAbbrechen(false);
        break;
    }
}

// --- closing ---------------------------------------------------------------------------

void TRinglesen::FormClose()
{
    m_onSpeichern = nullptr;
    if (m_blockLaeuft) {
        // The run ends with its end byte; its queued end is dropped.
        m_blockLaeuft = false;
        m_blocklauf.Abbrechen();
        LaufAbschliessen();
    } else if (m_phase != Phase::Ruhe) {
        // A Kalvo run ends: what the driver does is cancelled and the
        // machine told to stop its evaluation.
        const bool warten = m_phase != Phase::Start;
        LaufAbschliessen();
        m_treiber.Abbrechen();
        if (warten)
            AbbruchSenden();
    }
    m_wiederholenAktiv = false;
    m_pruefungNoetig = false;
    HauptknopfSetzen(THauptknopf::Ringlesen, true);
    m_geschlossen = true;
    // Stops a TQ 600 machine and closes the port; a stop of a Kalvo
    // machine that is still on its way goes out first.
    if (!m_abrUnterwegs)
        m_treiber.LesefensterGeschlossen();
}

// --- shots and hand edits ----------------------------------------------------------------

void TRinglesen::SchussAblegen(int slot, const TSchuss &gelesen)
{
    // Whatever the machine reported: a run without tenths keeps whole rings,
    // in the target (and so in what is saved) as in the grid.
    TSchuss schuss = gelesen;
    schuss.Ring = AusgewerteterRing(schuss.Ring, Zehntel());
    if (!m_scheibe.SetSchuss(slot, schuss)) {
        m_dialoge.MessageDlg(m_scheibe.MeldungSchussnummer(), MsgType::Error, mbOK, kMeldungTitelFehler);
        return;
    }
    Ringwerteintragen(slot, m_scheibe.GetSchuss(slot).Ring);
}

void TRinglesen::SchussLosgelassen(int n, int x, int y)
{
    if (!GueltigeSchussnummer(n))
        return;
    // Released where it lies (a click without a movement): the shot stays
    // as it is, its values are not taken again from a whole pixel.
    int sx = 0, sy = 0;
    if (m_scheibe.Schusspostion(n, sx, sy) && sx == x && sy == y && m_scheibe.GetSchuss(n).Teiler > 0.0f)
        return;
    const TSchuss schuss = m_scheibe.SchussAnPixel(x, y, Zehntel(), Geraeteeinstellung.Mittelpunkt);
    m_letzterSchuss = schuss;
    SchussAblegen(n, schuss);
    EinstellungUebernehmen();
}

void TRinglesen::Teilerkorrektur(int n, bool strg)
{
    if (!GueltigeSchussnummer(n))
        return;
    TSchuss schuss = m_scheibe.GetSchuss(n);
    QString wert = FloatToStrF(strg ? schuss.Ring : schuss.Teiler, FloatFormat::Fixed, 15, 1);
    if (!m_dialoge.InputQuery(kTextTeilerkorrektur, strg ? kTextRingEingeben : kTextTeilerEingeben, wert)) {
        EinstellungUebernehmen();
        return;
    }
    const std::optional<double> zahl = ParseGermanNumber(wert.trimmed());
    if (!zahl || *zahl < 0.0) {
        m_dialoge.MessageDlg(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(wert.trimmed()), MsgType::Error,
                             mbOK);
        EinstellungUebernehmen();
        return;
    }
    if (strg)
        schuss.Teiler = m_scheibe.GetTeiler(static_cast<float>(std::min(*zahl, 10.9)));
    else
        schuss.Teiler = static_cast<float>(std::max(*zahl, 0.1));
    schuss.Ring = m_scheibe.RingAusTeiler(schuss.Teiler, Zehntel(), Geraeteeinstellung.Mittelpunkt);
    schuss.Flags = kFlagsAufScheibeBearbeitet;
    SchussAblegen(n, schuss);
    EinstellungUebernehmen();
}

void TRinglesen::NeuerSchussAbgelegt(int x, int y)
{
    const int gesamtschuss = m_gitter.Gesamtschuss();
    const int slot = ErsterFreierPlatz();
    // Whole rings in whole-ring runs, as every other hand edit.
    const TSchuss schuss = m_scheibe.SchussAnPixel(x, y, Zehntel(), Geraeteeinstellung.Mittelpunkt);
    m_scheibe.SchussNrBereich(kErsterSchuss, std::max(m_scheibe.Bis_Schussnr(), slot));
    SchussAblegen(slot, schuss);
    EinstellungUebernehmen();
    if (m_schussanzahl > 1)
        SchussanzahlSetzenIntern(m_schussanzahl - 1, true);
    ++m_schussversatz;
    Melden();
    if (slot == gesamtschuss)
        emit ModalOK();
}

void TRinglesen::SchussLoeschen(int n)
{
    if (!GueltigeSchussnummer(n))
        return;
    m_scheibe.SetSchuss(n, TSchuss{});
    Ringwerteintragen(n, 0.0f);
    EinstellungUebernehmen();
}

void TRinglesen::ZelleGeklickt(int spalte, int zeile)
{
    if (const auto bereich = m_gitter.BereichAnZelle(spalte, zeile)) {
        m_scheibe.SchussNrBereich(bereich->first, bereich->second);
        Melden();
    }
}

void TRinglesen::Label1Klick()
{
    m_scheibe.SchussNrBereich(kErsterSchuss, m_gitter.Gesamtschuss());
    Melden();
}

bool TRinglesen::SchussbildMoeglich()
{
    if (Geraeteeinstellung.Zwischensumme == 10)
        return true;
    m_dialoge.MessageDlg(kTextNur10erSerien, MsgType::Error);
    return false;
}

void TRinglesen::Vergroessern(bool gedrueckt)
{
    m_scheibe.SetZoom(gedrueckt ? 6 : 12);
    Melden();
}

void TRinglesen::StatusAnzeigen(const QString &text)
{
    m_status3 = text;
    Melden();
}

} // namespace orvo
