/*
 * Runs one HTTPS GET at a time on a QNetworkAccessManager. Each reply's progress, header arrival
 * and completion are forwarded to the callbacks handed to Starten. The reply in flight is tracked
 * in m_antwort, and Laeuft() tests it. beenden clears it before the result is delivered, so the
 * fertig callback may start the next request at once.
 */
#include "netzabruf.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace orvo {

TNetzAbruf::TNetzAbruf()
{
    // Never from https to http.
    m_netz.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TNetzAbruf::~TNetzAbruf()
{
    // Disconnecting first keeps the finished signal that abort emits from reaching beenden on an
    // object being destroyed.
    if (m_antwort) {
        m_antwort->disconnect();
        m_antwort->abort();
        m_antwort->deleteLater();
    }
}

void TNetzAbruf::Starten(const QUrl &adresse, const QList<QByteArray> &zusaetzlicheZertifikate,
                         const TEreignisse &ereignisse)
{
    // Cancelling before the callbacks are replaced delivers the old request's end to its own
    // fertig callback.
    Abbrechen();
    m_ereignisse = ereignisse;
    // A non-HTTPS address ends at once through fertig with an error, and no request is sent.
    if (adresse.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        TAbrufErgebnis ergebnis;
        ergebnis.adresse = adresse;
        ergebnis.fehler = QStringLiteral("Nur https-Adressen werden geladen.");
        if (m_ereignisse.fertig)
            m_ereignisse.fertig(ergebnis);
        return;
    }
    QNetworkRequest anfrage(adresse);
    if (!zusaetzlicheZertifikate.isEmpty()) {
        // Extra certificates are added on top of the default trusted set, not in place of it. Each
        // PEM may hold several certificates.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        for (const QByteArray &pem : zusaetzlicheZertifikate)
            tls.addCaCertificates(QSslCertificate::fromData(pem, QSsl::Pem));
        anfrage.setSslConfiguration(tls);
    }
    QNetworkReply *antwort = m_netz.get(anfrage);
    // An unlimited read buffer keeps the whole body in the reply until beenden reads it.
    antwort->setReadBufferSize(0);
    m_antwort = antwort;
    // Using the reply as context ties each connection to that reply, so a deleted reply sends
    // nothing more.
    QObject::connect(antwort, &QNetworkReply::metaDataChanged, antwort, [this] {
        if (m_ereignisse.verbunden)
            m_ereignisse.verbunden();
    });
    QObject::connect(antwort, &QNetworkReply::downloadProgress, antwort, [this](qint64 empfangen, qint64 gesamt) {
        if (m_ereignisse.fortschritt)
            m_ereignisse.fortschritt(empfangen, gesamt);
    });
    QObject::connect(antwort, &QNetworkReply::finished, antwort, [this] { beenden(); });
}

void TNetzAbruf::Abbrechen()
{
    if (m_antwort)
        m_antwort->abort();   // finished follows at once
}

void TNetzAbruf::beenden()
{
    QNetworkReply *antwort = m_antwort;
    // Guards against a second end for the same reply, and against a reply already gone.
    if (!antwort)
        return;
    // Cleared before fertig runs, so Laeuft() is false inside the callback and a new Starten there
    // does not abort anything.
    m_antwort = nullptr;
    // deleteLater keeps the reply readable for the rest of this function.
    antwort->deleteLater();
    TAbrufErgebnis ergebnis;
    ergebnis.adresse = antwort->url();
    ergebnis.abgebrochen = antwort->error() == QNetworkReply::OperationCanceledError;
    // Without an HTTP answer the attribute is invalid, and the status becomes 0.
    ergebnis.status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (antwort->error() != QNetworkReply::NoError)
        ergebnis.fehler = antwort->errorString();
    const QVariant laenge = antwort->header(QNetworkRequest::ContentLengthHeader);
    if (laenge.isValid())
        ergebnis.angekuendigt = laenge.toLongLong();
    if (!ergebnis.abgebrochen && ergebnis.fehler.isEmpty())
        ergebnis.daten = antwort->readAll();
    // The receiver may start the next request from here.
    const std::function<void(const TAbrufErgebnis &)> fertig = m_ereignisse.fertig;
    if (fertig)
        fertig(ergebnis);
}

} // namespace orvo
