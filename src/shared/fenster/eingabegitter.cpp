/*
 * Makes Tab and Shift+Tab in a table view stop at the last and first cells instead of wrapping.
 * Stelle compares cells by their position on screen, as (row, column) pairs with the row compared
 * first. An optional NeueZeileAmEnde hook supplies the cell that Tab moves to after the last one.
 */
#include "shared/fenster/eingabegitter.h"

#include "shared/fenster/textzellen.h"

#include <QHeaderView>

#include <algorithm>

namespace orvo {

namespace {

// The place of a cell in the order of the cells on screen.
std::pair<int, int> Stelle(const QTableView &gitter, const QModelIndex &index)
{
    // Visual indexes follow the order on screen, even when the header sections have been moved.
    return {gitter.verticalHeader()->visualIndex(index.row()), gitter.horizontalHeader()->visualIndex(index.column())};
}

} // namespace

TEingabeGitter::TEingabeGitter(QWidget *parent) : QTableView(parent)
{
    TextZellenBegrenzen(this);
}

QModelIndex TEingabeGitter::moveCursor(CursorAction aktion, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex aktuell = currentIndex();
    const QModelIndex ziel = QTableView::moveCursor(aktion, modifiers);
    // Other cursor keys, or having no current cell, keep the plain table behaviour.
    if (!aktuell.isValid() || (aktion != MoveNext && aktion != MovePrevious))
        return ziel;
    // The table view wraps around from the last cell to the first and back.
    const bool amEnde = !ziel.isValid() || (aktion == MoveNext ? Stelle(*this, ziel) <= Stelle(*this, aktuell)
                                                               : Stelle(*this, ziel) >= Stelle(*this, aktuell));
    if (!amEnde)
        return ziel;
    // Shift+Tab on the first cell, or Tab with no hook set, leaves the cursor where it is.
    if (aktion == MovePrevious || !NeueZeileAmEnde)
        return aktuell;
    const QModelIndex neu = NeueZeileAmEnde();
    // currentIndex() is read again here, because the hook may have changed the current cell.
    return neu.isValid() ? neu : currentIndex();
}

void TEingabeGitter::ZelleSetzenOhneEditor(int zeile, int spalte)
{
    if (!model() || zeile < 0 || zeile >= model()->rowCount())
        return;
    const EditTriggers ausloeser = editTriggers();
    // Only the CurrentChanged trigger is dropped, and the triggers are restored after scrolling.
    // Out-of-range rows are ignored, and a negative column becomes 0.
    setEditTriggers(ausloeser & ~CurrentChanged);
    setCurrentIndex(model()->index(zeile, std::max(0, spalte)));
    scrollTo(currentIndex());
    setEditTriggers(ausloeser);
}

} // namespace orvo
