#pragma once
// The class of a member for the sport year, from the member database's class
// table (the same determination as the competition program's).
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace orvo {

// The short name of the first class (in Kennzahl order) whose sex ("m", "w"
// or "b" for both, any case) and ages fit; empty when none fits. `fehler`
// gets a German text when the class table cannot be read.
QString MitgliedsKlasse(const QSqlDatabase &db, int sportjahr, const QString &geschlecht, const QDate &geburtsdatum,
                        QString *fehler = nullptr);

} // namespace orvo
