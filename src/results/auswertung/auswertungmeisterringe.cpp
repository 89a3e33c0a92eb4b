#include "results/auswertung/auswertungmeisterringe.h"

#include "platform/sql.h"
#include "results/auswertung/regeln.h"

#include <QSqlRecord>

#include <array>

namespace orvo {

namespace {

constexpr int kErsteZaehlspalte = 15;
constexpr int kInnenZehnerSpalte = 25;
constexpr int kStechrangSpalte = 29;
constexpr int kFinalSpalte = 30;
// A column the ranking leaves empty: holds HauptErg while the ranks are given.
constexpr int kHauptSpalte = 26;
// Sorts after every shoot-off rank that can be typed in.
constexpr double kOhneStechrang = 1e9;

std::optional<double> Zahl(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

} // namespace

AuswertungMeisterRinge::AuswertungMeisterRinge(const TAuswertungsKontext &kontext) : m_kontext(kontext)
{
    const int id = m_kontext.einstellungen->disziplinId;
    const auto finalisten =
        db::Wert(m_kontext.db,
                 QStringLiteral("SELECT Wert_In FROM Wettb_Opt_def WHERE ERGLIST_ID = :id AND Option = :option "
                                "ORDER BY rowid LIMIT 1"),
                 {{QStringLiteral(":id"), id}, {QStringLiteral(":option"), QStringLiteral("FINALE")}});
    if (!finalisten || finalisten->toInt() <= 0)
        return;
    // One final row per starter; should there be two, the first counts.
    for (const QSqlRecord &r :
         db::Zeilen(m_kontext.db,
                    QStringLiteral("SELECT Startnr, Summe, FinErg, Stechrang FROM Scheibenfin WHERE wb_id = :id "
                                   "ORDER BY Sch_id"),
                    {{QStringLiteral(":id"), id}}))
        m_finale.try_emplace(r.value(0).toInt(),
                             TFinale{r.value(1).toDouble(), Zahl(r.value(2)), Zahl(r.value(3))});
}

std::vector<TSortSchluessel> AuswertungMeisterRinge::Sortierung()
{
    std::vector<TSortSchluessel> s{{0, true}, {kFinalSpalte, true}, {kStechrangSpalte, false}};
    for (int k = kSerien + 1; k >= 2; --k)
        s.push_back({k, true});
    for (int k = kErsteZaehlspalte + 9; k >= kErsteZaehlspalte; --k)
        s.push_back({k, true});
    s.push_back({kInnenZehnerSpalte, true});
    return s;
}

std::optional<TRangZeile> AuswertungMeisterRinge::Starter(const TStarterSerien &starter)
{
    const TAuswertungsEinstellungen &e = *m_kontext.einstellungen;
    std::vector<int64_t> serien;
    std::array<int, 10> anzahl{};
    int innenZehner = 0;
    for (const TSerie &s : starter.serien) {
        if (serien.size() == kSerien)
            break;   // the first 12 series rows count
        serien.push_back(Ringwert(s, e));
        for (int32_t r : s.ringe) {
            const int ring = r / 10;
            if (ring >= 1 && ring <= 10)
                ++anzahl[static_cast<std::size_t>(ring - 1)];
        }
        innenZehner += s.innZ;
    }
    int64_t summe = 0;
    for (int64_t w : serien)
        summe += w;
    if (summe <= 0)
        return std::nullopt;

    TRangZeile z;
    z.startnr = starter.startnr;
    z.einheit = QStringLiteral("R");
    z.hauptErg = static_cast<double>(summe) / 10.0;
    z.SetzeE(1, static_cast<double>(summe) / 10.0);
    for (int k = 0; k < kSerien; ++k)
        z.SetzeE(k + 2, k < static_cast<int>(serien.size())
                            ? static_cast<double>(serien[static_cast<std::size_t>(k)]) / 10.0
                            : 0.0);
    for (int k = 0; k < 10; ++k)
        z.SetzeE(kErsteZaehlspalte + k, anzahl[static_cast<std::size_t>(k)]);
    z.SetzeE(kInnenZehnerSpalte, innenZehner);
    z.teilErg = RingTeilErg(serien, e.ringModus);
    if (const auto f = m_finale.find(starter.startnr); f != m_finale.end()) {
        z.hauptErg = f->second.summe;
        z.SetzeE(kFinalSpalte, f->second.finErg);
        z.SetzeE(kStechrangSpalte, f->second.stechrang);
    }
    return z;
}

void AuswertungMeisterRinge::Raenge(std::vector<TRangZeile> &zeilen)
{
    // The rank pass sorts on E columns: HauptErg is put into a column this
    // ranking does not use, on a copy.
    std::vector<TSortSchluessel> schluessel = Sortierung();
    schluessel.front().spalte = kHauptSpalte;
    std::vector<TRangZeile> kopie = zeilen;
    for (TRangZeile &z : kopie) {
        z.SetzeE(kHauptSpalte, z.hauptErg);
        // A finalist whose shoot-off rank was left empty (only the winner
        // typed in, say) ranks after those with a rank, not before them.
        if (m_finale.count(z.startnr) && !z.E(kStechrangSpalte))
            z.SetzeE(kStechrangSpalte, kOhneStechrang);
    }
    RangLauf(kopie, schluessel, m_kontext.status, true);
    for (std::size_t i = 0; i < zeilen.size(); ++i)
        zeilen[i].rang = kopie[i].rang;
}

} // namespace orvo
