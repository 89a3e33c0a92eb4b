#pragma once
// What the grids of the small definition tables share: a cell still being
// edited counts as a change, and closing asks about changes not taken over.
#include "core/definitionen/bearbeitungstabelle.h"

class QTableView;

namespace orvo {

// Commits the cell being edited by leaving it and coming back.
void ZellenEditorUebernehmen(QTableView *grid);
// Closing the window of `tabelle`: the open cell is committed, then changes
// are asked about. True when the window may close.
bool TabellenfensterSchliessen(QTableView *grid, TBearbeitungsTabelle &tabelle);

} // namespace orvo
