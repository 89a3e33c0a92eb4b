/*
 * Runs the rules of the shooting-type selection against the Wettk table and its dependent rows.
 * Liste reads the types, filtered by target type, and hides locked ones unless the constructor
 * asked for them. The lock, new and delete operations catch db::TDatenbankFehler, show its text
 * and return false or nullopt. Both deletions confirm first, then remove the orphaned series rows
 * before the Wettk or Ergebnis rows in one transaction, because the series are found only through
 * those results.
 */
#include "core/shootingtypes/schiessartauswahl.h"

#include "core/database/dmwk.h"
#include "platform/sql.h"
#include "core/shootingtypes/schiessart.h"
#include "platform/sanduhr.h"

#include <QSqlRecord>

namespace orvo {

namespace {

// The series rows of the results of one shooting type, which only the
// results' links point to: deleting the results leaves them to nobody. A
// series that a result of another type (a combination) still uses stays.
void SerienDerErgebnisseLoeschen(const QSqlDatabase &db, int dpId)
{
    // Deletes Scheiben rows reached through Zuordnung from results of this type, keeping any row
    // also linked to a result with a NULL or different DP_Id. The IS NOT NULL filter matters: if
    // the NOT IN list held a NULL, the check would never be true and nothing would be deleted. It
    // must run while the results still exist.
    db::Ausfuehren(db,
                   QStringLiteral("DELETE FROM Scheiben WHERE Sch_id IN (SELECT z.Scheiben_id FROM Zuordnung z "
                                  "JOIN Ergebnis e ON e.Erg_id = z.Erg_id WHERE e.DP_Id = :id) "
                                  "AND Sch_id NOT IN (SELECT z.Scheiben_id FROM Zuordnung z "
                                  "JOIN Ergebnis e ON e.Erg_id = z.Erg_id "
                                  "WHERE (e.DP_Id IS NULL OR e.DP_Id <> :id) AND z.Scheiben_id IS NOT NULL)"),
                   {{QStringLiteral(":id"), dpId}});
}

} // namespace

TSchiessartAuswahl::TSchiessartAuswahl(QSqlDatabase db, IUserDialogs &dialoge, int modus,
                                       const QString &scheibentypFilter, bool gesperrteZeigen)
    : m_dialoge(dialoge), m_db(std::move(db)), m_modus(modus), m_filter(scheibentypFilter.trimmed()), m_gesperrteZeigen(gesperrteZeigen)
{
}

std::vector<TAuswahlEintrag> TSchiessartAuswahl::Liste() const
{
    std::vector<TAuswahlEintrag> liste;
    try {
        // The column order fixes the value(0) to value(5) indices read below.
        QString sql = QStringLiteral("SELECT DP_ID, Bezeichnung, ScheibenKZ, Waffe, Teilermessung, selekt1 FROM Wettk");
        db::TParameter p;
        if (!m_filter.isEmpty()) {
            sql += QStringLiteral(" WHERE Scheibentyp = :typ");
            p.push_back({QStringLiteral(":typ"), m_filter});
        }
        // DP_ID as the second key keeps rows with equal titles in a stable order.
        sql += QStringLiteral(" ORDER BY Bezeichnung, DP_ID");
        const auto zeilen = db::Zeilen(m_db, sql, p);
        // This checks the filtered rows before locked ones are dropped. A filter that matches
        // nothing also shows the message, but a table whose types are all locked shows none and
        // returns an empty list.
        if (zeilen.empty())
            m_dialoge.MessageDlg(KeineSchiessarten(), MsgType::Information, mbOK);
        for (const QSqlRecord &r : zeilen) {
            TAuswahlEintrag e;
            e.dpId = r.value(0).toInt();
            e.bezeichnung = r.value(1).toString();
            e.scheibenKZ = r.value(2).toString();
            e.waffe = r.value(3).toString();
            e.teilermessung = r.value(4).toString();
            // "X" or any text starting with X counts as locked. A blank, empty or NULL selekt1
            // does not.
            e.gesperrt = r.value(5).toString().startsWith(u'X');
            if (e.gesperrt && !m_gesperrteZeigen)
                continue;
            liste.push_back(e);
        }
    } catch (const db::TDatenbankFehler &fehler) {
        // After a database error, the list is returned as it stands after the message.
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
    }
    return liste;
}

QList<int> TSchiessartAuswahl::Auswahl(const QList<int> &angehaktInListenfolge, std::optional<int> markiert)
{
    // Ticks win over the highlighted row. For example, ticked {7, 3} with 5 highlighted returns
    // {7, 3}.
    if (!angehaktInListenfolge.isEmpty())
        return angehaktInListenfolge;
    if (markiert)
        return {*markiert};
    return {};
}

bool TSchiessartAuswahl::SperrenSpeichern(const std::vector<std::pair<int, bool>> &zustand)
{
    try {
        // Commit is reached only when every UPDATE has succeeded. An id without a row updates
        // nothing and raises no error.
        db::TTransaktion transaktion(m_db);
        for (const auto &[id, gesperrt] : zustand)
            db::Ausfuehren(m_db, QStringLiteral("UPDATE Wettk SET selekt1 = :s WHERE DP_ID = :id"),
                           {{QStringLiteral(":s"), gesperrt ? QStringLiteral("X") : QStringLiteral(" ")},
                            {QStringLiteral(":id"), id}});
        transaktion.Commit();
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

std::optional<int> TSchiessartAuswahl::NeueSchiessart()
{
    QString name;
    // The name starts empty, and a cancel returns nullopt without any message.
    if (!m_dialoge.InputQuery(QStringLiteral("Neue Schießart"), QStringLiteral("Bezeichnung"), name))
        return std::nullopt;
    if (auto fehler = BezeichnungPruefen(name)) {
        m_dialoge.MessageDlg(*fehler, MsgType::Error, mbOK);
        return std::nullopt;
    }
    try {
        const QVariantMap vorgaben = TDMWK::WettkVorgaben();
        QString spalten = QStringLiteral("Bezeichnung");
        QString werte = QStringLiteral(":bez");
        db::TParameter p{{QStringLiteral(":bez"), name.trimmed()}};
        // Each default key becomes both a column and a placeholder. For example, defaults {A: 1,
        // B: 2} give "Bezeichnung, A, B" and ":bez, :A, :B", in QVariantMap's key order.
        for (auto it = vorgaben.begin(); it != vorgaben.end(); ++it) {
            spalten += QStringLiteral(", ") + it.key();
            werte += QStringLiteral(", :") + it.key();
            p.push_back({QStringLiteral(":") + it.key(), it.value()});
        }
        const QSqlQuery q = db::Ausfuehren(m_db, QStringLiteral("INSERT INTO Wettk (%1) VALUES (%2)").arg(spalten, werte), p);
        return q.lastInsertId().toInt();
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return std::nullopt;
    }
}

std::optional<QString> TSchiessartAuswahl::bezeichnung(int dpId) const
{
    const auto wert = db::Wert(m_db, QStringLiteral("SELECT Bezeichnung FROM Wettk WHERE DP_ID = :id"),
                               {{QStringLiteral(":id"), dpId}});
    // A missing row gives nullopt, and the callers then return false without a message.
    if (!wert)
        return std::nullopt;
    return wert->toString();
}

bool TSchiessartAuswahl::SchiessartLoeschen(std::optional<int> dpId)
{
    if (!dpId) {
        m_dialoge.MessageDlg(KeineAuswahl(), MsgType::Error, mbOK);
        return false;
    }
    try {
        const auto name = bezeichnung(*dpId);
        // A type deleted since the list was built ends here silently.
        if (!name)
            return false;
        if (m_dialoge.MessageDlg(*name + QStringLiteral(" wirklich löschen?"), MsgType::Confirmation, mbOK | mbCancel)
            != MsgResult::Ok)
            return false;
        // The relations take the options and results; their series rows go
        // in the same transaction.
        db::TTransaktion transaktion(m_db);
        // The series go first, while the results that point to them can still be found.
        SerienDerErgebnisseLoeschen(m_db, *dpId);
        db::Ausfuehren(m_db, QStringLiteral("DELETE FROM Wettk WHERE DP_ID = :id"), {{QStringLiteral(":id"), *dpId}});
        transaktion.Commit();
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

bool TSchiessartAuswahl::ErgebnisseLoeschen(std::optional<int> dpId)
{
    if (!dpId) {
        m_dialoge.MessageDlg(KeineAuswahl(), MsgType::Error, mbOK);
        return false;
    }
    try {
        const auto name = bezeichnung(*dpId);
        if (!name)
            return false;
        if (m_dialoge.MessageDlg(QStringLiteral("Ergebnisse von ") + *name + QStringLiteral(" wirklich löschen?"),
                       MsgType::Confirmation, mbOK | mbCancel)
            != MsgResult::Ok)
            return false;
        // The hourglass stays for the rest of the method, including the confirmation dialogs.
        TSanduhr sanduhr;
        const db::TParameter id{{QStringLiteral(":id"), *dpId}};
        // count(*) always yields one row, so the value is dereferenced directly.
        const int anzahl =
            db::Wert(m_db, QStringLiteral("SELECT count(*) FROM Ergebnis WHERE DP_Id = :id"), id)->toInt();
        // With no results, the user is told and nothing is deleted. The result is false, as for a
        // cancel.
        if (anzahl == 0) {
            m_dialoge.MessageDlg(QStringLiteral("Zu dieser Schießart gibt es keine Ergebnisse."), MsgType::Information, mbOK);
            return false;
        }
        if (m_dialoge.MessageDlg(QString::number(anzahl) + QStringLiteral(" Datensätze löschen?"), MsgType::Warning,
                       mbOK | mbCancel)
            != MsgResult::Ok)
            return false;
        db::TTransaktion transaktion(m_db);
        SerienDerErgebnisseLoeschen(m_db, *dpId);
        db::Ausfuehren(m_db, QStringLiteral("DELETE FROM Ergebnis WHERE DP_Id = :id"), id);
        transaktion.Commit();
        return true;
    } catch (const db::TDatenbankFehler &fehler) {
        m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        return false;
    }
}

} // namespace orvo
