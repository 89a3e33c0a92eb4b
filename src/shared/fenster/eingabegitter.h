#pragma once
// The grid of a table whose rows are typed one after the other (fee levels,
// classes, weapons, activity types, ...). Tab and Shift+Tab walk through the
// cells but never wrap around: Tab on the last cell of the last row goes to a
// new row at the end (when the table gives one), Shift+Tab on the first cell
// stays there. A plain table view would jump to the first cell of row 1 with
// its editor open, and what is typed next would overwrite a stored row.
// A text cell takes no more characters than its column holds
// (TTextZellenDelegate).
#include <QTableView>

#include <functional>

namespace orvo {

class TEingabeGitter : public QTableView {
    Q_OBJECT
public:
    explicit TEingabeGitter(QWidget *parent = nullptr);

    // Tab on the last cell of the last row: the cell the cursor goes to
    // (normally the first cell of a new row at the end, after the row left
    // was saved); an invalid index keeps the cursor where it is. Not set:
    // the cursor stays.
    std::function<QModelIndex()> NeueZeileAmEnde;

    // How a cell's editor opens: a double click, F2 or the first key typed
    // on the cell (which takes the key's text). Moving the cursor opens
    // none, so a window opens with the cursor on its first row and no text
    // selected that the first key would overwrite.
    static constexpr EditTriggers Eingabeausloeser =
        EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);

    // The cell `zeile`, `spalte` becomes current without its editor being
    // opened (after a save the cursor goes back to the saved row).
    void ZelleSetzenOhneEditor(int zeile, int spalte);

protected:
    QModelIndex moveCursor(CursorAction aktion, Qt::KeyboardModifiers modifiers) override;
};

} // namespace orvo
