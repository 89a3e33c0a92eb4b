#pragma once
// What the grids of the small definition tables share: a cell still being
// edited counts as a change, and closing asks about changes not taken over.
#include "core/definitionen/bearbeitungstabelle.h"

#include <QStringList>

#include <functional>

class QSqlTableModel;
class QTableView;
class QWidget;

namespace orvo {

// The editing grid "DBGrid1" of a table: one cell selected, every key edits;
// only the shown columns (`titel`, the model column of the i-th title by
// `modellSpalte`) are visible, with these titles.
QTableView *TabellenGitter(QWidget *parent, QSqlTableModel &modell, const QStringList &titel,
                           const std::function<int(int)> &modellSpalte);
// Commits the cell being edited by leaving it and coming back.
void ZellenEditorUebernehmen(QTableView *grid);
// Closing the window of `tabelle`: the open cell is committed, then changes
// are asked about. True when the window may close.
bool TabellenfensterSchliessen(QTableView *grid, TBearbeitungsTabelle &tabelle);

} // namespace orvo
