#pragma once
// The cell delegate of the editing grids: the editor of a text cell takes at
// most as many characters as the model gives for the cell under
// kTextBreiteRolle (platform/textbreite.h), so that nothing typed is cut off
// later when the row is stored. A stored text that is already longer keeps
// its length in the editor: opening a cell never cuts a value.
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace orvo {

class TTextZellenDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

    // Limits the editor of `index`: a line edit, or the line of an editable
    // combo box (delegates of their own call it from their createEditor).
    static void Begrenzen(QWidget *editor, const QModelIndex &index);
};

// Gives `gitter` the delegate as its default delegate (per-column delegates
// stay as they are).
void TextZellenBegrenzen(QAbstractItemView *gitter);

} // namespace orvo
