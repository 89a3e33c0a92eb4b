/*
 * Builds the "Beiträge errechnen" window and runs the fee calculation from it. The constructor
 * takes the close and help actions from ArbeitsMenue. It then lays out the remark field, the
 * delete switch, Start and a read-only log below them. Start calls CalculateFees, which hands the
 * remark and the switch to the shared TBeitragsrechnung. The lines that calculation collects go
 * into the log, and then NachLauf runs.
 */
#include "members/fenster/tfbeitrageexcec.h"

#include "members/fenster/arbeitsfenster.h"
#include <QMenuBar>
#include "platform/sanduhr.h"
#include "shared/help.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

TFBeitrageExcec::TFBeitrageExcec(TBeitragsrechnung &rechnung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_rechnung(rechnung), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("TFBeitrageExcec"));
    setWindowTitle(QStringLiteral("Beiträge errechnen"));
    const TArbeitsMenue menue =
        ArbeitsMenue(this, m_dialoge, HelpId("Mitgliederverwaltung_allgemein.htm#Abrechnung"));
    Schliessen = menue.Schliessen;
    Hilfe = menue.Hilfe;

    // The remark starts as kBeitragBemerkungVorgabe, and the line edit itself caps it at
    // kBeitragBezeichnungBreite characters.
    Bemerkung = new QLineEdit(kBeitragBemerkungVorgabe);
    Bemerkung->setObjectName(QStringLiteral("Bemerkung"));
    Bemerkung->setMaxLength(kBeitragBezeichnungBreite);
    // Upper-case input, as the bank prints it.
    connect(Bemerkung, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString gross = text.toUpper();
        // The text is rewritten only when upper-casing changes it. setText puts the cursor at the
        // end, so the saved position is restored: typing "a" into the middle of "ABCD" leaves the
        // cursor right after the new "A". setText does not emit textEdited, so this handler does
        // not call itself again.
        if (gross != text) {
            const int pos = Bemerkung->cursorPosition();
            Bemerkung->setText(gross);
            Bemerkung->setCursorPosition(pos);
        }
    });
    Loeschen = new QCheckBox(QStringLiteral("Nichtbezahlte Beitragseinträge löschen"));
    Loeschen->setObjectName(QStringLiteral("Loeschen"));
    Loeschen->setChecked(true);
    Start = new QPushButton(QStringLiteral("Start"));
    Start->setObjectName(QStringLiteral("Start"));
    Start->setDefault(true);
    connect(Start, &QPushButton::clicked, this, &TFBeitrageExcec::CalculateFees);
    Protokoll = new QPlainTextEdit;
    Protokoll->setObjectName(QStringLiteral("Protokoll"));
    Protokoll->setReadOnly(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Bemerkung in der Überweisung"), Bemerkung);
    form->addRow(QString(), Loeschen);
    form->addRow(QString(), Start);
    auto *l = new QVBoxLayout(this);
    l->setMenuBar(menue.Leiste);
    l->addLayout(form);
    l->addWidget(Protokoll, 1);
    resize(520, 380);
}

bool TFBeitrageExcec::CalculateFees()
{
    Protokoll->clear();
    // Start is disabled for the run and enabled again only after the log is filled and NachLauf
    // has returned.
    Start->setEnabled(false);
    QStringList zeilen;
    bool ok = false;
    {
        TSanduhr sanduhr;
        // The hourglass lives only in this block, so it is gone before the log is filled. zeilen
        // is shown even when the calculation fails.
        ok = m_rechnung.CalculateFees(Bemerkung->text(), Loeschen->isChecked(), zeilen);
    }
    Protokoll->setPlainText(zeilen.join(u'\n'));
    // NachLauf runs whether or not the calculation succeeded. The caller gets the calculation's
    // own result.
    if (NachLauf)
        NachLauf();
    Start->setEnabled(true);
    return ok;
}

} // namespace orvo
