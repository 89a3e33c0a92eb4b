#pragma once
// "Wettkampf - Scheibenauswahl": one shooting type chosen from all of them,
// ordered by ScheibenKZ; a double click acts as OK.
#include <QDialog>
#include <QSqlRecord>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace orvo {

class TFWScheibenauswahl : public QDialog {
    Q_OBJECT
public:
    TFWScheibenauswahl(const QString &ueberschrift, const std::vector<QSqlRecord> &schiessarten,
                       QWidget *parent = nullptr);
    // DP_ID of the current row, 0 without one.
    int DpId() const;

    QLabel *Ueberschrift = nullptr;
    QListWidget *Liste = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnAbbrechen = nullptr;
};

// Shows the picker modally; true and the chosen DP_ID on OK with a row.
bool ScheibenartAuswaehlen(const QString &ueberschrift, const std::vector<QSqlRecord> &schiessarten, int &dpId,
                           QWidget *parent = nullptr);

} // namespace orvo
