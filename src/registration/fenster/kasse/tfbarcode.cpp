/*
 * Builds the cash desk main window and hands every user step to the TKasse it was given, then
 * redraws from that desk's state. The start number, code and count fields form an entry chain
 * driven by eventFilter. Enter in each field calls startnrEnter, kennzeichenEnter or anzahlEnter,
 * which ask the desk and move focus on when it accepts or reselect the same field when it refuses.
 * "+" in any of the three calls abschliessen. listeFuellen rebuilds the offer table and anzeigen
 * refreshes memo, colour, panels and action states; Oeffnen activates the desk and decides on the
 * password panel each time the window is shown.
 */
#include "registration/fenster/kasse/tfbarcode.h"

#include "platform/fenster/hilfetaste.h"
#include "platform/sanduhr.h"
#include "shared/help.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Column indices of ListView1 in the order of the header labels; SpBezeichnung is last and serves
// as the exclusive upper bound of the loops over the other columns.
enum Spalte { SpKz, SpAnz, SpNeu, SpMax, SpPreis, SpGPreis, SpBezeichnung };

// Sunken, bold label two points larger than the default, used for the starter, shooting type and
// running total displays.
QLabel *Panel(QWidget *parent)
{
    auto *p = new QLabel(parent);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setMinimumHeight(28);
    QFont f = p->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    p->setFont(f);
    return p;
}

} // namespace

QColor TFbarcode::FarbeOffen() { return QColor(255, 255, 255); }

// 8421631 as the desk's colour value: red 255, green 127, blue 128.
QColor TFbarcode::FarbeZu() { return QColor(255, 127, 128); }

// Builds all actions, widgets and connections and ends with anzeigen, so memo and enabled states
// reflect the desk even before the first Oeffnen.
TFbarcode::TFbarcode(TKasse &kasse, IUserDialogs &dialoge, QWidget *parent)
    : QMainWindow(parent), m_kasse(kasse), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("Fbarcode"));
    setWindowTitle(QStringLiteral("Scheibenausgabe"));
    setWindowFlag(Qt::Window, true);
    SetHilfethema(this, HelpId("Scheibenausgabe"));

    // --- Actions, menu and tool bar ---
    auto aktion = [this](const QString &text, const QString &tipp = {}) {
        auto *a = new QAction(text, this);
        // Actions created without a tip get neither tool tip nor status tip, as the two stock
        // entries show.
        if (!tipp.isEmpty()) {
            a->setToolTip(tipp);
            a->setStatusTip(tipp);
        }
        return a;
    };
    ActSchliessen = aktion(QStringLiteral("Schließen"), QStringLiteral("Scheibenausgabe schließen"));
    ActEinlage = aktion(QStringLiteral("Einlage"), QStringLiteral("Geld in die Kasse einlegen"));
    ActBestandAlle = aktion(QStringLiteral("Summe aller Kassen"));
    ActBestandKasse = aktion(QStringLiteral("Ausgewählte Kassennr."));
    ActAktualisieren = aktion(QStringLiteral("Daten aktualisieren"), QStringLiteral("Daten neu einlesen"));
    ActLeeren = aktion(QStringLiteral("Eingabe leeren"), QStringLiteral("Die Eingabe des Starters verwerfen"));
    ActAbschluss = aktion(QStringLiteral("Abschluss (+)"), QStringLiteral("Die Eingabe des Starters abschließen, "
                                                                         "buchen und die Barcodes drucken"));
    ActEntnahme = aktion(QStringLiteral("Entnahme"), QStringLiteral("Geld aus der Kasse entnehmen"));
    ActHilfe = aktion(QStringLiteral("Hilfe"), QStringLiteral("Hilfe zur Scheibenausgabe"));

    QMenuBar *menue = menuBar();
    menue->addAction(ActSchliessen);
    menue->addAction(ActEinlage);
    // The submenu is kept so that anzeigen can disable it as a whole together with its two
    // actions.
    m_menuBestand = menue->addMenu(QStringLiteral("Kassenbestand"));
    m_menuBestand->addAction(ActBestandAlle);
    m_menuBestand->addAction(ActBestandKasse);

    QToolBar *leiste = addToolBar(QStringLiteral("Werkzeuge"));
    leiste->setObjectName(QStringLiteral("ToolBar1"));
    leiste->setMovable(false);
    leiste->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // ActSchliessen is in both menu and tool bar, ActEinlage and the stock actions only in the
    // menu, the rest only on the tool bar.
    for (QAction *a : {ActSchliessen, ActAktualisieren, ActLeeren, ActAbschluss, ActEntnahme, ActHilfe})
        leiste->addAction(a);

    // --- Fields ---
    auto *mitte = new QWidget(this);
    auto *layout = new QVBoxLayout(mitte);
    setCentralWidget(mitte);

    auto *kopf = new QGridLayout;
    auto beschriftung = [mitte](const QString &text, QWidget *feld) {
        auto *l = new QLabel(text, mitte);
        l->setBuddy(feld);
        return l;
    };
    EditKassennr = new QSpinBox(mitte);
    EditKassennr->setObjectName(QStringLiteral("EditKassennr"));
    EditKassennr->setRange(0, 99);
    EditKassennr->setToolTip(QStringLiteral("Nummer dieser Kasse (0 bis 99)"));
    EditStartnr = new QLineEdit(mitte);
    EditStartnr->setObjectName(QStringLiteral("EditStartnr"));
    EditStartnr->setToolTip(QStringLiteral("Startnummer (Enter)"));
    Edit2 = new QLineEdit(mitte);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(2);
    Edit2->setToolTip(QStringLiteral("Zweistelliges Scheibenkennzeichen (Enter)"));
    Edit3 = new QLineEdit(mitte);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setToolTip(QStringLiteral("Mit '+' wird die Eingabe dieses Starters abgeschlossen"));
    CheckBox1 = new QCheckBox(QStringLiteral("Barcode drucken"), mitte);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    QFont gross = EditStartnr->font();
    gross.setPointSize(gross.pointSize() + 4);
    for (QLineEdit *e : {EditStartnr, Edit2, Edit3}) {
        e->setFont(gross);
        // Key presses of the three entry fields go through eventFilter first, so Enter and "+" are
        // handled by the window and not by the line edits.
        e->installEventFilter(this);
    }
    kopf->addWidget(beschriftung(QStringLiteral("&Kassennr."), EditKassennr), 0, 0);
    kopf->addWidget(EditKassennr, 1, 0);
    kopf->addWidget(beschriftung(QStringLiteral("&Startnr."), EditStartnr), 0, 1);
    kopf->addWidget(EditStartnr, 1, 1);
    kopf->addWidget(beschriftung(QStringLiteral("Scheiben&kennzeichen"), Edit2), 0, 2);
    kopf->addWidget(Edit2, 1, 2);
    kopf->addWidget(beschriftung(QStringLiteral("&Anzahl"), Edit3), 0, 3);
    kopf->addWidget(Edit3, 1, 3);
    kopf->addWidget(CheckBox1, 1, 4);

    // The password panel: shown when the desk has a password.
    Panel4 = new QWidget(mitte);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *pw = new QHBoxLayout(Panel4);
    pw->setContentsMargins(0, 0, 0, 0);
    EditPasswort = new QLineEdit(Panel4);
    EditPasswort->setObjectName(QStringLiteral("EditPasswort"));
    EditPasswort->setEchoMode(QLineEdit::Password);
    ButtonOk = new QPushButton(QStringLiteral("ok"), Panel4);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    pw->addWidget(beschriftung(QStringLiteral("Passwort"), EditPasswort));
    pw->addWidget(EditPasswort);
    pw->addWidget(ButtonOk);
    // Stays hidden until Oeffnen finds that the desk has a password set.
    Panel4->hide();
    kopf->addWidget(Panel4, 1, 5);
    // Column 6 holds no widget and takes the spare width, so the fields keep their natural size on
    // the left.
    kopf->setColumnStretch(6, 1);
    layout->addLayout(kopf);

    Panel1 = Panel(mitte);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel3 = Panel(mitte);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *panels = new QHBoxLayout;
    // The starter panel gets twice the width of the shooting type panel.
    panels->addWidget(Panel1, 2);
    panels->addWidget(Panel3, 1);
    layout->addLayout(panels);

    auto *unten = new QHBoxLayout;
    ListView1 = new QTreeWidget(mitte);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("K.Z."), QStringLiteral("Anz"), QStringLiteral("Neu"),
                                QStringLiteral("Max"), QStringLiteral("Preis"), QStringLiteral("GPreis"),
                                QStringLiteral("Bezeichnung")});
    // Click focus only: Tab moves between the entry fields without entering the table, while a
    // click still reaches zeileGeklickt.
    ListView1->setFocusPolicy(Qt::ClickFocus);
    // Every column but Bezeichnung gets a fixed width of 70; the last column is left to the
    // header.
    for (int c = SpKz; c < SpBezeichnung; ++c)
        ListView1->setColumnWidth(c, 70);
    auto *rechts = new QVBoxLayout;
    Memo1 = new QPlainTextEdit(mitte);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    // A fixed-pitch font keeps the memo's text columns aligned; the style hint lets Qt fall back
    // to another monospace font when this one is missing.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setFixedPitch(true);
    Memo1->setFont(courier);
    Memo1->setMinimumWidth(380);
    Label4 = Panel(mitte);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rechts->addWidget(Memo1, 1);
    rechts->addWidget(Label4);
    unten->addWidget(ListView1, 3);
    unten->addLayout(rechts, 2);
    layout->addLayout(unten, 1);

    setTabOrder(EditKassennr, EditStartnr);
    setTabOrder(EditStartnr, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, CheckBox1);

    // --- Wiring ---
    connect(ActSchliessen, &QAction::triggered, this, &QWidget::close);
    connect(ActAktualisieren, &QAction::triggered, this, [this] {
        {
            // The TSanduhr lives only in this inner block, so it is gone before focus returns to
            // the start number.
            TSanduhr sanduhr;
            m_kasse.Aktualisieren();
        }
        EditStartnr->setFocus();
    });
    connect(ActLeeren, &QAction::triggered, this, [this] { leeren(); });
    connect(ActAbschluss, &QAction::triggered, this, [this] { abschliessen(); });
    connect(ActEinlage, &QAction::triggered, this, [this] {
        m_kasse.Einlage();
        anzeigen();
        EditStartnr->setFocus();
    });
    connect(ActEntnahme, &QAction::triggered, this, [this] {
        m_kasse.Entnahme();
        EditStartnr->setFocus();
    });
    // true asks for the sum over all desks, false for the desk chosen in EditKassennr.
    connect(ActBestandAlle, &QAction::triggered, this, [this] { m_kasse.BestandZeigen(true); });
    connect(ActBestandKasse, &QAction::triggered, this, [this] { m_kasse.BestandZeigen(false); });
    connect(ActHilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Scheibenausgabe")); });
    // Each change of the value, including every single arrow step, calls SetKassennr under a
    // TSanduhr.
    connect(EditKassennr, &QSpinBox::valueChanged, this, [this](int nr) {
        TSanduhr sanduhr;
        m_kasse.SetKassennr(nr);
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool an) { m_kasse.BarcodeDrucken = an; });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { zeileGeklickt(item); });
    // The button and Enter in the password field both run the same check.
    connect(ButtonOk, &QPushButton::clicked, this, [this] { passwortOk(); });
    connect(EditPasswort, &QLineEdit::returnPressed, this, [this] { passwortOk(); });

    resize(1100, 680);
    anzeigen();
}

// Activates the desk, then shows the password panel only when the desk reports a password and
// clears any text left from an earlier opening. Start number text is selected so the next typed
// number replaces it.
void TFbarcode::Oeffnen()
{
    {
        TSanduhr sanduhr;
        m_kasse.Aktivieren();
    }
    Panel4->setVisible(m_kasse.PasswortGesetzt());
    EditPasswort->clear();
    anzeigen();
    EditStartnr->setFocus();
    EditStartnr->selectAll();
}

bool TFbarcode::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the three entry fields are handled; everything else goes to the base
    // class unchanged.
    if (event->type() == QEvent::KeyPress &&
        (watched == EditStartnr || watched == Edit2 || watched == Edit3)) {
        const auto *taste = static_cast<QKeyEvent *>(event);
        // "+" is tested by the typed text, so it works from the main keyboard and the keypad
        // alike; returning true keeps it out of the field.
        if (taste->text() == QLatin1String("+")) {
            abschliessen();
            return true;
        }
        // Return and keypad Enter are treated alike and swallowed, so the line edit never sees
        // them.
        if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
            if (watched == EditStartnr)
                startnrEnter();
            else if (watched == Edit2)
                kennzeichenEnter();
            else
                anzahlEnter();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// When the desk opens the starter, the later fields are cleared and the table rebuilt for that
// starter's offers; otherwise the start number stays selected for retyping.
void TFbarcode::startnrEnter()
{
    if (m_kasse.StarterOeffnen(EditStartnr->text())) {
        Edit2->clear();
        Edit3->clear();
        listeFuellen();
        anzeigen();
        Edit2->setFocus();
    } else {
        EditStartnr->setFocus();
        EditStartnr->selectAll();
    }
}

void TFbarcode::kennzeichenEnter()
{
    // The desk sees the raw text first; only afterwards is the field normalised, e.g. " ab" is
    // shown as "AB".
    const bool gefunden = m_kasse.KennzeichenEingeben(Edit2->text());
    Edit2->setText(Edit2->text().trimmed().toUpper());
    Edit3->clear();
    if (gefunden) {
        // Row index equals offer index because listeFuellen adds rows in Angebote order; an index
        // outside the table gives a null item and nothing is selected.
        if (QTreeWidgetItem *item = ListView1->topLevelItem(m_kasse.AktuellesAngebot())) {
            ListView1->setCurrentItem(item);
            ListView1->scrollToItem(item);
        }
        anzeigen();
        Edit3->setFocus();
    } else {
        // A refused code leaves no row selected and reselects the code for retyping.
        ListView1->setCurrentItem(nullptr);
        ListView1->clearSelection();
        anzeigen();
        Edit2->setFocus();
        Edit2->selectAll();
    }
}

void TFbarcode::anzahlEnter()
{
    // An accepted count rebuilds the table and returns to the code field for the next line; a
    // refused one stays selected.
    if (m_kasse.AnzahlEingeben(Edit3->text())) {
        listeFuellen();
        anzeigen();
        Edit2->setFocus();
        Edit2->selectAll();
    } else {
        Edit3->setFocus();
        Edit3->selectAll();
    }
}

void TFbarcode::abschliessen()
{
    // Booking runs only when the desk allows it; table, display and focus are reset to the start
    // number in either case.
    if (m_kasse.AbschlussMoeglich()) {
        TSanduhr sanduhr;
        m_kasse.Abschliessen();
    }
    listeFuellen();
    anzeigen();
    EditStartnr->setFocus();
    EditStartnr->selectAll();
}

// Discards the current starter's entry on the desk and clears all three entry fields.
void TFbarcode::leeren()
{
    m_kasse.Leeren();
    EditStartnr->clear();
    Edit2->clear();
    Edit3->clear();
    listeFuellen();
    anzeigen();
    EditStartnr->setFocus();
}

void TFbarcode::zeileGeklickt(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // A click acts as typing the row's code and pressing Enter in the code field.
    Edit2->setText(item->text(SpKz));
    kennzeichenEnter();
}

void TFbarcode::passwortOk()
{
    // The check's result is not read here; anzeigen re-reads the desk afterwards, and the field is
    // cleared in any case.
    m_kasse.PasswortPruefen(EditPasswort->text());
    EditPasswort->clear();
    anzeigen();
}

// Rebuilds the table from Angebote: zero counts show as empty cells, Max and Preis only when the
// offer has them, and GPreis only when neu is not zero. For an offer with anz 0 and neu 3, Anz
// stays blank, Neu shows 3 and GPreis shows GPreisCent formatted by Betrag.
void TFbarcode::listeFuellen()
{
    ListView1->clear();
    for (const TKassenAngebot &a : m_kasse.Angebote()) {
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(SpKz, a.kz);
        item->setText(SpAnz, a.anz ? QString::number(a.anz) : QString());
        item->setText(SpNeu, a.neu ? QString::number(a.neu) : QString());
        item->setText(SpMax, a.max ? QString::number(*a.max) : QString());
        item->setText(SpPreis, a.preisCent ? TKasse::Betrag(*a.preisCent) : QString());
        item->setText(SpGPreis, a.neu ? TKasse::Betrag(a.GPreisCent()) : QString());
        item->setText(SpBezeichnung, a.bezeichnung);
        // Right-aligns SpAnz through SpGPreis; the code and the description stay left-aligned.
        for (int c = SpAnz; c < SpBezeichnung; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (QTreeWidgetItem *item = ListView1->topLevelItem(m_kasse.AktuellesAngebot()))
        ListView1->setCurrentItem(item);
}

// Memo lines are joined with newlines and its background tells whether an entry is open. Starter
// and shooting type panels are blank while none is open. Abschluss follows AbschlussMoeglich, and
// the stock menu with both its actions follows BestandFreigegeben.
void TFbarcode::anzeigen()
{
    Memo1->setPlainText(m_kasse.Memo().join(u'\n'));
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Base, m_kasse.EintragOffen() ? FarbeOffen() : FarbeZu());
    Memo1->setPalette(p);
    Label4->setText(m_kasse.SummeText());
    Panel1->setText(m_kasse.EintragOffen() ? m_kasse.StarterText() : QString());
    Panel3->setText(m_kasse.EintragOffen() ? m_kasse.SchiessartText() : QString());
    ActAbschluss->setEnabled(m_kasse.AbschlussMoeglich());
    m_menuBestand->setEnabled(m_kasse.BestandFreigegeben());
    ActBestandAlle->setEnabled(m_kasse.BestandFreigegeben());
    ActBestandKasse->setEnabled(m_kasse.BestandFreigegeben());
}

} // namespace orvo
