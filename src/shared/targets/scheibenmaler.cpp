/*
 * Draws a shooting target into a QPainter: rings with their numbers, the shots, and a mark at the
 * shots' mean position, in one of the preset styles. Zeichne first computes a layout from the
 * view's ring radii, zoom and calibre. It then paints the target and the shots from von to bis,
 * optionally redraws the inner rings over them, adds the mean mark and draws the marked shot last.
 * Everything runs inside one save/restore, so the caller's painter state is unchanged afterwards.
 */
#include "shared/targets/scheibenmaler.h"

#include "platform/delphi.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace orvo {

QColor FarbeAusTColor(uint32_t c)
{
    // Red is the low byte, green the next, blue the third, and the top byte is ignored. Example:
    // 0x0000FF gives red 255, green 0, blue 0.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

uint32_t TColorAusFarbe(const QColor &f)
{
    // Inverse of FarbeAusTColor; any alpha is dropped.
    return static_cast<uint32_t>(f.red()) | (static_cast<uint32_t>(f.green()) << 8)
        | (static_cast<uint32_t>(f.blue()) << 16);
}

TScheibenStil StilBildschirm()
{
    return TScheibenStil{};
}

TScheibenStil StilDruckbild()
{
    TScheibenStil s;
    s.farben.ColorKarton = Qt::white;
    s.farben.Colorschuss = Qt::black;
    s.farben.Colorschuss_rand = Qt::white;
    s.hintergrundFuellen = false;
    s.ringzahlen = TRingzahlen::Druck;
    s.schriftfamilie = QStringLiteral("Liberation Sans");
    s.schriftPunkte = 8;
    s.auswahl = TSchussAuswahl::Erkannt;
    s.lochradiusKorrektur = -1;
    s.schussFarbenNachRing = false;
    s.innenringeNachzeichnen = false;
    s.mittelMarke = TMittelMarke::KreuzMitRand;
    return s;
}

TScheibenStil StilLiga()
{
    TScheibenStil s;
    // Colours given as TColor values go through FarbeAusTColor to get their byte order right.
    s.farben.Colorschuss = FarbeAusTColor(128);
    s.farben.Colorschuss9 = FarbeAusTColor(88446);
    s.farben.Colorschuss_geaendert = FarbeAusTColor(255);
    s.farben.Colorschuss_geaendert9 = FarbeAusTColor(2407677);
    s.farben.Colorschuss_rand = Qt::white;
    s.hintergrund = Qt::white;
    s.rahmen = Qt::white;
    s.auswahl = TSchussAuswahl::ErkanntOderManuell;
    s.innenringeNachzeichnen = false;
    s.mittelMarke = TMittelMarke::KreuzUndKreis;
    s.mittelNurFlagsEins = true;
    s.kaliberRand = true;
    return s;
}

TScheibenStil StilSchussblatt()
{
    // Starts from the print style and changes only the font and the line widths, which are then
    // taken per millimetre of scale.
    TScheibenStil s = StilDruckbild();
    s.schriftfamilie = QStringLiteral("Liberation Mono");
    s.schriftPunkte = 5;
    s.strichbreiteProMm = 1.0 / 8;
    s.mittelStrichbreiteProMm = 1.0 / 4;
    s.ringlinienFarbe = QColor(Qt::black);
    return s;
}

bool TScheibenMaler::RingzahlAufKreis(TRingzahlen regel, int typ, int p)
{
    // For p = 0 there would be no masse[p-1] to place a number against. The rule Keine suppresses
    // every number.
    if (p < 2 || regel == TRingzahlen::Keine)
        return false;
    // Relies on the order of the type constants: every type up to Sch_LS2 numbers circles from 3
    // outward under either rule.
    if (typ <= Sch_LS2)
        return p > 2;
    // Sch_KK50 numbers circles from 3 outward but leaves out circle 8.
    if (typ == Sch_KK50)
        return p > 2 && p != 8;
    if (regel == TRingzahlen::Bildschirm) {
        if (typ >= Sch_GK10 && typ <= Sch_SchFe)
            return true;
        return typ == SCH_LPSF && p > 2;
    }
    // The print rule numbers only Sch_GK10 and Sch_GK5, at every circle from 2 outward.
    return typ == Sch_GK10 || typ == Sch_GK5;
}

bool TScheibenMaler::WirdGezeichnet(const TSchuss &s) const
{
    if (s.Teiler == 0.0f)
        return false;   // a shot without position is never drawn
    if (!std::isfinite(s.Teiler) || !std::isfinite(s.Winkel))
        return false;   // nor one whose position is not a number
    switch (m_stil.auswahl) {
    case TSchussAuswahl::MitTeiler:
        return true;
    case TSchussAuswahl::Erkannt:
        return s.Flags & kSchussErkannt;
    case TSchussAuswahl::ErkanntOderManuell:
        return s.Flags & (kSchussErkannt | kSchussManuell);
    }
    return false;
}

TScheibenLayout TScheibenMaler::Layout(const TScheibenAnsicht &a, const QRectF &r) const
{
    return BerechneLayout(a.masse, a.Zoom, a.KaliberMm, r, m_stil.kaliberRand);
}

bool TScheibenMaler::Zeichne(QPainter &painter, const QRectF &rechteck, const TScheibenAnsicht &a) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, m_stil.kantenglaettung);
    painter.setRenderHint(QPainter::TextAntialiasing, m_stil.kantenglaettung);
    ZeichneHintergrund(painter, rechteck);
    const TScheibenLayout l = Layout(a, rechteck);
    // Without a valid layout only the background is drawn, and false tells the caller so.
    if (!l.gueltig) {
        painter.restore();
        return false;
    }
    // Intersects with any clip the caller already set, so rings larger than the rectangle are cut
    // at its edge.
    painter.setClipRect(rechteck, Qt::IntersectClip);
    ZeichneZielscheibe(painter, l, a);
    // Shots count from 1, and bis is capped at kLetzterSchuss; a zero or inverted range draws no
    // shots.
    if (a.schuesse && a.von > 0 && a.bis >= a.von) {
        const int bis = std::min(a.bis, kLetzterSchuss);
        for (int n = a.von; n <= bis; ++n)
            ZeichneSchuss(painter, l, (*a.schuesse)[n], n == a.markiert);
    }
    // Drawn after the shots, so these ring lines show over the holes.
    if (m_stil.innenringeNachzeichnen)
        ZeichneInnenringe(painter, l, a);
    Durchschnittzeichnen(painter, l, a);
    // The marked shot among the first ten stays on top, also outside the range.
    if (a.schuesse && a.markiert >= 1 && a.markiert <= 10)
        ZeichneSchuss(painter, l, (*a.schuesse)[a.markiert], true);
    painter.restore();
    return true;
}

void TScheibenMaler::ZeichneHintergrund(QPainter &painter, const QRectF &r) const
{
    if (!m_stil.hintergrundFuellen)
        return;
    QPen pen(m_stil.rahmen, m_stil.strichbreite);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(m_stil.hintergrund);
    const double hw = m_stil.strichbreite / 2;
    painter.drawRect(r.adjusted(hw, hw, -hw, -hw));
}

namespace {

void Kreis(QPainter &painter, QPointF mitte, double radius)
{
    painter.drawEllipse(mitte, radius, radius);
}

} // namespace

double TScheibenMaler::Linienbreite(const TScheibenLayout &l) const
{
    if (m_stil.strichbreiteProMm > 0)
        return static_cast<double>(DelphiRound(l.Massstab * m_stil.strichbreiteProMm));   // rounded
    return m_stil.strichbreite;
}

void TScheibenMaler::ZeichneZielscheibe(QPainter &painter, const TScheibenLayout &l,
                                        const TScheibenAnsicht &a) const
{
    QColor spiegel = a.aktiv ? m_stil.farben.Colorspiegel : m_stil.farben.ColorInaktiv;
    QColor karton = m_stil.farben.ColorKarton;
    if (a.Invertiert)
        std::swap(spiegel, karton);

    QFont font(m_stil.schriftfamilie);
    if (m_stil.schriftPunkte > 0)
        font.setPointSizeF(m_stil.schriftPunkte);
    else
        font.setPixelSize(std::max(1, l.Schrifthoehe));
    painter.setFont(font);
    const QFontMetricsF fm(font, painter.device());

    // The zoom, clamped to 0..20, but never more than Ringanzahl. Circles are drawn from the
    // outermost in, so inner discs cover outer ones.
    const int oberster = std::min(a.Ringanzahl, std::clamp(a.Zoom, 0, 20));
    for (int p = oberster; p >= 0; --p) {
        // Example: with Ringanzahl 10, circle 10 bounds ring 1 and circle 1 bounds ring 10.
        const int wert = a.Ringanzahl - p + 1;   // ring whose outer edge is circle p
        // Rings from Spiegelbeginn inward get the black fill with card-coloured lines; outer rings
        // get the reverse, unless the style fixes the line colour.
        const bool imSpiegel = !(wert < a.Spiegelbeginn);
        const QColor fuellung = imSpiegel ? spiegel : karton;
        const QColor linie = m_stil.ringlinienFarbe.value_or(imSpiegel ? karton : spiegel);
        painter.setPen(QPen(linie, Linienbreite(l)));
        painter.setBrush(fuellung);
        const double radius = a.masse[static_cast<size_t>(p)];
        // On the small-bore target the black reaches 3 mm beyond the ring in
        // which it begins.
        if (a.typ == Sch_KK50 && wert - 1 < a.Spiegelbeginn && a.Spiegelbeginn < wert)
            Kreis(painter, l.mitte, (radius + 3) * l.Massstab);
        // Radii of 0.1 or less are skipped, so a zero-size circle draws nothing.
        if (radius > 0.1)
            Kreis(painter, l.mitte, radius * l.Massstab);
        if (RingzahlAufKreis(m_stil.ringzahlen, a.typ, p)) {
            const QString text = QString::number(wert);
            // The number sits midway between circles p-1 and p, and is repeated left, right, above
            // and below the centre.
            const double d = (a.masse[static_cast<size_t>(p - 1)] + radius) / 2 * l.Massstab;
            const double tw = fm.horizontalAdvance(text);
            const double th = fm.height();
            const QPointF orte[4] = {{l.mitte.x() - d, l.mitte.y()}, {l.mitte.x() + d, l.mitte.y()},
                                     {l.mitte.x(), l.mitte.y() - d}, {l.mitte.x(), l.mitte.y() + d}};
            for (const QPointF &o : orte)
                painter.drawText(QRectF(o.x() - tw / 2, o.y() - th / 2, tw, th), Qt::AlignCenter, text);
        }
    }
}

void TScheibenMaler::ZeichneSchuss(QPainter &painter, const TScheibenLayout &l, const TSchuss &s,
                                   bool hervorgehoben) const
{
    if (!WirdGezeichnet(s))
        return;
    const TScheibenFarben &f = m_stil.farben;
    QColor fuellung = f.Colorschuss;
    if (m_stil.schussFarbenNachRing) {
        // Ring 10 or more chooses the ten colours. A highlighted shot, or one flagged for
        // checking, chooses the changed colours.
        const bool zehn = s.Ring >= 10.0f;
        const bool pruefen = hervorgehoben || (s.Flags & kSchussPruefen);
        if (pruefen)
            fuellung = zehn ? f.Colorschuss_geaendert : f.Colorschuss_geaendert9;
        else
            fuellung = zehn ? f.Colorschuss : f.Colorschuss9;
    }
    painter.save();
    painter.setPen(QPen(f.Colorschuss_rand, Linienbreite(l)));
    painter.setBrush(fuellung);
    // Never below half a pixel, so a negative correction cannot make a hole vanish.
    const double radius = std::max(0.5, l.LochradiusPix + m_stil.lochradiusKorrektur);
    Kreis(painter, SchussPixel(s, l.mitte, l.Massstab), radius);
    painter.restore();
}

void TScheibenMaler::ZeichneInnenringe(QPainter &painter, const TScheibenLayout &l,
                                       const TScheibenAnsicht &a) const
{
    // The card colour after any inversion, matching the line colour ZeichneZielscheibe gives rings
    // inside the black.
    const QColor karton = a.Invertiert ? (a.aktiv ? m_stil.farben.Colorspiegel : m_stil.farben.ColorInaktiv)
                                       : m_stil.farben.ColorKarton;
    painter.save();
    painter.setPen(QPen(m_stil.ringlinienFarbe.value_or(karton), Linienbreite(l)));
    painter.setBrush(Qt::NoBrush);
    for (int p : {1, 0}) {
        const double radius = a.masse[static_cast<size_t>(p)];
        if (radius > 0.1)
            Kreis(painter, l.mitte, radius * l.Massstab);
    }
    painter.restore();
}

void TScheibenMaler::Durchschnittzeichnen(QPainter &painter, const TScheibenLayout &l,
                                          const TScheibenAnsicht &a) const
{
    if (m_stil.mittelMarke == TMittelMarke::Keine || !a.schuesse)
        return;
    const auto zaehlt = [this](const TSchuss &s) {
        // Here only shots whose Flags equal kFlagsErkannt exactly count, and any nonzero Teiler is
        // accepted. Otherwise Teiler must be positive and the shot drawable, unless the style
        // takes every shot.
        if (m_stil.mittelNurFlagsEins)
            return s.Teiler != 0.0f && s.Flags == kFlagsErkannt;
        return s.Teiler > 0.0f && (m_stil.auswahl == TSchussAuswahl::MitTeiler || WirdGezeichnet(s));
    };
    const auto mittel = SchussDurchschnitt(*a.schuesse, a.von, a.bis, zaehlt);
    // No counting shot in the range means no mark.
    if (!mittel)
        return;
    // The mean is in hundredths of a millimetre, so it is divided by 100 before scaling to pixels.
    const QPointF p(l.mitte.x() + mittel->x() * l.Massstab / 100, l.mitte.y() + mittel->y() * l.Massstab / 100);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const double r = l.LochradiusPix;
    switch (m_stil.mittelMarke) {
    // Arms reach half the hole radius each way; KreuzUndKreis uses the full radius and adds a
    // circle.
    case TMittelMarke::Kreuz: {
        painter.setPen(QPen(m_stil.farben.ColorDurchschnitt, m_stil.strichbreite));
        painter.drawLine(QPointF(p.x() - r / 2, p.y()), QPointF(p.x() + r / 2, p.y()));
        painter.drawLine(QPointF(p.x(), p.y() - r / 2), QPointF(p.x(), p.y() + r / 2));
        break;
    }
    case TMittelMarke::KreuzUndKreis: {
        painter.setPen(QPen(m_stil.farben.ColorDurchschnitt, m_stil.strichbreite));
        painter.drawLine(QPointF(p.x() - r, p.y()), QPointF(p.x() + r, p.y()));
        painter.drawLine(QPointF(p.x(), p.y() - r), QPointF(p.x(), p.y() + r));
        Kreis(painter, p, r);
        break;
    }
    case TMittelMarke::KreuzMitRand: {
        // The width is taken per millimetre of scale when the style sets that, otherwise the plain
        // stroke width; it is never below 1 pixel.
        const double b = m_stil.mittelStrichbreiteProMm > 0
            ? std::max(1.0, l.Massstab * m_stil.mittelStrichbreiteProMm)
            : std::max(1.0, m_stil.strichbreite);
        painter.setPen(QPen(Qt::white, b));
        // White lines one width to either side, then the black cross on top, so the mark shows on
        // black and on white alike.
        for (double d : {-b, b}) {
            painter.drawLine(QPointF(p.x() - r, p.y() + d), QPointF(p.x() + r, p.y() + d));
            painter.drawLine(QPointF(p.x() + d, p.y() - r), QPointF(p.x() + d, p.y() + r));
        }
        painter.setPen(QPen(Qt::black, b));
        painter.drawLine(QPointF(p.x() - r, p.y()), QPointF(p.x() + r, p.y()));
        painter.drawLine(QPointF(p.x(), p.y() - r), QPointF(p.x(), p.y() + r));
        break;
    }
    case TMittelMarke::Keine:
        break;
    }
    painter.restore();
}

} // namespace orvo
