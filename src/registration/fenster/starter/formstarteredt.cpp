/*
 * The registration form window. aufbauen builds its inputs, actions, menus, tool bar and festival
 * panel. PrepareRegistration fills the form, either from a stored starter through m_anmeldung or
 * from the member database, and Daten gathers the inputs back into a TStarterDaten for
 * SaveStarter. While m_loading is set, code can write the inputs without the change handlers
 * asking or copying. m_modified marks unsaved input, and aenderung asks once before a stored
 * record is changed. m_feld holds the input the user is in and m_entryValue its value on entry:
 * leaving an input runs its check, and Escape restores the entry value.
 */
#include "registration/fenster/starter/formstarteredt.h"

#include "platform/sql.h"
#include "core/settings/setupdat.h"
#include "platform/german.h"
#include "shared/bank/blz.h"
#include "shared/bank/iban.h"
#include "shared/fenster/bank/tfblz.h"
#include "shared/help.h"
#include "shared/kirmotools.h"
#include "platform/fenster/eingabemaske.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Start-number text of a registration not yet stored; PrepareRegistration, RevertInputs and
// Drucken tell a new form from a stored one by it.
const QString kNeu = QStringLiteral("NEU");

// Accepts "J", "j" or either with surrounding blanks; setting flags and the J/N participation
// inputs are read through it.
bool IstJ(const QString &text) { return text.trimmed().toUpper() == QStringLiteral("J"); }

// A length of 0 or less keeps the line edit's default maximum length.
QLineEdit *NeueEingabe(QWidget *eltern, const char *name, int laenge)
{
    auto *e = new QLineEdit(eltern);
    e->setObjectName(QString::fromLatin1(name));
    if (laenge > 0)
        e->setMaxLength(laenge);
    return e;
}

// MatchFixedString matches the whole text without regard to case; with no match the index is -1,
// so an unknown value clears the selection instead of keeping the previous one.
void Waehle(QComboBox *liste, const QString &text)
{
    const int i = liste->findText(text, Qt::MatchFixedString);
    liste->setCurrentIndex(i);
}

// QRegularExpressionValidator accepts only input the whole pattern matches; the patterns used here
// end in * or ?, so an empty input is also accepted.
QValidator *Nur(const QString &muster, QObject *eltern)
{
    return new QRegularExpressionValidator(QRegularExpression(muster), eltern);
}

} // namespace

// m_anmeldung and m_vereine are built from the same connection factory and dialogs.
TFormStarteredt::TFormStarteredt(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat,
                                 IUserDialogs &dialoge, QWidget *parent)
    : QMainWindow(parent), m_dialoge(dialoge), m_verbindung(verbindung), m_setupdat(setupdat),
      m_anmeldung(verbindung, dialoge), m_vereine(verbindung, nullptr, dialoge)
{
    setObjectName(QStringLiteral("FormStarteredt"));
    setWindowTitle(QStringLiteral("Neuanmeldung"));
    // The widgets must exist before anything below or any setter touches them.
    aufbauen();
    // The forwarder reads the form's public KandidatWaehlen on every call, so it can be set or
    // replaced after construction; while it is unset no candidate is chosen.
    m_anmeldung.KandidatWaehlen = [this](const std::vector<TKandidat> &k) {
        return KandidatWaehlen ? KandidatWaehlen(k) : std::optional<QString>();
    };
}

TFormStarteredt::~TFormStarteredt() = default;

void TFormStarteredt::SetMitgliederZugriff(TMitgliederZugriff *zugriff)
{
    // The club lookup gets the same member access, so club names and member searches use one
    // source.
    m_zugriff = zugriff;
    m_vereine.SetMitgliederZugriff(zugriff);
}

void TFormStarteredt::aufbauen()
{
    // Actions, menus and tool bar.
    auto aktion = [this](const QString &text, const QKeySequence &taste, auto slot) {
        // Each action is added to the window itself with a window-wide shortcut context, so its
        // key works from any child widget that has the focus, not only through a menu or the tool
        // bar.
        auto *a = new QAction(text, this);
        if (!taste.isEmpty())
            a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    // Alt+F4 goes through Schliessen, so a successful close is followed by OnNeu.
    ActSchliessen = aktion(QStringLiteral("Schliessen"), QKeySequence(Qt::ALT | Qt::Key_F4), [this] { Schliessen(); });
    ActSpeichern = aktion(QStringLiteral("Speichern"), QKeySequence(Qt::Key_F2), [this] { SaveStarter(); });
    ActVerwerfen = aktion(QStringLiteral("Verwerfen"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { Verwerfen(); });
    ActNeu = aktion(QStringLiteral("Neuer Teilnehmer"), QKeySequence(Qt::Key_Insert), [this] {
        if (OnNeu)
            OnNeu();
    });
    ActDuplizieren = aktion(QStringLiteral("Duplizieren"), QKeySequence(Qt::Key_F4), [this] { Duplizieren(); });
    ActPassNeu = aktion(QStringLiteral("Pass neu lesen"), QKeySequence(), [this] { PassNeuLesen(); });
    ActTeilnehmer = aktion(QStringLiteral("Teilnehmerverwaltung"), QKeySequence(Qt::Key_F5),
                           [this] { Teilnehmerverwaltung(); });
    // Hidden until SetStarterAuswahl supplies a chooser; Drucken likewise stays hidden until
    // SetDrucken supplies a print function.
    ActTeilnehmer->setVisible(false);
    ActDrucken = aktion(QStringLiteral("Drucken"), QKeySequence(Qt::Key_Print), [this] { Drucken(); });
    ActDrucken->setVisible(false);
    // Built without the helper: it has no key and no slot, and only its checked state is read, in
    // SaveStarter.
    ActSofortDrucken = new QAction(QStringLiteral("speichern und sofort drucken"), this);
    ActSofortDrucken->setCheckable(true);
    ActSofortDrucken->setChecked(true);
    ActHilfe = aktion(QStringLiteral("Hilfe aufrufen"), QKeySequence(Qt::Key_F1),
                      [this] { m_dialoge.ShowHelpTopic(HelpId("Neuanmeldung")); });
    QMenu *datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    datei->addAction(ActSpeichern);
    datei->addAction(ActNeu);
    datei->addSeparator();
    datei->addAction(ActSchliessen);
    QMenu *bearbeiten = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    bearbeiten->addAction(ActVerwerfen);
    bearbeiten->addAction(ActDuplizieren);
    bearbeiten->addAction(ActPassNeu);
    bearbeiten->addAction(ActTeilnehmer);
    // Puts Drucken in the file menu just above Schliessen.
    datei->insertAction(ActSchliessen, ActDrucken);
    m_optionen = menuBar()->addMenu(QStringLiteral("&Optionen"));
    m_optionen->addAction(ActSofortDrucken);
    // The options menu holds only the print option, so it is shown only together with printing
    // (SetDrucken).
    m_optionen->menuAction()->setVisible(false);
    menuBar()->addAction(ActHilfe);
    QToolBar *leiste = addToolBar(QStringLiteral("Werkzeuge"));
    leiste->setObjectName(QStringLiteral("ToolBar1"));
    for (QAction *a :
         {ActSchliessen, ActSpeichern, ActVerwerfen, ActNeu, ActDuplizieren, ActTeilnehmer, ActDrucken, ActPassNeu,
          ActHilfe})
        leiste->addAction(a);
    leiste->setFocusPolicy(Qt::NoFocus);

    auto *mitte = new QWidget(this);
    auto *haupt = new QHBoxLayout(mitte);
    auto *links = new QVBoxLayout;
    haupt->addLayout(links, 1);
    setCentralWidget(mitte);

    auto *kopf = new QFormLayout;
    links->addLayout(kopf);
    // Start and pass numbers are written only by code: read-only and outside the tab order.
    EditStartnr = NeueEingabe(mitte, "EditStartnr", 0);
    EditStartnr->setReadOnly(true);
    EditStartnr->setFocusPolicy(Qt::NoFocus);
    kopf->addRow(QStringLiteral("Teilnehmernummer"), EditStartnr);
    EditPass = NeueEingabe(mitte, "EditPass", 0);
    EditPass->setReadOnly(true);
    EditPass->setFocusPolicy(Qt::NoFocus);
    LabelPass = new QLabel(QStringLiteral("Ausweisnr.:"), mitte);
    kopf->addRow(LabelPass, EditPass);
    ComboWaffe = new QComboBox(mitte);
    ComboWaffe->setObjectName(QStringLiteral("ComboWaffe"));
    LabelWaffe = new QLabel(QStringLiteral("Waffe:"), mitte);
    kopf->addRow(LabelWaffe, ComboWaffe);
    // Shows the save state that SetModified writes.
    LabelGespeichert = new QLabel(mitte);
    kopf->addRow(QString(), LabelGespeichert);

    auto *person = new QFormLayout;
    links->addLayout(person);
    EditName = NeueEingabe(mitte, "EditName", 30);
    person->addRow(QStringLiteral("Name"), EditName);
    EditVorn = NeueEingabe(mitte, "EditVorn", 20);
    person->addRow(QStringLiteral("Vorname"), EditVorn);
    EditLKZ = NeueEingabe(mitte, "EditLKZ", 3);
    person->addRow(QStringLiteral("LKZ"), EditLKZ);
    EditPlz = NeueEingabe(mitte, "EditPlz", 10);
    person->addRow(QStringLiteral("PLZ"), EditPlz);
    EditOrt = NeueEingabe(mitte, "EditOrt", 35);
    person->addRow(QStringLiteral("Ort"), EditOrt);
    EditAnsch = NeueEingabe(mitte, "EditAnsch", 40);
    person->addRow(QStringLiteral("Anschrift"), EditAnsch);
    EditGeb = NeueEingabe(mitte, "EditGeb", 0);
    // A text without digits later counts as no birth date given (see Daten).
    EingabemaskeSetzen(EditGeb, QStringLiteral("99.99.9999;_"));
    person->addRow(QStringLiteral("Geburtsdatum"), EditGeb);
    ComboBox1 = new QComboBox(mitte);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("W"), QStringLiteral("M")});
    // Index -1 means no sex chosen; Daten, klasseNeuBerechnen and LoadFromMemberDatabase all treat
    // it as unknown.
    ComboBox1->setCurrentIndex(-1);
    person->addRow(QStringLiteral("Geschlecht"), ComboBox1);
    ComboKlasse = new QComboBox(mitte);
    ComboKlasse->setObjectName(QStringLiteral("ComboKlasse"));
    const QString klassenHinweis = QStringLiteral(
        "Klasse, der der Schütze im Sportjahr angehört - automatisch berechnet, manuell veränderbar");
    ComboKlasse->setToolTip(klassenHinweis);
    ComboKlasse->setStatusTip(klassenHinweis);
    person->addRow(QStringLiteral("Klasse"), ComboKlasse);

    auto *vereinZeile = new QHBoxLayout;
    EditVnr = NeueEingabe(mitte, "EditVnr", 6);
    // Up to six digits; shorter numbers are padded by TVereine::Sechsstellig on leaving
    // (vereinsnrVerlassen) and in Daten.
    EditVnr->setValidator(Nur(QStringLiteral("[0-9]*"), EditVnr));
    auto *f3 = new QPushButton(QStringLiteral("F3"), mitte);
    f3->setFocusPolicy(Qt::NoFocus);
    // The F3 button and the F3 key (eventFilter) both go through pickClub.
    connect(f3, &QPushButton::clicked, this, [this] { pickClub(EditVnr); });
    // A label despite its name: it only shows the club name looked up for EditVnr.
    EditVName = new QLabel(mitte);
    EditVName->setObjectName(QStringLiteral("EditVName"));
    vereinZeile->addWidget(EditVnr);
    vereinZeile->addWidget(f3);
    vereinZeile->addWidget(EditVName, 1);
    person->addRow(QStringLiteral("Vereinsnr.:"), vereinZeile);

    // A one-character J/N input: the validator admits J, N (either case) or nothing, and a typed
    // letter is shown upper-case at once.
    auto jn = [this, mitte](const char *name) {
        QLineEdit *e = NeueEingabe(mitte, name, 1);
        e->setValidator(Nur(QStringLiteral("[JNjn]?"), e));
        e->setMaximumWidth(40);
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
        return e;
    };
    Edit1 = jn("Edit1");
    person->addRow(QStringLiteral("Teilnahme Vereins.-MS"), Edit1);

    // Builds one championship group and hands its widgets back through the reference parameters
    // into the given members. The number input is copied into ziel because the button's lambda
    // must keep the widget pointer, not the reference.
    auto meisterschaft = [this, mitte](const QString &titel, QLineEdit *&nummer, QLabel *&name, QCheckBox *&schalter,
                                       QComboBox *&liste, const char *nummerName) {
        auto *box = new QGroupBox(titel, mitte);
        auto *g = new QGridLayout(box);
        nummer = NeueEingabe(box, nummerName, 6);
        nummer->setValidator(Nur(QStringLiteral("[0-9]*"), nummer));
        auto *knopf = new QPushButton(QStringLiteral("F3"), box);
        knopf->setFocusPolicy(Qt::NoFocus);
        QLineEdit *ziel = nummer;
        connect(knopf, &QPushButton::clicked, this, [this, ziel] { pickClub(ziel); });
        name = new QLabel(box);
        schalter = new QCheckBox(QStringLiteral("Klassengebunden: "), box);
        liste = new QComboBox(box);
        g->addWidget(nummer, 0, 0);
        g->addWidget(knopf, 0, 1);
        g->addWidget(name, 0, 2);
        g->addWidget(schalter, 1, 0, 1, 2);
        g->addWidget(liste, 1, 2);
        return box;
    };
    // Club championship group; it is shown only while Edit1 holds J (teilnahmeVereinGeaendert).
    GroupBox1 = meisterschaft(QStringLiteral("Vereinsmeisterschaft"), EditVMsVnr, VMsName, RxSwitch1, CBKlVMs,
                              "EditVMsVnr");
    CBKlVMs->setObjectName(QStringLiteral("CBKlVMs"));
    RxSwitch1->setObjectName(QStringLiteral("RxSwitch1"));
    person->addRow(GroupBox1);
    Edit2 = jn("Edit2");
    LabelEdit2 = new QLabel(QStringLiteral("Teilnahme Gau-MS"), mitte);
    person->addRow(LabelEdit2, Edit2);
    // Gau championship group; it is shown only while Edit2 holds J (teilnahmeGauGeaendert).
    GroupBox2 = meisterschaft(QStringLiteral("Gaumeisterschaft"), EditGauMsVnr, GauMsName, RxSwitch2, CBKlGMs,
                              "EditGauMsVnr");
    CBKlGMs->setObjectName(QStringLiteral("CBKlGMs"));
    RxSwitch2->setObjectName(QStringLiteral("RxSwitch2"));
    person->addRow(GroupBox2);
    EditSchema = NeueEingabe(mitte, "EditSchema", 1);
    // One digit from 1 to 6, or empty.
    EditSchema->setValidator(Nur(QStringLiteral("[1-6]?"), EditSchema));
    EditSchema->setMaximumWidth(40);
    const QString schemaHinweis = QStringLiteral("nur Kirmofest-Trditionsschiessen - Nummer des gekauften Programms");
    EditSchema->setToolTip(schemaHinweis);
    EditSchema->setStatusTip(schemaHinweis);
    LabelSchema = new QLabel(QStringLiteral("Schema"), mitte);
    person->addRow(LabelSchema, EditSchema);

    // Hidden by ClearInputs when the setting BankdatenAusblenden is J.
    GroupBank = new QGroupBox(QStringLiteral("Bankverbindung"), mitte);
    auto *bank = new QGridLayout(GroupBank);
    EditBlz = NeueEingabe(GroupBank, "EditBlz", 8);
    EditBlz->setValidator(Nur(QStringLiteral("[0-9]*"), EditBlz));
    auto *blzKnopf = new QPushButton(QStringLiteral("..."), GroupBank);
    blzKnopf->setFocusPolicy(Qt::NoFocus);
    connect(blzKnopf, &QPushButton::clicked, this, &TFormStarteredt::bankAuswahl);
    EditKonto = NeueEingabe(GroupBank, "EditKonto", 10);
    EditIban = NeueEingabe(GroupBank, "EditIban", 34);
    EditBIC = NeueEingabe(GroupBank, "EditBIC", 11);
    // Computes IBAN and BIC from BLZ and account number (ibanBerechnen).
    BtnIban = new QPushButton(QStringLiteral("BLZ+Kto -> IBAN + BIC"), GroupBank);
    BtnIban->setObjectName(QStringLiteral("BtnIban"));
    BtnIban->setFocusPolicy(Qt::NoFocus);
    connect(BtnIban, &QPushButton::clicked, this, &TFormStarteredt::ibanBerechnen);
    bank->addWidget(new QLabel(QStringLiteral("BLZ"), GroupBank), 0, 0);
    bank->addWidget(EditBlz, 0, 1);
    bank->addWidget(blzKnopf, 0, 2);
    bank->addWidget(new QLabel(QStringLiteral("Konto"), GroupBank), 1, 0);
    bank->addWidget(EditKonto, 1, 1);
    bank->addWidget(BtnIban, 1, 2);
    bank->addWidget(new QLabel(QStringLiteral("IBAN"), GroupBank), 2, 0);
    bank->addWidget(EditIban, 2, 1, 1, 2);
    bank->addWidget(new QLabel(QStringLiteral("BIC"), GroupBank), 3, 0);
    bank->addWidget(EditBIC, 3, 1, 1, 2);
    links->addWidget(GroupBank);
    links->addStretch(1);

    // The festival-mode panel: large buttons for the desk.
    PanelFest = new QWidget(mitte);
    PanelFest->setObjectName(QStringLiteral("PanelFest"));
    auto *fest = new QVBoxLayout(PanelFest);
    // Each large button triggers an action rather than a method, so the panel and the keys run the
    // same code.
    auto gross = [this, fest](const QString &text, QAction *a) {
        auto *b = new QPushButton(text, PanelFest);
        b->setMinimumHeight(60);
        b->setFocusPolicy(Qt::NoFocus);
        QFont f = b->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        b->setFont(f);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        fest->addWidget(b);
        return b;
    };
    gross(QStringLiteral("Speichern (F2)"), ActSpeichern);
    gross(QStringLiteral("Neuer Teilnehmer (Einfg)"), ActNeu);
    gross(QStringLiteral("Duplizieren (F4)"), ActDuplizieren)->setObjectName(QStringLiteral("BtnFestDuplizieren"));
    // The print and participant buttons stay hidden until SetDrucken or SetStarterAuswahl switches
    // them on.
    BtnFestDrucken = gross(QStringLiteral("Drucken (Druck)"), ActDrucken);
    BtnFestDrucken->setObjectName(QStringLiteral("BtnFestDrucken"));
    BtnFestDrucken->setVisible(false);
    BtnFestTeilnehmer = gross(QStringLiteral("Teilnehmerverwaltung (F5)"), ActTeilnehmer);
    BtnFestTeilnehmer->setObjectName(QStringLiteral("BtnFestTeilnehmer"));
    BtnFestTeilnehmer->setVisible(false);
    fest->addStretch(1);
    haupt->addWidget(PanelFest);
    // Creates the status bar, where the status tips of ComboKlasse and EditSchema appear.
    statusBar();

    // Keys and change handling of every input.
    const QList<QWidget *> eingaben{ComboWaffe, EditName, EditVorn,  EditLKZ,    EditPlz,     EditOrt,
                                    EditAnsch,  EditGeb,  ComboBox1, ComboKlasse, EditVnr,    Edit1,
                                    EditVMsVnr, RxSwitch1, CBKlVMs,  Edit2,       EditGauMsVnr, RxSwitch2,
                                    CBKlGMs,    EditSchema, EditBlz, EditKonto,   EditIban,   EditBIC};
    // Every input passes through eventFilter for the form's keys, Enter and arrow navigation, F3
    // and Escape; the read-only EditStartnr and EditPass are left out.
    for (QWidget *w : eingaben)
        w->installEventFilter(this);
    // textEdited fires only on typing, not on setText, so only the user's own changes reach
    // aenderung. The three club-number inputs are not in this list; their own handlers call
    // aenderung.
    for (QLineEdit *e : {EditName, EditVorn, EditLKZ, EditPlz, EditOrt, EditAnsch, EditGeb, EditSchema, EditBlz,
                         EditKonto, EditBIC})
        connect(e, &QLineEdit::textEdited, this, [this] { aenderung(); });
    connect(EditIban, &QLineEdit::textEdited, this, [this] { aenderung(); });
    // textChanged, unlike textEdited, also fires on setText, so the colour follows loaded and
    // computed IBANs too.
    connect(EditIban, &QLineEdit::textChanged, this, [this] { ibanFaerben(); });
    // activated is emitted only for a choice the user makes, never for setCurrentIndex.
    for (QComboBox *c : {ComboWaffe, ComboBox1, ComboKlasse, CBKlVMs, CBKlGMs})
        connect(c, &QComboBox::activated, this, [this] { aenderung(); });
    // A sex chosen without entering the list (the wheel over it) is chosen
    // and left at once.
    connect(ComboBox1, &QComboBox::activated, this, [this] {
        // While the box is the current input, the class is recomputed only when it is left
        // (eingabeVerlassen).
        if (m_feld != ComboBox1)
            klasseNeuBerechnen();
    });
    connect(EditVnr, &QLineEdit::textEdited, this, [this] { vereinsnrGeaendert(); });
    connect(EditVMsVnr, &QLineEdit::textEdited, this, [this] { vereinsMsGeaendert(); });
    connect(EditGauMsVnr, &QLineEdit::textEdited, this, [this] { gauMsGeaendert(); });
    // textChanged is used here so that setText of J or N (zeigen, ClearInputs, SetGaums) also
    // shows or hides the group.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { teilnahmeVereinGeaendert(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { teilnahmeGauGeaendert(); });
    connect(Edit1, &QLineEdit::textEdited, this, [this] { aenderung(); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { aenderung(); });
    // toggled also fires on setChecked from code, so the list follows a loaded switch; only
    // clicked, which is the user's action, counts as a change. The Gau switch passes true so
    // schalter looks up the stored KlGau.
    connect(RxSwitch1, &QCheckBox::toggled, this, [this] { schalter(RxSwitch1, CBKlVMs, false); });
    connect(RxSwitch2, &QCheckBox::toggled, this, [this] { schalter(RxSwitch2, CBKlGMs, true); });
    connect(RxSwitch1, &QCheckBox::clicked, this, [this] { aenderung(); });
    connect(RxSwitch2, &QCheckBox::clicked, this, [this] { aenderung(); });
    // Entering and leaving an input follow the user's focus (see fokusGewechselt).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *neu) { fokusGewechselt(neu); });
    resize(1000, 760);
}

// Resets the inputs and applies the settings' visibility; PrepareRegistration and RevertInputs
// call it before filling. The sex and class boxes are not touched here.
void TFormStarteredt::ClearInputs()
{
    for (QLineEdit *e : {EditName, EditVorn, EditGeb, EditPass, EditPlz, EditOrt, EditAnsch, EditVnr, EditBlz,
                         EditKonto, EditIban, EditBIC, EditVMsVnr, EditGauMsVnr, EditSchema})
        e->clear();
    EditVName->clear();
    VMsName->clear();
    GauMsName->clear();
    // Setting N fires textChanged, so the participation handlers also clear the championship
    // numbers.
    Edit1->setText(QStringLiteral("N"));
    Edit2->setText(QStringLiteral("N"));
    GroupBox1->hide();
    GroupBox2->hide();
    // The club participation input is shown only when the setting VereinsMeisterschaft is J; the
    // Gau input and its label only in festival mode.
    Edit1->setVisible(IstJ(m_setupdat.VereinsMeisterschaft));
    Edit2->setVisible(m_setupdat.Kirmofestmodus);
    LabelEdit2->setVisible(m_setupdat.Kirmofestmodus);
    // Weapon choice and Duplizieren exist only in start-number mode 1.
    const bool modus1 = m_setupdat.StartnummernModus == 1;
    LabelWaffe->setVisible(modus1);
    ComboWaffe->setVisible(modus1);
    ActDuplizieren->setVisible(modus1);
    ActDuplizieren->setEnabled(modus1);
    // Found by its object name, since no member keeps this button.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("BtnFestDuplizieren")))
        b->setVisible(modus1);
    PanelFest->setVisible(m_setupdat.Kirmofestmodus);
    GroupBank->setVisible(!IstJ(m_setupdat.BankdatenAusblenden));
}

void TFormStarteredt::SetModified(bool flag)
{
    // m_modified is what aenderung, EingabenGespeichert and closeEvent read.
    m_modified = flag;
    QFont f = LabelGespeichert->font();
    f.setBold(true);
    f.setUnderline(true);
    f.setItalic(flag);
    LabelGespeichert->setFont(f);
    // Unsaved shows in red italics, saved in blue.
    LabelGespeichert->setText(flag ? QStringLiteral("nicht gespeichert !!") : QStringLiteral("gespeichert"));
    LabelGespeichert->setStyleSheet(flag ? QStringLiteral("color: red") : QStringLiteral("color: blue"));
}

// All three class lists get the same classes with nothing selected.
void TFormStarteredt::fillClassLists(const QStringList &klassen)
{
    for (QComboBox *c : {ComboKlasse, CBKlVMs, CBKlGMs}) {
        c->clear();
        c->addItems(klassen);
        c->setCurrentIndex(-1);
    }
    // "S" is the open class of the championship switches.
    for (QComboBox *c : {CBKlVMs, CBKlGMs}) {
        // S must be present because zeigen and schalter select it; without it Waehle would find
        // nothing and clear the box.
        if (c->findText(QStringLiteral("S"), Qt::MatchFixedString) < 0)
            c->addItem(QStringLiteral("S"));
        c->setCurrentIndex(-1);
    }
}

QStringList TFormStarteredt::waffenliste() const
{
    // Outside mode 1 the list holds one empty entry, so Daten reads an empty weapon.
    return m_setupdat.StartnummernModus == 1 ? m_anmeldung.AlleWaffen() : QStringList{QString()};
}

void TFormStarteredt::fillWeaponList(const QStringList &waffen)
{
    ComboWaffe->clear();
    ComboWaffe->addItems(waffen);
}

// bearbeiten opens the stored starter startnr for editing. Without it, a startnr other than NEU
// copies that starter's data into a new registration (Duplizieren), and NEU starts an empty one,
// filled from the member database when a pass number is given. Returns false after a failed load,
// leaving the form or an empty new registration.
bool TFormStarteredt::PrepareRegistration(bool bearbeiten, bool passlos, const QString &passnr,
                                          const QString &startnr, const QString &waffe)
{
    // The rules are rebuilt from the settings every time, so changes made in setup apply to the
    // next registration.
    m_anmeldung.SetRegeln(TAnmeldeRegeln::AusEinstellungen(m_setupdat, QuelleVon(m_zugriff)));
    // What the form is to show is read before it lets go of what it shows:
    // a starter that cannot be read (deleted at another desk meanwhile, a
    // row the database does not give) leaves the form as it was, so that
    // its save never writes the input over another starter.
    const bool laden = bearbeiten || startnr != kNeu;
    // laden is true for editing and for copies, e.g. Duplizieren passing startnr "17" with
    // bearbeiten false. A startnr that is not a number turns into 0 through toInt.
    std::optional<TStarterDaten> starter;
    QStringList klassen;
    QStringList waffen;
    try {
        klassen = m_anmeldung.Klassen();
        waffen = waffenliste();
        if (laden)
            starter = m_anmeldung.Laden(startnr.trimmed().toInt());
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return false;
    }
    if (laden && !starter) {
        m_dialoge.MessageDlg(QStringLiteral("Keine Startnummer für Übernahme gefunden!"), MsgType::Error, mbOK);
        return false;
    }

    LabelPass->setText(QuelleVon(m_zugriff).MitgliedsnummerModus ? QStringLiteral("Mgl.-Nr:") : QStringLiteral("Ausweisnr.:"));
    // Until it is cleared at the end, the setText calls below neither ask through aenderung nor
    // run the club and class handlers.
    m_loading = true;
    bool ok = true;
    try {
        Edit1->setEnabled(IstJ(m_setupdat.VereinsMeisterschaft));
        EditSchema->setVisible(IstJ(m_setupdat.SchemaEingabe));
        EditSchema->setEnabled(IstJ(m_setupdat.SchemaEingabe));
        LabelSchema->setVisible(IstJ(m_setupdat.SchemaEingabe));
        // Unchecking fires toggled, so schalter unlocks both championship class lists before they
        // are refilled.
        RxSwitch1->setChecked(false);
        RxSwitch2->setChecked(false);
        ClearInputs();
        // Focus moving here during loading runs no leave check, since those handlers return while
        // m_loading is set.
        EditName->setFocus();
        fillClassLists(klassen);
        fillWeaponList(waffen);
        Waehle(ComboWaffe, waffe);
        // m_saved decides in Daten whether the start number is kept or sent as 0.
        m_saved = bearbeiten;
        m_passless = passlos;
        m_gespeichert.reset();
        // Set before the starter is shown, so a loaded LKZ replaces this default (the member
        // database writes D).
        EditLKZ->setText(m_setupdat.LaenderkennzeichenVorgabe);
        if (bearbeiten) {
            // starter is set here, since laden is true whenever bearbeiten is.
            uebernehmen(*starter);
            SetModified(false);
            EditName->setFocus();
        } else {
            SetModified(true);
            if (starter) {
                uebernehmen(*starter);
                // The copy is tied to no stored starter: schalter no longer takes classes from it,
                // and the wanted weapon replaces the source's. The start number becomes NEU below
                // and Gau participation N.
                m_gespeichert.reset();
                Waehle(ComboWaffe, waffe);
                EditName->setFocus();
            } else if (!passlos && !passnr.isEmpty()) {
                // A found member sends the user to the club number to confirm it. When
                // SucheFehlgeschlagen reports true, the not-found message is left out.
                if (LoadFromMemberDatabase(passnr))
                    EditVnr->setFocus();
                else if (!m_zugriff || !m_zugriff->SucheFehlgeschlagen())
                    m_dialoge.MessageDlg(TAnmeldung::NichtGefunden(QuelleVon(m_zugriff).PassnummerBezeichnung, passnr), MsgType::Information, mbOK);
            }
            EditStartnr->setText(kNeu);
            Edit2->setText(QStringLiteral("N"));
        }
    } catch (const db::TDatenbankFehler &f) {
        // Half shown, the input belongs to no stored starter: the form becomes
        // an empty new registration, whose save cannot write over anyone.
        ClearInputs();
        // With m_saved false and NEU shown, the next save creates a new starter.
        m_saved = false;
        m_gespeichert.reset();
        EditStartnr->setText(kNeu);
        SetModified(false);
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        ok = false;
    }
    // The value on entry of the input that has the focus now; the input of
    // an earlier registration is not left by the user.
    m_entryValue = EditName->text();
    // Usually EditName, focused above; eintrittMerken then records the entry value from the input
    // actually focused.
    m_feld = focusWidget();
    if (m_feld)
        eintrittMerken(m_feld);
    // Cleared before SetGaums, so a Gau participation forced to N by it also clears the Gau number
    // and hides the group.
    m_loading = false;
    // Enables or disables Gau participation for the club number now shown.
    SetGaums(EditVnr->text(), Edit2->text());
    return ok;
}

// Writes a stored starter into the inputs. It is called only through uebernehmen, with m_loading
// set, so J in Edit1 or Edit2 shows the group without overwriting the stored championship number
// with the club number.
void TFormStarteredt::zeigen(const TStarterDaten &d)
{
    EditStartnr->setText(QString::number(d.Startnr));
    EditPass->setText(d.Passnr);
    Waehle(ComboWaffe, d.Waffe);
    EditName->setText(d.Nachname);
    EditVorn->setText(d.Vorname);
    EditLKZ->setText(d.LKZ);
    EditPlz->setText(d.Plz);
    EditOrt->setText(d.Ort);
    EditAnsch->setText(d.Strasse);
    EditGeb->setText(GermanDate(d.Geburtsdatum));
    Waehle(ComboBox1, d.Geschlecht);
    Waehle(ComboKlasse, d.Klasse);
    EditVnr->setText(d.Vereinsnr);
    // Club names are looked up again rather than stored; an empty number gets an empty name.
    EditVName->setText(d.Vereinsnr.isEmpty() ? QString() : m_vereine.ClubName(d.Vereinsnr));
    EditSchema->setText(d.Schema);
    EditBlz->setText(d.Blz);
    EditKonto->setText(d.Kontonr);
    EditIban->setText(d.Iban);
    EditBIC->setText(d.Bic);
    if (!d.VerMsVnr.isEmpty()) {
        Edit1->setText(QStringLiteral("J"));
        EditVMsVnr->setText(d.VerMsVnr);
        VMsName->setText(m_vereine.ClubName(d.VerMsVnr));
        Waehle(CBKlVMs, d.KlVerein);
        // A stored class S means open class: checking the switch selects S and locks the list
        // through schalter.
        RxSwitch1->setChecked(d.KlVerein == QStringLiteral("S"));
    } else {
        Edit1->setText(QStringLiteral("N"));
    }
    if (!d.GauMsVnr.isEmpty()) {
        Edit2->setText(QStringLiteral("J"));
        EditGauMsVnr->setText(d.GauMsVnr);
        GauMsName->setText(m_vereine.ClubName(d.GauMsVnr));
        Waehle(CBKlGMs, d.KlGau);
        RxSwitch2->setChecked(d.KlGau == QStringLiteral("S"));
    } else {
        Edit2->setText(QStringLiteral("N"));
    }
}

// Loads a starter into the current form without the reset of PrepareRegistration; m_saved and the
// modified mark stay as they are. Returns false, with a message, on a database error or an unknown
// number.
bool TFormStarteredt::LoadStarter(int startnr)
{
    std::optional<TStarterDaten> d;
    try {
        d = m_anmeldung.Laden(startnr);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return false;
    }
    if (!d) {
        m_dialoge.MessageDlg(QStringLiteral("Keine Startnummer für Übernahme gefunden!"), MsgType::Error, mbOK);
        return false;
    }
    uebernehmen(*d);
    return true;
}

void TFormStarteredt::uebernehmen(const TStarterDaten &d)
{
    // A pass number starting with F counts like no pass, the same test as in vereinsnrVerlassen;
    // any other non-empty pass number makes the registration one with a pass.
    if (!d.Passnr.isEmpty() && !d.Passnr.startsWith(u'F', Qt::CaseInsensitive))
        m_passless = false;
    // Saved and restored rather than cleared, so a call inside PrepareRegistration leaves its
    // loading state set.
    const bool alt = m_loading;
    m_loading = true;
    // The stored values are kept for schalter's class lookup.
    m_gespeichert = d;
    zeigen(d);
    m_loading = alt;
}

// Fills the personal, bank, club and class inputs from the member found for passnr. Returns false
// without member access or when no member is found; the caller reports that.
bool TFormStarteredt::LoadFromMemberDatabase(const QString &passnr)
{
    if (!m_zugriff)
        return false;
    const auto m = m_zugriff->MitgliedSuchen(passnr, QString());
    if (!m)
        return false;
    const bool alt = m_loading;
    m_loading = true;
    EditPass->setText(m->Passnr);
    // Cut to the maximum lengths given to the inputs in aufbauen.
    EditName->setText(m->Nachname.left(30));
    EditVorn->setText(m->Vorname.left(20));
    EditPlz->setText(m->Plz);
    EditOrt->setText(m->Ort);
    EditAnsch->setText(m->Strasse);
    EditBlz->setText(m->Blz);
    EditKonto->setText(m->Kontonr);
    EditLKZ->setText(QStringLiteral("D"));
    QString verein;
    // In member-number mode the club is the own club number from the settings, with a hint when it
    // is empty; otherwise it is the member's club, formatted.
    if (QuelleVon(m_zugriff).MitgliedsnummerModus) {
        verein = m_setupdat.EigeneVereinsnr;
        if (verein.isEmpty())
            m_dialoge.MessageDlg(QStringLiteral("Sie haben keinen Vorgabewert für die Vereinsnummer hinterlegt. Sie können dies "
                                      "im Anmeldungs-Setup tun!"),
                       MsgType::Information, mbOK);
    } else {
        verein = FormatClubNumber(m->Vereinsnr);
    }
    EditVnr->setText(verein);
    const QString name = verein.isEmpty() ? QString() : m_vereine.ClubName(verein);
    EditVName->setText(name);
    EditGeb->setText(GermanDate(m->Geburtsdatum));
    // 1 selects M and 0 selects W; any other value leaves the sex box as it was.
    if (m->Geschlecht == 1)
        Waehle(ComboBox1, QStringLiteral("M"));
    else if (m->Geschlecht == 0)
        Waehle(ComboBox1, QStringLiteral("W"));
    // A class is computed only with a sex and a class function set; a non-empty result is selected
    // in all three class lists, an empty one leaves them.
    if (ComboBox1->currentIndex() >= 0 && m_klasse) {
        const QString klasse = m_klasse(m->Geburtsdatum, ComboBox1->currentText());
        if (!klasse.isEmpty()) {
            for (QComboBox *c : {ComboKlasse, CBKlVMs, CBKlGMs})
                Waehle(c, klasse);
        }
    }
    // Both championship numbers start as the club number.
    EditVMsVnr->setText(verein);
    VMsName->setText(name);
    EditGauMsVnr->setText(verein);
    GauMsName->setText(name);
    m_loading = alt;
    return true;
}

// Reads the inputs into a TStarterDaten for saving. Unselected combo boxes (index -1) give empty
// strings.
TStarterDaten TFormStarteredt::Daten() const
{
    TStarterDaten d;
    // 0 for a registration not yet stored.
    d.Startnr = m_saved ? EditStartnr->text().toInt() : 0;
    d.Passlos = m_passless;
    d.Passnr = EditPass->text().trimmed();
    d.Waffe = ComboWaffe->currentText();
    d.Nachname = EditName->text();
    d.Vorname = EditVorn->text();
    d.LKZ = EditLKZ->text();
    d.Plz = EditPlz->text();
    d.Ort = EditOrt->text();
    d.Strasse = EditAnsch->text();
    const QString geb = EditGeb->text();
    // A text with no digit counts as no birth date given, whatever separators it holds.
    d.GeburtsdatumZiffern = std::any_of(geb.begin(), geb.end(), [](QChar c) { return c.isDigit(); });
    if (d.GeburtsdatumZiffern) {
        // A date that does not parse leaves Geburtsdatum unset, while GeburtsdatumZiffern still
        // records that something was typed.
        if (const auto datum = ParseGermanDate(geb.trimmed()))
            d.Geburtsdatum = *datum;
    }
    d.Geschlecht = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText().toUpper() : QString();
    d.Klasse = ComboKlasse->currentIndex() >= 0 ? ComboKlasse->currentText() : QString();
    d.Vereinsnr = EditVnr->text().trimmed();
    if (!d.Vereinsnr.isEmpty())
        d.Vereinsnr = TVereine::Sechsstellig(d.Vereinsnr);
    // A participation input that is both hidden and disabled counts as N.
    d.TeilnahmeVerein = Edit1->isVisible() || Edit1->isEnabled() ? Edit1->text() : QStringLiteral("N");
    d.VerMsVnr = EditVMsVnr->text().trimmed();
    d.OffenVerein = RxSwitch1->isChecked();
    d.KlVerein = CBKlVMs->currentIndex() >= 0 ? CBKlVMs->currentText() : QString();
    d.TeilnahmeGau = Edit2->text();
    d.GauMsVnr = EditGauMsVnr->text().trimmed();
    d.OffenGau = RxSwitch2->isChecked();
    d.KlGau = CBKlGMs->currentIndex() >= 0 ? CBKlGMs->currentText() : QString();
    d.Schema = EditSchema->text();
    d.Blz = EditBlz->text();
    d.Kontonr = EditKonto->text();
    d.Iban = EditIban->text();
    d.Bic = EditBIC->text();
    return d;
}

// Moves the focus to the input a failed save names; a hidden input and Keins leave the focus where
// it is.
void TFormStarteredt::feldFokussieren(TFeld feld)
{
    QWidget *ziel = nullptr;
    switch (feld) {
    case TFeld::Nachname: ziel = EditName; break;
    case TFeld::Geburtsdatum: ziel = EditGeb; break;
    case TFeld::Geschlecht: ziel = ComboBox1; break;
    case TFeld::Vereinsnr: ziel = EditVnr; break;
    case TFeld::TeilnahmeVerein: ziel = Edit1; break;
    case TFeld::TeilnahmeGau: ziel = Edit2; break;
    case TFeld::GauMsVnr: ziel = EditGauMsVnr; break;
    case TFeld::Schema: ziel = EditSchema; break;
    case TFeld::Waffe: ziel = ComboWaffe; break;
    case TFeld::Keins: break;
    }
    if (ziel && ziel->isVisible())
        ziel->setFocus();
}

bool TFormStarteredt::SaveStarter()
{
    // F2 (or the button) saves with the user still in an input: what leaving
    // it does (the club number made six digits with the championship numbers
    // following it, the class) comes first; leaving it later does not do it
    // again.
    if (QWidget *f = m_feld) {
        // m_entryValue is then set to the value after leaving, so a later leave sees no change;
        // vereinsnrVerlassen, for one, checks the member only when the number differs from it.
        eingabeVerlassen(f);
        if (auto *e = qobject_cast<QLineEdit *>(f))
            m_entryValue = e->text();
        else if (auto *c = qobject_cast<QComboBox *>(f))
            m_entryValue = c->currentText();
    }
    // Rules are rebuilt here too, so a setting changed while the form was open applies to this
    // save.
    m_anmeldung.SetRegeln(TAnmeldeRegeln::AusEinstellungen(m_setupdat, QuelleVon(m_zugriff)));
    TStarterDaten d = Daten();
    TFeld feld = TFeld::Keins;
    bool ok = false;
    try {
        // On failure Speichern names the input at fault in feld, which then gets the focus.
        ok = m_anmeldung.Speichern(d, &feld);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return false;
    }
    if (!ok) {
        feldFokussieren(feld);
        return false;
    }
    const bool alt = m_loading;
    m_loading = true;
    // Shows d.Startnr and d.Passnr as they stand after Speichern, under m_loading so no handler
    // reacts.
    EditStartnr->setText(QString::number(d.Startnr));
    EditPass->setText(d.Passnr);
    m_loading = alt;
    m_saved = true;
    // Re-reads the stored starter so schalter takes its classes from what was saved.
    m_gespeichert = m_anmeldung.Laden(d.Startnr);
    SetModified(false);
    // Prints only when printing is set up and the option is checked, which it is by default.
    if (m_drucken && ActSofortDrucken->isChecked())
        Drucken();
    return true;
}

void TFormStarteredt::Duplizieren()
{
    // Duplizieren asks for saved input first, so the copy is made from stored data.
    if (m_setupdat.StartnummernModus != 1)
        return;
    if (!EingabenGespeichert())
        return;
    const auto aktiv = m_anmeldung.AktiveWaffen();
    QString andere;
    // andere ends as the last active weapon that differs from the current one. With LG current and
    // LG and LP active, it is LP.
    for (const auto &[abk, bez] : aktiv) {
        if (abk.compare(ComboWaffe->currentText(), Qt::CaseInsensitive) != 0)
            andere = abk;
    }
    const QString startnr = EditStartnr->text();
    const QString passnr = EditPass->text();
    // Exactly two weapons make the choice without asking; otherwise the weapon comes from
    // WaffeWaehlen, if set. The current start number is passed so PrepareRegistration copies that
    // starter into a new registration.
    if (aktiv.size() == 2) {
        if (!PrepareRegistration(false, m_passless, passnr, startnr, andere))
            return;
        m_dialoge.MessageDlg(QStringLiteral("Starter mit Waffe  \"") + andere + QStringLiteral("\"  dupliziert"),
                   MsgType::Information, mbOK);
    } else if (WaffeWaehlen) {
        if (const auto waffe = WaffeWaehlen())
            PrepareRegistration(false, m_passless, passnr, startnr, *waffe);
    }
}

// True when nothing is unsaved; otherwise shows a hint and returns false.
bool TFormStarteredt::EingabenGespeichert()
{
    if (!m_modified)
        return true;
    m_dialoge.MessageDlg(QStringLiteral("Bitte Eingaben erst speichern!"), MsgType::Information, mbOK);
    return false;
}

// The chooser gets the current start number text and returns the chosen number, or nothing; the
// action and its panel button are shown only while one is set.
void TFormStarteredt::SetStarterAuswahl(std::function<std::optional<int>(const QString &)> auswahl)
{
    m_starterAuswahl = std::move(auswahl);
    ActTeilnehmer->setVisible(bool(m_starterAuswahl));
    BtnFestTeilnehmer->setVisible(bool(m_starterAuswahl));
}

// The print function gets a start number; the action, the panel button and the options menu are
// shown only while one is set.
void TFormStarteredt::SetDrucken(std::function<void(int)> drucken)
{
    m_drucken = std::move(drucken);
    const bool an = static_cast<bool>(m_drucken);
    ActDrucken->setVisible(an);
    BtnFestDrucken->setVisible(an);
    m_optionen->menuAction()->setVisible(an);
}

void TFormStarteredt::Drucken()
{
    if (!m_drucken)
        return;
    // Printing asks for saved input first, so the stored data is printed.
    if (!EingabenGespeichert())
        return;
    // Only a stored starter has documents to print.
    if (const auto nr = ParseInteger(EditStartnr->text().trimmed()); nr && *nr > 0)
        m_drucken(*nr);
}

// Opens the starter picked with the chooser for editing.
void TFormStarteredt::Teilnehmerverwaltung()
{
    if (!m_starterAuswahl)
        return;
    // Loading the chosen starter would drop what was typed.
    if (!EingabenGespeichert())
        return;
    if (const auto nr = m_starterAuswahl(EditStartnr->text()))
        PrepareRegistration(true, m_passless, QString(), QString::number(*nr), QString());
}

// After confirming, it re-reads the member data for the pass number shown; passless registrations
// and an empty pass number change nothing.
void TFormStarteredt::PassNeuLesen()
{
    if (m_dialoge.MessageDlg(QStringLiteral("Wollen Sie wirklich die persönlichen Daten neu aus der Passverwaltung übernehmen?"),
                   MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
        return;
    const QString passnr = EditPass->text().trimmed();
    if (m_passless || passnr.isEmpty())
        return;
    if (!LoadFromMemberDatabase(passnr)) {
        if (!m_zugriff || !m_zugriff->SucheFehlgeschlagen())
            m_dialoge.MessageDlg(TAnmeldung::NichtGefunden(QuelleVon(m_zugriff).PassnummerBezeichnung, passnr), MsgType::Information, mbOK);
    } else {
        // The data was written under m_loading, which aenderung does not see, so the form is
        // marked unsaved here.
        SetModified(true);
    }
}

void TFormStarteredt::Verwerfen()
{
    if (m_dialoge.MessageDlg(QStringLiteral("Wirklich alle Eingaben verwerfen?"), MsgType::Warning, mbYes | mbNo) ==
        MsgResult::Yes)
        RevertInputs();
}

// A stored starter is loaded again from the database; a new registration is cleared and OnNeu asks
// for the next shooter.
void TFormStarteredt::RevertInputs()
{
    m_loading = true;
    // NEU or an empty number means nothing is stored to go back to.
    if (EditStartnr->text() != kNeu && !EditStartnr->text().isEmpty()) {
        PrepareRegistration(true, m_passless, QString(), EditStartnr->text(), QString());
    } else {
        ClearInputs();
        SetModified(false);
        // Cleared before OnNeu, so the next registration starts outside loading state.
        m_loading = false;
        if (OnNeu)
            OnNeu();
    }
    m_loading = false;
}

void TFormStarteredt::Schliessen()
{
    // close() returns false when closeEvent ignored the event; only an actual close goes on to
    // OnNeu.
    if (close() && OnNeu)
        OnNeu();
}

void TFormStarteredt::closeEvent(QCloseEvent *event)
{
    // Closing with unsaved input asks first; a yes clears the mark before the event is accepted.
    if (m_modified) {
        if (m_dialoge.MessageDlg(QStringLiteral("Formular ohne Speichern verlassen?"), MsgType::Warning, mbYes | mbNo) !=
            MsgResult::Yes) {
            event->ignore();
            return;
        }
        SetModified(false);
    }
    event->accept();
}

// Runs before the first change to a stored record and asks whether to change it; a no puts the
// stored data back through RevertInputs. New registrations are marked modified from the start, so
// they are never asked, and loading never asks.
void TFormStarteredt::aenderung()
{
    if (m_loading || m_modified)
        return;
    if (m_dialoge.MessageDlg(QStringLiteral("Achtung! Sie sind dabei, den gespeicherten Satz zu verändern! Wirklich ändern?"),
                   MsgType::Warning, mbYes | mbNo) == MsgResult::Yes)
        SetModified(true);
    else
        RevertInputs();
}

// Gau participation is possible only with the setting GauMeisterschaft at J and a club number
// GauVereinZulaessig accepts; otherwise it is N and locked. A locked input that opens again starts
// at N rather than an earlier J.
void TFormStarteredt::SetGaums(const QString &vereinsnr, const QString &text)
{
    const bool moeglich = IstJ(m_setupdat.GauMeisterschaft) && TAnmeldung::GauVereinZulaessig(vereinsnr);
    if (!moeglich) {
        Edit2->setText(QStringLiteral("N"));
        Edit2->setEnabled(false);
        return;
    }
    if (Edit2->isEnabled()) {
        if (Edit2->text() != text)
            Edit2->setText(text);
    } else {
        Edit2->setText(QStringLiteral("N"));
    }
    Edit2->setEnabled(true);
}

// Club names and championship numbers follow a typed club number only once it has exactly six
// characters; shorter numbers are handled when the input is left.
void TFormStarteredt::vereinsnrGeaendert()
{
    if (m_loading)
        return;
    aenderung();
    const QString nr = EditVnr->text();
    if (nr.size() == 6) {
        EditVName->setText(m_vereine.ClubName(nr));
        EditVMsVnr->setText(nr);
        VMsName->setText(EditVName->text());
        SetGaums(nr, Edit2->text());
        if (Edit2->isEnabled()) {
            EditGauMsVnr->setText(nr);
            GauMsName->setText(EditVName->text());
        }
    }
}

// Pads the club number, checks the member's start right for it, and copies it to the championship
// numbers.
void TFormStarteredt::vereinsnrVerlassen()
{
    if (m_loading || EditVnr->text().trimmed().isEmpty())
        return;
    const QString nr = TVereine::Sechsstellig(EditVnr->text());
    if (nr != EditVnr->text()) {
        EditVnr->setText(nr);
        EditVName->setText(m_vereine.ClubName(nr));
    }
    const QString passnr = EditPass->text().trimmed();
    // The member check runs only with member access, a pass number that does not start with F, and
    // a club number that differs from the one on entry.
    if (m_zugriff && !passnr.isEmpty() && !passnr.startsWith(u'F', Qt::CaseInsensitive) && nr != m_entryValue &&
        !m_zugriff->MitgliedSuchen(passnr, nr)) {
        // A look-up that could not be done (the member database in use) has
        // said so: no unchecked club is taken, the number goes back to what
        // it was, and leaving the field again tries again.
        if (m_zugriff->SucheFehlgeschlagen() ||
            m_dialoge.MessageDlg(QStringLiteral("Schütze nicht startberechtigt für diesen Verein! Trotzdem übernehmen?"),
                       MsgType::Warning, mbYes | mbNo) != MsgResult::Yes) {
            // The club number goes back to its value on entry, together with its name.
            EditVnr->setText(m_entryValue);
            EditVName->setText(m_entryValue.isEmpty() ? QString() : m_vereine.ClubName(m_entryValue));
            return;
        }
    }
    // Participation may change through SetGaums, so the Gau number is copied only if it stays
    // enabled.
    EditVMsVnr->setText(EditVnr->text());
    VMsName->setText(EditVName->text());
    SetGaums(EditVnr->text(), Edit2->text());
    if (Edit2->isEnabled()) {
        EditGauMsVnr->setText(EditVnr->text());
        GauMsName->setText(EditVName->text());
    }
}

// A six-character number is looked up after padding, others as typed; an empty input clears the
// name.
void TFormStarteredt::vereinsMsGeaendert()
{
    if (m_loading)
        return;
    aenderung();
    const QString nr = EditVMsVnr->text();
    if (nr.size() == 6)
        VMsName->setText(m_vereine.ClubName(TVereine::Sechsstellig(nr)));
    else if (!nr.isEmpty())
        VMsName->setText(m_vereine.ClubName(nr));
    else
        VMsName->clear();
}

// A six-character Gau number that is not allowed shows a message and goes back to its value on
// entry; shorter numbers change nothing yet.
void TFormStarteredt::gauMsGeaendert()
{
    if (m_loading)
        return;
    aenderung();
    const QString nr = EditGauMsVnr->text();
    if (nr.isEmpty()) {
        GauMsName->clear();
    } else if (nr.size() == 6) {
        if (!TAnmeldung::GauVereinZulaessig(nr)) {
            m_dialoge.MessageDlg(TAnmeldung::GauVereinFehler(), MsgType::Information, mbOK);
            EditGauMsVnr->setText(m_entryValue);
            return;
        }
        GauMsName->setText(m_vereine.ClubName(nr));
    }
}

// Pads the Gau number on leaving; it acts only on exactly six characters. A number that is not
// allowed sends the user back into the input.
void TFormStarteredt::gauMsVerlassen()
{
    const QString nr = EditGauMsVnr->text();
    if (m_loading || nr.size() != 6)
        return;
    EditGauMsVnr->setText(TVereine::Sechsstellig(nr));
    // Checks the text read before padding.
    if (!TAnmeldung::GauVereinZulaessig(nr)) {
        m_dialoge.MessageDlg(TAnmeldung::GauVereinFehler(), MsgType::Information, mbOK);
        EditGauMsVnr->setFocus();
    }
}

void TFormStarteredt::teilnahmeVereinGeaendert()
{
    // J shows the group and, outside loading, copies the club number and starts bound to the
    // person's class; N hides the group and clears it; an empty input changes nothing.
    if (IstJ(Edit1->text())) {
        GroupBox1->show();
        GroupBox1->setEnabled(true);
        if (!m_loading) {
            EditVMsVnr->setText(EditVnr->text());
            VMsName->setText(EditVName->text());
            RxSwitch1->setChecked(false);
            // Called directly, since setChecked(false) on an unchecked box emits no toggled.
            schalter(RxSwitch1, CBKlVMs, false);
        }
    } else if (Edit1->text().trimmed().toUpper() == QStringLiteral("N")) {
        GroupBox1->hide();
        GroupBox1->setEnabled(false);
        EditVMsVnr->clear();
        VMsName->clear();
    }
}

void TFormStarteredt::teilnahmeGauGeaendert()
{
    // The same rules for the Gau group.
    if (IstJ(Edit2->text())) {
        GroupBox2->show();
        GroupBox2->setEnabled(true);
        if (!m_loading) {
            EditGauMsVnr->setText(EditVnr->text());
            GauMsName->setText(EditVName->text());
            RxSwitch2->setChecked(false);
            // As above, called directly because an unchecked box emits no toggled.
            schalter(RxSwitch2, CBKlGMs, true);
        }
    } else if (Edit2->text().trimmed().toUpper() == QStringLiteral("N")) {
        GroupBox2->hide();
        GroupBox2->setEnabled(false);
        EditGauMsVnr->clear();
        GauMsName->clear();
    }
}

// Checked means open class: S is selected and the list locked. Unchecked selects the stored class
// unless it is empty or S, else the person's class; a stored S turns into ComboKlasse's class, for
// instance.
void TFormStarteredt::schalter(QCheckBox *s, QComboBox *liste, bool gau)
{
    if (s->isChecked()) {
        s->setText(QStringLiteral("Offene Klasse"));
        Waehle(liste, QStringLiteral("S"));
        liste->setEnabled(false);
        return;
    }
    liste->setEnabled(true);
    const QString gespeichert = m_gespeichert ? (gau ? m_gespeichert->KlGau : m_gespeichert->KlVerein) : QString();
    if (!gespeichert.isEmpty() && gespeichert != QStringLiteral("S"))
        Waehle(liste, gespeichert);
    else
        Waehle(liste, ComboKlasse->currentText());
    s->setText(QStringLiteral("Klassengebunden: ") + liste->currentText());
}

void TFormStarteredt::klasseNeuBerechnen()
{
    // Needs a class function, a date that parses and a chosen sex; otherwise nothing changes.
    if (m_loading || !m_klasse)
        return;
    const auto datum = ParseGermanDate(EditGeb->text().trimmed());
    if (!datum || ComboBox1->currentIndex() < 0)
        return;
    const QString klasse = m_klasse(*datum, ComboBox1->currentText());
    if (klasse.isEmpty())
        return;
    // An empty class takes the computed one without asking; a different one (compared ignoring
    // case) is replaced only on yes. Only ComboKlasse is set here, not the championship lists.
    if (ComboKlasse->currentIndex() < 0) {
        Waehle(ComboKlasse, klasse);
    } else if (ComboKlasse->currentText().compare(klasse, Qt::CaseInsensitive) != 0) {
        if (m_dialoge.MessageDlg(QStringLiteral("Klasse neu berechnen?"), MsgType::Information, mbYes | mbNo) == MsgResult::Yes) {
            Waehle(ComboKlasse, klasse);
            aenderung();
        }
    }
}

// Lets the user pick a club for one of the three club-number inputs through VereinWaehlen.
void TFormStarteredt::pickClub(QLineEdit *ziel)
{
    if (!VereinWaehlen)
        return;
    // Makes ziel the current input first, so the input left runs its leave check, and records
    // ziel's value to restore.
    feldWechseln(ziel);
    m_entryValue = ziel->text();
    // OK on an empty list chooses no club: the input keeps its number.
    if (const auto nr = VereinWaehlen(); nr && !nr->trimmed().isEmpty()) {
        // setText does not fire textEdited, so the matching change handler is called by hand.
        ziel->setText(*nr);
        if (ziel == EditVnr)
            vereinsnrGeaendert();
        else if (ziel == EditVMsVnr)
            vereinsMsGeaendert();
        else
            gauMsGeaendert();
    } else {
        // A cancelled or empty choice puts back the number from before the picker.
        ziel->setText(m_entryValue);
    }
    ziel->setFocus();
}

void TFormStarteredt::bankAuswahl()
{
    // A modal bank-code dialog on a fresh connection; only a positive code is taken over.
    TFBLZ dialog(m_verbindung(), m_dialoge, this);
    dialog.exec();
    if (dialog.AktuelleBlz() > 0) {
        EditBlz->setText(QString::number(dialog.AktuelleBlz()));
        // setText does not reach aenderung through textEdited, so it is called here.
        aenderung();
    }
}

// An error leaves every input unchanged; otherwise the BIC is always set.
void TFormStarteredt::ibanBerechnen()
{
    const TBankdatenBerechnung b =
        m_anmeldung.IbanBerechnen(EditBlz->text().trimmed(), EditKonto->text().trimmed());
    if (!b.Fehler.isEmpty()) {
        m_dialoge.MessageDlg(b.Fehler, MsgType::Error, mbOK);
        return;
    }
    EditBIC->setText(b.Bic);
    // A typed IBAN is replaced only with the user's word.
    const QString eingegeben = IbanKompakt(EditIban->text());
    bool ersetzen = eingegeben.isEmpty() || eingegeben == b.Vorschlag.IBAN;
    if (!ersetzen) {
        QString frage = QStringLiteral("Die eingegebene IBAN %1 durch die berechnete IBAN %2 ersetzen?")
                            .arg(EditIban->text().trimmed(), b.Vorschlag.IBAN);
        if (b.Vorschlag.PruefungNoetig)
            frage += QStringLiteral("\n\n") + b.Vorschlag.Hinweis;
        ersetzen = m_dialoge.MessageDlg(frage, MsgType::Confirmation, mbYes | mbNo) == MsgResult::Yes;
    }
    if (ersetzen) {
        EditIban->setText(b.Vorschlag.IBAN);
        // Remembers a computed IBAN that needs checking, so ibanFaerben marks it.
        m_ibanPruefen = b.Vorschlag.PruefungNoetig ? b.Vorschlag.IBAN : QString();
        ibanFaerben();
        // (A replaced IBAN's question named the check already.)
        const bool gefragt = !eingegeben.isEmpty() && eingegeben != b.Vorschlag.IBAN;
        // A hint that needs checking is shown here only if no replace question has already named
        // it.
        if (b.Vorschlag.PruefungNoetig && !gefragt)
            m_dialoge.MessageDlg(b.Vorschlag.Hinweis, MsgType::Warning, mbOK);
    }
    // Runs even when the IBAN is kept, since the BIC may have changed.
    aenderung();
}

void TFormStarteredt::ibanFaerben()
{
    const QString iban = IbanKompakt(EditIban->text());
    // A computed IBAN that needs a check is marked until it is changed.
    const bool pruefen = !m_ibanPruefen.isEmpty() && iban == m_ibanPruefen;
    // An invalid non-empty IBAN is red before anything else; an unchanged computed IBAN that needs
    // checking is yellow; all others are white.
    EditIban->setToolTip(pruefen ? QStringLiteral("Berechnete IBAN: bitte beim Teilnehmer überprüfen") : QString());
    EditIban->setStyleSheet(!iban.isEmpty() && !CheckIban(iban) ? QStringLiteral("background: #ff8080")
                            : pruefen                           ? QStringLiteral("background: #ffff80")
                                                                : QStringLiteral("background: white"));
}

// Only the club number, the Gau number, the birth date and the sex have work to do on leaving.
void TFormStarteredt::eingabeVerlassen(QWidget *w)
{
    if (w == EditVnr)
        vereinsnrVerlassen();
    else if (w == EditGauMsVnr)
        gauMsVerlassen();
    else if (w == EditGeb || w == ComboBox1)
        klasseNeuBerechnen();
}

// m_feld is set before the leave check runs, so focus changes that the check causes (message
// boxes, setFocus) do not leave the same input twice.
void TFormStarteredt::feldWechseln(QWidget *neu)
{
    if (neu == m_feld)
        return;
    QWidget *verlassen = m_feld;
    m_feld = neu;
    // Example: leaving a refused Gau number for EditSchema focuses EditGauMsVnr again; the nested
    // call makes it m_feld, so EditSchema's entry is not recorded.
    if (verlassen)
        eingabeVerlassen(verlassen);
    // (Leaving may have sent the user elsewhere, e.g. back into the input.)
    if (neu && m_feld == neu)
        eintrittMerken(neu);
}

void TFormStarteredt::fokusGewechselt(QWidget *neu)
{
    // Focus in another window (dialogs, message boxes) and a lost focus are not changes of input.
    if (!neu || neu->window() != this)
        return;
    feldWechseln(neu);
}

void TFormStarteredt::eintrittMerken(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        m_entryValue = e->text();
    else if (auto *c = qobject_cast<QComboBox *>(w))
        m_entryValue = c->currentText();
    // The date input's cursor starts at its beginning.
    if (w == EditGeb)
        EditGeb->setCursorPosition(0);
}

// Returns the club-number input objekt is, or null, so F3 works only in those inputs.
QLineEdit *TFormStarteredt::vereinsEingabe(QObject *objekt) const
{
    if (objekt == EditVnr)
        return EditVnr;
    if (objekt == EditVMsVnr)
        return EditVMsVnr;
    if (objekt == EditGauMsVnr)
        return EditGauMsVnr;
    return nullptr;
}

bool TFormStarteredt::eventFilter(QObject *objekt, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(objekt);
    if (!w)
        return QMainWindow::eventFilter(objekt, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The form's keys come before the input's own use of them.
        auto *k = static_cast<QKeyEvent *>(event);
        // Only keys that have a form action are listed; F3, Escape, Enter and the arrows are not.
        // Insert is listed with any modifiers, but the key-press branch below acts only on Insert
        // without modifiers.
        if ((k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) || k->key() == Qt::Key_Insert ||
            k->key() == Qt::Key_F2 || k->key() == Qt::Key_F4 || k->key() == Qt::Key_F5 || k->key() == Qt::Key_Print)
            return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // The form's own keys, also where an input would use them itself.
        QAction *formTaste = nullptr;
        // Insert is the form's key only without modifiers, so Shift+Insert still pastes in an
        // input.
        if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier)
            formTaste = ActNeu;
        else if (k->key() == Qt::Key_F2)
            formTaste = ActSpeichern;
        else if (k->key() == Qt::Key_F4)
            formTaste = ActDuplizieren;
        else if (k->key() == Qt::Key_F5)
            formTaste = ActTeilnehmer;
        else if (k->key() == Qt::Key_Print)
            formTaste = ActDrucken;
        else if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            formTaste = ActVerwerfen;
        // The key is used up even when the action is disabled (F4 outside mode 1), so the input
        // never gets it.
        if (formTaste) {
            if (formTaste->isEnabled())
                formTaste->trigger();
            return true;
        }
        if (k->key() == Qt::Key_F3) {
            if (QLineEdit *ziel = vereinsEingabe(w)) {
                pickClub(ziel);
                return true;
            }
        }
        // Ctrl+Enter opens the weapon list; plain Enter moves on below.
        if (w == ComboWaffe && enter && (k->modifiers() & Qt::ControlModifier)) {
            ComboWaffe->showPopup();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Escape puts back the value the input had on entry; among combo boxes only class and
            // weapon take it.
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                e->setText(m_entryValue);
                return true;
            }
            if (w == ComboKlasse || w == ComboWaffe) {
                Waehle(static_cast<QComboBox *>(w), m_entryValue);
                return true;
            }
        }
        // In the sex box the arrow keys choose between W and M, so only Enter moves on.
        const bool nurEnter = (w == ComboBox1);
        if (enter || (!nurEnter && k->key() == Qt::Key_Down)) {
            focusNextChild();
            // If the focus signal has already run, this call returns at once because the widget is
            // m_feld already.
            feldWechseln(focusWidget());
            return true;
        }
        if (!nurEnter && k->key() == Qt::Key_Up) {
            focusPreviousChild();
            feldWechseln(focusWidget());
            return true;
        }
    }
    return QMainWindow::eventFilter(objekt, event);
}

} // namespace orvo
