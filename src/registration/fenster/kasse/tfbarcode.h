#pragma once
// "Scheibenausgabe": the cash desk window. It binds the fields, keys and
// buttons to TKasse; what is sold, booked and printed is decided there.
//
// Keys: Enter in the start number opens the starter, Enter in the code
// selects its row, Enter in the count adds the line; "+" in any of the
// three finishes the receipt.
#include "platform/dialogs.h"
#include "registration/kasse/kasse.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace orvo {

class TFbarcode : public QMainWindow {
    Q_OBJECT
public:
    TFbarcode(TKasse &kasse, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Shown from the menu: the refresh with its checks, focus on the start
    // number.
    void Oeffnen();

    QSpinBox *EditKassennr = nullptr;
    QLineEdit *EditStartnr = nullptr;
    QLineEdit *Edit2 = nullptr;          // code
    QLineEdit *Edit3 = nullptr;          // count
    QCheckBox *CheckBox1 = nullptr;      // "Barcode drucken"
    QLabel *Panel1 = nullptr;            // starter
    QLabel *Panel3 = nullptr;            // shooting type
    QWidget *Panel4 = nullptr;           // password panel
    QLineEdit *EditPasswort = nullptr;
    QPushButton *ButtonOk = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label4 = nullptr;            // running total

    QAction *ActSchliessen = nullptr;
    QAction *ActEinlage = nullptr;
    QAction *ActBestandAlle = nullptr;
    QAction *ActBestandKasse = nullptr;
    QAction *ActAktualisieren = nullptr;
    QAction *ActLeeren = nullptr;
    QAction *ActAbschluss = nullptr;
    QAction *ActEntnahme = nullptr;
    QAction *ActHilfe = nullptr;

    // The memo's background: white while a starter's entry is open, light
    // red otherwise.
    static QColor FarbeOffen();
    static QColor FarbeZu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startnrEnter();
    void kennzeichenEnter();
    void anzahlEnter();
    void abschliessen();
    void leeren();
    void anzeigen();
    void listeFuellen();
    void zeileGeklickt(QTreeWidgetItem *item);
    void passwortOk();

    TKasse &m_kasse;
    IUserDialogs &m_dialoge;
    QMenu *m_menuBestand = nullptr;
};

} // namespace orvo
