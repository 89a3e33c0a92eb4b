/*
 * Converts between a shot's polar form (teiler and angle) and machine or canvas coordinates, and
 * between a shot and the integer columns it is stored in. The storage functions scale by fixed
 * factors and round. SchussAusSpeicher divides by the same factors, so a stored shot comes back to
 * the stored precision.
 */
#include "shared/targets/schuss.h"

#include "platform/delphi.h"

#include <cmath>
#include <numbers>

namespace orvo {

namespace {
constexpr long double kGradProRad = 180.0L / std::numbers::pi_v<long double>;
constexpr double kRadProGrad = std::numbers::pi / 180.0;
} // namespace

long double WinkelAusXY(long double x, long double y)
{
    // Avoids dividing by zero; the centre (0, 0) gets 90.
    if (y == 0)
        return x < 0 ? 270.0L : 90.0L;
    long double w = std::atan(x / y) * kGradProRad;
    // atan covers only -90 to 90. For x = -1, y = -1: atan(1) gives 45, + 180 gives 225. For x =
    // -1, y = 1: -45 + 360 gives 315.
    if (y < 0)
        w += 180;
    if (x < 0 && y > 0)
        w += 360;
    return w;
}

float WinkelAusKoordinaten(int x, int y)
{
    const float w = static_cast<float>(WinkelAusXY(x, y));
    // The cast to single can carry a value just below 360 up to 360.0.
    return w >= 360.0f ? 0.0f : w;
}

QPointF SchussPositionMm100(const TSchuss &schuss)
{
    const double w = static_cast<double>(schuss.Winkel) * kRadProGrad;
    const double t = schuss.Teiler;
    return {t * std::sin(w), t * std::cos(w)};
}

QPointF SchussPixel(const TSchuss &schuss, QPointF mitte, double pixelProMm)
{
    const QPointF p = SchussPositionMm100(schuss);
    // Subtracted because the canvas y axis points down.
    return {mitte.x() + p.x() * pixelProMm / 100.0, mitte.y() - p.y() * pixelProMm / 100.0};
}

int GanzerRing(float ring)
{
    // Cut, not rounded: 9.99 counts 9 and 10.0 stored as 9.9999995 counts 10.
    return static_cast<int>(DelphiTrunc(static_cast<double>(ring) + 0.01));
}

float AusgewerteterRing(float ring, bool zehntel)
{
    return zehntel ? ring : static_cast<float>(GanzerRing(ring));
}

int64_t TeilerSortwert(const TSchuss &schuss)
{
    // Slots without bit 0 sort after every real teiler.
    if (!(schuss.Flags & kSchussErkannt))
        return kTeilerSortOhneTeiler;
    return DelphiRound(static_cast<double>(schuss.Teiler) * 100.0);   // rounded
}

int32_t TeilerSpeicherwert(float teiler)
{
    return static_cast<int32_t>(DelphiRound(static_cast<double>(teiler) * 100.0));   // rounded
}

int32_t RingSpeicherwert(float ring)
{
    return static_cast<int32_t>(DelphiRound(static_cast<double>(ring) * 10.0));   // rounded
}

int32_t WinkelSpeicherwert(float winkel)
{
    const auto w = static_cast<int32_t>(DelphiRound(static_cast<double>(winkel) * 32768.0 / 360.0));
    // 359.995 degrees gives 32767.55, which rounds to 32768 and is stored as 0.
    return w >= 32768 ? 0 : w;
}

uint8_t FlagsSpeicherwert(uint8_t flags)
{
    // The check marking is never persisted.
    return static_cast<uint8_t>(flags & ~kSchussPruefen);
}

TSchuss SchussAusSpeicher(int32_t t, int32_t r, int32_t w, int32_t f)
{
    TSchuss s;
    s.Teiler = t == kGespeichertOhneTeiler ? 0.0f : static_cast<float>(t / 100.0L);
    s.Ring = static_cast<float>(r / 10.0L);
    s.Winkel = static_cast<float>(w * 360.0L / 32768.0L);
    s.Flags = static_cast<uint8_t>(f);
    return s;
}

} // namespace orvo
