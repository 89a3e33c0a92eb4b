// The rankings that mix rings and teilers, the championship ranking and the
// team ranking on one event of 5,000 starters in 200 clubs with 40,000
// series rows (each with ten shots): the individual ranking computed and
// written, then the automatic teams formed, summed and ranked. Prints the
// best of the runs for each.
// Run by hand:  build/bench/mannschaft/bench_mannschaft [runs]
#include "core/database/competitiondb.h"
#include "platform/dialogs.h"
#include "platform/sql.h"
#include "results/auswertung/disziplinauswerten.h"
#include "results/auswertung/mannschaftwerten.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvo;

namespace {

constexpr int kStarter = 5000;
constexpr int kVereine = 200;
// Series rows per starter: 5000 * 8 gives the 40,000 rows.
constexpr int kZeilen = 8;

// Everything by SQL: clubs, starters, one result each, series rows with
// random shots (rings x 10 from 7,0 to 10,9, teilers up to 2000,00).
void Fuellen(const QSqlDatabase &db)
{
    // All fill steps share one transaction, committed after the last one.
    db::TTransaktion t(db);
    // The steps run in list order and depend on it: Scheiben is filled from Zuordnung, and the
    // Summe update reads R1 to R10. Clubs are numbered "100001" to "100200"; starter i gets club
    // 100000 + 1 + i % 200, so starter 1 is in "100002" and starter 200 in "100001". Ergebnis
    // reuses the start number as Erg_id.
    const QStringList schritte{
        QStringLiteral("INSERT INTO Wettk (DP_ID, Bezeichnung, Scheibentyp, ZehnerSerien, SchussProZwSumme, "
                       "Teilermessung, Waffe) VALUES (1, 'LG 40', 'LG 10er Band', 4, 10, 'RingBlattl', 'LG')"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Verein (Vereinsnr, KurzName) SELECT printf('%06d', 100000 + i), 'Verein ' || i FROM n")
            .arg(kVereine),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Starter (Startnr, Nachname, Vereinsnr, KLasse) "
                       "SELECT i, 'Schütze', printf('%06d', 100000 + 1 + i % %2), 'SK' FROM n")
            .arg(kStarter)
            .arg(kVereine),
        QStringLiteral("INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) SELECT Startnr, Startnr, 1 FROM Starter"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) "
                       "SELECT (i - 1) / %2 + 1, (i - 1) % %2 + 1, i FROM n")
            .arg(kStarter * kZeilen)
            .arg(kZeilen),
        QStringLiteral("INSERT INTO Scheiben (Sch_id, AE_datum, innZ, R1, R2, R3, R4, R5, R6, R7, R8, R9, R10, "
                       "T1, T2, T3, T4, T5, T6, T7, T8, T9, T10) "
                       "SELECT Scheiben_id, '2024-12-10T10:00:00', abs(random()) % 4, "
                       "70 + abs(random()) % 40, 70 + abs(random()) % 40, 70 + abs(random()) % 40, "
                       "70 + abs(random()) % 40, 70 + abs(random()) % 40, 70 + abs(random()) % 40, "
                       "70 + abs(random()) % 40, 70 + abs(random()) % 40, 70 + abs(random()) % 40, "
                       "70 + abs(random()) % 40, "
                       "50 + abs(random()) % 200000, 50 + abs(random()) % 200000, 50 + abs(random()) % 200000, "
                       "50 + abs(random()) % 200000, 50 + abs(random()) % 200000, 50 + abs(random()) % 200000, "
                       "50 + abs(random()) % 200000, 50 + abs(random()) % 200000, 50 + abs(random()) % 200000, "
                       "50 + abs(random()) % 200000 FROM Zuordnung"),
        QStringLiteral("UPDATE Scheiben SET Summe = (R1 / 10 + R2 / 10 + R3 / 10 + R4 / 10 + R5 / 10 + R6 / 10 "
                       "+ R7 / 10 + R8 / 10 + R9 / 10 + R10 / 10)"),
    };
    // In Zuordnung, row i belongs to result (i - 1) / 8 + 1 at position (i - 1) % 8 + 1: i = 9
    // gives result 2, position 1, Scheiben 9. Rings lie in 70 to 109 and Summe adds whole rings by
    // integer division, so 109 counts as 10.
    for (const QString &sql : schritte)
        db::Ausfuehren(db, sql);
    t.Commit();
}

// Creates one ranking definition with its options and returns its generated id.
int Disziplin(const QSqlDatabase &db, const QString &titel, const QString &sortierung, int summeR, int summeB)
{
    const int id = db::Ausfuehren(db,
                                  QStringLiteral("INSERT INTO Wettb_def (Titel, Sortierung, SummeR, SummeB, AlleKl, "
                                                 "mannschaft) VALUES (:t, :s, :r, :b, -1, -1)"),
                                  {{QStringLiteral(":t"), titel},
                                   {QStringLiteral(":s"), sortierung},
                                   {QStringLiteral(":r"), summeR},
                                   {QStringLiteral(":b"), summeB}})
                       .lastInsertId()
                       .toInt();
    // Three option rows share the id; DP_ID 1 ties the ranking to the single shooting type
    // inserted in Fuellen.
    db::Ausfuehren(db,
                   QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In, Wert_ST, Wert_float) "
                                  "VALUES (:id, 'DP_ID', 1, NULL, NULL), (:id, 'MANNmode', 3, 'VEREIN', 2), "
                                  "(:id, 'AdlerBl', 300, NULL, NULL)"),
                   {{QStringLiteral(":id"), id}});
    return id;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least one run; 5 if no argument is given.
    const int laeufe = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir ordner;
    const QString pfad = ordner.path() + QStringLiteral("/sport.mdb");
    QString fehler;
    if (!CreateCompetitionDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    QSqlDatabase db = VerbindungOeffnen(pfad, QStringLiteral("bench"), &fehler);
    if (!db.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    Fuellen(db);
    std::printf("%d starters in %d clubs, %d series rows of ten shots\n", kStarter, kVereine, kStarter * kZeilen);

    struct TFall {
        const char *name;
        TAuswertungsCode code;
        bool teiler;          // team ranking: teiler mode
        int spalte;           // team ranking: tie column; -1 = none
        int id = 0;
    };
    // The first two cases have spalte -1, so only their individual ranking is timed.
    std::vector<TFall> faelle{
        {"RING/BLATTL", TAuswertungsCode::RingBlattl, false, -1},
        {"BLATTL/RING", TAuswertungsCode::BlattlRing, false, -1},
        {"PUNKT + teams", TAuswertungsCode::Punkt, true, 1},
        {"M.RINGE + teams", TAuswertungsCode::MRinge, false, 4},
    };
    // All cases share the sort "x" and sums 2 and 2; only name and code differ.
    for (TFall &f : faelle)
        f.id = Disziplin(db, QString::fromLatin1(f.name), QStringLiteral("x"), 2, 2);

    TStderrDialogs dialoge;
    std::printf("%-18s %12s %12s\n", "ranking", "individual", "teams");
    for (const TFall &f : faelle) {
        std::vector<double> einzeln, teams;
        for (int l = 0; l < laeufe; ++l) {
            QElapsedTimer uhr;
            uhr.start();
            const auto a = DisziplinAuswerten(db, f.id, f.code, {});
            einzeln.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
            // Stops the benchmark if a ranking is not computed or has no rows.
            if (!a.ausgewertet || a.zeilen.empty()) {
                std::fprintf(stderr, "%s: %s\n", f.name, qPrintable(a.meldung));
                return 1;
            }
            if (f.spalte >= 0) {
                uhr.restart();
                // Runs after the individual ranking of the same run, so it works on the rows just
                // written.
                MannschaftWerten(db, f.id, f.teiler, f.spalte, dialoge);
                teams.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
            }
        }
        // Best means fastest; an empty list gives 0.
        const auto bester = [](const std::vector<double> &v) {
            return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
        };
        if (teams.empty())
            std::printf("%-18s %9.1f ms %12s\n", f.name, bester(einzeln), "-");
        else
            std::printf("%-18s %9.1f ms %9.1f ms\n", f.name, bester(einzeln), bester(teams));
    }
    // Counted once after all runs; a missing value counts as 0.
    const auto n = db::Wert(db, QStringLiteral("SELECT count(*) FROM Mannschaft")).value_or(0).toInt();
    std::printf("%d teams ranked (best of %d runs)\n", n, laeufe);
    return 0;
}
