/*
 * Modal dialog that lists warnings about prize payouts, checks the payees' bank data on request
 * and returns the execution date the user confirms. Pruefen fills the list and runs exec(). Each
 * showing passes through showEvent to FormActivate, which resets the counters and proposes a date.
 * Button2Click passes the database and rows from the two constructor callbacks to
 * BankverbindungenPruefen and appends the result lines. accept() closes only once the date field
 * parses, so after an Accepted exec, Pruefen can read the date again.
 */
#include "shared/fenster/bank/tfblzcheck.h"

#include "platform/dialogs.h"
#include "shared/fenster/textliste.h"
#include "platform/german.h"
#include "platform/sanduhr.h"
#include "platform/fenster/eingabemaske.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFBlzCheck::TFBlzCheck(std::function<QSqlDatabase()> verbindung,
                       std::function<std::vector<TBankverbindung>()> zeilen, IUserDialogs &dialoge,
                       QWidget *parent)
    : QDialog(parent), m_verbindung(std::move(verbindung)), m_zeilen(std::move(zeilen)), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFBlzCheck"));
    setWindowTitle(QStringLiteral("Bankverbindungs-Check"));

    auto *layout = new QVBoxLayout(this);
    auto *kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Warnungen"), this));
    kopf->addStretch();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    kopf->addWidget(Label1);
    layout->addLayout(kopf);

    RichEdit1 = TextlisteAnlegen(this);
    layout->addWidget(RichEdit1, 1);

    Button2 = new QPushButton(QStringLiteral("BIC anhand der Datenbank überprüfen  und  IBAN -Prüfsummen überprüfen."),
                              this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Without auto-default the check button never becomes the default when it has focus, so Enter
    // in the date field still triggers ButtonOK.
    Button2->setAutoDefault(false);
    layout->addWidget(Button2);

    auto *fuss = new QHBoxLayout;
    auto *datumLabel = new QLabel(QStringLiteral("Ausführungsdatum"), this);
    fuss->addWidget(datumLabel);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    EingabemaskeSetzen(MaskEdit1, QStringLiteral("09.09.9999;_"));
    // Sized to an eleven-digit sample plus 12 pixels, so a full date with its separators fits.
    MaskEdit1->setFixedWidth(MaskEdit1->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    datumLabel->setBuddy(MaskEdit1);
    fuss->addWidget(MaskEdit1);
    fuss->addStretch();
    ButtonOK = new QPushButton(QStringLiteral("Spepa-Datei speichern."), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonAbbrechen->setObjectName(QStringLiteral("ButtonAbbrechen"));
    fuss->addWidget(ButtonOK);
    fuss->addWidget(ButtonAbbrechen);
    layout->addLayout(fuss);
    resize(720, 520);

    connect(Button2, &QPushButton::clicked, this, &TFBlzCheck::Button2Click);
    connect(ButtonOK, &QPushButton::clicked, this, &TFBlzCheck::accept);
    connect(ButtonAbbrechen, &QPushButton::clicked, this, &TFBlzCheck::reject);
}

std::optional<QDate> TFBlzCheck::Pruefen(const QStringList &zeilen)
{
    // Clearing first keeps lines from an earlier Pruefen call out of this run's list.
    Leeren();
    Hinzufuegen(zeilen);
    // The showEvent reached during exec resets the counters and overwrites the date field with the
    // proposed date.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Ausfuehrungsdatum();
}

void TFBlzCheck::Leeren()
{
    RichEdit1->clear();
}

void TFBlzCheck::Hinzufuegen(const QStringList &zeilen)
{
    for (const QString &z : zeilen)
        RichEdit1->appendPlainText(z);
}

QStringList TFBlzCheck::Liste() const
{
    // An empty list still yields one element: splitting "" gives a list holding a single empty
    // string.
    return RichEdit1->toPlainText().split(u'\n');
}

void TFBlzCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFBlzCheck::FormActivate()
{
    m_bicWarnungen = 0;
    m_ibanWarnungen = 0;
    // The row counter belongs to a check run; a new showing has had none yet.
    Label1->clear();
    // The proposed date is three days after Heute(). Example: Heute() on the 10th gives the 13th,
    // formatted by GermanDate.
    MaskEdit1->setText(GermanDate(Heute().addDays(3)));
}

void TFBlzCheck::Button2Click()
{
    TSanduhr sanduhr;
    m_bicWarnungen = 0;
    m_ibanWarnungen = 0;
    Label1->setText(QStringLiteral("0"));
    // Without a row callback, an empty vector is checked. The lambda writes each reported row
    // number into Label1 while the check runs.
    const TBlzCheckErgebnis erg = BankverbindungenPruefen(
        m_verbindung(), m_zeilen ? m_zeilen() : std::vector<TBankverbindung>{},
        [this](int nr) { Label1->setText(QString::number(nr)); });
    // The counters take the check's totals only after it returns. Until then they stay at the 0
    // set above.
    m_bicWarnungen = erg.BicWarnungen;
    m_ibanWarnungen = erg.IbanWarnungen;
    // Result lines are appended, so a second click adds its messages after those of the first.
    Hinzufuegen(erg.Zeilen);
}

std::optional<QDate> TFBlzCheck::Ausfuehrungsdatum() const
{
    return ParseGermanDate(MaskEdit1->text().trimmed());
}

void TFBlzCheck::accept()
{
    if (!Ausfuehrungsdatum()) {
        // The message shows the rejected text as typed and, as an example, the proposed date.
        m_dialoge.MessageDlg(QStringLiteral("\"%1\" ist kein gültiges Ausführungsdatum. Bitte ein Datum wie %2 eingeben.")
                                 .arg(MaskEdit1->text(), GermanDate(Heute().addDays(3))),
                             MsgType::Error, mbOK);
        // Returning without QDialog::accept keeps the dialog open, with the cursor in the field to
        // correct.
        MaskEdit1->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace orvo
