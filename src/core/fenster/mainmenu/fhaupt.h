#pragma once
// "Haupt - Menü": the main window of the competition program, a tree of menu
// nodes over the whole window. The logic lives in TMenuModel; this window
// draws the tree and binds clicks, hints and the close guard.
#include "platform/dialogs.h"
#include "core/mainmenu/menumodel.h"

#include <QMainWindow>
#include <QTimer>

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvo {

class TFHaupt : public QMainWindow {
    Q_OBJECT
public:
    // `model`: the menu with the handlers the areas set (owned by the
    // program); the window draws it.
    TFHaupt(TMenuModel &model, IUserDialogs &dialoge, QWidget *parent = nullptr);

    TMenuModel &Model() { return m_model; }

    // Rebuilds the status line and the report nodes (after every database open).
    void MenueAufbauen();
    // Rebuilds the tree from the model (after handlers were set).
    void RebuildTree();
    // Chooses the lock profile and hides the locked nodes (once, when shown first).
    void ApplyLockAtStart(bool festivalMode);

    // Disables "S&chließen" for 5 seconds (guarded handlers).
    void ArmCloseGuard();
    QAction *CloseAction() const { return m_close; }
    QAction *PasswordAction() const { return m_passwordMenu; }
    // "Extras" -> "Unnötige Ergebnisse löschen" (shown when an area handles it).
    QAction *UnnoetigeErgebnisseAction() const { return m_unnoetigeErgebnisse; }
    QTreeWidget *Tree() const { return m_tree; }
    QPushButton *PasswordButton() const { return m_buttonPasswort; }
    QTreeWidgetItem *Item(const QString &component) const;

    // The status line texts.
    QString StatusEngine() const;
    QString StatusHint() const;
    QString DataSourceText() const;

    // Clicks a node as the user would.
    void ClickNode(const QString &component);
    void ClickReportNode(int designId, bool mitStartnummer);

    // Where "Versionsinfo" and the report printing go (set by the program).
    std::function<void()> OnVersionsinfo;
    // A report node that prints straight to the preview (AuszNodeClick) and
    // one that asks for preview and a start number (ErgabfrNodeClick);
    // while a handler is missing the node says printing is not available.
    std::function<void(int designId)> OnAuszNode;
    std::function<void(int designId)> OnErgabfrNode;
    std::function<QString()> EventTitle;
    std::function<QString()> DataSource;
    std::function<QString()> EngineVersion;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    IUserDialogs &m_dialoge;
    void onItemClicked(QTreeWidgetItem *item);
    void onItemEntered(QTreeWidgetItem *item);
    void updateRootText();
    void addChildren(QTreeWidgetItem *parent, const QString &component);
    void paintLockMarks();

    TMenuModel &m_model;
    QTreeWidget *m_tree;
    QLabel *m_caption;
    QLabel *m_label2;
    QLabel *m_status0;
    QLabel *m_status1;
    QPushButton *m_buttonPasswort;
    QAction *m_close;
    QAction *m_passwordMenu;
    QAction *m_unnoetigeErgebnisse;
    QTimer m_guard;
    bool m_shownOnce = false;
};

} // namespace orvo
