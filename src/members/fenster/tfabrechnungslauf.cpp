/*
 * The billing-run dialog collects a due date, an output file and three options, hands them as one
 * order to the run it was given, and shows the run's log as it changes. The Start button and the
 * menu's Start action both call RunBilling, and a flag stops a second run while one is going. The
 * due date is checked when its field loses focus, except during a run. The folder of the proposed
 * file completes any file name typed without a folder.
 */
#include "members/fenster/tfabrechnungslauf.h"

#include "members/fenster/arbeitsfenster.h"
#include "platform/sanduhr.h"
#include "shared/help.h"
#include "platform/fenster/eingabemaske.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

TFAbrechnungslauf::TFAbrechnungslauf(TAbrechnungslauf &lauf, const QString &dateiVorgabe, IUserDialogs &dialoge,
                                     QWidget *parent)
    : QDialog(parent), m_lauf(lauf), m_dialoge(dialoge), m_ordner(QFileInfo(dateiVorgabe).absolutePath())
{
    setObjectName(QStringLiteral("TFAbrechnungslauf"));
    setWindowTitle(QStringLiteral("Abrechnungslauf"));
    const TArbeitsMenue menue = ArbeitsMenue(this, m_dialoge, HelpId("Mitgliederverwaltung_Abrechnungslauf"));
    Schliessen = menue.Schliessen;
    Hilfe = menue.Hilfe;
    StartAktion = new QAction(QStringLiteral("Start"), this);
    StartAktion->setObjectName(QStringLiteral("StartAktion"));
    // The Start action sits in the menu bar just before Help.
    menue.Leiste->insertAction(Hilfe, StartAktion);
    connect(StartAktion, &QAction::triggered, this, [this] { RunBilling(); });

    Faelligkeit = new QLineEdit;
    Faelligkeit->setObjectName(QStringLiteral("Faelligkeit"));
    EingabemaskeSetzen(Faelligkeit, QStringLiteral("99.99.9999;_"));
    Faelligkeit->installEventFilter(this);
    Dateiname = new QLineEdit(dateiVorgabe);
    Dateiname->setObjectName(QStringLiteral("Dateiname"));
    DateiWaehlen = new QToolButton;
    DateiWaehlen->setObjectName(QStringLiteral("DateiWaehlen"));
    DateiWaehlen->setText(QStringLiteral("..."));
    DateiWaehlen->setToolTip(QStringLiteral("Datei auswählen"));
    connect(DateiWaehlen, &QToolButton::clicked, this, &TFAbrechnungslauf::DateiAuswaehlen);
    auto *datei = new QHBoxLayout;
    datei->addWidget(Dateiname, 1);
    datei->addWidget(DateiWaehlen);

    // All three options start checked.
    auto schalter = [this](const QString &text, const QString &name) {
        auto *c = new QCheckBox(text);
        c->setObjectName(name);
        c->setChecked(true);
        return c;
    };
    ListeDrucken = schalter(QStringLiteral("Vorher Liste mit alle Beträgen drucken"), QStringLiteral("ListeDrucken"));
    BicPruefen = schalter(QStringLiteral("BIC-Nummer überprüfen"), QStringLiteral("BicPruefen"));
    AlsBezahltBuchen = schalter(QStringLiteral("Lastschriften als bezahlt buchen"), QStringLiteral("AlsBezahltBuchen"));

    Start = new QPushButton(QStringLiteral("Start Abrechnungslauf"));
    Start->setObjectName(QStringLiteral("Start"));
    Start->setDefault(true);
    connect(Start, &QPushButton::clicked, this, [this] { RunBilling(); });
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"));
    Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    connect(Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(Start);
    knoepfe->addWidget(Abbrechen);

    Protokoll = new QPlainTextEdit;
    Protokoll->setObjectName(QStringLiteral("Protokoll"));
    Protokoll->setReadOnly(true);
    // Each change replaces the whole text and scrolls to the end so the newest line shows; the
    // callback captures the dialog, so the run must not call it after the dialog is gone.
    m_lauf.ProtokollGeaendert = [this](const QStringList &zeilen) {
        Protokoll->setPlainText(zeilen.join(u'\n'));
        Protokoll->verticalScrollBar()->setValue(Protokoll->verticalScrollBar()->maximum());
    };

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fälligkeitsdatum:"), Faelligkeit);
    form->addRow(QStringLiteral("Pfad+ Dateiname für die Weitergabe an Ihre Bank"), datei);
    form->addRow(QString(), ListeDrucken);
    form->addRow(QString(), BicPruefen);
    form->addRow(QString(), AlsBezahltBuchen);
    auto *l = new QVBoxLayout(this);
    l->setMenuBar(menue.Leiste);
    l->addLayout(form);
    l->addLayout(knoepfe);
    l->addWidget(Protokoll, 1);
    setTabOrder(Faelligkeit, Dateiname);
    setTabOrder(Dateiname, ListeDrucken);
    setTabOrder(ListeDrucken, BicPruefen);
    setTabOrder(BicPruefen, AlsBezahltBuchen);
    setTabOrder(AlsBezahltBuchen, Start);
    setTabOrder(Start, Abbrechen);
    resize(620, 460);
}

void TFAbrechnungslauf::showEvent(QShowEvent *event)
{
    // Proposed each time the window opens; a preview of the run (a window
    // of its own) does not reset what was typed.
    if (!event->spontaneous())
        Faelligkeit->setText(Heute().addDays(11).toString(QStringLiteral("dd.MM.yyyy")));
    QDialog::showEvent(event);
}

bool TFAbrechnungslauf::eventFilter(QObject *watched, QEvent *event)
{
    // The check runs only while the window is visible and no run is going. The event is still
    // passed on, so focus leaves normally even after a message.
    if (watched == Faelligkeit && event->type() == QEvent::FocusOut && isVisible() && !m_laeuft
        && !FaelligkeitLesen(Faelligkeit->text()))
        m_dialoge.MessageDlg(FaelligkeitFehler(Faelligkeit->text()), MsgType::Error, mbOK);
    return QDialog::eventFilter(watched, event);
}

void TFAbrechnungslauf::DateiAuswaehlen()
{
    FileRequest r;
    r.caption = QStringLiteral("Datei für die Bank");
    // The path in the field (a name alone lies in the proposed folder).
    r.fileName = Dateiname->text();
    r.folder = m_ordner;
    r.filter = QStringLiteral("XML (*.xml)");
    r.defaultSuffix = QStringLiteral("xml");
    // A cancelled dialog returns nothing and leaves the field as it was.
    if (const auto datei = m_dialoge.SaveFileName(r))
        Dateiname->setText(*datei);
}

TLaufErgebnis TFAbrechnungslauf::RunBilling()
{
    // A call while a run is going returns Abgebrochen at once and changes nothing.
    if (m_laeuft)
        return TLaufErgebnis::Abgebrochen;
    m_laeuft = true;
    // The disabled button hands its focus on to "Abbrechen"; it gets it back
    // after the run, so that Return starts again rather than closing.
    const bool startHatteFokus = focusWidget() == Start;
    Start->setEnabled(false);
    StartAktion->setEnabled(false);
    // A name typed without a folder lies in the proposed folder (beside the
    // member database), never in the program's working directory; the field
    // shows where the file goes.
    const QString getippt = Dateiname->text().trimmed();
    // For example, "sepa.xml" with the folder "/daten/mg" becomes "/daten/mg/sepa.xml". An empty
    // or absolute entry is left in the field as typed, untrimmed.
    if (!getippt.isEmpty() && QFileInfo(getippt).isRelative())
        Dateiname->setText(QDir(m_ordner).filePath(getippt));
    TAbrechnungsAuftrag a;
    a.Faelligkeit = Faelligkeit->text();
    a.Dateiname = Dateiname->text();
    a.ListeDrucken = ListeDrucken->isChecked();
    a.BicPruefen = BicPruefen->isChecked();
    a.AlsBezahltBuchen = AlsBezahltBuchen->isChecked();
    TLaufErgebnis ergebnis;
    {
        // The block limits the TSanduhr to the run itself, so it ends before NachLauf and the
        // buttons are enabled again.
        TSanduhr sanduhr;
        ergebnis = m_lauf.RunBilling(a);
    }
    // NachLauf runs after every run, whatever its result.
    if (NachLauf)
        NachLauf();
    Start->setEnabled(true);
    StartAktion->setEnabled(true);
    if (startHatteFokus)
        Start->setFocus();
    // The flag is cleared last, so the due-date check stays off until the buttons are back.
    m_laeuft = false;
    return ergebnis;
}

} // namespace orvo
