/*
 * A main window that previews a rendered report. TPreviewModel m_model holds the document, the
 * page, the zoom, the progress and the print options; each action changes the model and then calls
 * Aktualisieren, which refreshes the status texts, the enabled actions and the page view's size.
 * Printing, printer setup, export and help go through TVorschauUmgebung, and each one does nothing
 * when the part it needs there is not set. TSeitenAnsicht paints the current page scaled by zoom
 * and screen resolution.
 */
#include "shared/fenster/preview/tpreviewform.h"

#include "platform/dialogs.h"
#include "platform/sanduhr.h"
#include "shared/help.h"
#include "shared/preview/druckerwahl.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QtMath>

namespace orvo {

namespace {

// The printer setup used when the environment gives no druckerWaehlen hook. It preselects
// `drucker` when that is not empty, returns the chosen printer's name, and returns nullopt on
// cancel.
std::optional<QString> DruckerDialog(QWidget *parent, const QString &drucker)
{
    QPrinter printer;
    if (!drucker.isEmpty())
        printer.setPrinterName(drucker);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Druckersetup"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.printerName();
}

} // namespace

TPreviewForm::TPreviewForm(TVorschauUmgebung &umgebung, QWidget *parent) : QMainWindow(parent), m_umgebung(umgebung)
{
    // The window deletes itself when closed, so no pointer to it may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TPreviewForm"));
    setWindowTitle(QStringLiteral("Report Preview"));

    // Builds a named action; an empty hint leaves it without a tool tip.
    auto aktion = [this](const QString &text, const QString &hinweis, const QString &name) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        // Hints as tool tips: the status bar keeps showing the page.
        if (!hinweis.isEmpty())
            a->setToolTip(hinweis);
        return a;
    };
    PrevClose = aktion(QStringLiteral("Schließen"), QString(), QStringLiteral("PrevClose"));
    Zoomin = aktion(QStringLiteral("Vergrößern"), QStringLiteral("Ansicht vergrößern"), QStringLiteral("Zoomin"));
    Zoomout = aktion(QStringLiteral("Verkleinern"), QStringLiteral("Ansicht verkleinern"), QStringLiteral("Zoomout"));
    Printsetup = aktion(QStringLiteral("Druckersetup"), QStringLiteral("Druckereinstellungen"), QStringLiteral("Printsetup"));
    Drucken = aktion(QStringLiteral("Drucken"), QStringLiteral("Liste drucken"), QStringLiteral("Drucken"));
    ExportrepPDF = aktion(QStringLiteral("PDF-Export"), QStringLiteral("PDF-Export"), QStringLiteral("ExportrepPDF"));
    ExportrepRTF = aktion(QStringLiteral("RTF-Export"), QStringLiteral("RTF-Export"), QStringLiteral("ExportrepRTF"));
    ExportrepTXT = aktion(QStringLiteral("Text-Export"), QStringLiteral("Als Textdatei speichern"), QStringLiteral("ExportrepTXT"));
    FirstPage = aktion(QStringLiteral("Erste Seite"), QStringLiteral("Zur ersten Seite"), QStringLiteral("FirstPage"));
    Lastpage = aktion(QStringLiteral("Letzte Seite"), QStringLiteral("Zur letzten Seite"), QStringLiteral("Lastpage"));
    Prevpage = aktion(QStringLiteral("Vorherige Seite"), QStringLiteral("Zur vorherigen Seite"), QStringLiteral("Prevpage"));
    NextPage = aktion(QStringLiteral("Nächste Seite"), QStringLiteral("Zur nächsten Seite"), QStringLiteral("NextPage"));
    FirstPage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    Lastpage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    Prevpage->setShortcut(QKeySequence(Qt::Key_PageUp));
    NextPage->setShortcut(QKeySequence(Qt::Key_PageDown));
    // The page keys work anywhere in the window, including while the scroll area has focus.
    for (QAction *a : {FirstPage, Lastpage, Prevpage, NextPage})
        a->setShortcutContext(Qt::WindowShortcut);

    auto *leiste = addToolBar(QStringLiteral("Vorschau"));
    leiste->setObjectName(QStringLiteral("ToolBar1"));
    leiste->setMovable(false);
    leiste->addActions({PrevClose, Zoomin, Zoomout});
    leiste->addSeparator();
    leiste->addActions({Printsetup, Drucken, ExportrepPDF, ExportrepRTF, ExportrepTXT});
    leiste->addSeparator();
    leiste->addActions({FirstPage, Lastpage, Prevpage, NextPage});
    leiste->addSeparator();
    ExportOeffnen = new QCheckBox(QStringLiteral("Exportfile öffnen"), this);
    ExportOeffnen->setObjectName(QStringLiteral("CheckBoxExportOeffnen"));
    // The box is ticked only when the setting exists and is exactly "1".
    ExportOeffnen->setChecked(m_umgebung.exportOeffnen && *m_umgebung.exportOeffnen == QLatin1String("1"));
    leiste->addWidget(ExportOeffnen);

    MenuSchliessen = menuBar()->addAction(QStringLiteral("Schließen"));
    MenuSchliessen->setObjectName(QStringLiteral("MenuSchliessen"));
    AktuelleSeiteDrucken = menuBar()->addAction(QStringLiteral("&aktuelle Seite drucken"));
    AktuelleSeiteDrucken->setObjectName(QStringLiteral("AktuelleSeiteDrucken"));
    Hilfe = menuBar()->addAction(QStringLiteral("&?"));
    Hilfe->setObjectName(QStringLiteral("Hilfe"));

    StatusSeite = new QLabel(this);
    StatusSeiten = new QLabel(this);
    Fortschritt = new QProgressBar(this);
    Fortschritt->setRange(0, 100);
    Fortschritt->setMaximumWidth(200);
    StatusSeite->setMinimumWidth(90);
    statusBar()->addWidget(StatusSeite);
    statusBar()->addWidget(StatusSeiten, 1);
    statusBar()->addPermanentWidget(Fortschritt);

    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Ansicht = new TSeitenAnsicht(m_model, m_scroll);
    m_scroll->setWidget(Ansicht);
    // The page view keeps the size Anpassen gives it, and the scroll area shows scroll bars when
    // that size is larger.
    m_scroll->setWidgetResizable(false);
    setCentralWidget(m_scroll);
    resize(1000, 700);

    connect(PrevClose, &QAction::triggered, this, &QWidget::close);
    connect(MenuSchliessen, &QAction::triggered, this, &QWidget::close);
    // Each zoom and page action changes the model first and then refreshes, so the enabled states
    // follow the new page and zoom.
    connect(Zoomin, &QAction::triggered, this, [this] { m_model.ZoomIn(); Aktualisieren(); });
    connect(Zoomout, &QAction::triggered, this, [this] { m_model.ZoomOut(); Aktualisieren(); });
    connect(FirstPage, &QAction::triggered, this, [this] { m_model.FirstPage(); Aktualisieren(); });
    connect(Lastpage, &QAction::triggered, this, [this] { m_model.LastPage(); Aktualisieren(); });
    connect(Prevpage, &QAction::triggered, this, [this] { m_model.PrevPage(); Aktualisieren(); });
    connect(NextPage, &QAction::triggered, this, [this] { m_model.NextPage(); Aktualisieren(); });
    // Both print actions use the same path, with options for all pages or only the current page.
    connect(Drucken, &QAction::triggered, this, [this] { DruckenMit(m_model.PrintAll()); });
    connect(AktuelleSeiteDrucken, &QAction::triggered, this, [this] { DruckenMit(m_model.PrintCurrentPage()); });
    connect(Printsetup, &QAction::triggered, this, &TPreviewForm::Druckereinrichtung);
    connect(ExportrepPDF, &QAction::triggered, this, [this] { Exportieren(ExportPdf); });
    connect(ExportrepRTF, &QAction::triggered, this, [this] { Exportieren(ExportRtf); });
    connect(ExportrepTXT, &QAction::triggered, this, [this] { Exportieren(ExportText); });
    connect(Hilfe, &QAction::triggered, this, [this] {
        if (m_umgebung.dialoge)
            m_umgebung.dialoge->ShowHelpTopic(HelpId("DruckerVorschau"));
    });
    // The setting string is written as "1" or "0" on each toggle.
    connect(ExportOeffnen, &QCheckBox::toggled, this, [this](bool an) {
        if (m_umgebung.exportOeffnen)
            *m_umgebung.exportOeffnen = an ? QStringLiteral("1") : QStringLiteral("0");
    });
    // Run once with no document, so printing, export and page moves start disabled.
    Aktualisieren();
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::SetProgress(int pages, int percent)
{
    // The bar and label are repainted at once, because the event loop does not run while the
    // layout is computed.
    m_model.SetProgress(pages, percent);
    Fortschritt->setValue(m_model.Progress());
    StatusSeiten->setText(m_model.PagesText());
    // Shown while the layout runs, before the event loop comes back.
    Fortschritt->repaint();
    StatusSeiten->repaint();
}

void TPreviewForm::SetDocument(std::shared_ptr<const report::TRenderedDocument> document, const report::TPrintOptions &druck)
{
    // The document is shared, not copied. The title names the document only when the options give
    // a name.
    m_model.SetDocument(std::move(document), druck);
    if (!druck.documentName.isEmpty())
        setWindowTitle(QStringLiteral("Report Preview - %1").arg(druck.documentName));
    Aktualisieren();
}

void TPreviewForm::Aktualisieren()
{
    StatusSeite->setText(m_model.PageText());
    StatusSeiten->setText(m_model.PagesText());
    Fortschritt->setValue(m_model.Progress());
    // Printing, export and page moves need both a document and at least one page.
    const bool seiten = m_model.PageCount() > 0 && m_model.Document();
    for (QAction *a : {Drucken, AktuelleSeiteDrucken, ExportrepPDF, ExportrepRTF, ExportrepTXT})
        a->setEnabled(seiten);
    // Pages are numbered from 1, so the first and previous moves need a page above 1.
    FirstPage->setEnabled(seiten && m_model.Page() > 1);
    Prevpage->setEnabled(seiten && m_model.Page() > 1);
    NextPage->setEnabled(seiten && m_model.Page() < m_model.PageCount());
    Lastpage->setEnabled(seiten && m_model.Page() < m_model.PageCount());
    // Each zoom button is disabled at its limit.
    Zoomout->setEnabled(m_model.Zoom() > TPreviewModel::kKleinsterZoom);
    Zoomin->setEnabled(m_model.Zoom() < TPreviewModel::kGroessterZoom);
    // The view is resized to the new page size and repainted.
    Ansicht->Anpassen();
}

void TPreviewForm::DruckenMit(const report::TPrintOptions &optionen)
{
    // With no document, or no printer setup in the environment, nothing happens and no message is
    // shown.
    if (!m_model.Document() || !m_umgebung.drucker)
        return;
    report::TPrintOptions o = optionen;
    // An empty printer name in the options falls back to the program's current printer. If that is
    // empty too, the user gets the no-printer message.
    if (o.printerName.isEmpty())
        o.printerName = m_umgebung.drucker->Aktuell();
    auto melden = [this](const QString &text) {
        if (m_umgebung.dialoge)
            m_umgebung.dialoge->MessageDlg(text, MsgType::Error);
    };
    if (o.printerName.isEmpty()) {
        melden(TDruckerwahl::KeinDrucker());
        return;
    }
    QString fehler;
    // sanduhr lives until the function returns, so it spans the whole Print call.
    TSanduhr sanduhr;
    if (!m_umgebung.drucker->Drucker().Print(*m_model.Document(), o, &fehler))
        melden(QStringLiteral("Der Report kann nicht gedruckt werden: %1").arg(fehler));
}

void TPreviewForm::Druckereinrichtung()
{
    if (!m_umgebung.drucker)
        return;
    // The dialog starts on the printer the model's options name, or on the program's current
    // printer when they name none.
    const QString bisher = m_model.PrintAll().printerName.isEmpty() ? m_umgebung.drucker->Aktuell() : m_model.PrintAll().printerName;
    const std::optional<QString> gewaehlt =
        m_umgebung.druckerWaehlen ? m_umgebung.druckerWaehlen(this, bisher) : DruckerDialog(this, bisher);
    // Cancelling, or an empty name, leaves the printer unchanged.
    if (!gewaehlt || gewaehlt->isEmpty())
        return;
    // The choice goes into the model's print options and also becomes the program's current
    // printer.
    m_model.SetPrinter(*gewaehlt, QString());
    m_umgebung.drucker->SetAktuell(*gewaehlt);
}

void TPreviewForm::Exportieren(int kind)
{
    if (!m_model.Document())
        return;
    // The export takes its defaults and last-export hooks from the environment. Its file dialog is
    // built from the start values the export supplies.
    TVorschauExport v;
    v.vorgabe = m_umgebung.exportVorgabe;
    v.letzterExport = m_umgebung.letzterExport;
    v.letzterExportSetzen = m_umgebung.letzterExportSetzen;
    v.dateiWaehlen = [this](const TExportDialogStart &start) -> std::optional<QString> {
        if (!m_umgebung.dialoge)
            return std::nullopt;
        FileRequest r;
        r.caption = QStringLiteral("Exportieren");
        r.folder = start.ordner;
        r.fileName = start.datei;
        r.filter = start.filter;
        r.defaultSuffix = start.endung;
        return m_umgebung.dialoge->SaveFileName(r);
    };
    // The box's state at this moment is passed as "1" or "0", even when the environment keeps no
    // setting for it.
    v.umgebung.exportOeffnen = ExportOeffnen->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    v.umgebung.oeffnen = m_umgebung.oeffnen;
    v.umgebung.fehler = [this](const QString &text) {
        if (m_umgebung.dialoge)
            m_umgebung.dialoge->MessageDlg(text, MsgType::Error);
    };
    TSanduhr sanduhr;
    VorschauExportieren(*m_model.Document(), kind, v);
}

// ---------------------------------------------------------------- page view

TSeitenAnsicht::TSeitenAnsicht(const TPreviewModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    // The object keeps the name "QRPreview1".
    setObjectName(QStringLiteral("QRPreview1"));
    // paintEvent fills its whole rectangle white, so Qt skips clearing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double TSeitenAnsicht::Massstab() const
{
    // Scale = zoom percent / 100 × screen logical DPI / design DPI. Example: zoom 150 on a screen
    // whose DPI equals kDesignDpi gives 1.5; a screen at twice that DPI gives 3.0.
    return m_model.Zoom() / 100.0 * logicalDpiX() / report::kDesignDpi;
}

QSize TSeitenAnsicht::sizeHint() const
{
    const report::TRenderedDocument *d = m_model.Document();
    // With no document the view is a fixed 200 × 200.
    if (!d)
        return {200, 200};
    // Rounding up keeps the last pixel row and column of the scaled page inside the view.
    return {qCeil(d->PageWidthPx() * Massstab()), qCeil(d->PageHeightPx() * Massstab())};
}

void TSeitenAnsicht::Anpassen()
{
    // Because the scroll area does not resize its widget, the view sets its own size here.
    resize(sizeHint());
    update();
}

void TSeitenAnsicht::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const report::TRenderedDocument *d = m_model.Document();
    // A page number below 1 means there is no page to show; the white background stays.
    if (!d || m_model.Page() < 1)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The painter is scaled once, and PaintPage draws in design pixels with a page index that
    // starts at 0.
    p.scale(Massstab(), Massstab());
    d->PaintPage(p, m_model.Page() - 1, true);
}

} // namespace orvo
