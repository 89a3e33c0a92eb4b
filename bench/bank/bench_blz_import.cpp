// Imports the central bank's bank-code file into a fresh SQLite database
// (the table as the competition database has it) and prints the time of
// each run. Usage: bench_blz_import [bank-code file]
#include "shared/bank/blz.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Same default bank-code file as the other benchmarks when no argument is given.
    const QString datei = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QDir::cleanPath(QStringLiteral(SUITE_TESTDATA_DIR "/blz/blz_20141208.txt"));
    QTemporaryDir ordner;
    // The default connection, on a fresh SQLite file in the temporary folder.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(ordner.filePath(QStringLiteral("sport.mdb")));
    if (!db.open()) {
        std::fprintf(stderr, "database: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery q(db);
    // The BLZ table and its three indexes are created once; the results of these exec calls are
    // not checked.
    q.exec(QStringLiteral("CREATE TABLE BLZ (BLZ INTEGER, Name TEXT(27) COLLATE NOCASE, "
                          "PLZ TEXT(5) COLLATE NOCASE, Ort TEXT(17) COLLATE NOCASE, "
                          "PZM TEXT(2) COLLATE NOCASE, eb INTEGER, BIC TEXT(11) COLLATE NOCASE)"));
    q.exec(QStringLiteral("CREATE INDEX BLZ_blz ON BLZ (BLZ)"));
    q.exec(QStringLiteral("CREATE INDEX BLZ_PLZ ON BLZ (PLZ)"));
    q.exec(QStringLiteral("CREATE INDEX BLZ_Ort ON BLZ (Ort)"));

    // Five imports into the same table: the first into an empty one, the rest replace the rows of
    // the run before, as the printed label says.
    for (int lauf = 1; lauf <= 5; ++lauf) {
        QElapsedTimer uhr;
        uhr.start();
        int meldungen = 0;
        // The progress callback counts its calls and returns true on each one; meldungen is
        // printed as the number of progress calls.
        const orvo::TBlzImportErgebnis erg = orvo::ImportBlzFile(db, datei, QString(), [&](int) {
            ++meldungen;
            return true;
        });
        // The time covers the whole import, including every callback.
        const double ms = double(uhr.nsecsElapsed()) / 1e6;
        if (!erg.Ok) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(erg.Fehler));
            return 1;
        }
        std::printf("run %d: %d rows imported in %.1f ms (%s table, %d progress calls)\n", lauf, erg.Zeilen, ms,
                    lauf == 1 ? "empty" : "replacing a full", meldungen);
    }
    return 0;
}
