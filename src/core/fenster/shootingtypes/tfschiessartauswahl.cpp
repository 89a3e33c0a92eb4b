/*
 * Shows the shooting types that TSchiessartAuswahl lists and turns the user's choice into DP_IDs.
 * The constructor builds the tool bar, hides actions by mode and fills the list. ListeFuellen
 * rebuilds the list from m_logik.Liste() and stores each DP_ID in Qt::UserRole of column 0. The
 * result goes into m_ids, a reference to the caller's list, so writing it changes the caller's
 * data directly. Three flags steer closing: m_fuellen mutes itemChanged while the code itself
 * changes items, m_geaendert records a tick by the user, and m_schliessen lets a close pass
 * without the question of schliessenPruefen.
 */
#include "core/fenster/shootingtypes/tfschiessartauswahl.h"

#include "platform/fenster/werkzeugleiste.h"
#include "shared/help.h"

#include <QAction>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

// The paths that write m_ids are a double click, AuswahlUebernehmen and NeueSchiessart, and all
// three close with Accepted; a rejected dialog leaves ids as they were passed in.
bool SelectShootingTypes(QSqlDatabase db, IUserDialogs &dialoge, QList<int> &ids, int modus,
                         const QString &scheibentypFilter, bool gesperrteZeigen, const QString &hilfethema,
                         QWidget *parent)
{
    TFSchiessartauswahl dialog(std::move(db), dialoge, modus, scheibentypFilter, gesperrteZeigen, hilfethema, ids,
                               parent);
    return dialog.exec() == QDialog::Accepted;
}

bool SelectShootingType(QSqlDatabase db, IUserDialogs &dialoge, int &dpId, int modus, bool gesperrteZeigen,
                        QWidget *parent)
{
    // No target-type filter and no help topic are passed. An accepted dialog whose result list is
    // empty still returns false.
    QList<int> ids;
    if (!SelectShootingTypes(std::move(db), dialoge, ids, modus, QString(), gesperrteZeigen, QString(), parent) ||
        ids.isEmpty())
        return false;
    dpId = ids.front();
    return true;
}

namespace {
// Item data role that holds the DP_ID on column 0 of each row.
constexpr int kIdRolle = Qt::UserRole;
}

TFSchiessartauswahl::TFSchiessartauswahl(QSqlDatabase db, IUserDialogs &dialoge, int modus,
                                         const QString &scheibentypFilter, bool gesperrteZeigen,
                                         const QString &hilfethema, QList<int> &ids, QWidget *parent)
    : QDialog(parent),
      m_dialoge(dialoge),
      m_logik(std::move(db), dialoge, modus, scheibentypFilter, gesperrteZeigen),
      m_hilfethema(hilfethema),
      m_ids(ids)
{
    setWindowTitle(QStringLiteral("Schießartauswahl"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    auto *leiste = new QToolBar(this);
    layout->addWidget(leiste);
    ZurueckAktion = leiste->addAction(QStringLiteral("Zurück"), this, &TFSchiessartauswahl::Zurueck);
    UebernehmenAktion =
        leiste->addAction(QStringLiteral("Auswahl übernehmen"), this, &TFSchiessartauswahl::AuswahlUebernehmen);
    AbbrechenAktion = leiste->addAction(QStringLiteral("Abbrechen"), this, &TFSchiessartauswahl::AuswahlAbbrechen);
    NeuAktion = leiste->addAction(QStringLiteral("Neue Schießart"), this, &TFSchiessartauswahl::NeueSchiessart);
    NeuAktion->setToolTip(QStringLiteral("Neue Schießart anlegen"));
    LoeschenAktion =
        leiste->addAction(QStringLiteral("Schießart löschen"), this, &TFSchiessartauswahl::SchiessartLoeschen);
    ErgebnisseLoeschenAktion = leiste->addAction(QStringLiteral("Ergebnisse löschen"), this,
                                                 &TFSchiessartauswahl::ErgebnisseLoeschen);
    ErgebnisseLoeschenAktion->setToolTip(QStringLiteral("Alle Ergebnisse der ausgewählten Schießart löschen"));
    leiste->addSeparator();
    QAction *liste = leiste->addAction(QStringLiteral("Auswahlliste"));
    liste->setToolTip(QStringLiteral("Schießartenauswahlliste"));
    QAction *details = leiste->addAction(QStringLiteral("detailierte Liste"));
    details->setToolTip(QStringLiteral("Schiessartenliste mit Detailinformation"));
    leiste->addAction(QStringLiteral("Online Hilfe"), this, &TFSchiessartauswahl::Hilfe);

    TitelPanel = new QLabel(QStringLiteral("Schießarten-Auswahl"), this);
    QFont titelSchrift = TitelPanel->font();
    titelSchrift.setBold(true);
    TitelPanel->setFont(titelSchrift);
    layout->addWidget(TitelPanel);

    ListViewSchiesartlist = new QTreeWidget(this);
    ListViewSchiesartlist->setRootIsDecorated(false);
    ListViewSchiesartlist->setHeaderLabels(
        {QStringLiteral("Bezeichnung"), QStringLiteral("ScheibenKZ"), QStringLiteral("Waffe"), QStringLiteral("Teilermessung")});
    ListViewSchiesartlist->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(ListViewSchiesartlist);
    // Hides columns 1 to 3 for the plain list and shows them for the detailed one; column 0, the
    // name, always stays visible.
    auto spalten = [this](bool alle) {
        for (int c = 1; c < 4; ++c)
            ListViewSchiesartlist->setColumnHidden(c, !alle);
    };
    connect(liste, &QAction::triggered, this, [spalten] { spalten(false); });
    connect(details, &QAction::triggered, this, [spalten] { spalten(true); });
    // Only clicks of the user count as changes. ListeFuellen and eintragDarstellen set m_fuellen
    // while they touch items, so their own check-state and font changes return here early.
    connect(ListViewSchiesartlist, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (m_fuellen)
            return;
        m_geaendert = true;
        eintragDarstellen(item);
    });
    // In edit mode a double click makes that row the whole result and closes with OK; the other
    // modes ignore it.
    connect(ListViewSchiesartlist, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        if (m_logik.Modus() != AuswahlModusBearbeiten || !item)
            return;
        m_ids = {item->data(0, kIdRolle).toInt()};
        m_schliessen = true;
        accept();
    });

    // Tool bar by mode.
    ZurueckAktion->setVisible(false);
    // Mode 3 (lock) keeps only Zurück, Ergebnisse löschen, the two list views and help, so its
    // ticks are stored only through the question on closing. Unknown modes get the full bar
    // without Zurück.
    switch (modus) {
    case AuswahlModusAuswahl:
        LoeschenAktion->setVisible(false);
        break;
    case AuswahlModusKombination:
        LoeschenAktion->setVisible(false);
        NeuAktion->setVisible(false);
        break;
    case AuswahlModusBearbeiten:
        break;
    case AuswahlModusSperren:
        ZurueckAktion->setVisible(true);
        TitelPanel->setText(QStringLiteral("Schießarten-Sperren"));
        setWindowTitle(QStringLiteral("Schießarten-Sperren"));
        UebernehmenAktion->setVisible(false);
        AbbrechenAktion->setVisible(false);
        NeuAktion->setVisible(false);
        LoeschenAktion->setVisible(false);
        break;
    default:
        break;
    }
    // The list is filled once here. m_ids already holds the caller's preselection, which
    // ListeFuellen uses for the first ticks.
    ListeFuellen();
}

void TFSchiessartauswahl::ListeFuellen()
{
    // m_fuellen stays set for the whole rebuild so that the new items' check states and fonts
    // count as no change.
    m_fuellen = true;
    // A refill after a deletion keeps the ticks the user has set so far.
    QHash<int, bool> bisher;
    // Remembers the current ticks by DP_ID before clearing; on the first fill the list is empty
    // and so is the map.
    for (int i = 0; i < ListViewSchiesartlist->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListViewSchiesartlist->topLevelItem(i);
        bisher.insert(item->data(0, kIdRolle).toInt(), item->checkState(0) == Qt::Checked);
    }
    ListViewSchiesartlist->clear();
    // Check boxes exist in every mode except editing, where a row is chosen by marking it or by a
    // double click.
    const bool haken = m_logik.Modus() != AuswahlModusBearbeiten;
    for (const TAuswahlEintrag &e : m_logik.Liste()) {
        auto *item = new QTreeWidgetItem(ListViewSchiesartlist,
                                         {e.bezeichnung, e.scheibenKZ, e.waffe, e.teilermessung});
        item->setData(0, kIdRolle, e.dpId);
        if (haken) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The tick comes from, in order: a tick already in the list (kept across a refill),
            // else the stored lock flag in lock mode, else whether the caller preselected the id.
            // Example: the caller passes {3, 7}, the user unticks 7 and then deletes another type;
            // after the refill 3 is still ticked and 7 stays unticked.
            const bool an = bisher.contains(e.dpId)                     ? bisher.value(e.dpId)
                            : m_logik.Modus() == AuswahlModusSperren ? e.gesperrt
                                                                       : m_ids.contains(e.dpId);
            item->setCheckState(0, an ? Qt::Checked : Qt::Unchecked);
        } else {
            // Removes the flag explicitly, so no check box shows in edit mode.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        // Formats the row for lock mode; in the other modes eintragDarstellen returns at once.
        eintragDarstellen(item);
    }
    m_fuellen = false;
}

void TFSchiessartauswahl::eintragDarstellen(QTreeWidgetItem *item)
{
    // Formatting applies only in lock mode, where a tick means locked.
    if (m_logik.Modus() != AuswahlModusSperren)
        return;
    const bool gesperrt = item->checkState(0) == Qt::Checked;
    // Saves and restores the previous flag rather than clearing it, because ListeFuellen calls
    // this while its own m_fuellen must stay set.
    const bool vorher = m_fuellen;
    m_fuellen = true;   // formatting is no change of the user
    for (int c = 0; c < item->columnCount(); ++c) {
        QFont f = item->font(c);
        f.setStrikeOut(gesperrt);
        item->setFont(c, f);
        // Locked rows are struck through in red; an empty QBrush restores the default colour.
        item->setForeground(c, gesperrt ? QBrush(Qt::red) : QBrush());
    }
    m_fuellen = vorher;
}

// Linear search over the top-level rows; an id not in the list gives nullptr.
QTreeWidgetItem *TFSchiessartauswahl::Eintrag(int dpId) const
{
    for (int i = 0; i < ListViewSchiesartlist->topLevelItemCount(); ++i)
        if (ListViewSchiesartlist->topLevelItem(i)->data(0, kIdRolle).toInt() == dpId)
            return ListViewSchiesartlist->topLevelItem(i);
    return nullptr;
}

bool TFSchiessartauswahl::Angehakt(int dpId) const
{
    const QTreeWidgetItem *item = Eintrag(dpId);
    return item && item->checkState(0) == Qt::Checked;
}

void TFSchiessartauswahl::SetAngehakt(int dpId, bool an)
{
    // An unknown id does nothing. The tick still raises itemChanged, so it counts as a user change
    // unless m_fuellen is set.
    if (QTreeWidgetItem *item = Eintrag(dpId))
        item->setCheckState(0, an ? Qt::Checked : Qt::Unchecked);
}

// The current row counts only while it is also selected, so a row that merely has the focus gives
// no id.
std::optional<int> TFSchiessartauswahl::markiert() const
{
    const QTreeWidgetItem *item = ListViewSchiesartlist->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return item->data(0, kIdRolle).toInt();
}

void TFSchiessartauswahl::AuswahlUebernehmen()
{
    QList<int> angehakt;
    // Edit mode has no check boxes, so it passes an empty tick list and only the marked row
    // matters. The other modes collect the ticked ids in list order.
    if (m_logik.Modus() != AuswahlModusBearbeiten)
        for (int i = 0; i < ListViewSchiesartlist->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = ListViewSchiesartlist->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked)
                angehakt << item->data(0, kIdRolle).toInt();
        }
    // TSchiessartAuswahl::Auswahl combines the ticks with the marked row into the result, which is
    // written straight into the caller's list.
    m_ids = TSchiessartAuswahl::Auswahl(angehakt, markiert());
    m_schliessen = true;
    // done() does not go through the overridden reject(), so no closing question follows.
    done(QDialog::Accepted);
}

void TFSchiessartauswahl::AuswahlAbbrechen()
{
    m_schliessen = true;
    // Closes without asking and leaves the caller's ids as they were.
    done(QDialog::Rejected);
}

void TFSchiessartauswahl::Zurueck()
{
    // Goes through the overridden reject(), so in lock mode changed ticks bring the save question.
    reject();
}

// Returns whether a close may go on. Nothing is asked when the close is already settled or the
// user changed no tick.
bool TFSchiessartauswahl::schliessenPruefen()
{
    if (m_schliessen || !m_geaendert)
        return true;
    // Lock mode: OK writes each row's tick as its lock state; Cancel discards the ticks and still
    // lets the window close.
    if (m_logik.Modus() == AuswahlModusSperren) {
        if (m_dialoge.MessageDlg(QStringLiteral("Speichern?"), MsgType::Confirmation, mbOK | mbCancel) == MsgResult::Ok) {
            std::vector<std::pair<int, bool>> zustand;
            for (int i = 0; i < ListViewSchiesartlist->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = ListViewSchiesartlist->topLevelItem(i);
                zustand.emplace_back(item->data(0, kIdRolle).toInt(), item->checkState(0) == Qt::Checked);
            }
            // A failed write keeps the window open with the ticks as set.
            if (!m_logik.SperrenSpeichern(zustand))
                return false;
        }
        m_geaendert = false;
        return true;
    }
    // The selection modes offer to take the ticks over. On OK, AuswahlUebernehmen has already
    // closed with Accepted, so the pending reject must stop. Edit mode closes without asking.
    if (m_logik.Modus() == AuswahlModusAuswahl || m_logik.Modus() == AuswahlModusKombination) {
        if (m_dialoge.MessageDlg(QStringLiteral("Auswahl übernehmen?"), MsgType::Confirmation, mbOK | mbCancel)
            == MsgResult::Ok) {
            AuswahlUebernehmen();
            return false;   // closed with OK already
        }
    }
    return true;
}

// Reached from Escape, from the window frame through closeEvent, and from Zurück. It does nothing
// when schliessenPruefen keeps the window open.
void TFSchiessartauswahl::reject()
{
    if (!schliessenPruefen())
        return;
    m_schliessen = true;
    QDialog::reject();
}

void TFSchiessartauswahl::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);   // runs reject()
}

// Widens the dialog for the tool bar. It then clears both flags, so every showing starts unchanged
// and with the closing question active, also when the same object is shown again.
void TFSchiessartauswahl::showEvent(QShowEvent *event)
{
    // The tool bar of the mode.
    if (auto *leiste = findChild<QToolBar *>())
        BreitFuerWerkzeugleiste(*this, *leiste);
    QDialog::showEvent(event);
    m_geaendert = false;
    m_schliessen = false;
}

void TFSchiessartauswahl::NeueSchiessart()
{
    // An empty optional means no type was created, and the dialog then stays open.
    const auto id = m_logik.NeueSchiessart();
    if (!id)
        return;
    ListeFuellen();
    // The new id alone becomes the result and replaces any ticks.
    m_ids = {*id};
    m_schliessen = true;
    done(QDialog::Accepted);
}

void TFSchiessartauswahl::SchiessartLoeschen()
{
    // Refills only when the logic reports a deletion. A missing mark (nullopt) is passed on for
    // m_logik to deal with.
    if (m_logik.SchiessartLoeschen(markiert()))
        ListeFuellen();
}

void TFSchiessartauswahl::ErgebnisseLoeschen()
{
    // Refills whatever the outcome; the refill keeps the ticks set so far.
    m_logik.ErgebnisseLoeschen(markiert());
    ListeFuellen();
}

// Mode 1 uses the topic given by the caller. An unknown mode gives an empty topic, which Hilfe
// ignores.
QString TFSchiessartauswahl::Hilfethema() const
{
    switch (m_logik.Modus()) {
    case AuswahlModusAuswahl:
        return HelpId("DDschiessartenausw");
    case AuswahlModusKombination:
        return m_hilfethema;
    case AuswahlModusBearbeiten:
        return HelpId("SADschiessartenfestlegung");
    case AuswahlModusSperren:
        return HelpId("SADschiessarten_sperren");
    default:
        return QString();
    }
}

void TFSchiessartauswahl::Hilfe()
{
    const QString thema = Hilfethema();
    if (!thema.isEmpty())
        m_dialoge.ShowHelpTopic(thema);
}

} // namespace orvo
