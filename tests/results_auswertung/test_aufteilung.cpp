// Reading the series rows in parts at once: every ranking and every
// progress text must be the same as when the rows are read in one piece.
#include "afixture.h"

#include "core/database/competitiondb.h"
#include "results/auswertung/eingabe.h"

#include <QFile>
#include <QRandomGenerator>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

using namespace orvo;

namespace {

// Every ranking row as text (ranks, values, texts, E columns).
QStringList AlsText(const TDisziplinAuswertung &a)
{
    QStringList out;
    for (const TRangZeile &z : a.zeilen) {
        QStringList e;
        for (int k = 1; k <= kRangSpalten; ++k)
            e << (z.E(k) ? QString::number(*z.E(k), 'g', 15) : QStringLiteral("-"));
        out << QStringLiteral("%1 #%2 %3 %4 [%5] %6 %7")
                   .arg(z.rang)
                   .arg(z.startnr)
                   .arg(QString::number(z.hauptErg, 'g', 15), z.einheit, z.teilErg, e.join(u' '))
                   .arg(z.mid ? *z.mid : -1);
    }
    return out;
}

struct TLauf {
    QStringList zeilen;   // in start-number order
    QStringList status;

    QString Erster() const
    {
        for (const QString &z : zeilen)
            if (z.startsWith(QStringLiteral("1 #")))
                return z;
        return {};
    }
};

} // namespace

class Aufteilung : public AuswertungFixture {
protected:
    // A discipline over two shooting types: 60 starters (and results
    // without a start number) with gaps in positions, series rows without
    // teilers, equal values and a second type for some.
    void Fuellen()
    {
        db::TTransaktion t(db);
        lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("RingBlattl"));
        lp = Schiessart(QStringLiteral("LP"), 1, QStringLiteral("RingBlattl"), QStringLiteral("LP"));
        QRandomGenerator zufall(17);
        for (int nr = 1; nr <= 60; ++nr) {
            const int serien = 1 + static_cast<int>(zufall.bounded(4));
            for (int p = 1; p <= serien; ++p) {
                if (nr % 7 == 0 && p == 2)
                    continue;   // a gap
                std::vector<int> teiler;
                if (nr % 11 != 0)
                    for (int i = 0; i < 10; ++i)
                        teiler.push_back(nr % 5 == 0 ? 2500 : 100 + static_cast<int>(zufall.bounded(40000)));
                Serie(nr, lg, p, nr % 5 == 0 ? 95.0 : 80 + zufall.bounded(200) / 10.0, teiler);
            }
            if (nr % 3 == 0)
                Serie(nr, lp, 1, 90 + zufall.bounded(100) / 10.0, {800, 1200, 3000});
        }
        // Results without a start number come first in the order.
        const int erg = db::Ausfuehren(db, QStringLiteral("INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (NULL, :dp)"),
                                       {{":dp", lg}})
                            .lastInsertId()
                            .toInt();
        const int sch = db::Ausfuehren(db, QStringLiteral("INSERT INTO Scheiben (Summe, T1) VALUES (99.9, 50)"))
                            .lastInsertId()
                            .toInt();
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, 1, :s)"),
                       {{":e", erg}, {":s", sch}});
        t.Commit();
    }

    TLauf Lauf(int disziplin, TAuswertungsCode code, TLeseVerbindungen *verbindungen)
    {
        TLauf l;
        TAuswertungsUmgebung u;
        u.status = [&l](const QString &text) { l.status << text; };
        u.lesen.verbindungen = verbindungen;
        u.lesen.abStarter = 1;
        l.zeilen = AlsText(DisziplinBerechnen(db, disziplin, code, u));
        return l;
    }

    // A copy of the file at `datei` with one starter more (61, best teiler
    // 0.02), written through a connection of its own; `darin` runs while
    // that connection stands in for `db`.
    void KopieMitEinemStarterMehr(const QString &datei, const QString &name, const std::function<void()> &darin = {})
    {
        ASSERT_TRUE(QFile::copy(pfad, datei));
        QString fehler;
        {
            QSqlDatabase andere = VerbindungOeffnen(datei, name, &fehler);
            ASSERT_TRUE(andere.isOpen()) << fehler.toStdString();
            std::swap(db, andere);
            Serie(61, lg, 1, 100.0, {2});
            if (darin)
                darin();
            std::swap(db, andere);
        }
        VerbindungEntfernen(name);
    }

    int lg = 0;
    int lp = 0;
};

TEST_F(Aufteilung, EveryRankingAndProgressTextAsInOnePiece)
{
    Fuellen();
    struct TFall {
        const char *sortierung;
        TAuswertungsCode code;
        int summeR;
        int summeB;
    };
    const TFall faelle[] = {
        {"blattl", TAuswertungsCode::Blattl, 0, 3},
        {"geburts", TAuswertungsCode::Geburts, 0, 0},
        {"ringe", TAuswertungsCode::Ringe, 2, 0},
        {"d.ringe", TAuswertungsCode::DRinge, 0, 0},
        {"ring/blattl", TAuswertungsCode::RingBlattl, 0, 0},   // pass 1 on this thread
        {"punkt", TAuswertungsCode::Punkt, 0, 0},
    };
    for (int teile : {2, 3, 4}) {
        TLeseVerbindungen verbindungen(teile);
        for (const TFall &f : faelle) {
            SCOPED_TRACE(std::string(f.sortierung) + " in " + std::to_string(teile) + " parts");
            const int d = Disziplin(QString::fromLatin1(f.sortierung), QString::fromLatin1(f.sortierung), {lg, lp},
                                    f.summeR, f.summeB);
            if (f.code == TAuswertungsCode::Geburts)
                Option(d, QStringLiteral("GEBTEIL"), 150);
            const TLauf eins = Lauf(d, f.code, nullptr);
            const TLauf geteilt = Lauf(d, f.code, &verbindungen);
            ASSERT_GT(eins.zeilen.size(), 50);
            EXPECT_EQ(verbindungen.LetzteTeile(), teile);
            EXPECT_EQ(geteilt.zeilen, eins.zeilen);
            EXPECT_EQ(geteilt.status, eins.status);
        }
    }
}

TEST_F(Aufteilung, SeesWhatWasCommittedSinceTheLastRun)
{
    Fuellen();
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg}, 0, 0);
    TLeseVerbindungen verbindungen(3);
    const TLauf vorher = Lauf(d, TAuswertungsCode::Blattl, &verbindungen);
    // A new best teiler for a starter of the last range, written through
    // the program's own connection.
    Serie(58, lg, 9, 100.0, {1});
    const TLauf nachher = Lauf(d, TAuswertungsCode::Blattl, &verbindungen);
    EXPECT_NE(nachher.zeilen, vorher.zeilen);
    EXPECT_EQ(nachher.zeilen, Lauf(d, TAuswertungsCode::Blattl, nullptr).zeilen);
    EXPECT_TRUE(nachher.Erster().startsWith(QStringLiteral("1 #58 0.01 ")));
}

TEST_F(Aufteilung, InsideATransactionReadsTheUncommittedRows)
{
    Fuellen();
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg}, 0, 0);
    TLeseVerbindungen verbindungen(3);
    db::TTransaktion t(db);
    Serie(42, lg, 9, 100.0, {1});
    const TLauf l = Lauf(d, TAuswertungsCode::Blattl, &verbindungen);
    EXPECT_EQ(verbindungen.LetzteTeile(), 1);
    EXPECT_TRUE(l.Erster().startsWith(QStringLiteral("1 #42 0.01 ")));
}

TEST_F(Aufteilung, ATransactionThatHasOnlyReadIsReadInParts)
{
    // As the evaluation run does: its transaction is open when the rows are
    // read, the ranking is written afterwards.
    Fuellen();
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg}, 0, 0);
    TLeseVerbindungen verbindungen(3);
    const TLauf eins = Lauf(d, TAuswertungsCode::Blattl, nullptr);
    {
        db::TTransaktion t(db);
        EXPECT_EQ(Lauf(d, TAuswertungsCode::Blattl, &verbindungen).zeilen, eins.zeilen);
        EXPECT_EQ(verbindungen.LetzteTeile(), 3);
        t.Commit();
    }
    // The whole run through the evaluation's own entry, in the run's transaction.
    db::TTransaktion t(db);
    TAuswertungsUmgebung u;
    u.lesen.verbindungen = &verbindungen;
    u.lesen.abStarter = 1;
    ASSERT_TRUE(DisziplinAuswerten(db, d, TAuswertungsCode::Blattl, u).ausgewertet);
    EXPECT_EQ(verbindungen.LetzteTeile(), 3);
    t.Commit();
    EXPECT_EQ(Rangliste(d).size(), eins.zeilen.size());
}

TEST_F(Aufteilung, FollowsTheDatabaseWhenAnotherFileIsOpened)
{
    Fuellen();
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg}, 0, 0);
    TLeseVerbindungen verbindungen(2);
    const TLauf hier = Lauf(d, TAuswertungsCode::Blattl, &verbindungen);

    // The same discipline in a second file with one starter more.
    const QString zweite = testing_support::FreshFolder(QStringLiteral("Aufteilung_zweite")) + QStringLiteral("/k.mdb");
    KopieMitEinemStarterMehr(zweite, QStringLiteral("Aufteilung_zweite"), [&] {
        const TLauf dort = Lauf(d, TAuswertungsCode::Blattl, &verbindungen);
        EXPECT_EQ(dort.zeilen.size(), hier.zeilen.size() + 1);
        EXPECT_TRUE(dort.Erster().startsWith(QStringLiteral("1 #61 0.02 ")));
    });
    EXPECT_EQ(Lauf(d, TAuswertungsCode::Blattl, &verbindungen).zeilen, hier.zeilen);
}

TEST_F(Aufteilung, AFilePutInPlaceOfTheOpenOneIsReadAnew)
{
    Fuellen();
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg}, 0, 0);
    TLeseVerbindungen verbindungen(2);
    const TLauf vorher = Lauf(d, TAuswertungsCode::Blattl, &verbindungen);

    // A copy with one starter more replaces the file under the same path,
    // as putting a backup back does, and the program opens it again.
    const QString kopie = pfad + QStringLiteral(".neu");
    KopieMitEinemStarterMehr(kopie, QStringLiteral("Aufteilung_kopie"));
    QString fehler;
    const QString name = db.connectionName();
    db = QSqlDatabase();
    VerbindungEntfernen(name);
    ASSERT_EQ(std::rename(kopie.toLocal8Bit().constData(), pfad.toLocal8Bit().constData()), 0);
    db = VerbindungOeffnen(pfad, name, &fehler);
    ASSERT_TRUE(db.isOpen()) << fehler.toStdString();

    const TLauf nachher = Lauf(d, TAuswertungsCode::Blattl, &verbindungen);
    EXPECT_EQ(nachher.zeilen.size(), vorher.zeilen.size() + 1);
    EXPECT_TRUE(nachher.Erster().startsWith(QStringLiteral("1 #61 0.02 ")));
}

TEST_F(Aufteilung, TheNewRankingReplacesTheOldOneAndTheOldComesBackWhenTheRunFails)
{
    Fuellen();
    const int d = Disziplin(QStringLiteral("Blattl"), QStringLiteral("blattl"), {lg}, 0, 0);
    const int andere = Disziplin(QStringLiteral("Ringe"), QStringLiteral("ringe"), {lg}, 2, 0);
    TLeseVerbindungen verbindungen(3);
    TAuswertungsUmgebung u;
    u.lesen.verbindungen = &verbindungen;
    u.lesen.abStarter = 1;
    ASSERT_TRUE(DisziplinAuswerten(db, andere, TAuswertungsCode::Ringe, u).ausgewertet);
    ASSERT_TRUE(DisziplinAuswerten(db, d, TAuswertungsCode::Blattl, u).ausgewertet);
    const QStringList alt = Rangliste(d);
    const QStringList andereListe = Rangliste(andere);
    ASSERT_GT(alt.size(), 50);

    // A new best teiler: the new ranking replaces the old one row for row,
    // and the other discipline's ranking stays as it was.
    Serie(58, lg, 9, 100.0, {1});
    ASSERT_TRUE(DisziplinAuswerten(db, d, TAuswertungsCode::Blattl, u).ausgewertet);
    EXPECT_EQ(verbindungen.LetzteTeile(), 3);
    const QStringList neu = Rangliste(d);
    EXPECT_EQ(neu.size(), alt.size());
    EXPECT_TRUE(neu.front().startsWith(QStringLiteral("1 #58 0.01 T"))) << neu.front().toStdString();
    EXPECT_EQ(Rangliste(andere), andereListe);

    // A run that fails after the rows were read (here: in the second pass)
    // leaves the ranking it was to replace whole.
    Serie(59, lg, 9, 100.0, {0});
    TAuswertungsUmgebung scheitert = u;
    scheitert.status = [](const QString &text) {
        if (text.startsWith(QStringLiteral("2: ")))
            throw db::TDatenbankFehler(QStringLiteral("Abbruch im zweiten Durchgang"));
    };
    EXPECT_THROW(DisziplinAuswerten(db, d, TAuswertungsCode::Blattl, scheitert), db::TDatenbankFehler);
    EXPECT_EQ(verbindungen.LetzteTeile(), 3);
    EXPECT_EQ(Rangliste(d), neu);
    EXPECT_EQ(Rangliste(andere), andereListe);
}

TEST_F(Aufteilung, TheCallersWorkRunsBesideThePartsOnlyWhenTheRowsAreReadInParts)
{
    Fuellen();
    TAuswertungsEinstellungen e;
    e.schiessarten = {lg};
    TLeseVerbindungen verbindungen(3);
    for (const int abStarter : {1, 1000}) {
        SCOPED_TRACE("from " + std::to_string(abStarter) + " starters on");
        int nebenbei = 0;
        int starter = 0;
        std::vector<std::size_t> angesagt;
        TLeseAufteilung aufteilung;
        aufteilung.starterAnzahl = [&](std::size_t n) {
            EXPECT_EQ(starter, 0) << "told after the first starter";
            angesagt.push_back(n);
        };
        aufteilung.verbindungen = &verbindungen;
        aufteilung.abStarter = abStarter;
        aufteilung.nebenbei = [&] {
            ++nebenbei;
            // The caller's connection can write meanwhile.
            db::Ausfuehren(db, QStringLiteral("DELETE FROM Raenge"));
        };
        db::TTransaktion t(db);
        EingabeLesen(db, e, {}, {}, [&](const TStarterSerien &) { ++starter; }, aufteilung);
        t.Commit();
        EXPECT_EQ(starter, 61);   // 60 starters and the results without a number
        EXPECT_EQ(nebenbei, abStarter == 1 ? 1 : 0);
        // Told once, and never fewer than came (both ways of reading count
        // the results without a start number as one starter).
        EXPECT_EQ(angesagt, std::vector<std::size_t>{61});
        EXPECT_EQ(verbindungen.LetzteTeile(), abStarter == 1 ? 3 : 1);
    }
}

// The reading threads are started once and kept: every piece of work runs
// on one of them, no more of them over two runs than connections, and each
// future is ready only when its work is done.
TEST(LeseVerbindungen, WorkRunsOnThreadsKeptFromRunToRun)
{
    TLeseVerbindungen verbindungen(3);
    std::mutex sperre;
    std::set<std::thread::id> faeden;
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE("run " + std::to_string(lauf));
        std::vector<int> erledigt(9, 0);
        std::vector<std::future<void>> fertig;
        for (int k = 0; k < 9; ++k)
            fertig.push_back(verbindungen.Starten([&, k] {
                std::this_thread::sleep_for(std::chrono::milliseconds(k % 3));
                std::lock_guard<std::mutex> l(sperre);
                faeden.insert(std::this_thread::get_id());
                erledigt[k] = 1;
            }));
        for (int k = 0; k < 9; ++k) {
            fertig[k].wait();
            std::lock_guard<std::mutex> l(sperre);
            EXPECT_EQ(erledigt[k], 1) << k;
        }
    }
    EXPECT_LE(faeden.size(), 3U);
    EXPECT_FALSE(faeden.count(std::this_thread::get_id()));
}
