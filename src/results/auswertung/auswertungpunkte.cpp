/*
 * Ranks starters by points: the rows are cut into groups of `serienlaenge` in input order, each
 * group gives one value from its ring sum and its smallest teiler, and the lowest value ranks
 * first. Starter appends these values to a list of 11 placeholders, sorts it ascending and writes
 * E1..E11 and the text. Raenge ranks the rows on E1..E5 through RangLauf. `m_teiler` is only a
 * buffer that is refilled for each group.
 */
#include "results/auswertung/auswertungpunkte.h"

#include "results/auswertung/regeln.h"

#include <QStringList>

#include <algorithm>

namespace orvo {

namespace {
constexpr int kPlatzhalter = 11;
// The placeholder lies above a value built from a group without a teiler, so it always sorts
// behind every real value.
constexpr int64_t kPunktePlatzhalter = 5120000;
constexpr int kSpalten = 11;
} // namespace

AuswertungPunkte::AuswertungPunkte(const TAuswertungsKontext &kontext) : m_kontext(kontext) {}

std::vector<TSortSchluessel> AuswertungPunkte::Sortierung()
{
    return {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}};
}

int64_t AuswertungPunkte::Punkte(int64_t ringe, int64_t teiler, int zeilen, TRingModus modus)
{
    const int64_t z = zeilen;
    // E.g. whole rings, Z 1, S 950, T 12345 gives 12345 + 500 = 12845, which rounds to 12850;
    // tenth rings, S 1023, T 12345 gives 760 + 12345 = 13105, which rounds to 13110.
    const int64_t p = modus == TRingModus::Ganze ? teiler + (z * 1000 - ringe) * 10 : (z * 1099 - ringe) * 10 + teiler;
    return (p + 5) / 10 * 10;
}

std::optional<TRangZeile> AuswertungPunkte::Starter(const TStarterSerien &starter)
{
    const TAuswertungsEinstellungen &e = *m_kontext.einstellungen;
    // The length is raised to at least 1, so the group loop always advances.
    const std::size_t z = static_cast<std::size_t>(std::max(e.serienlaenge, 1));
    std::vector<int64_t> liste(kPlatzhalter, kPunktePlatzhalter);
    // A last group shorter than z is still scored with z rows, so the rows it lacks count as
    // missing rings.
    for (std::size_t anfang = 0; anfang < starter.serien.size(); anfang += z) {
        const std::size_t ende = std::min(anfang + z, starter.serien.size());
        int64_t ringe = 0;
        m_teiler.clear();
        for (std::size_t i = anfang; i < ende; ++i) {
            ringe += Ringwert(starter.serien[i], e);
            TeilerSammeln(starter.serien[i], e, m_teiler);
        }
        // A group without a teiler, or whose smallest teiler lies above kKeinTeiler, gets
        // kKeinTeiler, so its value cannot pass the check below.
        const int64_t teiler =
            m_teiler.empty() ? kKeinTeiler : std::min(*std::min_element(m_teiler.begin(), m_teiler.end()),
                                                      static_cast<int64_t>(kKeinTeiler));
        liste.push_back(Punkte(ringe, teiler, static_cast<int>(z), e.ringModus));
    }
    // The list keeps its 11 placeholders, so indexes 0..10 below always exist.
    std::sort(liste.begin(), liste.end());
    if (liste.front() >= kKeinTeiler)
        return std::nullopt;

    TRangZeile zeile;
    zeile.startnr = starter.startnr;
    zeile.hauptErg = static_cast<double>(liste.front()) / 100.0;
    zeile.einheit = QStringLiteral("P");
    QStringList teile;
    for (int k = 0; k < kSpalten; ++k) {
        const int64_t w = liste[static_cast<std::size_t>(k)];
        zeile.SetzeE(k + 1, static_cast<double>(w) / 100.0);
        // Entry 0 is HauptErg, so the text starts at entry 1 and skips placeholders and
        // teiler-less values.
        if (k > 0 && w < kKeinTeiler)
            teile << TeilerText(w);
    }
    zeile.teilErg = teile.join(u' ');
    return zeile;
}

void AuswertungPunkte::Raenge(std::vector<TRangZeile> &zeilen)
{
    RangLauf(zeilen, Sortierung(), m_kontext.status, true);
}

} // namespace orvo
