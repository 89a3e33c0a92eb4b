/*
 * Checks the German text conversions on fixed input: typed numbers and cent amounts, integers,
 * dates with a two-digit year window, times, ISO storage forms and the German output of numbers
 * and dates, none of them depending on the system locale. The last test covers password hashing
 * and how a stored clear-text value still verifies.
 */
#include "platform/german.h"

#include <gtest/gtest.h>

using namespace orvo;

// What people type: a decimal comma, points only between groups of three
// digits. A price "1.000" is one thousand, never 1,0.
TEST(German, TypedNumbersAndAmounts)
{
    struct Case { const char *in; std::optional<double> zahl; std::optional<int64_t> cent; };
    // A point needs exactly three digits after it, so "1.00", "12.5", "1.0000" and ".500" fail;
    // "1000.000,5" fails because the first group has four digits. "0,505" and "1,5E3" are numbers
    // but not amounts, since cents allow at most two decimals and no exponent.
    const Case cases[] = {
        {"1.000", 1000.0, 100000},
        {"1.000,50", 1000.5, 100050},
        {"12.345.678,9", 12345678.9, 1234567890},
        {"0,5", 0.5, 50},
        {"1,", 1.0, 100},
        {",5", 0.5, 50},
        {"-3", -3.0, -300},
        {" 2,50 ", 2.5, 250},
        {"1.00", std::nullopt, std::nullopt},
        {"12.5", std::nullopt, std::nullopt},
        {"1.0000", std::nullopt, std::nullopt},
        {"1000.000,5", std::nullopt, std::nullopt},
        {".500", std::nullopt, std::nullopt},
        {"0,505", 0.505, std::nullopt},
        {"1,5E3", 1500.0, std::nullopt},
        {"zwei", std::nullopt, std::nullopt},
        {"2a", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {",", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ParseGermanNumber(c.in), c.zahl) << c.in;
        // Cents come back as a whole int64 count: "1.000,50" gives 100050.
        EXPECT_EQ(ParseGermanCents(c.in), c.cent) << c.in;
    }
}

TEST(German, NumbersIndependentOfSystemLocale)
{
    EXPECT_EQ(GermanNumber(1234.5, 2), "1234,50");
    // -0.25 to one place gives "-0,3": here an exact half goes away from zero.
    EXPECT_EQ(GermanNumber(-0.25, 1), "-0,3");
    struct Case { const char *in; std::optional<double> out; };
    const Case cases[] = {{"12,5", 12.5}, {" 7 ", 7.0}, {"-0,25", -0.25}, {",5", 0.5}, {"12.5", std::nullopt},
                          {"1.234,5", 1234.5}, {"", std::nullopt}, {"abc", std::nullopt}, {"1,2,3", std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(ParseGermanNumber(c.in), c.out) << c.in;
    // 99999999999 lies outside the range of int, the result type of ParseInteger.
    EXPECT_EQ(ParseInteger("99999999999"), std::nullopt) << "out of range is no number";
    struct Ganz { const char *in; std::optional<int> out; };
    // One leading sign and surrounding blanks are accepted; inner blanks, a second sign, a comma
    // or a superscript digit are not.
    for (const Ganz &c : {Ganz{" 42", 42}, Ganz{"+7", 7}, Ganz{"-3", -3}, Ganz{"007", 7}, Ganz{"4a", std::nullopt},
                          Ganz{"", std::nullopt}, Ganz{"-", std::nullopt}, Ganz{"+", std::nullopt}, Ganz{"1 2", std::nullopt},
                          Ganz{"--1", std::nullopt}, Ganz{"1,0", std::nullopt}, Ganz{"²", std::nullopt}})
        EXPECT_EQ(ParseInteger(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(German, DatesWithTwoDigitYearWindow)
{
    // A fixed today makes the window independent of the clock. With 50 and a date in 2026, "75"
    // gives 2075 but "76" gives 1976, so the cut lies between those two years.
    const QDate today(2026, 12, 13);
    EXPECT_EQ(ParseGermanDate("24.12.2015", 50, today), QDate(2015, 12, 24));
    EXPECT_EQ(ParseGermanDate("1.2.15", 50, today), QDate(2015, 2, 1));
    EXPECT_EQ(ParseGermanDate("1.2.80", 50, today), QDate(1980, 2, 1));
    EXPECT_EQ(ParseGermanDate("1.2.76", 50, today), QDate(1976, 2, 1));
    EXPECT_EQ(ParseGermanDate("1.2.75", 50, today), QDate(2075, 2, 1));
    EXPECT_EQ(ParseGermanDate("30.02.2020", 50, today), std::nullopt);
    // Only the day.month.year form is read; ISO text and an impossible day both give std::nullopt.
    EXPECT_EQ(ParseGermanDate("2020-02-01", 50, today), std::nullopt);
    EXPECT_EQ(GermanDate(QDate(2026, 3, 4)), "04.03.2026");
    EXPECT_EQ(ParseTime("18:30"), QTime(18, 30));
    EXPECT_EQ(ParseTime("25:00"), std::nullopt);
    EXPECT_TRUE(ParseGermanDateTime("24.12.2015 18:30").has_value());
    // The time part must use a colon; "18.30" is rejected.
    EXPECT_FALSE(ParseGermanDateTime("24.12.2015 18.30").has_value());
}

TEST(German, IsoStorage)
{
    EXPECT_EQ(IsoDate(QDate(2026, 1, 2)), "2026-01-02");
    EXPECT_EQ(FromIsoDate("2026-01-02"), QDate(2026, 1, 2));
    EXPECT_EQ(FromIsoDate(""), std::nullopt);
    EXPECT_EQ(IsoDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), "2026-01-02T03:04:05");
    EXPECT_EQ(FromIsoDateTime("2026-01-02T03:04:05"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // A date-only ISO string reads as that day at midnight.
    EXPECT_EQ(FromIsoDateTime("2026-01-02"), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
}

#include "platform/password.h"

// A stored value that IsPasswordHash rejects still verifies against the same text; hashes are
// salted, so hashing the same password twice gives different strings.
TEST(Password, HashVerifyAndOldClearText)
{
    const QString hash = HashPassword("Schütze");
    ASSERT_TRUE(IsPasswordHash(hash));
    EXPECT_FALSE(hash.contains("Schütze"));
    EXPECT_TRUE(VerifyPassword(hash, "Schütze"));
    // Checking is case-sensitive: the same word with a small initial fails.
    EXPECT_FALSE(VerifyPassword(hash, "schütze"));
    EXPECT_FALSE(VerifyPassword(hash, ""));
    EXPECT_NE(HashPassword("Schütze"), hash) << "salted";
    EXPECT_TRUE(VerifyPassword("alt", "alt")) << "an old clear-text row still verifies";
    EXPECT_FALSE(IsPasswordHash("alt"));
    // An empty password hashes to a value that verifies the empty string.
    EXPECT_TRUE(VerifyPassword(HashPassword(""), ""));
}
