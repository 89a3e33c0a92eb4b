#pragma once
// One shot and the 120 shots of one reading run or target picture, the rules
// that turn machine coordinates into a direction and a shot into a position,
// and the integer encoding in which series of shots are stored.
#include <QPointF>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace orvo {

// A shot as the machines, the targets and the stored series exchange it.
// 16 bytes as in the original record: three single-precision floats and a
// flags byte followed by three bytes of padding.
struct TSchuss {
    float Teiler = 0.0f;   // distance of the hole centre from the target centre
                           // in 1/100 mm; 0 = no position (neither drawn nor averaged)
    float Winkel = 0.0f;   // degrees, 0 = up, clockwise, kept in [0, 360)
    float Ring = 0.0f;     // whole rings or tenths; 0 = miss or no value
    uint8_t Flags = 0;     // bit set, see below

    friend bool operator==(const TSchuss &, const TSchuss &) = default;
};
static_assert(sizeof(TSchuss) == 16, "TSchuss must keep its 16-byte layout");

// Flags bits.
inline constexpr uint8_t kSchussErkannt = 1;      // bit 0: the slot holds a shot
inline constexpr uint8_t kSchussPruefen = 4;      // bit 2: marked for checking
inline constexpr uint8_t kSchussStatus16 = 16;    // bit 4: machine status
inline constexpr uint8_t kSchussStatus32 = 32;    // bit 5: machine status
inline constexpr uint8_t kSchussManuell = 128;    // bit 7: entered or corrected by hand

// Flags values that occur.
inline constexpr uint8_t kFlagsLeer = 0;                 // empty slot
inline constexpr uint8_t kFlagsErkannt = 1;              // Kalvo "G", TQ 600 / RIKA record
inline constexpr uint8_t kFlagsKoordinatenFehlen = 5;    // TQ 600 / RIKA record without coordinates
inline constexpr uint8_t kFlagsKalvoK = 21;              // Kalvo "K"
inline constexpr uint8_t kFlagsKalvoU = 53;              // Kalvo "U" or an unreadable shot message
inline constexpr uint8_t kFlagsHandeingabe = 129;        // manual result entry
inline constexpr uint8_t kFlagsAufScheibeBearbeitet = 133; // placed, dragged or corrected on the target

// Special teilers set by the producers and kept by everybody else.
inline constexpr float kTeilerUnlesbar = 5000.0f;        // unreadable Kalvo shot message
inline constexpr float kTeilerTQOhneZahl = 100000.0f;    // TQ 600 teiler field not a number

inline constexpr int kErsterSchuss = 1;
inline constexpr int kLetzterSchuss = 120;
inline bool GueltigeSchussnummer(int n) { return n >= kErsterSchuss && n <= kLetzterSchuss; }

// The shots 1 to 120 of one run or picture; an all-zero slot is empty.
// Indexing is by shot number (1-based); a number outside 1..120 throws
// std::out_of_range instead of touching foreign memory.
class TSchussArray {
public:
    TSchuss &operator[](int n) { return m_schuesse.at(static_cast<size_t>(index(n))); }
    const TSchuss &operator[](int n) const { return m_schuesse.at(static_cast<size_t>(index(n))); }
    void Loeschen() { m_schuesse.fill(TSchuss{}); }
    static constexpr int size() { return kLetzterSchuss; }

    friend bool operator==(const TSchussArray &, const TSchussArray &) = default;

private:
    static int index(int n)
    {
        if (!GueltigeSchussnummer(n))
            throw std::out_of_range("Schussnummer außerhalb von 1..120");
        return n - 1;
    }
    std::array<TSchuss, kLetzterSchuss> m_schuesse{};
};

// Direction of a point seen from the centre, x to the right, y upwards, in
// degrees (0 up, clockwise): on the x axis 270 left and 90 right (also at the
// centre); otherwise atan(x / y), + 180 below the centre, + 360 left of it
// above the centre. Computed with the 80-bit intermediate of the original.
long double WinkelAusXY(long double x, long double y);
// The rule for machine coordinates (integers), stored as single. An angle
// that single precision carries up to 360 is kept as 0.
float WinkelAusKoordinaten(int x, int y);

// Position of a shot in 1/100 mm, x to the right and y upwards:
// x = Teiler x sin(Winkel), y = Teiler x cos(Winkel).
QPointF SchussPositionMm100(const TSchuss &schuss);
// Pixel of a shot on a canvas whose y axis points down (unrounded):
// (centre x + x x scale / 100, centre y - y x scale / 100), scale in pixels per mm.
QPointF SchussPixel(const TSchuss &schuss, QPointF mitte, double pixelProMm);

// Whole ring of a tenth ring value: the integer part of Ring + 0.01 (cut).
int GanzerRing(float ring);
// The ring a reading keeps: in tenth-ring runs as the machine read it, in
// every other run its whole ring (a machine may report tenths all the same).
float AusgewerteterRing(float ring, bool zehntel);

// Sort value of the best-teiler lists: Teiler x 100 rounded (halves to even),
// 10,000,000 for a slot whose bit 0 is clear.
inline constexpr int64_t kTeilerSortOhneTeiler = 10000000;
int64_t TeilerSortwert(const TSchuss &schuss);

// Stored encoding of a shot in a series row (columns Tn, Rn, Wn, Fn); all
// values rounded to the nearest integer with halves to even.
inline constexpr int32_t kGespeichertOhneTeiler = 5000000;   // Tn of a shot without teiler
int32_t TeilerSpeicherwert(float teiler);   // Teiler x 100
int32_t RingSpeicherwert(float ring);       // Ring x 10 (10.9 -> 109)
// Winkel x 32768 / 360. An angle just below 360 would round to 32768, which
// the 16-bit column cannot hold; it is stored as 0 (the same direction).
int32_t WinkelSpeicherwert(float winkel);
uint8_t FlagsSpeicherwert(uint8_t flags);   // bit 2 (marked for checking) cleared
// A shot read back from the stored columns: Teiler = T / 100, Ring = R / 10,
// Winkel = W x 360 / 32768, Flags = F. A shot stored without teiler
// (kGespeichertOhneTeiler) comes back with Teiler 0, i.e. without position:
// read as 50000.0 it would be drawn on the target's edge and averaged.
TSchuss SchussAusSpeicher(int32_t t, int32_t r, int32_t w, int32_t f);

} // namespace orvo
