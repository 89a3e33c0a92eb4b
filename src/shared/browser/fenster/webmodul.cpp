#include "shared/browser/fenster/webmodul.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <unistd.h>

namespace orvo {

QString WebModulOrdner()
{
    return QCoreApplication::applicationDirPath();
}

QString WebSandboxHinweis(bool root, bool sandboxAbgeschaltet)
{
    if (!root || sandboxAbgeschaltet)
        return {};
    return QStringLiteral("Als Benutzer root kann der Browser nur ohne seine Sandbox laufen. Starten Sie das Programm "
                          "als gewöhnlicher Benutzer oder mit der Umgebungsvariablen QTWEBENGINE_DISABLE_SANDBOX=1 "
                          "(wie ./run.sh es tut).");
}

namespace {

bool SandboxAbgeschaltet()
{
    const QString schalter = QStringLiteral("--no-sandbox");
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ').contains(schalter) ||
           QCoreApplication::arguments().contains(schalter);
}

} // namespace

std::unique_ptr<IWebAnsicht> WebAnsichtErzeugen(const IWebAnsicht::TEreignisse &ereignisse, QWidget *parent,
                                                QString *fehler, const QString &ordner)
{
    // The entries of the modules loaded so far (a module is never unloaded:
    // the web engine cannot be started twice in one process).
    static QHash<QString, TWebAnsichtEinstieg> geladen;
    const QString pfad = QDir(ordner).absoluteFilePath(WebAnsichtModulName());
    TWebAnsichtEinstieg einstieg = geladen.value(pfad);
    if (!einstieg) {
        if (!QFileInfo(pfad).isFile()) {
            *fehler = QStringLiteral("Das Browsermodul \"%1\" fehlt. Ohne es ist der Internet-Import nicht möglich; "
                                     "bitte installieren Sie das Programm vollständig.")
                          .arg(QDir::toNativeSeparators(pfad));
            return nullptr;
        }
        if (const QString hinweis = WebSandboxHinweis(::geteuid() == 0, SandboxAbgeschaltet()); !hinweis.isEmpty()) {
            *fehler = hinweis;
            return nullptr;
        }
        QLibrary modul(pfad);
        einstieg = reinterpret_cast<TWebAnsichtEinstieg>(modul.resolve(kWebAnsichtEinstieg));
        if (!einstieg) {
            *fehler = QStringLiteral("Das Browsermodul \"%1\" konnte nicht geladen werden (%2). Der Internet-Import "
                                     "ist nicht möglich.")
                          .arg(QDir::toNativeSeparators(pfad), modul.errorString());
            return nullptr;
        }
        geladen.insert(pfad, einstieg);
    }
    std::unique_ptr<IWebAnsicht> ansicht(einstieg(kWebAnsichtSchnittstelle, ereignisse, parent));
    if (!ansicht)
        *fehler = QStringLiteral("Das Browsermodul \"%1\" gehört zu einer anderen Programmversion. Der Internet-Import "
                                 "ist nicht möglich; bitte installieren Sie das Programm vollständig.")
                      .arg(QDir::toNativeSeparators(pfad));
    return ansicht;
}

} // namespace orvo
