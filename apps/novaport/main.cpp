// Novaport: brings the programs of the suite in its folder up to the
// versions published on the update server.
#include "platform/fenster/programmaufruf.h"
#include "updater/fenster/programm/novaportprogramm.h"
#include "updater/fenster/tfibrowser.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    orvo::TProgrammAufruf aufruf(app, QStringLiteral("Novaport"), QStringLiteral(SUITE_EXE_VERSION),
                                 QStringLiteral("Novaport – Internetupdate der Programme in seinem Ordner."),
                                 QString());
    orvo::TNovaportProgramm novaport(aufruf.Dialoge());
    if (!novaport.Start())
        return 0;
    aufruf.Fensterdialoge().SetParent(novaport.Hauptfenster());
    return aufruf.Ausfuehren(app);
}
