#pragma once
// The header dialog "Wettkampf-Daten": weapon, class, league, group,
// Durchgang, date, guest club number and the capture mode of a match.
#include "league/kopfdaten.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace orvo::liga {

class TFormKopfdaten : public QDialog {
    Q_OBJECT
public:
    explicit TFormKopfdaten(QWidget *parent = nullptr);

    void SetTexte(const TKopfdaten &texte);
    TKopfdaten Texte() const;

    QTableWidget *StringGrid1 = nullptr;
    QLineEdit *Werte[kKopfWerte] = {};
    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *Erfassung = nullptr;
};

// Shows a new header dialog for the eight texts (0 .. 6 the values, 7 the
// capture mode) and takes them back however the dialog was closed.
void EditHeaderData(TKopfdaten &texte, QWidget *parent = nullptr);

} // namespace orvo::liga
