#pragma once
// A laid-out report: its pages as lists of positioned items. The same pages
// are painted on screen (preview), on a printer and into PDF, and written as
// text or RTF.
//
// Item positions are design pixels (1/96 inch) from the top left corner of
// the paper.
#include "platform/report/chartmaler.h"
#include "platform/report/reportaddon.h"
#include "platform/report/reportmodel.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPicture>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;

namespace orvo::report {

struct TRenderItem {
    enum Kind { Text, RichText, Shape, Image, Addon, Chart };
    Kind kind = Text;
    QRectF rect;
    QString text;                 // Text: the text; RichText: HTML
    TFontSpec font;
    TAlign alignment = TAlign::Left;
    bool wordWrap = false;
    bool clip = true;             // fixed-size fields cut their text at the border
    double scale = 1.0;           // RichText: drawn smaller by this factor to fit its rect
    QColor background;
    TFrameSpec frame;
    // Shapes
    TShapeKind shape = TShapeKind::Rectangle;
    double penWidth = 1;
    QColor penColor;
    TPenStyle penStyle = TPenStyle::Solid;
    QColor brushColor;
    // Images
    QImage image;
    bool stretch = false, center = false, keepAspect = true;
    // Charts: the series with its values; the texts in `font`
    std::shared_ptr<const TChartSerie> chart;
    // Add-ons
    std::shared_ptr<const TReportElement> element;
    std::shared_ptr<const TAddonData> data;
    QString elementName;
};

struct TRenderedPage {
    std::vector<TRenderItem> items;
};

// The font of a spec for a device of the given resolution, when the
// painter's coordinates are design pixels. Designs name the Windows fonts;
// the metric-compatible Liberation families stand in for them.
QFont ReportFont(const TFontSpec &font, double deviceDpiY);

// Paints items whose positions are design pixels of the painter (also used
// by the designer for its own view of the elements).
void PaintItems(QPainter &painter, const std::vector<TRenderItem> &items, bool preview);

// An element as the designer shows it, at its place in the band: labels
// and memos with their text, data fields as "[Dataset.Field]", calculated
// fields with their expression, system fields with their prefix and "#",
// charts with a few sample values.
TRenderItem DesignItem(const TReport &report, const TReportElement &element);

// A chart element's series without values (title, captions, kind, colour).
TChartSerie ChartSerieOf(const TReportElement &element);
// The text of a chart in design pixels, from the element's font.
TChartSchrift ChartFontOf(const TFontSpec &font);

// The page layout of a page setup (paper, orientation, margins).
QPageLayout LayoutOf(const TPageSetup &page);

// Where and how a document goes to a printer (printing itself is done by
// the windows side, report/fenster/reportdrucker.h).
struct TPrintOptions {
    QString printerName;          // empty: the default printer
    int copies = 1;
    int fromPage = 0, toPage = 0; // 1-based; 0 = all
    QString paperBin;             // CUPS input slot name; empty: the printer's default
    bool duplex = false;
    QString documentName;
};

class TRenderedDocument {
public:
    TPageSetup page;
    QString title;
    std::vector<TRenderedPage> pages;

    int PageCount() const { return static_cast<int>(pages.size()); }
    double PageWidthPx() const { return MmToPx(page.PageWidthMm()); }
    double PageHeightPx() const { return MmToPx(page.PageHeightMm()); }

    // Paints one page (0-based). The painter's coordinates are design
    // pixels from the paper's top left corner; `preview` tells add-ons
    // whether they draw on screen.
    void PaintPage(QPainter &painter, int index, bool preview) const;

    // One page as an image with a white background at the resolution given.
    QImage PageImage(int index, double dpi) const;
    // Every page as a recorded picture (design pixels) for the preview.
    std::vector<QPicture> PagePictures() const;

    // The document as a PDF, made in memory; empty when it cannot be made.
    QByteArray PdfBytes(const QString &creator = {}) const;
    // The three exports write through the platform's writer (complete or
    // not at all; a former file stays on failure); false with the writer's
    // German message (file, cause, what to do).
    bool WritePdf(const QString &fileName, QString *error, const QString &creator = {}) const;

    // The rendered lines: each page's texts on a grid of 10 characters per
    // inch, one line per row of texts, pages separated by a form feed line.
    QStringList TextLines() const;
    // Text file: the lines in Windows-1252 with CR LF.
    bool WriteText(const QString &fileName, QString *error) const;
    // RTF with every text in a positioned frame, one RTF page per page.
    QByteArray RtfBytes() const;
    bool WriteRtf(const QString &fileName, QString *error) const;
};

} // namespace orvo::report
