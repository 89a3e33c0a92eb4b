#include "kestrionapp.h"

#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "core/database/sql.h"
#include "core/mainmenu/fhaupt.h"
#include "core/settings/formsetupauswertung.h"
#include "core/settings/setupdat.h"
#include "core/disciplines/tfdiszidef.h"
#include "core/shootingtypes/tfschiessartauswahl.h"
#include "core/shootingtypes/tfschiessartdef.h"
#include "core/startup/aboutbox.h"
#include "platform/dialogs.h"
#include "shared/device/formkalvoeinstellung.h"
#include "shared/help.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "registration/clubs/formverein.h"
#include "registration/starter/anmeldesteuerung.h"
#include "registration/starter/dampasszugriff.h"
#include "registration/dampass.h"
#include "registration/formpass.h"
#include "shared/kirmoconsts.h"
#include "platform/singleinstance.h"
#include "shared/erststart.h"

#include <QApplication>
#include <QDate>
#include <QScreen>

namespace orvo {

TKestrionApp::TKestrionApp()
{
    EinstellungVorbelegen(m_ringleseEinstellung);
}

TKestrionApp::~TKestrionApp()
{
    // Windows first, then the data modules, the connection last.
    m_rmAnsteuerung.reset();
    m_settings.reset();
    m_formVerein.reset();
    m_anmeldung.reset();
    m_vereine.reset();
    m_formpass.reset();
    m_haupt.reset();
    m_dmreport.reset();
    m_dam1.reset();
    m_dampass.reset();
    m_dmwk.reset();
}

bool TKestrionApp::AcquireInstance()
{
    m_guard = std::make_unique<TSingleInstance>(QStringLiteral("Kestrion"));
    if (!m_guard->Acquire()) {
        m_guard->NotifyRunning();
        return false;
    }
    QObject::connect(m_guard.get(), &TSingleInstance::ActivationRequested, [this] {
        if (QWidget *w = FrontWindow()) {
            if (w->isMinimized())
                w->showNormal();
            w->show();
            w->raise();
            w->activateWindow();
        }
    });
    return true;
}

QWidget *TKestrionApp::FrontWindow() const
{
    if (m_haupt)
        return m_haupt.get();
    return m_splash.get();
}

void TKestrionApp::createDMWK()
{
    m_dmwk = std::make_unique<TDMWK>();
}

void TKestrionApp::createFHaupt()
{
    m_haupt = std::make_unique<TFHaupt>([this] { return m_dmwk->Verbindung(); });
    m_haupt->EventTitle = [] { return Setupdat.VeranstaltungsTitel; };
    m_haupt->DataSource = [this] { return m_dmwk->DatenQuelle(); };
    m_haupt->EngineVersion = [this] {
        if (!m_dmwk->Verbunden())
            return QString();
        try {
            const auto v = db::Wert(m_dmwk->Verbindung(), QStringLiteral("SELECT sqlite_version()"));
            return v ? v->toString() : QString();
        } catch (const db::TDatenbankFehler &) {
            return QString();
        }
    };
    m_haupt->OnVersionsinfo = [this] {
        m_splash->show();
        m_splash->raise();
    };
    QObject::connect(m_dmwk.get(), &TDMWK::DatenNeuLaden, m_haupt.get(), [this] { m_haupt->MenueAufbauen(); });
    wireMenu();
}

void TKestrionApp::createDam1()
{
    m_dam1 = std::make_unique<TDam1>(*m_dmwk);
}

void TKestrionApp::createSettings()
{
    m_settings = std::make_unique<TFormsetupAuswertung>([this] { return m_dmwk->Verbindung(); }, m_haupt.get());
    LoadSettings([this](const QString &path, bool report) { return m_dmwk->DatenbankOeffnen(path, report); },
                 [this] { return m_dmwk->Verbindung(); }, ErsterStart, InstallVerzeichnis,
                 QDate::currentDate().year());
    if (!Setupdatausw)
        Setupdatausw = std::make_unique<tSetupdatausw>();
    LoadDisplaySettings(*Setupdatausw);
}

void TKestrionApp::createRMAnsteuerung()
{
    // The driver reads machine type, port and slow switch at every start.
    m_rmEinstellungen = std::make_unique<TRMEinstellungenFunktion>([] {
        TRMVerbindung v;
        if (Setupdatausw) {
            v.Geraetetyp = Setupdatausw->Geraetetyp;
            v.Schnittstelle = Setupdatausw->ComPortEinstellung();
            v.LangsameUebertragung = Setupdatausw->LangsameUebertragung == QLatin1String("J");
        }
        return v;
    });
    m_rmAnsteuerung = std::make_unique<TFRMAnsteuerung>(*m_rmEinstellungen);
}

void TKestrionApp::ringlesenOhneSpeichern()
{
    const int geraet = Setupdatausw ? Setupdatausw->Geraetetyp : 1;
    TFormKalvoeinstellung dialog(geraet, m_haupt.get());
    dialog.SetHilfe([](const QString &topic) { ShowHelpTopic(topic); });
    dialog.SetEinstellung(m_ringleseEinstellung);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_ringleseEinstellung = dialog.Einstellung();
    MessageDlg(QStringLiteral("Die Geräteeinstellung ist übernommen. Das Ringlesen selbst ist in dieser Version "
                              "noch nicht enthalten."),
               MsgType::Information, mbOK);
}

void TKestrionApp::createDMReport()
{
    m_dmreport = std::make_unique<TDMReport>(*m_dmwk);
}

void TKestrionApp::createStarteredt()
{
    if (!m_passZugriff)
        m_passZugriff = std::make_unique<TDamPassZugriff>();
    auto verbindung = [this] { return m_dmwk->Verbindung(); };
    m_anmeldung = std::make_unique<TAnmeldeSteuerung>(verbindung, m_haupt.get());
    m_anmeldung->SetMitgliederZugriff(m_passZugriff.get());
    m_anmeldung->SetKlassenBestimmung(KlassenBestimmungWettkampf(verbindung));
    m_anmeldung->SetVereinWaehlen([this]() -> std::optional<QString> {
        if (!m_formVerein)
            return std::nullopt;
        m_formVerein->PrepareClubSelection(2, QString(), false);
        if (m_formVerein->exec() != QDialog::Accepted)
            return std::nullopt;
        return m_formVerein->SelectedClubNumber();
    });
    m_anmeldung->SetMitgliederSuche([this](const QString &nummer) -> std::optional<QString> {
        if (!m_formpass)
            return std::nullopt;
        if (MitgliedsnummerModus)
            m_formpass->PrepareMemberSearch(nummer, QString());
        else
            m_formpass->PrepareMemberSearch(QString(), nummer);
        if (m_formpass->exec() != QDialog::Accepted)
            return std::nullopt;
        return m_formpass->SelectedPassNumber();
    });
}

void TKestrionApp::createFormVerein()
{
    if (!m_passZugriff)
        m_passZugriff = std::make_unique<TDamPassZugriff>();
    m_vereine = std::make_unique<TVereine>([this] { return m_dmwk->Verbindung(); }, m_passZugriff.get());
    m_formVerein = std::make_unique<TFormVerein>(*m_vereine, m_haupt.get());
    m_formVerein->VereinLoeschen = [this](const QString &nr) { return m_dam1 && m_dam1->VereinLoeschen(nr); };
    // "F3" of the settings: the club selection searching the club number.
    if (m_settings)
        m_settings->SetClubPicker([this](const QString &current) {
            m_formVerein->PrepareClubSelection(1, current, false);
            return m_formVerein->exec() == QDialog::Accepted ? m_formVerein->SelectedClubNumber() : QString();
        });
}

void TKestrionApp::createDamPass()
{
    m_dampass = std::make_unique<TDamPass>();
}

void TKestrionApp::createFormPass()
{
    m_formpass = std::make_unique<TFormPass>(*m_dampass, [this] { return m_dmwk->Verbindung(); });
    // Opens the member source of the settings and finds its layout.
    m_dampass->Oeffnen(Setupdat.Mitgliederdatei, true);
}

void TKestrionApp::wireMenu()
{
    TMenuModel &menu = m_haupt->Model();
    auto settingsTab = [this](TFormsetupAuswertung::Tab tab) {
        return [this, tab] {
            m_settings->ShowTab(tab);
            m_haupt->RebuildTree(); // the title may have changed
        };
    };
    menu.SetHandler(QStringLiteral("TreeNodeShape63"), settingsTab(TFormsetupAuswertung::TabMeisterschaft));
    menu.SetHandler(QStringLiteral("TreeNodeShapeSetupRingl"), settingsTab(TFormsetupAuswertung::TabRinglesegeraete));
    menu.SetHandler(QStringLiteral("TreeNodeShape48"), settingsTab(TFormsetupAuswertung::TabSchussbild));
    menu.SetHandler(QStringLiteral("TreeNodeShape53"), settingsTab(TFormsetupAuswertung::TabMeisterschaft));
    menu.SetHandler(QStringLiteral("TreeNodeShape54"), settingsTab(TFormsetupAuswertung::TabSortierung));
    menu.SetHandler(QStringLiteral("TreeNodeShape60"), settingsTab(TFormsetupAuswertung::TabMeisterschaft));
    menu.SetHandler(QStringLiteral("TNSSetupAnm"), settingsTab(TFormsetupAuswertung::TabAnmeldung));
    menu.SetHandler(QStringLiteral("TreeNodeShape67"), [this] { ringlesenOhneSpeichern(); });
    menu.SetHandler(QStringLiteral("TreeNodeShape8"), [] {
        if (TFSchiessartDef *f = TFSchiessartDef::Instance())
            f->SchiessartBearbeiten();
    });
    menu.SetHandler(QStringLiteral("TreeNodeShape65"), [this] {
        int id = 0;
        SelectShootingType(m_dmwk->Verbindung(), id, AuswahlModusSperren, true, m_haupt.get());
    });
    menu.SetHandler(QStringLiteral("TreeNodeShape9"), [] {
        if (TFDisziDef *f = TFDisziDef::Instance())
            f->exec();
    });
    menu.SetHandler(QStringLiteral("TNSStarterNeuanmeldung"), [this] {
        if (m_anmeldung)
            m_anmeldung->Neuanmeldung();
    });
    menu.SetHandler(QStringLiteral("TNSVereine"), [this] {
        if (!m_formVerein)
            return;
        m_formVerein->PrepareClubSelection(1, QString(), false);
        m_formVerein->showMaximized();
        m_formVerein->raise();
    });
    menu.SetHandler(QStringLiteral("TNSPassV"), [this] {
        if (!m_dampass || !m_dampass->Verbunden() || !m_formpass) {
            MessageDlg(QStringLiteral("Keine Passverwaltung angebunden"), MsgType::Information, mbOK);
            return;
        }
        m_formpass->showMaximized();
        m_formpass->raise();
        m_formpass->activateWindow();
    });
    m_haupt->RebuildTree();
}

void TKestrionApp::Start()
{
    CheckFirstStart();
    m_splash = std::make_unique<TAboutBox>();
    m_splash->show();
    m_splash->repaint();
    m_splash->SplashProgress(QStringLiteral("Programm wird geladen"));
    RunStartupSequence(StartupTable(), [this](const QString &text) {
        m_splash->SplashProgress(text);
    });
    // The main window is shown when the message loop starts, covering the splash.
    m_haupt->MenueAufbauen();
    // Maximised; without a window manager the screen's free area is taken.
    if (const QScreen *screen = m_haupt->screen())
        m_haupt->setGeometry(screen->availableGeometry());
    m_haupt->showMaximized();
    m_haupt->ApplyLockAtStart(Setupdat.Kirmofestmodus);
}

} // namespace orvo
