/*
 * Builds the setup dialog for the rest-shooting compensation factor: a header, a checkable list of
 * classes, the factor field and a fixed text stating the rule. Laden fills these for one mode
 * (rifle or pistol) from TAuflageSetup. accept hands the ticked class names and the factor text
 * back to TAuflageSetup::Speichern. The mode is remembered from the last Laden, so accept always
 * stores into the mode last loaded. Zeigen loads before exec, so the dialog never opens showing
 * another mode's content. The IUserDialogs argument is not kept.
 */
#include "core/fenster/auflage/tfsetuplga.h"
#include "platform/fenster/eingabemaske.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFSetupLGA::TFSetupLGA(TAuflageSetup &setup, IUserDialogs &, QWidget *parent) : QDialog(parent), m_setup(setup)
{
    setObjectName(QStringLiteral("FSetupLGA"));
    setWindowTitle(QStringLiteral("Luftgewehrauflage - Ausgleichsfaktor - Setup"));
    auto *layout = new QVBoxLayout(this);

    Kopf = new QLabel(this);
    Kopf->setObjectName(QStringLiteral("Kopf"));
    Kopf->setFrameShape(QFrame::Panel);
    Kopf->setFrameShadow(QFrame::Raised);
    Kopf->setAlignment(Qt::AlignCenter);
    QFont gross = Kopf->font();
    gross.setBold(true);
    gross.setPointSize(gross.pointSize() + 2);
    Kopf->setFont(gross);
    // The minimum height is one line of the enlarged bold font plus 16 pixels, leaving room for
    // the raised panel frame around the centred text.
    Kopf->setMinimumHeight(Kopf->fontMetrics().height() + 16);
    layout->addWidget(Kopf);

    auto *mitte = new QHBoxLayout;
    Klassenliste = new QListWidget(this);
    Klassenliste->setObjectName(QStringLiteral("Klassenliste"));
    Klassenliste->setMinimumWidth(140);
    mitte->addWidget(Klassenliste);

    auto *rechts = new QVBoxLayout;
    auto *faktorZeile = new QHBoxLayout;
    auto *faktorLabel = new QLabel(QStringLiteral("Ausgleichs&faktor"), this);
    Faktor = new QLineEdit(this);
    Faktor->setObjectName(QStringLiteral("Faktor"));
    EingabemaskeSetzen(Faktor, QStringLiteral("9,9;_"));
    // The field is made just wide enough for "00,00" in its own font, plus 16 pixels for frame and
    // margins.
    Faktor->setFixedWidth(Faktor->fontMetrics().horizontalAdvance(QStringLiteral("00,00")) + 16);
    // With the buddy set, the mnemonic of the label ("&f") moves the focus to the factor field.
    faktorLabel->setBuddy(Faktor);
    faktorZeile->addWidget(faktorLabel);
    faktorZeile->addWidget(Faktor);
    faktorZeile->addStretch();
    rechts->addLayout(faktorZeile);
    Regel = new QLabel(
        QStringLiteral("Der Ausgleich gilt für die angekreuzten Klassen, je Zehnerserie:\n"
                       "  Teiler × Faktor, aufgerundet\n"
                       "  fehlende Ringe × Faktor, abgerundet\n\n"
                       "Beispiele mit Faktor 1,7:\n"
                       "  Teiler 35,4:  35,4 × 1,7 = 60,18  →  60,2\n"
                       "  96 Ringe:  100 − (100 − 96) × 1,7 = 93,2\n"
                       "  103,5 Ringe (Zehntel):  109,0 − (109,0 − 103,5) × 1,7 = 99,65  →  99,6"),
        this);
    Regel->setObjectName(QStringLiteral("Regel"));
    // No word wrap, so the indented example lines keep their alignment; the column widens to fit
    // them instead.
    Regel->setWordWrap(false);
    rechts->addWidget(Regel);
    rechts->addStretch();
    mitte->addLayout(rechts, 1);
    layout->addLayout(mitte, 1);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setDefault(true);
    ButtonAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    knoepfe->addWidget(ButtonOK);
    knoepfe->addWidget(ButtonAbbrechen);
    layout->addLayout(knoepfe);
    // OK goes through the overridden accept, which can keep the dialog open. Abbrechen calls
    // QDialog::reject directly and stores nothing.
    connect(ButtonOK, &QPushButton::clicked, this, &TFSetupLGA::accept);
    connect(ButtonAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(Klassenliste, Faktor);
    setTabOrder(Faktor, ButtonOK);
    setTabOrder(ButtonOK, ButtonAbbrechen);
}

void TFSetupLGA::Laden(bool lp)
{
    // Remembered so that accept saves into the same mode that was loaded.
    m_lp = lp;
    Kopf->setText(TAuflageSetup::Kopf(lp));
    // Cleared first, so loading again (for example in the other mode) replaces the entries instead
    // of adding to them.
    Klassenliste->clear();
    const TAuflageStand stand = m_setup.Laden(lp);
    for (const TAuflageKlasse &k : stand.Klassen) {
        // The item text is the class short name, and accept sends exactly these texts back to
        // Speichern.
        auto *eintrag = new QListWidgetItem(k.Kurzb, Klassenliste);
        eintrag->setFlags(eintrag->flags() | Qt::ItemIsUserCheckable);
        eintrag->setCheckState(k.Gewaehlt ? Qt::Checked : Qt::Unchecked);
    }
    Faktor->setText(stand.Faktor);
}

bool TFSetupLGA::Zeigen(bool lp)
{
    Laden(lp);
    return exec() == QDialog::Accepted;
}

void TFSetupLGA::accept()
{
    // Only checked items are collected, in list order; with none ticked, Speichern gets an empty
    // list.
    QStringList klassen;
    for (int i = 0; i < Klassenliste->count(); ++i)
        if (Klassenliste->item(i)->checkState() == Qt::Checked)
            klassen << Klassenliste->item(i)->text();
    // When Speichern refuses the factor, the text is selected in the focused field so it can be
    // retyped at once. Returning before QDialog::accept keeps the dialog open.
    if (!m_setup.Speichern(m_lp, Faktor->text(), klassen)) {
        Faktor->setFocus();
        Faktor->selectAll();
        return;
    }
    QDialog::accept();
}

} // namespace orvo
