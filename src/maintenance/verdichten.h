#pragma once
// The suite's one compaction and repair of a database file (an SQLite file
// such as "sport.mdb" or "Mitgliederverwaltung.mdb"). The file is checked
// first: a sound one is copied compactly to "<name>.$$$", the copy checked
// and renamed onto the database in one step; a damaged one is rebuilt from
// every row that can still be read into a fresh file that then takes its
// place, while the damaged original is kept under another name. The
// database is never deleted or replaced before its checked replacement is
// complete; a failure leaves it as it was and no ".$$$" file behind. A
// database that a program has open is refused.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace orvo {

struct TVerdichtung {
    bool Repariert = false;       // the file was damaged and has been rebuilt
    int64_t GroesseVorher = 0;
    int64_t GroesseNachher = 0;
    int64_t ZeilenUebernommen = 0;
    int64_t ZeilenVerloren = 0;   // rows known to be lost (where a table could still be counted)
    QStringList Verluste;         // what could not be taken over, one line per table or object
    QString Beschaedigt;          // where the damaged original is kept
};

// The temporary name of a compaction: the path with the extension ".$$$".
QString VerdichtungsDatei(const QString &pfad);

// Compacts (and when needed repairs) the database at `pfad`. False with a
// German text in `fehler` when refused (missing, no SQLite file, in use,
// not writable) or when it failed; the database is then unchanged. After a
// repair `bericht` says what was lost (a repair that lost rows still
// returns true).
bool CompactAccessDatabase(const QString &pfad, QString *fehler, TVerdichtung *bericht = nullptr);

// A consistent copy of the database at `pfad` at `ziel` (the engine's own
// snapshot, also while a program writes in it), checked. False with a German
// text when the file is no database or cannot be read completely; nothing
// is left at `ziel` then.
bool DatenbankKopieren(const QString &pfad, const QString &ziel, QString *fehler);

// What the user is told about a repair (empty when the file was sound).
QString ReparaturBericht(const TVerdichtung &bericht);

} // namespace orvo
