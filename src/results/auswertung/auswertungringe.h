#pragma once
// The ring-series ranking ("RINGE", "Ringe (Deckserien)") and the average
// ranking ("D.RINGE", "Ringe (Durchschnitt)") over the total series of each
// starter.
//
// "RINGE" row: HauptErg = the best total series, or the sum of the best n
// (`SummeR` n above 1), in rings (whole rings rounded to an integer);
// Einheit "R"; E1..E30 = the list / 10, with a sum: E1 the sum, E2.. the n
// counted series, then the others; TeilErg = list entries 2..30 that are not
// 0. A starter is ranked when his best series is above 0 and he has the
// minimum number of series above 0 ("MINANZ").
// Ranks: E1 desc .. E30 desc; with a sum of n series and tie rule 0 (event
// setting "RINGSMODE") E1 desc, then E(n+1) desc .. E30 desc (the weakest
// counted series decides first); with tie rule 1 E1 desc, E2 desc .. E30 desc.
//
// "D.RINGE" row: HauptErg = E1 = Round(sum of the c best / c) / 10 with c =
// the number of total series, at most "Durchschnitt"; E2..E30 = every total
// series best first; TeilErg as for "RINGE". A starter is ranked when c
// reaches the minimum (also with series all 0). Ranks: E1 desc .. E30 desc.
#include "results/auswertung/auswerter.h"

namespace orvo {

class AuswertungRinge : public TAuswerter {
public:
    explicit AuswertungRinge(const TAuswertungsKontext &kontext);

    TEingabeSpalten Spalten() const override { return {false, false}; }
    bool StarterEinzeln() const override { return true; }
    std::optional<TRangZeile> Starter(const TStarterSerien &starter) override;
    void Raenge(std::vector<TRangZeile> &zeilen) override;

    static std::vector<TSortSchluessel> Sortierung(int summeR, int ringGleichheitModus);

private:
    TAuswertungsKontext m_kontext;
};

class AuswertungDurchschnitt : public TAuswerter {
public:
    explicit AuswertungDurchschnitt(const TAuswertungsKontext &kontext);

    TEingabeSpalten Spalten() const override { return {false, false}; }
    bool StarterEinzeln() const override { return true; }
    std::optional<TRangZeile> Starter(const TStarterSerien &starter) override;
    void Raenge(std::vector<TRangZeile> &zeilen) override;

private:
    TAuswertungsKontext m_kontext;
};

} // namespace orvo
