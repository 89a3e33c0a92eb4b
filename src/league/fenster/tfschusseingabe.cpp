/*
 * Lets the user type one shooter's results into a dialog built around a TSchusseingabeModell.
 * PrepareEntry copies the model into two grids: StringGrid1 holds single shots (column 0 is a bold
 * row label, the rest are shots), and StringGrid2 holds one series value per row. The model's mode
 * decides which grid is visible. Keys on both grids are caught in eventFilter. On the shot grid,
 * each key goes to m_modell.Taste, which returns the next cell and a beep count. On the series
 * grid, keys edit the cell text directly; on key release, SerienUebernehmen hands every cell to
 * the model and updates the sum. The item data at Qt::UserRole marks the one series cell being
 * typed into; 0 means the next key replaces its text.
 */
#include "league/fenster/tfschusseingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo::liga {

namespace {

// Background of a shot cell whose text is exactly "10".
const QColor kLimette(0, 255, 0);
const QColor kKastanie(128, 0, 0);   // maroon

// Tens on lime, unless the cell is the current one.
class TZehnerMaler : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        // The current cell keeps its normal focus look so the cursor stays visible. Column 0 holds
        // the row labels and is never filled.
        const bool aktuell = option.state & QStyle::State_HasFocus;
        if (index.column() > 0 && index.data().toString() == QLatin1String("10") && !aktuell)
            p->fillRect(option.rect, kLimette);
        QStyledItemDelegate::paint(p, o, index);
    }
};

// The grids are not editable by Qt; every change goes through eventFilter and the model. Tab
// leaves the grid instead of moving between cells.
QTableWidget *NeuesGrid(QWidget *parent, const QString &name)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setTabKeyNavigation(false);
    return g;
}

// Creates the item on its first write, right-aligned. Bold is only ever set, never cleared; the
// clear() calls in PrepareEntry drop all items, so a fresh fill starts plain.
void Text(QTableWidget *g, int zeile, int spalte, const QString &text, bool fett = false)
{
    QTableWidgetItem *item = g->item(zeile, spalte);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(zeile, spalte, item);
    }
    if (fett) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    item->setText(text);
}

} // namespace

TFSchusseingabe::TFSchusseingabe(IUserDialogs &dialoge, QWidget *parent) : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FSchusseingabe"));
    setWindowTitle(QStringLiteral("Schußeingabe"));

    LabelName = new QLabel(this);
    LabelName->setObjectName(QStringLiteral("LabelName"));
    QFont namensSchrift = LabelName->font();
    namensSchrift.setBold(true);
    // Name and sum are shown at 1.4 times the default point size.
    namensSchrift.setPointSizeF(namensSchrift.pointSizeF() * 1.4);
    LabelName->setFont(namensSchrift);
    QPalette pal = LabelName->palette();
    pal.setColor(QPalette::WindowText, kKastanie);
    LabelName->setPalette(pal);
    LabelName->setFrameShape(QFrame::StyledPanel);
    LabelName->setMinimumHeight(32);

    StringGrid1 = NeuesGrid(this, QStringLiteral("StringGrid1"));
    StringGrid1->setItemDelegate(new TZehnerMaler(StringGrid1));
    // Both grids' key events reach eventFilter before the grid itself handles them.
    StringGrid1->installEventFilter(this);
    StringGrid2 = NeuesGrid(this, QStringLiteral("StringGrid2"));
    StringGrid2->setColumnCount(1);
    StringGrid2->horizontalHeader()->setStretchLastSection(true);
    StringGrid2->installEventFilter(this);
    // A cell entered anew is replaced by the first key typed on it.
    connect(StringGrid2, &QTableWidget::currentCellChanged, this, [this] {
        for (int r = 0; r < StringGrid2->rowCount(); ++r)
            NeuBeginnen(r);
    });

    auto *summe = new QHBoxLayout;
    auto *ringe = new QLabel(QStringLiteral("Ringe"), this);
    QFont summenSchrift = ringe->font();
    summenSchrift.setBold(true);
    summenSchrift.setPointSizeF(summenSchrift.pointSizeF() * 1.4);
    ringe->setFont(summenSchrift);
    LabelSumme = new QLabel(this);
    LabelSumme->setObjectName(QStringLiteral("LabelSumme"));
    LabelSumme->setFont(summenSchrift);
    LabelSumme->setMinimumWidth(80);
    LabelSumme->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelZehner = new QLabel(QStringLiteral("\"+\"-Taste = 10er"), this);
    LabelZehner->setObjectName(QStringLiteral("LabelZehner"));
    CheckBoxSound = new QCheckBox(QStringLiteral("Sound"), this);
    CheckBoxSound->setObjectName(QStringLiteral("CheckBoxSound"));
    // NoFocus keeps a click on the box from taking focus away from the grid, so keys keep reaching
    // eventFilter.
    CheckBoxSound->setFocusPolicy(Qt::NoFocus);
    summe->addWidget(LabelZehner);
    summe->addWidget(CheckBoxSound);
    summe->addStretch();
    summe->addWidget(LabelSumme);
    summe->addWidget(ringe);

    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    // Neither button is a default button; Return is handled per grid in eventFilter (next row in
    // the series grid, OK in the shot grid).
    BitBtnOK->setAutoDefault(false);
    BitBtnAbbrechen->setAutoDefault(false);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFSchusseingabe::accept);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, &TFSchusseingabe::reject);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(BitBtnOK);
    knoepfe->addWidget(BitBtnAbbrechen);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelName);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(StringGrid2, 1);
    layout->addLayout(summe);
    layout->addLayout(knoepfe);
    resize(640, 360);
}

void TFSchusseingabe::PrepareEntry()
{
    // The model prepares first; the grids are then sized from its Zeilen and Spalten(). Column 0
    // is 35 pixels wide and every shot column 34.
    m_modell.PrepareEntry();
    const TSchusseingabeModell &m = m_modell;
    LabelName->setText(m.Name);
    // clear() deletes the items, so Text creates new ones with the default font.
    StringGrid1->clear();
    StringGrid1->setRowCount(m.Zeilen);
    StringGrid1->setColumnCount(m.Spalten());
    StringGrid1->setColumnWidth(0, 35);
    for (int c = 1; c < m.Spalten(); ++c)
        StringGrid1->setColumnWidth(c, 34);
    StringGrid2->clear();
    StringGrid2->setRowCount(m.Zeilen);
    SchussZellenZeigen();
    SerienZellenZeigen();
    LabelSumme->setText(m.Summe());

    // Einzelschuss shows the shot grid, the "+" hint and the sound box; any other mode shows only
    // the series grid.
    const bool einzel = m.Modus == TEingabemodus::Einzelschuss;
    StringGrid1->setVisible(einzel);
    StringGrid2->setVisible(!einzel);
    LabelZehner->setVisible(einzel);
    CheckBoxSound->setVisible(einzel);
}

void TFSchusseingabe::SchussZellenZeigen()
{
    for (int r = 0; r < m_modell.Zeilen; ++r)
        for (int c = 0; c < m_modell.Spalten(); ++c)
            Text(StringGrid1, r, c, m_modell.SchussZelle(r, c), c == 0);
}

void TFSchusseingabe::SerienZellenZeigen()
{
    m_uebernehmen = true;
    for (int r = 0; r < m_modell.Zeilen; ++r)
        Text(StringGrid2, r, 0, m_modell.SerienZelle(r));
    m_uebernehmen = false;
}

void TFSchusseingabe::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Series input starts on row 0. Shot input starts at row 0, column 1, because column 0 holds
    // the labels.
    if (m_modell.Modus == TEingabemodus::Serien) {
        StringGrid2->setFocus();
        StringGrid2->setCurrentCell(0, 0);
    } else {
        StringGrid1->setFocus();
        StringGrid1->setCurrentCell(0, 1);
    }
}

void TFSchusseingabe::Piepen(int anzahl)
{
    // Beeps only when the box is ticked; a count of 0 gives no beep.
    if (!CheckBoxSound->isChecked())
        return;
    for (int i = 0; i < anzahl; ++i)
        QApplication::beep();
}

void TFSchusseingabe::NeuBeginnen(int zeile)
{
    // Flag 0 means the next key replaces the cell's text; a row without an item is skipped.
    if (QTableWidgetItem *i = StringGrid2->item(zeile, 0))
        i->setData(Qt::UserRole, 0);
}

bool TFSchusseingabe::SerienUebernehmen(bool melden)
{
    // A row without an item is passed to the model as an empty string, so the list always has
    // Zeilen entries.
    QStringList zellen;
    for (int r = 0; r < m_modell.Zeilen; ++r) {
        const QTableWidgetItem *item = StringGrid2->item(r, 0);
        zellen << (item ? item->text() : QString());
    }
    const TSchusseingabeModell::TSerienPruefung p = m_modell.SerienZellenUebernehmen(zellen);
    // Each warning is its own dialog; afterwards the cells are redrawn from the model, which may
    // have changed them.
    for (const QString &meldung : p.meldungen)
        m_dialoge.MessageDlg(meldung, MsgType::Warning);
    if (!p.meldungen.isEmpty())
        SerienZellenZeigen();
    // A refused value leaves "0", which the next key replaces ("98", not "098").
    for (const int zeile : p.zurueckgesetzt)
        NeuBeginnen(zeile);
    // The sum is updated only when every cell was accepted.
    if (p.fehlerZeile < 0)
        LabelSumme->setText(m_modell.Summe());
    // The error dialog appears only when melden is set; focus then returns to the offending row.
    // The return value is true when no row failed.
    if (p.fehlerZeile >= 0 && melden) {
        m_dialoge.MessageDlg(p.fehlerText, MsgType::Error);
        StringGrid2->setFocus();
        StringGrid2->setCurrentCell(p.fehlerZeile, 0);
    }
    return p.fehlerZeile < 0;
}

void TFSchusseingabe::accept()
{
    // A series cell that is no number keeps the form open.
    if (m_modell.Modus == TEingabemodus::Serien && !SerienUebernehmen(true))
        return;
    QDialog::accept();
}

bool TFSchusseingabe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Return or Enter on the shot grid presses OK.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            BitBtnOK->click();
            return true;
        }
        const QString text = k->text();
        // Only keys that produce a single character go to the model. With no current cell, row 0
        // is used, and the column is at least 1 so the label column is never written.
        if (text.size() == 1) {
            const int zeile = std::max(0, StringGrid1->currentRow());
            const int spalte = std::max(1, StringGrid1->currentColumn());
            // An empty answer means the model did not take the key; it then falls through to the
            // grid (return false).
            if (const auto weiter = m_modell.Taste(zeile, spalte, text.at(0))) {
                SchussZellenZeigen();
                LabelSumme->setText(m_modell.Summe());
                StringGrid1->setCurrentCell(weiter->zeile, weiter->spalte);
                Piepen(weiter->pieptoene);
                return true;
            }
        }
        return false;
    }
    if (watched == StringGrid2 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int zeile = std::max(0, StringGrid2->currentRow());
        // Return moves one row down; on the last row it moves focus to OK.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (zeile + 1 < m_modell.Zeilen)
                StringGrid2->setCurrentCell(zeile + 1, 0);
            else
                BitBtnOK->setFocus();
            return true;
        }
        QTableWidgetItem *item = StringGrid2->item(zeile, 0);
        // A row without an item lets the key through to the grid.
        if (!item)
            return false;
        // The cell is edited in place: the first key on a cell replaces its
        // text, further keys add to it.
        const bool neu = item->data(Qt::UserRole).toInt() != 1;
        QString t = item->text();
        // Backspace drops the last character and Delete empties the cell; other keys without a
        // printable character (arrows, Shift) go to the grid.
        if (k->key() == Qt::Key_Backspace) {
            t.chop(1);
        } else if (k->key() == Qt::Key_Delete) {
            t.clear();
        } else if (k->text().size() == 1 && k->text().at(0).isPrint()) {
            t = neu ? k->text() : t + k->text();
        } else {
            return false;
        }
        // Only the edited row gets flag 1 and all others get 0, so leaving a cell and coming back
        // replaces its text again.
        for (int r = 0; r < StringGrid2->rowCount(); ++r)
            if (QTableWidgetItem *i = StringGrid2->item(r, 0))
                i->setData(Qt::UserRole, r == zeile ? 1 : 0);
        item->setText(t);
        // Tells the following key release that this key changed a cell.
        m_getippt = true;
        return true;
    }
    if (watched == StringGrid2 && event->type() == QEvent::KeyRelease) {
        // A text that is no number is told when the key that made it is
        // released, not at every further key (Shift, arrows).
        const bool getippt = m_getippt;
        // Every release (arrows included) takes the cells over, but messages appear only after a
        // key that changed a cell. Returning false lets the grid see the release too.
        m_getippt = false;
        SerienUebernehmen(getippt);
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvo::liga
