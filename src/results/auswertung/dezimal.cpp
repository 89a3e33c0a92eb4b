/*
 * Turns a double factor or divisor into an exact fraction whose denominator is a power of ten,
 * then multiplies or divides integers by it with halves rounded to even. AusDouble builds the
 * fraction from the shortest scientific text of the double. RundenMal and RundenGeteilt widen to
 * 128 bits and round through RundenGerade.
 */
#include "results/auswertung/dezimal.h"

#include <charconv>
#include <cmath>
#include <string>

namespace orvo {

namespace {

constexpr int kMaxStellen = 9;
constexpr double kGrenze = 1e9;   // factors and divisors beyond this make no sense

// Builds 10^k by repeated multiplication; k of 0 or less gives 1.
int64_t Zehnerpotenz(int k)
{
    int64_t p = 1;
    while (k-- > 0)
        p *= 10;
    return p;
}

} // namespace

TDezimal TDezimal::AusDouble(double wert)
{
    if (!std::isfinite(wert) || wert == 0.0)
        return {0, 1};
    // Magnitudes of 1e9 and above become ±1e9 over 1.
    if (std::fabs(wert) >= kGrenze)
        return {static_cast<int64_t>(std::llround(std::copysign(kGrenze, wert))), 1};
    char puffer[64];
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::scientific);
    if (fehler != std::errc())
        return {static_cast<int64_t>(std::llround(wert * 1e9)), Zehnerpotenz(kMaxStellen)};
    // "d.ddde±xx": the digits of the mantissa and the decimal exponent.
    const std::string text(puffer, ende);
    const bool negativ = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string ziffern;
    for (std::size_t i = negativ ? 1 : 0; i < e; ++i)
        if (text[i] != '.')
            ziffern += text[i];
    const int exponent = std::stoi(text.substr(e + 1));
    // value = 0.ziffern... shifted: ziffern x 10^(exponent - (len - 1))
    int stellen = static_cast<int>(ziffern.size()) - 1 - exponent;   // decimals needed
    __int128 z = 0;
    for (char c : ziffern)
        z = z * 10 + (c - '0');
    // For example, 1250 prints as 1.25e+03: the digits are 125 and the exponent is 3, so stellen
    // is -1 and z becomes 1250 over 1. Likewise 0.9 prints as 9e-01, which gives 9 over 10.
    if (stellen < 0) {
        z *= Zehnerpotenz(-stellen);
        stellen = 0;
    }
    if (stellen > kMaxStellen) {
        z = RundenGerade(z, Zehnerpotenz(stellen - kMaxStellen));
        stellen = kMaxStellen;
    }
    // Drop trailing zeros of the fraction.
    while (stellen > 0 && z % 10 == 0) {
        z /= 10;
        --stellen;
    }
    return {static_cast<int64_t>(negativ ? -z : z), Zehnerpotenz(stellen)};
}

int64_t RundenGerade(__int128 a, __int128 b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // The quotient is floored and the remainder made non-negative, and an exact half goes to the
    // even quotient. So 5/2 gives 2, 7/2 gives 4 and -5/2 gives -2.
    __int128 q = a / b;
    __int128 r = a % b;
    if (r < 0) {   // floor division
        q -= 1;
        r += b;
    }
    const __int128 doppelt = 2 * r;
    if (doppelt > b || (doppelt == b && (q % 2 != 0)))
        q += 1;
    return static_cast<int64_t>(q);
}

int64_t Abschneiden(__int128 a, __int128 b)
{
    return static_cast<int64_t>(a / b);
}

int64_t RundenMal(int64_t t, const TDezimal &f)
{
    return RundenGerade(static_cast<__int128>(t) * f.zaehler, f.nenner);
}

int64_t RundenGeteilt(int64_t t, const TDezimal &f)
{
    return RundenGerade(static_cast<__int128>(t) * f.nenner, f.zaehler);
}

} // namespace orvo
