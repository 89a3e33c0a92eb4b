/*
 * Implements the member program's "Reports" window over the stored report designs. TMgDesignModell
 * supplies the grid rows, and TMgDesigns copies, imports, deletes and exports designs by id. The
 * window itself only tracks the current row's id through AktuelleId and calls Neuladen to put the
 * cursor back on a design after each change. Preview and designer come from the Zeigen and
 * Designer callbacks, and the download comes from SetInternetImport. Preview, edit, copy and
 * delete do nothing without a current row, and preview and edit also do nothing while their
 * callback is unset.
 */
#include "members/fenster/tfdesigns.h"

#include "platform/paths.h"
#include "platform/sanduhr.h"
#include "platform/sql.h"
#include "shared/browser/vorlagendownload.h"
#include "shared/fenster/images.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "shared/fenster/textzellen.h"
#include "shared/help.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvo::mg {

namespace {

// A pick list in a grid column; `frei` lets the user type any other text.
class TAuswahl : public QStyledItemDelegate {
public:
    TAuswahl(QStringList werte, bool frei, QObject *parent) : QStyledItemDelegate(parent), m_werte(std::move(werte)), m_frei(frei) {}

    // The combo is editable only in free columns, so in a fixed column the user can only pick a
    // listed value. It is limited with the cell's index through the same
    // TTextZellenDelegate::Begrenzen used for the grid's text cells.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *c = new QComboBox(parent);
        c->setEditable(m_frei);
        c->addItems(m_werte);
        TTextZellenDelegate::Begrenzen(c, index);
        return c;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *c = static_cast<QComboBox *>(editor);
        const QString wert = index.data(Qt::EditRole).toString();
        // MatchFixedString compares without regard to case, so a cell holding "abc" selects a list
        // entry "ABC". A value not in the list is kept as edit text only in free columns. A fixed
        // column's combo then stays on its first entry, and that entry is what gets saved.
        const int i = c->findText(wert, Qt::MatchFixedString);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (m_frei)
            c->setEditText(wert);
        // A key typed on the cell replaces the text, as in the other cells.
        if (c->lineEdit())
            c->lineEdit()->selectAll();
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // For an editable combo currentText is the typed text, so the group column stores any
        // value the user enters.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_werte;
    bool m_frei;
};

} // namespace

// m_designs and m_modell are given m_db rather than the moved-from db. This works because m_db is
// declared, and so initialised, before them.
TFDesigns::TFDesigns(std::function<QSqlDatabase()> db, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_dialoge(dialoge), m_designs(m_db, dialoge),
      m_modell(new TMgDesignModell(m_db, dialoge, this))
{
    setObjectName(QStringLiteral("TFDesigns"));
    setWindowTitle(QStringLiteral("Reports"));

    Leiste = new QToolBar(this);
    Leiste->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action goes onto the tool bar with its icon, an object name, and the same hint as tool
    // tip and status tip.
    auto aktion = [this](const QString &text, const QString &name, const QString &hinweis, const QString &symbol) {
        QAction *a = Leiste->addAction(TFImages::Icon(symbol), text);
        a->setObjectName(name);
        a->setToolTip(hinweis);
        a->setStatusTip(hinweis);
        return a;
    };
    WindowClose1 = aktion(QStringLiteral("S&chließen"), QStringLiteral("WindowClose1"), QStringLiteral("Schließen"),
                          QStringLiteral("schliessen"));
    Vorschau = aktion(QStringLiteral("Vorschau"), QStringLiteral("Vorschau"), QStringLiteral("Vorschau"),
                      QStringLiteral("drucken"));
    Bearbeiten = aktion(QStringLiteral("Bearbeiten"), QStringLiteral("Bearbeiten"), QStringLiteral("Report bearbeiten"),
                        QStringLiteral("oeffnen"));
    Kopieren = aktion(QStringLiteral("Kopieren"), QStringLiteral("Kopieren"), QStringLiteral("Report kopieren"),
                      QStringLiteral("neu"));
    Importreport = aktion(QStringLiteral("Report-Import"), QStringLiteral("Importreport"),
                          QStringLiteral("Reports importieren"), QStringLiteral("ordner"));
    Internetimport = aktion(QStringLiteral("Vorlagen"), QStringLiteral("Internetimport"),
                            QStringLiteral("Reportvorlagen herunterladen"), QStringLiteral("computer"));
    // Shown once the download is set (SetInternetImport).
    Internetimport->setVisible(false);
    DelReport = aktion(QStringLiteral("Löschen"), QStringLiteral("DelReport"), QStringLiteral("Report löschen"),
                       QStringLiteral("loeschen"));
    Hilfe = aktion(QStringLiteral("Hilfe"), QStringLiteral("Hilfe"), QStringLiteral("Online Hilfe"), QStringLiteral("hilfe"));

    Grid = new QTableView;
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_modell);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    TextZellenBegrenzen(Grid);
    // The type column only offers the model's fixed types, while the group column also takes new
    // group names.
    Grid->setItemDelegateForColumn(TMgDesignModell::SpalteTyp, new TAuswahl(TMgDesignModell::Typen(), false, Grid));
    Grid->setItemDelegateForColumn(TMgDesignModell::SpalteGruppe, new TAuswahl(TMgDesignModell::Gruppen(), true, Grid));
    // Double click is left out of the edit triggers because a double click starts the preview.
    Grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::SelectedClicked);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->hide();
    Grid->setColumnWidth(TMgDesignModell::SpalteBez, 240);
    Grid->setColumnWidth(TMgDesignModell::SpalteTyp, 80);
    Grid->setColumnWidth(TMgDesignModell::SpalteGruppe, 130);

    auto *l = new QVBoxLayout(this);
    l->setMenuBar(Leiste);
    l->addWidget(Grid, 1);
    resize(900, 560);

    connect(WindowClose1, &QAction::triggered, this, &QDialog::reject);
    connect(Vorschau, &QAction::triggered, this, &TFDesigns::VorschauExecute);
    connect(Bearbeiten, &QAction::triggered, this, &TFDesigns::BearbeitenExecute);
    connect(Kopieren, &QAction::triggered, this, &TFDesigns::KopierenExecute);
    connect(Importreport, &QAction::triggered, this, &TFDesigns::ImportreportExecute);
    connect(Internetimport, &QAction::triggered, this, &TFDesigns::InternetimportExecute);
    connect(DelReport, &QAction::triggered, this, &TFDesigns::DelReportExecute);
    connect(Hilfe, &QAction::triggered, this,
            [this] { m_dialoge.ShowHelpTopic(HelpId("Mitgliederverwaltung_allgemein.htm#Extras")); });
    connect(Grid, &QTableView::doubleClicked, this, [this] { VorschauExecute(); });
    // The export shortcut has no tool-bar entry. It fires only while the grid or one of its
    // children has focus.
    auto *export_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_E), Grid);
    export_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(export_, &QShortcut::activated, this, &TFDesigns::ExportAllDesigns);
}

void TFDesigns::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the window is shown, the rows are read again and the design that was current stays
    // current. On the first show no row is current yet, so the first row is chosen.
    Neuladen(AktuelleId());
    Grid->setFocus();
}

int TFDesigns::AktuelleId() const
{
    const QModelIndex i = Grid->currentIndex();
    // The row check covers a current index left past the last row after a reload. 0 stands for "no
    // design".
    return i.isValid() && i.row() < m_modell->rowCount() ? m_modell->Design(i.row()).id : 0;
}

void TFDesigns::Neuladen(int idWaehlen)
{
    m_modell->Laden();
    // If idWaehlen is 0 or ZeileVon finds no row for it, the first row becomes current. With an
    // empty table no row is set. For example, after the design in row 3 is deleted, Neuladen()
    // lands on row 0.
    int zeile = idWaehlen ? m_modell->ZeileVon(idWaehlen) : -1;
    if (zeile < 0 && m_modell->rowCount() > 0)
        zeile = 0;
    if (zeile >= 0)
        Grid->setCurrentIndex(m_modell->index(zeile, 0));
}

void TFDesigns::VorschauExecute()
{
    const int id = AktuelleId();
    if (id == 0 || !Zeigen)
        return;
    // The hourglass stays up for the whole preview call.
    TSanduhr sanduhr;
    Zeigen(id);
}

void TFDesigns::BearbeitenExecute()
{
    const int id = AktuelleId();
    if (id == 0 || !Designer)
        return;
    // The field is bound only around this exec and released with FeldLoesen right after it, so the
    // form is not left holding this row's load and save callbacks.
    TReportDesignerFormAl &designer = Designer();
    // The designer edits this row's design with the row's values written in
    // and saves into this row only.
    TDesignFeld feld;
    feld.laden = [this, id]() -> QByteArray {
        try {
            // Both a database error and a design that MitZeilenwerten does not return give an
            // empty byte array instead of an exception.
            return m_designs.MitZeilenwerten(id).value_or(QByteArray());
        } catch (const db::TDatenbankFehler &) {
            return {};
        }
    };
    feld.speichern = [this, id](const QByteArray &bytes, QString *fehler) {
        try {
            // A failed save is reported as false, with the error's text written into *fehler.
            TDesignTabelle(m_db()).Speichern(bytes, id);
            return true;
        } catch (const db::TDatenbankFehler &f) {
            *fehler = f.Text();
            return false;
        }
    };
    designer.Designer().FeldBinden(std::move(feld));
    designer.exec();
    designer.Designer().FeldLoesen();
    // Reloading with the same id keeps the edited row current and shows what the designer changed.
    Neuladen(id);
}

void TFDesigns::KopierenExecute()
{
    const int id = AktuelleId();
    if (id == 0)
        return;
    try {
        // CopyDesign returns the copy's id, so the new copy becomes the current row. On a database
        // error the grid is not reloaded.
        Neuladen(m_designs.CopyDesign(id));
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
}

void TFDesigns::ImportreportExecute()
{
    FileRequest r;
    r.caption = QStringLiteral("Reports importieren");
    // Both letter cases of the extension are listed.
    r.filter = QStringLiteral("Qrdesign-Files (*.qr2 *.QR2)");
    r.folder = SuiteFolder();
    const auto dateien = m_dialoge.OpenFileNames(r);
    // The import stops when the dialog returns no list or an empty list.
    if (!dateien || dateien->isEmpty())
        return;
    int id = 0;
    {
        TSanduhr sanduhr;
        id = m_designs.Importieren(*dateien);
    }
    // If Importieren returns 0, the previously current row stays selected. Otherwise the returned
    // design is selected.
    Neuladen(id ? id : AktuelleId());
}

void TFDesigns::SetInternetImport(TInternetImport herunterladen)
{
    m_internet = std::move(herunterladen);
    // An empty function hides "Vorlagen" again.
    Internetimport->setVisible(static_cast<bool>(m_internet));
}

void TFDesigns::InternetimportExecute()
{
    if (!m_internet)
        return;
    // The downloaded design goes into the design list. The returned id is selected just as after a
    // file import.
    const int id = InternetImportieren(m_internet, kMgListenVorlagenSeite, m_dialoge, m_db(), TDesignImport::TZiel::Designliste);
    Neuladen(id ? id : AktuelleId());
}

void TFDesigns::DelReportExecute()
{
    const int id = AktuelleId();
    if (id == 0)
        return;
    try {
        // If Loeschen returns false, the grid is left as it is. After a deletion, Neuladen() with
        // no id moves the cursor to the first row.
        if (m_designs.Loeschen(id))
            Neuladen();
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
    }
}

void TFDesigns::ExportAllDesigns()
{
    FileRequest r;
    r.caption = QStringLiteral("Ordner für den Export aller Reports");
    r.folder = SuiteFolder();
    const auto ordner = m_dialoge.FolderName(r);
    if (!ordner)
        return;
    QStringList dateien;
    try {
        // The hourglass sits inside the try, so it is gone before any error message appears.
        TSanduhr sanduhr;
        dateien = m_designs.ExportAllDesigns(*ordner);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error, mbOK);
        return;
    }
    // The reports that could not be written have been named with the cause;
    // the count then tells only how many did go out.
    const int alle = m_modell->rowCount();
    // The count is compared with the grid's row count at this moment. With 12 rows, 12 files give
    // "12 Reports …" and 9 give "9 von 12 …". With no file at all, no message is shown.
    if (dateien.size() >= alle)
        m_dialoge.MessageDlg(QStringLiteral("%1 Reports wurden nach %2 exportiert.").arg(dateien.size()).arg(*ordner),
                             MsgType::Information, mbOK);
    else if (!dateien.isEmpty())
        m_dialoge.MessageDlg(QStringLiteral("%1 von %2 Reports wurden nach %3 exportiert.")
                                 .arg(dateien.size())
                                 .arg(alle)
                                 .arg(*ordner),
                             MsgType::Information, mbOK);
}

} // namespace orvo::mg
