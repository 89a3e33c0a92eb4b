/*
 * Builds the discipline list window. Aktualisieren rebuilds the list from TDisziplinListe on every
 * show and after each edit, creation or deletion. The check box of an item is its sorting lock,
 * and each change of it is written at once. SortierungSperren flips the lock of all selected rows
 * and writes them in one call. The flag m_fuellen marks changes made by the code itself, so that
 * the itemChanged handler writes only what the user ticked. After a failed write, the list is
 * reread so it again shows what is stored. Editing goes through m_editor, which the constructor
 * sets to a default detail dialog.
 */
#include "core/fenster/disciplines/tfdiszidef.h"
#include "platform/fenster/hilfetaste.h"
#include "platform/fenster/werkzeugleiste.h"

#include "core/fenster/disciplines/tfdiszidetdef.h"
#include "shared/help.h"

#include <QAction>
#include <QHeaderView>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

TFDisziDef::TFDisziDef(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_verbindung(std::move(verbindung))
{
    setWindowTitle(QStringLiteral("Disziplin-Liste Definition"));
    SetHilfethema(this, HelpId("DDDisziplinfestlegung"));
    // Without an editor of the program's, one of its own for each discipline.
    m_editor = [this](int id) {
        TFDisziDetDef eigener(m_verbindung, m_dialoge, this);
        return eigener.DisziplinBearbeiten(id);
    };
    auto *layout = new QVBoxLayout(this);
    auto *leiste = new QToolBar(this);
    layout->addWidget(leiste);
    leiste->addAction(QStringLiteral("Zurück"), this, &QDialog::close);
    leiste->addAction(QStringLiteral("Aktualisieren"), this, &TFDisziDef::Aktualisieren);
    QAction *bearbeiten = leiste->addAction(QStringLiteral("Bearbeiten"), this, &TFDisziDef::Bearbeiten);
    bearbeiten->setToolTip(QStringLiteral("Disziplin betrachten oder bearbeiten"));
    leiste->addAction(QStringLiteral("Neue Disziplin festlegen"), this, &TFDisziDef::NeueDisziplin);
    leiste->addAction(QStringLiteral("Sortierung sperren"), this, &TFDisziDef::SortierungSperren);
    QAction *loeschen = leiste->addAction(QStringLiteral("Löschen"), this, &TFDisziDef::Loeschen);
    loeschen->setToolTip(QStringLiteral("Disziplin löschen"));
    LpaSetup = leiste->addAction(QStringLiteral("LPA-Setup"));
    LgaSetup = leiste->addAction(QStringLiteral("LGA-Setup"));
    // Both setup actions start hidden and get no slot here.
    LpaSetup->setVisible(false);
    LgaSetup->setVisible(false);
    QAction *hilfe = leiste->addAction(QStringLiteral("Online Hilfe"), this,
                                       [this] { m_dialoge.ShowHelpTopic(HelpId("DDDisziplinfestlegung")); });
    hilfe->setToolTip(QStringLiteral("Ausführlicher Hilfetext"));

    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    // Extended selection lets SortierungSperren act on several disciplines at once.
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setHeaderLabels({QStringLiteral("Titel"), QStringLiteral("Mann.")});
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(ListView1, 1);
    StatusBar = new QStatusBar(this);
    layout->addWidget(StatusBar);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { Bearbeiten(); });
    // Ticking an item locks its sorting at once.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        // Filling, setCheckState and the font changes in darstellen also emit itemChanged; the
        // flag keeps those from being written as user changes.
        if (m_fuellen)
            return;
        const bool ok = TDisziplinListe(m_verbindung(), m_dialoge)
                            .SperrenSchreiben({{item->data(0, Qt::UserRole).toInt(), item->checkState(0) == Qt::Checked}});
        // The item is redrawn from its new check state even before it is known whether the write
        // succeeded.
        darstellen(item);
        // A failed write: the list shows again what is stored (after this signal).
        if (!ok)
            QMetaObject::invokeMethod(this, &TFDisziDef::Aktualisieren, Qt::QueuedConnection);
    });
    resize(560, 480);
}

void TFDisziDef::showEvent(QShowEvent *event)
{
    // With the setup buttons the program adds.
    if (auto *leiste = findChild<QToolBar *>())
        BreitFuerWerkzeugleiste(*this, *leiste);
    QDialog::showEvent(event);
    // The list is reread on every show, not only the first.
    Aktualisieren();
}

void TFDisziDef::darstellen(QTreeWidgetItem *item)
{
    // The previous flag value is restored at the end, so calling darstellen inside Aktualisieren
    // (flag true) does not reset it to false too early.
    const bool vorher = m_fuellen;
    m_fuellen = true;
    // Locked disciplines appear struck out and red in both columns; unlocked ones get the default
    // colour back.
    const bool gesperrt = item->checkState(0) == Qt::Checked;
    for (int c = 0; c < 2; ++c) {
        QFont f = item->font(c);
        f.setStrikeOut(gesperrt);
        item->setFont(c, f);
        item->setForeground(c, gesperrt ? QBrush(Qt::red) : QBrush());
    }
    m_fuellen = vorher;
}

void TFDisziDef::Aktualisieren()
{
    m_fuellen = true;
    ListView1->clear();
    for (const TDisziplinEintrag &e : TDisziplinListe(m_verbindung(), m_dialoge).Liste()) {
        // The second column ("Mann.") is left empty.
        auto *item = new QTreeWidgetItem(ListView1, {e.titel, QString()});
        item->setData(0, Qt::UserRole, e.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, e.gesperrt ? Qt::Checked : Qt::Unchecked);
        darstellen(item);
    }
    m_fuellen = false;
    StatusBar->showMessage(QStringLiteral("%1 Disziplinen").arg(ListView1->topLevelItemCount()));
}

QTreeWidgetItem *TFDisziDef::Eintrag(int id) const
{
    // Linear search by the id stored in UserRole; null if no item has it.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
            return ListView1->topLevelItem(i);
    return nullptr;
}

std::optional<int> TFDisziDef::markiert() const
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    // The current item must also be selected; after a Ctrl-click deselects it, nothing counts as
    // marked.
    if (!item || !item->isSelected())
        return std::nullopt;
    return item->data(0, Qt::UserRole).toInt();
}

void TFDisziDef::Bearbeiten()
{
    const auto id = markiert();
    if (!id) {
        m_dialoge.MessageDlg(TDisziplinListe::KeineAuswahl(), MsgType::Error, mbOK);
        return;
    }
    m_editor(*id);
    // Reread after the editor returns, whatever the editor did.
    Aktualisieren();
}

void TFDisziDef::NeueDisziplin()
{
    const auto id = TDisziplinListe(m_verbindung(), m_dialoge).NeueDisziplin();
    // Nothing is created, so no editor opens.
    if (!id)
        return;
    m_editor(*id);
    Aktualisieren();
}

void TFDisziDef::Loeschen()
{
    // The marked id, which may be nullopt, is passed on as it is; the list is reread only when
    // something was deleted.
    if (TDisziplinListe(m_verbindung(), m_dialoge).Loeschen(markiert()))
        Aktualisieren();
}

void TFDisziDef::SortierungSperren()
{
    std::vector<std::pair<int, bool>> zustand;
    m_fuellen = true;
    for (QTreeWidgetItem *item : ListView1->selectedItems()) {
        // Each selected item flips on its own, so with one locked and one unlocked row selected,
        // the two swap states.
        const bool gesperrt = item->checkState(0) != Qt::Checked;
        item->setCheckState(0, gesperrt ? Qt::Checked : Qt::Unchecked);
        zustand.emplace_back(item->data(0, Qt::UserRole).toInt(), gesperrt);
        darstellen(item);
    }
    m_fuellen = false;
    // A failed write: the list shows again what is stored.
    if (!zustand.empty() && !TDisziplinListe(m_verbindung(), m_dialoge).SperrenSchreiben(zustand))
        Aktualisieren();
}

} // namespace orvo
