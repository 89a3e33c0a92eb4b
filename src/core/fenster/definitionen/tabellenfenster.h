#pragma once
// What the grids of the small definition tables share: a cell still being
// edited counts as a change, and closing asks about changes not taken over.
#include "core/definitionen/bearbeitungstabelle.h"
#include "shared/fenster/eingabegitter.h"

#include <QStringList>

#include <functional>

class QSqlTableModel;
class QTableView;
class QWidget;

namespace orvo {

// The editing grid "DBGrid1" of a table: one cell selected, every key edits
// (no editor opens by moving the cursor);
// only the shown columns (`titel`, the model column of the i-th title by
// `modellSpalte`) are visible, with these titles. Tab never wraps around to
// the first row (TEingabeGitter).
TEingabeGitter *TabellenGitter(QWidget *parent, QSqlTableModel &modell, const QStringList &titel,
                               const std::function<int(int)> &modellSpalte);
// Commits the cell being edited by leaving it and coming back.
void ZellenEditorUebernehmen(QTableView *grid);
// "Übernehmen": the cell being edited is committed, the changes are taken
// over, and the cursor stays on the row it was on (found again after the
// rows were read anew), without opening its editor. False when refused.
bool UebernehmenUndBleiben(TEingabeGitter *grid, TBearbeitungsTabelle &tabelle);
// Closing the window of `tabelle`: the open cell is committed, then changes
// are asked about. True when the window may close.
bool TabellenfensterSchliessen(QTableView *grid, TBearbeitungsTabelle &tabelle);

} // namespace orvo
