#include "shared/erststart.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "shared/kirmoconsts.h"
#include "shared/kirmotools.h"

namespace orvo {

QString WelcomeText(const QString &databasePath)
{
    return QStringLiteral("Herzlichwillkommen beim Orvo Tirlandaprogramm!\r\n Der Datenpfad wurde auf \"") +
           databasePath + QStringLiteral("\" geändert");
}

QString ConfiguredCompetitionDatabasePath()
{
    const QString configured = ReadSetupIni(QStringLiteral("FILENAMES"), QStringLiteral("DATENPFAD"), QString());
    if (configured.isEmpty() || configured == QLatin1String("?"))
        return DefaultCompetitionDatabasePath();
    return NativeStoredPath(configured);
}

bool CheckFirstStart()
{
    ErsterStart = false;
    TRegistryStore reg;
    if (!reg.OpenKey(kProductKey, false))
        return false;
    if (reg.ReadString(QStringLiteral("Status")) != QLatin1String("NEU"))
        return false;
    TRegistryStore install;
    if (install.OpenKey(kInstallKey, false)) {
        InstallVerzeichnis = install.ReadString(QStringLiteral("Path"));
        if (!InstallVerzeichnis.isEmpty() && !InstallVerzeichnis.endsWith(QLatin1Char('/')) &&
            !InstallVerzeichnis.endsWith(QLatin1Char('\\')))
            InstallVerzeichnis += QLatin1Char('/');
    }
    reg.WriteString(QStringLiteral("Status"), QStringLiteral("AKTUELL"));
    ErsterStart = true;
    MessageDlg(WelcomeText(ConfiguredCompetitionDatabasePath()), MsgType::Plain, mbOK);
    return true;
}

} // namespace orvo
