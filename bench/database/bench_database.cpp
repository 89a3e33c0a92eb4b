// Opening and upgrading an event database of realistic size, and looking up
// scanned start numbers. Prints its figures; run by hand:
//   build/bench/database/bench_database [folder]
#include "core/database/competitiondb.h"
#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "platform/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvo;

namespace {

// kStarter starters with 4 results each (kErgebnisse) and 5 series per result (kSerien); kScans is
// the number of look-ups in each scan loop.
constexpr int kStarter = 5000;
constexpr int kErgebnisse = 20000;
constexpr int kSerien = 100000;
constexpr int kScans = 10000;

// Fills the database over its own named connection; the inner block ends before
// VerbindungEntfernen, so no QSqlDatabase or QSqlQuery still holds the connection when it is
// removed.
void Fuellen(const QString &pfad)
{
    const QString name = QStringLiteral("bench_fuellen");
    {
        QString fehler;
        // A failure to open ends the whole program with exit code 1.
        QSqlDatabase db = VerbindungOeffnen(pfad, name, &fehler);
        if (!db.isOpen()) {
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            std::exit(1);
        }
        db::TTransaktion t(db);
        // Club numbers "101001" to "101050": the field is padded to two digits, so v = 7 gives
        // "101007".
        for (int v = 1; v <= 50; ++v)
            db::Ausfuehren(db, "INSERT INTO Verein (Vereinsnr, Name) VALUES (:v, :n)",
                           {{":v", QStringLiteral("1010%1").arg(v, 2, 10, QLatin1Char('0'))},
                            {":n", QStringLiteral("Verein %1").arg(v)}});
        // Two code letters per type: w = 1 gives "AA", w = 6 "BA", w = 20 "DE".
        for (int w = 1; w <= 20; ++w)
            db::Ausfuehren(db, "INSERT INTO Wettk (DP_ID, Bezeichnung, ScheibenKZ, Scheibentyp, ZehnerSerien, "
                               "SchussProZwSumme) VALUES (:id, :b, :kz, 'LG Einzelscheibe', 4, 10)",
                           {{":id", w}, {":b", QStringLiteral("Art %1").arg(w)},
                            {":kz", QString(QChar(u'A' + (w - 1) / 5)) + QChar(u'A' + (w - 1) % 5)}});
        {
            QSqlQuery q(db);
            q.prepare("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, Kontonr, Zeit_neu) "
                      "VALUES (:s, :n, :v, :vn, :k, '2026-05-01T10:00:00')");
            for (int s = 1; s <= kStarter; ++s) {
                q.bindValue(":s", s);
                q.bindValue(":n", QStringLiteral("Nachname%1").arg(s));
                q.bindValue(":v", QStringLiteral("Vorname%1").arg(s));
                // Starters are spread over the clubs: s = 50 gives 50 % 50 + 1 = 1, club "101001".
                q.bindValue(":vn", QStringLiteral("1010%1").arg(s % 50 + 1, 2, 10, QLatin1Char('0')));
                q.bindValue(":k", QString::number(1000000 + s));
                q.exec();
            }
            q.prepare("INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (:e, :s, :d)");
            for (int e = 1; e <= kErgebnisse; ++e) {
                q.bindValue(":e", e);
                // Start numbers cycle 1 to 5000 and DP_Id counts 1 to 4, so each starter has one
                // result per type, e.g. e = 5001 is starter 1, type 2.
                q.bindValue(":s", (e - 1) % kStarter + 1);
                q.bindValue(":d", (e - 1) / kStarter + 1);
                q.exec();
            }
            // All values but the id are fixed, so in the loop below only :id is bound.
            q.prepare("INSERT INTO Scheiben (Sch_id, Summe, AE_datum, R1, R2, R3, R4, R5, R6, R7, R8, R9, R10, "
                      "T1, T2, T3, T4, T5, T6, T7, T8, T9, T10) VALUES (:id, 95, '2026-05-01T11:00:00', "
                      "100, 99, 98, 97, 96, 95, 94, 93, 92, 91, 120, 230, 340, 450, 560, 670, 780, 890, 900, 1000)");
            QSqlQuery z(db);
            z.prepare("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (:e, :p, :s)");
            for (int s = 1; s <= kSerien; ++s) {
                q.bindValue(":id", s);
                q.exec();
                // Five series per result: s = 6 goes to result 2, position 1; 100,000 series fill
                // all 20,000 results.
                z.bindValue(":e", (s - 1) / 5 + 1);
                z.bindValue(":p", (s - 1) % 5 + 1);
                z.bindValue(":s", s);
                z.exec();
            }
        }
        // The data is committed before the schema is changed back.
        t.Commit();

        // Make it an older file: the upgrade has all its work to do.
        QSqlQuery q(db);
        // Each statement runs on its own and its result is not checked, so one that fails does not
        // stop the ones after it; the sqlite_master edit narrows Kontonr to TEXT(8), and
        // user_version is set to 0.
        for (const char *sql : {"DROP TABLE Starter_option", "DROP TABLE ScheibenAusg", "DROP TABLE BLZ",
                                "DROP TABLE tblMitglieder", "ALTER TABLE Starter DROP COLUMN BIC",
                                "ALTER TABLE Starter DROP COLUMN IBAN", "ALTER TABLE Wettb_def DROP COLUMN selekt",
                                "PRAGMA writable_schema = ON",
                                "UPDATE sqlite_master SET sql = replace(sql, 'Kontonr TEXT(10)', 'Kontonr TEXT(8)') "
                                "WHERE name = 'Starter'",
                                "PRAGMA writable_schema = OFF", "PRAGMA user_version = 0"})
            q.exec(QString::fromLatin1(sql));
    }
    VerbindungEntfernen(name);
}

double Ms(const QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    // With a folder argument, the file is kept there after the run; without one, it goes into the
    // temporary folder, removed at exit.
    const QString ordner = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString pfad = QDir(ordner).filePath(QStringLiteral("bench_sport.mdb"));
    // A file left in the given folder by an earlier run is removed, so the database is created
    // anew.
    QFile::remove(pfad);

    QString fehler;
    QElapsedTimer t;
    t.start();
    if (!CreateCompetitionDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    std::printf("create delivered database:        %8.1f ms\n", Ms(t));
    t.restart();
    Fuellen(pfad);
    std::printf("fill %d starters, %d results, %d series: %8.1f ms (file %lld KB)\n", kStarter, kErgebnisse,
                kSerien, Ms(t), QFileInfo(pfad).size() / 1024);

    TStderrDialogs dialoge;
    TDMWK dmwk(dialoge);
    TDam1 dam1(dmwk);
    TDMReport report(dmwk);
    t.restart();
    // The first open performs the upgrade of the file Fuellen aged; the number of entries in
    // LetzteAktualisierung is printed as the step count.
    if (!dmwk.DatenbankOeffnen(pfad, false)) {
        std::fprintf(stderr, "%s\n", qPrintable(dmwk.LetzterFehler()));
        return 1;
    }
    std::printf("open with upgrade (%lld steps):    %8.1f ms\n", static_cast<long long>(dmwk.LetzteAktualisierung().size()),
                Ms(t));
    // Closed and opened again, so the second time measures an open with nothing left to upgrade.
    dmwk.DatenbankSchliessen();
    t.restart();
    if (!dmwk.DatenbankOeffnen(pfad, false))
        return 1;
    std::printf("open, already up to date:          %8.1f ms\n", Ms(t));

    auto *zufall = QRandomGenerator::global();
    int gefunden = 0;
    t.restart();
    for (int i = 0; i < kScans; ++i) {
        // bounded excludes its upper end, so numbers run from 1 to 5999; those above 5000 have no
        // starter, about a sixth of the look-ups.
        QString text = QStringLiteral("%1AB").arg(zufall->bounded(1, kStarter + 1000));
        QString name;
        int nr = 0;
        if (dmwk.StartnummerSuchen(text, name, nr))
            ++gefunden;
    }
    const double scanMs = Ms(t);
    std::printf("%d start-number look-ups:         %8.1f ms (%.1f us each, %d found)\n", kScans, scanMs,
                scanMs * 1000.0 / kScans, gefunden);

    t.restart();
    for (int i = 0; i < kScans; ++i) {
        // Here every number lies in 1 to 5000 and so has a starter; KennbuchstabenAuswerten runs
        // only when the number was found, and KombinationPruefen only when both calls return true.
        QString text = QStringLiteral("%1AAAB").arg(zufall->bounded(1, kStarter + 1));
        QString name;
        int nr = 0;
        quint8 typ = 0;
        int proSerie = 0;
        int gesamt = 0;
        if (dmwk.StartnummerSuchen(text, name, nr) && dmwk.KennbuchstabenAuswerten(text, typ))
            dmwk.KombinationPruefen(proSerie, gesamt);
    }
    const double vollMs = Ms(t);
    std::printf("%d full scans (number, codes, check): %5.1f ms (%.1f us each)\n", kScans, vollMs,
                vollMs * 1000.0 / kScans);
    return 0;
}
