// The SQL console's export of 50,000 rows of the view it_erg (5,000
// starters, 10 series each with all 15 shots). Prints the time of the query
// and of the export, five runs.
#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "core/settings/setupdat.h"
#include "core/sqlkonsole/sqlkonsole.h"
#include "platform/dialogs.h"
#include "platform/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvo;

namespace {
double Ms(const QElapsedTimer &uhr) { return double(uhr.nsecsElapsed()) / 1e6; }
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TStderrDialogs dialoge;
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("sport.mdb"));
    QString fehler;
    if (!CreateCompetitionDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    // The database is opened through TDMWK, whose connection the console uses below.
    TDMWK dmwk(dialoge);
    if (!dmwk.DatenbankOeffnen(pfad, false)) {
        std::fprintf(stderr, "%s\n", qPrintable(dmwk.LetzterFehler()));
        return 1;
    }
    QSqlDatabase db = dmwk.Verbindung();
    // 5,000 starters with 10 series each give the 50,000 rows of it_erg.
    const int starter = 5000, serien = 10;
    {
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG')"));
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettk (DP_ID, Bezeichnung, Scheibentyp) VALUES (1, 'LG 40', 'LG')"));
        QString schuesse, werte;
        // Builds the column list and values for 15 shots; i = 3 adds ", R3, T3, W3, F3" and ", 97,
        // 1237, 3000, 1".
        for (int i = 1; i <= 15; ++i) {
            schuesse += QStringLiteral(", R%1, T%1, W%1, F%1").arg(i);
            werte += QStringLiteral(", %1, %2, %3, 1").arg(100 - i % 10).arg(1234 + i).arg(i * 1000);
        }
        // One statement serves every series; only :id changes from series to series.
        const QString scheibe = QStringLiteral("INSERT INTO Scheiben (Sch_id, Summe, AE_datum%1) VALUES (:id, 1450, "
                                               "'2024-06-07 10:15:00'%2)")
                                    .arg(schuesse, werte);
        for (int s = 1; s <= starter; ++s) {
            // Surnames contain double quotes, for example Schütze "7", so the export has to write
            // quoted text.
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) "
                                              "VALUES (:s, :n, 'Eva', '101001')"),
                           {{":s", s}, {":n", QStringLiteral("Schütze \"%1\"").arg(s)}});
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (:s, :s, 1)"),
                           {{":s", s}});
            for (int p = 1; p <= serien; ++p) {
                // id = s * 100 + p stays unique because p never exceeds 10; s = 42, p = 3 gives
                // 4203.
                const int id = s * 100 + p;
                db::Ausfuehren(db, scheibe, {{":id", id}});
                db::Ausfuehren(db, QStringLiteral("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :id)"),
                               {{":e", s}, {":p", p}, {":id", id}});
            }
        }
        t.Commit();
    }
    TSetupdat setupdat;
    // The console gets the open connection through the factory.
    TSqlKonsole konsole([&] { return db; }, setupdat, dialoge);
    for (int lauf = 1; lauf <= 5; ++lauf) {
        QElapsedTimer uhr;
        uhr.start();
        // A failed query or export ends the run with exit code 1.
        if (!konsole.Ausfuehren(QStringLiteral("select * from it_erg")))
            return 1;
        const double msAbfrage = Ms(uhr);
        // Each run writes its own file, from Erg1.txt to Erg5.txt, so the printed size belongs to
        // that run.
        const QString datei = ordner.filePath(QStringLiteral("Erg%1.txt").arg(lauf));
        uhr.restart();
        if (!konsole.Exportieren(datei))
            return 1;
        std::printf("run %d: query of %zu rows in %.0f ms, export (%lld bytes) in %.0f ms\n", lauf,
                    konsole.Ergebnis().Zeilen.size(), msAbfrage, QFileInfo(datei).size(), Ms(uhr));
    }
    return 0;
}
