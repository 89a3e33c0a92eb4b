/*
 * Fits report texts into their design boxes as they will be painted, measuring with fonts and
 * layouts on one shared image at the design resolution. Single lines shrink in steps of 0.1 down
 * to MinimumTextSize and are then cut at a word with "…"; wrapped texts and rich text shrink
 * likewise and then drop their last lines. Measured fonts and single-line results are cached per
 * thread, so values repeated down a list are measured once. HoldBandTexts works out the room each
 * auto-size text of a band may take beside its neighbours before FitIntoRoom fits it, and
 * DesignBandItems applies this to a band's elements for the designer.
 */
#include "platform/report/reportfit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvo::report {

// All measuring uses this image, so metrics and layouts come out in design pixels: its resolution
// is kDesignDpi turned from dots per inch into dots per metre (1 inch = 0.0254 m), built once on
// first use.
QPaintDevice *DesignDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(kDesignDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kDesignDpi / 0.0254));
        return img;
    }();
    return &image;
}

namespace {

// Slack for every width and height comparison, so a text measured a hair wider than its box still
// counts as fitting.
constexpr double kTolerance = 0.01;   // design pixels

// Fonts measured so far (their colour does not matter), the last used first.
struct Measured {
    QString family;
    double size;
    bool bold, italic, underline, strikeOut;
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    double widest = -1;   // the widest character of Latin-1 and "€", once needed
    // Texts fitted in this font, by width in hundredths of a pixel: a list
    // fits the same club or number into the same column on many rows.
    QHash<QPair<QString, qint64>, TFittedText> fitted;
};

// Finds the entry whose size, style flags and family equal the spec exactly in a per-thread list
// of at most 48. A hit is swapped to the front; a miss builds font and metrics, drops the last
// entry when the list is full and inserts the new one first. The returned reference stays valid
// until a later call drops that entry.
Measured &MeasuredFont(const TFontSpec &f)
{
    thread_local std::vector<std::unique_ptr<Measured>> cache;
    for (size_t i = 0; i < cache.size(); ++i) {
        Measured &m = *cache[i];
        if (m.size == f.size && m.bold == f.bold && m.italic == f.italic && m.underline == f.underline &&
            m.strikeOut == f.strikeOut && m.family == f.family) {
            // A swap, not a rotation: the former first entry moves to slot i, so the order is only
            // roughly by recency.
            if (i > 0)
                std::swap(cache[i], cache[0]);
            return *cache[0];
        }
    }
    auto m = std::make_unique<Measured>();
    m->family = f.family;
    m->size = f.size;
    m->bold = f.bold;
    m->italic = f.italic;
    m->underline = f.underline;
    m->strikeOut = f.strikeOut;
    m->font = ReportFont(f, kDesignDpi);
    m->metrics = std::make_unique<QFontMetricsF>(m->font, DesignDevice());
    if (cache.size() >= 48)
        cache.pop_back();
    cache.insert(cache.begin(), std::move(m));
    return *cache[0];
}

double LineWidth(const QFontMetricsF &fm, const QString &line)
{
    return fm.horizontalAdvance(line);
}

// Whether a one-line text surely fits a width without measuring it: no
// wider than its characters at the font's widest one (texts of Latin-1
// characters and "€" only). Most texts of a list are far from their
// element's edge; only the others are measured.
bool SurelyFits(Measured &m, const QString &text, double width)
{
    // Texts over 200 characters and texts with any character beyond Latin-1 other than "€" are
    // always measured.
    if (text.size() > 200)
        return false;
    for (const QChar c : text)
        if (c.unicode() > 0xFF && c.unicode() != 0x20AC)
            return false;
    // The widest advance is found once per font over "€" and the printable Latin-1 characters
    // (0x20–0x7E, 0xA0–0xFF), with 2 % margin. Example: a widest advance of 8 gives 8.16, so a
    // 10-character text (81.6) surely fits 90 and is not measured.
    if (m.widest < 0) {
        double w = m.metrics->horizontalAdvance(QChar(0x20AC));
        for (ushort u = 0x20; u <= 0xFF; ++u)
            if (u < 0x7F || u >= 0xA0)
                w = std::max(w, m.metrics->horizontalAdvance(QChar(u)));
        m.widest = w * 1.02;
    }
    return text.size() * m.widest <= width;
}

double LinesWidth(const QFontMetricsF &fm, const QString &text)
{
    if (!text.contains(QLatin1Char('\n')))
        return LineWidth(fm, text);
    double w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = std::max(w, LineWidth(fm, line));
    return w;
}

TFontSpec Sized(TFontSpec f, double size)
{
    f.size = size;
    return f;
}

// What stays before "…": no blanks and no separating punctuation at the end.
QString Trimmed(QString s)
{
    while (!s.isEmpty() && (s.back().isSpace() || s.back() == QLatin1Char(',') || s.back() == QLatin1Char(';') ||
                            s.back() == QLatin1Char(':')))
        s.chop(1);
    return s;
}

// Returns the line unchanged when it fits, an empty string when not even "…" fits, else a start of
// the line and "…", cut after a blank or hyphen where possible, else inside a word, else "…"
// alone. Example: "Hello world foo" with room for 12 characters before "…" gives "Hello world…".
QString CutLine(const QFontMetricsF &fm, const QString &line, double width)
{
    if (LineWidth(fm, line) <= width + kTolerance)
        return line;
    const double ellipsis = LineWidth(fm, kAuslassung);
    if (ellipsis > width + kTolerance)
        return QString();
    auto fits = [&](const QString &start) { return LineWidth(fm, start + kAuslassung) <= width + kTolerance; };
    // The longest start that fits before "…" (the widths grow with the start).
    qsizetype lo = 0, hi = line.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (LineWidth(fm, line.left(mid)) + ellipsis <= width + kTolerance)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Cut there after a blank or a hyphen, the longest such start first.
    for (qsizetype i = std::min(lo, line.size() - 1); i > 0; --i) {
        const QChar c = line.at(i);
        QString start;
        // A blank at i is dropped together with separators before it; a hyphen at i is kept, so it
        // must lie before lo to stay within the lengths found to fit.
        if (c.isSpace())
            start = Trimmed(line.left(i));
        else if (c == QLatin1Char('-') && i < lo)
            start = line.left(i + 1);
        else
            continue;
        // The joined text is measured as a whole rather than trusting the sum of the two widths
        // found by the search.
        if (!start.isEmpty() && fits(start))
            return start + kAuslassung;
    }
    // Not even the first word fits: inside it.
    for (qsizetype k = lo; k > 0; --k) {
        const QString start = Trimmed(line.left(k));
        if (!start.isEmpty() && fits(start))
            return start + kAuslassung;
    }
    // Reached when no non-blank start fits beside "…"; "…" alone was checked to fit above.
    return kAuslassung;
}

// The text broken into lines of at most `width` as the painter breaks it
// (at word boundaries, inside a word only when it is longer than a line).
QStringList WrapLines(const Measured &m, const QString &text, double width)
{
    QStringList out;
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        if (para.isEmpty()) {
            out.append(QString());
            continue;
        }
        QTextLayout layout(para, m.font, DesignDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(1.0, width));
            QString part = para.mid(line.textStart(), line.textLength());
            // Blanks at the break are dropped so they do not widen the line's measured width.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
            out.append(part);
        }
        layout.endLayout();
    }
    return out;
}

double LinesHeight(const QFontMetricsF &fm, const QStringList &lines)
{
    if (lines.isEmpty())
        return 0;
    // The lines' height as drawn together, in a rectangle too large to break them again; an empty
    // list is 0.
    return fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n'))).height();
}

// Fits at a size: the wrapped lines and whether they fit the height.
struct Wrapped {
    QStringList lines;
    double width = 0, height = 0;
};

Wrapped WrapAt(const TFontSpec &font, const QString &text, double width)
{
    // Nothing below calls MeasuredFont again, so this reference stays valid throughout.
    const Measured &m = MeasuredFont(font);
    Wrapped w;
    w.lines = WrapLines(m, text, width);
    for (const QString &l : w.lines)
        w.width = std::max(w.width, LineWidth(*m.metrics, l));
    w.height = LinesHeight(*m.metrics, w.lines);
    return w;
}

} // namespace

// 70 % of the design size, at least 6, never above the design size: 10 gives 7, 8 gives 6, 5 stays
// 5.
double MinimumTextSize(double designSize)
{
    return std::min(designSize, std::max(6.0, designSize * 0.7));
}

double TextWidth(const TFontSpec &font, const QString &text)
{
    return LinesWidth(*MeasuredFont(font).metrics, text);
}

double TextHeight(const TFontSpec &font, const QString &text)
{
    return LinesHeight(*MeasuredFont(font).metrics, text.split(QLatin1Char('\n')));
}

QString CutAtWord(const TFontSpec &font, const QString &text, double width)
{
    return CutLine(*MeasuredFont(font).metrics, text, width);
}

namespace {
TFittedText FitLineMeasured(const TFontSpec &font, const QString &text, double width);
}

// Results are cached in the font's entry by text and width in hundredths, so widths 120.004 and
// 119.996 share key 12000; the table is emptied once it holds 4096 entries.
TFittedText FitLine(const TFontSpec &font, const QString &text, double width)
{
    Measured &m = MeasuredFont(font);
    const QPair<QString, qint64> key(text, static_cast<qint64>(std::llround(width * 100)));
    const auto it = m.fitted.constFind(key);
    if (it != m.fitted.constEnd())
        return *it;
    TFittedText r = FitLineMeasured(font, text, width);
    // FitLineMeasured looks up other sizes, which can drop this font's entry from the 48-font list
    // and free it, so the entry is looked up again instead of using m.
    Measured &again = MeasuredFont(font);   // the cache of fonts may have moved on
    if (again.fitted.size() >= 4096)
        again.fitted.clear();
    again.fitted.insert(key, r);
    return r;
}

namespace {

// Tries the design size, then smaller sizes, then cutting; the width returned is always measured
// at the size returned.
TFittedText FitLineMeasured(const TFontSpec &font, const QString &text, double width)
{
    TFittedText r;
    r.text = text;
    r.size = font.size;
    r.width = TextWidth(font, text);
    if (r.width <= width + kTolerance)
        return r;
    // A smaller font: the width goes with the size; measured again at the size chosen.
    const double minimum = MinimumTextSize(font.size);
    // The first guess scales the size by the ratio of widths, rounded down to a tenth: size 10,
    // 150 wide in 120, gives 8.0. Each failure steps 0.1 lower, rounded to tenths so repeated
    // subtraction does not drift; a guess under the minimum goes straight to cutting.
    double size = std::floor(font.size * width / r.width * 10.0) / 10.0;
    while (size >= minimum - 1e-9) {
        const double w = TextWidth(Sized(font, size), text);
        if (w <= width + kTolerance) {
            r.size = size;
            r.width = w;
            r.shrunk = true;
            return r;
        }
        size = std::floor((size - 0.1) * 10.0 + 0.5) / 10.0;
    }
    // At the smallest size, cut at a word.
    const TFontSpec small = Sized(font, minimum);
    const QFontMetricsF &fm = *MeasuredFont(small).metrics;
    // Each line is cut on its own, so the text's line breaks stay; shrunk stays false when the
    // design size is at or under the minimum.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = CutLine(fm, line, width);
    r.text = lines.join(QLatin1Char('\n'));
    r.size = minimum;
    r.width = LinesWidth(fm, r.text);
    r.shrunk = minimum < font.size;
    r.cut = true;
    return r;
}

} // namespace

// A negative height means no limit: the text is wrapped at its design size and never shrunk.
// Otherwise the largest size whose lines fit is searched, and when even the minimum is too tall
// the lines are cut. take copies a result into r and returns it.
TFittedText FitWrapped(const TFontSpec &font, const QString &text, double width, double height)
{
    TFittedText r;
    r.size = font.size;
    Wrapped w = WrapAt(font, text, width);
    auto take = [&](const Wrapped &x, double size) {
        r.text = x.lines.join(QLatin1Char('\n'));
        r.width = x.width;
        r.height = x.height;
        r.size = size;
        r.shrunk = size < font.size;
        return r;
    };
    if (height < 0 || w.height <= height + kTolerance)
        return take(w, font.size);
    const double minimum = MinimumTextSize(font.size);
    Wrapped smallest = WrapAt(Sized(font, minimum), text, width);
    if (smallest.height <= height + kTolerance) {
        // The largest size (in tenths of a point) whose lines fit.
        int lo = static_cast<int>(std::ceil(minimum * 10 - 1e-9));
        // Tenths from the minimum up to one below the design size, which already failed: size 10
        // with minimum 7 searches 70..99. The search assumes the height never grows as the size
        // falls; best starts at the minimum, known to fit.
        int hi = static_cast<int>(std::floor(font.size * 10 + 1e-9)) - 1;
        Wrapped best = smallest;
        double bestSize = minimum;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            Wrapped x = WrapAt(Sized(font, mid / 10.0), text, width);
            if (x.height <= height + kTolerance) {
                best = std::move(x);
                bestSize = mid / 10.0;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return take(best, bestSize);
    }
    // At the smallest size: the lines that fit (at least one), the last one
    // ending with "…" where the text goes on.
    const TFontSpec small = Sized(font, minimum);
    const Measured &m = MeasuredFont(small);
    // Lines are dropped from the end until the rest fits, but one line always stays even when it
    // alone is taller than the height.
    qsizetype keep = smallest.lines.size();
    while (keep > 1 && LinesHeight(*m.metrics, smallest.lines.mid(0, keep)) > height + kTolerance)
        --keep;
    QStringList lines = smallest.lines.mid(0, keep);
    if (keep < smallest.lines.size()) {
        // The last kept line and all dropped lines are joined with blanks and cut to one line, so
        // its "…" shows that the text goes on.
        const QString rest = QStringList(smallest.lines.mid(keep - 1)).join(QLatin1Char(' '));
        QString last = CutLine(*m.metrics, rest, width);
        if (last == rest)   // cannot happen: the rest is longer than a line
            last = CutLine(*m.metrics, rest + QLatin1Char(' ') + kAuslassung, width);
        lines.last() = last;
    }
    Wrapped cut;
    cut.lines = lines;
    for (const QString &l : lines)
        cut.width = std::max(cut.width, LineWidth(*m.metrics, l));
    cut.height = LinesHeight(*m.metrics, lines);
    // take fills r; cut is set on r afterwards, so r is returned rather than take's copy.
    take(cut, minimum);
    r.cut = true;
    return r;
}

// ---------------------------------------------------------------- a band's texts

namespace {

// Rows overlap only by more than half a pixel on each side: boxes 0–10 and 9.6–20 do not, and
// boxes sharing an edge never do.
bool RowsOverlap(const QRectF &a, const QRectF &b)
{
    return a.top() < b.bottom() - 0.5 && a.bottom() > b.top() + 0.5;
}

// Where a text stands within a width from its anchor.
QRectF Anchored(const QRectF &box, TAlign align, double w)
{
    switch (align) {
    case TAlign::Left: return QRectF(box.left(), box.top(), w, box.height());
    case TAlign::Right: return QRectF(box.right() - w, box.top(), w, box.height());
    case TAlign::Center: return QRectF(box.center().x() - w / 2, box.top(), w, box.height());
    }
    return box;
}

} // namespace

// Replaces the item's text and font size and returns the width as shown, or -1 when the text
// surely fits and was not measured. Wrapped texts are broken at the box width, fixed texts fitted
// to their box, and auto-size texts fitted to roomLeft..roomRight, which the caller must set
// first, then re-anchored at the fitted width.
double FitIntoRoom(TTextPlace &place)
{
    TRenderItem &it = *place.item;
    const QRectF box = it.rect;
    if (place.wrap) {
        const TFittedText f = FitWrapped(it.font, it.text, box.width(), place.freeHeight ? -1.0 : box.height());
        it.text = f.text;
        it.font.size = f.size;
        it.wordWrap = false;   // the lines are broken already
        // Only a free-height memo grows, and only downwards; a smaller result leaves the box as
        // designed.
        if (place.freeHeight && f.height > box.height())
            it.rect.setHeight(f.height);
        return f.width;
    }
    if (!place.autoSize) {
        // The shortcut is for single lines only, since SurelyFits counts all characters as one
        // line.
        if (!it.text.contains(QLatin1Char('\n')) && SurelyFits(MeasuredFont(it.font), it.text, box.width()))
            return -1;
        const TFittedText f = FitLine(it.font, it.text, box.width());
        it.text = f.text;
        it.font.size = f.size;
        return f.width;
    }
    const TFittedText f = FitLine(it.font, it.text, std::max(0.0, place.roomRight - place.roomLeft));
    it.text = f.text;
    it.font.size = f.size;
    it.rect = Anchored(box, it.alignment, f.width);
    return f.width;
}

// Fits a band's texts in two passes: texts that are not auto-size into their own boxes, then each
// auto-size text, in list order, into the room between its anchor and the nearest texts and other
// elements of its row, within the band edges. Auto-size texts fitted earlier block later ones with
// their fitted box. Texts marked later are never fitted here; an auto-size one only gets its room.
void HoldBandTexts(std::vector<TTextPlace> &texts, const std::vector<QRectF> &others, double bandLeft, double bandRight)
{
    // Fixed texts first, into their boxes.
    std::vector<QRectF> boxes(texts.size());
    // boxes keep the design rectangles, since fitting changes item rects; present marks texts that
    // take room, which are those marked later and those with non-blank text.
    std::vector<bool> present(texts.size());
    std::vector<double> shown(texts.size(), -1);   // width as shown; -1 not measured
    std::vector<bool> done(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        TTextPlace &t = texts[i];
        TRenderItem &it = *t.item;
        boxes[i] = it.rect;
        present[i] = t.later || !it.text.trimmed().isEmpty();
        if (t.later || t.autoSize)
            continue;
        t.roomLeft = it.rect.left();
        t.roomRight = it.rect.right();
        // A blank text is not fitted and counts as 0 wide.
        shown[i] = present[i] ? FitIntoRoom(t) : 0.0;
        done[i] = true;
    }
    // Where a text stands as far as it is known: fitted ones where they
    // were fitted, auto-size ones as wide as their text within their box
    // until they are fitted themselves, page numbers in their box.
    auto reach = [&](size_t j) -> std::pair<double, double> {
        const TTextPlace &t = texts[j];
        if (t.later)
            return {boxes[j].left(), boxes[j].right()};
        if (t.autoSize && done[j])
            return {t.item->rect.left(), t.item->rect.right()};
        // A width still -1, not fitted yet or skipped by SurelyFits, is measured here once and
        // kept; the extent never reaches past the design box.
        if (shown[j] < 0)
            shown[j] = TextWidth(t.item->font, t.item->text);
        const QRectF ink = Anchored(boxes[j], t.item->alignment, std::min(boxes[j].width(), shown[j]));
        return {ink.left(), ink.right()};
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        TTextPlace &t = texts[i];
        if (!t.autoSize)
            continue;
        TRenderItem &it = *t.item;
        const QRectF box = boxes[i];
        const TAlign align = it.alignment;
        // The anchor is the edge or centre the text grows from.
        const double anchor = align == TAlign::Left ? box.left() : align == TAlign::Right ? box.right() : box.center().x();
        // The band edges widen to take in a box that already sticks out of the band.
        const double edgeRight = std::max(bandRight, box.right());
        const double edgeLeft = std::min(bandLeft, box.left());
        // Most texts have their room: nothing stands where the whole text goes.
        if (!t.later) {
            const double natural = TextWidth(it.font, it.text);
            const QRectF whole = Anchored(box, align, natural);
            // Free when the natural-width box stays within the edges and no present text or other
            // element of the row crosses it; another auto-size text counts with its fitted box
            // once done, else with its design box.
            bool free = whole.left() >= edgeLeft - kTolerance && whole.right() <= edgeRight + kTolerance;
            auto crosses = [&](double from, double to) { return from < whole.right() - kTolerance && to > whole.left() + kTolerance; };
            for (size_t j = 0; free && j < texts.size(); ++j) {
                if (j == i || !present[j] || !RowsOverlap(boxes[j], box))
                    continue;
                const QRectF other = texts[j].autoSize && done[j] ? texts[j].item->rect : boxes[j];
                free = !crosses(other.left(), other.right());
            }
            // Elements of zero width are never obstacles.
            for (size_t k = 0; free && k < others.size(); ++k)
                free = !(RowsOverlap(others[k], box) && others[k].width() > 0 && crosses(others[k].left(), others[k].right()));
            // A free text keeps its natural size and text and skips FitIntoRoom.
            if (free) {
                t.roomLeft = whole.left();
                t.roomRight = whole.right();
                it.rect = whole;
                shown[i] = natural;
                done[i] = true;
                continue;
            }
        }
        double right = edgeRight;
        double left = edgeLeft;
        // Each obstacle narrows the side it lies on: one starting at or right of the anchor lowers
        // the right limit, one ending at or left of it raises the left limit.
        auto stand = [&](double from, double to) {
            if (from >= anchor - kTolerance)
                right = std::min(right, from);
            else if (to <= anchor + kTolerance)
                left = std::max(left, to);
            // One that covers the anchor was placed over it by the design: no limit.
        };
        // Here other texts count with their extent from reach, not with their design box.
        for (size_t j = 0; j < texts.size(); ++j)
            if (j != i && present[j] && RowsOverlap(boxes[j], box)) {
                const auto [from, to] = reach(j);
                stand(from, to);
            }
        for (const QRectF &o : others)
            if (RowsOverlap(o, box) && o.width() > 0)
                stand(o.left(), o.right());
        switch (align) {
        case TAlign::Left: t.roomLeft = anchor; t.roomRight = right; break;
        case TAlign::Right: t.roomLeft = left; t.roomRight = anchor; break;
        case TAlign::Center: {
            // A centred text gets the smaller of both sides on each side: anchor 100 with limits
            // 40 and 130 gives 70..130; max keeps it at 0 when a limit lies just across the
            // anchor.
            const double half = std::max(0.0, std::min(anchor - left, right - anchor));
            t.roomLeft = anchor - half;
            t.roomRight = anchor + half;
            break;
        }
        }
        if (t.later)
            continue;
        shown[i] = FitIntoRoom(t);
        done[i] = true;
    }
}

// ---------------------------------------------------------------- rich text

namespace {

// Lays out on the design device, with no margin and the item's font as default, reading the text
// as HTML when Qt::mightBeRichText says it may be, else as plain text.
void SetUp(QTextDocument &doc, const TRenderItem &item, const QString &text)
{
    doc.documentLayout()->setPaintDevice(DesignDevice());
    doc.setDocumentMargin(0);
    doc.setDefaultFont(ReportFont(item.font, kDesignDpi));
    if (Qt::mightBeRichText(text))
        doc.setHtml(text);
    else
        doc.setPlainText(text);
}

// The document position after the last line that ends within `height`.
int EndOfLinesWithin(QTextDocument &doc, double height)
{
    int end = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF br = doc.documentLayout()->blockBoundingRect(b);
        const QTextLayout *layout = b.layout();
        if (!layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Lines are checked in order, so the first whose bottom passes the height ends the
            // search; the result is 0 when not even the first line fits.
            if (br.top() + line.y() + line.height() > height + kTolerance)
                return end;
            end = b.position() + line.textStart() + line.textLength();
        }
    }
    return end;
}

} // namespace

// The text's height laid out at the box width (at least 1), in design pixels; 0 for empty text.
double RichTextHeight(const TRenderItem &item)
{
    if (item.text.isEmpty())
        return 0;
    QTextDocument doc;
    SetUp(doc, item, item.text);
    doc.setTextWidth(std::max(1.0, item.rect.width()));
    return doc.size().height();
}

// Sets item.scale so the text fits its box or, when it does not fit even at the smallest scale,
// also shortens item.text to the lines that fit. Boxes without width or height and empty texts are
// left as they are.
void FitRichText(TRenderItem &item)
{
    const double width = item.rect.width(), height = item.rect.height();
    if (width <= 0 || height <= 0 || item.text.isEmpty())
        return;
    QTextDocument doc;
    SetUp(doc, item, item.text);
    doc.setTextWidth(width);
    if (doc.size().height() <= height + kTolerance) {
        item.scale = 1.0;
        return;
    }
    // Smaller: the page is laid out wider and painted scaled down.
    const double minimum = item.font.size > 0 ? MinimumTextSize(item.font.size) / item.font.size : 1.0;
    auto fitsAt = [&](double scale) {
        doc.setTextWidth(width / scale);
        return doc.size().height() * scale <= height + kTolerance;
    };
    if (fitsAt(minimum)) {
        double lo = minimum, hi = 1.0;
        // Twelve halvings narrow 0.7..1 to under 0.0001; lo is always a scale found to fit, so the
        // chosen scale never overflows the box.
        for (int i = 0; i < 12; ++i) {
            const double mid = (lo + hi) / 2;
            if (fitsAt(mid))
                lo = mid;
            else
                hi = mid;
        }
        item.scale = lo;
        return;
    }
    // At the smallest scale only the lines that fit, the last one ending with "…".
    item.scale = minimum;
    const bool html = Qt::mightBeRichText(item.text);
    doc.setTextWidth(width / minimum);
    // room is the box height in the layout before scaling.
    const double room = height / minimum;
    int end = EndOfLinesWithin(doc, room);
    for (int tries = 0; tries < 200; ++tries) {
        QTextCursor c(&doc);
        c.setPosition(end);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        // Blanks before the cut are removed so "…" follows the last word directly.
        while (end > 0 && doc.characterAt(end - 1).isSpace()) {
            QTextCursor s(&doc);
            s.setPosition(end - 1);
            s.setPosition(end, QTextCursor::KeepAnchor);
            s.removeSelectedText();
            --end;
        }
        QTextCursor a(&doc);
        a.movePosition(QTextCursor::End);
        a.insertText(kAuslassung);
        // Appending "…" can push the text onto a new line, so the height is checked again; at
        // position 0 nothing is left to remove.
        if (doc.size().height() <= room + kTolerance || end == 0)
            break;
        // Remove the ellipsis again and go back one word.
        QTextCursor u(&doc);
        u.movePosition(QTextCursor::End);
        u.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        u.removeSelectedText();
        QTextCursor w(&doc);
        w.setPosition(end);
        // end moves to the start of the previous word, or one character back when the cursor does
        // not move; at most 200 steps are tried.
        w.movePosition(QTextCursor::PreviousWord);
        end = w.position() < end ? w.position() : end - 1;
    }
    // HTML input is written back as HTML so its formatting survives the cut.
    item.text = html ? doc.toHtml() : doc.toPlainText();
}

// ---------------------------------------------------------------- the designer's view

std::vector<TRenderItem> DesignBandItems(const TReport &report, const TReportBand &band)
{
    // One render item per element, invisible ones included, so items and band.elements share
    // indices; text marks text items of the text-bearing element kinds.
    std::vector<TRenderItem> items;
    std::vector<bool> text;
    items.reserve(band.elements.size());
    for (const TReportElement &e : band.elements) {
        items.push_back(DesignItem(report, e));
        const bool isText = items.back().kind == TRenderItem::Text &&
                            (e.kind == TElementKind::Label || e.kind == TElementKind::DataField ||
                             e.kind == TElementKind::Expression || e.kind == TElementKind::SystemField ||
                             e.kind == TElementKind::Memo);
        text.push_back(isText);
    }
    std::vector<TTextPlace> texts;
    std::vector<QRectF> others;
    for (size_t i = 0; i < items.size(); ++i) {
        const TReportElement &e = band.elements[i];
        // Invisible elements neither take part nor block; non-text items other than shapes block
        // auto-size texts.
        if (!e.visible)
            continue;
        if (!text[i]) {
            if (items[i].kind != TRenderItem::Shape)
                others.push_back(items[i].rect);
            continue;
        }
        TTextPlace place;
        // The pointer stays valid because items is not resized after it has been filled.
        place.item = &items[i];
        // A memo with auto-stretch wraps with free height; auto-size applies only to texts that
        // are not wrapped, and only texts that are not auto-size are clipped to their box.
        place.freeHeight = e.autoStretch && e.kind == TElementKind::Memo;
        place.autoSize = e.autoSize && !e.wordWrap && !place.freeHeight;
        place.wrap = e.wordWrap || place.freeHeight;
        items[i].clip = !e.autoSize;
        texts.push_back(place);
    }
    // Bands that flow with the data are held to the column width; title, page header, page footer
    // and summary to the whole content width, all from x = 0.
    const bool flows = band.type != TBandType::Title && band.type != TBandType::PageHeader &&
                       band.type != TBandType::PageFooter && band.type != TBandType::Summary;
    HoldBandTexts(texts, others, 0, flows ? report.ColumnWidthPx() : report.ContentWidthPx());
    return items;
}

} // namespace orvo::report
