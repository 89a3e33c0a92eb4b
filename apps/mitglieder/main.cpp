// Mitglieder: the club's member administration.
#include "mitgliederapp.h"

#include "members/mitgliederdb.h"
#include "platform/fenster/programmaufruf.h"
#include "shared/report/reportelemente.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Handled before any QApplication exists; a returned value is the exit code of a run that only
    // creates an empty member database at the given path.
    if (const auto rc = orvo::TProgrammAufruf::DatenbankAnlegen(argc, argv, orvo::CreateMemberDatabase))
        return *rc;
    // The web engine of "Internet-Import" shares the application's contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    orvo::RegisterReportElements();
    orvo::TProgrammAufruf aufruf(app, QStringLiteral("Mitglieder"), QStringLiteral(SUITE_EXE_VERSION),
                                 QStringLiteral("Mitglieder – Mitgliederverwaltung"),
                                 QStringLiteral("Eine leere Mitgliederdatenbank an <pfad> anlegen und beenden."));
    orvo::TMitgliederApp mitglieder(aufruf.Dialoge());
    // Set before Start, so help asked for while the start-up sequence runs already reaches the
    // program's help window.
    aufruf.Fensterdialoge().SetHelpViewer([&mitglieder](const QString &topic) { mitglieder.HilfeZeigen(topic); });
    mitglieder.Start();
    // Done after Start, once the creation sequence has built the main window.
    aufruf.Fensterdialoge().SetParent(mitglieder.Kontext().Hauptfenster());
    return aufruf.Ausfuehren(app);
}
