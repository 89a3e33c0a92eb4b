/*
 * Paints, prints and exports the laid-out pages of a report. ReportFont() adjusts design font
 * sizes for the painting device, and PaintItems() draws each render item by kind (text, rich text,
 * shape, image, chart or add-on) in design pixels. Callers such as PageImage() and PdfBytes()
 * first scale the painter from kDesignDpi to the device. DesignItem() builds one placeholder item
 * from an element for the designer. The exports turn the same pages into a PDF made in memory,
 * plain text whose rows and columns are approximated from positions, or RTF with absolutely
 * positioned frames; each file is written through DateiSchreiben after its folder is made.
 */
#include "platform/report/reportdocument.h"

#include "platform/dateischreiber.h"
#include "platform/legacytext.h"
#include "platform/report/reportfit.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace orvo::report {

namespace {
// Designs name the Windows fonts; the metric-compatible Liberation families
// (or DejaVu) stand in for them where the names are not installed.
void InstallFontSubstitutes()
{
    // A function-local static initialiser runs once, even with several threads, so the
    // substitutions are registered on the first font request.
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

QFont ReportFont(const TFontSpec &f, double deviceDpiY)
{
    InstallFontSubstitutes();
    QFont q(f.family);
    // Callers scale the painter by device dpi / kDesignDpi, so the point size is divided by the
    // same factor to cancel it out. For example, 10 pt on a 600 dpi PDF becomes 1.6 pt, which the
    // painter's 6.25 scale brings back to 10 pt on paper. A dpi of zero or less is treated as the
    // design dpi.
    q.setPointSizeF(f.size * kDesignDpi / (deviceDpiY > 0 ? deviceDpiY : kDesignDpi));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

namespace {

// The print engine key under which the CUPS engine takes job options as
// name/value pairs.

Qt::PenStyle PenStyleOf(TPenStyle s)
{
    // Any value outside these cases falls back to a solid line.
    switch (s) {
    case TPenStyle::Solid: return Qt::SolidLine;
    case TPenStyle::Dash: return Qt::DashLine;
    case TPenStyle::Dot: return Qt::DotLine;
    case TPenStyle::DashDot: return Qt::DashDotLine;
    }
    return Qt::SolidLine;
}

int AlignFlags(TAlign a)
{
    switch (a) {
    case TAlign::Left: return Qt::AlignLeft;
    case TAlign::Center: return Qt::AlignHCenter;
    case TAlign::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// Nothing is drawn when no side is set. Flat caps stop each side at the rectangle's corners
// instead of letting it extend by half the pen width.
void PaintFrame(QPainter &p, const QRectF &r, const TFrameSpec &f)
{
    if (!f.Any())
        return;
    QPen pen(f.color, f.width, PenStyleOf(f.style));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    if (f.top) p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right) p.drawLine(r.topRight(), r.bottomRight());
}

void PaintShape(QPainter &p, const TRenderItem &it)
{
    // An invalid pen colour becomes black, a zero pen width draws no outline, and an invalid brush
    // colour leaves the shape unfilled.
    QPen pen(it.penColor.isValid() ? it.penColor : QColor(Qt::black), it.penWidth, PenStyleOf(it.penStyle));
    p.setPen(it.penWidth > 0 ? pen : QPen(Qt::NoPen));
    p.setBrush(it.brushColor.isValid() ? QBrush(it.brushColor) : QBrush(Qt::NoBrush));
    const QRectF r = it.rect;
    // The outline shapes are inset by half the pen width so the stroke stays inside the rectangle;
    // for example, a 100 x 40 rectangle with a 4 px pen draws 96 x 36 starting 2 px in. The single
    // lines use the outer rectangle's centre.
    const double half = it.penWidth / 2;
    const QRectF inner = r.adjusted(half, half, -half, -half);
    switch (it.shape) {
    case TShapeKind::Rectangle: p.drawRect(inner); break;
    case TShapeKind::RoundRect: p.drawRoundedRect(inner, 25, 25, Qt::RelativeSize); break;
    case TShapeKind::Circle: p.drawEllipse(inner); break;
    case TShapeKind::HorLine: p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())); break;
    case TShapeKind::VertLine: p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom())); break;
    case TShapeKind::TopAndBottom:
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        break;
    case TShapeKind::LeftAndRight:
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.drawLine(inner.topRight(), inner.bottomRight());
        break;
    }
    // The brush is reset so that later items on the same painter are not filled.
    p.setBrush(Qt::NoBrush);
}

void PaintImage(QPainter &p, const TRenderItem &it)
{
    if (it.image.isNull())
        return;
    const QRectF r = it.rect;
    // A stretched image fills the rectangle, or with keepAspect fits inside it; for example, a 200
    // x 100 image in 50 x 50 becomes 50 x 25. It is centred or placed top-left depending on the
    // center setting.
    if (it.stretch) {
        QRectF target = r;
        if (it.keepAspect) {
            QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(0, 0), s);
            target.moveCenter(it.center ? r.center() : QPointF(r.left() + s.width() / 2, r.top() + s.height() / 2));
        }
        p.drawImage(target, it.image);
        return;
    }
    // Natural size: the picture's own resolution (96 dpi when it has none).
    const double dpmX = it.image.dotsPerMeterX() > 0 ? it.image.dotsPerMeterX() : kDesignDpi / 0.0254;
    const double dpmY = it.image.dotsPerMeterY() > 0 ? it.image.dotsPerMeterY() : kDesignDpi / 0.0254;
    QSizeF s(it.image.width() * kDesignDpi / (dpmX * 0.0254), it.image.height() * kDesignDpi / (dpmY * 0.0254));
    QRectF target(r.topLeft(), s);
    if (it.center)
        target.moveCenter(r.center());
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.drawImage(target, it.image);
    p.restore();
}

// The text is laid out on the design device, so wrapping follows design metrics. It is laid out at
// the rectangle's width divided by the scale and then scaled back; for example, scale 0.5 on a 200
// px rectangle lays the text 400 px wide and draws it at half size.
void PaintRichText(QPainter &p, const TRenderItem &it)
{
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(DesignDevice());
    doc.setDocumentMargin(0);
    doc.setDefaultFont(ReportFont(it.font, kDesignDpi));
    if (Qt::mightBeRichText(it.text))
        doc.setHtml(it.text);
    else
        doc.setPlainText(it.text);
    const double scale = it.scale > 0 ? it.scale : 1.0;
    doc.setTextWidth(it.rect.width() / scale);
    p.save();
    p.translate(it.rect.topLeft());
    p.scale(scale, scale);
    doc.drawContents(&p, QRectF(0, 0, it.rect.width() / scale, it.rect.height() / scale));
    p.restore();
}

QString EscapeRtf(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\line ");
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
        }
    }
    return out;
}

// mkpath also returns true when the folder already exists.
bool EnsureFolder(const QString &fileName, QString *error)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    if (error)
        *error = QStringLiteral("Exportpfad %1 konnte nicht erstellt werden!").arg(folder);
    return false;
}

// The paper as the device knows it: the portrait size and an orientation
// that together give the laid-out page's width and height.
} // namespace

// For example, a page of 297 x 210 mm becomes a 210 x 297 paper size in landscape orientation. A
// square page stays portrait.
QPageLayout LayoutOf(const TPageSetup &page)
{
    const double w = page.PageWidthMm(), h = page.PageHeightMm();
    const bool landscape = w > h;
    const QSizeF portrait = landscape ? QSizeF(h, w) : QSizeF(w, h);
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}


// An index out of range paints nothing.
void TRenderedDocument::PaintPage(QPainter &p, int index, bool preview) const
{
    if (index < 0 || index >= PageCount())
        return;
    PaintItems(p, pages[static_cast<size_t>(index)].items, preview);
}

void PaintItems(QPainter &p, const std::vector<TRenderItem> &items, bool preview)
{
    // A painter without a device falls back to the design dpi, which leaves font sizes unchanged.
    const double dpiY = p.device() ? p.device()->logicalDpiY() : kDesignDpi;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The font is rebuilt only when an item's spec differs from the one before it, starting from a
    // default spec.
    TFontSpec lastSpec;
    QFont lastFont = ReportFont(lastSpec, dpiY);
    for (const TRenderItem &it : items) {
        switch (it.kind) {
        case TRenderItem::Text: {
            if (it.background.isValid())
                p.fillRect(it.rect, it.background);
            if (!(it.font == lastSpec)) {
                lastSpec = it.font;
                lastFont = ReportFont(it.font, dpiY);
            }
            p.setFont(lastFont);
            p.setPen(it.font.color);
            // Text always aligns to the top of its rectangle. With clip off, it may run beyond the
            // rectangle.
            int flags = AlignFlags(it.alignment) | Qt::AlignTop;
            if (it.wordWrap)
                flags |= Qt::TextWordWrap;
            if (!it.clip)
                flags |= Qt::TextDontClip;
            p.drawText(it.rect, flags, it.text);
            PaintFrame(p, it.rect, it.frame);
            break;
        }
        case TRenderItem::RichText:
            if (it.background.isValid())
                p.fillRect(it.rect, it.background);
            PaintRichText(p, it);
            PaintFrame(p, it.rect, it.frame);
            break;
        case TRenderItem::Shape:
            PaintShape(p, it);
            break;
        case TRenderItem::Image:
            if (it.background.isValid())
                p.fillRect(it.rect, it.background);
            PaintImage(p, it);
            PaintFrame(p, it.rect, it.frame);
            break;
        case TRenderItem::Chart:
            // Without chart data, only the frame is drawn.
            if (it.chart) {
                p.save();
                ZeichneChartSerie(p, it.rect, *it.chart, ChartFontOf(it.font));
                p.restore();
            }
            PaintFrame(p, it.rect, it.frame);
            break;
        case TRenderItem::Addon: {
            // An item without element or data, or whose add-on type is not registered, is skipped
            // entirely, frame included.
            if (!it.element || !it.data)
                break;
            const TReportAddon *addon = FindReportAddon(it.element->addonType);
            if (!addon)
                break;
            TAddonPaintInfo info;
            info.preview = preview;
            // This is the length of the transformed x unit vector, so it includes any rotation as
            // well as the scale; for example, a painter scaled by 6.25 gives 6.25.
            info.deviceScale = std::hypot(p.worldTransform().m11(), p.worldTransform().m12());
            // Save and restore keep the add-on's painter changes from reaching the frame and the
            // later items.
            p.save();
            addon->Paint(p, it.rect, *it.element, *it.data, info);
            p.restore();
            PaintFrame(p, it.rect, it.frame);
            break;
        }
        }
    }
}

TRenderItem DesignItem(const TReport &report, const TReportElement &e)
{
    TRenderItem it;
    it.rect = QRectF(e.left, e.top, e.width, e.height);
    // The element's font applies only when it has one of its own; otherwise the report's font is
    // used.
    it.font = e.fontSet ? e.font : report.font;
    it.alignment = e.alignment;
    it.wordWrap = e.wordWrap;
    it.background = e.background;
    it.frame = e.frame;
    it.elementName = e.name;
    it.kind = TRenderItem::Text;
    switch (e.kind) {
    case TElementKind::Label:
    case TElementKind::Memo:
        it.text = e.text;
        break;
    case TElementKind::DataField:
    case TElementKind::DbRichText:
        // Shows a placeholder such as "[field]", or "[dataset.field]" when a dataset is named.
        it.text = QStringLiteral("[%1]").arg(e.dataset.isEmpty() ? e.field : e.dataset + QLatin1Char('.') + e.field);
        break;
    case TElementKind::Expression:
        it.text = e.expression;
        break;
    case TElementKind::SystemField:
        it.text = e.text + QLatin1Char('#');
        break;
    case TElementKind::RichText:
        it.kind = TRenderItem::RichText;
        it.text = e.text;
        break;
    case TElementKind::Shape:
        it.kind = TRenderItem::Shape;
        it.shape = e.shape;
        it.penWidth = e.penWidth;
        it.penColor = e.penColor;
        it.penStyle = e.penStyle;
        it.brushColor = e.brushColor;
        break;
    case TElementKind::Image:
        it.kind = TRenderItem::Image;
        // Image data that cannot be decoded gives a null image, for which PaintImage() draws
        // nothing.
        it.image = QImage::fromData(e.imageData);
        it.stretch = e.stretch;
        it.center = e.center;
        it.keepAspect = e.keepAspect;
        break;
    case TElementKind::DbImage:
        it.text = QStringLiteral("[%1]").arg(e.field);
        break;
    case TElementKind::Chart: {
        // The designer has no data: a few sample values show the look.
        it.kind = TRenderItem::Chart;
        auto serie = std::make_shared<TChartSerie>(ChartSerieOf(e));
        serie->werte = {4.0, 7.0, 5.0, 8.0, 6.0};
        it.chart = std::move(serie);
        break;
    }
    case TElementKind::Addon:
        it.kind = TRenderItem::Addon;
        // The item gets its own copy of the element, so later edits to the design do not change
        // it.
        it.element = std::make_shared<TReportElement>(e);
        auto data = std::make_shared<TAddonData>();
        data->design = true;
        it.data = std::move(data);
        break;
    }
    return it;
}

TChartSerie ChartSerieOf(const TReportElement &e)
{
    TChartSerie serie;
    serie.linie = e.chartKind == TChartKind::Line;
    serie.titel = e.chartTitle;
    serie.xTitel = e.chartXCaption;
    serie.yTitel = e.chartYCaption;
    serie.farbe = e.chartColor.isValid() ? e.chartColor : QColor(Qt::red);
    return serie;
}

TChartSchrift ChartFontOf(const TFontSpec &font)
{
    InstallFontSubstitutes();
    TChartSchrift s;
    s.familie = font.family;
    // The size is in design pixels: points times 96 / 72, so 10 pt becomes about 13.3 px.
    s.groesse = font.size * kDesignDpi / 72.0;
    s.titelFett = font.bold;
    s.titelKursiv = font.italic;
    return s;
}

QImage TRenderedDocument::PageImage(int index, double dpi) const
{
    // The image size comes from the page size in millimetres; for example, 210 mm at 150 dpi gives
    // 1240 px. Each side is at least 1 px.
    const int w = std::max(1, qRound(page.PageWidthMm() / 25.4 * dpi));
    const int h = std::max(1, qRound(page.PageHeightMm() / 25.4 * dpi));
    QImage img(w, h, QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    // The painter maps design pixels onto image pixels, and the page is painted as a preview.
    p.scale(dpi / kDesignDpi, dpi / kDesignDpi);
    PaintPage(p, index, true);
    return img;
}

std::vector<QPicture> TRenderedDocument::PagePictures() const
{
    std::vector<QPicture> out;
    out.reserve(pages.size());
    for (int i = 0; i < PageCount(); ++i) {
        QPicture pic;
        // The picture stays in design pixels, with its bounds set to the page size rounded up.
        pic.setBoundingRect(QRect(0, 0, qCeil(PageWidthPx()), qCeil(PageHeightPx())));
        QPainter p(&pic);
        PaintPage(p, i, true);
        p.end();
        out.push_back(std::move(pic));
    }
    return out;
}

QByteArray TRenderedDocument::PdfBytes(const QString &creator) const
{
    // The resolution is fixed at 600 dpi, so each page is painted with a scale of 600 /
    // kDesignDpi.
    constexpr int kResolution = 600;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(LayoutOf(page));
        writer.setTitle(title);
        if (!creator.isEmpty())
            writer.setCreator(creator);
        QPainter p;
        if (!p.begin(&writer))
            return {};
        for (int i = 0; i < PageCount(); ++i) {
            // A page break comes between pages, never before the first one.
            if (i > 0)
                writer.newPage();
            p.save();
            p.scale(kResolution / kDesignDpi, kResolution / kDesignDpi);
            PaintPage(p, i, false);
            p.restore();
        }
        if (!p.end())
            return {};
    }
    buffer.close();
    return bytes;
}

bool TRenderedDocument::WritePdf(const QString &fileName, QString *error, const QString &creator) const
{
    if (!EnsureFolder(fileName, error))
        return false;
    // The PDF is made in memory first: QPdfWriter on a file reports no
    // failed write, so a full disk would leave a cut file behind.
    const QByteArray bytes = PdfBytes(creator);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Das PDF für die Datei \"%1\" kann nicht erzeugt werden. Eine vorhandene Datei "
                                    "dieses Namens bleibt unverändert. Exportieren Sie erneut.")
                         .arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    return DateiSchreiben(fileName, bytes, error);
}

QStringList TRenderedDocument::TextLines() const
{
    constexpr double kCharWidth = kDesignDpi / 10.0;   // 10 characters per inch
    constexpr double kRowTolerance = 10.0;             // texts closer than this share a row
    struct Fragment {
        double top, left, right;
        TAlign align;
        QString text;
    };
    // The left margin is subtracted so that column 0 of the text starts at the margin.
    const double margin = MmToPx(page.leftMargin);
    QStringList out;
    for (int pi = 0; pi < PageCount(); ++pi) {
        // Pages are separated by a line holding a form feed.
        if (pi > 0)
            out.append(QStringLiteral("\f"));
        std::vector<Fragment> frags;
        for (const TRenderItem &it : pages[static_cast<size_t>(pi)].items) {
            QString text;
            if (it.kind == TRenderItem::Text)
                text = it.text;
            else if (it.kind == TRenderItem::RichText)
                text = Qt::mightBeRichText(it.text) ? [&] { QTextDocument d; d.setHtml(it.text); return d.toPlainText(); }() : it.text;
            else if (it.kind == TRenderItem::Addon && it.element && it.data) {
                if (const TReportAddon *addon = FindReportAddon(it.element->addonType))
                    text = addon->ExportText(*it.element, *it.data);
            }
            // Items with blank text, and shapes, images and charts, add nothing to the text.
            if (text.trimmed().isEmpty())
                continue;
            const QStringList lines = text.split(QLatin1Char('\n'));
            // Each line of a multi-line item gets its own top, at the font size in pixels times
            // 1.15; for example, 10 pt gives about 15.3 px per line.
            const double lineHeight = it.font.size * kDesignDpi / 72.0 * 1.15;
            for (int k = 0; k < lines.size(); ++k) {
                if (lines.at(k).trimmed().isEmpty())
                    continue;
                frags.push_back({it.rect.top() + k * lineHeight, it.rect.left() - margin, it.rect.right() - margin,
                                 it.alignment, lines.at(k)});
            }
        }
        // The stable sort keeps painting order among fragments with equal tops.
        std::stable_sort(frags.begin(), frags.end(), [](const Fragment &a, const Fragment &b) { return a.top < b.top; });
        size_t i = 0;
        while (i < frags.size()) {
            const double rowTop = frags[i].top;
            size_t j = i;
            // A row takes every fragment less than the tolerance below its first fragment, not
            // below its neighbour; for example, tops 100, 105 and 109.9 share a row, while 110
            // starts a new one.
            while (j < frags.size() && frags[j].top - rowTop < kRowTolerance)
                ++j;
            std::vector<std::pair<int, QString>> placed;
            for (size_t k = i; k < j; ++k) {
                const Fragment &f = frags[k];
                const int len = static_cast<int>(f.text.size());
                int start = 0;
                // Columns are 9.6 px wide at 96 dpi. Left text starts at its left edge, right text
                // ends at its right edge, and centred text is centred; for example, "104,5" with
                // its right edge 192 px from the margin starts at 20 - 5 = 15. Negative starts are
                // clamped to column 0.
                switch (f.align) {
                case TAlign::Left: start = qRound(f.left / kCharWidth); break;
                case TAlign::Right: start = qRound(f.right / kCharWidth) - len; break;
                case TAlign::Center: start = qRound((f.left + f.right) / 2 / kCharWidth - len / 2.0); break;
                }
                placed.emplace_back(std::max(0, start), f.text);
            }
            std::stable_sort(placed.begin(), placed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            QString line;
            for (const auto &[start, text] : placed) {
                int at = start;
                // A text that would overlap or touch the one before it keeps
                // a blank between them ("SV Edelweiß 104,5", not glued).
                if (!line.isEmpty() && (at < line.size() || (at == line.size() && !line.back().isSpace())))
                    at = static_cast<int>(line.size()) + 1;
                // Spaces pad the line up to the fragment's column.
                line += QString(at - line.size(), QLatin1Char(' '));
                line += text;
            }
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out.append(line);
            i = j;
        }
    }
    return out;
}

bool TRenderedDocument::WriteText(const QString &fileName, QString *error) const
{
    if (!EnsureFolder(fileName, error))
        return false;
    QByteArray bytes;
    for (const QString &line : TextLines()) {
        // Each line is encoded as Windows-1252 and ends with CR LF.
        bytes += ToWindows1252(line);
        bytes += "\r\n";
    }
    return DateiSchreiben(fileName, bytes, error);
}

QByteArray TRenderedDocument::RtfBytes() const
{
    // One design pixel is 1440 / 96 = 15 twips.
    constexpr double kTwips = 1440.0 / kDesignDpi;
    QStringList fonts;
    QList<QRgb> colors;
    // The font table is filled in the order families are first met, and the index is used as \fN.
    auto fontIndex = [&](const QString &family) {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts.append(family);
            i = fonts.size() - 1;
        }
        return static_cast<int>(i);
    };
    auto colorIndex = [&](const QColor &c) {
        qsizetype i = colors.indexOf(c.rgb());
        if (i < 0) {
            colors.append(c.rgb());
            i = colors.size() - 1;
        }
        return static_cast<int>(i) + 1;   // 0 is the automatic colour
    };
    QString body;
    for (int pi = 0; pi < PageCount(); ++pi) {
        if (pi > 0)
            body += QLatin1String("\\page\n");
        std::vector<const TRenderItem *> items;
        // Only text and rich text with visible content are exported.
        for (const TRenderItem &it : pages[static_cast<size_t>(pi)].items)
            if ((it.kind == TRenderItem::Text || it.kind == TRenderItem::RichText) && !it.text.trimmed().isEmpty())
                items.push_back(&it);
        // Items are sorted by top, then by left.
        std::stable_sort(items.begin(), items.end(), [](const TRenderItem *a, const TRenderItem *b) {
            return a->rect.top() < b->rect.top() || (a->rect.top() == b->rect.top() && a->rect.left() < b->rect.left());
        });
        for (const TRenderItem *it : items) {
            QString text = it->text;
            if (it->kind == TRenderItem::RichText && Qt::mightBeRichText(text)) {
                QTextDocument d;
                d.setHtml(text);
                text = d.toPlainText();
            }
            const char *align = it->alignment == TAlign::Right ? "\\qr" : it->alignment == TAlign::Center ? "\\qc" : "\\ql";
            // Each item becomes a frame placed relative to the page, with exact width and height
            // (the negative \absh) and a minimum of 1 twip. The font size is in half-points, so 10
            // pt gives \fs20.
            body += QStringLiteral("{\\pard\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4%5\\f%6\\fs%7%8%9%10\\cf%11 %12\\par}\n")
                        .arg(qRound(it->rect.left() * kTwips))
                        .arg(qRound(it->rect.top() * kTwips))
                        .arg(std::max(1, qRound(it->rect.width() * kTwips)))
                        .arg(std::max(1, qRound(it->rect.height() * kTwips)))
                        .arg(QLatin1String(align))
                        .arg(fontIndex(it->font.family))
                        .arg(qRound(it->font.size * 2))
                        .arg(it->font.bold ? QStringLiteral("\\b") : QString())
                        .arg(it->font.italic ? QStringLiteral("\\i") : QString())
                        .arg(it->font.underline ? QStringLiteral("\\ul") : QString())
                        .arg(colorIndex(it->font.color))
                        .arg(EscapeRtf(text));
        }
    }
    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl");
    // Arial is added when no text was found, so the table is never empty and \deff0 names a font.
    if (fonts.isEmpty())
        fonts.append(QStringLiteral("Arial"));
    for (int i = 0; i < fonts.size(); ++i)
        head += QStringLiteral("{\\f%1\\fswiss %2;}").arg(i).arg(EscapeRtf(fonts.at(i)));
    head += QLatin1String("}\n{\\colortbl;");
    for (QRgb c : colors)
        head += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
    head += QLatin1String("}\n");
    head += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0%3\n")
                .arg(qRound(PageWidthPx() * kTwips))
                .arg(qRound(PageHeightPx() * kTwips))
                .arg(page.landscape ? QStringLiteral("\\landscape") : QString());
    // Every text passed through EscapeRtf(), which leaves only ASCII, so the Latin-1 conversion
    // loses nothing.
    return (head + body + QLatin1String("}\n")).toLatin1();
}

bool TRenderedDocument::WriteRtf(const QString &fileName, QString *error) const
{
    if (!EnsureFolder(fileName, error))
        return false;
    const QByteArray bytes = RtfBytes();
    return DateiSchreiben(fileName, bytes, error);
}

} // namespace orvo::report
