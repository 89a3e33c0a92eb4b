/*
 * Detects the member program's first start from a registry marker, and restarts the running
 * program through a starter that can be swapped out, so both can be driven without a real registry
 * or process.
 */
#include "members/programmstart.h"

#include "platform/registrystore.h"
#include "shared/erststart.h"

#include <QCoreApplication>
#include <QProcess>

namespace orvo {

bool CheckFirstStartMG(TRegistryStore &registry, IUserDialogs &dialoge)
{
    if (!registry.OpenKey(kProductKey, false))
        return false;
    const bool neu = registry.ReadString(QStringLiteral("StatusMG")) == QLatin1String("NEU");
    // A failed write still returns true, so this start greets the user while the marker stays
    // "NEU".
    if (neu && !registry.WriteString(QStringLiteral("StatusMG"), QStringLiteral("AKTUELL")))
        dialoge.MessageDlg(ErsterStartNichtVermerkt(registry.LetzterFehler()), MsgType::Warning, mbOK);
    registry.CloseKey();
    return neu;
}

bool CheckFirstStartMG(IUserDialogs &dialoge)
{
    TRegistryStore registry;
    return CheckFirstStartMG(registry, dialoge);
}

TProgrammStarter DetachedStarter()
{
    return [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

bool RestartProgram(const TProgrammStarter &starter, const std::function<void()> &beenden)
{
    // An empty starter counts as a failed start, and `beenden` runs only after the new instance
    // has started.
    if (!starter || !starter(QCoreApplication::applicationFilePath(), {}))
        return false;
    if (beenden)
        beenden();
    return true;
}

} // namespace orvo
