/*
 * The match-header dialog. A two-column grid pairs a fixed title with a line edit for each value,
 * and radio buttons choose the result-entry mode. SetTexte fills the edits and checks the radio
 * that matches the KopfErfassung text. Texte reads the edits back and then writes the checked
 * mode's text into the KopfErfassung slot. EditHeaderData runs the dialog modally and copies the
 * texts back however it was closed.
 */
#include "league/fenster/formkopfdaten.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvo::liga {

TFormKopfdaten::TFormKopfdaten(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKopfdaten"));
    setWindowTitle(QStringLiteral("Wettkampf-Daten"));
    StringGrid1 = new QTableWidget(kKopfWerte, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 130);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < kKopfWerte; ++r) {
        auto *titel = new QTableWidgetItem(KopfTitel().at(r));
        // Title cells are enabled but neither editable nor selectable, and take the window
        // background so they read as labels.
        titel->setFlags(Qt::ItemIsEnabled);
        titel->setBackground(palette().window());
        StringGrid1->setItem(r, 0, titel);
        Werte[r] = new QLineEdit(StringGrid1);
        Werte[r]->setObjectName(QStringLiteral("Wert%1").arg(r));
        Werte[r]->setFrame(false);
        StringGrid1->setCellWidget(r, 1, Werte[r]);
    }
    // Tall enough to show all kKopfWerte rows without scrolling.
    StringGrid1->setMinimumHeight(StringGrid1->verticalHeader()->length() + 4);
    // League, class and group names of 40 characters show whole.
    StringGrid1->setMinimumWidth(130 + fontMetrics().averageCharWidth() * 44 + 8);

    RadioGroup1 = new QGroupBox(QStringLiteral("Ergebniserfassung"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *radios = new QVBoxLayout(RadioGroup1);
    Erfassung = new QButtonGroup(this);
    for (int i = 0; i < ErfassungsTexte().size(); ++i) {
        auto *rb = new QRadioButton(ErfassungsTexte().at(i), RadioGroup1);
        // Each button's id is its index in ErfassungsTexte, which is also the TErfassung value.
        // SetTexte and Texte rely on this to convert between ids and modes.
        Erfassung->addButton(rb, i);
        radios->addWidget(rb);
    }

    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addWidget(RadioGroup1);
    layout->addWidget(knoepfe);
}

void TFormKopfdaten::SetTexte(const TKopfdaten &texte)
{
    for (int r = 0; r < kKopfWerte; ++r)
        Werte[r]->setText(texte[size_t(r)]);
    // The KopfErfassung text is also written into its edit above; here it chooses which radio is
    // checked.
    Erfassung->button(int(ErfassungAusText(texte[KopfErfassung])))->setChecked(true);
}

TKopfdaten TFormKopfdaten::Texte() const
{
    TKopfdaten texte;
    for (int r = 0; r < kKopfWerte; ++r)
        texte[size_t(r)] = Werte[r]->text();
    // checkedId is -1 when no radio is checked, and the clamp turns that into mode 0. This slot
    // always takes the radio's text, not what was typed in its edit.
    texte[KopfErfassung] = ErfassungsText(TErfassung(std::max(0, Erfassung->checkedId())));
    return texte;
}

void EditHeaderData(TKopfdaten &texte, QWidget *parent)
{
    TFormKopfdaten dialog(parent);
    dialog.SetTexte(texte);
    dialog.exec();
    // The result of exec is ignored, so the texts are copied back whether the dialog closed by OK,
    // Escape or the window's close button.
    texte = dialog.Texte();
}

} // namespace orvo::liga
