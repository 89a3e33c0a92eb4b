/*
 * Builds the main menu window around a QTreeWidget that mirrors the menu nodes of TMenuModel. Node
 * items carry their component name in kComponentRole; report items carry a design id and a
 * start-number flag instead and have no component. RebuildTree clears the tree and refills it from
 * the model through addChildren, keeping each group's expanded state by component name, and
 * MenueAufbauen wraps it with the status texts after a database open. Clicks go through
 * onItemClicked, which either toggles lock marks while the model is in lock-edit mode or runs the
 * node's handler. The close action can be disabled for five seconds by ArmCloseGuard, and a
 * single-shot timer enables it again.
 */
#include "core/fenster/mainmenu/fhaupt.h"
#include "platform/fenster/hilfetaste.h"

#include "core/mainmenu/menuknoten.h"
#include "shared/help.h"
#include "shared/fenster/images.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

namespace {
// These are item data roles on column 0. The code tells a report item from a node item only by its
// empty component string, because report items never get kComponentRole set.
constexpr int kComponentRole = Qt::UserRole;
constexpr int kDesignRole = Qt::UserRole + 1;
constexpr int kStartnummerRole = Qt::UserRole + 2;
// This is the foreground of nodes the model reports as silver, used only while lock-edit mode is
// on.
const QColor kSilver(192, 192, 192);
} // namespace

TFHaupt::TFHaupt(TMenuModel &model, IUserDialogs &dialoge, QWidget *parent)
    : QMainWindow(parent), m_dialoge(dialoge), m_model(model), m_tree(new QTreeWidget(this)),
      m_caption(new QLabel(QStringLiteral("Orvo-Kalvo Tirlandaprogramm"), this)), m_label2(new QLabel(this)),
      m_status0(new QLabel(this)), m_status1(new QLabel(this)),
      m_buttonPasswort(new QPushButton(QStringLiteral("Passwort beenden"), m_tree))
{
    setObjectName(QStringLiteral("FHaupt"));
    setWindowTitle(QStringLiteral("Haupt - Menü"));
    SetHilfethema(this, HelpId("Willkommen"));

    m_close = new QAction(TFImages::Icon(QStringLiteral("schliessen")), QStringLiteral("S&chließen"), this);
    m_close->setToolTip(QStringLiteral("Programm beenden"));
    // The action goes through QWidget::close, so the window's normal close handling runs, as it
    // does for the title bar button.
    connect(m_close, &QAction::triggered, this, &QWidget::close);
    auto *help = new QAction(TFImages::Icon(QStringLiteral("hilfe")), QStringLiteral("I&nhalt"), this);
    help->setToolTip(QStringLiteral("Hilfe"));
    connect(help, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Willkommen")); });

    QMenu *datei = menuBar()->addMenu(QStringLiteral("Datei"));
    datei->addAction(m_close);
    QMenu *extras = menuBar()->addMenu(QStringLiteral("Extras"));
    // RebuildTree shows this action only while an area has registered a handler for the node. Its
    // object name is the node id.
    m_unnoetigeErgebnisse = extras->addAction(QStringLiteral("Unnötige Ergebnisse löschen"));
    m_unnoetigeErgebnisse->setObjectName(knoten::UnnoetigeErgebnisseLoeschen);
    connect(m_unnoetigeErgebnisse, &QAction::triggered, this,
            [this] { m_model.Run(knoten::UnnoetigeErgebnisseLoeschen); });
    extras->addAction(QStringLiteral("Passwort"));
    // This is a menu-bar action of its own, disabled until ApplyLockAtStart or the lock-edit
    // button asks the model whether it may be used.
    m_passwordMenu = menuBar()->addAction(QStringLiteral("Passwort"));
    m_passwordMenu->setEnabled(false);
    connect(m_passwordMenu, &QAction::triggered, this, [this] {
        // The tree is rebuilt only on a successful unlock, so nodes the lock hid come back, and
        // then every group is opened.
        if (m_model.Unlock()) {
            RebuildTree();
            m_tree->expandAll();
        }
    });
    QMenu *about = menuBar()->addMenu(QStringLiteral("?"));
    QAction *hilfe = about->addAction(QStringLiteral("Hilfe"));
    connect(hilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Willkommen")); });
    about->addSeparator();
    QAction *version = about->addAction(QStringLiteral("Versionsinfo"));
    connect(version, &QAction::triggered, this, [this] {
        // Closing is disabled for five seconds before the version window is shown.
        ArmCloseGuard();
        if (OnVersionsinfo)
            OnVersionsinfo();
    });

    QToolBar *bar = addToolBar(QStringLiteral("Werkzeuge"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->addAction(m_close);
    bar->addSeparator();
    bar->addAction(help);
    // The expanding spacer pushes the caption panel to the right end of the toolbar.
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    auto *captionPanel = new QWidget(bar);
    auto *captionLayout = new QVBoxLayout(captionPanel);
    captionLayout->setContentsMargins(4, 0, 4, 0);
    QFont big = m_caption->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    m_caption->setFont(big);
    m_label2->setObjectName(QStringLiteral("Label2"));
    captionLayout->addWidget(m_caption);
    captionLayout->addWidget(m_label2);
    bar->addWidget(captionPanel);

    m_tree->setObjectName(QStringLiteral("Tree1"));
    m_tree->setHeaderHidden(true);
    m_tree->setMouseTracking(true);
    m_tree->setExpandsOnDoubleClick(true);
    QFont treeFont = m_tree->font();
    treeFont.setPointSize(treeFont.pointSize() + 2);
    m_tree->setFont(treeFont);
    setCentralWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onItemClicked(item); });
    connect(m_tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // Enter on a leaf opens it, as a click does.
        if (item && item->childCount() == 0)
            onItemClicked(item);
    });
    connect(m_tree, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem *item) { onItemEntered(item); });
    // This runs only while a password is active. It reapplies the model's lock and then sets every
    // node's visibility from IsShown again, so expanding or collapsing a group cannot leave a
    // locked node showing.
    auto relock = [this] {
        if (m_model.PasswordActive()) {
            m_model.ReapplyLock();
            for (const TMenuNode &n : MenuTable())
                if (QTreeWidgetItem *it = Item(n.component))
                    it->setHidden(!m_model.IsShown(n.component));
        }
    };
    connect(m_tree, &QTreeWidget::itemExpanded, this, relock);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, relock);

    m_buttonPasswort->setObjectName(QStringLiteral("ButtonPasswort"));
    m_buttonPasswort->hide();
    m_buttonPasswort->move(8, 8);
    // Leaving lock-edit mode asks the model again whether the button and the password menu stay
    // available, and it repaints the marks so the silver colour goes.
    connect(m_buttonPasswort, &QPushButton::clicked, this, [this] {
        m_model.EndLockEdit();
        m_buttonPasswort->setVisible(m_model.LockEditButtonVisible());
        m_passwordMenu->setEnabled(m_model.PasswordMenuEnabled());
        paintLockMarks();
    });

    m_status0->setMinimumWidth(200);
    statusBar()->addWidget(m_status0);
    statusBar()->addWidget(m_status1, 1);

    // The timer is single-shot at 5000 ms, and each ArmCloseGuard restarts it, so closing comes
    // back five seconds after the last guarded action.
    m_guard.setSingleShot(true);
    m_guard.setInterval(5000);
    connect(&m_guard, &QTimer::timeout, this, [this] { m_close->setEnabled(true); });

    // "Passworte": the help topic, then the lock-edit mode.
    m_model.SetHandler(knoten::Passworte, [this] {
        m_dialoge.ShowHelpTopic(HelpId("Setup_Passwort"));
        m_model.BeginLockEdit();
        m_buttonPasswort->show();
        paintLockMarks();
    });
    m_model.SetHandler(knoten::Checklisten, [this] {
        m_dialoge.MessageDlg(QStringLiteral("Programmpunkt ist noch nicht enthalten"), MsgType::Information, mbOK);
    });

    // The cash desk is shown only after the menu was unlocked.
    m_model.HideUntilUnlocked(knoten::Scheibenausgabe);

    // Builds the tree (with or without the database's report nodes).
    MenueAufbauen();
}

// Walks every item in depth-first order and returns the first one whose component matches. Report
// items and unknown names give null. The cost grows with the size of the tree.
QTreeWidgetItem *TFHaupt::Item(const QString &component) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kComponentRole).toString() == component)
            return *it;
    return nullptr;
}

// Adds the model's children of a component under parent, recursively. Each child gets its text
// with line breaks removed and its visibility from IsShown. Its own subtree is added first, then
// the report items the model lists for it. Node(child) is dereferenced without a check, so
// Children must return only components the model knows.
void TFHaupt::addChildren(QTreeWidgetItem *parent, const QString &component)
{
    for (const QString &child : m_model.Children(component)) {
        const TMenuNode *n = m_model.Node(child);
        auto *item = new QTreeWidgetItem(parent, QStringList{QString(n->text).replace(QLatin1Char('\n'), QString())});
        item->setData(0, kComponentRole, child);
        item->setHidden(!m_model.IsShown(child));
        addChildren(item, child);
        for (const TReportNode &r : m_model.ReportNodes(child)) {
            auto *report = new QTreeWidgetItem(item, QStringList{r.text});
            report->setData(0, kDesignRole, r.id);
            report->setData(0, kStartnummerRole, r.mitStartnummer);
        }
        // This is the model's default only; RebuildTree afterwards restores the state of groups
        // that were in the old tree.
        item->setExpanded(!n->collapsed);
    }
}

void TFHaupt::RebuildTree()
{
    // The Extras action is shown only while an area handles the node, and it is checked again on
    // every rebuild.
    m_unnoetigeErgebnisse->setVisible(m_model.HasHandler(knoten::UnnoetigeErgebnisseLoeschen));
    // Groups the user opened or closed stay so.
    QHash<QString, bool> expanded;
    // Report items have no component and are skipped. A group the user collapsed stays collapsed
    // after the rebuild. Components the new tree no longer has are dropped, because Item returns
    // null for them.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QString component = (*it)->data(0, kComponentRole).toString();
        if (!component.isEmpty())
            expanded.insert(component, (*it)->isExpanded());
    }
    m_tree->clear();
    // The root text comes from EventTitle, or "DemoTitel" when no provider is set. The root's
    // component "TNSMain" is where the recursion starts.
    auto *root = new QTreeWidgetItem(m_tree, QStringList{EventTitle ? EventTitle() : QStringLiteral("DemoTitel")});
    root->setData(0, kComponentRole, QStringLiteral("TNSMain"));
    addChildren(root, QStringLiteral("TNSMain"));
    root->setExpanded(true);
    for (auto it = expanded.cbegin(); it != expanded.cend(); ++it)
        if (QTreeWidgetItem *item = Item(it.key()))
            item->setExpanded(it.value());
    // New items start with the default foreground, so the lock marks are painted again after each
    // rebuild.
    paintLockMarks();
}

void TFHaupt::MenueAufbauen()
{
    // When the model's MenueAufbauen fails, the data source and engine texts are cleared, and the
    // tree is rebuilt without setting the report groups.
    if (!m_model.MenueAufbauen()) {
        m_label2->clear();
        m_status0->clear();
        RebuildTree();
        return;
    }
    m_label2->setText(DataSourceText());
    m_status0->setText(StatusEngine());
    RebuildTree();
    // Report groups: "Schussbilder" open, the others closed.
    for (const TMenuNode &n : MenuTable())
        if (!n.reportGroup.isEmpty())
            if (QTreeWidgetItem *it = Item(n.component))
                it->setExpanded(n.component == QLatin1String("TNSSchussbilder"));
}

QString TFHaupt::DataSourceText() const
{
    const QString path = DataSource ? DataSource() : QString();
    // An empty path gives an empty text rather than the bare "Data Source=" prefix.
    return path.isEmpty() ? QString() : QStringLiteral("Data Source=") + path;
}

QString TFHaupt::StatusEngine() const
{
    const QString v = EngineVersion ? EngineVersion() : QString();
    return v.isEmpty() ? QString() : QStringLiteral("SQLite-Version: ") + v;
}

QString TFHaupt::StatusHint() const
{
    return m_status1->text();
}

void TFHaupt::ApplyLockAtStart(bool festivalMode)
{
    // The model decides whether to call the callback. The callback answers true only when the user
    // picks Yes.
    m_model.ChooseProfile(festivalMode, [this] {
        return m_dialoge.MessageDlg(QStringLiteral("Ringlesegeräte?"), MsgType::Confirmation, mbYes | mbNo) ==
               MsgResult::Yes;
    });
    m_model.LoadLock();
    // The password menu is enabled only after the lock is loaded, because PasswordMenuEnabled
    // depends on it.
    m_passwordMenu->setEnabled(m_model.PasswordMenuEnabled());
    RebuildTree();
}

void TFHaupt::ArmCloseGuard()
{
    m_close->setEnabled(false);
    m_guard.start();
}

void TFHaupt::ClickNode(const QString &component)
{
    if (QTreeWidgetItem *it = Item(component))
        onItemClicked(it);
}

void TFHaupt::ClickReportNode(int designId, bool mitStartnummer)
{
    // The start-number flag picks OnErgabfrNode, otherwise OnAuszNode. An empty handler leads to
    // the "not available" message instead of a call.
    const std::function<void(int)> &handler = mitStartnummer ? OnErgabfrNode : OnAuszNode;
    if (handler) {
        handler(designId);
        return;
    }
    m_dialoge.MessageDlg(QStringLiteral("Das Drucken von Listen ist in dieser Version noch nicht verfügbar."),
               MsgType::Information, mbOK);
}

void TFHaupt::onItemClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString component = item->data(0, kComponentRole).toString();
    // A report item is printed only outside lock-edit mode. An item with neither a component nor a
    // design id does nothing.
    if (component.isEmpty()) {
        if (item->data(0, kDesignRole).isValid() && !m_model.LockEditMode())
            ClickReportNode(item->data(0, kDesignRole).toInt(), item->data(0, kStartnummerRole).toBool());
        return;
    }
    // In lock-edit mode a click toggles the node's lock mark instead of running it, and a node
    // that is now silver is collapsed.
    if (m_model.LockEditMode()) {
        const bool usedUp = m_model.ToggleLockMark(component);
        if (m_model.IsSilver(component))
            item->setExpanded(false);
        paintLockMarks();
        if (usedUp)
            return;
        return;
    }
    // Groups open and close on a double click; a group with a window of its
    // own ("Schießarten-Festlegung", "Disziplinen", "Eigene Listen") opens it
    // on a click.
    if (m_model.IsGroup(component) && !m_model.HasHandler(component))
        return;
    const TMenuNode *n = m_model.Node(component);
    // A guarded node disables closing for five seconds before its handler runs.
    if (n && n->guarded)
        ArmCloseGuard();
    m_model.Run(component);
}

void TFHaupt::onItemEntered(QTreeWidgetItem *item)
{
    QString hint;
    if (item) {
        // Node items take their hint from the model by component, and report items by design id.
        // Anything else clears the status line with an empty hint.
        const QString component = item->data(0, kComponentRole).toString();
        if (!component.isEmpty())
            hint = m_model.Hint(component);
        else if (item->data(0, kDesignRole).isValid())
            hint = m_model.ReportHint(item->data(0, kDesignRole).toInt());
    }
    m_status1->setText(hint);
}

void TFHaupt::paintLockMarks()
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QString component = (*it)->data(0, kComponentRole).toString();
        // Outside lock-edit mode every item gets the default brush, which also removes marks left
        // over from edit mode.
        const bool silver = m_model.LockEditMode() && m_model.IsSilver(component);
        (*it)->setForeground(0, silver ? QBrush(kSilver) : QBrush());
    }
}

void TFHaupt::updateRootText()
{
    if (QTreeWidgetItem *root = Item(QStringLiteral("TNSMain")))
        root->setText(0, EventTitle ? EventTitle() : QStringLiteral("DemoTitel"));
}

void TFHaupt::changeEvent(QEvent *event)
{
    // The root title is refreshed each time the window becomes active, so a title changed in
    // another window shows up.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateRootText();
    QMainWindow::changeEvent(event);
}

void TFHaupt::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit Geschlossen();
}

void TFHaupt::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    updateRootText();
    // The resolution check runs only on the first show, and it warns when the available screen
    // width is below 750 pixels.
    if (!m_shownOnce) {
        m_shownOnce = true;
        const QScreen *scr = screen();
        if (scr && scr->availableGeometry().width() < 750)
            m_dialoge.MessageDlg(QStringLiteral("Bitte stellen Sie Ihre Bildschirmauflösung auf mindestens 800x600!."),
                       MsgType::Information, mbOK);
    }
}

} // namespace orvo
