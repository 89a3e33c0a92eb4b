#include "kestrionapp.h"

#include "core/startup/aboutbox.h"
#include "platform/singleinstance.h"
#include "shared/erststart.h"

#include <QApplication>

namespace orvo {

TKestrionApp::TKestrionApp() = default;
TKestrionApp::~TKestrionApp() = default;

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
    if (m_mainWindow)
        return m_mainWindow;
    return m_splash.get();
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
}

} // namespace orvo
