/*
 * Numbers in-memory ranking rows and writes them to the Raenge table. RangLauf sorts row indices
 * by the sort keys through Vergleich and gives out the ranks, and OrderKlausel renders the same
 * keys as SQL text. Spalten fixes the 38 columns and the parameter order that EinfuegenSql,
 * UeberschreibenSql and Binden share. RanglisteLesen collects the current row ids per start
 * number. RanglisteErsetzen uses them up by overwriting rows, deletes the leftovers and hands the
 * remaining new rows to RanglisteEinfuegen.
 */
#include "results/auswertung/rangliste.h"

#include "platform/sql.h"
#include "results/auswertung/sqliteroh.h"

#include <QStringList>

#include <algorithm>
#include <numeric>

namespace orvo {

// Each key becomes E<column>, with " desc" when descending, joined by commas without blanks: keys
// (1 desc), (2) give "order by E1 desc,E2".
QString OrderKlausel(const std::vector<TSortSchluessel> &schluessel)
{
    QStringList teile;
    for (const TSortSchluessel &s : schluessel)
        teile << QStringLiteral("E%1%2").arg(s.spalte).arg(s.absteigend ? QStringLiteral(" desc") : QString());
    return QStringLiteral("order by ") + teile.join(u',');
}

namespace {

// <0: a before b, >0: b before a, 0: equal in this key.
int Vergleich(const std::optional<double> &a, const std::optional<double> &b, bool absteigend)
{
    int c = 0;
    if (!a && !b)
        c = 0;
    else if (!a)
        c = -1;   // empty is the smallest value
    else if (!b)
        c = 1;
    else if (*a < *b)
        c = -1;
    else if (*a > *b)
        c = 1;
    return absteigend ? -c : c;
}

} // namespace

void RangLauf(std::vector<TRangZeile> &zeilen, const std::vector<TSortSchluessel> &schluessel,
              const TStatusMeldung &status, bool amEnde)
{
    std::vector<std::size_t> folge(zeilen.size());
    std::iota(folge.begin(), folge.end(), 0);
    // stable_sort keeps rows that are equal in every key in vector order; for them the comparator
    // returns false both ways, which is the strict weak ordering it needs.
    std::stable_sort(folge.begin(), folge.end(), [&](std::size_t a, std::size_t b) {
        for (const TSortSchluessel &s : schluessel) {
            const int c = Vergleich(zeilen[a].E(s.spalte), zeilen[b].E(s.spalte), s.absteigend);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    int rang = 0;
    for (std::size_t i : folge) {
        zeilen[i].rang = ++rang;
        // With 23 rows this shows "2: 10" and "2: 20", and with amEnde also "2: 23"; with 20 rows
        // and amEnde, "2: 20" appears twice.
        if (status && rang % 10 == 0)
            status(QStringLiteral("2: %1").arg(rang));
    }
    if (status && amEnde)
        status(QStringLiteral("2: %1").arg(rang));
}

namespace {

// Rows per INSERT statement: fewer statements to run for a large ranking.
constexpr int kBlock = 20;

// The values of one row, in the order Binden binds them.
QStringList Spalten()
{
    // 38 columns in all: six fixed, E1..E30, then MID and Mark; a name's position here is its
    // parameter number within one row.
    QStringList spalten{QStringLiteral("ErgListID"), QStringLiteral("Startnr"), QStringLiteral("Rang"),
                        QStringLiteral("HauptErg"), QStringLiteral("Einheit"), QStringLiteral("TeilErg")};
    for (int i = 1; i <= kRangSpalten; ++i)
        spalten << QStringLiteral("E%1").arg(i);
    spalten << QStringLiteral("MID") << QStringLiteral("Mark");
    return spalten;
}

QString EinfuegenSql(int zeilen)
{
    const QStringList spalten = Spalten();
    const QString werte = u'(' + QStringList(spalten.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("INSERT INTO Raenge (%1) VALUES %2")
        .arg(spalten.join(u','), QStringList(zeilen, werte).join(u','));
}

void Binden(TRohAnweisung &q, int &p, int disziplinId, const TRangZeile &z)
{
    // p is the running parameter number and is not reset between the rows of a block, so row j
    // (0-based) of a block statement starts at parameter 38 x j + 1.
    q.BindenGanz(++p, disziplinId);
    q.BindenGanz(++p, z.startnr);
    q.BindenGanz(++p, z.rang);
    q.BindenZahl(++p, z.hauptErg);
    q.BindenText(++p, z.einheit);
    q.BindenText(++p, z.teilErg);
    // Empty columns stay unbound: a new or reset statement binds NULL.
    for (int k = 1; k <= kRangSpalten; ++k) {
        // p advances for an empty column too, so the numbering stays aligned with Spalten.
        ++p;
        if (const auto e = z.E(k))
            q.BindenZahl(p, *e);
    }
    ++p;
    if (z.mid)
        q.BindenGanz(p, *z.mid);
    q.BindenGanz(++p, db::JaNeinWert(z.mark));
}

// Writes a row over the row `rowid`, leaving its discipline and start number
// (the indexed columns) as they are. Binden's numbers: ?1 and ?2 are bound
// and not used.
QString UeberschreibenSql()
{
    const QStringList spalten = Spalten();
    QStringList setzen;
    // Starts at index 2 (Rang) and keeps Binden's numbering, Rang = ?3 up to Mark = ?38, so one
    // Binden call fills this statement as well; the rowid gets ?39.
    for (int i = 2; i < spalten.size(); ++i)
        setzen << QStringLiteral("%1 = ?%2").arg(spalten[i]).arg(i + 1);
    return QStringLiteral("UPDATE Raenge SET %1 WHERE rowid = ?%2").arg(setzen.join(u','), QString::number(spalten.size() + 1));
}

} // namespace

TAlteRangliste RanglisteLesen(const QSqlDatabase &db, int disziplinId)
{
    TAlteRangliste alte;
    // Ordered by rowid, so each start number's list begins with its oldest row, which
    // RanglisteErsetzen overwrites first.
    TRohAnweisung q(db, QStringLiteral("SELECT rowid, Startnr FROM Raenge WHERE ErgListID = ? ORDER BY rowid"));
    q.BindenGanz(1, disziplinId);
    while (q.Schritt()) {
        if (q.Leer(1))
            alte[-1].push_back(q.Ganz(0));   // no start number: never written over
        else
            alte[static_cast<int>(q.Ganz(1))].push_back(q.Ganz(0));
    }
    return alte;
}

void RanglisteErsetzen(const QSqlDatabase &db, int disziplinId, const std::vector<TRangZeile> &zeilen,
                       TAlteRangliste alte)
{
    std::vector<TRangZeile> neu;
    {
        TRohAnweisung ueberschreiben(db, UeberschreibenSql());
        const int rowidNummer = static_cast<int>(Spalten().size()) + 1;
        for (const TRangZeile &z : zeilen) {
            // A start number with old rowids 4 and 9 and one new row: rowid 4 is written over and
            // removed from the list, and 9 is left for the delete loop.
            auto it = alte.find(z.startnr);
            if (it == alte.end() || it->second.empty()) {
                neu.push_back(z);
                continue;
            }
            int p = 0;
            Binden(ueberschreiben, p, disziplinId, z);
            ueberschreiben.BindenGanz(rowidNummer, it->second.front());
            it->second.erase(it->second.begin());
            ueberschreiben.Schritt();
            ueberschreiben.Zuruecksetzen();
        }
    }
    {
        TRohAnweisung loeschen(db, QStringLiteral("DELETE FROM Raenge WHERE rowid = ?"));
        // Everything still in `alte` is deleted: rows of starters no longer ranked, surplus rows
        // of a start number, and rows without a start number filed under -1.
        for (const auto &[startnr, rowids] : alte)
            for (const int64_t rowid : rowids) {
                loeschen.BindenGanz(1, rowid);
                loeschen.Schritt();
                loeschen.Zuruecksetzen();
            }
    }
    RanglisteEinfuegen(db, disziplinId, neu);
}

void RanglisteLoeschen(const QSqlDatabase &db, int disziplinId)
{
    db::Ausfuehren(db, QStringLiteral("DELETE FROM Raenge WHERE ErgListID = :id"), {{QStringLiteral(":id"), disziplinId}});
}

void RanglisteEinfuegen(const QSqlDatabase &db, int disziplinId, const std::vector<TRangZeile> &zeilen)
{
    std::size_t i = 0;
    if (zeilen.size() >= kBlock) {
        TRohAnweisung block(db, EinfuegenSql(kBlock));
        for (; i + kBlock <= zeilen.size(); i += kBlock) {
            int p = 0;
            for (std::size_t j = i; j < i + kBlock; ++j)
                Binden(block, p, disziplinId, zeilen[j]);
            block.Schritt();
            block.Zuruecksetzen();
        }
    }
    // The rest goes in one row per statement, so 45 rows make two 20-row inserts and five single
    // inserts; below 20 rows the block statement is never prepared.
    if (i < zeilen.size()) {
        TRohAnweisung einzeln(db, EinfuegenSql(1));
        for (; i < zeilen.size(); ++i) {
            int p = 0;
            Binden(einzeln, p, disziplinId, zeilen[i]);
            einzeln.Schritt();
            einzeln.Zuruecksetzen();
        }
    }
}

} // namespace orvo
