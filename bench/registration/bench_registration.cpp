// Saves N starters through the registration rules into a fresh competition
// database (every second one without pass) and prints the time per save.
#include "core/database/competitiondb.h"
#include "platform/sql.h"
#include "registration/starter/anmeldung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 here, and the loop then saves nothing.
    const int anzahl = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    QTemporaryDir ordner;
    const QString pfad = ordner.path() + QStringLiteral("/sport.mdb");
    QString fehler;
    if (!orvo::CreateCompetitionDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    {
        const QSqlDatabase db = orvo::VerbindungOeffnen(pfad, QStringLiteral("bench"), &fehler);
        // The club is inserted first so that every starter saved below refers to an existing club
        // number.
        orvo::db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, KurzName) VALUES ('123001', 'SG')"));
        orvo::TStderrDialogs dialoge;
        // The factory fetches the already open "bench" connection without opening it again.
        orvo::TAnmeldung anmeldung([] { return QSqlDatabase::database(QStringLiteral("bench"), false); }, dialoge);
        orvo::TAnmeldeRegeln regeln;
        // No birth dates are set, so the rule is switched off; otherwise saving could fail.
        regeln.GeburtsdatumPflicht = false;
        anmeldung.SetRegeln(regeln);
        QElapsedTimer uhr;
        uhr.start();
        for (int i = 0; i < anzahl; ++i) {
            orvo::TStarterDaten d;
            d.Nachname = QStringLiteral("Name%1").arg(i);
            d.Vereinsnr = QStringLiteral("123001");
            // Even i are saved without a pass. Odd i get "123" followed by i padded to five
            // digits, for example i = 7 gives "12300007".
            d.Passlos = (i % 2 == 0);
            if (!d.Passlos)
                d.Passnr = QStringLiteral("123%1").arg(i, 5, 10, QLatin1Char('0'));
            // The first save that fails ends the run with exit code 1.
            if (!anmeldung.Speichern(d))
                return 1;
        }
        const double ms = static_cast<double>(uhr.nsecsElapsed()) / 1e6;
        std::printf("%d registrations: %.1f ms total, %.3f ms per save\n", anzahl, ms, ms / anzahl);
    }
    // The connection is removed only after the block, once db and anmeldung are gone.
    orvo::VerbindungEntfernen(QStringLiteral("bench"));
    return 0;
}
