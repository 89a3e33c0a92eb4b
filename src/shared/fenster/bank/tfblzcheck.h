#pragma once
// "Bankverbindungs-Check": stands between the collection of prize payouts and
// the writing of the SEPA file. Shows which payouts cannot be executed,
// checks IBANs and BICs of every payee against the bank-code table on
// request, and takes the execution date of the transfer.
#include "platform/dialogs.h"
#include "shared/bank/blzcheck.h"

#include <QDate>
#include <QDialog>
#include <QSqlDatabase>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvo {

class TFBlzCheck : public QDialog {
    Q_OBJECT
public:
    // `verbindung` gives the database with the bank-code table; `zeilen` the
    // payee rows of the payout query.
    TFBlzCheck(std::function<QSqlDatabase()> verbindung, std::function<std::vector<TBankverbindung>()> zeilen,
               IUserDialogs &dialoge, QWidget *parent = nullptr);

    // Shows the dialog modally with these lines in its list; the execution
    // date when closed with "Spepa-Datei speichern.", nullopt otherwise.
    std::optional<QDate> Pruefen(const QStringList &zeilen);

    // Empties the message list / appends lines to it.
    void Leeren();
    void Hinzufuegen(const QStringList &zeilen);
    QStringList Liste() const;

    // Counters to 0, the row counter empty, execution date to today + 3 days
    // (whenever shown).
    void FormActivate();
    // The check of every payee row; its messages are appended to the list.
    void Button2Click();
    // The execution date typed, nullopt when it is no date.
    std::optional<QDate> Ausfuehrungsdatum() const;

    int BicWarnungen() const { return m_bicWarnungen; }
    int IbanWarnungen() const { return m_ibanWarnungen; }

    // Today's date (tests set it).
    std::function<QDate()> Heute = [] { return QDate::currentDate(); };

    QPlainTextEdit *RichEdit1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *MaskEdit1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonAbbrechen = nullptr;

public slots:
    // OK needs a valid execution date.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<QSqlDatabase()> m_verbindung;
    std::function<std::vector<TBankverbindung>()> m_zeilen;
    IUserDialogs &m_dialoge;
    int m_bicWarnungen = 0;
    int m_ibanWarnungen = 0;
};

} // namespace orvo
