// The yardstick of the start-up benchmark: a plain Qt program that opens the
// competition database and shows an empty main window, then ends as
// Kestrion's self-test run does.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: bench_startup_plain <datenbank>\n");
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open())
        return 1;
    QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    QMainWindow fenster;
    fenster.setWindowTitle(QStringLiteral("Leer"));
    if (const QScreen *screen = fenster.screen())
        fenster.setGeometry(screen->availableGeometry());
    fenster.showMaximized();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
