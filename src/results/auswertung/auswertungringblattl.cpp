/*
 * Gives ranks alternately by rings and by teiler. Starter builds a row of the three best teilers
 * (E1..E3) and the total series best first (E4 on). Raenge computes one order by rings and one by
 * teiler on copies, then walks both with two cursors. Each turn gives the next rank to the best
 * row not yet ranked, using `mark` to mean already ranked, and sets Einheit, HauptErg and TeilErg
 * by the turn that placed the row. Once a teiler turn finds no starter left with a real teiler
 * within the limit, only ring turns remain.
 */
#include "results/auswertung/auswertungringblattl.h"

#include "results/auswertung/regeln.h"

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Three placeholders keep E1..E3 filled even for a starter with fewer teilers.
constexpr int kTeilerPlatzhalter = 3;
constexpr int kErsteRingSpalte = 4;
// A missing teiler in row units (/100), for comparing E values.
constexpr double kKeinTeilerWert = kKeinTeiler / 100.0;

// The positions of the rows in the order of the keys (ties by start number,
// the order of pass 1).
std::vector<std::size_t> Folge(const std::vector<TRangZeile> &zeilen, const std::vector<TSortSchluessel> &schluessel)
{
    // RangLauf writes rank r on the copy; the inversion below sets folge[r - 1] to the index of
    // that row, e.g. the ranks {2, 1, 3} give folge {1, 0, 2}.
    std::vector<TRangZeile> kopie = zeilen;
    RangLauf(kopie, schluessel, {});
    std::vector<std::size_t> folge(kopie.size());
    for (std::size_t i = 0; i < kopie.size(); ++i)
        folge[static_cast<std::size_t>(kopie[i].rang - 1)] = i;
    return folge;
}

int64_t Ganzzahl(double wert, int faktor)
{
    // Rounds rather than truncates, so 12.3 x 100, which floating point may give as 1229.99...,
    // becomes 1230.
    return std::llround(wert * faktor);
}

} // namespace

AuswertungRingBlattl::AuswertungRingBlattl(const TAuswertungsKontext &kontext, int blattlZuerst)
    : m_kontext(kontext), m_blattlZuerst(blattlZuerst != 0)
{
}

std::vector<TSortSchluessel> AuswertungRingBlattl::RingFolge()
{
    std::vector<TSortSchluessel> s;
    for (int k = kErsteRingSpalte; k <= kRangSpalten; ++k)
        s.push_back({k, true});
    return s;
}

std::vector<TSortSchluessel> AuswertungRingBlattl::TeilerFolge()
{
    return {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}};
}

std::optional<TRangZeile> AuswertungRingBlattl::Starter(const TStarterSerien &starter)
{
    const TAuswertungsEinstellungen &e = *m_kontext.einstellungen;
    // The buffer is a member, so it is reset for each starter.
    m_teiler.assign(kTeilerPlatzhalter, kKeinTeiler);
    for (const TSerie &s : starter.serien)
        TeilerSammeln(s, e, m_teiler);
    std::vector<int64_t> serien = SerienWerte(starter.serien, e);

    // A starter whose series fail the check (best total above 0, at least "MINANZ" series) gets no
    // row.
    if (!SerienSortierenUndPruefen(serien, e))
        return std::nullopt;
    // Ascending order puts the smallest teilers first, so BesteNSumme then sums the best n.
    std::sort(m_teiler.begin(), m_teiler.end());
    BesteNSumme(serien, e.summeR);
    BesteNSumme(m_teiler, e.summeB);

    TRangZeile z;
    z.startnr = starter.startnr;
    for (int k = 0; k < kTeilerPlatzhalter; ++k)
        z.SetzeE(k + 1, static_cast<double>(m_teiler[static_cast<std::size_t>(k)]) / 100.0);
    // The ring columns end at kRangSpalten; series beyond that are dropped.
    for (int k = 0; k + kErsteRingSpalte <= kRangSpalten && k < static_cast<int>(serien.size()); ++k)
        z.SetzeE(k + kErsteRingSpalte, static_cast<double>(serien[static_cast<std::size_t>(k)]) / 10.0);
    return z;
}

void AuswertungRingBlattl::Raenge(std::vector<TRangZeile> &zeilen)
{
    const TAuswertungsEinstellungen &e = *m_kontext.einstellungen;
    const std::vector<std::size_t> ringFolge = Folge(zeilen, RingFolge());
    const std::vector<std::size_t> teilerFolge = Folge(zeilen, TeilerFolge());
    const std::size_t n = zeilen.size();
    // `mark` means "ranked" in the loop below, so any earlier value is cleared.
    for (TRangZeile &z : zeilen)
        z.mark = false;

    const auto ringText = [&e](const std::optional<double> &wert) {
        if (!wert)
            return QString();
        const int64_t v = Ganzzahl(*wert, 10);
        return e.ringModus == TRingModus::Ganze ? GanzeRingeText(v) : ZehntelText(v);
    };
    // Ranks are consecutive: each turn takes the next number, and every tenth rank is shown with
    // the pass number 2.
    const auto vergeben = [&](TRangZeile &z, int &rang) {
        z.rang = rang++;
        z.mark = true;
        if (m_kontext.status && z.rang % 10 == 0)
            m_kontext.status(QStringLiteral("2: %1").arg(z.rang));
    };

    int rang = 1;
    std::size_t ring = 0;
    std::size_t teiler = 0;
    bool teilerEnde = false;
    while (ring < n || teiler < n) {
        // Ring turn; "BLATTL/RING" gives the first rank by teiler.
        if (!(m_blattlZuerst && rang == 1 && !teilerEnde)) {
            // Rows already ranked by a teiler turn are passed over.
            while (ring < n && zeilen[ringFolge[ring]].mark)
                ++ring;
            if (ring < n) {
                TRangZeile &z = zeilen[ringFolge[ring++]];
                vergeben(z, rang);
                z.einheit = QStringLiteral("R");
                z.hauptErg = z.E(kErsteRingSpalte).value_or(0.0);
                z.teilErg = ringText(z.E(kErsteRingSpalte + 1));
            }
        }
        // Teiler turn, until the best teiler left is missing or above the limit.
        while (teiler < n && zeilen[teilerFolge[teiler]].mark)
            ++teiler;
        if (teiler < n) {
            TRangZeile &z = zeilen[teilerFolge[teiler]];
            const double bester = z.E(1).value_or(kKeinTeilerWert);
            // The teiler order is best first, so once the best unranked row has no teiler or
            // exceeds a non-zero limit (e.g. 120.5 above 100), every later row would too.
            if (bester >= kKeinTeilerWert || (e.teilerGrenze != 0 && bester > e.teilerGrenze)) {
                // Moving the cursor to the end stops all later teiler turns; the ring turns rank
                // the rest.
                teiler = n;
                teilerEnde = true;
            } else {
                ++teiler;
                vergeben(z, rang);
                z.einheit = QStringLiteral("T");
                z.hauptErg = bester;
                const double zweiter = z.E(2).value_or(kKeinTeilerWert);
                // If the second teiler is a placeholder, TeilErg stays empty.
                z.teilErg = zweiter < kKeinTeilerWert ? TeilerText(Ganzzahl(zweiter, 100)) : QString();
            }
        } else {
            teilerEnde = true;
        }
    }
}

} // namespace orvo
