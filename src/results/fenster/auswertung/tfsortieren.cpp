/*
 * Builds and drives the sorting window: the check list of disciplines, the date-filter list, the
 * auto-sort box and a read-only panel for the current discipline. RefreshExecute loads the list.
 * NurSortieren1Click turns the checked rows into a TSortierLauf, which weiter steps through with
 * single-shot timers until Weiter reports no more wait; laufEnde then drops it, re-enables the
 * actions and emits SortierungBeendet. While m_lauf is set, refresh, sort, preview, closing and
 * Escape are refused. VorschauKlick waits on SortierungBeendet for its preview, and the one-second
 * Timer1 lets m_auto start runs over all rows.
 */
#include "results/fenster/auswertung/tfsortieren.h"

#include "results/listen/ranglisten.h"

#include "platform/sanduhr.h"
#include "platform/sql.h"
#include "results/auswertung/mannschaftwerten.h"
#include "results/fenster/auswertung/tfdatumfilter.h"
#include "shared/fenster/images.h"
#include "shared/help.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvo {

namespace {
// datumGewaehlt casts a ListBox1 row straight to TDatumFilter::TArt, so the entries of
// DatumFilterEintraege must stand in the order of that enum; this is the row that opens the date
// dialog.
constexpr int kDatumsauswahl = static_cast<int>(TDatumFilter::TArt::Datumsauswahl);
} // namespace

TFSortieren::TFSortieren(std::function<QSqlDatabase()> verbindung, const TSetupdat &setupdat, IUserDialogs &dialoge,
                         QWidget *parent)
    : QDialog(parent), m_verbindung(std::move(verbindung)), m_setupdat(setupdat), m_dialoge(dialoge),
      m_mannschaftWertung(MannschaftWerten)
{
    setObjectName(QStringLiteral("TFSortieren"));
    setWindowTitle(QStringLiteral("Disziplinen - Sortieren"));
    auto *layout = new QVBoxLayout(this);

    ARefresh = new QAction(TFImages::Icon(QStringLiteral("aktualisieren")), QStringLiteral("Aktualisieren"), this);
    ARefresh->setObjectName(QStringLiteral("Refresh"));
    ARefresh->setStatusTip(QStringLiteral("Disziplinen mit neuen Ergebnissen suchen"));
    ARefresh->setShortcut(QKeySequence(Qt::Key_F5));
    connect(ARefresh, &QAction::triggered, this, &TFSortieren::RefreshExecute);
    ASortieren = new QAction(TFImages::Icon(QStringLiteral("vor")), QStringLiteral("Sortieren"), this);
    ASortieren->setObjectName(QStringLiteral("Sortieren"));
    ASortieren->setStatusTip(QStringLiteral("Die markierten Disziplinen auswerten"));
    ASortieren->setShortcut(QKeySequence(Qt::Key_F9));
    connect(ASortieren, &QAction::triggered, this, &TFSortieren::NurSortieren1Click);
    AVorschau = new QAction(TFImages::Icon(QStringLiteral("drucken")), QStringLiteral("Vorschau"), this);
    AVorschau->setObjectName(QStringLiteral("Vorschau"));
    AVorschau->setVisible(false);
    ADrucken = new QAction(QStringLiteral("Drucken"), this);
    ADrucken->setObjectName(QStringLiteral("Drucken"));
    ADrucken->setVisible(false);
    AHilfe = new QAction(TFImages::Icon(QStringLiteral("hilfe")), QStringLiteral("Hilfe"), this);
    AHilfe->setObjectName(QStringLiteral("Hilfe"));
    AHilfe->setShortcut(QKeySequence(Qt::Key_F1));
    connect(AHilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Auswertung_Sortieren")); });
    ASchliessen = new QAction(TFImages::Icon(QStringLiteral("schliessen")), QStringLiteral("Schließen"), this);
    ASchliessen->setObjectName(QStringLiteral("Schliessen"));
    connect(ASchliessen, &QAction::triggered, this, &QDialog::close);

    auto *menue = new QMenuBar(this);
    QMenu *datei = menue->addMenu(QStringLiteral("&Datei"));
    datei->addAction(ARefresh);
    datei->addAction(ASortieren);
    datei->addSeparator();
    datei->addAction(ASchliessen);
    QMenu *markieren = menue->addMenu(QStringLiteral("&Markieren"));
    markieren->addAction(QStringLiteral("Alle markieren"), this, [this] { Alle(true); });
    markieren->addAction(QStringLiteral("Alle Markierungen aufheben"), this, [this] { Alle(false); });
    QMenu *extras = menue->addMenu(QStringLiteral("&Extras"));
    extras->addAction(QStringLiteral("Alle Markieren"), this, [this] { Alle(true); });
    extras->addAction(QStringLiteral("Alle Markierungen löschen"), this, [this] { Alle(false); });
    MenuAusdrucke = menue->addMenu(QStringLiteral("&Ausdrucke"));
    MenuAusdrucke->menuAction()->setVisible(false);
    Ergebnisliste1 = MenuAusdrucke->addAction(QStringLiteral("Ergebnisliste"), this, [this] { ErgebnislisteKlick(); });
    PopupMenu1 = new QMenu(this);
    connect(AVorschau, &QAction::triggered, this, [this] { VorschauKlick(); });
    QMenu *hilfe = menue->addMenu(QStringLiteral("&Hilfe"));
    hilfe->addAction(AHilfe);
    layout->setMenuBar(menue);

    auto *leiste = new QToolBar(this);
    leiste->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction *a : {ARefresh, ASortieren, AVorschau, AHilfe, ASchliessen})
        leiste->addAction(a);
    layout->addWidget(leiste);

    auto *mitte = new QHBoxLayout;
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Titel"), QStringLiteral("Mann.")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ListView1->setStatusTip(QStringLiteral("Die markierten Disziplinen werden sortiert"));
    mitte->addWidget(ListView1, 1);

    auto *rechts = new QVBoxLayout;
    auto *filterTitel = new QLabel(QStringLiteral("Datumsfilter:"), this);
    rechts->addWidget(filterTitel);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(DatumFilterEintraege());
    ListBox1->setCurrentRow(0);
    ListBox1->setStatusTip(QStringLiteral("Nur Ergebnisse aus diesem Zeitraum berücksichtigen"));
    // Caps the list at five rows plus its frame; with a row hint of 18 pixels and a frame of 1
    // that is 18 * 5 + 2 = 92 pixels.
    ListBox1->setMaximumHeight(ListBox1->sizeHintForRow(0) * 5 + 2 * ListBox1->frameWidth());
    filterTitel->setBuddy(ListBox1);
    rechts->addWidget(ListBox1);
    // The box starts with the switched-off label; autoUmschalten and tick replace it with
    // m_auto.Beschriftung() while it is on.
    AutoSortieren = new QCheckBox(TAutoSortierung::Ausgeschaltet(), this);
    AutoSortieren->setObjectName(QStringLiteral("AutoSortieren"));
    AutoSortieren->setStatusTip(QStringLiteral("Alle Disziplinen alle 10 Minuten sortieren"));
    rechts->addWidget(AutoSortieren);
    rechts->addStretch(1);
    mitte->addLayout(rechts);
    layout->addLayout(mitte, 1);

    auto *panel = new QGroupBox(QStringLiteral("Ausgewählte Disziplin"), this);
    auto *panelLayout = new QVBoxLayout(panel);
    auto *felder = new QFormLayout;
    DBTitel = new QLineEdit(panel);
    DBTitel->setObjectName(QStringLiteral("DBTitel"));
    DBTitel->setStatusTip(QStringLiteral("Titel der Disziplin"));
    DBSortierung = new QLineEdit(panel);
    DBSortierung->setObjectName(QStringLiteral("DBSortierung"));
    DBSortierung->setStatusTip(QStringLiteral("Sortier-Modus der Disziplin"));
    DBZeitstempel = new QLineEdit(panel);
    DBZeitstempel->setObjectName(QStringLiteral("DBZeitstempel"));
    DBZeitstempel->setStatusTip(QStringLiteral("Zeit der letzten Auswertung"));
    for (QLineEdit *e : {DBTitel, DBSortierung, DBZeitstempel})
        e->setReadOnly(true);
    felder->addRow(QStringLiteral("Titel"), DBTitel);
    felder->addRow(QStringLiteral("Sortieren"), DBSortierung);
    felder->addRow(QStringLiteral("Letzte Sortierung"), DBZeitstempel);
    panelLayout->addLayout(felder);
    auto *kaesten = new QHBoxLayout;
    DBMannschaft = new QCheckBox(QStringLiteral("Mannschaft"), panel);
    DBMannschaft->setObjectName(QStringLiteral("DBMannschaft"));
    DBMannschaft->setStatusTip(QStringLiteral("Mannschaften werden mit ausgewertet"));
    DBAlleKlassen = new QCheckBox(QStringLiteral("Alle Klassen"), panel);
    DBAlleKlassen->setObjectName(QStringLiteral("DBAlleKlassen"));
    DBAlleKlassen->setStatusTip(QStringLiteral("Alle Klassen werden ausgewertet"));
    for (QCheckBox *b : {DBMannschaft, DBAlleKlassen}) {
        // Shows the stored values; the discipline editor changes them.
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setFocusPolicy(Qt::NoFocus);
        kaesten->addWidget(b);
    }
    kaesten->addStretch(1);
    panelLayout->addLayout(kaesten);
    // StatusBar2 receives the status tips of all controls through the event override, which keeps
    // StatusBar1 free for the progress of a run.
    StatusBar2 = new QStatusBar(panel);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    panelLayout->addWidget(StatusBar2);
    layout->addWidget(panel);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    Timer1 = new QTimer(this);
    // Ticks once a second, and only while auto-sorting is on; whether a run is due is decided by
    // m_auto.Tick.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFSortieren::tick);
    connect(AutoSortieren, &QCheckBox::toggled, this, &TFSortieren::autoUmschalten);
    // Restyles a row when its check state changes. m_fuellen blocks this while RefreshExecute
    // fills the list and while darstellen itself sets fonts and colours, which also emit
    // itemChanged.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_fuellen)
            darstellen(item);
    });
    // Each change of the current row reads the discipline from the database for the panel.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { auswahlZeigen(); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFSortieren::datumGewaehlt);
    // A double click on the date-selection row reopens the dialog even when that row is already
    // current, a case where currentRowChanged would not fire.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (ListBox1->row(item) == kDatumsauswahl)
            datumGewaehlt(kDatumsauswahl);
    });

    setTabOrder(ListView1, ListBox1);
    setTabOrder(ListBox1, AutoSortieren);
    resize(1000, 640);
    setWindowState(Qt::WindowMaximized);
}

TFSortieren::~TFSortieren() = default;

// Only stored here; NurSortieren1Click copies both into the options of each new run, so a change
// takes effect with the next run.
void TFSortieren::SetLaufOptionen(std::function<QDateTime()> jetzt, TProgrammStart programmStarten)
{
    m_jetzt = std::move(jetzt);
    m_programmStarten = std::move(programmStarten);
}

TFdatumfilter &TFSortieren::Datumfilter()
{
    // Created on first use and then reused; Vorbelegen refills its boxes before each exec.
    if (!m_datumfilter)
        m_datumfilter = std::make_unique<TFdatumfilter>(m_dialoge, this);
    return *m_datumfilter;
}

void TFSortieren::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show refreshes, since RefreshExecute sets m_aktualisiert before loading, also
    // when the load then fails.
    if (!m_aktualisiert)
        RefreshExecute();
}

bool TFSortieren::event(QEvent *event)
{
    // Status tips of the child controls and actions propagate up to this dialog; they are shown in
    // the panel's StatusBar2 and consumed here so they go no further.
    if (event->type() == QEvent::StatusTip) {
        StatusBar2->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TFSortieren::closeEvent(QCloseEvent *event)
{
    // A run ends before the window closes (a special-sort program at most
    // about 15 seconds).
    if (m_lauf) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFSortieren::reject()
{
    // Escape ends in reject; during a run it is swallowed, just as closing is refused.
    if (!m_lauf)
        QDialog::reject();
}

void TFSortieren::status(const QString &text)
{
    StatusBar1->showMessage(text);
    // Paints at once, because status is called from long work on the GUI thread (loading the list,
    // a run step) before control returns to the event loop.
    StatusBar1->repaint();
}

void TFSortieren::RefreshExecute()
{
    if (m_lauf)
        return;
    TSanduhr sanduhr;
    // Set before loading, so a failed load is not retried by the next show; a failure clears the
    // status, reports the error and leaves the list as it was.
    m_aktualisiert = true;
    status(SucheLaeuftText());
    TSortierListe liste;
    try {
        liste = SortierListeLaden(m_verbindung());
    } catch (const db::TDatenbankFehler &f) {
        status(QString());
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return;
    }
    // m_fuellen keeps the itemChanged handler quiet while the rows are built; each row is styled
    // once by the darstellen call below.
    m_fuellen = true;
    ListView1->clear();
    for (const TSortierEintrag &e : liste.eintraege) {
        // Column 1 holds "M" for team disciplines, and eintraege reads the team flag back from
        // whether that column is empty. The id in Qt::UserRole is what eintraege, auswahlZeigen
        // and VorschauKlick read.
        auto *item = new QTreeWidgetItem(ListView1, {e.titel, e.mannschaft ? QStringLiteral("M") : QString()});
        item->setData(0, Qt::UserRole, e.id);
        item->setIcon(0, TFImages::Icon(e.mannschaft ? QStringLiteral("mannschaft") : QStringLiteral("disziplin")));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, e.markiert ? Qt::Checked : Qt::Unchecked);
        darstellen(item);
    }
    m_fuellen = false;
    // Making the first row current fires currentItemChanged; the explicit auswahlZeigen after it
    // also blanks the panel when the list came back empty.
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    auswahlZeigen();
    status(liste.status);
}

void TFSortieren::darstellen(QTreeWidgetItem *item)
{
    // Setting font and colour emits itemChanged, so m_fuellen is raised for the duration. It is
    // restored afterwards rather than cleared, because RefreshExecute calls this with it already
    // set.
    const bool vorher = m_fuellen;
    m_fuellen = true;
    const bool markiert = item->checkState(0) == Qt::Checked;
    // Checked rows are bold, underlined and red in both columns; an unchecked row gets the default
    // brush back.
    for (int c = 0; c < 2; ++c) {
        QFont f = item->font(c);
        f.setBold(markiert);
        f.setUnderline(markiert);
        item->setFont(c, f);
        item->setForeground(c, markiert ? QBrush(Qt::red) : QBrush());
    }
    m_fuellen = vorher;
}

void TFSortieren::SetErgebnislisten(std::function<void(const std::vector<int> &)> listen, std::function<void(int)> vorschau)
{
    m_ergebnislisten = std::move(listen);
    m_listeVorschau = std::move(vorschau);
    // Each control shows exactly when its callback is set, so passing an empty function hides it
    // again.
    AVorschau->setVisible(static_cast<bool>(m_listeVorschau));
    MenuAusdrucke->menuAction()->setVisible(static_cast<bool>(m_ergebnislisten));
}

void TFSortieren::ErgebnislisteKlick()
{
    if (!m_ergebnislisten)
        return;
    // Collects the ids of the checked rows in list order; an empty vector is passed on as well.
    std::vector<int> ids;
    for (const TSortierEintrag &e : eintraege())
        if (e.markiert)
            ids.push_back(e.id);
    m_ergebnislisten(ids);
}

void TFSortieren::VorschauKlick()
{
    if (!m_listeVorschau || m_lauf)
        return;
    // The first checked discipline (the selected one when none is), alone.
    int erste = -1;
    for (int i = 0; i < ListView1->topLevelItemCount() && erste < 0; ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            erste = i;
    if (erste < 0)
        if (QTreeWidgetItem *item = ListView1->currentItem(); item && item->isSelected())
            erste = ListView1->indexOfTopLevelItem(item);
    if (erste < 0) {
        m_dialoge.MessageDlg(kTextKeinEintrag, MsgType::Error);
        return;
    }
    // Leaves only the chosen row checked, so the run that follows evaluates that discipline alone.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, i == erste ? Qt::Checked : Qt::Unchecked);
    const int wbId = ListView1->topLevelItem(erste)->data(0, Qt::UserRole).toInt();
    // After its evaluation: the one definition, or the menu of several.
    auto danach = std::make_shared<QMetaObject::Connection>();
    *danach = connect(this, &TFSortieren::SortierungBeendet, this, [this, danach, wbId] {
        disconnect(*danach);
        std::vector<TListenDefinition> definitionen;
        try {
            definitionen = DruckdefinitionenDerDisziplin(m_verbindung(), wbId);
        } catch (const db::TDatenbankFehler &f) {
            m_dialoge.MessageDlg(f.Text(), MsgType::Error);
            return;
        }
        if (definitionen.empty()) {
            m_dialoge.MessageDlg(kTextKeineDruckdefinition, MsgType::Error);
            return;
        }
        // With one print definition it is previewed directly; with several, PopupMenu1 lists them
        // with their wbdId as action data.
        int wbdId = definitionen.front().wbdId;
        if (definitionen.size() > 1) {
            PopupMenu1->clear();
            for (const TListenDefinition &d : definitionen)
                PopupMenu1->addAction(d.Text())->setData(d.wbdId);
            QAction *gewaehlt = nullptr;
            const auto wahl = connect(PopupMenu1, &QMenu::triggered, this, [&gewaehlt](QAction *a) { gewaehlt = a; });
            // exec blocks until the menu closes at screen position 100,70. A picked action reaches
            // gewaehlt either through triggered or as the return value, and closing without a pick
            // leaves it null, so nothing is previewed.
            if (QAction *a = PopupMenu1->exec(QPoint(100, 70)))
                gewaehlt = a;
            disconnect(wahl);
            if (!gewaehlt)
                return;
            wbdId = gewaehlt->data().toInt();
        }
        m_listeVorschau(wbdId);
    });
    NurSortieren1Click();
    // When no run was started (a warning, or no ids), the handler is removed here. A run that
    // ended inside the call has already called the handler, and it has removed itself.
    if (!m_lauf)
        disconnect(*danach);
}

void TFSortieren::Alle(bool markiert)
{
    // setCheckState emits itemChanged, so each row is restyled by darstellen.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, markiert ? Qt::Checked : Qt::Unchecked);
}

std::vector<TSortierEintrag> TFSortieren::eintraege() const
{
    std::vector<TSortierEintrag> liste;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        // The vector index equals the row index, which NurSortieren1Click relies on when it writes
        // the marks back to the rows.
        liste.push_back({item->data(0, Qt::UserRole).toInt(), item->text(0), !item->text(1).isEmpty(),
                         item->checkState(0) == Qt::Checked});
    }
    return liste;
}

void TFSortieren::auswahlZeigen()
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    std::optional<TDisziplinAnzeige> a;
    // Without a current row, or when the read fails, all fields are emptied; a database error is
    // not reported here.
    if (item) {
        try {
            a = DisziplinAnzeige(m_verbindung(), item->data(0, Qt::UserRole).toInt());
        } catch (const db::TDatenbankFehler &) {
            a.reset();
        }
    }
    DBTitel->setText(a ? a->titel : QString());
    DBSortierung->setText(a ? a->sortierung : QString());
    DBZeitstempel->setText(a ? a->letzteSortierung : QString());
    DBMannschaft->setChecked(a && a->mannschaft);
    DBAlleKlassen->setChecked(a && a->alleKlassen);
}

void TFSortieren::NurSortieren1Click()
{
    if (m_lauf)
        return;
    std::vector<TSortierEintrag> liste = eintraege();
    std::optional<std::size_t> ausgewaehlt;
    // The current row counts as selected only when it is also highlighted; a current but
    // deselected row gives LaufAuswahl no selection.
    if (QTreeWidgetItem *item = ListView1->currentItem(); item && item->isSelected())
        ausgewaehlt = static_cast<std::size_t>(ListView1->indexOfTopLevelItem(item));
    const TLaufAuswahl auswahl = LaufAuswahl(liste, ausgewaehlt);
    // A message from LaufAuswahl refuses the run and leaves the check boxes unchanged.
    if (auswahl.meldung) {
        m_dialoge.MessageDlg(*auswahl.meldung, MsgType::Warning, mbOK);
        return;
    }
    // The rows take the marks of liste after LaufAuswahl, so the check boxes show what is handed
    // to the run; with no ids the run is skipped after that.
    for (std::size_t i = 0; i < liste.size(); ++i)
        ListView1->topLevelItem(static_cast<int>(i))->setCheckState(0, liste[i].markiert ? Qt::Checked : Qt::Unchecked);
    if (auswahl.ids.empty())
        return;

    TSortierLaufOptionen o;
    o.umgebung.ringGleichheitModus = m_setupdat.RingGleichheitModus;
    // Filter and date are copied at the start, so changing the date filter during a run does not
    // affect it. m_leser is a member, so it outlives the run that holds its address.
    o.umgebung.datumFilter = m_filter;
    o.umgebung.heute = QDate::currentDate();
    o.umgebung.lesen.verbindungen = &m_leser;
    // Both may be empty unless SetLaufOptionen was called.
    o.jetzt = m_jetzt;
    o.programmStarten = m_programmStarten;
    o.mannschaftWerten = m_mannschaftWertung;
    // The run reports its progress through status into StatusBar1.
    m_lauf = std::make_unique<TSortierLauf>(m_verbindung(), auswahl.ids, std::move(o), m_dialoge,
                                            [this](const QString &text) { status(text); });
    // m_lauf is set before weiter, because weiter returns at once without it; laufEnde may already
    // run inside this first step.
    m_sanduhr = std::make_unique<TSanduhr>();
    aktionen(false);
    weiter();
}

void TFSortieren::weiter()
{
    if (!m_lauf)
        return;
    // Weiter does one step and returns how many milliseconds to wait before the next, or nothing
    // once the run is over. The single-shot timer with this as context returns to the event loop
    // between steps and is dropped if the window is destroyed.
    const std::optional<int> warten = m_lauf->Weiter();
    if (!warten) {
        laufEnde();
        return;
    }
    QTimer::singleShot(*warten, this, &TFSortieren::weiter);
}

void TFSortieren::laufEnde()
{
    // A run that was not stopped by an error says it has ended, also when
    // its last discipline was left as it was.
    const auto &ausgaenge = m_lauf->Ausgaenge();
    // Only the last entry of Ausgaenge is checked: an empty list, or a last outcome other than
    // Fehler, gives the end message.
    if (ausgaenge.empty() || ausgaenge.back().second != TSortierLauf::TAusgang::Fehler)
        status(sortiertexte::Beendet());
    // The run is dropped before SortierungBeendet is emitted, so its receivers see Laeuft() false
    // and may start another run. auswahlZeigen then rereads the panel, whose time of the last
    // evaluation may have changed.
    m_lauf.reset();
    m_sanduhr.reset();
    aktionen(true);
    auswahlZeigen();
    emit SortierungBeendet();
}

void TFSortieren::aktionen(bool frei)
{
    // AHilfe is left out, so help stays available during a run.
    for (QAction *a : {ARefresh, ASortieren, AVorschau, ADrucken, ASchliessen})
        a->setEnabled(frei);
}

void TFSortieren::datumGewaehlt(int zeile)
{
    // A row of -1 comes with an emptied list or no current row, and changes nothing.
    if (zeile < 0)
        return;
    if (zeile == kDatumsauswahl) {
        TFdatumfilter &dialog = Datumfilter();
        dialog.Vorbelegen(m_filter.von, m_filter.bis);
        // Accepting stores the range and writes it into the row's text. Cancelling with a range
        // already set keeps that range and still switches the kind to date selection below.
        if (dialog.exec() == QDialog::Accepted) {
            m_filter.von = dialog.Von();
            m_filter.bis = dialog.Bis();
            ListBox1->item(kDatumsauswahl)->setText(DatumsauswahlText(m_filter.von, m_filter.bis));
        } else if (!m_filter.von.isValid()) {
            // Without a range the filter stays as it was.
            ListBox1->setCurrentRow(m_letzteDatumZeile);
            return;
        }
    }
    m_filter.art = static_cast<TDatumFilter::TArt>(zeile);
    m_letzteDatumZeile = zeile;
    // Row 0 leaves the list white with black text; every other row turns it red with white text,
    // so an active filter stands out.
    QPalette p = ListBox1->palette();
    const bool alle = zeile == 0;
    p.setColor(QPalette::Base, alle ? QColor(Qt::white) : QColor(Qt::red));
    p.setColor(QPalette::Text, alle ? QColor(Qt::black) : QColor(Qt::white));
    ListBox1->setPalette(p);
}

void TFSortieren::autoUmschalten(bool an)
{
    // Switching on calls m_auto.Einschalten and shows its Beschriftung at once; switching off
    // stops the timer and restores the off label.
    if (an) {
        m_auto.Einschalten();
        AutoSortieren->setText(m_auto.Beschriftung());
        Timer1->start();
    } else {
        Timer1->stop();
        AutoSortieren->setText(TAutoSortierung::Ausgeschaltet());
    }
}

void TFSortieren::tick()
{
    // Tick returns true only when a run is due; on every other tick only the label is updated.
    if (!m_auto.Tick()) {
        AutoSortieren->setText(m_auto.Beschriftung());
        return;
    }
    if (m_lauf)
        return;   // still running: the next run is due in ten minutes
    // An automatic run checks every row first, overriding the user's marks.
    Alle(true);
    NurSortieren1Click();
}

} // namespace orvo
