/*
 * Converts a TReport design to and from XML, and reads just the title and description of a design
 * cheaply. Writer wraps a QXmlStreamWriter and leaves out attributes whose value equals the
 * default that the Reader's attribute helpers fall back to when an attribute is missing.
 * ReportToXml drives Writer from the report element down through page, printer, font, queries,
 * bands and script. Reader walks a QXmlStreamReader with readNextStartElement, skips unknown
 * elements and records a structural failure in its ok flag; Report checks this flag while it loops
 * and again at the end. The shared name tables map enum values to XML names by array index in both
 * directions.
 */
#include "platform/report/reportxml.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <QXmlStreamWriter>

namespace orvo::report {

namespace {

// Error text for every structural problem in a design file; only a design in a newer format gets a
// message of its own.
const QString kBadDesign = QStringLiteral("Reportdatei fehlerhaft!");

// Writes up to 10 significant digits, e.g. 12.5 gives "12.5"; an exact zero, which also catches
// -0.0, is written as plain "0" so that no "-0" appears.
QString Num(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 10);
}

// CRLF must be replaced before lone CR; in the other order each CRLF would become two line feeds.
QString NormalizeLines(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// The return after the switch covers values outside the three listed cases.
const char *AlignName(TAlign a)
{
    switch (a) {
    case TAlign::Left: return "left";
    case TAlign::Center: return "center";
    case TAlign::Right: return "right";
    }
    return "left";
}

// A missing, empty or unknown name reads as Left, which matches the Writer leaving out the
// attribute for Left.
TAlign AlignFromName(QStringView s)
{
    if (s == QLatin1String("center"))
        return TAlign::Center;
    if (s == QLatin1String("right"))
        return TAlign::Right;
    return TAlign::Left;
}

struct KindName {
    TElementKind kind;
    const char *name;
};
// Addon has no entry here, so an add-on's kind attribute carries its addonType instead of a table
// name.
constexpr KindName kKinds[] = {
    {TElementKind::Label, "label"},         {TElementKind::DataField, "datafield"},
    {TElementKind::Expression, "expression"}, {TElementKind::SystemField, "system"},
    {TElementKind::Shape, "shape"},         {TElementKind::Image, "image"},
    {TElementKind::DbImage, "dbimage"},     {TElementKind::Memo, "memo"},
    {TElementKind::RichText, "richtext"},   {TElementKind::DbRichText, "dbrichtext"},
    {TElementKind::Chart, "chart"},
};

// These tables are indexed by the numeric enum value: the Writer reads names[int(value)] and the
// Reader casts the found index back, so their order must match the enum order of TSystemData,
// TShapeKind and TPenStyle.
const char *kSystemNames[] = {"date", "time", "datetime", "pagenumber", "pagecount",
                              "reporttitle", "detailcount", "detailno"};
const char *kShapeNames[] = {"rectangle", "roundrect", "circle", "horline", "vertline",
                             "topandbottom", "leftandright"};
const char *kPenNames[] = {"solid", "dash", "dot", "dashdot"};

// Returns the position of s in a name table, or -1 when s is missing or empty, since no table
// holds an empty name.
template <size_t N>
int IndexOf(const char *const (&names)[N], QStringView s)
{
    for (size_t i = 0; i < N; ++i)
        if (s == QLatin1String(names[i]))
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- writing

class Writer {
public:
    // Output goes into the caller's byte array, indented by one space for each level of nesting.
    explicit Writer(QByteArray *out) : w(out) { w.setAutoFormatting(true); w.setAutoFormattingIndent(1); }

    // An empty value is left out; a missing attribute reads back as an empty string through
    // StrAttr.
    void Attr(const char *name, const QString &value)
    {
        if (!value.isEmpty())
            w.writeAttribute(QLatin1String(name), value);
    }
    // Writes only when the value differs from def, e.g. AttrNum("pen-width", 1, 1) writes nothing
    // and 0.5 writes pen-width="0.5".
    void AttrNum(const char *name, double value, double def)
    {
        if (value != def)
            w.writeAttribute(QLatin1String(name), Num(value));
    }
    // Writes "true" or "false" only when the value differs from def; BoolAttr then returns the
    // same def when the attribute is missing.
    void AttrBool(const char *name, bool value, bool def)
    {
        if (value != def)
            w.writeAttribute(QLatin1String(name), value ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Empty text gets no child element at all, so the Reader leaves the matching field as it was.
    void TextElement(const char *name, const QString &text)
    {
        if (!text.isEmpty())
            w.writeTextElement(QLatin1String(name), NormalizeLines(text));
    }

    // Family and size are always written; black is the colour default on both sides and is left
    // out.
    void Font(const TFontSpec &f)
    {
        w.writeEmptyElement(QStringLiteral("font"));
        w.writeAttribute(QStringLiteral("family"), f.family);
        w.writeAttribute(QStringLiteral("size"), Num(f.size));
        AttrBool("bold", f.bold, false);
        AttrBool("italic", f.italic, false);
        AttrBool("underline", f.underline, false);
        AttrBool("strikeout", f.strikeOut, false);
        if (f.color != QColor(Qt::black))
            Attr("color", ColorToName(f.color));
    }

    // Geometry attributes are always written, attributes that belong to one kind are written only
    // for that kind, and the font, frame, text, expression, picture and property children follow
    // in that order.
    void Element(const TReportElement &e)
    {
        w.writeStartElement(QStringLiteral("element"));
        // Starts from the add-on type and replaces it with the table name for every built-in kind,
        // so only an Addon keeps addonType.
        QString kind = e.addonType;
        for (const auto &k : kKinds)
            if (k.kind == e.kind && e.kind != TElementKind::Addon)
                kind = QString::fromLatin1(k.name);
        w.writeAttribute(QStringLiteral("kind"), kind);
        w.writeAttribute(QStringLiteral("name"), e.name);
        w.writeAttribute(QStringLiteral("left"), Num(e.left));
        w.writeAttribute(QStringLiteral("top"), Num(e.top));
        w.writeAttribute(QStringLiteral("width"), Num(e.width));
        w.writeAttribute(QStringLiteral("height"), Num(e.height));
        AttrBool("visible", e.visible, true);
        Attr("dataset", e.dataset);
        Attr("field", e.field);
        Attr("mask", e.mask);
        // The enum value of systemData indexes kSystemNames directly.
        if (e.kind == TElementKind::SystemField)
            Attr("system", QString::fromLatin1(kSystemNames[static_cast<int>(e.systemData)]));
        if (e.alignment != TAlign::Left)
            Attr("align", QString::fromLatin1(AlignName(e.alignment)));
        AttrBool("auto-size", e.autoSize, false);
        AttrBool("auto-stretch", e.autoStretch, false);
        AttrBool("word-wrap", e.wordWrap, false);
        if (e.background.isValid())
            Attr("background", ColorToName(e.background));
        // Shape attributes are written only for Shape elements, but the Reader reads them for
        // every element, with the same defaults.
        if (e.kind == TElementKind::Shape) {
            Attr("shape", QString::fromLatin1(kShapeNames[static_cast<int>(e.shape)]));
            AttrNum("pen-width", e.penWidth, 1);
            if (e.penColor != QColor(Qt::black))
                Attr("pen-color", ColorToName(e.penColor));
            if (e.penStyle != TPenStyle::Solid)
                Attr("pen-style", QString::fromLatin1(kPenNames[static_cast<int>(e.penStyle)]));
            if (e.brushColor.isValid())
                Attr("brush", ColorToName(e.brushColor));
        }
        if (e.kind == TElementKind::Image || e.kind == TElementKind::DbImage) {
            Attr("file", e.imageFile);
            AttrBool("stretch", e.stretch, false);
            AttrBool("center", e.center, false);
            // keep-aspect defaults to true on both sides, so only false is written.
            AttrBool("keep-aspect", e.keepAspect, true);
        }
        if (e.kind == TElementKind::Chart) {
            // Only Line is written; the Reader reads any other or missing chart-type as Bar.
            if (e.chartKind == TChartKind::Line)
                Attr("chart-type", QStringLiteral("line"));
            Attr("chart-title", e.chartTitle);
            Attr("x-caption", e.chartXCaption);
            Attr("y-caption", e.chartYCaption);
            if (e.chartColor != QColor(Qt::red))
                Attr("chart-color", ColorToName(e.chartColor));
        }
        // The Reader sets fontSet again when it finds a font child.
        if (e.fontSet)
            Font(e.font);
        // The frame is written only when at least one side is set; the sides are joined with
        // commas, e.g. top and left give sides="top,left".
        if (e.frame.Any()) {
            w.writeEmptyElement(QStringLiteral("frame"));
            QStringList sides;
            if (e.frame.top) sides << QStringLiteral("top");
            if (e.frame.bottom) sides << QStringLiteral("bottom");
            if (e.frame.left) sides << QStringLiteral("left");
            if (e.frame.right) sides << QStringLiteral("right");
            w.writeAttribute(QStringLiteral("sides"), sides.join(QLatin1Char(',')));
            AttrNum("width", e.frame.width, 1);
            if (e.frame.color != QColor(Qt::black))
                Attr("color", ColorToName(e.frame.color));
            if (e.frame.style != TPenStyle::Solid)
                Attr("style", QString::fromLatin1(kPenNames[static_cast<int>(e.frame.style)]));
        }
        TextElement("text", e.text);
        TextElement("expression", e.expression);
        // The raw image bytes are stored as base64 text and decoded again by the Reader.
        if (!e.imageData.isEmpty())
            w.writeTextElement(QStringLiteral("picture"), QString::fromLatin1(e.imageData.toBase64()));
        // Each property becomes a property element, with its key in the name attribute and its
        // line-normalised value as text.
        for (auto it = e.properties.cbegin(); it != e.properties.cend(); ++it) {
            w.writeStartElement(QStringLiteral("property"));
            w.writeAttribute(QStringLiteral("name"), it.key());
            w.writeCharacters(NormalizeLines(it.value()));
            w.writeEndElement();
        }
        w.writeEndElement();
    }

    // Writes the band attributes, then each of its elements as a child in stored order.
    void Band(const TReportBand &b)
    {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), BandTypeName(b.type));
        w.writeAttribute(QStringLiteral("name"), b.name);
        w.writeAttribute(QStringLiteral("height"), Num(b.height));
        Attr("print-condition", b.printCondition);
        Attr("group-expression", b.groupExpression);
        Attr("dataset", b.dataset);
        Attr("parent", b.parent);
        AttrBool("print-if-empty", b.printIfEmpty, false);
        AttrBool("keep-together", b.keepTogether, false);
        AttrBool("force-new-page", b.forceNewPage, false);
        for (const TReportElement &e : b.elements)
            Element(e);
        w.writeEndElement();
    }

    QXmlStreamWriter w;
};

// ---------------------------------------------------------------- reading

bool BoolAttr(const QXmlStreamAttributes &a, const char *name, bool def)
{
    // A missing or empty attribute gives def; otherwise only "true" or "1" count as true, so "yes"
    // reads as false even when def is true.
    const QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty())
        return def;
    return v == QLatin1String("true") || v == QLatin1String("1");
}

// Missing, unparsable, infinite or NaN values give def, e.g. width="abc" or width="inf" both give
// the default.
double NumAttr(const QXmlStreamAttributes &a, const char *name, double def)
{
    const QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty())
        return def;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : def;
}

QString StrAttr(const QXmlStreamAttributes &a, const char *name)
{
    return a.value(QLatin1String(name)).toString();
}

// An unknown colour name gives def, which may itself be the invalid QColor() that stands for no
// colour.
QColor ColorAttr(const QXmlStreamAttributes &a, const char *name, QColor def)
{
    const QString v = StrAttr(a, name);
    if (v.isEmpty())
        return def;
    const QColor c = ColorFromName(v);
    return c.isValid() ? c : def;
}

// Defaults are family Arial, size 10, no styles and black, applied field by field when an
// attribute is missing.
TFontSpec ReadFont(const QXmlStreamAttributes &a)
{
    TFontSpec f;
    f.family = StrAttr(a, "family");
    if (f.family.isEmpty())
        f.family = QStringLiteral("Arial");
    f.size = NumAttr(a, "size", 10);
    f.bold = BoolAttr(a, "bold", false);
    f.italic = BoolAttr(a, "italic", false);
    f.underline = BoolAttr(a, "underline", false);
    f.strikeOut = BoolAttr(a, "strikeout", false);
    f.color = ColorAttr(a, "color", Qt::black);
    return f;
}

// Fail clears ok, which stops the loops in Report and makes its final check return the bad-design
// error.
class Reader {
public:
    explicit Reader(const QByteArray &bytes) : r(bytes) {}

    // Returns false so that callers can write return Fail().
    bool Fail()
    {
        ok = false;
        return false;
    }

    // Fills e from the current element tag and its children; it fails only when the kind attribute
    // is missing or empty.
    bool Element(TReportElement &e)
    {
        const auto a = r.attributes();
        const QString kind = StrAttr(a, "kind");
        // Starts as Addon and is replaced by a matching table name; a non-empty name not in the
        // table stays Addon and is kept as addonType, which the Writer writes back out.
        e.kind = TElementKind::Addon;
        for (const auto &k : kKinds)
            if (kind == QLatin1String(k.name))
                e.kind = k.kind;
        if (e.kind == TElementKind::Addon) {
            if (kind.isEmpty())
                return Fail();
            e.addonType = kind;
        }
        e.name = StrAttr(a, "name");
        e.left = NumAttr(a, "left", 0);
        e.top = NumAttr(a, "top", 0);
        e.width = NumAttr(a, "width", 0);
        e.height = NumAttr(a, "height", 0);
        e.visible = BoolAttr(a, "visible", true);
        e.dataset = StrAttr(a, "dataset");
        e.field = StrAttr(a, "field");
        e.mask = StrAttr(a, "mask");
        // Unlike most attributes, system, shape and the pen styles leave the field unchanged when
        // the name is missing or unknown.
        const int sys = IndexOf(kSystemNames, a.value(QLatin1String("system")));
        if (sys >= 0)
            e.systemData = static_cast<TSystemData>(sys);
        e.alignment = AlignFromName(a.value(QLatin1String("align")));
        e.autoSize = BoolAttr(a, "auto-size", false);
        e.autoStretch = BoolAttr(a, "auto-stretch", false);
        e.wordWrap = BoolAttr(a, "word-wrap", false);
        e.background = ColorAttr(a, "background", QColor());
        const int shape = IndexOf(kShapeNames, a.value(QLatin1String("shape")));
        if (shape >= 0)
            e.shape = static_cast<TShapeKind>(shape);
        e.penWidth = NumAttr(a, "pen-width", 1);
        e.penColor = ColorAttr(a, "pen-color", Qt::black);
        const int pen = IndexOf(kPenNames, a.value(QLatin1String("pen-style")));
        if (pen >= 0)
            e.penStyle = static_cast<TPenStyle>(pen);
        e.brushColor = ColorAttr(a, "brush", QColor());
        e.imageFile = StrAttr(a, "file");
        e.stretch = BoolAttr(a, "stretch", false);
        e.center = BoolAttr(a, "center", false);
        e.keepAspect = BoolAttr(a, "keep-aspect", true);
        // Any value other than "line", including a missing one, gives Bar.
        e.chartKind = a.value(QLatin1String("chart-type")) == QLatin1String("line") ? TChartKind::Line : TChartKind::Bar;
        e.chartTitle = StrAttr(a, "chart-title");
        e.chartXCaption = StrAttr(a, "x-caption");
        e.chartYCaption = StrAttr(a, "y-caption");
        e.chartColor = ColorAttr(a, "chart-color", Qt::red);

        // Reads children up to the element's end tag; unknown children are skipped, so files with
        // extra children still load.
        while (r.readNextStartElement()) {
            const auto n = r.name();
            if (n == QLatin1String("font")) {
                e.font = ReadFont(r.attributes());
                e.fontSet = true;
                // Moves past the font's end tag so that the next readNextStartElement finds the
                // following sibling.
                r.skipCurrentElement();
            } else if (n == QLatin1String("frame")) {
                const auto fa = r.attributes();
                // SkipEmptyParts makes a missing sides attribute give no sides; names must match
                // exactly, so "top, left" sets only top.
                const QStringList sides = StrAttr(fa, "sides").split(QLatin1Char(','), Qt::SkipEmptyParts);
                e.frame.top = sides.contains(QLatin1String("top"));
                e.frame.bottom = sides.contains(QLatin1String("bottom"));
                e.frame.left = sides.contains(QLatin1String("left"));
                e.frame.right = sides.contains(QLatin1String("right"));
                e.frame.width = NumAttr(fa, "width", 1);
                e.frame.color = ColorAttr(fa, "color", Qt::black);
                const int st = IndexOf(kPenNames, fa.value(QLatin1String("style")));
                if (st >= 0)
                    e.frame.style = static_cast<TPenStyle>(st);
                r.skipCurrentElement();
            } else if (n == QLatin1String("text")) {
                e.text = r.readElementText();
            } else if (n == QLatin1String("expression")) {
                e.expression = r.readElementText();
            } else if (n == QLatin1String("picture")) {
                e.imageData = QByteArray::fromBase64(r.readElementText().toLatin1());
            } else if (n == QLatin1String("property")) {
                const QString key = StrAttr(r.attributes(), "name");
                e.properties.insert(key, r.readElementText());
            } else {
                r.skipCurrentElement();
            }
        }
        return true;
    }

    // Fails when the type attribute names no known band type; when an element fails, ok has
    // already been cleared by Element.
    bool Band(TReportBand &b)
    {
        const auto a = r.attributes();
        const auto type = BandTypeFromName(StrAttr(a, "type"));
        if (!type)
            return Fail();
        b.type = *type;
        b.name = StrAttr(a, "name");
        b.height = NumAttr(a, "height", 0);
        b.printCondition = StrAttr(a, "print-condition");
        b.groupExpression = StrAttr(a, "group-expression");
        b.dataset = StrAttr(a, "dataset");
        b.parent = StrAttr(a, "parent");
        b.printIfEmpty = BoolAttr(a, "print-if-empty", false);
        b.keepTogether = BoolAttr(a, "keep-together", false);
        b.forceNewPage = BoolAttr(a, "force-new-page", false);
        // Only element children are read; anything else inside a band is skipped.
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("element")) {
                TReportElement e;
                if (!Element(e))
                    return false;
                b.elements.push_back(std::move(e));
            } else {
                r.skipCurrentElement();
            }
        }
        return true;
    }

    // Never fails; reads the sql text and the param children, and leaves dataType unchanged when
    // type is missing or empty.
    bool Query(TReportQueryDef &q)
    {
        const auto a = r.attributes();
        q.name = StrAttr(a, "name");
        q.master = StrAttr(a, "master");
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("sql")) {
                q.sql = r.readElementText();
            } else if (r.name() == QLatin1String("param")) {
                TReportParam p;
                p.name = StrAttr(r.attributes(), "name");
                const QString t = StrAttr(r.attributes(), "type");
                if (!t.isEmpty())
                    p.dataType = t;
                q.params.push_back(p);
                r.skipCurrentElement();
            } else {
                r.skipCurrentElement();
            }
        }
        return true;
    }

    // Requires a report root with a version from 1 to kDesignFormatVersion, then reads top-level
    // sections in any order and skips unknown ones.
    std::optional<TReport> Report(QString *error)
    {
        if (!r.readNextStartElement() || r.name() != QLatin1String("report")) {
            if (error)
                *error = kBadDesign;
            return std::nullopt;
        }
        const auto a = r.attributes();
        // A missing or non-numeric version gives 0 and is rejected; a fractional one is truncated,
        // e.g. 1.9 reads as 1.
        const int version = static_cast<int>(NumAttr(a, "version", 0));
        if (version < 1) {
            if (error)
                *error = kBadDesign;
            return std::nullopt;
        }
        // A newer format gets its own message with the number in it instead of the generic error.
        if (version > kDesignFormatVersion) {
            if (error)
                *error = QStringLiteral("Die Reportdatei stammt aus einer neueren Programmversion (Format %1).").arg(version);
            return std::nullopt;
        }
        TReport rep;
        rep.name = StrAttr(a, "name");
        // A missing or empty name becomes QuickReport.
        if (rep.name.isEmpty())
            rep.name = QStringLiteral("QuickReport");
        rep.dataset = StrAttr(a, "dataset");
        rep.firstPageHeader = BoolAttr(a, "first-page-header", true);
        rep.lastPageFooter = BoolAttr(a, "last-page-footer", true);
        rep.printIfEmpty = BoolAttr(a, "print-if-empty", false);
        // ok is tested before each read, so a failed band ends this loop at once.
        while (ok && r.readNextStartElement()) {
            const auto n = r.name();
            if (n == QLatin1String("title")) {
                rep.title = r.readElementText();
            } else if (n == QLatin1String("description")) {
                while (r.readNextStartElement()) {
                    if (r.name() == QLatin1String("line"))
                        rep.description.append(r.readElementText());
                    else
                        r.skipCurrentElement();
                }
            } else if (n == QLatin1String("page")) {
                const auto pa = r.attributes();
                rep.page.paperName = StrAttr(pa, "paper");
                rep.page.width = NumAttr(pa, "width", 210);
                rep.page.height = NumAttr(pa, "height", 297);
                rep.page.landscape = StrAttr(pa, "orientation") == QLatin1String("landscape");
                rep.page.leftMargin = NumAttr(pa, "left", 10);
                rep.page.rightMargin = NumAttr(pa, "right", 10);
                rep.page.topMargin = NumAttr(pa, "top", 10);
                rep.page.bottomMargin = NumAttr(pa, "bottom", 10);
                // The inner clamp keeps the double in range before the int cast, so 0 gives 1 and
                // 1e9 gives 50 without overflowing the cast.
                rep.page.columns = std::clamp(static_cast<int>(std::clamp(NumAttr(pa, "columns", 1), 1.0, 50.0)), 1, 50);
                rep.page.columnSpace = NumAttr(pa, "column-space", 0);
                r.skipCurrentElement();
            } else if (n == QLatin1String("printer")) {
                const auto pa = r.attributes();
                rep.printer.printerName = StrAttr(pa, "name");
                rep.printer.paperBin = StrAttr(pa, "bin");
                // Fewer than one copy, e.g. 0 or -3, becomes 1.
                rep.printer.copies = std::max(1, static_cast<int>(NumAttr(pa, "copies", 1)));
                rep.printer.duplex = BoolAttr(pa, "duplex", false);
                r.skipCurrentElement();
            } else if (n == QLatin1String("font")) {
                rep.font = ReadFont(r.attributes());
                r.skipCurrentElement();
            } else if (n == QLatin1String("queries")) {
                while (r.readNextStartElement()) {
                    if (r.name() == QLatin1String("query")) {
                        TReportQueryDef q;
                        // Query never fails, so its result is not checked.
                        Query(q);
                        rep.queries.push_back(std::move(q));
                    } else {
                        r.skipCurrentElement();
                    }
                }
            } else if (n == QLatin1String("bands")) {
                while (ok && r.readNextStartElement()) {
                    if (r.name() == QLatin1String("band")) {
                        TReportBand b;
                        // A failed band leaves ok false, so the outer loop ends as well and the
                        // result is the bad-design error.
                        if (!Band(b))
                            break;
                        rep.bands.push_back(std::move(b));
                    } else {
                        r.skipCurrentElement();
                    }
                }
            } else if (n == QLatin1String("script")) {
                rep.script = r.readElementText();
            } else {
                r.skipCurrentElement();
            }
        }
        // Catches both Element or Band failures and XML errors from the stream, e.g. a truncated
        // file.
        if (!ok || r.hasError()) {
            if (error)
                *error = kBadDesign;
            return std::nullopt;
        }
        return rep;
    }

    QXmlStreamReader r;
    bool ok = true;
};

} // namespace

// Returns the parsed report, or nullopt with *error set when error is non-null.
std::optional<TReport> ReportFromXml(const QByteArray &bytes, QString *error)
{
    Reader reader(bytes);
    return reader.Report(error);
}

// Report accepts sections in any order, but ReadDesignInfo stops at queries or bands, so title and
// description must be written before them.
QByteArray ReportToXml(const TReport &rep)
{
    QByteArray out;
    Writer wr(&out);
    QXmlStreamWriter &w = wr.w;
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    // Always stamps kDesignFormatVersion, which the Reader compares against on loading.
    w.writeAttribute(QStringLiteral("version"), QString::number(kDesignFormatVersion));
    // The name is always written, even when empty; the Reader then turns it into QuickReport.
    w.writeAttribute(QStringLiteral("name"), rep.name);
    wr.Attr("dataset", rep.dataset);
    wr.AttrBool("first-page-header", rep.firstPageHeader, true);
    wr.AttrBool("last-page-footer", rep.lastPageFooter, true);
    wr.AttrBool("print-if-empty", rep.printIfEmpty, false);
    wr.TextElement("title", rep.title);
    if (!rep.description.isEmpty()) {
        w.writeStartElement(QStringLiteral("description"));
        for (const QString &line : rep.description)
            w.writeTextElement(QStringLiteral("line"), line);
        w.writeEndElement();
    }
    // Page size and margins are always written; only paper, columns and column space can be left
    // out.
    w.writeEmptyElement(QStringLiteral("page"));
    wr.Attr("paper", rep.page.paperName);
    w.writeAttribute(QStringLiteral("width"), Num(rep.page.width));
    w.writeAttribute(QStringLiteral("height"), Num(rep.page.height));
    if (rep.page.landscape)
        w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
    w.writeAttribute(QStringLiteral("left"), Num(rep.page.leftMargin));
    w.writeAttribute(QStringLiteral("right"), Num(rep.page.rightMargin));
    w.writeAttribute(QStringLiteral("top"), Num(rep.page.topMargin));
    w.writeAttribute(QStringLiteral("bottom"), Num(rep.page.bottomMargin));
    wr.AttrNum("columns", rep.page.columns, 1);
    wr.AttrNum("column-space", rep.page.columnSpace, 0);
    // The printer element is written only when the setup differs from a default TPrinterSetup;
    // otherwise the Reader leaves rep.printer untouched.
    if (!(rep.printer == TPrinterSetup())) {
        w.writeEmptyElement(QStringLiteral("printer"));
        wr.Attr("name", rep.printer.printerName);
        wr.Attr("bin", rep.printer.paperBin);
        wr.AttrNum("copies", rep.printer.copies, 1);
        wr.AttrBool("duplex", rep.printer.duplex, false);
    }
    // The report font is always written, so its family and size are always present in the file.
    wr.Font(rep.font);
    if (!rep.queries.empty()) {
        w.writeStartElement(QStringLiteral("queries"));
        for (const TReportQueryDef &q : rep.queries) {
            w.writeStartElement(QStringLiteral("query"));
            w.writeAttribute(QStringLiteral("name"), q.name);
            wr.Attr("master", q.master);
            w.writeTextElement(QStringLiteral("sql"), NormalizeLines(q.sql));
            for (const TReportParam &p : q.params) {
                w.writeEmptyElement(QStringLiteral("param"));
                w.writeAttribute(QStringLiteral("name"), p.name);
                // The type is written even when empty, and the Reader then leaves dataType
                // unchanged.
                w.writeAttribute(QStringLiteral("type"), p.dataType);
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // The bands element is written even when there are no bands.
    w.writeStartElement(QStringLiteral("bands"));
    for (const TReportBand &b : rep.bands)
        wr.Band(b);
    w.writeEndElement();
    wr.TextElement("script", rep.script);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Copies the lines into a temporary TReport so the lookup matches TReport::DescriptionValue
// exactly.
QString TDesignInfo::DescriptionValue(const QString &key) const
{
    TReport r;
    r.description = description;
    return r.DescriptionValue(key);
}

// Reads only the title and description below the report root; no version check is made and reading
// stops at the first bands or queries element.
std::optional<TDesignInfo> ReadDesignInfo(const QByteArray &bytes)
{
    QXmlStreamReader r(bytes);
    if (!r.readNextStartElement() || r.name() != QLatin1String("report"))
        return std::nullopt;
    TDesignInfo info;
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("title")) {
            info.title = r.readElementText();
        } else if (r.name() == QLatin1String("description")) {
            while (r.readNextStartElement()) {
                if (r.name() == QLatin1String("line"))
                    info.description.append(r.readElementText());
                else
                    r.skipCurrentElement();
            }
        } else if (r.name() == QLatin1String("bands") || r.name() == QLatin1String("queries")) {
            // The stream is not read past this point, so later XML errors are not seen.
            break;   // title and description come first; nothing more is needed
        } else {
            r.skipCurrentElement();
        }
    }
    // Only errors in the part read before the loop ended are detected.
    if (r.hasError())
        return std::nullopt;
    return info;
}

} // namespace orvo::report
