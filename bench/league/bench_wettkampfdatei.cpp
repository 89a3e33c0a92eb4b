// Saves and loads a full match (2 teams x 10 shooters x 60 shots) and prints
// the times; each should stay well under 100 ms.
#include "league/wettkampfdatei.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvo::liga;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TWettkampf w;
    w.Schussanzahl = 60;
    w.Mannschaftstaerke = 6;
    w.OMannschafts = 4;
    w.Anzeigeformat = kZehntelFormat;
    // Both teams get the same data in every place up to kMaxTeilnehmer.
    for (TyMannschaft *m : {&w.Heim, &w.Gast}) {
        m->Name = QStringLiteral("Mannschaft");
        for (int p = 1; p <= kMaxTeilnehmer; ++p) {
            TYTeilnehmer &t = m->Platz(p);
            t.Name = QStringLiteral("Schütze %1").arg(p);
            t.Passnr = QStringLiteral("1234567%1").arg(p % 10);
            t.Bemerk = QStringLiteral("Bemerkung");
            for (int n = 1; n <= 60; ++n) {
                // Rings cycle from 9.0 to 9.9 with n % 10: n = 5 gives 9.5, n = 10 gives 9.0; the
                // angle n * 6 % 360 gives 0 at n = 60.
                t.Schuesse[n].Ring = 9.0f + float(n % 10) / 10.0f;
                t.Schuesse[n].Teiler = 100.0f + float(n) * 7.3f;
                t.Schuesse[n].Winkel = float(n * 6 % 360);
                t.Schuesse[n].Flags = 1;
            }
            // Called only after all 60 shots of the shooter are set.
            SerienBerechnen(t, 60, 10);
        }
    }
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("voll.RW"));
    const int runden = 10;
    QElapsedTimer uhr;
    qint64 speichernErst = 0, speichern = 0, laden = 0;
    for (int i = 0; i < runden; ++i) {
        uhr.start();
        // The third argument is true only in round 0, whose time goes to speichernErst apart from
        // the later saves over the existing file.
        const QString fehler = SaveCompetition(pfad, w, i == 0);
        const qint64 ms = uhr.nsecsElapsed();
        if (!fehler.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(fehler));
            return 1;
        }
        (i == 0 ? speichernErst : speichern) += ms;
        uhr.start();
        // Each round loads the file it has just saved.
        const auto r = LoadCompetition(pfad, kZehntelFormat);
        laden += uhr.nsecsElapsed();
        if (!r.Wettkampf) {
            std::fprintf(stderr, "%s\n", qPrintable(r.Fehler));
            return 1;
        }
    }
    std::printf("full match (2 x 10 shooters x 60 shots), %d rounds\n", runden);
    std::printf("save into a new file:      %7.1f ms\n", double(speichernErst) / 1e6);
    // The first save is left out of this mean, so with 10 rounds the sum is divided by 9.
    std::printf("save over the file (mean): %7.1f ms\n", double(speichern) / 1e6 / (runden - 1));
    std::printf("load (mean):               %7.1f ms\n", double(laden) / 1e6 / runden);
    return 0;
}
