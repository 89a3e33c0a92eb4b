#pragma once
// The one way the suite puts a file on disk.
//
// The bytes go into a new file beside the target; only when every write,
// the flush to the disk and the close have succeeded is that file renamed
// over the target in one step. On any failure the new file is removed and a
// former file of that name stays as it was. Nothing is buffered in between:
// a write that the disk refuses (full, over a size limit, no permission)
// fails at once and is reported, never found only at the end.
//
//   const TSchreibErgebnis e = DateiSchreiben(pfad, bytes);
//   if (!e) { dialoge.ShowMessage(e.Text()); return; }   // German, names the file
//
// Large files that are written piece by piece (the backup's volumes) take
// TDateiSchreiber, a QIODevice:
//
//   TDateiSchreiber datei(pfad);
//   if (!datei.Oeffnen()) ...;            // datei.Ergebnis().Text()
//   datei.write(...);                     // after a failure every write fails
//   if (!datei.Abschliessen()) ...;       // the target stays as it was
//
// A TDateiSchreiber destroyed without Abschliessen() removes its new file.
//
// Where a file must appear only together with a database change (a debit
// file and the bookings of its amounts), the two steps are taken apart:
// Bereitstellen() puts the bytes on disk beside the target, the caller
// commits its transaction, and only then Einsetzen() puts the file in place
// (a rename in the same folder); a failed commit calls Verwerfen().
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace orvo {

// Why a file could not be written.
enum class TSchreibUrsache {
    Keine,               // written
    DatentraegerVoll,    // no space left (also a quota)
    ZuGross,             // over the file-size limit of the process or file system
    KeineBerechtigung,   // no permission, a write-protected medium or folder
    OrdnerFehlt,         // the folder of the file does not exist
    Sonstige,            // another error of the system (its text is in Systemtext)
};

struct TSchreibErgebnis {
    TSchreibUrsache Ursache = TSchreibUrsache::Keine;
    QString Pfad;         // the file that was to be written
    QString Systemtext;   // the system's own text of the error (for a log)
    int Fehlernummer = 0; // errno

    explicit operator bool() const { return Ursache == TSchreibUrsache::Keine; }
    bool Ok() const { return Ursache == TSchreibUrsache::Keine; }
    // German for the user: which file, what happened, what to do, and that
    // a former file of that name is unchanged. Empty when written.
    QString Text() const;
    // Only what happened and what to do (for a message that names the file
    // itself), e.g. "Der Datenträger ist voll. Schaffen Sie Platz ...".
    QString Grund() const;
};

// Writes `daten` as the whole content of `pfad` (see above).
TSchreibErgebnis DateiSchreiben(const QString &pfad, const QByteArray &daten);

// Copies the file `quelle` to `ziel` the same way (the copy is complete or
// not there; a former `ziel` stays on failure).
TSchreibErgebnis DateiKopieren(const QString &quelle, const QString &ziel);

// The same for a caller that reports a failure as text: false with the
// result's Text() in `fehler` (when given).
bool DateiSchreiben(const QString &pfad, const QByteArray &daten, QString *fehler);

// The result of a failed system call for `pfad` (errno), e.g. of a rename.
TSchreibErgebnis SchreibFehlerAus(const QString &pfad, int fehlernummer);

// Puts the entries of the folder (a file renamed into it) on the disk, so
// that a rename survives a power cut.
void OrdnerAufPlatte(const QString &ordner);

// Writes all `laenge` bytes to the open file `fd`, again after an
// interrupted or partial write. 0 when written, else the errno of the failure
// (ENOSPC when the system took no byte without naming an error).
int AllesSchreiben(int fd, const char *daten, qint64 laenge);

class TDateiSchreiber : public QIODevice {
public:
    explicit TDateiSchreiber(QString pfad);
    ~TDateiSchreiber() override;
    TDateiSchreiber(const TDateiSchreiber &) = delete;
    TDateiSchreiber &operator=(const TDateiSchreiber &) = delete;

    // Creates the new file beside the target and opens the device for
    // writing. False when the file cannot be created (Ergebnis() says why).
    bool Oeffnen();
    // Flushes the file to the disk, closes it and renames it over the
    // target. False when anything failed since Oeffnen(), also an earlier
    // write; the new file is then removed and the target is unchanged.
    bool Abschliessen();
    // Abschliessen() in two steps (see above): the bytes on disk and the new
    // file closed, then the rename over the target.
    bool Bereitstellen();
    bool Einsetzen();
    // Removes the new file; the target stays as it was.
    void Verwerfen();

    const QString &Pfad() const { return m_pfad; }
    // The new file beside the target from Oeffnen() until it is put in place
    // or removed (empty before and after): a caller that must finish the
    // rename after a restart notes this name.
    const QString &Neuname() const { return m_temp; }
    const TSchreibErgebnis &Ergebnis() const { return m_ergebnis; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *data, qint64 len) override;

private:
    void scheitern(int fehlernummer);

    QString m_pfad;      // the target (a link is followed to its file)
    QString m_temp;      // the new file while it is written
    int m_fd = -1;
    bool m_bereit = false;   // Bereitstellen() succeeded
    TSchreibErgebnis m_ergebnis;
};

} // namespace orvo
