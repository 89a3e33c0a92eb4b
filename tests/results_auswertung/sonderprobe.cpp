// A special-sort program for the tests: called as "<probe> <database> <id>",
// it writes one ranking row for the discipline and then sets its
// zeitstempel, as an outside special-sort program does when it has finished.
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(args.at(1));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        return 3;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg, Einheit) VALUES (?, 1, 1, 42, 'P')"));
    q.addBindValue(args.at(2).toInt());
    if (!q.exec())
        return 4;
    q.prepare(QStringLiteral("UPDATE Wettb_def SET zeitstempel = ? WHERE ID = ?"));
    q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss")));
    q.addBindValue(args.at(2).toInt());
    return q.exec() ? 0 : 5;
}
