#pragma once
// The ring-reading window "Ringlesen": the target with the shots of the run,
// the grid of ring values with the series sums, the total, the best teilers
// and the prompts. Everything it does is TRinglesen's; the window binds its
// controls to it. One window serves every caller:
//
//   fenster.Logik().Geraeteeinstellung = einstellung;    // the machine settings
//   fenster.SitzungZuruecksetzen();
//   fenster.RinglesenStarten([this] { speichern(); });   // modeless, with a save procedure
//   fenster.BitBtnRinglesenClick();                      // starts the run
//
// Modal callers (result correction, league match) put shots into Scheibe1,
// call exec() and read the shots back; exec() returns QDialog::Accepted when
// the last slot was filled by hand or a block run completed.
//
// The window knows neither the competition database nor a program's
// settings object: the driver (with its device settings), the dialogs and
// the colours are handed in.
#include "platform/dialogs.h"
#include "shared/ringlesen/ringlesen.h"
#include "shared/targets/scheibenmaler.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QLabel>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTableView;
class QToolButton;

namespace orvo {

class TFRMAnsteuerung;
class TScheibe;

// The grid's cells for the table view: texts from the logic's grid, row 0
// as the fixed row of series sums, cells reading "0" on lime.
class TRinglesegitterModell : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TRinglesegitterModell(const TRinglesegitter &gitter, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void Neu();

private:
    const TRinglesegitter &m_gitter;
    int m_zeilen = 0;
    int m_spalten = 0;
};

// "Schuß manuell hinzufügen": a shot to drag onto the target.
class TSchussVorlage : public QLabel {
    Q_OBJECT
public:
    explicit TSchussVorlage(QWidget *parent = nullptr);

    // The picture of a shot hole that the drag carries.
    static QPixmap Loch();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_start;
};

class TFormRinglesen : public QDialog {
    Q_OBJECT
public:
    // Driver and dialogs stay the caller's and outlive the window.
    TFormRinglesen(TFRMAnsteuerung &treiber, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TFormRinglesen() override;

    TRinglesen &Logik() { return *m_logik; }
    const TRinglesen &Logik() const { return *m_logik; }

    // Shows the window modeless (maximised) with a save procedure or none.
    void RinglesenStarten(std::function<void()> speichern);
    void SitzungZuruecksetzen() { m_logik->SitzungZuruecksetzen(); }
    void BitBtnRinglesenClick() { m_logik->BitBtnRinglesenClick(); }
    // The colours of the target (the program's shot-picture colours).
    void SetFarben(const TScheibenFarben &farben);
    // What "Schußbild" and "Statistik" do with the run's shots: print the
    // shot sheet (shots from slot 1, name line, target type) and show the
    // shot diagram (shots, name line, the target for the ring values and
    // whether rings count from the hole centre). A button shows only while
    // its action is set.
    using TSchussbildAktion = std::function<void(const TSchussArray &schuesse, const QString &namenszeile, int scheibentyp)>;
    using TStatistikAktion = std::function<void(const TSchussArray &schuesse, const QString &namenszeile,
                                                const TZielscheibe &ziel, bool mittelpunkt)>;
    void SetSchussbildAktionen(TSchussbildAktion schussbild, TStatistikAktion statistik);
    // The clicks of the two buttons.
    void SchussbildKlick();
    void StatistikKlick();
    // The league program's window: its target (rules and picture), shot
    // numbers of continued runs counting on, no help button.
    void SetLigaModus();
    // Modal use: activation, then the dialog's loop.
    int exec() override;
    // Every way of closing (the frame, a run's end) ends a run first.
    void done(int r) override;

    // Brings the shown state onto the controls (also done after each change
    // of the logic, coalesced).
    void Aktualisieren();

    // The controls (named as the window's designer named them).
    TScheibe *Scheibe1 = nullptr;
    QTableView *StringGrid1 = nullptr;
    QLabel *Label1 = nullptr;
    QSpinBox *EditSchussanzahl = nullptr;   // with its up-down
    QPushButton *BitBtnUniv = nullptr;
    QPushButton *BitBtnWiederholen = nullptr;
    QToolButton *ToolButton2 = nullptr;     // "Vergrössern / Verkleinern"
    QToolButton *ToolButton3 = nullptr;     // "Schußbild" (shown when the caller offers the sheet)
    QToolButton *ToolButton1 = nullptr;     // "Statistik" (shown when the caller offers the diagram)
    QToolButton *ToolButton4 = nullptr;     // help
    TSchussVorlage *Shape1 = nullptr;
    QLabel *Image1 = nullptr;               // the bin
    QLabel *Panel4 = nullptr;               // name line
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusBar1Panel[4] = {};
    QLabel *StatusBar2 = nullptr;           // red prompts
    QLabel *StatusBar3 = nullptr;           // best teilers, points, whole rings

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SchussLosgelassen(int n, QPoint ziel);
    void Einplanen();

    IUserDialogs &m_dialoge;
    std::unique_ptr<TRinglesen> m_logik;
    TSchussbildAktion m_schussbild;
    TStatistikAktion m_statistik;
    TRinglesegitterModell *m_modell = nullptr;
    QWidget *m_rechts = nullptr;
    bool m_aktualisierenGeplant = false;
    bool m_imExec = false;
};

} // namespace orvo
