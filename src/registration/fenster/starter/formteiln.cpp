/*
 * A dialog that lists the registered starters through m_liste, filtered by the inputs above the
 * grid and sorted by the chosen order. PrepareStarterList sets the mode: 1 is a plain list whose
 * choice goes to StarterBearbeiten, 2 is a picker closed by OK, and `ziehen` makes the list a drag
 * source only. showEvent refreshes the weapon, evaluation and member state before the first
 * FilterAnwenden. Every reread copies the inputs into m_liste.Filter, reopens the list and selects
 * the starter that was current before. The flag m_fuellen keeps the combo boxes' signals quiet
 * while code sets them.
 */
#include "registration/fenster/starter/formteiln.h"

#include "platform/german.h"
#include "registration/fenster/teilnehmerimport/tfimport.h"
#include "registration/fenster/starter/tformfilnam.h"
#include "platform/sanduhr.h"
#include "platform/fenster/eingabemaske.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

TFormTeiln::TFormTeiln(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge,
                       QWidget *parent)
    : QDialog(parent), m_dialoge(dialoge), m_setupdat(setupdat), m_verbindung(verbindung),
      m_liste(std::move(verbindung), dialoge)
{
    setObjectName(QStringLiteral("FormTeiln"));
    setWindowTitle(QStringLiteral("Teilnehmerverwaltung"));
    aufbauen();
    // The dialog starts as a plain list with no preset start number. This call must follow
    // aufbauen, because it touches the buttons, actions and inputs that aufbauen creates.
    PrepareStarterList(1, false, QString());
}

TFormTeiln::~TFormTeiln() = default;

void TFormTeiln::aufbauen()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Menu and tool bar: the actions of the list.
    auto *menue = new QMenuBar(this);
    layout->setMenuBar(menue);
    // Each action is added to the dialog itself, so its shortcut works even when the action sits
    // only in a menu or tool bar. The WidgetWithChildrenShortcut context limits the key to the
    // focus being inside this dialog.
    auto aktion = [this](const QString &text, const QString &tipp, const QKeySequence &taste = {}) {
        auto *a = new QAction(text, this);
        a->setStatusTip(tipp);
        a->setToolTip(tipp);
        if (!taste.isEmpty()) {
            a->setShortcut(taste);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(a);
        return a;
    };
    ActSchliessen = aktion(QStringLiteral("Schließen"), QStringLiteral("Teilnehmerverwaltung schließen"));
    // F3 does two things, as the handler at 306 shows: from the grid it jumps to the start number
    // input, and anywhere else it applies the filter.
    ActFiltern = aktion(QStringLiteral("Bereich filtern"),
                        QStringLiteral("Filter anwenden (in der Liste: zur Eingabe der Teilnehmernummer)"),
                        QKeySequence(Qt::Key_F3));
    ActLoeschen = aktion(QStringLiteral("Löschen"), QStringLiteral("Den markierten Starter löschen"));
    ActAlleLoeschen = aktion(QStringLiteral("Alle löschen"), QStringLiteral("Alle angezeigten Starter löschen"));
    ActStartnrAendern = aktion(QStringLiteral("Startnr. ändern"),
                               QStringLiteral("Dem markierten Starter eine andere Startnummer geben"));
    ActIbanErgaenzen = aktion(QStringLiteral("IBAN-Ergänzen"),
                              QStringLiteral("IBAN und BIC aus Bankleitzahl und Kontonummer ermitteln"));
    ActMitglieder = aktion(QStringLiteral("Mitgliederdatenbank übernehmen"),
                           QStringLiteral("Alle Mitglieder der Mitgliederdatenbank als Starter übernehmen"));
    // Stays hidden until mitgliedsmodus finds a member source in member-number mode.
    ActMitglieder->setVisible(false);
    menue->addAction(ActStartnrAendern);
    menue->addAction(ActIbanErgaenzen);
    MenuAuswertungen = menue->addMenu(QStringLiteral("Auswertungen"));
    // Stays hidden until auswertungenFuellen finds at least one design.
    MenuAuswertungen->menuAction()->setVisible(false);
    MenuImport = menue->addMenu(QStringLiteral("Import"));
    ActDosImport = MenuImport->addAction(QStringLiteral("Kalvo DOS-Programm Teilnehmerverwaltung"));
    connect(ActDosImport, &QAction::triggered, this, &TFormTeiln::DosImport);
    MenuExport = menue->addMenu(QStringLiteral("Export"));
    ActExportErgHefte = MenuExport->addAction(AdressexportTitel(TAdressexport::ErgHefte));
    ActExportErgHefte->setStatusTip(QStringLiteral("Die Adressen der Starter, die ein Ergebnisheft wünschen, in eine Datei schreiben"));
    ActExportEinladungen = MenuExport->addAction(AdressexportTitel(TAdressexport::Einladungen));
    ActExportEinladungen->setStatusTip(QStringLiteral("Die Adressen der Starter für die Einladungen in eine Datei schreiben"));
    // PrepareStarterList shows this menu only when AdressenExportieren is set and the list is not
    // in drag mode.
    MenuExport->menuAction()->setVisible(false);
    connect(ActExportErgHefte, &QAction::triggered, this, [this] { Adressexport(TAdressexport::ErgHefte); });
    connect(ActExportEinladungen, &QAction::triggered, this, [this] { Adressexport(TAdressexport::Einladungen); });

    auto *werkzeuge = new QToolBar(this);
    werkzeuge->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *a : {ActSchliessen, ActFiltern, ActLoeschen, ActAlleLoeschen, ActMitglieder})
        werkzeuge->addAction(a);
    layout->addWidget(werkzeuge);

    connect(ActSchliessen, &QAction::triggered, this, &QDialog::reject);
    connect(ActFiltern, &QAction::triggered, this, [this] {
        if (Grid->hasFocus())
            EditStartnr->setFocus();
        else
            FilterAnwenden();
    });
    connect(ActLoeschen, &QAction::triggered, this, &TFormTeiln::Loeschen);
    connect(ActAlleLoeschen, &QAction::triggered, this, &TFormTeiln::AlleLoeschen);
    connect(ActStartnrAendern, &QAction::triggered, this, &TFormTeiln::StartnrAendern);
    connect(ActIbanErgaenzen, &QAction::triggered, this, &TFormTeiln::IbanErgaenzen);
    connect(ActMitglieder, &QAction::triggered, this, &TFormTeiln::MitgliederUebernehmen);

    LabelTitel = new QLabel(QStringLiteral("Kestrion Starterverwaltung"), this);
    QFont titel = LabelTitel->font();
    titel.setPointSize(titel.pointSize() + 4);
    titel.setBold(true);
    LabelTitel->setFont(titel);
    layout->addWidget(LabelTitel);

    // Filter inputs.
    auto *filter = new QGridLayout;
    // The event filter lets eventFilter handle Enter and Down in every filter input.
    auto eingabe = [this](const QString &tipp) {
        auto *e = new QLineEdit(this);
        e->setStatusTip(tipp);
        e->installEventFilter(this);
        return e;
    };
    EditStartnr = eingabe(QStringLiteral("Teilnehmernummer (Enter: filtern)"));
    EditPassnr = eingabe(QStringLiteral("Ausweisnummer; \"*\" am Ende: alle, die so beginnen"));
    EditNachname = eingabe(QStringLiteral("Nachname; \"*\" am Ende: alle, die so beginnen"));
    EditVorname = eingabe(QStringLiteral("Vorname; \"*\" am Ende: alle, die so beginnen"));
    EditOrt = eingabe(QStringLiteral("Wohnort; \"*\" am Ende: alle, die so beginnen"));
    EditVereinsnr = eingabe(QStringLiteral("Vereinsnummer; \"*\" am Ende: alle, die so beginnen"));
    EditVonDatum = eingabe(QStringLiteral("Erfasst ab diesem Tag"));
    EditVonZeit = eingabe(QStringLiteral("Erfasst ab dieser Uhrzeit (leer: 00.00)"));
    EditBisDatum = eingabe(QStringLiteral("Erfasst bis zu diesem Tag"));
    EditBisZeit = eingabe(QStringLiteral("Erfasst vor dieser Uhrzeit (leer: 23.59)"));
    // The period inputs keep room for their whole mask also in a narrow list.
    const auto breiteFuer = [this](const QString &muster) {
        return EditStartnr->fontMetrics().horizontalAdvance(muster) + 16;
    };
    for (QLineEdit *d : {EditVonDatum, EditBisDatum}) {
        EingabemaskeSetzen(d, QStringLiteral("99.99.9999;_"));
        d->setMinimumWidth(breiteFuer(QStringLiteral("00.00.0000")));
        d->setMaximumWidth(std::max(110, d->minimumWidth()));
    }
    for (QLineEdit *z : {EditVonZeit, EditBisZeit}) {
        EingabemaskeSetzen(z, QStringLiteral("99.99;_"));
        z->setMinimumWidth(breiteFuer(QStringLiteral("00.00")));
        z->setMaximumWidth(std::max(60, z->minimumWidth()));
    }
    ComboWaffe = new QComboBox(this);
    ComboWaffe->setStatusTip(QStringLiteral("Nur Starter dieser Waffen zeigen"));
    ComboWaffe->installEventFilter(this);
    LabelWaffe = new QLabel(QStringLiteral("Waffe"), this);
    ComboSortierung = new QComboBox(this);
    // The combo's index is a TStarterSortierung value cast to int, both at 443 and at 492, so the
    // order of these names must match the enumeration.
    ComboSortierung->addItems(StarterSortierungNamen());
    ComboSortierung->setStatusTip(QStringLiteral("Reihenfolge der Liste"));

    auto beschriftet = [this](const QString &text, QWidget *feld) {
        auto *l = new QLabel(text, this);
        l->setBuddy(feld);
        return l;
    };
    filter->addWidget(beschriftet(QStringLiteral("Teilnehmernr."), EditStartnr), 0, 0);
    filter->addWidget(EditStartnr, 1, 0);
    filter->addWidget(beschriftet(QStringLiteral("Ausweisnr."), EditPassnr), 0, 1);
    filter->addWidget(EditPassnr, 1, 1);
    filter->addWidget(beschriftet(QStringLiteral("Nachname"), EditNachname), 0, 2);
    filter->addWidget(EditNachname, 1, 2);
    filter->addWidget(beschriftet(QStringLiteral("Vorname"), EditVorname), 0, 3);
    filter->addWidget(EditVorname, 1, 3);
    filter->addWidget(beschriftet(QStringLiteral("Wohnort"), EditOrt), 0, 4);
    filter->addWidget(EditOrt, 1, 4);
    filter->addWidget(beschriftet(QStringLiteral("Vereins.-Nr."), EditVereinsnr), 0, 5);
    filter->addWidget(EditVereinsnr, 1, 5);
    filter->addWidget(LabelWaffe, 0, 6);
    filter->addWidget(ComboWaffe, 1, 6);
    auto *zeitraum = new QHBoxLayout;
    zeitraum->addWidget(beschriftet(QStringLiteral("Erfassungszeitraum von:"), EditVonDatum));
    zeitraum->addWidget(EditVonDatum);
    zeitraum->addWidget(EditVonZeit);
    zeitraum->addWidget(beschriftet(QStringLiteral("bis:"), EditBisDatum));
    zeitraum->addWidget(EditBisDatum);
    zeitraum->addWidget(EditBisZeit);
    zeitraum->addSpacing(20);
    zeitraum->addWidget(beschriftet(QStringLiteral("Sortierung"), ComboSortierung));
    zeitraum->addWidget(ComboSortierung);
    zeitraum->addStretch(1);
    layout->addLayout(filter);
    layout->addLayout(zeitraum);

    Grid = new QTableView(this);
    // The model belongs to m_liste. Single row selection without editing makes the current row the
    // one starter that AktuelleStartnr reports.
    Grid->setModel(&m_liste.Modell());
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionsClickable(true);
    Grid->setStatusTip(QStringLiteral("Doppelklick oder Enter: Starter wählen; F3: filtern; Strg+Tab: Sortierung"));
    Grid->installEventFilter(this);
    Grid->viewport()->installEventFilter(this);
    layout->addWidget(Grid, 1);
    // Every reading of the list widens a column to the longest text shown,
    // so that no club name or address is cut off (never narrower).
    connect(&m_liste.Modell(), &QAbstractItemModel::modelReset, Grid, [this] {
        const QAbstractItemView *ansicht = Grid;
        for (int spalte = 0; spalte < m_liste.Modell().columnCount(); ++spalte)
            if (!Grid->isColumnHidden(spalte))
                Grid->setColumnWidth(spalte, std::max(Grid->columnWidth(spalte), ansicht->sizeHintForColumn(spalte)));
    });

    auto *unten = new QHBoxLayout;
    LabelAnzahl = new QLabel(this);
    unten->addWidget(LabelAnzahl);
    unten->addStretch(1);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    // In a QDialog an auto-default button is pressed by Enter. Turning that off keeps Enter for
    // eventFilter's own meanings: filter in the inputs, choose in the grid.
    BtnOk->setAutoDefault(false);
    BtnAbbruch->setAutoDefault(false);
    unten->addWidget(BtnOk);
    unten->addWidget(BtnAbbruch);
    layout->addLayout(unten);
    Statusleiste = new QStatusBar(this);
    Statusleiste->setSizeGripEnabled(false);
    layout->addWidget(Statusleiste);

    connect(BtnOk, &QPushButton::clicked, this, &TFormTeiln::StarterWaehlen);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, [this] { StarterWaehlen(); });
    // While waffenFuellen or other code refills or sets the combo, m_fuellen is true. Without the
    // check, each refill would reread the list in between.
    connect(ComboWaffe, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fuellen)
            FilterAnwenden();
    });
    // Clearing the combo gives an index of -1, which is not a sort order.
    connect(ComboSortierung, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_fuellen && i >= 0)
            SetSortOrder(static_cast<TStarterSortierung>(i));
    });
    // A header click looks up the column's name in StarterSpalten and takes the first sort order
    // whose column matches it, ignoring case. A column with no matching sort order ignores the
    // click.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        const QString name = StarterSpalten().value(spalte);
        for (int i = 0; i < StarterSortierungNamen().size(); ++i) {
            const auto s = static_cast<TStarterSortierung>(i);
            if (StarterSortierungSpalte(s).compare(name, Qt::CaseInsensitive) == 0) {
                SetSortOrder(s);
                return;
            }
        }
    });

    // The Tab chain runs through the filter inputs in their visual order, then the sort order,
    // then the grid.
    setTabOrder(EditStartnr, EditPassnr);
    setTabOrder(EditPassnr, EditNachname);
    setTabOrder(EditNachname, EditVorname);
    setTabOrder(EditVorname, EditOrt);
    setTabOrder(EditOrt, EditVereinsnr);
    setTabOrder(EditVereinsnr, ComboWaffe);
    setTabOrder(ComboWaffe, EditVonDatum);
    setTabOrder(EditVonDatum, EditVonZeit);
    setTabOrder(EditVonZeit, EditBisDatum);
    setTabOrder(EditBisDatum, EditBisZeit);
    setTabOrder(EditBisZeit, ComboSortierung);
    setTabOrder(ComboSortierung, Grid);
    resize(1000, 600);
}

void TFormTeiln::PrepareStarterList(int modus, bool ziehen, const QString &startnr)
{
    // Any mode other than 2 becomes 1: 0 or 3 behave like the plain list.
    m_modus = modus == 2 ? 2 : 1;
    m_ziehen = ziehen;
    m_startnr = startnr;
    // Only the picker shows OK and Cancel. The plain list closes through ActSchliessen, and its
    // choice goes to StarterBearbeiten.
    BtnOk->setVisible(m_modus == 2);
    BtnAbbruch->setVisible(m_modus == 2);
    BtnOk->setEnabled(m_modus == 2);
    BtnAbbruch->setEnabled(m_modus == 2);
    // The club number input and the weapon choice are not in this set and keep their values
    // between uses.
    for (QLineEdit *e : {EditStartnr, EditPassnr, EditNachname, EditVorname, EditOrt, EditVonDatum, EditVonZeit,
                         EditBisDatum, EditBisZeit})
        e->clear();
    // Deleting is off in picker mode; Loeschen and AlleLoeschen check the mode again for the
    // shortcutless paths.
    ActLoeschen->setEnabled(m_modus != 2);
    ActAlleLoeschen->setEnabled(m_modus != 2);
    mitgliedsmodus();
    MenuExport->menuAction()->setVisible(AdressenExportieren && !ziehen);
    // The weapon filter is offered only in start number mode 1.
    const bool waffen = m_setupdat.StartnummernModus == 1;
    ComboWaffe->setVisible(waffen);
    LabelWaffe->setVisible(waffen);
    m_liste.Sortierung = ziehen ? TStarterSortierung::Vereinsnr : TStarterSortierung::Startnr;
    // The guard keeps the combo's handler from calling SetSortOrder, which would open the list
    // before the dialog is shown.
    m_fuellen = true;
    ComboSortierung->setCurrentIndex(static_cast<int>(m_liste.Sortierung));
    m_fuellen = false;
    spaltenZeigen();
}

void TFormTeiln::SetMitglieder(TMitgliederZugriff *zugriff, TKlassenBestimmung klasse)
{
    m_zugriff = zugriff;
    m_klasse = std::move(klasse);
    mitgliedsmodus();
}

void TFormTeiln::mitgliedsmodus()
{
    // Member-number mode needs a member access that is set and whose source reports that mode.
    // Taking over members is offered in list mode only.
    const bool modus = m_zugriff && QuelleVon(m_zugriff).MitgliedsnummerModus;
    m_liste.Modell().SetMitgliedsnummerModus(modus);
    ActMitglieder->setVisible(modus);
    ActMitglieder->setEnabled(modus && m_modus != 2);
}

void TFormTeiln::auswertungenFuellen()
{
    MenuAuswertungen->clear();
    // The menu is rebuilt on every show. It has entries only with a print handler, in list mode
    // and outside drag mode.
    const bool an = AuswertungDrucken && m_modus == 1 && !m_ziehen;
    std::vector<TListenDesign> designs;
    if (an) {
        try {
            designs = AnmeldungsAuswertungen(m_verbindung());
        } catch (const db::TDatenbankFehler &f) {
            // After a database error the message is shown and `designs` stays empty, so the menu
            // stays hidden.
            m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        }
    }
    for (const TListenDesign &d : designs) {
        QAction *a = MenuAuswertungen->addAction(d.bez);
        if (!d.beschreibung.trimmed().isEmpty())
            a->setStatusTip(d.beschreibung);
        // Each action keeps its own copy of the design, so rebuilding the vector later does not
        // change what an older action prints.
        connect(a, &QAction::triggered, this, [this, d] { AuswertungDrucken(d); });
    }
    MenuAuswertungen->menuAction()->setVisible(an && !designs.empty());
}

void TFormTeiln::Adressexport(TAdressexport art)
{
    // Without an exporter, or in drag mode, the call does nothing, even if the action is somehow
    // triggered.
    if (!AdressenExportieren || m_ziehen)
        return;
    TFormFilNam dialog(ExportOrdner ? ExportOrdner() : QString(), m_dialoge, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString datei = dialog.Dateiname();
    // When the target is refused, nothing is written and the dialog stays as it is.
    if (!AdressexportZielFrei(datei, m_dialoge))
        return;
    TSanduhr sanduhr;
    AdressenExportieren(art, datei);
}

void TFormTeiln::MitgliederUebernehmen()
{
    // The isEnabled check also blocks picker mode, where mitgliedsmodus disables the action.
    if (!m_zugriff || !ActMitglieder->isEnabled())
        return;
    {
        // The hourglass ends with this block, before FilterAnwenden shows its own.
        TSanduhr sanduhr;
        m_liste.MitgliederUebernehmen(*m_zugriff, m_setupdat, m_klasse);
    }
    FilterAnwenden();
    // (0, 0) is the notice for changes that are not a single renumbering; StartnrAendern passes
    // the old and the new number.
    if (StarterGeaendert)
        StarterGeaendert(0, 0);
}

void TFormTeiln::spaltenZeigen()
{
    // Index i of the vector is column i. Columns beyond the vector's length keep their current
    // state.
    const std::vector<bool> sichtbar = SichtbareStarterSpalten(m_setupdat, m_ziehen);
    for (std::size_t i = 0; i < sichtbar.size(); ++i)
        Grid->setColumnHidden(static_cast<int>(i), !sichtbar[i]);
}

void TFormTeiln::waffenFuellen()
{
    // The previous choice is kept by its text. If the new list lacks it, for example "LG" is no
    // longer registered, the first entry is selected instead.
    const QString vorher = ComboWaffe->currentText();
    QStringList eintraege;
    try {
        eintraege = WaffenfilterEintraege(m_verbindung(), m_setupdat.StartnummernModus);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        // After a database error only the entry for all weapons remains, so the filter does not
        // hide any starter by weapon.
        eintraege = {AlleWaffen()};
    }
    m_fuellen = true;
    ComboWaffe->clear();
    ComboWaffe->addItems(eintraege);
    const int i = ComboWaffe->findText(vorher);
    ComboWaffe->setCurrentIndex(i >= 0 ? i : 0);
    m_fuellen = false;
}

void TFormTeiln::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The member state, evaluations and weapons are refreshed before FilterAnwenden, because the
    // filter reads the weapon combo's text.
    mitgliedsmodus();
    auswertungenFuellen();
    waffenFuellen();
    FilterAnwenden();
    QString nr = m_startnr;
    if (RegistrierungsStartnr) {
        const QString r = RegistrierungsStartnr().trimmed();
        // A start number from the registration form overrides the one from PrepareStarterList,
        // unless it is empty or "NEU" in any case. A text that is no integer positions nothing
        // beyond what FilterAnwenden already selected.
        if (!r.isEmpty() && r.compare(QLatin1String("NEU"), Qt::CaseInsensitive) != 0)
            nr = r;
    }
    if (const auto zahl = ParseInteger(nr.trimmed()))
        anzeigen(*zahl);
    EditStartnr->setFocus();
}

void TFormTeiln::filterAusEingaben()
{
    TStarterFilter &f = m_liste.Filter;
    f.waffe = ComboWaffe->currentText();
    // With the combo hidden or empty, the filter takes every weapon rather than none.
    if (f.waffe.isEmpty())
        f.waffe = AlleWaffen();
    f.startnr = EditStartnr->text();
    f.passnr = EditPassnr->text();
    f.nachname = EditNachname->text();
    f.vorname = EditVorname->text();
    f.ort = EditOrt->text();
    f.vereinsnr = EditVereinsnr->text();
    // The period inputs are read with displayText, so the filter gets the text as the input shows
    // it.
    f.vonDatum = EditVonDatum->displayText();
    f.vonZeit = EditVonZeit->displayText();
    f.bisDatum = EditBisDatum->displayText();
    f.bisZeit = EditBisZeit->displayText();
}

void TFormTeiln::FilterAnwenden()
{
    TSanduhr sanduhr;
    // The current starter is noted before the reread so that the same starter stays selected. If
    // it no longer matches, anzeigen falls back to the first row.
    const int aktuell = AktuelleStartnr();
    filterAusEingaben();
    m_liste.Oeffnen();
    LabelAnzahl->setText(m_liste.AnzahlText());
    anzeigen(aktuell);
}

void TFormTeiln::SetSortOrder(TStarterSortierung s)
{
    const int aktuell = AktuelleStartnr();
    m_liste.Sortierung = s;
    // Without the guard, setting the combo would call SetSortOrder again through its handler at
    // 441.
    m_fuellen = true;
    ComboSortierung->setCurrentIndex(static_cast<int>(s));
    m_fuellen = false;
    m_liste.Oeffnen();
    LabelAnzahl->setText(m_liste.AnzahlText());
    anzeigen(aktuell);
}

void TFormTeiln::anzeigen(int startnr)
{
    // A number of 0 or less, or one not in the list, selects the first row; an empty list selects
    // nothing. With starter 17 at row 4, row 4 is selected; with 99 missing, row 0 is.
    int zeile = startnr > 0 ? m_liste.Position(startnr) : -1;
    if (zeile < 0)
        zeile = m_liste.Modell().rowCount() > 0 ? 0 : -1;
    if (zeile < 0)
        return;
    Grid->selectRow(zeile);
    Grid->scrollTo(m_liste.Modell().index(zeile, 0));
}

int TFormTeiln::AktuelleStartnr() const
{
    const QModelIndex i = Grid->currentIndex();
    // 0 means no current row. Every caller treats a value of 0 or less as nothing chosen.
    return i.isValid() ? m_liste.Modell().Startnr(i.row()) : 0;
}

void TFormTeiln::StarterWaehlen()
{
    const int nr = AktuelleStartnr();
    // Without a current starter, neither OK, double click nor Enter does anything.
    if (nr <= 0)
        return;
    // Beside the team entry the list is only dragged from: that window
    // blocks every other until it closes, the registration form included.
    if (m_ziehen)
        return;
    // The picker hands the starter to its caller (AktuelleStartnr after OK).
    if (m_modus == 2)
        accept();
    else if (StarterBearbeiten)
        StarterBearbeiten(nr);
}

void TFormTeiln::Loeschen()
{
    // Picker mode never deletes, even though the action is already disabled there.
    if (m_modus == 2)
        return;
    const int nr = AktuelleStartnr();
    if (nr <= 0)
        return;
    m_liste.Loeschen(nr);
    FilterAnwenden();
    if (StarterGeaendert)
        StarterGeaendert(0, 0);
}

void TFormTeiln::AlleLoeschen()
{
    if (m_modus == 2)
        return;
    // Exactly the starters the list shows, as it was read last.
    const std::vector<int> gezeigt = m_liste.Startnummern();
    if (gezeigt.empty())
        return;
    {
        TSanduhr sanduhr;
        m_liste.AlleLoeschen(gezeigt);
    }
    FilterAnwenden();
    if (StarterGeaendert)
        StarterGeaendert(0, 0);
}

void TFormTeiln::StartnrAendern()
{
    const int nr = AktuelleStartnr();
    if (nr <= 0)
        return;
    // An empty result means no new number was given. After the reread the starter is selected
    // under its new number, and only then is the renumbering reported with both numbers.
    const auto neu = m_liste.StartnrAendern(nr);
    FilterAnwenden();
    if (neu)
        anzeigen(*neu);
    if (neu && StarterGeaendert)
        StarterGeaendert(nr, *neu);
}

void TFormTeiln::IbanErgaenzen()
{
    // Only the reread follows; no change is reported through StarterGeaendert.
    m_liste.IbanErgaenzen();
    FilterAnwenden();
}

bool TFormTeiln::event(QEvent *e)
{
    // The long hint of the control under the mouse goes to the status bar.
    if (e->type() == QEvent::StatusTip) {
        Statusleiste->showMessage(static_cast<QStatusTipEvent *>(e)->tip());
        // The event is handled here and is not passed on to QDialog.
        return true;
    }
    return QDialog::event(e);
}

bool TFormTeiln::eventFilter(QObject *objekt, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Only line edits react to Enter and Down. The weapon combo also has this filter but is no
        // QLineEdit, so its keys pass on unchanged.
        const bool eingabe = qobject_cast<QLineEdit *>(objekt) != nullptr;
        if (eingabe && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter applies the filter, and the focus moves to the grid only when at least one
            // starter matches. Otherwise the user stays in the input to correct it.
            FilterAnwenden();
            if (m_liste.Modell().rowCount() > 0)
                Grid->setFocus();
            return true;
        }
        if (eingabe && k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier) {
            Grid->setFocus();
            return true;
        }
        if (objekt == Grid) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                StarterWaehlen();
                return true;
            }
            // Ctrl+Tab leaves the grid for the sort order; plain Tab keeps its usual meaning.
            if (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ControlModifier)) {
                ComboSortierung->setFocus();
                return true;
            }
        }
    }
    if (event->type() == QEvent::ShortcutOverride && objekt == Grid) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ControlModifier)) {
            // Accepting the override lets Ctrl+Tab arrive at the grid as a KeyPress, where the
            // branch above moves the focus, instead of being taken as a shortcut.
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

void TFormTeiln::DosImport()
{
    // The list is reread and the change reported whatever the import did, since the dialog's
    // result is not checked.
    TFimport import(m_verbindung, m_dialoge, this);
    import.exec();
    FilterAnwenden();
    if (StarterGeaendert)
        StarterGeaendert(0, 0);
}

} // namespace orvo
