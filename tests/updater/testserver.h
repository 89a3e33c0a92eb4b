#pragma once
// A small HTTPS server on 127.0.0.1 for the updater's tests, with a
// certificate of its own made by openssl for this test run. It answers every
// GET from a table of paths; a path can fail on purpose (cut off, stalled).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QStringList>

#include <memory>

namespace updatetest {

struct TAntwort {
    enum class Art { Ganz, Abgeschnitten, Stockt };
    int status = 200;
    QByteArray inhalt;
    Art art = Art::Ganz;
};

class TTestServer : public QObject {
    Q_OBJECT
public:
    // Starts listening; a failure (no openssl, no port) is in Fehler().
    TTestServer();
    ~TTestServer() override;

    bool Laeuft() const { return m_fehler.isEmpty(); }
    const QString &Fehler() const { return m_fehler; }
    // "127.0.0.1:<port>"
    QString Host() const;
    // The certificate the server shows (to be trusted by the client).
    QSslCertificate Zertifikat() const { return m_zertifikat; }

    // The answer for a path below "/update/"; unknown paths get a 404.
    void Setzen(const QString &name, const TAntwort &antwort) { m_antworten.insert(name, antwort); }
    void Setzen(const QString &name, const QByteArray &inhalt) { m_antworten.insert(name, TAntwort{200, inhalt, TAntwort::Art::Ganz}); }
    void Entfernen(const QString &name) { m_antworten.remove(name); }

    // The names asked for, in order.
    QStringList anfragen;
    // Bytes of the body sent so far by stalled or cut-off answers.
    qint64 gesendetTeil = 0;

private:
    void Bedienen(QSslSocket *socket);

    QString m_fehler;
    QSslServer m_server;
    QSslCertificate m_zertifikat;
    QSslKey m_schluessel;
    QHash<QString, TAntwort> m_antworten;
};

} // namespace updatetest
