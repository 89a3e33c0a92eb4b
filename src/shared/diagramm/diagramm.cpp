/*
 * Turns a shot array into the data of two charts and paints them. DiagrammVorbereiten walks the
 * recognised shots once, computing each ring value from the target and collecting bars, the sum
 * for the average, the lowest whole ring and the class counts. It then derives the axis limits
 * from these. TDiagrammMaler only reads a prepared TDiagrammDaten and the colours given to its
 * constructor. It draws through the report chart helpers, and ZeichneSeite stacks both charts on
 * one page.
 */
#include "shared/diagramm/diagramm.h"

#include "platform/delphi.h"
#include "platform/report/chartmaler.h"
#include "shared/targets/zielscheibe.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace orvo {

int NaechstesRaster(int raster)
{
    // Steps cyclically: after 10 comes 1 again. A width not in the list restarts at 1.
    for (size_t i = 0; i < kRasterWerte.size(); ++i)
        if (kRasterWerte[i] == raster)
            return kRasterWerte[(i + 1) % kRasterWerte.size()];
    return kRasterWerte.front();
}

QString RasterText(int raster)
{
    // Ten tenths are one whole ring; other widths read as tenths, for example "0,5 Raster".
    if (raster == 10)
        return QStringLiteral("1   Raster");
    return QStringLiteral("0,%1 Raster").arg(raster);
}

TDiagrammDaten DiagrammVorbereiten(const TSchussArray &schuesse, const QString &titel, const TZielscheibe &ziel,
                                   bool mittelpunkt, int raster)
{
    TDiagrammDaten d;
    d.titel = titel;
    // An unknown width falls back to 5, so the division below never sees 0.
    d.raster = std::find(kRasterWerte.begin(), kRasterWerte.end(), raster) != kRasterWerte.end() ? raster : kRasterVorgabe;
    // 110 tenths cover the ring values 0 to 11; a width of 5 gives 22 classes.
    const int anzahlKlassen = 110 / d.raster;
    d.klassen.assign(static_cast<size_t>(anzahlKlassen), 0);

    double summe = 0;
    // Starting at 9 keeps the axis at 9 to 11 even when every shot is higher.
    int ringeVon = 9;
    for (int n = 1; n <= kLetzterSchuss; ++n) {
        const TSchuss &s = schuesse[n];
        if (!(s.Flags & kSchussErkannt))
            continue;
        const double wert = static_cast<double>(ziel.GetZehntelringe(mittelpunkt, s.Teiler));
        // The axis starts at the whole ring of the lowest shot, so that its
        // bar is seen (a rounded 6.6 would start the axis above it).
        ringeVon = std::min(ringeVon, GanzerRing(static_cast<float>(wert)));
        d.letzterSchuss = n;
        d.schuesse.push_back(TDiagrammBalken{n, wert, n % 10 == 0});
        summe += wert;
        if (wert > 0 && wert < 11) {
            // Worked example: 9.7 with width 5 gives (9.71 × 10 / 5) = 19.42, so class 19, which
            // spans 9.5 to 10.0. The added 0.01 keeps a value on a class border whose double lies
            // just below it in the upper class.
            const int klasse = static_cast<int>(DelphiTrunc((wert + 0.01) * 10 / d.raster));
            if (klasse >= 0 && klasse < anzahlKlassen)
                ++d.klassen[static_cast<size_t>(klasse)];
        }
    }
    d.ringeVon = std::max(1, ringeVon);
    d.durchschnitt = d.schuesse.empty() ? 0.0 : summe / static_cast<double>(d.schuesse.size());

    int erste = 0;
    // Finds the first non-empty class. When all classes are empty it stops at the last one.
    while (erste < anzahlKlassen - 1 && d.klassen[static_cast<size_t>(erste)] == 0)
        ++erste;
    // Worked example: first class 19 at width 5 gives (95 - 1) / 10 = 9. Class 0 gives -1 / 10 =
    // 0.
    d.klassenVon = (erste * d.raster - 1) / 10;   // integer division toward zero
    // Worked example: from 9 at width 5 gives round((10.9 - 9) × 10 / 5 + 1) = round(4.8) = 5.
    d.punkteProSeite = static_cast<int>(DelphiRound((10.9 - d.klassenVon) * 10 / d.raster + 1));
    d.durchschnittText = QStringLiteral("Durchschnitt: ") + FormatFloat(QStringLiteral("#0.00"), d.durchschnitt);
    return d;
}

// ---------------------------------------------------------------- drawing

namespace {

using report::ChartGanzeZahl;
using report::TChartAchse;
using report::TChartPlot;
using report::TChartSchrift;

// The text size of a chart: a 24th of its height, at least 6.
TChartSchrift Schrift(const QRectF &r, bool betont)
{
    TChartSchrift s;
    s.groesse = std::max(6.0, r.height() / 24);
    s.titelFett = betont;
    s.titelKursiv = betont;
    return s;
}

} // namespace

void TDiagrammMaler::ZeichneSchussfolge(QPainter &p, const QRectF &r, const TDiagrammDaten &d) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The axis runs one past the last shot, so the first and last bars are not cut at the edges.
    const TChartAchse x{0, static_cast<double>(d.letzterSchuss) + 1, 5, QStringLiteral("Schußnr.")};
    const TChartAchse y{static_cast<double>(d.ringeVon), 11, 1, QStringLiteral("Ringe")};
    // Suppresses the label "11" at the top of the ring axis.
    const TChartPlot plot = report::ChartAchsen(p, r, d.titel, x, y, [](double v) {
        const QString text = ChartGanzeZahl(v);
        return text == QLatin1String("11") ? QString() : text;
    }, ChartGanzeZahl, Schrift(r, true));
    const double breite = 0.7;
    for (const TDiagrammBalken &b : d.schuesse)
        report::ChartBalken(p, plot, b.schuss, breite, b.wert, b.zehnter ? m_farben.FarbeBalken10 : m_farben.FarbeBalken,
                            m_farben.SchusswerteZeigen ? FormatFloat(QStringLiteral("#0.0"), b.wert) : QString());
    // The average line is drawn only when it lies above the axis start, inside the plot area.
    if (!d.schuesse.empty() && d.durchschnitt > y.von && plot.flaeche.width() > 0) {
        p.setPen(QPen(QColor(0, 0, 255), std::max(1.0, plot.schrift.groesse / 6)));
        const QPointF a = plot.P(x.von, d.durchschnitt);
        p.drawLine(a, QPointF(plot.flaeche.right(), a.y()));
    }
    p.restore();
}

void TDiagrammMaler::ZeichneVerteilung(QPainter &p, const QRectF &r, const TDiagrammDaten &d) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double klasse = d.raster / 10.0;
    int hoechste = 0;
    for (int n : d.klassen)
        hoechste = std::max(hoechste, n);
    // Keeps about ten ticks. Worked example: 23 as the highest count gives step 3 and a top of
    // ceil(24 / 3) × 3 = 24.
    const double schritt = std::max(1.0, std::ceil(hoechste / 10.0));
    // Half a class on either side leaves room for the outer bars, which sit at each class's lower
    // bound.
    const TChartAchse x{d.klassenVon - klasse / 2, 10.9 + klasse / 2, 1, QStringLiteral("Ringe")};
    const TChartAchse y{0, std::max(1.0, std::ceil((hoechste + 1) / schritt) * schritt), schritt, QStringLiteral("Anzahl")};
    const TChartPlot plot = report::ChartAchsen(p, r, d.durchschnittText, x, y, ChartGanzeZahl, ChartGanzeZahl, Schrift(r, false));
    for (size_t e = 0; e < d.klassen.size(); ++e) {
        const int anzahl = d.klassen[e];
        const double xw = static_cast<double>(e) * klasse;
        // Classes left of the axis start are skipped; the small tolerance absorbs rounding in e ×
        // klasse.
        if (xw < d.klassenVon - 1e-9)
            continue;
        report::ChartBalken(p, plot, xw, klasse * 0.8, anzahl, m_farben.FarbeBalken,
                            anzahl > 0 ? QString::number(anzahl) : QString());
    }
    p.restore();
}

void TDiagrammMaler::ZeichneSeite(QPainter &p, const QRectF &s, const TDiagrammDaten &d) const
{
    // Both charts share a 10 % margin on the left and 80 % of the page width.
    const double l = s.left() + s.width() * 0.1, b = s.width() * 0.8;
    ZeichneSchussfolge(p, QRectF(l, s.top() + s.height() * 0.1, b, s.height() * 0.3), d);
    ZeichneVerteilung(p, QRectF(l, s.top() + s.height() * 0.5, b, s.height() * 0.3), d);
}

} // namespace orvo
