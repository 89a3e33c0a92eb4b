// Falkett: the league match program.
#include "league/fenster/programm/falkettprogramm.h"
#include "platform/dialogs.h"
#include "platform/fenster/widgetdialogs.h"
#include "platform/paths.h"
#include "shared/fenster/images.h"
#include "shared/report/reportelemente.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char **argv)
{
    // Built before anything else, since the names, icon, parser and dialogs below all act on the
    // running application.
    QApplication app(argc, argv);
    orvo::RegisterReportElements();
    QApplication::setApplicationName(QStringLiteral("Falkett"));
    QApplication::setApplicationVersion(QStringLiteral(SUITE_EXE_VERSION));
    QApplication::setWindowIcon(orvo::TFImages::Icon(QStringLiteral("falkett")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Falkett – Rundenwettkämpfe"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption smoke(QStringLiteral("quit-after-start"),
                                   QStringLiteral("Nach dem Start sofort wieder beenden (Selbsttest); "
                                                  "Meldungen gehen auf die Standardfehlerausgabe."));
    parser.addOption(smoke);
    // Qt's parser prints the help or version text and exits for "--help" or "--version", and stops
    // with an error on an unknown option, so nothing below runs in those cases.
    parser.process(app);

    // In the self-test run nobody answers dialogs: messages go to standard
    // error and every question gets its first answer.
    orvo::TStderrDialogs stderrDialogs;
    orvo::TWidgetDialogs widgetDialogs;
    orvo::IUserDialogs &dialoge = parser.isSet(smoke) ? static_cast<orvo::IUserDialogs &>(stderrDialogs)
                                                      : static_cast<orvo::IUserDialogs &>(widgetDialogs);

    orvo::liga::TFalkettProgramm falkett(orvo::SuiteFolder(), dialoge);
    // Set after the program exists, because the viewer captures it by reference; in the self-test
    // the widget dialogs are built but never handed to the program.
    widgetDialogs.SetHelpViewer([&falkett](const QString &topic) { falkett.HilfeZeigen(topic); });
    falkett.Start();
    // A zero-length timer fires only once the event loop runs, so Start's work completes and the
    // loop quits on its first pass.
    if (parser.isSet(smoke))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
