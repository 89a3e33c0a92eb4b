#pragma once
// The bulk deletions of the main menu: all competition definitions, all
// results, and the result rows nothing refers to any more. Each runs as one
// transaction: it happens whole or not at all.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace orvo {

// The statements alone, in one transaction. Throw db::TDatenbankFehler (and
// change nothing) when one of them fails.
//   Shooting types, series rows, final sheets and disciplines; the
//   database's relations delete their options, results, sheet links, print
//   definitions, prizes, rankings and teams with them.
void WettbewerbsdefinitionenLoeschen(QSqlDatabase db);
//   Results (with their sheet links), series rows, final sheets and rankings.
void ErgebnisseLoeschen(QSqlDatabase db);
//   Series rows no result refers to, then results without series rows.
void UnnoetigeErgebnisseLoeschen(QSqlDatabase db);

// After starters were deleted: the rows that name a starter by number only
// and whose starter is gone no longer name anybody. His rankings and final
// sheets are deleted; his purchases stay in the cash journal (the balances
// keep them) without his number. Otherwise a starter who later gets that
// number would take over the rank, the prize money and the targets bought.
// Runs within the caller's transaction.
void GeloeschteStarterNachziehen(const QSqlDatabase &db);

// The three commands of the main menu with their questions and messages.
class TMassenloeschung {
public:
    TMassenloeschung(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge);

    // Node "Alle Wettbewerbsdef. löschen": two warnings, both answered Yes,
    // then the deletion and its message. True when deleted.
    bool AlleWettbewerbsdefLoeschen();
    // Node "Alle Ergebnisse löschen": likewise.
    bool AlleErgebnisseLoeschen();
    // Menu "Extras" -> "Unnötige Ergebnisse löschen": no question and no
    // message unless it fails.
    bool UnnoetigeErgebnisseEntfernen();

private:
    bool NachZweiFragenLoeschen(const QString &erste, const QString &zweite, const std::function<void()> &loeschen,
                                const QString &was, const QString &erfolg);
    bool Loeschen(const std::function<void()> &loeschen, const QString &was);

    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
