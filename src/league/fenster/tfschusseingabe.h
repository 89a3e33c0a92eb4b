#pragma once
// "Schußeingabe": one shooter's series or single shots typed by hand. The
// match window hands in copies (TSchusseingabeModell), shows the dialog and
// takes the copies back after OK.
#include "league/schusseingabe.h"
#include "platform/dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orvo::liga {

class TFSchusseingabe : public QDialog {
    Q_OBJECT
public:
    explicit TFSchusseingabe(IUserDialogs &dialoge, QWidget *parent = nullptr);

    TSchusseingabeModell &Modell() { return m_modell; }
    const TSchusseingabeModell &Modell() const { return m_modell; }

    // Fills the grids from the model's state (set it first).
    void PrepareEntry();

    QLabel *LabelName = nullptr;        // title panel: the shooter (maroon)
    QTableWidget *StringGrid1 = nullptr;   // shot grid
    QTableWidget *StringGrid2 = nullptr;   // series grid
    QLabel *LabelSumme = nullptr;       // beside "Ringe"
    QLabel *LabelZehner = nullptr;      // "\"+\"-Taste = 10er"
    QCheckBox *CheckBoxSound = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnAbbrechen = nullptr;

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SchussZellenZeigen();
    void SerienZellenZeigen();
    // Takes the series cells over; `melden`: a cell that is no number is told.
    bool SerienUebernehmen(bool melden);
    // The next key typed on the series cell replaces its text.
    void NeuBeginnen(int zeile);
    void Piepen(int anzahl);

    IUserDialogs &m_dialoge;
    TSchusseingabeModell m_modell;
    bool m_uebernehmen = false;   // guards against the cells' own change signals
    bool m_getippt = false;       // the last key pressed changed a series cell
};

} // namespace orvo::liga
