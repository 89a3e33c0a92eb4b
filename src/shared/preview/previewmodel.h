#pragma once
// The logic of the report preview ("Report Preview") without a window:
// paging, zoom, the status texts, the progress of the layout, what
// "Drucken" and "&aktuelle Seite drucken" print, and where the export
// dialog starts.
#include "platform/report/reportdocument.h"
#include "shared/preview/exportreport.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class TPreviewModel {
public:
    static constexpr int kZoomSchritt = 20;
    static constexpr int kKleinsterZoom = 20;
    static constexpr int kGroessterZoom = 400;

    // The document and where "Drucken" prints it (printer, bin, copies).
    void SetDocument(std::shared_ptr<const report::TRenderedDocument> document, const report::TPrintOptions &druck);
    const report::TRenderedDocument *Document() const { return m_document.get(); }
    std::shared_ptr<const report::TRenderedDocument> SharedDocument() const { return m_document; }

    // Pages are counted from 1; 0 while there is none.
    int Page() const { return m_page; }
    int PageCount() const { return m_document ? m_document->PageCount() : m_pagesSoFar; }
    void FirstPage();
    void LastPage();
    void NextPage();
    void PrevPage();
    void GoToPage(int page);

    // Zoom in percent, 100 at the start, by steps of 20 between 20 and 400.
    int Zoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();

    // Status bar: the page shown and the pages available.
    QString PageText() const;
    QString PagesText() const;
    // The layout's progress (0..100) and the pages laid out so far.
    void SetProgress(int pages, int percent);
    int Progress() const { return m_progress; }

    // "Drucken": the whole document; the options stay as they are.
    report::TPrintOptions PrintAll() const { return m_druck; }
    // "&aktuelle Seite drucken": only the page shown.
    report::TPrintOptions PrintCurrentPage() const;
    // "Druckersetup": the printer and bin chosen.
    void SetPrinter(const QString &printer, const QString &bin);

private:
    std::shared_ptr<const report::TRenderedDocument> m_document;
    report::TPrintOptions m_druck;
    int m_page = 0;
    int m_zoom = 100;
    int m_progress = 0;
    int m_pagesSoFar = 0;
};

// Where the export dialog of the preview starts and what it offers.
struct TExportDialogStart {
    QString filter;          // "PDF-Files (*.pdf)"
    QString endung;          // "pdf"
    QString ordner;          // start folder
    QString datei;           // proposed file name (may be empty)
};
// Kind 0 RTF, 1 PDF, 2 text. A proposal (the result lists' export name)
// gives folder and file name; otherwise the folder of the last export.
TExportDialogStart ExportDialogStart(int kind, const QString &vorgabe, const QString &letzterExport);

// What the export buttons of the preview need from the program.
struct TVorschauExport {
    QString *vorgabe = nullptr;                          // the proposal of the next export
    std::function<QString()> letzterExport;              // "setup.ini" [FILENAMES] LASTEXPORTPATH
    std::function<void(const QString &)> letzterExportSetzen;
    // The save dialog; nullopt when the user cancels.
    std::function<std::optional<QString>(const TExportDialogStart &)> dateiWaehlen;
    TExportUmgebung umgebung;
};
// An export button of the preview (kind 0 RTF, 1 PDF, 2 text): asks for
// the file, remembers the chosen name as the last export, exports, and
// clears the proposal, also when the dialog was cancelled. Returns the file
// written (empty when none).
QString VorschauExportieren(const report::TRenderedDocument &document, int kind, TVorschauExport &v);

} // namespace orvo
