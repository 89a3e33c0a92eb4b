#pragma once
// The logic of the main menu without a window: which nodes are shown, the
// handlers behind them, the report nodes listed from the design table, the
// status hints, and the menu lock with its password.
#include "platform/dialogs.h"
#include "core/mainmenu/menutable.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvo {

struct TReportNode {
    int id = 0;          // qrdesigns.qrd_id
    QString text;        // Bez
    // The node asks for preview and a start number (ErgabfrNodeClick): every
    // design of "Ergebnisabfrage" and "Schussbilder", and those of
    // "Anmeldung" whose Typ contains "BOLETTE"; the others print straight
    // to the preview (AuszNodeClick).
    bool mitStartnummer = false;
};

class TMenuModel {
public:
    // Password questions and errors go to `dialoge`.
    TMenuModel(std::function<QSqlDatabase()> database, IUserDialogs &dialoge);

    // Handlers. A leaf without a handler is not part of this build and is
    // not shown.
    void SetHandler(const QString &component, std::function<void()> handler);
    bool HasHandler(const QString &component) const;
    // Runs the node's handler; false when it has none.
    bool Run(const QString &component) const;
    // With the check on, a node runs its handler only while the database is
    // open (a window that reads it cannot work without it); without one its
    // click says so. Nodes marked OhneDatenbank (settings kept in "setup.ini",
    // the member file, the machine) run anyway.
    void DatenbankPruefen(bool an) { m_datenbankPruefen = an; }
    void OhneDatenbank(const QString &component) { m_ohneDatenbank.insert(component); }

    const TMenuNode *Node(const QString &component) const;
    QStringList Children(const QString &component) const;
    bool IsGroup(const QString &component) const;
    // Shown: not hidden by the lock, and a handler, a report group, or a
    // group with a shown child.
    bool IsShown(const QString &component) const;

    // --- Report nodes ---
    // Reads the report nodes of the four design groups; false (nodes
    // cleared) when no database is open.
    bool MenueAufbauen();
    const std::vector<TReportNode> &ReportNodes(const QString &groupComponent) const;
    // The Beschreibung of a design, for its hint.
    QString ReportHint(int designId) const;
    // The hint for a node by component.
    QString Hint(const QString &component) const;

    // --- Menu lock ---
    // Chooses the lock profile at start: "Lock", or "Lock1" when festival
    // mode is on and `askRingReaders` answers yes.
    void ChooseProfile(bool festivalMode, const std::function<bool()> &askRingReaders);
    const QString &Profile() const { return m_profile; }
    // Hides the locked nodes of the profile and reads the password row.
    void LoadLock();
    // Hides the locked nodes again (after an expand or collapse) while the
    // menu password is active.
    void ReapplyLock();
    bool IsLockHidden(const QString &component) const { return m_lockHidden.contains(component); }
    // A node hidden until the menu is unlocked ("Passwort") in this run.
    void HideUntilUnlocked(const QString &component) { m_untilUnlocked.insert(component); }
    bool PasswordMenuEnabled() const { return m_hasPasswordRow; }
    bool PasswordActive() const { return m_passwordActive; }

    // Lock-edit mode ("Passworte").
    void BeginLockEdit();
    bool LockEditMode() const { return m_lockEdit; }
    bool IsSilver(const QString &component) const { return m_silver.contains(component); }
    // A click in lock-edit mode toggles the node's lock mark. Returns true
    // when the click is used up (a leaf); a group still opens or closes.
    bool ToggleLockMark(const QString &component);
    // "Passwort beenden": asks the current password (when one is set), then
    // the new one twice; stores its hash and the marked nodes in one
    // transaction. False when cancelled or refused (nothing stored).
    bool EndLockEdit();
    bool LockEditButtonVisible() const { return m_buttonVisible; }

    // Menu "Passwort": unlocks the menu for this run when the password is
    // right. False when cancelled or wrong.
    bool Unlock();

    // Error texts.
    static QString ErrConfirm() { return QStringLiteral("Passwort wurde falsch bestätigt!! (Err: 1002)"); }
    static QString ErrPassword() { return QStringLiteral("Passwortfehler (Err: 1003)"); }

private:
    IUserDialogs &m_dialoge;
    QStringList lockRows() const;
    bool askPassword(const QString &caption, const QString &prompt, QString &value) const;

    std::function<QSqlDatabase()> m_database;
    QHash<QString, std::function<void()>> m_handlers;
    bool m_datenbankPruefen = false;
    QSet<QString> m_ohneDatenbank;
    QHash<QString, std::vector<TReportNode>> m_reports;
    QSet<QString> m_lockHidden;
    QSet<QString> m_untilUnlocked;
    QSet<QString> m_silver;
    QString m_profile = QStringLiteral("Lock");
    QString m_storedPassword;   // the PW row (hash, or clear text of old databases)
    bool m_hasPasswordRow = false;
    bool m_passwordActive = false;
    bool m_lockEdit = false;
    bool m_buttonVisible = false;
};

} // namespace orvo
