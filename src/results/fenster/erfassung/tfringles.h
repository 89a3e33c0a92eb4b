#pragma once
// "Ergebniserfassung / Ringlesegerät": the range officer enters or scans a
// start number, chooses the shooting types whose series are on the targets
// and starts the reading on the ring-reading window; a finished reading is
// saved for that starter. All rules are TRingles'; this window binds its
// controls to it.
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "results/erfassung/ringles.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace orvo {

class TFormRinglesen;

class TFRingles : public QDialog {
    Q_OBJECT
public:
    // The reading window, the settings and the dialogs stay the caller's.
    TFRingles(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, const tSetupdatausw &setupdatausw,
              TFormRinglesen &ringlesen, IUserDialogs &dialoge, QWidget *parent = nullptr);
    ~TFRingles() override;

    TRingles &Logik() { return *m_logik; }

    // "Schießartenauswahl" (tool bar, double click on the table).
    void ActionSchiessartExecute();
    // "Ringlesen starten".
    void BitBtnRinglesenClick();
    // The save procedure handed to the reading window.
    void ErgebnisseSpeichern();
    // Refills the selection table from the logic.
    void TabelleZeigen();

    // Opens the shooting-type selection with the current selection marked;
    // the chosen ids, nothing when cancelled (tests replace it).
    std::function<std::optional<QList<int>>(const QList<int> &vorher)> SchiessartenWaehlen;
    // Shows a capture error in the red window (tests replace it).
    std::function<void(const QString &text)> FehlerRot;

    // The controls (named as the window's designer named them).
    QLineEdit *MaskEditStartnr = nullptr;
    QLabel *Label2 = nullptr;
    QTreeWidget *ListViewSA_ausg = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BitBtnRinglesen = nullptr;
    QAction *ActionZurueck = nullptr;
    QAction *ActionSchiessart = nullptr;
    QAction *ActionHilfe = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fokus();
    void ScannerEnter();
    void StartknopfSetzen();

    std::function<QSqlDatabase()> m_verbindung;
    const TSetupdat &m_setupdat;
    TFormRinglesen &m_ringlesen;
    IUserDialogs &m_dialoge;
    std::unique_ptr<TRingles> m_logik;
};

} // namespace orvo
