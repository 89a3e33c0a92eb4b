/*
 * Dialog that binds its controls to one TRMEinstellung record. AnzeigeLesen gathers the controls
 * into a TKalvoeinstellungAnzeige, and orvo::RMUpdate turns the record plus that display into a
 * new record, a new display and an error text. AnzeigeSetzen then writes the display back. While
 * controls are being written, m_updatesUnterdrueckt is set, so any update reached meanwhile
 * returns at once. SetEinstellung and each showing run FormShow, which writes the record into the
 * controls, then FormActivate, which enables the target choices and recomputes. League mode stores
 * the configuration string at opening and compares it on closing.
 */
#include "shared/fenster/device/formkalvoeinstellung.h"

#include "platform/dialogs.h"
#include "shared/targets/scheibenmasse.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Builds a group box with one radio button per entry and hands back its button group through
// `gruppe`. Each button's id is its index, so checkedId() and button(i) map straight to the entry
// order. For Ringe, "Ganze Ringe" is 0, "Zehntel Ringe" 1 and "Keine" 2. The button group is
// parented to the box and is deleted with it.
QGroupBox *RadioGruppe(const QString &titel, const QStringList &eintraege, QButtonGroup *&gruppe, QWidget *parent)
{
    auto *box = new QGroupBox(titel, parent);
    auto *layout = new QVBoxLayout(box);
    gruppe = new QButtonGroup(box);
    for (int i = 0; i < eintraege.size(); ++i) {
        auto *rb = new QRadioButton(eintraege[i], box);
        gruppe->addButton(rb, i);
        layout->addWidget(rb);
    }
    return box;
}

// Writes only when the text differs, so an equal value leaves the line edit and its cursor
// untouched.
void SetzeText(QComboBox *box, const QString &text)
{
    if (box->currentText() != text)
        box->setEditText(text);
}

} // namespace

TFormKalvoeinstellung::TFormKalvoeinstellung(int geraetetyp, IUserDialogs &dialoge,
                                             TKalvoeinstellungHinweis &hinweis, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_hinweis(hinweis), m_geraetetyp(geraetetyp)
{
    setWindowTitle(QStringLiteral("Kalvoeinstellung"));
    auto *haupt = new QVBoxLayout(this);

    Menue = new QMenuBar(this);
    Schlieen1 = Menue->addAction(QStringLiteral("Schließen"));
    Hilfe1 = Menue->addAction(QStringLiteral("Hilfe"));
    // Stays hidden until SetHilfe supplies a callback.
    Hilfe1->setVisible(false);
    haupt->setMenuBar(Menue);
    connect(Schlieen1, &QAction::triggered, this, &QDialog::reject);
    connect(Hilfe1, &QAction::triggered, this, &TFormKalvoeinstellung::Hilfe1Click);

    auto *oben = new QHBoxLayout;
    auto *scheibenBox = new QGroupBox(QStringLiteral("Scheibenauswahl"), this);
    auto *scheibenLayout = new QVBoxLayout(scheibenBox);
    Scheiben = new QButtonGroup(this);
    // Button id equals the array index, so Scheiben->checkedId() indexes RadioButton directly.
    // Object names count from 1.
    for (int i = 0; i < kDialogScheibentypen; ++i) {
        RadioButton[i] = new QRadioButton(Scheibenname(i), scheibenBox);
        RadioButton[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        Scheiben->addButton(RadioButton[i], i);
        scheibenLayout->addWidget(RadioButton[i]);
    }
    oben->addWidget(scheibenBox);

    auto *mitte = new QVBoxLayout;
    RadioGroup1 = RadioGruppe(QStringLiteral("  Ringe  "),
                              {QStringLiteral("Ganze Ringe"), QStringLiteral("Zehntel Ringe"), QStringLiteral("Keine")},
                              Ringe, this);
    mitte->addWidget(RadioGroup1);
    RadioGroup3 = RadioGruppe(QStringLiteral(" Ringberechnung "),
                              {QStringLiteral("Ringberührung"), QStringLiteral("Schusslochmittelpunkt")},
                              Ringberechnung, this);
    mitte->addWidget(RadioGroup3);
    auto *kaliberZeile = new QHBoxLayout;
    kaliberZeile->addWidget(new QLabel(QStringLiteral("Kaliber:"), this));
    ComboBox4 = new QComboBox(this);
    kaliberZeile->addWidget(ComboBox4);
    mitte->addLayout(kaliberZeile);
    RadioGroup2 = RadioGruppe(QStringLiteral("  Teiler  "),
                              {QStringLiteral("Keine"), QStringLiteral("Zehntel Teiler"),
                               QStringLiteral("Hunderstel Teiler")},
                              Teiler, this);
    mitte->addWidget(RadioGroup2);
    auto *grenzeZeile = new QHBoxLayout;
    LabelTeilergrenze = new QLabel(QStringLiteral("Teilergrenze:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(6);
    grenzeZeile->addWidget(LabelTeilergrenze);
    grenzeZeile->addWidget(Edit1);
    mitte->addLayout(grenzeZeile);
    oben->addLayout(mitte);

    auto *rechts = new QGridLayout;
    rechts->addWidget(new QLabel(QStringLiteral("Serie:"), this), 0, 0);
    ComboBox2 = new QComboBox(this);
    // Editable, so counts outside the list can be typed. AnzeigeLesen reads the text, not an
    // index.
    ComboBox2->setEditable(true);
    for (int n : {10, 20, 30, 40, 50, 60, 80, 100, 120})
        ComboBox2->addItem(QString::number(n));
    rechts->addWidget(ComboBox2, 0, 1);
    rechts->addWidget(new QLabel(QStringLiteral("Pro Scheibe:"), this), 1, 0);
    ComboBox1 = new QComboBox(this);
    // Not editable. Its items are rebuilt from ProScheibeWerte on every AnzeigeSetzen.
    rechts->addWidget(ComboBox1, 1, 1);
    rechts->addWidget(new QLabel(QStringLiteral("Zwischensumme"), this), 2, 0);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setEditable(true);
    ComboBox3->addItems({kZwischensummeKeine, QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15")});
    rechts->addWidget(ComboBox3, 2, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Kein Scheibenaufdruck"), this);
    rechts->addWidget(CheckBox1, 3, 0, 1, 2);
    CheckBox2 = new QCheckBox(QStringLiteral("Teiler nur markieren"), this);
    rechts->addWidget(CheckBox2, 4, 0, 1, 2);
    LabelBezeichnung = new QLabel(QStringLiteral("Bezeichnung"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setMaxLength(kMaxAufdruck);
    rechts->addWidget(LabelBezeichnung, 5, 0);
    rechts->addWidget(Edit2, 5, 1);
    rechts->setRowStretch(6, 1);
    oben->addLayout(rechts);
    haupt->addLayout(oben);

    Label8 = new QLabel(this);
    // Selectable, so the configuration string can be copied.
    Label8->setTextInteractionFlags(Qt::TextSelectableByMouse);
    haupt->addWidget(Label8);

    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OK = knoepfe->button(QDialogButtonBox::Ok);
    Abbrechen = knoepfe->button(QDialogButtonBox::Cancel);
    Abbrechen->setText(QStringLiteral("Abbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, [this] {
        // A count that is no number keeps the dialog open: the record would
        // still hold the value from before what the box shows.
        if (RMUpdateIntern(true))
            accept();
    });
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    haupt->addWidget(knoepfe);

    // Every setting control updates the record: clicks and selections at
    // once, typing live (messages only when the field is left).
    for (QButtonGroup *g : {Scheiben, Ringe, Teiler, Ringberechnung})
        connect(g, &QButtonGroup::idClicked, this, &TFormKalvoeinstellung::RMUpdate);
    // These two combos are not editable, so a selection is their only change.
    for (QComboBox *c : {ComboBox1, ComboBox4})
        connect(c, &QComboBox::activated, this, &TFormKalvoeinstellung::RMUpdate);
    for (QComboBox *c : {ComboBox2, ComboBox3}) {
        connect(c, &QComboBox::activated, this, &TFormKalvoeinstellung::RMUpdate);
        // textEdited fires only on user typing, not on setEditText, so writing the display back
        // does not start another update.
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { RMUpdateIntern(false); });
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, &TFormKalvoeinstellung::RMUpdate);
    }
    for (QLineEdit *e : {Edit1, Edit2}) {
        connect(e, &QLineEdit::textEdited, this, [this] { RMUpdateIntern(false); });
        connect(e, &QLineEdit::editingFinished, this, &TFormKalvoeinstellung::RMUpdate);
    }
    // Visibility is adjusted first, then the record is updated from the controls.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        CheckBox1Click();
        RMUpdate();
    });
    connect(CheckBox2, &QCheckBox::clicked, this, &TFormKalvoeinstellung::RMUpdate);

    // Puts the controls into a consistent state for a default record. Bearbeiten and other callers
    // replace it with their own through SetEinstellung.
    SetEinstellung(TRMEinstellung{});
}

std::optional<TRMEinstellung> TFormKalvoeinstellung::Bearbeiten(const TRMEinstellung &einstellung, int geraetetyp,
                                                                 IUserDialogs &dialoge,
                                                                 TKalvoeinstellungHinweis &hinweis, QWidget *parent)
{
    // Built on the stack. The exec override may refuse without showing the dialog, and the record
    // is copied into the optional before the dialog is destroyed.
    TFormKalvoeinstellung dialog(geraetetyp, dialoge, hinweis, parent);
    dialog.SetEinstellung(einstellung);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Einstellung();
}

// Order matters: the record is written into the controls under suppression first, then the target
// choices are enabled and the display is recomputed from those controls without messages.
void TFormKalvoeinstellung::SetEinstellung(const TRMEinstellung &einstellung)
{
    m_einstellung = einstellung;
    FormShow();
    FormActivate();
}

void TFormKalvoeinstellung::SetHilfe(std::function<void(const QString &)> hilfe)
{
    m_hilfe = std::move(hilfe);
    Hilfe1->setVisible(bool(m_hilfe));
}

int TFormKalvoeinstellung::exec()
{
    // Only outside league mode does the machine type get checked. A refusal returns Rejected
    // without showing anything, and Bearbeiten then yields nullopt.
    if (!LigaModus() && !m_hinweis.KalvoeinstellungMoeglich(m_geraetetyp, m_dialoge))
        return QDialog::Rejected;
    return QDialog::exec();
}

void TFormKalvoeinstellung::SetLigaModus()
{
    // The mode is set before SetEinstellung so the display and string are computed in league form.
    m_form = TKommandoForm::Liga;
    setWindowTitle(QStringLiteral("Ringlesegeräte-Einstellungen"));
    Menue->hide();
    // Changes only the caption of the Teiler button with id 2. The id stays the same.
    Teiler->button(2)->setText(QStringLiteral("Hundertstel Teiler"));
    SetEinstellung(m_einstellung);
}

void TFormKalvoeinstellung::SetGeraetetyp(int geraetetyp)
{
    // Re-applies the current record so targets and choices follow the new type.
    m_geraetetyp = geraetetyp;
    SetEinstellung(m_einstellung);
}

void TFormKalvoeinstellung::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example restoring a minimized
    // window, so only a show caused by the program counts as an opening.
    const bool oeffnen = LigaModus() && !event->spontaneous();
    // The league program reminds on every opening that a block-protocol
    // machine takes no settings from the program.
    if (oeffnen && m_geraetetyp > 2)
        m_dialoge.ShowMessage(kMeldungAmGeraetEinstellen);
    FormShow();
    FormActivate();
    if (oeffnen) {
        // The baseline is taken after FormShow and FormActivate, so it is the string the user
        // first sees.
        m_kommandoBeimOeffnen = Label8->text();
        m_geaendert = false;
    }
}

void TFormKalvoeinstellung::done(int result)
{
    // Runs on every close path (OK, Cancel, the Schließen action). Example: opened and closed
    // showing the same string, Geaendert() is false.
    if (LigaModus())
        m_geaendert = Label8->text() != m_kommandoBeimOeffnen;
    QDialog::done(result);
}

void TFormKalvoeinstellung::FormShow()
{
    // Suppresses updates so no RMUpdateIntern reads half-written controls while the record is
    // shown.
    m_updatesUnterdrueckt = true;
    AnzeigeSetzen(AnzeigeAusEinstellung(m_einstellung, m_geraetetyp, m_form), nullptr);
    m_updatesUnterdrueckt = false;
}

void TFormKalvoeinstellung::FormActivate()
{
    // `aktiv` is indexed up to kDialogScheibentypen - 1, so ScheibenAuswahlAktiv must return at
    // least that many entries.
    const QList<bool> aktiv = ScheibenAuswahlAktiv(m_geraetetyp);
    for (int i = 0; i < kDialogScheibentypen; ++i) {
        RadioButton[i]->setText(Scheibenname(i));
        RadioButton[i]->setEnabled(aktiv[i]);
    }
    // Recomputes from the freshly written controls without showing errors.
    RMUpdateIntern(false);
}

void TFormKalvoeinstellung::RMUpdate()
{
    RMUpdateIntern(true);
}

bool TFormKalvoeinstellung::RMUpdateIntern(bool meldungen)
{
    // A call reached while controls are being written returns at once and reports success.
    if (m_updatesUnterdrueckt)
        return true;
    // Qualified with orvo:: to call the free function rather than this class's RMUpdate slot of
    // the same name.
    const TRMUpdateErgebnis r = orvo::RMUpdate(m_einstellung, AnzeigeLesen(), m_geraetetyp, m_form);
    m_einstellung = r.Einstellung;
    m_updatesUnterdrueckt = true;
    // While typing, the field being typed in keeps its text; it is set when it is left.
    AnzeigeSetzen(r.Anzeige, meldungen ? nullptr : focusWidget());
    m_updatesUnterdrueckt = false;
    // Errors are shown only on the message path. The return value lets the OK handler keep the
    // dialog open.
    if (meldungen && !r.Fehler.isEmpty())
        m_dialoge.MessageDlg(r.Fehler, MsgType::Error);
    return r.Fehler.isEmpty();
}

void TFormKalvoeinstellung::CheckBox1Click()
{
    // In the league program both stay visible.
    const bool sichtbar = LigaModus() || !CheckBox1->isChecked();
    // Example: outside league mode with "Kein Scheibenaufdruck" checked, the three controls are
    // hidden. In league mode they always stay visible.
    CheckBox2->setVisible(sichtbar);
    Edit2->setVisible(sichtbar);
    LabelBezeichnung->setVisible(sichtbar);
}

void TFormKalvoeinstellung::Hilfe1Click()
{
    // Without a callback the menu item does nothing.
    if (m_hilfe)
        m_hilfe(kHilfeRinglesenOhneSpeichern);
}

TKalvoeinstellungAnzeige TFormKalvoeinstellung::AnzeigeLesen() const
{
    TKalvoeinstellungAnzeige a;
    a.Scheibe = Scheiben->checkedId();
    a.KaliberAktiv = ComboBox4->isEnabled();
    // -1 marks the caliber as not chosen while the combo is disabled.
    a.Kaliber = a.KaliberAktiv ? ComboBox4->currentIndex() : -1;
    a.RingberechnungAktiv = RadioGroup3->isEnabled();
    // checkedId() is -1 with nothing checked, and max turns that into 0.
    a.Ringberechnung = std::max(0, Ringberechnung->checkedId());
    a.Ringe = std::max(0, Ringe->checkedId());
    a.Teiler = std::max(0, Teiler->checkedId());
    a.TeilergrenzeAktiv = Edit1->isEnabled();
    a.Teilergrenze = Edit1->text();
    a.Serie = ComboBox2->currentText();
    for (int i = 0; i < ComboBox1->count(); ++i)
        a.ProScheibeWerte << ComboBox1->itemText(i).toInt();
    a.ProScheibeIndex = ComboBox1->currentIndex();
    // Without a selection (the value is not offered) the record's count stands.
    a.ProScheibe = a.ProScheibeIndex >= 0 ? ComboBox1->currentText() : QString::number(m_einstellung.SchussProScheibe);
    a.Zwischensumme = ComboBox3->currentText();
    a.KeinAufdruck = CheckBox1->isChecked();
    a.TeilerMarkieren = CheckBox2->isChecked();
    a.Bezeichnung = Edit2->text();
    a.Kommando = Label8->text();
    return a;
}

void TFormKalvoeinstellung::AnzeigeSetzen(const TKalvoeinstellungAnzeige &a, const QWidget *fokus)
{
    // A target outside the range clears the selection. An exclusive group refuses to uncheck its
    // checked button, so exclusivity is lifted around the uncheck.
    if (a.Scheibe >= 0 && a.Scheibe < kDialogScheibentypen) {
        RadioButton[a.Scheibe]->setChecked(true);
    } else if (QAbstractButton *b = Scheiben->checkedButton()) {
        Scheiben->setExclusive(false);
        b->setChecked(false);
        Scheiben->setExclusive(true);
    }
    // Rebuilt every time. When disabled, the combo is made editable only so it can show the fixed
    // text kKaliberFest.
    ComboBox4->clear();
    if (a.KaliberAktiv) {
        ComboBox4->setEditable(false);
        for (int i = 0; i < kAnzahlKaliber; ++i)
            ComboBox4->addItem(Kalibername(i));
        ComboBox4->setCurrentIndex(a.Kaliber);
    } else {
        ComboBox4->setEditable(true);
        ComboBox4->setEditText(kKaliberFest);
    }
    ComboBox4->setEnabled(a.KaliberAktiv);
    RadioGroup3->setEnabled(a.RingberechnungAktiv);
    // Clamped to the ids that exist: 0 to 1 for Ringberechnung, 0 to 2 for Ringe and Teiler.
    Ringberechnung->button(std::clamp(a.Ringberechnung, 0, 1))->setChecked(true);
    Ringe->button(std::clamp(a.Ringe, 0, 2))->setChecked(true);
    Teiler->button(std::clamp(a.Teiler, 0, 2))->setChecked(true);
    Edit1->setEnabled(a.TeilergrenzeAktiv);
    // The field being typed in keeps its text, unless it is disabled; then the display's value is
    // forced in.
    if (fokus != Edit1 || !a.TeilergrenzeAktiv)
        Edit1->setText(a.Teilergrenze);
    // The label is greyed out while its field is disabled.
    LabelTeilergrenze->setStyleSheet(a.TeilergrenzeAktiv ? QStringLiteral("color: #000000")
                                                         : QStringLiteral("color: #808080"));
    if (fokus != ComboBox2 && fokus != ComboBox2->lineEdit())
        SetzeText(ComboBox2, a.Serie);
    ComboBox1->clear();
    for (int w : a.ProScheibeWerte)
        ComboBox1->addItem(QString::number(w));
    // An index of -1 leaves no selection, which AnzeigeLesen then treats as the record's count.
    ComboBox1->setCurrentIndex(a.ProScheibeIndex);
    if (fokus != ComboBox3 && fokus != ComboBox3->lineEdit())
        SetzeText(ComboBox3, a.Zwischensumme);
    CheckBox1->setChecked(a.KeinAufdruck);
    CheckBox2->setChecked(a.TeilerMarkieren);
    if (fokus != Edit2)
        Edit2->setText(a.Bezeichnung);
    // setChecked does not emit clicked, so visibility is adjusted here to match the new state.
    CheckBox1Click();
    Label8->setText(a.Kommando);
}

} // namespace orvo
