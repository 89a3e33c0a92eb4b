#pragma once
// Designs (".QR2" files) from the maker's download pages.
//
// The pages: https://<server><path>?V=<program version>; the server is the
// setting [Internet] "Vorlagenserver" of setup.ini (default
// VorlagenServerVorgabe()). A link whose address holds ".QR2" (exactly
// this case) is a design the program takes itself.
//
// TVorlagenDownload fetches one design by HTTPS only, with the certificate
// checked. The file is taken only when the transfer completed (status 200,
// the length the server announced) and the bytes load as a design; it is
// written into a private temporary folder of the object (a new download
// replaces the previous file) and lives as long as the object. Nothing
// waits: the result comes by the signal Fertig.
//
// The request itself goes through a transport (downloadabruf.h) handed in
// by the caller: the one of the web module in the programs.
#include "shared/browser/downloadabruf.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace orvo {

inline const QString kErglistenVorlagenSeite = QStringLiteral("/Tirlanda/erglistenvorlagen/index.htm");
inline const QString kEigeneListenSeite = QStringLiteral("/Tirlanda/eigenelisten/index.htm");
// The member program's design page; it is asked for with the version
// written in double quotes, as the page expects it.
inline const QString kMgListenVorlagenSeite = QStringLiteral("/Tirlanda/mglistenvorlage/index.htm");
inline const QString kMgListenVorlagenVersion = QStringLiteral("\"1.01\"");

QString VorlagenServerVorgabe();
// [Internet] "Vorlagenserver" of the ini file (host, optionally ":port");
// the default when it is not set.
QString VorlagenServer(const QString &setupIni);
// https://<server><pfad>?V=<version>
QUrl VorlagenSeite(const QString &server, const QString &pfad, const QString &version);
// Does the address name a design the program downloads itself?
bool IstDesignAdresse(const QUrl &adresse);

class TVorlagenDownload : public QObject {
    Q_OBJECT
public:
    // Without a transport every download fails with a message.
    explicit TVorlagenDownload(std::unique_ptr<IDownloadAbruf> abruf, QObject *parent = nullptr);
    ~TVorlagenDownload() override;

    // Starts the download of one design; a running one is cancelled first.
    // False (with Fertig(false, ...)) when the address is not HTTPS or there
    // is no transport.
    bool DownloadTemplate(const QUrl &adresse);
    bool Downloading() const { return m_abruf && m_abruf->Laeuft(); }
    // Cancels a running download (Fertig(false, ...) follows).
    void Abbrechen();
    // The file of the last complete download; empty when there is none.
    QString DownloadedFile() const { return m_datei; }

    // Certificates (PEM) trusted besides the system's (a test server's own).
    void SetZusaetzlicheZertifikate(const QList<QByteArray> &zertifikate) { m_zertifikate = zertifikate; }
    const QList<QByteArray> &ZusaetzlicheZertifikate() const { return m_zertifikate; }
    // Is this certificate (PEM, the first of a server's chain) one of them?
    bool ZusaetzlichVertraut(const QByteArray &zertifikat) const;

    static QString NurHttps(const QUrl &adresse);

signals:
    // "Connected", "<received> of <total> sent", "Disconnected", or the failure.
    void Status(const QString &text);
    // The end of a download: `ok` with DownloadedFile() set, otherwise the
    // reason (DownloadedFile() keeps the previous file).
    void Fertig(bool ok, const QString &meldung);

private:
    void beenden(const QUrl &adresse, const TAbrufErgebnis &ergebnis);
    void melden(bool ok, const QString &meldung);

    std::unique_ptr<IDownloadAbruf> m_abruf;
    QList<QByteArray> m_zertifikate;
    QTemporaryDir m_ordner;
    QString m_datei;
    bool m_verbunden = false;
};

} // namespace orvo
