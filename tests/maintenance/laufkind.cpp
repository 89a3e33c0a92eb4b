// A backup or restore of the database tools that stops half way and waits
// there until it is killed, for the tests of what such a run leaves.
//
//   laufkind sichern <datenbank> <archiv>
//   laufkind wiederherstellen <archiv> <ordner>
//
// Prints "laeuft" once the run is under way (the work folder with the copy
// made, resp. the restored database being written), then waits.
#include "maintenance/datenbanktool.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/registrystore.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argumente = app.arguments();
    if (argumente.size() != 4)
        return 2;
    const bool sichern = argumente[1] == QLatin1String("sichern");
    orvo::TStderrDialogs dialoge;
    orvo::TRegistryStore registry;
    orvo::TDatenbankTool tool(orvo::TToolArt::Lundrik, registry, QString(), dialoge);
    // A backup stops once its work folder holds the copy; a restore once it
    // writes the database (the first block is read).
    const orvo::TToolFortschritt fortschritt = [&](const QString &datei, int) {
        const bool unterwegs =
            sichern ? !QDir(orvo::WorkFolder()).entryList({QStringLiteral("sicherung-*")}, QDir::Dirs).isEmpty()
                    : !datei.isEmpty();
        if (unterwegs) {
            std::fputs("laeuft\n", stdout);
            std::fflush(stdout);
            for (;;)
                ::pause();
        }
        return true;
    };
    if (sichern)
        tool.Sichern(argumente[2], argumente[3], false, fortschritt);
    else
        tool.Wiederherstellen(argumente[2], argumente[3], fortschritt);
    return 1;   // ended without stopping half way
}
