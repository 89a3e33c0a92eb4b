/*
 * Builds the addresses of the design pages and fetches a single design file over HTTPS through a
 * transport that is handed in. DownloadTemplate wires the transport's events to the Status signal.
 * When the transfer ends, beenden checks the result step by step before anything is kept:
 * cancellation, HTTP status, announced length, loadability as a report, the temporary folder, then
 * the write. Every outcome ends in melden, which emits Status and then Fertig. m_datei names the
 * last file that passed every check.
 */
#include "shared/browser/vorlagendownload.h"

#include "platform/dateischreiber.h"
#include "platform/inifile.h"
#include "platform/report/reportengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <algorithm>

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
    // Surrounding blanks are dropped. A missing or blank setting falls back to the default server.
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
    // The test runs on the whole address text, query included. ".qr2" in lower case does not
    // count.
    return adresse.toString().contains(QLatin1String(".QR2"), Qt::CaseSensitive);
}

QString TVorlagenDownload::NurHttps(const QUrl &adresse)
{
    return QStringLiteral("Reports werden nur über eine gesicherte Verbindung (https) geladen: %1").arg(adresse.toString());
}

TVorlagenDownload::TVorlagenDownload(std::unique_ptr<IDownloadAbruf> abruf, QObject *parent)
    : QObject(parent), m_abruf(std::move(abruf))
{
}

// The transport goes first and tells nothing more when it goes.
TVorlagenDownload::~TVorlagenDownload() = default;

bool TVorlagenDownload::ZusaetzlichVertraut(const QByteArray &zertifikat) const
{
    // PEM compared without its line breaks and spaces.
    const auto schluessel = [](const QByteArray &pem) { return pem.simplified().replace(' ', QByteArray()); };
    // simplified() turns every run of whitespace into one space and trims the ends, and the
    // replace then drops those spaces. Two PEM texts that differ only in line breaks therefore
    // compare equal. An empty certificate never matches.
    const QByteArray gesucht = schluessel(zertifikat);
    return !gesucht.isEmpty() && std::any_of(m_zertifikate.begin(), m_zertifikate.end(),
                                             [&](const QByteArray &z) { return schluessel(z) == gesucht; });
}

bool TVorlagenDownload::DownloadTemplate(const QUrl &adresse)
{
    // A running download is cancelled first. Its Fertig(false, ...) is emitted before the checks
    // for the new address.
    Abbrechen();
    if (adresse.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        melden(false, NurHttps(adresse));
        return false;
    }
    if (!m_abruf) {
        melden(false, QStringLiteral("Download nicht möglich, das Browsermodul fehlt: %1").arg(adresse.toString()));
        return false;
    }
    // Reset per download so "Connected" is emitted at most once, even when the transport reports a
    // connection several times, as on redirects.
    m_verbunden = false;
    IDownloadAbruf::TEreignisse ereignisse;
    ereignisse.verbunden = [this] {
        if (!m_verbunden) {
            m_verbunden = true;
            emit Status(QStringLiteral("Connected"));
        }
    };
    ereignisse.fortschritt = [this](qint64 empfangen, qint64 gesamt) {
        // A size above the limit, announced or already received, cancels the transfer. The result
        // then arrives as cancelled and is reported as "Download abgebrochen".
        if (gesamt > kHoechstens || empfangen > kHoechstens) {
            m_abruf->Abbrechen();
            return;
        }
        // An unknown total arrives as a negative number and is shown as 0.
        emit Status(QStringLiteral("%1 of %2 sent").arg(empfangen).arg(gesamt < 0 ? 0 : gesamt));
    };
    ereignisse.fertig = [this, adresse](const TAbrufErgebnis &ergebnis) {
        // The transport's final address, which may follow redirects, names the file and the
        // messages. The requested address is used when no valid final address came back.
        beenden(ergebnis.adresse.isValid() ? ergebnis.adresse : adresse, ergebnis);
    };
    m_abruf->Starten(adresse, m_zertifikate, ereignisse);
    return true;
}

void TVorlagenDownload::Abbrechen()
{
    if (Downloading())
        m_abruf->Abbrechen();   // Fertig follows at once
}

void TVorlagenDownload::melden(bool ok, const QString &meldung)
{
    // On success Status reads "Disconnected". On failure the reason itself is the status text.
    // Fertig always follows.
    emit Status(ok ? QStringLiteral("Disconnected") : meldung);
    emit Fertig(ok, meldung);
}

void TVorlagenDownload::beenden(const QUrl &adresse, const TAbrufErgebnis &ergebnis)
{
    if (ergebnis.abgebrochen) {
        melden(false, QStringLiteral("Download abgebrochen: %1").arg(adresse.toString()));
        return;
    }
    if (!ergebnis.fehler.isEmpty() || ergebnis.status != 200) {
        // A received HTTP status names the failure, for example "HTTP 404". Without any status,
        // the transport's error text is used instead.
        const QString grund = ergebnis.status > 0 ? QStringLiteral("HTTP %1").arg(ergebnis.status) : ergebnis.fehler;
        melden(false, QStringLiteral("Download fehlgeschlagen (%1): %2").arg(grund, adresse.toString()));
        return;
    }
    const QByteArray &daten = ergebnis.daten;
    // A negative announced length skips this check. With a header of 1000 bytes and 800 received,
    // the message reads "800 von 1000 Bytes".
    if (ergebnis.angekuendigt >= 0 && ergebnis.angekuendigt != daten.size()) {
        melden(false, QStringLiteral("Download unvollständig (%1 von %2 Bytes): %3")
                          .arg(daten.size())
                          .arg(ergebnis.angekuendigt)
                          .arg(adresse.toString()));
        return;
    }
    // The bytes are loaded into a throwaway report engine only to prove they are a design. Nothing
    // is written before this passes.
    report::TReportEngine pruefung;
    if (!pruefung.LoadFromBytes(daten)) {
        melden(false, QStringLiteral("Die Datei ist kein Report: %1").arg(adresse.toString()));
        return;
    }
    if (!m_ordner.isValid()) {
        melden(false, QStringLiteral("Kein temporärer Ordner für den Download: %1").arg(m_ordner.errorString()));
        return;
    }
    // The last path segment becomes the file name. An empty name, or one not ending in ".QR2" (any
    // case here), becomes "Vorlage.QR2".
    QString name = QFileInfo(adresse.path()).fileName();
    if (name.isEmpty() || !name.endsWith(QLatin1String(".QR2"), Qt::CaseInsensitive))
        name = QStringLiteral("Vorlage.QR2");
    const QString datei = QDir(m_ordner.path()).filePath(name);
    if (const TSchreibErgebnis e = DateiSchreiben(datei, daten); !e) {
        melden(false, QStringLiteral("Die geladene Vorlage konnte nicht zwischengespeichert werden.\n") + e.Text());
        return;
    }
    // The previous file is removed only after the new one was written, and only when its name
    // differs. A failed download therefore keeps the old file usable.
    if (!m_datei.isEmpty() && m_datei != datei)
        QFile::remove(m_datei);
    m_datei = datei;
    melden(true, QString());
}

} // namespace orvo
