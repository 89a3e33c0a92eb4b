// Kestrion: the prize-shooting competition program.
#include "kestrionapp.h"

#include "core/database/competitiondb.h"
#include "platform/dialogs.h"
#include "platform/fenster/qtdeutsch.h"
#include "platform/fenster/widgetdialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Creating a database needs no window system.
int createDatabase(int argc, char **argv, const char *path)
{
    QCoreApplication app(argc, argv);
    QString error;
    if (!orvo::CreateCompetitionDatabase(QString::fromLocal8Bit(path), &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--create-database") == 0)
            return createDatabase(argc, argv, argv[i + 1]);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrion"));
    QApplication::setApplicationVersion(QStringLiteral(SUITE_EXE_VERSION));
    orvo::QtTexteDeutsch(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kestrion – Preisschießen"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption smoke(QStringLiteral("quit-after-start"),
                                   QStringLiteral("Nach dem Start sofort wieder beenden (Selbsttest); "
                                                  "Meldungen gehen auf die Standardfehlerausgabe."));
    parser.addOption(smoke);
    const QCommandLineOption create(QStringLiteral("create-database"),
                                    QStringLiteral("Eine leere Veranstaltungsdatenbank an <pfad> anlegen und beenden."),
                                    QStringLiteral("pfad"));
    parser.addOption(create);
    parser.process(app);

    // In the self-test run nobody answers dialogs: messages go to standard
    // error and every question gets its first answer.
    orvo::TStderrDialogs stderrDialogs;
    orvo::TWidgetDialogs widgetDialogs;
    orvo::IUserDialogs &dialoge = parser.isSet(smoke) ? static_cast<orvo::IUserDialogs &>(stderrDialogs)
                                                      : static_cast<orvo::IUserDialogs &>(widgetDialogs);

    orvo::TKestrionApp kestrion(dialoge);
    widgetDialogs.SetHelpViewer([&kestrion](const QString &topic) { kestrion.HilfeZeigen(topic); });
    // A second start only brings the running program to the front; it ends
    // before any start-up step touches the settings or the database.
    if (!kestrion.AcquireInstance())
        return 0;

    kestrion.Start();
    if (parser.isSet(smoke))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
