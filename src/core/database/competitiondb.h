#pragma once
// The competition database file ("sport.mdb", an SQLite 3 file): creating the
// delivered database, recognising files that are no such database, opening a
// connection with the rules every connection needs, and the schema upgrade
// that brings an older file up to date.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace orvo {

// Schema version recorded in PRAGMA user_version once a file is up to date.
inline constexpr int kWettkampfSchemaVersion = 1;

// Creates the delivered competition database (schema, relations, saved
// queries, seed rows, the default designs) at `path`, creating its folder when missing. Refuses
// an existing file; on failure nothing is left at `path` and `error` gets a
// German text.
bool CreateCompetitionDatabase(const QString &path, QString *error);

enum class TDateiArt { Fehlt, Leer, SQLite, Access, Fremd, NichtLesbar };

// What the file at `path` is, from its first bytes only (nothing is written).
TDateiArt DateiArtPruefen(const QString &path);

// The German message for a file that cannot be opened as competition
// database (empty for an SQLite file).
// `datenbank` names the kind of database the file should have been.
QString DateiArtMeldung(TDateiArt art, const QString &path,
                        const QString &datenbank = QStringLiteral("Wettkampfdatenbank"));

// Opens an SQLite connection with the name `verbindungsName` to an existing
// SQLite file: foreign keys on, a busy timeout. Returns an open database or
// an invalid one with `error` set. The file is checked first: an Access file
// or any other file is refused and not touched. A change a program left
// unfinished in the file is taken back first; a file where that cannot be
// done (it cannot be written) is refused with the message that says how.
// `sperrWartezeitMs`: how long a statement waits for a lock held by another
// program before it fails.
QSqlDatabase VerbindungOeffnen(const QString &path, const QString &verbindungsName, QString *error,
                               int sperrWartezeitMs = 5000);

// Whether the open SQLite file holds the tables of a competition database
// (Starter, Verein, Wettk, Ergebnis, Wettb_def): an SQLite file of another
// program is none. Throws db::TDatenbankFehler when the file cannot be read.
bool WettkampfTabellenVorhanden(const QSqlDatabase &db);

// Closes and removes a connection opened by VerbindungOeffnen.
void VerbindungEntfernen(const QString &verbindungsName);

// Brings the schema of an open competition database up to date: the tables
// Starter_option, ScheibenAusg, BLZ (with its indexes and BIC), tblMitglieder
// (with its indexes and the columns MITGLIED_GAU, Strasse, PLZ, Ort), the
// columns Starter.BIC, Starter.IBAN, Wettb_def.selekt and the width 10 of
// Starter.Kontonr. Each step is skipped when already done, so a second run
// changes nothing. All steps run in one transaction that takes the write lock
// at once; a real failure (read-only or locked file) is returned as false
// with a German text and leaves the file as it was. Then the delivered
// designs and result-list templates that a later version mended are stored
// (StandardDesignsErneuern, step "qrdesigns.Standarddesigns") when the file
// can be written; a file that cannot be written now opens with its former
// designs and a later open mends them. `schritte` receives a short name of
// every step that changed something.
bool SchemaAktualisieren(const QSqlDatabase &db, QString *error, QStringList *schritte = nullptr);

} // namespace orvo
