#pragma once
// Takes the starters of the old DOS participant program over: its club file
// "teverein.txt" (one club name per line, the line number is the club's
// index) and its starter file "tedaten.dat" (records of 165 bytes,
// little-endian, texts with a length byte in code page 850).
//
// Both files are read and checked completely first; only then are all
// starters of the competition (with their results) replaced by the file's
// starters, and missing clubs created, in one transaction. A missing or
// damaged file changes nothing.
#include "platform/dialogs.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {

inline constexpr int kTeilnehmerSatzLaenge = 165;
inline const QString kTeilnehmerVereinDatei = QStringLiteral("teverein.txt");
inline const QString kTeilnehmerDatei = QStringLiteral("tedaten.dat");

// One record of "tedaten.dat" as stored (texts decoded, untrimmed).
struct TTeilnehmerSatz {
    int satz = 0;             // record number in the file, from 1
    int startnr = 0;
    QString name;             // surname and first name
    int vereinIndex = 0;      // line of "teverein.txt", 0: none
    QString klasse;
    QString plzOrt;
    QString strasse;
    int geburtsTage = 0;      // days since 1 January 1900
    QString passnr;
    QString blz;
    QString kontonr;
};

// The club lines (decoded; "\r", the end-of-file mark and a last empty line
// removed). nullopt with a message naming the file when it is no text.
std::optional<QStringList> TeilnehmerVereineLesen(const QByteArray &inhalt, const QString &datei, QString *fehler);

// The records to import (those whose first integer is 0). `saetze` gets
// the count of records in the file. nullopt with a message naming the file
// and the record when the file is cut off, a length byte reaches beyond its
// field, a start number is not above 0 or occurs twice.
std::optional<std::vector<TTeilnehmerSatz>> TeilnehmerSaetzeLesen(const QByteArray &inhalt, const QString &datei,
                                                                  int *saetze, QString *fehler);

// Surname and first name of a stored name: the first comma counts as a
// blank; a name of one word gives that word twice, an empty name
// "Ohne Namen" and " ".
struct TNamensTeile {
    QString nachname, vorname;
};
TNamensTeile NameTeilen(const QString &name);

// Postcode and place, split at the first blank; without blank the whole
// text is the place.
struct TOrtsTeile {
    QString plz, ort;
};
TOrtsTeile PlzOrtTeilen(const QString &text);

// Days since 1 January 1900 (0 is that day).
QDate DosDatum(int tage);

class TTeilnehmerImport {
public:
    TTeilnehmerImport(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // "Start ": asks both questions, reads and checks both files in `ordner`,
    // then replaces the starters. `fortschritt` gets the running number and
    // the name of each starter written. False when cancelled or refused
    // (message shown; nothing changed).
    bool Importieren(const QString &ordner, const std::function<void(int n, const QString &name)> &fortschritt = {});

    // The lines of the memo "Vereine" (an empty line as "Kein Verein") and of
    // "Bemerkungen" after the last run.
    const QStringList &Vereine() const { return m_vereine; }
    const QStringList &Bemerkungen() const { return m_bemerkungen; }
    int Importiert() const { return m_importiert; }

    static QString Abgebrochen() { return QStringLiteral("Import wurde abgebrochen! "); }

private:
    bool schreiben(const QStringList &vereine, const std::vector<TTeilnehmerSatz> &saetze,
                   const std::function<void(int, const QString &)> &fortschritt);
    void fehler(const QString &text);

    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
    QStringList m_vereine, m_bemerkungen;
    int m_importiert = 0;
};

} // namespace orvo
