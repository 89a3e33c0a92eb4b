#pragma once
// A small HTTPS server on 127.0.0.1 for the download tests. Its key and
// self-signed certificate (for the address 127.0.0.1) are made by openssl
// when the server starts; clients trust it only through their test hook.
// Each connection gets one answer and is closed.
#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class QWebEngineView;
namespace orvo {
class TFIBrowser;
}

class TTestServer : public QObject {
public:
    struct TAntwort {
        int status = 200;
        QByteArray inhalt;
        QByteArray typ = "application/octet-stream";
        // Announced length above the body's: the connection is cut after the body.
        qint64 angekuendigt = -1;
        // The body is never sent: the connection stays open (a slow server).
        bool haengen = false;
    };

    TTestServer();
    // Makes the certificate and listens; false with the reason in Fehler().
    bool Starten();
    QString Fehler() const { return m_fehler; }
    // The server's certificate (PEM), for the clients' test hook.
    QByteArray Zertifikat() const { return m_zertifikat.toPem(); }
    QString Host() const;   // "127.0.0.1:<port>"
    QUrl Url(const QString &pfad) const;

    void Setzen(const QString &pfad, const TAntwort &antwort) { m_antworten.insert(pfad, antwort); }
    // The paths asked for, in order.
    QStringList Anfragen;

private:
    void bedienen(QSslSocket *s);

    QTemporaryDir m_ordner;
    QSslServer m_server;
    QSslCertificate m_zertifikat;
    QHash<QString, TAntwort> m_antworten;
    QString m_fehler;
};

// The window's web view (from the web module); fails the test without it.
QWebEngineView *Ansicht(orvo::TFIBrowser &browser);

// Inside the browser window a test opened: waits for the page, then clicks
// the link with this element id as a user does; the window is closed when
// nothing has closed it within 30 s.
void LinkKlicken(orvo::TFIBrowser *browser, const QString &id);
