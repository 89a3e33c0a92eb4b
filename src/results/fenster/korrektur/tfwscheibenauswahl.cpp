/*
 * Lists the given shooting-type records by Bezeichnung, each holding its DP_ID in the item's user
 * data, with the first row preselected; a double click or OK accepts. ScheibenartAuswaehlen runs
 * the list modally and writes the chosen DP_ID back only when the dialog was accepted and the id
 * is not zero.
 */
#include "results/fenster/korrektur/tfwscheibenauswahl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFWScheibenauswahl::TFWScheibenauswahl(const QString &ueberschrift, const std::vector<QSqlRecord> &schiessarten,
                                       QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FWScheibenauswahl"));
    setWindowTitle(QStringLiteral("Wettkampf - Scheibenauswahl"));
    auto *layout = new QVBoxLayout(this);
    Ueberschrift = new QLabel(ueberschrift, this);
    QFont f = Ueberschrift->font();
    f.setBold(true);
    Ueberschrift->setFont(f);
    layout->addWidget(Ueberschrift);
    Liste = new QListWidget(this);
    // There is one list item per record, in the given order; an id that reads as 0 counts as no
    // choice in ScheibenartAuswaehlen.
    for (const QSqlRecord &r : schiessarten) {
        auto *item = new QListWidgetItem(r.value(QStringLiteral("Bezeichnung")).toString(), Liste);
        item->setData(Qt::UserRole, r.value(QStringLiteral("DP_ID")).toInt());
    }
    // The first row is preselected, so OK without a click still returns a choice.
    if (Liste->count() > 0)
        Liste->setCurrentRow(0);
    layout->addWidget(Liste, 1);
    connect(Liste, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    BitBtnOK = new QPushButton(QStringLiteral("OK"), this);
    BitBtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtnOK->setDefault(true);
    knoepfe->addWidget(BitBtnOK);
    knoepfe->addWidget(BitBtnAbbrechen);
    layout->addLayout(knoepfe);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 420);
}

// Returns 0 when no item is current, e.g. for an empty list.
int TFWScheibenauswahl::DpId() const
{
    const QListWidgetItem *item = Liste->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

bool ScheibenartAuswaehlen(const QString &ueberschrift, const std::vector<QSqlRecord> &schiessarten, int &dpId,
                           QWidget *parent)
{
    TFWScheibenauswahl dialog(ueberschrift, schiessarten, parent);
    // Cancel, an empty list or a zero id all give false and leave dpId unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.DpId() == 0)
        return false;
    dpId = dialog.DpId();
    return true;
}

} // namespace orvo
