#pragma once
// An evaluator ranks the starters of a discipline by one sort code, in two
// passes: pass 1 turns each starter's series rows into at most one ranking
// row, pass 2 gives the ranks. Both passes work in memory; the discipline
// evaluation writes the rows afterwards.
#include "results/auswertung/eingabe.h"
#include "results/auswertung/einstellungen.h"
#include "results/auswertung/rangliste.h"

#include <QSqlDatabase>

#include <memory>
#include <optional>
#include <vector>

namespace orvo {

// What an evaluator gets from the discipline evaluation.
struct TAuswertungsKontext {
    QSqlDatabase db;                        // for what an evaluator reads beside the input
    const TAuswertungsEinstellungen *einstellungen = nullptr;
    int ringGleichheitModus = 0;            // tie rule of the ring-series ranking (event setting)
    TStatusMeldung status;
};

class TAuswerter {
public:
    virtual ~TAuswerter() = default;

    // Columns of the input this evaluator reads.
    virtual TEingabeSpalten Spalten() const = 0;
    // Pass 1, one starter: the row, or none when the starter is not ranked.
    virtual std::optional<TRangZeile> Starter(const TStarterSerien &starter) = 0;
    // Whether pass 1 depends on nothing but the starter and the settings
    // (no database, no state from one starter to the next): then the input
    // may be read in parts at once, with one evaluator per part.
    virtual bool StarterEinzeln() const { return false; }
    // Whether pass 1 shows its count once more after the last starter.
    virtual bool StatusNachLetztem() const { return false; }
    // Pass 2: ranks for the rows of pass 1 (in start-number order).
    virtual void Raenge(std::vector<TRangZeile> &zeilen) = 0;
};

// The evaluator of a code; nullptr for a code this version cannot evaluate.
std::unique_ptr<TAuswerter> AuswerterErzeugen(TAuswertungsCode code, const TAuswertungsKontext &kontext);
bool AuswerterVorhanden(TAuswertungsCode code);

} // namespace orvo
