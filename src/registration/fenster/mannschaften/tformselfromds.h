#pragma once
// "Auswahl": picks one row of a list in a grid with whole-row selection and
// a navigator (first, previous, next, last). OK keeps the row the user moved
// to; "Abbrechen" goes back to the row it started on.
#include <QDialog>
#include <QStringList>

#include <vector>

class QTableWidget;
class QToolButton;
class QPushButton;

namespace orvo {

class TFormSelfromDs : public QDialog {
    Q_OBJECT
public:
    TFormSelfromDs(const QStringList &spalten, const std::vector<QStringList> &zeilen, int aktuell,
                   QWidget *parent = nullptr);

    // The current row: the one moved to after OK, the one started on after
    // "Abbrechen".
    int Zeile() const { return m_zeile; }

    void done(int r) override;

    QTableWidget *Grid = nullptr;
    QToolButton *BtnErster = nullptr;
    QToolButton *BtnZurueck = nullptr;
    QToolButton *BtnVor = nullptr;
    QToolButton *BtnLetzter = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAbbruch = nullptr;

private:
    void gehe(int zeile);
    int m_start = 0;
    int m_zeile = 0;
};

} // namespace orvo
