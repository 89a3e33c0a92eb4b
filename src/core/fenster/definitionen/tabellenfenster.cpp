/*
 * Helpers shared by the windows of the small definition tables, each working on a grid together
 * with its TBearbeitungsTabelle. Committing the cell editor by moving the current index away and
 * back is the first step of both taking changes over and closing, so text still being typed counts
 * as a change.
 */
#include "core/fenster/definitionen/tabellenfenster.h"

#include <QHeaderView>
#include <QSqlTableModel>
#include <QStringList>
#include <QTableView>

namespace orvo {

TEingabeGitter *TabellenGitter(QWidget *parent, QSqlTableModel &modell, const QStringList &titel,
                               const std::function<int(int)> &modellSpalte)
{
    auto *grid = new TEingabeGitter(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(&modell);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(TEingabeGitter::Eingabeausloeser);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    QList<int> gezeigt;
    for (int i = 0; i < titel.size(); ++i) {
        const int spalte = modellSpalte(i);
        gezeigt << spalte;
        modell.setHeaderData(spalte, Qt::Horizontal, titel[i]);
    }
    // Every model column not named by a title is hidden. For example, titles mapped to columns 1
    // and 3 of a five-column model leave columns 0, 2 and 4 hidden.
    for (int s = 0; s < modell.columnCount(); ++s)
        grid->setColumnHidden(s, !gezeigt.contains(s));
    return grid;
}

void ZellenEditorUebernehmen(QTableView *grid)
{
    const QModelIndex aktuell = grid->currentIndex();
    if (!aktuell.isValid())
        return;
    // Clearing the current index closes the open editor, which writes its data to the model;
    // setting the index back restores the cursor.
    grid->setCurrentIndex(QModelIndex());
    grid->setCurrentIndex(aktuell);
}

bool UebernehmenUndBleiben(TEingabeGitter *grid, TBearbeitungsTabelle &tabelle)
{
    ZellenEditorUebernehmen(grid);
    const QModelIndex aktuell = grid->currentIndex();
    // The value is -1 when no cell is current. Uebernehmen may change the row through the pointer
    // to where that row is found after rereading; the grid is moved there afterwards.
    int zeile = aktuell.isValid() ? aktuell.row() : -1;
    if (!tabelle.Uebernehmen(&zeile))
        return false;
    // Places the cursor without opening an editor.
    if (zeile >= 0)
        grid->ZelleSetzenOhneEditor(zeile, aktuell.column());
    return true;
}

bool TabellenfensterSchliessen(QTableView *grid, TBearbeitungsTabelle &tabelle)
{
    ZellenEditorUebernehmen(grid);
    return tabelle.Schliessen();
}

} // namespace orvo
