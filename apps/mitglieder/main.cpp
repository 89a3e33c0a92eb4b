// Mitglieder: the club's member administration.
#include "mitgliederapp.h"

#include "platform/dialogs.h"
#include "platform/fenster/widgetdialogs.h"
#include "members/mitgliederdb.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Creating the delivered database needs no window system.
int createDatabase(int argc, char **argv, const char *path)
{
    QCoreApplication app(argc, argv);
    QString error;
    if (!orvo::CreateMemberDatabase(QString::fromLocal8Bit(path), &error)) {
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
    QApplication::setApplicationName(QStringLiteral("Mitglieder"));
    QApplication::setApplicationVersion(QStringLiteral(SUITE_EXE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Mitglieder – Mitgliederverwaltung"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption smoke(QStringLiteral("quit-after-start"),
                                   QStringLiteral("Nach dem Start sofort wieder beenden (Selbsttest); "
                                                  "Meldungen gehen auf die Standardfehlerausgabe."));
    parser.addOption(smoke);
    const QCommandLineOption create(QStringLiteral("create-database"),
                                    QStringLiteral("Eine leere Mitgliederdatenbank an <pfad> anlegen und beenden."),
                                    QStringLiteral("pfad"));
    parser.addOption(create);
    parser.process(app);

    // In the self-test run nobody answers dialogs: messages go to standard
    // error and every question gets its first answer.
    orvo::TStderrDialogs stderrDialogs;
    orvo::TWidgetDialogs widgetDialogs;
    orvo::IUserDialogs &dialoge = parser.isSet(smoke) ? static_cast<orvo::IUserDialogs &>(stderrDialogs)
                                                      : static_cast<orvo::IUserDialogs &>(widgetDialogs);
    orvo::SetMessageSink(&dialoge);

    orvo::TMitgliederApp mitglieder(dialoge);
    widgetDialogs.SetHelpViewer([&mitglieder](const QString &topic) { mitglieder.HilfeZeigen(topic); });
    mitglieder.Start();
    widgetDialogs.SetParent(mitglieder.Kontext().Hauptfenster());
    if (parser.isSet(smoke))
        QTimer::singleShot(0, &app, &QApplication::quit);
    const int rc = app.exec();
    orvo::SetMessageSink(nullptr);
    return rc;
}
