#pragma once
// Numbers and dates for people, by German rules, independent of the system
// locale (decimal comma, "dd.mm.yyyy").
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace orvo {

// Number with a fixed count of decimals and a decimal comma, no grouping.
QString GermanNumber(double value, int decimals);

// Parses a number as a user types it: decimal comma; blanks around are
// ignored; no grouping points. nullopt when the text is no number.
std::optional<double> ParseGermanNumber(const QString &text);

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
