/*
 * Handles the command line of every program in two phases. Befehl and DatenbankAnlegen run before
 * any QApplication exists: they scan argv for an option with a value and run the callback in a
 * plain core application. The constructor sets name and version, German texts and numbers, and
 * parses the options. It also installs the F1 filter, whose callback goes through Dialoge(), so in
 * the self-test run help topics go to standard error.
 */
#include "platform/fenster/programmaufruf.h"

#include "platform/fenster/qtdeutsch.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace orvo {

std::optional<int> TProgrammAufruf::DatenbankAnlegen(int argc, char **argv,
                                                     const std::function<bool(const QString &, QString *)> &anlegen)
{
    return Befehl(argc, argv, "--create-database", anlegen);
}

std::optional<int> TProgrammAufruf::Befehl(int argc, char **argv, const char *option,
                                           const std::function<bool(const QString &, QString *)> &ausfuehren)
{
    // Stopping at i + 1 < argc means an option given last without a value is not matched and gives
    // nullopt. Only the first occurrence is run.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) != 0)
            continue;
        // The core application lives only for the duration of the callback.
        QCoreApplication app(argc, argv);
        QString fehler;
        if (!ausfuehren(QString::fromLocal8Bit(argv[i + 1]), &fehler)) {
            std::fprintf(stderr, "%s\n", fehler.toUtf8().constData());
            return 1;
        }
        return 0;
    }
    return std::nullopt;
}

TProgrammAufruf::TProgrammAufruf(QApplication &app, const QString &name, const QString &version,
                                 const QString &beschreibung, const QString &datenbankText,
                                 const QList<QCommandLineOption> &weitere)
{
    QApplication::setApplicationName(name);
    QApplication::setApplicationVersion(version);
    QtTexteDeutsch(app);
    ZahlenDeutsch();
    QCommandLineParser parser;
    parser.setApplicationDescription(beschreibung);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption selbsttest(QStringLiteral("quit-after-start"),
                                        QStringLiteral("Nach dem Start sofort wieder beenden (Selbsttest); "
                                                       "Meldungen gehen auf die Standardfehlerausgabe."));
    parser.addOption(selbsttest);
    // Only programs that deliver a database can create one.
    const QCommandLineOption anlegen(QStringLiteral("create-database"), datenbankText, QStringLiteral("pfad"));
    // Unless registered, "--create-database" is rejected as an unknown option by process().
    if (!datenbankText.isEmpty())
        parser.addOption(anlegen);
    parser.addOptions(weitere);
    // process() handles "--help", "--version" and unknown options itself and ends the program
    // there.
    parser.process(app);
    m_selbsttest = parser.isSet(selbsttest);
    m_argumente = parser.positionalArguments();
    // The filter has no Qt parent, so the unique_ptr owns it; the lambda captures this and asks
    // Dialoge() on each F1.
    m_hilfeTaste = std::make_unique<THilfeTaste>(nullptr, [this](const QString &thema) { Dialoge().ShowHelpTopic(thema); });
    app.installEventFilter(m_hilfeTaste.get());
}

TProgrammAufruf::~TProgrammAufruf() = default;

IUserDialogs &TProgrammAufruf::Dialoge()
{
    // Chosen again on each call from the flag read in the constructor.
    return m_selbsttest ? static_cast<IUserDialogs &>(m_stderr) : static_cast<IUserDialogs &>(m_fenster);
}

int TProgrammAufruf::Ausfuehren(QApplication &app)
{
    // The zero timer fires only once the loop runs, so the loop first starts and shows the windows
    // created before, then exec returns.
    if (m_selbsttest)
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

} // namespace orvo
