#pragma once
// "Finale durchführen: " + title: the final of one discipline. Three pages:
// "Auswertung" (the target of the lane being read, its rings, the final
// shot counter and the row's qualification, lane, final and total),
// "Rangliste" (the finalists by total) and "Manuell" (a row's start
// number, rings, shoot-off rank, qualification and lane, with a navigator).
// A click on the status bar does what its middle panel says: determine the
// finalists, read the next final shot, skip the lane being read.
// Everything it does is TFinalDurchgang's and TFinale's.
#include "platform/dialogs.h"
#include "results/finale/finaldaten.h"
#include "results/finale/finaldurchgang.h"

#include <QDialog>
#include <QStatusBar>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace orvo {

class TFRMAnsteuerung;
class TScheibe;

// A status bar that reports a click anywhere on it.
class TKlickStatusBar : public QStatusBar {
    Q_OBJECT
public:
    using QStatusBar::QStatusBar;
signals:
    void Geklickt();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The final's window: FinaleStarten (fenster/finale/finalestarten.h) opens it.
class TFFinale : public QDialog {
    Q_OBJECT
public:
    // Rows, driver and dialogs stay the caller's and outlive the window.
    TFFinale(TFinale &finale, TFRMAnsteuerung &treiber, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TFFinale() override;

    TFinalDurchgang &Logik() { return *m_logik; }

    // The machine settings of the final, then the opening on the ranking
    // page (true) or the "Manuell" page.
    void Oeffnen(const TRMEinstellung &geraeteeinstellung, bool rangliste);
    // Every way of closing ends a running pass; "Schließen" ends the final.
    void done(int r) override;

    // Brings the shown state onto the controls.
    void Aktualisieren();

    // The controls.
    QMenuBar *MainMenu1 = nullptr;
    QAction *Finalteilnehmerermitteln1 = nullptr;
    QAction *Schliessen1 = nullptr;
    QAction *Hilfe1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    TScheibe *Scheibe1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Panel1 = nullptr;                 // name above the target
    QSpinBox *UpDown1 = nullptr;              // "Finalschuss"
    QLineEdit *DBEditVorkampf = nullptr;
    QLineEdit *DBEditStand = nullptr;
    QLineEdit *DBEditFinale = nullptr;
    QLineEdit *DBEditGesamt = nullptr;
    QListWidget *Rangliste1 = nullptr;
    QLineEdit *EditStartnr = nullptr;
    std::array<QLineEdit *, kFinalschuesse> EditR{};
    QLineEdit *EditStechrang = nullptr;
    QLineEdit *EditVorkampf = nullptr;
    QLineEdit *EditStandnr = nullptr;
    QLabel *LabelName = nullptr;              // the starter of the row on "Manuell"
    // Navigator: first, previous, next, last, new, delete, save, cancel.
    std::array<QToolButton *, 8> DBNavigator1{};
    TKlickStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 3> StatusBar1Panel{};

    // The navigator's buttons.
    enum TNavi { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbCancel };
    void Navigieren(TNavi knopf);
    // "Manuell": the row's edits are saved (false: bad input, told, edits kept).
    bool Speichern();

private:
    void SeiteGewechselt(int index);
    void EditsFuellen();
    void RanglisteFuellen();
    void Geaendert();

    TFinale &m_finale;
    IUserDialogs &m_dialoge;
    std::unique_ptr<TFinalDurchgang> m_logik;
    bool m_folgen = false;           // the window follows the logic's page: no page event
    bool m_ueberMenue = false;
    bool m_geaendert = false;        // "Manuell": edits not saved
    bool m_neu = false;              // "Manuell": a new row is being typed
    bool m_aktualisierenGeplant = false;
};

} // namespace orvo
