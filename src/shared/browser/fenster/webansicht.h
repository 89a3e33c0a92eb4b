#pragma once
// The web view of "Internet-Import" and the module that holds it.
//
// Qt WebEngine is large (some forty libraries and a helper process). It is
// not linked into the programs: the view lives in the module
// "liborvo_webansicht.so" beside the program file, loaded the first time a
// browser window is opened (WebAnsichtErzeugen). This header is everything
// the module and the programs share (with the download transport's
// interface, downloadabruf.h); the module exports two functions:
// kWebAnsichtEinstieg of the type TWebAnsichtEinstieg and
// kDownloadAbrufEinstieg of the type TDownloadAbrufEinstieg. Certificates
// pass as PEM, so that the programs need no network library.
#include "shared/browser/downloadabruf.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace orvo {

class IWebAnsicht {
public:
    // What the view asks of and tells its window.
    struct TEreignisse {
        // Before the view follows a link or loads an address: false keeps
        // it from following.
        std::function<bool(const QUrl &adresse)> navigieren;
        // A certificate the system does not trust (the server's chain, PEM,
        // the server's own first): true accepts it.
        std::function<bool(const QList<QByteArray> &kette)> zertifikatVertraut;
        std::function<void()> ladenBegonnen;
        std::function<void(bool ok)> ladenBeendet;
        // The page offers a file (a link the view does not show): the full
        // name to save it as, nullopt when it is not saved.
        std::function<std::optional<QString>(const QString &dateiname, const QString &ordner)> speichernUnter;
        // A saved file arrived (ok) or broke off.
        std::function<void(bool ok, const QString &dateiname)> gespeichert;
    };

    virtual ~IWebAnsicht() = default;
    // The view's widget (a QWebEngineView), a child of the parent given at
    // creation; it goes with this object.
    virtual QWidget *Widget() const = 0;
    virtual void Laden(const QUrl &adresse) = 0;
    virtual void Anhalten() = 0;
};

// Raised whenever IWebAnsicht, TEreignisse, IDownloadAbruf or the entries
// change; a module of another version refuses to make a view or transport.
inline constexpr int kWebAnsichtSchnittstelle = 2;
inline constexpr const char *kWebAnsichtEinstieg = "orvo_webansicht_erzeugen";
inline constexpr const char *kDownloadAbrufEinstieg = "orvo_downloadabruf_erzeugen";
// A new view with the events given (nullptr when `schnittstelle` is not the
// module's); the caller owns it. Pages are kept in memory only.
using TWebAnsichtEinstieg = IWebAnsicht *(*)(int schnittstelle, const IWebAnsicht::TEreignisse &ereignisse,
                                             QWidget *parent);
// A new download transport (nullptr when `schnittstelle` is not the
// module's); the caller owns it.
using TDownloadAbrufEinstieg = IDownloadAbruf *(*)(int schnittstelle);

inline QString WebAnsichtModulName() { return QStringLiteral("liborvo_webansicht.so"); }

} // namespace orvo
