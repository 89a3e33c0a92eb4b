#pragma once
// The grid of a table of the member database (fees, activities, honours,
// permits, weapons): cells are edited in place, a look-up column offers its
// names in a drop-down, Down on the last row, Tab on its last cell or Insert
// adds a row at the end, a click below the last row adds one too, and a new
// row is saved when the user leaves it. Return on the last cell of a new row
// and a click below the last row save a new row typed into as Tab does, then
// a new row follows.
#include "members/datentabelle.h"
#include "shared/fenster/eingabegitter.h"

#include <QStyledItemDelegate>

namespace orvo {

class TNachschlagDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TNachschlagDelegate(TDatenTabelle &tabelle, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TDatenTabelle &m_tabelle;
};

class TDatenGitter : public TEingabeGitter {
    Q_OBJECT
public:
    TDatenGitter(TDatenTabelle &tabelle, QWidget *parent = nullptr);
    TDatenTabelle &Tabelle() { return m_tabelle; }
    // The row the cursor is on, -1 when none.
    int AktuelleZeile() const;

    // A new row at the end (saving a new row left first); false when the
    // table takes none now.
    bool NeueZeile();
    // Hands the text of an open cell editor to the table and closes the editor.
    void EingabeUebernehmen();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &aktuell, const QModelIndex &vorher) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hinweis) override;

private:
    // Is the cursor in the new row, with no cell to type into after it?
    bool AufLetzterZelleDerNeuenZeile() const;
    // Return there: the row is saved and the cursor goes to the first cell
    // of a new row, as Tab does.
    void ZeileAbschliessen();
    // The new row at the end, made when needed (a typed new row is saved
    // first); -1 when the table takes none now. The cursor does not move.
    int ZeileFuerNeu();
    void ZeileGewechselt(const QModelIndex &aktuell, const QModelIndex &vorher);

    TDatenTabelle &m_tabelle;
    // While the cursor moves: an editor closed then was left, not ended with Return.
    bool m_zelleWechselt = false;
};

} // namespace orvo
