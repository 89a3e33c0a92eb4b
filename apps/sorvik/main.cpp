// Sorvik: compaction, backup, restore and paths of the competition database.
#include "maintenance/fenster/programm/werkzeugprogramm.h"
#include "maintenance/fenster/tform1.h"
#include "platform/fenster/programmaufruf.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The switches appear only in the help text; the tool receives them through Argumente().
    orvo::TProgrammAufruf aufruf(app, QStringLiteral("Sorvik"), QStringLiteral(SUITE_EXE_VERSION),
                                 QStringLiteral("Sorvik – Datenbank-Rekonstruktion und Datensicherung der "
                                                "Wettkampfdatenbank. Schalter: /b Datensicherung, "
                                                "/r Wiederherstellen, /n Komprimieren."),
                                 QString());
    orvo::TWerkzeugProgramm sorvik(orvo::TToolArt::Sorvik, aufruf.Dialoge(), aufruf.Argumente());
    // Set before Start, so help asked for during the start already reaches the tool's help.
    aufruf.Fensterdialoge().SetHelpViewer([&sorvik](const QString &topic) { sorvik.HilfeZeigen(topic); });
    // When Start returns false the process ends with code 0 and the event loop never runs.
    if (!sorvik.Start())
        return 0;
    // Dialogs get the main window as parent only once Start has succeeded.
    aufruf.Fensterdialoge().SetParent(sorvik.Hauptfenster());
    return aufruf.Ausfuehren(app);
}
