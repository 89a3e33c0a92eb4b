#include "shared/targets/zielscheibe.h"

#include "platform/delphi.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvo {

namespace {

// The ring evaluations of the original run on the 80-bit intermediate (the
// teiler and the radii are singles, the calibre a double). Trunc and Round
// act on that intermediate here too: converting to double first could carry
// 108.99999999999999999 up to 109 before the cut.
using Ext = long double;

int64_t TruncExt(Ext v) { return static_cast<int64_t>(std::trunc(v)); }
int64_t RoundExt(Ext v) { return static_cast<int64_t>(std::nearbyint(v)); }   // halves to even

// One decimal, rounded (halves to even), stored as single.
float AufZehntelGerundet(Ext v) { return static_cast<float>(RoundExt(v * 10) / Ext(10)); }

struct TypWerte {
    const char16_t *titel;
    double kaliber;       // 0: unchanged
    double spiegel;
};

constexpr TypWerte kTypWerte[12] = {
    {u"Luftgewehr 10er-Band", 4.5, 4},
    {u"Luftgewehr 5er-Band", 4.5, 4},
    {u"Luftgewehr Einzelscheibe", 4.5, 4},
    {u"Luftpistole", 4.5, 7},
    {u"Zimmerstutzen", 4.65, 6},
    {u"Laufende 1er-Scheibe ", 4.5, 5},
    {u"Laufende Doppel-Scheibe", 4.5, 5},
    {u"Klein-Kaliber", 5.6, 3.625},
    {u"100m-Scheibe 10-kreisig", 0, 7},
    {u"100m-Scheibe 10-kreisig", 0, 3},   // the 5-ring target carries the 10-ring title
    {u"Schnellf. / SP-Duell", 0, 5},
    {u"LP-Schnellfeuer", 4.5, 8},
};

} // namespace

TZielscheibe::TZielscheibe()
{
    // Stored as Luftpistole with zoom 5 and then switched, so that every new
    // target goes through the type switch.
    SetzeTyp(Sch_LG10);
}

void TZielscheibe::SetVariante(TScheibenVariante variante)
{
    if (variante == m_variante)
        return;
    m_variante = variante;
    SetzeTyp(m_typ);
}

const QString &TZielscheibe::MeldungSchussnummer() const
{
    return Liga() ? kMeldungSchussnummerLiga : kMeldungSchussnummer;
}

void TZielscheibe::SetzeTyp(int typ)
{
    typ &= 0x7F;
    if (typ >= kAnzahlScheibentypen)
        typ = Sch_user;   // anything unknown behaves as a user type
    m_titel.clear();
    m_ringanzahl = 10;
    m_invertiert = false;
    m_kaliberAenderbar = false;
    m_zoom = 7;
    m_typ = static_cast<TypeScheiben>(typ);
    m_geometrieBekannt = GetTargetGeometry(typ, m_masse);
    if (typ <= SCH_LPSF) {
        const TypWerte &w = kTypWerte[typ];
        m_titel = QString::fromUtf16(w.titel);
        if (Liga() && typ == Sch_ZS)
            m_titel = QStringLiteral("Zimmerstuzen");   // the league program's spelling
        if (w.kaliber > 0)
            m_kaliberMm = w.kaliber;
        m_spiegelbeginn = w.spiegel;
        if (typ >= Sch_GK10 && typ <= Sch_SchFe)
            m_kaliberAenderbar = true;
        if (typ == Sch_GK5) {
            m_ringanzahl = 5;
            m_invertiert = true;
        }
        if (typ == Sch_SchFe)
            m_zoom = 6;
    }
    if (m_zoom > m_ringanzahl)
        m_zoom = m_ringanzahl;
}

bool TZielscheibe::SetScheibentype(int typ)
{
    if ((typ & 0x7F) == m_typ)
        return true;   // the type shown: nothing changes, the zoom stays
    SetzeTyp(typ);
    return m_geometrieBekannt;
}

bool TZielscheibe::SetZoom(int zoom)
{
    zoom = std::min(zoom, m_ringanzahl + 1);
    if (m_typ == Sch_SchFe)
        zoom = std::min(zoom, 6);
    // Zoom 0 would span the inner ten, whose radius is 0 or negative on
    // several types: the drawing would divide by it.
    zoom = std::max(zoom, 1);
    if (zoom == m_zoom)
        return false;
    m_zoom = zoom;
    return true;
}

bool TZielscheibe::SetKaliber(double mm)
{
    if (!m_kaliberAenderbar || !(mm > 0.0) || !std::isfinite(mm))
        return false;
    m_kaliberMm = mm;
    return true;
}

float TZielscheibe::TeilerKappe(float teiler) const
{
    const float groesster = *std::max_element(m_masse.begin(), m_masse.end());
    const float kappe = static_cast<float>((Ext(groesster) + Ext(2) / 3 * Ext(m_kaliberMm)) * 100);
    return teiler > kappe ? kappe : teiler;
}

bool TZielscheibe::SetSchuss(int n, const TSchuss &schuss)
{
    if (!GueltigeSchussnummer(n))
        return false;
    TSchuss s = schuss;
    if (Liga()) {
        const TSchuss &alt = m_schuesse[n];
        if (alt.Teiler == s.Teiler && alt.Winkel == s.Winkel && alt.Flags == s.Flags)
            return true;
    }
    // A teiler that is not a number counts as far out: it is capped like one.
    s.Teiler = std::isnan(s.Teiler) ? TeilerKappe(std::numeric_limits<float>::infinity()) : TeilerKappe(s.Teiler);
    if (!std::isfinite(s.Winkel))
        s.Winkel = 0.0f;
    m_schuesse[n] = s;
    // A shot outside the rings shown: zoom out (through the setter, which
    // keeps the zoom within the target's rings) so that it is seen.
    if (Liga() && (s.Flags & kSchussErkannt) && std::isfinite(s.Ring) && m_zoom < 11 - Ext(s.Ring))
        SetZoom(static_cast<int>(12 - DelphiRound(s.Ring)));
    return true;
}

TSchuss TZielscheibe::GetSchuss(int n) const
{
    return GueltigeSchussnummer(n) ? m_schuesse[n] : TSchuss{};
}

bool TZielscheibe::SchussNrBereich(int von, int bis)
{
    if (von == m_von && bis == m_bis)
        return false;
    m_von = von;
    m_bis = bis;
    return true;
}

TScheibenLayout BerechneLayout(const TScheibenmasse &masse, int zoom, double kaliberMm, const QRectF &r,
                               bool kaliberRand)
{
    TScheibenLayout l;
    const double w = r.width(), h = r.height();
    l.mitte = QPointF(r.left() + std::floor(w / 2), r.top() + std::floor(h / 2));   // integer halves
    zoom = std::clamp(zoom, 0, 20);
    Ext radius = masse[static_cast<size_t>(zoom)];
    if (kaliberRand)
        radius += Ext(kaliberMm);
    // Pixels per mm, on the 80-bit intermediate and held as a double.
    l.Massstab = static_cast<double>((Ext(std::min(w, h)) - 5) / radius / 2);
    l.gueltig = radius > 0 && l.Massstab > 0 && std::isfinite(l.Massstab);
    if (!l.gueltig)
        l.Massstab = 0;
    l.LochradiusPix = kaliberMm / 2 * l.Massstab;
    const double basis = w >= h ? h / 300.0 : w / 400.0;
    l.Schrifthoehe = static_cast<int>(DelphiRound(basis * (18 - zoom))) + 3;   // rounded
    return l;
}

TScheibenLayout TZielscheibe::Layout() const
{
    return BerechneLayout(m_masse, m_zoom, m_kaliberMm, QRectF(QPointF(0, 0), QSizeF(m_groesse)), Liga());
}

TScheibenAnsicht TZielscheibe::Ansicht(bool aktiv) const
{
    TScheibenAnsicht a;
    a.typ = m_typ;
    a.masse = m_masse;
    a.Ringanzahl = m_ringanzahl;
    a.Invertiert = m_invertiert;
    a.Spiegelbeginn = m_spiegelbeginn;
    a.KaliberMm = m_kaliberMm;
    a.Zoom = m_zoom;
    a.schuesse = &m_schuesse;
    a.von = m_von;
    a.bis = m_bis;
    a.markiert = m_markiert;
    a.aktiv = aktiv;
    return a;
}

float TZielscheibe::XYPixToTeiler(int x, int y) const
{
    const TScheibenLayout l = Layout();
    if (!l.gueltig)
        return 0.0f;
    const Ext dx = x - l.mitte.x();
    const Ext dy = y - l.mitte.y();
    const Ext teiler = std::sqrt(dx * dx + dy * dy) / Ext(l.Massstab) * 100;
    return Liga() ? static_cast<float>(teiler) : AufZehntelGerundet(teiler);
}

float TZielscheibe::xyPixToWinkel(int x, int y) const
{
    const TScheibenLayout l = Layout();
    const Ext dx = x - l.mitte.x();
    const Ext dy = l.mitte.y() - y;   // upwards
    const Ext winkel = WinkelAusXY(dx, dy);
    const float w = Liga() ? static_cast<float>(winkel) : AufZehntelGerundet(winkel);
    return w >= 360.0f ? 0.0f : w;   // 359.96 rounds up to the full turn
}

bool TZielscheibe::Schusspostion(int n, int &x, int &y) const
{
    if (!GueltigeSchussnummer(n))
        return false;
    const TScheibenLayout l = Layout();
    const QPointF p = SchussPixel(m_schuesse[n], l.mitte, l.Massstab);
    x = static_cast<int>(DelphiRound(p.x()));   // rounded
    y = static_cast<int>(DelphiRound(p.y()));
    return true;
}

int TZielscheibe::sucheloch(int &x, int &y) const
{
    const TScheibenLayout l = Layout();
    if (!l.gueltig)
        return 0;
    int best = 0;
    int64_t bestAbstand = 0;
    int bx = 0, by = 0;
    for (int n = kErsterSchuss; n <= kLetzterSchuss; ++n) {
        // The league target lets only shots marked for checking be picked up.
        constexpr uint8_t kMarkiert = kSchussErkannt | kSchussPruefen;
        if (Liga() && (m_schuesse[n].Flags & kMarkiert) != kMarkiert)
            continue;
        int sx = 0, sy = 0;
        Schusspostion(n, sx, sy);
        const double dx = x - sx, dy = y - sy;
        const int64_t abstand = DelphiRound(std::sqrt(dx * dx + dy * dy));   // whole pixels
        if (best == 0 || abstand < bestAbstand) {
            best = n;
            bestAbstand = abstand;
            bx = sx;
            by = sy;
        }
    }
    if (best > 0 && bestAbstand / l.Massstab < m_kaliberMm / 2) {
        x = bx;
        y = by;
        return best;
    }
    return 0;
}

int TZielscheibe::getlochradiusPix() const
{
    return static_cast<int>(DelphiRound(Layout().LochradiusPix));
}

int TZielscheibe::GetGanzeringe(bool ausMitte, float teiler) const
{
    const Ext t = teiler;
    const Ext c = Ext(m_kaliberMm) / 2;
    int ring = 0;
    for (int i = 0; i <= 9; ++i) {
        // Only the edges of real rings: on the 5-ring target the circle one
        // ring width outside its last ring ([6]) bounds no ring.
        if (10 - i > m_ringanzahl)
            continue;
        const Ext r = m_masse[static_cast<size_t>(10 - i)];
        const bool drin = ausMitte ? t < r * 100 : t < (c + r) * 100;
        if (drin)
            ring = i + 1;   // the innermost ring that holds the hole wins
    }
    return ring;
}

float TZielscheibe::GetZehntelringe(bool ausMitte, float teiler) const
{
    const double b = static_cast<double>(teiler) / 100;   // mm, held as a double
    const auto R = [this](int k) { return Ext(m_masse[static_cast<size_t>(k)]); };
    Ext wert = 0;
    if (ausMitte) {
        wert = 10 - (Ext(b) - R(1)) / (R(2) - R(1));
        // A hole centre outside the last ring (ring 1; on the 5-ring target
        // the ring counted 6) is a miss: the linear scale would give the
        // fraction below it and, further out, negative rings.
        if (wert < 11 - m_ringanzahl)
            wert = 0;
        // Inside the ten the linear scale runs on past 10.9 where the ten
        // ring is wider than a ring width (10 + 100 / 40 = 12.5 at the centre
        // of the rapid-fire target, 11.1 on the running target): the best
        // tenth value a hole centre can score is 10.9.
        if (wert > Ext(109) / 10)
            wert = Ext(109) / 10;
    } else {
        const Ext c = Ext(m_kaliberMm) / 2;
        for (int i = 0; i <= 9; ++i) {
            if (10 - i > m_ringanzahl || !(c + R(10 - i) > Ext(b)))
                continue;
            if (i == 9) {
                wert = 10 + (c + R(1) - Ext(b)) / (c + R(1));
            } else {
                const Ext breite = R(10 - i) - R(9 - i);
                // Rings that the type does not have (radius 0 on the 5-ring
                // target) have no width; they would divide by zero.
                if (breite <= 0)
                    continue;
                wert = (i + 1) + (c + R(10 - i) - Ext(b)) / breite;
            }
        }
    }
    // The league target scores a hole at most 10.9 by ring touch as well
    // (a hole on the centre would score 11.0) and never below 0.
    if (Liga())
        wert = std::clamp(wert, Ext(0), Ext(109) / 10);
    // Cut, not rounded, to one decimal.
    return static_cast<float>(TruncExt(wert * 10) / Ext(10));
}

float TZielscheibe::GetTeiler(float ring) const
{
    const Ext breite = Ext(m_masse[2]) - Ext(m_masse[1]);
    if (Liga())
        return static_cast<float>((11 - Ext(ring)) * breite * 100 - 0.01L);   // not rounded
    return AufZehntelGerundet((11 - Ext(ring)) * breite * 100 - 0.1L);   // rounded to one decimal
}

int TZielscheibe::GetInnenzehner() const
{
    const Ext grenze = (Ext(m_kaliberMm) / 2 + Ext(m_masse[0])) * 100;
    int anzahl = 0;
    for (int n = 1; n <= 10; ++n) {
        const Ext t = m_schuesse[n].Teiler;
        if (t > 0 && t < grenze)
            ++anzahl;
    }
    return anzahl;
}

float TZielscheibe::RingAusTeiler(float teiler, bool zehntel, bool ausMitte) const
{
    return zehntel ? GetZehntelringe(ausMitte, teiler) : static_cast<float>(GetGanzeringe(ausMitte, teiler));
}

TSchuss TZielscheibe::SchussAnPixel(int x, int y, bool zehntel, bool ausMitte) const
{
    TSchuss s;
    s.Teiler = XYPixToTeiler(x, y);
    s.Winkel = xyPixToWinkel(x, y);
    s.Ring = RingAusTeiler(s.Teiler, zehntel, ausMitte);
    s.Flags = kFlagsAufScheibeBearbeitet;
    return s;
}

std::optional<QPointF> TZielscheibe::Durchschnitt() const
{
    // Slots outside 1..120 do not exist: the range is clamped to them.
    if (Liga())
        return SchussDurchschnitt(m_schuesse, m_von, m_bis, [](const TSchuss &s) { return s.Flags == kFlagsErkannt; });
    return SchussDurchschnitt(m_schuesse, m_von, m_bis, [](const TSchuss &s) { return s.Teiler > 0; });
}

} // namespace orvo
