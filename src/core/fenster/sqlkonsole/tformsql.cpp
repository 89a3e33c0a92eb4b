/*
 * Runs SQL text from an editor through TSqlKonsole and shows the result set the console keeps. The
 * console owns that result; TSqlErgebnisModell only points at it, so every action that can change
 * it detaches the model first and ErgebnisZeigen points it back afterwards, which also sets which
 * buttons are enabled. Statement files are loaded and saved through IUserDialogs file requests
 * that start in the folder last used successfully. CSV export and the shot-picture export report
 * their progress through Fortschritt into a label.
 */
#include "core/fenster/sqlkonsole/tformsql.h"

#include "platform/german.h"
#include "shared/fenster/images.h"
#include "shared/help.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// A date or a point in time stored as ISO text ("1970-05-01T00:00:00"), as
// people read it ("01.05.1970", "10.12.2024 10:30:00"); nothing for any
// other text.
std::optional<QString> DatumAusText(const QString &text)
{
    // Accepts a date alone or followed by hours and minutes, optional seconds and optional
    // fractions, with a space or T between, e.g. "2024-12-10 10:30"; German-style text such as
    // "10.12.2024" gives nothing.
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    if (!iso.match(text).hasMatch())
        return std::nullopt;
    QString t = text;
    // Turns the space form into the T form for FromIsoDateTime, so "2024-12-10 10:30" becomes
    // "2024-12-10T10:30".
    t.replace(u' ', u'T');
    const auto zeit = FromIsoDateTime(t);
    // Text that matches the pattern but that FromIsoDateTime rejects is also given nothing, so the
    // cell shows the text as it stands.
    if (!zeit)
        return std::nullopt;
    // Any value at exactly 00:00 is shown as a plain date, whether it was stored with a time or
    // not.
    return zeit->time() == QTime(0, 0) ? GermanDate(zeit->date()) : GermanDateTime(*zeit);
}

} // namespace

// The kept result set as a read-only table.
class TSqlErgebnisModell : public QAbstractTableModel {
public:
    explicit TSqlErgebnisModell(QObject *parent) : QAbstractTableModel(parent) {}

    // The model does not own the result; the pointer must stay valid until the next Setzen. The
    // reset makes views drop their rows and columns, and nullptr leaves an empty table.
    void Setzen(const TSqlErgebnis *erg)
    {
        beginResetModel();
        m_erg = erg;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: only the invisible root has rows or columns.
        return parent.isValid() || !m_erg ? 0 : int(m_erg->Zeilen.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_erg ? 0 : int(m_erg->Spalten.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Display and tooltip roles get the same value, so a tooltip repeats its cell.
        if (!m_erg || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        const QVariant &wert = m_erg->Zeilen[size_t(index.row())].value(index.column());
        // Byte arrays show a placeholder instead of their bytes.
        if (wert.typeId() == QMetaType::QByteArray)
            return QStringLiteral("(BLOB)");
        if (wert.typeId() == QMetaType::QString) {
            if (const auto datum = DatumAusText(wert.toString()))
                return *datum;
        }
        return wert;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return m_erg ? m_erg->Spalten.value(section) : QVariant();
        // Row headers count from 1: section 0 shows "1".
        return section + 1;
    }

private:
    const TSqlErgebnis *m_erg = nullptr;
};

TFormSQL::TFormSQL(TSqlKonsole &konsole, const QString &ordner, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_konsole(konsole), m_dialoge(dialoge), m_ordner(ordner)
{
    setObjectName(QStringLiteral("FormSQL"));
    setWindowTitle(QStringLiteral("SQL Kommandos ausführen"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto *layout = new QVBoxLayout(this);
    auto *menue = new QMenuBar(this);
    MenueSchliessen = menue->addAction(QStringLiteral("Schließen"));
    MenueSchussbildexport = menue->addAction(QStringLiteral("Schussbildexport"));
    layout->setMenuBar(menue);

    auto *leiste = new QToolBar(this);
    leiste->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    AktionSchliessen = leiste->addAction(TFImages::Icon(QStringLiteral("schliessen")), QStringLiteral("Close"));
    AktionSchliessen->setToolTip(QStringLiteral("Schließen"));
    AktionAusfuehren = leiste->addAction(TFImages::Icon(QStringLiteral("ausfuehren")), QStringLiteral("SQL Ausführung"));
    AktionAusfuehren->setToolTip(QStringLiteral("SQL Ausführen"));
    AktionAusfuehren->setShortcut(QKeySequence(Qt::Key_F9));
    AktionLaden = leiste->addAction(TFImages::Icon(QStringLiteral("oeffnen")), QStringLiteral("Lade SQLtext"));
    AktionLaden->setToolTip(QStringLiteral("SQLtext von File laden"));
    AktionSichern = leiste->addAction(TFImages::Icon(QStringLiteral("speichern")), QStringLiteral("Sichern"));
    AktionSichern->setToolTip(QStringLiteral("SQL als File speichern"));
    AktionHilfe = leiste->addAction(TFImages::Icon(QStringLiteral("hilfe")), QStringLiteral("Hilfe"));
    AktionHilfe->setToolTip(QStringLiteral("Hilfe"));
    AktionHilfe->setShortcut(QKeySequence(Qt::Key_F1));
    // The tool bar's actions are added to the dialog too, so the dialog also owns the F9 and F1
    // shortcuts.
    for (QAction *a : leiste->actions())
        addAction(a);
    layout->addWidget(leiste);

    auto *hinweis = new QLabel(QStringLiteral("Achtung: Ein Datensicherung ist vor dem Gebrauch von Daten \n"
                                              "Manipulationbefehlen  d r i n g e n d zu empfehen."),
                               this);
    hinweis->setObjectName(QStringLiteral("Hinweis"));
    hinweis->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    hinweis->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(hinweis);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont fest(QStringLiteral("DejaVu Sans Mono"));
    fest.setStyleHint(QFont::Monospace);
    Memo1->setFont(fest);
    // Tab moves the focus on rather than typing a tab into the SQL text.
    Memo1->setTabChangesFocus(true);
    layout->addWidget(Memo1, 1);

    auto *mitte = new QHBoxLayout;
    mitte->addWidget(new QLabel(QStringLiteral("Ergebnismenge (falls vorhanden)"), this));
    // Creates one navigation button in the row above the grid, in call order.
    auto navKnopf = [this, mitte](const QString &name, const QString &text, const QString &tipp) {
        auto *k = new QToolButton(this);
        k->setObjectName(name);
        k->setText(text);
        k->setToolTip(tipp);
        mitte->addWidget(k);
        return k;
    };
    NavErster = navKnopf(QStringLiteral("NavErster"), QStringLiteral("|<"), QStringLiteral("Erster Datensatz"));
    NavZurueck = navKnopf(QStringLiteral("NavZurueck"), QStringLiteral("<"), QStringLiteral("Vorheriger Datensatz"));
    NavWeiter = navKnopf(QStringLiteral("NavWeiter"), QStringLiteral(">"), QStringLiteral("Nächster Datensatz"));
    NavLetzter = navKnopf(QStringLiteral("NavLetzter"), QStringLiteral(">|"), QStringLiteral("Letzter Datensatz"));
    mitte->addStretch();
    LabelFortschritt = new QLabel(this);
    LabelFortschritt->setObjectName(QStringLiteral("LabelFortschritt"));
    mitte->addWidget(LabelFortschritt);
    ButtonExport = new QPushButton(QStringLiteral("Export zu CSV-Datei"), this);
    ButtonExport->setObjectName(QStringLiteral("ButtonExport"));
    // Without this, Enter in the dialog could start the export as its default button.
    ButtonExport->setAutoDefault(false);
    mitte->addWidget(ButtonExport);
    layout->addLayout(mitte);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    m_modell = new TSqlErgebnisModell(this);
    DBGrid1->setModel(m_modell);
    layout->addWidget(DBGrid1, 2);
    resize(1000, 680);

    connect(AktionSchliessen, &QAction::triggered, this, &QDialog::reject);
    connect(MenueSchliessen, &QAction::triggered, this, &QDialog::reject);
    connect(AktionAusfuehren, &QAction::triggered, this, &TFormSQL::SqlAusfuehren);
    connect(AktionLaden, &QAction::triggered, this, &TFormSQL::SqlLaden);
    connect(AktionSichern, &QAction::triggered, this, &TFormSQL::SqlSichern);
    connect(AktionHilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Extras_SQL")); });
    connect(MenueSchussbildexport, &QAction::triggered, this, &TFormSQL::Schussbildexport);
    connect(ButtonExport, &QPushButton::clicked, this, &TFormSQL::CsvExport);
    connect(NavErster, &QToolButton::clicked, this, [this] { Gehe(0); });
    // With no current cell row() is -1, so "back" and "next" both land on the first row; going
    // past the end is clamped in Gehe.
    connect(NavZurueck, &QToolButton::clicked, this,
            [this] { Gehe(std::max(0, DBGrid1->currentIndex().row() - 1)); });
    connect(NavWeiter, &QToolButton::clicked, this, [this] { Gehe(DBGrid1->currentIndex().row() + 1); });
    connect(NavLetzter, &QToolButton::clicked, this, [this] { Gehe(m_modell->rowCount() - 1); });
    // Shows whatever the console already holds when the dialog opens.
    ErgebnisZeigen();
}

TFormSQL::~TFormSQL() = default;

// Clamps the row into the table and keeps the current column, or column 0 when there is none; with
// 10 rows, Gehe(12) selects row 9. An empty table is left alone.
void TFormSQL::Gehe(int zeile)
{
    const int anzahl = m_modell->rowCount();
    if (anzahl == 0)
        return;
    zeile = std::clamp(zeile, 0, anzahl - 1);
    DBGrid1->setCurrentIndex(m_modell->index(zeile, std::max(0, DBGrid1->currentIndex().column())));
}

void TFormSQL::ErgebnisZeigen()
{
    m_modell->Setzen(&m_konsole.Ergebnis());
    // Abfrage marks a result that has rows. Export is enabled for it even with zero rows,
    // navigation only when there are rows.
    const bool zeilen = m_konsole.Ergebnis().Abfrage;
    ButtonExport->setEnabled(zeilen);
    for (QToolButton *k : {NavErster, NavZurueck, NavWeiter, NavLetzter})
        k->setEnabled(zeilen && !m_konsole.Ergebnis().Zeilen.empty());
    if (zeilen && !m_konsole.Ergebnis().Zeilen.empty()) {
        DBGrid1->resizeColumnsToContents();
        Gehe(0);
    }
}

bool TFormSQL::SqlAusfuehren()
{
    // Ausfuehren replaces the result the model points at, so the model lets go of it first.
    m_modell->Setzen(nullptr);
    // Nothing of the statement before stays on show while this one runs or
    // its failure is told.
    LabelFortschritt->clear();
    const bool ok = m_konsole.Ausfuehren(Memo1->toPlainText());
    ErgebnisZeigen();
    // Tells the changed count for a statement without a result set, the row count for a query, and
    // nothing after a failure.
    if (ok && !m_konsole.Ergebnis().Abfrage)
        LabelFortschritt->setText(QStringLiteral("%1 Datensätze geändert").arg(m_konsole.Ergebnis().Geaendert));
    else if (ok)
        LabelFortschritt->setText(QStringLiteral("%1 Datensätze").arg(m_konsole.Ergebnis().Zeilen.size()));
    else
        LabelFortschritt->clear();
    return ok;
}

// Shared by loading and saving; m_ordner is updated only after a successful read or write.
FileRequest TFormSQL::SqlDateiWahl(const QString &titel) const
{
    FileRequest wahl;
    wahl.caption = titel;
    wahl.folder = m_ordner;
    wahl.filter = TSqlKonsole::StatementDateiFilter();
    wahl.defaultSuffix = QStringLiteral("sql");
    return wahl;
}

void TFormSQL::SqlLaden()
{
    const std::optional<QString> datei = m_dialoge.OpenFileName(SqlDateiWahl(QStringLiteral("SQLtext laden")));
    // A cancelled request or an empty name does nothing.
    if (!datei || datei->isEmpty())
        return;
    const std::optional<QString> text = m_konsole.SqlDateiLesen(*datei);
    // If reading fails, both the editor text and the remembered folder stay as they were.
    if (!text)
        return;
    Memo1->setPlainText(*text);
    m_ordner = QFileInfo(*datei).absolutePath();
}

void TFormSQL::SqlSichern()
{
    const std::optional<QString> datei = m_dialoge.SaveFileName(SqlDateiWahl(QStringLiteral("SQL als File speichern")));
    if (!datei || datei->isEmpty())
        return;
    // A missing folder is reported before the overwrite question can come up.
    if (!QFileInfo(*datei).absoluteDir().exists()) {
        m_dialoge.MessageDlg(QStringLiteral("Der Ordner \"%1\" existiert nicht.")
                                 .arg(QDir::toNativeSeparators(QFileInfo(*datei).absolutePath())),
                             MsgType::Error, mbOK);
        return;
    }
    // Only a Yes answer overwrites; any other answer ends without writing.
    if (QFileInfo::exists(*datei)
        && m_dialoge.MessageDlg(QStringLiteral("File ") + *datei + QStringLiteral(" existiert bereits! Überschreiben ?"),
                                MsgType::Warning, mbYes | mbNo)
               != MsgResult::Yes)
        return;
    // The folder is remembered only when the write succeeded.
    if (m_konsole.SqlDateiSchreiben(*datei, Memo1->toPlainText()))
        m_ordner = QFileInfo(*datei).absolutePath();
}

bool TFormSQL::Fortschritt(int64_t nr, int64_t anzahl)
{
    // Updates every 500 rows and at the last one; with 1234 rows the label shows at 0, 500, 1000
    // and 1234. repaint draws the label at once instead of scheduling it.
    if (nr % 500 == 0 || nr == anzahl) {
        LabelFortschritt->setText(QStringLiteral("%1 von %2").arg(nr).arg(anzahl));
        LabelFortschritt->repaint();
    }
    return true;
}

bool TFormSQL::CsvExport()
{
    // Same test that enables the export button, so a statement without a result set exports
    // nothing.
    if (!m_konsole.Ergebnis().Abfrage)
        return false;
    FileRequest wahl;
    wahl.caption = QStringLiteral("Export zu CSV-Datei");
    wahl.folder = m_ordner;
    wahl.filter = QStringLiteral("Textdateien (*.txt);;Alle Files (*)");
    wahl.defaultSuffix = QStringLiteral("txt");
    const std::optional<QString> datei = m_dialoge.SaveFileName(wahl);
    if (!datei || datei->isEmpty())
        return false;
    // The grid is not repainted while the rows are written.
    DBGrid1->setUpdatesEnabled(false);
    // Every progress report from the console goes to Fortschritt.
    const bool ok = m_konsole.Exportieren(*datei, [this](int64_t nr, int64_t n) { return Fortschritt(nr, n); });
    // Grid updates come back on whether the export succeeded or not.
    DBGrid1->setUpdatesEnabled(true);
    return ok;
}

bool TFormSQL::Schussbildexport()
{
    // The console hands the first callback each SQL text it is about to run; that text goes into
    // the editor and the model is detached, for the same reason as in SqlAusfuehren.
    DBGrid1->setUpdatesEnabled(false);
    const bool ok = m_konsole.Schussbildexport(
        [this](const QString &sql) {
            Memo1->setPlainText(sql);
            m_modell->Setzen(nullptr);
        },
        [this](int64_t nr, int64_t n) { return Fortschritt(nr, n); });
    // Points the model at whatever result the console holds after the export, before grid updates
    // are turned back on.
    ErgebnisZeigen();
    DBGrid1->setUpdatesEnabled(true);
    return ok;
}

} // namespace orvo
