/*
 * Runs the bulk deletions of the main menu and the clean-up after starters were deleted. Three of
 * the free functions wrap their SQL in one transaction through InEinerTransaktion;
 * GeloeschteStarterNachziehen opens none of its own. TMassenloeschung adds the dialogs: two
 * warnings first, then Loeschen runs the deletion under an hourglass and turns a database error
 * into a message, and the success message comes last.
 */
#include "core/massenloeschung/massenloeschung.h"

#include "platform/sanduhr.h"
#include "platform/sql.h"

#include <QStringList>

namespace orvo {

namespace {

// The statements run in list order. Commit is reached only when none of them threw; a throw skips
// it and passes the exception on to the caller.
void InEinerTransaktion(QSqlDatabase db, const QStringList &anweisungen)
{
    db::TTransaktion t(db);
    for (const QString &sql : anweisungen)
        db::Ausfuehren(db, sql);
    t.Commit();
}

} // namespace

void WettbewerbsdefinitionenLoeschen(QSqlDatabase db)
{
    // The final sheets hang on the disciplines by id only, without a relation
    // that would take them along.
    InEinerTransaktion(db, {QStringLiteral("DELETE FROM Wettk"), QStringLiteral("DELETE FROM Scheiben"),
                            QStringLiteral("DELETE FROM Scheibenfin"), QStringLiteral("DELETE FROM Wettb_def")});
}

void ErgebnisseLoeschen(QSqlDatabase db)
{
    // The final sheets are results as well: left behind, the next evaluation
    // of a discipline with a final would take their old totals for the
    // starters' new results.
    InEinerTransaktion(db, {QStringLiteral("DELETE FROM Ergebnis"), QStringLiteral("DELETE FROM Scheiben"),
                            QStringLiteral("DELETE FROM Scheibenfin"), QStringLiteral("DELETE FROM Raenge")});
}

// Each DELETE keeps a row while some Zuordnung row names its id. For example, a Scheiben row with
// Sch_id 7 stays as long as any Zuordnung row has Scheiben_id 7.
void UnnoetigeErgebnisseLoeschen(QSqlDatabase db)
{
    InEinerTransaktion(
        db, {QStringLiteral("DELETE FROM Scheiben WHERE NOT EXISTS "
                            "(SELECT 1 FROM Zuordnung z WHERE z.Scheiben_id = Scheiben.Sch_id)"),
             QStringLiteral("DELETE FROM Ergebnis WHERE NOT EXISTS "
                            "(SELECT 1 FROM Zuordnung z WHERE z.Erg_id = Ergebnis.Erg_id)")});
}

void GeloeschteStarterNachziehen(const QSqlDatabase &db)
{
    // %1 is filled with the table being cleaned, so Raenge gives "s.Startnr = Raenge.Startnr".
    // Rows without a Startnr are left alone.
    const QString fehlt = QStringLiteral(" WHERE Startnr IS NOT NULL AND NOT EXISTS "
                                         "(SELECT 1 FROM Starter s WHERE s.Startnr = %1.Startnr)");
    // A table is touched only when it exists in this database; a missing one is skipped without
    // error.
    for (const char *tabelle : {"Raenge", "Scheibenfin"})
        if (db::TabelleVorhanden(db, QString::fromLatin1(tabelle)))
            db::Ausfuehren(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabelle))
                                   + fehlt.arg(QString::fromLatin1(tabelle)));
    // Kassen rows are not deleted; they only lose their number. The IS NOT NULL filter means that
    // rows already cleared are not updated again.
    if (db::TabelleVorhanden(db, QStringLiteral("Kassen")))
        db::Ausfuehren(db, QStringLiteral("UPDATE Kassen SET Startnr = NULL") + fehlt.arg(QStringLiteral("Kassen")));
}

TMassenloeschung::TMassenloeschung(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

// Only db::TDatenbankFehler is caught and reported; any other exception passes through. The
// hourglass lives only for the call of loeschen.
bool TMassenloeschung::Loeschen(const std::function<void()> &loeschen, const QString &was)
{
    try {
        TSanduhr sanduhr;
        loeschen();
        return true;
    } catch (const db::TDatenbankFehler &e) {
        m_dialoge.MessageDlg(QStringLiteral("%1 konnten nicht gelöscht werden: %2\nEs wurde nichts gelöscht.")
                                 .arg(was, e.Text()),
                             MsgType::Error, mbOK);
        return false;
    }
}

bool TMassenloeschung::NachZweiFragenLoeschen(const QString &erste, const QString &zweite,
                                              const std::function<void()> &loeschen, const QString &was,
                                              const QString &erfolg)
{
    // Any answer other than Yes to either question returns false before anything is deleted. After
    // a failed deletion, Loeschen has already shown its error, so no success message follows.
    for (const QString &frage : {erste, zweite})
        if (m_dialoge.MessageDlg(frage, MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
            return false;
    if (!Loeschen(loeschen, was))
        return false;
    m_dialoge.MessageDlg(erfolg, MsgType::Information, mbOK);
    return true;
}

bool TMassenloeschung::AlleWettbewerbsdefLoeschen()
{
    // The connection is fetched inside the lambda, so it is fetched only after both questions were
    // answered Yes, and within the try block of Loeschen.
    return NachZweiFragenLoeschen(
        QStringLiteral("Achtung!, Sie sind im Begriff, alle Wettkampfdefinitionen, Sortierungsdefinitionen "
                       "und Ergebisse der Veranstaltung zu löschen!Wirklich löschen?"),
        QStringLiteral("Wirklich alle Wettkampfdefinitionen löschen?"),
        [this] { WettbewerbsdefinitionenLoeschen(m_verbindung()); }, QStringLiteral("Die Wettkampfdefinitionen"),
        QStringLiteral("Alle Wettkampfdefinitionen und Ergebnisse gelöscht!"));
}

bool TMassenloeschung::AlleErgebnisseLoeschen()
{
    return NachZweiFragenLoeschen(
        QStringLiteral("Achtung!, Sie sind im Begriff, alle Ergebisse der Veranstaltung zu löschen!Wirklich löschen?"),
        QStringLiteral("Wirklich alle Ergebnisse löschen?"), [this] { ErgebnisseLoeschen(m_verbindung()); },
        QStringLiteral("Die Ergebnisse"), QStringLiteral("Alle Ergebnisse gelöscht!"));
}

bool TMassenloeschung::UnnoetigeErgebnisseEntfernen()
{
    return Loeschen([this] { UnnoetigeErgebnisseLoeschen(m_verbindung()); }, QStringLiteral("Die unnötigen Ergebnisse"));
}

} // namespace orvo
