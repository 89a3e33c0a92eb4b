#pragma once
// The age and sex class of a shooter for a sport year. The competition
// program and the member program both use this one routine with their own
// class tables.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace orvo {

// One row of a class table.
struct TKlassenZeile {
    int Kennzahl = 0;        // class number, the result
    QString Bezeichnung;     // long name
    QString KurzB;           // short name (what a starter row stores)
    QString Geschlecht;      // "m", "w" or "b" (both), any case
    int AlterVon = 0;        // inclusive bounds of the age in the sport year
    int AlterBis = 0;
};

// The class number that no class gives.
inline constexpr int kKeineKlasse = 99;

// The age is the sport year minus the year of birth (month and day play no
// part). The rows are walked in ascending Kennzahl order (the table need
// not be sorted; equal numbers keep their order); the first row whose sex is
// the given one or "b" and whose age bounds hold the age wins.
//  - no row fits: 99, both names emptied;
//  - a row fits and the sex is "m" or "w" (any case): its Kennzahl, long and
//    short name;
//  - a row fits but the sex is neither (for example empty): 99, the names
//    are left as they were.
// An invalid birth date fits no class. `modus` is accepted for the callers'
// sake ("N"); the promotion columns of a class table play no part.
// `treffer` (optional) receives the index into `klassen` of the fitting row,
// or -1.
int DetermineClass(const std::vector<TKlassenZeile> &klassen, int sportjahr, const QString &geschlecht,
                   QString &langName, QString &kurzName, const QString &modus, const QDate &geburtsdatum,
                   int *treffer = nullptr);

// Reads a class table (columns Kennzahl, Bezeichnung, KurzB, Geschlecht,
// "Alter von", "Alter bis"; names in any case) in Kennzahl order. Returns an
// empty list and sets `fehler` when the table cannot be read.
std::vector<TKlassenZeile> KlassenLesen(const QSqlDatabase &db, const QString &tabelle, QString *fehler = nullptr);

} // namespace orvo
