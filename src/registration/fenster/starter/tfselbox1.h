#pragma once
// "Auswahl": the start number a report of one starter is printed for, or
// every starter; the starter list helps to find it.
#include "platform/dialogs.h"
#include "registration/starter/startnrauswahl.h"

#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orvo {

class TFSelBox1 : public QDialog {
    Q_OBJECT
public:
    TFSelBox1(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent = nullptr);

    // "Teilnehmerverwaltung": the starter list as picker, given the field's
    // text; the chosen start number.
    std::function<std::optional<int>(const QString &startnr)> StarterWaehlen;

    // The choice of the last closing with OK.
    const TStartnrWahl &Wahl() const { return m_wahl; }
    bool Abgebrochen() const { return m_abgebrochen; }

    void done(int r) override;

    QLineEdit *Edit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BtnTeilnehmer = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAbbruch = nullptr;

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::function<QSqlDatabase()> m_verbindung;
    IUserDialogs &m_dialoge;
    TStartnrWahl m_wahl;
    bool m_abgebrochen = false;
};

} // namespace orvo
