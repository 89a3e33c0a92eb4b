#pragma once
// The on-screen target without its window: target type, calibre, zoom step and
// the 120 shots, the layout for a drawing area, and the conversions between
// pixels, teiler, angle and ring values for the target and calibre shown.
// The widget TScheibe and the printed pictures draw from it; the reading
// window uses it for every hand edit and the machine drivers for misses.
//
// Nothing here shows a message: operations that cannot do what is asked
// return false and the caller tells the user (texts below).
#include "shared/targets/scheibenmasse.h"
#include "shared/targets/schuss.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace orvo {

// Texts for the caller to show (error icon; the shot-number message with
// the caption kMeldungTitelFehler, the calibre message without caption).
inline const QString kMeldungSchussnummer = QStringLiteral("Schussnummer außerhalb von 1..120");
inline const QString kMeldungKaliberFest =
    QStringLiteral("Kaliber kann bei dieser Scheibe nicht geändert werden");
inline const QString kMeldungTitelFehler = QStringLiteral("Error");
// The league program's wording of the shot-number message.
inline const QString kMeldungSchussnummerLiga = QStringLiteral("Schußnummer außerhalb von 1..120");

// The league program's target differs from the competition program's in a
// few rules (TZielscheibe::SetVariante):
//   - the layout leaves room for a hole on the outermost circle (as the
//     league picture is drawn, StilLiga);
//   - teiler and angle of a pixel and the teiler of a ring are not rounded;
//   - storing a shot that lies outside the rings shown zooms out so that it
//     is seen; storing the shot a slot holds already changes nothing;
//   - only shots marked for checking can be picked up with the mouse;
//   - tenth rings stay within 0 and 10.9 by ring touch as well;
//   - the mean hit position counts only recognised shots (flags exactly 1).
enum class TScheibenVariante { Standard, Liga };

// Drawing layout for one area: centre, scale and hole radius in pixels.
struct TScheibenLayout {
    QPointF mitte;
    double Massstab = 0.0;        // pixels per mm
    double LochradiusPix = 0.0;   // hole radius in pixels
    int Schrifthoehe = 0;         // pixel height of the ring numbers
    bool gueltig = false;         // false: the area is too small or the zoom circle has no radius
};

// Layout of a target of these radii in a rectangle: centre at the integer
// halves of its size, radius [zoom] (plus the calibre when `kaliberRand`)
// spanning the shorter side less 5 pixels; the ring-number height from the
// size and the zoom step, rounded.
TScheibenLayout BerechneLayout(const TScheibenmasse &masse, int zoom, double kaliberMm, const QRectF &rechteck,
                               bool kaliberRand = false);

// Everything a drawing of a target needs (filled by TZielscheibe, or by a
// report element that keeps its own state).
struct TScheibenAnsicht {
    TypeScheiben typ = Sch_LG10;
    TScheibenmasse masse{};
    int Ringanzahl = 10;
    bool Invertiert = false;
    double Spiegelbeginn = 4.0;   // lowest ring value inside the aiming black
    double KaliberMm = 4.5;
    int Zoom = 7;                 // radius [Zoom] spans the shorter side
    const TSchussArray *schuesse = nullptr;
    int von = 0;                  // shots von..bis are drawn (von > 0, bis >= von)
    int bis = 0;
    int markiert = 0;             // highlighted shot, 0 for none
    bool aktiv = true;            // false: the aiming black in dark grey
};

class TZielscheibe {
public:
    // A new target is Sch_LG10 with Zoom 7 and a 4.5 mm calibre.
    TZielscheibe();

    TScheibenVariante Variante() const { return m_variante; }
    // Switches the rules (the type's values are set again).
    void SetVariante(TScheibenVariante variante);
    // The message for a shot number outside 1..120 in this variant's wording.
    const QString &MeldungSchussnummer() const;

    // --- target type -----------------------------------------------------
    TypeScheiben Scheibentype() const { return m_typ; }
    // Switches type and geometry (nothing happens for the type shown). Returns
    // false when the type has no geometry of its own (Sch_user, Sch_user2):
    // it then draws as an air-rifle target and the caller may tell the user
    // kMeldungScheibenmasseUngekannt.
    bool SetScheibentype(int typ);
    const QString &Titel() const { return m_titel; }
    int Ringanzahl() const { return m_ringanzahl; }
    bool Invertiert() const { return m_invertiert; }
    bool KaliberAenderbar() const { return m_kaliberAenderbar; }
    double Spiegelbeginn() const { return m_spiegelbeginn; }
    const TScheibenmasse &Masse() const { return m_masse; }

    // --- zoom and calibre ------------------------------------------------
    int Zoom() const { return m_zoom; }
    // Cut to Ringanzahl + 1 (6 on Sch_SchFe) and to at least 1. Returns true
    // when the value changed.
    bool SetZoom(int zoom);
    double KaliberMm() const { return m_kaliberMm; }
    // Only types 8 to 10 take another calibre; false (calibre kept) otherwise,
    // and for a diameter that is not positive.
    bool SetKaliber(double mm);

    // --- shots -----------------------------------------------------------
    // Caps Teiler at (largest radius + 2/3 of the calibre) x 100 and stores
    // the shot. False for a number outside 1..120 (nothing stored).
    bool SetSchuss(int n, const TSchuss &schuss);
    // Copy of slot n; an empty shot outside 1..120.
    TSchuss GetSchuss(int n) const;
    const TSchussArray &Schuesse() const { return m_schuesse; }
    // All 120 slots at once (no cap, as the league match window hands them over).
    void SchuesseSetzen(const TSchussArray &schuesse) { m_schuesse = schuesse; }
    void ArrayLoeschen() { m_schuesse.Loeschen(); }

    int von_Schussnr() const { return m_von; }
    int Bis_Schussnr() const { return m_bis; }
    // Sets the drawn range; true when either end changed.
    bool SchussNrBereich(int von, int bis);
    int MarkierterSchuss() const { return m_markiert; }
    void MarkiereSchuss(int n) { m_markiert = n; }

    // --- layout and conversions ------------------------------------------
    // Size of the drawing area in pixels (the control's client size).
    void SetGroesse(QSize groesse) { m_groesse = groesse; }
    QSize Groesse() const { return m_groesse; }
    TScheibenLayout Layout() const;
    TScheibenAnsicht Ansicht(bool aktiv = true) const;

    // Distance of a pixel from the centre in 1/100 mm, rounded to one decimal.
    float XYPixToTeiler(int x, int y) const;
    // Direction of a pixel from the centre (0 up, clockwise), rounded to one
    // decimal; 360.0 after rounding is kept as 0.
    float xyPixToWinkel(int x, int y) const;
    // Pixel of shot n, rounded; false outside 1..120.
    bool Schusspostion(int n, int &x, int &y) const;
    // Shot under a pixel: the first slot of smallest rounded pixel distance
    // (an empty slot sits at the centre); when it lies within half a calibre
    // its number is returned and (x, y) moved onto it, else 0.
    int sucheloch(int &x, int &y) const;
    int getlochradiusPix() const;

    // Whole ring of a teiler: from the hole centre, or by ring touch (the
    // hole's edge counts).
    int GetGanzeringe(bool ausMitte, float teiler) const;
    // Tenth ring of a teiler, cut (not rounded) to one decimal. From the hole
    // centre at most 10.9; by ring touch 11.0 for a hole exactly in the centre.
    float GetZehntelringe(bool ausMitte, float teiler) const;
    // Teiler of a tenth ring value on a linear ring scale, rounded to one decimal.
    float GetTeiler(float ring) const;
    // Inner tens among slots 1..10.
    int GetInnenzehner() const;

    // Ring of a teiler as the reading window enters it: tenths or whole rings.
    float RingAusTeiler(float teiler, bool zehntel, bool ausMitte) const;
    // A shot placed by hand at a pixel: teiler and angle from the pixel, ring
    // from the teiler, Flags 133.
    TSchuss SchussAnPixel(int x, int y, bool zehntel, bool ausMitte) const;

    // Mean position of the shots von..bis with a teiler, in 1/100 mm with y
    // pointing down (canvas direction); none without such shots.
    std::optional<QPointF> Durchschnitt() const;

private:
    void SetzeTyp(int typ);
    float TeilerKappe(float teiler) const;
    bool Liga() const { return m_variante == TScheibenVariante::Liga; }

    TScheibenVariante m_variante = TScheibenVariante::Standard;

    TypeScheiben m_typ = Sch_LP;
    TScheibenmasse m_masse{};
    int m_ringanzahl = 10;
    bool m_invertiert = false;
    bool m_kaliberAenderbar = false;
    double m_kaliberMm = 0.0;
    double m_spiegelbeginn = 0.0;
    QString m_titel;
    int m_zoom = 5;
    bool m_geometrieBekannt = true;
    TSchussArray m_schuesse;
    int m_von = 0;
    int m_bis = 0;
    int m_markiert = 0;
    QSize m_groesse{200, 200};
};

// Mean position (1/100 mm, y down) of the shots von..bis that pass `zaehlt`.
template <typename Pred>
std::optional<QPointF> SchussDurchschnitt(const TSchussArray &schuesse, int von, int bis, Pred zaehlt);

} // namespace orvo

#include "shared/targets/zielscheibe_impl.h"
