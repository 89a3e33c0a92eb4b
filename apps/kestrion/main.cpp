// Kestrion: the prize-shooting competition program.
#include "kestrionapp.h"

#include "shared/kirmoconsts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrion"));
    QApplication::setApplicationVersion(QStringLiteral(SUITE_EXE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kestrion – Preisschießen"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption smoke(QStringLiteral("quit-after-start"),
                                   QStringLiteral("Nach dem Start sofort wieder beenden (Selbsttest)."));
    parser.addOption(smoke);
    parser.process(app);

    orvo::InitSharedConstants();

    orvo::TKestrionApp kestrion;
    // A second start only brings the running program to the front; it ends
    // before any start-up step touches the settings or the database.
    if (!kestrion.AcquireInstance())
        return 0;

    kestrion.Start();
    if (parser.isSet(smoke))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
