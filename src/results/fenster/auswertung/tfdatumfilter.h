#pragma once
// "Datumsfilter": the date range of the sorting form. Two dates with
// four-digit years; OK takes them only when both are valid dates and "von"
// is not after "bis".
#include "platform/dialogs.h"

#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvo {

class TFdatumfilter : public QDialog {
    Q_OBJECT
public:
    explicit TFdatumfilter(IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Fills the boxes (a date on or before 01.01.1990 leaves its box empty).
    void Vorbelegen(const QDate &von, const QDate &bis);
    QDate Von() const { return m_von; }
    QDate Bis() const { return m_bis; }

    QLineEdit *DatumVon = nullptr;
    QLineEdit *DatumBis = nullptr;
    QPushButton *BitBtnOK = nullptr;

    void accept() override;

private:
    IUserDialogs &m_dialoge;
    QDate m_von;
    QDate m_bis;
};

} // namespace orvo
