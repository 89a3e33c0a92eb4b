/*
 * Shows two masked date boxes and one OK button, and turns them into the range that Von() and
 * Bis() return. Vorbelegen fills the boxes before exec. accept hands both texts, spaces removed,
 * to DatumsbereichPruefen; when it objects, accept shows its message and keeps the dialog open,
 * and otherwise it parses both into m_von and m_bis. Until a range is accepted, Von() and Bis()
 * keep their earlier values.
 */
#include "results/fenster/auswertung/tfdatumfilter.h"

#include "results/auswertung/sortierliste.h"
#include "platform/fenster/eingabemaske.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace {
// Day, month and four-digit year; "_" marks a place still to type.
const QString kMaske = QStringLiteral("99.99.9999;_");

// The typed date without the places not typed yet.
QString Eingabe(const QLineEdit *edit)
{
    QString text = edit->text();
    text.remove(u' ');
    return text;
}
} // namespace

// The only button is OK and it is the default, so Enter in either box also goes through the range
// check in accept; the tab order runs from Von to Bis to OK.
TFdatumfilter::TFdatumfilter(IUserDialogs &dialoge, QWidget *parent) : QDialog(parent), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFdatumfilter"));
    setWindowTitle(QStringLiteral("Datumsfilter"));
    auto *layout = new QVBoxLayout(this);
    auto *raster = new QGridLayout;
    DatumVon = new QLineEdit(this);
    DatumVon->setObjectName(QStringLiteral("DatumVon"));
    DatumBis = new QLineEdit(this);
    DatumBis->setObjectName(QStringLiteral("DatumBis"));
    for (QLineEdit *e : {DatumVon, DatumBis}) {
        EingabemaskeSetzen(e, kMaske);
        e->setToolTip(QStringLiteral("Datum als TT.MM.JJJJ"));
    }
    auto *labelVon = new QLabel(QStringLiteral("Datum von:"), this);
    labelVon->setBuddy(DatumVon);
    auto *labelBis = new QLabel(QStringLiteral("Bis:"), this);
    labelBis->setBuddy(DatumBis);
    raster->addWidget(labelVon, 0, 0);
    raster->addWidget(DatumVon, 0, 1);
    raster->addWidget(labelBis, 1, 0);
    raster->addWidget(DatumBis, 1, 1);
    layout->addLayout(raster);
    layout->addWidget(new QLabel(QStringLiteral("Nur in diesem Zeitraum ausgewertet Ergebnisse\nwerden berücksichtig."), this));
    auto *knoepfe = new QDialogButtonBox(this);
    BitBtnOK = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    BitBtnOK->setDefault(true);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &TFdatumfilter::accept);
    layout->addWidget(knoepfe);
    setTabOrder(DatumVon, DatumBis);
    setTabOrder(DatumBis, BitBtnOK);
}

void TFdatumfilter::Vorbelegen(const QDate &von, const QDate &bis)
{
    DatumVon->setText(FilterDatumVorgabe(von));
    DatumBis->setText(FilterDatumVorgabe(bis));
    // Typing starts at the day, also in an empty box.
    DatumVon->setCursorPosition(0);
    DatumBis->setCursorPosition(0);
    DatumVon->setFocus();
}

void TFdatumfilter::accept()
{
    if (const auto fehler = DatumsbereichPruefen(Eingabe(DatumVon), Eingabe(DatumBis))) {
        m_dialoge.MessageDlg(*fehler, MsgType::Error, mbOK);
        return;   // the dialog stays open with what was typed
    }
    // Both dereferences rely on DatumsbereichPruefen having accepted the same two texts just
    // before, so each is expected to read as a date.
    m_von = *FilterDatumLesen(Eingabe(DatumVon));
    m_bis = *FilterDatumLesen(Eingabe(DatumBis));
    QDialog::accept();
}

} // namespace orvo
