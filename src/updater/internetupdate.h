#pragma once
// The update run of Novaport: fetches the signed version list from the
// update server over HTTPS, compares it with the installed program files and
// brings the outdated ones (or first the updater itself) up to date.
//
// Nothing installed is touched until every outdated file is complete and its
// signature and version are checked: each file is fetched into a temporary
// file in the program folder, and only when all are good are they renamed
// into place, the old files kept until the new ones stand (a failure while
// renaming puts the old ones back). Renaming leaves a running program
// running. A failed, timed-out or cancelled transfer replaces nothing and
// removes its temporary files; files left by a run that was killed are
// removed by the next run.
//
// The run is driven by the event loop (signals of the network replies): it
// never waits in a loop of its own, and Abbrechen() stops it at any time.
#include "platform/dialogs.h"
#include "updater/versionsliste.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFileDevice;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;
class QTimer;

namespace orvo {

inline const QString kUpdateHostVorgabe = QStringLiteral("update.pelvane.de");

// The settings of the updater, section [Novaport] of "setup.ini": the host
// of the update server (`Updateserver`, may carry a port) and the public key
// that downloads must be signed with (`Signaturschluessel`, base64).
struct TUpdateEinstellungen {
    QString host = kUpdateHostVorgabe;
    QString schluessel;  // empty: the built-in key

    static TUpdateEinstellungen Laden(const QString &setupIni);
};

// "https://" + host + "/update/"; empty when the host is no plain host name
// (with an optional port).
QString UpdateAdresse(const QString &host);

// What a run works on.
struct TUpdateUmgebung {
    QString ordner;         // the program folder (the updater's own folder)
    QString eigeneDatei;    // the running updater's file
    QString eigeneVersion;  // its stamped version "major.minor.release.build"
    // Certificates trusted besides the system's (a test's own authority).
    QList<QSslCertificate> vertrauteZertifikate;
    int zeitlimitMs = 30000;  // a transfer that receives nothing for so long fails
    // Starts the new updater after its self-update; false when it could not.
    std::function<bool(const QString &programm)> starten;
    // Renames a file over another (empty: the system's rename); false with
    // errno set when it failed. Tests make single renames fail with it.
    std::function<bool(const QString &von, const QString &nach)> umbenennen;
};

enum class TUpdateAusgang {
    Aktuell,       // nothing to do
    Erfolg,        // every outdated file replaced
    Abgebrochen,   // the user declined or cancelled; nothing replaced
    Fehler,        // reported; nothing replaced
    SelbstUpdate   // the new updater is in place (and started): this one ends
};

class TInternetUpdate : public QObject {
    Q_OBJECT
public:
    TInternetUpdate(TUpdateEinstellungen einstellungen, TUpdateUmgebung umgebung, IUserDialogs &dialoge,
                    QObject *parent = nullptr);
    ~TInternetUpdate() override;

    // The grid rows.
    const std::vector<TUpdateZeile> &Zeilen() const { return m_zeilen; }
    // Reads the installed versions anew (the published columns stay).
    void FillVersionGrid();
    // Starts a run; its end is signalled by Beendet.
    void RunUpdate();
    void Abbrechen();
    bool Laeuft() const { return m_laeuft; }

    // Removes what a killed run left in a folder (temporary files of the
    // updater); returns how many were removed.
    static int Aufraeumen(const QString &ordner);

signals:
    void Status(const QString &text);
    void ZeilenGeaendert();
    void Beendet(orvo::TUpdateAusgang ausgang);

private:
    using TFertig = std::function<void(const QString &fehler, const QByteArray &daten)>;

    // Fetches a file of the server into `ziel` (into `daten` of the
    // callback when null); `grenze` bytes at most. Every piece is written to
    // the disk at once and checked.
    void Holen(const QString &name, QFileDevice *ziel, qint64 grenze, TFertig fertig);
    bool Umbenennen(const QString &von, const QString &nach) const;
    void ListeGeladen();
    void SelbstUpdateLaden();
    void SelbstUpdateEinsetzen(const QByteArray &signatur);
    void NaechsteDatei();
    void Einsetzen();
    void Ende(TUpdateAusgang ausgang, const QString &meldung = {});
    QString DownloadPruefen(const QString &name, QTemporaryFile &datei, const QByteArray &signatur,
                            const QString &version, const QString &ziel);
    QByteArray Schluessel() const;

    TUpdateEinstellungen m_einstellungen;
    TUpdateUmgebung m_umgebung;
    IUserDialogs &m_dialoge;
    std::unique_ptr<QNetworkAccessManager> m_netz;
    std::vector<TUpdateZeile> m_zeilen;
    QString m_adresse;
    bool m_laeuft = false;
    bool m_abgebrochen = false;
    int m_pakete = 0;
    QPointer<QNetworkReply> m_antwort;

    // State of the current run.
    QByteArray m_liste;
    TUpdatePlan m_plan;
    std::vector<size_t> m_offen;  // rows still to fetch
    struct TFertigeDatei {
        QString name;
        QString ziel;
        std::unique_ptr<QTemporaryFile> datei;
    };
    std::vector<TFertigeDatei> m_fertig;
    std::unique_ptr<QTemporaryFile> m_aktuell;
};

} // namespace orvo
