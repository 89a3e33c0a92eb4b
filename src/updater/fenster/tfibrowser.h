#pragma once
// The main window of Novaport "Internet-Import": the program files with
// their installed and published versions, "Start" for an update run (during
// a run the button cancels it), the status bar with the transfer's progress
// and the menu items "Schließen" and "&?". The run is TInternetUpdate.
#include "platform/dialogs.h"
#include "updater/internetupdate.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QPushButton;
class QTableWidget;

namespace orvo {

class TFIBrowser : public QMainWindow {
    Q_OBJECT
public:
    // `version`: the updater's version as "major.minor.release".
    TFIBrowser(TInternetUpdate &update, const QString &version, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // The grid from the update's rows.
    void FillVersionGrid();
    // "Start" (or cancel while a run goes on).
    void StartKlick();
    // "&?"
    void Info();

    // Controls, named as the system names them.
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Start = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QAction *Schliessen1 = nullptr;
    QAction *Info1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Beendet(TUpdateAusgang ausgang);

    TInternetUpdate &m_update;
    QString m_version;
    IUserDialogs &m_dialoge;
    bool m_zentriert = false;
};

} // namespace orvo
