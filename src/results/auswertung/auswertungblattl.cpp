/*
 * Builds one ranking row per starter from all of his teilers, for the plain teiler ranking
 * (`m_bezug` 0) or the birthday ranking (`m_bezug` above 0). Starter fills `m_liste` with
 * placeholders plus every real teiler, puts the best entries at the front, optionally folds the
 * best n into the first entry, and writes the columns and the text. Raenge then ranks on E1..E5,
 * or on the distances E21..E25, through RangLauf. `m_liste` is reused from one starter to the
 * next, so each Starter call resets it before collecting.
 */
#include "results/auswertung/auswertungblattl.h"

#include "results/auswertung/regeln.h"


#include <algorithm>
#include <cstdlib>

namespace orvo {

namespace {
// The list is never shorter than this, so E1..E11 are always written, with placeholders where a
// starter has fewer teilers.
constexpr int kPlatzhalter = 11;
constexpr int kTeilerSpalten = 11;
constexpr int kAbstandSpalte = 21;
constexpr int kAbstandSpalten = 5;
} // namespace

AuswertungBlattl::AuswertungBlattl(const TAuswertungsKontext &kontext, int bezug)
    : m_kontext(kontext), m_bezug(bezug)
{
}

std::vector<TSortSchluessel> AuswertungBlattl::Sortierung(bool geburtstag)
{
    std::vector<TSortSchluessel> s;
    // E.g. the birthday ranking gives the keys E21..E25 and "BLATTL" gives E1..E5, all ascending.
    const int erste = geburtstag ? kAbstandSpalte : 1;
    for (int k = 0; k < 5; ++k)
        s.push_back({erste + k, false});
    return s;
}

std::optional<TRangZeile> AuswertungBlattl::Starter(const TStarterSerien &starter)
{
    const TAuswertungsEinstellungen &e = *m_kontext.einstellungen;
    // Resetting here drops the teilers of the previous starter, because `m_liste` is a member.
    m_liste.assign(kPlatzhalter, kKeinTeiler);
    for (const TSerie &s : starter.serien)
        TeilerSammeln(s, e, m_liste);

    const bool geburtstag = m_bezug > 0;
    // Teilers are held x 100, so the reference is scaled the same way: 1234 becomes 123400.
    const int64_t bezug = static_cast<int64_t>(m_bezug) * 100;
    // Only the front of the list is used: the columns, the text and the sum
    // of the best n.
    const auto vorne = m_liste.begin()
                       + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                           m_liste.size(), static_cast<std::size_t>(std::max(kPlatzhalter, e.summeB))));
    // Only the first max(11, summeB) entries end up in order; with summeB 3, entries 0..10 are
    // sorted and the rest stay in any order.
    if (geburtstag) {
        // Nearest to the reference first; of two equally near, the smaller.
        std::partial_sort(m_liste.begin(), vorne, m_liste.end(), [bezug](int64_t a, int64_t b) {
            const int64_t da = std::llabs(a - bezug);
            const int64_t db = std::llabs(b - bezug);
            // E.g. with reference 1000.00, the teilers 990.00 and 1010.00 are both 10.00 away, so
            // 990.00 comes first.
            return da != db ? da < db : a < b;
        });
    } else {
        std::partial_sort(m_liste.begin(), vorne, m_liste.end());
    }
    // After the sort the front is the best entry; if it is still a placeholder, the starter has no
    // real teiler.
    if (m_liste.front() >= kKeinTeiler)
        return std::nullopt;   // no real teiler
    BesteNSumme(m_liste, e.summeB);

    TRangZeile z;
    z.startnr = starter.startnr;
    // E.g. 123456 gives 1234.56.
    z.hauptErg = static_cast<double>(m_liste.front()) / 100.0;
    z.einheit = QStringLiteral("T");
    for (int k = 0; k < kTeilerSpalten && k < static_cast<int>(m_liste.size()); ++k)
        z.SetzeE(k + 1, static_cast<double>(m_liste[static_cast<std::size_t>(k)]) / 100.0);
    if (geburtstag)
        for (int k = 0; k < kAbstandSpalten && k < static_cast<int>(m_liste.size()); ++k)
            z.SetzeE(kAbstandSpalte + k, static_cast<double>(std::llabs(m_liste[static_cast<std::size_t>(k)] - bezug)) / 100.0);
    z.teilErg.reserve(12 * (kTeilerSpalten - 1));
    // Entry 0 is HauptErg, so the text starts at entry 1, and placeholders are left out.
    for (int k = 1; k < kTeilerSpalten && k < static_cast<int>(m_liste.size()); ++k) {
        if (m_liste[static_cast<std::size_t>(k)] >= kKeinTeiler)
            continue;
        if (!z.teilErg.isEmpty())
            z.teilErg += u' ';
        TeilerTextAnhaengen(z.teilErg, m_liste[static_cast<std::size_t>(k)]);
    }
    return z;
}

void AuswertungBlattl::Raenge(std::vector<TRangZeile> &zeilen)
{
    RangLauf(zeilen, Sortierung(m_bezug > 0), m_kontext.status, true);
}

} // namespace orvo
