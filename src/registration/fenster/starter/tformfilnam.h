#pragma once
// "Filename eingeben": the file an address export of the starter list
// writes. The name is chosen with "…" (the file dialog, starting in the
// folder handed in), not typed; OK once a name is chosen.
#include "platform/dialogs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvo {

class TFormFilNam : public QDialog {
    Q_OBJECT
public:
    TFormFilNam(const QString &ordner, IUserDialogs &dialoge, QWidget *parent = nullptr);

    QString Dateiname() const;
    // "…": the file dialog; a chosen name goes into the edit.
    void Waehlen();

    QLineEdit *EditDatei = nullptr;
    QPushButton *BtnWaehlen = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAbbruch = nullptr;

private:
    QString m_ordner;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
