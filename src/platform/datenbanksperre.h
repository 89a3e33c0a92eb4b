#pragma once
// Who works in a database file. A program that opens a database holds a
// shared lock on the side file "<database>.sperre" as long as it is
// connected; the database tools take the lock alone while they compact,
// repair or restore the file and refuse when a program holds it. The locks
// are advisory locks of the operating system (flock): they end with the
// process, so a crashed program leaves none behind.
#include <QString>

#include <memory>

namespace orvo {

class TDatenbankSperre {
public:
    enum class Art { Gemeinsam, Exklusiv };

    ~TDatenbankSperre();
    TDatenbankSperre(const TDatenbankSperre &) = delete;
    TDatenbankSperre &operator=(const TDatenbankSperre &) = delete;

    // Takes the lock of the database at `datenbank` without waiting.
    // Shared: refused only while a tool holds it alone (a folder where no
    // side file can be made gives a lock that guards nothing). Alone:
    // refused while any connection of any program holds it, or when the
    // side file cannot be made. nullptr with a German text in `fehler`.
    static std::unique_ptr<TDatenbankSperre> Nehmen(const QString &datenbank, Art art, QString *fehler);

    // The side file of a database.
    static QString SperrDatei(const QString &datenbank);

    Art Sperrart() const { return m_art; }

private:
    TDatenbankSperre(int fd, Art art) : m_fd(fd), m_art(art) {}
    int m_fd = -1;
    Art m_art;
};

// True when a program holds the database's lock (checked without keeping it).
bool DatenbankInBenutzung(const QString &datenbank);

} // namespace orvo
