/*
 * Maps shot numbers to grid cells and back, and keeps each shot's entered ring and each series'
 * sum text. Einrichten fixes the layout (series length, rows, columns, whether row 0 holds sums);
 * Zelle, SchussAnZelle, BereichAnZelle and Text all read those fields, so they follow whatever
 * layout was last set. Rings stay in a 121-slot array indexed by shot number, with slot 0 unused.
 * Values are turned into integer tenths and formatted through SummenText.
 */
#include "shared/ringlesen/ringlesegitter.h"

#include "shared/device/rmeinstellung.h"
#include "shared/targets/schuss.h"

#include <algorithm>

namespace orvo {

void TRinglesegitter::Einrichten(int gesamtschuss, int zwischensumme, bool zehntel)
{
    m_gesamtschuss = GesamtschussBegrenzt(gesamtschuss);
    m_zehntel = zehntel;
    // Example: 40 shots with subtotal 10 give 11 rows (sum row plus 10 shots) and 4 columns.
    if (zwischensumme >= 1) {
        m_serie = zwischensumme;
        m_summenzeile = true;
        m_zeilen = zwischensumme + 1;
        // A grid has at least one column, also when the run is shorter than a series.
        m_spalten = std::max(1, m_gesamtschuss / zwischensumme);
    } else {
        // No subtotal: one column, or columns of 10 for longer runs.
        m_summenzeile = false;
        if (m_gesamtschuss > 15) {
            m_serie = 10;
            m_zeilen = 10;
            // Rounds up: 25 shots give 3 columns, the last one partly filled.
            m_spalten = (m_gesamtschuss + 9) / 10;
        } else {
            m_serie = m_gesamtschuss;
            m_zeilen = m_gesamtschuss;
            m_spalten = 1;
        }
    }
}

std::optional<QPoint> TRinglesegitter::Zelle(int n) const
{
    if (n < 1 || n > 120)
        return std::nullopt;
    // Example with series 10 and a sum row: shot 23 lands in column 2, row 3, because row 0 is
    // taken by the sums.
    const int spalte = (n - 1) / m_serie;
    const int zeile = (n - 1) % m_serie + (m_summenzeile ? 1 : 0);
    if (spalte >= m_spalten || zeile >= m_zeilen)
        return std::nullopt;
    return QPoint(spalte, zeile);
}

int TRinglesegitter::SchussAnZelle(int spalte, int zeile) const
{
    if (spalte < 0 || spalte >= m_spalten || zeile < 0 || zeile >= m_zeilen)
        return 0;
    if (m_summenzeile && zeile == 0)
        return 0;
    // Inverse of Zelle: with a sum row the row already carries the +1 offset, without one it is
    // added here; column 2, row 3 with series 10 gives 23.
    const int n = spalte * m_serie + zeile + (m_summenzeile ? 0 : 1);
    return n <= 120 ? n : 0;
}

std::optional<std::pair<int, int>> TRinglesegitter::BereichAnZelle(int spalte, int zeile) const
{
    if (spalte < 0 || spalte >= m_spalten || zeile < 0 || zeile >= m_zeilen)
        return std::nullopt;
    if (m_summenzeile && zeile == 0)
        return std::make_pair(m_serie * spalte + 1, std::min(120, (spalte + 1) * m_serie));
    const int n = SchussAnZelle(spalte, zeile);
    if (n == 0)
        return std::nullopt;
    return std::make_pair(n, n);
}

namespace {

// A ring in tenths: in tenth-ring runs its tenths, else its whole ring x 10.
int ZehntelAus(float ring, bool zehntel)
{
    return zehntel ? RingSpeicherwert(ring) : GanzerRing(ring) * 10;
}

} // namespace

QString TRinglesegitter::SummenText(int64_t zehntel) const
{
    const QString vorzeichen = zehntel < 0 ? QStringLiteral("-") : QString();
    // The sign is split off so that division and remainder work on the magnitude; -15 tenths gives
    // "-1,5" rather than a negative remainder digit.
    const int64_t betrag = zehntel < 0 ? -zehntel : zehntel;
    if (!m_zehntel)
        return vorzeichen + QString::number(betrag / 10);
    return vorzeichen + QString::number(betrag / 10) + QLatin1Char(',') + QString::number(betrag % 10);
}

QString TRinglesegitter::RingText(float ring) const
{
    return SummenText(ZehntelAus(ring, m_zehntel));
}

QString TRinglesegitter::Text(int spalte, int zeile) const
{
    if (spalte < 0 || spalte >= m_spalten || zeile < 0 || zeile >= m_zeilen)
        return QString();
    if (m_summenzeile && zeile == 0)
        return spalte <= 120 ? m_summen[static_cast<size_t>(spalte)] : QString();
    const int n = SchussAnZelle(spalte, zeile);
    if (n == 0 || !m_ringe[static_cast<size_t>(n)])
        return QString();
    return RingText(*m_ringe[static_cast<size_t>(n)]);
}

void TRinglesegitter::Eintragen(int n, float ring)
{
    // Numbers outside 1..120 are ignored silently.
    if (n >= 1 && n <= 120)
        m_ringe[static_cast<size_t>(n)] = ring;
}

std::optional<float> TRinglesegitter::Eintrag(int n) const
{
    if (n < 1 || n > 120)
        return std::nullopt;
    return m_ringe[static_cast<size_t>(n)];
}

std::optional<int> TRinglesegitter::Zehntelwert(int n) const
{
    const std::optional<float> ring = Eintrag(n);
    if (!ring)
        return std::nullopt;
    return ZehntelAus(*ring, m_zehntel);
}

void TRinglesegitter::Leeren(int bis)
{
    for (int n = 1; n <= std::min(bis, 120); ++n)
        m_ringe[static_cast<size_t>(n)].reset();
    // All sum texts are cleared regardless of bis, because any cleared shot changes its series
    // sum.
    for (QString &s : m_summen)
        s.clear();
}

void TRinglesegitter::SetSumme(int spalte, const QString &text)
{
    if (spalte >= 0 && spalte <= 120)
        m_summen[static_cast<size_t>(spalte)] = text;
}

} // namespace orvo
