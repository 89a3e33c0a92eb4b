#pragma once
// Import of the federation's member export "TXT055.dat" into the member
// table tblMitglieder of the competition database. After an import the
// competition database is the member source ([FILENAMES] MITGLPFAD of
// "setup.ini" := DATENPFAD).
//
// Fixed columns (first character = 1): 2-7 club number, 2-4 district,
// 20-39 surname, 41-60 first name, 62-67 birth date YYMMDD, 69 sex ("M",
// "W"), 155-162 pass number.
#include "platform/dialogs.h"
#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace orvo {

struct TSetupdat;

class TDamPass;

struct TTxt055Zeile {
    int VereinsNr = 0;
    int Gau = 0;
    QString MName;
    QString VorName;
    QDate Geburtsdatum;
    std::optional<int> Geschlecht;   // 1 male, 0 female, nullopt not given
    qlonglong Passnummer = 0;
    int Kennung = 0;                 // the member's ident: pass number without the district
};

struct TTxt055Ergebnis {
    std::vector<TTxt055Zeile> Zeilen;
    int FehlerZeile = 0;             // 1-based line of the first bad line, 0 when none
    QString Fehler;                  // German message naming the line
};

// Parses the whole file. Empty lines are skipped. Two-digit birth years take
// the century of JahrAusZweiStellen (the latest such year not after `heute`).
// The text is Windows-1252 unless it is valid UTF-8.
TTxt055Ergebnis Txt055Lesen(const QByteArray &inhalt, const QDate &heute = QDate::currentDate());

// Replaces every row of tblMitglieder by the given rows in one transaction.
// False with a German `fehler` (the table is left as it was).
bool Txt055Schreiben(const QSqlDatabase &wettkampf, const std::vector<TTxt055Zeile> &zeilen, QString *fehler);

// The whole import with its messages: the file is read and checked first,
// then the rows are replaced in one transaction, then "setup.ini" is changed
// ([FILENAMES] MITGLPFAD := DATENPFAD) and the member source reopened on the
// competition database. A bad line or a failed write leaves table and
// settings as they were. `datei`: the chosen file (empty: cancelled).
// Returns true when the rows were imported.
// `setupdat` takes the new member source; messages go to `dialoge`.
bool Txt055Importieren(const QString &datei, const QSqlDatabase &wettkampf, TDamPass *dampass, TSetupdat &setupdat,
                       IUserDialogs &dialoge, const QDate &heute = QDate::currentDate());

} // namespace orvo
