// Falkett: the league match program.
#include "league/fenster/falkettprogramm.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "shared/images.h"
#include "shared/kirmoconsts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
    parser.process(app);

    StderrMessages stderrMessages;
    if (parser.isSet(smoke))
        orvo::SetMessageSink(&stderrMessages);

    orvo::InitSharedConstants();
    int rc = 0;
    {
        orvo::liga::TFalkettProgramm falkett(orvo::SuiteFolder());
        falkett.Start();
        if (parser.isSet(smoke))
            QTimer::singleShot(0, &app, &QApplication::quit);
        rc = app.exec();
    }
    orvo::SetMessageSink(nullptr);
    return rc;
}
