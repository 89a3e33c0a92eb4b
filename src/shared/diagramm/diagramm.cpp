#include "shared/diagramm/diagramm.h"

#include "platform/delphi.h"
#include "shared/targets/zielscheibe.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orvo {

int NaechstesRaster(int raster)
{
    for (size_t i = 0; i < kRasterWerte.size(); ++i)
        if (kRasterWerte[i] == raster)
            return kRasterWerte[(i + 1) % kRasterWerte.size()];
    return kRasterWerte.front();
}

QString RasterText(int raster)
{
    if (raster == 10)
        return QStringLiteral("1   Raster");
    return QStringLiteral("0,%1 Raster").arg(raster);
}

TDiagrammDaten DiagrammVorbereiten(const TSchussArray &schuesse, const QString &titel, const TZielscheibe &ziel,
                                   bool mittelpunkt, int raster)
{
    TDiagrammDaten d;
    d.titel = titel;
    d.raster = std::find(kRasterWerte.begin(), kRasterWerte.end(), raster) != kRasterWerte.end() ? raster : kRasterVorgabe;
    const int anzahlKlassen = 110 / d.raster;
    d.klassen.assign(static_cast<size_t>(anzahlKlassen), 0);

    double summe = 0;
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
            const int klasse = static_cast<int>(DelphiTrunc((wert + 0.01) * 10 / d.raster));
            if (klasse >= 0 && klasse < anzahlKlassen)
                ++d.klassen[static_cast<size_t>(klasse)];
        }
    }
    d.ringeVon = std::max(1, ringeVon);
    d.durchschnitt = d.schuesse.empty() ? 0.0 : summe / static_cast<double>(d.schuesse.size());

    int erste = 0;
    while (erste < anzahlKlassen - 1 && d.klassen[static_cast<size_t>(erste)] == 0)
        ++erste;
    d.klassenVon = (erste * d.raster - 1) / 10;   // integer division toward zero
    d.punkteProSeite = static_cast<int>(DelphiRound((10.9 - d.klassenVon) * 10 / d.raster + 1));
    d.durchschnittText = QStringLiteral("Durchschnitt: ") + FormatFloat(QStringLiteral("#0.00"), d.durchschnitt);
    return d;
}

// ---------------------------------------------------------------- drawing

namespace {

struct TAchse {
    double von = 0, bis = 1, schritt = 1;
    QString titel;
};

// The plot area of a chart and the mapping of values into it.
struct TPlot {
    QRectF flaeche;
    TAchse x, y;
    double schrift = 10;
    QPointF P(double xw, double yw) const
    {
        const double fx = x.bis > x.von ? (xw - x.von) / (x.bis - x.von) : 0;
        const double fy = y.bis > y.von ? (yw - y.von) / (y.bis - y.von) : 0;
        return {flaeche.left() + fx * flaeche.width(), flaeche.bottom() - fy * flaeche.height()};
    }
};

QString AchsenZahl(double v)
{
    return QString::number(static_cast<qlonglong>(std::llround(v)));
}

// Background, title, axes with their steps and titles; the labels of the
// bottom axis go through `xBeschriftung`.
TPlot Achsen(QPainter &p, const QRectF &r, const QString &titel, bool betont, const TAchse &x, const TAchse &y,
             const std::function<QString(double)> &xBeschriftung)
{
    TPlot plot;
    plot.x = x;
    plot.y = y;
    plot.schrift = std::max(6.0, r.height() / 24);
    const double f = plot.schrift;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(r);

    QFont schrift(QStringLiteral("Liberation Sans"));
    schrift.setPixelSize(std::max(1, static_cast<int>(std::lround(f))));
    QFont titelSchrift = schrift;
    titelSchrift.setPixelSize(std::max(1, static_cast<int>(std::lround(f * 1.2))));
    titelSchrift.setBold(betont);
    titelSchrift.setItalic(betont);

    p.setPen(Qt::black);
    p.setFont(titelSchrift);
    p.drawText(QRectF(r.left(), r.top(), r.width(), f * 2), Qt::AlignCenter, titel);

    plot.flaeche = QRectF(r.left() + f * 5, r.top() + f * 3.5, r.width() - f * 6, r.height() - f * 7);
    if (plot.flaeche.width() <= 0 || plot.flaeche.height() <= 0) {
        p.restore();
        return plot;
    }
    p.setFont(schrift);
    p.setBrush(Qt::NoBrush);
    const QPen gitter(QColor(200, 200, 200), std::max(1.0, f / 12), Qt::DotLine);
    const QPen linie(Qt::black, std::max(1.0, f / 10));
    // Left axis.
    for (double v = std::ceil(y.von / y.schritt) * y.schritt; v <= y.bis + 1e-9; v += y.schritt) {
        const QPointF a = plot.P(x.von, v);
        p.setPen(gitter);
        p.drawLine(a, QPointF(plot.flaeche.right(), a.y()));
        p.setPen(Qt::black);
        p.drawText(QRectF(a.x() - f * 3.2, a.y() - f, f * 2.8, f * 2), Qt::AlignRight | Qt::AlignVCenter, AchsenZahl(v));
    }
    // Bottom axis.
    for (double v = std::ceil(x.von / x.schritt - 1e-9) * x.schritt; v <= x.bis + 1e-9; v += x.schritt) {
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
    p.translate(r.left() + f * 0.9, plot.flaeche.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.flaeche.height() / 2, -f * 0.8, plot.flaeche.height(), f * 1.6), Qt::AlignCenter, y.titel);
    p.restore();
    p.restore();
    return plot;
}

void Balken(QPainter &p, const TPlot &plot, double x, double breite, double wert, const QColor &farbe,
            const QString &marke)
{
    if (!(plot.flaeche.width() > 0) || x < plot.x.von || x > plot.x.bis)
        return;
    const double oben = std::min(wert, plot.y.bis);
    if (oben > plot.y.von) {
        const QPointF a = plot.P(x - breite / 2, oben);
        const QPointF b = plot.P(x + breite / 2, plot.y.von);
        p.setPen(QPen(farbe.darker(150), std::max(1.0, plot.schrift / 12)));
        p.setBrush(farbe);
        p.drawRect(QRectF(a, b));
    }
    if (!marke.isEmpty()) {
        const QPointF a = plot.P(x, std::max(oben, plot.y.von));
        const double f = plot.schrift * 0.8;
        QFont schrift(QStringLiteral("Liberation Sans"));
        schrift.setPixelSize(std::max(1, static_cast<int>(std::lround(f))));
        p.setFont(schrift);
        const double w = QFontMetricsF(schrift).horizontalAdvance(marke) + f * 0.4;
        const QRectF kasten(a.x() - w / 2, a.y() - f * 1.6, w, f * 1.3);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 225));
        p.drawRect(kasten);
        p.drawText(kasten, Qt::AlignCenter, marke);
    }
}

} // namespace

void TDiagrammMaler::ZeichneSchussfolge(QPainter &p, const QRectF &r, const TDiagrammDaten &d) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const TAchse x{0, static_cast<double>(d.letzterSchuss) + 1, 5, QStringLiteral("Schußnr.")};
    const TAchse y{static_cast<double>(d.ringeVon), 11, 1, QStringLiteral("Ringe")};
    const TPlot plot = Achsen(p, r, d.titel, true, x, y, [](double v) {
        const QString text = AchsenZahl(v);
        return text == QLatin1String("11") ? QString() : text;
    });
    const double breite = 0.7;
    for (const TDiagrammBalken &b : d.schuesse)
        Balken(p, plot, b.schuss, breite, b.wert, b.zehnter ? m_farben.FarbeBalken10 : m_farben.FarbeBalken,
               m_farben.SchusswerteZeigen ? FormatFloat(QStringLiteral("#0.0"), b.wert) : QString());
    if (!d.schuesse.empty() && d.durchschnitt > y.von && plot.flaeche.width() > 0) {
        p.setPen(QPen(QColor(0, 0, 255), std::max(1.0, plot.schrift / 6)));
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
    const double schritt = std::max(1.0, std::ceil(hoechste / 10.0));
    const TAchse x{d.klassenVon - klasse / 2, 10.9 + klasse / 2, 1, QStringLiteral("Ringe")};
    const TAchse y{0, std::max(1.0, std::ceil((hoechste + 1) / schritt) * schritt), schritt, QStringLiteral("Anzahl")};
    const TPlot plot = Achsen(p, r, d.durchschnittText, false, x, y, [](double v) { return AchsenZahl(v); });
    for (size_t e = 0; e < d.klassen.size(); ++e) {
        const int anzahl = d.klassen[e];
        const double xw = static_cast<double>(e) * klasse;
        if (xw < d.klassenVon - 1e-9)
            continue;
        Balken(p, plot, xw, klasse * 0.8, anzahl, m_farben.FarbeBalken, anzahl > 0 ? QString::number(anzahl) : QString());
    }
    p.restore();
}

void TDiagrammMaler::ZeichneSeite(QPainter &p, const QRectF &s, const TDiagrammDaten &d) const
{
    const double l = s.left() + s.width() * 0.1, b = s.width() * 0.8;
    ZeichneSchussfolge(p, QRectF(l, s.top() + s.height() * 0.1, b, s.height() * 0.3), d);
    ZeichneVerteilung(p, QRectF(l, s.top() + s.height() * 0.5, b, s.height() * 0.3), d);
}

} // namespace orvo
