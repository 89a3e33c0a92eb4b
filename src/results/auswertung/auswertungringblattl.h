#pragma once
// The alternating ranking: sort codes "RING/BLATTL" (the first rank goes by
// rings) and "BLATTL/RING" (the first rank goes by teiler). Ranks are given
// in turns to the best starter by rings not yet ranked and the best starter
// by teiler not yet ranked, until the teiler turns end at a starter without
// a teiler or above the teiler limit ("AdlerBl"); the ring turns then rank
// the rest. Every starter gets exactly one rank.
//
// Row after pass 1 (a starter whose best total series is above 0 and who
// has the minimum number of series, "MINANZ"):
//   E1..E3    the teilers best first / 100, with "Teilersumme aus" n the sum
//             of the best n first; 50000 for a missing teiler
//   E4..E30   the total series best first / 10, with "Ringsumme aus" n the
//             sum of the best n first
// Pass 2 writes Rang, Mark and by the turn that ranked the row
//   ring turn:   Einheit "R", HauptErg = E4, TeilErg = E5 as rings
//   teiler turn: Einheit "T", HauptErg = E1, TeilErg = E2 as teiler (none
//                when E2 is a missing teiler)
#include "results/auswertung/auswerter.h"

namespace orvo {

class AuswertungRingBlattl : public TAuswerter {
public:
    // `blattlZuerst`: 0 "RING/BLATTL", 1 "BLATTL/RING".
    AuswertungRingBlattl(const TAuswertungsKontext &kontext, int blattlZuerst);

    TEingabeSpalten Spalten() const override { return {true, false}; }
    std::optional<TRangZeile> Starter(const TStarterSerien &starter) override;
    void Raenge(std::vector<TRangZeile> &zeilen) override;

    // The two orders of pass 2.
    static std::vector<TSortSchluessel> RingFolge();
    static std::vector<TSortSchluessel> TeilerFolge();

private:
    TAuswertungsKontext m_kontext;
    bool m_blattlZuerst = false;
    std::vector<int64_t> m_teiler;
};

} // namespace orvo
