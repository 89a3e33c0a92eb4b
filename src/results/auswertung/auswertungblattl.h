#pragma once
// The teiler ranking ("BLATTL": the smallest teiler first) and the birthday
// ranking ("GEBURTS": the teiler nearest to a reference value first).
//
// Per starter a list of teilers (x 100) that starts with 11 placeholders of
// 5000000 and holds every real teiler behind them, sorted best first. A
// starter with a real teiler gets the row
//   HauptErg  first entry / 100 (the best teiler, or the sum of the best n
//             with "Teilersumme aus" n, `SummeB`)
//   Einheit   "T"
//   E1..E11   entries 1..11 / 100 (placeholders as 50000)
//   E21..E25  birthday ranking only: |entry / 100 - reference| of entries 1..5
//   TeilErg   entries 2..11 below 50000, "1.234,5" form, one blank between
// Ranks: "order by E1,E2,E3,E4,E5", birthday "order by E21,E22,E23,E24,E25";
// rows equal in all five keys rank by start number.
#include "results/auswertung/auswerter.h"

namespace orvo {

class AuswertungBlattl : public TAuswerter {
public:
    // `bezug`: the reference teiler of the birthday ranking, 0 for "BLATTL".
    AuswertungBlattl(const TAuswertungsKontext &kontext, int bezug);

    TEingabeSpalten Spalten() const override { return {true, false}; }
    bool StarterEinzeln() const override { return true; }
    std::optional<TRangZeile> Starter(const TStarterSerien &starter) override;
    bool StatusNachLetztem() const override { return true; }
    void Raenge(std::vector<TRangZeile> &zeilen) override;

    static std::vector<TSortSchluessel> Sortierung(bool geburtstag);

private:
    TAuswertungsKontext m_kontext;
    int m_bezug = 0;
    std::vector<int64_t> m_liste;
};

} // namespace orvo
