#pragma once
// "Ergebniserfassung / manuell": a starter's shots typed in by hand, for one
// or several shooting types at once. The window binds its controls to
// TSchusseingabe (selection, start number, shot grid) and saves through
// TErgebnisSpeicher.
//
// Keyboard path at the desk: start number, Enter (the starter is looked up
// and the grid emptied), the shots ("+" = 10, digits, "t" = teiler), Enter
// saves and goes back to the start number for the next starter.
#include "results/erfassung/ergebnisspeicher.h"
#include "results/erfassung/schusseingabe.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTreeWidget;

namespace orvo {

class IUserDialogs;
class TSchussGitterModell;

class TFSchusseingabe : public QDialog {
    Q_OBJECT
public:
    TFSchusseingabe(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TFSchusseingabe() override;

    // The shooting-type selection (mode 0, the current selection ticked);
    // true on OK with the chosen ids. Set to the selection dialog; tests
    // put in their choice.
    std::function<bool(QList<int> &ids)> Schiessartauswahl;

    TSchusseingabe &Logik() { return *m_logik; }

    // Handlers.
    void ActionSchiessartExecute();
    // Leaving the start number (or Enter in it): looks the starter up when
    // the number changed, after a save, or when `immer` is set.
    void MaskEditStartnrExit(bool immer = false);
    void SpeichernUndZurueckClick();   // "speichern + zurück"
    void SpeichernClick();             // "speichern "
    void Hilfe();

    // Controls (object names as in the form).
    QLineEdit *MaskEditStartnr = nullptr;
    QLabel *Label2 = nullptr;          // starter
    QTreeWidget *ListViewSA_ausg = nullptr;
    QTableView *StringGrid1 = nullptr; // shots
    QTableWidget *StringGrid2 = nullptr; // ring counts
    QLabel *Label3 = nullptr;          // running total
    QLabel *Label4 = nullptr;          // teiler under the mouse
    QLabel *Label8 = nullptr;          // key hint
    QCheckBox *CheckBoxsound = nullptr;
    QPlainTextEdit *Memo1 = nullptr;   // input examples (tenth mode)
    QPushButton *BitBtnSpeichernZurueck = nullptr;
    QPushButton *BitBtnSpeichern = nullptr;
    QPushButton *BitBtnAbbrechen = nullptr;
    QAction *ActionZurueck = nullptr;
    QAction *ActionSchiessart = nullptr;
    QAction *ActionHilfe = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    bool gitterTaste(QChar taste);
    void speichern(bool schliessen);
    void tabelleZeigen();
    void gitterZeigen();
    void gitterFokus();
    void speichernFreigeben(bool an);

    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
    std::unique_ptr<TErgebnisSpeicher> m_speicher;
    std::unique_ptr<TSchusseingabe> m_logik;
    TSchussGitterModell *m_gittermodell = nullptr;
    QString m_gepruefteNummer;   // the text of the last look-up
    bool m_neuPruefen = false;   // the next leave of the start number looks up (after a save)
    bool m_pruefenLaeuft = false;
};

} // namespace orvo
