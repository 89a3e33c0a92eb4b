#include "core/massenloeschung/massenloeschung.h"

#include "core/database/sql.h"

#include <QStringList>

namespace orvo {

namespace {

void InEinerTransaktion(QSqlDatabase db, const QStringList &anweisungen)
{
    db::TTransaktion t(db);
    for (const QString &sql : anweisungen)
        db::Ausfuehren(db, sql);
    t.Commit();
}

bool Loeschen(const TMassenloeschungBedienung &b, const std::function<void()> &loeschen, const QString &was)
{
    try {
        loeschen();
        return true;
    } catch (const db::TDatenbankFehler &e) {
        if (b.Fehler)
            b.Fehler(QStringLiteral("%1 konnten nicht gelöscht werden: %2\nEs wurde nichts gelöscht.").arg(was, e.Text()));
        return false;
    }
}

// Both questions answered Yes, then the deletion and its message.
bool NachZweiFragenLoeschen(const TMassenloeschungBedienung &b, const QString &erste, const QString &zweite,
                            const std::function<void()> &loeschen, const QString &was, const QString &erfolg)
{
    if (!b.Frage || !b.Frage(erste) || !b.Frage(zweite))
        return false;
    if (!Loeschen(b, loeschen, was))
        return false;
    if (b.Information)
        b.Information(erfolg);
    return true;
}

} // namespace

void WettbewerbsdefinitionenLoeschen(QSqlDatabase db)
{
    InEinerTransaktion(db, {QStringLiteral("DELETE FROM Wettk"), QStringLiteral("DELETE FROM Scheiben"),
                            QStringLiteral("DELETE FROM Wettb_def")});
}

void ErgebnisseLoeschen(QSqlDatabase db)
{
    InEinerTransaktion(db, {QStringLiteral("DELETE FROM Ergebnis"), QStringLiteral("DELETE FROM Scheiben"),
                            QStringLiteral("DELETE FROM Raenge")});
}

void UnnoetigeErgebnisseLoeschen(QSqlDatabase db)
{
    InEinerTransaktion(
        db, {QStringLiteral("DELETE FROM Scheiben WHERE NOT EXISTS "
                            "(SELECT 1 FROM Zuordnung z WHERE z.Scheiben_id = Scheiben.Sch_id)"),
             QStringLiteral("DELETE FROM Ergebnis WHERE NOT EXISTS "
                            "(SELECT 1 FROM Zuordnung z WHERE z.Erg_id = Ergebnis.Erg_id)")});
}

bool AlleWettbewerbsdefLoeschen(QSqlDatabase db, const TMassenloeschungBedienung &bedienung)
{
    return NachZweiFragenLoeschen(
        bedienung,
        QStringLiteral("Achtung!, Sie sind im Begriff, alle Wettkampfdefinitionen, Sortierungsdefinitionen "
                       "und Ergebisse der Veranstaltung zu löschen!Wirklich löschen?"),
        QStringLiteral("Wirklich alle Wettkampfdefinitionen löschen?"), [&] { WettbewerbsdefinitionenLoeschen(db); },
        QStringLiteral("Die Wettkampfdefinitionen"), QStringLiteral("Alle Wettkampfdefinitionen und Ergebnisse gelöscht!"));
}

bool AlleErgebnisseLoeschen(QSqlDatabase db, const TMassenloeschungBedienung &bedienung)
{
    return NachZweiFragenLoeschen(
        bedienung,
        QStringLiteral("Achtung!, Sie sind im Begriff, alle Ergebisse der Veranstaltung zu löschen!Wirklich löschen?"),
        QStringLiteral("Wirklich alle Ergebnisse löschen?"), [&] { ErgebnisseLoeschen(db); },
        QStringLiteral("Die Ergebnisse"), QStringLiteral("Alle Ergebnisse gelöscht!"));
}

bool UnnoetigeErgebnisseEntfernen(QSqlDatabase db, const TMassenloeschungBedienung &bedienung)
{
    return Loeschen(bedienung, [&] { UnnoetigeErgebnisseLoeschen(db); },
                    QStringLiteral("Die unnötigen Ergebnisse"));
}

} // namespace orvo
