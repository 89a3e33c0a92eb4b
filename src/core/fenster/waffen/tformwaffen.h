#pragma once
// The weapons grid ("Waffen" of the preparation): abbreviation, name and
// "Aktiv" of every weapon, a navigator to add, delete, take over, drop and
// re-read, and "Schließen". Closing with changes asks, also by the frame.
#include "core/waffen/waffentabelle.h"
#include "platform/dialogs.h"
#include "shared/fenster/eingabegitter.h"

#include <QDialog>

class QPushButton;

namespace orvo {

class TFormWaffen : public QDialog {
    Q_OBJECT
public:
    TFormWaffen(TWaffenTabelle &tabelle, IUserDialogs &dialoge, QWidget *parent = nullptr);

    TEingabeGitter *DBGrid1 = nullptr;
    // The navigator.
    QPushButton *NavEinfuegen = nullptr;
    QPushButton *NavLoeschen = nullptr;
    QPushButton *NavUebernehmen = nullptr;
    QPushButton *NavAbbrechen = nullptr;
    QPushButton *NavAktualisieren = nullptr;
    QPushButton *BitBtnSchliessen = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *ereignis) override;

private:
    void neu();

    TWaffenTabelle &m_tabelle;
    IUserDialogs &m_dialoge;
};

} // namespace orvo
