#pragma once
// The rules that every evaluator shares. Values are integers in the stored
// encoding: rings x 10 (a whole-ring series 95 is 950, a tenth-ring series
// 103.7 is 1037), teilers x 100, 5000000 = no teiler.
#include "results/auswertung/eingabe.h"
#include "results/auswertung/einstellungen.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace orvo {

// Ring value of a series row: round(Summe x 10), with the rest-shooting
// compensation when the discipline asks for it and the row's weapon is
// exactly "LG" (or "LP") and the starter's class is listed: for every
// listed entry equal to the class, v = Trunc(M - (M - v) x factor) with
// M = 1000 for whole rings and 1090 otherwise; below 0 it becomes 0.
int64_t Ringwert(const TSerie &s, const TAuswertungsEinstellungen &e);

// Appends the teilers of a series row (empty slots skipped): the
// rest-shooting compensation for each teiler below 5000000 (Round(t x
// factor), then to tens, at most 5000000), then, for an air-pistol row
// ("LP") with the divisor on, Round(t / divisor) to tens.
void TeilerSammeln(const TSerie &s, const TAuswertungsEinstellungen &e, std::vector<int64_t> &teiler);

// A total series: one block of `Serienlaenge` consecutive positions of one
// shooting type, and its value.
struct TGesamtserie {
    int64_t wert = 0;
    int dpId = 0;   // the type of the row the series started at
};

// Forms the total series of one starter's rows (in input order) with a
// position limit L: at the start of each total series L grows by the series
// length; rows are taken while their position is at most L; when the row
// after a taken row is of another type than the series' first row, L
// returns to 0 and that row opens the next series. A block without any row
// is a series of 0.
std::vector<TGesamtserie> Gesamtserien(const std::vector<TSerie> &serien, const TAuswertungsEinstellungen &e);

// The values of a starter's total series in their order; with "only the
// best series per type" a series of the same shooting type as the last one
// kept replaces it when larger and is dropped otherwise.
std::vector<int64_t> SerienWerte(const std::vector<TSerie> &serien, const TAuswertungsEinstellungen &e);

// Sorts the series values best first; true when the starter is ranked by
// them: the best is above 0 and he has the minimum number of series above
// 0 ("MINANZ").
bool SerienSortierenUndPruefen(std::vector<int64_t> &werte, const TAuswertungsEinstellungen &e);

// With a list sorted best first and n above 1: a new first element, the
// sum of the first n elements (as far as they exist).
void BesteNSumme(std::vector<int64_t> &liste, int n);

// Number texts of the partial results, German rules.
// Rings x 10 as tenths: 1037 -> "103,7" (the tenth is kept at any size).
QString ZehntelText(int64_t ringeMal10);
// Rings x 10 as whole rings: Round(v / 10), 955 -> "96".
QString GanzeRingeText(int64_t ringeMal10);
// Teiler x 100 with one decimal and thousands points, halves away from zero:
// 12345 -> "123,5", 123450 -> "1.234,5".
QString TeilerText(int64_t teilerMal100);
// The same text appended to `ziel`.
void TeilerTextAnhaengen(QString &ziel, int64_t teilerMal100);

// A list of ring values as TeilErg text: every value that is not 0, whole
// rings or tenths by the ring mode, one blank between them.
QString RingTeilErg(const std::vector<int64_t> &werte, TRingModus modus);

} // namespace orvo
