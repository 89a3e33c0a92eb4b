/*
 * Shows a correction window of three linked grids: the starters, the results (shooting types) of
 * the current starter, and the series of the current result, with all reads and writes going
 * through TDatenkorrektur. Picking another starter hides the two lower grids until a double click
 * or a search shows them again, and picking another result reloads its series. Typed series cells
 * are checked by the model and kept as pending values keyed by row and field. They are posted on
 * "Übernehmen", on leaving the row, on changing starter or result, and before closing, or dropped
 * with "Verwerfen". The m_laedt flag is set around every reload so the selection handlers neither
 * post nor reload while rows are being replaced. Series can also be changed through the digits
 * dialog or a graphical callback, copied and pasted, or dragged onto a result row to be copied or
 * moved there.
 */
#include "results/fenster/korrektur/tfdatenkorr.h"

#include "platform/dialogs.h"
#include "platform/german.h"
#include "platform/sanduhr.h"
#include "results/fenster/korrektur/tfdatkorr2.h"
#include "results/fenster/korrektur/tfwscheibenauswahl.h"
#include "shared/help.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <map>

namespace orvo {

namespace {

// How a cell's value is turned into text for display and for the editor.
enum class TArt { Text, Zahl1, Datum, DatumZeit };

struct TSpalte {
    QString Feld;
    QString Titel;
    TArt Art = TArt::Text;
};

// A null value gives an empty cell. A date, or a date and time, that does not parse falls back to
// the raw text, so a bad stored value is still visible.
QString Anzeige(const QVariant &wert, TArt art)
{
    if (wert.isNull())
        return QString();
    switch (art) {
    case TArt::Zahl1:
        return GermanNumber(wert.toDouble(), 1);
    case TArt::Datum:
        // Only the first ten characters are parsed, so a stored timestamp in a date column still
        // shows as a plain date.
        if (const auto d = FromIsoDate(wert.toString().left(10)))
            return GermanDate(*d);
        return wert.toString();
    case TArt::DatumZeit:
        if (const auto d = FromIsoDateTime(wert.toString()))
            return GermanDateTime(*d);
        return wert.toString();
    case TArt::Text:
        break;
    }
    return wert.toString();
}

} // namespace

// Rows of one grid; the series grid can be edited: typed cells are checked
// at once and kept until they are posted or dropped.
class TKorrekturModell : public QAbstractTableModel {
public:
    // The columns are fixed for the model's lifetime, while the rows change with Setzen.
    TKorrekturModell(std::vector<TSpalte> spalten, QObject *parent)
        : QAbstractTableModel(parent), m_spalten(std::move(spalten))
    {
    }

    // Its presence alone makes the grid editable (see flags and setData). It receives the check's
    // message when a typed value is refused.
    std::function<void(const QString &)> Ablehnen;   // set for the editable grid
    // Rows can be dragged, with mimeData carrying the result and series ids.
    bool Ziehbar = false;

    // Pending edits are keyed by row number, so they are dropped together with the old rows. The
    // reset makes attached views redraw and lose their current index.
    void Setzen(std::vector<QSqlRecord> zeilen)
    {
        beginResetModel();
        m_zeilen = std::move(zeilen);
        m_offen.clear();
        endResetModel();
    }
    const std::vector<QSqlRecord> &Zeilen() const { return m_zeilen; }
    // A row out of range gives an invalid QVariant, so callers' toInt() then yields 0.
    QVariant Wert(int zeile, const QString &feld) const
    {
        if (zeile < 0 || zeile >= static_cast<int>(m_zeilen.size()))
            return {};
        return m_zeilen[static_cast<std::size_t>(zeile)].value(feld);
    }
    // Pending edits: row, then field, then the value as it will be stored.
    const std::map<int, std::map<QString, QVariant>> &Offen() const { return m_offen; }
    void Verwerfen()
    {
        beginResetModel();
        m_offen.clear();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_zeilen.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_spalten.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < static_cast<int>(m_spalten.size()))
            return m_spalten[static_cast<std::size_t>(section)].Titel;
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // A pending value takes precedence over the loaded one, and such cells are drawn in italics.
    // The edit role also returns the formatted text, so the editor opens with what the cell shows.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const TSpalte &s = m_spalten[static_cast<std::size_t>(index.column())];
        const auto offen = m_offen.find(index.row());
        const bool geaendert = offen != m_offen.end() && offen->second.count(s.Feld);
        const QVariant wert = geaendert ? offen->second.at(s.Feld) : Wert(index.row(), s.Feld);
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return Anzeige(wert, s.Art);
        if (role == Qt::FontRole && geaendert) {
            QFont f;
            f.setItalic(true);
            return f;
        }
        return {};
    }
    // Only columns whose field appears in SerienSpalten can be edited, and only when Ablehnen is
    // set. All other columns stay read-only even in the series grid.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (Ablehnen && index.isValid()
            && TDatenkorrektur::SerienSpalten().contains(m_spalten[static_cast<std::size_t>(index.column())].Feld))
            f |= Qt::ItemIsEditable;
        if (Ziehbar && index.isValid())
            f |= Qt::ItemIsDragEnabled;
        return f;
    }
    // Refused input returns false, so the view drops the typed text and nothing becomes pending.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || !Ablehnen)
            return false;
        const QString &feld = m_spalten[static_cast<std::size_t>(index.column())].Feld;
        // Retyping the shown text is not an edit. Without this check an unchanged cell would turn
        // italic and be posted.
        if (value.toString() == data(index, Qt::EditRole).toString())
            return false;
        QVariant gespeichert;
        // The check returns a message on failure. On success it fills gespeichert, and that
        // converted value, not the raw text, becomes pending.
        if (const auto meldung = TDatenkorrektur::SerienWertPruefen(feld, value.toString(), &gespeichert)) {
            Ablehnen(*meldung);
            return false;
        }
        m_offen[index.row()][feld] = gespeichert;
        emit dataChanged(index, index);
        return true;
    }
    QStringList mimeTypes() const override { return {TFDatenkorr::SerienMime()}; }
    // Only the first index's row is used. The payload is "Erg_id;Sch_id" in Latin-1, for example
    // "12;345" for result 12 and series 345.
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        if (indexes.isEmpty())
            return nullptr;
        const int zeile = indexes.front().row();
        auto *m = new QMimeData;
        m->setData(TFDatenkorr::SerienMime(),
                   QStringLiteral("%1;%2").arg(Wert(zeile, QStringLiteral("Erg_id")).toInt()).arg(
                       Wert(zeile, QStringLiteral("Sch_id")).toInt()).toLatin1());
        return m;
    }
    // Both copy and move are offered, and the drop target's keys or menu decide which one happens
    // (see SerieAbgelegt).
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

private:
    std::vector<TSpalte> m_spalten;
    std::vector<QSqlRecord> m_zeilen;
    std::map<int, std::map<QString, QVariant>> m_offen;
};

namespace {

// Every grid starts read-only, with whole-row single selection and a custom context menu. The
// series grid loosens this afterwards.
QTableView *Grid(const QString &name, TKorrekturModell *modell, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setModel(modell);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setDefaultSectionSize(72);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

// Column titles are the field names themselves. Only "Geburtsdatum" is formatted as a date.
std::vector<TSpalte> Felder(const QStringList &namen)
{
    std::vector<TSpalte> out;
    for (const QString &n : namen)
        out.push_back({n, n, n == QLatin1String("Geburtsdatum") ? TArt::Datum : TArt::Text});
    return out;
}

} // namespace

TFDatenkorr::TFDatenkorr(std::function<QSqlDatabase()> verbindung, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_verbindung(std::move(verbindung)), m_dialoge(dialoge)
{
    setObjectName(QStringLiteral("FDatenkorr"));
    setWindowTitle(QStringLiteral("FDatenkorr"));
    m_logik = std::make_unique<TDatenkorrektur>(m_verbindung, m_dialoge);
    m_ziffern = std::make_unique<TFDatkorr2>(m_dialoge, this);
    // Both hooks are replaceable members. By default the shooting type is chosen from the logic's
    // list and a menu is run modally at the given point.
    ScheibenartWaehlen = [this](const QString &ueberschrift, int &dpId) {
        return ScheibenartAuswaehlen(ueberschrift, m_logik->Schiessarten(), dpId, this);
    };
    MenueZeigen = [](QMenu &menue, const QPoint &global) { return menue.exec(global); };

    auto *layout = new QVBoxLayout(this);
    auto *leiste = new QToolBar(this);
    layout->addWidget(leiste);
    ActionZurueck = leiste->addAction(QStringLiteral("Zurück"), this, &QDialog::reject);
    ActionAuffrischen = leiste->addAction(QStringLiteral("Anzeige auffrischen"), this, &TFDatenkorr::Auffrischen);
    ActionHilfe = leiste->addAction(QStringLiteral("Online Hilfe"), this,
                                    [this] { m_dialoge.ShowHelpTopic(HelpId("Ergebniskorrektur")); });
    ActionHilfe->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(ActionHilfe);

    auto *suche = new QHBoxLayout;
    // The start number search opens with "1" already typed.
    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 16);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(Edit2->fontMetrics().horizontalAdvance(QStringLiteral("Mustermann-Musterfrau")));
    auto *l1 = new QLabel(QStringLiteral("Startnr.-Suche"), this);
    l1->setBuddy(Edit1);
    auto *l2 = new QLabel(QStringLiteral("Nachname"), this);
    l2->setBuddy(Edit2);
    suche->addWidget(l1);
    suche->addWidget(Edit1);
    suche->addSpacing(16);
    suche->addWidget(l2);
    suche->addWidget(Edit2);
    suche->addStretch(1);
    layout->addLayout(suche);
    // The filter turns Return or Enter in either edit into a search (see eventFilter).
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);

    m_starter = new TKorrekturModell(
        Felder({"Startnr", "Passnr", "Nachname", "Vorname", "KLasse", "Waffe", "Geburtsdatum", "M_W", "Vereinsnr",
                "Strasse", "Ort", "Postleitzahl", "BLZ", "Kontonr", "Erg_Heft", "Kl_Geb_Verein", "Kl_Geb_Gau",
                "GauMsVnr", "VerMsVnr"}),
        this);
    DBGrid1 = Grid(QStringLiteral("DBGrid1"), m_starter, this);
    layout->addWidget(DBGrid1, 3);

    m_ergebnisse = new TKorrekturModell({{QStringLiteral("Bezeichnung"), QStringLiteral("Schießart"), TArt::Text},
                                         {QStringLiteral("ScheibenKZ"), QStringLiteral("ScheibenKZ"), TArt::Text}},
                                        this);
    DBGrid2 = Grid(QStringLiteral("DBGrid2"), m_ergebnisse, this);
    DBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Drops are accepted on the viewport, and only eventFilter decides whether a drop is valid and
    // what it does.
    DBGrid2->setAcceptDrops(true);
    DBGrid2->viewport()->setAcceptDrops(true);
    DBGrid2->viewport()->installEventFilter(this);
    layout->addWidget(DBGrid2, 2);

    // Three fixed columns carry their own formats. The remaining names of SerienSpalten, from the
    // fourth on, follow as text columns.
    std::vector<TSpalte> serienSpalten{{QStringLiteral("Pos"), QStringLiteral("Pos"), TArt::Text},
                                       {QStringLiteral("Summe"), QStringLiteral("Summe"), TArt::Zahl1},
                                       {QStringLiteral("AE_datum"), QStringLiteral("AE_datum"), TArt::DatumZeit}};
    for (const QString &n : TDatenkorrektur::SerienSpalten().mid(3))
        serienSpalten.push_back({n, n, TArt::Text});
    m_serien = new TKorrekturModell(serienSpalten, this);
    m_serien->Ablehnen = [this](const QString &text) { m_dialoge.MessageDlg(text, MsgType::Error, mbOK); };
    m_serien->Ziehbar = true;
    DBGrid3 = Grid(QStringLiteral("DBGrid3"), m_serien, this);
    // Typing any key starts editing. Single-cell selection keeps the typed column current instead
    // of the whole row.
    DBGrid3->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBGrid3->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid3->setDragEnabled(true);
    // The series grid is only a drag source. Drops are handled on the results grid.
    DBGrid3->setDragDropMode(QAbstractItemView::DragOnly);
    DBGrid3->horizontalHeader()->setDefaultSectionSize(DBGrid3->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    // Column 2 is the AE_datum column and is widened to fit a full date and time.
    DBGrid3->setColumnWidth(2, DBGrid3->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:00")) + 12);
    // The filter records the keys held when a drag starts, which later decide between copy and
    // move.
    DBGrid3->viewport()->installEventFilter(this);
    auto *serienZeile = new QHBoxLayout;
    serienZeile->addWidget(DBGrid3, 1);
    auto *navigator = new QVBoxLayout;
    NavPost = new QPushButton(QStringLiteral("Übernehmen"), this);
    NavPost->setToolTip(QStringLiteral("Änderungen der Serie speichern"));
    NavCancel = new QPushButton(QStringLiteral("Verwerfen"), this);
    NavCancel->setToolTip(QStringLiteral("Änderungen der Serie verwerfen"));
    NavPost->setAutoDefault(false);
    NavCancel->setAutoDefault(false);
    navigator->addWidget(NavPost);
    navigator->addWidget(NavCancel);
    navigator->addStretch(1);
    serienZeile->addLayout(navigator);
    layout->addLayout(serienZeile, 2);
    connect(NavPost, &QPushButton::clicked, this, &TFDatenkorr::Posten);
    connect(NavCancel, &QPushButton::clicked, this, &TFDatenkorr::Verwerfen);

    // Three empty panels come first. Panel4, the fourth, shows the results grid's position such as
    // "2 of 5".
    StatusBar1 = new QStatusBar(this);
    for (int i = 0; i < 3; ++i)
        StatusBar1->addWidget(new QLabel(this), 1);
    Panel4 = new QLabel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    StatusBar1->addWidget(Panel4, 1);
    layout->addWidget(StatusBar1);

    // Context menus.
    PopupSerien = new QMenu(this);
    MenuAendern = PopupSerien->addAction(QStringLiteral("Ändern"), this, &TFDatenkorr::GrafischAendern);
    MenuAendernZiffern = PopupSerien->addAction(QStringLiteral("Ändern Ziffern"), this, &TFDatenkorr::ZiffernAendern);
    MenuLoeschen = PopupSerien->addAction(QStringLiteral("löschen"), this, &TFDatenkorr::SerieLoeschen);
    MenuKopieren = PopupSerien->addAction(QStringLiteral("Kopieren"), this, &TFDatenkorr::SerieKopieren);
    MenuNeu = PopupSerien->addAction(QStringLiteral("Neu"), this, &TFDatenkorr::SerieNeu);
    PopupErgebnisse = new QMenu(this);
    MenuNeueSchiessart = PopupErgebnisse->addAction(QStringLiteral("Neue Schießart"), this, &TFDatenkorr::NeueSchiessart);
    MenuSchiessartLoeschen
        = PopupErgebnisse->addAction(QStringLiteral("Schießart löschen"), this, &TFDatenkorr::SchiessartLoeschen);
    MenuEinfuegen = PopupErgebnisse->addAction(QStringLiteral("Einfügen"), this, &TFDatenkorr::SerieEinfuegen);
    MenuEinfuegen->setEnabled(false);
    // Series actions are enabled only when a series row is current, and "Neu" only when a result
    // is current. "Ändern" is hidden when no graphical editor is set.
    connect(DBGrid3, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        MenuAendern->setVisible(static_cast<bool>(GrafischBearbeiten));
        const bool serie = SchId().has_value();
        for (QAction *a : {MenuAendern, MenuAendernZiffern, MenuLoeschen, MenuKopieren})
            a->setEnabled(serie);
        MenuNeu->setEnabled(ErgId().has_value());
        MenueZeigen(*PopupSerien, DBGrid3->viewport()->mapToGlobal(p));
    });
    // A new shooting type needs a starter and the visible results grid.
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        MenuNeueSchiessart->setEnabled(DBGrid2->isVisible() && Startnummer().has_value());
        MenuSchiessartLoeschen->setEnabled(ErgId().has_value());
        MenueZeigen(*PopupErgebnisse, DBGrid2->viewport()->mapToGlobal(p));
    });

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { ErgebnisseZeigen(); });
    // Posting has to happen here, while the old starter's series and m_serienErg are still loaded,
    // because hiding the grids clears their rows.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_laedt)
            return;
        // Cells typed for the starter left are stored, not dropped with his grids.
        offeneAenderungenPosten();
        unterGridsVerbergen();
    });
    // The series shown still belong to the previous result, recorded in m_serienErg, so their
    // pending edits are posted before the new result's series replace them.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_laedt)
            return;
        TSanduhr sanduhr;
        offeneAenderungenPosten();
        serienLaden(std::nullopt);
    });
    // Moving to another series row posts the edits of the row just left. Posten reselects the
    // series that is now current.
    connect(DBGrid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &vorher) {
                if (!m_laedt && vorher.isValid() && m_serien->Offen().count(vorher.row()))
                    Posten();
            });
    connect(DBGrid3, &QAbstractItemView::doubleClicked, this, [this] { ZiffernAendern(); });

    // The window opens with only the starter grid shown.
    unterGridsVerbergen();
    resize(1200, 720);
}

TFDatenkorr::~TFDatenkorr() = default;

// The copied series is forgotten on each showing. The starters are read only when the grid is
// empty, so reopening keeps the earlier position.
void TFDatenkorr::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MenuEinfuegen->setEnabled(false);
    m_kopie.reset();
    if (m_starter->Zeilen().empty())
        starterLaden(m_ordnung, std::nullopt);
}

// No current starter row gives nullopt, not 0.
std::optional<int> TFDatenkorr::Startnummer() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid())
        return std::nullopt;
    return m_starter->Wert(i.row(), QStringLiteral("Startnr")).toInt();
}

// A hidden results grid counts as no result, even if a stale current index is still set.
std::optional<int> TFDatenkorr::ErgId() const
{
    const QModelIndex i = DBGrid2->currentIndex();
    if (!i.isValid() || !DBGrid2->isVisible())
        return std::nullopt;
    return m_ergebnisse->Wert(i.row(), QStringLiteral("Erg_id")).toInt();
}

// As with ErgId, a hidden series grid counts as no series.
std::optional<int> TFDatenkorr::SchId() const
{
    const QModelIndex i = DBGrid3->currentIndex();
    if (!i.isValid() || !DBGrid3->isVisible())
        return std::nullopt;
    return m_serien->Wert(i.row(), QStringLiteral("Sch_id")).toInt();
}

// Grid 0 is the starters, 1 the results, and any other value the series. The row is not
// range-checked here.
void TFDatenkorr::ZeileWaehlen(int grid, int zeile)
{
    QTableView *g = grid == 0 ? DBGrid1 : grid == 1 ? DBGrid2 : DBGrid3;
    g->setCurrentIndex(g->model()->index(zeile, 0));
}

// The row of the given start number is selected, otherwise the first row. m_laedt keeps the
// row-change handler from hiding the lower grids during this reload.
void TFDatenkorr::starterLaden(TStarterOrdnung ordnung, std::optional<int> startnr)
{
    TSanduhr sanduhr;
    m_laedt = true;
    m_ordnung = ordnung;
    m_starter->Setzen(m_logik->Starter(ordnung));
    std::optional<int> zeile;
    // For example, start number 57 at position 3 of the new order selects row 3, and an unknown
    // number falls back to row 0.
    if (startnr)
        zeile = TDatenkorrektur::StartnummerZeile(m_starter->Zeilen(), *startnr);
    if (!m_starter->Zeilen().empty())
        DBGrid1->setCurrentIndex(m_starter->index(zeile.value_or(0), 0));
    DBGrid1->resizeColumnsToContents();
    m_laedt = false;
}

// Emptying the models also drops any pending series edits, so callers post them beforehand. The
// flag keeps the reset from triggering the row-change handlers.
void TFDatenkorr::unterGridsVerbergen()
{
    m_laedt = true;
    m_ergebnisse->Setzen({});
    m_serien->Setzen({});
    m_laedt = false;
    DBGrid2->hide();
    DBGrid3->hide();
    NavPost->hide();
    NavCancel->hide();
    Panel4->clear();
}

// The first row is selected unless the given result id is found. Panel4 counts from 1, for example
// row index 1 of 5 rows shows "2 of 5", and no rows shows "0 of 0".
void TFDatenkorr::ergebnisseLaden(std::optional<int> ergId)
{
    const auto nr = Startnummer();
    m_laedt = true;
    m_ergebnisse->Setzen(nr ? m_logik->Ergebnisse(*nr) : std::vector<QSqlRecord>{});
    int zeile = 0;
    // If the id occurs more than once, the last matching row wins.
    for (int i = 0; ergId && i < m_ergebnisse->rowCount(); ++i)
        if (m_ergebnisse->Wert(i, QStringLiteral("Erg_id")).toInt() == *ergId)
            zeile = i;
    if (m_ergebnisse->rowCount() > 0)
        DBGrid2->setCurrentIndex(m_ergebnisse->index(zeile, 0));
    DBGrid2->resizeColumnToContents(1);
    m_laedt = false;
    Panel4->setText(QStringLiteral("%1 of %2").arg(m_ergebnisse->rowCount() > 0 ? zeile + 1 : 0).arg(m_ergebnisse->rowCount()));
}

// m_serienErg records which result the shown series belong to. Posting uses it because the results
// grid may already point at another result when the post happens.
void TFDatenkorr::serienLaden(std::optional<int> schId)
{
    const QModelIndex e = DBGrid2->currentIndex();
    m_laedt = true;
    m_serienErg.reset();
    if (e.isValid())
        m_serienErg = m_ergebnisse->Wert(e.row(), QStringLiteral("Erg_id")).toInt();
    m_serien->Setzen(m_serienErg ? m_logik->Serien(*m_serienErg) : std::vector<QSqlRecord>{});
    int zeile = 0;
    for (int i = 0; schId && i < m_serien->rowCount(); ++i)
        if (m_serien->Wert(i, QStringLiteral("Sch_id")).toInt() == *schId)
            zeile = i;
    if (m_serien->rowCount() > 0)
        DBGrid3->setCurrentIndex(m_serien->index(zeile, 0));
    DBGrid3->resizeColumnsToContents();
    m_laedt = false;
}

// Pending edits are posted before the reloads discard them. Then both lower grids and the series
// buttons are shown.
void TFDatenkorr::ErgebnisseZeigen()
{
    TSanduhr sanduhr;
    offeneAenderungenPosten();
    ergebnisseLaden(std::nullopt);
    serienLaden(std::nullopt);
    DBGrid2->show();
    DBGrid3->show();
    NavPost->show();
    NavCancel->show();
}

// Reloading does not change visibility. The state is restored, so hidden grids stay hidden after
// an action changes the data.
void TFDatenkorr::neuLaden(std::optional<int> ergId)
{
    const bool sichtbar = DBGrid2->isVisible();
    ergebnisseLaden(ergId);
    serienLaden(std::nullopt);
    DBGrid2->setVisible(sichtbar);
    DBGrid3->setVisible(sichtbar);
}

// The current ids are taken after posting and before any reload, so the same starter, result and
// series are selected again. The lower grids are refreshed only if they were visible.
void TFDatenkorr::Auffrischen()
{
    offeneAenderungenPosten();
    const auto nr = Startnummer();
    const auto erg = ErgId();
    const auto sch = SchId();
    const bool sichtbar = DBGrid2->isVisible();
    starterLaden(m_ordnung, nr);
    if (sichtbar) {
        ergebnisseLaden(erg);
        serienLaden(sch);
    }
}

// Text that is not a number counts as not found.
void TFDatenkorr::StartnrSucheEnter()
{
    suchen(TStarterOrdnung::Startnummer, [this]() -> std::optional<int> {
        const auto nr = ParseInteger(Edit1->text().trimmed());
        return nr ? TDatenkorrektur::StartnummerZeile(m_starter->Zeilen(), *nr) : std::nullopt;
    }, QStringLiteral("Nummer nicht gefunden!!"));
}

void TFDatenkorr::NachnameEnter()
{
    suchen(TStarterOrdnung::Nachname,
           [this] { return TDatenkorrektur::NachnameZeile(m_starter->Zeilen(), Edit2->text()); },
           QStringLiteral("Name wurde nicht gefunden!!"));
}

// nichtGefunden is shown when zeileFinden returns nullopt.
void TFDatenkorr::suchen(TStarterOrdnung ordnung, const std::function<std::optional<int>()> &zeileFinden,
                         const QString &nichtGefunden)
{
    // The starters are put into the order searched in; the results of the
    // current starter are shown also after a failed search.
    offeneAenderungenPosten();
    // Changing the order reloads the starters while keeping the current starter selected, so the
    // row found next refers to the new order.
    if (m_ordnung != ordnung)
        starterLaden(ordnung, Startnummer());
    if (const auto zeile = zeileFinden())
        DBGrid1->setCurrentIndex(m_starter->index(*zeile, 0));
    else
        m_dialoge.ShowMessage(nichtGefunden);
    ErgebnisseZeigen();
}

// Posten has to succeed first. If storing fails or the choice is cancelled, nothing is created.
void TFDatenkorr::NeueSchiessart()
{
    const auto nr = Startnummer();
    if (!nr || !DBGrid2->isVisible())
        return;
    // The lists are read anew afterwards: what was typed into the series
    // grid is stored first.
    if (!Posten())
        return;
    int dpId = 0;
    if (!ScheibenartWaehlen || !ScheibenartWaehlen(QStringLiteral("Neue Schießart auswählen"), dpId))
        return;
    if (m_logik->NeueSchiessart(*nr, dpId))
        neuLaden(ErgId());
}

// The results are reloaded without a preferred id, so the first remaining shooting type becomes
// current.
void TFDatenkorr::SchiessartLoeschen()
{
    if (!Posten())
        return;
    if (const auto erg = ErgId(); erg && m_logik->SchiessartLoeschen(*erg))
        neuLaden(std::nullopt);
}

// A failed post stops the deletion, so the stored rows and positions match the grid when the
// series is chosen.
void TFDatenkorr::SerieLoeschen()
{
    if (!Posten())
        return;
    const QModelIndex i = DBGrid3->currentIndex();
    const auto erg = ErgId();
    if (!i.isValid() || !erg)
        return;
    // Two series may share a position (a position typed into the grid): only
    // the chosen one goes.
    if (m_logik->SerieLoeschen(*erg, m_serien->Wert(i.row(), QStringLiteral("Pos")).toInt(),
                               m_serien->Wert(i.row(), QStringLiteral("Sch_id")).toInt()))
        neuLaden(erg);
}

// The logic returns the new series id, and 0 means nothing was created. The second reload selects
// the new series, since neuLaden always selects the first row.
void TFDatenkorr::SerieNeu()
{
    const auto erg = ErgId();
    if (!erg)
        return;
    offeneAenderungenPosten();
    if (const int sch = m_logik->SerieNeu(*erg)) {
        neuLaden(erg);
        serienLaden(sch);
    }
}

// Only the ids are remembered. "Einfügen" stays enabled until the next showEvent clears the copy.
void TFDatenkorr::SerieKopieren()
{
    const auto erg = ErgId();
    const auto sch = SchId();
    if (!erg || !sch)
        return;
    m_kopie = std::make_pair(*erg, *sch);
    MenuEinfuegen->setEnabled(true);
}

// The copied series is pasted into the result that is current at paste time.
void TFDatenkorr::SerieEinfuegen()
{
    const auto ziel = ErgId();
    if (!m_kopie || !ziel)
        return;
    verknuepfen(TVerknuepfungsart::Einfuegen, m_kopie->first, *ziel, m_kopie->second);
}

// Only a successful link reloads the lists, selecting the target result.
void TFDatenkorr::verknuepfen(TVerknuepfungsart art, int quelle, int ziel, int schId)
{
    offeneAenderungenPosten();
    if (m_logik->SerieVerknuepfen(quelle, ziel, art, schId))
        neuLaden(ziel);
}

// The source is the current result and series rather than the drag's data. This works because
// pressing on a row to drag it also makes that row current.
void TFDatenkorr::SerieAbgelegt(int zielZeile, Qt::KeyboardModifiers tasten, const QPoint &global)
{
    const auto quelle = ErgId();
    const auto sch = SchId();
    if (!quelle || !sch || zielZeile < 0 || zielZeile >= m_ergebnisse->rowCount())
        return;
    const int ziel = m_ergebnisse->Wert(zielZeile, QStringLiteral("Erg_id")).toInt();
    setWindowTitle(QStringLiteral("You dragged \"%1\"").arg(*sch));
    std::optional<TVerknuepfungsart> art;
    // Shift moves and Control copies without asking. With neither key a menu is shown 10 pixels
    // right of the drop point, and closing it without a choice does nothing.
    if (tasten & Qt::ShiftModifier)
        art = TVerknuepfungsart::Verschieben;
    else if (tasten & Qt::ControlModifier)
        art = TVerknuepfungsart::Kopieren;
    else {
        QMenu menue(this);
        QAction *kopieren = menue.addAction(QStringLiteral("Hierher kopieren"));
        QAction *verschieben = menue.addAction(QStringLiteral("Hierher verschieben"));
        QAction *gewaehlt = MenueZeigen(menue, global + QPoint(10, 0));
        if (gewaehlt == kopieren)
            art = TVerknuepfungsart::Kopieren;
        else if (gewaehlt == verschieben)
            art = TVerknuepfungsart::Verschieben;
    }
    // The title names the dragged series id and the target's DP_Id, even when nothing is linked.
    setWindowTitle(windowTitle()
                   + QStringLiteral(" to \"%1\"").arg(m_ergebnisse->Wert(zielZeile, QStringLiteral("DP_Id")).toInt()));
    if (art)
        verknuepfen(*art, *quelle, ziel, *sch);
}

// The digits dialog is filled with the shots for the target's type and tenths. Cancelling returns
// false, so nothing is written.
void TFDatenkorr::ZiffernAendern()
{
    bearbeiten([this](const TKorrekturScheibe &scheibe, TSerienSchuesse &schuesse) {
        m_ziffern->Modell().SchuesseVorbelegen(schuesse, scheibe.Scheibentyp, scheibe.Zehntel);
        if (m_ziffern->exec() != QDialog::Accepted)
            return false;
        schuesse = m_ziffern->Modell().Schuesse();
        return true;
    });
}

void TFDatenkorr::GrafischAendern()
{
    if (GrafischBearbeiten)
        bearbeiten(GrafischBearbeiten);
}

// The callback works on a copy of the shots and changes them in place. They are written only if it
// returns true, and the edited series is then selected again.
void TFDatenkorr::bearbeiten(const std::function<bool(const TKorrekturScheibe &, TSerienSchuesse &)> &edit)
{
    // The current series on its result's target; what the edit returns is
    // written back.
    const auto erg = ErgId();
    const auto sch = SchId();
    if (!erg || !sch)
        return;
    offeneAenderungenPosten();
    // A result without a target or a series that cannot be read ends the edit silently.
    const auto scheibe = m_logik->Scheibe(*erg);
    if (!scheibe)
        return;
    const auto serie = m_logik->SerieLesen(*sch);
    if (!serie)
        return;
    TSerienSchuesse schuesse = serie->Schuesse;
    if (edit(*scheibe, schuesse) && m_logik->SerieSchreiben(*serie, schuesse))
        serienLaden(serie->SchId);
}

// Every pending row is written, even after one fails, because SerieAendern is evaluated before the
// running result. With no recorded result, nothing is written and false is returned. Pending edits
// stay in the model, so callers reload to clear them.
bool TFDatenkorr::offeneAenderungenPosten()
{
    if (m_serien->Offen().empty())
        return true;
    // The edits belong to the result whose series are shown.
    const auto erg = m_serienErg;
    bool ok = true;
    for (const auto &[zeile, werte] : m_serien->Offen())
        ok = erg
             && m_logik->SerieAendern(*erg, m_serien->Wert(zeile, QStringLiteral("Pos")).toInt(),
                                      m_serien->Wert(zeile, QStringLiteral("Sch_id")).toInt(), werte)
             && ok;
    return ok;
}

// On failure the pending edits stay in the grid and callers stop their action. On success the
// series are reloaded from storage and the current series is selected again.
bool TFDatenkorr::Posten()
{
    if (m_serien->Offen().empty())
        return true;
    const auto sch = SchId();
    if (!offeneAenderungenPosten())
        return false;
    serienLaden(sch);
    return true;
}

// Only the pending values are dropped, and the loaded rows are shown again unchanged.
void TFDatenkorr::Verwerfen()
{
    m_serien->Verwerfen();
}

// Escape and "Zurück" both pass through here, so the window stays open while the series edits
// cannot be stored.
void TFDatenkorr::reject()
{
    if (Posten())
        QDialog::reject();
}

// Return or Enter in a search field is consumed so the dialog does not close. A left or other
// non-right press on the series grid records the keys held for a later drop.
bool TFDatenkorr::eventFilter(QObject *objekt, QEvent *event)
{
    if ((objekt == Edit1 || objekt == Edit2) && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            objekt == Edit1 ? StartnrSucheEnter() : NachnameEnter();
            return true;
        }
    } else if (objekt == DBGrid3->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(event);
        // A right click for the context menu leaves the recorded keys untouched.
        if (m->button() != Qt::RightButton)
            m_dragTasten = m->modifiers();
    } else if (objekt == DBGrid2->viewport()) {
        // Dragging is allowed only with series data and only over an actual result row. Anything
        // else is refused.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *d = static_cast<QDragMoveEvent *>(event);
            const bool ok = d->mimeData()->hasFormat(SerienMime()) && DBGrid2->indexAt(d->position().toPoint()).isValid();
            ok ? d->acceptProposedAction() : d->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *d = static_cast<QDropEvent *>(event);
            const QModelIndex ziel = DBGrid2->indexAt(d->position().toPoint());
            // An unsuitable drop is consumed and ignored.
            if (!d->mimeData()->hasFormat(SerienMime()) || !ziel.isValid())
                return true;
            d->acceptProposedAction();
            SerieAbgelegt(ziel.row(), m_dragTasten, DBGrid2->viewport()->mapToGlobal(d->position().toPoint()));
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}

} // namespace orvo
