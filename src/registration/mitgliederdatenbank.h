#pragma once
// The member database of the suite ("Mitgliederverwaltung.mdb", an SQLite
// file): creating the delivered empty database.
#include <QString>

namespace orvo {

// Creates the delivered member database (tables, relations, indexes) at
// `path`, creating its folder when missing. Refuses an existing file; on
// failure nothing is left at `path` and `error` gets a German text.
bool CreateMemberDatabase(const QString &path, QString *error);

} // namespace orvo
