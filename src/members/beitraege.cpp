/*
 * Computes and moves the member fees. Each call takes a fresh connection from the stored factory
 * and does all its work inside one write transaction that is committed only at the end.
 * CalculateFees checks the remark and every member's fee level, then may delete earlier open
 * entries and inserts one entry per member. RebookFamilyFees asks twice and then hands each entry
 * of a member who pays with another member to that payer. Both report through the dialogs;
 * CalculateFees also writes log lines.
 */
#include "members/beitraege.h"

#include "members/mgregeln.h"
#include "platform/sql.h"

#include <QSqlRecord>

namespace orvo {

namespace {

// An entry counts as open while Bezahlt is NULL or only blanks; any text in Bezahlt marks it paid,
// so the delete keeps it.
const QString kOffen = QStringLiteral("(Bezahlt IS NULL OR TRIM(Bezahlt) = '')");

} // namespace

// Only the factory is kept, so each call gets the connection as it is at that moment.
TBeitragsrechnung::TBeitragsrechnung(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge)
    : m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
}

bool TBeitragsrechnung::CalculateFees(const QString &bemerkung, bool offeneLoeschen, QStringList &protokoll)
{
    // The remark is trimmed before the width test, so blanks around it do not count. A
    // 27-character remark passes; 28 characters are refused before the database is touched.
    const QString text = bemerkung.trimmed();
    if (text.size() > kBeitragBezeichnungBreite) {
        m_dialoge.MessageDlg(QStringLiteral("Die Bemerkung \"%1\" ist zu lang: höchstens %2 Zeichen.")
                                 .arg(text)
                                 .arg(kBeitragBezeichnungBreite),
                             MsgType::Error, mbOK);
        return false;
    }
    const QSqlDatabase db = m_verbindung();
    try {
        // The check, the delete and the inserts share this transaction, so a return before Commit
        // leaves nothing written.
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        // Every member needs a level that exists.
        const auto ungueltig = db::Zeilen(
            db, QStringLiteral("SELECT m.MG_Nr, m.MName, m.Vorname, m.Beitragsstufe FROM Mitglieder m "
                               "LEFT JOIN Beitragsstufen s ON UPPER(TRIM(s.Stufe)) = UPPER(TRIM(m.Beitragsstufe)) "
                               "WHERE s.Stufe IS NULL OR TRIM(COALESCE(m.Beitragsstufe, '')) = '' "
                               "ORDER BY m.MG_Nr"));
        // One bad member stops the whole run. Each bad member gets two log lines: its level in
        // quotes, then its number and name.
        if (!ungueltig.empty()) {
            for (const QSqlRecord &r : ungueltig) {
                protokoll << QStringLiteral("Fehler: Ungültige Beitragsstufe   \"%1\" bei")
                                 .arg(r.value(3).toString());
                protokoll << QStringLiteral("      Mitglied Nr. %1: %2, %3")
                                 .arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
            }
            m_dialoge.MessageDlg(QStringLiteral("Fehler: Ungültige Beitragsstufe(n)!"), MsgType::Error, mbOK);
            return false;
        }
        if (offeneLoeschen) {
            // Only open entries of type 'B' are deleted, so hand-made entries of other types stay.
            db::Ausfuehren(db, QStringLiteral("DELETE FROM Beitraege WHERE Type = 'B' AND ") + kOffen);
            protokoll << QStringLiteral("Nichtbezahlte Beiträge gelöscht");
        }
        // This uses the same case- and blank-insensitive match as the check, so after the check
        // every member appears here with its level's amount.
        const auto mitglieder = db::Zeilen(
            db, QStringLiteral("SELECT m.MG_Nr, s.Betrag FROM Mitglieder m "
                               "INNER JOIN Beitragsstufen s ON UPPER(TRIM(s.Stufe)) = UPPER(TRIM(m.Beitragsstufe)) "
                               "ORDER BY m.MG_Nr"));
        for (const QSqlRecord &r : mitglieder) {
            const int64_t cent = CentAusWert(r.value(1));
            // A level whose amount is 0 or less gets no entry; for example, a free level yields no
            // row for its members.
            if (cent <= 0)
                continue;
            db::Ausfuehren(db,
                           QStringLiteral("INSERT INTO Beitraege (MG_nr, Betrag, Type, Bezeichnung) "
                                          "VALUES (:nr, :betrag, 'B', :text)"),
                           {{QStringLiteral(":nr"), r.value(0)},
                            {QStringLiteral(":betrag"), WertAusCent(cent)},
                            {QStringLiteral(":text"), text.isEmpty() ? QVariant() : QVariant(text)}});
        }
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        protokoll << QStringLiteral("Fehler: Die Beiträge wurden nicht eingetragen; es bleibt alles, wie es war.");
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return false;
    }
    protokoll << QStringLiteral("Beiträge erfolgreich eingetragen");
    return true;
}

// Returns -1 whenever the user declines either question or the transaction fails; otherwise it
// returns the number of entries moved.
int TBeitragsrechnung::RebookFamilyFees(const std::function<void()> &vorschau)
{
    if (m_dialoge.MessageDlg(QStringLiteral("Es werden alle Beiträge auf die entsprechenden Mitglieder umgebucht."),
                             MsgType::Confirmation, mbOK | mbCancel)
        != MsgResult::Ok)
        return -1;
    // The preview runs between the two questions, so the user sees what moves before confirming
    // for good.
    if (vorschau)
        vorschau();
    if (m_dialoge.MessageDlg(
            QStringLiteral("Wirklich Umbuchen? Dieser Vorgang kann nicht mehr rückgängig gemacht werden!"),
            MsgType::Confirmation, mbOK | mbCancel)
        != MsgResult::Ok)
        return -1;
    const QSqlDatabase db = m_verbindung();
    int bewegt = 0;
    QStringList ohneZahler;
    try {
        db::TTransaktion t(db, db::TTransaktion::Schreiben);
        // The sixth column counts the payer rows; 0 means the named payer does not exist. Members
        // who point at themselves or at 0 are left out. The rows are read once before any update,
        // so an entry moves exactly one step even when the payer in turn pays with someone else.
        const auto eintraege = db::Zeilen(
            db, QStringLiteral("SELECT b.Be_id, m.ZusammenmitMgNr, m.Vorname, m.MName, m.MG_Nr, "
                               "(SELECT COUNT(*) FROM Mitglieder z WHERE z.MG_Nr = m.ZusammenmitMgNr) "
                               "FROM Beitraege b INNER JOIN Mitglieder m ON m.MG_Nr = b.MG_nr "
                               "WHERE COALESCE(m.ZusammenmitMgNr, 0) <> 0 AND m.ZusammenmitMgNr <> m.MG_Nr "
                               "ORDER BY b.Be_id"));
        for (const QSqlRecord &r : eintraege) {
            if (r.value(5).toInt() == 0) {
                const QString name = QStringLiteral("%1 %2 (Nr. %3, zahlt mit Nr. %4)")
                                         .arg(r.value(2).toString(), r.value(3).toString(), r.value(4).toString(),
                                              r.value(1).toString());
                // A member with several entries is named only once in the warning.
                if (!ohneZahler.contains(name))
                    ohneZahler << name;
                continue;
            }
            const QString notiz =
                (QStringLiteral("Von ") + r.value(2).toString() + u' ' + r.value(3).toString()).left(kBeitragNotizBreite);
            db::Ausfuehren(db, QStringLiteral("UPDATE Beitraege SET MG_nr = :zahler, Notiz = :notiz WHERE Be_id = :id"),
                           {{QStringLiteral(":zahler"), r.value(1)},
                            {QStringLiteral(":notiz"), notiz},
                            {QStringLiteral(":id"), r.value(0)}});
            ++bewegt;
        }
        t.Commit();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(QStringLiteral("Die Beiträge wurden nicht umgebucht: %1").arg(f.Text()), MsgType::Error,
                             mbOK);
        return -1;
    }
    // The warning comes after the commit, so the other moves are already stored.
    if (!ohneZahler.isEmpty())
        m_dialoge.MessageDlg(QStringLiteral("Diese Mitglieder zahlen mit einem Mitglied, das es nicht gibt; ihre "
                                            "Beiträge bleiben bei ihnen:\n")
                                 + ohneZahler.join(u'\n'),
                             MsgType::Warning, mbOK);
    return bewegt;
}

} // namespace orvo
