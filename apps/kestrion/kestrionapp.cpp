#include "kestrionapp.h"

#include "core/database/dmwk.h"
#include "core/fenster/auszahlung/auszahlungsbereich.h"
#include "core/fenster/extras/extrasbereich.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kernbereich.h"
#include "core/fenster/reports/druckbereich.h"
#include "core/fenster/startup/aboutbox.h"
#include "platform/singleinstance.h"
#include "registration/fenster/anmeldebereich.h"
#include "registration/fenster/kasse/kassenbereich.h"
#include "results/fenster/ergebnisbereich.h"
#include "shared/erststart.h"
#include "shared/fenster/hilfe.h"

#include <QApplication>
#include <QScreen>

namespace orvo {

TKestrionApp::TKestrionApp(IUserDialogs &dialoge, QImage logo)
    : m_k(std::make_unique<TKestrionKontext>(dialoge)), m_splash(std::make_unique<TAboutBox>(std::move(logo)))
{
    InitSharedConstants(m_k->Konstanten);
    auto kern = std::make_unique<TKernBereich>(*m_splash);
    m_kern = kern.get();
    m_bereiche.push_back(std::move(kern));
    m_bereiche.push_back(std::make_unique<TDruckBereich>());
    m_bereiche.push_back(std::make_unique<TAnmeldeBereich>());
    m_bereiche.push_back(std::make_unique<TKassenBereich>());
    m_bereiche.push_back(std::make_unique<TErgebnisBereich>());
    m_bereiche.push_back(std::make_unique<TAuszahlungsBereich>());
    m_bereiche.push_back(std::make_unique<TExtrasBereich>());
    for (const auto &bereich : m_bereiche)
        bereich->Registrieren(*m_k);
}

TKestrionApp::~TKestrionApp()
{
    // The areas' windows first, then the context with the data modules.
    m_bereiche.clear();
    m_k.reset();
}

std::unique_ptr<TSingleInstance> TKestrionApp::AcquireInstance()
{
    auto guard = std::make_unique<TSingleInstance>(QStringLiteral("Kestrion"));
    if (!guard->Acquire()) {
        guard->NotifyRunning();
        return nullptr;
    }
    return guard;
}

void TKestrionApp::SetInstance(std::unique_ptr<TSingleInstance> guard)
{
    m_guard = std::move(guard);
    if (!m_guard)
        return;
    QObject::connect(m_guard.get(), &TSingleInstance::ActivationRequested, [this] {
        if (QWidget *w = FrontWindow()) {
            if (w->isMinimized())
                w->showNormal();
            w->show();
            w->raise();
            w->activateWindow();
        }
    });
}

std::unique_ptr<TVorabVerbindung> TKestrionApp::DatenbankVorabOeffnen()
{
    return std::make_unique<TVorabVerbindung>(ConfiguredCompetitionDatabasePath, TDMWK::kSperrWartezeit);
}

void TKestrionApp::SetVorab(std::unique_ptr<TVorabVerbindung> vorab)
{
    m_k->Vorab = std::move(vorab);
}

QWidget *TKestrionApp::FrontWindow() const
{
    if (m_k && m_k->Haupt)
        return m_k->Haupt.get();
    return m_splash.get();
}

void TKestrionApp::HilfeZeigen(const QString &topicId)
{
    m_kern->Hilfe().Anzeigen(m_k->Dialoge, topicId);
}

void TKestrionApp::Start()
{
    CheckFirstStart(m_k->Konstanten, m_k->Dialoge);
    m_splash->show();
    m_splash->repaint();
    m_splash->SplashProgress(QStringLiteral("Programm wird geladen"));
    RunStartupSequence(m_k->Start.Schritte(), [this](const QString &text) { m_splash->SplashProgress(text); });
    TFHaupt &haupt = *m_k->Haupt;
    // Closing the main window ends the program, whatever other window (the
    // splash, a list opened beside it) is still open.
    QObject::connect(&haupt, &TFHaupt::Geschlossen, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // The tree shows the report nodes since the open of the database; the
    // main window is shown when the message loop starts, covering the splash.
    // Maximised; without a window manager the screen's free area is taken.
    if (const QScreen *screen = haupt.screen())
        haupt.setGeometry(screen->availableGeometry());
    haupt.showMaximized();
    haupt.ApplyLockAtStart(m_k->Setupdat.Kirmofestmodus);
}

} // namespace orvo
