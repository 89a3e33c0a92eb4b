/*
 * Dialog that edits the teams of one competition as a tree, while TMannschaftsmeldung holds the
 * data and performs every change. A team is created by dragging a club from the club list into the
 * tree, a member by dragging a starter onto a team. The two lists are separate windows handed in
 * by SetListen; NeueMannschaft and NeuerStarter reparent them beside the dialog, and listenZurueck
 * gives them back. eventFilter starts those drags from the lists and judges drag and drop on the
 * tree through Nimmt, Annehmen and Fallenlassen. After each successful logic call BaumFuellen
 * rebuilds the tree from Teams(), storing indices in item data that hold only until the next
 * rebuild.
 */
#include "registration/fenster/mannschaften/tformms.h"

#include "platform/sortiertext.h"
#include "platform/textbreite.h"
#include "registration/fenster/clubs/formverein.h"
#include "registration/fenster/mannschaften/tformselfromds.h"
#include "registration/fenster/starter/formteiln.h"
#include "shared/fenster/images.h"
#include "shared/fenster/textzellen.h"
#include "shared/help.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

// Drag formats: the club number as UTF-8 text, the start number as decimal digits.
const QString TFormMs::kVereinDaten = QStringLiteral("application/x-orvo-verein");
const QString TFormMs::kStarterDaten = QStringLiteral("application/x-orvo-startnr");

namespace {

// kTeamRolle holds the index into Teams() on team and member nodes; kMitgliedRolle holds the index
// within that team on member nodes only.
constexpr int kTeamRolle = Qt::UserRole;
constexpr int kMitgliedRolle = Qt::UserRole + 1;

// A node of the tree: teams and their members stand in German alphabetical
// order of their texts.
class TKnoten : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares the texts of the tree's sort column with SortiertextVor, or column 0 for a node
    // outside a tree. Because the tree sorts, its row order differs from Teams(), which is why
    // nodes carry indices instead of relying on their position.
    bool operator<(const QTreeWidgetItem &anderer) const override
    {
        const int spalte = treeWidget() ? treeWidget()->sortColumn() : 0;
        return SortiertextVor(text(spalte), anderer.text(spalte));
    }
};

// The hint serves as tool tip and status tip; status tips end up in Panel1 through event().
QAction *Aktion(QWidget *fenster, const QString &icon, const QString &text, const QString &hinweis)
{
    auto *a = new QAction(TFImages::Icon(icon), text, fenster);
    a->setToolTip(hinweis);
    a->setStatusTip(hinweis);
    return a;
}

} // namespace

TFormMs::TFormMs(TMannschaftsmeldung &logik, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_logik(logik), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFormMs"));
    setWindowTitle(QStringLiteral("Mannschaftsmeldung"));
    auto *layout = new QVBoxLayout(this);

    MannschNeu = Aktion(this, QStringLiteral("mannschaft"), QStringLiteral("Neue Mannschaft"),
                        QStringLiteral("Ziehen Sie mit der Maus einen Verein in den Mannschaftsbaum"));
    StarterNeu = Aktion(this, QStringLiteral("neu"), QStringLiteral("Neuer Starter"),
                        QStringLiteral("Ziehen Sie mit der Maus ein neues Mannschaftsmitglied aus der Starterdatei in "
                                       "die gewünschte Mannschaft"));
    KnotenLoesch = Aktion(this, QStringLiteral("loeschen"), QStringLiteral("Löschen"),
                          QStringLiteral("Löscht die/den aktuell markierte(n) Mannschaft/Starter"));
    AUmbenennen = Aktion(this, QStringLiteral("oeffnen"), QStringLiteral("Umbenennen"),
                         QStringLiteral("Mannschaft umbenennen"));
    Savetree = Aktion(this, QStringLiteral("speichern"), QStringLiteral("Speichern"),
                      QStringLiteral("Speichert sämtliche Änderungen"));
    cancelchanges = Aktion(this, QStringLiteral("abbrechen"), QStringLiteral("Verwerfen"),
                           QStringLiteral("Änderungen verwerfen"));
    Hilfe = Aktion(this, QStringLiteral("hilfe"), QStringLiteral("Hilfe"), QStringLiteral("Hilfemenü"));
    WettbAusw = Aktion(this, QStringLiteral("aktualisieren"), QStringLiteral("Wettbewerbsauswahl"),
                       QStringLiteral("Wettbewerb auswählen"));
    Hilfe->setShortcut(QKeySequence(Qt::Key_F1));

    auto *werkzeuge = new QToolBar(this);
    werkzeuge->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QAction *a : {WettbAusw, MannschNeu, StarterNeu, AUmbenennen, KnotenLoesch, Savetree, cancelchanges, Hilfe})
        werkzeuge->addAction(a);
    layout->addWidget(werkzeuge);

    auto *kopf = new QFormLayout;
    EditWettbewerb = new QLineEdit(this);
    EditWettbewerb->setReadOnly(true);
    EditWettbewerb->setStatusTip(QStringLiteral("Der Wettbewerb, dessen Mannschaften bearbeitet werden"));
    kopf->addRow(QStringLiteral("Wettbewerb:"), EditWettbewerb);
    layout->addLayout(kopf);

    TreeMannsch = new QTreeWidget(this);
    TreeMannsch->setHeaderHidden(true);
    TreeMannsch->setSortingEnabled(true);
    TreeMannsch->sortByColumn(0, Qt::AscendingOrder);
    TreeMannsch->setAcceptDrops(true);
    TreeMannsch->viewport()->setAcceptDrops(true);
    // DropOnly makes the tree a target only; its drag and drop events are consumed by eventFilter
    // on the viewport, so QTreeWidget's own drop handling never runs.
    TreeMannsch->setDragDropMode(QAbstractItemView::DropOnly);
    // No edit triggers: a team name is edited only through editItem in Umbenennen.
    TreeMannsch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A team's name takes no more than its column holds.
    TextZellenBegrenzen(TreeMannsch);
    TreeMannsch->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeMannsch->setStatusTip(QStringLiteral("Ziehen Sie Vereine in den Baum und Starter auf eine Mannschaft"));
    TreeMannsch->viewport()->installEventFilter(this);
    layout->addWidget(TreeMannsch, 1);

    PopupMenu1 = new QMenu(this);
    QMenu *neu = PopupMenu1->addMenu(QStringLiteral("Neu "));
    QAction *neuTeam = neu->addAction(QStringLiteral("Mannschaft"));
    QAction *neuStarter = neu->addAction(QStringLiteral("Starter"));
    // The submenu entries trigger the tool bar actions, so those actions' handlers and their
    // enabled checks apply.
    connect(neuTeam, &QAction::triggered, MannschNeu, &QAction::trigger);
    connect(neuStarter, &QAction::triggered, StarterNeu, &QAction::trigger);
    PopupMenu1->addAction(AUmbenennen);
    PopupMenu1->addAction(KnotenLoesch);
    connect(TreeMannsch, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(TreeMannsch->viewport()->mapToGlobal(p)); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    Panel0 = new QLabel(QStringLiteral("Mannschaftsmeldung"), StatusBar1);
    Panel1 = new QLabel(StatusBar1);
    StatusBar1->addWidget(Panel0);
    StatusBar1->addWidget(Panel1, 1);
    layout->addWidget(StatusBar1);

    connect(MannschNeu, &QAction::triggered, this, &TFormMs::NeueMannschaft);
    connect(StarterNeu, &QAction::triggered, this, &TFormMs::NeuerStarter);
    connect(KnotenLoesch, &QAction::triggered, this, &TFormMs::Loeschen);
    connect(AUmbenennen, &QAction::triggered, this, &TFormMs::Umbenennen);
    connect(Savetree, &QAction::triggered, this, &TFormMs::Speichern);
    connect(cancelchanges, &QAction::triggered, this, &TFormMs::Verwerfen);
    connect(WettbAusw, &QAction::triggered, this, &TFormMs::Wettbewerbsauswahl);
    connect(Hilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Mannschaftsmeldung")); });
    connect(TreeMannsch, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        // itemChanged also fires while BaumFuellen sets texts and data, hence m_laden; member
        // nodes are never renamed.
        if (m_laden || item->parent())
            return;
        // Index and trimmed name are copied into the deferred call because BaumFuellen deletes the
        // item that is still being edited.
        const int team = item->data(0, kTeamRolle).toInt();
        const QString name = item->text(0).trimmed();
        // The tree is rebuilt after the edit has ended.
        QTimer::singleShot(0, this, [this, team, name] {
            m_logik.Umbenennen(static_cast<std::size_t>(team), name);
            BaumFuellen();
        });
    });

    resize(860, 620);
    // Sets the editing actions from m_offen as it stands before Oeffnen.
    aktionen();
}

TFormMs::~TFormMs()
{
    // The callbacks installed by SetListen are removed first, each list checked for null, so the
    // lists no longer call into this form; then they go back to their former parents.
    if (m_starter)
        m_starter->StarterGeaendert = nullptr;
    if (m_vereine)
        m_vereine->VereineGeaendert = nullptr;
    listenZurueck();
}

void TFormMs::SetListen(TFormVerein *vereine, TFormTeiln *starter)
{
    m_vereine = vereine;
    m_starter = starter;
    if (vereine) {
        vereine->Grid->viewport()->installEventFilter(this);
        // Clubs deleted in the list beside the form took their starters and
        // stored teams with them: the tree follows.
        vereine->VereineGeaendert = [this] {
            m_logik.VereineAbgleichen();
            BaumFuellen();
        };
    }
    if (starter) {
        starter->Grid->viewport()->installEventFilter(this);
        // A starter renumbered or deleted in the list beside the form: the
        // tree follows, so that a save neither writes a member row for a
        // number nobody has nor one for whoever has his number now.
        starter->StarterGeaendert = [this](int alt, int neu) {
            // A positive alt passes the old and new start number to StartnrGeaendert; any other
            // call lets the logic compare all teams against the starters instead.
            if (alt > 0)
                m_logik.StartnrGeaendert(alt, neu);
            else
                m_logik.StarterAbgleichen();
            BaumFuellen();
        };
    }
}

void TFormMs::Oeffnen()
{
    // m_offen takes the logic's result and gates editing and every drop; BaumFuellen below also
    // runs aktionen.
    m_offen = m_logik.Oeffnen();
    EditWettbewerb->setText(m_logik.Disziplin() ? m_logik.Disziplin()->titel : QString());
    BaumFuellen();
}

void TFormMs::aktionen()
{
    // WettbAusw and Hilfe are not in this list and stay enabled.
    for (QAction *a : {MannschNeu, StarterNeu, KnotenLoesch, AUmbenennen, Savetree, cancelchanges})
        a->setEnabled(m_offen);
}

void TFormMs::BaumFuellen()
{
    // The selected node is selected again after the rebuild.
    QString teamText;
    QString mitgliedText;
    // The selection is remembered by text, not by index, because an insert or delete shifts the
    // indices; with a member selected only that member is searched, never its team.
    if (const QTreeWidgetItem *c = TreeMannsch->currentItem()) {
        teamText = c->parent() ? c->parent()->text(0) : c->text(0);
        mitgliedText = c->parent() ? c->text(0) : QString();
    }
    // m_laden keeps the itemChanged handler quiet during the fill; updates are off so the tree is
    // not repainted per item.
    m_laden = true;
    TreeMannsch->setUpdatesEnabled(false);
    TreeMannsch->clear();
    QTreeWidgetItem *wieder = nullptr;
    const auto &teams = m_logik.Teams();
    for (std::size_t t = 0; t < teams.size(); ++t) {
        auto *knoten = new TKnoten(TreeMannsch, QStringList{teams[t].name});
        knoten->setIcon(0, TFImages::Icon(QStringLiteral("mannschaft")));
        knoten->setData(0, kTeamRolle, static_cast<int>(t));
        // Team nodes carry kMannschaftsnameLaenge under kTextBreiteRolle; member nodes get no such
        // limit.
        knoten->setData(0, kTextBreiteRolle, kMannschaftsnameLaenge);
        knoten->setFlags(knoten->flags() | Qt::ItemIsEditable | Qt::ItemIsDropEnabled);
        if (mitgliedText.isEmpty() && teams[t].name == teamText)
            wieder = knoten;
        for (std::size_t m = 0; m < teams[t].mitglieder.size(); ++m) {
            auto *kind = new TKnoten(knoten, QStringList{teams[t].mitglieder[m].text});
            kind->setIcon(0, TFImages::Icon(QStringLiteral("starter")));
            kind->setData(0, kTeamRolle, static_cast<int>(t));
            kind->setData(0, kMitgliedRolle, static_cast<int>(m));
            kind->setFlags(kind->flags() & ~Qt::ItemIsDropEnabled);
            // When two members of the same team have the same text, the last one added wins.
            if (!mitgliedText.isEmpty() && teams[t].name == teamText && kind->text(0) == mitgliedText)
                wieder = kind;
        }
    }
    TreeMannsch->expandAll();
    if (wieder)
        TreeMannsch->setCurrentItem(wieder);
    TreeMannsch->setUpdatesEnabled(true);
    m_laden = false;
    aktionen();
}

int TFormMs::teamVon(QTreeWidgetItem *item) const
{
    // -1 for no item; Fallenlassen only reaches this with a node, because Annehmen refuses a
    // starter drop without one.
    return item ? item->data(0, kTeamRolle).toInt() : -1;
}

QMimeData *TFormMs::Ziehdaten(QWidget *quelle) const
{
    // Only the club list or the starter list, or either one's viewport, fill the data; from any
    // other widget it stays empty and Nimmt refuses it.
    auto *daten = new QMimeData;
    if (m_vereine && (quelle == m_vereine->Grid || quelle == m_vereine->Grid->viewport()))
        daten->setData(kVereinDaten, m_vereine->SelectedClubNumber().toUtf8());
    else if (m_starter && (quelle == m_starter->Grid || quelle == m_starter->Grid->viewport()))
        daten->setData(kStarterDaten, QByteArray::number(m_starter->AktuelleStartnr()));
    return daten;
}

bool TFormMs::Nimmt(const QMimeData *daten) const
{
    // Nothing is taken while the form is not open; a club needs a non-empty number, a starter a
    // number above 0, so start number 0 is refused.
    if (!daten || !m_offen)
        return false;
    if (daten->hasFormat(kVereinDaten))
        return !daten->data(kVereinDaten).isEmpty();
    if (daten->hasFormat(kStarterDaten))
        return daten->data(kStarterDaten).toInt() > 0;
    return false;
}

bool TFormMs::Annehmen(const QMimeData *daten, QTreeWidgetItem *ueber) const
{
    if (!Nimmt(daten))
        return false;
    // A starter may land only on a team node, not on a member or empty space; a club anywhere in
    // the tree.
    if (daten->hasFormat(kStarterDaten))
        return ueber && !ueber->parent();
    return true;
}

void TFormMs::Fallenlassen(const QMimeData *daten, QTreeWidgetItem *ueber)
{
    if (!Annehmen(daten, ueber))
        return;
    if (daten->hasFormat(kVereinDaten)) {
        // After the rebuild the new team is found by its stored index, because sorting has moved
        // it away from its position in Teams().
        if (const auto neu = m_logik.VereinEinfuegen(QString::fromUtf8(daten->data(kVereinDaten)))) {
            BaumFuellen();
            for (int i = 0; i < TreeMannsch->topLevelItemCount(); ++i)
                if (TreeMannsch->topLevelItem(i)->data(0, kTeamRolle).toInt() == static_cast<int>(*neu))
                    TreeMannsch->setCurrentItem(TreeMannsch->topLevelItem(i));
        }
        return;
    }
    const int team = teamVon(ueber);
    if (m_logik.StarterEinfuegen(static_cast<std::size_t>(team), daten->data(kStarterDaten).toInt()))
        BaumFuellen();
}

void TFormMs::ziehen(QAbstractItemView *quelle)
{
    // exec blocks until the drag ends; QDrag takes over the mime data, and only a copy is offered.
    auto *drag = new QDrag(quelle);
    drag->setMimeData(Ziehdaten(quelle));
    drag->exec(Qt::CopyAction);
}

QAbstractItemView *TFormMs::listeVon(QObject *viewport) const
{
    // Maps a viewport back to its list; null means the object belongs to neither list.
    if (m_vereine && viewport == m_vereine->Grid->viewport())
        return m_vereine->Grid;
    if (m_starter && viewport == m_starter->Grid->viewport())
        return m_starter->Grid;
    return nullptr;
}

bool TFormMs::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == TreeMannsch->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter: {
            // A drag enters the tree wherever it crosses its edge, mostly
            // beside a team. It is taken when the tree takes its data
            // somewhere: a widget that refuses the entry gets no moves and no
            // drop of that drag at all. Where it may be dropped is decided
            // by the moves.
            auto *e = static_cast<QDragEnterEvent *>(event);
            if (Nimmt(e->mimeData()))
                e->acceptProposedAction();
            else
                e->ignore();
            // Returning true keeps these events from QTreeWidget's own handlers.
            return true;
        }
        case QEvent::DragMove: {
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (Annehmen(e->mimeData(), TreeMannsch->itemAt(e->position().toPoint())))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            QTreeWidgetItem *ueber = TreeMannsch->itemAt(e->position().toPoint());
            if (Annehmen(e->mimeData(), ueber)) {
                e->acceptProposedAction();
                Fallenlassen(e->mimeData(), ueber);
            } else {
                e->ignore();
            }
            return true;
        }
        default:
            break;
        }
        return QDialog::eventFilter(objekt, event);
    }
    // A press on a row of the club list or the starter list and a move by
    // the drag distance drag that row. Until then the row stays the pressed
    // one (the list's own dragging would select the rows the mouse passes).
    QAbstractItemView *liste = listeVon(objekt);
    // The lists' events are only intercepted while this form is visible.
    if (liste && isVisible()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            // Every press clears the armed state; only a left press on a valid row arms the drag
            // for that list.
            m_druckListe.clear();
            if (e->button() == Qt::LeftButton) {
                m_druck = e->position().toPoint();
                m_druckZeile = liste->indexAt(m_druck);
                if (m_druckZeile.isValid())
                    m_druckListe = liste;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (m_druckListe != liste || !(e->buttons() & Qt::LeftButton))
                break;
            // Moves below the drag distance are swallowed, so the list's own handling cannot
            // select the rows the mouse passes.
            if ((e->position().toPoint() - m_druck).manhattanLength() < QApplication::startDragDistance())
                return true;
            // Disarmed before the drag, so further moves of the same press start no second drag.
            m_druckListe.clear();
            if (!m_druckZeile.isValid())
                return true;
            liste->setCurrentIndex(m_druckZeile);
            ziehen(liste);
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_druckListe.clear();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

bool TFormMs::event(QEvent *event)
{
    // Status tips of the actions and widgets arrive here and are shown in Panel1.
    if (event->type() == QEvent::StatusTip) {
        Panel1->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TFormMs::reject()
{
    // When the logic does not clear the open changes, the form stays open and the tree is redrawn.
    if (!m_logik.AenderungenKlaeren()) {
        BaumFuellen();
        return;
    }
    listenZurueck();
    QDialog::reject();
}

void TFormMs::listenZurueck()
{
    // The lists are windows of this form while it is open (a modal form
    // blocks every other window), and go back to their owner afterwards.
    const auto zurueck = [this](QWidget *liste, std::optional<QPointer<QWidget>> &eltern) {
        if (!liste)
            return;
        liste->hide();
        // The list goes back only when it is still a child of this form and an owner was recorded;
        // a destroyed owner yields null and the list becomes a top-level window.
        if (eltern && liste->parentWidget() == this)
            liste->setParent(eltern->data(), liste->windowFlags());
        eltern.reset();
    };
    zurueck(m_starter.data(), m_starterEltern);
    zurueck(m_vereine.data(), m_vereineEltern);
}

void TFormMs::NeueMannschaft()
{
    if (!m_vereine || !MannschNeu->isEnabled())
        return;
    // The former owner is recorded only on the first reparenting, so repeated calls never
    // overwrite it with this form.
    if (m_vereine->parentWidget() != this) {
        m_vereineEltern = QPointer<QWidget>(m_vereine->parentWidget());
        m_vereine->setParent(this, m_vereine->windowFlags() | Qt::Window);
    }
    // One list at a time beside the form.
    if (m_starter)
        m_starter->hide();
    m_vereine->PrepareClubSelection(2, QStringLiteral("01"), true);
    m_vereine->setWindowState(Qt::WindowNoState);
    // The form goes to the left edge, the list beside it (on the screen).
    if (const QScreen *schirm = screen()) {
        const QRect r = schirm->availableGeometry();
        move(r.left(), y());
        // Never narrower than the list can be drawn, so that it stays whole
        // on the screen (its layout settled first: the filled list and its
        // polished fonts decide the smallest width).
        m_vereine->ensurePolished();
        if (m_vereine->layout())
            m_vereine->layout()->activate();
        // The list gets the free width right of the form, but at least 300, its size hint and its
        // minimum width, and never more than its current width. For width 500, hint 250 and 400
        // pixels free: min(500, max(300, 250, 0, 400)) = 400.
        const int breite = std::min(m_vereine->width(), std::max({300, m_vereine->minimumSizeHint().width(), m_vereine->minimumWidth(),
                                                                  r.right() - frameGeometry().right()}));
        m_vereine->resize(breite, m_vereine->height());
        // A hidden window knows no frame yet: the form's own frame stands in.
        const int rahmen = std::max(0, frameGeometry().width() - width());
        // Placed right of the form's frame, but pulled left until list plus frame fit on screen:
        // with r.right() 1919, width 400 and frame 16, x is at most 1504.
        m_vereine->move(std::min(frameGeometry().right() + 1, r.right() + 1 - m_vereine->width() - rahmen),
                        r.top() + 10);
    }
    m_vereine->show();
    m_vereine->raise();
}

void TFormMs::NeuerStarter()
{
    if (!m_starter || !StarterNeu->isEnabled())
        return;
    if (m_starter->parentWidget() != this) {
        m_starterEltern = QPointer<QWidget>(m_starter->parentWidget());
        m_starter->setParent(this, m_starter->windowFlags() | Qt::Window);
    }
    // The list is positioned on the selected member.
    const QTreeWidgetItem *c = TreeMannsch->currentItem();
    QString startnr;
    if (c && c->parent()) {
        // The indices come from item data and match Teams() as of the last BaumFuellen.
        const auto &t = m_logik.Teams()[static_cast<std::size_t>(c->data(0, kTeamRolle).toInt())];
        startnr = QString::number(t.mitglieder[static_cast<std::size_t>(c->data(0, kMitgliedRolle).toInt())].startnr);
    }
    if (m_vereine)
        m_vereine->hide();
    m_starter->PrepareStarterList(1, true, startnr);
    m_starter->setWindowState(Qt::WindowNoState);
    if (const QScreen *schirm = screen()) {
        const QRect r = schirm->availableGeometry();
        move(r.left(), y());
        // Global x of the tree's right edge; the starter list starts there when it fits.
        const int rechts = TreeMannsch->mapToGlobal(QPoint(TreeMannsch->width(), 0)).x();
        // A list that cannot be drawn narrower moves left over the tree, so
        // that it stays whole on the screen.
        m_starter->ensurePolished();
        if (m_starter->layout())
            m_starter->layout()->activate();
        // Unlike the club list, this width is not capped by the list's current size: it takes all
        // the space right of the tree less 10, but at least 200 and its minimum width.
        const int breite =
            std::max({200, m_starter->minimumSizeHint().width(), m_starter->minimumWidth(), r.right() - rechts - 10});
        const int rahmen = std::max(0, frameGeometry().width() - width());
        // Example: screen 0 to 1919, rechts 800, breite 1100 and frame 16 give min(800, 794) =
        // 794, so the list covers 6 pixels of the tree; max keeps it off the left edge.
        const int links = std::max(r.left(), std::min(rechts, r.right() - 9 - breite - rahmen));
        m_starter->setGeometry(links, r.top() + 10, breite, std::max(200, r.height() - 10));
    }
    m_starter->show();
    m_starter->raise();
}

void TFormMs::Loeschen()
{
    QTreeWidgetItem *c = TreeMannsch->currentItem();
    if (!c || !KnotenLoesch->isEnabled())
        return;
    std::optional<std::size_t> mitglied;
    // No member index for a team node, which asks the logic to delete the whole team.
    if (c->parent())
        mitglied = static_cast<std::size_t>(c->data(0, kMitgliedRolle).toInt());
    if (m_logik.Loeschen(static_cast<std::size_t>(teamVon(c)), mitglied))
        BaumFuellen();
}

void TFormMs::Umbenennen()
{
    QTreeWidgetItem *c = TreeMannsch->currentItem();
    // Only team names are edited; the result reaches the logic through the itemChanged handler.
    if (c && !c->parent() && AUmbenennen->isEnabled())
        TreeMannsch->editItem(c, 0);
}

void TFormMs::Speichern()
{
    if (Savetree->isEnabled() && m_logik.Speichern())
        BaumFuellen();
}

void TFormMs::Verwerfen()
{
    if (cancelchanges->isEnabled() && m_logik.Verwerfen())
        BaumFuellen();
}

void TFormMs::Wettbewerbsauswahl()
{
    // Open changes must be cleared before the competition can change.
    if (!m_logik.AenderungenKlaeren())
        return;
    const auto &liste = m_logik.Disziplinen();
    if (liste.empty()) {
        m_dialoge.MessageDlg(meldungstexte::KeineWettbewerbe(), MsgType::Information, mbOK);
    } else {
        std::vector<QStringList> zeilen;
        int aktuell = 0;
        for (std::size_t i = 0; i < liste.size(); ++i) {
            zeilen.push_back({liste[i].titel});
            if (m_logik.Disziplin() && m_logik.Disziplin()->id == liste[i].id)
                aktuell = static_cast<int>(i);
        }
        // The selection preselects the current competition, or the first row when none matches.
        TFormSelfromDs auswahl({QStringLiteral("Titel")}, zeilen, aktuell, this);
        if (auswahl.exec() == QDialog::Accepted)
            m_logik.DisziplinWaehlen(liste[static_cast<std::size_t>(auswahl.Zeile())].id);
    }
    // Reloaded and redrawn whether the selection was accepted or not.
    m_logik.Laden();
    EditWettbewerb->setText(m_logik.Disziplin() ? m_logik.Disziplin()->titel : QString());
    BaumFuellen();
}

} // namespace orvo
