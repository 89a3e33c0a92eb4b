/*
 * Turns a starter's series rows into the integer values that rankings sort on, and renders them as
 * text. Ringwert and TeilerSammeln apply the rest-shooting compensation that Ausgleich picks from
 * the settings, the weapon and the class. Gesamtserien groups the rows into total series by
 * position and type. SerienWerte can keep only the best of each run of one type,
 * SerienSortierenUndPruefen orders the values and decides whether the starter is ranked, and
 * BesteNSumme prepends a best-n total.
 */
#include "results/auswertung/regeln.h"

#include "platform/delphi.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>

namespace orvo {

namespace {

// How often the class appears in the list (a class listed twice is
// compensated twice).
int Anzahl(const QStringList &liste, const QString &klasse)
{
    int n = 0;
    for (const QString &k : liste)
        if (k.compare(klasse, Qt::CaseInsensitive) == 0)
            ++n;
    return n;
}

// The defaults, count 0 and factor 1/1, mean no compensation.
struct TAusgleich {
    int anzahl = 0;
    TDezimal faktor{1, 1};
};

TAusgleich Ausgleich(const TSerie &s, const TAuswertungsEinstellungen &e)
{
    if (!e.auflageAktiv)
        return {};
    // The weapon must match exactly, case included, while Anzahl matches class names
    // case-insensitively.
    if (s.waffe == QLatin1String("LG"))
        return {Anzahl(e.lgKlassen, s.klasse), e.lgFaktor};
    if (s.waffe == QLatin1String("LP"))
        return {Anzahl(e.lpKlassen, s.klasse), e.lpFaktor};
    return {};
}

int64_t AufZehner(int64_t t)
{
    // Nearest ten, with halves going up for non-negative values: 1234 gives 1230, 1235 gives 1240.
    return (t + 5) / 10 * 10;
}

// A position far beyond the last block would open millions of empty total
// series; empty blocks in one gap are counted up to this many.
constexpr int64_t kMaxLeereBloecke = 1000;

} // namespace

int64_t Ringwert(const TSerie &s, const TAuswertungsEinstellungen &e)
{
    int64_t v = DelphiRound(s.summe * 10.0);
    const TAusgleich a = Ausgleich(s, e);
    const int64_t m = e.ringModus == TRingModus::Ganze ? 1000 : 1090;
    // Applied once per matching class entry, each step working on the previous result. With M =
    // 1000, v = 900 and factor 9/10: 1000 x 10 - 100 x 9 = 9100, divided by 10 gives 910. The
    // products are formed in 128 bits.
    for (int i = 0; i < a.anzahl; ++i) {
        // Trunc(M - (M - v) x p/q) = Trunc((M q - (M - v) p) / q)
        const __int128 zaehler = static_cast<__int128>(m) * a.faktor.nenner
                                 - static_cast<__int128>(m - v) * a.faktor.zaehler;
        v = std::max<int64_t>(Abschneiden(zaehler, a.faktor.nenner), 0);
    }
    return v;
}

void TeilerSammeln(const TSerie &s, const TAuswertungsEinstellungen &e, std::vector<int64_t> &teiler)
{
    const TAusgleich a = Ausgleich(s, e);
    const std::size_t anfang = teiler.size();
    for (int32_t roh : s.teiler) {
        if (roh == 0)
            continue;
        int64_t t = roh;
        for (int i = 0; i < a.anzahl; ++i) {
            if (t >= kKeinTeiler)
                break;
            t = std::min<int64_t>(AufZehner(RundenMal(t, a.faktor)), kKeinTeiler);
        }
        teiler.push_back(t);
    }
    // Only the teilers this call appended (from `anfang` on) are divided, never values already in
    // the list from earlier rows.
    if (e.lpBlattlAktiv && s.waffe == QLatin1String("LP"))
        for (std::size_t i = anfang; i < teiler.size(); ++i)
            if (teiler[i] < kKeinTeiler)
                teiler[i] = AufZehner(RundenGeteilt(teiler[i], e.lpBlattlTeiler));
}

std::vector<TGesamtserie> Gesamtserien(const std::vector<TSerie> &serien, const TAuswertungsEinstellungen &e)
{
    std::vector<TGesamtserie> liste;
    const int64_t laenge = e.serienlaenge;
    if (laenge <= 0)
        return liste;
    std::size_t i = 0;
    int64_t grenze = 0;
    while (i < serien.size()) {
        // Empty blocks before the next row.
        const int64_t leer = std::min<int64_t>((serien[i].pos - 1) / laenge - grenze / laenge, kMaxLeereBloecke);
        for (int64_t k = 0; k < leer; ++k) {
            liste.push_back({0, serien[i].dpId});
            grenze += laenge;
        }
        // Once the cap is hit, the limit jumps to the block just before the row: length 10, row at
        // 50001, after 1000 empty series grenze 10000 becomes 50000.
        if (serien[i].pos > grenze + laenge)   // still beyond: a gap longer than counted
            grenze = (serien[i].pos - 1) / laenge * laenge;
        grenze += laenge;
        TGesamtserie g{0, serien[i].dpId};
        while (i < serien.size() && serien[i].pos <= grenze) {
            g.wert += Ringwert(serien[i], e);
            ++i;
            // A type change ends the series and resets the limit, so the empty blocks of the next
            // type are counted from position 1 again.
            if (i < serien.size() && serien[i].dpId != g.dpId) {
                grenze = 0;
                break;
            }
        }
        liste.push_back(g);
    }
    return liste;
}

std::vector<int64_t> SerienWerte(const std::vector<TSerie> &serien, const TAuswertungsEinstellungen &e)
{
    std::vector<int64_t> liste;
    std::optional<int> letzterTyp;
    for (const TGesamtserie &g : Gesamtserien(serien, e)) {
        // Compares only with the last kept type, so types A, A, B, A with values 30, 50, 40, 20
        // give 50, 40, 20.
        if (e.nurBesteSerie && letzterTyp && *letzterTyp == g.dpId) {
            liste.back() = std::max(liste.back(), g.wert);
            continue;
        }
        liste.push_back(g.wert);
        letzterTyp = g.dpId;
    }
    return liste;
}

bool SerienSortierenUndPruefen(std::vector<int64_t> &werte, const TAuswertungsEinstellungen &e)
{
    std::sort(werte.begin(), werte.end(), std::greater<>());
    if (werte.empty() || werte.front() <= 0)
        return false;
    const auto ueberNull = std::count_if(werte.begin(), werte.end(), [](int64_t w) { return w > 0; });
    // With a minimum of 3, the values 950, 900, 0 have only two above 0 and fail.
    return e.mindestSerien < 2 || ueberNull >= e.mindestSerien;
}

void BesteNSumme(std::vector<int64_t> &liste, int n)
{
    if (n <= 1)
        return;
    // 950, 900, 880 with n = 2 becomes 1850, 950, 900, 880; an n beyond the list's size sums all
    // of it.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), liste.size());
    const int64_t summe = std::accumulate(liste.begin(), liste.begin() + static_cast<std::ptrdiff_t>(k), int64_t{0});
    liste.insert(liste.begin(), summe);
}

QString ZehntelText(int64_t v)
{
    const int64_t a = v < 0 ? -v : v;
    return (v < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + u',' + QString::number(a % 10);
}

QString GanzeRingeText(int64_t v)
{
    return QString::number(RundenGerade(v, 10));
}

void TeilerTextAnhaengen(QString &ziel, int64_t t)
{
    // Written backwards into a small buffer: a ranking makes ten of these
    // texts per starter, on the reading threads.
    const bool negativ = t < 0;
    // The magnitude is taken in unsigned arithmetic, which also covers the most negative int64;
    // adding 5 before dividing rounds to tenths, so 12345 gives 1235 tenths.
    uint64_t zehntel = ((negativ ? 0 - static_cast<uint64_t>(t) : static_cast<uint64_t>(t)) + 5) / 10;   // halves away from zero
    // The longest text is 26 characters: 18 digits before the comma, 5 points, the comma, the
    // tenth and a sign.
    char puffer[40];
    char *ende = puffer + sizeof puffer;
    char *p = ende;
    *--p = static_cast<char>('0' + zehntel % 10);
    *--p = ',';
    uint64_t ganz = zehntel / 10;
    int stellen = 0;
    do {
        // A point goes before every third digit counted from the right: ganz 1234 is written as 4,
        // 3, 2, then a point, then 1.
        if (stellen > 0 && stellen % 3 == 0)
            *--p = '.';
        *--p = static_cast<char>('0' + ganz % 10);
        ganz /= 10;
        ++stellen;
    } while (ganz > 0);
    if (negativ)
        *--p = '-';
    ziel.append(QLatin1StringView(p, ende - p));
}

QString TeilerText(int64_t t)
{
    QString text;
    TeilerTextAnhaengen(text, t);
    return text;
}

QString RingTeilErg(const std::vector<int64_t> &werte, TRingModus modus)
{
    QString text;
    for (int64_t w : werte) {
        if (w == 0)
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += modus == TRingModus::Ganze ? GanzeRingeText(w) : ZehntelText(w);
    }
    return text;
}

} // namespace orvo
