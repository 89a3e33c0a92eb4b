#include "shared/erststart.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "shared/kirmoconsts.h"
#include "shared/kirmotools.h"

#include <QFileInfo>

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
    // The settings open the configured database and, when it is missing, the
    // one in the install folder: name the one that will be opened.
    QString used = ConfiguredCompetitionDatabasePath();
    if (!QFileInfo::exists(used) && !InstallVerzeichnis.isEmpty()) {
        const QString fallback = JoinPath(InstallVerzeichnis, QStringLiteral("daten/sport.mdb"));
        if (QFileInfo::exists(fallback))
            used = fallback;
    }
    MessageDlg(WelcomeText(used), MsgType::Plain, mbOK);
    return true;
}

} // namespace orvo
