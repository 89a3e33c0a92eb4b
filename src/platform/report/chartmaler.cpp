/*
 * Lays out and paints charts with QPainter. ChartPlanen reserves room for the title, labels and
 * axis titles and returns a TChartPlot whose P maps values to painter points; ChartAchsen paints
 * the frame around that plot, then ChartBalken or ChartLinie draw into it. For one series,
 * ChartXAchse and ChartYAchse derive round axes from the values, and ChartSeriePlot and
 * ZeichneChartSerie share that derivation so the planned plot area matches the painted one.
 */
#include "platform/report/chartmaler.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace orvo::report {

namespace {

QFont SchriftVon(const TChartSchrift &s, double groesse)
{
    QFont f(s.familie);
    // Sizes are rounded to whole pixels and never drop below one.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(groesse))));
    return f;
}

// The values of an axis' steps from its lower end to its upper one.
std::vector<double> Schritte(const TChartAchse &a, double toleranz)
{
    std::vector<double> out;
    if (!(a.schritt > 0) || !(a.bis >= a.von))
        return out;
    // The first step is the smallest multiple of the step at or above the lower end; the tolerance
    // lets a value a hair above a multiple round down to it. Example: von 0.5, step 1 gives
    // ceil(0.5) = 1.
    const double erster = std::ceil(a.von / a.schritt - toleranz) * a.schritt;
    // At most 10000 steps are produced, whatever the axis span.
    for (int i = 0; i < 10000; ++i) {
        const double v = erster + i * a.schritt;
        // The slack keeps an upper end that is a multiple, reached with rounding error, inside the
        // axis.
        if (v > a.bis + 1e-9)
            break;
        out.push_back(v);
    }
    return out;
}

// Digits after the comma that the labels of a step need.
int Stellen(double schritt)
{
    int d = 0;
    while (d < 6) {
        // Example: 0.25 is not whole at d=0 (0.25) or d=1 (2.5) but is at d=2 (25), so labels get
        // two digits; at most six are ever used.
        const double m = schritt * std::pow(10.0, d);
        if (std::fabs(m - std::round(m)) < 1e-6)
            break;
        ++d;
    }
    return d;
}

} // namespace

QPointF TChartPlot::P(double xw, double yw) const
{
    // A flat or reversed axis maps every value to the left or bottom edge instead of dividing by
    // zero.
    const double fx = x.bis > x.von ? (xw - x.von) / (x.bis - x.von) : 0;
    const double fy = y.bis > y.von ? (yw - y.von) / (y.bis - y.von) : 0;
    // Painter y grows downward, so the value fraction is taken up from the bottom edge.
    return {flaeche.left() + fx * flaeche.width(), flaeche.bottom() - fy * flaeche.height()};
}

QString ChartGanzeZahl(double v)
{
    return QString::number(static_cast<qlonglong>(std::llround(v)));
}

double ChartSchritt(double roh)
{
    // Zero, negative, NaN and infinite inputs all give a step of 1.
    if (!(roh > 0) || !std::isfinite(roh))
        return 1;
    // Example: 3.7 has base 1 and mantissa 3.7, so the step is 5; 0.06 has base 0.01 and mantissa
    // 6, above 5, so the step is 10 times the base, 0.1.
    const double basis = std::pow(10.0, std::floor(std::log10(roh)));
    const double m = roh / basis;
    for (const double stufe : {1.0, 2.0, 2.5, 5.0})
        if (m <= stufe + 1e-9)
            return stufe * basis;
    return 10 * basis;
}

TChartPlot ChartPlanen(const QRectF &r, const TChartAchse &x, const TChartAchse &y,
                       const TChartBeschriftung &yBeschriftung, const TChartSchrift &schrift)
{
    TChartPlot plot;
    plot.x = x;
    plot.y = y;
    plot.schrift = schrift;
    const double f = schrift.groesse;
    // The labels of the left axis keep their room; narrow ones leave the
    // usual margin of five letters.
    double beschriftung = 0;
    const QFontMetricsF fm(SchriftVon(schrift, f));
    for (double v : Schritte(y, 0))
        beschriftung = std::max(beschriftung, fm.horizontalAdvance(yBeschriftung(v)));
    // Example with size 10: labels up to 28 wide give max(50, 28 + 22) = 50; a 60-wide label gives
    // 82.
    const double links = std::max(f * 5, std::max(f * 2.8, beschriftung) + f * 2.2);
    // 3.5 sizes are kept above for the title and 3.5 below for labels and the x title; one size is
    // kept on the right. A small r leaves a width or height of zero or less.
    plot.flaeche = QRectF(r.left() + links, r.top() + f * 3.5, r.width() - links - f, r.height() - f * 7);
    return plot;
}

TChartPlot ChartAchsen(QPainter &p, const QRectF &r, const QString &titel, const TChartAchse &x, const TChartAchse &y,
                       const TChartBeschriftung &xBeschriftung, const TChartBeschriftung &yBeschriftung,
                       const TChartSchrift &schrift)
{
    const TChartPlot plot = ChartPlanen(r, x, y, yBeschriftung, schrift);
    const double f = schrift.groesse;
    // Every pen, brush and font change is undone by the matching restore before returning.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(r);

    const QFont text = SchriftVon(schrift, f);
    QFont titelSchrift = SchriftVon(schrift, f * 1.2);
    titelSchrift.setBold(schrift.titelFett);
    titelSchrift.setItalic(schrift.titelKursiv);

    p.setPen(Qt::black);
    p.setFont(titelSchrift);
    p.drawText(QRectF(r.left(), r.top(), r.width(), f * 2), Qt::AlignCenter, titel);

    // Too small for a plot: only background and title are painted.
    if (plot.flaeche.width() <= 0 || plot.flaeche.height() <= 0) {
        p.restore();
        return plot;
    }
    p.setFont(text);
    p.setBrush(Qt::NoBrush);
    const QPen gitter(QColor(200, 200, 200), std::max(1.0, f / 12), Qt::DotLine);
    const QPen linie(Qt::black, std::max(1.0, f / 10));
    // Left axis: grid lines and labels.
    const QFontMetricsF fm(text);
    // The same Schritte call as in ChartPlanen, so the labels match the widths room was made for.
    for (double v : Schritte(y, 0)) {
        const QPointF a = plot.P(x.von, v);
        p.setPen(gitter);
        p.drawLine(a, QPointF(plot.flaeche.right(), a.y()));
        p.setPen(Qt::black);
        const QString zahl = yBeschriftung(v);
        const double breite = std::max(f * 2.8, fm.horizontalAdvance(zahl));
        p.drawText(QRectF(a.x() - f * 0.4 - breite, a.y() - f, breite, f * 2), Qt::AlignRight | Qt::AlignVCenter, zahl);
    }
    // Bottom axis: ticks and labels.
    for (double v : Schritte(x, 1e-9)) {
        const QPointF a = plot.P(v, y.von);
        p.setPen(linie);
        p.drawLine(a, a + QPointF(0, f / 2));
        p.drawText(QRectF(a.x() - f * 2, a.y() + f * 0.6, f * 4, f * 1.4), Qt::AlignHCenter | Qt::AlignTop, xBeschriftung(v));
    }
    p.setPen(linie);
    p.drawLine(plot.flaeche.bottomLeft(), plot.flaeche.bottomRight());
    p.drawLine(plot.flaeche.bottomLeft(), plot.flaeche.topLeft());
    // Axis titles.
    p.drawText(QRectF(plot.flaeche.left(), plot.flaeche.bottom() + f * 2, plot.flaeche.width(), f * 1.5),
               Qt::AlignCenter, x.titel);
    p.save();
    // The y title is drawn rotated, centred on the plot's middle height near the left edge.
    p.translate(r.left() + f * 0.9, plot.flaeche.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.flaeche.height() / 2, -f * 0.8, plot.flaeche.height(), f * 1.6), Qt::AlignCenter, y.titel);
    p.restore();
    p.restore();
    return plot;
}

void ChartBalken(QPainter &p, const TChartPlot &plot, double x, double breite, double wert, const QColor &farbe,
                 const QString &marke)
{
    // A bar whose centre lies outside the x axis is not drawn at all.
    if (!(plot.flaeche.width() > 0) || !(plot.flaeche.height() > 0) || x < plot.x.von || x > plot.x.bis)
        return;
    // Bars stand on the zero line; an axis above zero cuts them at its lower end.
    const double fuss = std::clamp(0.0, plot.y.von, std::max(plot.y.von, plot.y.bis));
    const double ende = std::clamp(wert, plot.y.von, std::max(plot.y.von, plot.y.bis));
    const double f = plot.schrift.groesse;
    // A bar of zero height gets no rectangle, but its mark is still drawn.
    if (ende != fuss) {
        const QPointF a = plot.P(x - breite / 2, ende);
        const QPointF b = plot.P(x + breite / 2, fuss);
        p.setPen(QPen(farbe.darker(150), std::max(1.0, f / 12)));
        p.setBrush(farbe);
        p.drawRect(QRectF(a, b).normalized());
    }
    if (!marke.isEmpty()) {
        // The mark box sits just above the top of the bar, or on the axis' lower end.
        const QPointF a = plot.P(x, std::max(ende, plot.y.von));
        const double m = f * 0.8;
        const QFont schrift = SchriftVon(plot.schrift, m);
        p.setFont(schrift);
        const double w = QFontMetricsF(schrift).horizontalAdvance(marke) + m * 0.4;
        const QRectF kasten(a.x() - w / 2, a.y() - m * 1.6, w, m * 1.3);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 225));
        p.drawRect(kasten);
        p.drawText(kasten, Qt::AlignCenter, marke);
    }
}

void ChartLinie(QPainter &p, const TChartPlot &plot, const std::vector<std::pair<double, std::optional<double>>> &punkte,
                const QColor &farbe)
{
    if (!(plot.flaeche.width() > 0) || !(plot.flaeche.height() > 0))
        return;
    const double f = plot.schrift.groesse;
    p.save();
    // The clip reaches one size beyond the plot, so dots on its border are not cut in half.
    p.setClipRect(plot.flaeche.adjusted(-f, -f, f, f), Qt::IntersectClip);
    QPainterPath pfad;
    bool offen = false;
    for (const auto &[x, y] : punkte) {
        // A missing value ends the current sub-path; the next value starts a new one with moveTo.
        if (!y) {
            offen = false;
            continue;
        }
        const QPointF a = plot.P(x, *y);
        if (offen)
            pfad.lineTo(a);
        else
            pfad.moveTo(a);
        offen = true;
    }
    QPen stift(farbe, std::max(1.0, f / 6));
    stift.setJoinStyle(Qt::RoundJoin);
    stift.setCapStyle(Qt::RoundCap);
    p.setPen(stift);
    p.setBrush(Qt::NoBrush);
    p.drawPath(pfad);
    p.setPen(QPen(farbe.darker(150), std::max(1.0, f / 12)));
    p.setBrush(farbe);
    const double radius = std::max(1.5, f / 4);
    // Dots are drawn in a second pass so they lie over the line.
    for (const auto &[x, y] : punkte)
        if (y)
            p.drawEllipse(plot.P(x, *y), radius, radius);
    p.restore();
}

// ---------------------------------------------------------------- a series

TChartAchse ChartXAchse(const TChartSerie &serie)
{
    const double n = static_cast<double>(serie.werte.size());
    TChartAchse a;
    a.titel = serie.xTitel;
    if (serie.werte.empty())
        return a;
    // Half a step of margin on each side lets bars at 1 .. n stand fully inside the axis.
    a.von = 0.5;
    a.bis = n + 0.5;
    // Record numbers in steps of 1, 2, 5, 10, 20 ..., at most 15 of them.
    double schritt = 1;
    // Steps go 1, 2, 5, 10, 20, 50, 100 as the factor alternates 2, 2.5, 2. Example: 40 records
    // give 2 (20 labels), then 5 (8 labels).
    for (int i = 0; n / schritt > 15; ++i)
        schritt *= i % 3 == 1 ? 2.5 : 2;
    a.schritt = schritt;
    return a;
}

TChartAchse ChartYAchse(const TChartSerie &serie)
{
    TChartAchse a;
    a.titel = serie.yTitel;
    // Bars stand on the zero line, so their axis takes it in; a line's axis
    // fits its values.
    double tief = 0, hoch = 0;
    bool werte = false;
    for (const auto &w : serie.werte) {
        if (!w || !std::isfinite(*w))
            continue;
        // For bars both ends start at zero, so the range always holds zero; for a line the first
        // value sets both ends.
        tief = werte || !serie.linie ? std::min(tief, *w) : *w;
        hoch = werte || !serie.linie ? std::max(hoch, *w) : *w;
        werte = true;
    }
    if (!werte)
        return a;
    // A flat range is widened: all-zero bars give 0..1, a line flat at 4 gives 3..5.
    if (hoch - tief < 1e-12) {
        if (serie.linie)
            tief -= 1;
        hoch += 1;
    }
    // Example: a line from 3 to 47 gives 44/5 = 8.8, step 10, axis 0..50.
    a.schritt = ChartSchritt((hoch - tief) / 5);
    // The epsilons keep a value that is already a multiple from moving one step outward through
    // rounding error.
    a.von = std::floor(tief / a.schritt + 1e-9) * a.schritt;
    a.bis = std::ceil(hoch / a.schritt - 1e-9) * a.schritt;
    return a;
}

namespace {

bool HatWerte(const TChartSerie &serie)
{
    return std::any_of(serie.werte.begin(), serie.werte.end(), [](const auto &w) { return w && std::isfinite(*w); });
}

TChartBeschriftung XBeschriftung(const TChartSerie &serie)
{
    // With no records the default axis would still label 0 and 1; they are left blank.
    if (serie.werte.empty())
        return [](double) { return QString(); };
    return [](double v) { return ChartGanzeZahl(v); };
}

TChartBeschriftung YBeschriftung(const TChartSerie &serie, const TChartAchse &y)
{
    if (!HatWerte(serie))
        return [](double) { return QString(); };
    const int stellen = Stellen(y.schritt);
    return [stellen](double v) {
        // Near-zero values print as 0 rather than "-0" or a rounding artefact.
        if (std::fabs(v) < 1e-9)
            v = 0;
        // German locale, so labels use a decimal comma ("2,5").
        return QLocale(QLocale::German).toString(v, 'f', stellen);
    };
}

} // namespace

TChartPlot ChartSeriePlot(const QRectF &r, const TChartSerie &serie, const TChartSchrift &schrift)
{
    const TChartAchse y = ChartYAchse(serie);
    // The same axes and labelling as ZeichneChartSerie, so the returned area is where it draws.
    return ChartPlanen(r, ChartXAchse(serie), y, YBeschriftung(serie, y), schrift);
}

void ZeichneChartSerie(QPainter &p, const QRectF &r, const TChartSerie &serie, const TChartSchrift &schrift)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const TChartAchse x = ChartXAchse(serie);
    const TChartAchse y = ChartYAchse(serie);
    const TChartPlot plot = ChartAchsen(p, r, serie.titel, x, y, XBeschriftung(serie), YBeschriftung(serie, y), schrift);
    if (serie.linie) {
        std::vector<std::pair<double, std::optional<double>>> punkte;
        for (size_t i = 0; i < serie.werte.size(); ++i) {
            const auto &w = serie.werte[i];
            // Record i is drawn at x = i + 1; a non-finite value becomes a gap in the line.
            punkte.emplace_back(static_cast<double>(i + 1), w && std::isfinite(*w) ? w : std::nullopt);
        }
        ChartLinie(p, plot, punkte, serie.farbe);
    } else {
        for (size_t i = 0; i < serie.werte.size(); ++i)
            if (const auto &w = serie.werte[i]; w && std::isfinite(*w))
                ChartBalken(p, plot, static_cast<double>(i + 1), 0.6, *w, serie.farbe, QString());
    }
    p.restore();
}

} // namespace orvo::report
