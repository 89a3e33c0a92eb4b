#include "core/fenster/definitionen/tabellenfenster.h"

#include <QTableView>

namespace orvo {

void ZellenEditorUebernehmen(QTableView *grid)
{
    const QModelIndex aktuell = grid->currentIndex();
    if (!aktuell.isValid())
        return;
    grid->setCurrentIndex(QModelIndex());
    grid->setCurrentIndex(aktuell);
}

bool TabellenfensterSchliessen(QTableView *grid, TBearbeitungsTabelle &tabelle)
{
    ZellenEditorUebernehmen(grid);
    return tabelle.Schliessen();
}

} // namespace orvo
