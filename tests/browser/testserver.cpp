/*
 * Runs a loopback HTTPS server for the browser tests and drives the browser window they open.
 * Starten has openssl make a key and certificate in the temporary folder, loads them into the TLS
 * setup and listens on a free port. Each accepted connection goes to bedienen, which records the
 * requested path in Anfragen and answers from the table filled by Setzen. Answers are looked up
 * per request, so Setzen must run before the client asks. LinkKlicken waits for the page, clicks
 * an element by script and rejects the window if it is still shown after 30 s.
 */
#include "testserver.h"

#include "shared/browser/fenster/tfibrowser.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>

TTestServer::TTestServer() = default;

bool TTestServer::Starten()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        m_fehler = QStringLiteral("openssl fehlt (Paket openssl)");
        return false;
    }
    const QString schluessel = m_ordner.filePath(QStringLiteral("key.pem"));
    const QString zertifikat = m_ordner.filePath(QStringLiteral("cert.pem"));
    QProcess p;
    p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                      QStringLiteral("-nodes"), QStringLiteral("-keyout"), schluessel, QStringLiteral("-out"), zertifikat,
                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                      QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // A 60 s timeout, a failed start or a nonzero exit all end the start, with openssl's error
    // output as the reason.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        m_fehler = QStringLiteral("openssl: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    QFile k(schluessel), c(zertifikat);
    if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly)) {
        m_fehler = QStringLiteral("Schlüssel oder Zertifikat nicht lesbar");
        return false;
    }
    m_zertifikat = QSslCertificate(c.readAll(), QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(m_zertifikat);
    tls.setPrivateKey(QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);   // no client certificates
    m_server.setSslConfiguration(tls);
    // Connected before listen, so no connection is missed. The loop takes every queued connection
    // per signal, and the cast holds because QSslServer hands out QSslSocket objects.
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection())
            bedienen(static_cast<QSslSocket *>(s));
    });
    // Port 0 lets the system pick a free port; Host and Url read it back, so they mean something
    // only after a successful start.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        m_fehler = m_server.errorString();
        return false;
    }
    return true;
}

QString TTestServer::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
}

QUrl TTestServer::Url(const QString &pfad) const
{
    return QUrl(QStringLiteral("https://") + Host() + pfad);
}

void TTestServer::bedienen(QSslSocket *s)
{
    // Shared so the buffer lives as long as the readyRead handler that captures it: one buffer per
    // connection.
    auto anfrage = std::make_shared<QByteArray>();
    // The socket frees itself once the peer or disconnectFromHost closes it.
    connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
    connect(s, &QSslSocket::readyRead, this, [this, s, anfrage] {
        anfrage->append(s->readAll());
        // Requests may arrive in pieces, so nothing is answered until the blank line ending the
        // header has come; any request body is ignored.
        const qsizetype ende = anfrage->indexOf("\r\n\r\n");
        if (ende < 0)
            return;
        // A request line such as "GET /a.zip?x=1 HTTP/1.1" gives "/a.zip?x=1" at index 1; a line
        // without a space yields an empty path.
        const QList<QByteArray> zeile = anfrage->left(anfrage->indexOf("\r\n")).split(' ');
        const QString pfad = zeile.size() > 1 ? QString::fromUtf8(zeile.at(1)) : QString();
        Anfragen << pfad;
        anfrage->clear();
        // Only the lookup drops the query: "/a.zip?x=1" finds the answer set for "/a.zip", while
        // Anfragen keeps the full path.
        const QString ohneAbfrage = pfad.section(u'?', 0, 0);
        const TAntwort a = m_antworten.value(ohneAbfrage, TAntwort{404, "nicht gefunden", "text/plain", -1, false});
        // With angekuendigt 1000 and a 10-byte body, the header announces 1000 and the client sees
        // the connection close after 10 bytes.
        const qint64 laenge = a.angekuendigt >= 0 ? a.angekuendigt : a.inhalt.size();
        QByteArray kopf = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Fehler") + "\r\n";
        kopf += "Content-Type: " + a.typ + "\r\nContent-Length: " + QByteArray::number(laenge) + "\r\nConnection: close\r\n\r\n";
        s->write(kopf);
        // A hanging answer sends only the header and leaves the socket open.
        if (a.haengen)
            return;
        s->write(a.inhalt);
        s->disconnectFromHost();
    });
}

QWebEngineView *Ansicht(orvo::TFIBrowser &browser)
{
    auto *ansicht = qobject_cast<QWebEngineView *>(browser.WebBrowser1);
    // EXPECT lets the test go on, so callers must handle a null view.
    EXPECT_TRUE(ansicht) << "the browser window has no web view: is liborvo_webansicht.so beside the test program?";
    return ansicht;
}

void LinkKlicken(orvo::TFIBrowser *b, const QString &id)
{
    QWebEngineView *ansicht = Ansicht(*b);
    if (!ansicht) {
        b->reject();
        return;
    }
    QSignalSpy geladen(ansicht, &QWebEngineView::loadFinished);
    if (!geladen.wait(30000)) {
        ADD_FAILURE() << "die Seite wurde nicht geladen";
        b->reject();
        return;
    }
    ansicht->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click();").arg(id));
    // The timer has b as its context, so it is dropped if the window is destroyed first.
    QTimer::singleShot(30000, b, [b] {
        if (b->isVisible())
            b->reject();
    });
}
