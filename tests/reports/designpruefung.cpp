/*
 * Checks rendered report pages the way a reader sees them, measuring every text item with the
 * report engine's font at the design resolution and comparing the result with the item's
 * rectangle, the page margins and the other texts on the page. DokumentPruefen, Verkleinert and
 * FehlendeTexte each return their findings, and GedrucktPruefen runs them in turn as gtest
 * expectations. Meldung folds findings into one message per distinct fault. AndereNachkommastellen
 * and Zeile locate a row through an anchor text via ZeilenDurchgehen. The font metrics are cached
 * for the whole process and measured on one shared paint device.
 */
#include "designpruefung.h"

#include "platform/report/reportxml.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace designpruefung {

using orvo::report::TAlign;
using orvo::report::TFontSpec;
using orvo::report::TRenderedDocument;
using orvo::report::TRenderItem;

namespace {

// Half a pixel is no fault a reader sees; one pixel of a line's height
// (the descent of a "g" against the element's border) neither.
constexpr double kToleranz = 1.0;

// A paint device of the design resolution, as the engine measures on.
QPaintDevice *Messgeraet()
{
    // Built once on first use; a 1×1 image is enough because it only carries the resolution the
    // metrics read.
    static QImage bild = [] {
        QImage b(1, 1, QImage::Format_RGB32);
        // Qt stores resolution per metre, so the dpi is divided by 0.0254 m per inch; at 96 dpi
        // that is 3779.5, rounded to 3780.
        b.setDotsPerMeterX(qRound(orvo::report::kDesignDpi / 0.0254));
        b.setDotsPerMeterY(qRound(orvo::report::kDesignDpi / 0.0254));
        return b;
    }();
    return &bild;
}

// Returns a reference that stays valid for the whole run: entries are never removed, and each
// metric sits behind a unique_ptr, so growing the vector never moves it.
const QFontMetricsF &Metrik(const TFontSpec &schrift)
{
    static std::vector<std::pair<TFontSpec, std::unique_ptr<QFontMetricsF>>> cache;
    // A linear search by equality, since the font spec needs no hash; a test run uses only a few
    // distinct fonts.
    for (const auto &[spec, metrik] : cache)
        if (spec == schrift)
            return *metrik;
    cache.emplace_back(schrift, std::make_unique<QFontMetricsF>(orvo::report::ReportFont(schrift, orvo::report::kDesignDpi),
                                                                Messgeraet()));
    return *cache.back().second;
}

bool IstText(const TRenderItem &it)
{
    // Blank or whitespace-only texts are skipped, since they have no glyphs to overflow or
    // overlap.
    return it.kind == TRenderItem::Text && !it.text.trimmed().isEmpty();
}

QString Kurz(const QString &text)
{
    QString t = text;
    t.replace(u'\n', QStringLiteral(" / "));
    // Caps a text at 70 characters in messages: 69 characters plus the ellipsis.
    return t.size() > 70 ? t.left(69) + QStringLiteral("…") : t;
}

TBefund Befund(const QString &datei, int seite, const TRenderItem &it, const QString &was)
{
    return {datei, seite, it.elementName, it.text, was};
}

QString Px(double wert)
{
    return QString::number(wert, 'f', 1);
}

// A German number ("1.234,50", "-3", "204,5") with its decimals.
struct TZahl {
    double wert = 0;
    int stellen = 0;
};

// Takes the token by value because it strips the surrounding punctuation from its own copy.
std::optional<TZahl> DeutscheZahl(QString token)
{
    // Removes leading characters other than digits and the minus sign, and trailing non-digits, so
    // "(204,5)" or "91,0%" become "204,5" and "91,0".
    static const QRegularExpression rand(QStringLiteral("^[^0-9-]+|[^0-9]+$"));
    token.remove(rand);
    // Accepts either groups of three after dots ("1.234") or plain digits, and optionally a comma
    // with decimals; "12.34" matches neither and is no number.
    static const QRegularExpression zahl(QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,(\\d+))?$"));
    const QRegularExpressionMatch m = zahl.match(token);
    if (!m.hasMatch())
        return std::nullopt;
    TZahl z;
    // The decimal count is the length of the fourth capture (the digits after the comma), so
    // "1.234,50" gives 2 and "-3" gives 0.
    z.stellen = static_cast<int>(m.captured(4).size());
    QString c = token;
    c.remove(u'.');
    c.replace(u',', u'.');
    bool ok = false;
    z.wert = c.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return z;
}

} // namespace

QString TBefund::Text() const
{
    return QStringLiteral("%1, Seite %2, Element %3 »%4«: %5").arg(datei).arg(seite).arg(element, Kurz(text), was);
}

QString Meldung(const std::vector<TBefund> &befunde)
{
    // The same fault of the same text on every row and page is told once,
    // with the number of places.
    QStringList zeilen;
    QHash<QString, int> anzahl;
    for (const TBefund &b : befunde) {
        // The page number is not part of the key, so the same fault on several pages or rows
        // counts as one line.
        const QString schluessel = b.datei + u'|' + b.element + u'|' + b.text + u'|' + b.was;
        // Only the first occurrence of a key enters zeilen, which keeps the findings in their
        // original order.
        if (anzahl[schluessel]++ == 0)
            zeilen << schluessel;
    }
    QStringList out;
    for (const TBefund &b : befunde) {
        const QString schluessel = b.datei + u'|' + b.element + u'|' + b.text + u'|' + b.was;
        // removeOne succeeds only for the first finding with this key, so later duplicates are
        // skipped and each key is printed once with its total count.
        if (!zeilen.removeOne(schluessel))
            continue;
        const int n = anzahl.value(schluessel);
        out << b.Text() + (n > 1 ? QStringLiteral(" (an %1 Stellen)").arg(n) : QString());
    }
    return out.join(u'\n');
}

// Without wrapping, the width is that of the widest line and the height is the font's line height
// times the number of lines: two lines at 15 px give 30 px.
QSizeF TextGroesse(const TFontSpec &schrift, const QString &text)
{
    const QFontMetricsF &fm = Metrik(schrift);
    double breite = 0;
    const QStringList zeilen = text.split(u'\n');
    for (const QString &z : zeilen)
        breite = std::max(breite, fm.horizontalAdvance(z));
    return {breite, fm.height() * static_cast<double>(zeilen.size())};
}

QSizeF TextGroesse(const TFontSpec &schrift, const QString &text, double umbruchBreite)
{
    // The height of 1e6 only leaves the wrap room to grow downward; the returned size is what the
    // wrapped text actually needs.
    return Metrik(schrift)
        .boundingRect(QRectF(0, 0, umbruchBreite, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
        .size();
}

QRectF GezeichneterBereich(const TRenderItem &it)
{
    const QRectF r = it.rect;
    // The glyph box starts at the element's top and takes the width and height the text needs, not
    // the element's.
    const QSizeF g = it.wordWrap ? TextGroesse(it.font, it.text, r.width()) : TextGroesse(it.font, it.text);
    double links = r.left();
    // Right alignment ends the box at the element's right edge: a 100 px text in an element
    // spanning 0..150 covers 50..150. Left and any other alignment start at the left edge.
    if (it.alignment == TAlign::Right)
        links = r.right() - g.width();
    else if (it.alignment == TAlign::Center)
        links = r.center().x() - g.width() / 2;
    const QRectF bereich(links, r.top(), g.width(), g.height());
    // A clipping element can show no glyph outside itself, so its box is cut to the rectangle; an
    // unclipped one may reach beyond.
    return it.clip ? bereich.intersected(r) : bereich;
}

std::vector<TBefund> DokumentPruefen(const TRenderedDocument &dokument, const QString &datei)
{
    std::vector<TBefund> befunde;
    // The printable area in page pixels: the left and top margins measured from the paper's
    // origin, the right and bottom ones subtracted from the page size.
    const double pxL = orvo::report::MmToPx(dokument.page.leftMargin);
    const double pxR = dokument.PageWidthPx() - orvo::report::MmToPx(dokument.page.rightMargin);
    const double pxO = orvo::report::MmToPx(dokument.page.topMargin);
    const double pxU = dokument.PageHeightPx() - orvo::report::MmToPx(dokument.page.bottomMargin);
    for (int s = 0; s < dokument.PageCount(); ++s) {
        const auto &items = dokument.pages[static_cast<std::size_t>(s)].items;
        std::vector<std::pair<const TRenderItem *, QRectF>> texte;
        for (const TRenderItem &it : items) {
            if (!IstText(it))
                continue;
            const QRectF r = it.rect;
            // The ellipsis U+2026 marks a text the engine shortened to fit.
            if (it.text.contains(QChar(0x2026)))
                befunde.push_back(Befund(datei, s + 1, it, QStringLiteral("der Text ist gekürzt („…“)")));
            if (it.wordWrap) {
                // For wrapped text, a width beyond the element means a single word could not be
                // broken.
                const QSizeF g = TextGroesse(it.font, it.text, r.width());
                if (g.width() > r.width() + kToleranz)
                    befunde.push_back(Befund(datei, s + 1, it,
                                             QStringLiteral("ein Wort ist %1 px breit, das Element %2 px")
                                                 .arg(Px(g.width()), Px(r.width()))));
                if (g.height() > r.height() + kToleranz)
                    befunde.push_back(Befund(datei, s + 1, it,
                                             QStringLiteral("die Zeilen sind %1 px hoch, das Element %2 px")
                                                 .arg(Px(g.height()), Px(r.height()))));
            } else {
                const QSizeF g = TextGroesse(it.font, it.text);
                if (g.width() > r.width() + kToleranz)
                    befunde.push_back(Befund(datei, s + 1, it,
                                             QStringLiteral("der Text ist %1 px breit, das Element %2 px")
                                                 .arg(Px(g.width()), Px(r.width()))));
                if (g.height() > r.height() + kToleranz)
                    befunde.push_back(Befund(datei, s + 1, it,
                                             QStringLiteral("der Text ist %1 px hoch, das Element %2 px")
                                                 .arg(Px(g.height()), Px(r.height()))));
            }
            // The glyph box, not the element rectangle, is tested against the margins and against
            // the other texts, so an empty part of a wide element triggers nothing.
            const QRectF bereich = GezeichneterBereich(it);
            if (bereich.left() < pxL - kToleranz || bereich.right() > pxR + kToleranz || bereich.top() < pxO - kToleranz
                || bereich.bottom() > pxU + kToleranz)
                befunde.push_back(Befund(datei, s + 1, it,
                                         QStringLiteral("der Text liegt außerhalb des Druckbereichs (%1..%2 × %3..%4, "
                                                        "Seite %5..%6 × %7..%8)")
                                             .arg(Px(bereich.left()), Px(bereich.right()), Px(bereich.top()),
                                                  Px(bereich.bottom()), Px(pxL), Px(pxR), Px(pxO), Px(pxU))));
            // Only boxes of text items that passed IstText are kept for the overlap pass below.
            texte.emplace_back(&it, bereich);
        }
        for (std::size_t i = 0; i < texte.size(); ++i) {
            // Each pair is compared once (j after i), and the finding goes to the earlier item,
            // naming the later one.
            for (std::size_t j = i + 1; j < texte.size(); ++j) {
                const QRectF schnitt = texte[i].second.intersected(texte[j].second);
                // Both sides of the intersection must exceed the tolerance, so boxes that merely
                // touch or share a one-pixel strip pass.
                if (schnitt.width() > kToleranz && schnitt.height() > kToleranz)
                    befunde.push_back(Befund(datei, s + 1, *texte[i].first,
                                             QStringLiteral("liegt über Element %1 »%2« (%3 × %4 px)")
                                                 .arg(texte[j].first->elementName, Kurz(texte[j].first->text),
                                                      Px(schnitt.width()), Px(schnitt.height()))));
            }
        }
    }
    return befunde;
}

std::vector<TBefund> Verkleinert(const TRenderedDocument &dokument, const orvo::report::TReport &report,
                                 const QString &datei)
{
    std::vector<TBefund> befunde;
    for (int s = 0; s < dokument.PageCount(); ++s) {
        for (const TRenderItem &it : dokument.pages[static_cast<std::size_t>(s)].items) {
            if (!IstText(it))
                continue;
            // Matches the rendered item to its design element by name, ignoring case; when several
            // bands hold elements of that name, the last one found counts.
            const orvo::report::TReportElement *e = nullptr;
            for (const orvo::report::TReportBand &b : report.bands)
                for (const orvo::report::TReportElement &el : b.elements)
                    if (el.name.compare(it.elementName, Qt::CaseInsensitive) == 0)
                        e = &el;
            if (!e)
                continue;
            // An element without its own font uses the report's font size.
            const double groesse = e->fontSet ? e->font.size : report.font.size;
            // The 0.01 pt margin keeps floating-point noise from counting as a smaller font.
            if (it.font.size < groesse - 0.01)
                befunde.push_back(Befund(datei, s + 1, it,
                                         QStringLiteral("die Schrift ist auf %1 pt verkleinert (im Design %2 pt)")
                                             .arg(it.font.size)
                                             .arg(groesse)));
        }
    }
    return befunde;
}

namespace {

// A text without its blanks and line breaks: a text the engine wrapped onto
// several lines is still the whole text.
QString OhneUmbruch(QString text)
{
    static const QRegularExpression leer(QStringLiteral("\\s+"));
    return text.remove(leer);
}

} // namespace

QStringList FehlendeTexte(const TRenderedDocument &dokument, const QStringList &erwartet)
{
    QStringList fehlend;
    for (const QString &text : erwartet) {
        // Both sides lose their whitespace, so the text matches even where the engine broke it or
        // split words across lines.
        const QString gesucht = OhneUmbruch(text);
        bool gefunden = false;
        for (const auto &seite : dokument.pages) {
            for (const TRenderItem &it : seite.items)
                if (it.kind == TRenderItem::Text && OhneUmbruch(it.text).contains(gesucht)) {
                    gefunden = true;
                    break;
                }
            if (gefunden)
                break;
        }
        if (!gefunden)
            fehlend << text;
    }
    return fehlend;
}

namespace {

// The items of the rows of `zeile`: per page, the anchors and the items
// that share their height.
template <typename F>
bool ZeilenDurchgehen(const TRenderedDocument &dokument, const QString &zeile, F &&tun)
{
    // True as soon as any page holds an item containing `zeile`; every such anchor is visited, not
    // only the first.
    bool gefunden = false;
    for (int s = 0; s < dokument.PageCount(); ++s) {
        const auto &items = dokument.pages[static_cast<std::size_t>(s)].items;
        for (const TRenderItem &anker : items) {
            if (anker.kind != TRenderItem::Text || !anker.text.contains(zeile))
                continue;
            gefunden = true;
            std::vector<const TRenderItem *> reihe;
            for (const TRenderItem &it : items)
                if (&it != &anker && IstText(it) && it.rect.top() < anker.rect.bottom() && it.rect.bottom() > anker.rect.top())
                    reihe.push_back(&it);
            tun(s, anker, reihe);
        }
    }
    return gefunden;
}

} // namespace

std::vector<TBefund> AndereNachkommastellen(const TRenderedDocument &dokument, const QString &datei,
                                            const QString &zeile, double wert, int stellen)
{
    std::vector<TBefund> befunde;
    const bool gefunden = ZeilenDurchgehen(dokument, zeile, [&](int s, const TRenderItem &anker, const auto &reihe) {
        for (const TRenderItem *it : reihe) {
            // Items starting left of the anchor (rank, start number) are ignored; only the results
            // to its right are read.
            if (it->rect.left() < anker.rect.left())
                continue;
            for (const QString &token : it->text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                const auto z = DeutscheZahl(token);
                // Tokens that are no number, and numbers that already have the expected decimals,
                // are skipped.
                if (!z || z->stellen == stellen)
                    continue;
                // A number counts as `wert` when it is `wert` rounded to its own decimals: for
                // 204,5 and the token "205" (0 decimals) the limit is 0,5 and |205 − 204,5| = 0,5,
                // so it is reported; the 1e-9 absorbs binary rounding.
                if (std::abs(z->wert - wert) <= 0.5 * std::pow(10.0, -z->stellen) + 1e-9)
                    befunde.push_back(Befund(datei, s + 1, *it,
                                             QStringLiteral("»%1« zeigt %2 mit %3 statt %4 Nachkommastellen (Zeile »%5«)")
                                                 .arg(token)
                                                 .arg(QString::number(wert, 'f', stellen).replace(u'.', u','))
                                                 .arg(z->stellen)
                                                 .arg(stellen)
                                                 .arg(zeile)));
            }
        }
    });
    if (!gefunden)
        befunde.push_back({datei, 0, QString(), zeile, QStringLiteral("die Zeile steht auf keiner Seite")});
    return befunde;
}

QStringList Zeile(const TRenderedDocument &dokument, const QString &zeile)
{
    QStringList texte;
    bool fertig = false;
    ZeilenDurchgehen(dokument, zeile, [&](int, const TRenderItem &anker, const auto &reihe) {
        // Only the first anchor found counts, even if `zeile` appears in later rows or pages.
        if (fertig)
            return;
        fertig = true;
        std::vector<const TRenderItem *> alle(reihe.begin(), reihe.end());
        // The anchor joins its row so that the sorted list holds every text of the row, the anchor
        // included.
        alle.push_back(&anker);
        std::sort(alle.begin(), alle.end(), [](const TRenderItem *a, const TRenderItem *b) { return a->rect.left() < b->rect.left(); });
        for (const TRenderItem *it : alle)
            texte << it->text;
    });
    return texte;
}

QByteArray Datei(const QString &relativ)
{
    QFile f(QStringLiteral(SUITE_SOURCE_DIR "/resources/reports/") + relativ);
    // EXPECT rather than ASSERT: a missing file fails the test, but the caller keeps running with
    // whatever readAll returns.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relativ.toStdString();
    return f.readAll();
}

std::optional<orvo::report::TReport> GedrucktPruefen(const TRenderedDocument &dokument, const QByteArray &design,
                                                     const QString &datei, const QStringList &hinweise,
                                                     const QStringList &meldungen, const QStringList &erwartet)
{
    // The printed bytes must equal the delivered file exactly, so a design changed on the way to
    // the printer fails.
    EXPECT_TRUE(design == Datei(datei)) << "the program printed another design than the delivered file";
    EXPECT_TRUE(hinweise.isEmpty()) << hinweise.join(u'\n').toStdString();
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(u'|').toStdString();
    EXPECT_GE(dokument.PageCount(), 1);
    const auto befunde = DokumentPruefen(dokument, datei);
    EXPECT_TRUE(befunde.empty()) << befunde.size() << " Befunde:\n" << Meldung(befunde).toStdString();
    // The design is parsed here only for the font check and for the caller; none of the other
    // checks need it.
    auto report = orvo::report::ReportFromXml(design);
    EXPECT_TRUE(report.has_value());
    // Without a parsed design there are no element fonts to compare, so the font check is left out
    // and only the failed expectation above reports it.
    if (report) {
        // The design gives each text its room: the engine need not set any smaller.
        const auto kleiner = Verkleinert(dokument, *report, datei);
        EXPECT_TRUE(kleiner.empty()) << Meldung(kleiner).toStdString();
    }
    const QStringList fehlend = FehlendeTexte(dokument, erwartet);
    EXPECT_TRUE(fehlend.isEmpty()) << "not printed whole: " << fehlend.join(QStringLiteral(" | ")).toStdString();
    // Returns the design even when expectations failed, so callers can run checks of their own on
    // it.
    return report;
}

} // namespace designpruefung
