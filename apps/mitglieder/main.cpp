// Mitglieder: the club's member administration.
#include "mitgliederapp.h"

#include "platform/dialogs.h"
#include "registration/mitgliederdatenbank.h"
#include "shared/kirmoconsts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// In the self-test run nobody answers dialogs: messages go to standard error
// and every question gets its first answer.
class StderrMessages : public orvo::TMessageSink {
public:
    orvo::MsgResult Show(const orvo::MessageRequest &r) override
    {
        std::fprintf(stderr, "Meldung: %s\n", r.text.toUtf8().constData());
        if (r.buttons & orvo::mbOK) return orvo::MsgResult::Ok;
        if (r.buttons & orvo::mbYes) return orvo::MsgResult::Yes;
        return orvo::MsgResult::Cancel;
    }
    bool Input(const QString &, const QString &, QString &, bool) override { return false; }
};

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

    StderrMessages stderrMessages;
    if (parser.isSet(smoke))
        orvo::SetMessageSink(&stderrMessages);

    orvo::InitSharedConstants();

    orvo::TMitgliederApp mitglieder;
    mitglieder.Start();
    if (parser.isSet(smoke))
        QTimer::singleShot(0, &app, &QApplication::quit);
    const int rc = app.exec();
    orvo::SetMessageSink(nullptr);
    return rc;
}
