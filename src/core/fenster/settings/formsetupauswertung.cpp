/*
 * Edits two settings objects held by reference, the TSetupdat and the tSetupdatausw, across six
 * tabs: shot-picture colours, ring reader and serial port, championship, registration, bank
 * details and sorting. ShowTab copies the stored values into the widgets and runs the dialog. The
 * OK button then runs CheckInput, which refuses the first bad field. TakeOver writes the widgets
 * back, saves both objects through SaveSettings and restores the old values when setup.ini could
 * not be written. The window closes only after a successful ini write; the shot-value checkbox is
 * the one field written straight into the settings on each toggle.
 */
#include "core/fenster/settings/formsetupauswertung.h"

#include "platform/german.h"
#include "shared/bank/iban.h"
#include "shared/help.h"
#include "shared/fenster/kirmotoolsfenster.h"
#include "shared/kirmotools.h"
#include "shared/serial/portnames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvo {

// A small coloured box that shows one colour of the settings.
class TColorBox : public QLabel {
public:
    // The fixed 48×20 size keeps every colour box alike; autoFillBackground is what makes the
    // label paint its palette's Window colour, without it the chosen colour would not show.
    explicit TColorBox(QWidget *parent) : QLabel(parent)
    {
        setFixedSize(48, 20);
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
    }
    // The TColor is kept in m_color and Color() returns that copy, so a stored colour goes back
    // into the settings exactly as it came, without a round trip through QColor.
    void SetColor(TColor c)
    {
        m_color = c;
        QPalette p = palette();
        p.setColor(QPalette::Window, ToQColor(c));
        setPalette(p);
    }
    TColor Color() const { return m_color; }

private:
    // Stays 0 until SetColor; FillFromSettings sets every box before the dialog is shown.
    TColor m_color = 0;
};

// The data-path panel: clicking it tells where the path is changed.
class TDatenpfadLabel : public QLabel {
public:
    // Keeps a reference to the dialogs object, which must outlive the label.
    TDatenpfadLabel(IUserDialogs &dialoge, QWidget *parent) : QLabel(parent), m_dialoge(dialoge) {}

protected:
    // Any mouse button gives the same message; the path itself can't be edited in this window and
    // TakeOver never reads it back.
    void mousePressEvent(QMouseEvent *) override
    {
        m_dialoge.ShowMessage(QStringLiteral("Zur Änderung des Datenpfades beenden Sie das Programm und starten Sorvik"));
    }

private:
    IUserDialogs &m_dialoge;
};

namespace {

// Button ids are the positions in `texts`, so checkedId() maps straight onto a stored number: of
// six device texts the fourth gets id 3. With no button checked checkedId() is -1.
QButtonGroup *radioGroup(QWidget *owner, QVBoxLayout *layout, const QStringList &texts)
{
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < texts.size(); ++i) {
        auto *b = new QRadioButton(texts.at(i), owner);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return group;
}

// An id with no button, such as -1 or a stored number past the last button, leaves the group as it
// was.
void check(QButtonGroup *g, int id)
{
    if (QAbstractButton *b = g->button(id))
        b->setChecked(true);
}

// Items are "J" (index 0), "N" (1) and, with withBlank, a blank (2); TakeOver keeps the first
// character of the shown text, so the blank is stored as " ".
QComboBox *jnCombo(QWidget *parent, bool withBlank)
{
    auto *c = new QComboBox(parent);
    c->addItems({QStringLiteral("J"), QStringLiteral("N")});
    if (withBlank)
        c->addItem(QStringLiteral(" "));
    return c;
}

} // namespace

// The page table fixes the tab order, and the Tab value passed to ShowTab as well as the topics
// array in HelpTopic rely on that order.
TFormsetupAuswertung::TFormsetupAuswertung(std::function<QSqlDatabase()> database, TSetupdat &setupdat,
                                           tSetupdatausw &setupdatausw, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_database(std::move(database)), m_setupdat(setupdat),
      m_setupdatausw(setupdatausw), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FormsetupAuswertung"));
    setWindowTitle(QStringLiteral("Grundeinstellungen"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    struct Page { const char *title; const char *name; void (TFormsetupAuswertung::*build)(QWidget *); };
    const Page pages[] = {
        {"Schußbilddruck", "TabSheet2", &TFormsetupAuswertung::buildSchussbild},
        {"Ringlesegeräte", "TabSheet3", &TFormsetupAuswertung::buildRinglesegeraete},
        {"Meisterschaft", "TabSheet4", &TFormsetupAuswertung::buildMeisterschaft},
        {"Anmeldung", "Setupanm", &TFormsetupAuswertung::buildAnmeldung},
        {"Bankverbindung", "TabBank", &TFormsetupAuswertung::buildBank},
        {"Sortiereinstellungen", "TabSheetSort", &TFormsetupAuswertung::buildSortierung},
    };
    for (const Page &p : pages) {
        auto *page = new QWidget(m_tabs);
        // These object names are what CheckInput's findChild looks for to bring a refused field's
        // tab to the front; renaming one breaks that jump.
        page->setObjectName(QString::fromLatin1(p.name));
        (this->*p.build)(page);
        m_tabs->addTab(page, QString::fromUtf8(p.title));
    }
    // All six tabs stay readable side by side; the window grows to them.
    m_tabs->tabBar()->setUsesScrollButtons(false);
    m_tabs->tabBar()->setElideMode(Qt::ElideNone);

    auto *buttons = new QDialogButtonBox(this);
    // The button box's accepted signal is left unconnected, so OK closes the window only through
    // the lambda below, after the checks and the save.
    QPushButton *ok = buttons->addButton(QStringLiteral("&Alles übenehmen"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtnUebernehmen"));
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    QPushButton *help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    // A refused field keeps the window open and nothing is stored.
    connect(ok, &QPushButton::clicked, this, [this] {
        // CheckInput has already shown its message, switched tab and focused the field.
        if (!CheckInput())
            return;
        // TakeOver's result is not used here: a failed write of the event part alone still closes
        // the window, since only the ini result decides.
        TakeOver();
        // A setup.ini that could not be written keeps the window with what
        // was entered, so that OK saves again once there is room.
        if (m_iniGespeichert)
            accept();
    });
    // Abbrechen closes without TakeOver; apart from the shot-value checkbox, nothing of the
    // settings has been changed by then.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The topic is taken from the tab shown at the moment of the click.
    connect(help, &QPushButton::clicked, this, [this] { m_dialoge.ShowHelpTopic(HelpTopic()); });
}

void TFormsetupAuswertung::buildSchussbild(QWidget *page)
{
    auto *form = new QFormLayout(page);
    // `box` is a reference to the member pointer, so each call fills m_spiegel, m_schuss or
    // m_balken10; the click lambdas read those members when clicked, not when connected.
    auto colourRow = [&](const QString &button, TColorBox *&box) {
        auto *row = new QHBoxLayout;
        box = new TColorBox(page);
        auto *b = new QPushButton(button, page);
        row->addWidget(box);
        row->addWidget(b);
        row->addStretch();
        form->addRow(row);
        return b;
    };
    QPushButton *spiegel = colourRow(QStringLiteral("Spiegel"), m_spiegel);
    QPushButton *schuss = colourRow(QStringLiteral("Schussloch"), m_schuss);
    connect(spiegel, &QPushButton::clicked, this, [this] { pickColour(m_spiegel); });
    connect(schuss, &QPushButton::clicked, this, [this] { pickColour(m_schuss); });
    // Values outside 0..100 are clamped by the spin box when FillFromSettings sets them.
    m_strichbreite = new QSpinBox(page);
    m_strichbreite->setRange(0, 100);
    form->addRow(QStringLiteral("Strichbreite:"), m_strichbreite);
    auto *bars = new QHBoxLayout;
    m_balken1 = new TColorBox(page);
    m_balken2 = new TColorBox(page);
    m_balken3 = new TColorBox(page);
    auto *balken = new QPushButton(QStringLiteral("Balken"), page);
    bars->addWidget(m_balken1);
    bars->addWidget(m_balken2);
    bars->addWidget(m_balken3);
    bars->addWidget(balken);
    bars->addStretch();
    form->addRow(bars);
    // One button colours all three bar boxes alike; TakeOver reads only m_balken1, and
    // FillFromSettings paints all three from FarbeBalken.
    connect(balken, &QPushButton::clicked, this, [this] { pickColour(m_balken1, {m_balken2, m_balken3}); });
    QPushButton *zehner = colourRow(QStringLiteral("10er-Balken"), m_balken10);
    connect(zehner, &QPushButton::clicked, this, [this] { pickColour(m_balken10); });
    m_schusswerte = new QCheckBox(QStringLiteral("Schußwerte anzeigen"), page);
    form->addRow(m_schusswerte);
    // The shot-value switch takes effect at once.
    connect(m_schusswerte, &QCheckBox::toggled, this, [this](bool on) {
        // This also runs when FillFromSettings calls setChecked with a value other than the one
        // shown, writing the stored value back; Abbrechen does not undo a toggle.
        m_setupdatausw.SchusswerteZeigen = on;
    });
}

void TFormsetupAuswertung::buildRinglesegeraete(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral(" Ringlesegerät: "), page);
    auto *boxLayout = new QVBoxLayout(box);
    // The ids 0 to 5 are the Geraetetyp values that FillFromSettings checks and TakeOver stores.
    m_geraet = radioGroup(box, boxLayout,
                          {QStringLiteral("Kalvo KR20, KR30, KR40"), QStringLiteral("Kalvo KR30 Univ"),
                           QStringLiteral("Kalvo KR20 Sernr 5000..5302"), QStringLiteral("TQ"),
                           QStringLiteral("RIKA "), QStringLiteral("Kalvo KR40 Vers. vor 1.5.02")});
    layout->addWidget(box);
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(new QLabel(QStringLiteral("Serieller Anschluss:   Com"), page));
    m_port = new QComboBox(page);
    m_port->setObjectName(QStringLiteral("ComboComport"));
    // Editable so that a number or device path not in the list can be typed; with NoInsert, Enter
    // does not add the typed text to the list.
    m_port->setEditable(true);
    // Wide enough for a device path such as /dev/ttyUSB0 or /dev/pts/12;
    // the box takes the width of the row.
    m_port->setMinimumContentsLength(24);
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setToolTip(QStringLiteral("COM-Nummer (1 bis %1) oder Pfad der Schnittstelle, z. B. /dev/ttyUSB0")
                           .arg(kHoechsteComNummer));
    portRow->addWidget(m_port, 1);
    auto *suche = new QPushButton(QStringLiteral("suche"), page);
    suche->setObjectName(QStringLiteral("ButtonSuche"));
    portRow->addWidget(suche);
    layout->addLayout(portRow);
    // The devices present now: named in a message and offered in the box.
    connect(suche, &QPushButton::clicked, this, [this] {
        // The devices are read again at each click; FillPorts rebuilds the list and keeps the text
        // typed so far as the current entry.
        const QStringList geraete = VerfuegbareSchnittstellen();
        FillPorts(geraete, m_port->currentText().trimmed());
        m_dialoge.ShowMessage(SchnittstellenMeldung(geraete, kHoechsteComNummer));
    });
    m_langsam = new QCheckBox(QStringLiteral("Langsame Datenübertragung zu Kalvo-Geräte"), page);
    layout->addWidget(m_langsam);
    auto *note = new QLabel(QStringLiteral("Die Übertragungsgeschwindigkeit muss am Ringlesegerät ebenso eingestellt sein."), page);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *kb = new QGroupBox(QStringLiteral(" Schießart -Kennbuchstabe "), page);
    auto *kbLayout = new QVBoxLayout(kb);
    // Ids 0 and 1 are stored as KennbuchstabenAnzahl id + 1: the "2 Buchstaben" button (id 1)
    // stores 2, and FillFromSettings checks id 2 - 1 = 1 again.
    m_kennbuchstaben = radioGroup(kb, kbLayout,
                                  {QStringLiteral("1 Buchstabe (Groß/Klein)"),
                                   QStringLiteral("2 Buchstaben (nur Großbuchstaben)")});
    layout->addWidget(kb);
    layout->addStretch();
}

void TFormsetupAuswertung::buildMeisterschaft(QWidget *page)
{
    auto *form = new QFormLayout(page);
    m_titel = new QLineEdit(page);
    // The same 80 characters that TakeOver cuts the title to.
    m_titel->setMaxLength(80);
    form->addRow(QStringLiteral("Titel:"), m_titel);
    // Only shows Datenbankdatei; TakeOver never reads this label back.
    m_datenpfad = new TDatenpfadLabel(m_dialoge, page);
    m_datenpfad->setObjectName(QStringLiteral("Datenpfad"));
    m_datenpfad->setFrameShape(QFrame::Panel);
    m_datenpfad->setFrameShadow(QFrame::Sunken);
    form->addRow(QStringLiteral("Datenpfad:"), m_datenpfad);
    auto *exportRow = new QHBoxLayout;
    m_export = new QLineEdit(page);
    auto *browse = new QPushButton(QStringLiteral("…"), page);
    exportRow->addWidget(m_export);
    exportRow->addWidget(browse);
    form->addRow(QStringLiteral("PDF/RTF-Ausgabeordner:"), exportRow);
    // The folder dialog opens at the folder typed; an empty result leaves the field as it is.
    connect(browse, &QPushButton::clicked, this, [this] {
        FileRequest anfrage;
        anfrage.caption = QStringLiteral("Ausgabeordner");
        anfrage.folder = m_export->text();
        const QString dir = m_dialoge.FolderName(anfrage).value_or(QString());
        if (!dir.isEmpty())
            m_export->setText(dir);
    });
    auto *box = new QGroupBox(QStringLiteral("Bei Regelverstöße "), page);
    auto *boxLayout = new QVBoxLayout(box);
    // Id 0 ("nur warnen") or 1 ("ablehnen") becomes Restriktionsstufe.
    m_restriktion = radioGroup(box, boxLayout, {QStringLiteral("nur warnen"), QStringLiteral("ablehnen")});
    form->addRow(box);
}

void TFormsetupAuswertung::buildAnmeldung(QWidget *page)
{
    auto *form = new QFormLayout(page);
    // Only the booklet default gets the blank third choice; the two championship boxes allow J or
    // N only.
    m_ergHeft = jnCombo(page, true);
    m_vms = jnCombo(page, false);
    m_gms = jnCombo(page, false);
    form->addRow(QStringLiteral("Ergebnisheft-Vorgabewert:"), m_ergHeft);
    form->addRow(QStringLiteral("Vereinsmeisterschaft aktiv:"), m_vms);
    form->addRow(QStringLiteral("Gaumeisterschaft aktiv:"), m_gms);
    m_startnrModus = new QComboBox(page);
    m_startnrModus->addItems({QStringLiteral("Eine Startnummer pro Schütze für alle Waffen"),
                              QStringLiteral("Eine Startnummer je Schütze und je Waffe")});
    form->addRow(QStringLiteral("Startnummernvergabemodus"), m_startnrModus);
    // Free text here; CheckInput refuses anything ParseInteger does not read as a number.
    m_sportjahr = new QLineEdit(page);
    form->addRow(QStringLiteral("Sportjahr"), m_sportjahr);
    auto *clubRow = new QHBoxLayout;
    m_vereinsnr = new QLineEdit(page);
    m_f3 = new QPushButton(QStringLiteral("F3"), page);
    // Hidden until SetClubPicker gives a picker.
    m_f3->setVisible(false);
    clubRow->addWidget(m_vereinsnr);
    clubRow->addWidget(m_f3);
    form->addRow(QStringLiteral("Vorgabe-Vereinsnr."), clubRow);
    connect(m_f3, &QPushButton::clicked, this, &TFormsetupAuswertung::PickClub);
    // A WidgetShortcut, so F3 works only while the club number field has focus, and it is there
    // even with no picker, in which case PickClub returns at once.
    auto *f3Key = new QShortcut(QKeySequence(Qt::Key_F3), m_vereinsnr, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3Key, &QShortcut::activated, this, &TFormsetupAuswertung::PickClub);
    auto *required = new QGroupBox(QStringLiteral("Zwingend erforderliche Eingaben"), page);
    auto *reqLayout = new QVBoxLayout(required);
    m_gebdat = new QCheckBox(QStringLiteral("Geburtsdatum und Geschlecht"), required);
    reqLayout->addWidget(m_gebdat);
    form->addRow(required);
    m_bankAus = new QCheckBox(QStringLiteral("Bankverbindung ausblenden"), page);
    form->addRow(m_bankAus);
    m_plz = new QLineEdit(page);
    form->addRow(QStringLiteral("PLZ-Länderkennzeichen"), m_plz);
}

void TFormsetupAuswertung::buildBank(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Eigene Bankverbindung zur Preisgeldauszahlung"), page));
    auto *form = new QFormLayout;
    m_inhaber = new QLineEdit(page);
    // Holder up to 27 characters and BIC up to 11.
    m_inhaber->setMaxLength(27);
    m_bic = new QLineEdit(page);
    m_bic->setMaxLength(11);
    m_iban = new QLineEdit(page);
    // 22 characters, also typed in groups of four as printed on bank
    // statements; the blanks are dropped when the settings are taken over.
    m_iban->setMaxLength(22 + 5);
    form->addRow(QStringLiteral("Kontoinhaber"), m_inhaber);
    form->addRow(QStringLiteral("BIC"), m_bic);
    form->addRow(QStringLiteral("IBAN-Nr:"), m_iban);
    layout->addLayout(form);
    layout->addStretch();
}

void TFormsetupAuswertung::buildSortierung(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    auto *box = new QGroupBox(QStringLiteral("Ringsummen (Meisterprämie): Bei Ringgleichheit  "), page);
    auto *boxLayout = new QVBoxLayout(box);
    // Ids 0 and 1 are stored as RingGleichheitModus.
    m_ringGleich = radioGroup(box, boxLayout,
                              {QStringLiteral("- entscheidet die jeweils ringhöhere nächstfolgende Serie."),
                               QStringLiteral("- entscheidet die beste, 2. beste usw. Serie.")});
    layout->addWidget(box);
    layout->addStretch();
}

// Needs the constructor's m_f3; an empty function hides the F3 button again.
void TFormsetupAuswertung::SetClubPicker(std::function<QString(const QString &)> picker)
{
    m_clubPicker = std::move(picker);
    m_f3->setVisible(static_cast<bool>(m_clubPicker));
}

// The picker gets the number typed so far; an empty answer keeps that number.
void TFormsetupAuswertung::PickClub()
{
    if (!m_clubPicker)
        return;
    const QString chosen = m_clubPicker(m_vereinsnr->text());
    if (!chosen.isEmpty())
        m_vereinsnr->setText(chosen);
}

// Only the bar button passes alsoSet; the others colour their own box alone.
void TFormsetupAuswertung::pickColour(TColorBox *box, const QList<TColorBox *> &alsoSet)
{
    const QColor chosen = QColorDialog::getColor(ToQColor(box->Color()), this);
    // An invalid QColor is what the colour dialog returns when it is cancelled.
    if (!chosen.isValid())
        return; // cancelled: the colour stays
    box->SetColor(FromQColor(chosen));
    for (TColorBox *b : alsoSet)
        b->SetColor(FromQColor(chosen));
}

void TFormsetupAuswertung::FillFromSettings()
{
    const tSetupdatausw &d = m_setupdatausw;
    m_spiegel->SetColor(d.FarbeSpiegel);
    m_schuss->SetColor(d.FarbeSchuss);
    // One stored bar colour fills all three bar boxes.
    for (TColorBox *b : {m_balken1, m_balken2, m_balken3})
        b->SetColor(d.FarbeBalken);
    m_balken10->SetColor(d.FarbeBalken10);
    m_strichbreite->setValue(d.BildStrichbreite);
    m_schusswerte->setChecked(d.SchusswerteZeigen);
    check(m_geraet, d.Geraetetyp);
    // The stored port setting stays shown even when its device is no longer present.
    FillPorts(VerfuegbareSchnittstellen(), d.ComPortEinstellung());
    // Any text other than "J" leaves the box unchecked.
    m_langsam->setChecked(d.LangsameUebertragung == QLatin1String("J"));
    check(m_restriktion, d.Restriktionsstufe);

    const TSetupdat &s = m_setupdat;
    m_titel->setText(s.VeranstaltungsTitel);
    m_datenpfad->setText(s.Datenbankdatei);
    m_export->setText(s.Exportverzeichnis);
    m_sportjahr->setText(QString::number(s.AktuellesSportjahr));
    m_vereinsnr->setText(s.EigeneVereinsnr);
    m_startnrModus->setCurrentIndex(s.StartnummernModus);
    m_gebdat->setChecked(s.GeburtsdatumPflicht == QLatin1String("J"));
    m_bankAus->setChecked(s.BankdatenAusblenden == QLatin1String("J"));
    m_plz->setText(s.LaenderkennzeichenVorgabe);
    SelectComboItem(m_ergHeft, s.ErgebnisheftVorgabe);
    SelectComboItem(m_vms, s.VereinsMeisterschaft);
    SelectComboItem(m_gms, s.GauMeisterschaft);
    // A stored count of 1 checks id 0; a count of 0 gives id -1, which checks nothing.
    check(m_kennbuchstaben, s.KennbuchstabenAnzahl - 1);
    check(m_ringGleich, s.RingGleichheitModus);
    m_inhaber->setText(s.KontoInhaber);
    m_bic->setText(s.KontoBic);
    m_iban->setText(s.KontoIban);
}

bool TFormsetupAuswertung::CheckInput()
{
    // Brings the tab of the bad field to the front, shows the error, focuses the field and returns
    // false, so each check can end the method in one statement.
    auto refuse = [this](QWidget *page, QWidget *field, const QString &text) {
        m_tabs->setCurrentWidget(page);
        m_dialoge.MessageDlg(text, MsgType::Error, mbOK);
        field->setFocus();
        return false;
    };
    // The checks run in this order and stop at the first refusal: sports year, port, IBAN length,
    // IBAN check digits.
    if (!ParseInteger(m_sportjahr->text().trimmed()))
        return refuse(m_tabs->findChild<QWidget *>(QStringLiteral("Setupanm")), m_sportjahr,
                      QStringLiteral("Sportjahr ist keine Zahl!"));
    // The refusal's return value is dropped so that selectAll runs after the focus is set; typing
    // then replaces the whole bad entry.
    if (const TPortEingabe port = PortEingabePruefen(m_port->currentText(), kHoechsteComNummer); !port.Gueltig()) {
        refuse(m_tabs->findChild<QWidget *>(QStringLiteral("TabSheet3")), m_port, port.Meldung);
        m_port->lineEdit()->selectAll();
        return false;
    }
    // The blanks are removed before both IBAN checks, so grouped input is measured and checked
    // like the compact form.
    const QString iban = IbanKompakt(m_iban->text());
    // A non-empty message means the IBAN is refused; an empty IBAN passes here.
    if (const QString zuLang = IbanPasstNichtMeldung(iban); !zuLang.isEmpty())
        return refuse(m_tabs->findChild<QWidget *>(QStringLiteral("TabBank")), m_iban, zuLang);
    // An empty IBAN is allowed; only a filled one has to pass CheckIban.
    if (!iban.isEmpty() && !CheckIban(iban))
        return refuse(m_tabs->findChild<QWidget *>(QStringLiteral("TabBank")), m_iban,
                      QStringLiteral("IBAN-Nr: \"%1\" ist keine gültige IBAN.").arg(m_iban->text().trimmed()));
    return true;
}

bool TFormsetupAuswertung::TakeOver()
{
    // TakeOver checks again so that it never stores refused input, even when called without the OK
    // lambda.
    if (!CheckInput())
        return false;
    // What cannot be stored is not taken into use either.
    const TSetupdat vorher = m_setupdat;
    const tSetupdatausw vorherAnzeige = m_setupdatausw;
    tSetupdatausw &d = m_setupdatausw;
    d.FarbeSpiegel = m_spiegel->Color();
    d.FarbeSchuss = m_schuss->Color();
    d.BildStrichbreite = m_strichbreite->value();
    d.FarbeBalken = m_balken1->Color();
    d.FarbeBalken10 = m_balken10->Color();
    // The port text is checked again only to get its setting; CheckInput has already made sure it
    // is valid.
    d.ComPortSetzen(PortEingabePruefen(m_port->currentText(), kHoechsteComNummer).Einstellung);
    d.LangsameUebertragung = m_langsam->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
    // max(0, …) turns -1 (no button checked) into the first choice, 0.
    d.Restriktionsstufe = std::max(0, m_restriktion->checkedId());
    d.Geraetetyp = static_cast<uint8_t>(std::max(0, m_geraet->checkedId()));

    TSetupdat &s = m_setupdat;
    // An empty export folder keeps the one stored before.
    if (!m_export->text().trimmed().isEmpty())
        s.Exportverzeichnis = m_export->text().trimmed();
    s.EigeneVereinsnr = m_vereinsnr->text();
    s.StartnummernModus = static_cast<uint8_t>(std::max(0, m_startnrModus->currentIndex()));
    s.KennbuchstabenAnzahl = static_cast<uint8_t>(std::max(0, m_kennbuchstaben->checkedId()) + 1);
    s.RingGleichheitModus = static_cast<uint8_t>(std::max(0, m_ringGleich->checkedId()));
    // value_or keeps the old year if the text is not a number, which CheckInput has already ruled
    // out.
    s.AktuellesSportjahr = ParseInteger(m_sportjahr->text().trimmed()).value_or(s.AktuellesSportjahr);
    // The first character of the shown item: "J", "N", or " " for the blank item of the booklet
    // default.
    s.VereinsMeisterschaft = m_vms->currentText().left(1);
    s.GauMeisterschaft = m_gms->currentText().left(1);
    s.ErgebnisheftVorgabe = m_ergHeft->currentText().left(1);
    s.GeburtsdatumPflicht = m_gebdat->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
    s.BankdatenAusblenden = m_bankAus->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
    s.VeranstaltungsTitel = m_titel->text().left(80);
    s.LaenderkennzeichenVorgabe = m_plz->text();
    s.KontoInhaber = m_inhaber->text();
    s.KontoBic = m_bic->text();
    // Stored without blanks: "AB12 3456" is saved as "AB123456".
    s.KontoIban = IbanKompakt(m_iban->text());
    // Both settings objects go into setup.ini in one write.
    const TEinstellungenGespeichert gespeichert =
        SaveSettings(s, m_database ? m_database() : QSqlDatabase(), m_dialoge, &d);
    // The OK lambda reads this flag to decide whether the window closes.
    m_iniGespeichert = gespeichert.Ini.Ok();
    // A failed ini write puts both objects back as they were before this call.
    if (!gespeichert.Ini) {
        s = vorher;
        d = vorherAnzeige;
    } else if (!gespeichert.Veranstaltung) {
        // When only the event part failed, CopyEventSettings is called with the copy taken before
        // and the live settings.
        CopyEventSettings(vorher, s);
    }
    return bool(gespeichert);
}

// The list holds the devices present, then the numbers 1 to kHoechsteComNummer; the old entries
// are cleared first.
void TFormsetupAuswertung::FillPorts(const QStringList &geraete, const QString &einstellung)
{
    // The serial devices present, then the port numbers; the setting stays shown.
    m_port->clear();
    m_port->addItems(geraete);
    for (int i = 1; i <= kHoechsteComNummer; ++i)
        m_port->addItem(QString::number(i));
    // findText looks for an entry equal to the setting; a setting not in the list, such as a
    // device that is gone, is put in the edit line so it is not lost.
    const int index = m_port->findText(einstellung);
    if (index >= 0)
        m_port->setCurrentIndex(index);
    else
        m_port->setEditText(einstellung);
}

QString TFormsetupAuswertung::HelpTopic() const
{
    // The topics follow the tab order of the constructor's page table.
    static const QString topics[] = {HelpId("Setup_Schussbild"),         HelpId("Setup_Ringlesegeraet"),
                                     HelpId("Setup_Meisterschaft"),      HelpId("Setup_Anmeldungseinstellung"),
                                     HelpId("Setup_Bankverbindung"),     HelpId("Setup_Sortiereinstellungen")};
    const int i = m_tabs->currentIndex();
    // With no current tab (-1) or an index past the six topics, the first topic is used.
    return i >= 0 && i < 6 ? topics[i] : topics[0];
}

// Filling first makes each opening show the stored settings and drops edits left from an opening
// that was cancelled; the Tab value is a tab index in the page-table order, and exec's result is
// returned.
int TFormsetupAuswertung::ShowTab(Tab tab)
{
    FillFromSettings();
    m_tabs->setCurrentIndex(tab);
    return exec();
}

} // namespace orvo
