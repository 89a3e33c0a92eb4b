#pragma once
// Holding texts to their elements. A text longer than its element is fitted:
// first a smaller font, down to MinimumTextSize(), and when that is not
// enough it is cut at a word with "…". Only what is shown is kept, so the
// PDF, text and RTF exports hold no hidden rest. An auto-size element grows
// with its text, but only up to the next element's text on the same band
// row (or the band's edge); there it is fitted like any other text.
//
// Widths are design pixels (1/96 inch), font sizes points, measured with
// the report fonts (ReportFont) at the design resolution.
#include "platform/report/reportdocument.h"
#include "platform/report/reportmodel.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPaintDevice;

namespace orvo::report {

// A paint device of the design resolution, on which texts are measured and
// rich text is laid out.
QPaintDevice *DesignDevice();

// The smallest size a text is shrunk to: 70 % of its design size, but not
// below 6 pt (a font of 6 pt or less keeps its size).
double MinimumTextSize(double designSize);

inline const QString kAuslassung = QStringLiteral("\u2026");   // "…"

// The width of a text in a font (the widest line of a text with line breaks).
double TextWidth(const TFontSpec &font, const QString &text);
// The height a text takes, its lines broken at '\n' only.
double TextHeight(const TFontSpec &font, const QString &text);

struct TFittedText {
    QString text;        // what is shown; wrapped lines are joined by '\n'
    double size = 0;     // font size in points
    double width = 0;    // the widest shown line
    double height = 0;   // the shown lines
    bool shrunk = false;
    bool cut = false;
};

// A text (its lines broken at '\n' only) into `width`.
TFittedText FitLine(const TFontSpec &font, const QString &text, double width);
// A text word-wrapped into `width`; its lines into `height`, or as many lines
// as it takes when `height` is negative.
TFittedText FitWrapped(const TFontSpec &font, const QString &text, double width, double height);
// The longest start of `text` that fits `width` with "…" after it, cut
// after a blank or a hyphen (inside a word only when not even the first word
// fits); the text itself when it fits.
QString CutAtWord(const TFontSpec &font, const QString &text, double width);

// A text element of a band as the layout holds it: `item` has the element's
// box as its rect (band coordinates), its font and its text.
struct TTextPlace {
    TRenderItem *item = nullptr;
    bool autoSize = false;     // grows with its text (one line)
    bool wrap = false;         // word wrap within the box
    bool freeHeight = false;   // wrapped lines take the height they need
    bool later = false;        // the text is known only later (page number, page count)
    // Set by HoldBandTexts: how far the text may reach.
    double roomLeft = 0, roomRight = 0;
};

// Fits the texts of one band: fixed elements into their boxes; auto-size
// elements from their anchor (left edge, right edge or centre, as they are
// aligned) up to the nearest text of another element or other non-shape
// element whose rows overlap theirs, within [bandLeft, bandRight]. Texts
// marked `later` get their room only (FitIntoRoom once the text is known).
// `others` are the rects of elements that are not texts but stand in the way
// (pictures, charts, add-ons, rich text).
void HoldBandTexts(std::vector<TTextPlace> &texts, const std::vector<QRectF> &others, double bandLeft, double bandRight);
// Fits one text into the room HoldBandTexts gave it (rect, font size, text);
// returns the width of the text as shown (-1 for a text in a fixed element
// that surely fits without being measured).
double FitIntoRoom(TTextPlace &place);

// Rich text (HTML or plain) into its rect: a smaller scale down to the
// minimum, then only the lines that fit, the last one ending with "…".
// Sets item.text (the shown part) and item.scale.
void FitRichText(TRenderItem &item);
// The height rich text takes at the width of its rect.
double RichTextHeight(const TRenderItem &item);

// The elements of a band as the designer shows them (band coordinates): each
// as DesignItem gives it, the texts held to their elements by the rules
// above, so that an auto-size label is drawn as wide as it prints.
std::vector<TRenderItem> DesignBandItems(const TReport &report, const TReportBand &band);

} // namespace orvo::report
