// A result list of 2,000 starters saved as PDF through the result lists'
// output (the design generated for a ring discipline with four tie-break
// columns and prize money). Prints the time of each run, the pages and the
// pages per second. Run by hand:  QT_QPA_PLATFORM=offscreen ./bench_ergebnisliste
#include "core/database/competitiondb.h"
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportxml.h"
#include "platform/sql.h"
#include "results/listen/ranglisten.h"
#include "shared/kirmoconsts.h"
#include "shared/report/reportexpert.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace orvo;

namespace {

constexpr int kStarter = 2000;
constexpr int kLaeufe = 5;

// Builds the list design from the wizard settings; it is called once for the stored design in
// Wettb_Druck_def and once more for the page-count render in main.
QByteArray Design()
{
    TWizardKontext k;
    k.WizardTitle = QStringLiteral("Luftgewehr Auflage");
    k.WizardSortCode = QStringLiteral("ringe");
    k.WizardListType = QStringLiteral("L");
    k.WizardTenths = true;
    k.WizardSeriesCount = 4;
    TReportExpert expert(k);
    expert.SetDisziplin(QStringLiteral("Kreismeisterschaft"));
    expert.Wahl.preisgeld = true;
    expert.Wahl.deckergebnisse = true;
    expert.Wahl.deckAnzahl = 4;
    report::TReport r;
    expert.BuildReport(r);
    return report::ReportToXml(r);
}

void Fuellen(const QSqlDatabase &db)
{
    db::TTransaktion t(db);
    // Club numbers "100001" to "100040": v is padded to five digits, so v = 1 gives "1" + "00001".
    for (int v = 1; v <= 40; ++v)
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, KurzName) VALUES (:n, :name, :kurz)"),
                       {{QStringLiteral(":n"), QStringLiteral("1%1").arg(v, 5, 10, QLatin1Char('0'))},
                        {QStringLiteral(":name"), QStringLiteral("Schützengesellschaft %1").arg(v)},
                        {QStringLiteral(":kurz"), QStringLiteral("SG %1").arg(v)}});
    db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettb_def (ID, Titel, Sortierung) VALUES (1, 'Luftgewehr Auflage', 'ringe')"));
    db::Ausfuehren(db, QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES "
                                      "(1, 1, 1, -1, '50,00'), (1, 2, 3, -1, '25,00'), (1, 4, 10, -1, '10,00'), "
                                      "(1, 11, 2000, -1, '1,00')"));   // the list prints ranks with a prize
    for (int n = 1; n <= kStarter; ++n) {
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES (:n, :nach, :vor, :v)"),
                       {{QStringLiteral(":n"), n},
                        {QStringLiteral(":nach"), QStringLiteral("Nachname%1").arg(n)},
                        {QStringLiteral(":vor"), QStringLiteral("Vorname%1").arg(n)},
                        {QStringLiteral(":v"), QStringLiteral("1%1").arg(n % 40 + 1, 5, 10, QLatin1Char('0'))}});
        // Rings fall by 0.1 per starter, 419.9 for n = 1 down to 220.0 for n = 2000, matching the
        // rank, which equals n.
        const double ringe = 420.0 - n * 0.1;
        // E1 repeats the main result; E2 to E5 and the text of TeilErg are the same for every
        // starter.
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg, Einheit, TeilErg, E1, E2, E3, E4, E5) "
                                          "VALUES (1, :n, :n, :r, 'R', '104,5 105,0 104,8 105,2', :r, 105.2, 104.8, 105.0, 104.5)"),
                       {{QStringLiteral(":n"), n}, {QStringLiteral(":r"), ringe}});
    }
    // The design bytes are stored in Report under WBD_id 1 for discipline 1, the list that
    // ListeDrucken prints below.
    db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettb_Druck_def (WBD_id, WB_id, Titel, Typ, ExpFilename, BisRang, BisErg, Report) "
                                      "VALUES (1, 1, 'Ergebnisliste', 'L', 'bench\\liste.pdf', 0, 0, :r)"),
                   {{QStringLiteral(":r"), Design()}});
    // All rows become visible only here, at the commit.
    t.Commit();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir ordner;
    const QString pfad = ordner.path() + QStringLiteral("/sport.mdb");
    QString fehler;
    if (!CreateCompetitionDatabase(pfad, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    const QSqlDatabase db = VerbindungOeffnen(pfad, QStringLiteral("bench"), &fehler);
    if (!db.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    Fuellen(db);

    TStderrDialogs dialoge;
    TSetupdat setup;
    // Exports go to a folder inside the temporary one and are removed with it.
    setup.Exportverzeichnis = ordner.path() + QStringLiteral("/export/");
    setup.ExportOeffnen = QStringLiteral("0");
    TKirmoConsts konstanten;
    // db is captured by reference, and the lambda hands a copy of the open connection to
    // TRanglisten on each call.
    TRanglisten listen([&db] { return db; }, setup, konstanten,
                       []() -> TFormPrintIt & { std::abort(); },   // PDF needs no printing module
                       dialoge);

    // The pages of the list, laid out once.
    const auto daten = listen.Datensaetze(1, &fehler);
    // A separate engine renders the same data once, outside the timing, only to count the pages.
    report::TReportEngine engine;
    engine.LoadFromField(Design());
    engine.SetDatabase(db);
    for (const auto &d : *daten)
        engine.OfferDataset(d);
    const report::TRenderResult r = engine.Render();
    const int seiten = r.pageCount;
    // Messages or a failed render are printed, but the timed runs still go on.
    if (!r.messages.isEmpty() || !r.ok)
        std::fprintf(stderr, "%s %s\n", qPrintable(r.error), qPrintable(r.messages.join(QLatin1Char('\n'))));

    std::vector<double> ms;
    for (int i = 0; i < kLaeufe; ++i) {
        QElapsedTimer uhr;
        uhr.start();
        // Each run saves the whole list as PDF; the first failure ends the program with 1.
        const bool ok = listen.ListeDrucken(ModusPdf, 1);
        ms.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
        if (!ok) {
            std::fprintf(stderr, "Die Liste wurde nicht gespeichert.\n");
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    // With five runs the median is ms[2], the third of the sorted times.
    const double median = ms[ms.size() / 2];
    std::printf("Ergebnisliste %d Starter als PDF (%d Seiten), %d Läufe\n", kStarter, seiten, kLaeufe);
    // Pages per second divide the page count by the median in seconds, e.g. 80 pages in a 400 ms
    // median give 200 pages/s.
    std::printf("  Median %8.1f ms  Min %8.1f ms  Max %8.1f ms  -> %.1f Seiten/s\n", median, ms.front(), ms.back(),
                seiten / (median / 1000.0));
    return 0;
}
