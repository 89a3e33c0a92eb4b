/*
 * Grants the flock lock on a database's side file. Nehmen opens the side file, creating it if
 * needed, and tries a shared or exclusive lock without waiting. On success it returns an object
 * that owns the descriptor; its destructor unlocks and closes it. DatenbankInBenutzung probes by
 * taking the exclusive lock and dropping it at once.
 */
#include "platform/datenbanksperre.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvo {

TDatenbankSperre::~TDatenbankSperre()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

QString TDatenbankSperre::SperrDatei(const QString &datenbank)
{
    // E.g. /daten/kunden.db gives /daten/kunden.db.sperre.
    return datenbank + QStringLiteral(".sperre");
}

std::unique_ptr<TDatenbankSperre> TDatenbankSperre::Nehmen(const QString &datenbank, Art art, QString *fehler)
{
    const QString name = QDir::toNativeSeparators(datenbank);
    const QByteArray pfad = QFile::encodeName(SperrDatei(datenbank));
    const int fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A shared request is granted without a file (descriptor -1), so a folder where no side
        // file can be made does not stop a program opening the database; the destructor then has
        // nothing to release.
        if (art == Art::Gemeinsam)
            return std::unique_ptr<TDatenbankSperre>(new TDatenbankSperre(-1, art));
        if (fehler)
            *fehler = QStringLiteral("Die Datenbank \"%1\" kann nicht gesperrt werden: %2")
                          .arg(name, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    int rc = 0;
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK; only an interruption by a
    // signal is retried.
    do
        rc = ::flock(fd, (art == Art::Exklusiv ? LOCK_EX : LOCK_SH) | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is saved before close can overwrite it.
        const int grund = errno;
        ::close(fd);
        if (fehler) {
            // EWOULDBLOCK means someone else holds the lock: for an exclusive request some program
            // is connected, and for a shared one a tool holds it alone.
            if (grund != EWOULDBLOCK)
                *fehler = QStringLiteral("Die Datenbank \"%1\" kann nicht gesperrt werden: %2")
                              .arg(name, QString::fromLocal8Bit(std::strerror(grund)));
            else if (art == Art::Exklusiv)
                *fehler = QStringLiteral("Die Datenbank \"%1\" ist in einem anderen Programm geöffnet. "
                                         "Bitte beenden Sie zuerst alle Programme, die mit ihr arbeiten.")
                              .arg(name);
            else
                *fehler = QStringLiteral("Die Datenbank \"%1\" wird gerade von einem Datenbankwerkzeug "
                                         "bearbeitet (verkleinert, repariert oder wiederhergestellt). "
                                         "Bitte versuchen Sie es danach erneut.")
                              .arg(name);
        }
        return nullptr;
    }
    return std::unique_ptr<TDatenbankSperre>(new TDatenbankSperre(fd, art));
}

bool DatenbankInBenutzung(const QString &datenbank)
{
    // Without a side file the probe is skipped, so that checking never creates one.
    if (!QFile::exists(TDatenbankSperre::SperrDatei(datenbank)))
        return false;
    // The exclusive probe fails while any lock is held or the side file cannot be opened; on
    // success the lock is released when the temporary unique_ptr is destroyed.
    return !TDatenbankSperre::Nehmen(datenbank, TDatenbankSperre::Art::Exklusiv, nullptr);
}

} // namespace orvo
