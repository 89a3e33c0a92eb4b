#include "results/auswertung/rangliste.h"

#include "core/database/sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace orvo {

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
        if (status && rang % 10 == 0)
            status(QStringLiteral("2: %1").arg(rang));
    }
    if (status && amEnde)
        status(QStringLiteral("2: %1").arg(rang));
}

void RanglisteErsetzen(const QSqlDatabase &db, int disziplinId, const std::vector<TRangZeile> &zeilen)
{
    db::TTransaktion transaktion(db);
    db::Ausfuehren(db, QStringLiteral("DELETE FROM Raenge WHERE ErgListID = :id"), {{QStringLiteral(":id"), disziplinId}});

    QStringList spalten{QStringLiteral("ErgListID"), QStringLiteral("Startnr"), QStringLiteral("Rang"),
                        QStringLiteral("HauptErg"), QStringLiteral("Einheit"), QStringLiteral("TeilErg")};
    for (int i = 1; i <= kRangSpalten; ++i)
        spalten << QStringLiteral("E%1").arg(i);
    spalten << QStringLiteral("MID") << QStringLiteral("Mark");
    const QString sql = QStringLiteral("INSERT INTO Raenge (%1) VALUES (%2)")
                            .arg(spalten.join(u','), QStringList(spalten.size(), QStringLiteral("?")).join(u','));
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw db::TDatenbankFehler(QStringLiteral("Datenbankfehler: %1\nAnweisung: %2")
                                       .arg(q.lastError().databaseText(), sql));
    const QVariant leer{QMetaType(QMetaType::Double)};
    for (const TRangZeile &z : zeilen) {
        int p = 0;
        q.bindValue(p++, disziplinId);
        q.bindValue(p++, z.startnr);
        q.bindValue(p++, z.rang);
        q.bindValue(p++, z.hauptErg);
        q.bindValue(p++, z.einheit);
        q.bindValue(p++, z.teilErg);
        for (const auto &e : z.e)
            q.bindValue(p++, e ? QVariant(*e) : leer);
        q.bindValue(p++, z.mid ? QVariant(*z.mid) : QVariant(QMetaType(QMetaType::Int)));
        q.bindValue(p++, db::JaNeinWert(z.mark));
        if (!q.exec())
            throw db::TDatenbankFehler(QStringLiteral("Datenbankfehler: %1\nAnweisung: %2")
                                           .arg(q.lastError().databaseText(), sql));
    }
    transaktion.Commit();
}

} // namespace orvo
