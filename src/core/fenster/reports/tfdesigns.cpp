/*
 * Implements the "Eigene Listen" dialog: a read-only, single-row-selection table over a design
 * model, with toolbar actions to preview, create, edit, import, download and delete designs. Each
 * action that changes the list ends in `Neuladen`, which reloads the model and reselects a design
 * by id. This keeps the selection across reloads and lets it follow a design that was just saved
 * or imported. "Neuer Report", "Report bearbeiten" and "Internetimport" stay hidden until
 * `SetDesigner` and `SetInternetImport` hand in their callbacks. Designs are addressed by row id
 * throughout, and 0 stands for no selection.
 */
#include "core/fenster/reports/tfdesigns.h"

#include "platform/sql.h"
#include "core/fenster/reports/designbearbeiten.h"
#include "core/fenster/reports/tfreportvorlagen.h"
#include "core/reports/designstore.h"
#include "core/reports/formprintit.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "platform/dialogs.h"
#include "platform/sanduhr.h"
#include "shared/browser/vorlagendownload.h"
#include "shared/help.h"

#include <QAction>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

// `m_modell` is built from `m_db()` in the initializer list, which relies on `m_db` being declared
// before `m_modell`.
TFDesigns::TFDesigns(std::function<QSqlDatabase()> db, TFormPrintIt &printIt, IUserDialogs &dialoge, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_printIt(printIt), m_dialoge(dialoge), m_modell(new TDesignModell(m_db(), this))
{
    setObjectName(QStringLiteral("TFDesigns"));
    setWindowTitle(QStringLiteral("Eigene Listen"));

    auto *leiste = new QToolBar(this);
    leiste->setObjectName(QStringLiteral("ToolBar1"));
    leiste->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // This helper adds a text-only action with an object name and sets a tooltip only when one is
    // given.
    auto aktion = [&](const QString &text, const QString &hinweis, const QString &name) {
        QAction *a = leiste->addAction(text);
        a->setObjectName(name);
        if (!hinweis.isEmpty())
            a->setToolTip(hinweis);
        return a;
    };
    WindowClose1 = aktion(QStringLiteral("Zurück"), QString(), QStringLiteral("WindowClose1"));
    Reportneu = aktion(QStringLiteral("Neuer Report"), QStringLiteral("Einen neuen Report erzeugen"), QStringLiteral("Reportneu"));
    Ausdrucken = aktion(QStringLiteral("Report aufrufen"), QString(), QStringLiteral("Ausdrucken"));
    Bearbeiten = aktion(QStringLiteral("Report bearbeiten"), QString(), QStringLiteral("Bearbeiten"));
    Importreport = aktion(QStringLiteral("Reports importieren"), QString(), QStringLiteral("Importreport"));
    Internetimport = aktion(QStringLiteral("Internetimport"), QString(), QStringLiteral("ToolButton12"));
    DelReport = aktion(QStringLiteral("Report löschen"), QString(), QStringLiteral("DelReport"));
    Auffrischen = aktion(QStringLiteral("Daten Auffrischen"), QString(), QStringLiteral("Auffrischen"));
    Hilfe = aktion(QStringLiteral("Online Hilfe"), QString(), QStringLiteral("ToolButton10"));
    // The designer and the download open from here once the program hands
    // them in.
    Reportneu->setVisible(false);
    Bearbeiten->setVisible(false);
    Internetimport->setVisible(false);

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setModel(m_modell);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->hide();
    // These are the starting widths of designation, group and type; `Neuladen` only ever widens
    // them.
    Grid->setColumnWidth(0, 200);
    Grid->setColumnWidth(1, 130);
    Grid->setColumnWidth(2, 110);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(leiste);
    layout->addWidget(Grid);
    resize(900, 600);
    setWindowState(windowState() | Qt::WindowMaximized);

    connect(WindowClose1, &QAction::triggered, this, &QDialog::accept);
    connect(Ausdrucken, &QAction::triggered, this, &TFDesigns::AusdruckenExecute);
    // Double-clicking a row previews it just as "Report aufrufen" does.
    connect(Grid, &QTableView::doubleClicked, this, &TFDesigns::AusdruckenExecute);
    connect(Reportneu, &QAction::triggered, this, &TFDesigns::ReportneuExecute);
    connect(Bearbeiten, &QAction::triggered, this, &TFDesigns::BearbeitenExecute);
    connect(Importreport, &QAction::triggered, this, &TFDesigns::ImportreportExecute);
    connect(Internetimport, &QAction::triggered, this, &TFDesigns::InternetimportExecute);
    connect(DelReport, &QAction::triggered, this, &TFDesigns::DelReportExecute);
    // Refreshing keeps the current design selected when it still exists.
    connect(Auffrischen, &QAction::triggered, this, [this] { Neuladen(AktuelleId()); });
    connect(Hilfe, &QAction::triggered, this, [this] { m_dialoge.ShowHelpTopic(HelpId("Vorbereitung_EigenListen")); });
}

void TFDesigns::SetDesigner(std::function<TReportDesignerFormAl &()> designer)
{
    m_designer = std::move(designer);
    // An empty function hides both buttons again.
    Reportneu->setVisible(static_cast<bool>(m_designer));
    Bearbeiten->setVisible(static_cast<bool>(m_designer));
}

void TFDesigns::ReportneuExecute()
{
    DesignBearbeiten(std::nullopt);
}

void TFDesigns::BearbeitenExecute()
{
    // An id of 0 means no row is current, so nothing opens.
    if (const int id = AktuelleId())
        DesignBearbeiten(id);
}

void TFDesigns::DesignBearbeiten(std::optional<int> id)
{
    // This is also reached directly from outside the toolbar, so a missing designer is checked
    // here and not only through the hidden buttons.
    if (!m_designer)
        return;
    const std::optional<int> gespeichert = DesignImDesignerBearbeiten(m_designer(), m_db, id);
    // An existing or newly saved design is reselected by its id. A new design that was never saved
    // returns nullopt, so the previously current row stays selected. For example, editing id 7
    // returns 7, and the row of 7 becomes current after the reload.
    Neuladen(gespeichert.value_or(AktuelleId()));
}

int TFDesigns::DesignMitTyp(const QString &typ) const
{
    // This is a linear scan in model order with case-insensitive comparison, and the first match
    // wins. With two designs of type "bolette", the earlier row's id is returned.
    for (int i = 0; i < m_modell->rowCount(); ++i)
        if (m_modell->Design(i).typ.compare(typ, Qt::CaseInsensitive) == 0)
            return m_modell->Design(i).id;
    return 0;
}

void TFDesigns::showEvent(QShowEvent *event)
{
    // Maximised, also where no window manager does it.
    if (const QScreen *s = screen())
        setGeometry(s->availableGeometry());
    // The list reloads on every show, so designs changed elsewhere appear, while the current id is
    // kept.
    QDialog::showEvent(event);
    FormActivate();
}

void TFDesigns::FormActivate()
{
    Neuladen(AktuelleId());
}

void TFDesigns::Neuladen(int idWaehlen)
{
    m_modell->Laden();
    // For example, if `idWaehlen` is 12 and 12 was deleted, `ZeileVon` gives -1 and the first row
    // is chosen. An empty model leaves no current index, and `AktuelleId` then yields 0.
    int zeile = idWaehlen ? m_modell->ZeileVon(idWaehlen) : -1;
    if (zeile < 0 && m_modell->rowCount() > 0)
        zeile = 0;
    if (zeile >= 0)
        Grid->setCurrentIndex(m_modell->index(zeile, 0));
    // Designation, group and type are widened to their longest text, so that
    // none is cut off (a width the user made larger stays).
    const QAbstractItemView *ansicht = Grid;
    // `sizeHintForColumn` is called through the QAbstractItemView pointer because QTableView
    // declares its override protected.
    for (int spalte = 0; spalte < 3; ++spalte)
        Grid->setColumnWidth(spalte, std::max(Grid->columnWidth(spalte), ansicht->sizeHintForColumn(spalte)));
}

int TFDesigns::AktuelleId() const
{
    const QModelIndex i = Grid->currentIndex();
    // The row check keeps a stale index from reading past a model that a reload made shorter.
    return i.isValid() && i.row() < m_modell->rowCount() ? m_modell->Design(i.row()).id : 0;
}

void TFDesigns::AusdruckenExecute()
{
    const int id = AktuelleId();
    if (id == 0)
        return;
    // The hourglass lasts for the print call.
    TSanduhr sanduhr;
    m_printIt.PrintDesign(id, true, {}, {}, {});
}

void TFDesigns::ImportreportExecute()
{
    const int id = DesignsImportieren(m_dialoge, m_db(), TDesignImport::TZiel::Designliste, QStringLiteral("Reports importieren"),
                                      QStringLiteral("Qrdesign-Files (*.qr2 *.QR2)"));
    // The last imported design is selected. The current one is kept when nothing was imported or
    // the file dialog was cancelled.
    Neuladen(id ? id : AktuelleId());
}

void TFDesigns::SetInternetImport(TInternetImport herunterladen)
{
    m_internet = std::move(herunterladen);
    Internetimport->setVisible(static_cast<bool>(m_internet));
}

void TFDesigns::InternetimportExecute()
{
    if (!m_internet)
        return;
    const int id = InternetImportieren(m_internet, kEigeneListenSeite, m_dialoge, m_db(), TDesignImport::TZiel::Designliste);
    Neuladen(id ? id : AktuelleId());
}

void TFDesigns::DelReportExecute()
{
    const int id = AktuelleId();
    if (id == 0)
        return;
    // The current row is valid here, because `AktuelleId` returned a non-zero id for it.
    const TQrDesign &d = m_modell->Design(Grid->currentIndex().row());
    // The question shows id, designation and description, for example "Report 5, Ergebnisliste,
    // Alle Klassen wirklich löschen?".
    const QString frage = QStringLiteral("Report %1, %2, %3 wirklich löschen?").arg(d.id).arg(d.bez, d.beschreibung);
    if (m_dialoge.MessageDlg(frage, MsgType::Warning, mbYes | mbNo) != MsgResult::Yes)
        return;
    // A failed delete is reported, and the list reloads anyway.
    try {
        TDesignTabelle(m_db()).Loeschen(id);
    } catch (const db::TDatenbankFehler &f) {
        m_dialoge.MessageDlg(f.Text(), MsgType::Error);
    }
    // No id is passed because the deleted row is gone, so the first remaining row becomes current.
    Neuladen();
}

} // namespace orvo
