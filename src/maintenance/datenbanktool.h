#pragma once
// The database tools: Sorvik for the competition database (its paths in
// "setup.ini") and Lundrik for the member database (its path in the
// registry). Compaction and repair, backup into an archive and restore from
// it, the database paths. The windows only bind their controls to this
// class; every question and message goes through the dialogs.
#include "maintenance/archive/backup.h"
#include "maintenance/verdichten.h"
#include "platform/dialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvo {

class TRegistryStore;

enum class TToolArt { Sorvik, Lundrik };

// The tabs of the tools' main window, in order.
enum class TToolSeite { Komprimieren = 0, Datensicherung = 1, Wiederherstellen = 2, Datenpfade = 3 };

// The tab chosen by the first argument: "/b" backup, "/r" restore, "/n"
// compaction, compared exactly ("/B" is none); further arguments are
// ignored. nullopt: no switch.
std::optional<TToolSeite> ToolSchalter(const QStringList &argumente);

// An archive name of a floppy drive ("A:..." or "B:..."). Such a stored name
// ticks the volume mode: maximum compression, volumes of at most
// 1,440,000 bytes, a question before each next volume.
bool DiskettenName(const QString &archiv);
inline constexpr qint64 kDiskettenGroesse = 1440000;

enum class TLaufErgebnis { Komplett, Abgebrochen, Fehler };

// Progress of a backup or restore (the file, its percentage); returns false
// when the user cancels. 100 % comes only for a complete run; a run that
// stopped leaves the last percentage it reached.
using TToolFortschritt = std::function<bool(const QString &datei, int prozent)>;

// The databases the tools test.
enum class TDatenbankArt { Wettkampf, Mitglieder };

// The file exists and opens read-only as a database of its kind (a
// competition database; a member source: the member program's database or
// the federation's member file). Nothing is created or changed, except that
// a change a program left unfinished in the file is taken back first (as
// every program that opens it does). A file whose unfinished change cannot
// be taken back (it cannot be written) does not open; `grund` then gets the
// message that says how to mend it.
bool TestConnection(const QString &pfad, TDatenbankArt art, QString *grund = nullptr);

class TDatenbankTool {
public:
    // `setupIni`: Sorvik's settings file; `registry`: the product key of
    // Lundrik's database path.
    TDatenbankTool(TToolArt art, TRegistryStore &registry, QString setupIni, IUserDialogs &dialoge);

    TToolArt Art() const { return m_art; }

    // The archive name the window starts with: Sorvik's stored [FILENAMES]
    // BACKUPFILE, else "backup.bak" in the suite folder.
    QString Archivname() const;
    // Sorvik stores the name of a started backup or restore. When setup.ini
    // cannot be written it stays as it was, the user is told why and false
    // is returned; the run goes on.
    bool ArchivnameMerken(const QString &archiv);

    // Sorvik: the competition database ([FILENAMES] DATENPFAD through the
    // suite's path rule) and the member source (MITGLPFAD, as stored).
    // Lundrik: the member database (GetMemberDatabasePath).
    QString Datenbankpfad() const;
    QString Mitgliederpfad() const;
    // Sorvik's start: the messages of paths that do not open (an empty
    // member path is no member source and is not reported).
    QStringList PfadePruefen() const;

    // "Verbindungen testen u. übernehmen" (Sorvik): stores each path that
    // opens or that the user takes anyway, with its message.
    void PfadeUebernehmen(const QString &wettkampf, const QString &mitglieder);
    // "Übernehmen" (Lundrik): stores the member database path, creating the
    // product key when missing. False with the message when it cannot.
    bool MitgliederpfadUebernehmen(const QString &pfad);

    // "Start" of the compaction: compacts (and repairs) the file; the
    // failure or the repair report is told to the user.
    bool Komprimieren(const QString &pfad);

    // "Start" of the backup: the database into the archive. `disketten`:
    // the volume mode (asks for formatted disks first). Only a complete
    // archive is Komplett.
    TLaufErgebnis Sichern(const QString &datenbank, const QString &archiv, bool disketten,
                          const TToolFortschritt &fortschritt);

    // "Start" of the restore: the archive into `ordner`. An existing file is
    // only replaced when the user agrees (Sorvik asks for database files,
    // Lundrik for every file); a database a program has open is never
    // replaced. `datenbank` gets the restored database file (empty: none).
    TLaufErgebnis Wiederherstellen(const QString &archiv, const QString &ordner, const TToolFortschritt &fortschritt,
                                   QString *datenbank = nullptr);

    // Sorvik after a restore: the database path to show. A restored
    // database other than `bisher` asks whether to switch to it.
    QString DatenpfadNachWiederherstellung(const QString &bisher, const QString &wiederhergestellt);

private:
    TToolArt m_art;
    TRegistryStore &m_registry;
    QString m_setupIni;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
