#pragma once
// "Tagesstatistik für": the weapon entry and the period of the day
// statistics printed from the starter list.
#include "registration/starter/starterliste.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orvo {

class TFormTstat : public QDialog {
    Q_OBJECT
public:
    explicit TFormTstat(QWidget *parent = nullptr);

    // The weapon list as the starter list fills it; the entry chosen before
    // stays chosen when it is still there.
    void SetWaffen(const QStringList &eintraege);
    TTagesstatistik Werte() const;

    QComboBox *ComboWaffe = nullptr;
    QLineEdit *EditVonDatum = nullptr;
    QLineEdit *EditVonZeit = nullptr;
    QLineEdit *EditBisDatum = nullptr;
    QLineEdit *EditBisZeit = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAbbruch = nullptr;
};

} // namespace orvo
