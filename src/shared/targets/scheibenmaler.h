#pragma once
// The target painter: draws any of the 14 target types with rings, ring
// numbers, shots, the mean hit position and the zoom step into any QPainter
// (screen widget, printer, PDF, image). The on-screen target, the printed
// target pictures, the target-picture report element and the league program
// all draw with it; a style says where their pictures differ.
#include "shared/targets/zielscheibe.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

class QPainter;

namespace orvo {

// A colour value as the settings store it (0x00BBGGRR).
QColor FarbeAusTColor(uint32_t tcolor);
uint32_t TColorAusFarbe(const QColor &farbe);

struct TScheibenFarben {
    QColor Colorspiegel = FarbeAusTColor(0);                 // aiming black
    QColor ColorKarton = FarbeAusTColor(12632256);           // card (silver)
    QColor Colorschuss = FarbeAusTColor(128);                // shots, ring 10 or more (maroon)
    QColor Colorschuss9 = FarbeAusTColor(88446);             // shots below 10
    QColor Colorschuss_geaendert = FarbeAusTColor(255);      // to check / highlighted, 10 or more (red)
    QColor Colorschuss_geaendert9 = FarbeAusTColor(1160957); // the same, below 10
    QColor Colorschuss_rand = FarbeAusTColor(32768);         // outline of every shot (green)
    QColor ColorDurchschnitt = FarbeAusTColor(65280);        // mean cross (lime)
    QColor ColorInaktiv = FarbeAusTColor(0x404040);          // aiming black of a disabled target
};

// On which circles ring numbers are written (p = circle index, p >= 2).
enum class TRingzahlen {
    Bildschirm,   // types 0-6 and 11: p > 2; type 7: p > 2 except 8; types 8-10: all; 12, 13: none
    Druck,        // types 0-6: p > 2; type 7: p > 2 except 8; types 8, 9: all; 10-13: none
    Keine,
};

// Which slots are drawn (a shot without teiler never is).
enum class TSchussAuswahl {
    MitTeiler,            // every shot with a teiler (on-screen target)
    Erkannt,              // flags bit 0 (report pictures, shot sheet)
    ErkanntOderManuell,   // flags bit 0 or bit 7 (league target)
};

// How the mean hit position is marked.
enum class TMittelMarke {
    Kreuz,            // cross, arms of half the hole radius each way
    KreuzMitRand,     // printed: white lines beside black arms of the hole radius
    KreuzUndKreis,    // cross and circle of the hole radius (league target)
    Keine,
};

struct TScheibenStil {
    TScheibenFarben farben;
    QColor hintergrund = QColor(240, 240, 240);   // control colour
    bool hintergrundFuellen = true;
    QColor rahmen = QColor(240, 240, 240);        // frame pen (blue when selected)
    double strichbreite = 1.0;                    // pen width of frame, rings and shot outlines
    // > 0: pen width of rings and shot outlines = scale (pixels per mm) x
    // this, rounded (the shot sheet draws with an eighth of a millimetre).
    double strichbreiteProMm = 0;
    // > 0: pen width of the printed mean cross = scale x this (shot sheet: 1/4).
    double mittelStrichbreiteProMm = 0;
    // Set: every ring outline and number in this colour (shot sheet: black).
    std::optional<QColor> ringlinienFarbe;
    TRingzahlen ringzahlen = TRingzahlen::Bildschirm;
    QString schriftfamilie = QStringLiteral("DejaVu Sans");
    double schriftPunkte = 0;                     // > 0: fixed point size instead of the pixel formula
    TSchussAuswahl auswahl = TSchussAuswahl::MitTeiler;
    double lochradiusKorrektur = 0;               // added to the hole radius (printed: -1)
    bool schussFarbenNachRing = true;             // false: every hole in Colorschuss
    bool innenringeNachzeichnen = true;           // ten ring and inner ten again over the shots
    TMittelMarke mittelMarke = TMittelMarke::Kreuz;
    // Mean of the shots that pass the selection; the league target averages
    // only shots whose flags are exactly 1.
    bool mittelNurFlagsEins = false;
    // The league target leaves room for a hole on the outermost circle.
    bool kaliberRand = false;
    bool kantenglaettung = true;
};

// Styles of the pictures of the suite.
TScheibenStil StilBildschirm();   // the on-screen target
TScheibenStil StilDruckbild();    // the target-picture report element on paper
TScheibenStil StilLiga();         // the league program's target
TScheibenStil StilSchussblatt();  // one picture of the printed shot sheet

class TScheibenMaler {
public:
    explicit TScheibenMaler(TScheibenStil stil = StilBildschirm()) : m_stil(std::move(stil)) {}

    const TScheibenStil &Stil() const { return m_stil; }
    TScheibenStil &Stil() { return m_stil; }

    // Layout of a target in a rectangle: centre at its integer halves, radius
    // [Zoom] spanning the shorter side less 5 pixels.
    TScheibenLayout Layout(const TScheibenAnsicht &ansicht, const QRectF &rechteck) const;

    // The whole picture: background and frame, rings and numbers, shots
    // von..bis (the marked one highlighted), inner rings, mean hit position.
    // Returns false when the target cannot be drawn in this rectangle (too
    // small, or a zoom circle without radius): only the background is drawn.
    bool Zeichne(QPainter &painter, const QRectF &rechteck, const TScheibenAnsicht &ansicht) const;

    // The steps, for callers that compose their own picture.
    void ZeichneHintergrund(QPainter &painter, const QRectF &rechteck) const;
    void ZeichneZielscheibe(QPainter &painter, const TScheibenLayout &l, const TScheibenAnsicht &a) const;
    // One hole: fill by ring (10 or more / below) and by check state (flags
    // bit 2, or highlighted), outlined in Colorschuss_rand.
    void ZeichneSchuss(QPainter &painter, const TScheibenLayout &l, const TSchuss &schuss,
                       bool hervorgehoben) const;
    void ZeichneInnenringe(QPainter &painter, const TScheibenLayout &l, const TScheibenAnsicht &a) const;
    void Durchschnittzeichnen(QPainter &painter, const TScheibenLayout &l, const TScheibenAnsicht &a) const;

    // Whether a slot is drawn under this style.
    bool WirdGezeichnet(const TSchuss &schuss) const;
    // Whether ring numbers go on circle p of a target type.
    static bool RingzahlAufKreis(TRingzahlen regel, int typ, int p);

    // Pen width of rings and shot outlines in this layout.
    double Linienbreite(const TScheibenLayout &l) const;

private:
    TScheibenStil m_stil;
};

} // namespace orvo
