/*
 * Holds the main menu's handlers, the lists of report designs and the lock state, over a database
 * fetched through a getter on every use, so a database opened later is seen. Areas register
 * handlers by component name, and Run dispatches them. The tree comes from MenuTable through
 * parent links, and IsShown combines the lock sets, the handlers and the report groups.
 * ChooseProfile must come before LoadLock, ReapplyLock and EndLockEdit, because they read and
 * write the lock rows under m_profile. BeginLockEdit, ToggleLockMark and EndLockEdit edit and
 * store those rows, and Unlock lifts the hiding after a password check.
 */
#include "core/mainmenu/menumodel.h"

#include "platform/sql.h"
#include "platform/password.h"

#include <QSqlRecord>

namespace orvo {

TMenuModel::TMenuModel(std::function<QSqlDatabase()> database, IUserDialogs &dialoge)
    : m_dialoge(dialoge), m_database(std::move(database))
{
}

void TMenuModel::SetHandler(const QString &component, std::function<void()> handler)
{
    m_handlers.insert(component, std::move(handler));
}

bool TMenuModel::HasHandler(const QString &component) const
{
    return m_handlers.contains(component);
}

// Returns false only when no callable handler exists. When a database is missing it still returns
// true after the message, because the item counts as handled.
bool TMenuModel::Run(const QString &component) const
{
    const auto it = m_handlers.find(component);
    // A registered but empty std::function counts as no handler.
    if (it == m_handlers.end() || !*it)
        return false;
    // The check runs only when m_datenbankPruefen is set, and it skips components listed in
    // m_ohneDatenbank.
    if (m_datenbankPruefen && !m_ohneDatenbank.contains(component) && !(m_database && m_database().isOpen())) {
        m_dialoge.MessageDlg(QStringLiteral("Es ist keine Wettkampfdatenbank geöffnet: Dieser Programmpunkt braucht "
                                            "sie. Bitte prüfen Sie den Datenpfad (Sorvik) und starten Sie das "
                                            "Programm neu."),
                             MsgType::Information, mbOK);
        return true;
    }
    (*it)();
    return true;
}

// A linear search of MenuTable; null for an unknown name.
const TMenuNode *TMenuModel::Node(const QString &component) const
{
    for (const TMenuNode &n : MenuTable())
        if (n.component == component)
            return &n;
    return nullptr;
}

// Only direct children, in table order.
QStringList TMenuModel::Children(const QString &component) const
{
    QStringList out;
    for (const TMenuNode &n : MenuTable())
        if (n.parent == component)
            out << n.component;
    return out;
}

bool TMenuModel::IsGroup(const QString &component) const
{
    const TMenuNode *n = Node(component);
    // A node counts as a group when it has a report group or at least one child node. An unknown
    // component is not a group.
    return n && (!n->reportGroup.isEmpty() || !Children(component).isEmpty());
}

bool TMenuModel::IsShown(const QString &component) const
{
    const TMenuNode *n = Node(component);
    // A locked node is hidden even when it has a handler or designs. This includes TNSMain.
    if (!n || m_lockHidden.contains(component) || m_untilUnlocked.contains(component))
        return false;
    if (component == QLatin1String("TNSMain") || HasHandler(component) || !n->reportGroup.isEmpty())
        return true;
    // A node without a handler or a report group shows only when some child shows, so a branch
    // whose items are all hidden or unhandled disappears.
    for (const QString &child : Children(component))
        if (IsShown(child))
            return true;
    return false;
}

bool TMenuModel::MenueAufbauen()
{
    // Cleared first, so without an open database no group keeps designs from an earlier build.
    m_reports.clear();
    const QSqlDatabase db = m_database ? m_database() : QSqlDatabase();
    if (!db.isOpen())
        return false;
    for (const TMenuNode &n : MenuTable()) {
        if (n.reportGroup.isEmpty())
            continue;
        std::vector<TReportNode> nodes;
        try {
            for (const QSqlRecord &r : db::Zeilen(db,
                     QStringLiteral("SELECT qrd_id, Bez, typ FROM qrdesigns WHERE Gruppe = :g ORDER BY qrd_id"),
                     {{QStringLiteral(":g"), n.reportGroup}})) {
                TReportNode node;
                node.id = r.value(0).toInt();
                node.text = r.value(1).toString();
                // Matches any case. For example, typ "Bolette_A4" in group Anmeldung gives true,
                // while typ "Liste" gives false there.
                const bool ticket = r.value(2).toString().toUpper().contains(QLatin1String("BOLETTE"));
                // Designs in the Ergebnisabfrage and Schussbilder groups always need a start
                // number. In Anmeldung only the ticket designs need one.
                node.mitStartnummer = n.reportGroup == QLatin1String("Ergebnisabfrage")
                    || n.reportGroup == QLatin1String("Schussbilder")
                    || (n.reportGroup == QLatin1String("Anmeldung") && ticket);
                nodes.push_back(node);
            }
        } catch (const db::TDatenbankFehler &) {
            // A database without the design table lists no designs.
        }
        // Each report group gets an entry, even when it is empty.
        m_reports.insert(n.component, std::move(nodes));
    }
    return true;
}

const std::vector<TReportNode> &TMenuModel::ReportNodes(const QString &groupComponent) const
{
    // A static empty list, so that the returned reference stays valid for a group that has no
    // entry.
    static const std::vector<TReportNode> none;
    const auto it = m_reports.find(groupComponent);
    return it == m_reports.end() ? none : *it;
}

// Empty when no database is open, when there is no row, or on a database error.
QString TMenuModel::ReportHint(int designId) const
{
    const QSqlDatabase db = m_database ? m_database() : QSqlDatabase();
    if (!db.isOpen())
        return {};
    try {
        const auto v = db::Wert(db, QStringLiteral("SELECT Beschreibung FROM qrdesigns WHERE qrd_id = :id"),
                                {{QStringLiteral(":id"), designId}});
        return v ? v->toString() : QString();
    } catch (const db::TDatenbankFehler &) {
        return {};
    }
}

QString TMenuModel::Hint(const QString &component) const
{
    const TMenuNode *n = Node(component);
    if (!n)
        return {};
    // Every group shares the same hint. Other nodes get a hint by their menu text.
    if (IsGroup(component))
        return kHintGroup;
    return MenuNodeHint(n->text);
}

void TMenuModel::ChooseProfile(bool festivalMode, const std::function<bool()> &askRingReaders)
{
    m_profile = QStringLiteral("Lock");
    // askRingReaders is called only in festival mode and only when it is set. Every other case
    // uses the profile "Lock".
    if (festivalMode && askRingReaders && askRingReaders())
        m_profile = QStringLiteral("Lock1");
}

QStringList TMenuModel::lockRows() const
{
    QStringList out;
    const QSqlDatabase db = m_database ? m_database() : QSqlDatabase();
    if (!db.isOpen())
        return out;
    try {
        // Each row of the profile with Wert_int = 1 names one locked component. The list is empty
        // when no database is open or on an error.
        for (const QSqlRecord &r :
             db::Zeilen(db, QStringLiteral("SELECT Wert_str FROM Veranstaltung WHERE Option = :p AND Wert_int = 1"),
                        {{QStringLiteral(":p"), m_profile}}))
            out << r.value(0).toString();
    } catch (const db::TDatenbankFehler &) {
    }
    return out;
}

void TMenuModel::LoadLock()
{
    m_lockHidden.clear();
    // Node names compare exactly: the rows name components.
    for (const QString &name : lockRows())
        if (Node(name))
            m_lockHidden.insert(name);
    // Reset first, so a database without a PW row leaves no password from before.
    m_hasPasswordRow = false;
    m_storedPassword.clear();
    const QSqlDatabase db = m_database ? m_database() : QSqlDatabase();
    if (db.isOpen()) {
        try {
            // When several PW rows exist, only the oldest by rowid is read.
            const auto v = db::Wert(db, QStringLiteral("SELECT Wert_str FROM Veranstaltung WHERE Option = 'PW' "
                                                       "ORDER BY rowid LIMIT 1"));
            if (v) {
                m_hasPasswordRow = true;
                m_storedPassword = v->toString();
            }
        } catch (const db::TDatenbankFehler &) {
        }
    }
    // Any stored password turns the lock on, so each load hides the locked nodes again.
    m_passwordActive = m_hasPasswordRow;
}

void TMenuModel::ReapplyLock()
{
    // After Unlock this does nothing until LoadLock runs again. Otherwise it only adds names and
    // never removes them.
    if (!m_passwordActive)
        return;
    for (const QString &name : lockRows())
        if (Node(name))
            m_lockHidden.insert(name);
}

void TMenuModel::BeginLockEdit()
{
    m_lockEdit = true;
    m_buttonVisible = true;
    // The nodes locked so far start marked.
    m_silver.clear();
    for (const QString &name : lockRows())
        if (Node(name))
            m_silver.insert(name);
}

bool TMenuModel::ToggleLockMark(const QString &component)
{
    if (!m_lockEdit || !Node(component))
        return false;
    if (m_silver.contains(component))
        m_silver.remove(component);
    else
        m_silver.insert(component);
    // True only when the toggled node is not a group.
    return !IsGroup(component);
}

bool TMenuModel::askPassword(const QString &caption, const QString &prompt, QString &value) const
{
    // Cleared so the input starts empty.
    value.clear();
    return m_dialoge.InputQuery(caption, prompt, value, true);
}

bool TMenuModel::EndLockEdit()
{
    // Edit mode ends here even when a later step fails and nothing is stored.
    m_lockEdit = false;
    const QSqlDatabase db = m_database ? m_database() : QSqlDatabase();
    if (!db.isOpen()) {
        m_dialoge.MessageDlg(QStringLiteral("Keine Datenbank geöffnet: Das Passwort kann nicht gespeichert werden."),
                   MsgType::Error, mbOK);
        return false;
    }
    // Replacing a password needs the current one.
    if (m_hasPasswordRow) {
        QString current;
        if (!askPassword(QStringLiteral("Passwort"), QStringLiteral("bisheriges Passwort"), current))
            return false;
        if (!VerifyPassword(m_storedPassword, current)) {
            m_dialoge.MessageDlg(ErrPassword(), MsgType::Error, mbOK);
            return false;
        }
    }
    QString first, second;
    if (!askPassword(QStringLiteral("Passwort"), QStringLiteral("neues Passwort "), first))
        return false;
    if (!askPassword(QStringLiteral("Passwort"), QStringLiteral("neues Passwort bestätigen"), second))
        return false;
    if (first != second) {
        m_dialoge.MessageDlg(ErrConfirm(), MsgType::Error, mbOK);
        return false;
    }
    // An empty hash means hashing failed.
    const QString hash = HashPassword(first);
    if (hash.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Das Passwort konnte nicht verschlüsselt werden; es wurde nichts gespeichert."),
                   MsgType::Error, mbOK);
        return false;
    }
    // All PW rows and the profile's lock rows are replaced together. Commit comes only after every
    // statement has succeeded.
    try {
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Veranstaltung WHERE Option = 'PW'"));
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Veranstaltung WHERE Option = :p AND Wert_int = 1"),
                       {{QStringLiteral(":p"), m_profile}});
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('PW', :h)"),
                       {{QStringLiteral(":h"), hash}});
        // Only marked names that are nodes of MenuTable are stored, in table order.
        for (const TMenuNode &n : MenuTable()) {
            if (!m_silver.contains(n.component))
                continue;
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str, Wert_int) "
                                              "VALUES (:p, :n, 1)"),
                           {{QStringLiteral(":p"), m_profile}, {QStringLiteral(":n"), n.component}});
        }
        t.Commit();
    } catch (const db::TDatenbankFehler &e) {
        m_dialoge.MessageDlg(e.Text(), MsgType::Error, mbOK);
        return false;
    }
    // The in-memory password changes only after the commit. The hidden set and m_passwordActive
    // are left as they were.
    m_storedPassword = hash;
    m_hasPasswordRow = true;
    m_buttonVisible = false;
    return true;
}

bool TMenuModel::Unlock()
{
    QString entered;
    if (!m_dialoge.InputQuery(QStringLiteral("Tirlandaen"), QStringLiteral("Passwort für Administrator:"), entered, true))
        return false;
    // Without a stored password row, every entry is refused.
    if (!m_hasPasswordRow || !VerifyPassword(m_storedPassword, entered)) {
        m_dialoge.MessageDlg(ErrPassword(), MsgType::Error, mbOK);
        return false;
    }
    // An old clear-text row becomes a hash on its first successful use.
    if (!IsPasswordHash(m_storedPassword)) {
        const QSqlDatabase db = m_database ? m_database() : QSqlDatabase();
        const QString hash = HashPassword(entered);
        // When the hash or the update fails, the row stays as it was and is tried again on the
        // next unlock.
        if (db.isOpen() && !hash.isEmpty()) {
            try {
                db::Ausfuehren(db, QStringLiteral("UPDATE Veranstaltung SET Wert_str = :h WHERE Option = 'PW'"),
                               {{QStringLiteral(":h"), hash}});
                m_storedPassword = hash;
            } catch (const db::TDatenbankFehler &) {
            }
        }
    }
    // Clears the hidden sets and stops ReapplyLock from hiding nodes until LoadLock runs again.
    m_passwordActive = false;
    m_lockHidden.clear();
    m_untilUnlocked.clear();
    return true;
}

} // namespace orvo
