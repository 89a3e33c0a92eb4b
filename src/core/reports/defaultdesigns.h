#pragma once
// The default designs delivered with the program (":/reports/*.QR2", the
// files of resources/reports) and how a new competition database receives
// them: every design goes into qrdesigns; the start ticket serves every
// weapon and class of table bouletten; the championship cards are linked
// to the event options VKARTE and GKARTE, the address exports of the
// starter list to PANERGHFT and PANEINLAD.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvo {

// The resource paths of the default designs, sorted.
QStringList StandardDesignDateien();

// Stores the default designs in the database and links them, in one
// transaction. Throws db::TDatenbankFehler on failure.
void StandardDesignsEinspielen(const QSqlDatabase &db);

// Default designs that a later version of the program mended: a row of
// qrdesigns that still holds a former delivered version byte for byte (known
// by its length and SHA-256) is out of date; a design the user changed is
// never one. Throws db::TDatenbankFehler when the table cannot be read.
bool StandardDesignsVeraltet(const QSqlDatabase &db);
// Stores the current version over every out-of-date row (the row keeps its
// id, so links to it stay); returns the titles of the rows replaced. Throws
// db::TDatenbankFehler on failure.
QStringList StandardDesignsErneuern(const QSqlDatabase &db);

} // namespace orvo
