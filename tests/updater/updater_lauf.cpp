// An update run in a process of its own (so that a test can kill it):
//   updater_lauf <program folder> <host> <server certificate> <public key>
// Every question gets its first answer.
#include "updater/internetupdate.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 2;
    QFile pem(a[3]);
    if (!pem.open(QIODevice::ReadOnly))
        return 2;
    orvo::TUpdateEinstellungen e;
    e.host = a[2];
    e.schluessel = a[4];
    orvo::TUpdateUmgebung u;
    u.ordner = a[1];
    u.eigeneDatei = a[1] + "/novaport";
    u.eigeneVersion = QStringLiteral("1.0.0.1");
    u.vertrauteZertifikate = QSslCertificate::fromData(pem.readAll(), QSsl::Pem);
    u.zeitlimitMs = 600000;
    orvo::TStderrDialogs dialoge;
    orvo::TInternetUpdate update(e, u, dialoge);
    QObject::connect(&update, &orvo::TInternetUpdate::Beendet, &app,
                     [](orvo::TUpdateAusgang x) { QCoreApplication::exit(x == orvo::TUpdateAusgang::Erfolg ? 0 : 1); });
    update.RunUpdate();
    return update.Laeuft() ? app.exec() : 1;
}
