/*
 * Holds the result area's windows and connects them to the main menu. Registrieren stores the
 * context, registers the menu handlers and adds a start-up step that builds the ring-reading
 * driver. Each window accessor creates its window on the first call and keeps it in a unique_ptr
 * for the object's life, so later calls get the same instance with its state. The reading window
 * is shared: machine capture, the diagram, graphic correction and reading without saving all reach
 * it through Ringlesen(). Ringlesen() dereferences the driver, so the start-up step must have run
 * first. The destructor removes the windows before the driver they talk through.
 */
#include "results/fenster/ergebnisbereich.h"

#include "core/mainmenu/menuknoten.h"
#include "results/fenster/auswertung/tfsortieren.h"
#include "results/fenster/erfassung/tfringles.h"
#include "results/fenster/erfassung/tfschusseingabe.h"
#include "results/fenster/finale/finalestarten.h"
#include "results/fenster/korrektur/tfdatenkorr.h"
#include "results/fenster/listen/tfranglisten.h"
#include "shared/fenster/device/formkalvoeinstellung.h"
#include "shared/fenster/diagramm/tfdiagramm.h"
#include "shared/fenster/schussblatt/schussblattvorschau.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "shared/preview/druckerwahl.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/fenster/targets/scheibe.h"
#include "shared/rmansteuerung/rmansteuerung.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

namespace orvo {

namespace {

// Maximised; without a window manager the screen's free area is taken.
void maximiert(QDialog &fenster)
{
    // When the dialog has no screen, the geometry is left alone and only the maximised flag below
    // is set.
    if (const QScreen *schirm = fenster.screen())
        fenster.setGeometry(schirm->availableGeometry());
    // OR-ing the flag in keeps the window's other state bits as they are.
    fenster.setWindowState(fenster.windowState() | Qt::WindowMaximized);
}

} // namespace

TErgebnisBereich::TErgebnisBereich() = default;

// m_ranglisten goes first because it holds a reference to m_ranglistenLogik, which the implicit
// member destruction removes later.
TErgebnisBereich::~TErgebnisBereich()
{
    // The windows before the driver they talk through (the diagram is a
    // child of the reading window).
    m_ranglisten.reset();
    // The diagram is a Qt child of the reading window. Resetting it first removes it from its
    // parent, so destroying the reading window does not delete it a second time.
    m_diagramm.reset();
    m_ringles.reset();
    m_ringlesen.reset();
    // The driver is reset last of the explicit resets. m_rmEinstellungen, which it was built on,
    // is declared earlier and is destroyed implicitly after it.
    m_rmAnsteuerung.reset();
}

TFormRinglesen &TErgebnisBereich::Ringlesen()
{
    // Dereferences m_rmAnsteuerung, so this may only run after the start-up step in Registrieren
    // has created the driver.
    if (!m_ringlesen) {
        m_ringlesen = std::make_unique<TFormRinglesen>(*m_rmAnsteuerung, m_k->Dialoge, m_k->Hauptfenster());
        // The window's shot-picture and statistics actions lead back here, so they use the
        // program's colours and print environment.
        m_ringlesen->SetSchussbildAktionen(
            [this](const TSchussArray &schuesse, const QString &name, int typ) { schussblatt(schuesse, name, typ); },
            [this](const TSchussArray &schuesse, const QString &name, const TZielscheibe &ziel, bool mittelpunkt) {
                statistik(schuesse, name, ziel, mittelpunkt);
            });
    }
    return *m_ringlesen;
}

TFRingles &TErgebnisBereich::Ringles()
{
    // Goes through Ringlesen() so the capture window and every other user share one reading
    // window.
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
        // Graphic editing in the correction window is bound to grafischBearbeiten, which borrows
        // the shared reading window.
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
    // Refused while a reading runs, because the settings below would replace those of the running
    // session. False tells the caller that nothing was edited.
    if (logik.Laeuft()) {
        m_k->Dialoge.MessageDlg(kTextLiestNoch, MsgType::Information, mbOK);
        return false;
    }
    // An empty save handler: the reading window stores nothing, and the edited shots only come
    // back through the copy after exec.
    logik.SetOnSpeichern({});
    logik.Punktemodus = false;
    logik.Fortsetzen = false;
    // 1 selects tenths and 0 whole rings, following the correction's target.
    logik.Geraeteeinstellung.Ringauswertung = scheibe.Zehntel ? 1 : 0;
    logik.Geraeteeinstellung.Gesamtschuss = 10;
    logik.Geraeteeinstellung.Zwischensumme = 10;
    logik.Geraeteeinstellung.Scheibe = static_cast<uint8_t>(scheibe.Scheibentyp);
    logik.SetNamenszeile(QStringLiteral("Ergebnis-Korrektur"));
    // The session is reset and the settings taken over before the shots are put on the target, so
    // the series lands on the target type set above.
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

TFRanglisten &TErgebnisBereich::Ranglisten()
{
    if (!m_ranglisten) {
        // The logic is built before the window that holds a reference to it. The print module is
        // fetched through a lambda, so Druckmodul() is asked at print time and not now.
        m_ranglistenLogik = std::make_unique<TRanglisten>(
            m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Konstanten, [this]() -> TFormPrintIt & { return m_k->Druckmodul(); },
            m_k->Dialoge);
        m_ranglisten = std::make_unique<TFRanglisten>(*m_ranglistenLogik, m_k->Dialoge, m_k->Hauptfenster());
        // The printer the lists print on: the program's current printer.
        m_ranglisten->Druckereinstellung = [this](QWidget *parent) {
            // Without a preview environment or a printer choice the handler returns without
            // showing a dialog.
            if (!m_k->Vorschauumgebung || !m_k->Vorschauumgebung().drucker)
                return;
            TDruckerwahl &wahl = *m_k->Vorschauumgebung().drucker;
            QPrinter printer;
            // With an empty current name, QPrinter keeps the system's default printer.
            if (!wahl.Aktuell().isEmpty())
                printer.setPrinterName(wahl.Aktuell());
            QPrintDialog dialog(&printer, parent);
            dialog.setWindowTitle(QStringLiteral("Druckereinstellung"));
            // Only an accepted dialog changes the program's current printer; a cancel keeps the
            // old name.
            if (dialog.exec() == QDialog::Accepted)
                wahl.SetAktuell(printer.printerName());
        };
        // "Liste bearbeiten": the program's designer on the definition's design.
        if (m_k->ReportDesigner)
            m_ranglisten->SetListeBearbeiten([this](int wbdId) {
                // The designer is fetched anew on every edit. If no designer existed when the form
                // was built, the action is never set up, because the form is built only once.
                DefinitionBearbeiten(m_k->ReportDesigner(), *m_ranglistenLogik, wbdId);
            });
    }
    return *m_ranglisten;
}

void TErgebnisBereich::RanglistenZeigen(int listenart)
{
    TFRanglisten &f = Ranglisten();
    // Setting the kind before exec lets one shared form serve Ergebnislisten, Urkunden and
    // Sonder-Listen.
    f.SetListenart(listenart);
    f.exec();
}

TFDiagramm &TErgebnisBereich::Diagramm()
{
    if (!m_diagramm) {
        // Passing Ringlesen() as parent creates the reading window if needed. Qt::Window keeps the
        // child a separate top-level window instead of embedding it.
        m_diagramm = std::make_unique<TFDiagramm>(m_k->Dialoge, &Ringlesen());
        m_diagramm->setWindowFlag(Qt::Window);
        m_diagramm->AktuellerDrucker = [this] {
            // Looked up on each call; it is empty when there is no preview environment or no
            // printer choice.
            return m_k->Vorschauumgebung && m_k->Vorschauumgebung().drucker ? m_k->Vorschauumgebung().drucker->Aktuell()
                                                                             : QString();
        };
    }
    return *m_diagramm;
}

void TErgebnisBereich::schussblatt(const TSchussArray &schuesse, const QString &namenszeile, int scheibentyp)
{
    // Nothing is printed without a preview environment.
    if (!m_k->Vorschauumgebung)
        return;
    TFormQR3x20 blatt;
    blatt.QRLabelName = namenszeile;
    blatt.Zielscheibentyp = scheibentyp;
    blatt.FarbeSchuss = ToQColor(m_k->Setupdatausw.FarbeSchuss);
    blatt.FarbeSpiegel = ToQColor(m_k->Setupdatausw.FarbeSpiegel);
    PrintShotPictures(blatt, schuesse, kSchussblattZeilen, m_k->Vorschauumgebung(), m_ringlesen.get());
}

void TErgebnisBereich::statistik(const TSchussArray &schuesse, const QString &namenszeile, const TZielscheibe &ziel,
                                 bool mittelpunkt)
{
    TFDiagramm &fenster = Diagramm();
    const tSetupdatausw &s = m_k->Setupdatausw;
    // Colours and the values switch are set on every call, so changes in the setup show in the
    // next diagram.
    fenster.SetFarben(TDiagrammFarben{ToQColor(s.FarbeBalken), ToQColor(s.FarbeBalken10), s.SchusswerteZeigen});
    fenster.Diagrammschuesse = schuesse;
    fenster.Diagrammtitel = namenszeile;
    // Shots and title are set before DiagrammVorbereiten is called.
    fenster.DiagrammVorbereiten(ziel, mittelpunkt);
    fenster.exec();
}

TFSortieren &TErgebnisBereich::Sortieren()
{
    if (!m_sortieren) {
        m_sortieren = std::make_unique<TFSortieren>(m_k->Verbindungsquelle(), m_k->Setupdat, m_k->Dialoge,
                                                    m_k->Hauptfenster());
        // "Ausdrucke" / "Ergebnisliste": the result lists of the checked
        // disciplines ticked, shown without reading the list again.
        m_sortieren->SetErgebnislisten(
            [this](const std::vector<int> &disziplinen) {
                TFRanglisten &f = Ranglisten();
                f.SetListenart(ListenartErgebnis);
                // The lists are read afresh before the ticks are set, so the marks go on the new
                // list. Activation is detached only while the form is open and is restored after
                // exec.
                f.ARefreshExecute();
                for (int id : disziplinen)
                    f.ListenDerDisziplinMarkieren(id);
                f.SetAktivierungAbgehaengt(true);
                f.exec();
                f.SetAktivierungAbgehaengt(false);
            },
            [this](int wbdId) {
                // Called only so that the list logic exists. The list is then printed in preview
                // mode without the list form being shown.
                Ranglisten();
                m_ranglistenLogik->ListeDrucken(ModusVorschau, wbdId);
            });
    }
    return *m_sortieren;
}

void TErgebnisBereich::Registrieren(TKestrionKontext &k)
{
    // Must be set before any handler runs, because every accessor dereferences it.
    m_k = &k;
    k.Menue.SetHandler(knoten::Manuell, [this] { Schusseingabe().exec(); });

    // The driver reads machine type, port and slow switch at every start.
    k.Start.Erzeuger(QStringLiteral("TFRMAnsteuerung"), [this, &k] {
        // k is captured by reference, so the context must outlive this area.
        m_rmEinstellungen = std::make_unique<TRMEinstellungenFunktion>([&k] {
            TRMVerbindung v;
            v.Geraetetyp = k.Setupdatausw.Geraetetyp;
            v.Schnittstelle = k.Setupdatausw.ComPortEinstellung();
            // Only the exact text "J" turns slow transfer on; any other value leaves it off.
            v.LangsameUebertragung = k.Setupdatausw.LangsameUebertragung == QLatin1String("J");
            return v;
        });
        m_rmAnsteuerung = std::make_unique<TFRMAnsteuerung>(*m_rmEinstellungen, k.Dialoge);
    });

    k.Menue.SetHandler(knoten::RinglesenOhneSpeichern, [this] { ringlesenOhneSpeichern(); });
    k.Menue.SetHandler(knoten::Ringlesegeraet, [this] {
        TFRingles &fenster = Ringles();
        // Shown modelessly and brought to the front, so a second menu call reuses the open window.
        fenster.show();
        fenster.raise();
        fenster.activateWindow();
    });
    // "Finale": the discipline is chosen, its final opens on the ranking page.
    k.Menue.SetHandler(knoten::Finale, [this] {
        // Checked before a discipline is chosen. Without a driver, the menu item does nothing.
        if (m_ringlesen && m_ringlesen->Logik().Laeuft()) {
            m_k->Dialoge.MessageDlg(kTextLiestNoch, MsgType::Information, mbOK);
            return;
        }
        if (m_rmAnsteuerung)
            FinaleStarten(true, m_k->Verbindungsquelle(), *m_rmAnsteuerung, m_k->Dialoge, m_k->Hauptfenster());
    });
    k.Menue.SetHandler(knoten::ErgebnisKorrektur, [this] {
        TFDatenkorr &fenster = Datenkorrektur();
        // The geometry is set again on each opening, so the window opens maximised every time.
        maximiert(fenster);
        fenster.exec();
    });

    k.Menue.SetHandler(knoten::Ergebnislisten, [this] { RanglistenZeigen(ListenartErgebnis); });
    k.Menue.SetHandler(knoten::Urkunden, [this] { RanglistenZeigen(ListenartUrkunde); });
    k.Menue.SetHandler(knoten::SonderListen, [this] { RanglistenZeigen(ListenartSonder); });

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
    // The same m_kalvoHinweis object is passed on every call, so its state carries over between
    // openings.
    TFormKalvoeinstellung dialog(m_k->Setupdatausw.Geraetetyp, m_k->Dialoge, m_kalvoHinweis, m_k->Hauptfenster());
    dialog.SetHilfe([this](const QString &topic) { m_k->Dialoge.ShowHelpTopic(topic); });
    // The dialog starts from the window's current settings, so the values of the last reading are
    // offered again.
    dialog.SetEinstellung(fenster.Logik().Geraeteeinstellung);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Checked only after the dialog: while a reading runs, the settings just chosen are dropped.
    if (fenster.Logik().Laeuft()) {
        m_k->Dialoge.MessageDlg(kTextLiestNoch,
                                MsgType::Information, mbOK);
        return;
    }
    // Settings, points mode and name line are all set before the reading starts, so it uses them.
    fenster.Logik().Geraeteeinstellung = dialog.Einstellung();
    fenster.Logik().Punktemodus = false;
    fenster.Logik().SetNamenszeile(QStringLiteral("Ringlesen ohne speichern"));
    fenster.RinglesenStarten({});
}

} // namespace orvo
