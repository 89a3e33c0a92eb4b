// fake-machine: offers a simulated ring-reading machine on a pseudo-terminal.
// It prints the device path, then plays the script whenever asked.
#include "fake-machine/fakemachine.h"
#include "fake-machine/ptychannel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

using namespace orvo;
using namespace orvo::fake;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fake-machine"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulierte Ringlesemaschine auf einem Pseudo-Terminal. Die Schnittstelle, die sie ausgibt, "
        "wird im Programm als Schnittstelle eingestellt."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("skript"), QStringLiteral("Die Skriptdatei (siehe README.md)."));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Legt zusätzlich einen symbolischen Link <pfad> auf das Gerät an."),
                                  QStringLiteral("pfad"));
    const QCommandLineOption repeat(QStringLiteral("repeat"),
                                    QStringLiteral("Spielt das Skript nach seinem Ende von vorn."));
    const QCommandLineOption exitAtEnd(QStringLiteral("exit"),
                                       QStringLiteral("Beendet sich am Ende des Skripts (sonst bleibt die Leitung offen)."));
    parser.addOptions({link, repeat, exitAtEnd});
    parser.process(app);
    // Exactly one script path is accepted; showHelp ends the process with exit code 2.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QTextStream out(stdout);
    QTextStream err(stderr);
    QFile file(parser.positionalArguments().first());
    if (!file.open(QIODevice::ReadOnly)) {
        err << "Skript nicht lesbar: " << file.fileName() << Qt::endl;
        return 2;
    }
    // The script is parsed before the pseudo-terminal exists, so a faulty script ends with code 2
    // and no device is ever offered.
    std::optional<Script> script;
    {
        QString error;
        script = ParseScript(QString::fromUtf8(file.readAll()), error);
        if (!script) {
            err << file.fileName() << ": " << error << Qt::endl;
            return 2;
        }
    }

    TPtyChannel pty;
    QString error;
    if (!pty.Open(&error)) {
        err << "Pseudo-Terminal: " << error << Qt::endl;
        return 1;
    }
    const QString linkPath = parser.value(link);
    if (!linkPath.isEmpty()) {
        // Any file already at the link path is removed first, because QFile::link refuses to
        // replace an existing name.
        QFile::remove(linkPath);
        if (!QFile::link(pty.SlavePath(), linkPath)) {
            err << "Link nicht angelegt: " << linkPath << Qt::endl;
            return 1;
        }
    }
    // This printed path is the device that the program under test has to open as its serial port.
    out << "Gerät: " << pty.SlavePath() << Qt::endl;

    TSteadyClock clock;
    TFakeMachine machine(pty, clock);
    machine.SetScript(*script);
    QObject::connect(&machine, &TFakeMachine::Log, [&](const QString &line) { out << line << Qt::endl; });
    QObject::connect(&machine, &TFakeMachine::Finished, [&](bool ok) {
        // A repeat happens only after a successful run. The queued call lets Start run after this
        // Finished handler has returned, not inside it.
        if (parser.isSet(repeat) && ok) {
            QMetaObject::invokeMethod(&machine, [&] { machine.Start(); }, Qt::QueuedConnection);
            return;
        }
        // A failed run with --repeat, or a run without --exit, leaves the process running with the
        // line still open.
        if (parser.isSet(exitAtEnd)) {
            // Give the program on the other end a moment to read the last answer.
            QTimer::singleShot(500, [&, ok] {
                if (!linkPath.isEmpty())
                    QFile::remove(linkPath);
                // The exit code is 0 for a successful script and 1 otherwise, while setup faults
                // above return 1 or 2.
                QCoreApplication::exit(ok ? 0 : 1);
            });
        }
    });
    machine.SetAutoPoll(true);
    machine.Start();
    return app.exec();
}
