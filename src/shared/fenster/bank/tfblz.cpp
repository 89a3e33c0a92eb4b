/*
 * Dialog over the table blz: a TBlzModell fed by SQL queries fills the grid, and FormActivate
 * opens the full list when the window shows. Suchen replaces that list with the query of the
 * search fields, while the delete and import actions change the table and then reopen the list.
 * m_offen tracks whether the model holds a result; each path that clears the model also resets it,
 * so FormActivate opens it again. Import runs through orvo::ImportBlzFile with a callback that
 * writes progress to Panel.
 */
#include "shared/fenster/bank/tfblz.h"
#include "platform/fenster/hilfetaste.h"
#include "platform/suchtext.h"

#include "shared/help.h"

#include "platform/dialogs.h"
#include "platform/sanduhr.h"
#include "platform/sql.h"
#include "shared/bank/blz.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Columns of BlzSpalten(): RowNr, PLZ, Ort, BLZ, Name, BIC, eb.
constexpr int kSpalteRowNr = 0;
// Positions in the query's column list; 0 (rowid) and 6 (eb) stay hidden in the grid.
constexpr int kSpalteBlz = 3;
constexpr int kSpalteName = 4;
constexpr int kSpalteEb = 6;

} // namespace

QVariant TBlzModell::data(const QModelIndex &index, int role) const
{
    if (role == Qt::FontRole && index.isValid()) {
        // The eb value is read from column 6 of the same row through the base class, so every cell
        // of a main record is bold.
        if (QSqlQueryModel::data(this->index(index.row(), kSpalteEb)).toInt() == 1) {
            QFont f;
            f.setBold(true);
            return f;
        }
    }
    return QSqlQueryModel::data(index, role);
}

TFBLZ::TFBLZ(QSqlDatabase db, IUserDialogs &dialoge, QWidget *parent, TBlzFensterArt art)
    : QDialog(parent), m_dialoge(dialoge), m_art(std::move(art)), m_db(std::move(db)), m_modell(new TBlzModell(this))
{
    setObjectName(QStringLiteral("TFBLZ"));
    setWindowTitle(QStringLiteral("Bankverbindungen"));
    SetHilfethema(this, HelpId("Mitgliederverwaltung_BLZ_Import"));

    auto *layout = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    AlleLoeschenAktion = menu->addAction(QStringLiteral("Alle Löschen"));
    ImportierenAktion = menu->addAction(QStringLiteral("Importieren"));
    layout->setMenuBar(menu);

    auto *werkzeuge = new QToolBar(this);
    auto *suchenAktion = werkzeuge->addAction(QStringLiteral("Suchen"));
    LoeschenAktion = werkzeuge->addAction(QStringLiteral("Löschen"));
    QAction *hilfeAktion = werkzeuge->addAction(QStringLiteral("Hilfe"));
    connect(hilfeAktion, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(m_art.HilfeThemaLeiste); });
    layout->addWidget(werkzeuge);

    auto *suche = new QHBoxLayout;
    // Builds one search column, label above line edit, adds it to the search row and returns the
    // edit.
    auto feld = [&](const QString &beschriftung, const QString &name) {
        auto *spalte = new QVBoxLayout;
        spalte->addWidget(new QLabel(beschriftung, this));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        spalte->addWidget(edit);
        suche->addLayout(spalte);
        return edit;
    };
    // The row shows PLZ, Ort and BLZ from left to right; the member numbers do not follow that
    // order.
    Edit2 = feld(QStringLiteral("Suche\nPLZ"), QStringLiteral("Edit2"));
    Edit1 = feld(QStringLiteral("\nOrt"), QStringLiteral("Edit1"));
    Edit3 = feld(QStringLiteral("\nBLZ"), QStringLiteral("Edit3"));
    SuchenButton = new QPushButton(QStringLiteral("Suchen"), this);
    // Keeps Return in a search field from also pressing the button, which would run the search a
    // second time after returnPressed.
    SuchenButton->setAutoDefault(false);
    suche->addWidget(SuchenButton, 0, Qt::AlignBottom);
    layout->addLayout(suche);

    Grid = new QTableView(this);
    Grid->setModel(m_modell);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    layout->addWidget(Grid, 1);

    Panel = new QLabel(this);
    layout->addWidget(Panel);
    resize(720, 480);

    for (QLineEdit *e : {Edit1, Edit2, Edit3}) {
        // textEdited fires only on typing, not on clear(), so emptying the other fields does not
        // call FeldBearbeitet again.
        connect(e, &QLineEdit::textEdited, this, [this, e] { FeldBearbeitet(e); });
        connect(e, &QLineEdit::returnPressed, this, &TFBLZ::Suchen);
    }
    connect(SuchenButton, &QPushButton::clicked, this, &TFBLZ::Suchen);
    connect(suchenAktion, &QAction::triggered, this, &TFBLZ::Suchen);
    connect(LoeschenAktion, &QAction::triggered, this, &TFBLZ::AktuelleZeileLoeschen);
    connect(AlleLoeschenAktion, &QAction::triggered, this, &TFBLZ::AlleLoeschen);
    connect(ImportierenAktion, &QAction::triggered, this, &TFBLZ::Importieren);
}

void TFBLZ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every show tries to open the list; FormActivate does nothing while it is already open.
    FormActivate();
}

void TFBLZ::FormActivate()
{
    // With no condition this lists every row, in the list order.
    if (!m_offen)
        Oeffnen(QStringLiteral("SELECT %1 FROM blz %2").arg(BlzSpalten(), BlzListenOrdnung()), {});
}

void TFBLZ::Oeffnen(const QString &sql, const QVariantList &werte)
{
    QSqlQuery q(m_db);
    q.prepare(sql);
    // Values bind in order to the "?" placeholders of the SQL.
    for (const QVariant &w : werte)
        q.addBindValue(w);
    if (!q.exec()) {
        // On failure the grid is emptied and marked closed, so the next FormActivate tries again.
        m_modell->clear();
        m_offen = false;
        m_dialoge.MessageDlg(QStringLiteral("Die Bankleitzahlen können nicht gelesen werden: %1")
                       .arg(q.lastError().text()),
                   MsgType::Error, mbOK);
        return;
    }
    m_modell->setQuery(std::move(q));
    // Column 0 gets no title, and column 6 none either, since both are hidden.
    const QStringList titel = {QString(), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                               QStringLiteral("BLZ"), QStringLiteral("Name"), QStringLiteral("BIC")};
    for (int i = 1; i < titel.size(); ++i)
        m_modell->setHeaderData(i, Qt::Horizontal, titel[i]);
    Grid->setColumnHidden(kSpalteRowNr, true);
    Grid->setColumnHidden(kSpalteEb, true);
    m_offen = true;
}

void TFBLZ::FeldBearbeitet(QLineEdit *feld)
{
    // Only one condition is ever applied: typing into a field empties the others.
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        if (e != feld)
            e->clear();
}

void TFBLZ::Suchen()
{
    // The index of the folded place, once per window (files of an earlier
    // version have none).
    if (!m_suchIndex && m_db.isOpen()) {
        SuchIndexAnlegen(m_db, QStringLiteral("blz"), QStringLiteral("Ort"));
        m_suchIndex = true;
    }
    // The arguments go as PLZ, Ort, BLZ, that is Edit2, Edit1, Edit3.
    const TBlzAbfrage a = BlzSuchAbfrage(Edit2->text(), Edit1->text(), Edit3->text());
    Oeffnen(a.Sql, a.Werte);
}

void TFBLZ::AktuelleZeileLoeschen()
{
    const QModelIndex aktuell = Grid->currentIndex();
    if (!aktuell.isValid())
        return;
    // The hidden rowid of column 0 identifies the row to delete.
    const QVariant rowid = m_modell->data(m_modell->index(aktuell.row(), kSpalteRowNr));
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM blz WHERE rowid = ?"));
    q.addBindValue(rowid);
    if (!q.exec()) {
        m_dialoge.MessageDlg(QStringLiteral("Die Bankleitzahl kann nicht gelöscht werden: %1")
                                 .arg(db::Fehler(m_db, q.lastError(), q.lastQuery()).Text()),
                   MsgType::Error, mbOK);
        return;
    }
    const int zeile = aktuell.row();
    // Re-running the search refreshes the list; the current row keeps its number or moves to the
    // last one: with 10 rows, deleting row 9 leaves 9 rows and selects min(9, 8) = 8, in column 1
    // because column 0 is hidden.
    Suchen();
    if (m_modell->rowCount() > 0)
        Grid->setCurrentIndex(m_modell->index(std::min(zeile, m_modell->rowCount() - 1), 1));
}

void TFBLZ::AlleLoeschen()
{
    if (m_dialoge.MessageDlg(QStringLiteral("Wirklich alle BLZ löschen?"), MsgType::Confirmation, mbOK | mbCancel)
        != MsgResult::Ok)
        return;
    // The list is closed before the delete and reopened by FormActivate afterwards, whether the
    // delete worked or not.
    m_modell->clear();
    m_offen = false;
    QString fehler;
    if (!BlzAlleLoeschen(m_db, &fehler))
        m_dialoge.MessageDlg(QStringLiteral("Die Bankleitzahlen konnten nicht gelöscht werden: %1").arg(fehler),
                   MsgType::Error, mbOK);
    FormActivate();
}

QString TFBLZ::DateiWaehlen()
{
    FileRequest anfrage;
    anfrage.caption = QStringLiteral("Bankleitzahlen-Importdatei");
    anfrage.filter = QStringLiteral("Textdatei (*.txt)");
    anfrage.defaultSuffix = QStringLiteral("txt");
    // Empty when the user cancels the file choice.
    return m_dialoge.OpenFileName(anfrage).value_or(QString());
}

void TFBLZ::Importieren()
{
    m_dialoge.ShowHelpTopic(HelpId("Mitgliederverwaltung_BLZ_Import"));
    // The old codes are replaced only once the chosen file has been read
    // completely; every cancel before that leaves them as they are.
    if (m_dialoge.MessageDlg(QStringLiteral("Die alte BLZ werden gelöscht."), MsgType::Confirmation, mbOK | mbCancel)
        != MsgResult::Ok)
        return;
    QString filter;
    if (!m_dialoge.InputQuery(QStringLiteral("Bankleitzahlen Import"), QStringLiteral("gefilterte PLZ:"), filter))
        return;
    const QString datei = DateiWaehlen();
    if (datei.isEmpty())
        return;
    // The window's import options apply, and NachImportSchliessen decides whether the window
    // closes afterwards.
    ImportBlzFile(datei, m_art.NachImportSchliessen, filter.trimmed());
}

bool TFBLZ::ImportBlzFile(const QString &dateiname, bool schliessen, const QString &plzFilter)
{
    TBlzImportErgebnis erg;
    {
        // The wait cursor lasts for the import and the reload and ends when this block closes,
        // before any message shows.
        TSanduhr sanduhr;
        // The grid is detached and the list closed during the import, then reattached and reopened
        // after it.
        Grid->setModel(nullptr);
        m_modell->clear();
        m_offen = false;
        erg = orvo::ImportBlzFile(m_db, dateiname, plzFilter, [this](int zeilen) {
            Panel->setText(QString::number(zeilen) + QStringLiteral(" geladen"));
            // The label text changes on every call, but it is repainted only every 500 rows.
            if (zeilen % 500 == 0)
                Panel->repaint();
            return true;
        }, m_art.Import);
        Panel->setText(QString::number(erg.Zeilen) + QStringLiteral(" geladen"));
        Grid->setModel(m_modell);
        FormActivate();
    }
    // A failure shows its error; a success with skipped rows or without IBAN rules shows the
    // summary instead.
    if (!erg.Ok)
        m_dialoge.MessageDlg(erg.Fehler, MsgType::Error, mbOK);
    else if (!erg.Uebersprungen.isEmpty() || erg.OhneIbanRegeln)
        m_dialoge.MessageDlg(erg.Meldung(), MsgType::Information, mbOK);
    // The window closes also when the import failed.
    if (schliessen)
        close();
    return erg.Ok;
}

QString TFBLZ::BicSuchen(const QString &blz)
{
    // Makes sure the list is open; the lookup itself queries the database directly.
    FormActivate();
    return orvo::BicSuchen(m_db, blz);
}

qint64 TFBLZ::AktuelleBlz() const
{
    const QModelIndex aktuell = Grid->currentIndex();
    if (!aktuell.isValid())
        return 0;
    // Column 3 holds the bank code; 0 is returned when no row is current.
    return m_modell->data(m_modell->index(aktuell.row(), kSpalteBlz)).toLongLong();
}

QString TFBLZ::AktuellerName() const
{
    const QModelIndex aktuell = Grid->currentIndex();
    if (!aktuell.isValid())
        return QString();
    return m_modell->data(m_modell->index(aktuell.row(), kSpalteName)).toString();
}

} // namespace orvo
