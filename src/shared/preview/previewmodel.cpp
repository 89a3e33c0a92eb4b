/*
 * TPreviewModel keeps the preview's state without widgets: the shared document, the print options,
 * the shown page, the zoom and the layout progress. The page count comes from the document once it
 * is set, and from SetProgress before that. ExportDialogStart and VorschauExportieren route a
 * preview export through program callbacks into ExportReport.
 */
#include "shared/preview/previewmodel.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvo {

void TPreviewModel::SetDocument(std::shared_ptr<const report::TRenderedDocument> document, const report::TPrintOptions &druck)
{
    m_document = std::move(document);
    m_druck = druck;
    // Any page range the caller passed is dropped; PrintCurrentPage sets one, but only on a copy.
    m_druck.fromPage = 0;
    m_druck.toPage = 0;
    // A set document counts as fully laid out.
    m_progress = 100;
    m_page = PageCount() > 0 ? 1 : 0;
}

void TPreviewModel::GoToPage(int page)
{
    // Without a document PageCount is the number of pages laid out so far.
    if (PageCount() == 0) {
        m_page = 0;
        return;
    }
    // Out-of-range requests stop at the ends: NextPage on page 5 of 5 stays on 5, and PrevPage on
    // page 1 stays on 1.
    m_page = std::clamp(page, 1, PageCount());
}

void TPreviewModel::FirstPage() { GoToPage(1); }
void TPreviewModel::LastPage() { GoToPage(PageCount()); }
void TPreviewModel::NextPage() { GoToPage(m_page + 1); }
void TPreviewModel::PrevPage() { GoToPage(m_page - 1); }

// From 100, four ZoomOut calls reach 20, and further calls stay there.
void TPreviewModel::ZoomIn() { m_zoom = std::min(kGroessterZoom, m_zoom + kZoomSchritt); }
void TPreviewModel::ZoomOut() { m_zoom = std::max(kKleinsterZoom, m_zoom - kZoomSchritt); }

QString TPreviewModel::PageText() const
{
    return m_page > 0 ? QStringLiteral("Seite %1").arg(m_page) : QString();
}

QString TPreviewModel::PagesText() const
{
    const int n = PageCount();
    if (n <= 0)
        return {};
    return n == 1 ? QStringLiteral("von einer Seite") : QStringLiteral("von %1 Seiten").arg(n);
}

void TPreviewModel::SetProgress(int pages, int percent)
{
    m_pagesSoFar = pages;
    m_progress = std::clamp(percent, 0, 100);
}

report::TPrintOptions TPreviewModel::PrintCurrentPage() const
{
    report::TPrintOptions o = m_druck;
    o.fromPage = m_page;
    o.toPage = m_page;
    return o;
}

void TPreviewModel::SetPrinter(const QString &printer, const QString &bin)
{
    m_druck.printerName = printer;
    m_druck.paperBin = bin;
}

TExportDialogStart ExportDialogStart(int kind, const QString &vorgabe, const QString &letzterExport)
{
    TExportDialogStart s;
    switch (kind) {
    // Kind 2 and any unknown kind fall to text.
    case 0:
        s.filter = QStringLiteral("RTF-Files (*.rtf)");
        s.endung = QStringLiteral("rtf");
        break;
    case 1:
        s.filter = QStringLiteral("PDF-Files (*.pdf)");
        s.endung = QStringLiteral("pdf");
        break;
    default:
        s.filter = QStringLiteral("TXT-Files (*.txt)");
        s.endung = QStringLiteral("txt");
        break;
    }
    // A proposal wins over the last export; a bare name such as "liste.pdf" gives the folder ".".
    if (!vorgabe.trimmed().isEmpty()) {
        const QFileInfo fi(QDir::fromNativeSeparators(vorgabe));
        s.ordner = fi.path();
        s.datei = fi.fileName();
    } else if (!letzterExport.isEmpty()) {
        // Only the folder is taken; the file name stays empty.
        s.ordner = QFileInfo(QDir::fromNativeSeparators(letzterExport)).path();
    }
    return s;
}

QString VorschauExportieren(const report::TRenderedDocument &document, int kind, TVorschauExport &v)
{
    // The proposal is read before the dialog and cleared after it, whatever the user chose.
    const QString vorgabe = v.vorgabe ? *v.vorgabe : QString();
    const TExportDialogStart start = ExportDialogStart(kind, vorgabe, v.letzterExport ? v.letzterExport() : QString());
    // Without a dialog callback nothing is chosen, so nothing is exported.
    const std::optional<QString> datei = v.dateiWaehlen ? v.dateiWaehlen(start) : std::nullopt;
    if (v.vorgabe)
        v.vorgabe->clear();
    // A whitespace-only name counts as a cancel, and the last export is then not updated.
    if (!datei || datei->trimmed().isEmpty())
        return {};
    // Stored before exporting, so it is kept even when the export fails.
    if (v.letzterExportSetzen)
        v.letzterExportSetzen(*datei);
    return ExportReport(document, *datei, kind, v.umgebung);
}

} // namespace orvo
