/*
 * Edits one shooting type in a dialog whose left check list mirrors kEditorKatalog and whose right
 * side stacks one page per group of settings. The data lives in a TSchiessartEditor that Laden
 * creates. inSteuerelemente copies its values into the controls under m_binden. Every control
 * change then runs geaendert, which reads the controls back through ausSteuerelementen, updates
 * visibility and rebuilds the summary in Aktualisieren. SchiessartBearbeiten chooses a type, loads
 * it and runs the dialog modally; saving closes with accept, and any other close goes through
 * reject, which asks to save unsaved changes.
 */
#include "core/fenster/shootingtypes/tfschiessartdef.h"
#include "platform/fenster/hilfetaste.h"

#include "platform/sql.h"
#include "core/fenster/shootingtypes/editorrahmen.h"
#include "core/settings/setupdat.h"
#include "core/shootingtypes/editorkatalog.h"
#include "core/fenster/shootingtypes/tfschiessartauswahl.h"
#include "platform/german.h"
#include "shared/help.h"
#include "shared/targets/scheibenmasse.h"
#include "platform/fenster/eingabemaske.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {


namespace {

// Editable, so a value outside the offered list can be typed.
QComboBox *Auswahlbox(const QStringList &eintraege, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(eintraege);
    return box;
}

// Maps the box's three states onto TDreiZustand; PartiallyChecked, the only state left, becomes
// Grau.
TDreiZustand ZustandAus(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return TDreiZustand::An;
    case Qt::Unchecked:
        return TDreiZustand::Aus;
    default:
        return TDreiZustand::Grau;
    }
}

void ZustandSetzen(QCheckBox *box, TDreiZustand z)
{
    // Tristate is allowed only while the value is Grau, so a box loaded as on or off can never be
    // clicked into grey.
    box->setTristate(z == TDreiZustand::Grau);
    box->setCheckState(z == TDreiZustand::An ? Qt::Checked
                       : z == TDreiZustand::Aus ? Qt::Unchecked
                                                : Qt::PartiallyChecked);
}

} // namespace

TFSchiessartDef::TFSchiessartDef(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat,
                                 IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_setupdat(setupdat), m_verbindung(std::move(verbindung))
{
    setWindowTitle(QStringLiteral("Schießarten Definition"));
    SetHilfethema(this, HelpId("sadtitel"));
    // Partner selection runs the selection dialog in combination mode on a fresh connection from
    // m_verbindung. It is limited to the given target type and lists locked types too.
    m_partnerWahl = [this](QList<int> &ids, const QString &typ, const QString &hilfe) {
        return SelectShootingTypes(m_verbindung(), m_dialoge, ids, AuswahlModusKombination, typ, true, hilfe, this);
    };
    aufbauen();
}

void TFSchiessartDef::aufbauen()
{
    auto *haupt = new QVBoxLayout(this);
    auto *leiste = new QToolBar(this);
    haupt->addWidget(leiste);
    leiste->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Schließen"), this,
                      &QDialog::close);
    leiste->addAction(QStringLiteral("Aktualisieren "), this, &TFSchiessartDef::Aktualisieren);
    leiste->addAction(QStringLiteral("Hilfe"), this, [this] { m_dialoge.ShowHelpTopic(HelpId("sadtitel")); });
    // The frame gets a memo height of 140 pixels and supplies the title, check list, memo and
    // splitter.
    const TEditorRahmen rahmen = BaueEditorRahmen(this, haupt, leiste, 140);
    TitelLabel = rahmen.Titel;
    CheckListe = rahmen.CheckListe;
    Memo = rahmen.Memo;
    auto *teiler = rahmen.Teiler;
    // Parented to the check list's container, whose layout rahmen.Links puts it below the memo.
    KompletterText = new QCheckBox(QStringLiteral("Kompletter Text"), rahmen.CheckListe->parentWidget());
    rahmen.Links->addWidget(KompletterText);
    // One check-list row per catalogue entry, each keeping its catalogue index in Qt::UserRole.
    // Separator rows are only enabled, so they cannot be selected.
    for (int i = 0; i < kSchiessartEintraege; ++i) {
        const TKatalogEintrag &e = kEditorKatalog[static_cast<std::size_t>(i)];
        auto *item = new QTreeWidgetItem(CheckListe, {e.Beschriftung(), QString()});
        item->setData(0, Qt::UserRole, i);
        if (e.Trenner())
            item->setFlags(Qt::ItemIsEnabled);
        m_items.push_back(item);
    }
    // A click shows the entry's page and refreshes the summary.
    connect(CheckListe, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        SeiteZeigen(item->data(0, Qt::UserRole).toInt());
        Aktualisieren();
    });
    // Hovering shows the entry's explanation unless the memo holds the complete text. The size
    // check covers the time before the first Aktualisieren, while the summary is still empty.
    connect(CheckListe, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem *item) {
        const int i = item->data(0, Qt::UserRole).toInt();
        if (!KompletterText->isChecked() && i < static_cast<int>(m_zusammenfassung.size()))
            Memo->setPlainText(m_zusammenfassung[static_cast<std::size_t>(i)].erklaerung);
    });
    connect(KompletterText, &QCheckBox::toggled, this, &TFSchiessartDef::Aktualisieren);

    // The page area becomes the splitter's second widget and takes all the extra width.
    Seiten = new QStackedWidget(teiler);
    teiler->setStretchFactor(1, 1);
    auto seite = [this](const QString &titel) {
        auto *w = new QGroupBox(titel, Seiten);
        Seiten->addWidget(w);
        return w;
    };

    // 0 Ergebnistyp
    {
        // The radio buttons' ids 0 to 2 are the indices ausSteuerelementen casts to TRingart.
        auto *w = seite(QStringLiteral("Ergebnistyp"));
        auto *l = new QVBoxLayout(w);
        auto *gruppe = new QButtonGroup(w);
        const char *texte[] = {"Keine Ringe", "Ganze Ringe", "Zehntel Ringe"};
        for (int i = 0; i < 3; ++i) {
            Ringart[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(texte[i]), w);
            gruppe->addButton(Ringart[static_cast<std::size_t>(i)], i);
            l->addWidget(Ringart[static_cast<std::size_t>(i)]);
        }
        Teilermessung = new QCheckBox(QStringLiteral("Teilermessung"), w);
        l->addWidget(Teilermessung);
        auto *form = new QFormLayout;
        Teilergrenze = Auswahlbox(TeilergrenzeAuswahl(), w);
        form->addRow(QStringLiteral("Teilergrenze"), Teilergrenze);
        l->addLayout(form);
        TeilerNurMarkieren = new QCheckBox(QStringLiteral("Teiler nur markieren"), w);
        l->addWidget(TeilerNurMarkieren);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("SADErgebnistyp"), w), 0, Qt::AlignRight);
    }
    // 1 Scheibentyp
    {
        auto *w = seite(QStringLiteral("Scheibentyp"));
        auto *l = new QHBoxLayout(w);
        auto *typen = new QGroupBox(QStringLiteral(" Scheibentyp "), w);
        auto *tl = new QVBoxLayout(typen);
        auto *gruppe = new QButtonGroup(w);
        // One radio button per target type; its text is the value that is stored and compared.
        for (const QString &name : SchiessartScheibentypen()) {
            auto *knopf = new QRadioButton(name, typen);
            gruppe->addButton(knopf);
            tl->addWidget(knopf);
            Scheibentyp.push_back(knopf);
        }
        l->addWidget(typen);
        auto *rechts = new QVBoxLayout;
        auto *form = new QFormLayout;
        Waffe = new QComboBox(w);
        Waffe->setEditable(true);
        form->addRow(QStringLiteral("Waffe"), Waffe);
        Kaliber = new QComboBox(w);
        for (int i = 0; i < kAnzahlKaliber; ++i)
            Kaliber->addItem(Kalibername(i));
        form->addRow(QStringLiteral("Kaliber"), Kaliber);
        rechts->addLayout(form);
        Ringberechnung = new QGroupBox(QStringLiteral("Ringberechnung"), w);
        auto *rl = new QVBoxLayout(Ringberechnung);
        RingberechnungArt[0] = new QRadioButton(QStringLiteral("Ringberührung"), Ringberechnung);
        RingberechnungArt[1] = new QRadioButton(QStringLiteral("Schusslochmittelpunkt"), Ringberechnung);
        rl->addWidget(RingberechnungArt[0]);
        rl->addWidget(RingberechnungArt[1]);
        rechts->addWidget(Ringberechnung);
        rechts->addStretch();
        rechts->addWidget(HilfeKnopf(m_dialoge, HelpId("SADScheibentyp"), w), 0, Qt::AlignRight);
        l->addLayout(rechts);
    }
    // 2 Schussanzahl
    {
        auto *w = seite(QStringLiteral("Schussanzahl"));
        auto *l = new QVBoxLayout(w);
        auto *form = new QFormLayout;
        MaxGSerien = Auswahlbox(MaxGSerienAuswahl(), w);
        Zwischensumme = Auswahlbox(ZwischensummeAuswahl(), w);
        ProSpiegel = Auswahlbox(ProSpiegelAuswahl(), w);
        Gesamtschuss = Auswahlbox(GesamtschussAuswahl(), w);
        form->addRow(QStringLiteral("Max. Gesamt-Serienanzahl"), MaxGSerien);
        form->addRow(QStringLiteral("Zwischensumme nach"), Zwischensumme);
        form->addRow(QStringLiteral("Pro Spiegel"), ProSpiegel);
        form->addRow(QStringLiteral("Gesamtserie besteht aus"), Gesamtschuss);
        l->addLayout(form);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("SADSchussAnzahl"), w), 0, Qt::AlignRight);
        // Each count field checks its number when editing ends. A refusal only reports the fault
        // and keeps the text as typed.
        connect(ProSpiegel->lineEdit(), &QLineEdit::editingFinished, this,
                [this] { pruefeZahl(ProSpiegel, "Schuss pro Scheibe"); });
        connect(Zwischensumme->lineEdit(), &QLineEdit::editingFinished, this,
                [this] { pruefeZahl(Zwischensumme, "Zwischensumme"); });
        connect(Gesamtschuss->lineEdit(), &QLineEdit::editingFinished, this,
                [this] { pruefeZahl(Gesamtschuss, "Gesamtschusszahl"); });
    }
    // 3 Klassen
    {
        auto *w = seite(QStringLiteral("Klassen"));
        auto *l = new QVBoxLayout(w);
        KlassenCheck = new QCheckBox(QStringLiteral("Klassenüberprüfung durchführen"), w);
        l->addWidget(KlassenCheck);
        Klassen = new QListWidget(w);
        l->addWidget(Klassen, 1);
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("SADKlassen"), w), 0, Qt::AlignRight);
        // The first click ends the grey state for good.
        connect(KlassenCheck, &QCheckBox::clicked, this, [this] { KlassenCheck->setTristate(false); });
        connect(Klassen, &QListWidget::itemChanged, this, &TFSchiessartDef::geaendert);
    }
    // 4, 5 Kombinationen
    for (int k = 0; k < 2; ++k) {
        // k 0 is the required combination, bound to zKomb and zKombCheck; k 1 is the forbidden
        // one, bound to vKomb and vKombCheck.
        const bool vorgeschrieben = k == 0;
        auto *w = seite(vorgeschrieben ? QStringLiteral("Vorgeschriebene Kombination")
                                       : QStringLiteral("Unzulässige Kombination"));
        auto *l = new QVBoxLayout(w);
        KombCheck[static_cast<std::size_t>(k)] = new QCheckBox(QStringLiteral("Check durchführen"), w);
        l->addWidget(KombCheck[static_cast<std::size_t>(k)]);
        KombListe[static_cast<std::size_t>(k)] = new QListWidget(w);
        l->addWidget(KombListe[static_cast<std::size_t>(k)], 1);
        KombAuswahl[static_cast<std::size_t>(k)] = new QPushButton(QStringLiteral("Auswahlliste"), w);
        auto *unten = new QHBoxLayout;
        unten->addWidget(KombAuswahl[static_cast<std::size_t>(k)]);
        unten->addStretch();
        unten->addWidget(HilfeKnopf(m_dialoge, vorgeschrieben ? HelpId("SADVorgeschriebeneKombination")
                                                   : HelpId("SADUnzulaessigeKombination"),
                                    w));
        l->addLayout(unten);
        connect(KombAuswahl[static_cast<std::size_t>(k)], &QPushButton::clicked, this,
                [this, vorgeschrieben] { KombinationAuswaehlen(vorgeschrieben); });
        // Ticking the check while the list is empty opens the partner selection at once.
        connect(KombCheck[static_cast<std::size_t>(k)], &QCheckBox::clicked, this, [this, k, vorgeschrieben] {
            QCheckBox *box = KombCheck[static_cast<std::size_t>(k)];
            box->setTristate(false);
            if (box->isChecked() && KombListe[static_cast<std::size_t>(k)]->count() == 0)
                KombinationAuswaehlen(vorgeschrieben);
        });
    }
    // 6 Speichern
    {
        auto *w = seite(QStringLiteral("Speichern"));
        auto *l = new QVBoxLayout(w);
        auto *speichern = new QPushButton(QStringLiteral("Speichern"), w);
        auto *unter = new QPushButton(QStringLiteral("Speichern unter"), w);
        auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), w);
        l->addWidget(speichern);
        l->addWidget(unter);
        l->addWidget(abbrechen);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("SADSpeichern"), w), 0, Qt::AlignRight);
        connect(speichern, &QPushButton::clicked, this, [this] { Speichern(); });
        connect(unter, &QPushButton::clicked, this, [this] { SpeichernUnter(); });
        connect(abbrechen, &QPushButton::clicked, this, &QDialog::close);
    }
    // 7 Titel
    {
        auto *w = seite(QStringLiteral("Titel"));
        auto *l = new QVBoxLayout(w);
        auto *form = new QFormLayout;
        Bezeichnung = new QLineEdit(w);
        Bezeichnung->setMaxLength(kBezeichnungLaenge);
        form->addRow(QStringLiteral("Bezeichnung"), Bezeichnung);
        Kennbuchstaben = new QLineEdit(w);
        form->addRow(QStringLiteral("Kennbuchstabe(n)"), Kennbuchstaben);
        Preis = new QLineEdit(w);
        form->addRow(QStringLiteral("Preis"), Preis);
        Nachkauf = new QLineEdit(w);
        form->addRow(QStringLiteral("Max. Nachkauf"), Nachkauf);
        l->addLayout(form);
        SpeichernUnterGruppe = new QGroupBox(QStringLiteral(" Speichern unter "), w);
        auto *gl = new QVBoxLayout(SpeichernUnterGruppe);
        KopieMitNeuerBezeichnung = new QRadioButton(QStringLiteral("Kopie mit neuer Bezeichnung"), SpeichernUnterGruppe);
        BezeichnungUmbenennen = new QRadioButton(QStringLiteral("Bezeichnung umbenennen"), SpeichernUnterGruppe);
        gl->addWidget(KopieMitNeuerBezeichnung);
        gl->addWidget(BezeichnungUmbenennen);
        KopieMitNeuerBezeichnung->setChecked(true);
        l->addWidget(SpeichernUnterGruppe);
        l->addStretch();
        // Each field reports only its own fault, and only once: while the
        // message is up the field loses the focus again (to the message box,
        // or the next field does), which must not bring a second message.
        auto pruefen = [this](QLineEdit *feld) {
            if (m_binden || m_feldMeldung)
                return;
            // The controls go into the editor values first, so the check sees what is typed now.
            // Without a loaded editor there is nothing to check.
            ausSteuerelementen();
            const auto fehler = m_editor ? m_editor->Pruefen() : std::nullopt;
            const QString eigenes = feld == Preis ? QStringLiteral("\"Preis\"") : QStringLiteral("\"Max. Nachkauf\"");
            // The field is found in the message by its quoted caption, e.g. "Preis"; a fault that
            // names another field stays silent here.
            if (fehler && fehler->contains(eigenes)) {
                m_feldMeldung = true;
                m_dialoge.MessageDlg(*fehler, MsgType::Error, mbOK);
                feld->setFocus();
                m_feldMeldung = false;
            }
        };
        connect(Preis, &QLineEdit::editingFinished, this, [this, pruefen] {
            // The price is trimmed before the check, and the trimmed text is what gets stored.
            Preis->setText(Preis->text().trimmed());
            pruefen(Preis);
        });
        connect(Nachkauf, &QLineEdit::editingFinished, this, [pruefen, this] { pruefen(Nachkauf); });
    }

    // Every change of a control runs the summary again.
    for (QRadioButton *b : Ringart)
        connect(b, &QRadioButton::toggled, this, &TFSchiessartDef::geaendert);
    for (QRadioButton *b : Scheibentyp)
        connect(b, &QRadioButton::toggled, this, &TFSchiessartDef::geaendert);
    for (QRadioButton *b : RingberechnungArt)
        connect(b, &QRadioButton::toggled, this, &TFSchiessartDef::geaendert);
    for (QCheckBox *b : {Teilermessung, TeilerNurMarkieren, KlassenCheck, KombCheck[0], KombCheck[1]})
        connect(b, &QCheckBox::stateChanged, this, &TFSchiessartDef::geaendert);
    for (QComboBox *b : {Teilergrenze, Waffe, Kaliber, MaxGSerien, Zwischensumme, ProSpiegel, Gesamtschuss})
        connect(b, &QComboBox::currentTextChanged, this, &TFSchiessartDef::geaendert);
    for (QLineEdit *e : {Bezeichnung, Kennbuchstaben, Preis, Nachkauf})
        connect(e, &QLineEdit::textChanged, this, &TFSchiessartDef::geaendert);
    // One button of the pair is enough: switching the choice raises toggled on both buttons.
    connect(KopieMitNeuerBezeichnung, &QRadioButton::toggled, this, &TFSchiessartDef::geaendert);
    resize(1000, 640);
}

// Text that ParseInteger does not accept brings a message naming the field. The editingFinished
// connections ignore the return value.
bool TFSchiessartDef::pruefeZahl(QComboBox *box, const char *feld)
{
    if (ParseInteger(box->currentText()))
        return true;
    m_dialoge.MessageDlg(QStringLiteral("ungültige Eingabe im Feld \"%1\"").arg(QString::fromUtf8(feld)), MsgType::Error, mbOK);
    return false;
}

void TFSchiessartDef::SchiessartBearbeiten()
{
    int id = 0;
    // The selection runs under the parent widget and lists locked types too. When it is cancelled
    // or the type does not load, this dialog is never shown.
    if (!SelectShootingType(m_verbindung(), m_dialoge, id, AuswahlModusBearbeiten, true, parentWidget()))
        return;
    if (!Laden(id))
        return;
    // Maximised by the state, not by a show of its own: a dialog already shown
    // before exec() stays modeless, and under the discipline list (modal) it
    // would take no input at all.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    // After the modal run the summary is built once more from the editor.
    Aktualisieren();
}

bool TFSchiessartDef::Laden(int dpId)
{
    // The new editor replaces the old one only after it has loaded, so a failed load keeps the
    // previous shooting type in the dialog.
    auto editor = std::make_unique<TSchiessartEditor>(m_verbindung(), m_dialoge);
    if (!editor->Laden(dpId))
        return false;
    m_editor = std::move(editor);
    // Clears the saved flag, so closing the newly loaded type asks again.
    m_gespeichertGeschlossen = false;
    // The weapons of the weapon table.
    m_binden = true;
    Waffe->clear();
    try {
        // Weapons come from the ABKUERZUNG column of DISZIP. A database error leaves the list
        // empty, but the load still succeeds.
        for (const QSqlRecord &r : db::Zeilen(m_verbindung(), QStringLiteral("SELECT ABKUERZUNG FROM DISZIP ORDER BY ABKUERZUNG")))
            Waffe->addItem(r.value(0).toString());
    } catch (const db::TDatenbankFehler &) {
        // The list is only a help for typing.
    }
    // The input mask allows one identifier letter when KennbuchstabenAnzahl is 1, and two
    // otherwise.
    EingabemaskeSetzen(Kennbuchstaben, m_setupdat.KennbuchstabenAnzahl == 1 ? QStringLiteral(">A;_")
                                                                     : QStringLiteral(">AA;_"));
    m_binden = false;
    inSteuerelemente();
    // Shows the page of catalogue entry 1 and marks that row.
    SeiteZeigen(1);
    Aktualisieren();
    return true;
}

void TFSchiessartDef::inSteuerelemente()
{
    if (!m_editor)
        return;
    // Without m_binden each setter below would run geaendert and write the half-filled controls
    // back over the editor's values.
    m_binden = true;
    const TSchiessartWerte &v = m_editor->Werte;
    // What is typed keeps to the column; a stored name that is longer is
    // shown (and saved) whole.
    Bezeichnung->setMaxLength(std::max(kBezeichnungLaenge, static_cast<int>(v.bezeichnung.size())));
    Bezeichnung->setText(v.bezeichnung);
    TitelLabel->setText(v.bezeichnung);
    KopieMitNeuerBezeichnung->setChecked(m_editor->KopieMitNeuerBezeichnung);
    BezeichnungUmbenennen->setChecked(!m_editor->KopieMitNeuerBezeichnung);
    Kennbuchstaben->setText(v.scheibenKZ);
    Preis->setText(v.preis);
    Nachkauf->setText(v.nachkauf);
    // v.ringart indexes Ringart directly, so it must lie between 0 and 2.
    Ringart[static_cast<std::size_t>(v.ringart)]->setChecked(true);
    Teilermessung->setChecked(v.teilermessung);
    Teilergrenze->setCurrentText(v.teilergrenze);
    TeilerNurMarkieren->setChecked(v.teilerNurMarkieren);
    for (QRadioButton *b : Scheibentyp) {
        b->setAutoExclusive(false);
        b->setChecked(b->text() == v.scheibentyp);
        b->setAutoExclusive(true);
    }
    Waffe->setCurrentText(v.waffe);
    Kaliber->setCurrentText(v.kaliber);
    // Any stored calculation other than 1 shows as the first choice, Ringberührung.
    RingberechnungArt[static_cast<std::size_t>(v.ringberechnung == 1 ? 1 : 0)]->setChecked(true);
    MaxGSerien->setCurrentText(v.maxGSerien);
    Zwischensumme->setCurrentText(v.zwischensumme);
    ProSpiegel->setCurrentText(v.proSpiegel);
    Gesamtschuss->setCurrentText(v.gesamtschuss);
    ZustandSetzen(KlassenCheck, v.klassenCheck);
    Klassen->clear();
    // Each class row keeps its key number in Qt::UserRole. ausSteuerelementen later matches rows
    // to v.klassen by position.
    for (const TKlassenWahl &k : v.klassen) {
        auto *item = new QListWidgetItem(k.kurzb, Klassen);
        item->setData(Qt::UserRole, k.kennzahl);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(k.angehakt ? Qt::Checked : Qt::Unchecked);
    }
    for (int k = 0; k < 2; ++k) {
        ZustandSetzen(KombCheck[static_cast<std::size_t>(k)], k == 0 ? v.zKombCheck : v.vKombCheck);
        QListWidget *liste = KombListe[static_cast<std::size_t>(k)];
        liste->clear();
        // Partner rows show the name and keep the DP_ID in Qt::UserRole. The dialog changes them
        // only through KombinationAuswaehlen.
        for (const TPartner &p : k == 0 ? v.zKomb : v.vKomb) {
            auto *item = new QListWidgetItem(p.bezeichnung, liste);
            item->setData(Qt::UserRole, p.dpId);
        }
    }
    m_binden = false;
    // Visibility follows the values just set, since m_binden kept geaendert from updating it.
    sichtbarkeit();
}

void TFSchiessartDef::ausSteuerelementen()
{
    if (!m_editor)
        return;
    TSchiessartWerte &v = m_editor->Werte;
    v.bezeichnung = Bezeichnung->text();
    m_editor->KopieMitNeuerBezeichnung = KopieMitNeuerBezeichnung->isChecked();
    // The mask's placeholder underscores are stripped, so a two-letter mask filled as "A_" stores
    // "A".
    v.scheibenKZ = Kennbuchstaben->text().remove(u'_').trimmed();
    v.preis = Preis->text();
    v.nachkauf = Nachkauf->text();
    // When no Ringart button is checked, v.ringart keeps its former value.
    for (int i = 0; i < 3; ++i)
        if (Ringart[static_cast<std::size_t>(i)]->isChecked())
            v.ringart = static_cast<TRingart>(i);
    v.teilermessung = Teilermessung->isChecked();
    v.teilergrenze = Teilergrenze->currentText();
    v.teilerNurMarkieren = TeilerNurMarkieren->isChecked();
    // Cleared first, so with no button checked the type is empty; KombinationAuswaehlen refuses an
    // empty type.
    v.scheibentyp.clear();
    for (QRadioButton *b : Scheibentyp)
        if (b->isChecked())
            v.scheibentyp = b->text();
    v.waffe = Waffe->currentText();
    v.kaliber = Kaliber->currentText();
    v.ringberechnung = RingberechnungArt[1]->isChecked() ? 1 : 0;
    v.maxGSerien = MaxGSerien->currentText();
    v.zwischensumme = Zwischensumme->currentText();
    v.proSpiegel = ProSpiegel->currentText();
    v.gesamtschuss = Gesamtschuss->currentText();
    v.klassenCheck = ZustandAus(KlassenCheck);
    // Only the tick is written back, row i to class i. The bound guards against a list and a
    // vector of different lengths.
    for (int i = 0; i < Klassen->count() && i < static_cast<int>(v.klassen.size()); ++i)
        v.klassen[static_cast<std::size_t>(i)].angehakt = Klassen->item(i)->checkState() == Qt::Checked;
    v.zKombCheck = ZustandAus(KombCheck[0]);
    v.vKombCheck = ZustandAus(KombCheck[1]);
}

namespace {
// Shows or hides a field of a form together with its caption.
void FeldZeigen(QWidget *feld, bool zeigen)
{
    feld->setVisible(zeigen);
    // Searches every form layout under the field's parent for the caption. A field outside any
    // form only toggles itself.
    for (QFormLayout *form : feld->parentWidget()->findChildren<QFormLayout *>())
        if (QWidget *beschriftung = form->labelForField(feld))
            beschriftung->setVisible(zeigen);
}
} // namespace

// Caliber and ring calculation show only for a checked target type that ScheibentypMitKaliber
// accepts; with no type checked both stay hidden.
void TFSchiessartDef::sichtbarkeit()
{
    const bool teiler = Teilermessung->isChecked();
    FeldZeigen(Teilergrenze, teiler);
    TeilerNurMarkieren->setVisible(teiler);
    bool kaliber = false;
    for (QRadioButton *b : Scheibentyp)
        if (b->isChecked())
            kaliber = ScheibentypMitKaliber(b->text());
    FeldZeigen(Kaliber, kaliber);
    Ringberechnung->setVisible(kaliber);
    // The class list shows only when the check is fully on, and hides in the grey state.
    Klassen->setVisible(KlassenCheck->checkState() == Qt::Checked);
    for (int k = 0; k < 2; ++k) {
        const Qt::CheckState s = KombCheck[static_cast<std::size_t>(k)]->checkState();
        KombListe[static_cast<std::size_t>(k)]->setVisible(s == Qt::Checked);
        // The list shows only when the check is fully on; the selection button hides only in the
        // grey state. Example: with the check unchecked the list is hidden and the button is
        // shown.
        KombAuswahl[static_cast<std::size_t>(k)]->setVisible(s != Qt::PartiallyChecked);
    }
    // The Speichern-unter choice appears only while the editor reports a changed name.
    SpeichernUnterGruppe->setVisible(m_editor && m_editor->BezeichnungGeaendert());
}

// Returns at once under m_binden, so loading values into the controls does not feed back into the
// editor.
void TFSchiessartDef::geaendert()
{
    if (m_binden)
        return;
    ausSteuerelementen();
    sichtbarkeit();
    Aktualisieren();
}

void TFSchiessartDef::Aktualisieren()
{
    if (!m_editor)
        return;
    // The summary holds one entry per catalogue index, separators included, and is read in step
    // with m_items.
    m_zusammenfassung = m_editor->Zusammenfassung();
    QStringList alle;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        QTreeWidgetItem *item = m_items[i];
        // Separator rows keep their caption and get no mark.
        if (kEditorKatalog[i].Trenner())
            continue;
        const TZusammenfassung &z = m_zusammenfassung[i];
        item->setText(1, z.text);
        item->setIcon(0, z.markiert ? style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
        // The mark is also kept as item data in Qt::UserRole + 1, next to the catalogue index.
        item->setData(0, Qt::UserRole + 1, z.markiert);
        if (!z.erklaerung.isEmpty())
            alle << z.erklaerung;
    }
    // With complete text on, the memo lists every non-empty explanation, one per line. Otherwise
    // the hover handler fills it.
    if (KompletterText->isChecked())
        Memo->setPlainText(alle.join(u'\n'));
}

void TFSchiessartDef::SeiteZeigen(int katalogEintrag)
{
    // Ignores an index outside the catalogue, as well as a catalogue page that is not in the
    // stack.
    if (katalogEintrag < 0 || katalogEintrag >= kSchiessartEintraege)
        return;
    const int seite = kEditorKatalog[static_cast<std::size_t>(katalogEintrag)].seite;
    if (seite < 0 || seite >= Seiten->count())
        return;
    Seiten->setCurrentIndex(seite);
    // The check list marks the item of the page shown (also when a loaded
    // shooting type starts again on its first page).
    for (QTreeWidgetItem *item : m_items)
        if (item->data(0, Qt::UserRole).toInt() == katalogEintrag)
            CheckListe->setCurrentItem(item);
}

void TFSchiessartDef::KombinationAuswaehlen(bool vorgeschrieben)
{
    if (!m_editor)
        return;
    ausSteuerelementen();
    // Partners are filtered by target type, so without one there is nothing to offer.
    if (m_editor->Werte.scheibentyp.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Fehler: Der Scheibentyp wurde noch nicht ausgewählt"), MsgType::Error, mbOK);
        return;
    }
    // The current partners preselect the list; a cancelled selection leaves them as they are.
    QList<int> ids = m_editor->PartnerIds(vorgeschrieben);
    const QString hilfe = vorgeschrieben ? HelpId("SADVorgeschriebeneKombination") : HelpId("SADUnzulaessigeKombination");
    if (!m_partnerWahl(ids, m_editor->Werte.scheibentyp, hilfe))
        return;
    m_editor->PartnerSetzen(vorgeschrieben, ids);
    // Refills the controls so the partner lists show the new choice.
    inSteuerelemente();
    Aktualisieren();
}

bool TFSchiessartDef::Speichern()
{
    if (!m_editor)
        return false;
    ausSteuerelementen();
    // A refused save leaves the dialog open with the values as typed.
    if (!m_editor->Speichern())
        return false;
    // No later close asks about this type until Laden loads another one.
    m_gespeichertGeschlossen = true;
    accept();
    return true;
}

bool TFSchiessartDef::SpeichernUnter()
{
    if (!m_editor)
        return false;
    ausSteuerelementen();
    // The current name is offered as the default; cancelling the query saves nothing.
    QString name = m_editor->Werte.bezeichnung;
    if (!m_dialoge.InputQuery(QStringLiteral("Schießart-Name"), m_editor->Werte.bezeichnung + QStringLiteral(" speichern unter:"),
                    name))
        return false;
    if (!m_editor->SpeichernUnter(name))
        return false;
    m_gespeichertGeschlossen = true;
    accept();
    return true;
}

// True lets the close go on. The window closes, and unsaved edits are dropped, when there is no
// editor, the type is already saved, nothing changed or the user declines to save.
bool TFSchiessartDef::schliessenFragen()
{
    if (!m_editor || m_gespeichertGeschlossen)
        return true;
    ausSteuerelementen();
    if (!m_editor->Geaendert())
        return true;
    if (m_dialoge.MessageDlg(QStringLiteral("Evtl. Änderungen sind noch nicht gespeichert!\n\r Jetzt Speichern?"),
                   MsgType::Confirmation, mbOK | mbCancel)
        != MsgResult::Ok)
        return true;
    // A refused save keeps the window open so that nothing typed is lost.
    if (!m_editor->Speichern())
        return false;
    m_gespeichertGeschlossen = true;
    return true;
}

void TFSchiessartDef::reject()
{
    if (!schliessenFragen())
        return;
    QDialog::reject();
}

void TFSchiessartDef::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);   // runs reject()
}

} // namespace orvo
