#include "shared/browser/vorlagendownload.h"

#include "platform/inifile.h"
#include "platform/report/reportengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QUrlQuery>

namespace orvo {

namespace {
// Designs are small; anything far larger is no design.
constexpr qint64 kHoechstens = 32 * 1024 * 1024;
} // namespace

QString VorlagenServerVorgabe()
{
    return QStringLiteral("www.pelvane.de");
}

QString VorlagenServer(const QString &setupIni)
{
    const QString server = TIniFile(setupIni).ReadString(QStringLiteral("Internet"), QStringLiteral("Vorlagenserver"), QString()).trimmed();
    return server.isEmpty() ? VorlagenServerVorgabe() : server;
}

QUrl VorlagenSeite(const QString &server, const QString &pfad, const QString &version)
{
    QUrl url(QStringLiteral("https://") + server + pfad);
    QUrlQuery abfrage;
    abfrage.addQueryItem(QStringLiteral("V"), version);
    url.setQuery(abfrage);
    return url;
}

bool IstDesignAdresse(const QUrl &adresse)
{
    return adresse.toString().contains(QLatin1String(".QR2"), Qt::CaseSensitive);
}

QString TVorlagenDownload::NurHttps(const QUrl &adresse)
{
    return QStringLiteral("Reports werden nur über eine gesicherte Verbindung (https) geladen: %1").arg(adresse.toString());
}

TVorlagenDownload::TVorlagenDownload(QObject *parent) : QObject(parent)
{
    // Never from https to http.
    m_netz.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

TVorlagenDownload::~TVorlagenDownload()
{
    if (m_antwort) {
        m_antwort->disconnect(this);
        m_antwort->abort();
        m_antwort->deleteLater();
    }
}

bool TVorlagenDownload::DownloadTemplate(const QUrl &adresse)
{
    Abbrechen();
    if (adresse.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        melden(false, NurHttps(adresse));
        return false;
    }
    QNetworkRequest anfrage(adresse);
    if (!m_zertifikate.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_zertifikate);
        anfrage.setSslConfiguration(tls);
    }
    m_verbunden = false;
    QNetworkReply *antwort = m_netz.get(anfrage);
    antwort->setReadBufferSize(0);
    m_antwort = antwort;
    connect(antwort, &QNetworkReply::metaDataChanged, this, [this] {
        if (!m_verbunden) {
            m_verbunden = true;
            emit Status(QStringLiteral("Connected"));
        }
    });
    connect(antwort, &QNetworkReply::downloadProgress, this, [this, antwort](qint64 empfangen, qint64 gesamt) {
        if (gesamt > kHoechstens || empfangen > kHoechstens) {
            antwort->abort();
            return;
        }
        emit Status(QStringLiteral("%1 of %2 sent").arg(empfangen).arg(gesamt < 0 ? 0 : gesamt));
    });
    connect(antwort, &QNetworkReply::finished, this, &TVorlagenDownload::beenden);
    return true;
}

void TVorlagenDownload::Abbrechen()
{
    if (m_antwort)
        m_antwort->abort();   // finished follows at once
}

void TVorlagenDownload::melden(bool ok, const QString &meldung)
{
    emit Status(ok ? QStringLiteral("Disconnected") : meldung);
    emit Fertig(ok, meldung);
}

void TVorlagenDownload::beenden()
{
    QNetworkReply *antwort = m_antwort;
    if (!antwort)
        return;
    m_antwort = nullptr;
    antwort->deleteLater();
    const QUrl adresse = antwort->url();
    const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (antwort->error() == QNetworkReply::OperationCanceledError) {
        melden(false, QStringLiteral("Download abgebrochen: %1").arg(adresse.toString()));
        return;
    }
    if (antwort->error() != QNetworkReply::NoError || status != 200) {
        const QString grund = status > 0 ? QStringLiteral("HTTP %1").arg(status) : antwort->errorString();
        melden(false, QStringLiteral("Download fehlgeschlagen (%1): %2").arg(grund, adresse.toString()));
        return;
    }
    const QByteArray daten = antwort->readAll();
    const QVariant laenge = antwort->header(QNetworkRequest::ContentLengthHeader);
    if (laenge.isValid() && laenge.toLongLong() != daten.size()) {
        melden(false, QStringLiteral("Download unvollständig (%1 von %2 Bytes): %3")
                          .arg(daten.size())
                          .arg(laenge.toLongLong())
                          .arg(adresse.toString()));
        return;
    }
    report::TReportEngine pruefung;
    if (!pruefung.LoadFromBytes(daten)) {
        melden(false, QStringLiteral("Die Datei ist kein Report: %1").arg(adresse.toString()));
        return;
    }
    if (!m_ordner.isValid()) {
        melden(false, QStringLiteral("Kein temporärer Ordner für den Download: %1").arg(m_ordner.errorString()));
        return;
    }
    QString name = QFileInfo(adresse.path()).fileName();
    if (name.isEmpty() || !name.endsWith(QLatin1String(".QR2"), Qt::CaseInsensitive))
        name = QStringLiteral("Vorlage.QR2");
    const QString datei = QDir(m_ordner.path()).filePath(name);
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit()) {
        melden(false, QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(datei));
        return;
    }
    if (!m_datei.isEmpty() && m_datei != datei)
        QFile::remove(m_datei);
    m_datei = datei;
    melden(true, QString());
}

} // namespace orvo
