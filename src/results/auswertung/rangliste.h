#pragma once
// The rows of a ranking (table Raenge) as the evaluation computes them, the
// rank pass over them and the write that replaces a discipline's ranking.
//
// Meaning of the columns, one row per ranked starter of one discipline:
//   ErgListID  the discipline (Wettb_def.ID)
//   Startnr    the starter
//   Rang       1..n within the discipline, no shared ranks
//   HauptErg   the main result: a teiler, a ring total or a points value
//   Einheit    unit of HauptErg: "T" teiler, "R" rings, "P" points
//   TeilErg    text of the partial results (series or teilers) with blanks
//              between them, German number rules
//   E1 .. E30  numbers of the starter that the ranks are sorted on; their
//              meaning depends on the sort code; unwritten columns stay empty
//   MID        the team the starter counts for (team evaluation); -1 = no
//              team in the entered-teams mode; empty otherwise
//   Mark       set by the alternating ranking for rows that have a rank
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orvo {

inline constexpr int kRangSpalten = 30;

struct TRangZeile {
    int startnr = 0;
    int rang = 0;
    double hauptErg = 0.0;
    QString einheit;
    QString teilErg;
    std::optional<int> mid;
    bool mark = false;

    // E1 .. E30; an unwritten column is empty.
    std::optional<double> E(int spalte) const
    {
        const double w = m_e[static_cast<std::size_t>(spalte - 1)];
        return std::isnan(w) ? std::nullopt : std::optional<double>(w);
    }
    void SetzeE(int spalte, std::optional<double> wert)
    {
        m_e[static_cast<std::size_t>(spalte - 1)] = wert ? *wert : kLeer;
    }

private:
    static constexpr double kLeer = std::numeric_limits<double>::quiet_NaN();
    std::array<double, kRangSpalten> m_e = LeereSpalten();
    static constexpr std::array<double, kRangSpalten> LeereSpalten()
    {
        std::array<double, kRangSpalten> a{};
        for (double &w : a)
            w = kLeer;
        return a;
    }
};

// One sort key of the rank pass: column E<spalte>, descending or not. As in
// the database, an empty value sorts before every number in ascending order
// and after every number in descending order.
struct TSortSchluessel {
    int spalte = 1;
    bool absteigend = false;
    bool operator==(const TSortSchluessel &) const = default;
};

// The order clause of the keys as SQL text ("order by E1 desc,E2 desc").
QString OrderKlausel(const std::vector<TSortSchluessel> &schluessel);

// Status text callback of the passes ("1: 20", "2: 30").
using TStatusMeldung = std::function<void(const QString &)>;

// The rank pass: numbers the rows 1, 2, 3 ... in the order of the keys. Rows
// equal in every key keep their order in the vector (pass 1's order, that is
// by start number). Shows the count every tenth rank and, with `amEnde`,
// once more after the last.
void RangLauf(std::vector<TRangZeile> &zeilen, const std::vector<TSortSchluessel> &schluessel,
              const TStatusMeldung &status, bool amEnde = false);

// Deleting a discipline's ranking and adding rows to it, inside the caller's
// transaction. Throw db::TDatenbankFehler, as the functions below do.
void RanglisteLoeschen(const QSqlDatabase &db, int disziplinId);
void RanglisteEinfuegen(const QSqlDatabase &db, int disziplinId, const std::vector<TRangZeile> &zeilen);

// The rows of a discipline's ranking as they stand: the row ids of each
// start number.
using TAlteRangliste = std::unordered_map<int, std::vector<int64_t>>;
TAlteRangliste RanglisteLesen(const QSqlDatabase &db, int disziplinId);
// Replaces the ranking `alte` (read in the same transaction) by `zeilen`: a
// starter's row that exists is written over in place (its indexed columns
// stay as they are, so the indexes are not touched), the other rows are
// added, and the rows of starters no longer ranked are deleted. The table
// then holds the same rows as after RanglisteLoeschen and RanglisteEinfuegen.
void RanglisteErsetzen(const QSqlDatabase &db, int disziplinId, const std::vector<TRangZeile> &zeilen,
                       TAlteRangliste alte);

} // namespace orvo
