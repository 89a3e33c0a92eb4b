// The championship ranking ("M.RINGE"): totals of up to 12 series rows,
// the last series backwards, the counts of tens down to ones, the inner
// tens and the finalists of a final.
#include "afixture.h"

#include "results/auswertung/auswertungmeisterringe.h"

#include <QSqlRecord>

#include <numeric>

using namespace orvo;

class MeisterRinge : public AuswertungFixture {
protected:
    void SetUp() override
    {
        AuswertungFixture::SetUp();
        lg = Schiessart(QStringLiteral("LG 40"), 4, QStringLiteral("Ring"));
        d = Disziplin(QStringLiteral("Meisterschaft"), QStringLiteral("m.ringe"), {lg});
    }

    // A series row whose shots have these ring values (x 10); the sum is
    // their total.
    void Schuesse(int startnr, int pos, const std::vector<int> &ringe, const QVariant &innZ = 0)
    {
        const int summe = std::accumulate(ringe.begin(), ringe.end(), 0);
        const int sch = Serie(startnr, lg, pos, summe / 10.0);
        QStringList setzen{QStringLiteral("innZ = :innz")};
        db::TParameter p{{":innz", innZ}, {":id", sch}};
        for (std::size_t i = 0; i < ringe.size(); ++i) {
            setzen << QStringLiteral("R%1 = :r%1").arg(i + 1);
            p.emplace_back(QStringLiteral(":r%1").arg(i + 1), ringe[i]);
        }
        db::Ausfuehren(db, QStringLiteral("UPDATE Scheiben SET %1 WHERE Sch_id = :id").arg(setzen.join(u',')), p);
    }
    // Ten shots: `zehner` tens, the rest nines.
    static std::vector<int> ZehnUndNeun(int zehner)
    {
        std::vector<int> r(10, 90);
        std::fill_n(r.begin(), zehner, 100);
        return r;
    }
    void Finale(int startnr, double summe, double finErg, const QVariant &stechrang = QVariant())
    {
        db::Ausfuehren(db,
                       QStringLiteral("INSERT INTO Scheibenfin (wb_id, Startnr, Vorkampf, Summe, FinErg, Stechrang) "
                                      "VALUES (:wb, :nr, :vk, :s, :f, :st)"),
                       {{":wb", d}, {":nr", startnr}, {":vk", summe - finErg}, {":s", summe}, {":f", finErg},
                        {":st", stechrang}});
    }
    QStringList Folge() const
    {
        QStringList out;
        for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT Startnr FROM Raenge WHERE ErgListID = :id "
                                                                 "ORDER BY Rang"),
                                              {{":id", d}}))
            out << u'#' + r.value(0).toString();
        return out;
    }

    int lg = 0;
    int d = 0;
};

TEST_F(MeisterRinge, RowOfAStarter)
{
    // 95 (5 tens, 3 inner tens) and 97 (7 tens, inner tens empty).
    Schuesse(1, 1, ZehnUndNeun(5), 3);
    Schuesse(1, 2, ZehnUndNeun(7), QVariant());
    // Inner tens do not carry over to the next starter.
    Schuesse(2, 1, ZehnUndNeun(0), 0);
    ASSERT_TRUE(Auswerten(d, TAuswertungsCode::MRinge).ausgewertet);
    EXPECT_EQ(Rangliste(d), (QStringList{
                                "1 #1 192 R [95 97] E: 192 95 97 0 0 0 0 0 0 0 0 0 0 - 0 0 0 0 0 0 0 0 8 12 3",
                                "2 #2 90 R [90] E: 90 90 0 0 0 0 0 0 0 0 0 0 0 - 0 0 0 0 0 0 0 0 10 0 0",
                            }));
}

TEST_F(MeisterRinge, TiesAreDecidedBackwardsThenByCountsThenByInnerTens)
{
    struct Fall {
        const char *name;
        std::vector<std::vector<int>> a;   // series rows of #1
        std::vector<std::vector<int>> b;   // series rows of #2
        int innZa, innZb;
        QStringList folge;
    };
    const auto serie = [](int zehner, int neuner, int achter) {
        std::vector<int> r;
        r.insert(r.end(), static_cast<std::size_t>(zehner), 100);
        r.insert(r.end(), static_cast<std::size_t>(neuner), 90);
        r.insert(r.end(), static_cast<std::size_t>(achter), 80);
        return r;
    };
    const std::vector<Fall> faelle{
        // 95 95 95 95 against 96 94 95 95: the fourth and third series are
        // equal, the second decides.
        {"last series backwards",
         {serie(5, 5, 0), serie(5, 5, 0), serie(5, 5, 0), serie(5, 5, 0)},
         {serie(6, 4, 0), serie(4, 6, 0), serie(5, 5, 0), serie(5, 5, 0)}, 0, 0, {"#1", "#2"}},
        {"the last series before the first",
         {serie(6, 4, 0), serie(4, 6, 0)},
         {serie(4, 6, 0), serie(6, 4, 0)}, 0, 0, {"#2", "#1"}},
        // 90 each: more tens win.
        {"more tens", {serie(1, 8, 1)}, {serie(0, 10, 0)}, 0, 0, {"#1", "#2"}},
        // 90 each: 2 tens, 6 nines, 2 eights against 2 tens, 5 nines, 3
        // eights and a one.
        {"equal tens, more nines", {serie(2, 6, 2)}, {{100, 100, 90, 90, 90, 90, 90, 80, 80, 80, 10}}, 0, 5,
         {"#1", "#2"}},
        {"equal counts, more inner tens", {serie(5, 5, 0)}, {serie(5, 5, 0)}, 1, 4, {"#2", "#1"}},
        {"equal in everything: by start number", {serie(5, 5, 0)}, {serie(5, 5, 0)}, 2, 2, {"#1", "#2"}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Ergebnis"));
        for (std::size_t i = 0; i < f.a.size(); ++i)
            Schuesse(1, static_cast<int>(i) + 1, f.a[i], i == 0 ? f.innZa : 0);
        for (std::size_t i = 0; i < f.b.size(); ++i)
            Schuesse(2, static_cast<int>(i) + 1, f.b[i], i == 0 ? f.innZb : 0);
        ASSERT_TRUE(Auswerten(d, TAuswertungsCode::MRinge).ausgewertet);
        EXPECT_EQ(Folge(), f.folge);
    }
}

TEST_F(MeisterRinge, FinalistsRankByTheFinal)
{
    Option(d, QStringLiteral("FINALE"), 3);
    Schuesse(1, 1, ZehnUndNeun(10));   // 100, the best qualification
    Schuesse(2, 1, ZehnUndNeun(9));    // 99
    Schuesse(3, 1, ZehnUndNeun(8));    // 98
    Schuesse(4, 1, ZehnUndNeun(7));    // 97, no finalist
    Schuesse(5, 1, ZehnUndNeun(9));    // 99, no finalist
    // #1 and #2 end equal in total and final: the shoot-off rank decides;
    // #3 has the better total.
    Finale(1, 200.5, 100.5, 2);
    Finale(2, 200.5, 100.5, 1);
    Finale(3, 201.0, 103.0, QVariant());
    Finale(1, 150.0, 50.0, 3);          // a second row of #1: the first counts
    ASSERT_TRUE(Auswerten(d, TAuswertungsCode::MRinge).ausgewertet);
    EXPECT_EQ(Folge(), (QStringList{"#3", "#2", "#1", "#5", "#4"}));
    QStringList haupt;
    for (const QSqlRecord &r : db::Zeilen(db, QStringLiteral("SELECT HauptErg, E1, E29, E30 FROM Raenge "
                                                             "WHERE ErgListID = :id ORDER BY Rang"),
                                          {{":id", d}}))
        haupt << QStringLiteral("%1 %2 %3 %4").arg(Zahl(r.value(0)), Zahl(r.value(1)), Zahl(r.value(2)),
                                                  Zahl(r.value(3)));
    EXPECT_EQ(haupt, (QStringList{"201 98 - 103", "200.5 99 1 100.5", "200.5 100 2 100.5", "99 99 - -",
                                  "97 97 - -"}));

    // Without the option the final rows are not read.
    db::Ausfuehren(db, QStringLiteral("DELETE FROM Wettb_Opt_def WHERE Option = 'FINALE'"));
    ASSERT_TRUE(Auswerten(d, TAuswertungsCode::MRinge).ausgewertet);
    EXPECT_EQ(Folge(), (QStringList{"#1", "#2", "#5", "#3", "#4"}));
}

TEST_F(MeisterRinge, AFinalistWithoutShootOffRankComesAfterOneWithARank)
{
    // #1 and #2 end equal in total and final; the shoot-off ranks typed in
    // decide, an empty one comes after a typed one.
    Option(d, QStringLiteral("FINALE"), 2);
    Schuesse(1, 1, ZehnUndNeun(9));
    Schuesse(2, 1, ZehnUndNeun(9));
    Schuesse(3, 1, ZehnUndNeun(5));   // no finalist
    struct Fall {
        const char *name;
        QVariant stechrang1, stechrang2;
        QStringList folge;
    };
    const std::vector<Fall> faelle{
        {"only the second typed in", QVariant(), 1, {"#2", "#1", "#3"}},
        {"only the first typed in", 1, QVariant(), {"#1", "#2", "#3"}},
        {"both typed in", 2, 1, {"#2", "#1", "#3"}},
        {"none typed in: by start number", QVariant(), QVariant(), {"#1", "#2", "#3"}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        db::Ausfuehren(db, QStringLiteral("DELETE FROM Scheibenfin"));
        Finale(1, 200.5, 101.5, f.stechrang1);
        Finale(2, 200.5, 101.5, f.stechrang2);
        ASSERT_TRUE(Auswerten(d, TAuswertungsCode::MRinge).ausgewertet);
        EXPECT_EQ(Folge(), f.folge);
        // The stored shoot-off ranks are the ones typed in.
        EXPECT_EQ(Anzahl(QStringLiteral("SELECT count(*) FROM Raenge WHERE ErgListID = :id AND E29 IS NULL"),
                         {{":id", d}}),
                  1 + int(f.stechrang1.isNull()) + int(f.stechrang2.isNull()));
    }
}

TEST_F(MeisterRinge, OneRowPerStarterFromTheFirstTwelveSeries)
{
    for (int pos = 1; pos <= 13; ++pos)
        Schuesse(1, pos, ZehnUndNeun(pos == 13 ? 10 : 1));   // 91 x 12, then 100
    Schuesse(2, 1, std::vector<int>(10, 0));                 // total 0: no row
    ASSERT_TRUE(Auswerten(d, TAuswertungsCode::MRinge).ausgewertet);
    const QStringList r = Rangliste(d);
    ASSERT_EQ(r.size(), 1) << r.join(u'\n').toStdString();
    EXPECT_TRUE(r.front().startsWith(QStringLiteral("1 #1 1092 R [91 91 91 91 91 91 91 91 91 91 91 91] "
                                                    "E: 1092 91 91 91 91 91 91 91 91 91 91 91 91 - 0 0 0 0 0 0 0 0 108 12 0")))
        << r.front().toStdString();
}
