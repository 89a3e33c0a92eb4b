/*
 * Writes files atomically by way of a temporary file beside the target. TDateiSchreiber::Oeffnen
 * creates a hidden, uniquely named file in the target's folder, and writeData passes every byte
 * straight to its descriptor through AllesSchreiben. Bereitstellen then flushes and closes that
 * file, and Einsetzen renames it over the target and syncs the folder. Every failing system call
 * hands its errno to scheitern, which keeps only the first cause in m_ergebnis. Verwerfen closes
 * the descriptor and unlinks the temporary file; the destructor and Oeffnen also call it.
 * DateiSchreiben and DateiKopieren drive this sequence for a whole buffer and for a file read in
 * pieces.
 */
#include "platform/dateischreiber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvo {

namespace {

// Maps an errno to the cause that chooses the user text in Grund. Zero, which names no error, and
// every unlisted number fall to Sonstige. EDQUOT counts as a full disk only where the platform
// defines it.
TSchreibUrsache UrsacheAus(int fehlernummer)
{
    switch (fehlernummer) {
    case 0:
        return TSchreibUrsache::Sonstige;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return TSchreibUrsache::DatentraegerVoll;
    case EFBIG:
        return TSchreibUrsache::ZuGross;
    case EACCES:
    case EPERM:
    case EROFS:
        return TSchreibUrsache::KeineBerechtigung;
    case ENOENT:
    case ENOTDIR:
        return TSchreibUrsache::OrdnerFehlt;
    default:
        return TSchreibUrsache::Sonstige;
    }
}

QByteArray Nativ(const QString &pfad)
{
    return QFile::encodeName(pfad);
}

// The file a path stands for: a link is followed to the file it names, so
// that the link stays a link.
QString Ziel(const QString &pfad)
{
    const QFileInfo info(pfad);
    // A path that is not a link, even one that does not exist yet, is only made absolute, so the
    // later rename lands in the folder the caller named.
    if (!info.isSymLink())
        return QFileInfo(pfad).absoluteFilePath();
    const QString echt = info.canonicalFilePath();
    // canonicalFilePath is empty when the link points nowhere that exists; the link's own target
    // is then used, so the file is created where the link points.
    return echt.isEmpty() ? info.symLinkTarget() : echt;
}

} // namespace

int AllesSchreiben(int fd, const char *daten, qint64 laenge)
{
    qint64 geschrieben = 0;
    while (geschrieben < laenge) {
        const ssize_t n = ::write(fd, daten + geschrieben, size_t(laenge - geschrieben));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno ? errno : EIO;
        // A write that takes no byte and names no error would loop forever, so it is reported as a
        // full disk.
        if (n == 0)
            return ENOSPC;
        geschrieben += n;
    }
    return 0;
}

void OrdnerAufPlatte(const QString &ordner)
{
    // A folder that cannot be opened or synced is passed over; the result of the write does not
    // depend on this step.
    const int fd = ::open(Nativ(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

TSchreibErgebnis SchreibFehlerAus(const QString &pfad, int fehlernummer)
{
    TSchreibErgebnis e;
    e.Ursache = UrsacheAus(fehlernummer);
    e.Pfad = pfad;
    e.Fehlernummer = fehlernummer;
    // Systemtext stays empty for 0, and Grund then shows "unbekannte Ursache".
    e.Systemtext = fehlernummer ? QString::fromLocal8Bit(std::strerror(fehlernummer)) : QString();
    return e;
}

QString TSchreibErgebnis::Grund(TSpeicherort ort) const
{
    // Waehlbar means the user may pick another location, so each text offers that as well; for any
    // other location the advice names only what can be done in place.
    const bool waehlbar = ort == TSpeicherort::Waehlbar;
    switch (Ursache) {
    case TSchreibUrsache::Keine:
        return {};
    case TSchreibUrsache::DatentraegerVoll:
        return waehlbar ? QStringLiteral("Der Datenträger ist voll. Schaffen Sie dort Platz oder wählen Sie einen "
                                         "anderen Speicherort und speichern Sie dann erneut.")
                        : QStringLiteral("Der Datenträger ist voll. Schaffen Sie dort Platz und speichern Sie dann "
                                         "erneut.");
    case TSchreibUrsache::ZuGross:
        return waehlbar ? QStringLiteral("Die Datei ist größer, als an diesem Speicherort erlaubt ist. Wählen Sie "
                                         "einen anderen Speicherort und speichern Sie dann erneut.")
                        : QStringLiteral("Die Datei ist größer, als an diesem Speicherort erlaubt ist. Lassen Sie "
                                         "die Grenze für die Dateigröße aufheben und speichern Sie dann erneut.");
    case TSchreibUrsache::KeineBerechtigung:
        return waehlbar ? QStringLiteral("Es fehlt die Schreibberechtigung für diesen Ordner oder diese Datei, oder "
                                         "der Datenträger ist schreibgeschützt. Wählen Sie einen anderen "
                                         "Speicherort oder lassen Sie sich die Berechtigung geben und speichern Sie "
                                         "dann erneut.")
                        : QStringLiteral("Es fehlt die Schreibberechtigung für diesen Ordner oder diese Datei, oder "
                                         "der Datenträger ist schreibgeschützt. Lassen Sie sich die Berechtigung "
                                         "geben und speichern Sie dann erneut.");
    case TSchreibUrsache::OrdnerFehlt:
        return (waehlbar ? QStringLiteral("Der Ordner \"%1\" existiert nicht. Legen Sie ihn an oder wählen Sie "
                                          "einen anderen Speicherort und speichern Sie dann erneut.")
                         : QStringLiteral("Der Ordner \"%1\" existiert nicht. Legen Sie ihn an und speichern Sie "
                                          "dann erneut."))
            .arg(QDir::toNativeSeparators(QFileInfo(Pfad).absolutePath()));
    case TSchreibUrsache::Sonstige:
        break;
    }
    return (waehlbar ? QStringLiteral("Beim Schreiben auf den Datenträger ist ein Fehler aufgetreten (%1). Prüfen "
                                      "Sie den Datenträger oder wählen Sie einen anderen Speicherort und speichern "
                                      "Sie dann erneut.")
                     : QStringLiteral("Beim Schreiben auf den Datenträger ist ein Fehler aufgetreten (%1). Prüfen "
                                      "Sie den Datenträger und speichern Sie dann erneut."))
        .arg(Systemtext.isEmpty() ? QStringLiteral("unbekannte Ursache") : Systemtext);
}

QString TSchreibErgebnis::Text(TSpeicherort ort) const
{
    if (Ok())
        return {};
    // The full message wraps Grund with the file name and the note that an existing file was left
    // alone.
    return QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden. %2 Eine bereits vorhandene Datei "
                          "dieses Namens bleibt unverändert.")
        .arg(QDir::toNativeSeparators(Pfad), Grund(ort));
}

// The link is resolved once here; Oeffnen, Einsetzen and every error text use this path.
TDateiSchreiber::TDateiSchreiber(QString pfad) : m_pfad(Ziel(pfad))
{
    m_ergebnis.Pfad = m_pfad;
}

TDateiSchreiber::~TDateiSchreiber()
{
    Verwerfen();
}

void TDateiSchreiber::scheitern(int fehlernummer)
{
    if (!m_ergebnis.Ok())
        return;   // the first failure is the cause
    // An errno of 0 is recorded as EIO, so the result never reads as success after a call failed.
    m_ergebnis = SchreibFehlerAus(m_pfad, fehlernummer ? fehlernummer : EIO);
    setErrorString(m_ergebnis.Text());
}

bool TDateiSchreiber::Oeffnen()
{
    // Drops any unfinished new file and resets the result, so the same writer can be opened again.
    Verwerfen();
    m_ergebnis = TSchreibErgebnis{};
    m_ergebnis.Pfad = m_pfad;
    const QFileInfo ziel(m_pfad);
    const QByteArray zielNativ = Nativ(m_pfad);
    struct stat alt {};
    // stat fails for a target that does not exist yet; no rights are then checked or copied.
    const bool vorhanden = ::stat(zielNativ.constData(), &alt) == 0;
    // A file that may not be written is not replaced behind its back.
    if (vorhanden && (S_ISDIR(alt.st_mode) || ::access(zielNativ.constData(), W_OK) != 0)) {
        // EISDIR is mapped to Sonstige by UrsacheAus, while a refused access keeps its own errno,
        // e.g. EACCES.
        scheitern(S_ISDIR(alt.st_mode) ? EISDIR : errno);
        return false;
    }
    for (int versuch = 0; versuch < 100; ++versuch) {
        // A dot, the target's name, ".neu-" and up to six hex digits of 24 random bits, e.g.
        // ".bericht.pdf.neu-3fa9c1", in the target's own folder, so the final rename stays inside
        // one file system.
        const QString temp = ziel.absolutePath() + QStringLiteral("/.") + ziel.fileName() + QStringLiteral(".neu-") +
                             QString::number(QRandomGenerator::global()->generate() & 0xffffff, 16);
        // O_EXCL refuses a name that already exists rather than reusing that file; EEXIST retries
        // with a new suffix, at most 100 times.
        m_fd = ::open(Nativ(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temp = temp;
            break;
        }
        if (errno != EEXIST) {
            scheitern(errno);
            return false;
        }
    }
    // All 100 random names were already taken.
    if (m_fd < 0) {
        scheitern(EEXIST);
        return false;
    }
    if (vorhanden)
        (void)::fchmod(m_fd, alt.st_mode & 07777);   // keeps the former file's rights where we may
    // Unbuffered makes each QIODevice::write reach writeData at once.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 TDateiSchreiber::readData(char *, qint64)
{
    return -1;
}

qint64 TDateiSchreiber::writeData(const char *data, qint64 len)
{
    // After the first failure every later write is refused, so a file with a gap in it can never
    // be finished.
    if (m_fd < 0 || !m_ergebnis.Ok())
        return -1;
    if (const int fehlernummer = AllesSchreiben(m_fd, data, len)) {
        scheitern(fehlernummer);
        return -1;
    }
    return len;
}

bool TDateiSchreiber::Abschliessen()
{
    return Bereitstellen() && Einsetzen();
}

bool TDateiSchreiber::Bereitstellen()
{
    // A second call after success returns true without touching the already closed descriptor.
    if (m_bereit)
        return true;
    // Without an open file (Oeffnen failed or was not called) the result gets EBADF, unless it
    // already holds a cause.
    if (m_fd < 0) {
        if (m_ergebnis.Ok())
            scheitern(EBADF);
        return false;
    }
    // fsync is skipped after an earlier failure, but the descriptor is closed in every case, and a
    // failing close is recorded too.
    if (m_ergebnis.Ok() && ::fsync(m_fd) != 0)
        scheitern(errno);
    if (::close(m_fd) != 0)
        scheitern(errno);
    m_fd = -1;
    // Closing the device side as well makes every further write call fail.
    QIODevice::close();
    if (!m_ergebnis.Ok()) {
        Verwerfen();
        return false;
    }
    m_bereit = true;
    return true;
}

bool TDateiSchreiber::Einsetzen()
{
    if (!m_bereit && !Bereitstellen())
        return false;
    // rename replaces the target in one step; on failure the errno is recorded and the closed new
    // file is removed.
    if (::rename(Nativ(m_temp).constData(), Nativ(m_pfad).constData()) != 0) {
        scheitern(errno);
        Verwerfen();
        return false;
    }
    m_temp.clear();
    m_bereit = false;
    // The folder is synced only after a successful rename, so that its new entry reaches the disk.
    OrdnerAufPlatte(QFileInfo(m_pfad).absolutePath());
    return true;
}

void TDateiSchreiber::Verwerfen()
{
    // Each step checks its own state, so further calls, including the destructor's after a
    // finished write, change nothing.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(Nativ(m_temp).constData());
        m_temp.clear();
    }
    m_bereit = false;
    if (isOpen())
        QIODevice::close();
}

TSchreibErgebnis DateiSchreiben(const QString &pfad, const QByteArray &daten)
{
    TDateiSchreiber datei(pfad);
    if (!datei.Oeffnen())
        return datei.Ergebnis();
    // The return value is not checked: a failed write has already set the result, and Abschliessen
    // then fails without renaming.
    datei.write(daten);
    datei.Abschliessen();
    return datei.Ergebnis();
}

bool DateiSchreiben(const QString &pfad, const QByteArray &daten, QString *fehler)
{
    const TSchreibErgebnis e = DateiSchreiben(pfad, daten);
    if (!e && fehler)
        *fehler = e.Text();
    return e.Ok();
}

TSchreibErgebnis DateiKopieren(const QString &quelle, const QString &ziel)
{
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly)) {
        // A source that cannot be opened is reported for the target path with cause Sonstige and a
        // text naming the source; Fehlernummer is ENOENT.
        TSchreibErgebnis e = SchreibFehlerAus(ziel, ENOENT);
        e.Ursache = TSchreibUrsache::Sonstige;
        e.Systemtext = QStringLiteral("die Datei \"%1\" kann nicht gelesen werden").arg(quelle);
        return e;
    }
    TDateiSchreiber aus(ziel);
    if (!aus.Oeffnen())
        return aus.Ergebnis();
    while (!ein.atEnd()) {
        // Reads at most 65536 bytes per step.
        const QByteArray stueck = ein.read(1 << 16);
        // An empty piece together with a read error removes the new file and puts the read error's
        // text into Systemtext; the target is untouched.
        if (stueck.isEmpty() && ein.error() != QFileDevice::NoError) {
            aus.Verwerfen();
            TSchreibErgebnis e = SchreibFehlerAus(ziel, EIO);
            e.Systemtext = ein.errorString();
            return e;
        }
        // A short write has already recorded its failure in aus, so the loop stops and
        // Abschliessen reports that failure.
        if (aus.write(stueck) != stueck.size())
            break;
    }
    aus.Abschliessen();
    return aus.Ergebnis();
}

} // namespace orvo
