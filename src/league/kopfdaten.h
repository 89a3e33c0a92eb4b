#pragma once
// The header of a league match as the match window's status bar shows it
// and the header dialog edits it: seven values and the capture mode.
#include "league/mannschaft.h"

#include <QString>
#include <QStringList>

#include <array>

namespace orvo::liga {

inline constexpr int kKopfWerte = 7;      // values of the dialog's grid
inline constexpr int kKopfTexte = 8;      // the values and the capture mode

// Positions of the texts (also the status panels 0 .. 7).
enum TKopfText {
    KopfWaffe = 0,
    KopfKlasse = 1,
    KopfLiga = 2,
    KopfGruppe = 3,
    KopfDurchgang = 4,
    KopfDatum = 5,
    KopfGastVnr = 6,
    KopfErfassung = 7,
};
using TKopfdaten = std::array<QString, kKopfTexte>;

// The titles of the grid rows, in order.
const QStringList &KopfTitel();

// Capture modes: the first letter of the text decides.
enum class TErfassung { Ringlesegeraet = 0, SerienManuell = 1, Einzelschuss = 2 };
const QStringList &ErfassungsTexte();   // "Ringlesegerät", "Serien manuell eingeben", "Einzelschuss eingeben"
// "R" the machine, "S" series by hand, anything else single shots by hand.
TErfassung ErfassungAusText(const QString &text);
QString ErfassungsText(TErfassung erfassung);

// Takes the dialog's texts back into the match: the guest club number
// becomes the guest team's club number. True when any text changed (the
// match is then changed).
bool KopfdatenUebernehmen(const TKopfdaten &vorher, const TKopfdaten &nachher, TyMannschaft &gast);

} // namespace orvo::liga
