/*
 * Builds the settings dialog: a tree whose items carry a page index (UserRole) and a hint
 * (StatusTipRole) switches a QStackedWidget, whose pages are added in the order of the Seite enum
 * so that a page's index equals its enum value. Each time the dialog is shown, ControlsSetzen
 * copies the shared settings object into the controls and returns to the start page. "Alles
 * übernehmen" runs AllesUebernehmen, which checks the port, copies the controls back into that
 * same object and writes it to the file. Colours go through the replaceable FarbeWaehlen hook and
 * a typed password through PasswortSpeichern; only the "Schußwerte" box writes into the settings
 * at once.
 */
#include "league/fenster/formsetup.h"

#include "league/hilfethemen.h"
#include "platform/dialogs.h"
#include "shared/serial/portnames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo::liga {

namespace {

// The radio buttons of the machine page are built from this list; an entry's position is its
// button id and so the number stored in Geraetetyp.
const char *const kGeraeteTexte[] = {"Kalvo-KR20  KR30    KR40",
                                     "Kalvo-KR30-Universal",
                                     "Kalvo- KR20 alt (Ser.Nr. 5000..5230)",
                                     "TQ / RIKA alt",
                                     "RIKA",
                                     "Kalvo KR40 Vers: vor 1.05.02 (TQ 600-Protokoll)"};

// A bold copy of the label's own font, used as the heading of a page.
QLabel *Ueberschrift(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The fixed 56 x 22 size is the whole sample; the hand cursor shows that it can be clicked.
TFarbfeld::TFarbfeld(QWidget *parent) : QWidget(parent)
{
    setFixedSize(56, 22);
    setCursor(Qt::PointingHandCursor);
}

// update() schedules a repaint so the new colour shows at once.
void TFarbfeld::SetFarbe(TFarbe farbe)
{
    m_farbe = farbe;
    update();
}

// Both fill and outline use the rectangle shrunk by one pixel at the right and bottom: for 56 x 22
// that is QRect(0, 0, 55, 21), whose one-pixel outline ends on column 55 and row 21, the last ones
// inside the widget.
void TFarbfeld::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect().adjusted(0, 0, -1, -1), FarbeAlsQColor(m_farbe));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Only a left click emits Geklickt; other buttons do nothing.
void TFarbfeld::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit Geklickt();
}

// Only references are kept to the settings and the dialog service, so both must outlive the
// dialog; every page is built here, but the controls are filled in showEvent.
TFormsetupAuswertung::TFormsetupAuswertung(tSetupdaten &einstellungen, QString datei, IUserDialogs &dialoge,
                                           QWidget *parent)
    : QDialog(parent), m_einstellungen(einstellungen), m_datei(std::move(datei)), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FormsetupAuswertung"));
    setWindowTitle(QStringLiteral("Grundeinstellungen"));
    // The default colour choice: QColorDialog returns an invalid colour when cancelled, which
    // becomes nullopt so FarbeAendern keeps the old colour.
    FarbeWaehlen = [](const QColor &alt, QWidget *parent) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(alt, parent, QStringLiteral("Farbe"));
        if (!c.isValid())
            return std::nullopt;
        return c;
    };

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // Mouse tracking lets itemEntered fire on hover without a pressed button, which puts the
    // item's hint in the status bar.
    TreeView1->setMouseTracking(true);
    TreeView1->setMinimumWidth(150);
    // A null parent makes a top-level item; the page index stored under UserRole is what
    // currentItemChanged turns into the page shown.
    auto knoten = [this](QTreeWidgetItem *eltern, const char *text, Seite seite, const char *hinweis) {
        auto *item = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(TreeView1);
        item->setText(0, QString::fromUtf8(text));
        item->setData(0, Qt::UserRole, int(seite));
        item->setData(0, Qt::StatusTipRole, QString::fromUtf8(hinweis));
        return item;
    };
    // A parent item opens the same page as its first child: "Drucken" shows the shot-picture page
    // and "Verzeichnisse" the data page.
    QTreeWidgetItem *drucken =
        knoten(nullptr, "Drucken", SeiteSchussbild, "Druckereinstellung für Schussbilder und Diagramme");
    knoten(drucken, "Schußbilder", SeiteSchussbild, "Druckereinstellung für Schussbilder");
    knoten(drucken, "Diagramme", SeiteDiagramm, "Druckereinstellung für Diagramme");
    knoten(nullptr, "Ringlesegerät", SeiteRinglesegeraet, "Auswahl der Ringlesegeräte und der Com-Schnittstelle ");
    QTreeWidgetItem *verzeichnisse = knoten(nullptr, "Verzeichnisse", SeiteDaten, "Pfadvorgaben");
    knoten(verzeichnisse, "Daten", SeiteDaten, "Pfadvorgabe für die Datenspeicherung");
    knoten(nullptr, "E-Mail", SeiteEmail, "Adressen und Server für den Versand der Wettkampfdateien");
    knoten(nullptr, "Heimverein", SeiteVerein, "Name und Vereinsnummer des eigenen Vereins");
    TreeView1->expandAll();

    // The order of addWidget must follow Seite: start 0, Schussbild 1, Diagramm 2, Ringlesegerät
    // 3, Daten 4, E-Mail 5, Verein 6; SeiteZeigen, AktuelleSeite and HilfeThema all rely on it.
    Seiten = new QStackedWidget(this);
    Seiten->setObjectName(QStringLiteral("Seiten"));
    auto *start = new QWidget(Seiten);
    start->setObjectName(QStringLiteral("TabStart"));
    auto *startLayout = new QVBoxLayout(start);
    auto *startText = new QLabel(QStringLiteral("Wählen Sie links den Bereich, den Sie einstellen möchten."), start);
    startText->setWordWrap(true);
    startLayout->addWidget(startText);
    startLayout->addStretch();
    Seiten->addWidget(start);
    Seiten->addWidget(SchussbildSeite());
    Seiten->addWidget(DiagrammSeite());
    Seiten->addWidget(RinglesegeraetSeite());
    Seiten->addWidget(DatenSeite());
    Seiten->addWidget(EmailSeite());
    Seiten->addWidget(VereinSeite());

    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(Seiten);
    // The page side takes any extra width; the tree starts at 190 of 700 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 510});

    auto *knoepfe = new QDialogButtonBox(this);
    BitBtnUebernehmen = knoepfe->addButton(QStringLiteral("&Alles übenehmen"), QDialogButtonBox::AcceptRole);
    BitBtnUebernehmen->setObjectName(QStringLiteral("BitBtnUebernehmen"));
    BitBtnAbbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    BitBtnAbbrechen->setObjectName(QStringLiteral("BitBtnAbbrechen"));
    BitBtnHilfe = knoepfe->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    BitBtnHilfe->setObjectName(QStringLiteral("BitBtnHilfe"));
    // The dialog closes only when AllesUebernehmen succeeds; after a bad port or a failed write it
    // stays open with the message shown.
    connect(BitBtnUebernehmen, &QPushButton::clicked, this, [this] {
        if (AllesUebernehmen())
            accept();
    });
    connect(BitBtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // The help topic follows the page visible at the moment of the click.
    connect(BitBtnHilfe, &QPushButton::clicked, this, [this] { m_dialoge.ShowHelpTopic(HilfeThema()); });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(knoepfe);
    layout->addWidget(StatusBar1);

    // A null item, as when ControlsSetzen clears the current item, leaves the page shown
    // unchanged.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            Seiten->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
    });
    connect(TreeView1, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem *item) {
        StatusBar1->showMessage(item->data(0, Qt::StatusTipRole).toString());
    });
    resize(720, 480);
}

// The pointers are taken by reference so the caller's members are set; the lambdas capture the new
// sample by value, so both the button and the sample open the choice for that sample.
void TFormsetupAuswertung::FarbZeile(QWidget *seite, QFormLayout *form, const QString &text, TFarbfeld *&feld,
                                     QPushButton *&knopf)
{
    feld = new TFarbfeld(seite);
    knopf = new QPushButton(text, seite);
    auto *zeile = new QHBoxLayout;
    zeile->addWidget(knopf);
    zeile->addWidget(feld);
    zeile->addStretch();
    form->addRow(zeile);
    // The button and the sample both open the colour choice.
    connect(knopf, &QPushButton::clicked, this, [this, feld] { FarbeAendern(feld); });
    connect(feld, &TFarbfeld::Geklickt, this, [this, feld] { FarbeAendern(feld); });
}

QWidget *TFormsetupAuswertung::SchussbildSeite()
{
    auto *seite = new QWidget(Seiten);
    seite->setObjectName(QStringLiteral("TabSchussbild"));
    auto *layout = new QVBoxLayout(seite);
    layout->addWidget(Ueberschrift(QStringLiteral("Schußbilder"), seite));
    auto *form = new QFormLayout;
    FarbZeile(seite, form, QStringLiteral("Spiegel"), ShapeSpiegel, ButtonSpiegel);
    FarbZeile(seite, form, QStringLiteral("Schußloch"), ShapeSchuss, ButtonSchuss);
    Strichbreite = new QSpinBox(seite);
    Strichbreite->setObjectName(QStringLiteral("Strichbreite"));
    // The line width runs from 0 to 20.
    Strichbreite->setRange(0, 20);
    // Changed with the arrows only.
    Strichbreite->findChild<QLineEdit *>()->setReadOnly(true);
    form->addRow(QStringLiteral("Strichbreite:"), Strichbreite);
    CheckBoxDatum = new QCheckBox(QStringLiteral("Druckdatum"), seite);
    CheckBoxDatum->setObjectName(QStringLiteral("CheckBoxDatum"));
    form->addRow(CheckBoxDatum);
    layout->addLayout(form);
    layout->addStretch();
    return seite;
}

QWidget *TFormsetupAuswertung::DiagrammSeite()
{
    auto *seite = new QWidget(Seiten);
    seite->setObjectName(QStringLiteral("TabDiagramm"));
    auto *layout = new QVBoxLayout(seite);
    layout->addWidget(Ueberschrift(QStringLiteral("Diagramme"), seite));
    auto *form = new QFormLayout;
    FarbZeile(seite, form, QStringLiteral("Balken"), ShapeBalken, ButtonBalken);
    FarbZeile(seite, form, QStringLiteral("10er-Balken"), ShapeBalken10, ButtonBalken10);
    auto *wertZeile = new QHBoxLayout;
    CheckBoxSchusswerte = new QCheckBox(QStringLiteral("Schußwerte anzeigen"), seite);
    CheckBoxSchusswerte->setObjectName(QStringLiteral("CheckBoxSchusswerte"));
    // A sample value shown beside the box only while it is checked.
    LabelSchusswert = new QLabel(QStringLiteral("10,5"), seite);
    LabelSchusswert->setObjectName(QStringLiteral("LabelSchusswert"));
    wertZeile->addWidget(CheckBoxSchusswerte);
    wertZeile->addSpacing(16);
    wertZeile->addWidget(LabelSchusswert);
    wertZeile->addStretch();
    form->addRow(wertZeile);
    // Takes effect at once, also for a cancelled form.
    connect(CheckBoxSchusswerte, &QCheckBox::toggled, this, [this](bool an) {
        LabelSchusswert->setVisible(an);
        m_einstellungen.Schusswerte = an;
    });
    layout->addLayout(form);
    layout->addStretch();
    return seite;
}

QWidget *TFormsetupAuswertung::RinglesegeraetSeite()
{
    auto *seite = new QWidget(Seiten);
    seite->setObjectName(QStringLiteral("TabRinglesegeraet"));
    auto *layout = new QVBoxLayout(seite);
    auto *gruppe = new QGroupBox(QStringLiteral(" Ringlesegerät: "), seite);
    gruppe->setObjectName(QStringLiteral("RadioGroupGeraet"));
    auto *gruppenLayout = new QVBoxLayout(gruppe);
    // The button group is owned by the dialog; its ids run from 0 to one less than the number of
    // device texts.
    Geraete = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kGeraeteTexte)); ++i) {
        auto *rb = new QRadioButton(QString::fromUtf8(kGeraeteTexte[i]), gruppe);
        Geraete->addButton(rb, i);
        gruppenLayout->addWidget(rb);
    }
    layout->addWidget(gruppe);
    auto *portZeile = new QHBoxLayout;
    portZeile->addWidget(new QLabel(QStringLiteral("Angeschlossen an  Com"), seite));
    ComboComport = new QComboBox(seite);
    ComboComport->setObjectName(QStringLiteral("ComboComport"));
    // Editable so a device path can be typed; NoInsert keeps typed text out of the list, which
    // PortListeFuellen rebuilds on each show.
    ComboComport->setEditable(true);
    // Wide enough for a device path such as /dev/ttyUSB0 or /dev/pts/12;
    // the box takes the width of the page.
    ComboComport->setMinimumContentsLength(24);
    ComboComport->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboComport->setInsertPolicy(QComboBox::NoInsert);
    // The tooltip names the highest port number, kHoechsteComNummer.
    ComboComport->setToolTip(QStringLiteral("COM-Nummer (1 bis %1) oder Pfad der Schnittstelle, z. B. /dev/ttyUSB0")
                                 .arg(kHoechsteComNummer));
    portZeile->addWidget(ComboComport, 1);
    layout->addLayout(portZeile);
    // Stored in the settings as "J" or "N", not as a bool.
    CheckBox9600 = new QCheckBox(QStringLiteral("Langsame Übertragung mit 9600 Baud (Kalvo)"), seite);
    CheckBox9600->setObjectName(QStringLiteral("CheckBox9600"));
    layout->addWidget(CheckBox9600);
    layout->addStretch();
    return seite;
}

QWidget *TFormsetupAuswertung::DatenSeite()
{
    auto *seite = new QWidget(Seiten);
    seite->setObjectName(QStringLiteral("TabDaten"));
    auto *layout = new QVBoxLayout(seite);
    layout->addWidget(Ueberschrift(QStringLiteral("Ordner der Wettkampf- und Gastmannschaftsdateien"), seite));
    // The model lists directories and drives only, without "." and "..", and an empty root path
    // lets it show the whole file system.
    m_ordnerModell = new QFileSystemModel(this);
    m_ordnerModell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_ordnerModell->setRootPath(QString());
    Verzeichnisse = new QTreeView(seite);
    Verzeichnisse->setObjectName(QStringLiteral("DirectoryListBox1"));
    Verzeichnisse->setModel(m_ordnerModell);
    // Only the name column stays, so the view is a plain folder tree.
    for (int c = 1; c < m_ordnerModell->columnCount(); ++c)
        Verzeichnisse->hideColumn(c);
    Verzeichnisse->header()->hide();
    layout->addWidget(Verzeichnisse, 1);
    LabelDatenpfad = new QLabel(seite);
    LabelDatenpfad->setObjectName(QStringLiteral("LabelDatenpfad"));
    LabelDatenpfad->setWordWrap(true);
    LabelDatenpfad->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(LabelDatenpfad);
    // Every valid folder the user makes current is recorded at once through DatenordnerAnzeigen; a
    // cleared current index changes nothing.
    connect(Verzeichnisse->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid())
                    DatenordnerAnzeigen(m_ordnerModell->filePath(index));
            });
    return seite;
}

// Shows the password field and its label, which EmailSeite hides, and never fills it; the
// placeholder tells the state: not stored, stored for this run only (nurSitzung), or stored, where
// an empty field keeps it.
void TFormsetupAuswertung::SetPasswortGespeichert(bool gespeichert, bool nurSitzung)
{
    EditPasswort->setVisible(true);
    // The label is found through the e-mail page's form layout, the layout of the field's parent.
    if (auto *form = qobject_cast<QFormLayout *>(EditPasswort->parentWidget()->layout()))
        if (auto *titel = form->labelForField(EditPasswort))
            titel->setVisible(true);
    EditPasswort->clear();
    EditPasswort->setPlaceholderText(!gespeichert ? QStringLiteral("kein Passwort gespeichert")
                                     : nurSitzung ? QStringLiteral("bis Programmende gemerkt (leer lassen, um es zu behalten)")
                                                  : QStringLiteral("gespeichert (leer lassen, um es zu behalten)"));
}

QWidget *TFormsetupAuswertung::EmailSeite()
{
    auto *seite = new QWidget(Seiten);
    seite->setObjectName(QStringLiteral("TabEmail"));
    auto *form = new QFormLayout(seite);
    // WrapAllRows puts each label above its field.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    auto zeile = [&](const QString &text, const char *name) {
        auto *e = new QLineEdit(seite);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(text, e);
        return e;
    };
    EditEmpfaenger = zeile(QStringLiteral("Empfänger EMailadresse (Rundenwettkampfleiter)"), "EditEmpfaenger");
    EditSender = zeile(QStringLiteral("Absender EMailadresse"), "EditSender");
    EditKopie = zeile(QStringLiteral("Kopie an EMailadresse (Schussbildserver)"), "EditKopie");
    EditSmtp = zeile(QStringLiteral("Server für ausgehende Mail (SMTP)"), "EditSmtp");
    EditUserId = zeile(QStringLiteral("Benutzername:"), "EditUserId");
    EditPasswort = zeile(QStringLiteral("Passwort (wird nur verschlüsselt gesendet):"), "EditPasswort");
    EditPasswort->setEchoMode(QLineEdit::Password);
    EditPasswort->setPlaceholderText(QStringLiteral("kein Passwort gespeichert"));
    // Field and label stay hidden until SetPasswortGespeichert is called.
    EditPasswort->setVisible(false);
    if (auto *titel = form->labelForField(EditPasswort))
        titel->setVisible(false);
    return seite;
}

QWidget *TFormsetupAuswertung::VereinSeite()
{
    auto *seite = new QWidget(Seiten);
    seite->setObjectName(QStringLiteral("TabVerein"));
    auto *layout = new QVBoxLayout(seite);
    auto *hinweis = new QLabel(QStringLiteral("Der Vereinsname steht vor dem Namen jeder Heimmannschaft, die "
                                              "Vereinsnummer auf den Protokollen."),
                               seite);
    hinweis->setWordWrap(true);
    layout->addWidget(hinweis);
    auto *form = new QFormLayout;
    EditVereinsname = new QLineEdit(seite);
    EditVereinsname->setObjectName(QStringLiteral("EditVereinsname"));
    form->addRow(QStringLiteral("Vereinsname:"), EditVereinsname);
    EditVereinsnummer = new QLineEdit(seite);
    EditVereinsnummer->setObjectName(QStringLiteral("EditVereinsnummer"));
    form->addRow(QStringLiteral("Vereinsnummer:"), EditVereinsnummer);
    layout->addLayout(form);
    layout->addStretch();
    return seite;
}

// The enum value is the stack index, which holds because the pages were added in enum order.
void TFormsetupAuswertung::SeiteZeigen(Seite seite)
{
    Seiten->setCurrentIndex(int(seite));
}

TFormsetupAuswertung::Seite TFormsetupAuswertung::AktuelleSeite() const
{
    return Seite(Seiten->currentIndex());
}

// The start, data and home club pages have no topic of their own and share kHilfeOptionen.
QString TFormsetupAuswertung::HilfeThema() const
{
    switch (AktuelleSeite()) {
    case SeiteSchussbild: return kHilfeSchussbild;
    case SeiteDiagramm: return kHilfeDiagramm;
    case SeiteRinglesegeraet: return kHilfeRinglesegeraet;
    case SeiteEmail: return kHilfeEmail;
    default: return kHilfeOptionen;
    }
}

// Refilling on every show throws away edits from a cancelled earlier showing, apart from
// Schusswerte, which its box writes at once.
void TFormsetupAuswertung::showEvent(QShowEvent *event)
{
    ControlsSetzen();
    QDialog::showEvent(event);
}

void TFormsetupAuswertung::ControlsSetzen()
{
    const tSetupdaten &s = m_einstellungen;
    ShapeSpiegel->SetFarbe(s.FarbeSpiegel);
    ShapeSchuss->SetFarbe(s.FarbeSchuss);
    Strichbreite->setValue(s.Strichbreite);
    CheckBoxDatum->setChecked(s.DruckDatum);
    ShapeBalken->SetFarbe(s.FarbeBalken);
    ShapeBalken10->SetFarbe(s.FarbeBalken10);
    // setChecked fires toggled only on a change and then writes back the same value it was given.
    CheckBoxSchusswerte->setChecked(s.Schusswerte);
    LabelSchusswert->setVisible(s.Schusswerte);
    // A Geraetetyp with no button of that id leaves the radio buttons as they were.
    if (QAbstractButton *b = Geraete->button(s.Geraetetyp))
        b->setChecked(true);
    PortListeFuellen(PortEinstellungLesen(s.Comport));
    // Any value other than "J" clears the box.
    CheckBox9600->setChecked(s.LangsameUebertragung == QLatin1String("J"));
    DatenordnerSetzen(s.DatenPfad);
    EditEmpfaenger->setText(s.EmailEmpfaenger);
    EditSender->setText(s.EmailSender);
    EditKopie->setText(s.EmailKopie);
    EditSmtp->setText(s.EmailServer);
    EditUserId->setText(s.EmailBenutzer);
    EditVereinsname->setText(s.Vereinsname);
    EditVereinsnummer->setText(s.Vereinsnummer);
    // The start page comes first; clearing the tree's current item then sends a null item, which
    // the tree handler ignores, so the start page stays.
    SeiteZeigen(SeiteStart);
    TreeView1->setCurrentItem(nullptr);
}

// m_datenPfad keeps the real folder; for an empty folder the label shows a note instead, while
// m_datenPfad stays empty.
void TFormsetupAuswertung::DatenordnerAnzeigen(const QString &ordner)
{
    m_datenPfad = ordner;
    LabelDatenpfad->setText(ordner.isEmpty() ? QStringLiteral("Noch kein Ordner gewählt.") : ordner);
}

// For an existing folder, setting the current index also runs the currentChanged handler; the
// closing call sets m_datenPfad and the label again either way. A path the model does not know
// leaves the tree untouched.
void TFormsetupAuswertung::DatenordnerSetzen(const QString &ordner)
{
    // Without a folder the list opens at the user's home folder, nothing chosen.
    const QModelIndex index = m_ordnerModell->index(ordner.isEmpty() ? QDir::homePath() : ordner);
    if (index.isValid()) {
        if (ordner.isEmpty()) {
            Verzeichnisse->setCurrentIndex(QModelIndex());
            Verzeichnisse->expand(index);
        } else {
            Verzeichnisse->setCurrentIndex(index);
        }
        Verzeichnisse->scrollTo(index);
    }
    // The stored folder stands even when it does not exist on this computer.
    DatenordnerAnzeigen(ordner);
}

// Without a hook nothing happens; TFarbe is converted to QColor for the choice and back for the
// sample.
void TFormsetupAuswertung::FarbeAendern(TFarbfeld *feld)
{
    if (!FarbeWaehlen)
        return;
    if (const std::optional<QColor> c = FarbeWaehlen(FarbeAlsQColor(feld->Farbe()), this))
        feld->SetFarbe(FarbeAusQColor(*c));
}

// Example: a setting "3" is found among the numbers and selected; a path such as /dev/ttyS9 that
// is not present only becomes the edit text and is not added to the list.
void TFormsetupAuswertung::PortListeFuellen(const QString &einstellung)
{
    // The serial devices present now, then the port numbers.
    ComboComport->clear();
    for (const QString &pfad : VerfuegbareSchnittstellen())
        ComboComport->addItem(pfad);
    for (int i = 1; i <= kHoechsteComNummer; ++i)
        ComboComport->addItem(QString::number(i));
    const int index = ComboComport->findText(einstellung);
    if (index >= 0)
        ComboComport->setCurrentIndex(index);
    else
        ComboComport->setEditText(einstellung);
}

// The port is checked before anything is copied, so a bad port leaves the settings object and the
// file untouched.
bool TFormsetupAuswertung::AllesUebernehmen()
{
    // A port that is neither a number nor a device of this computer is
    // named to the user, and nothing is taken over.
    const TPortEingabe port = PortEingabePruefen(ComboComport->currentText(), kHoechsteComNummer);
    if (!port.Gueltig()) {
        // The machine page is shown and its tree item made current, so the tree and the page agree
        // while the message is up.
        SeiteZeigen(SeiteRinglesegeraet);
        // Without MatchRecursive findItems searches top-level items only; "Ringlesegerät" is one,
        // and value(0) yields null when nothing is found.
        if (QTreeWidgetItem *k = TreeView1->findItems(QStringLiteral("Ringlesegerät"), Qt::MatchExactly).value(0))
            TreeView1->setCurrentItem(k);
        m_dialoge.MessageDlg(port.Meldung, MsgType::Error, mbOK);
        ComboComport->setFocus();
        // The whole text is selected so the next keystroke replaces the wrong port.
        ComboComport->lineEdit()->selectAll();
        return false;
    }
    tSetupdaten &s = m_einstellungen;
    s.FarbeSpiegel = ShapeSpiegel->Farbe();
    s.FarbeSchuss = ShapeSchuss->Farbe();
    s.Strichbreite = Strichbreite->value();
    s.DruckDatum = CheckBoxDatum->isChecked();
    s.FarbeBalken = ShapeBalken->Farbe();
    s.FarbeBalken10 = ShapeBalken10->Farbe();
    s.Schusswerte = CheckBoxSchusswerte->isChecked();
    // checkedId() is -1 when no button is checked; that is stored as 0, the first device.
    s.Geraetetyp = std::max(0, Geraete->checkedId());
    // The port is stored in the form the check returned, not as the raw text of the box.
    s.Comport = port.Einstellung;
    s.LangsameUebertragung = CheckBox9600->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
    s.DatenPfad = m_datenPfad;
    s.EmailEmpfaenger = EditEmpfaenger->text().trimmed();
    s.EmailSender = EditSender->text().trimmed();
    s.EmailKopie = EditKopie->text().trimmed();
    s.EmailServer = EditSmtp->text().trimmed();
    s.EmailBenutzer = EditUserId->text().trimmed();
    // A typed password goes into the password store, never into the file.
    if (PasswortSpeichern && !EditPasswort->text().isEmpty()) {
        PasswortSpeichern(s.EmailBenutzer, s.EmailServer, EditPasswort->text());
        EditPasswort->clear();
    }
    s.Vereinsname = EditVereinsname->text().trimmed();
    s.Vereinsnummer = EditVereinsnummer->text().trimmed();
    // The settings object already holds the new values when the write fails; false keeps the
    // dialog open with the message.
    if (const TSchreibErgebnis e = SaveLeagueSettings(m_datei, s); !e) {
        m_dialoge.MessageDlg(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n%1").arg(e.Text()),
                             MsgType::Error, mbOK);
        return false;
    }
    return true;
}

} // namespace orvo::liga
