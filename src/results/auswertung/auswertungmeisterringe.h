#pragma once
// The championship ranking ("M.RINGE", "Ringe (Meisterschaft)"): the ring
// total of a starter's first 12 series rows; ties are decided by the last
// series backwards, then by the counts of tens, nines ... ones, then by the
// inner tens. With a final (option "FINALE" above 0) a finalist's main
// result is the total of his final row (Scheibenfin: qualification plus
// final), and his final result and shoot-off rank decide next.
//
// Row of a starter whose total is above 0 (one row per starter: series
// rows after the twelfth are not counted):
//   HauptErg  total / 10, a finalist: Scheibenfin.Summe
//   Einheit   "R"
//   E1        total / 10
//   E2..E13   series 1..12 / 10 (0 for a series the starter does not have)
//   E15..E24  the numbers of shots of 1, 2, ... 10 whole rings
//   E25       the inner tens (innZ of the rows; empty counts 0)
//   E29, E30  finalists only: shoot-off rank (Stechrang), final (FinErg)
//   TeilErg   the series above 0 in rings, one blank between them
// Ranks: HauptErg desc, E30 desc, E29, E13 desc .. E2 desc, E24 desc ..
// E15 desc, E25 desc; a finalist without a shoot-off rank comes after the
// equal finalists that have one.
#include "results/auswertung/auswerter.h"

#include <unordered_map>

namespace orvo {

class AuswertungMeisterRinge : public TAuswerter {
public:
    // Reads the discipline's final rows when it has a final.
    explicit AuswertungMeisterRinge(const TAuswertungsKontext &kontext);

    TEingabeSpalten Spalten() const override { return {false, true}; }
    std::optional<TRangZeile> Starter(const TStarterSerien &starter) override;
    void Raenge(std::vector<TRangZeile> &zeilen) override;

    static constexpr int kSerien = 12;
    // The order of the ranks; column 0 stands for HauptErg.
    static std::vector<TSortSchluessel> Sortierung();

private:
    struct TFinale {
        double summe = 0.0;
        std::optional<double> finErg;
        std::optional<double> stechrang;
    };
    TAuswertungsKontext m_kontext;
    std::unordered_map<int, TFinale> m_finale;
};

} // namespace orvo
