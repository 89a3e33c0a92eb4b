#pragma once
// "Beiträge errechnen": the remark of the new fee entries, whether the open
// entries of earlier calculations go, "Start" and the log.
#include "members/beitraege.h"
#include "platform/dialogs.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvo {

class TFBeitrageExcec : public QDialog {
    Q_OBJECT
public:
    TFBeitrageExcec(TBeitragsrechnung &rechnung, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QLineEdit *Bemerkung = nullptr;
    QCheckBox *Loeschen = nullptr;
    QPushButton *Start = nullptr;
    QPlainTextEdit *Protokoll = nullptr;
    QAction *Schliessen = nullptr;
    QAction *Hilfe = nullptr;

    // "Start": the calculation with the window's settings.
    bool CalculateFees();
    // Called after every run (the main window reloads the member's fees).
    std::function<void()> NachLauf;

private:
    TBeitragsrechnung &m_rechnung;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
