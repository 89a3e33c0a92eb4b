// One discipline with 5,000 starters and 50,000 series rows, evaluated as a
// ring-series ranking and as a teiler ranking (both passes, the ranking
// written), beside one plain SQLite aggregate over the same rows (the sum
// of each starter's series, ordered). Prints the times and their ratios for
// the teiler ranking three ways:
//   again      run again on the same rows: its ranking is written over with
//              the same values (SQLite leaves unchanged rows unwritten)
//   every rank run again when every stored rank differs from the new one
//              (as when a new best starter moves all others down): every
//              row is written over
//   first      the first run of a new discipline: every row is added (the
//              discipline is removed again after each run, outside the
//              time)
// Run by hand:  build/bench/auswertung/bench_auswertung [runs] [parts]
#include "core/database/competitiondb.h"
#include "platform/sql.h"
#include "results/auswertung/disziplinauswerten.h"
#include "results/auswertung/eingabe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvo;

namespace {

constexpr int kStarter = 5000;
constexpr int kSerienJeStarter = 10;

struct TDaten {
    int dp = 0;
    int ringe = 0;
    int blattl = 0;
};

// A discipline over the type `dp`, sorted by `sortierung`.
int NeueDisziplin(const QSqlDatabase &db, int dp, const char *sortierung, int summeR, int summeB)
{
    const int id = db::Ausfuehren(db, "INSERT INTO Wettb_def (Titel, Sortierung, SummeR, SummeB, AlleKl) "
                                      "VALUES (:titel, :sortierung, :r, :b, -1)",
                                  {{":titel", QString::fromLatin1(sortierung)},
                                   {":sortierung", QString::fromLatin1(sortierung)},
                                   {":r", summeR},
                                   {":b", summeB}})
                       .lastInsertId()
                       .toInt();
    db::Ausfuehren(db, "INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (:id, 'DP_ID', :dp)",
                   {{":id", id}, {":dp", dp}});
    return id;
}

TDaten Fuellen(const QSqlDatabase &db)
{
    TDaten d;
    db::TTransaktion t(db);
    d.dp = db::Ausfuehren(db, "INSERT INTO Wettk (Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, "
                              "Teilermessung, Waffe) VALUES ('LG 40', 'LG 10er Band', 4, 10, 'RingBlattl', 'LG')")
               .lastInsertId()
               .toInt();
    d.ringe = NeueDisziplin(db, d.dp, "ringe", 2, 0);
    d.blattl = NeueDisziplin(db, d.dp, "blattl", 0, 3);

    QRandomGenerator zufall(4711);
    QSqlQuery starter(db), ergebnis(db), scheibe(db), zuordnung(db);
    starter.prepare("INSERT INTO Starter (Startnr, Nachname, KLasse) VALUES (?, 'Schütze', 'SK')");
    ergebnis.prepare("INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (?, ?, ?)");
    QString sql = "INSERT INTO Scheiben (Sch_id, Summe, AE_datum";
    for (int i = 1; i <= 10; ++i)
        sql += QStringLiteral(", R%1, T%1, F%1").arg(i);
    sql += ") VALUES (?, ?, '2024-12-10T10:00:00'" + QString(", ?, ?, 1").repeated(10) + ")";
    scheibe.prepare(sql);
    zuordnung.prepare("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (?, ?, ?)");
    int sch = 0;
    for (int s = 1; s <= kStarter; ++s) {
        starter.addBindValue(s);
        starter.exec();
        ergebnis.addBindValue(s);
        ergebnis.addBindValue(s);
        ergebnis.addBindValue(d.dp);
        ergebnis.exec();
        for (int p = 1; p <= kSerienJeStarter; ++p) {
            scheibe.addBindValue(++sch);
            QVariantList werte;
            int summe = 0;
            for (int i = 0; i < 10; ++i) {
                const int ring = 70 + zufall.bounded(40);   // 7,0 .. 10,9
                summe += ring;
                werte << ring << 500 + zufall.bounded(200000);
            }
            scheibe.addBindValue(summe / 10.0);
            for (const QVariant &w : werte)
                scheibe.addBindValue(w);
            scheibe.exec();
            zuordnung.addBindValue(s);
            zuordnung.addBindValue(p);
            zuordnung.addBindValue(sch);
            zuordnung.exec();
        }
    }
    t.Commit();
    return d;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The best of the runs: on a machine shared with other work the fastest run
// is the one least disturbed.
double Bester(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does at its start.
    SqliteSpeicherzaehlungAus();
    QCoreApplication app(argc, argv);
    const int laeufe = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir ordner;
    const QString pfad = ordner.path() + "/sport.mdb";
    QString fehler;
    if (!CreateCompetitionDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    QSqlDatabase db = VerbindungOeffnen(pfad, "bench", &fehler);
    if (!db.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    const TDaten d = Fuellen(db);
    std::printf("%d starters, %d series rows in one discipline\n", kStarter, kStarter * kSerienJeStarter);

    const QString aggregat = "SELECT e.Startnr, sum(s.Summe) FROM Scheiben s "
                             "JOIN Zuordnung z ON s.Sch_id = z.Scheiben_id JOIN Ergebnis e ON e.Erg_id = z.Erg_id "
                             "WHERE e.DP_Id IN (:dp) GROUP BY e.Startnr ORDER BY e.Startnr";
    struct TZeiten {
        std::vector<double> gesamt;
    };
    std::vector<double> plain;
    TZeiten ringe, blattl, blattlAlle, blattlErst;
    // As the evaluation window does: read-only connections kept from run to
    // run, the series rows read in as many parts as the machine has cores
    // (at most 8), unless the second argument says how many.
    TLeseVerbindungen leser(argc > 2 ? std::max(1, atoi(argv[2])) : 0);
    TAuswertungsUmgebung umgebung;
    umgebung.lesen.verbindungen = &leser;
    long long pruef = 0;
    const auto auswerten = [&](int id, TAuswertungsCode code, TZeiten &z) {
        // As the evaluation run does: read, both passes, the new ranking
        // written in place of the old one, committed.
        QElapsedTimer uhr;
        uhr.start();
        const auto a = DisziplinAuswerten(db, id, code, umgebung);
        z.gesamt.push_back(uhr.nsecsElapsed() / 1e6);
        pruef += static_cast<long long>(a.zeilen.size());
    };
    for (int i = 0; i < laeufe; ++i) {
        QElapsedTimer uhr;
        uhr.start();
        QSqlQuery q = db::Ausfuehren(db, aggregat, {{":dp", d.dp}});
        while (q.next())
            pruef += q.value(0).toInt() + static_cast<long long>(q.value(1).toDouble());
        plain.push_back(uhr.nsecsElapsed() / 1e6);
        auswerten(d.ringe, TAuswertungsCode::Ringe, ringe);
        auswerten(d.blattl, TAuswertungsCode::Blattl, blattl);
        // Outside the time: every stored rank one lower than the run's.
        db::Ausfuehren(db, "UPDATE Raenge SET Rang = Rang + 1 WHERE ErgListID = :id", {{":id", d.blattl}});
        auswerten(d.blattl, TAuswertungsCode::Blattl, blattlAlle);
        // Outside the time: a new discipline of the same type, not yet ranked,
        // and afterwards removed with its ranking again, so that every run
        // finds the same database (the event's two disciplines ranked).
        const int neu = NeueDisziplin(db, d.dp, "blattl", 0, 3);
        auswerten(neu, TAuswertungsCode::Blattl, blattlErst);
        db::Ausfuehren(db, "DELETE FROM Wettb_def WHERE ID = :id", {{":id", neu}});
    }
    std::printf("%d runs (checksum %lld), series rows read in %d part(s); best run, median in brackets, then the "
                "median of the ratios of each run\n", laeufe,
                pruef, leser.LetzteTeile());
    const double p = Bester(plain);
    const double pm = Median(plain);
    std::printf("  plain aggregate query  %8.1f ms (%.1f)\n", p, pm);
    for (const auto &[name, z] : {std::pair<const char *, const TZeiten &>{"RINGE again", ringe},
                                  {"BLATTL again", blattl}, {"BLATTL every rank", blattlAlle},
                                  {"BLATTL first", blattlErst}}) {
        const double g = Bester(z.gesamt);
        const double gm = Median(z.gesamt);
        // The ratio of each run to the plain query of the same run, so that
        // a machine that is slower for a while weighs on both sides alike.
        std::vector<double> verhaeltnisse;
        for (std::size_t i = 0; i < z.gesamt.size() && i < plain.size(); ++i)
            verhaeltnisse.push_back(z.gesamt[i] / plain[i]);
        std::printf("  %-17s  %8.1f ms (%.1f)   ratio %.2f (%.2f), run by run %.2f\n", name, g, gm,
                    g / p, gm / pm, Median(verhaeltnisse));
    }
    std::printf("target: each evaluation within 2x the plain query\n");
    return 0;
}
