#pragma once
// "Abrechnungslauf": the collection date, the file for the bank, the three
// switches of the run, "Start Abrechnungslauf" and the log.
#include "members/abrechnungslauf.h"
#include "platform/dialogs.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace orvo {

class TFAbrechnungslauf : public QDialog {
    Q_OBJECT
public:
    TFAbrechnungslauf(TAbrechnungslauf &lauf, const QString &dateiVorgabe, IUserDialogs &dialoge,
                      QWidget *parent = nullptr);

    QLineEdit *Faelligkeit = nullptr;
    QLineEdit *Dateiname = nullptr;
    QToolButton *DateiWaehlen = nullptr;
    QCheckBox *ListeDrucken = nullptr;
    QCheckBox *BicPruefen = nullptr;
    QCheckBox *AlsBezahltBuchen = nullptr;
    QPushButton *Start = nullptr;
    QPushButton *Abbrechen = nullptr;
    QPlainTextEdit *Protokoll = nullptr;
    QAction *Schliessen = nullptr;
    QAction *StartAktion = nullptr;
    QAction *Hilfe = nullptr;

    // "Start Abrechnungslauf" (also the tool bar's start).
    TLaufErgebnis RunBilling();
    // Called after every run (the main window reloads the member's fees).
    std::function<void()> NachLauf;
    // Today (tests fix it): the collection date proposed is today + 11 days.
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DateiAuswaehlen();

    TAbrechnungslauf &m_lauf;
    IUserDialogs &m_dialoge;
    bool m_laeuft = false;
    // The folder of the proposed file: where the file dialog opens for a
    // name without a folder.
    QString m_ordner;
};

} // namespace orvo
