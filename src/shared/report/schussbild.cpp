/*
 * Maps target types to and from their stored identifiers, reads and writes a shot picture's
 * settings as report element properties, and draws one data row's target with its shots and mean.
 * TSchussbildEigenschaften::Aus turns an element's properties into settings, and In writes them
 * back, leaving out every value that equals the default. TSchussbild takes those settings and
 * applies the type's ring values and geometry. LoadShotsFromRecord fills shots 1 to 15 from a row,
 * and Zeichnen paints the target, the shots and a cross at the mean. TSchussbildAddon builds a
 * fresh TSchussbild from the element and the row on each paint or check and returns its problems
 * as text.
 */
#include "shared/report/schussbild.h"

#include "platform/report/reportdocument.h"

#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvo {

namespace {

// The position in this array is the target type's value: both lookups below convert between index
// and TypeScheiben through it.
constexpr std::array<const char *, kAnzahlScheibentypen> kKennungen = {
    "Sch_LG10", "Sch_LG5", "Sch_LGES", "Sch_LP",  "Sch_ZS",   "Sch_LS1",  "Sch_LS2",
    "Sch_KK50", "Sch_GK10", "Sch_GK5", "Sch_SchFe", "SCH_LPSF", "Sch_user", "Sch_user2"};

QString Zahl(int v) { return QString::number(v); }

} // namespace

QString ScheibentypKennung(int typ)
{
    // An out-of-range type gives an empty identifier.
    if (typ < 0 || typ >= kAnzahlScheibentypen)
        return {};
    return QString::fromLatin1(kKennungen[static_cast<size_t>(typ)]);
}

// The comparison ignores case, so "sch_lpsf" matches "SCH_LPSF"; an unknown identifier gives
// nullopt, and Aus then keeps the default type.
std::optional<TypeScheiben> ScheibentypAusKennung(const QString &kennung)
{
    for (int i = 0; i < kAnzahlScheibentypen; ++i)
        if (kennung.compare(QLatin1String(kKennungen[static_cast<size_t>(i)]), Qt::CaseInsensitive) == 0)
            return static_cast<TypeScheiben>(i);
    return std::nullopt;
}

// ---------------------------------------------------------------- stored properties

TSchussbildEigenschaften TSchussbildEigenschaften::Aus(const report::TReportElement &el)
{
    // Starts from the defaults; each property overrides a field only when it is present and valid.
    TSchussbildEigenschaften e;
    const auto &p = el.properties;
    // An integer is taken only when it parses and lies in [min, max]; for example "Zoom" = "25"
    // keeps the default zoom.
    auto ganz = [&p](const char *name, int &ziel, int min, int max) {
        const auto it = p.find(QLatin1String(name));
        if (it == p.end())
            return;
        bool ok = false;
        const int v = it->toInt(&ok);
        if (ok && v >= min && v <= max)
            ziel = v;
    };
    auto farbe = [&p](const char *name, QColor &ziel) {
        const auto it = p.find(QLatin1String(name));
        if (it == p.end())
            return;
        const QColor c = report::ColorFromName(*it);
        if (c.isValid())
            ziel = c;
    };
    // A missing property reads as an empty string, matches no identifier and keeps the default.
    if (const auto typ = ScheibentypAusKennung(p.value(QStringLiteral("Scheibentype"))))
        e.Scheibentype = *typ;
    farbe("Colorschuss", e.Colorschuss);
    farbe("Colorspiegel", e.Colorspiegel);
    ganz("Zoom", e.Zoom, 1, 20);
    // A shot number of 0 is allowed; Zeichnen draws no shots while von_Schussnr is below 1.
    ganz("von_Schussnr", e.von_Schussnr, 0, kLetzterSchuss);
    ganz("Bis_Schussnr", e.Bis_Schussnr, 0, kLetzterSchuss);
    ganz("strichbreite", e.strichbreite, 0, 100);
    return e;
}

void TSchussbildEigenschaften::In(report::TReportElement &el) const
{
    auto &p = el.properties;
    // Default-constructed settings used for comparison: a value equal to its default is removed
    // instead of written, so Aus restores it from its absence.
    const TSchussbildEigenschaften v;
    auto setzen = [&p](const char *name, const QString &wert, bool vorgabe) {
        if (vorgabe)
            p.remove(QLatin1String(name));
        else
            p.insert(QLatin1String(name), wert);
    };
    setzen("Scheibentype", ScheibentypKennung(Scheibentype), Scheibentype == v.Scheibentype);
    setzen("Colorschuss", report::ColorToName(Colorschuss), Colorschuss == v.Colorschuss);
    setzen("Colorspiegel", report::ColorToName(Colorspiegel), Colorspiegel == v.Colorspiegel);
    setzen("Zoom", Zahl(Zoom), Zoom == v.Zoom);
    setzen("von_Schussnr", Zahl(von_Schussnr), von_Schussnr == v.von_Schussnr);
    setzen("Bis_Schussnr", Zahl(Bis_Schussnr), Bis_Schussnr == v.Bis_Schussnr);
    setzen("strichbreite", Zahl(strichbreite), strichbreite == v.strichbreite);
}

TSchussbildTypwerte SchussbildTypwerte(int typ)
{
    TSchussbildTypwerte w;
    switch (typ) {
    case Sch_LG10:
    case Sch_LG5:
    // Types without a case keep the defaults of TSchussbildTypwerte, and Sch_GK10 keeps the
    // default hole diameter.
    case Sch_LGES: w.BlackFromRing = 4; w.HoleDiameter = 4.5; break;
    case Sch_LP: w.BlackFromRing = 7; w.HoleDiameter = 4.5; break;
    case Sch_ZS: w.BlackFromRing = 6; w.HoleDiameter = 4.65; break;
    case Sch_LS1:
    case Sch_LS2: w.BlackFromRing = 5; w.HoleDiameter = 4.5; break;
    case Sch_KK50: w.BlackFromRing = 3.625; w.HoleDiameter = 5.6; break;
    case Sch_GK10: w.BlackFromRing = 7; break;
    case Sch_GK5:
        w.BlackFromRing = 3;
        w.RingCount = 5;
        w.InvertedColours = true;
        break;
    default: break;   // geometry only
    }
    return w;
}

// ---------------------------------------------------------------- the picture of one row

TSchussbild::TSchussbild() : TSchussbild(TSchussbildEigenschaften{}) {}

TSchussbild::TSchussbild(const TSchussbildEigenschaften &e) : m_e(e)
{
    // The type is applied before the zoom so that SetZoom clamps against that type's ring count.
    const int zoom = m_e.Zoom;
    SetScheibentype(m_e.Scheibentype);
    SetZoom(zoom);
}

void TSchussbild::SetScheibentype(int typ)
{
    // Any out-of-range type becomes Sch_user.
    if (typ < 0 || typ >= kAnzahlScheibentypen)
        typ = Sch_user;
    m_e.Scheibentype = static_cast<TypeScheiben>(typ);
    m_werte = SchussbildTypwerte(typ);
    GetTargetGeometry(typ, m_masse);   // unknown geometry: the air-rifle values
    // Caps the zoom at the new type's ring count; for example Sch_GK5 with its 5 rings turns a
    // zoom of 8 into 5.
    if (m_e.Zoom > m_werte.RingCount)
        m_e.Zoom = m_werte.RingCount;
}

void TSchussbild::SetZoom(int zoom)
{
    // Circle 0 is the inner ten, without a radius on several types.
    m_e.Zoom = std::clamp(zoom, 1, m_werte.RingCount);
}

bool TSchussbild::SetShot(int n, const TSchuss &schuss)
{
    // A rejected shot number leaves the range and the shots unchanged.
    if (!GueltigeSchussnummer(n))
        return false;
    m_e.Bis_Schussnr = std::max(m_e.Bis_Schussnr, n);
    // Widens the shown range to include n, reading a von of 0 as 1: from 0..0, SetShot(5) gives
    // von 1 and bis 5.
    m_e.von_Schussnr = std::min(m_e.von_Schussnr == 0 ? 1 : m_e.von_Schussnr, n);
    m_schuesse[n] = schuss;
    return true;
}

QStringList TSchussbild::LoadShotsFromRecord(const report::TAddonData &row)
{
    QStringList probleme;
    // Column names match case-insensitively; a name that is absent or has no value is collected in
    // fehlend and reads as an empty QVariant.
    auto spalte = [&row](const QString &name) -> int {
        for (int i = 0; i < row.columns.size(); ++i)
            if (row.columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    QStringList fehlend;
    auto wert = [&](const QString &name) -> QVariant {
        const int i = spalte(name);
        if (i < 0 || i >= row.values.size()) {
            fehlend << name;
            return {};
        }
        return row.values.at(i);
    };
    const QVariant typName = wert(QStringLiteral("Scheibentyp"));
    const auto typ = ScheibentypAusName(typName.toString());
    if (typ)
        SetScheibentype(*typ);
    // Every shot 1 to 15 is set, even when its fields are missing, in which case all four read as
    // 0.
    for (int n = 1; n <= 15; ++n) {
        const QString nr = QString::number(n);
        const QVariant f = wert(QStringLiteral("f") + nr);
        const QVariant r = wert(QStringLiteral("R") + nr);
        const QVariant t = wert(QStringLiteral("T") + nr);
        const QVariant w = wert(QStringLiteral("w") + nr);
        SetShot(n, SchussAusSpeicher(t.toInt(), r.toInt(), w.toInt(), f.toInt()));
    }
    // Missing fields are reported first; an unknown target type is reported only when every field
    // was present.
    if (!fehlend.isEmpty())
        probleme << QStringLiteral("Der Datenmenge fehlen die Felder %1").arg(fehlend.join(QStringLiteral(", ")));
    else if (!typ)
        probleme << kMeldungUngueltigerScheibentyp + QStringLiteral(" \"%1\"").arg(typName.toString());
    return probleme;
}

std::optional<QPointF> TSchussbild::Mittel() const
{
    // Only recognised shots in the shown range with a positive, finite teiler and a finite angle
    // count towards the mean.
    return SchussDurchschnitt(m_schuesse, m_e.von_Schussnr, m_e.Bis_Schussnr, [](const TSchuss &s) {
        return (s.Flags & kSchussErkannt) && s.Teiler > 0.0f && std::isfinite(s.Teiler) && std::isfinite(s.Winkel);
    });
}

void TSchussbild::Zeichnen(QPainter &painter, const QRectF &rect, bool preview) const
{
    TScheibenStil stil = StilDruckbild();
    stil.farben.Colorschuss = m_e.Colorschuss;
    stil.farben.Colorspiegel = m_e.Colorspiegel;
    // The preview always draws with a stroke width of 1.
    stil.strichbreite = preview ? 1.0 : m_e.strichbreite;
    stil.schriftPunkte = 0;   // the font is set in design pixels below
    stil.mittelMarke = TMittelMarke::Keine;
    const TScheibenMaler maler(stil);

    TScheibenAnsicht a;
    a.typ = m_e.Scheibentype;
    a.masse = m_masse;
    a.Ringanzahl = m_werte.RingCount;
    a.Invertiert = m_werte.InvertedColours;
    a.Spiegelbeginn = m_werte.BlackFromRing;
    a.KaliberMm = m_werte.HoleDiameter;
    a.Zoom = m_e.Zoom;
    TScheibenLayout l = maler.Layout(a, rect);
    // When the layout is invalid, nothing is drawn at all.
    if (!l.gueltig)
        return;
    // Ring numbers in Arial 8 pt, whatever the device.
    l.Schrifthoehe = static_cast<int>(std::lround(8.0 * report::kDesignDpi / 72.0));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(rect, Qt::IntersectClip);
    maler.ZeichneZielscheibe(painter, l, a);
    // The range is limited to 1 .. kLetzterSchuss, and the loop runs only when von_Schussnr is at
    // least 1.
    const int von = std::max(1, m_e.von_Schussnr);
    const int bis = std::min(m_e.Bis_Schussnr, kLetzterSchuss);
    for (int n = von; m_e.von_Schussnr >= 1 && n <= bis; ++n) {
        const TSchuss &s = m_schuesse[n];
        // Only holes whose centre lies inside the picture are drawn; every
        // recognised shot counts for the mean.
        if (maler.WirdGezeichnet(s) && rect.contains(SchussPixel(s, l.mitte, l.Massstab)))
            maler.ZeichneSchuss(painter, l, s, false);
    }
    // The mean is an offset from the centre, scaled by Massstab / 100 into pixels like a shot.
    if (const auto m = Mittel()) {
        const QPointF p(l.mitte.x() + m->x() * l.Massstab / 100, l.mitte.y() + m->y() * l.Massstab / 100);
        const double r = l.LochradiusPix;
        const double b = std::max(1.0, stil.strichbreite);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, b));
        // White lines one stroke width to each side, then black lines on the centre, keep the
        // cross visible on light and dark rings alike.
        for (const double d : {-b, b}) {
            painter.drawLine(QPointF(p.x() - r, p.y() + d), QPointF(p.x() + r, p.y() + d));
            painter.drawLine(QPointF(p.x() + d, p.y() - r), QPointF(p.x() + d, p.y() + r));
        }
        painter.setPen(QPen(Qt::black, b));
        painter.drawLine(QPointF(p.x() - r, p.y()), QPointF(p.x() + r, p.y()));
        painter.drawLine(QPointF(p.x(), p.y() - r), QPointF(p.x(), p.y() + r));
    }
    painter.restore();
}

// ---------------------------------------------------------------- the report element

namespace {

class TSchussbildAddon : public report::TReportAddon {
public:
    QString TypeName() const override { return SchussbildKlasse(); }
    int KindNumber() const override { return 104; }
    QString NamePrefix() const override { return QStringLiteral("QRDBDesignSchussbild"); }
    QString Paint(QPainter &painter, const QRectF &rect, const report::TReportElement &element, const report::TAddonData &data,
                  const report::TAddonPaintInfo &info) const override
    {
        // Settings come from the element's properties; shots are loaded only when the row has
        // columns, otherwise the target is drawn without shots.
        TSchussbild bild(TSchussbildEigenschaften::Aus(element));
        QStringList probleme;
        if (!data.columns.isEmpty())
            probleme = bild.LoadShotsFromRecord(data);
        bild.Zeichnen(painter, rect, info.preview);
        // The problems are returned joined by spaces; an empty string means none.
        return probleme.join(QLatin1Char(' '));
    }
    QString CheckData(const report::TReportElement &element, const report::TAddonData &data) const override
    {
        // Without any columns there are no shots to load, so this is reported as the only problem.
        if (data.columns.isEmpty())
            return QStringLiteral("Das Schussbild hat keine Datenmenge");
        TSchussbild bild(TSchussbildEigenschaften::Aus(element));
        return bild.LoadShotsFromRecord(data).join(QLatin1Char(' '));
    }
};

} // namespace

void RegisterSchussbildAddon()
{
    // Registers one shared add-on instance, which serves every shot picture element.
    report::RegisterReportAddon(std::make_shared<TSchussbildAddon>());
}

} // namespace orvo
