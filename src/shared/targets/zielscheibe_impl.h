/*
 * Averages the shots in a range that pass a predicate, turning each teiler and angle into a point
 * in 1/100 mm and dividing the sums by their count.
 */
#pragma once
// Template part of zielscheibe.h.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvo {

template <typename Pred>
std::optional<QPointF> SchussDurchschnitt(const TSchussArray &schuesse, int von, int bis, Pred zaehlt)
{
    von = std::max(von, kErsterSchuss);
    bis = std::min(bis, kLetzterSchuss);
    double sx = 0, sy = 0;
    int anzahl = 0;
    for (int n = von; n <= bis; ++n) {
        const TSchuss &s = schuesse[n];
        if (!zaehlt(s))
            continue;
        const double w = static_cast<double>(s.Winkel) * std::numbers::pi / 180.0;
        sx += std::sin(w) * s.Teiler;
        // Angle 0 points up and y grows downwards, so y is minus the cosine: 0 degrees with teiler
        // 100 adds (0, -100).
        sy += -std::cos(w) * s.Teiler;
        ++anzahl;
    }
    if (anzahl == 0)
        return std::nullopt;
    return QPointF(sx / anzahl, sy / anzahl);
}

} // namespace orvo
