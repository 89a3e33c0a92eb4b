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

} // namespace orvo
