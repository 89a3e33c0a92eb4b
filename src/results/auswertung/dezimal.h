#pragma once
// Exact decimal arithmetic for the factors and divisors of the evaluation.
//
// A rest-shooting factor or a pistol divisor is typed with one decimal
// ("0,9") and stored as a double. Multiplying with the double gives what
// binary floating point makes of 0.9 (a hair above it), so Trunc and Round
// land on the wrong side of a boundary: 1000 - 50 x 0.9 would truncate to
// 954. TDezimal reads the stored double back as the decimal the user typed
// (its shortest decimal form, 9/10) and the rules compute with integers.
#include <cstdint>

namespace orvo {

struct TDezimal {
    int64_t zaehler = 1;
    int64_t nenner = 1;   // a power of ten, at most 10^9

    // The shortest decimal form of the double; more than nine decimals are
    // rounded to nine.
    static TDezimal AusDouble(double wert);

    bool operator==(const TDezimal &) const = default;
};

// a / b rounded to the nearest integer, halves to even (b != 0).
int64_t RundenGerade(__int128 a, __int128 b);
// a / b cut toward zero (b != 0).
int64_t Abschneiden(__int128 a, __int128 b);

// Round(t x f), Trunc(t x f) and Round(t / f) computed exactly.
int64_t RundenMal(int64_t t, const TDezimal &f);
int64_t RundenGeteilt(int64_t t, const TDezimal &f);

} // namespace orvo
