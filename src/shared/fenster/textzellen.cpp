#include "shared/fenster/textzellen.h"

#include "platform/textbreite.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace orvo {

QWidget *TTextZellenDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    Begrenzen(editor, index);
    return editor;
}

void TTextZellenDelegate::Begrenzen(QWidget *editor, const QModelIndex &index)
{
    const int breite = index.data(kTextBreiteRolle).toInt();
    if (!editor || breite <= 0)
        return;
    QLineEdit *zeile = qobject_cast<QLineEdit *>(editor);
    if (auto *auswahl = qobject_cast<QComboBox *>(editor); auswahl && !zeile)
        zeile = auswahl->lineEdit();
    if (!zeile)
        return;
    // The editor is filled after this: a longer stored text must not be cut
    // by the limit (it would be stored cut when the editor closes).
    const int gespeichert = static_cast<int>(index.data(Qt::EditRole).toString().size());
    zeile->setMaxLength(std::max(breite, gespeichert));
}

void TextZellenBegrenzen(QAbstractItemView *gitter)
{
    gitter->setItemDelegate(new TTextZellenDelegate(gitter));
}

} // namespace orvo
