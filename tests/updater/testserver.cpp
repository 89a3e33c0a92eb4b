#include "testserver.h"

#include "support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

namespace updatetest {

namespace {

// The certificate and key of this test run, made once.
bool ZertifikatMachen(QSslCertificate &zertifikat, QSslKey &schluessel, QString &fehler)
{
    // Static, so later servers in the same process reuse the certificate; it is set only after
    // openssl succeeds, so a failed attempt is tried again on the next call.
    static QString ordner;
    if (ordner.isEmpty()) {
        const QString neu = testing_support::FreshFolder(QStringLiteral("tls"));
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                 "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", neu + "/key.pem",
                 "-out", neu + "/cert.pem"});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            fehler = QStringLiteral("openssl could not make the test certificate (package openssl): ") +
                     p.errorString() + " " + QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        ordner = neu;
    }
    QFile c(ordner + "/cert.pem");
    QFile k(ordner + "/key.pem");
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) {
        fehler = QStringLiteral("test certificate missing in ") + ordner;
        return false;
    }
    zertifikat = QSslCertificate(c.readAll(), QSsl::Pem);
    // Read as an EC key to match the -newkey ec above.
    schluessel = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
    if (zertifikat.isNull() || schluessel.isNull()) {
        fehler = QStringLiteral("test certificate not readable in ") + ordner;
        return false;
    }
    return true;
}

} // namespace

TTestServer::TTestServer()
{
    if (!QSslSocket::supportsSsl()) {
        m_fehler = QStringLiteral("Qt has no TLS backend");
        return;
    }
    if (!ZertifikatMachen(m_zertifikat, m_schluessel, m_fehler))
        return;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(m_zertifikat);
    conf.setPrivateKey(m_schluessel);
    // The server does not ask the client for a certificate.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(conf);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (m_server.hasPendingConnections()) {
            auto *socket = static_cast<QSslSocket *>(m_server.nextPendingConnection());
            // With the server as parent, sockets are freed along with it.
            socket->setParent(this);
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { Bedienen(socket); });
            // Bytes that arrived before readyRead was connected would otherwise wait for the next
            // signal.
            if (socket->bytesAvailable() > 0)
                Bedienen(socket);
        }
    });
    // Port 0 lets the system pick a free port; Host() reads the one chosen.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        m_fehler = QStringLiteral("test server cannot listen: ") + m_server.errorString();
}

TTestServer::~TTestServer() = default;

QString TTestServer::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
}

void TTestServer::Bedienen(QSslSocket *socket)
{
    // A request can arrive in pieces; the bytes so far are kept in a property on the socket until
    // the blank line ending the header has come.
    QByteArray puffer = socket->property("puffer").toByteArray() + socket->readAll();
    const qsizetype ende = puffer.indexOf("\r\n\r\n");
    if (ende < 0) {
        socket->setProperty("puffer", puffer);
        return;
    }
    socket->setProperty("puffer", QByteArray());
    // Example: "GET /update/kestrion HTTP/1.1" gives the path "/update/kestrion" and the name
    // "kestrion". A path without the prefix is recorded whole and always gets the 404.
    const QList<QByteArray> zeile = puffer.left(puffer.indexOf("\r\n")).split(' ');
    QString pfad = zeile.size() > 1 ? QString::fromLatin1(zeile[1]) : QString();
    const QString praefix = QStringLiteral("/update/");
    const QString name = pfad.startsWith(praefix) ? pfad.mid(praefix.size()) : pfad;
    anfragen << name;

    TAntwort a{404, "nicht da", TAntwort::Art::Ganz};
    if (pfad.startsWith(praefix) && m_antworten.contains(name))
        a = m_antworten.value(name);
    // Content-Length is the full size even when less is sent, so the client sees a short body.
    QByteArray kopf = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Fehler") +
                      "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                      QByteArray::number(a.inhalt.size()) + "\r\nConnection: close\r\n\r\n";
    switch (a.art) {
    case TAntwort::Art::Ganz:
        socket->write(kopf + a.inhalt);
        socket->disconnectFromHost();
        break;
    case TAntwort::Art::Abgeschnitten:
        // For a 1000-byte body, 500 bytes are sent, then the connection is closed.
        socket->write(kopf + a.inhalt.left(a.inhalt.size() / 2));
        gesendetTeil = a.inhalt.size() / 2;
        socket->disconnectFromHost();
        break;
    case TAntwort::Art::Stockt:
        // Half the body, then nothing more (the connection stays open).
        socket->write(kopf + a.inhalt.left(a.inhalt.size() / 2));
        // No close follows here, so the flush makes the half leave now.
        socket->flush();
        gesendetTeil = a.inhalt.size() / 2;
        break;
    }
}

} // namespace updatetest
