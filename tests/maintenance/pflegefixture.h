#pragma once
// Databases for the tests of the database tools: a filled file with rows
// deleted, a file with a damaged page, rows read back for comparison.
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pflege {

// An SQLite file with two tables ("Starter" with `zeilen` rows of about
// `breite` bytes, "Verein" with 10 rows), user_version 7, an index and an
// AUTOINCREMENT counter. `geloescht`: rows of Starter deleted afterwards.
QString Datenbank(const QString &ordner, const QString &name, int zeilen = 2000, int breite = 200, int geloescht = 0);

// Every row of every table, as text, in a fixed order (schema included).
QStringList Inhalt(const QString &pfad);

// Overwrites page `seite` (1-based) of the file with garbage.
void SeiteZerstoeren(const QString &pfad, int seite);

QByteArray Lesen(const QString &pfad);

} // namespace pflege
