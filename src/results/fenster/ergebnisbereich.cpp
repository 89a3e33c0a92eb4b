#include "results/fenster/ergebnisbereich.h"

#include "core/mainmenu/menuknoten.h"
#include "results/fenster/auswertung/tfsortieren.h"
#include "results/fenster/erfassung/tfringles.h"
#include "results/fenster/erfassung/tfschusseingabe.h"
#include "results/fenster/finale/finalestarten.h"
#include "results/fenster/korrektur/tfdatenkorr.h"
#include "shared/fenster/device/formkalvoeinstellung.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/fenster/targets/scheibe.h"
#include "shared/rmansteuerung/rmansteuerung.h"

#include <QScreen>

namespace orvo {

namespace {

// Maximised; without a window manager the screen's free area is taken.
void maximiert(QDialog &fenster)
{
    if (const QScreen *schirm = fenster.screen())
        fenster.setGeometry(schirm->availableGeometry());
    fenster.setWindowState(fenster.windowState() | Qt::WindowMaximized);
}

} // namespace

TErgebnisBereich::TErgebnisBereich() = default;

TErgebnisBereich::~TErgebnisBereich()
{
    // The windows before the driver they talk through.
    m_ringles.reset();
    m_ringlesen.reset();
    m_rmAnsteuerung.reset();
}

TFormRinglesen &TErgebnisBereich::Ringlesen()
{
    if (!m_ringlesen)
        m_ringlesen = std::make_unique<TFormRinglesen>(*m_rmAnsteuerung, m_k->Dialoge, m_k->Hauptfenster());
    return *m_ringlesen;
}

TFRingles &TErgebnisBereich::Ringles()
{
    if (!m_ringles)
        m_ringles = std::make_unique<TFRingles>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Setupdatausw, Ringlesen(),
                                                m_k->Dialoge, m_k->Hauptfenster());
    return *m_ringles;
}

TFSchusseingabe &TErgebnisBereich::Schusseingabe()
{
    if (!m_schusseingabe)
        m_schusseingabe = std::make_unique<TFSchusseingabe>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
    return *m_schusseingabe;
}

TFDatenkorr &TErgebnisBereich::Datenkorrektur()
{
    if (!m_datenkorrektur) {
        m_datenkorrektur = std::make_unique<TFDatenkorr>(m_k->Verbindungsquelle(), m_k->Dialoge, m_k->Hauptfenster());
        m_datenkorrektur->GrafischBearbeiten = [this](const TKorrekturScheibe &scheibe, TSerienSchuesse &schuesse) {
            return grafischBearbeiten(scheibe, schuesse);
        };
    }
    return *m_datenkorrektur;
}

bool TErgebnisBereich::grafischBearbeiten(const TKorrekturScheibe &scheibe, TSerienSchuesse &schuesse)
{
    // The series is shown on the result's target in the one reading window,
    // without a save procedure; a reading that is going on keeps the window.
    TFormRinglesen &fenster = Ringlesen();
    TRinglesen &logik = fenster.Logik();
    if (logik.Laeuft()) {
        m_k->Dialoge.MessageDlg(kTextLiestNoch, MsgType::Information, mbOK);
        return false;
    }
    logik.SetOnSpeichern({});
    logik.Punktemodus = false;
    logik.Fortsetzen = false;
    logik.Geraeteeinstellung.Ringauswertung = scheibe.Zehntel ? 1 : 0;
    logik.Geraeteeinstellung.Gesamtschuss = 10;
    logik.Geraeteeinstellung.Zwischensumme = 10;
    logik.Geraeteeinstellung.Scheibe = static_cast<uint8_t>(scheibe.Scheibentyp);
    logik.SetNamenszeile(QStringLiteral("Ergebnis-Korrektur"));
    fenster.SitzungZuruecksetzen();
    logik.EinstellungUebernehmen();
    for (int n = 1; n <= kSchuesseProSerie; ++n)
        fenster.Scheibe1->Ziel().SetSchuss(n, schuesse[static_cast<std::size_t>(n - 1)]);
    fenster.exec();
    // However the window was closed, its shots are what is written back.
    for (int n = 1; n <= kSchuesseProSerie; ++n)
        schuesse[static_cast<std::size_t>(n - 1)] = fenster.Scheibe1->Ziel().GetSchuss(n);
    return true;
}

TFSortieren &TErgebnisBereich::Sortieren()
{
    if (!m_sortieren)
        m_sortieren = std::make_unique<TFSortieren>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge,
                                                    m_k->Hauptfenster());
    return *m_sortieren;
}

void TErgebnisBereich::Registrieren(TKestrionKontext &k)
{
    m_k = &k;
    k.Menue.SetHandler(knoten::Manuell, [this] { Schusseingabe().exec(); });

    // The driver reads machine type, port and slow switch at every start.
    k.Start.Erzeuger(QStringLiteral("TFRMAnsteuerung"), [this, &k] {
        m_rmEinstellungen = std::make_unique<TRMEinstellungenFunktion>([&k] {
            TRMVerbindung v;
            v.Geraetetyp = k.Setupdatausw.Geraetetyp;
            v.Schnittstelle = k.Setupdatausw.ComPortEinstellung();
            v.LangsameUebertragung = k.Setupdatausw.LangsameUebertragung == QLatin1String("J");
            return v;
        });
        m_rmAnsteuerung = std::make_unique<TFRMAnsteuerung>(*m_rmEinstellungen, k.Dialoge);
    });

    k.Menue.SetHandler(knoten::RinglesenOhneSpeichern, [this] { ringlesenOhneSpeichern(); });
    k.Menue.SetHandler(knoten::Ringlesegeraet, [this] {
        TFRingles &fenster = Ringles();
        fenster.show();
        fenster.raise();
        fenster.activateWindow();
    });
    // "Finale": the discipline is chosen, its final opens on the ranking page.
    k.Menue.SetHandler(knoten::Finale, [this] {
        if (m_ringlesen && m_ringlesen->Logik().Laeuft()) {
            m_k->Dialoge.MessageDlg(kTextLiestNoch, MsgType::Information, mbOK);
            return;
        }
        if (m_rmAnsteuerung)
            FinaleStarten(true, m_k->Verbindungsquelle(), *m_rmAnsteuerung, m_k->Dialoge, m_k->Hauptfenster());
    });
    k.Menue.SetHandler(knoten::ErgebnisKorrektur, [this] {
        TFDatenkorr &fenster = Datenkorrektur();
        maximiert(fenster);
        fenster.exec();
    });

    // "Sortieren": the list of disciplines is searched afresh, then the
    // form is shown modally.
    k.Menue.SetHandler(knoten::Sortieren, [this] {
        TFSortieren &f = Sortieren();
        f.RefreshExecute();
        maximiert(f);
        f.exec();
    });
}

void TErgebnisBereich::ringlesenOhneSpeichern()
{
    // The machine settings of the reading window are edited in the device
    // settings dialog; on OK the window opens without a save procedure.
    TFormRinglesen &fenster = Ringlesen();
    TFormKalvoeinstellung dialog(m_k->Setupdatausw.Geraetetyp, m_k->Dialoge, m_kalvoHinweis, m_k->Hauptfenster());
    dialog.SetHilfe([this](const QString &topic) { m_k->Dialoge.ShowHelpTopic(topic); });
    dialog.SetEinstellung(fenster.Logik().Geraeteeinstellung);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (fenster.Logik().Laeuft()) {
        m_k->Dialoge.MessageDlg(kTextLiestNoch,
                                MsgType::Information, mbOK);
        return;
    }
    fenster.Logik().Geraeteeinstellung = dialog.Einstellung();
    fenster.Logik().Punktemodus = false;
    fenster.Logik().SetNamenszeile(QStringLiteral("Ringlesen ohne speichern"));
    fenster.RinglesenStarten({});
}

} // namespace orvo
