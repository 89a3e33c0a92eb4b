#pragma once
// DisziplinAuswerten: evaluates one discipline with one evaluation code into
// its ranking (table Raenge).
//
// Everything is checked and computed before anything is written: the
// settings and checks of AuswertungVorbereiten, then one input query over
// the discipline's series rows (bound values only), pass 1 and pass 2 of
// the evaluator in memory. Only then is the old ranking replaced, in one
// transaction. An error (1301, 1302, a database error) or a selection
// message leaves the old ranking whole.
#include "results/auswertung/auswerter.h"
#include "results/auswertung/einstellungen.h"
#include "results/auswertung/rangliste.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace orvo {

struct TAuswertungsUmgebung {
    int ringGleichheitModus = 0;   // event setting "RINGSMODE"
    TDatumFilter datumFilter;
    QDate heute;                   // the day of the date filter; invalid = today
    TStatusMeldung status;         // progress texts for the status bar
    TLeseAufteilung lesen;         // how the series rows are read
};

struct TDisziplinAuswertung {
    // False when the discipline cannot be evaluated as it is set up;
    // `meldung` then says why and nothing was written.
    bool ausgewertet = false;
    QString meldung;
    TAuswertungsEinstellungen einstellungen;
    std::vector<TRangZeile> zeilen;   // with their ranks
};

// Computes the ranking without writing it. Throws TAuswertungsFehler
// (1301, 1302), db::TDatenbankFehler, and TAuswertungsFehler for a code
// that this version cannot evaluate.
TDisziplinAuswertung DisziplinBerechnen(const QSqlDatabase &db, int disziplinId, TAuswertungsCode code,
                                        const TAuswertungsUmgebung &umgebung);

// Computes the ranking and replaces the stored one with it (one transaction,
// inside the caller's when one is open).
TDisziplinAuswertung DisziplinAuswerten(const QSqlDatabase &db, int disziplinId, TAuswertungsCode code,
                                        const TAuswertungsUmgebung &umgebung);

} // namespace orvo
