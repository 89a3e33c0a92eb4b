#pragma once
// The target-picture report element: a target with rings, ring numbers and
// the shots of one stored target sheet, read from the current row of its
// dataset (columns Scheibentyp, f1..f15, R1..R15, T1..T15, w1..w15).
//
// The element's stored properties (TSchussbildEigenschaften) say how it is
// drawn; TSchussbild is the picture of one row: the type with its geometry
// and constants and the shots. Drawing goes through the target painter in
// its print style; nothing here shows a message.
#include "platform/report/reportaddon.h"
#include "shared/targets/scheibenmaler.h"
#include "shared/targets/schuss.h"
#include "shared/targets/zielscheibe.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvo {

inline const QString kMeldungUngueltigerScheibentyp = QStringLiteral("Ungültiger Scheibentyp");

// The stored name of a target type ("Sch_LG10"), and back.
QString ScheibentypKennung(int typ);
std::optional<TypeScheiben> ScheibentypAusKennung(const QString &kennung);

struct TSchussbildEigenschaften {
    TypeScheiben Scheibentype = Sch_LG10;
    QColor Colorschuss = Qt::black;   // fill of the shot holes
    QColor Colorspiegel = Qt::black;  // aiming black
    int Zoom = 7;                     // outermost circle drawn
    int von_Schussnr = 0;
    int Bis_Schussnr = 0;
    int strichbreite = 0;             // pen width on paper; 0 = the thinnest line

    // Unknown or bad stored values keep their defaults; values equal to the
    // defaults are not written.
    static TSchussbildEigenschaften Aus(const report::TReportElement &element);
    void In(report::TReportElement &element) const;
    bool operator==(const TSchussbildEigenschaften &) const = default;
};

// The constants a target type brings to the picture.
struct TSchussbildTypwerte {
    int RingCount = 10;
    double BlackFromRing = 4;   // outermost ring inside the aiming black
    double HoleDiameter = 4.5;  // mm
    bool InvertedColours = false;
};
// Every type sets all of them, so that a picture does not depend on the type
// shown before (a ring count of 5 stays with the large-bore 5 target).
TSchussbildTypwerte SchussbildTypwerte(int typ);

class TSchussbild {
public:
    TSchussbild();   // Sch_LG10, Zoom 7, no shots
    explicit TSchussbild(const TSchussbildEigenschaften &e);

    const TSchussbildEigenschaften &Eigenschaften() const { return m_e; }
    // The type with its geometry and constants; the zoom is lowered to the
    // ring count when it is larger.
    void SetScheibentype(int typ);
    TypeScheiben Scheibentype() const { return m_e.Scheibentype; }
    const TSchussbildTypwerte &Typwerte() const { return m_werte; }
    const TScheibenmasse &Masse() const { return m_masse; }
    int Zoom() const { return m_e.Zoom; }
    void SetZoom(int zoom);

    // Stores shot n and widens von..bis (0 counts as 1). False for a number
    // outside 1..120: nothing changes.
    bool SetShot(int n, const TSchuss &schuss);
    const TSchussArray &Schuesse() const { return m_schuesse; }
    int von_Schussnr() const { return m_e.von_Schussnr; }
    int Bis_Schussnr() const { return m_e.Bis_Schussnr; }

    // Reads type and shots 1..15 of a row. The shots are loaded also when the
    // type name is unknown. Returns the problems (German): an unknown type,
    // missing columns. Column names are matched without regard to case.
    QStringList LoadShotsFromRecord(const report::TAddonData &row);

    // Mean position of the recognised shots von..bis in 1/100 mm (y down),
    // also of those outside the picture.
    std::optional<QPointF> Mittel() const;

    // Draws the picture into `rect` (design pixels). `preview`: on screen,
    // where lines are one pixel wide; on paper the pen width is `strichbreite`.
    void Zeichnen(QPainter &painter, const QRectF &rect, bool preview) const;

private:
    TSchussbildEigenschaften m_e;
    TSchussbildTypwerte m_werte;
    TScheibenmasse m_masse{};
    TSchussArray m_schuesse;
};

// The target-picture element of the reports (kind 104), stored under its
// class name.
void RegisterSchussbildAddon();
inline QString SchussbildKlasse() { return QStringLiteral("TQRDBDesignSchussbild"); }

} // namespace orvo
