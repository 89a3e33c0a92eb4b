#include "core/fenster/definitionen/tabellenfenster.h"

#include <QHeaderView>
#include <QSqlTableModel>
#include <QStringList>
#include <QTableView>

namespace orvo {

QTableView *TabellenGitter(QWidget *parent, QSqlTableModel &modell, const QStringList &titel,
                           const std::function<int(int)> &modellSpalte)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(&modell);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    QList<int> gezeigt;
    for (int i = 0; i < titel.size(); ++i) {
        const int spalte = modellSpalte(i);
        gezeigt << spalte;
        modell.setHeaderData(spalte, Qt::Horizontal, titel[i]);
    }
    for (int s = 0; s < modell.columnCount(); ++s)
        grid->setColumnHidden(s, !gezeigt.contains(s));
    return grid;
}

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
