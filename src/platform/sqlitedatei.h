#pragma once
// The one way to build an SQLite file: under a temporary name beside the
// target, filled in one transaction, closed, then renamed onto the target in
// one step. A failure at any point leaves the target as it was (missing, or
// the old file when it is replaced) and no temporary file behind.
//
//   TSqliteAufbau aufbau;
//   aufbau.skript = LeseRessource(":/sql/mitglieder.sql");
//   aufbau.danach = [](const QSqlDatabase &db) { db::Ausfuehren(db, "INSERT ..."); };
//   aufbau.userVersion = 1;
//   QString fehler;
//   if (!SqliteDateiAufbauen(pfad, aufbau, &fehler)) ... // fehler: German text
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace orvo {

struct TSqliteAufbau {
    // Statements run first (db::SkriptAusfuehren: each ends with ";" at the
    // end of a line, "--" comment lines skipped).
    QString skript;
    // Further work inside the same transaction; throws db::TDatenbankFehler.
    std::function<void(const QSqlDatabase &)> danach;
    // PRAGMA user_version recorded in the file (0: left at 0).
    int userVersion = 0;
    // Replace an existing file at the target; otherwise one is refused.
    bool ersetzen = false;
    // A file that can be made again at any time (a cache): no journal, no
    // waiting for the disk while it is filled.
    bool schnell = false;
    // What is built, for the message of a failure ("Die Mitgliederdatenbank").
    QString bezeichnung = QStringLiteral("Die Datei");
    // Or the whole message of a failure from its reason.
    std::function<QString(const QString &grund)> meldung;
};

// Builds the file; false with a German text in `fehler`: an existing file
// that may not be replaced, a folder that cannot be made, or
// "<bezeichnung> "<ziel>" konnte nicht angelegt werden: <reason>".
bool SqliteDateiAufbauen(const QString &ziel, const TSqliteAufbau &aufbau, QString *fehler);

} // namespace orvo
