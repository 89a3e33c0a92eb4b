/*
 * Edits one discipline in a modal dialog. Laden builds a TDisziplinEditor, inSteuerelemente copies
 * its values into the widgets, and each user edit goes through geaendert, which writes all widgets
 * back (ausSteuerelementen), recomputes which options are visible (sichtbarkeit) and refreshes the
 * check list summary (Aktualisieren). The check list on the left picks a page of the stacked
 * widget. The print-definition and prize pages each have a grid bound to the editor's
 * Druckdefinitionen and Preise. The flags m_binden and m_druckBinden mute the change handlers
 * while code fills widgets itself. Every way out first passes PreisZeileBuchen and, unless already
 * finished, schliessenFragen; m_neuLaden tells the caller whether a save happened.
 */
#include "core/fenster/disciplines/tfdiszidetdef.h"

#include "core/shootingtypes/editorkatalog.h"
#include "core/fenster/shootingtypes/editorrahmen.h"
#include "core/fenster/shootingtypes/tfschiessartauswahl.h"
#include "core/fenster/reports/tfreportvorlagen.h"
#include "core/reports/ranglistendaten.h"
#include "platform/german.h"
#include "platform/sql.h"
#include "platform/textbreite.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "shared/fenster/textzellen.h"
#include "platform/sanduhr.h"
#include "shared/help.h"
#include "platform/fenster/eingabemaske.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {


namespace {

// Index in Seiten of the single page that all print-definition types share; catalog entries whose
// seite equals it are print entries, and SeiteZeigen and eintraegeZeigen test for it.
constexpr int kDruckSeite = 7;
constexpr int kPreisSeite = 9;

// QString::section with start 1 and no end takes everything after the first bar, so "Neu|Legt
// an|x" gives tool tip "Neu" and status tip "Legt an|x". A hint without a bar becomes the whole
// tool tip and an empty status tip.
void Hinweis(QWidget *w, const QString &hinweis)
{
    // "short|long": the short part as tool tip, the long one in the status line.
    w->setToolTip(hinweis.section(u'|', 0, 0));
    w->setStatusTip(hinweis.section(u'|', 1));
}

// A cell of the two grids; `breite` > 0: the most characters it takes.
QTableWidgetItem *Zelle(const QString &text, int breite = 0)
{
    // Only a positive width is stored under kTextBreiteRolle; with breite 0 the role stays unset,
    // which is how the numeric columns are left unbounded.
    auto *zelle = new QTableWidgetItem(text);
    if (breite > 0)
        zelle->setData(kTextBreiteRolle, breite);
    return zelle;
}

// The text columns of the grids hold what their database columns hold.
int DruckBreite(int spalte)
{
    // Only column 0 (title) and column 3 (export file name) get a length; the rank and result
    // columns get 0, so Zelle stores no width for them.
    return spalte == 0 ? kDruckTitelLaenge : spalte == 3 ? kDruckExportnameLaenge : 0;
}

// In the prize grid only column 2, the amount or item prize, is bounded; the two rank columns
// return 0.
int PreisBreite(int spalte)
{
    return spalte == 2 ? kPreisBetragLaenge : 0;
}

} // namespace

// The selection of shooting types is kept as a member callable, so SchiessartenAuswaehlen only
// calls through it. The lambda calls m_verbindung() each time it runs, so every selection asks for
// a connection afresh. It is set before aufbauen builds the widgets.
TFDisziDetDef::TFDisziDetDef(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_verbindung(std::move(verbindung))
{
    setWindowTitle(QStringLiteral("Diziplinen-Definition"));
    m_schiessartWahl = [this](QList<int> &ids) {
        return SelectShootingTypes(m_verbindung(), m_dialoge, ids, AuswahlModusAuswahl, QString(), true, QString(), this);
    };
    aufbauen();
}

void TFDisziDetDef::aufbauen()
{
    auto *haupt = new QVBoxLayout(this);
    auto *menue = new QMenuBar(this);
    QMenu *datei = menue->addMenu(QStringLiteral("Datei"));
    datei->addAction(QStringLiteral("Speichern"), this, [this] { Speichern(); });
    // Closing through the menu raises a close event, and QDialog turns that into reject(), so
    // unsaved changes are asked about there.
    QAction *schliessen = datei->addAction(QStringLiteral("Schließen"), this, &QDialog::close);
    schliessen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    haupt->setMenuBar(menue);
    auto *leiste = new QToolBar(this);
    haupt->addWidget(leiste);
    leiste->addAction(QStringLiteral("Aktualisieren"), this, &TFDisziDetDef::Aktualisieren);
    // The shared frame supplies the title label, the check list, the memo and the splitter; the
    // stacked pages are added to the splitter below as its second pane, which gets all the extra
    // width.
    const TEditorRahmen rahmen = BaueEditorRahmen(this, haupt, leiste, 120);
    TitelLabel = rahmen.Titel;
    CheckListe = rahmen.CheckListe;
    Memo = rahmen.Memo;
    auto *teiler = rahmen.Teiler;
    // Each check list row stores its catalog index in Qt::UserRole. SeiteZeigen, Aktualisieren and
    // eintraegeZeigen read it back to find the entry's page and its summary. Separator rows keep
    // only ItemIsEnabled, so they cannot be selected.
    for (int i = kDisziplinErsterEintrag; i < kDisziplinErsterEintrag + kDisziplinEintraege; ++i) {
        const TKatalogEintrag &e = kEditorKatalog[static_cast<std::size_t>(i)];
        auto *item = new QTreeWidgetItem(CheckListe, {e.Beschriftung(), QString()});
        item->setData(0, Qt::UserRole, i);
        if (e.Trenner())
            item->setFlags(Qt::ItemIsEnabled);
        m_items.push_back(item);
    }
    // Runs here while m_designer is still empty, so the print entries start hidden;
    // SetDruckwerkzeuge runs it again once the designer is available.
    eintraegeZeigen();
    // The page is switched first, then the summary is recomputed, so the check list texts are
    // current for the page just opened.
    connect(CheckListe, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        SeiteZeigen(item->data(0, Qt::UserRole).toInt());
        Aktualisieren();
    });
    // The hovered entry is remembered so Aktualisieren keeps its explanation in the memo. The
    // bound check matters before Laden, when m_zusammenfassung is still empty.
    connect(CheckListe, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem *item) {
        const auto i = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        m_memoEintrag = i;
        if (i < m_zusammenfassung.size())
            Memo->setPlainText(m_zusammenfassung[i].erklaerung);
    });

    Seiten = new QStackedWidget(teiler);
    teiler->setStretchFactor(1, 1);
    // Page index equals the seite field of the catalog entries; only the pages built below receive
    // widgets.
    std::array<QWidget *, 10> seiten{};
    for (int i = 0; i < 10; ++i) {
        seiten[static_cast<std::size_t>(i)] = new QWidget(Seiten);
        Seiten->addWidget(seiten[static_cast<std::size_t>(i)]);
    }
    auto zahlFeld = [](QWidget *parent) {
        auto *e = new QLineEdit(parent);
        e->setMaximumWidth(80);
        return e;
    };

    // 0 Sortier-Modus
    {
        QWidget *w = seiten[0];
        auto *l = new QHBoxLayout(w);
        auto *gruppe = new QGroupBox(QStringLiteral(" Sortierung "), w);
        auto *gl = new QVBoxLayout(gruppe);
        auto *knoepfe = new QButtonGroup(w);
        // Each radio button's id in the group equals its sort mode number, so idClicked hands the
        // mode straight to SortmodusGewaehlt.
        for (int m = 0; m < kSortmodusAnzahl; ++m) {
            Sortierung[static_cast<std::size_t>(m)] = new QRadioButton(SortmodusBeschriftung(m), gruppe);
            knoepfe->addButton(Sortierung[static_cast<std::size_t>(m)], m);
            gl->addWidget(Sortierung[static_cast<std::size_t>(m)]);
        }
        gl->addStretch();
        l->addWidget(gruppe);
        // idClicked comes only from user clicks, not from setChecked in inSteuerelemente, so
        // loading a discipline does not run SortmodusGewaehlt.
        connect(knoepfe, &QButtonGroup::idClicked, this, &TFDisziDetDef::SortmodusGewaehlt);

        auto *optionen = new QGridLayout;
        int zeile = 0;
        // Puts one or two widgets into the next grid row; zeile is captured by reference, so each
        // call moves one row down.
        auto reihe = [&](QWidget *a, QWidget *b = nullptr) {
            optionen->addWidget(a, zeile, 0);
            if (b)
                optionen->addWidget(b, zeile, 1);
            ++zeile;
        };
        Ringsumme = new QCheckBox(QStringLiteral("Ringsumme "), w);
        RingsummeAnzahl = zahlFeld(w);
        reihe(Ringsumme, RingsummeAnzahl);
        NurBeste = new QCheckBox(QStringLiteral("Nur beste Serie jeder Schießart"), w);
        reihe(NurBeste);
        Teilersumme = new QCheckBox(QStringLiteral("Teilersumme aus"), w);
        TeilersummeAnzahl = zahlFeld(w);
        reihe(Teilersumme, TeilersummeAnzahl);
        Durchschnitt = new QCheckBox(QStringLiteral("Durchschnitt aus max."), w);
        DurchschnittAnzahl = zahlFeld(w);
        reihe(Durchschnitt, DurchschnittAnzahl);
        Mannschaft = new QCheckBox(QStringLiteral("Mannschafts-Sortierung"), w);
        reihe(Mannschaft);
        Finale = new QCheckBox(QStringLiteral("Finale "), w);
        Finalisten = zahlFeld(w);
        reihe(Finale, Finalisten);
        LpBlattl = new QCheckBox(QStringLiteral("LP-Blattl teilen "), w);
        LpBlattlTeiler = zahlFeld(w);
        // The mask keeps its comma in the text, so an empty field reads "," rather than "";
        // ausSteuerelementen turns that back into an empty value.
        EingabemaskeSetzen(LpBlattlTeiler, QStringLiteral("9,9;_"));
        reihe(LpBlattl, LpBlattlTeiler);
        Auflage = new QCheckBox(QStringLiteral("Auflage-Ausgleichsfaktor berücksichtigen"), w);
        reihe(Auflage);
        TeilergrenzeLabel = new QLabel(QStringLiteral("Teilerbegrenzung"), w);
        Teilergrenze = zahlFeld(w);
        reihe(TeilergrenzeLabel, Teilergrenze);
        BezugsTeilerLabel = new QLabel(QStringLiteral("Bezugs-Teiler"), w);
        BezugsTeiler = zahlFeld(w);
        reihe(BezugsTeilerLabel, BezugsTeiler);
        SonderLabel = new QLabel(QStringLiteral("Sortierprogramm"), w);
        Sonderprogramm = new QLineEdit(w);
        reihe(SonderLabel, Sonderprogramm);
        EinstellungenKnopf = new QPushButton(QStringLiteral("Einstellungen"), w);
        reihe(EinstellungenKnopf);
        connect(EinstellungenKnopf, &QPushButton::clicked, this, &TFDisziDetDef::Einstellungen);
        // Stretch below the last used row keeps the option rows packed at the top of the page.
        optionen->setRowStretch(zeile, 1);
        auto *rechts = new QVBoxLayout;
        rechts->addLayout(optionen);
        rechts->addWidget(HilfeKnopf(m_dialoge, HelpId("DDSortiermodus"), w), 0, Qt::AlignRight);
        l->addLayout(rechts, 1);
    }
    // 1 Schießarten
    {
        QWidget *w = seiten[1];
        auto *l = new QVBoxLayout(w);
        l->addWidget(new QLabel(QStringLiteral("Schießarten"), w));
        Schiessarten = new QListWidget(w);
        l->addWidget(Schiessarten, 1);
        auto *unten = new QHBoxLayout;
        auto *auswahl = new QPushButton(QStringLiteral("Auswahl"), w);
        unten->addWidget(auswahl);
        unten->addStretch();
        unten->addWidget(HilfeKnopf(m_dialoge, HelpId("DDSchiessartenausw"), w));
        l->addLayout(unten);
        connect(auswahl, &QPushButton::clicked, this, &TFDisziDetDef::SchiessartenAuswaehlen);
    }
    // 3 Klassen
    {
        QWidget *w = seiten[3];
        auto *l = new QVBoxLayout(w);
        AlleKlassen = new QCheckBox(QStringLiteral("Alle Klassen"), w);
        l->addWidget(AlleKlassen);
        Klassen = new QListWidget(w);
        l->addWidget(Klassen, 1);
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("DDklassen"), w), 0, Qt::AlignRight);
        // Ticking a class fires itemChanged. While inSteuerelemente refills the list, m_binden
        // makes geaendert ignore these signals.
        connect(Klassen, &QListWidget::itemChanged, this, &TFDisziDetDef::geaendert);
    }
    // 4 Mindestanzahl
    {
        QWidget *w = seiten[4];
        auto *l = new QVBoxLayout(w);
        auto *reihe = new QHBoxLayout;
        Mindestanzahl = new QCheckBox(QStringLiteral("Mindestanzahl von Serien verlangen"), w);
        MindestanzahlWert = zahlFeld(w);
        reihe->addWidget(Mindestanzahl);
        reihe->addWidget(MindestanzahlWert);
        reihe->addStretch();
        l->addLayout(reihe);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("DDMindestanzahl"), w), 0, Qt::AlignRight);
        // A discipline loaded with the grey value shows a tri-state box. The first user click
        // drops the tri-state mode, so from then on the box toggles only between on and off, and
        // grey cannot be chosen again by hand.
        connect(Mindestanzahl, &QCheckBox::clicked, this, [this] { Mindestanzahl->setTristate(false); });
    }
    // 5 Mannschaftsmodus
    {
        QWidget *w = seiten[5];
        auto *l = new QVBoxLayout(w);
        // Both radio buttons share parent w, so auto-exclusivity makes them one group: checking
        // one unchecks the other.
        Mannschaftsmeldung = new QRadioButton(QStringLiteral("Mannschaftsmeldung"), w);
        Vereinsverteilung = new QRadioButton(QStringLiteral("Vereinsteilnehmer werden auf Mannschaft verteilt"), w);
        l->addWidget(Mannschaftsmeldung);
        l->addWidget(Vereinsverteilung);
        auto *form = new QFormLayout;
        TeilnehmerProMannschaft = zahlFeld(w);
        MannschaftenProVerein = zahlFeld(w);
        form->addRow(QStringLiteral("Teilnehmer pro Mannschaft"), TeilnehmerProMannschaft);
        form->addRow(QStringLiteral("Mannschaften pro Verein bilden"), MannschaftenProVerein);
        l->addLayout(form);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("DDMannschaftsmodus"), w), 0, Qt::AlignRight);
    }
    // These two pages are built in their own methods because their grids need more wiring.
    druckSeiteAufbauen(seiten[kDruckSeite]);
    preisSeiteAufbauen(seiten[kPreisSeite]);
    // 8 Speichern
    {
        QWidget *w = seiten[8];
        auto *l = new QVBoxLayout(w);
        auto *speichern = new QPushButton(QStringLiteral("Speichern"), w);
        auto *unter = new QPushButton(QStringLiteral("Speichern unter"), w);
        auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), w);
        l->addWidget(speichern);
        l->addWidget(unter);
        l->addWidget(abbrechen);
        l->addStretch();
        l->addWidget(HilfeKnopf(m_dialoge, HelpId("DDSpeichern"), w), 0, Qt::AlignRight);
        connect(speichern, &QPushButton::clicked, this, [this] { Speichern(); });
        connect(unter, &QPushButton::clicked, this, [this] { SpeichernUnter(); });
        connect(abbrechen, &QPushButton::clicked, this, &TFDisziDetDef::Abbrechen);
    }

    // Every option widget feeds geaendert, which writes all values back at once rather than the
    // single changed field.
    for (QCheckBox *b : {Ringsumme, NurBeste, Teilersumme, Durchschnitt, Mannschaft, Finale, LpBlattl, Auflage,
                         AlleKlassen, Mindestanzahl})
        connect(b, &QCheckBox::stateChanged, this, &TFDisziDetDef::geaendert);
    for (QLineEdit *e : {RingsummeAnzahl, TeilersummeAnzahl, DurchschnittAnzahl, Finalisten, LpBlattlTeiler, Teilergrenze,
                         BezugsTeiler, Sonderprogramm, MindestanzahlWert, TeilnehmerProMannschaft, MannschaftenProVerein})
        connect(e, &QLineEdit::textChanged, this, &TFDisziDetDef::geaendert);
    // Switching between the two exclusive buttons toggles both, so one connection catches every
    // change of the team mode.
    connect(Mannschaftsmeldung, &QRadioButton::toggled, this, &TFDisziDetDef::geaendert);
    resize(1000, 640);
}

// Returns false without showing anything when loading fails. Otherwise it returns m_neuLaden after
// exec ends, which is true only after a successful save.
bool TFDisziDetDef::DisziplinBearbeiten(int id)
{
    if (!Laden(id))
        return false;
    // Maximised by the state, not by a show of its own: a dialog already shown
    // before exec() stays modeless, and under the discipline list (modal) it
    // would take no input at all.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    return m_neuLaden;
}

// The new editor is loaded before it replaces m_editor. A failed load therefore leaves the
// previous editor and its widgets untouched. The hourglass lasts only for the database load.
bool TFDisziDetDef::Laden(int id)
{
    auto editor = std::make_unique<TDisziplinEditor>(m_verbindung(), m_dialoge);
    bool ok = false;
    {
        TSanduhr sanduhr;
        ok = editor->Laden(id);
    }
    if (!ok)
        return false;
    // Clearing m_fertig makes schliessenFragen ask again for this discipline; clearing m_neuLaden
    // forgets a save from a previous call.
    m_editor = std::move(editor);
    m_fertig = false;
    m_neuLaden = false;
    // Widgets are filled before the grids and before Aktualisieren, since the summary and the
    // grids read from the editor state they show.
    inSteuerelemente();
    druckGridFuellen();
    preisGridFuellen();
    PreisSummeText->setText(TPreisliste::SummeText(m_editor->Preise.Summe()));
    SeiteZeigen(11);
    Aktualisieren();
    return true;
}

// m_binden stays set while widgets are filled, so their change signals do not run geaendert and
// write half-filled values back. A sortModus outside 0..kSortmodusAnzahl-1 leaves the radio
// buttons as they were.
void TFDisziDetDef::inSteuerelemente()
{
    if (!m_editor)
        return;
    m_binden = true;
    const TDisziplinWerte &v = m_editor->Werte;
    TitelLabel->setText(v.titel);
    if (v.sortModus >= 0 && v.sortModus < kSortmodusAnzahl)
        Sortierung[static_cast<std::size_t>(v.sortModus)]->setChecked(true);
    Ringsumme->setChecked(v.ringsumme);
    RingsummeAnzahl->setText(v.ringsummeAnzahl);
    NurBeste->setChecked(v.nurBeste);
    Teilersumme->setChecked(v.teilersumme);
    TeilersummeAnzahl->setText(v.teilersummeAnzahl);
    Durchschnitt->setChecked(v.durchschnitt);
    DurchschnittAnzahl->setText(v.durchschnittAnzahl);
    Mannschaft->setChecked(v.mannschaft);
    Finale->setChecked(v.finale);
    Finalisten->setText(v.finalisten);
    LpBlattl->setChecked(v.lpBlattl);
    LpBlattlTeiler->setText(v.lpBlattlTeiler);
    Auflage->setChecked(v.auflage);
    Teilergrenze->setText(v.teilergrenze);
    BezugsTeiler->setText(v.bezugsTeiler);
    Sonderprogramm->setText(v.sonderprogramm);
    Schiessarten->clear();
    for (const TDisziSchiessart &s : v.schiessarten) {
        auto *item = new QListWidgetItem(s.bezeichnung, Schiessarten);
        item->setData(Qt::UserRole, s.dpId);
    }
    AlleKlassen->setChecked(v.alleKlassen);
    Klassen->clear();
    // List items are added in the order of v.klassen, and ausSteuerelementen relies on that order,
    // pairing rows and classes by index.
    for (const TKlassenWahl &k : v.klassen) {
        auto *item = new QListWidgetItem(k.kurzb, Klassen);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(k.angehakt ? Qt::Checked : Qt::Unchecked);
    }
    // The box is tri-state only for the grey value, so An and Aus show a plain two-state box.
    Mindestanzahl->setTristate(v.mindestanzahl == TDreiZustand::Grau);
    Mindestanzahl->setCheckState(v.mindestanzahl == TDreiZustand::An    ? Qt::Checked
                                 : v.mindestanzahl == TDreiZustand::Aus ? Qt::Unchecked
                                                                        : Qt::PartiallyChecked);
    MindestanzahlWert->setText(v.mindestanzahlWert);
    Mannschaftsmeldung->setChecked(v.mannschaftsmeldung);
    Vereinsverteilung->setChecked(!v.mannschaftsmeldung);
    TeilnehmerProMannschaft->setText(v.teilnehmerProMannschaft);
    MannschaftenProVerein->setText(v.mannschaftenProVerein);
    m_binden = false;
    sichtbarkeit();
}

// The reverse of inSteuerelemente. If no radio button is checked, sortModus keeps its previous
// value.
void TFDisziDetDef::ausSteuerelementen()
{
    if (!m_editor)
        return;
    TDisziplinWerte &v = m_editor->Werte;
    for (int m = 0; m < kSortmodusAnzahl; ++m)
        if (Sortierung[static_cast<std::size_t>(m)]->isChecked())
            v.sortModus = m;
    v.ringsumme = Ringsumme->isChecked();
    v.ringsummeAnzahl = RingsummeAnzahl->text();
    v.nurBeste = NurBeste->isChecked();
    v.teilersumme = Teilersumme->isChecked();
    v.teilersummeAnzahl = TeilersummeAnzahl->text();
    v.durchschnitt = Durchschnitt->isChecked();
    v.durchschnittAnzahl = DurchschnittAnzahl->text();
    v.mannschaft = Mannschaft->isChecked();
    v.finale = Finale->isChecked();
    v.finalisten = Finalisten->text();
    v.lpBlattl = LpBlattl->isChecked();
    // An empty masked field reads ",", which is stored as an empty string, so "no divisor" is not
    // saved as a lone comma.
    v.lpBlattlTeiler = LpBlattlTeiler->text() == QStringLiteral(",") ? QString() : LpBlattlTeiler->text();
    v.auflage = Auflage->isChecked();
    v.teilergrenze = Teilergrenze->text();
    v.bezugsTeiler = BezugsTeiler->text();
    v.sonderprogramm = Sonderprogramm->text();
    v.alleKlassen = AlleKlassen->isChecked();
    // Pairs rows and classes by position and stops at the shorter list, so a count mismatch never
    // reads past either end.
    for (int i = 0; i < Klassen->count() && i < static_cast<int>(v.klassen.size()); ++i)
        v.klassen[static_cast<std::size_t>(i)].angehakt = Klassen->item(i)->checkState() == Qt::Checked;
    // PartiallyChecked, the only other state, maps to TDreiZustand::Grau.
    switch (Mindestanzahl->checkState()) {
    case Qt::Checked:
        v.mindestanzahl = TDreiZustand::An;
        break;
    case Qt::Unchecked:
        v.mindestanzahl = TDreiZustand::Aus;
        break;
    default:
        v.mindestanzahl = TDreiZustand::Grau;
        break;
    }
    v.mindestanzahlWert = MindestanzahlWert->text();
    v.mannschaftsmeldung = Mannschaftsmeldung->isChecked();
    v.teilnehmerProMannschaft = TeilnehmerProMannschaft->text();
    v.mannschaftenProVerein = MannschaftenProVerein->text();
}

// Reads the sort mode from the editor, not from the radio buttons, so it must run after the values
// were written back. A count field shows only when its option is offered for the mode and its box
// is checked; NurBeste follows the Ringsumme offer.
void TFDisziDetDef::sichtbarkeit()
{
    if (!m_editor)
        return;
    const int m = m_editor->Werte.sortModus;
    auto zeigen = [](QWidget *w, bool an) { w->setVisible(an); };
    zeigen(Ringsumme, Angeboten(TDisziOption::Ringsumme, m));
    zeigen(RingsummeAnzahl, Angeboten(TDisziOption::Ringsumme, m) && Ringsumme->isChecked());
    zeigen(NurBeste, Angeboten(TDisziOption::Ringsumme, m));
    zeigen(Teilersumme, Angeboten(TDisziOption::Teilersumme, m));
    zeigen(TeilersummeAnzahl, Angeboten(TDisziOption::Teilersumme, m) && Teilersumme->isChecked());
    zeigen(Durchschnitt, Angeboten(TDisziOption::Durchschnitt, m));
    zeigen(DurchschnittAnzahl, Angeboten(TDisziOption::Durchschnitt, m) && Durchschnitt->isChecked());
    zeigen(Mannschaft, Angeboten(TDisziOption::Mannschaft, m));
    zeigen(Finale, Angeboten(TDisziOption::Finale, m));
    zeigen(Finalisten, Angeboten(TDisziOption::Finale, m) && Finale->isChecked());
    zeigen(LpBlattl, Angeboten(TDisziOption::LpBlattl, m));
    zeigen(LpBlattlTeiler, Angeboten(TDisziOption::LpBlattl, m) && LpBlattl->isChecked());
    zeigen(Auflage, Angeboten(TDisziOption::Auflage, m));
    zeigen(TeilergrenzeLabel, Angeboten(TDisziOption::Teilergrenze, m));
    zeigen(Teilergrenze, Angeboten(TDisziOption::Teilergrenze, m));
    zeigen(BezugsTeilerLabel, Angeboten(TDisziOption::BezugsTeiler, m));
    zeigen(BezugsTeiler, Angeboten(TDisziOption::BezugsTeiler, m));
    zeigen(SonderLabel, Angeboten(TDisziOption::Sonderprogramm, m));
    zeigen(Sonderprogramm, Angeboten(TDisziOption::Sonderprogramm, m));
    zeigen(EinstellungenKnopf, Angeboten(TDisziOption::Sonderprogramm, m));
    // The class list is hidden while "all classes" is ticked. The minimum-count value shows only
    // for a fully checked box, so the grey state hides it.
    Klassen->setVisible(!AlleKlassen->isChecked());
    MindestanzahlWert->setVisible(Mindestanzahl->checkState() == Qt::Checked);
}

// The order matters: values first, since sichtbarkeit and Aktualisieren both read the editor, not
// the widgets.
void TFDisziDetDef::geaendert()
{
    if (m_binden)
        return;
    ausSteuerelementen();
    sichtbarkeit();
    Aktualisieren();
}

// Pending edits are written back before the mode changes, so they are not lost. AngebotAnwenden
// then runs on the editor's values, and the widgets are refilled from the editor so they show what
// it now holds.
void TFDisziDetDef::SortmodusGewaehlt(int modus)
{
    if (!m_editor)
        return;
    ausSteuerelementen();
    m_editor->Werte.sortModus = modus;
    m_editor->AngebotAnwenden();
    inSteuerelemente();
    Aktualisieren();
}

// Recomputes every check list row from the editor summary, indexed by catalog index. Print rows
// replace the summary with the count of definitions of their type. A row gets the tick icon when
// marked, and team rows are disabled unless teams are marked.
void TFDisziDetDef::Aktualisieren()
{
    if (!m_editor)
        return;
    m_zusammenfassung = m_editor->Zusammenfassung();
    const bool teams = TeamsMarkiert(m_editor->Werte);
    for (QTreeWidgetItem *item : m_items) {
        const auto i = static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt());
        const TKatalogEintrag &e = kEditorKatalog[i];
        if (e.Trenner())
            continue;
        // A copy, so the print-row override does not change m_zusammenfassung, which the memo
        // still reads.
        TZusammenfassung z = m_zusammenfassung[i];
        if (e.seite == kDruckSeite) {
            const int n = m_editor->Druckdefinitionen.Anzahl(DruckTypVonBeschriftung(e.Beschriftung()));
            z.text = DruckAnzahlText(n);
            z.markiert = n > 0;
        }
        item->setText(1, z.text);
        item->setIcon(0, z.markiert ? style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
        if (e.art == TEintragsArt::Mannschaft)
            item->setDisabled(!teams);
    }
    if (m_memoEintrag && *m_memoEintrag < m_zusammenfassung.size())
        Memo->setPlainText(m_zusammenfassung[*m_memoEintrag].erklaerung);
}

// Ignores catalog indices outside the discipline range, pages that do not exist, and the print
// page while no designer is set.
void TFDisziDetDef::SeiteZeigen(int katalogEintrag)
{
    if (katalogEintrag < kDisziplinErsterEintrag || katalogEintrag >= kDisziplinErsterEintrag + kDisziplinEintraege)
        return;
    const TKatalogEintrag &e = kEditorKatalog[static_cast<std::size_t>(katalogEintrag)];
    const int seite = e.seite;
    if (seite < 0 || seite >= Seiten->count() || (seite == kDruckSeite && !m_designer))
        return;
    // A prize row that is refused keeps the user on the prize page with the
    // row as typed, to be mended (the page would otherwise be refilled from
    // the booked rows when it is shown again, and the row be lost).
    if (Seiten->currentIndex() == kPreisSeite && seite != kPreisSeite && !PreisZeileBuchen()) {
        // Re-selects the prize entry in the check list, because the click already moved the
        // selection to the refused target.
        for (QTreeWidgetItem *item : m_items)
            if (kEditorKatalog[static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())].seite == kPreisSeite)
                CheckListe->setCurrentItem(item);
        return;
    }
    // The check list marks the item of the page shown (also when a loaded
    // discipline starts again on its first page).
    for (QTreeWidgetItem *item : m_items)
        if (item->data(0, Qt::UserRole).toInt() == katalogEintrag)
            CheckListe->setCurrentItem(item);
    // Only the print page is refilled for the newly chosen type; other pages keep the widgets set
    // by inSteuerelemente.
    if (seite == kDruckSeite) {
        // One page serves the six types: the clicked caption names the type.
        m_druckTyp = DruckTypVonBeschriftung(e.Beschriftung());
        DruckUeberschrift->setText(e.Beschriftung());
        const TDruckTypTexte texte = DruckTypTexte(m_druckTyp);
        Hinweis(DruckNeuKnopf, texte.neuHinweis);
        Hinweis(DruckBearbeitenKnopf, texte.bearbeitenHinweis);
        druckGridFuellen();
    }
    if (seite == kPreisSeite)
        preisGridFuellen();
    Seiten->setCurrentIndex(seite);
}

// Works in two passes: first it hides print entries, and the team separator, when there is no
// designer; then it hides separators left adjacent. letzterTrenner starts true, so a separator at
// the top is hidden as well.
void TFDisziDetDef::eintraegeZeigen()
{
    for (QTreeWidgetItem *item : m_items) {
        const TKatalogEintrag &e = kEditorKatalog[static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())];
        // The print-definition pages need the designer; the team separator
        // stands only before them.
        const bool druck = static_cast<bool>(m_designer);
        item->setHidden((e.seite == kDruckSeite && !druck) || (e.Trenner() && e.art == TEintragsArt::Mannschaft && !druck));
    }
    // Hide separators that would stand twice in a row.
    bool letzterTrenner = true;
    // Example: separator A, entries, separator B, hidden print entries, separator C. After the
    // first pass B and C stand next to each other, so C is hidden here. Hidden rows are skipped
    // and do not reset letzterTrenner.
    for (QTreeWidgetItem *item : m_items) {
        if (item->isHidden())
            continue;
        const bool trenner = kEditorKatalog[static_cast<std::size_t>(item->data(0, Qt::UserRole).toInt())].Trenner();
        if (trenner && letzterTrenner)
            item->setHidden(true);
        else
            letzterTrenner = trenner;
    }
}

// Both arguments are getters called when needed. The template button shows only when a template
// chooser was given, and the check list is rebuilt so the print entries appear or disappear.
void TFDisziDetDef::SetDruckwerkzeuge(std::function<TReportDesignerFormAl &()> designer,
                                      std::function<TFReportvorlagen &()> vorlagen)
{
    m_designer = std::move(designer);
    m_vorlagen = std::move(vorlagen);
    DruckVorlageKnopf->setVisible(static_cast<bool>(m_vorlagen));
    eintraegeZeigen();
}

// ------------------------------------------------------------ print definitions

void TFDisziDetDef::druckSeiteAufbauen(QWidget *w)
{
    // One grid serves every print type; SeiteZeigen sets m_druckTyp and the heading before
    // refilling it.
    auto *l = new QVBoxLayout(w);
    DruckUeberschrift = new QLabel(w);
    QFont f = DruckUeberschrift->font();
    f.setBold(true);
    DruckUeberschrift->setFont(f);
    auto *kopf = new QHBoxLayout;
    kopf->addWidget(DruckUeberschrift, 1);
    DruckGridBearbeiten = new QToolButton(w);
    DruckGridBearbeiten->setText(QStringLiteral("..."));
    DruckGridBearbeiten->setToolTip(QStringLiteral("Report bearbeiten"));
    kopf->addWidget(DruckGridBearbeiten);
    l->addLayout(kopf);
    DruckGrid = new QTableWidget(0, 4, w);
    DruckGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Titel"), QStringLiteral("Bis Rang"), QStringLiteral("Bis Erg."), QStringLiteral("Export-Dateiname")});
    DruckGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DruckGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DruckGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    DruckGrid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    DruckGrid->verticalHeader()->setVisible(false);
    TextZellenBegrenzen(DruckGrid);
    l->addWidget(DruckGrid, 1);
    auto *knoepfe = new QHBoxLayout;
    DruckNeuKnopf = new QPushButton(QStringLiteral("Neu"), w);
    DruckBearbeitenKnopf = new QPushButton(QStringLiteral("Bearbeiten"), w);
    DruckAssistentKnopf = new QPushButton(QStringLiteral("Report mit Assistent bearbeiten"), w);
    DruckVorlageKnopf = new QPushButton(QStringLiteral("Vorlagenauswahl"), w);
    DruckLoeschenKnopf = new QPushButton(QStringLiteral("löschen"), w);
    DruckHilfeKnopf = new QPushButton(QStringLiteral("Hilfe"), w);
    for (QPushButton *k : {DruckNeuKnopf, DruckBearbeitenKnopf, DruckAssistentKnopf, DruckVorlageKnopf, DruckLoeschenKnopf})
        knoepfe->addWidget(k);
    knoepfe->addStretch();
    knoepfe->addWidget(DruckHilfeKnopf);
    l->addLayout(knoepfe);
    connect(DruckNeuKnopf, &QPushButton::clicked, this, &TFDisziDetDef::DruckNeu);
    connect(DruckBearbeitenKnopf, &QPushButton::clicked, this, [this] { DruckBearbeiten(true, false); });
    connect(DruckAssistentKnopf, &QPushButton::clicked, this, [this] { DruckBearbeiten(true, true); });
    // The small button beside the heading opens the designer without wizard context, unlike the
    // two buttons below.
    connect(DruckGridBearbeiten, &QToolButton::clicked, this, [this] { DruckBearbeiten(false, false); });
    connect(DruckVorlageKnopf, &QPushButton::clicked, this, &TFDisziDetDef::DruckVorlage);
    connect(DruckLoeschenKnopf, &QPushButton::clicked, this, &TFDisziDetDef::DruckLoeschen);
    connect(DruckHilfeKnopf, &QPushButton::clicked, this,
            [this] { m_dialoge.ShowHelpTopic(DruckTypTexte(m_druckTyp).hilfe); });
    // Edits in the grid go to druckZelleGeaendert, which ignores the signals fired while
    // druckGridFuellen fills cells under m_druckBinden.
    connect(DruckGrid, &QTableWidget::cellChanged, this, &TFDisziDetDef::druckZelleGeaendert);
}

// VomTyp gives the Druckdefinitionen indices of the current type, and grid row r shows zeilen[r].
// The previous current row is clamped into range: row 4 with three rows becomes row 2, and no
// previous row (-1) becomes row 0. A whole bisErg such as 12.0 shows without decimals; 12.5 shows
// with two.
void TFDisziDetDef::druckGridFuellen()
{
    if (!m_editor || !DruckGrid)
        return;
    m_druckBinden = true;
    const int vorher = DruckGrid->currentRow();
    const auto zeilen = m_editor->Druckdefinitionen.VomTyp(m_druckTyp);
    DruckGrid->setRowCount(static_cast<int>(zeilen.size()));
    for (int r = 0; r < static_cast<int>(zeilen.size()); ++r) {
        const TDruckdefinition &d = m_editor->Druckdefinitionen.Zeile(zeilen[static_cast<std::size_t>(r)]);
        DruckGrid->setItem(r, 0, Zelle(d.titel, DruckBreite(0)));
        DruckGrid->setItem(r, 1, Zelle(QString::number(d.bisRang)));
        DruckGrid->setItem(r, 2, Zelle(GermanNumber(d.bisErg, d.bisErg == static_cast<int>(d.bisErg) ? 0 : 2)));
        DruckGrid->setItem(r, 3, Zelle(d.expFilename, DruckBreite(3)));
    }
    if (!zeilen.empty())
        DruckGrid->setCurrentCell(std::clamp(vorher, 0, static_cast<int>(zeilen.size()) - 1), 0);
    m_druckBinden = false;
    const bool leer = zeilen.empty();
    // Buttons that need a selected definition are disabled while the type has none.
    DruckBearbeitenKnopf->setEnabled(!leer);
    DruckAssistentKnopf->setEnabled(!leer);
    DruckVorlageKnopf->setEnabled(!leer);
    DruckLoeschenKnopf->setEnabled(!leer);
    DruckGridBearbeiten->setEnabled(!leer);
}

// Maps the current grid row to its Druckdefinitionen index. With no current row it falls back to
// the first definition of the type; with none at all it returns -1.
int TFDisziDetDef::DruckZeile() const
{
    if (!m_editor || !DruckGrid)
        return -1;
    const auto zeilen = m_editor->Druckdefinitionen.VomTyp(m_druckTyp);
    const int r = DruckGrid->currentRow();
    if (r < 0 || r >= static_cast<int>(zeilen.size()))
        return zeilen.empty() ? -1 : zeilen.front();
    return zeilen[static_cast<std::size_t>(r)];
}

// Ignores the grid's own fills. Rows are looked up again by type, so row and index match what
// druckGridFuellen laid out.
void TFDisziDetDef::druckZelleGeaendert(int zeile, int spalte)
{
    if (m_druckBinden || !m_editor)
        return;
    const auto zeilen = m_editor->Druckdefinitionen.VomTyp(m_druckTyp);
    if (zeile < 0 || zeile >= static_cast<int>(zeilen.size()))
        return;
    TDruckdefinition &d = m_editor->Druckdefinitionen.Zeile(zeilen[static_cast<std::size_t>(zeile)]);
    const QString text = DruckGrid->item(zeile, spalte)->text().trimmed();
    switch (spalte) {
    case 0:
        // TitelSetzen reports a refusal as text; an empty text means the title was taken.
        if (const QString fehler = m_editor->Druckdefinitionen.TitelSetzen(zeilen[static_cast<std::size_t>(zeile)], text);
            !fehler.isEmpty())
            m_dialoge.MessageDlg(fehler, MsgType::Error, mbOK);
        break;
    case 1:
        // An empty cell counts as 0. Non-numeric or negative input only shows the message and
        // keeps the stored value. Example: typing "abc" fails ParseInteger, and the refill below
        // puts the old number back into the cell.
        if (const auto n = text.isEmpty() ? std::optional<int>(0) : ParseInteger(text); n && *n >= 0)
            d.bisRang = *n;
        else
            m_dialoge.MessageDlg(QStringLiteral("Ungültiger Wert in \"Bis Rang\": bitte eine ganze Zahl eingeben."),
                                 MsgType::Error, mbOK);
        break;
    case 2:
        if (const auto n = text.isEmpty() ? std::optional<double>(0) : ParseGermanNumber(text); n && *n >= 0)
            d.bisErg = *n;
        else
            m_dialoge.MessageDlg(QStringLiteral("Ungültiger Wert in \"Bis Erg.\": bitte eine Zahl eingeben."),
                                 MsgType::Error, mbOK);
        break;
    default:
        d.expFilename = text;
        break;
    }
    // Refilling always shows what the editor holds, so rejected input vanishes and accepted input
    // appears in its stored form.
    druckGridFuellen();
    Aktualisieren();
}

// Neu adds a definition of the current type. The refilled grid selects its last row, and the
// designer opens on the new index with context and assistant.
void TFDisziDetDef::DruckNeu()
{
    if (!m_editor)
        return;
    const int index = m_editor->Druckdefinitionen.Neu(m_druckTyp);
    druckGridFuellen();
    DruckGrid->setCurrentCell(DruckGrid->rowCount() - 1, 0);
    Aktualisieren();
    designerOeffnen(index, true, true);
}

bool TFDisziDetDef::DruckBearbeiten(bool mitKontext, bool assistent)
{
    const int index = DruckZeile();
    if (index < 0)
        return false;
    return designerOeffnen(index, mitKontext, assistent);
}

// Writes the widgets back first, because the wizard context reads sort mode, teams and title from
// the editor. With context it refuses when the sort mode is unset, or when teams are on and the
// team size is not an integer.
bool TFDisziDetDef::designerOeffnen(int index, bool mitKontext, bool assistent)
{
    if (!m_editor || !m_designer)
        return false;
    ausSteuerelementen();
    const TDisziplinWerte &v = m_editor->Werte;
    TWizardKontext kontext;
    if (mitKontext) {
        const int m = v.sortModus;
        if (m < 0 || m >= kSortmodusAnzahl) {
            m_dialoge.MessageDlg(QStringLiteral("Sortiermodus wurde noch nicht festgelegt"), MsgType::Error, mbOK);
            return false;
        }
        const bool teams = v.mannschaft && Angeboten(TDisziOption::Mannschaft, m);
        int groesse = 0;
        if (teams) {
            const auto n = ParseInteger(v.teilnehmerProMannschaft.trimmed());
            if (!n) {
                m_dialoge.MessageDlg(QStringLiteral("Anzahl der Mannschaftsteilnehmer wurde noch nicht festgelegt"),
                                     MsgType::Error, mbOK);
                return false;
            }
            groesse = *n;
        }
        kontext.WizardListType = m_druckTyp;
        kontext.WizardTitle = v.titel;
        // Catalog entries from kSortcodeErsterEintrag on are in sort-mode order, so their caption
        // for mode m names the sort code.
        kontext.WizardSortCode = kEditorKatalog[static_cast<std::size_t>(kSortcodeErsterEintrag + m)].Beschriftung();
        kontext.WizardTeamList = teams;
        kontext.WizardTeamSize = groesse;
        kontext.WizardFinal = v.finale && m == 1;   // only "Ringe (Meisterschaft)" has finals here
        if (!v.schiessarten.empty()) {
            const TDisziSchiessart &erste = v.schiessarten.front();
            // Tenths are assumed when the first shooting type's Teilermessung contains "zr" in any
            // case. With no shooting type, tenths and series count keep the context's defaults.
            const auto messung = db::Wert(m_verbindung(), QStringLiteral("SELECT Teilermessung FROM Wettk WHERE DP_ID = :id"),
                                          {{QStringLiteral(":id"), erste.dpId}});
            kontext.WizardTenths = messung && messung->toString().contains(QStringLiteral("zr"), Qt::CaseInsensitive);
            kontext.WizardSeriesCount = erste.zehnerSerien;
        }
    }
    TReportDesignerFormAl &fenster = m_designer();
    TReportDesigner &designer = fenster.Designer();
    {
        TSanduhr sanduhr;
        // The design is kept with the print definition and stored with the
        // discipline.
        TDesignFeld feld;
        // Both callbacks capture the definition index, so the designer reads and writes the report
        // of that definition in the editor, not in the database.
        feld.laden = [this, index] { return m_editor->Druckdefinitionen.Zeile(index).report; };
        feld.speichern = [this, index](const QByteArray &bytes, QString *) {
            m_editor->Druckdefinitionen.Zeile(index).report = bytes;
            return true;
        };
        designer.FeldBinden(std::move(feld));
        if (mitKontext) {
            designer.WizardMode = true;
            designer.Wizard = kontext;
            designer.StartWizardOnActivate = assistent;
        }
        // A failing data set is reported, but the designer still opens without it.
        try {
            fenster.SetDatenmengen(
                DruckdefinitionDatenmengen(m_verbindung(), m_editor->Druckdefinitionen.Zeile(index), m_editor->Id()));
        } catch (const db::TDatenbankFehler &fehler) {
            m_dialoge.MessageDlg(fehler.Text(), MsgType::Error, mbOK);
        }
    }
    // The designer window is shared, so after it closes its data sets, field binding and wizard
    // flags are reset; otherwise the next user of the window would inherit them.
    fenster.exec();
    fenster.SetDatenmengen({});
    designer.FeldLoesen();
    designer.WizardMode = false;
    designer.StartWizardOnActivate = false;
    druckGridFuellen();
    Aktualisieren();
    return true;
}

// A filter is set only when VorlagenKategorie yields a category for the type and mode. After
// acceptance, a definition that already has a report is overwritten only after confirmation; an
// empty one takes the template directly.
void TFDisziDetDef::DruckVorlage()
{
    const int index = DruckZeile();
    if (!m_editor || !m_vorlagen || index < 0)
        return;
    TFReportvorlagen &vorlagen = m_vorlagen();
    if (const auto kategorie = VorlagenKategorie(m_druckTyp, m_editor->Werte.sortModus))
        vorlagen.SortTypeFilter = *kategorie;
    if (VorlagenAlleAnzeigen(m_druckTyp))
        vorlagen.SetRadioIndex(0);
    const TDruckdefinition &d = m_editor->Druckdefinitionen.Zeile(index);
    vorlagen.SelectedReport = d.report;
    vorlagen.SelectedTitle = d.titel;
    if (vorlagen.exec() != QDialog::Accepted)
        return;
    if (!d.report.isEmpty()
        && m_dialoge.MessageDlg(QStringLiteral("Speichern?"), MsgType::Confirmation, mbOK | mbCancel) != MsgResult::Ok)
        return;
    m_editor->Druckdefinitionen.VorlageUebernehmen(index, vorlagen.SelectedReport, vorlagen.SelectedTitle);
    druckGridFuellen();
    Aktualisieren();
}

// Works on the same row DruckZeile picks, so with no selection the first definition of the type is
// the one offered for deletion.
void TFDisziDetDef::DruckLoeschen()
{
    const int index = DruckZeile();
    if (!m_editor || index < 0)
        return;
    const QString titel = m_editor->Druckdefinitionen.Zeile(index).titel;
    if (m_dialoge.MessageDlg(titel + QStringLiteral(" wirklich löschen?"), MsgType::Confirmation, mbOK | mbCancel)
        != MsgResult::Ok)
        return;
    m_editor->Druckdefinitionen.Loeschen(index);
    druckGridFuellen();
    Aktualisieren();
}

// ------------------------------------------------------------------- prizes

void TFDisziDetDef::preisSeiteAufbauen(QWidget *w)
{
    // The prize grid reuses m_druckBinden as its guard against its own programmatic changes.
    auto *l = new QVBoxLayout(w);
    auto *kopf = new QLabel(QStringLiteral("Festlegung von Preisen"), w);
    QFont f = kopf->font();
    f.setBold(true);
    kopf->setFont(f);
    l->addWidget(kopf);
    PreisGrid = new QTableWidget(0, 3, w);
    PreisGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Von Rang"), QStringLiteral("Bis Rang"), QStringLiteral("Geldbetrag/Sachpreis")});
    PreisGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    PreisGrid->verticalHeader()->setVisible(false);
    TextZellenBegrenzen(PreisGrid);
    PreisGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    l->addWidget(PreisGrid, 1);
    auto *unten = new QHBoxLayout;
    PreisLoeschenKnopf = new QPushButton(QStringLiteral("Zeile löschen"), w);
    PreisSummeKnopf = new QPushButton(QStringLiteral("&Summe Geldpreise"), w);
    PreisSummeWerkzeug = new QToolButton(w);
    PreisSummeWerkzeug->setText(QStringLiteral("Σ"));
    PreisSummeWerkzeug->setToolTip(QStringLiteral("Berechnet die Summe der Geldpreise"));
    PreisSummeText = new QLabel(w);
    PreisSummeText->setMinimumWidth(100);
    unten->addWidget(PreisLoeschenKnopf);
    unten->addWidget(PreisSummeKnopf);
    unten->addWidget(PreisSummeWerkzeug);
    unten->addWidget(PreisSummeText);
    unten->addStretch();
    unten->addWidget(HilfeKnopf(m_dialoge, HelpId("DDPreisgeld"), w));
    l->addLayout(unten);
    connect(PreisLoeschenKnopf, &QPushButton::clicked, this, &TFDisziDetDef::PreisLoeschen);
    connect(PreisSummeKnopf, &QPushButton::clicked, this, &TFDisziDetDef::PreisSumme);
    connect(PreisSummeWerkzeug, &QToolButton::clicked, this, &TFDisziDetDef::PreisSumme);
    // Runs on every move of the current cell. Leaving a row books it through PreisZeileBuchen; if
    // the booking is refused, the cursor goes back to column 0 of that row. m_preisZeile then
    // follows the current row.
    connect(PreisGrid, &QTableWidget::currentCellChanged, this, [this](int zeile, int, int vorher, int vorherSpalte) {
        if (m_druckBinden)
            return;
        // Leaving "Von Rang" while "Bis Rang" is empty copies the start rank.
        if (vorher >= 0 && vorherSpalte == 0) {
            QTableWidgetItem *von = PreisGrid->item(vorher, 0);
            QTableWidgetItem *bis = PreisGrid->item(vorher, 1);
            // Example: typing 3 in "Von Rang" of a row with empty "Bis Rang" and leaving the cell
            // puts 3 into "Bis Rang", so a single rank needs only one entry.
            if (von && !von->text().trimmed().isEmpty() && (!bis || bis->text().trimmed().isEmpty())) {
                m_druckBinden = true;
                PreisGrid->setItem(vorher, 1, Zelle(von->text().trimmed()));
                m_druckBinden = false;
            }
        }
        if (vorher >= 0 && vorher != zeile) {
            m_preisZeile = vorher;
            if (!PreisZeileBuchen()) {
                m_druckBinden = true;
                PreisGrid->setCurrentCell(vorher, 0);
                m_druckBinden = false;
            }
        }
        m_preisZeile = PreisGrid->currentRow();
    });
    // Any edit marks its row as the one to book. Only edits in the last row can add a row, and
    // only when one of its cells holds non-blank text.
    connect(PreisGrid, &QTableWidget::cellChanged, this, [this](int zeile, int) {
        if (m_druckBinden)
            return;
        m_preisZeile = zeile;
        // Once the empty last row holds something, a new empty row follows
        // it, so that Down, Tab or Enter can move on; leaving the typed row
        // books it.
        if (zeile != PreisGrid->rowCount() - 1)
            return;
        for (int c = 0; c < PreisGrid->columnCount(); ++c) {
            const QTableWidgetItem *i = PreisGrid->item(zeile, c);
            if (i && !i->text().trimmed().isEmpty()) {
                m_druckBinden = true;
                PreisGrid->insertRow(zeile + 1);
                for (int k = 0; k < PreisGrid->columnCount(); ++k)
                    PreisGrid->setItem(zeile + 1, k, Zelle(QString(), PreisBreite(k)));
                m_druckBinden = false;
                return;
            }
        }
    });
}

// Shows the booked prizes plus one trailing empty row. m_preisZeile becomes -1 because the grid
// now matches the list and nothing is pending.
void TFDisziDetDef::preisGridFuellen()
{
    if (!m_editor || !PreisGrid)
        return;
    m_druckBinden = true;
    const auto &zeilen = m_editor->Preise.Zeilen();
    // The last, empty row takes a new prize.
    PreisGrid->setRowCount(static_cast<int>(zeilen.size()) + 1);
    for (int r = 0; r < static_cast<int>(zeilen.size()); ++r) {
        const TPreis &p = zeilen[static_cast<std::size_t>(r)];
        PreisGrid->setItem(r, 0, Zelle(QString::number(p.rangVon)));
        PreisGrid->setItem(r, 1, Zelle(QString::number(p.rangBis)));
        PreisGrid->setItem(r, 2, Zelle(p.betrag, PreisBreite(2)));
    }
    const int neu = static_cast<int>(zeilen.size());
    for (int c = 0; c < 3; ++c)
        PreisGrid->setItem(neu, c, Zelle(QString(), PreisBreite(c)));
    m_druckBinden = false;
    m_preisZeile = -1;
}

// commitData is a protected slot of the item view, so it is invoked by name through the
// meta-object system. A grid without an open editor is skipped.
void TFDisziDetDef::offeneZellenUebernehmen()
{
    // Without moving the current cell: that would run the row handlers of
    // the prize grid.
    for (QTableWidget *grid : {PreisGrid, DruckGrid}) {
        if (!grid)
            continue;
        if (QWidget *zelle = grid->indexWidget(grid->currentIndex()))
            QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, zelle));
    }
}

bool TFDisziDetDef::PreisZeileBuchen()
{
    // Every save, close and sum passes here first. A menu item or a
    // shortcut leaves a cell's editor open: what is typed there is taken
    // over first, as leaving the cell would.
    offeneZellenUebernehmen();
    // Nothing pending, or a row index no longer in the grid, counts as success, so callers may go
    // on.
    if (!m_editor || !PreisGrid || m_preisZeile < 0 || m_preisZeile >= PreisGrid->rowCount())
        return true;
    const int zeile = m_preisZeile;
    const auto text = [this, zeile](int spalte) {
        const QTableWidgetItem *i = PreisGrid->item(zeile, spalte);
        return i ? i->text().trimmed() : QString();
    };
    // Rows at or past the number of booked prizes are new, which is the trailing empty row.
    const bool neu = zeile >= static_cast<int>(m_editor->Preise.Zeilen().size());
    if (neu && text(0).isEmpty() && text(1).isEmpty() && text(2).isEmpty())
        return true;   // the empty row was only passed through
    // Empty ranks count as 0. Example: "2", "" and "50" gives von 2 and bis 0 to Buchen. Text that
    // is not an integer, or is negative, stops here with a message.
    const auto von = text(0).isEmpty() ? std::optional<int>(0) : ParseInteger(text(0));
    const auto bis = text(1).isEmpty() ? std::optional<int>(0) : ParseInteger(text(1));
    if (!von || !bis || *von < 0 || *bis < 0) {
        m_dialoge.MessageDlg(QStringLiteral("Ungültiger Rang: bitte ganze Zahlen eingeben."), MsgType::Error, mbOK);
        return false;
    }
    // Buchen decides about overlap and the like. A refusal keeps the row unbooked and m_preisZeile
    // set, so the next attempt tries it again.
    if (m_editor->Preise.Buchen(zeile, *von, *bis, text(2)) == TPreisliste::TBuchung::Abgelehnt)
        return false;
    m_preisZeile = -1;
    const int aktuell = PreisGrid->currentRow();
    const int spalte = std::max(0, PreisGrid->currentColumn());
    // After a booking the grid is rebuilt, which moves the rows. The cursor goes back to its row
    // and column, clamped to the new row count, while m_druckBinden keeps the row handler from
    // running for this move.
    preisGridFuellen();
    m_druckBinden = true;
    PreisGrid->setCurrentCell(std::clamp(aktuell, 0, PreisGrid->rowCount() - 1), spalte);
    m_druckBinden = false;
    Aktualisieren();
    return true;
}

// The trailing empty row, and any row not yet booked, cannot be deleted here; the grid is refilled
// only when Loeschen reports success.
void TFDisziDetDef::PreisLoeschen()
{
    if (!m_editor || !PreisGrid)
        return;
    const int zeile = PreisGrid->currentRow();
    if (zeile < 0 || zeile >= static_cast<int>(m_editor->Preise.Zeilen().size()))
        return;
    if (m_editor->Preise.Loeschen(zeile)) {
        preisGridFuellen();
        Aktualisieren();
    }
}

// A pending row is booked first, so the sum includes it; a refused row leaves the old sum shown.
void TFDisziDetDef::PreisSumme()
{
    if (!m_editor || !PreisZeileBuchen())
        return;
    PreisSummeText->setText(TPreisliste::SummeText(m_editor->Preise.Summe()));
}

// Widgets are written back first because inSteuerelemente refills all of them after the selection.
// A cancelled selection changes nothing.
void TFDisziDetDef::SchiessartenAuswaehlen()
{
    if (!m_editor)
        return;
    ausSteuerelementen();
    QList<int> ids = m_editor->SchiessartIds();
    if (!m_schiessartWahl(ids))
        return;
    m_editor->SchiessartenSetzen(ids);
    inSteuerelemente();
    Aktualisieren();
}

// SonderprogrammPfad returns an empty path for a refused name. The program must exist as an
// executable file and gets the discipline id and "Edit" as arguments. It runs detached, with its
// folder as working directory.
void TFDisziDetDef::Einstellungen()
{
    if (!m_editor)
        return;
    const QString name = Sonderprogramm->text().trimmed();
    const QString pfad = SonderprogrammPfad(name);
    if (pfad.isEmpty()) {
        m_dialoge.MessageDlg(QStringLiteral("Ungültiger Name des Sortierprogramms: erlaubt ist nur ein Dateiname ohne Ordner."),
                   MsgType::Error, mbOK);
        return;
    }
    const QFileInfo info(pfad);
    if (!info.isFile() || !info.isExecutable()) {
        m_dialoge.MessageDlg(QStringLiteral("Das Sortierprogramm \"%1\" wurde im Ordner \"%2\" nicht gefunden.")
                       .arg(name, SonderprogrammOrdner()),
                   MsgType::Error, mbOK);
        return;
    }
    // Started directly, never through a shell.
    if (!QProcess::startDetached(pfad, {QString::number(m_editor->Id()), QStringLiteral("Edit")}, SonderprogrammOrdner()))
        m_dialoge.MessageDlg(QStringLiteral("Das Sortierprogramm \"%1\" konnte nicht gestartet werden.").arg(name), MsgType::Error,
                   mbOK);
}

// Books the pending prize row and writes the widgets back before saving. On any failure the dialog
// stays open with the input intact. accept ends exec without the unsaved question.
bool TFDisziDetDef::Speichern()
{
    if (!m_editor || !PreisZeileBuchen())
        return false;
    ausSteuerelementen();
    if (!m_editor->Speichern())
        return false;
    m_neuLaden = true;
    m_fertig = true;
    accept();
    return true;
}

// A cancelled name query or a failed save leaves the dialog open. On success the title label shows
// the title the editor now holds.
bool TFDisziDetDef::SpeichernUnter()
{
    if (!m_editor || !PreisZeileBuchen())
        return false;
    ausSteuerelementen();
    QString name;
    if (!m_dialoge.InputQuery(QStringLiteral("Disziplin-Name"), m_editor->Werte.titel + QStringLiteral(" speichern unter:"), name))
        return false;
    if (!m_editor->SpeichernUnter(name))
        return false;
    TitelLabel->setText(m_editor->Werte.titel);
    m_neuLaden = true;
    m_fertig = true;
    accept();
    return true;
}

// Calls the base reject directly, skipping the override and its question, so changes are dropped.
void TFDisziDetDef::Abbrechen()
{
    m_fertig = true;
    QDialog::reject();
}

// Returns true when the dialog may close. It writes back and books the prize row first: a refused
// row keeps the dialog open. If nothing changed, it closes without asking. Answering No closes
// without saving, and a failed save keeps the dialog open.
bool TFDisziDetDef::schliessenFragen()
{
    if (!m_editor || m_fertig)
        return true;
    ausSteuerelementen();
    if (!PreisZeileBuchen())
        return false;
    if (!m_editor->Geaendert())
        return true;
    if (m_dialoge.MessageDlg(QStringLiteral("Evtl. Änderungen sind noch nicht gespeichert!\n\r Jetzt Speichern?"),
                   MsgType::Confirmation, mbYes | mbNo)
        != MsgResult::Yes)
        return true;
    if (!m_editor->Speichern())
        return false;   // stays open: nothing typed is lost
    m_neuLaden = true;
    m_fertig = true;
    return true;
}

// Escape and the window's close button both end here, so every close path except Abbrechen,
// Speichern and SpeichernUnter asks about unsaved changes.
void TFDisziDetDef::reject()
{
    if (!schliessenFragen())
        return;
    m_fertig = true;
    QDialog::reject();
}

void TFDisziDetDef::closeEvent(QCloseEvent *event)
{
    // QDialog's close handling calls reject(), so the override above decides whether the dialog
    // really closes.
    QDialog::closeEvent(event);   // runs reject()
}

} // namespace orvo
