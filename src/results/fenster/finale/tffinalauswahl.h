#pragma once
// "Final - Disziplinen": the disciplines with a final, by title with their
// finalist count. "Ergebniserfassung starten" (also a double click or Enter
// in the grid) chooses the current row, "Zurück" cancels, "Hilfe" shows the
// help on preparing a final.
#include "platform/dialogs.h"
#include "results/finale/finaldaten.h"

#include <QDialog>

#include <optional>
#include <vector>

class QPushButton;
class QTableWidget;

namespace orvo {

class TFFinalauswahl : public QDialog {
    Q_OBJECT
public:
    TFFinalauswahl(TFinalAuswahl &logik, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Lists the disciplines; false (told) when no discipline has a final.
    bool Fuellen();
    // The discipline chosen (after the dialog was accepted).
    std::optional<TFinalDisziplin> Gewaehlt() const { return m_gewaehlt; }

    QTableWidget *DBGrid1 = nullptr;
    QPushButton *BitBtnStarten = nullptr;   // "Ergebniserfassung starten"
    QPushButton *BitBtnZurueck = nullptr;   // "Zurück"
    QPushButton *BitBtnHilfe = nullptr;     // "Hilfe"

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    void Waehlen();

    TFinalAuswahl &m_logik;
    IUserDialogs &m_dialoge;
    std::vector<TFinalDisziplin> m_liste;
    std::optional<TFinalDisziplin> m_gewaehlt;
};

} // namespace orvo
