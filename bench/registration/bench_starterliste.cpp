// The starter list over 5,000 starters in 60 clubs: the list read as the
// window's activation reads it (weapon entries and rows), a surname prefix
// filter, and the order by club name. Prints the best and the median of the
// runs of each step.
// Run by hand:  build/bench/registration/bench_starterliste [runs]
#include "core/database/competitiondb.h"
#include "platform/sql.h"
#include "registration/starter/starterliste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace orvo;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least one run is made, so the sorted times are never empty; the default is 9 runs.
    const int laeufe = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir ordner;
    const QString pfad = ordner.path() + QStringLiteral("/sport.mdb");
    QString fehler;
    if (!CreateCompetitionDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    {
        const QSqlDatabase db = VerbindungOeffnen(pfad, QStringLiteral("bench"), &fehler);
        {
            db::TTransaktion t(db);
            QSqlQuery verein(db), starter(db);
            verein.prepare(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES (?, ?)"));
            // Club numbers run from 101000 to 101059 with names counted backwards, so sorting by
            // club name gives a different order than sorting by number. Club 101000 is
            // "Schützenverein 59", and as text "Schützenverein 10" comes before "Schützenverein
            // 9".
            for (int v = 0; v < 60; ++v) {
                verein.addBindValue(QStringLiteral("101%1").arg(v, 3, 10, QLatin1Char('0')));
                verein.addBindValue(QStringLiteral("Schützenverein %1").arg(59 - v));
                verein.exec();
            }
            starter.prepare(QStringLiteral("INSERT INTO Starter (Startnr, Passnr, Waffe, Nachname, Vorname, Ort, "
                                           "Vereinsnr, KLasse, Zeit_neu) VALUES (?, ?, 'LG', ?, 'Vorname', 'Ort', ?, "
                                           "'SK', ?)"));
            const QStringList namen{QStringLiteral("Maier"), QStringLiteral("Huber"), QStringLiteral("Müller"),
                                    QStringLiteral("Schmid"), QStringLiteral("Wagner")};
            // Starter s gets pass 10000000 + s, surname namen[s % 5] plus s (s = 7 gives
            // "Müller7") and club s % 60. The time has hour 8 + s / 600 and minute s % 60, so s =
            // 5000 gives 16:20. Every fifth starter is a "Huber", giving 1000 hits for "Hub*".
            for (int s = 1; s <= 5000; ++s) {
                starter.addBindValue(s);
                starter.addBindValue(QStringLiteral("%1").arg(10000000 + s));
                starter.addBindValue(namen[s % namen.size()] + QString::number(s));
                starter.addBindValue(QStringLiteral("101%1").arg(s % 60, 3, 10, QLatin1Char('0')));
                starter.addBindValue(QStringLiteral("2026-12-13T%1:%2:00").arg(8 + s / 600, 2, 10, QLatin1Char('0'))
                                         .arg(s % 60, 2, 10, QLatin1Char('0')));
                starter.exec();
            }
            t.Commit();
        }
        TStderrDialogs dialoge;
        TStarterListe liste([] { return QSqlDatabase::database(QStringLiteral("bench"), false); }, dialoge);
        // Before each run the filter and sort order are reset to their defaults, so every step
        // starts from the same state. The row count printed is that of the last run.
        const auto messen = [&](const char *name, const std::function<void()> &schritt) {
            std::vector<double> zeiten;
            for (int i = 0; i < laeufe; ++i) {
                liste.Filter = {};
                liste.Sortierung = TStarterSortierung::Startnr;
                QElapsedTimer uhr;
                uhr.start();
                schritt();
                zeiten.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
            }
            std::sort(zeiten.begin(), zeiten.end());
            std::printf("  %-36s %7.1f ms (median %.1f)   %d rows\n", name, zeiten.front(), zeiten[zeiten.size() / 2],
                        liste.Modell().rowCount());
        };
        std::printf("5000 starters in 60 clubs, %d runs: best (median)\n", laeufe);
        // Activation is measured as reading the weapon filter entries and then opening the list,
        // in that order.
        messen("activation (weapon entries, rows)", [&] {
            WaffenfilterEintraege(db, 1);
            liste.Oeffnen();
        });
        messen("surname prefix \"Hub*\"", [&] {
            liste.Filter.nachname = QStringLiteral("Hub*");
            liste.Oeffnen();
        });
        // Ordering by club name sorts on the reversed names inserted above.
        messen("order by club name", [&] {
            liste.Sortierung = TStarterSortierung::Vereinsname;
            liste.Oeffnen();
        });
        std::printf("target: well under 100 ms each\n");
    }
    VerbindungEntfernen(QStringLiteral("bench"));
    return 0;
}
