/*
 * Runs the "Auswahl" dialog, which chooses either one start number or all starters for a report.
 * The number field and the "Alle Starter" tick clear each other: ticking empties the number, and
 * typing a number or picking one from the starter list removes the tick. On OK, done checks the
 * input through StartnrWahlLesen against the database and keeps the dialog open if that yields
 * nothing. showEvent resets the choice and the cancel flag, so Wahl and Abgebrochen describe only
 * the latest showing.
 */
#include "registration/fenster/starter/tfselbox1.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFSelBox1::TFSelBox1(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FSelBox1"));
    setWindowTitle(QStringLiteral("Auswahl"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit(this);
    form->addRow(QStringLiteral("Startnr"), Edit1);
    CheckBox1 = new QCheckBox(QStringLiteral("Alle Starter"), this);
    form->addRow(QString(), CheckBox1);
    layout->addLayout(form);
    BtnTeilnehmer = new QPushButton(QStringLiteral("Teilnehmerverwaltung"), this);
    BtnTeilnehmer->setAutoDefault(false);
    layout->addWidget(BtnTeilnehmer);
    auto *knoepfe = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setDefault(true);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbruch->setAutoDefault(false);
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOk);
    knoepfe->addWidget(BtnAbbruch);
    layout->addLayout(knoepfe);

    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            Edit1->clear();
    });
    // Either one starter or all: a number typed while "Alle Starter" is
    // still ticked from the last print means that starter.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited fires only on user typing, not on the clear() above or on setText, so these
        // two handlers do not trigger each other.
        if (!text.trimmed().isEmpty())
            CheckBox1->setChecked(false);
    });
    connect(BtnTeilnehmer, &QPushButton::clicked, this, [this] {
        // Without a picker installed, the button does nothing.
        if (!StarterWaehlen)
            return;
        // An empty result (picker closed without a choice) leaves the field and the tick as they
        // are.
        if (const auto nr = StarterWaehlen(Edit1->text())) {
            Edit1->setText(QString::number(*nr));
            CheckBox1->setChecked(false);
        }
    });
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] {
        m_abgebrochen = true;
        reject();
    });
}

void TFSelBox1::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_abgebrochen = false;
    // A fresh TStartnrWahl, so a run closed by cancelling does not report the previous OK's
    // choice.
    m_wahl = TStartnrWahl();
    Edit1->setFocus();
}

void TFSelBox1::done(int r)
{
    if (r == QDialog::Accepted) {
        // The connection is fetched through m_verbindung at each OK. An empty result means the
        // text and tick gave no usable choice, and returning before QDialog::done keeps the dialog
        // showing.
        const auto wahl = StartnrWahlLesen(m_verbindung(), Edit1->text(), CheckBox1->isChecked(), m_dialoge);
        if (!wahl)
            return;   // stays open
        m_wahl = *wahl;
    } else {
        // Every close that is not an accept counts as cancelled, including reject through Escape
        // or the window's close button.
        m_abgebrochen = true;
    }
    QDialog::done(r);
}

} // namespace orvo
