#pragma once
// A league match without its window: the header, the two teams and the
// rules that sum series, shooters and teams and sort a team by its results.
#include "league/kopfdaten.h"
#include "league/mannschaft.h"

#include <QString>

namespace orvo::liga {

// Display formats of series and totals.
inline const QString kZehntelFormat = QStringLiteral("%3.1f");
inline const QString kGanzFormat = QStringLiteral("%3.0f");

// A value as the match shows it: width 3, one decimal in the tenth-ring
// format and none otherwise, always with a decimal comma.
QString AnzeigeWert(double wert, const QString &anzeigeformat);

struct TWettkampf {
    TKopfdaten Kopf;                 // the status panels 0 .. 7
    bool Sortieren = false;          // the match may be sorted by result
    QString Einstellkommando;        // the machine configuration text
    int Schussanzahl = 40;           // shots per shooter
    int Schussanzahl_Serie = 10;     // shots per series
    int Mannschaftstaerke = 4;       // places that count for the team
    int OMannschafts = 0;            // further places without team scoring
    TyMannschaft Heim;
    TyMannschaft Gast;
    QString Anzeigeformat = kGanzFormat;

    // The places shown: team size and further places, at most 10.
    int Plaetze() const;

    bool operator==(const TWettkampf &) const = default;
};

// A shooter's total: the sum of his six series.
double SchuetzenSumme(const TYTeilnehmer &t);
// A team's total: the shooters of places 1 .. team size, by position
// (whether they shoot for the single ranking only does not matter).
double MannschaftsSumme(const TyMannschaft &m, int mannschaftstaerke);

// The series of a shooter from his shots after a capture: the rings of
// slots 1 .. shots per shooter summed per series of `schussanzahlSerie`.
// Every slot counts whether it holds a shot or not; slots after the last
// full series are not summed; series above 6 are not stored and series
// beyond the shots per shooter keep their values.
void SerienBerechnen(TYTeilnehmer &t, int schussanzahl, int schussanzahlSerie);

// Sorts a team by the shooters' totals (series above 0), best first; equal
// totals keep their order. Afterwards the places beyond the team size shoot
// for the single ranking only.
void SortTeamByTotal(TyMannschaft &m, int mannschaftstaerke);

// The grid cell of a shooter: his name, a carriage return and, for every
// series above 0, two blanks and its value.
QString SchuetzenZelle(const TYTeilnehmer &t, const QString &anzeigeformat);

} // namespace orvo::liga
