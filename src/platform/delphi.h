#pragma once
// Number rules of the original development system, reproduced by name so that
// ring values, teilers, sums and amounts come out exactly as the system
// defines them.
//
//  DelphiRound   rounds to the nearest integer, halves to even (Round).
//  DelphiTrunc   cuts toward zero (Trunc).
//  FormatFloat   formats with a picture such as "#,##0.00" or "0.0"
//                (sections "pos;neg;zero", an empty positive section gives
//                the general form; '0' and '#' digit places, the leftmost
//                '0' before and the rightmost '0' after the point fix the
//                digits always shown; first '.' the decimal point, further
//                points ignored; ',' anywhere for grouping; "E+00"/"E-00"
//                scientific; quoted and other characters copied where they
//                stand, also between digit places). Decimal rounding is
//                halves away from zero on the value's exact decimal digits,
//                as the original's float-to-decimal conversion does; with
//                DecimalRounding::AsWritten on the value as it is written
//                with 15 significant digits (88.05 with one decimal gives
//                "88,1", not "88,0" from the binary 88.0499999...).
//  FloatToStrF   fixed (ffFixed) and grouped (ffNumber) forms with a number
//                of decimals; digits beyond the precision come out as
//                zeros, more integer digits than the precision give the
//                general form.
//  FloatToStr    the general form with 15 significant digits.
//  FormatFixedC  printf-style "%W.Pf" with a point (machine files, SEPA).
//  KeinIntegerwert  the message of the failed conversion of a text that is
//                no whole number (StrToInt).
#include <QString>

#include <cstdint>

namespace orvo {

struct NumberSeparators {
    QChar decimal;
    QChar thousands;
};
// German rules: decimal comma, point for thousands.
inline constexpr NumberSeparators kGermanSeparators{QChar(u','), QChar(u'.')};
// Machine rules: decimal point, no grouping in practice.
inline constexpr NumberSeparators kPointSeparators{QChar(u'.'), QChar(u',')};

int64_t DelphiRound(double value);
int64_t DelphiTrunc(double value);

// How FormatFloat rounds to the places of its picture.
enum class DecimalRounding {
    Exact,       // the value's exact binary digits (0.15 is 0.1499... and gives "0,1")
    AsWritten,   // the value written with 15 significant digits, halves up (0.15 gives "0,2")
};

QString FormatFloat(const QString &mask, double value,
                    NumberSeparators sep = kGermanSeparators,
                    DecimalRounding rounding = DecimalRounding::Exact);

enum class FloatFormat { Fixed, Number };
QString FloatToStrF(double value, FloatFormat format, int precision, int digits,
                    NumberSeparators sep = kGermanSeparators);
QString FloatToStr(double value, NumberSeparators sep = kGermanSeparators);

QString FormatFixedC(double value, int width, int decimals);

// "'9x' ist kein gültiger Integerwert".
QString KeinIntegerwert(const QString &text);

// The decimal digits of |value| rounded half away from zero to `decimals`
// places, as an integer digit string and a scale (value = digits * 10^-decimals).
// Used by the formatters above; exposed for tests.
QString RoundedDecimalDigits(double value, int decimals,
                             DecimalRounding rounding = DecimalRounding::Exact);

} // namespace orvo
