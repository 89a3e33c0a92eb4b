// Texts are printed whole and in place: a text longer than its element is
// fitted (a smaller font down to the minimum, then cut at a word with "…"),
// an auto-size element grows only up to the next element's text, and what is
// cut away is in no output (PDF, text, RTF).
#include "platform/report/reportengine.h"
#include "platform/report/reportfit.h"
#include "support/testsupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

using namespace orvo::report;

namespace {

const QString kLangerName = QStringLiteral("Schönberger-Weißenhügelmaier, Maximilian-Johannes");
// Long club name used by the data-field export test: it is too wide for its 150-wide field, so it
// must be cut, and its last word must not appear in any output.
const QString kLangerVerein = QStringLiteral("Königlich privilegierte Feuerschützengesellschaft Weißenburg");

// One element of a test design, as an aggregate in field order, so that a case table can give only
// the leading fields and let the rest keep their defaults: a 100 by 20 plain left-aligned label at
// 10 pt.
struct TElementDef {
    const char *name;
    TElementKind kind = TElementKind::Label;
    double left = 0, top = 2, width = 100, height = 20;
    const char *text = "";            // label caption, memo text, system prefix, or the expression
    double size = 10;
    bool bold = false;
    bool autoSize = false;
    TAlign align = TAlign::Left;
    bool wrap = false;
    // Only read for system fields; the default is harmless for every other kind.
    TSystemData system = TSystemData::PageNumber;
};

// A one-page design: every element on one band (title, or detail over the
// dataset "Zeile" with the columns Name, Verein, Betrag).
TReport Design(const std::vector<TElementDef> &defs, TBandType type = TBandType::Title, double bandHeight = 60)
{
    // The report font is Arial so that the widths measured by TextWidth in the checks match what
    // the engine lays out.
    TReport rep;
    rep.title = QStringLiteral("Probe");
    rep.font.family = QStringLiteral("Arial");
    TReportBand band;
    band.type = type;
    band.name = QStringLiteral("Band");
    band.height = bandHeight;
    // Only a detail band is bound to the dataset, so title designs render once with no data
    // offered.
    if (type == TBandType::Detail)
        rep.dataset = QStringLiteral("Zeile");
    rep.bands.push_back(band);
    for (const TElementDef &d : defs) {
        // AddElement places the element at left and top on the band just pushed; every other
        // property is then set from the definition.
        TReportElement &e = rep.AddElement(rep.bands.back(), d.kind, d.left, d.top);
        e.name = QString::fromLatin1(d.name);
        e.width = d.width;
        e.height = d.height;
        // Each element carries its own size and weight, which the fit checks compare against
        // (design size and MinimumTextSize of it).
        e.fontSet = true;
        e.font.size = d.size;
        e.font.bold = d.bold;
        e.autoSize = d.autoSize;
        e.alignment = d.align;
        e.wordWrap = d.wrap;
        // An expression keeps its source in expression and everything else in text, so a case's
        // text field serves both.
        if (d.kind == TElementKind::Expression)
            e.expression = QString::fromUtf8(d.text);
        else
            e.text = QString::fromUtf8(d.text);
        e.systemData = d.system;
    }
    return rep;
}

// A one-row dataset whose name and columns match what Design binds on a detail band, so data
// fields named Name, Verein and Betrag find their values.
std::shared_ptr<TReportDataset> Zeile(const QString &name, const QString &verein, double betrag)
{
    auto ds = std::make_shared<TReportDataset>(QStringLiteral("Zeile"));
    ds->SetColumns({QStringLiteral("Name"), QStringLiteral("Verein"), QStringLiteral("Betrag")});
    ds->AddRow({name, verein, betrag});
    return ds;
}

// Searches every page in order and returns the first item drawn for the element, or nullptr when
// none was drawn, which callers guard with ASSERT_TRUE.
const TRenderItem *ItemOf(const TRenderedDocument &doc, const QString &element)
{
    for (const TRenderedPage &page : doc.pages)
        for (const TRenderItem &it : page.items)
            if (it.elementName == element)
                return &it;
    return nullptr;
}

// The rule for every text of a page: as wide as its rect at most, not below
// the minimum size, and no two texts of one row over each other.
void TextsHeldToTheirPlaces(const TRenderedDocument &doc, const TReport &rep)
{
    for (const TRenderedPage &page : doc.pages) {
        std::vector<const TRenderItem *> texts;
        for (const TRenderItem &it : page.items) {
            // Empty texts and non-text items take no room, so they are left out of both the width
            // rule and the overlap check.
            if (it.kind != TRenderItem::Text || it.text.isEmpty())
                continue;
            SCOPED_TRACE(it.elementName.toStdString() + ": " + it.text.toStdString());
            // The 0.05 tolerance absorbs rounding between the engine's measure and this one.
            EXPECT_LE(TextWidth(it.font, it.text), it.rect.width() + 0.05);
            const TReportElement *e = nullptr;
            // Finds the design element by name to get its design font size; with duplicate names
            // the last one wins.
            for (const TReportBand &b : rep.bands)
                for (const TReportElement &x : b.elements)
                    if (x.name == it.elementName)
                        e = &x;
            ASSERT_TRUE(e);
            // A fitted text may shrink, but only down to the minimum of its own design size and
            // never above it.
            EXPECT_GE(it.font.size, MinimumTextSize(e->font.size) - 1e-9);
            EXPECT_LE(it.font.size, e->font.size);
            texts.push_back(&it);
        }
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const QRectF a = texts[i]->rect, b = texts[j]->rect;
                // Two items share a row when their rects overlap vertically by more than half a
                // pixel; touching rows do not count.
                const bool sameRow = a.top() < b.bottom() - 0.5 && a.bottom() > b.top() + 0.5;
                // The horizontal span the glyphs really cover, not the whole rect: a right-aligned
                // rect 600 to 648 with a 30 wide text covers 618 to 648, so an empty part of a box
                // may lie under a neighbour's text.
                auto ink = [](const TRenderItem *t) {
                    const double w = TextWidth(t->font, t->text);
                    const QRectF r = t->rect;
                    switch (t->alignment) {
                    case TAlign::Left: return std::pair(r.left(), r.left() + w);
                    case TAlign::Right: return std::pair(r.right() - w, r.right());
                    case TAlign::Center: return std::pair(r.center().x() - w / 2, r.center().x() + w / 2);
                    }
                    // Fallback span for any other alignment value: the whole rect.
                    return std::pair(r.left(), r.right());
                };
                const auto [al, ar] = ink(texts[i]);
                const auto [bl, br] = ink(texts[j]);
                // Ink spans may touch or overlap by up to 0.05 before a row counts as overlapping.
                EXPECT_FALSE(sameRow && al < br - 0.05 && bl < ar - 0.05)
                    << texts[i]->text.toStdString() << " over " << texts[j]->text.toStdString();
            }
    }
}

// What a cut text shows is the start of the whole text, cut after a blank
// or a hyphen, with "…".
void CutAtAWord(const QString &shown, const QString &whole)
{
    // The last character must be the ellipsis; chopped(1) then removes exactly that one character.
    ASSERT_TRUE(shown.endsWith(kAuslassung)) << shown.toStdString();
    const QString start = shown.chopped(1);
    ASSERT_TRUE(whole.startsWith(start)) << shown.toStdString();
    // The character of the whole text just after what is shown decides whether the cut fell at a
    // word boundary. Example: shown "Schönberger-Weißenhügelmaier…" leaves a comma next, which
    // passes.
    const QChar next = whole.at(start.size());
    // A cut is accepted after a hyphen, before a blank, or before a comma.
    EXPECT_TRUE(start.endsWith(QLatin1Char('-')) || next.isSpace() || next == QLatin1Char(','))
        << "cut inside a word: " << shown.toStdString();
}

} // namespace

// One element with a text (and maybe a neighbour) per case: whether the text
// stays whole, is printed smaller or cut, and where its rect lies.
TEST(TextFit, EveryTextIsHeldToItsElement)
{
    // One case per behaviour: the first element is checked, and any later ones are neighbours that
    // limit it.
    struct Case {
        const char *was;
        std::vector<TElementDef> elements;   // the first is the one looked at
        enum { Whole, Smaller, Cut } expect;
        // Auto-size cases give no width, since their rect may grow. The bounds say how far it may
        // grow, for example up to where a neighbour's text begins.
        std::optional<std::pair<double, double>> within;   // its rect lies in [left, right]
        std::optional<double> width;                        // its rect is this wide (the box)
    };
    const Case cases[] = {
        {"ein kurzer Name bleibt wie er ist",
         {{"Name", TElementKind::Label, 92, 1, 266, 21, "Adler, Anna", 14, true}},
         Case::Whole, std::pair(92.0, 358.0), 266.0},
        {"ein wenig zu lang: kleiner, ganz, im Feld",
         {{"Name", TElementKind::Label, 92, 1, 266, 21, "Weißbräu-Sternecker-Häußler, Anna", 14, true},
          {"Verein", TElementKind::Label, 358, 3, 50, 17, "SV Hube", 10, true}},
         Case::Smaller, std::pair(92.0, 358.0), 266.0},
        {"viel zu lang: am Wort gekürzt, nie über die nächste Spalte",
         {{"Name", TElementKind::Label, 92, 1, 266, 21, "Schönberger-Weißenhügelmaier, Maximilian-Johannes von und zu Hohenfels", 14, true},
          {"Verein", TElementKind::Label, 358, 3, 150, 17, "SG Edelweiß Großhadern", 10, true}},
         Case::Cut, std::pair(92.0, 358.0), 266.0},
        {"rechtsbündig: kleiner und rechts im Feld",
         {{"Betrag", TElementKind::Label, 600, 2, 48, 17, "1.234,50 €", 10, false, false, TAlign::Right}},
         Case::Smaller, std::pair(600.0, 648.0), 48.0},
        {"auto size wächst frei, wo nichts steht",
         {{"Titel", TElementKind::Label, 5, 5, 60, 20, "Ergebnisliste Luftgewehr Auflage", 20, true, true}},
         Case::Whole, std::pair(5.0, 718.0), std::nullopt},
        {"auto size hält am Text des Nachbarn",
         {{"Kopf", TElementKind::Label, 0, 5, 60, 20, "Vereinsname des Schützen", 12, false, true},
          {"Ringe", TElementKind::Label, 100, 5, 60, 20, "Ringe", 12}},
         Case::Cut, std::pair(0.0, 100.0), std::nullopt},
        {"auto size wächst bis dorthin, wo der rechtsbündige Nachbar seinen Text hat",
         {{"Kopf", TElementKind::Label, 358, 5, 60, 20, "Vereinsname", 12, false, true},
          {"Ringe", TElementKind::Label, 408, 5, 98, 19, "Rin.", 12, false, false, TAlign::Right}},
         Case::Whole, std::pair(358.0, 506.0), std::nullopt},
        {"auto size hält am Bandrand",
         {{"Rand", TElementKind::Label, 620, 5, 60, 20, "SG Edelweiß Großhadern", 12, false, true}},
         Case::Cut, std::pair(620.0, 718.0), std::nullopt},
        {"rechtsbündig mit auto size wächst nach links bis zum Nachbarn",
         {{"Links", TElementKind::Label, 340, 5, 60, 20, "Gesamtergebnis der Mannschaft", 12, false, true, TAlign::Right},
          {"Davor", TElementKind::Label, 200, 5, 100, 20, "Mannschaft", 12, false, false, TAlign::Right}},
         Case::Cut, std::pair(300.0, 400.0), std::nullopt},
        {"zentriert mit auto size bleibt in der Mitte zwischen den Nachbarn",
         {{"Mitte", TElementKind::Label, 300, 5, 100, 20, "Vereinsmeisterschaft der Feuerschützen", 12, false, true, TAlign::Center},
          {"L", TElementKind::Label, 150, 5, 100, 20, "links", 12},
          {"R", TElementKind::Label, 420, 5, 100, 20, "rechts", 12}},
         Case::Cut, std::pair(190.0, 420.0), std::nullopt},
        {"ein berechnetes Feld gilt wie ein Text",
         {{"Ausdruck", TElementKind::Expression, 92, 1, 120, 21, "'Schönberger-Weißenhügelmaier, Maximilian'", 14, true}},
         Case::Cut, std::pair(92.0, 212.0), 120.0},
        {"Zeilenumbruch: die Zeilen passen in die Höhe, die letzte endet mit …",
         {{"Memo", TElementKind::Memo, 10, 2, 150, 34,
           "Königlich privilegierte Feuerschützengesellschaft Weißenburg in Bayern, gegründet 1523, Mitglied im Gau Altmühltal", 10,
           false, false, TAlign::Left, true}},
         Case::Cut, std::pair(10.0, 160.0), 150.0},
        {"Zeilenumbruch: passt kleiner ganz in die Höhe",
         {{"Memo", TElementKind::Memo, 10, 2, 150, 34, "Königlich privilegierte Feuerschützengesellschaft", 10, false, false,
           TAlign::Left, true}},
         Case::Smaller, std::pair(10.0, 160.0), 150.0},
    };
    // Each case gets a fresh report and engine, so no layout state carries over between cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.was);
        const TReport rep = Design(c.elements);
        TReportEngine engine;
        engine.SetReport(rep);
        const TRenderResult r = engine.Render();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const TElementDef &d = c.elements.front();
        const TRenderItem *it = ItemOf(engine.Document(), QString::fromLatin1(d.name));
        ASSERT_TRUE(it);
        QString whole = QString::fromUtf8(d.text);
        if (d.kind == TElementKind::Expression)
            whole = whole.mid(1, whole.size() - 2);
        // Rendered rects sit 10 mm further right and down than the design coordinates, so they are
        // shifted back before being compared with design positions.
        const QRectF rect = it->rect.translated(-MmToPx(10), -MmToPx(10));
        switch (c.expect) {
        case Case::Whole:
            EXPECT_EQ(it->text, whole);
            // Exact comparison: a text that fits must keep its design size unchanged.
            EXPECT_EQ(it->font.size, d.size);
            break;
        case Case::Smaller:
            // Wrapped memo lines are joined with line breaks, so these are turned back into blanks
            // before comparing with the whole text.
            EXPECT_EQ(QString(it->text).replace(QLatin1Char('\n'), QLatin1Char(' ')), whole);
            EXPECT_LT(it->font.size, d.size);
            EXPECT_GE(it->font.size, MinimumTextSize(d.size));
            break;
        case Case::Cut:
            // A cut happens only after shrinking has reached the minimum, so a cut text is always
            // at exactly that size.
            EXPECT_EQ(it->font.size, MinimumTextSize(d.size));
            CutAtAWord(QString(it->text).replace(QLatin1Char('\n'), QLatin1Char(' ')), whole);
            break;
        }
        if (c.within) {
            EXPECT_GE(rect.left(), c.within->first - 0.01);
            EXPECT_LE(rect.right(), c.within->second + 0.01);
        }
        if (c.width) {
            // Fixed elements keep their box width even when their text is shrunk or cut.
            EXPECT_NEAR(rect.width(), *c.width, 0.01) << "a fixed element keeps its box";
        }
        // A centred auto-size element grows on both sides alike; for the case at 300 with width
        // 100 its centre stays at 350.
        if (d.align == TAlign::Center && d.autoSize) {
            EXPECT_NEAR(rect.center().x(), d.left + d.width / 2, 0.01) << "centred on its element";
        }
        if (d.wrap) {
            // A wrapped text must fit the design height as a whole, and each line must fit the
            // design width.
            EXPECT_LE(TextHeight(it->font, it->text), d.height + 0.05) << it->text.toStdString();
            for (const QString &line : it->text.split(QLatin1Char('\n')))
                EXPECT_LE(TextWidth(it->font, line), d.width + 0.05) << line.toStdString();
        }
        // Beyond the checks on the one element, every text on the page must keep the page-wide
        // rule, neighbours included.
        TextsHeldToTheirPlaces(engine.Document(), rep);
    }
}

// The minimum a text shrinks to: 70 % of its size, not below 6 pt.
TEST(TextFit, TheSmallestSizeIsSeventyPercentButNotBelowSixPoints)
{
    // 70 % of the size wins while it is at least 6: 14 gives 9.8 and 10 gives 7.0. At 8, 70 % is
    // 5.6, which is raised to 6. A size already at or below 6 keeps its own size, so 5 stays 5.
    EXPECT_DOUBLE_EQ(MinimumTextSize(14), 9.8);
    EXPECT_DOUBLE_EQ(MinimumTextSize(10), 7.0);
    EXPECT_DOUBLE_EQ(MinimumTextSize(8), 6.0);
    EXPECT_DOUBLE_EQ(MinimumTextSize(6), 6.0);
    EXPECT_DOUBLE_EQ(MinimumTextSize(5), 5.0);
}

// Data fields of a row: a long club between the name and the amount is cut,
// and its cut rest is nowhere: not in the page items, the text export, the
// RTF or the PDF's text.
TEST(TextFit, TheCutRestIsInNoExport)
{
    // Three fields side by side in the same row: Name 0 to 200, Verein 200 to 350, and a
    // right-aligned Betrag 350 to 430.
    std::vector<TElementDef> defs = {
        {"Name", TElementKind::DataField, 0, 2, 200, 18, "", 10},
        {"Verein", TElementKind::DataField, 200, 2, 150, 18, "", 10},
        {"Betrag", TElementKind::DataField, 350, 2, 80, 18, "", 10, false, false, TAlign::Right},
    };
    TReport rep = Design(defs, TBandType::Detail, 22);
    // Each field reads the column whose name equals its own element name.
    for (TReportElement &e : rep.bands.front().elements) {
        e.dataset = QStringLiteral("Zeile");
        e.field = e.name;
    }
    // With this mask, 1234.5 renders as "1.234,50 €", as checked below.
    rep.bands.front().elements[2].mask = QStringLiteral("#,##0.00 €");
    TReportEngine engine;
    engine.SetReport(rep);
    // The dataset must be offered before Render, since the detail band iterates over it.
    engine.OfferDataset(Zeile(QStringLiteral("Weißbräu, Anna"), kLangerVerein, 1234.5));
    ASSERT_TRUE(engine.Render().ok);
    const TRenderedDocument &doc = engine.Document();
    const TRenderItem *verein = ItemOf(doc, QStringLiteral("Verein"));
    ASSERT_TRUE(verein);
    CutAtAWord(verein->text, kLangerVerein);
    EXPECT_FALSE(verein->text.contains(QLatin1String("Weißenburg")));
    EXPECT_EQ(ItemOf(doc, QStringLiteral("Betrag"))->text, QStringLiteral("1.234,50 €"));
    TextsHeldToTheirPlaces(doc, rep);

    // The text export must hold the cut text as shown and nothing of the cut rest.
    const QString text = doc.TextLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(verein->text)) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Weißenburg"))) << text.toStdString();
    EXPECT_FALSE(QString::fromLatin1(doc.RtfBytes()).contains(QLatin1String("Wei\\u223?enburg")));

    const QString folder = testing_support::FreshFolder(QStringLiteral("textfit"));
    QString error;
    ASSERT_TRUE(doc.WritePdf(folder + QStringLiteral("/liste.pdf"), &error)) << error.toStdString();
    // The skip comes after the PDF is written, so writing the PDF is still checked on machines
    // without pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    // The "-" argument makes pdftotext write the extracted text to standard output.
    p.start(QStringLiteral("pdftotext"), {folder + QStringLiteral("/liste.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString pdfText = QString::fromUtf8(p.readAllStandardOutput());
    // The kept start of the club must be in the PDF; the cut rest must not be.
    EXPECT_TRUE(pdfText.contains(QLatin1String("privilegierte"))) << pdfText.toStdString();
    EXPECT_TRUE(pdfText.contains(QLatin1String("1.234,50"))) << pdfText.toStdString();
    EXPECT_FALSE(pdfText.contains(QLatin1String("Weißenburg"))) << pdfText.toStdString();
}

// Page numbers are known only when the page is, the page count at the end:
// they are held to their place all the same.
TEST(TextFit, PageNumbersFitTheirPlaceToo)
{
    // A right-aligned auto-size page number at 600 to 640 with a label to its left at 300 to 500,
    // and a page count with a long prefix in a 60 wide fixed box, which must be cut.
    std::vector<TElementDef> defs = {
        {"Seite", TElementKind::SystemField, 600, 2, 40, 18, "Seite von Seiten insgesamt ", 10, false, true, TAlign::Right,
         false, TSystemData::PageNumber},
        {"Davor", TElementKind::Label, 300, 2, 200, 18, "Ergebnisliste Luftgewehr", 10},
        {"Anzahl", TElementKind::SystemField, 0, 30, 60, 18, "Seiten insgesamt im ganzen Ausdruck: ", 10, false, false,
         TAlign::Left, false, TSystemData::PageCount},
    };
    const TReport rep = Design(defs);
    TReportEngine engine;
    engine.SetReport(rep);
    ASSERT_TRUE(engine.Render().ok);
    const TRenderItem *seite = ItemOf(engine.Document(), QStringLiteral("Seite"));
    ASSERT_TRUE(seite);
    // The single page is numbered 1, and that number must survive at the end of the fitted text.
    EXPECT_TRUE(seite->text.endsWith(QLatin1String("1"))) << seite->text.toStdString();
    // A right-aligned auto-size element grows leftwards, so its right edge stays at the design
    // right edge of 640 plus the 10 mm offset.
    EXPECT_NEAR(seite->rect.right(), MmToPx(10) + 640, 0.01);
    const TRenderItem *anzahl = ItemOf(engine.Document(), QStringLiteral("Anzahl"));
    ASSERT_TRUE(anzahl);
    // The page count only fills in at the end, yet it is still fitted: its long prefix is cut with
    // the ellipsis.
    EXPECT_TRUE(anzahl->text.endsWith(kAuslassung)) << anzahl->text.toStdString();
    TextsHeldToTheirPlaces(engine.Document(), rep);
}

// Rich text that does not fit its element is drawn smaller, then only its
// lines that fit are kept, the last one ending with "…"; the text export
// holds what is shown. With auto-stretch it takes the height it needs.
TEST(TextFit, RichTextIsDrawnSmallerThenCutToItsLines)
{
    // One paragraph with a bold opening, too long for 200 wide at 10 pt in 18 height, and also too
    // long for 60 height unless drawn smaller.
    const QString html = QStringLiteral("<p><b>Königlich privilegierte Feuerschützengesellschaft Weißenburg</b> in Bayern, "
                                        "gegründet im Jahre 1523, Mitglied im Gau Altmühltal und im Bezirk Mittelfranken</p>");
    struct Case {
        const char *was;
        double height;
        bool stretch;
    };
    const Case cases[] = {
        {"etwas zu klein: kleiner gezeichnet, ganz", 60, false},
        {"viel zu klein: gekürzt", 18, false},
        {"mit auto-stretch: so hoch wie nötig", 18, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.was);
        // A rich-text element 200 wide on a 100 high title band; only its height and auto-stretch
        // differ between cases.
        TReport rep = Design({{"Reich", TElementKind::RichText, 10, 2, 200, c.height, "", 10}}, TBandType::Title, 100);
        TReportElement &e = rep.bands.front().elements.front();
        e.text = html;
        e.autoStretch = c.stretch;
        TReportEngine engine;
        engine.SetReport(rep);
        ASSERT_TRUE(engine.Render().ok);
        const TRenderItem *it = ItemOf(engine.Document(), QStringLiteral("Reich"));
        ASSERT_TRUE(it);
        // Rich text is fitted by a scale on the item rather than by a font size, so the checks
        // read it->scale and the text export.
        const QString text = engine.Document().TextLines().join(QLatin1Char(' '));
        if (c.stretch) {
            // With auto-stretch the element grows taller instead of shrinking, so nothing is
            // scaled or cut.
            EXPECT_EQ(it->scale, 1.0);
            EXPECT_GT(it->rect.height(), c.height);
            EXPECT_TRUE(text.contains(QLatin1String("Mittelfranken"))) << text.toStdString();
        } else if (c.height >= 60) {
            EXPECT_LT(it->scale, 1.0);
            EXPECT_GE(it->scale, 0.7 - 1e-9);
            EXPECT_TRUE(text.contains(QLatin1String("Mittelfranken"))) << text.toStdString();
        } else {
            // Too little height: the scale has reached its floor of exactly 0.7, and only the
            // lines that fit remain, ending with the ellipsis.
            EXPECT_DOUBLE_EQ(it->scale, 0.7);
            EXPECT_TRUE(text.contains(kAuslassung)) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("Mittelfranken"))) << text.toStdString();
        }
        // What is drawn stays within the element: the scaled height of its lines.
        TRenderItem probe = *it;
        // Lays the text out as it would be at full size: a 200 wide rect at scale 0.7 gives a
        // layout width of about 285.7. Its height times the scale must then fit the drawn rect,
        // with half a pixel of slack.
        probe.rect.setWidth(it->rect.width() / it->scale);
        EXPECT_LE(RichTextHeight(probe) * it->scale, it->rect.height() + 0.5);
    }
}
