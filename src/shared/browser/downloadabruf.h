#pragma once
// The transport of a design download: one HTTPS request, told in Qt Core
// terms. The programs link no network library; the transport comes from the
// web module beside them (fenster/webmodul.h, DownloadAbrufErzeugen), which
// has the network library with the web engine anyway. What is taken of an
// answer is decided by TVorlagenDownload (vorlagendownload.h).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

namespace orvo {

// How a request ended.
struct TAbrufErgebnis {
    QUrl adresse;               // the address answered (after redirects)
    bool abgebrochen = false;   // by Abbrechen
    int status = 0;             // the HTTP status; 0 when no answer came
    QString fehler;             // the transport's failure; empty when none
    qint64 angekuendigt = -1;   // the length the server announced; -1 when none
    QByteArray daten;
};

class IDownloadAbruf {
public:
    struct TEreignisse {
        // The server answered (may come more than once).
        std::function<void()> verbunden;
        // Bytes so far; `gesamt` is -1 while unknown.
        std::function<void(qint64 empfangen, qint64 gesamt)> fortschritt;
        // Exactly once per request, also after Abbrechen (then at once).
        std::function<void(const TAbrufErgebnis &ergebnis)> fertig;
    };

    virtual ~IDownloadAbruf() = default;
    // Starts a GET of `adresse` by HTTPS only, the server's certificate
    // checked against the system's and `zusaetzlicheZertifikate` (PEM; a test
    // server's own), redirects never to a less safe address. Nothing waits:
    // the events come on the event loop. A request still running is
    // cancelled first.
    virtual void Starten(const QUrl &adresse, const QList<QByteArray> &zusaetzlicheZertifikate,
                         const TEreignisse &ereignisse) = 0;
    virtual void Abbrechen() = 0;
    virtual bool Laeuft() const = 0;
};

} // namespace orvo
