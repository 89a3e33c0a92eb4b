// The team ranking: automatic and entered teams, the team results and tie
// values of both modes, the ranks, and the refusal without a team size.
#include "afixture.h"

#include "results/auswertung/mannschaftwerten.h"
#include "results/auswertung/sortierlauf.h"

#include <QSqlRecord>

using namespace orvo;

// Fixture helpers put clubs, starters, series rows and teams into the database, run the
// evaluation, and read the team rows and the starters' team ids back as text, so each test
// compares plain string lists.
class Mannschaft : public AuswertungFixture {
protected:
    // The club's short name is also stored as its full name, and the automatic team names are
    // built from it, as in "SV Tell   1".
    void Verein(const QString &nr, const QString &kurz)
    {
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, KurzName) VALUES (:nr, :k, :k)"),
                       {{":nr", nr}, {":k", kurz}});
    }
    // Creates the starter through the base fixture, then moves it into the club with a separate
    // UPDATE, so the starter row must exist before the club is set.
    void Mitglied(int startnr, const QString &verein)
    {
        Starter(startnr);
        db::Ausfuehren(db, QStringLiteral("UPDATE Starter SET Vereinsnr = :v WHERE Startnr = :nr"),
                       {{":v", verein}, {":nr", startnr}});
    }
    // A starter of a club with one series row of rings and teilers.
    void Schuetze(int startnr, const QString &verein, int dp, std::initializer_list<double> ringe,
                  std::vector<int> teiler = {})
    {
        Mitglied(startnr, verein);
        int pos = 1;
        for (double r : ringe) {
            // Only the first series row gets the teilers; every later row gets an empty list, so a
            // teiler test needs just one row per starter.
            Serie(startnr, dp, pos, r, pos == 1 ? teiler : std::vector<int>{});
            ++pos;
        }
    }
    int Team(int disziplin, const QString &name, const QString &verein, std::initializer_list<int> mitglieder)
    {
        // The new team's key comes from lastInsertId, and the member rows in Mann_Teiln refer to
        // it.
        const int id = db::Ausfuehren(db,
                                      QStringLiteral("INSERT INTO Mannschaft (Wettb_id, Vereinsnr, name) "
                                                     "VALUES (:d, :v, :n)"),
                                      {{":d", disziplin}, {":v", verein}, {":n", name}})
                           .lastInsertId()
                           .toInt();
        // An empty member list leaves a team with no Mann_Teiln rows, as the Tell IV case needs.
        for (int s : mitglieder)
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Mann_Teiln (Mann_id, Startnr) VALUES (:m, :s)"),
                           {{":m", id}, {":s", s}});
        return id;
    }
    // "<MRang> <name> <MErgebnis> <DErgebnis> [members]" in rank order.
    QStringList Teams(int disziplin) const
    {
        QStringList out;
        // Ordering by MRang and then Mann_id gives a fixed order even when two teams share a rank.
        for (const QSqlRecord &r :
             db::Zeilen(db, QStringLiteral("SELECT Mann_id, MRang, name, MErgebnis, DErgebnis FROM Mannschaft "
                                           "WHERE Wettb_id = :d ORDER BY MRang, Mann_id"),
                        {{":d", disziplin}})) {
            QStringList mitglieder;
            for (const QSqlRecord &m : db::Zeilen(db, QStringLiteral("SELECT Startnr FROM Mann_Teiln WHERE Mann_id = :m "
                                                                     "ORDER BY Startnr"),
                                                  {{":m", r.value(0)}}))
                mitglieder << m.value(0).toString();
            // In the expected strings, Zahl turns a NULL value into "-".
            out << QStringLiteral("%1 %2 %3 %4 [%5]")
                       .arg(Zahl(r.value(1)), r.value(2).toString(), Zahl(r.value(3)), Zahl(r.value(4)),
                            mitglieder.join(u' '));
        }
        return out;
    }
    // "#<startnr> <MID or ->" by start number; team ids as their names.
    QStringList Mids(int disziplin) const
    {
        QStringList out;
        // The LEFT JOIN keeps starters whose MID matches no team: a NULL MID prints as "-", and an
        // id without a team row prints as the number itself, such as -1.
        for (const QSqlRecord &r :
             db::Zeilen(db, QStringLiteral("SELECT r.Startnr, r.MID, m.name FROM Raenge r "
                                           "LEFT JOIN Mannschaft m ON m.Mann_id = r.MID "
                                           "WHERE r.ErgListID = :d ORDER BY r.Startnr"),
                        {{":d", disziplin}}))
            out << QStringLiteral("#%1 %2").arg(r.value(0).toString(),
                                                r.value(2).isNull() ? Zahl(r.value(1)) : r.value(2).toString());
        return out;
    }
    void Modus(int disziplin, int staerke, double proVerein, const QString &art)
    {
        // Stores the team size, the kind of team and the per-club limit as the discipline's
        // MANNmode option.
        Option(disziplin, QStringLiteral("MANNmode"), staerke, art, proVerein);
    }
    void Werten(int disziplin, TAuswertungsCode code, bool teiler, int spalte)
    {
        // The starters must be ranked first, because the team ranking reads their rows in Raenge;
        // if the assertion fails, only this helper returns and the test goes on.
        ASSERT_TRUE(Auswerten(disziplin, code).ausgewertet);
        MannschaftWerten(db, disziplin, teiler, spalte, dialoge);
    }

    // Collects the message texts that MannschaftWerten would show, so tests can check that they
    // are empty or hold exactly one error.
    testing_support::ScriptedMessages dialoge;
};

TEST_F(Mannschaft, AutomaticTeamsPerClub)
{
    const int lg = Schiessart(QStringLiteral("LG"));
    Verein(QStringLiteral("100"), QStringLiteral("SV Tell"));
    Verein(QStringLiteral("200"), QStringLiteral("SG Hubertus"));
    Verein(QStringLiteral("999999"), QStringLiteral("Einzelstarter"));
    // Seven starters of "SV Tell" with the teilers 10.0 .. 70.0, entered
    // out of rank order.
    for (int nr : {7, 3, 1, 5, 2, 6, 4})
        Schuetze(nr, QStringLiteral("100"), lg, {0}, {nr * 1000});
    // Two members only, so with a team size of three, SG Hubertus gets one penalty: 15 + 25 +
    // 50000 = 50040.
    Schuetze(11, QStringLiteral("200"), lg, {0}, {1500});
    Schuetze(12, QStringLiteral("200"), lg, {0}, {2500});
    // The expected lists give no team to this club, and #20 keeps a NULL MID.
    Schuetze(20, QStringLiteral("999999"), lg, {0}, {500});   // takes part in no team

    struct Fall {
        const char *name;
        double proVerein;
        QStringList teams;
        QStringList mids;
    };
    // In teiler mode the team result is the sum of the members' teilers, for example 10 + 20 + 30
    // = 60, and the expected tie value is 50000 for each counted member, so three members give
    // 150000.
    const std::vector<Fall> faelle{
        {"two teams per club: the seventh counts for none", 2,
         {"1 SV Tell   1 60 150000 [1 2 3]", "2 SV Tell   2 150 150000 [4 5 6]", "3 SG Hubertus   1 50040 100000 [11 12]"},
         {"#1 SV Tell   1", "#2 SV Tell   1", "#3 SV Tell   1", "#4 SV Tell   2", "#5 SV Tell   2", "#6 SV Tell   2",
          "#7 -", "#11 SG Hubertus   1", "#12 SG Hubertus   1", "#20 -"}},
        {"no limit: a third team of one, two members missing", 0,
         {"1 SV Tell   1 60 150000 [1 2 3]", "2 SV Tell   2 150 150000 [4 5 6]", "3 SG Hubertus   1 50040 100000 [11 12]",
          "4 SV Tell   3 100070 50000 [7]"},
         {"#1 SV Tell   1", "#2 SV Tell   1", "#3 SV Tell   1", "#4 SV Tell   2", "#5 SV Tell   2", "#6 SV Tell   2",
          "#7 SV Tell   3", "#11 SG Hubertus   1", "#12 SG Hubertus   1", "#20 -"}},
        {"one team per club, 1.4 rounds to 1", 1.4,
         {"1 SV Tell   1 60 150000 [1 2 3]", "2 SG Hubertus   1 50040 100000 [11 12]"},
         {"#1 SV Tell   1", "#2 SV Tell   1", "#3 SV Tell   1", "#4 -", "#5 -", "#6 -", "#7 -", "#11 SG Hubertus   1",
          "#12 SG Hubertus   1", "#20 -"}},
    };
    // Every case gets its own discipline, while all cases share the same starters and series.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const int d = Disziplin(QString::fromLatin1(f.name), QStringLiteral("blattl"), {lg}, 0, 0, true, true);
        Modus(d, 3, f.proVerein, QStringLiteral("VEREIN"));
        // Teams of an earlier evaluation are formed anew.
        Team(d, QStringLiteral("alt"), QStringLiteral("100"), {1, 2});
        Werten(d, TAuswertungsCode::Blattl, true, 0);
        EXPECT_EQ(Teams(d), f.teams);
        EXPECT_EQ(Mids(d), f.mids);
        // A second evaluation gives the same.
        Werten(d, TAuswertungsCode::Blattl, true, 0);
        EXPECT_EQ(Teams(d), f.teams);
    }
    // Neither the per-club limits nor the rounding of 1.4 may raise a message.
    EXPECT_TRUE(dialoge.texts.isEmpty());
}

TEST_F(Mannschaft, EnteredTeams)
{
    const int lg = Schiessart(QStringLiteral("LG"));
    Verein(QStringLiteral("100"), QStringLiteral("SV Tell"));
    const QString v = QStringLiteral("100");
    Schuetze(1, v, lg, {0}, {1000});
    Schuetze(2, v, lg, {0}, {2000});
    Schuetze(3, v, lg, {0}, {3000});
    Schuetze(4, v, lg, {0}, {500});
    Schuetze(5, v, lg, {0}, {5000});
    Schuetze(6, v, lg, {0}, {6000});
    Schuetze(7, v, lg, {0}, {7000});   // in no team
    // #30 has no result, so he never appears in Raenge or in the Mids list.
    Mitglied(30, v);                   // a member without a result
    const int d = Disziplin(QStringLiteral("Gemeldet"), QStringLiteral("blattl"), {lg}, 0, 0, true, true);
    // A lowercase "wettk" here and "WETTK" below both select the entered teams.
    Modus(d, 3, 0, QStringLiteral("wettk"));
    // Four members: the best three by rank count (#4, #1, #2).
    Team(d, QStringLiteral("Tell I"), v, {1, 2, 3, 4});
    // #1 is entered twice: he counts for the team with the lower id.
    Team(d, QStringLiteral("Tell II"), v, {5, 6, 1});
    // No member with a ranking: the full penalty, last.
    Team(d, QStringLiteral("Tell III"), v, {30});
    Team(d, QStringLiteral("Tell IV"), v, {});
    // A team of another discipline with #7 does not count here.
    const int andere = Disziplin(QStringLiteral("Andere"), QStringLiteral("blattl"), {lg}, 0, 0, true, true);
    Team(andere, QStringLiteral("Fremd"), v, {7});

    Werten(d, TAuswertungsCode::Blattl, true, 0);
    EXPECT_EQ(Teams(d), (QStringList{"1 Tell I 35 150000 [1 2 3 4]", "2 Tell II 50110 100000 [1 5 6]",
                                     "3 Tell III 150000 0 [30]", "4 Tell IV 150000 0 []"}));
    EXPECT_EQ(Mids(d), (QStringList{"#1 Tell I", "#2 Tell I", "#3 Tell I", "#4 Tell I", "#5 Tell II", "#6 Tell II",
                                    "#7 -1"}));

    // In ring mode a team without a ranked member has 0 and is last.
    const int r = Disziplin(QStringLiteral("Gemeldet Ringe"), QStringLiteral("ringe"), {lg}, 0, 0, true, true);
    Modus(r, 2, 0, QStringLiteral("WETTK"));
    // This sets the sum of every series row to 90, so each ranked starter has 90 rings.
    db::Ausfuehren(db, QStringLiteral("UPDATE Scheiben SET Summe = 90"));
    Team(r, QStringLiteral("Leer"), v, {30});
    Team(r, QStringLiteral("Voll"), v, {5, 6});
    // In ring mode the teiler flag is off and tie column 1 is read; higher sums rank first.
    Werten(r, TAuswertungsCode::Ringe, false, 1);
    // The 0 in the tie column means that column adds nothing for these teams.
    EXPECT_EQ(Teams(r), (QStringList{"1 Voll 180 0 [5 6]", "2 Leer 0 0 [30]"}));
}

TEST_F(Mannschaft, TieValuesOfTheRingModes)
{
    Verein(QStringLiteral("100"), QStringLiteral("Tell"));
    Verein(QStringLiteral("200"), QStringLiteral("Hubertus"));
    const QString a = QStringLiteral("100");
    const QString b = QStringLiteral("200");

    // "RINGE", tie column 1: the sum of E2 (the second best series) decides.
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("Ring"));
    const int ringe = Disziplin(QStringLiteral("Ringe"), QStringLiteral("ringe"), {lg}, 0, 0, true, true);
    Modus(ringe, 2, 0, QStringLiteral("VEREIN"));
    Schuetze(1, a, lg, {95, 97});
    Schuetze(2, a, lg, {96, 90});
    Schuetze(3, b, lg, {98});
    Schuetze(4, b, lg, {95});
    Werten(ringe, TAuswertungsCode::Ringe, false, 1);
    // Each team's 193 equals the members' best series, 97 + 96 and 98 + 95. Tell's tie value of
    // 185 is 95 + 90. The Hubertus members have only one series each, so their tie value is 0 and
    // Tell ranks first.
    EXPECT_EQ(Teams(ringe), (QStringList{"1 Tell   1 193 185 [1 2]", "2 Hubertus   1 193 0 [3 4]"}));

    // "M.RINGE" with two series per result: series 2, then series 1 / 10000.
    const int lg2 = Schiessart(QStringLiteral("LG 2"), 2, QStringLiteral("Ring"));
    const int meister = Disziplin(QStringLiteral("Meister"), QStringLiteral("m.ringe"), {lg2}, 0, 0, true, true);
    Modus(meister, 2, 0, QStringLiteral("VEREIN"));
    Schuetze(11, a, lg2, {95, 97});
    Schuetze(12, a, lg2, {96, 96});
    Schuetze(13, b, lg2, {97, 95});
    Schuetze(14, b, lg2, {96, 96});
    Werten(meister, TAuswertungsCode::MRinge, false, 2);
    // Tell's series 2 add up to 97 + 96 = 193 and its series 1 to 95 + 96 = 191, which gives
    // 193.0191. Hubertus gives 191.0193, so the equal totals of 384 are decided in Tell's favour.
    EXPECT_EQ(Teams(meister), (QStringList{"1 Tell   1 384 193.0191 [11 12]", "2 Hubertus   1 384 191.0193 [13 14]"}));

    // A tie column beyond the twelve series counts 0 (not the counts of
    // tens that follow them): the equal teams rank by their ids.
    MannschaftWerten(db, meister, false, 13, dialoge);
    EXPECT_EQ(Teams(meister), (QStringList{"1 Tell   1 384 0 [11 12]", "2 Hubertus   1 384 0 [13 14]"}));
    EXPECT_TRUE(dialoge.texts.isEmpty());
}

TEST_F(Mannschaft, PointsInTeilerMode)
{
    Verein(QStringLiteral("100"), QStringLiteral("Tell"));
    Verein(QStringLiteral("200"), QStringLiteral("Hubertus"));
    const int lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("RingBlattl"));
    const int d = Disziplin(QStringLiteral("Punkte"), QStringLiteral("punkt"), {lg}, 0, 0, true, true);
    Modus(d, 1, 0, QStringLiteral("VEREIN"));
    // Equal best points 11,4 (teiler 8.40 and 3 rings missing); the second
    // series decides, lower first: 20,0 (10 rings missing) against 15,0.
    Mitglied(1, QStringLiteral("100"));
    Serie(1, lg, 1, 97, {840});
    Serie(1, lg, 2, 90, {1000});
    Mitglied(2, QStringLiteral("200"));
    Serie(2, lg, 1, 97, {840});
    Serie(2, lg, 2, 95, {1000});
    // For points the teiler flag is on, so lower results and lower tie values rank first.
    Werten(d, TAuswertungsCode::Punkt, true, 1);
    EXPECT_EQ(Teams(d), (QStringList{"1 Hubertus   1 11.4 15 [2]", "2 Tell   1 11.4 20 [1]"}));
}

TEST_F(Mannschaft, WithoutTeamSizeNothingIsWritten)
{
    const int lg = Schiessart(QStringLiteral("LG"));
    Verein(QStringLiteral("100"), QStringLiteral("Tell"));
    Schuetze(1, QStringLiteral("100"), lg, {0}, {1000});
    const int ohne = Disziplin(QStringLiteral("Ohne"), QStringLiteral("blattl"), {lg}, 0, 0, true, true);
    const int null = Disziplin(QStringLiteral("Null"), QStringLiteral("blattl"), {lg}, 0, 0, true, true);
    // The discipline "ohne" gets no MANNmode option at all, while "null" gets one with a team size
    // of 0; both must be refused.
    Modus(null, 0, 2, QStringLiteral("VEREIN"));
    for (int d : {ohne, null}) {
        Team(d, QStringLiteral("Alt"), QStringLiteral("100"), {1});
        // The team values are set by hand, so the test can show that a refused run leaves them
        // untouched.
        db::Ausfuehren(db, QStringLiteral("UPDATE Mannschaft SET MErgebnis = 1, DErgebnis = 2, MRang = 7 WHERE Wettb_id = :d"),
                       {{":d", d}});
        dialoge.Reset();
        Werten(d, TAuswertungsCode::Blattl, true, 0);
        // The message is expected exactly once for each discipline, after the Reset.
        EXPECT_EQ(dialoge.texts, QStringList{"Fehler: Angabe der Mannschaftsstärke fehlt!"});
        EXPECT_EQ(Teams(d), QStringList{"7 Alt 1 2 [1]"});
        // The refusal also leaves the starter's MID NULL.
        EXPECT_EQ(Mids(d), QStringList{"#1 -"});
    }
}

TEST_F(Mannschaft, TheRunRanksTheTeamsAfterTheStarters)
{
    const int lg = Schiessart(QStringLiteral("LG"));
    Verein(QStringLiteral("100"), QStringLiteral("Tell"));
    Schuetze(1, QStringLiteral("100"), lg, {0}, {1000});
    Schuetze(2, QStringLiteral("100"), lg, {0}, {2000});
    const int d = Disziplin(QStringLiteral("Team"), QStringLiteral("blattl"), {lg}, 0, 0, true, true);
    Modus(d, 2, 0, QStringLiteral("VEREIN"));
    const int ohne = Disziplin(QStringLiteral("Ohne Stärke"), QStringLiteral("ringe"), {lg}, 0, 0, true, true);
    db::Ausfuehren(db, QStringLiteral("UPDATE Scheiben SET Summe = 95"));

    // The run is given the team ranking as a function, and a fixed clock so that the stamp can be
    // compared exactly.
    TSortierLaufOptionen o;
    o.mannschaftWerten = MannschaftWerten;
    o.jetzt = [] { return QDateTime(QDate(2024, 12, 10), QTime(12, 0)); };
    TSortierLauf lauf(db, {d, ohne}, o, dialoge);
    // The body is empty: each call to Weiter does one step, and the loop ends once it returns
    // false.
    while (lauf.Weiter()) {
    }
    // The two members count 10 + 20 = 30 with the expected tie value of 100000, as in the
    // automatic test.
    EXPECT_EQ(Teams(d), QStringList{"1 Tell   1 30 100000 [1 2]"});
    // Without a team size: the message, the starters are ranked and the
    // discipline is stamped, no team is formed.
    EXPECT_EQ(dialoge.texts, QStringList{"Fehler: Angabe der Mannschaftsstärke fehlt!"});
    // Both starters are still ranked in the ring discipline, so the missing team size stops only
    // the team ranking.
    EXPECT_EQ(Rangliste(ohne).size(), 2);
    EXPECT_EQ(Zeitstempel(ohne).toString(), QStringLiteral("2024-12-10T12:00:00"));
    EXPECT_TRUE(Teams(ohne).isEmpty());
}
