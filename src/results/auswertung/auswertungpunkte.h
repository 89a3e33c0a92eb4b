#pragma once
// The points ranking ("PUNKT"): every total series becomes one points value
// of the rings missing to the maximum and the series' best teiler; the
// lowest value ranks first.
//
// Total series are counted in rows here: series k is the starter's rows
// (k - 1) x Z + 1 .. k x Z in input order, Z = the series per result,
// whatever their positions or shooting types. For a series with the ring
// sum S (rings x 10) and the best teiler T (x 100, 5000000 without one):
//   whole rings  P = T + (Z x 1000 - S) x 10
//   tenth rings  P = (Z x 1099 - S) x 10 + T    (109.9 rings a row at most)
// then P to tens: (P + 5) div 10 x 10.
//
// The list starts with 11 placeholders of 5120000. A starter whose best
// value is below 5000000 (a series with a teiler) gets the row
//   HauptErg  best value / 100      Einheit  "P"
//   E1..E11   list entries / 100 (placeholders as 51200)
//   TeilErg   entries 2..11 below 50000 in the teiler form ("1.234,5")
// Ranks: "order by E1,E2,E3,E4,E5".
#include "results/auswertung/auswerter.h"

namespace orvo {

class AuswertungPunkte : public TAuswerter {
public:
    explicit AuswertungPunkte(const TAuswertungsKontext &kontext);

    TEingabeSpalten Spalten() const override { return {true, false}; }
    std::optional<TRangZeile> Starter(const TStarterSerien &starter) override;
    bool StatusNachLetztem() const override { return true; }
    void Raenge(std::vector<TRangZeile> &zeilen) override;

    static std::vector<TSortSchluessel> Sortierung();
    // The points of one total series (see above).
    static int64_t Punkte(int64_t ringe, int64_t teiler, int zeilen, TRingModus modus);

private:
    TAuswertungsKontext m_kontext;
    std::vector<int64_t> m_teiler;
};

} // namespace orvo
