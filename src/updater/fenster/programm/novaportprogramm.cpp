/*
 * Starts Novaport: first the single-instance guard, then the update run with its folder and
 * version, then the main window bound to that run. A second start only wakes the first one's
 * window and returns false. The update is built before the window because the window keeps a
 * reference to it.
 */
#include "updater/fenster/programm/novaportprogramm.h"

#include "platform/paths.h"
#include "platform/singleinstance.h"
#include "shared/dateiversion.h"
#include "updater/fenster/tfibrowser.h"

#include <QCoreApplication>
#include <QProcess>

namespace orvo {

TNovaportProgramm::TNovaportProgramm(IUserDialogs &dialoge) : m_dialoge(dialoge) {}

TNovaportProgramm::~TNovaportProgramm() = default;

QString TNovaportProgramm::EigeneVersion()
{
    // Only the first three of the stamp's numbers are shown; no stamp gives an empty text.
    const auto v = GetFileVersionNumbers(QString());
    if (!v)
        return {};
    return QStringLiteral("%1.%2.%3").arg((*v)[0]).arg((*v)[1]).arg((*v)[2]);
}

bool TNovaportProgramm::Start()
{
    m_guard = std::make_unique<TSingleInstance>(QStringLiteral("Novaport"));
    // Another instance holds the guard: it is told to come forward and this one ends without
    // building anything.
    if (!m_guard->Acquire()) {
        m_guard->NotifyRunning();
        return false;
    }
    TUpdateUmgebung umgebung;
    umgebung.ordner = ProgramFolder();
    umgebung.eigeneDatei = QCoreApplication::applicationFilePath();
    umgebung.eigeneVersion = Programmversion(umgebung.eigeneDatei);
    // The new updater takes over the guard.
    umgebung.starten = [this](const QString &programm) {
        // Releasing first lets the started process acquire the same single-instance name;
        // afterwards m_guard is empty and its activation link is gone.
        m_guard.reset();
        return QProcess::startDetached(programm, {});
    };
    m_update = std::make_unique<TInternetUpdate>(TUpdateEinstellungen::Laden(SetupIniPath()), std::move(umgebung),
                                                 m_dialoge);
    m_fenster = std::make_unique<TFIBrowser>(*m_update, EigeneVersion(), m_dialoge);
    // A later start of Novaport reaches this guard; the window is restored from minimised, raised
    // and given focus.
    QObject::connect(m_guard.get(), &TSingleInstance::ActivationRequested, m_fenster.get(), [this] {
        m_fenster->showNormal();
        m_fenster->raise();
        m_fenster->activateWindow();
    });
    m_fenster->show();
    return true;
}

} // namespace orvo
