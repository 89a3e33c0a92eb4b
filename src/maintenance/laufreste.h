#pragma once
// What a backup or restore run of the database tools leaves behind when it
// ends without cleaning up (killed, a crash, a power cut): its work folder
// with the copy of the database ($XDG_DATA_HOME/Orvo/sicherung-*) and the
// hidden file that becomes a restored database or an archive once it is
// complete (".sport.mdb.XXXXXX" beside the database).
//
// Each run keeps a record in the work folder ("lauf-<pid>-<nr>.sperre") that
// it holds locked (flock) while it lives and that names, before they are
// made, its work folders and the files it writes. The tools call
// LaufresteEntfernen at their start: what the record of a run no longer
// alive names goes (the system released its lock with the process); a run
// that is alive holds its lock, so its files stay.
//
//   TLauf lauf;                                         // record, locked
//   const QString ordner = lauf.Arbeitsordner(QStringLiteral("sicherung"));
//   lauf.ZielMerken(archiv);                            // before it is written
//   ...                                                 // ~TLauf removes the folder and the record
#include <QString>
#include <QStringList>

namespace orvo {

class TLauf {
public:
    // The record in `arbeitsordner` (the tools' WorkFolder()).
    explicit TLauf(const QString &arbeitsordner);
    ~TLauf();
    TLauf(const TLauf &) = delete;
    TLauf &operator=(const TLauf &) = delete;

    // False when the record cannot be made (the work folder is not
    // writable); the run then keeps no record.
    bool Bereit() const { return m_fd >= 0; }

    // A new folder "<name>-<pid>-<nr>" in the work folder, named in the
    // record before it is made; removed with everything in it when the run
    // ends. Empty when it cannot be made or the record cannot name it.
    QString Arbeitsordner(const QString &name);
    // A file the run is about to write: the hidden files beside it that the
    // writers make on the way (".<name>.XXXXXX", ".<name>.neu-…", also those
    // of its volumes ".<base>.001.…") belong to this run.
    void ZielMerken(const QString &datei);

private:
    // False when the record could not take the line.
    bool Eintragen(const QString &art, const QString &pfad);

    QString m_arbeitsordner;
    QString m_datei;
    int m_fd = -1;
    QStringList m_ordner;
};

// Removes what runs no longer alive left in `arbeitsordner` and beside the
// files their records name; `datenbanken` are the databases the tool works
// on, beside which also the hidden files of a restore of an earlier version
// (without a record) go, unless a live run writes them. A folder
// "sicherung-*" of the work folder that no live run names goes too. Returns
// the paths removed.
QStringList LaufresteEntfernen(const QString &arbeitsordner, const QStringList &datenbanken = {});

} // namespace orvo
