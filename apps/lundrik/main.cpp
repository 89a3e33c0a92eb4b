// Lundrik: compaction, backup, restore and path of the member database.
#include "maintenance/fenster/programm/werkzeugprogramm.h"
#include "maintenance/fenster/tform1.h"
#include "platform/fenster/programmaufruf.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The /b, /r and /n switches only appear in the help text here; the arguments themselves reach
    // the tool through Argumente().
    orvo::TProgrammAufruf aufruf(app, QStringLiteral("Lundrik"), QStringLiteral(SUITE_EXE_VERSION),
                                 QStringLiteral("Lundrik – Mitgliederverwaltung Datenbanktool. Schalter: "
                                                "/b Datensicherung, /r Wiederherstellen, /n DB-Rekonstruktion."),
                                 QString());
    orvo::TWerkzeugProgramm lundrik(orvo::TToolArt::Lundrik, aufruf.Dialoge(), aufruf.Argumente());
    // A false Start ends the process with code 0 before the event loop runs.
    if (!lundrik.Start())
        return 0;
    // Dialogs get the main window as parent only once Start has succeeded.
    aufruf.Fensterdialoge().SetParent(lundrik.Hauptfenster());
    return aufruf.Ausfuehren(app);
}
