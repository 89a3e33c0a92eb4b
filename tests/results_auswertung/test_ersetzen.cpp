// Replacing a discipline's ranking in place: the table ends as a delete of
// the old rows and an insert of the new ones would leave it, the rows of
// starters ranked before keep their place, and other disciplines stay.
#include "afixture.h"

#include "results/auswertung/rangliste.h"

#include <QSqlRecord>

using namespace orvo;

namespace {

TRangZeile Zeile(int startnr, int rang, double haupt, std::initializer_list<std::optional<double>> e,
                 std::optional<int> mid = std::nullopt, bool mark = false)
{
    TRangZeile z;
    z.startnr = startnr;
    z.rang = rang;
    z.hauptErg = haupt;
    z.einheit = QStringLiteral("T");
    z.teilErg = QStringLiteral("%1,0").arg(startnr);
    z.mid = mid;
    z.mark = mark;
    int k = 1;
    for (const auto &w : e)
        z.SetzeE(k++, w);
    return z;
}

class Ersetzen : public AuswertungFixture {
protected:
    // Every row of the table, every column but the row id, sorted.
    QStringList Tabelle() const
    {
        QStringList zeilen;
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT * FROM Raenge"))) {
            QStringList werte;
            for (int i = 0; i < r.count(); ++i)
                werte << (r.isNull(i) ? QStringLiteral("-") : r.value(i).toString());
            zeilen << werte.join(u'|');
        }
        zeilen.sort();
        return zeilen;
    }
    long long RowId(int disziplin, int startnr) const
    {
        return db::Wert(db, QStringLiteral("SELECT rowid FROM Raenge WHERE ErgListID = :d AND Startnr = :s"),
                        {{QStringLiteral(":d"), disziplin}, {QStringLiteral(":s"), startnr}})
            ->toLongLong();
    }
};

} // namespace

TEST_F(Ersetzen, LeavesTheRowsOfADeleteAndInsertAndKeepsTheRowsOfStartersRankedBefore)
{
    const int lg = Schiessart(QStringLiteral("LG"));
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg});
    const int andere = Disziplin(QStringLiteral("Ringe"), QStringLiteral("ringe"), {lg}, 2);
    // The old ranking: starter 2 twice, a row without a start number, every
    // kind of column filled; and the other discipline's ranking.
    RanglisteEinfuegen(db, d,
                       {Zeile(1, 1, 10.0, {10.0, 5.0, 1.0}, 7, true), Zeile(2, 2, 20.0, {20.0, 6.0, 2.0}, 7),
                        Zeile(2, 3, 21.0, {21.0}), Zeile(3, 4, 30.0, {30.0, 8.0})});
    db::Ausfuehren(db, QStringLiteral("INSERT INTO Raenge (ErgListID, Rang, HauptErg) VALUES (:d, 5, 50.0)"),
                   {{QStringLiteral(":d"), d}});
    RanglisteEinfuegen(db, andere, {Zeile(2, 1, 99.0, {99.0}), Zeile(5, 2, 98.0, {98.0})});
    const long long zwei = db::Wert(db, QStringLiteral("SELECT min(rowid) FROM Raenge WHERE ErgListID = :d AND "
                                                       "Startnr = 2"),
                                    {{QStringLiteral(":d"), d}})
                               ->toLongLong();
    const long long drei = RowId(d, 3);

    // The new ranking: 1 no longer ranked, 2 and 3 with other values (and
    // emptied columns), 4 new, in start-number order.
    const std::vector<TRangZeile> neu = {Zeile(2, 2, 19.0, {19.0, std::nullopt, 4.0}),
                                         Zeile(3, 1, 12.0, {12.0}, 3, true), Zeile(4, 3, 40.0, {40.0, 1.0})};

    // As a delete and an insert leave it ...
    QStringList erwartet;
    {
        db::TTransaktion t(db);
        RanglisteLoeschen(db, d);
        RanglisteEinfuegen(db, d, neu);
        erwartet = Tabelle();
    }   // rolled back

    db::TTransaktion t(db);
    RanglisteErsetzen(db, d, neu, RanglisteLesen(db, d));
    t.Commit();
    EXPECT_EQ(Tabelle(), erwartet);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Raenge WHERE ErgListID = :d"), {{":d", d}}), 3);
    // ... with the rows of 2 and 3 written over where they stood.
    EXPECT_EQ(RowId(d, 2), zwei);
    EXPECT_EQ(RowId(d, 3), drei);
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Raenge WHERE ErgListID = :d AND Startnr = 2"),
                     {{":d", andere}}),
              1);
    // The indexes agree with the table.
    EXPECT_EQ(db::Wert(db, QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Raenge INDEXED BY Raenge_Startnr WHERE Startnr = 2")), 2);
}
