// Falkett: the league match program.
#include "league/fenster/programm/falkettprogramm.h"
#include "platform/fenster/programmaufruf.h"
#include "platform/paths.h"
#include "shared/fenster/images.h"
#include "shared/report/reportelemente.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    orvo::RegisterReportElements();
    QApplication::setWindowIcon(orvo::TFImages::Icon(QStringLiteral("falkett")));
    // Name, version, Qt's texts in German, F1, "--quit-after-start" (messages
    // to standard error, every question its first answer).
    orvo::TProgrammAufruf aufruf(app, QStringLiteral("Falkett"), QStringLiteral(SUITE_EXE_VERSION),
                                 QStringLiteral("Falkett – Rundenwettkämpfe"), QString());

    orvo::liga::TFalkettProgramm falkett(orvo::SuiteFolder(), aufruf.Dialoge());
    aufruf.Fensterdialoge().SetHelpViewer([&falkett](const QString &topic) { falkett.HilfeZeigen(topic); });
    falkett.Start();
    return aufruf.Ausfuehren(app);
}
