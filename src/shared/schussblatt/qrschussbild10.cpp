/*
 * Keeps the state of a row of six target pictures (target type, zoom, black, calibre, the numbered
 * shots and their von..bis range) and draws it with TScheibenMaler into six slots side by side.
 * Geometrie derives the slot width, the scale and the centres from the rectangle. Zeichnen,
 * reached through Print and Paint, works in device pixels and chooses for each picture which shots
 * it shows. In and Aus turn the state into string properties of a report element and back, and the
 * addon rebuilds the row with Aus on every paint, so the properties are all the state that reaches
 * the report engine.
 */
#include "shared/schussblatt/qrschussbild10.h"

#include "platform/delphi.h"
#include "platform/report/reportmodel.h"
#include "shared/report/schussbild.h"

#include <algorithm>
#include <cmath>

namespace orvo {

TQRschussbild10::TQRschussbild10()
{
    // Fills m_masse for the default type here, because SetScheibentype returns early when the type
    // does not change.
    GetTargetGeometry(m_typ, m_masse);
}

void TQRschussbild10::SetScheibentype(int typ)
{
    // Choosing the type already shown changes nothing, so a zoom or calibre set afterwards
    // survives.
    if (typ < 0 || typ >= kAnzahlScheibentypen || typ == m_typ)
        return;
    // Resets to the common values first; each case below overrides only what differs.
    m_ringanzahl = 10;
    m_invertiert = false;
    m_kaliberAenderbar = false;
    m_zoom = 5;
    m_typ = static_cast<TypeScheiben>(typ);
    GetTargetGeometry(m_typ, m_masse);
    switch (m_typ) {
    case Sch_LG10:
    case Sch_LG5:
    case Sch_LGES: m_spiegelbeginn = 4; m_kaliberMm = 4.5; break;
    case Sch_LP: m_spiegelbeginn = 7; m_kaliberMm = 4.5; break;
    case Sch_ZS: m_spiegelbeginn = 6; m_kaliberMm = 4.65; break;
    case Sch_LS1:
    case Sch_LS2: m_spiegelbeginn = 5; m_kaliberMm = 4.5; break;
    case Sch_KK50: m_spiegelbeginn = 3.625; m_kaliberMm = 5.6; break;
    // The GK types set no calibre: m_kaliberMm stays as it was and may be changed instead.
    case Sch_GK10:
        m_spiegelbeginn = 7;
        m_kaliberAenderbar = true;
        break;
    case Sch_GK5:
        m_spiegelbeginn = 3;
        m_kaliberAenderbar = true;
        m_ringanzahl = 5;
        m_invertiert = true;
        break;
    default:
        // The rapid-fire, sport-pistol-rapid and user targets keep the black
        // and the calibre of the type shown before.
        break;
    }
    // Keeps the invariant zoom <= ring count that SetZoom also enforces.
    m_zoom = std::min(m_zoom, m_ringanzahl);
}

void TQRschussbild10::SetZoom(int zoom)
{
    // Example: SetZoom(8) on Sch_GK5 (5 rings) gives 5, and SetZoom(0) gives 1.
    m_zoom = std::clamp(zoom, 1, m_ringanzahl);
}

bool TQRschussbild10::SetSchuss(int n, const TSchuss &schuss)
{
    if (!GueltigeSchussnummer(n))
        return false;
    // m_von == 0 means no shot yet. Setting shot 7 and then shot 3 gives von 3, bis 7.
    m_bis = std::max(m_bis, n);
    if (m_von == 0 || n < m_von)
        m_von = n;
    m_schuesse[n] = schuss;
    return true;
}

void TQRschussbild10::SchuesseLoeschen()
{
    m_schuesse.Loeschen();
    m_von = 0;
    m_bis = 0;
}

TQRschussbild10::TGeometrie TQRschussbild10::Geometrie(const QRectF &r) const
{
    TGeometrie g;
    // Each slot is 2w = width / 6.2 wide. Example: width 620 gives w 50, five slots of 100 from
    // the left and room for the sixth.
    g.w = r.width() / 2 / 6.2;
    // The entry for the current zoom is read as a radius in mm: its diameter is fitted into the
    // height below.
    const double radius = m_masse[static_cast<size_t>(std::clamp(m_zoom, 0, 20))];
    // An unusable rectangle yields gueltig false, and Zeichnen then draws nothing.
    if (radius <= 0 || r.height() <= 5 || g.w <= 0)
        return g;
    // Example: height 105 and radius 10 give 5 px per mm; a 4.5 mm calibre then gives a hole
    // radius of 11.25 px.
    g.massstab = (r.height() - 5) / radius / 2;
    g.lochradius = m_kaliberMm / 2 * g.massstab;
    const double y = r.top() + r.height() / 2;
    for (int i = 1; i <= 6; ++i) {
        // The sixth centre is moved to 11.4w. With w 50 it lies at 570, so its slot spans 520..620
        // and leaves a 20 px gap after the fifth slot, which ends at 500.
        const double x = i < 6 ? r.left() + (2 * i - 1) * g.w : r.left() + static_cast<double>(DelphiRound(11.4 * g.w));
        g.mitte[i - 1] = QPointF(x, y);
        g.slot[i - 1] = QRectF(x - g.w, r.top(), 2 * g.w, r.height());
    }
    g.gueltig = true;
    return g;
}

void TQRschussbild10::Print(QPainter &painter, const QRectF &rect, double geraeteMassstab) const
{
    Zeichnen(painter, rect, geraeteMassstab, false);
}

void TQRschussbild10::Paint(QPainter &painter, const QRectF &rect, double geraeteMassstab) const
{
    Zeichnen(painter, rect, geraeteMassstab, true);
}

void TQRschussbild10::Zeichnen(QPainter &painter, const QRectF &rect, double geraeteMassstab, bool entwurf) const
{
    // Drawn in device pixels: line widths and hole radii are whole pixels of
    // the printer, as the sheet has always been printed.
    const double s = geraeteMassstab > 0 && std::isfinite(geraeteMassstab) ? geraeteMassstab : 1.0;
    painter.save();
    // Scaling by 1/s while multiplying the rectangle by s lets all later coordinates be device
    // pixels. With s = 4, a rectangle 100 units wide becomes 400 px wide.
    painter.scale(1 / s, 1 / s);
    const QRectF r(rect.left() * s, rect.top() * s, rect.width() * s, rect.height() * s);
    const TGeometrie g = Geometrie(r);
    // Restores here as well, to balance the save above.
    if (!g.gueltig) {
        painter.restore();
        return;
    }
    TScheibenStil stil = StilSchussblatt();
    // The designer's draft is always black; only the printed row uses the chosen colours.
    stil.farben.Colorspiegel = entwurf ? QColor(Qt::black) : Colorspiegel;
    stil.farben.Colorschuss = entwurf ? QColor(Qt::black) : Colorschuss;
    stil.schriftPunkte = 0;   // the pixel height is set below
    const TScheibenMaler maler(stil);

    TScheibenAnsicht a;
    a.typ = m_typ;
    a.masse = m_masse;
    a.Ringanzahl = m_ringanzahl;
    a.Invertiert = m_invertiert;
    a.Spiegelbeginn = m_spiegelbeginn;
    a.KaliberMm = m_kaliberMm;
    a.Zoom = m_zoom;
    a.schuesse = &m_schuesse;

    TScheibenLayout l;
    l.Massstab = g.massstab;
    l.LochradiusPix = g.lochradius;
    // Converts points to pixels: points / 72 inches, times the design resolution and the device
    // scale.
    l.Schrifthoehe = static_cast<int>(DelphiRound(5.0 * report::kDesignDpi * s / 72.0));   // 5 points
    l.gueltig = true;

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (int i = 0; i < 6; ++i) {
        painter.save();
        // Each picture may cover only its own slot, so rings enlarged by the zoom do not spill
        // into the neighbouring pictures. The save and restore around it drop the clip again.
        painter.setClipRect(g.slot[i], Qt::IntersectClip);
        l.mitte = g.mitte[i];
        maler.ZeichneZielscheibe(painter, l, a);
        if (entwurf) {
            // In the draft only the first picture shows shots, namely von..bis capped at
            // kLetzterSchuss.
            if (i == 0 && m_von >= 1)
                for (int n = m_von; n <= std::min(m_bis, kLetzterSchuss); ++n)
                    maler.ZeichneSchuss(painter, l, m_schuesse[n], false);
        } else if (i < 5) {
            // Picture i shows shots 2i+1 and 2i+2: i = 0 gives 1 and 2, and i = 4 gives 9 and 10.
            maler.ZeichneSchuss(painter, l, m_schuesse[2 * i + 1], false);
            maler.ZeichneSchuss(painter, l, m_schuesse[2 * i + 2], false);
        } else {
            for (int n = 1; n <= 10; ++n)
                maler.ZeichneSchuss(painter, l, m_schuesse[n], false);
            // The mean mark always covers shots 1..10 of the row, whatever m_von and m_bis hold.
            TScheibenAnsicht alle = a;
            alle.von = 1;
            alle.bis = 10;
            maler.Durchschnittzeichnen(painter, l, alle);
        }
        painter.restore();
    }
    painter.restore();
}

// ---------------------------------------------------------------- properties

namespace {

QString Zahl(double v)
{
    // 17 significant digits let Aus read back the same double.
    return QString::number(v, 'g', 17);
}

QString SchussText(const TSchuss &s)
{
    // The text is "Teiler;Winkel;Ring;Flags". The numbers use 9 significant digits and are read
    // back with toFloat in SchussAusText.
    return QStringLiteral("%1;%2;%3;%4")
        .arg(QString::number(static_cast<double>(s.Teiler), 'g', 9), QString::number(static_cast<double>(s.Winkel), 'g', 9),
             QString::number(static_cast<double>(s.Ring), 'g', 9), QString::number(s.Flags));
}

std::optional<TSchuss> SchussAusText(const QString &text)
{
    const QStringList teile = text.split(QLatin1Char(';'));
    if (teile.size() != 4)
        return std::nullopt;
    bool ok[4] = {};
    TSchuss s;
    s.Teiler = teile[0].toFloat(&ok[0]);
    s.Winkel = teile[1].toFloat(&ok[1]);
    s.Ring = teile[2].toFloat(&ok[2]);
    const int f = teile[3].toInt(&ok[3]);
    // Any field that fails to parse, or flags outside the 0..255 of uint8_t, rejects the whole
    // shot.
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || f < 0 || f > 255)
        return std::nullopt;
    s.Flags = static_cast<uint8_t>(f);
    return s;
}

} // namespace

void TQRschussbild10::In(report::TReportElement &el) const
{
    auto &p = el.properties;
    // Clears first, so a shot that has since been removed leaves no stale property behind.
    p.clear();
    p.insert(QStringLiteral("Scheibentype"), ScheibentypKennung(m_typ));
    p.insert(QStringLiteral("Zoom"), QString::number(m_zoom));
    p.insert(QStringLiteral("Colorspiegel"), report::ColorToName(Colorspiegel));
    p.insert(QStringLiteral("Colorschuss"), report::ColorToName(Colorschuss));
    p.insert(QStringLiteral("Spiegelbeginn"), Zahl(m_spiegelbeginn));
    p.insert(QStringLiteral("KaliberMm"), Zahl(m_kaliberMm));
    // The range is written only once a shot exists; without it, Aus keeps the range that SetSchuss
    // builds.
    if (m_von > 0) {
        p.insert(QStringLiteral("von_Schussnr"), QString::number(m_von));
        p.insert(QStringLiteral("Bis_Schussnr"), QString::number(m_bis));
    }
    // Only shots that differ from an empty TSchuss get a property.
    for (int n = 1; n <= kLetzterSchuss; ++n)
        if (!(m_schuesse[n] == TSchuss{}))
            p.insert(QStringLiteral("Schuss%1").arg(n), SchussText(m_schuesse[n]));
}

TQRschussbild10 TQRschussbild10::Aus(const report::TReportElement &el)
{
    TQRschussbild10 b;
    const auto &p = el.properties;
    if (const auto typ = ScheibentypAusKennung(p.value(QStringLiteral("Scheibentype"))))
        b.SetScheibentype(*typ);
    auto zahl = [&p](const QString &name, double min, double max) -> std::optional<double> {
        bool ok = false;
        const double v = p.value(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < min || v > max)
            return std::nullopt;
        return v;
    };
    if (const auto v = zahl(QStringLiteral("Spiegelbeginn"), 0, 20))
        b.m_spiegelbeginn = *v;
    if (const auto v = zahl(QStringLiteral("KaliberMm"), 0.1, 100))
        b.m_kaliberMm = *v;
    // The value is truncated to int, and SetZoom then cuts it to the ring count.
    if (const auto v = zahl(QStringLiteral("Zoom"), 1, 20))
        b.SetZoom(static_cast<int>(*v));
    for (const char *name : {"Colorspiegel", "Colorschuss"}) {
        const QColor c = report::ColorFromName(p.value(QLatin1String(name)));
        if (c.isValid())
            (QLatin1String(name) == QLatin1String("Colorspiegel") ? b.Colorspiegel : b.Colorschuss) = c;
    }
    for (auto it = p.begin(); it != p.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("Schuss")))
            continue;
        bool ok = false;
        // mid(6) drops the "Schuss" prefix, so "Schuss12" gives 12. SetSchuss refuses numbers it
        // does not accept and widens von..bis.
        const int n = it.key().mid(6).toInt(&ok);
        const auto s = SchussAusText(it.value());
        if (ok && s)
            b.SetSchuss(n, *s);
    }
    const auto von = zahl(QStringLiteral("von_Schussnr"), 1, kLetzterSchuss);
    const auto bis = zahl(QStringLiteral("Bis_Schussnr"), 1, kLetzterSchuss);
    // The stored range replaces the widened one only when both ends are present, in range and
    // ordered.
    if (von && bis && *von <= *bis) {
        b.m_von = static_cast<int>(*von);
        b.m_bis = static_cast<int>(*bis);
    }
    return b;
}

// ---------------------------------------------------------------- the report element

namespace {

class TSchussbild10Addon : public report::TReportAddon {
public:
    QString TypeName() const override { return Schussbild10Klasse(); }
    int KindNumber() const override { return 110; }   // not on the designer's palette
    QString NamePrefix() const override { return QStringLiteral("QRschussbild10"); }
    void InitElement(report::TReportElement &element) const override { TQRschussbild10().In(element); }
    QString Paint(QPainter &painter, const QRectF &rect, const report::TReportElement &element, const report::TAddonData &data,
                  const report::TAddonPaintInfo &info) const override
    {
        // The row is rebuilt from the properties on each paint. Design mode draws the
        // black-and-white draft, and printing draws the real row.
        const TQRschussbild10 bild = TQRschussbild10::Aus(element);
        if (data.design)
            bild.Paint(painter, rect, info.deviceScale);
        else
            bild.Print(painter, rect, info.deviceScale);
        return {};
    }
};

} // namespace

void RegisterSchussbild10Addon()
{
    report::RegisterReportAddon(std::make_shared<TSchussbild10Addon>());
}

} // namespace orvo
