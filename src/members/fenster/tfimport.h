#pragma once
// "Daten-Import": the files of the old DOS member program from a folder.
#include "members/dosimport.h"
#include "platform/dialogs.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace orvo {

class TFimport : public QDialog {
    Q_OBJECT
public:
    TFimport(TDosImport &import, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Where the DOS program kept its data, unless the user names another folder.
    static QString VorgabeOrdner();

    QLineEdit *Ordner = nullptr;
    QToolButton *OrdnerWaehlen = nullptr;
    QPlainTextEdit *Bemerkungen = nullptr;
    QCheckBox *Umrechnen = nullptr;
    QPushButton *Start = nullptr;
    QAction *Schliessen = nullptr;
    QAction *Hilfe = nullptr;

    // "Start ".
    bool ImportDosMemberData();
    // After a successful import (the program reads its datasets again).
    std::function<void()> NachImport;

private:
    TDosImport &m_import;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
