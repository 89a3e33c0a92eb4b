/*
 * Finds and loads the browser module from a given folder and hands out its web view and download
 * transport. ModulLaden resolves the module's two entry functions once per path and caches them
 * for the rest of the run. Before any load it checks that the module file exists and that the web
 * engine may start for the current user. WebAnsichtErzeugen and DownloadAbrufErzeugen both go
 * through that same loader. They turn an entry that refuses the interface number into a "different
 * program version" message in *fehler.
 */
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
    // An empty result means the engine may start. Only the case of root with the sandbox still on
    // yields the message.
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
    // Any of three switches counts. The variable counts when merely set, whatever its value. The
    // flags variable is split on single spaces and must hold "--no-sandbox" exactly. The program's
    // own arguments count too.
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ').contains(schalter) ||
           QCoreApplication::arguments().contains(schalter);
}

// Both entries are non-null only for a module that loaded fully. A default-constructed TModul is
// the failure result the callers test for.
struct TModul {
    TWebAnsichtEinstieg ansicht = nullptr;
    TDownloadAbrufEinstieg abruf = nullptr;
};

QString AndereVersion(const QString &pfad)
{
    return QStringLiteral("Das Browsermodul \"%1\" gehört zu einer anderen Programmversion. Der Internet-Import "
                          "ist nicht möglich; bitte installieren Sie das Programm vollständig.")
        .arg(QDir::toNativeSeparators(pfad));
}

// The entries of the module in `ordner`; nullptr entries with the reason in
// *fehler when it cannot be used.
TModul ModulLaden(const QString &ordner, QString *fehler, QString *pfadAus)
{
    // The modules loaded so far (a module is never unloaded: the web
    // engine cannot be started twice in one process).
    static QHash<QString, TModul> geladen;
    // The path is also reported back through *pfadAus on every path through this function, so
    // callers can name the file in their own messages.
    const QString pfad = QDir(ordner).absoluteFilePath(WebAnsichtModulName());
    *pfadAus = pfad;
    // Only modules that loaded fully are cached. A failure is checked again on the next call, so a
    // module installed later is picked up.
    if (const auto gefunden = geladen.constFind(pfad); gefunden != geladen.constEnd())
        return *gefunden;
    if (!QFileInfo(pfad).isFile()) {
        *fehler = QStringLiteral("Das Browsermodul \"%1\" fehlt. Ohne es ist der Internet-Import nicht möglich; "
                                 "bitte installieren Sie das Programm vollständig.")
                      .arg(QDir::toNativeSeparators(pfad));
        return {};
    }
    // The root and sandbox check comes before loading, so the engine is never touched when it
    // would have to run as root with its sandbox on.
    if (const QString hinweis = WebSandboxHinweis(::geteuid() == 0, SandboxAbgeschaltet()); !hinweis.isEmpty()) {
        *fehler = hinweis;
        return {};
    }
    QLibrary bibliothek(pfad);
    TModul modul;
    modul.ansicht = reinterpret_cast<TWebAnsichtEinstieg>(bibliothek.resolve(kWebAnsichtEinstieg));
    if (!modul.ansicht) {
        *fehler = QStringLiteral("Das Browsermodul \"%1\" konnte nicht geladen werden (%2). Der Internet-Import "
                                 "ist nicht möglich.")
                      .arg(QDir::toNativeSeparators(pfad), bibliothek.errorString());
        return {};
    }
    modul.abruf = reinterpret_cast<TDownloadAbrufEinstieg>(bibliothek.resolve(kDownloadAbrufEinstieg));
    // A module that has the view entry but not the download entry is treated as belonging to
    // another program version.
    if (!modul.abruf) {
        *fehler = AndereVersion(pfad);
        return {};
    }
    geladen.insert(pfad, modul);
    return modul;
}

} // namespace

std::unique_ptr<IWebAnsicht> WebAnsichtErzeugen(const IWebAnsicht::TEreignisse &ereignisse, QWidget *parent,
                                                QString *fehler, const QString &ordner)
{
    QString pfad;
    const TModul modul = ModulLaden(ordner, fehler, &pfad);
    if (!modul.ansicht)
        return nullptr;
    // The module's entry returns nullptr when the interface number does not match. The view is
    // then reported as coming from another version. Ownership of a returned view passes to the
    // caller.
    std::unique_ptr<IWebAnsicht> ansicht(modul.ansicht(kWebAnsichtSchnittstelle, ereignisse, parent));
    if (!ansicht)
        *fehler = AndereVersion(pfad);
    return ansicht;
}

std::unique_ptr<IDownloadAbruf> DownloadAbrufErzeugen(QString *fehler, const QString &ordner)
{
    QString pfad;
    const TModul modul = ModulLaden(ordner, fehler, &pfad);
    if (!modul.abruf)
        return nullptr;
    // The same interface number gates the transport. A refusal gives the same "other version"
    // message.
    std::unique_ptr<IDownloadAbruf> abruf(modul.abruf(kWebAnsichtSchnittstelle));
    if (!abruf)
        *fehler = AndereVersion(pfad);
    return abruf;
}

} // namespace orvo
