/*
 * Keeps the report design's lookups and naming rules: bands, elements, queries and description
 * keys are found by name without regard to case, and the first match wins. New elements and bands
 * are named with a prefix plus the first number not yet taken, and AddElement gives each kind its
 * designer defaults. Page geometry is turned from millimetres into design pixels. Two tables map
 * band types and the sixteen colour names both ways.
 */
#include "platform/report/reportmodel.h"

#include <QSet>

namespace orvo::report {

TReport::TReport() = default;

// Splits each line at its first '='; only the part before it is trimmed, so " Typ =Liste" read
// with "typ" gives "Liste", and " Typ = Liste" gives " Liste". Lines without '=' are skipped.
QString TReport::DescriptionValue(const QString &key) const
{
    for (const QString &line : description) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

// Rewrites only the first matching line, in the caller's spelling and without the old spacing;
// later lines with the same key stay as they are. With no match the pair is appended.
void TReport::SetDescriptionValue(const QString &key, const QString &value)
{
    for (QString &line : description) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            line = key + QLatin1Char('=') + value;
            return;
        }
    }
    description.append(key + QLatin1Char('=') + value);
}

TReportBand *TReport::FindBand(const QString &bandName)
{
    for (TReportBand &b : bands)
        if (b.name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const TReportBand *TReport::FindBand(const QString &bandName) const
{
    // Reuses the non-const search, which changes nothing, and hands the pointer back as const.
    return const_cast<TReport *>(this)->FindBand(bandName);
}

// Searches every band in order, so a name used in two bands finds the element in the earlier band.
TReportElement *TReport::FindElement(const QString &elementName)
{
    for (TReportBand &b : bands)
        for (TReportElement &e : b.elements)
            if (e.name.compare(elementName, Qt::CaseInsensitive) == 0)
                return &e;
    return nullptr;
}

const TReportQueryDef *TReport::FindQuery(const QString &queryName) const
{
    for (const TReportQueryDef &q : queries)
        if (q.name.compare(queryName, Qt::CaseInsensitive) == 0)
            return &q;
    return nullptr;
}

QString TReport::NextElementName(const QString &prefix) const
{
    // Names are stored in lower case so that case variants count as taken: with "QRLabel1" and
    // "qrlabel2" present, "QRLabel" gives "QRLabel3".
    QSet<QString> used;
    for (const TReportBand &b : bands)
        for (const TReportElement &e : b.elements)
            used.insert(e.name.toLower());
    // Ends because only finitely many names can be taken.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!used.contains(candidate.toLower()))
            return candidate;
    }
}

QString TReport::NextBandName(const QString &prefix) const
{
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        // FindBand compares without case as well, so "detail1" blocks "Detail1".
        if (!FindBand(candidate))
            return candidate;
    }
}

TReportElement &TReport::AddElement(TReportBand &band, TElementKind kind, double left, double top)
{
    TReportElement e;
    e.kind = kind;
    e.name = NextElementName(ElementNamePrefix(kind));
    e.left = left;
    e.top = top;
    // Takes a copy of the report's font while fontSet stays false.
    e.font = font;
    switch (kind) {
    case TElementKind::Label:
        // A new label shows its own name as its caption.
        e.text = e.name;
        e.autoSize = true;
        break;
    case TElementKind::DataField:
    case TElementKind::Expression:
    case TElementKind::SystemField:
        e.autoSize = true;
        break;
    case TElementKind::Shape:
    case TElementKind::Image:
    case TElementKind::DbImage:
        e.width = 65;
        e.height = 65;
        break;
    case TElementKind::Memo:
    case TElementKind::RichText:
    case TElementKind::DbRichText:
        e.width = 185;
        e.height = 40;
        e.wordWrap = true;
        break;
    case TElementKind::Chart:
        e.width = 320;
        e.height = 200;
        break;
    case TElementKind::Addon:
        e.width = 100;
        e.height = 100;
        break;
    }
    // push_back may reallocate, which moves the band's other elements and invalidates references
    // to them; the returned reference points into the vector.
    band.elements.push_back(e);
    return band.elements.back();
}

double TReport::ContentWidthPx() const
{
    // A4 portrait with 10 mm margins: 190 mm × 96 / 25.4 ≈ 718.1 px.
    return MmToPx(page.PageWidthMm() - page.leftMargin - page.rightMargin);
}

double TReport::ContentHeightPx() const
{
    return MmToPx(page.PageHeightMm() - page.topMargin - page.bottomMargin);
}

double TReport::ColumnWidthPx() const
{
    // Clamped to one so that zero or negative column counts neither divide by zero nor subtract a
    // negative gap. Two columns 5 mm apart on 718.1 px: (718.1 − 18.9) / 2 ≈ 349.6 px.
    const int cols = std::max(1, page.columns);
    return (ContentWidthPx() - (cols - 1) * MmToPx(page.columnSpace)) / cols;
}

QString ElementNamePrefix(TElementKind kind)
{
    switch (kind) {
    case TElementKind::Label: return QStringLiteral("QRLabel");
    case TElementKind::DataField: return QStringLiteral("QRDBText");
    case TElementKind::Expression: return QStringLiteral("QRExpr");
    case TElementKind::SystemField: return QStringLiteral("QRSysData");
    case TElementKind::Shape: return QStringLiteral("QRShape");
    case TElementKind::Image: return QStringLiteral("QRImage");
    case TElementKind::DbImage: return QStringLiteral("QRDBImage");
    case TElementKind::Memo: return QStringLiteral("QRMemo");
    case TElementKind::RichText: return QStringLiteral("QRRichText");
    case TElementKind::DbRichText: return QStringLiteral("QRDBRichText");
    case TElementKind::Chart: return QStringLiteral("QRChart");
    case TElementKind::Addon: return QStringLiteral("QRAddon");
    }
    // Reached only for a kind value outside the listed enumerators.
    return QStringLiteral("QRElement");
}

namespace {
struct BandTypeName_ {
    TBandType type;
    const char *name;
};
// Both BandTypeName and BandTypeFromName scan this one table, so the names they use always agree;
// the lookup by name ignores case.
constexpr BandTypeName_ kBandTypes[] = {
    {TBandType::Title, "title"},
    {TBandType::PageHeader, "pageheader"},
    {TBandType::ColumnHeader, "columnheader"},
    {TBandType::GroupHeader, "groupheader"},
    {TBandType::Detail, "detail"},
    {TBandType::SubDetail, "subdetail"},
    {TBandType::Child, "child"},
    {TBandType::GroupFooter, "groupfooter"},
    {TBandType::Summary, "summary"},
    {TBandType::PageFooter, "pagefooter"},
};

struct NamedColor {
    const char *name;
    QRgb rgb;
};
// The sixteen standard colours of the designs, by their names.
constexpr NamedColor kColors[] = {
    {"Black", 0x000000}, {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},  {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},   {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},  {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};
} // namespace

QString BandTypeName(TBandType type)
{
    for (const auto &b : kBandTypes)
        if (b.type == type)
            return QString::fromLatin1(b.name);
    return {};
}

std::optional<TBandType> BandTypeFromName(const QString &name)
{
    for (const auto &b : kBandTypes)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return b.type;
    return std::nullopt;
}

QColor ColorFromName(const QString &rawName)
{
    QString name = rawName.trimmed();
    if (name.startsWith(QLatin1Char('#'))) {
        // QColor(c.rgb()) drops the alpha, so an "#aarrggbb" value comes back opaque.
        QColor c = QColor::fromString(name);
        return c.isValid() ? QColor(c.rgb()) : QColor();
    }
    // Strips "cl" only when something follows it: "clRed" becomes "Red", but "cl" alone is kept
    // and then matches nothing.
    if (name.startsWith(QLatin1String("cl"), Qt::CaseInsensitive) && name.size() > 2)
        name = name.mid(2);
    // Accepts the spelling "grey" for the table's "Gray".
    if (name.compare(QLatin1String("grey"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("Gray");
    for (const auto &c : kColors)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QColor(c.rgb);
    return {};
}

QString ColorToName(const QColor &color)
{
    if (!color.isValid())
        return {};
    for (const auto &c : kColors)
        if (QColor(c.rgb).rgb() == color.rgb())
            return QString::fromLatin1(c.name);
    return color.name(QColor::HexRgb);
}

} // namespace orvo::report
