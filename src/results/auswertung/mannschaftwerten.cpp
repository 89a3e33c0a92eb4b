/*
 * Forms the teams of a discipline and ranks them from their members' stored ranking rows (Raenge).
 * MannschaftWerten opens a transaction and lets MannschaftenBilden link each ranked starter to a
 * team through Raenge.MID, either from the registered teams or by building new ones club by club.
 * It then sums each team's best members in fixed-point units and writes the result, the tie value
 * and the rank to Mannschaft. The team mode comes from the discipline's MANNmode option row and
 * must give a positive team size; otherwise the user sees an error and nothing is ranked.
 */
#include "results/auswertung/mannschaftwerten.h"

#include "platform/delphi.h"
#include "platform/sql.h"

#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace orvo {

namespace mannschaftstexte {
QString StaerkeFehlt()
{
    return QStringLiteral("Fehler: Angabe der Mannschaftsstärke fehlt!");
}
} // namespace mannschaftstexte

namespace {

using db::TParameter;

// Results are summed as integers of 1/100000: E values have at most two
// decimals, a tie value adds a series / 10000.
constexpr double kEinheit = 100000.0;
// A missing member in teiler mode counts as a teiler of 50000, in the same 1/100000 units.
constexpr int64_t kFehlenderTeiler = 50000 * 100000LL;
constexpr int kRangSpalten = 30;
constexpr int kMeisterSerienSpalten = 13;   // E2..E13: series 1..12 of "M.RINGE"

// A null value counts 0; any other value is rounded to the nearest unit, so 12.34 becomes 1234000.
int64_t Ganz(const QVariant &v)
{
    return v.isNull() ? 0 : std::llround(v.toDouble() * kEinheit);
}

// Replaces the discipline's teams: it drops their members, the teams and every MID link, then
// walks the ranked starters club by club in rank order, leaving out club 999999. Each team takes
// staerke starters, and a club opens at most proVerein teams (0: no limit), each named by the
// club's short name, three spaces and the team number. With staerke 3 and proVerein 2, a club of
// seven ranked starters gets team 1 (places 1-3) and team 2 (places 4-6), and the seventh keeps
// MID NULL.
void AutomatischBilden(const QSqlDatabase &db, int id, const TMannschaftsModus &modus)
{
    const TParameter pid{{QStringLiteral(":id"), id}};
    db::Ausfuehren(db,
                   QStringLiteral("DELETE FROM Mann_Teiln WHERE Mann_id IN "
                                  "(SELECT Mann_id FROM Mannschaft WHERE Wettb_id = :id)"),
                   pid);
    db::Ausfuehren(db, QStringLiteral("DELETE FROM Mannschaft WHERE Wettb_id = :id"), pid);
    db::Ausfuehren(db, QStringLiteral("UPDATE Raenge SET MID = NULL WHERE ErgListID = :id"), pid);

    const auto zeilen = db::Zeilen(db,
                                   QStringLiteral("SELECT s.Vereinsnr, r.Startnr, v.KurzName FROM Raenge r "
                                                  "JOIN Starter s ON s.Startnr = r.Startnr "
                                                  "JOIN Verein v ON v.Vereinsnr = s.Vereinsnr "
                                                  "WHERE r.ErgListID = :id AND v.Vereinsnr <> '999999' "
                                                  "ORDER BY s.Vereinsnr, r.Rang, r.Startnr"),
                                   pid);
    QString verein;
    bool ersteZeile = true;
    int k = 1;
    std::optional<int64_t> team;
    int mitglieder = 0;
    for (const QSqlRecord &z : zeilen) {
        const QString nr = z.value(0).toString();
        // A new club resets the team and the count k, so its first starter always reaches the
        // branch that opens a team. Clubs are compared without regard to case.
        if (ersteZeile || nr.compare(verein, Qt::CaseInsensitive) != 0) {
            verein = nr;
            k = 1;
            team.reset();
            ersteZeile = false;
        }
        std::optional<int64_t> mid;
        if (team && mitglieder < modus.staerke) {
            ++mitglieder;
            mid = team;
        } else {
            team.reset();
            if (modus.proVerein == 0 || k <= modus.proVerein) {
                team = db::Ausfuehren(db,
                                      QStringLiteral("INSERT INTO Mannschaft (name, Vereinsnr, Wettb_id) "
                                                     "VALUES (:name, :verein, :id)"),
                                      {{QStringLiteral(":name"), z.value(2).toString() + QStringLiteral("   ")
                                                                     + QString::number(k)},
                                       {QStringLiteral(":verein"), nr},
                                       {QStringLiteral(":id"), id}})
                           .lastInsertId()
                           .toLongLong();
                mitglieder = 1;
                mid = team;
            }
            ++k;
        }
        if (mid)
            db::Ausfuehren(db, QStringLiteral("UPDATE Raenge SET MID = :mid WHERE ErgListID = :id AND Startnr = :nr"),
                           {{QStringLiteral(":mid"), static_cast<qlonglong>(*mid)}, {QStringLiteral(":id"), id},
                            {QStringLiteral(":nr"), z.value(1)}});
    }
    // The member list is rebuilt from the MID links, with each team's members in rank order.
    db::Ausfuehren(db,
                   QStringLiteral("INSERT INTO Mann_Teiln (Mann_id, Startnr) "
                                  "SELECT m.Mann_id, r.Startnr FROM Mannschaft m JOIN Raenge r ON r.MID = m.Mann_id "
                                  "WHERE m.Wettb_id = :id AND r.ErgListID = :id ORDER BY m.Mann_id, r.Rang"),
                   pid);
}

struct TTeam {
    int64_t mannId = 0;
    int mitglieder = 0;
    int64_t ergebnis = 0;
    int64_t gleichstand = 0;
};

} // namespace

// Team size comes from Wert_In and teams per club from the rounded Wert_float; the teams are the
// registered ones when the trimmed Wert_ST reads WETTK in any case. Returns nullopt when the
// discipline has no MANNmode row.
std::optional<TMannschaftsModus> MannschaftsModusLesen(const QSqlDatabase &db, int disziplinId)
{
    const auto zeilen = db::Zeilen(db,
                                   QStringLiteral("SELECT Wert_In, Wert_float, Wert_ST FROM Wettb_Opt_def "
                                                  "WHERE ERGLIST_ID = :id AND Option = :option ORDER BY rowid LIMIT 1"),
                                   {{QStringLiteral(":id"), disziplinId}, {QStringLiteral(":option"), QStringLiteral("MANNmode")}});
    if (zeilen.empty())
        return std::nullopt;
    TMannschaftsModus m;
    m.staerke = zeilen.front().value(0).toInt();
    m.proVerein = static_cast<int>(DelphiRound(zeilen.front().value(1).toDouble()));
    m.gemeldet = zeilen.front().value(2).toString().trimmed().toUpper() == QLatin1String("WETTK");
    return m;
}

bool MannschaftenBilden(const QSqlDatabase &db, int disziplinId, IUserDialogs &dialoge)
{
    const std::optional<TMannschaftsModus> modus = MannschaftsModusLesen(db, disziplinId);
    // Without a mode, or with a size of 0 or less, nothing is formed and the caller gets false
    // after the error dialog.
    if (!modus || modus->staerke <= 0) {
        dialoge.MessageDlg(mannschaftstexte::StaerkeFehlt(), MsgType::Error, mbOK);
        return false;
    }
    db::TTransaktion transaktion(db);
    // With registered teams, each ranked starter gets the lowest of the discipline's teams that
    // list it. It gets -1 when none does, so it joins no Mannschaft row below.
    if (modus->gemeldet) {
        db::Ausfuehren(db,
                       QStringLiteral("UPDATE Raenge SET MID = coalesce("
                                      "(SELECT min(m.Mann_id) FROM Mannschaft m JOIN Mann_Teiln t ON t.Mann_id = m.Mann_id "
                                      "WHERE m.Wettb_id = :id AND t.Startnr = Raenge.Startnr), -1) "
                                      "WHERE ErgListID = :id"),
                       {{QStringLiteral(":id"), disziplinId}});
    } else {
        AutomatischBilden(db, disziplinId, *modus);
    }
    transaktion.Commit();
    return true;
}

void MannschaftWerten(const QSqlDatabase &db, int disziplinId, bool teilerModus, int gleichstandSpalte,
                      IUserDialogs &dialoge)
{
    db::TTransaktion transaktion(db);
    if (!MannschaftenBilden(db, disziplinId, dialoge))
        return;
    // Dereferenced without a check because MannschaftenBilden returns true only when a mode is
    // present.
    const TMannschaftsModus modus = *MannschaftsModusLesen(db, disziplinId);
    const TParameter pid{{QStringLiteral(":id"), disziplinId}};

    // The columns of the tie value in ring mode; 0 = counts 0.
    const bool meister = db::Wert(db, QStringLiteral("SELECT upper(trim(Sortierung)) FROM Wettb_def WHERE ID = :id"), pid)
                             .value_or(QVariant())
                             .toString()
                         == QLatin1String("M.RINGE");
    const int letzte = meister ? kMeisterSerienSpalten : kRangSpalten;
    const auto spalte = [letzte](int k) { return k >= 1 && k <= letzte ? k : 0; };
    // Teiler mode breaks ties on E2. Ring mode uses column gleichstandSpalte + 1, plus, from
    // gleichstandSpalte 2 on, column gleichstandSpalte as a lesser part. With gleichstandSpalte 3
    // outside M.RINGE these are E4 and E3; under M.RINGE, 13 gives only the lesser part E13, since
    // E14 lies past the last column.
    const int haupt = teilerModus ? 2 : spalte(gleichstandSpalte + 1);
    const int neben = !teilerModus && gleichstandSpalte > 1 ? spalte(gleichstandSpalte) : 0;

    // Every team of the discipline enters the map, so a team without ranked members still gets a
    // rank. The map keeps Mann_id order, which the stable sort keeps for full ties.
    std::map<int64_t, TTeam> teams;
    for (const QSqlRecord &r :
         db::Zeilen(db, QStringLiteral("SELECT Mann_id FROM Mannschaft WHERE Wettb_id = :id ORDER BY Mann_id"), pid))
        teams[r.value(0).toLongLong()].mannId = r.value(0).toLongLong();

    QString felder = QStringLiteral("r.MID, r.E1");
    felder += haupt ? QStringLiteral(", r.E%1").arg(haupt) : QStringLiteral(", NULL");
    felder += neben ? QStringLiteral(", r.E%1").arg(neben) : QStringLiteral(", NULL");
    for (const QSqlRecord &r :
         db::Zeilen(db,
                    QStringLiteral("SELECT %1 FROM Raenge r JOIN Mannschaft m ON m.Mann_id = r.MID "
                                   "WHERE r.ErgListID = :id AND m.Wettb_id = :id ORDER BY r.MID, r.Rang, r.Startnr")
                        .arg(felder),
                    pid)) {
        // Rows come team by team in rank order, so only each team's best staerke members count. E4
        // = 95.5 and E3 = 90 add 9550000 + 9000000 / 10000 = 9550900 to the tie value.
        TTeam &t = teams[r.value(0).toLongLong()];
        if (t.mitglieder >= modus.staerke)
            continue;
        ++t.mitglieder;
        t.ergebnis += Ganz(r.value(1));
        t.gleichstand += Ganz(r.value(2)) + Ganz(r.value(3)) / 10000;
    }

    std::vector<TTeam> folge;
    for (auto &[id, t] : teams) {
        if (t.mitglieder == 0) {
            // In teiler mode, each missing member adds a teiler of 50000. Staerke 3 with members
            // of 100 and 200 gives 10000000 + 20000000 + 5000000000 units, stored as 50300.
            t.ergebnis = teilerModus ? modus.staerke * kFehlenderTeiler : 0;
            t.gleichstand = 0;
        } else if (teilerModus) {
            t.ergebnis += (modus.staerke - t.mitglieder) * kFehlenderTeiler;
        }
        folge.push_back(t);
    }
    std::stable_sort(folge.begin(), folge.end(), [teilerModus](const TTeam &a, const TTeam &b) {
        // A team without a ranked member is last in either mode.
        const bool leerA = a.mitglieder == 0;
        const bool leerB = b.mitglieder == 0;
        if (leerA != leerB)
            return leerB;
        if (a.ergebnis != b.ergebnis)
            return teilerModus ? a.ergebnis < b.ergebnis : a.ergebnis > b.ergebnis;
        if (a.gleichstand != b.gleichstand)
            return teilerModus ? a.gleichstand < b.gleichstand : a.gleichstand > b.gleichstand;
        return false;
    });
    // Ranks run 1, 2, 3 with no shared places, and the values go back from units to decimals.
    int rang = 0;
    for (const TTeam &t : folge)
        db::Ausfuehren(db,
                       QStringLiteral("UPDATE Mannschaft SET MErgebnis = :m, DErgebnis = :d, MRang = :r "
                                      "WHERE Mann_id = :mid"),
                       {{QStringLiteral(":m"), static_cast<double>(t.ergebnis) / kEinheit},
                        {QStringLiteral(":d"), static_cast<double>(t.gleichstand) / kEinheit},
                        {QStringLiteral(":r"), ++rang},
                        {QStringLiteral(":mid"), static_cast<qlonglong>(t.mannId)}});
    transaktion.Commit();
}

} // namespace orvo
