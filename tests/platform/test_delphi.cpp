/*
 * Checks the numeric text helpers on fixed values: half-to-even rounding in DelphiRound,
 * truncation toward zero, FormatFloat masks with a decimal comma and thousands point by default,
 * the fixed, number and general forms of FloatToStrF and FloatToStr, and FormatFixedC, which
 * writes a point and pads to a width.
 */
#include "platform/delphi.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvo;

TEST(DelphiRound, HalvesGoToEven)
{
    struct Case { double in; int64_t out; };
    // 2.4999 and 2.5001 show that only an exact half goes to the even neighbour; -1.5 to -2 and
    // -2.6 to -3 show negatives are rounded by their magnitude.
    const Case cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
    for (const Case &c : cases)
        EXPECT_EQ(DelphiRound(c.in), c.out) << c.in;
}

TEST(DelphiTrunc, CutsTowardZero)
{
    EXPECT_EQ(DelphiTrunc(2.9), 2);
    EXPECT_EQ(DelphiTrunc(-2.9), -2);
    EXPECT_EQ(DelphiTrunc(0.0), 0);
}

TEST(FormatFloat, Masks)
{
    struct Case { const char *mask; double v; const char *out; };
    // Unlike DelphiRound, a mask rounds an exact half away from zero: 0.25 with "0.0" gives "0,3"
    // and 2.5 with "0" gives "3". With sections, a negative value uses the second section without
    // its sign, so -2 gives "(2,0)", and 0.01 rounds to 0,0, so the third (zero) section "null" is
    // chosen.
    const Case cases[] = {
        {"#,##0.0", 1234.56, "1.234,6"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"0.0", 0.25, "0,3"},          // exact half: away from zero
        {"0.0", 0.15, "0,1"},          // 0.1499999... below the half
        {"0.0", -0.04, "0,0"},         // negative zero shows no sign
        {"0.0", -1.25, "-1,3"},
        {"##0.00 \"€\"", 12.5, "12,50 €"},
        {"##0.00 €", 7, "7,00 €"},
        {"#.##", 0.5, ",5"},
        {"0", 2.5, "3"},
        {"000000", 5, "000005"},
        {"0.0;(0.0);null", -2, "(2,0)"},
        {"0.0;(0.0);null", 0.01, "null"},
        {"#,##0", 999, "999"},
        {"#,##0", 1000, "1.000"},
        {"", 1.5, "1,5"},
        // The leftmost '0' before the point fixes the integer digits shown.
        {"0##", 5, "005"},
        {"#0#", 5, "05"},
        {"#0.00", 0.5, "0,50"},
        {"#.00", 0.5, ",50"},
        {".00", 12.5, "12,50"},
        // Literals between digit places stay where they stand.
        {"00-00", 1234, "12-34"},
        {"000\"/\"00", 12345, "123/45"},
        {"0-0", 12345, "1234-5"},
        {"#,##0\" Ringe\"", 1234, "1.234 Ringe"},
        // Further points are ignored.
        {"00.00.0000", 12122015, "12122015,000000"},
        // Grouping with more digits than places; with literals after.
        {"#,##0.00 €", -1234567.5, "-1.234.567,50 €"},
        {",0", 1234567, "1.234.567"},
        // An empty positive section gives the general form.
        {";\"neg\"", 5, "5"},
        {";\"neg\"", -5, "neg"},
        {"0.0;;\"null\"", 0, "null"},
        // Scientific form.
        {"0.00E+00", 1234, "1,23E+03"},
        {"0.00E-00", 1234, "1,23E03"},
        {"0.00E+00", 0.000125, "1,25E-04"},
        {"0.0E+0", 0, "0,0E+0"},
        {"#.##E+00", 9.999, "1E+01"},
    };
    // The mask and value go into the failure message, because many cases share one loop.
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.v).toStdString(), std::string(c.out)) << c.mask << " " << c.v;
}

TEST(FormatFloat, NotANumberAndInfinity)
{
    // NaN and the infinities ignore the mask and always come out as "NAN", "INF" or "-INF".
    EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), std::nan("")), QStringLiteral("NAN"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0"), HUGE_VAL), QStringLiteral("INF"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0"), -HUGE_VAL), QStringLiteral("-INF"));
    EXPECT_EQ(FloatToStr(std::nan("")), QStringLiteral("NAN"));
}

TEST(FormatFloat, PointSeparatorsForMachines)
{
    // kPointSeparators swaps in a decimal point, for text that other programs read.
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), 3.14159, kPointSeparators), QStringLiteral("3.14"));
}

TEST(FloatToStrF, FixedAndNumber)
{
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Fixed, 15, 2), QStringLiteral("1234,50"));
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Number, 15, 1), QStringLiteral("1.234,5"));
    // -0.001 rounds to zero at one place and, as in the masks, the zero carries no minus sign.
    EXPECT_EQ(FloatToStrF(-0.001, FloatFormat::Fixed, 15, 1), QStringLiteral("0,0"));
    // The stored double lies just above the half, so it rounds up whatever the rule for exact
    // halves.
    EXPECT_EQ(FloatToStrF(10.05, FloatFormat::Fixed, 15, 1), QStringLiteral("10,1")) << "10.05 is 10.050000000000000711";
    // Digits beyond the precision are zeros; more integer digits than the
    // precision give the general form.
    EXPECT_EQ(FloatToStrF(1234.5678, FloatFormat::Fixed, 6, 4), QStringLiteral("1234,5700"));
    // 1e20 has 21 integer digits, more than the precision of 15, so the general form "1E20" is
    // used instead of fixed.
    EXPECT_EQ(FloatToStrF(1e20, FloatFormat::Fixed, 15, 2), QStringLiteral("1E20"));
    EXPECT_EQ(FloatToStrF(-1234567.891, FloatFormat::Number, 15, 2), QStringLiteral("-1.234.567,89"));
}

TEST(FloatToStr, GeneralForm)
{
    EXPECT_EQ(FloatToStr(0.1), QStringLiteral("0,1"));
    EXPECT_EQ(FloatToStr(123.456), QStringLiteral("123,456"));
    EXPECT_EQ(FloatToStr(10), QStringLiteral("10"));
    EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
    EXPECT_EQ(FloatToStr(0), QStringLiteral("0"));
}

TEST(FormatFixedC, WidthAndPoint)
{
    // "12.50" has 5 characters and is padded on the left with 3 spaces to the width of 8; a width
    // of 0 adds no padding.
    EXPECT_EQ(FormatFixedC(12.5, 8, 2), QStringLiteral("   12.50"));
    EXPECT_EQ(FormatFixedC(0.005, 0, 2), QStringLiteral("0.01"));
    EXPECT_EQ(FormatFixedC(-3, 0, 1), QStringLiteral("-3.0"));
}
