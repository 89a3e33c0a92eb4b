// sign-update: prepares the files of an update for the update server.
//
//   sign-update schluessel <geheime Schlüsseldatei>
//       makes a key pair, writes the secret key (readable by its owner only,
//       never into the sources) and prints the public key (base64), which is
//       the updater's setting [Novaport] Signaturschluessel or its built-in
//       key.
//   sign-update signieren <geheime Schlüsseldatei> <Ordner>
//       signs every program of the updater's file table found in the folder
//       ("<name>.sig"), writes the version list "update.php" (version stamp
//       and size in kB of each) and signs it. The folder's content goes to
//       the server's "/update/".
#include "shared/dateiversion.h"
#include "updater/signatur.h"
#include "updater/versionsliste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace orvo;

namespace {

int Fehler(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

bool Schreiben(const QString &pfad, const QByteArray &daten)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(daten) == daten.size() && f.flush();
}

int SchluesselMachen(const QString &pfad)
{
    const TSchluesselpaar paar = NeuesSchluesselpaar();
    if (paar.geheim.isEmpty())
        return Fehler(QStringLiteral("libsodium ist nicht bereit."));
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return Fehler(QStringLiteral("\"%1\" kann nicht angelegt werden (eine vorhandene Schlüsseldatei wird nie "
                                     "überschrieben): %2")
                          .arg(pfad, f.errorString()));
    const QByteArray text = paar.geheim.toBase64() + "\n";
    if (f.write(text) != text.size() || !f.flush())
        return Fehler(QStringLiteral("\"%1\" konnte nicht geschrieben werden.").arg(pfad));
    std::printf("%s\n", paar.oeffentlich.toBase64().constData());
    return 0;
}

int Signieren(const QString &schluesselPfad, const QString &ordner)
{
    QFile s(schluesselPfad);
    if (!s.open(QIODevice::ReadOnly))
        return Fehler(QStringLiteral("Die Schlüsseldatei \"%1\" kann nicht gelesen werden.").arg(schluesselPfad));
    const QByteArray geheim = QByteArray::fromBase64(s.readAll().trimmed());
    if (geheim.size() != 64)
        return Fehler(QStringLiteral("\"%1\" enthält keinen geheimen Schlüssel.").arg(schluesselPfad));

    // Every updater refuses a list that does not name its own version: such a
    // list would stop every update in the field.
    if (!QFileInfo::exists(QDir(ordner).filePath(kUpdaterDatei)))
        return Fehler(QStringLiteral("In \"%1\" fehlt \"%2\": ohne seine Version weist jedes Novaport die "
                                     "Versionsliste zurück. Es wurde nichts geschrieben.")
                          .arg(ordner, kUpdaterDatei));

    QByteArray liste;
    int anzahl = 0;
    for (const QString &name : UpdateFileTable()) {
        const QString pfad = QDir(ordner).filePath(name);
        if (!QFileInfo::exists(pfad))
            continue;
        const QString version = GetFileVersionText(pfad);
        if (!DateiVersion(pfad))
            return Fehler(QStringLiteral("\"%1\" trägt keine Version.").arg(pfad));
        const QByteArray signatur = DateiSignieren(geheim, name, pfad);
        if (signatur.isEmpty() || !Schreiben(pfad + QStringLiteral(".sig"), signatur))
            return Fehler(QStringLiteral("\"%1\" konnte nicht signiert werden.").arg(pfad));
        const qint64 kb = (QFileInfo(pfad).size() + 1023) / 1024;
        liste += "[" + name.toLatin1() + "]\r\nAktVersion=" + version.toLatin1() + "\r\nKBytes=" +
                 QByteArray::number(kb) + "\r\n\r\n";
        std::printf("%s %s %lld kB\n", name.toUtf8().constData(), version.toUtf8().constData(),
                    static_cast<long long>(kb));
        ++anzahl;
    }
    if (anzahl == 0)
        return Fehler(QStringLiteral("In \"%1\" liegt kein Programm der Dateiliste.").arg(ordner));
    const QString listenPfad = QDir(ordner).filePath(kVersionsliste);
    if (!Schreiben(listenPfad, liste) ||
        !Schreiben(listenPfad + QStringLiteral(".sig"), DatenSignieren(geheim, kVersionsliste, liste)))
        return Fehler(QStringLiteral("\"%1\" konnte nicht geschrieben werden.").arg(listenPfad));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 3 && a[1] == QLatin1String("schluessel"))
        return SchluesselMachen(a[2]);
    if (a.size() == 4 && a[1] == QLatin1String("signieren"))
        return Signieren(a[2], a[3]);
    return Fehler(QStringLiteral("Aufruf: sign-update schluessel <geheime Schlüsseldatei>\n"
                                 "        sign-update signieren <geheime Schlüsseldatei> <Ordner>"));
}
