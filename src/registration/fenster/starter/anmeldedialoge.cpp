/*
 * Provides the three modal dialogs of a registration, built in code. TFormPassnr resets its
 * outputs each time it is shown. Unless Cancelled is set, every close passes through done, which
 * hands the input to TAnmeldung::PassnrPruefen and keeps the dialog open while the decision says
 * not to close. The F3, F5 and "ohne Ausweisnummer" buttons only fill the fields and press Weiter.
 * TFormFremd returns the pass number of the candidate picked by double click or Enter.
 * TFormwaffeausw rebuilds one radio button per active weapon on every exec and does not show
 * itself when only one weapon exists.
 */
#include "registration/fenster/starter/anmeldedialoge.h"

#include "platform/dialogs.h"
#include "platform/german.h"
#include "shared/kirmoconsts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

// ---------------------------------------------------------------- TFormPassnr

TFormPassnr::TFormPassnr(TAnmeldung &anmeldung, QWidget *parent) : QDialog(parent), m_anmeldung(anmeldung)
{
    setObjectName(QStringLiteral("FormPassnr"));
    setWindowTitle(QStringLiteral("Ausweis-/Teilnehmernummer"));
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("Ausweisnummer oder Teilnehmernummer"), this);
    layout->addWidget(m_label);
    layout->addWidget(new QLabel(QStringLiteral("eingeben od. einscannen"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // At most eight characters, digits only. The validator also accepts an empty input, so Weiter
    // with nothing typed still reaches PassnrPruefen.
    Edit1->setMaxLength(8);
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
    QFont f = Edit1->font();
    f.setPointSize(f.pointSize() * 2);
    Edit1->setFont(f);
    layout->addWidget(Edit1);
    auto *knoepfe = new QHBoxLayout;
    BtnWeiter = new QPushButton(QStringLiteral("Weiter"), this);
    BtnWeiter->setDefault(true);
    BtnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnOhne = new QPushButton(QStringLiteral("ohne Ausweisnummer"), this);
    BtnF3 = new QPushButton(QStringLiteral("F3"), this);
    BtnF3->setToolTip(QStringLiteral("Mitglied suchen"));
    // F3 and F5 stay hidden until SetMitgliederSuche or SetStarterAuswahl gives them a function.
    // keyPressEvent checks the same visibility.
    BtnF3->setVisible(false);
    BtnF5 = new QPushButton(QStringLiteral("Teilnehmerverw. (F5)"), this);
    BtnF5->setVisible(false);
    for (QPushButton *b : {BtnWeiter, BtnAbbrechen, BtnOhne, BtnF3, BtnF5})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    connect(BtnWeiter, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] {
        // Cancelled is set before reject so that done skips the number check. Escape reaches this
        // handler too, through keyPressEvent.
        Cancelled = true;
        reject();
    });
    // A number typed over the one taken from the starter list is read by the mode again.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { m_ausStarterliste = false; });
    connect(BtnOhne, &QPushButton::clicked, this, &TFormPassnr::ohneAusweis);
    connect(BtnF3, &QPushButton::clicked, this, &TFormPassnr::suchen);
    connect(BtnF5, &QPushButton::clicked, this, &TFormPassnr::teilnehmerverwaltung);
}

void TFormPassnr::SetStarterAuswahl(std::function<std::optional<int>(const QString &)> auswahl)
{
    m_starterAuswahl = std::move(auswahl);
    // The button is visible exactly while a function is set, so passing an empty function hides it
    // again.
    BtnF5->setVisible(static_cast<bool>(m_starterAuswahl));
}

void TFormPassnr::teilnehmerverwaltung()
{
    if (!m_starterAuswahl)
        return;
    // A starter picked from the list goes on without the weapon choice.
    if (const auto nr = m_starterAuswahl(QString())) {
        WeaponChoice = false;
        Edit1->setText(QString::number(*nr));
        // setText does not emit textEdited, so the handler above does not clear this flag, and
        // PassnrPruefen receives true.
        m_ausStarterliste = true;
        // Clicking Weiter goes through accept and done, so the chosen start number is checked just
        // like a typed one.
        BtnWeiter->click();
    }
}

void TFormPassnr::SetMitgliederSuche(TMitgliederSuche suche)
{
    m_suche = std::move(suche);
    BtnF3->setVisible(static_cast<bool>(m_suche));
}

void TFormPassnr::showEvent(QShowEvent *e)
{
    // The label follows the member-number mode of the current member access, read again on every
    // show.
    m_label->setText(QuelleVon(m_zugriff).MitgliedsnummerModus ? QStringLiteral("Bitte Mitgliedsnummer eingeben")
                                          : QStringLiteral("Ausweisnummer oder Teilnehmernummer"));
    // The same dialog object is used for every registration, so all outputs and flags are reset
    // here before each one.
    WeaponChoice = true;
    Passless = false;
    Cancelled = false;
    EnteredNumber.clear();
    StartNumber.clear();
    Edit1->clear();
    m_ausStarterliste = false;
    QDialog::showEvent(e);
    Edit1->setFocus();
}

void TFormPassnr::keyPressEvent(QKeyEvent *e)
{
    // F3 and F5 act only while their button is visible; otherwise the key goes on to QDialog.
    if (e->key() == Qt::Key_F3 && BtnF3->isVisible()) {
        BtnF3->click();
        return;
    }
    if (e->key() == Qt::Key_F5 && BtnF5->isVisible()) {
        BtnF5->click();
        return;
    }
    // Escape is sent through the Abbrechen button so that Cancelled gets set before reject.
    if (e->key() == Qt::Key_Escape) {
        BtnAbbrechen->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormPassnr::ohneAusweis()
{
    // Marks a new starter with "NEU", the value TAnmeldeSteuerung::Neu tests. done still runs
    // PassnrPruefen with Passless true, and its decision sets the final numbers.
    WeaponChoice = true;
    EnteredNumber.clear();
    StartNumber = QStringLiteral("NEU");
    Passless = true;
    BtnWeiter->click();
}

void TFormPassnr::suchen()
{
    if (!m_suche)
        return;
    // The search starts from the current input. A number it finds replaces the input and counts as
    // typed, not as taken from the starter list.
    if (const auto nummer = m_suche(Edit1->text())) {
        Edit1->setText(*nummer);
        m_ausStarterliste = false;
    }
    // Focus goes back to the edit whether or not a member was found.
    Edit1->setFocus();
}

void TFormPassnr::done(int r)
{
    // Only the Abbrechen path sets Cancelled. Weiter, Enter and any other reject all run the check
    // below.
    if (!Cancelled) {
        const TPassnrEntscheidung e = m_anmeldung.PassnrPruefen(Edit1->text(), Passless, m_zugriff, m_ausStarterliste);
        // While the decision keeps the dialog open, Passless is cleared. After a refused "ohne
        // Ausweisnummer", the next Weiter then checks the typed number instead. QDialog::done is
        // not reached, so the dialog stays open.
        if (!e.Schliessen) {
            Passless = false;
            Edit1->setFocus();
            return;
        }
        EnteredNumber = e.EnteredNumber;
        StartNumber = e.StartNumber;
        // After a passing check the result is forced to Accepted, whatever r was, and the caller
        // reads EnteredNumber and StartNumber from the decision.
        r = QDialog::Accepted;
    } else {
        r = QDialog::Rejected;
    }
    QDialog::done(r);
}

// ----------------------------------------------------------------- TFormFremd

TFormFremd::TFormFremd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFremd"));
    setWindowTitle(QStringLiteral("Schützen ohne Ausweisnummer"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Doppelklicken Sie den Schützen, falls er in der Liste vorhanden ist"), this));
    Grid = new QTableWidget(this);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These seven columns follow the order of werte in Fuellen, so a change to one must be made in
    // the other too.
    Grid->setColumnCount(7);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Passnr"), QStringLiteral("Startnr"), QStringLiteral("Nachname"),
                                     QStringLiteral("Vorname"), QStringLiteral("Geschlecht"),
                                     QStringLiteral("Geburtsdatum"), QStringLiteral("Vereinsnr")});
    Grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Grid);
    Button = new QPushButton(QStringLiteral("&nicht vorhanden"), this);
    // Because the button is not auto-default, Enter does not press "nicht vorhanden". The grid's
    // event filter handles Enter instead.
    Button->setAutoDefault(false);
    Grid->installEventFilter(this);
    layout->addWidget(Button);
    // "nicht vorhanden" rejects, so Waehlen returns nullopt.
    connect(Button, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int zeile, int) { zeileWaehlen(zeile); });
    resize(760, 360);
}

void TFormFremd::Fuellen(const std::vector<TKandidat> &kandidaten)
{
    // The candidates are kept so zeileWaehlen can map a row back to its pass number. Clearing
    // GewaehltePassnr stops an earlier pick from being returned.
    m_kandidaten = kandidaten;
    GewaehltePassnr.clear();
    Grid->setRowCount(static_cast<int>(kandidaten.size()));
    for (int i = 0; i < Grid->rowCount(); ++i) {
        const TKandidat &k = kandidaten[static_cast<std::size_t>(i)];
        const QStringList werte{k.Passnr, QString::number(k.Startnr), k.Nachname, k.Vorname, k.Geschlecht,
                                GermanDate(k.Geburtsdatum), k.Vereinsnr};
        for (int s = 0; s < werte.size(); ++s)
            Grid->setItem(i, s, new QTableWidgetItem(werte[s]));
    }
    // The first row is selected so that Enter right after opening picks it.
    if (Grid->rowCount() > 0)
        Grid->selectRow(0);
}

std::optional<QString> TFormFremd::Waehlen(const std::vector<TKandidat> &kandidaten)
{
    Fuellen(kandidaten);
    Grid->setFocus();
    // A picked candidate whose pass number is empty also yields nullopt.
    if (exec() == QDialog::Accepted && !GewaehltePassnr.isEmpty())
        return GewaehltePassnr;
    return std::nullopt;
}

void TFormFremd::zeileWaehlen(int zeile)
{
    // currentRow is -1 when no row is current. That case is ignored, and the dialog stays open.
    if (zeile < 0 || zeile >= static_cast<int>(m_kandidaten.size()))
        return;
    GewaehltePassnr = m_kandidaten[static_cast<std::size_t>(zeile)].Passnr;
    accept();
}

bool TFormFremd::eventFilter(QObject *objekt, QEvent *event)
{
    // Enter in the grid picks the row, as the double click does.
    if (objekt == Grid && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            zeileWaehlen(Grid->currentRow());
            // Returning true consumes the key, so the grid does not also handle Enter.
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

// ------------------------------------------------------------- TFormwaffeausw

TFormwaffeausw::TFormwaffeausw(TAnmeldung &anmeldung, QWidget *parent) : QDialog(parent), m_anmeldung(anmeldung)
{
    setObjectName(QStringLiteral("Formwaffeausw"));
    setWindowTitle(QStringLiteral("KVRB2000 - Waffenwahl"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Anmeldung für"), this);
    m_radios = new QVBoxLayout(box);
    layout->addWidget(box);
    Gruppe = new QButtonGroup(this);
    auto *knoepfe = new QHBoxLayout;
    BtnWeiter = new QPushButton(QStringLiteral("Weiter"), this);
    BtnWeiter->setDefault(true);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    knoepfe->addWidget(BtnWeiter);
    knoepfe->addWidget(abbrechen);
    layout->addLayout(knoepfe);
    connect(BtnWeiter, &QPushButton::clicked, this, &TFormwaffeausw::weiter);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

int TFormwaffeausw::exec()
{
    // The buttons from the previous exec are removed and deleted before the list is rebuilt.
    // Deleting a widget also takes it out of the m_radios layout.
    for (QAbstractButton *b : Gruppe->buttons()) {
        Gruppe->removeButton(b);
        delete b;
    }
    m_waffen = m_anmeldung.AktiveWaffen();
    // "?" means no weapon was chosen. It stays when no button is checked, for example when there
    // are no active weapons.
    ChosenWeapon = QStringLiteral("?");
    for (std::size_t i = 0; i < m_waffen.size(); ++i) {
        auto *radio = new QRadioButton(m_waffen[i].second, this);
        m_radios->addWidget(radio);
        // The button id is the index into m_waffen. The pair's second element is the label, and
        // weiter maps the id back to the first element.
        Gruppe->addButton(radio, static_cast<int>(i));
    }
    if (!Gruppe->buttons().isEmpty()) {
        Gruppe->buttons().first()->setChecked(true);
        Gruppe->buttons().first()->setFocus();
    }
    // With exactly one weapon, exec returns Accepted without showing the dialog. With no weapons
    // the dialog opens empty, and Weiter gives "?".
    if (m_waffen.size() == 1) {
        ChosenWeapon = m_waffen.front().first; // the only weapon needs no choice
        return QDialog::Accepted;
    }
    return QDialog::exec();
}

void TFormwaffeausw::weiter()
{
    const int id = Gruppe->checkedId();
    // Example: with three weapons and the second one checked, id 1 gives m_waffen[1].first.
    ChosenWeapon = (id >= 0 && id < static_cast<int>(m_waffen.size())) ? m_waffen[static_cast<std::size_t>(id)].first
                                                                        : QStringLiteral("?");
    accept();
}

} // namespace orvo
