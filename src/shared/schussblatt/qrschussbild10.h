#pragma once
// The printed row of six small target pictures for ten shots: five pictures
// with two shots each (1-2, 3-4, ... 9-10) and a sixth with all ten shots and
// the mark of their mean position. The shot sheet stacks six such rows; the
// league program prints the same row on its own sheet.
//
// TQRschussbild10 is the row's state and drawing; as a report element
// ("TQRschussbild10") it keeps that state in the element's properties, so a
// report built in code carries its shots through the engine to preview,
// printer and PDF. Nothing here shows a message.
#include "platform/report/reportaddon.h"
#include "shared/targets/scheibenmaler.h"
#include "shared/targets/schuss.h"
#include "shared/targets/zielscheibe.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace orvo {

class TQRschussbild10 {
public:
    // Sch_LG10, Zoom 5, black aiming black, red holes, no shots.
    TQRschussbild10();

    // --- properties ------------------------------------------------------
    TypeScheiben Scheibentype() const { return m_typ; }
    // Switching (only to another type) sets geometry, ring count, black and
    // calibre and puts Zoom back to 5 (cut to the ring count). The types
    // 10 to 13 bring no black and calibre of their own: the values of the
    // type shown before stay.
    void SetScheibentype(int typ);
    int Zoom() const { return m_zoom; }
    // Cut to 1 .. ring count.
    void SetZoom(int zoom);
    QColor Colorspiegel = Qt::black;   // fill of the aiming black
    QColor Colorschuss = QColor(255, 0, 0);   // fill of the shot holes
    int von_Schussnr() const { return m_von; }
    int Bis_Schussnr() const { return m_bis; }

    int Ringanzahl() const { return m_ringanzahl; }
    bool Invertiert() const { return m_invertiert; }
    bool KaliberAenderbar() const { return m_kaliberAenderbar; }
    double KaliberMm() const { return m_kaliberMm; }
    double Spiegelbeginn() const { return m_spiegelbeginn; }
    const TScheibenmasse &Masse() const { return m_masse; }

    // --- shots -----------------------------------------------------------
    // Stores shot n and widens von..bis. A number outside 1..120 is refused
    // (false, nothing changes): the caller decides what to tell.
    bool SetSchuss(int n, const TSchuss &schuss);
    const TSchussArray &Schuesse() const { return m_schuesse; }
    void SchuesseLoeschen();

    // --- drawing ---------------------------------------------------------
    // The printed row in `rect` (coordinates of the painter); `geraeteMassstab`
    // is device pixels per painter unit, so that line widths and the hole
    // radius are whole device pixels as on paper. Each picture is clipped to
    // its own slot.
    void Print(QPainter &painter, const QRectF &rect, double geraeteMassstab = 1.0) const;
    // The designer's picture: six empty pictures in black and white, the
    // shots von..bis in the first one.
    void Paint(QPainter &painter, const QRectF &rect, double geraeteMassstab = 1.0) const;

    // Geometry of the row in a rectangle (device pixels), for drawing and tests.
    struct TGeometrie {
        double w = 0;                 // half the width of a slot
        double massstab = 0;          // pixels per mm
        double lochradius = 0;        // hole radius in pixels
        QPointF mitte[6];             // centres of the six pictures
        QRectF slot[6];               // what each picture may cover
        bool gueltig = false;
    };
    TGeometrie Geometrie(const QRectF &rect) const;

    // --- report element ----------------------------------------------------
    // The state as element properties, and back (unknown or bad values keep
    // the defaults).
    void In(report::TReportElement &element) const;
    static TQRschussbild10 Aus(const report::TReportElement &element);

private:
    void Zeichnen(QPainter &painter, const QRectF &rect, double geraeteMassstab, bool entwurf) const;

    TypeScheiben m_typ = Sch_LG10;
    int m_zoom = 5;
    int m_ringanzahl = 10;
    bool m_invertiert = false;
    bool m_kaliberAenderbar = false;
    double m_kaliberMm = 4.5;
    double m_spiegelbeginn = 4;
    TScheibenmasse m_masse{};
    TSchussArray m_schuesse;
    int m_von = 0;
    int m_bis = 0;
};

// The type name of the element in reports, and its registration (done by
// RegisterReportElements).
inline QString Schussbild10Klasse() { return QStringLiteral("TQRschussbild10"); }
void RegisterSchussbild10Addon();

} // namespace orvo
