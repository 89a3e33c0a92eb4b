/*
 * Builds the "Startkarten drucken" dialog over a `TPrintspecsAuswahl` that keeps the choices
 * between uses. `SetupPrintChoices` lets that selection decide, from the two numbers passed in,
 * which card boxes are checked and shown, and `Zeigen` copies the selection into the boxes. `done`
 * copies the boxes back on accept and on cancel alike. Callers therefore read the result through
 * the getters after `exec`.
 */
#include "core/fenster/reports/tformprintspecs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFormPrintspecs::TFormPrintspecs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormPrintspecs"));
    setWindowTitle(QStringLiteral("Startkarten drucken"));
    CheckBox1 = new QCheckBox(QStringLiteral("Bollette"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Vereinsmeisterschaftskarte"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Gaumeisterschaftskarte"), this);
    CheckBox4 = new QCheckBox(QStringLiteral("Vorschau auf Bildschirm"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Abort = new QPushButton(QStringLiteral("Abbrechen"), this);
    Ok->setObjectName(QStringLiteral("BitBtnOK"));
    Abort->setObjectName(QStringLiteral("BitBtnAbort"));
    Ok->setDefault(true);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Ok);
    knoepfe->addWidget(Abort);
    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *b : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        layout->addWidget(b);
    layout->addSpacing(8);
    layout->addLayout(knoepfe);
    // The fixed size lets the dialog shrink when card boxes are hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Ok, &QPushButton::clicked, this, &TFormPrintspecs::accept);
    connect(Abort, &QPushButton::clicked, this, &QDialog::reject);
    // This shows the selection's starting state before any `SetupPrintChoices` call.
    Zeigen();
}

void TFormPrintspecs::SetupPrintChoices(const QString &verMsVnr, const QString &gauMsVnr)
{
    m_auswahl.SetupPrintChoices(verMsVnr, gauMsVnr);
    Zeigen();
}

void TFormPrintspecs::Zeigen()
{
    // Only the club and Gau card boxes can be hidden; "Bollette" and the preview box always show.
    CheckBox1->setChecked(m_auswahl.bolette);
    CheckBox2->setChecked(m_auswahl.vereinskarte);
    CheckBox2->setVisible(m_auswahl.vereinskarteSichtbar);
    CheckBox3->setChecked(m_auswahl.gaukarte);
    CheckBox3->setVisible(m_auswahl.gaukarteSichtbar);
    CheckBox4->setChecked(m_auswahl.vorschau);
}

// The boxes keep their state for the next use, as a kept window does.
void TFormPrintspecs::done(int result)
{
    // Hidden boxes still write their checked state back into the selection.
    m_auswahl.bolette = CheckBox1->isChecked();
    m_auswahl.vereinskarte = CheckBox2->isChecked();
    m_auswahl.gaukarte = CheckBox3->isChecked();
    m_auswahl.vorschau = CheckBox4->isChecked();
    QDialog::done(result);
}

} // namespace orvo
