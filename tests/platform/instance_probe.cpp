// Test helper: takes the single-instance guard of a title. The first one
// prints "primary" and waits to be asked to come to the front ("activated");
// a second one prints "notified" after asking. "hold" keeps the guard until
// killed (for the stale-lock test).
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString title = QString::fromLocal8Bit(argv[1]);
    const bool hold = argc > 2 && QByteArray(argv[2]) == "hold";
    orvo::TSingleInstance guard(title);
    if (!guard.Acquire()) {
        const bool ok = guard.NotifyRunning();
        std::printf(ok ? "notified\n" : "not-notified\n");
        return ok ? 0 : 1;
    }
    std::printf("primary\n");
    std::fflush(stdout);
    if (hold)
        return app.exec();
    QObject::connect(&guard, &orvo::TSingleInstance::ActivationRequested, [] {
        std::printf("activated\n");
        QCoreApplication::quit();
    });
    QTimer::singleShot(8000, [] { QCoreApplication::exit(2); });
    return app.exec();
}
