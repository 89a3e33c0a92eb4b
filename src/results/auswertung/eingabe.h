#pragma once
// The input of an evaluation: every stored series row of the discipline's
// shooting types, with the result it belongs to, ordered by start number,
// shooting type, result and position, and handed over starter by starter.
#include "results/auswertung/einstellungen.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvo {

inline constexpr int kSchussSpalten = 15;
inline constexpr int32_t kKeinTeiler = 5000000;   // teiler x 100 of "no teiler"

// One series row (Scheiben) at its position of a result (Zuordnung, Ergebnis).
// Empty columns read as 0: 0 rings, no teiler.
struct TSerie {
    int dpId = 0;
    int ergId = 0;
    int pos = 0;
    int schId = 0;
    double summe = 0.0;
    std::array<int32_t, kSchussSpalten> teiler{};   // T1..T15, 0 = empty slot
    std::array<int32_t, kSchussSpalten> ringe{};    // R1..R15 (only when asked for)
    int innZ = 0;                                   // (only when asked for)
    std::optional<int> mannId;
    QString waffe;    // Wettk.Waffe (only with rest-shooting factors or pistol divisor)
    QString klasse;   // Starter.KLasse (only with rest-shooting factors)
};

struct TStarterSerien {
    int startnr = 0;
    std::vector<TSerie> serien;
};

// What an evaluator reads beyond position and sum.
struct TEingabeSpalten {
    bool teiler = false;
    bool ringe = false;   // R1..R15 and innZ
};

struct TEingabeFilter {
    TDatumFilter datum;
    QDate heute;
};

// The input query with its bound values, ordered by start number. With
// `startnrIndex` it walks the results by their start-number index, so that
// SQLite need not sort every series row.
struct TEingabeAbfrage {
    QString sql;
    std::vector<std::pair<QString, QVariant>> parameter;
};
TEingabeAbfrage EingabeAbfrage(const TAuswertungsEinstellungen &e, const TEingabeFilter &filter, TEingabeSpalten spalten,
                               bool startnrIndex = false);

// At most how many starters the input holds (for reserving room).
int EingabeStarterHoechstens(const QSqlDatabase &db, const TAuswertungsEinstellungen &e);

// Runs the input query and calls `jeStarter` once per start number, in
// start-number order, with that starter's rows ordered by shooting type,
// result, position (and series row). Throws db::TDatenbankFehler.
void EingabeLesen(const QSqlDatabase &db, const TAuswertungsEinstellungen &e, const TEingabeFilter &filter,
                  TEingabeSpalten spalten, const std::function<void(const TStarterSerien &)> &jeStarter);

} // namespace orvo
