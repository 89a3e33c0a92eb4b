#pragma once
// Charts drawn with QPainter: a white background, the title, the plot area
// with its grid, axes, steps and axis titles, and bars or a line over it.
// The shot diagrams and the chart element of reports both draw through
// here, so that a chart looks the same on screen, on paper and in PDF.
//
// Sizes are units of the painter (the window's pixels, or design pixels of
// a report page); the text size is handed in.
#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace orvo::report {

struct TChartAchse {
    double von = 0, bis = 1, schritt = 1;
    QString titel;
};

// The texts of a chart: family and size of the axis labels (painter
// units); the title is 1.2 times as large.
struct TChartSchrift {
    QString familie = QStringLiteral("Liberation Sans");
    double groesse = 10;
    bool titelFett = false;
    bool titelKursiv = false;
};

// The plot area of a chart and the mapping of values into it.
struct TChartPlot {
    QRectF flaeche;          // empty when the chart is too small for one
    TChartAchse x, y;
    TChartSchrift schrift;
    QPointF P(double xw, double yw) const;
};

using TChartBeschriftung = std::function<QString(double)>;

// The label of a whole number ("7").
QString ChartGanzeZahl(double v);

// Where the plot area lies in `r`: room for the title above, the labels
// and the axis title below and the labels (as wide as the widest) and the
// axis title on the left.
TChartPlot ChartPlanen(const QRectF &r, const TChartAchse &x, const TChartAchse &y,
                       const TChartBeschriftung &yBeschriftung, const TChartSchrift &schrift);

// Paints the background, the title, the grid lines of the left axis, both
// axes with their steps and titles; returns the plot to draw into.
TChartPlot ChartAchsen(QPainter &p, const QRectF &r, const QString &titel, const TChartAchse &x, const TChartAchse &y,
                       const TChartBeschriftung &xBeschriftung, const TChartBeschriftung &yBeschriftung,
                       const TChartSchrift &schrift);

// A bar at x, `breite` x units wide, from the zero line (or the nearer end
// of the left axis) to the value, cut at the axis; with a value mark above
// it when `marke` is not empty.
void ChartBalken(QPainter &p, const TChartPlot &plot, double x, double breite, double wert, const QColor &farbe,
                 const QString &marke);

// A line through the points with a dot on each; a point without a value
// breaks the line.
void ChartLinie(QPainter &p, const TChartPlot &plot, const std::vector<std::pair<double, std::optional<double>>> &punkte,
                const QColor &farbe);

// A step of about `roh` that reads well: 1, 2, 2.5 or 5 times a power of ten.
double ChartSchritt(double roh);

// ---------------------------------------------------------------- a series

// One series of values, one per record, drawn over the record numbers.
struct TChartSerie {
    bool linie = false;              // a line instead of bars
    QString titel, xTitel, yTitel;
    QColor farbe = QColor(255, 0, 0);
    std::vector<std::optional<double>> werte;   // nullopt: the record has no value
};

// The bottom axis runs over the record numbers 1 .. n; the left one in
// round steps from a value at or below the lowest to one at or above the
// highest, for bars always with the zero line. Without values both axes
// are bare.
TChartAchse ChartXAchse(const TChartSerie &serie);
TChartAchse ChartYAchse(const TChartSerie &serie);
// The plot of a series chart in `r`, as ZeichneChartSerie lays it out.
TChartPlot ChartSeriePlot(const QRectF &r, const TChartSerie &serie, const TChartSchrift &schrift);
void ZeichneChartSerie(QPainter &p, const QRectF &r, const TChartSerie &serie, const TChartSchrift &schrift);

} // namespace orvo::report
