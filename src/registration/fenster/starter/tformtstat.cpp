/*
 * Builds the "Tagesstatistik für" dialog: a weapon combo above two rows of date and time edits for
 * the start and end of the period, plus OK and Abbrechen. The caller fills the combo with
 * SetWaffen, which keeps the earlier selection where it can. After the dialog closes, Werte
 * gathers the combo text and the four edits into a TTagesstatistik.
 */
#include "registration/fenster/starter/tformtstat.h"
#include "platform/fenster/eingabemaske.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFormTstat::TFormTstat(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTstat"));
    setWindowTitle(QStringLiteral("Tagesstatistik für"));
    auto *layout = new QVBoxLayout(this);
    ComboWaffe = new QComboBox(this);
    layout->addWidget(ComboWaffe);
    auto *raster = new QGridLayout;
    EditVonDatum = new QLineEdit(this);
    EditVonZeit = new QLineEdit(this);
    EditBisDatum = new QLineEdit(this);
    EditBisZeit = new QLineEdit(this);
    // Date edits get a two-two-four digit pattern and time edits a two-two pattern, both with '_'
    // given after the semicolon.
    for (QLineEdit *d : {EditVonDatum, EditBisDatum})
        EingabemaskeSetzen(d, QStringLiteral("99.99.9999;_"));
    for (QLineEdit *z : {EditVonZeit, EditBisZeit})
        EingabemaskeSetzen(z, QStringLiteral("99.99;_"));
    raster->addWidget(new QLabel(QStringLiteral("Von:"), this), 0, 0);
    raster->addWidget(EditVonDatum, 0, 1);
    raster->addWidget(EditVonZeit, 0, 2);
    raster->addWidget(new QLabel(QStringLiteral("Bis:"), this), 1, 0);
    raster->addWidget(EditBisDatum, 1, 1);
    raster->addWidget(EditBisZeit, 1, 2);
    layout->addLayout(raster);
    auto *knoepfe = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setDefault(true);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOk);
    knoepfe->addWidget(BtnAbbruch);
    layout->addLayout(knoepfe);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormTstat::SetWaffen(const QStringList &eintraege)
{
    const QString vorher = ComboWaffe->currentText();
    ComboWaffe->clear();
    ComboWaffe->addItems(eintraege);
    // If the old text is not among eintraege, findText gives -1 and the first entry is selected.
    // This also happens on the first fill, when the combo was empty.
    const int i = ComboWaffe->findText(vorher);
    ComboWaffe->setCurrentIndex(i >= 0 ? i : 0);
}

TTagesstatistik TFormTstat::Werte() const
{
    TTagesstatistik t;
    // An empty combo text leaves t.waffe at the default of TTagesstatistik instead of setting it
    // to an empty string.
    if (!ComboWaffe->currentText().isEmpty())
        t.waffe = ComboWaffe->currentText();
    // displayText is taken, the text as the edit shows it, so the values are passed on as the user
    // sees them under the mask.
    t.vonDatum = EditVonDatum->displayText();
    t.vonZeit = EditVonZeit->displayText();
    t.bisDatum = EditBisDatum->displayText();
    t.bisZeit = EditBisZeit->displayText();
    return t;
}

} // namespace orvo
