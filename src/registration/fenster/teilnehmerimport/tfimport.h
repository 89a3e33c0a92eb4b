#pragma once
// "Daten-Import": takes the starters of the old DOS participant program
// over (TTeilnehmerImport); the window binds the folder, "Start " and the
// two memos.
#include "platform/dialogs.h"
#include "registration/teilnehmerimport/teilnehmerimport.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QAction;

namespace orvo {

class TFimport : public QDialog {
    Q_OBJECT
public:
    TFimport(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QLineEdit *EditOrdner = nullptr;
    QPushButton *ButtonOrdner = nullptr;   // "..."
    QPushButton *ButtonStart = nullptr;    // "Start "
    QPlainTextEdit *MemoBemerkungen = nullptr;
    QPlainTextEdit *MemoVereine = nullptr;
    QAction *ActSchliessen = nullptr;
    QAction *ActHilfe = nullptr;

    // The folder offered at first: the last one used, else the home folder.
    static QString LetzterOrdner();

    bool Starten();

private:
    TTeilnehmerImport m_import;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
