#pragma once
// Searches that find what a German user types: "müller", "MÜLLER" and
// "Mül*" all find "Müller".
//
// The letter case is folded in the query, not in a column of its own: the
// stored text stays as typed, and the folding is an expression of SQLite's
// built-in functions (lower() for A-Z, replace() for Ä, Ö, Ü and the
// accented capitals of names such as É, Ñ), so the files stay readable and writable with
// the plain `sqlite3` command, which knows no function of ours. An index on
// that very expression (SuchIndexAnlegen) makes an equal or a prefix search
// a range look-up in the index, also in half a million rows; without the
// index the same query gives the same rows, only slower.
//
// What is typed is text: "%" and "_" are letters, not wildcards; only a
// trailing "*" makes a prefix search.
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace orvo {

// The fold in C++, letter for letter as SuchFaltungSql folds in SQL: A-Z,
// Ä, Ö, Ü and À Á Â Ç È É Ê Ë Î Ï Ñ Ó Ô Ú Û become small; every other
// character stays ("ß" too).
QString SuchFaltung(const QString &text);

// The same fold as an SQL expression over `ausdruck` (a quoted column name).
QString SuchFaltungSql(const QString &ausdruck);

struct TSuchBedingung {
    QString Sql;                                          // e.g. "<fold(Ort)> >= :ort1 AND <fold(Ort)> < :ort2"
    std::vector<std::pair<QString, QVariant>> Parameter;  // named, in the order of the text
};

// The condition for a text typed into a search field on column `spalte`:
// a trailing "*" searches the start, anything else the whole value, both
// with the letter case folded. `name` names the parameters (":name1",
// ":name2"). `breite` > 0 is the stored width of the column: a longer input
// is cut to it, so a name longer than the stored one is found by its start.
// An input that is empty (also "*" alone) gives no condition (Sql empty).
TSuchBedingung SuchBedingung(const QString &spalte, const QString &eingabe, const QString &name, int breite = 0);

// Creates the index on the folded column when it is missing (its name:
// table + "_" + column + "_suche"). False when it cannot be created (a
// read-only file): the search then works without it.
bool SuchIndexAnlegen(const QSqlDatabase &db, const QString &tabelle, const QString &spalte);

} // namespace orvo
