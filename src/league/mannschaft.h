#pragma once
// The two teams of a league match: up to 10 shooters each, every shooter
// with up to 6 series and 120 shot slots. Records are values: copied whole
// when shooters move, zero-filled for a new match or a load.
#include "shared/targets/schuss.h"

#include <QString>

#include <array>

namespace orvo::liga {

inline constexpr int kMaxTeilnehmer = 10;   // places of a team
inline constexpr int kMaxSerien = 6;        // series of a shooter

struct TYTeilnehmer {
    QString Name;
    QString Passnr;
    QString Bemerk;
    bool Stammschuetze = false;                 // regular shooter of his team
    std::array<double, kMaxSerien> Serie{};     // series results; 0 or below is not shown
    TSchussArray Schuesse;                      // slots 1 .. 120
    bool NurEinzel = false;                     // single ranking only, no team result

    bool operator==(const TYTeilnehmer &) const = default;
};

struct TyMannschaft {
    QString Name;          // team name
    QString Mann_ident;    // team ident for the reporting service
    QString Vnr;           // club number
    std::array<TYTeilnehmer, kMaxTeilnehmer> Teilnehmer{};   // places 1 .. 10 at index 0 .. 9

    // Place 1 .. 10.
    TYTeilnehmer &Platz(int platz) { return Teilnehmer.at(size_t(platz - 1)); }
    const TYTeilnehmer &Platz(int platz) const { return Teilnehmer.at(size_t(platz - 1)); }

    bool operator==(const TyMannschaft &) const = default;
};

// One row of the guest dialog's grid.
inline const QString kKreuz = QStringLiteral("X");
struct TGastZeile {
    QString Passnr;
    QString Name;
    QString Stammschuetze;   // "X" or empty
    QString KeinManns;       // "X" or empty
    QString Bemerkung;

    bool operator==(const TGastZeile &) const = default;
};
using TGastZeilen = std::array<TGastZeile, kMaxTeilnehmer>;   // rows 1 .. 10 at index 0 .. 9

// The grid rows of a team: row r shows place r.
TGastZeilen GastZeilenAusMannschaft(const TyMannschaft &gast);

// A mark cell toggled by a click or a key: empty (or a blank) becomes "X",
// anything else empty.
QString KreuzUmschalten(const QString &zelle);

// Places the grid rows into the team after OK: rows with a name (after
// trimming) fill the places from 1 on, first those without "Kein Manns.",
// then those with it. Results stay with the shooter they belong to: a row
// naming a shooter of the team takes his series and shots, wherever the row
// stands now (rows typed in another order, a guest-team file loaded);
// another row keeps those of the place it showed, unless they went to their
// shooter's row (a renamed shooter keeps his results, a new one in the row
// of a shooter who moved starts without). Places left without a row are
// emptied. Name and club number are set from the dialog's two edits.
TyMannschaft GastPlatzieren(const TyMannschaft &gast, const TGastZeilen &zeilen, const QString &name,
                            const QString &vnr);

} // namespace orvo::liga
