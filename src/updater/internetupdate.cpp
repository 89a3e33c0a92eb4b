/*
 * Runs one update of the program folder as a chain of asynchronous steps driven by network-reply
 * signals. RunUpdate checks the address, key and write access, then fetches and verifies the
 * version list and its signature. ListeGeladen plans the run from that list, and each outdated
 * file is fetched into a temporary file and checked by NaechsteDatei. Einsetzen then swaps all of
 * them in at once, with hard-link backups so it can roll back. Holen is the single transfer
 * primitive, and every path ends in Ende, which resets the run state and emits Beendet.
 */
#include "updater/internetupdate.h"

#include "platform/dateischreiber.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "updater/signatur.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace orvo {

namespace {

// 1 << 20 is 1,048,576 bytes for the list; the file limit below is 2^30, which is 1,073,741,824
// bytes.
constexpr qint64 kListeGrenze = 1 << 20;       // the version list
constexpr qint64 kSignaturGrenze = 1024;       // a signature file (64 bytes)
constexpr qint64 kDateiGrenze = qint64(1) << 30;  // a program file
// The leading dot hides these files on Unix, and Aufraeumen finds leftovers by this prefix alone.
const QString kTempPraefix = QStringLiteral(".novaport-");

// QTemporaryFile replaces the trailing X's with random characters: folder "/opt/p" and name "prog"
// give "/opt/p/.novaport-prog-XXXXXX".
QString TempMuster(const QString &ordner, const QString &name)
{
    return JoinPath(ordner, kTempPraefix + name + QStringLiteral("-XXXXXX"));
}

// This name is fixed, not random, so each file has at most one backup; Einsetzen removes any stale
// one before linking.
QString SicherungsName(const QString &ordner, const QString &name)
{
    return JoinPath(ordner, kTempPraefix + QStringLiteral("alt-") + name);
}

QString Fehlgeschlagen(const QString &name, const QString &grund)
{
    return QStringLiteral("Der Download von \"%1\" ist fehlgeschlagen: %2. Es wurde keine Datei ersetzt.")
        .arg(name, grund);
}

// Why a file could not be written into the program folder, and what to do
// (for "Der Download von ... ist fehlgeschlagen: <Grund>. Es wurde keine
// Datei ersetzt.").
QString SchreibGrund(const TSchreibErgebnis &e, const QString &ordner)
{
    const QString o = QDir::toNativeSeparators(ordner);
    switch (e.Ursache) {
    case TSchreibUrsache::DatentraegerVoll:
        return QStringLiteral("der Datenträger des Programmordners \"%1\" ist voll; schaffen Sie dort Platz und "
                              "starten Sie das Update erneut")
            .arg(o);
    case TSchreibUrsache::ZuGross:
        return QStringLiteral("die Datei ist größer, als im Programmordner \"%1\" erlaubt ist (Grenze der "
                              "Dateigröße); heben Sie die Grenze auf und starten Sie das Update erneut")
            .arg(o);
    case TSchreibUrsache::KeineBerechtigung:
        return QStringLiteral("im Programmordner \"%1\" fehlt die Schreibberechtigung; starten Sie Novaport mit "
                              "einem Benutzer, der dort schreiben darf")
            .arg(o);
    default:
        return QStringLiteral("beim Schreiben in den Programmordner \"%1\" ist ein Fehler aufgetreten (%2); prüfen "
                              "Sie den Datenträger und starten Sie das Update erneut")
            .arg(o, e.Systemtext);
    }
}

// Writes a piece of a download straight to the disk (nothing is held in a
// buffer): a full disk or a size limit fails this write.
TSchreibErgebnis Schreiben(QFileDevice &datei, const QByteArray &stueck)
{
    if (const int fehlernummer = AllesSchreiben(datei.handle(), stueck.constData(), stueck.size()))
        return SchreibFehlerAus(datei.fileName(), fehlernummer);
    return {};
}

// Writes the data of a file to the disk, so that a rename after a power cut
// names complete content.
TSchreibErgebnis AufPlatte(QFileDevice &datei)
{
    if (!datei.flush())
        return SchreibFehlerAus(datei.fileName(), EIO);
    if (::fsync(datei.handle()) != 0)
        return SchreibFehlerAus(datei.fileName(), errno);
    return {};
}

// errno is read at the moment of the call, so callers take it right after the failing system call,
// before anything else can overwrite it.
QString Systemfehler()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// A blank or missing Updateserver keeps the built-in host, and an empty key means the built-in one
// (see Schluessel).
TUpdateEinstellungen TUpdateEinstellungen::Laden(const QString &setupIni)
{
    TUpdateEinstellungen e;
    const TIniFile ini(setupIni);
    const QString host = ini.ReadString(QStringLiteral("Novaport"), QStringLiteral("Updateserver"), QString()).trimmed();
    if (!host.isEmpty())
        e.host = host;
    e.schluessel = ini.ReadString(QStringLiteral("Novaport"), QStringLiteral("Signaturschluessel"), QString()).trimmed();
    return e;
}

QString UpdateAdresse(const QString &host)
{
    // The host must start and end with a letter or digit and contain only letters, digits, dots
    // and hyphens, with an optional ":" and one to five digits. So "a-b.c:443" passes, while "a
    // b", "x/y" or "-x" give an empty result, and no scheme or path can be smuggled in.
    static const QRegularExpression gueltig(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$"));
    const QString h = host.trimmed();
    if (!gueltig.match(h).hasMatch())
        return {};
    return QStringLiteral("https://") + h + QStringLiteral("/update/");
}

TInternetUpdate::TInternetUpdate(TUpdateEinstellungen einstellungen, TUpdateUmgebung umgebung, IUserDialogs &dialoge,
                                 QObject *parent)
    : QObject(parent), m_einstellungen(std::move(einstellungen)), m_umgebung(std::move(umgebung)), m_dialoge(dialoge),
      m_netz(std::make_unique<QNetworkAccessManager>())
{
    // Redirects are followed only when they do not go from HTTPS to HTTP.
    m_netz->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_netz->setStrictTransportSecurityEnabled(true);
    // This fills the grid with the installed versions before any run.
    FillVersionGrid();
}

TInternetUpdate::~TInternetUpdate()
{
    if (m_antwort) {
        // abort() emits finished right away; disconnecting first keeps the finished handler from
        // running on an object being destroyed.
        disconnect(m_antwort, nullptr, this, nullptr);
        m_antwort->abort();
    }
}

void TInternetUpdate::FillVersionGrid()
{
    const auto installiert = InstallierteVersionen(m_umgebung.ordner);
    // When the row count is unchanged, rows are matched by index and keep their published version;
    // veraltet is recomputed. For example, installed "1.2" against published "1.3" is outdated,
    // while an empty published value never is.
    if (m_zeilen.size() != installiert.size()) {
        m_zeilen = installiert;
    } else {
        for (size_t i = 0; i < m_zeilen.size(); ++i) {
            m_zeilen[i].installiert = installiert[i].installiert;
            m_zeilen[i].veraltet = !m_zeilen[i].neueste.isEmpty() && m_zeilen[i].neueste != m_zeilen[i].installiert;
        }
    }
    emit ZeilenGeaendert();
}

int TInternetUpdate::Aufraeumen(const QString &ordner)
{
    int entfernt = 0;
    const QDir dir(ordner);
    for (const QString &name :
         dir.entryList({kTempPraefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (QFile::remove(dir.filePath(name)))
            ++entfernt;
    }
    return entfernt;
}

QByteArray TInternetUpdate::Schluessel() const
{
    // An unparsable key yields an empty array, which RunUpdate rejects before fetching anything.
    const QString text = m_einstellungen.schluessel.isEmpty() ? QString::fromLatin1(kUpdateSchluesselVorgabe)
                                                               : m_einstellungen.schluessel;
    return OeffentlicherSchluessel(text).value_or(QByteArray());
}

void TInternetUpdate::Abbrechen()
{
    if (!m_laeuft)
        return;
    // The flag is checked in the finished handler. If no transfer is active, the next transfer to
    // finish reports the cancellation.
    m_abgebrochen = true;
    if (m_antwort)
        m_antwort->abort();
}

bool TInternetUpdate::Umbenennen(const QString &von, const QString &nach) const
{
    if (m_umgebung.umbenennen)
        return m_umgebung.umbenennen(von, nach);
    // POSIX rename replaces the target in one step and sets errno on failure, which Systemfehler
    // reports.
    return ::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
}

void TInternetUpdate::Holen(const QString &name, QFileDevice *ziel, qint64 grenze, TFertig fertig)
{
    // m_adresse ends in "/update/", so name is relative to it.
    QNetworkRequest anfrage(QUrl(m_adresse + name));
    anfrage.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The bytes as they are on the server: a compressed answer would not
    // match its length header once unpacked.
    anfrage.setRawHeader("Accept-Encoding", "identity");
    // Only the default CAs plus the configured extra ones are trusted, and the peer is always
    // verified.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_umgebung.vertrauteZertifikate.isEmpty())
        ssl.addCaCertificates(m_umgebung.vertrauteZertifikate);
    anfrage.setSslConfiguration(ssl);

    // The state is shared through a shared_ptr by the timer, read and finished handlers, so it
    // outlives Holen and lives as long as the longest-held handler.
    struct TZustand {
        QByteArray daten;
        qint64 empfangen = 0;
        bool verbunden = false;
        bool zeitUeberschritten = false;
        bool zuGross = false;
        TSchreibErgebnis schreibfehler;
        bool zertifikat = false;
    };
    auto zustand = std::make_shared<TZustand>();
    QNetworkReply *antwort = m_netz->get(anfrage);
    // m_antwort is a QPointer, so it becomes null once the reply is deleted; Abbrechen and the
    // destructor only touch a live reply.
    m_antwort = antwort;

    // The timer is parented to the reply, so it is destroyed with it.
    auto *uhr = new QTimer(antwort);
    uhr->setSingleShot(true);
    uhr->setInterval(m_umgebung.zeitlimitMs);
    connect(uhr, &QTimer::timeout, antwort, [zustand, antwort] {
        zustand->zeitUeberschritten = true;
        antwort->abort();
    });
    uhr->start();

    auto verbunden = [this, zustand] {
        if (!zustand->verbunden) {
            zustand->verbunden = true;
            emit Status(QStringLiteral("Connected"));
        }
    };
    connect(antwort, &QNetworkReply::encrypted, this, verbunden);
    connect(antwort, &QNetworkReply::metaDataChanged, this, verbunden);
    connect(antwort, &QNetworkReply::sslErrors, this, [zustand](const QList<QSslError> &) {
        // ignoreSslErrors is never called, so the handshake fails. The flag only lets the finished
        // handler name the certificate as the cause.
        zustand->zertifikat = true;  // never ignored: the transfer fails
    });
    auto lesen = [this, zustand, antwort, ziel, grenze, uhr] {
        const QByteArray stueck = antwort->readAll();
        if (stueck.isEmpty())
            return;
        // Restarting on every piece makes the limit an idle limit, not a total time limit.
        uhr->start();
        // The check comes before writing, so no more than grenze bytes are kept. With grenze 1024,
        // 1000 already received and a 100-byte piece, 1100 > 1024, so the transfer aborts without
        // writing the piece.
        if (zustand->empfangen + stueck.size() > grenze) {
            zustand->zuGross = true;
            antwort->abort();
            return;
        }
        if (ziel) {
            // A failed write result tests false here; its cause is kept for SchreibGrund.
            if (TSchreibErgebnis e = Schreiben(*ziel, stueck); !e) {
                zustand->schreibfehler = std::move(e);
                antwort->abort();
                return;
            }
        } else {
            zustand->daten += stueck;
        }
        zustand->empfangen += stueck.size();
        ++m_pakete;
        emit Status(QString::number(m_pakete) + QStringLiteral(" Daten-Pakete empfangen"));
    };
    connect(antwort, &QNetworkReply::readyRead, this, lesen);
    // The handler holds its own copy of lesen; the shared state keeps both copies consistent.
    connect(antwort, &QNetworkReply::finished, this, [this, zustand, antwort, uhr, lesen, name, fertig] {
        uhr->stop();
        // The last buffered bytes are read only on success; after an abort they are dropped.
        if (antwort->error() == QNetworkReply::NoError)
            lesen();
        // deleteLater is used because the reply must not be deleted inside its own signal.
        antwort->deleteLater();
        if (m_antwort == antwort)
            m_antwort = nullptr;
        emit Status(QStringLiteral("Disconnected"));
        // A cancellation wins over any other error, so an aborted transfer is never reported as a
        // connection error.
        if (m_abgebrochen) {
            Ende(TUpdateAusgang::Abgebrochen,
                 QStringLiteral("Der Download wurde abgebrochen. Es wurde keine Datei ersetzt."));
            return;
        }
        const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant laenge = antwort->header(QNetworkRequest::ContentLengthHeader);
        QString fehler;
        // The order matters: an abort caused by the timer, the size limit or a write error also
        // shows up as a reply error, so the cause recorded in zustand is checked first. Status 0
        // means no HTTP answer arrived. If no network error was reported either, the later status
        // != 200 branch still rejects it. A Content-Length that differs from the received count
        // marks a cut transfer.
        if (zustand->zeitUeberschritten)
            fehler = QStringLiteral("Zeitüberschreitung, der Server sendet nichts mehr");
        else if (zustand->zuGross)
            fehler = QStringLiteral("die Datei ist größer als erlaubt");
        else if (!zustand->schreibfehler)
            fehler = SchreibGrund(zustand->schreibfehler, m_umgebung.ordner);
        else if (zustand->zertifikat || antwort->error() == QNetworkReply::SslHandshakeFailedError)
            fehler = QStringLiteral("das Zertifikat des Servers ist nicht gültig");
        else if (status != 0 && status != 200)
            fehler = QStringLiteral("der Server antwortet mit %1").arg(status);
        else if (antwort->error() != QNetworkReply::NoError)
            fehler = QStringLiteral("Verbindungsfehler (%1)").arg(antwort->errorString());
        else if (status != 200)
            fehler = QStringLiteral("keine gültige Antwort des Servers");
        else if (laenge.isValid() && laenge.toLongLong() != zustand->empfangen)
            fehler = QStringLiteral("die Übertragung ist unvollständig");
        if (!fehler.isEmpty())
            emit Status(QStringLiteral("Fehler beim Laden von \"%1\": %2").arg(name, fehler));
        // On failure, the callback gets the error text and whatever was collected. When ziel was
        // given, daten stays empty.
        fertig(fehler, zustand->daten);
    });
}

void TInternetUpdate::RunUpdate()
{
    // A second call during a run is ignored; the state below is reset only for a new run.
    if (m_laeuft)
        return;
    m_laeuft = true;
    m_abgebrochen = false;
    m_pakete = 0;
    m_liste.clear();
    m_plan = {};
    m_offen.clear();
    m_fertig.clear();

    // Leftovers of a killed run are removed from the program folder and, if it differs, from the
    // updater's own folder.
    Aufraeumen(m_umgebung.ordner);
    const QString eigenerOrdner = QFileInfo(m_umgebung.eigeneDatei).absolutePath();
    if (!m_umgebung.eigeneDatei.isEmpty() && QDir(eigenerOrdner) != QDir(m_umgebung.ordner))
        Aufraeumen(eigenerOrdner);

    m_adresse = UpdateAdresse(m_einstellungen.host);
    if (m_adresse.isEmpty()) {
        Ende(TUpdateAusgang::Fehler,
             QStringLiteral("Die Adresse des Update-Servers \"%1\" ist ungültig (Einstellung Updateserver im "
                            "Abschnitt [Novaport] der \"setup.ini\").")
                 .arg(m_einstellungen.host));
        return;
    }
    if (Schluessel().isEmpty()) {
        Ende(TUpdateAusgang::Fehler,
             QStringLiteral("Der Signaturschlüssel des Updates ist ungültig (Einstellung Signaturschluessel im "
                            "Abschnitt [Novaport] der \"setup.ini\"). Es wird nichts geladen."));
        return;
    }
    {
        // The probe is opened in the program folder itself and removed automatically at the end of
        // this block. It fails early, before any download, when the folder is not writable.
        QTemporaryFile probe(TempMuster(m_umgebung.ordner, QStringLiteral("probe")));
        if (!probe.open()) {
            Ende(TUpdateAusgang::Fehler,
                 QStringLiteral("In den Programmordner \"%1\" kann nicht geschrieben werden (zum Beispiel bei einer "
                                "Installation für alle Benutzer). Bitte starten Sie Novaport mit einem Benutzer, der "
                                "dort schreiben darf. Es wird nichts geladen.")
                     .arg(QDir::toNativeSeparators(m_umgebung.ordner)));
            return;
        }
    }

    // Each step is started from the previous step's callback: list, then its signature, then
    // verification, then planning. Nothing is planned from an unverified list.
    Holen(kVersionsliste, nullptr, kListeGrenze, [this](const QString &fehler, const QByteArray &liste) {
        if (!fehler.isEmpty()) {
            Ende(TUpdateAusgang::Fehler,
                 QStringLiteral("Die Versionsliste \"%1\" konnte nicht geladen werden: %2.").arg(kVersionsliste, fehler));
            return;
        }
        m_liste = liste;
        const QString sig = kVersionsliste + QStringLiteral(".sig");
        Holen(sig, nullptr, kSignaturGrenze, [this, sig](const QString &fehler2, const QByteArray &signatur) {
            if (!fehler2.isEmpty()) {
                Ende(TUpdateAusgang::Fehler,
                     QStringLiteral("Die Signatur \"%1\" der Versionsliste konnte nicht geladen werden: %2. "
                                    "Es wird nichts geladen.")
                         .arg(sig, fehler2));
                return;
            }
            // The signature covers the exact list bytes kept in m_liste.
            if (!DatenPruefen(Schluessel(), kVersionsliste, m_liste, signatur)) {
                Ende(TUpdateAusgang::Fehler,
                     QStringLiteral("Die Versionsliste \"%1\" ist nicht gültig signiert. Es wird nichts geladen.")
                         .arg(kVersionsliste));
                return;
            }
            ListeGeladen();
        });
    });
}

void TInternetUpdate::ListeGeladen()
{
    m_plan = UpdatePlanen(m_liste, InstallierteVersionen(m_umgebung.ordner), m_umgebung.eigeneVersion);
    // A planning error ends the run here, so the Fehler case in the switch below only exists to
    // cover every enum value.
    if (m_plan.art == TUpdatePlan::Art::Fehler) {
        Ende(TUpdateAusgang::Fehler, m_plan.fehler);
        return;
    }
    m_zeilen = m_plan.zeilen;
    emit ZeilenGeaendert();

    switch (m_plan.art) {
    case TUpdatePlan::Art::SelbstUpdate:
        // A self-update is done before any other file, and only with the user's consent.
        if (m_dialoge.MessageDlg(QStringLiteral("Zur Durchführung des Internetupdate muß diese Programm einmalig neu "
                                                "vom Internet geladen werden. (ca. 2min)"),
                                 MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok) {
            Ende(TUpdateAusgang::Abgebrochen);
            return;
        }
        SelbstUpdateLaden();
        return;
    case TUpdatePlan::Art::Aktuell:
        emit Status(QStringLiteral("Alle Programme sind auf dem neuesten Stand."));
        Ende(TUpdateAusgang::Aktuell);
        return;
    case TUpdatePlan::Art::Update:
        break;
    case TUpdatePlan::Art::Fehler:
        return;
    }

    if (m_dialoge.MessageDlg(QStringLiteral("Es stehen aktuelle Versionen bereit (%1kB)\nDownload starten?")
                                 .arg(m_plan.gesamtKb),
                             MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok) {
        Ende(TUpdateAusgang::Abgebrochen);
        return;
    }
    m_dialoge.MessageDlg(QStringLiteral("Achtung! Unterbrechen Sie den Download nicht"), MsgType::Warning, mbOK);
    // Outdated rows are queued by index in grid order, and NaechsteDatei takes them from the
    // front.
    for (size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].veraltet)
            m_offen.push_back(i);
    NaechsteDatei();
}

QString TInternetUpdate::DownloadPruefen(const QString &name, QTemporaryFile &datei, const QByteArray &signatur,
                                         const QString &version, const QString &ziel)
{
    // The data is flushed and synced first, so the signature and version are checked on the bytes
    // that are really on disk.
    if (const TSchreibErgebnis e = AufPlatte(datei); !e)
        return Fehlgeschlagen(name, SchreibGrund(e, QFileInfo(ziel).absolutePath()));
    if (!DateiPruefen(Schluessel(), name, datei.fileName(), signatur))
        return QStringLiteral("Die Datei \"%1\" ist nicht gültig signiert. Es wurde keine Datei ersetzt.").arg(name);
    const QString geladen = Programmversion(datei.fileName());
    if (geladen != version)
        return QStringLiteral("Die Datei \"%1\" trägt die Version \"%2\", angekündigt ist \"%3\". Es wurde keine "
                              "Datei ersetzt.")
            .arg(name, geladen, version);
    // The new file gets the modes of the one it replaces (a new program
    // file: read and execute for all, write for the owner).
    const QFileInfo alt(ziel);
    // With no old file, the default is rwxr-xr-x.
    const QFile::Permissions rechte =
        alt.exists() ? QFile::permissions(ziel)
                     : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                           QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (!datei.setPermissions(rechte))
        return Fehlgeschlagen(name, QStringLiteral("die Rechte der Datei konnten nicht gesetzt werden"));
    // An empty string means the file passed every check.
    return {};
}

void TInternetUpdate::NaechsteDatei()
{
    if (m_offen.empty()) {
        Einsetzen();
        return;
    }
    // The row is copied, not referenced, because the callbacks below outlive this call.
    const TUpdateZeile zeile = m_zeilen[m_offen.front()];
    m_offen.erase(m_offen.begin());
    const QString ziel = JoinPath(m_umgebung.ordner, zeile.datei);
    // The temporary file lies in the program folder itself, so the later rename stays on one
    // filesystem and replaces the target in one step.
    m_aktuell = std::make_unique<QTemporaryFile>(TempMuster(m_umgebung.ordner, zeile.datei));
    if (!m_aktuell->open()) {
        Ende(TUpdateAusgang::Fehler, Fehlgeschlagen(zeile.datei, QStringLiteral("keine temporäre Datei im Programmordner")));
        return;
    }
    Holen(zeile.datei, m_aktuell.get(), kDateiGrenze, [this, zeile, ziel](const QString &fehler, const QByteArray &) {
        if (!fehler.isEmpty()) {
            Ende(TUpdateAusgang::Fehler, Fehlgeschlagen(zeile.datei, fehler));
            return;
        }
        const QString sig = zeile.datei + QStringLiteral(".sig");
        Holen(sig, nullptr, kSignaturGrenze, [this, zeile, ziel, sig](const QString &fehler2, const QByteArray &signatur) {
            if (!fehler2.isEmpty()) {
                Ende(TUpdateAusgang::Fehler,
                     Fehlgeschlagen(zeile.datei, QStringLiteral("die Signatur \"%1\" fehlt (%2)").arg(sig, fehler2)));
                return;
            }
            const QString pruefung = DownloadPruefen(zeile.datei, *m_aktuell, signatur, zeile.neueste, ziel);
            if (!pruefung.isEmpty()) {
                Ende(TUpdateAusgang::Fehler, pruefung);
                return;
            }
            // Ownership of the checked temporary file moves into m_fertig, leaving m_aktuell empty
            // for the next file. NaechsteDatei is reached again only from this callback, so files
            // are fetched one at a time.
            m_fertig.push_back({zeile.datei, ziel, std::move(m_aktuell)});
            NaechsteDatei();
        });
    });
}

void TInternetUpdate::Einsetzen()
{
    // The old files stay reachable under a second name until every new one
    // is in place.
    std::vector<QString> sicherungen(m_fertig.size());
    // Phase one makes a hard link to each existing target. New files (no target yet) keep an empty
    // backup entry, which rollback uses to tell them apart.
    for (size_t i = 0; i < m_fertig.size(); ++i) {
        const QString &ziel = m_fertig[i].ziel;
        if (!QFileInfo::exists(ziel))
            continue;
        const QString sicherung = SicherungsName(m_umgebung.ordner, m_fertig[i].name);
        // link() fails when the name exists, so a stale backup is removed first.
        QFile::remove(sicherung);
        if (::link(QFile::encodeName(ziel).constData(), QFile::encodeName(sicherung).constData()) != 0) {
            // The error text is taken before the cleanup calls can change errno. On this path
            // nothing has been renamed, so removing the backups made so far restores the starting
            // state.
            const QString grund = Systemfehler();
            for (const QString &s : sicherungen)
                if (!s.isEmpty())
                    QFile::remove(s);
            Ende(TUpdateAusgang::Fehler,
                 QStringLiteral("\"%1\" konnte nicht ersetzt werden (%2). Es wurde keine Datei ersetzt.")
                     .arg(m_fertig[i].name, grund));
            return;
        }
        sicherungen[i] = sicherung;
    }
    // Phase two renames each new file over its target in order. A failure at index i rolls back
    // indices 0 to i-1.
    for (size_t i = 0; i < m_fertig.size(); ++i) {
        TFertigeDatei &f = m_fertig[i];
        if (Umbenennen(f.datei->fileName(), f.ziel)) {
            // The file now lives under its target name, so auto-removal is switched off and
            // destroying the QTemporaryFile object leaves it alone.
            f.datei->setAutoRemove(false);
            continue;
        }
        const QString grund = Systemfehler();
        // Back to the old files. One that cannot be put back keeps its
        // second name, so that it is not lost, and is named to the user.
        QStringList nichtZurueck;
        // A file with no backup was new and is unlinked. Otherwise the backup is renamed back over
        // the target, and its entry is cleared so the cleanup below does not delete the restored
        // file.
        for (size_t j = 0; j < i; ++j) {
            const QString &ziel = m_fertig[j].ziel;
            if (sicherungen[j].isEmpty()) {
                if (::unlink(QFile::encodeName(ziel).constData()) != 0) {
                    const QString warum = Systemfehler();
                    nichtZurueck << QStringLiteral("\"%1\" ist neu hinzugekommen und konnte nicht wieder entfernt "
                                                   "werden (%2).")
                                        .arg(m_fertig[j].name, warum);
                }
            } else if (Umbenennen(sicherungen[j], ziel)) {
                sicherungen[j].clear();
            } else {
                const QString warum = Systemfehler();
                nichtZurueck << QStringLiteral("\"%1\" ist bereits durch die neue Version ersetzt; die bisherige "
                                               "Version konnte nicht zurückgeholt werden (%2) und liegt als \"%3\" "
                                               "im Programmordner.")
                                    .arg(m_fertig[j].name, warum, QFileInfo(sicherungen[j]).fileName());
                // A backup that could not be restored is kept under its backup name and reported
                // to the user.
                sicherungen[j].clear();   // kept
            }
        }
        // The remaining backups are hard links to originals still in place (indices i and later),
        // so removing them loses nothing.
        for (const QString &s : sicherungen)
            if (!s.isEmpty())
                QFile::remove(s);
        // If every file was put back, the folder is as before and the message says so. Otherwise
        // the grid is refreshed to show the mixed versions.
        if (nichtZurueck.isEmpty()) {
            Ende(TUpdateAusgang::Fehler,
                 QStringLiteral("\"%1\" konnte nicht ersetzt werden (%2). Es wurde keine Datei ersetzt.")
                     .arg(f.name, grund));
        } else {
            OrdnerAufPlatte(m_umgebung.ordner);
            FillVersionGrid();
            Ende(TUpdateAusgang::Fehler,
                 QStringLiteral("\"%1\" konnte nicht ersetzt werden (%2). Nicht alle bisherigen Dateien konnten "
                                "zurückgeholt werden:\n%3\nDie Programme im Ordner \"%4\" haben jetzt "
                                "unterschiedliche Stände. Beheben Sie die Ursache und starten Sie das Update erneut, "
                                "damit alle Programme auf den neuesten Stand kommen.")
                     .arg(f.name, grund, nichtZurueck.join(u'\n'), QDir::toNativeSeparators(m_umgebung.ordner)));
        }
        return;
    }
    for (const QString &s : sicherungen)
        if (!s.isEmpty())
            QFile::remove(s);
    OrdnerAufPlatte(m_umgebung.ordner);
    // Clearing destroys the QTemporaryFile objects; auto-removal is already off for each of them.
    m_fertig.clear();
    FillVersionGrid();
    Ende(TUpdateAusgang::Erfolg, QStringLiteral("Download ist erfolgreich beendet"));
}

void TInternetUpdate::SelbstUpdateLaden()
{
    m_pakete = 0;
    // The temporary file goes next to the running updater, so the rename over it stays on one
    // filesystem.
    const QString ordner = QFileInfo(m_umgebung.eigeneDatei).absolutePath();
    m_aktuell = std::make_unique<QTemporaryFile>(TempMuster(ordner, kUpdaterDatei));
    if (!m_aktuell->open()) {
        Ende(TUpdateAusgang::Fehler, Fehlgeschlagen(kUpdaterDatei, QStringLiteral("keine temporäre Datei im Programmordner")));
        return;
    }
    Holen(kUpdaterDatei, m_aktuell.get(), kDateiGrenze, [this](const QString &fehler, const QByteArray &) {
        if (!fehler.isEmpty()) {
            Ende(TUpdateAusgang::Fehler, Fehlgeschlagen(kUpdaterDatei, fehler));
            return;
        }
        const QString sig = kUpdaterDatei + QStringLiteral(".sig");
        Holen(sig, nullptr, kSignaturGrenze, [this, sig](const QString &fehler2, const QByteArray &signatur) {
            if (!fehler2.isEmpty()) {
                Ende(TUpdateAusgang::Fehler,
                     Fehlgeschlagen(kUpdaterDatei, QStringLiteral("die Signatur \"%1\" fehlt (%2)").arg(sig, fehler2)));
                return;
            }
            SelbstUpdateEinsetzen(signatur);
        });
    });
}

void TInternetUpdate::SelbstUpdateEinsetzen(const QByteArray &signatur)
{
    const QString &eigene = m_umgebung.eigeneDatei;
    // The file is checked against the updater version announced in the plan.
    const QString pruefung = DownloadPruefen(kUpdaterDatei, *m_aktuell, signatur, m_plan.updaterVersion, eigene);
    if (!pruefung.isEmpty()) {
        Ende(TUpdateAusgang::Fehler, pruefung);
        return;
    }
    // A running program file is replaced by a rename; this process keeps
    // its old file until it ends.
    if (!Umbenennen(m_aktuell->fileName(), eigene)) {
        Ende(TUpdateAusgang::Fehler, QStringLiteral("Novaport konnte nicht ersetzt werden (%1). Es wurde keine Datei "
                                                    "ersetzt.")
                                         .arg(Systemfehler()));
        return;
    }
    // Resetting destroys the object without removing the file, since it now is the updater.
    m_aktuell->setAutoRemove(false);
    m_aktuell.reset();
    OrdnerAufPlatte(QFileInfo(eigene).absolutePath());
    FillVersionGrid();
    // A missing or failing start hook still ends as SelbstUpdate, because the new file is already
    // in place; only the message differs.
    if (!m_umgebung.starten || !m_umgebung.starten(eigene)) {
        Ende(TUpdateAusgang::SelbstUpdate,
             QStringLiteral("Die neue Version von Novaport ist installiert, konnte aber nicht gestartet werden. "
                            "Bitte starten Sie Novaport neu."));
        return;
    }
    Ende(TUpdateAusgang::SelbstUpdate);
}

void TInternetUpdate::Ende(TUpdateAusgang ausgang, const QString &meldung)
{
    // This guard makes Ende run at most once per run, even if several callbacks reach it.
    if (!m_laeuft)
        return;
    m_laeuft = false;
    m_offen.clear();
    m_fertig.clear();  // removes the temporary files
    m_aktuell.reset();
    if (!meldung.isEmpty()) {
        // A self-update message also appears as an error, because it is only given when the new
        // version could not be started.
        const bool fehler = ausgang == TUpdateAusgang::Fehler || ausgang == TUpdateAusgang::Abgebrochen ||
                            ausgang == TUpdateAusgang::SelbstUpdate;
        m_dialoge.MessageDlg(meldung, fehler ? MsgType::Error : MsgType::Information);
    }
    // Beendet is emitted last, so listeners already see Laeuft() return false.
    emit Beendet(ausgang);
}

} // namespace orvo
