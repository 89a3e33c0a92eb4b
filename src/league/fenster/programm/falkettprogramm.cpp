/*
 * Builds the league program and wires its parts together. Start runs the creation order, which
 * makes the main form first and then the dialogs that are constructed with it, and hands the main
 * form its commands for new, opened and recent matches. Each match window gets a
 * TWettkampfUmgebung whose callbacks lead back here, so all match windows share one reading
 * window, diagram, printer choice and e-mail setup. The reading window, diagram and printer choice
 * are made only on first request. The settings object is filled once in ErzeugeSetup, and the
 * lambdas read it when they run, so changes made in the setup dialog reach every later use.
 */
#include "league/fenster/programm/falkettprogramm.h"

#include "league/fenster/aboutbox.h"
#include "league/fenster/feinstellung.h"
#include "league/fenster/fgast.h"
#include "league/fenster/fopenform.h"
#include "league/fenster/formsetup.h"
#include "league/fenster/mainform.h"
#include "league/fenster/mdichild.h"
#include "league/fenster/tfemail.h"
#include "league/email/mailpasswort.h"
#include "league/schussblatt.h"
#include "league/wettkampf.h"
#include "platform/report/fenster/reportdrucker.h"
#include "shared/fenster/device/formkalvoeinstellung.h"
#include "shared/preview/druckerwahl.h"
#include "shared/fenster/diagramm/tfdiagramm.h"
#include "shared/fenster/hilfe.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/fenster/schussblatt/schussblattvorschau.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "shared/dateiversion.h"

#include <QFileInfo>
#include <QPointer>
#include <QMdiSubWindow>
#include <QScreen>

namespace orvo::liga {

TFalkettProgramm::TFalkettProgramm(QString ordner, IUserDialogs &dialoge)
    : m_ordner(std::move(ordner)), m_dialoge(dialoge), m_einstellungsDatei(LeagueSettingsFileName(m_ordner)),
      m_heimmannschaften(HomeTeamsFileName(m_ordner)),
      m_mailPasswort(std::make_unique<TMailPasswort>(QStringLiteral("Orvo-Tirlandaen Falkett"),
                                                     m_ordner + QStringLiteral("/Email.pwd")))
{
}

TFalkettProgramm::~TFalkettProgramm()
{
    // Dialogs first, the frame last.
    m_hilfe.reset();
    // The diagram is made with the reading window as its parent argument, so it goes before that
    // window.
    m_diagramm.reset();
    // The reading window is built on a reference to the driver, so it must be destroyed before
    // m_ansteuerung.
    m_ringlesen.reset();
    m_ansteuerung.reset();
    m_gast.reset();
    // The device dialog is constructed with the home-team dialog, so it goes first.
    m_kalvo.reset();
    m_einstellung.reset();
    m_about.reset();
    m_setup.reset();
    m_mainForm.reset();
}

// The help window is made on the first request and reused for every later topic.
void TFalkettProgramm::HilfeZeigen(const QString &topicId)
{
    if (!m_hilfe)
        m_hilfe = std::make_unique<TFHilfe>();
    m_hilfe->Anzeigen(m_dialoge, topicId);
}

// Start runs the entries in this order. The main form comes first because later entries pass
// m_mainForm.get(). The setup entry comes before TFEinstellung and TFormKalvoeinstellung because
// it loads the club name and machine type those read. TFEinstellung comes before the device
// dialog, which is built with m_einstellung.get().
std::vector<TErzeugung> TFalkettProgramm::Erzeugungsreihenfolge()
{
    // An empty function: Start skips the entry, and nothing is made at startup.
    const std::function<void()> spaeter;
    return {
        {QStringLiteral("TMainForm"), [this] { ErzeugeMainForm(); }},
        {QStringLiteral("TFormsetupAuswertung"), [this] { ErzeugeSetup(); }},
        {QStringLiteral("TAboutBox"),
         [this] {
             // The version text is fetched through a callback each time the box asks for it.
             m_about = std::make_unique<TAboutBox>([] { return GetFileVersionText(QString()); }, m_mainForm.get());
         }},
        // Icons are looked up by name when a window needs them.
        {QStringLiteral("TFImages"), spaeter},
        {QStringLiteral("TFEinstellung"), [this] { ErzeugeEinstellung(); }},
        {QStringLiteral("TFormKalvoeinstellung"), [this] { ErzeugeKalvo(); }},
        {QStringLiteral("TFormRinglesen"), spaeter},
        // The header dialog is made anew for every use (EditHeaderData).
        {QStringLiteral("TFormKopfdaten"), spaeter},
        {QStringLiteral("TFGast"), [this] { m_gast = std::make_unique<TFGast>(m_mainForm.get()); }},
        {QStringLiteral("TFSchusseingabe"), spaeter},
        {QStringLiteral("TFDiagramm"), spaeter},
        {QStringLiteral("TQRESProtokoll"), spaeter},
        {QStringLiteral("TFRMAnsteuerung"), [this] { ErzeugeAnsteuerung(); }},
        {QStringLiteral("TFormQR3x20"), spaeter},
        {QStringLiteral("TQRProtokoll"), spaeter},
    };
}

void TFalkettProgramm::Start()
{
    InitSharedConstants(m_konstanten);
    for (const TErzeugung &e : Erzeugungsreihenfolge())
        if (e.Erzeugen)
            e.Erzeugen();
    // The commands capture this and call m_mainForm, so they are given only after the creation
    // loop has made the main form.
    WettkampfBefehleGeben();
    // Maximised; without a window manager the screen's free area is taken.
    if (const QScreen *screen = m_mainForm->screen())
        m_mainForm->setGeometry(screen->availableGeometry());
    m_mainForm->showMaximized();
}

void TFalkettProgramm::ErzeugeMainForm()
{
    m_mainForm = std::make_unique<TMainForm>(m_einstellungen, m_einstellungsDatei, m_dialoge);
    // The stored-password state is read before the dialog is shown. The QPointer makes a late
    // callback do nothing if the setup dialog is already gone. After the dialog closes, the club
    // name is passed on, since the setup may have changed it.
    m_mainForm->OnOptionen = [this] {
        m_mailPasswort->Lesen(TMailPasswort::Konto(m_einstellungen.EmailBenutzer, m_einstellungen.EmailServer),
                              [setup = QPointer<TFormsetupAuswertung>(m_setup.get())](std::optional<QString> p,
                                                                                        TPasswortOrt ort) {
                                  if (setup)
                                      setup->SetPasswortGespeichert(p.has_value(), ort == TPasswortOrt::Sitzung);
                              });
        m_setup->exec();
        if (m_einstellung)
            m_einstellung->SetVereinsname(m_einstellungen.Vereinsname);
    };
    m_mainForm->OnInfo = [this] { m_about->exec(); };
    // The club name is refreshed before each showing because the setup dialog may have changed it
    // since the last one.
    m_mainForm->OnHeimmannschaften = [this] {
        m_einstellung->SetVereinsname(m_einstellungen.Vereinsname);
        m_einstellung->exec();
    };
}

void TFalkettProgramm::ErzeugeSetup()
{
    m_einstellungen = LoadLeagueSettings(m_einstellungsDatei);
    m_setup = std::make_unique<TFormsetupAuswertung>(m_einstellungen, m_einstellungsDatei, m_dialoge,
                                                     m_mainForm.get());
    // A failed save is shown as an error. A save that only lasted for the session is shown as
    // information, and any other success stays silent.
    m_setup->PasswortSpeichern = [this](const QString &benutzer, const QString &server, const QString &passwort) {
        m_mailPasswort->Speichern(TMailPasswort::Konto(benutzer, server), passwort,
                                  [this](bool ok, TPasswortOrt ort, const QString &meldung) {
                                      if (!ok)
                                          m_dialoge.MessageDlg(meldung, MsgType::Error);
                                      else if (ort == TPasswortOrt::Sitzung)
                                          m_dialoge.MessageDlg(meldung, MsgType::Information);
                                  });
    };
    // The dialog starts as "no password saved"; OnOptionen corrects this before each showing.
    m_setup->SetPasswortGespeichert(false);
}

void TFalkettProgramm::ErzeugeEinstellung()
{
    m_einstellung = std::make_unique<TFEinstellung>(m_heimmannschaften, m_einstellungen.Vereinsname, m_dialoge,
                                                    m_mainForm.get());
    // Yields nothing when the choice is cancelled or no section is chosen, so the caller never
    // gets an empty name.
    m_einstellung->MannschaftWaehlen = [this]() -> std::optional<QString> {
        TFopenform wahl(m_heimmannschaften, false, m_einstellungen.Vereinsname, m_dialoge, m_einstellung.get());
        if (wahl.exec() != QDialog::Accepted || wahl.Sektion().isEmpty())
            return std::nullopt;
        return wahl.Sektion();
    };
    // The device dialog follows the machine of the settings as they are now;
    // its record counts whichever button closed it.
    m_einstellung->KalvoDialog = [this](const TRMEinstellung &e) {
        m_kalvo->SetGeraetetyp(m_einstellungen.Geraetetyp);
        m_kalvo->SetEinstellung(e);
        m_kalvo->exec();
        // Returns both the edited record and the changed flag, whether or not the user confirmed.
        return TFEinstellung::TKalvoErgebnis{m_kalvo->Einstellung(), m_kalvo->Geaendert()};
    };
}

void TFalkettProgramm::ErzeugeKalvo()
{
    // m_kalvoHinweis is passed to the device dialog together with the shared dialogs object.
    m_kalvo = std::make_unique<TFormKalvoeinstellung>(m_einstellungen.Geraetetyp, m_dialoge, m_kalvoHinweis,
                                                      m_einstellung.get());
    m_kalvo->SetLigaModus();
}

void TFalkettProgramm::ErzeugeAnsteuerung()
{
    // The driver reads machine, port and transfer speed from the settings at every start.
    m_rmEinstellungen = std::make_unique<TRMEinstellungenFunktion>([this] {
        TRMVerbindung v;
        v.Geraetetyp = m_einstellungen.Geraetetyp;
        v.Schnittstelle = m_einstellungen.Comport;
        // Only the value "J" means slow transfer; any other value, including an empty one, means
        // normal speed.
        v.LangsameUebertragung = m_einstellungen.LangsameUebertragung == QLatin1String("J");
        return v;
    });
    m_ansteuerung = std::make_unique<TFRMAnsteuerung>(*m_rmEinstellungen, m_dialoge);
}

void TFalkettProgramm::WettkampfBefehleGeben()
{
    TWettkampfBefehle b;
    // The display format is asked before the home team is chosen. If the choice is cancelled, the
    // window is closed and no window is returned.
    b.Neu = [this]() -> TWettkampfFenster * {
        TMDIChild *k = NeuesWettkampfFenster();
        k->SetAnzeigeformat(AnzeigeFragen());
        if (!k->NewCompetition()) {
            FensterSchliessen(k);
            return nullptr;
        }
        return k;
    };
    // The file dialog starts in the data folder from the settings. Nothing happens when the dialog
    // is cancelled.
    b.Oeffnen = [this] {
        FileRequest anfrage;
        anfrage.caption = QStringLiteral("Öffnen eines RW");
        anfrage.folder = m_einstellungen.DatenPfad;
        anfrage.filter = QStringLiteral("Rundenwettkampf (*.RW *.rw)");
        anfrage.defaultSuffix = QStringLiteral("RW");
        if (const auto pfad = m_dialoge.OpenFileName(anfrage))
            WettkampfOeffnen(*pfad);
    };
    b.HistorieOeffnen = [this](const QString &pfad) { WettkampfOeffnen(pfad); };
    b.Drucken = true;
    b.Email = true;
    m_mainForm->SetWettkampfBefehle(std::move(b));
}

TMDIChild *TFalkettProgramm::NeuesWettkampfFenster()
{
    // The last two callbacks start as null and are assigned right below.
    TWettkampfUmgebung u{m_einstellungen, m_heimmannschaften, m_dialoge, *m_gast, m_exportOrdner,
                         [this](const QString &pfad) { m_mainForm->HistorieEintragen(pfad); },
                         [this]() -> TVorschauUmgebung & { return Vorschau(); },
                         [this]() -> TFormRinglesen & { return Ringlesefenster(); },
                         nullptr, nullptr};
    u.EmailSenden = [this](const QString &datei) { EmailSenden(datei, m_mainForm.get()); };
    u.InAnderemFenster = [this](const QString &pfad, const TWettkampfFenster *fenster) {
        return InAnderemFenster(pfad, fenster);
    };
    // Made without a parent; KindHinzufuegen adds it to the main form.
    auto *k = new TMDIChild(std::move(u));
    m_mainForm->KindHinzufuegen(k);
    return k;
}

void TFalkettProgramm::EmailSenden(const QString &datei, QWidget *eltern)
{
    // A new e-mail window is made for each send and shown modally with the shared password store.
    TFEMail fenster(m_einstellungen, *m_mailPasswort, m_dialoge, eltern);
    fenster.SetDateiname(datei);
    fenster.SetCaDatei(m_mailCaDatei);
    fenster.exec();
}

TFormRinglesen &TFalkettProgramm::Ringlesefenster()
{
    if (!m_ringlesen) {
        // The driver is made here if the creation order has not made it, since the reading window
        // needs it.
        if (!m_ansteuerung)
            ErzeugeAnsteuerung();
        m_ringlesen = std::make_unique<TFormRinglesen>(*m_ansteuerung, m_dialoge, m_mainForm.get());
        m_ringlesen->SetLigaModus();
        m_ringlesen->SetSchussbildAktionen(
            [this](const TSchussArray &schuesse, const QString &name, int typ) { Schussblatt(schuesse, name, typ); },
            [this](const TSchussArray &schuesse, const QString &name, const TZielscheibe &ziel, bool mittelpunkt) {
                Statistik(schuesse, name, ziel, mittelpunkt);
            });
    }
    return *m_ringlesen;
}

void TFalkettProgramm::Schussblatt(const TSchussArray &schuesse, const QString &namenszeile, int scheibentyp)
{
    TLigaSchussblatt liga(m_einstellungen);
    liga.Name = namenszeile;
    // The team name is taken from the reading window's current capture.
    liga.Mannschaft = Ringlesefenster().Logik().Mannschaftsname;
    liga.Scheibentyp = scheibentyp;
    TFormQR3x20 blatt;
    liga.Fuellen(blatt, schuesse);
    // The preview is shown over the reading window.
    SchussblattVorschau(blatt, Vorschau(), m_ringlesen.get());
}

TFDiagramm &TFalkettProgramm::Diagramm()
{
    if (!m_diagramm) {
        m_diagramm = std::make_unique<TFDiagramm>(m_dialoge, &Ringlesefenster());
        m_diagramm->setWindowFlag(Qt::Window);
        // Gives the name of the preview's current printer, or an empty string when no printer
        // choice exists.
        m_diagramm->AktuellerDrucker = [this] { return Vorschau().drucker ? Vorschau().drucker->Aktuell() : QString(); };
    }
    return *m_diagramm;
}

void TFalkettProgramm::Statistik(const TSchussArray &schuesse, const QString &namenszeile, const TZielscheibe &ziel,
                                 bool mittelpunkt)
{
    TFDiagramm &fenster = Diagramm();
    fenster.SetFarben(LigaDiagrammFarben(m_einstellungen));
    fenster.Diagrammschuesse = schuesse;
    fenster.Diagrammtitel = namenszeile;
    fenster.DiagrammVorbereiten(ziel, mittelpunkt);
    fenster.exec();
}

void TFalkettProgramm::SetDrucker(std::unique_ptr<report::TPrinterAccess> drucker)
{
    // The printer choice is built on *m_drucker, so it is dropped before the printer access is
    // replaced; Vorschau rebuilds it on the next use.
    m_druckerwahl.reset();
    m_drucker = std::move(drucker);
}

TVorschauUmgebung &TFalkettProgramm::Vorschau()
{
    // The system printers are used when no printer access was set.
    if (!m_drucker)
        m_drucker = report::SystemPrinters();
    // The preview environment is filled once, together with the printer choice, and returned by
    // reference on every later call.
    if (!m_druckerwahl) {
        m_druckerwahl = std::make_unique<TDruckerwahl>(
            *m_drucker, [this](const QString &text) { m_dialoge.MessageDlg(text, MsgType::Information); });
        m_vorschau.drucker = m_druckerwahl.get();
        m_vorschau.dialoge = &m_dialoge;
        m_vorschau.exportOeffnen = &m_exportOeffnen;
        m_vorschau.exportVorgabe = &m_exportVorgabe;
        m_vorschau.letzterExport = [this] { return m_letzterExport; };
        m_vorschau.letzterExportSetzen = [this](const QString &name) { m_letzterExport = name; };
    }
    return m_vorschau;
}

QString TFalkettProgramm::AnzeigeFragen()
{
    // Yes gives kZehntelFormat (tenth rings); No or any other answer gives kGanzFormat.
    return m_dialoge.MessageDlg(QStringLiteral("Anzeige in Zehntelringe?"), MsgType::Confirmation, mbYes | mbNo) ==
                   MsgResult::Yes
               ? kZehntelFormat
               : kGanzFormat;
}

void TFalkettProgramm::FensterSchliessen(TMDIChild *fenster)
{
    // The flag is cleared first so the window closes as unmodified. If its parent is not an MDI
    // subwindow, nothing is closed.
    fenster->SetModified(false);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(fenster->parentWidget()))
        sub->close();
}

// Paths are compared in canonical form so that different spellings of one file match. For a file
// that does not exist, canonicalFilePath is empty and the absolute path is used instead. With
// fenster null, every match window is checked.
bool TFalkettProgramm::InAnderemFenster(const QString &pfad, const TWettkampfFenster *fenster) const
{
    const auto kanonisch = [](const QString &p) {
        const QFileInfo info(p);
        const QString c = info.canonicalFilePath();
        return c.isEmpty() ? info.absoluteFilePath() : c;
    };
    for (TWettkampfFenster *k : m_mainForm->Kinder())
        if (k != fenster && kanonisch(k->Dateiname()) == kanonisch(pfad))
            return true;
    return false;
}

TMDIChild *TFalkettProgramm::WettkampfOeffnen(const QString &pfad)
{
    // A null window means all match windows count, so a file already open anywhere is refused.
    if (InAnderemFenster(pfad, nullptr)) {
        m_dialoge.ShowMessage(pfad + QStringLiteral(" ist bereitsgeöffnet!!"));
        return nullptr;
    }
    TMDIChild *k = NeuesWettkampfFenster();
    k->SetAnzeigeformat(AnzeigeFragen());
    // LoadCompetition has already shown its message, so the empty window is just closed.
    if (!k->LoadCompetition(pfad)) {
        FensterSchliessen(k);
        return nullptr;
    }
    return k;
}

} // namespace orvo::liga
