#include "shared/rmansteuerung/blocklauf.h"

#include "shared/rmansteuerung/rmansteuerung.h"

#include <QMetaObject>

#include <algorithm>

namespace orvo {

QString BlocklaufHinweis(int geraetetyp)
{
    if (IstRikaGeraet(geraetetyp))
        return QStringLiteral("Warte auf Ergebnisse von RIKA");
    if (geraetetyp == gtKR40)
        return QStringLiteral("Warte auf Ergebnisse von KR40");
    return QStringLiteral("Warte auf Ergebnisse von TQ");
}

namespace {

// No hole scores above 11.0 (the exact centre, in tenths) or below 0, and a
// teiler is a distance: a record outside that is garbled, whatever its check
// character said.
bool UnmoeglicherSchuss(const TSchuss &s)
{
    return s.Ring < 0.0f || s.Ring > 11.0f || s.Teiler < 0.0f;
}

} // namespace

int BlockAnzeigeAb(int a, const TRMEinstellung &einstellung)
{
    // As the Kalvo run does: from the first shot of the block's series on,
    // so that the shots just read are always in view.
    const int serie = SerienLaenge(einstellung);
    return (std::max(a, 1) - 1) / serie * serie + 1;
}

TRMBlocklauf::TRMBlocklauf(TFRMAnsteuerung &treiber, IRMBlockZiel &ziel, IUserDialogs &dialoge, QObject *parent)
    : QObject(parent), m_treiber(treiber), m_ziel(ziel), m_dialoge(dialoge)
{
    connect(&m_treiber, &TFRMAnsteuerung::StartBeendet, this, &TRMBlocklauf::StartBeendet);
    connect(&m_treiber, &TFRMAnsteuerung::BlockGelesen, this, &TRMBlocklauf::BlockGelesen);
}

bool TRMBlocklauf::Starten(const TRMEinstellung &einstellung, int fortsetzenAb)
{
    const int typ = m_treiber.Geraetetyp();
    if (m_laeuft || IstKalvoGeraet(typ))
        return false;
    m_einstellung = einstellung;
    m_laeuft = true;
    m_gestartet = false;
    m_benutzerAbbruch = false;
    m_fortsetzen = fortsetzenAb > 0;
    m_a = m_fortsetzen ? std::clamp(fortsetzenAb, kErsterSchuss, kLetzterSchuss) : 1;
    m_ersterSlot = m_a;
    m_ziel.Hinweis(BlocklaufHinweis(typ));
    m_treiber.RMStart(IstRikaGeraet(typ) ? KalvoText(RikaLesekommando()) : QString());
    return true;
}

void TRMBlocklauf::Abbrechen()
{
    if (!m_laeuft)
        return;
    m_benutzerAbbruch = true;
    // Ends the driver's running operation, whose signal ends the run.
    m_treiber.Abbrechen();
    if (m_laeuft)
        Beenden(TBlocklaufEnde::Abgebrochen);
}

void TRMBlocklauf::StartBeendet(bool ok)
{
    if (!m_laeuft || m_gestartet)
        return;
    if (!ok) {
        // A port that opened but takes no byte: the user hears why nothing runs.
        Beenden(m_benutzerAbbruch ? TBlocklaufEnde::Abgebrochen : TBlocklaufEnde::NichtGestartet,
                !m_benutzerAbbruch && m_treiber.Leitungsfehler() ? m_treiber.LeitungsfehlerMeldungNehmen()
                                                                 : QString());
        return;
    }
    m_gestartet = true;
    if (!m_fortsetzen)
        m_ziel.SitzungZuruecksetzen();
    m_treiber.RMLesen();
}

void TRMBlocklauf::BlockGelesen(bool ok)
{
    if (!m_laeuft || !m_gestartet)
        return;
    if (!ok || m_treiber.Abbruch()) {
        // Not the user's cancel: the line failed under the run (a write
        // failed, or the machine hung the line up in the middle of a block).
        // Before the first block came in nothing of this run is there to
        // keep (the machine went while the window waited for its next
        // shooter).
        const bool leitungWeg = !m_benutzerAbbruch && m_treiber.Leitungsfehler();
        Beenden(leitungWeg && m_a == m_ersterSlot ? TBlocklaufEnde::NichtGestartet : TBlocklaufEnde::Abgebrochen,
                leitungWeg ? m_treiber.LeitungsfehlerMeldungNehmen() : QString());
        return;
    }
    TSchussArray schuesse;
    int anzahl = 0;
    if (!m_treiber.RMAuswerten(m_treiber.Block(), m_einstellung.Scheibe, schuesse, anzahl)) {
        Beenden(TBlocklaufEnde::Abgebrochen, QString::fromUtf8(kMeldungRikaBlockUnlesbar));
        return;
    }
    for (int i = 1; i <= anzahl; ++i) {
        if (UnmoeglicherSchuss(schuesse[i])) {
            Beenden(TBlocklaufEnde::Abgebrochen, QString::fromUtf8(kMeldungUnmoeglicherWert));
            return;
        }
    }
    // Never beyond the run's shot count (and so never beyond slot 120).
    const int letzter = GesamtschussBegrenzt(m_einstellung.Gesamtschuss);
    const bool zehntel = m_einstellung.Ringauswertung == 1;
    int gespeichert = 0;
    for (int i = 1; i <= anzahl && m_a + i - 1 <= letzter; ++i) {
        TSchuss schuss = schuesse[i];
        schuss.Ring = AusgewerteterRing(schuss.Ring, zehntel);
        m_ziel.SchussSpeichern(m_a + i - 1, schuss);
        ++gespeichert;
    }
    const int ab = BlockAnzeigeAb(m_a, m_einstellung);
    if (ab > m_ziel.ErsterGezeigterSchuss())
        m_ziel.AnzeigenAb(ab);
    m_a += gespeichert;
    if (m_a > letzter)
        Beenden(TBlocklaufEnde::Fertig);
    else
        m_treiber.RMLesen();
}

void TRMBlocklauf::Beenden(TBlocklaufEnde ende, const QString &meldung)
{
    m_laeuft = false;
    // The machine hears of the end before the window may close the port.
    if (ende != TBlocklaufEnde::NichtGestartet)
        m_treiber.RMLaufBeenden();
    // The window learns of it outside the driver's step (it may ask the user).
    QMetaObject::invokeMethod(
        this,
        [this, ende, meldung] {
            if (!meldung.isEmpty())
                m_dialoge.MessageDlg(meldung, MsgType::Error);
            m_ziel.LaufBeendet(ende);
        },
        Qt::QueuedConnection);
}

} // namespace orvo
