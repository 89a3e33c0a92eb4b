#include "members/fenster/datengitter.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace orvo {

TNachschlagDelegate::TNachschlagDelegate(TDatenTabelle &tabelle, QObject *parent)
    : QStyledItemDelegate(parent), m_tabelle(tabelle)
{
}

QWidget *TNachschlagDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *auswahl = new QComboBox(parent);
    auswahl->setObjectName(QStringLiteral("Nachschlag"));
    for (const auto &[id, name] : m_tabelle.Auswahl(index.column()))
        auswahl->addItem(name, id);
    return auswahl;
}

void TNachschlagDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *auswahl = static_cast<QComboBox *>(editor);
    const QVariant id = index.data(Qt::EditRole);
    int stelle = -1;
    for (int i = 0; i < auswahl->count(); ++i)
        if (!id.isNull() && auswahl->itemData(i).toLongLong() == id.toLongLong())
            stelle = i;
    auswahl->setCurrentIndex(stelle);
}

void TNachschlagDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *auswahl = static_cast<QComboBox *>(editor);
    if (auswahl->currentIndex() >= 0)
        model->setData(index, auswahl->currentData(), Qt::EditRole);
}

TDatenGitter::TDatenGitter(TDatenTabelle &tabelle, QWidget *parent) : TEingabeGitter(parent), m_tabelle(tabelle)
{
    setModel(&m_tabelle);
    // Tab on the last cell: the row is saved and a new one opens in its
    // first cell; a refused row keeps the cursor.
    NeueZeileAmEnde = [this] {
        const int zeile = ZeileFuerNeu();
        return zeile < 0 ? QModelIndex() : m_tabelle.index(zeile, horizontalHeader()->logicalIndex(0));
    };
    const QString hinweis = QStringLiteral("Neue Zeile: Einfg, Pfeil nach unten in der letzten Zeile oder ein Klick "
                                           "unter die letzte Zeile");
    setToolTip(hinweis);
    setStatusTip(QLatin1Char(' ') + hinweis);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    // Widths by the kind of column.
    for (int spalte = 0; spalte < m_tabelle.columnCount(); ++spalte) {
        const TSpalte &s = m_tabelle.Definition().Spalten[static_cast<size_t>(spalte)];
        const int zeichen = s.IstNachschlag() ? 28 : s.Art == TFeldArt::Text ? 24 : s.Art == TFeldArt::Datum ? 12 : 11;
        setColumnWidth(spalte, fontMetrics().averageCharWidth() * zeichen + 12);
    }
    for (int spalte = 0; spalte < m_tabelle.columnCount(); ++spalte)
        if (m_tabelle.Definition().Spalten[static_cast<size_t>(spalte)].IstNachschlag())
            setItemDelegateForColumn(spalte, new TNachschlagDelegate(m_tabelle, this));
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TDatenGitter::ZeileGewechselt);
    // The model's own current row (also set by code) is followed.
    connect(&m_tabelle, &TDatenTabelle::AktuelleZeileGewechselt, this, [this](int zeile) {
        if (zeile >= 0 && currentIndex().row() != zeile)
            setCurrentIndex(m_tabelle.index(zeile, std::max(0, currentIndex().column())));
    });
    connect(&m_tabelle, &QAbstractItemModel::modelReset, this, [this] {
        if (m_tabelle.AktuelleZeile() >= 0)
            setCurrentIndex(m_tabelle.index(m_tabelle.AktuelleZeile(), 0));
    });
}

bool TDatenGitter::NeueZeile()
{
    const int zeile = ZeileFuerNeu();
    if (zeile < 0)
        return false;
    setCurrentIndex(m_tabelle.index(zeile, std::max(0, currentIndex().column())));
    return true;
}

int TDatenGitter::ZeileFuerNeu()
{
    if (!m_tabelle.Offen())
        return -1;
    // A table of the current member (or permit) needs one; a permit still
    // being typed is saved for it first.
    auto ohneMaster = [this] {
        return !m_tabelle.Definition().Master.isEmpty() &&
               (m_tabelle.MasterWert().isNull() || !m_tabelle.MasterWert().isValid());
    };
    if (ohneMaster() && m_tabelle.MasterSichern)
        m_tabelle.MasterSichern();
    if (ohneMaster())
        return -1;
    // A new row nothing was typed into yet stays the new row.
    if (m_tabelle.HatNeueZeile() && !m_tabelle.NeueZeileGeaendert())
        return m_tabelle.rowCount() - 1;
    if (m_tabelle.HatNeueZeile() && !m_tabelle.Speichern())
        return -1;
    return m_tabelle.ZeileAnfuegen();
}

void TDatenGitter::mousePressEvent(QMouseEvent *event)
{
    TEingabeGitter::mousePressEvent(event);
    // Below the last row: a new row, as the arrow key does; a new row typed
    // into is saved first (an untouched one stays the new row). A refused
    // row keeps the cursor and says why.
    if (event->button() == Qt::LeftButton && !indexAt(event->position().toPoint()).isValid()) {
        EingabeUebernehmen();
        NeueZeile();
    }
}

bool TDatenGitter::AufLetzterZelleDerNeuenZeile() const
{
    const QModelIndex aktuell = currentIndex();
    if (!aktuell.isValid() || !m_tabelle.IstNeueZeile(aktuell.row()))
        return false;
    // No cell to type into follows on screen (a read-only column such as
    // the fee's disk number does not count).
    const QHeaderView *kopf = horizontalHeader();
    for (int stelle = kopf->visualIndex(aktuell.column()) + 1; stelle < kopf->count(); ++stelle) {
        const int spalte = kopf->logicalIndex(stelle);
        if (!isColumnHidden(spalte) && (m_tabelle.flags(m_tabelle.index(aktuell.row(), spalte)) & Qt::ItemIsEditable))
            return false;
    }
    return true;
}

void TDatenGitter::ZeileAbschliessen()
{
    const int zeile = ZeileFuerNeu();
    if (zeile >= 0)
        ZelleSetzenOhneEditor(zeile, horizontalHeader()->logicalIndex(0));
}

void TDatenGitter::currentChanged(const QModelIndex &aktuell, const QModelIndex &vorher)
{
    m_zelleWechselt = true;
    TEingabeGitter::currentChanged(aktuell, vorher);
    m_zelleWechselt = false;
}

void TDatenGitter::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hinweis)
{
    // Return in a cell editor ends it with "submit"; moving the cursor to
    // another row does the same, but then the cell was only left.
    const bool zeilenEnde = hinweis == QAbstractItemDelegate::SubmitModelCache && !m_zelleWechselt &&
                            AufLetzterZelleDerNeuenZeile();
    TEingabeGitter::closeEditor(editor, hinweis);
    if (zeilenEnde)
        ZeileAbschliessen();
}

void TDatenGitter::EingabeUebernehmen()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    const QModelIndex aktuell = currentIndex();
    QWidget *editor = indexWidget(aktuell);
    for (QWidget *w = QApplication::focusWidget(); !editor && w; w = w->parentWidget())
        if (w->parentWidget() == viewport())
            editor = w;
    if (editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int TDatenGitter::AktuelleZeile() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TDatenGitter::ZeileGewechselt(const QModelIndex &aktuell, const QModelIndex &vorher)
{
    // Leaving the new row saves it (or drops it when nothing was typed).
    if (vorher.isValid() && m_tabelle.IstNeueZeile(vorher.row()) && aktuell.row() != vorher.row()) {
        const int ziel = aktuell.row();
        // After the current slot: the model may remove the row.
        QTimer::singleShot(0, this, [this, ziel] {
            const bool warNeu = m_tabelle.HatNeueZeile();
            if (!m_tabelle.Speichern() && warNeu) {
                setCurrentIndex(m_tabelle.index(m_tabelle.rowCount() - 1, 0));
                return;
            }
            m_tabelle.SetzeAktuelleZeile(std::min(ziel, m_tabelle.rowCount() - 1));
        });
        return;
    }
    m_tabelle.SetzeAktuelleZeile(aktuell.isValid() ? aktuell.row() : -1);
}

void TDatenGitter::keyPressEvent(QKeyEvent *event)
{
    const bool amEnde = !currentIndex().isValid() || currentIndex().row() == m_tabelle.rowCount() - 1;
    if (state() != QAbstractItemView::EditingState &&
        (event->key() == Qt::Key_Insert || (event->key() == Qt::Key_Down && amEnde && !m_tabelle.HatNeueZeile()))) {
        NeueZeile();
        return;
    }
    // Down on the new last row saves it and opens the next one, also from an
    // open cell editor; a refused row stays where it is and says why.
    if (event->key() == Qt::Key_Down && amEnde && m_tabelle.HatNeueZeile()) {
        EingabeUebernehmen();
        NeueZeile();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState && AufLetzterZelleDerNeuenZeile()) {
        ZeileAbschliessen();
        return;
    }
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && m_tabelle.HatNeueZeile()) {
        m_tabelle.NeueZeileVerwerfen();
        return;
    }
    TEingabeGitter::keyPressEvent(event);
}

} // namespace orvo
