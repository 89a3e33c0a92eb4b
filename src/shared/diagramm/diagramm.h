#pragma once
// The shot diagrams of a reading run: the tenth ring value of every shot in
// shot order with the average, and how often each ring class occurs. The
// reading window's "Statistik" shows them (TFDiagramm); the preparation and
// the drawing live here, so that tests and the league program use them
// without a window. Colours and the value-mark switch are handed in.
#include "shared/targets/schuss.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class QPainter;

namespace orvo {

class TZielscheibe;

struct TDiagrammFarben {
    QColor FarbeBalken = QColor(255, 0, 0);     // every bar
    QColor FarbeBalken10 = QColor(0, 128, 0);   // shots 10, 20, 30 ...
    bool SchusswerteZeigen = true;              // value marks above the shot bars
};

// Class widths of the histogram in tenths of a ring, in the order the
// tool button steps through them.
inline constexpr std::array<int, 4> kRasterWerte{1, 2, 5, 10};
inline constexpr int kRasterVorgabe = 5;
int NaechstesRaster(int raster);
// Caption of the drop-down item of a class width ("0,5 Raster").
QString RasterText(int raster);

struct TDiagrammBalken {
    int schuss = 0;        // x: the shot number
    double wert = 0;       // its tenth ring value
    bool zehnter = false;  // shot number divisible by 10: the second colour
};

struct TDiagrammDaten {
    // Upper chart: the shots in order.
    QString titel;
    int ringeVon = 9;           // left axis from the lowest ring (at least 1) to 11
    int letzterSchuss = 1;      // bottom axis up to the highest recognised shot
    std::vector<TDiagrammBalken> schuesse;
    double durchschnitt = 0;    // 0 without a recognised shot

    // Lower chart: the ring classes.
    int raster = kRasterVorgabe;
    std::vector<int> klassen;   // 110 / raster counters; class e spans e x raster / 10 ..
    int klassenVon = 0;         // bottom axis from here to 10.9
    int punkteProSeite = 0;     // classes shown across the axis
    QString durchschnittText;   // "Durchschnitt: 9,53"
};

// Prepares both charts. Only recognised shots (flags bit 0) count; the ring
// value of a shot is computed from its teiler on the target handed in
// (from the hole centre when `mittelpunkt`). A value v with 0 < v < 11 counts in class
// trunc((v + 0.01) x 10 / raster); an exact centre (11.0) counts in none.
TDiagrammDaten DiagrammVorbereiten(const TSchussArray &schuesse, const QString &titel, const TZielscheibe &ziel,
                                   bool mittelpunkt, int raster);

class TDiagrammMaler {
public:
    explicit TDiagrammMaler(TDiagrammFarben farben = {}) : m_farben(farben) {}
    const TDiagrammFarben &Farben() const { return m_farben; }

    // The upper chart: title (bold italic), bars, value marks, average line,
    // left axis "Ringe", bottom axis "Schußnr.".
    void ZeichneSchussfolge(QPainter &painter, const QRectF &rect, const TDiagrammDaten &d) const;
    // The lower chart: title with the average, bars per class, value marks,
    // bottom axis "Ringe", left axis "Anzahl".
    void ZeichneVerteilung(QPainter &painter, const QRectF &rect, const TDiagrammDaten &d) const;
    // A printed page: the upper chart at 10 % to 90 % of the width and 10 %
    // to 40 % of the height, the lower one at 50 % to 80 %.
    void ZeichneSeite(QPainter &painter, const QRectF &seite, const TDiagrammDaten &d) const;

private:
    TDiagrammFarben m_farben;
};

} // namespace orvo
