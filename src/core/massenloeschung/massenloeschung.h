#pragma once
// The bulk deletions of the main menu: all competition definitions, all
// results, and the result rows nothing refers to any more. Each runs as one
// transaction: it happens whole or not at all.
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace orvo {

// What a bulk deletion asks of its window.
struct TMassenloeschungBedienung {
    std::function<bool(const QString &frage)> Frage;   // a warning with Yes and No; true for Yes
    std::function<void(const QString &text)> Information;
    std::function<void(const QString &text)> Fehler;
};

// The statements alone, in one transaction. Throw db::TDatenbankFehler (and
// change nothing) when one of them fails.
//   Shooting types, series rows and disciplines; the database's relations
//   delete their options, results, sheet links, print definitions, prizes,
//   rankings and teams with them.
void WettbewerbsdefinitionenLoeschen(QSqlDatabase db);
//   Results (with their sheet links), series rows and rankings.
void ErgebnisseLoeschen(QSqlDatabase db);
//   Series rows no result refers to, then results without series rows.
void UnnoetigeErgebnisseLoeschen(QSqlDatabase db);

// Node "Alle Wettbewerbsdef. löschen": two questions, both answered Yes, then
// the deletion and its message. True when deleted.
bool AlleWettbewerbsdefLoeschen(QSqlDatabase db, const TMassenloeschungBedienung &bedienung);
// Node "Alle Ergebnisse löschen": likewise.
bool AlleErgebnisseLoeschen(QSqlDatabase db, const TMassenloeschungBedienung &bedienung);
// Menu "Extras" -> "Unnötige Ergebnisse löschen": no question and no message
// unless it fails.
bool UnnoetigeErgebnisseEntfernen(QSqlDatabase db, const TMassenloeschungBedienung &bedienung);

} // namespace orvo
