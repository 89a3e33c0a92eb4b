/*
 * Consumes the first-start marker in the product's registry key: CheckFirstStart changes "NEU" to
 * "AKTUELL", reads the install folder and shows a welcome. The welcome names the database that
 * will really be opened, falling back to the install folder's copy when the configured one is
 * missing.
 */
#include "shared/erststart.h"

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

QString ErsterStartNichtVermerkt(const TSchreibErgebnis &fehler)
{
    return QStringLiteral("Der erste Start konnte nicht vermerkt werden; die Begrüßung erscheint deshalb beim "
                          "nächsten Start wieder.\n") +
           fehler.Text();
}

QString ConfiguredCompetitionDatabasePath()
{
    return CompetitionDatabasePath(ReadSetupIni(QStringLiteral("FILENAMES"), QStringLiteral("DATENPFAD"),
                                                QStringLiteral("?")));
}

bool CheckFirstStart(TKirmoConsts &k, IUserDialogs &dialoge)
{
    // Cleared first, so every early return leaves it false.
    k.ErsterStart = false;
    TRegistryStore reg;
    if (!reg.OpenKey(kProductKey, false))
        return false;
    if (reg.ReadString(QStringLiteral("Status")) != QLatin1String("NEU"))
        return false;
    TRegistryStore install;
    if (install.OpenKey(kInstallKey, false)) {
        k.InstallVerzeichnis = install.ReadString(QStringLiteral("Path"));
        // A trailing separator is added unless one is already there.
        if (!k.InstallVerzeichnis.isEmpty() && !k.InstallVerzeichnis.endsWith(QLatin1Char('/')) &&
            !k.InstallVerzeichnis.endsWith(QLatin1Char('\\')))
            k.InstallVerzeichnis += QLatin1Char('/');
    }
    // A failed write only warns; this run still counts as the first start.
    if (!reg.WriteString(QStringLiteral("Status"), QStringLiteral("AKTUELL")))
        dialoge.MessageDlg(ErsterStartNichtVermerkt(reg.LetzterFehler()), MsgType::Warning, mbOK);
    k.ErsterStart = true;
    // The settings open the configured database and, when it is missing, the
    // one in the install folder: name the one that will be opened.
    QString used = ConfiguredCompetitionDatabasePath();
    // The fallback is named only when the configured file is missing and the copy in the install
    // folder exists.
    if (!QFileInfo::exists(used) && !k.InstallVerzeichnis.isEmpty()) {
        const QString fallback = JoinPath(k.InstallVerzeichnis, QStringLiteral("daten/sport.mdb"));
        if (QFileInfo::exists(fallback))
            used = fallback;
    }
    dialoge.MessageDlg(WelcomeText(used), MsgType::Plain, mbOK);
    return true;
}

} // namespace orvo
