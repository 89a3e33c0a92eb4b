#pragma once
// The member database file ("Mitgliederverwaltung.mdb", an SQLite file):
// creating the delivered one, where it is, whether a file is one, and the
// upgrade that brings an older file up to date. The member program owns the
// schema; the competition program reads the members through it.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvo {

class TRegistryStore;

// Schema version recorded in PRAGMA user_version once a file is up to date.
inline constexpr int kMitgliederSchemaVersion = 1;

// The registry value that holds the database path (product key).
inline const QString kMGPfadDaten = QStringLiteral("MGPfadDaten");

// Creates the delivered member database (tables, relations, indexes, the
// classes, the SEPA conversion marked as done) at `path`, creating its
// folder when missing. Refuses an existing file; on failure nothing is left
// at `path` and `error` gets a German text.
bool CreateMemberDatabase(const QString &path, QString *error);

// "daten/Mitgliederverwaltung.mdb" in the suite folder.
QString DefaultMemberDatabasePath();

// The path of the member database: the value "MGPfadDaten" of the product
// key; the delivered default when the key, the value or its text is missing.
QString GetMemberDatabasePath(TRegistryStore &registry);
QString GetMemberDatabasePath();

// The tables every member database has.
const QStringList &MitgliederTabellen();

// Checks that the file at `path` is a member database: an SQLite file (an
// Access file or any other file is refused) with the member tables. Returns
// an empty text when it is, else the German message naming the file.
// Nothing is written, except that the change a program left unfinished in
// the file is taken back first (db::UnterbrocheneAenderungZuruecknehmen):
// the check comes before the program opens the file to write.
QString MitgliederdateiPruefen(const QString &path);

// Brings an open member database up to date: the columns BIC, IBAN,
// KIStrasse, KIOrt of Mitglieder and BIC of blz, each only when missing, and
// the delivered designs that a later version mended (a design still as an
// earlier version delivered it gets the current one, a changed one stays),
// in one transaction, and records the schema version. A second run changes
// nothing. A real failure (read-only or locked file) gives false and a German
// text, the file stays as it was; a file that only lacks mended designs opens
// as it is when it cannot be written. `schritte` receives a short name of
// every step that changed something.
bool MitgliederSchemaAktualisieren(const QSqlDatabase &db, QString *error, QStringList *schritte = nullptr);

} // namespace orvo
