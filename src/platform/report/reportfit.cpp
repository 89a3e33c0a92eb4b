#include "platform/report/reportfit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvo::report {

namespace {

constexpr double kTolerance = 0.01;   // design pixels

QPaintDevice *MeasureDevice()
{
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(kDesignDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kDesignDpi / 0.0254));
        return img;
    }();
    return &image;
}

// Fonts measured so far (their colour does not matter), the last used first.
struct Measured {
    QString family;
    double size;
    bool bold, italic, underline, strikeOut;
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
};

Measured &MeasuredFont(const TFontSpec &f)
{
    thread_local std::vector<std::unique_ptr<Measured>> cache;
    for (size_t i = 0; i < cache.size(); ++i) {
        Measured &m = *cache[i];
        if (m.size == f.size && m.bold == f.bold && m.italic == f.italic && m.underline == f.underline &&
            m.strikeOut == f.strikeOut && m.family == f.family) {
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
    m->metrics = std::make_unique<QFontMetricsF>(m->font, MeasureDevice());
    if (cache.size() >= 48)
        cache.pop_back();
    cache.insert(cache.begin(), std::move(m));
    return *cache[0];
}

double LineWidth(const QFontMetricsF &fm, const QString &line)
{
    return fm.horizontalAdvance(line);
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

QString CutLine(const QFontMetricsF &fm, const QString &line, double width)
{
    if (LineWidth(fm, line) <= width + kTolerance)
        return line;
    auto fits = [&](const QString &start) { return LineWidth(fm, start + kAuslassung) <= width + kTolerance; };
    // After a blank or a hyphen, the longest start first.
    for (qsizetype i = line.size() - 1; i > 0; --i) {
        const QChar c = line.at(i);
        QString start;
        if (c.isSpace())
            start = Trimmed(line.left(i));
        else if (c == QLatin1Char('-') && i + 1 < line.size())
            start = line.left(i + 1);
        else
            continue;
        if (!start.isEmpty() && fits(start))
            return start + kAuslassung;
    }
    // Not even the first word fits: inside it.
    for (qsizetype k = line.size() - 1; k > 0; --k) {
        const QString start = Trimmed(line.left(k));
        if (!start.isEmpty() && fits(start))
            return start + kAuslassung;
    }
    return LineWidth(fm, kAuslassung) <= width + kTolerance ? kAuslassung : QString();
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
        QTextLayout layout(para, m.font, MeasureDevice());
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
    return fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, lines.join(QLatin1Char('\n'))).height();
}

// Fits at a size: the wrapped lines and whether they fit the height.
struct Wrapped {
    QStringList lines;
    double width = 0, height = 0;
};

Wrapped WrapAt(const TFontSpec &font, const QString &text, double width)
{
    const Measured &m = MeasuredFont(font);
    Wrapped w;
    w.lines = WrapLines(m, text, width);
    for (const QString &l : w.lines)
        w.width = std::max(w.width, LineWidth(*m.metrics, l));
    w.height = LinesHeight(*m.metrics, w.lines);
    return w;
}

} // namespace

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

TFittedText FitLine(const TFontSpec &font, const QString &text, double width)
{
    TFittedText r;
    r.text = text;
    r.size = font.size;
    r.width = TextWidth(font, text);
    if (r.width <= width + kTolerance)
        return r;
    // A smaller font: the width goes with the size; measured again at the size chosen.
    const double minimum = MinimumTextSize(font.size);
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
    qsizetype keep = smallest.lines.size();
    while (keep > 1 && LinesHeight(*m.metrics, smallest.lines.mid(0, keep)) > height + kTolerance)
        --keep;
    QStringList lines = smallest.lines.mid(0, keep);
    if (keep < smallest.lines.size()) {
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
    take(cut, minimum);
    r.cut = true;
    return r;
}

// ---------------------------------------------------------------- a band's texts

namespace {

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

void FitIntoRoom(TTextPlace &place)
{
    TRenderItem &it = *place.item;
    const QRectF box = it.rect;
    if (place.wrap) {
        const TFittedText f = FitWrapped(it.font, it.text, box.width(), place.freeHeight ? -1.0 : box.height());
        it.text = f.text;
        it.font.size = f.size;
        it.wordWrap = false;   // the lines are broken already
        if (place.freeHeight && f.height > box.height())
            it.rect.setHeight(f.height);
        return;
    }
    if (!place.autoSize) {
        const TFittedText f = FitLine(it.font, it.text, box.width());
        it.text = f.text;
        it.font.size = f.size;
        return;
    }
    const TFittedText f = FitLine(it.font, it.text, std::max(0.0, place.roomRight - place.roomLeft));
    it.text = f.text;
    it.font.size = f.size;
    it.rect = Anchored(box, it.alignment, f.width);
}

void HoldBandTexts(std::vector<TTextPlace> &texts, const std::vector<QRectF> &others, double bandLeft, double bandRight)
{
    // The horizontal reach of every text as far as it is known: fixed ones
    // fitted into their boxes, auto-size ones as wide as their text within
    // their box until they are fitted themselves.
    std::vector<QRectF> boxes(texts.size());
    std::vector<std::pair<double, double>> reach(texts.size());
    std::vector<bool> present(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        TTextPlace &t = texts[i];
        TRenderItem &it = *t.item;
        boxes[i] = it.rect;
        present[i] = t.later || !it.text.trimmed().isEmpty();
        if (t.later) {
            reach[i] = {it.rect.left(), it.rect.right()};
            continue;
        }
        if (!t.autoSize) {
            t.roomLeft = it.rect.left();
            t.roomRight = it.rect.right();
            FitIntoRoom(t);
            const QRectF ink = Anchored(boxes[i], it.alignment, std::min(boxes[i].width(), TextWidth(it.font, it.text)));
            reach[i] = {ink.left(), ink.right()};
            continue;
        }
        const QRectF ink = Anchored(boxes[i], it.alignment, std::min(boxes[i].width(), TextWidth(it.font, it.text)));
        reach[i] = {ink.left(), ink.right()};
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        TTextPlace &t = texts[i];
        if (!t.autoSize)
            continue;
        const QRectF box = boxes[i];
        const TAlign align = t.item->alignment;
        const double anchor = align == TAlign::Left ? box.left() : align == TAlign::Right ? box.right() : box.center().x();
        double right = std::max(bandRight, box.right());
        double left = std::min(bandLeft, box.left());
        auto stand = [&](double from, double to) {
            if (from >= anchor - kTolerance)
                right = std::min(right, from);
            else if (to <= anchor + kTolerance)
                left = std::max(left, to);
            // One that covers the anchor was placed over it by the design: no limit.
        };
        for (size_t j = 0; j < texts.size(); ++j)
            if (j != i && present[j] && RowsOverlap(boxes[j], box))
                stand(reach[j].first, reach[j].second);
        for (const QRectF &o : others)
            if (RowsOverlap(o, box) && o.width() > 0)
                stand(o.left(), o.right());
        switch (align) {
        case TAlign::Left: t.roomLeft = anchor; t.roomRight = right; break;
        case TAlign::Right: t.roomLeft = left; t.roomRight = anchor; break;
        case TAlign::Center: {
            const double half = std::max(0.0, std::min(anchor - left, right - anchor));
            t.roomLeft = anchor - half;
            t.roomRight = anchor + half;
            break;
        }
        }
        if (t.later)
            continue;
        FitIntoRoom(t);
        reach[i] = {t.item->rect.left(), t.item->rect.right()};
    }
}

// ---------------------------------------------------------------- rich text

namespace {

void SetUp(QTextDocument &doc, const TRenderItem &item, const QString &text)
{
    doc.documentLayout()->setPaintDevice(MeasureDevice());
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
            if (br.top() + line.y() + line.height() > height + kTolerance)
                return end;
            end = b.position() + line.textStart() + line.textLength();
        }
    }
    return end;
}

} // namespace

double RichTextHeight(const TRenderItem &item)
{
    if (item.text.isEmpty())
        return 0;
    QTextDocument doc;
    SetUp(doc, item, item.text);
    doc.setTextWidth(std::max(1.0, item.rect.width()));
    return doc.size().height();
}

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
    const double room = height / minimum;
    int end = EndOfLinesWithin(doc, room);
    for (int tries = 0; tries < 200; ++tries) {
        QTextCursor c(&doc);
        c.setPosition(end);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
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
        if (doc.size().height() <= room + kTolerance || end == 0)
            break;
        // Remove the ellipsis again and go back one word.
        QTextCursor u(&doc);
        u.movePosition(QTextCursor::End);
        u.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        u.removeSelectedText();
        QTextCursor w(&doc);
        w.setPosition(end);
        w.movePosition(QTextCursor::PreviousWord);
        end = w.position() < end ? w.position() : end - 1;
    }
    item.text = html ? doc.toHtml() : doc.toPlainText();
}

} // namespace orvo::report
