#pragma once
// Numbers and dates for people, by German rules, independent of the system
// locale (decimal comma, "dd.mm.yyyy").
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>

namespace orvo {

// Number with a fixed count of decimals and a decimal comma, no grouping.
QString GermanNumber(double value, int decimals);

// The one reader of numbers that people type (prices, factors, counts with
// decimals), by German rules: a decimal comma; points only as thousands
// separators between groups of three digits ("1.000" is one thousand,
// "12.345,5"); a sign in front; blanks around are ignored; "1," and ",5"
// are 1 and 0,5; an exponent ("1,5E3") only without points. Anything else
// is no number and gives nullopt: "1.00", "12.5", "1,2,3", letters, "".
std::optional<double> ParseGermanNumber(const QString &text);

// An amount of money as a user types it, in integer cents, by the same
// rules with at most two decimals and no exponent: "1.000,50" -> 100050,
// "0,5" -> 50, "-3" -> -300. nullopt for anything else (also "0,505").
std::optional<int64_t> ParseGermanCents(const QString &text);

// Parses a whole number (32-bit); nullopt when it is none or out of range.
std::optional<int> ParseInteger(const QString &text);

// "dd.MM.yyyy".
QString GermanDate(const QDate &date);
// "dd.MM.yyyy hh:mm:ss".
QString GermanDateTime(const QDateTime &dateTime);

// Parses "d.m.yyyy" or "d.m.yy" (two-digit years within the window of
// `windowYears` around `today`'s year, as the original system's date
// conversion does). nullopt for anything else or an impossible date.
std::optional<QDate> ParseGermanDate(const QString &text, int windowYears = 50,
                                     QDate today = QDate::currentDate());

// Parses "h:mm" or "h:mm:ss".
std::optional<QTime> ParseTime(const QString &text);

// Parses a date, a time, or a date followed by a time.
std::optional<QDateTime> ParseGermanDateTime(const QString &text, QDate today = QDate::currentDate());

// Dates stored in the databases: ISO-8601 text.
QString IsoDate(const QDate &date);
QString IsoDateTime(const QDateTime &dateTime);
std::optional<QDate> FromIsoDate(const QString &text);
std::optional<QDateTime> FromIsoDateTime(const QString &text);

} // namespace orvo
