/*
 * Ranks by total series: "RINGE" by the best series or the sum of the best n, and "D.RINGE" by the
 * average of the best c. Both Starter methods build a descending list of ring values x 10 and pass
 * it to ListeEintragen, which fills Einheit, E1..E30 and TeilErg; only HauptErg is set separately.
 * The Raenge methods rank with descending keys built by AlleAbsteigend. No state is kept between
 * starters, so each starter's row depends only on his series and the settings.
 */
#include "results/auswertung/auswertungringe.h"

#include "results/auswertung/regeln.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace orvo {

namespace {

// The list (rings x 10) as row values: HauptErg, E1..E30, TeilErg.
void ListeEintragen(TRangZeile &z, const std::vector<int64_t> &liste, TRingModus modus)
{
    z.einheit = QStringLiteral("R");
    for (int k = 0; k < kRangSpalten && k < static_cast<int>(liste.size()); ++k)
        z.SetzeE(k + 1, static_cast<double>(liste[static_cast<std::size_t>(k)]) / 10.0);
    const std::size_t bis = std::min<std::size_t>(liste.size(), kRangSpalten);
    // Entry 0 is already HauptErg and E1, so the text covers entries 1 up to the last column.
    z.teilErg = bis > 1 ? RingTeilErg(std::vector<int64_t>(liste.begin() + 1, liste.begin() + static_cast<std::ptrdiff_t>(bis)), modus)
                        : QString();
}

std::vector<TSortSchluessel> AlleAbsteigend(int ab = 1)
{
    // E.g. ab 4 gives E1, E4, E5 .. E30; the default gives E1 .. E30.
    std::vector<TSortSchluessel> s{{1, true}};
    for (int k = std::max(ab, 2); k <= kRangSpalten; ++k)
        s.push_back({k, true});
    return s;
}

} // namespace

AuswertungRinge::AuswertungRinge(const TAuswertungsKontext &kontext) : m_kontext(kontext) {}

std::vector<TSortSchluessel> AuswertungRinge::Sortierung(int summeR, int ringGleichheitModus)
{
    // E.g. summeR 3 with tie rule 0 gives E1, then E4 (the weakest of the three counted series in
    // E2..E4), then the rest.
    if (summeR < 2 || ringGleichheitModus != 0)
        return AlleAbsteigend();
    return AlleAbsteigend(summeR + 1);
}

std::optional<TRangZeile> AuswertungRinge::Starter(const TStarterSerien &starter)
{
    const TAuswertungsEinstellungen &e = *m_kontext.einstellungen;
    // summeR 0 counts the best single series.
    const int n = e.summeR == 0 ? 1 : e.summeR;

    std::vector<int64_t> liste = SerienWerte(starter.serien, e);
    if (!SerienSortierenUndPruefen(liste, e))
        return std::nullopt;
    BesteNSumme(liste, n);

    TRangZeile z;
    z.startnr = starter.startnr;
    // E.g. 955 gives 95.5 in tenth mode; whole rings are brought to an integer by RundenGerade.
    z.hauptErg = e.ringModus == TRingModus::Ganze ? static_cast<double>(RundenGerade(liste.front(), 10))
                                                  : static_cast<double>(liste.front()) / 10.0;
    ListeEintragen(z, liste, e.ringModus);
    return z;
}

void AuswertungRinge::Raenge(std::vector<TRangZeile> &zeilen)
{
    RangLauf(zeilen, Sortierung(m_kontext.einstellungen->summeR, m_kontext.ringGleichheitModus), m_kontext.status);
}

AuswertungDurchschnitt::AuswertungDurchschnitt(const TAuswertungsKontext &kontext) : m_kontext(kontext) {}

std::optional<TRangZeile> AuswertungDurchschnitt::Starter(const TStarterSerien &starter)
{
    const TAuswertungsEinstellungen &e = *m_kontext.einstellungen;
    std::vector<int64_t> liste;
    for (const TGesamtserie &g : Gesamtserien(starter.serien, e))
        liste.push_back(g.wert);
    std::sort(liste.begin(), liste.end(), std::greater<>());
    // c is 0 with no total series or with `durchschnittAnzahl` at or below 0, and then the starter
    // gets no row.
    const int c = std::min<int>(static_cast<int>(liste.size()), e.durchschnittAnzahl);
    if (c < 1 || c < e.mindestSerien)
        return std::nullopt;
    const int64_t summe = std::accumulate(liste.begin(), liste.begin() + c, int64_t{0});
    // E.g. 955, 940 and 930 with c 3 sum to 2825; 2825 / 3 is about 941.7, so the average is about
    // 942 and HauptErg about 94.2.
    const int64_t schnitt = RundenGerade(summe, c);
    // Putting the average first makes it E1, with every series behind it from E2 on.
    liste.insert(liste.begin(), schnitt);

    TRangZeile z;
    z.startnr = starter.startnr;
    z.hauptErg = static_cast<double>(schnitt) / 10.0;
    ListeEintragen(z, liste, e.ringModus);
    return z;
}

void AuswertungDurchschnitt::Raenge(std::vector<TRangZeile> &zeilen)
{
    RangLauf(zeilen, AlleAbsteigend(), m_kontext.status);
}

} // namespace orvo
