#include "results/fenster/ergebnisbereich.h"

#include "core/mainmenu/menuknoten.h"
#include "results/fenster/auswertung/tfsortieren.h"
#include "results/fenster/erfassung/tfringles.h"
#include "results/fenster/erfassung/tfschusseingabe.h"
#include "shared/fenster/device/formkalvoeinstellung.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/rmansteuerung/rmansteuerung.h"

#include <QScreen>

namespace orvo {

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

    // "Sortieren": the list of disciplines is searched afresh, then the
    // form is shown modally.
    k.Menue.SetHandler(knoten::Sortieren, [this] {
        TFSortieren &f = Sortieren();
        f.RefreshExecute();
        // Maximised; without a window manager the screen's free area is taken.
        if (const QScreen *screen = f.screen())
            f.setGeometry(screen->availableGeometry());
        f.setWindowState(f.windowState() | Qt::WindowMaximized);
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
