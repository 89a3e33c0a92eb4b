#pragma once
// "Luftgewehrauflage - Ausgleichsfaktor - Setup": the classes that shoot air
// rifle (or air pistol) from a rest and their compensation factor.
#include "core/auflage/auflagesetup.h"
#include "platform/dialogs.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvo {

class TFSetupLGA : public QDialog {
    Q_OBJECT
public:
    TFSetupLGA(TAuflageSetup &setup, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Shows the dialog modally in the mode (false = LG, true = LP). True when saved.
    bool Zeigen(bool luftpistole);
    // Fills header, class list and factor for the mode.
    void Laden(bool luftpistole);
    bool Luftpistole() const { return m_lp; }

    QLabel *Kopf = nullptr;
    QListWidget *Klassenliste = nullptr;
    QLineEdit *Faktor = nullptr;
    QLabel *Regel = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonAbbrechen = nullptr;

public slots:
    // OK: stores factor and ticked classes; a wrong factor keeps the dialog open.
    void accept() override;

private:
    TAuflageSetup &m_setup;
    bool m_lp = false;
};

} // namespace orvo
