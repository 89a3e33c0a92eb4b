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
#include <functional>
#include <limits>
#include <optional>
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

// The two halves of replacing a discipline's ranking, inside the caller's
// transaction (DisziplinAuswerten): no savepoint between them, or SQLite
// would copy each freed page a second time. Throw db::TDatenbankFehler.
void RanglisteLoeschen(const QSqlDatabase &db, int disziplinId);
void RanglisteEinfuegen(const QSqlDatabase &db, int disziplinId, const std::vector<TRangZeile> &zeilen);

} // namespace orvo
