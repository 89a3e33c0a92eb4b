// Page turns in the preview of a 2,000-row list (about 50 pages) at zoom
// 100 and 200, and the start ticket printed until the job is with CUPS.
// Run by hand (the CUPS part needs the test printers of
// scripts/cups-testdrucker.sh):  QT_QPA_PLATFORM=offscreen ./bench_drucken
#include "core/database/competitiondb.h"
#include "platform/sql.h"
#include "core/fenster/reports/druckumgebung.h"
#include "core/reports/defaultdesigns.h"
#include "core/reports/designstore.h"
#include "core/settings/setupdat.h"
#include "platform/dialogs.h"
#include "shared/kirmoconsts.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvo;

namespace {

// Collects times in milliseconds and prints their count, mean, median and maximum. Drucken needs
// at least one time.
struct TZeiten {
    std::vector<double> ms;
    void Dazu(double m) { ms.push_back(m); }
    void Drucken(const char *was) const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        double summe = 0;
        for (double m : s)
            summe += m;
        std::printf("%-44s n=%3zu  Mittel %7.2f ms  Median %7.2f ms  Max %7.2f ms\n", was, s.size(), summe / s.size(),
                    s[s.size() / 2], s.back());
    }
};

// The list design has one query Q, ordered by starter number with club names joined in, a page
// header with a title and page number, and a detail band of five fields over a silver line.
const char *kListe = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="QuickReport" dataset="Q">
 <title>Teilnehmerliste</title>
 <queries><query name="Q"><sql>SELECT s.Startnr, s.Nachname, s.Vorname, v.Name AS Verein, s.Waffe, s.KLasse
FROM Starter s LEFT JOIN Verein v ON v.Vereinsnr = s.Vereinsnr ORDER BY s.Startnr</sql></query></queries>
 <bands>
  <band type="pageheader" name="Kopf" height="30">
   <element kind="label" name="QRLabel1" left="0" top="4" width="400" height="20"><font family="Arial" size="12" bold="true"/><text>Teilnehmerliste</text></element>
   <element kind="system" name="QRSysData1" left="578" top="4" width="140" height="20" system="pagenumber" align="right"><text>Seite </text></element>
  </band>
  <band type="detail" name="Detailband" height="22">
   <element kind="datafield" name="QRDBText1" left="0" top="2" width="50" height="18" dataset="Q" field="Startnr" align="right"/>
   <element kind="expression" name="QRExpr1" left="70" top="2" width="250" height="18"><expression>Q.Nachname + ', ' + Q.Vorname</expression></element>
   <element kind="datafield" name="QRDBText2" left="330" top="2" width="250" height="18" dataset="Q" field="Verein"/>
   <element kind="datafield" name="QRDBText3" left="590" top="2" width="60" height="18" dataset="Q" field="Waffe"/>
   <element kind="datafield" name="QRDBText4" left="660" top="2" width="58" height="18" dataset="Q" field="KLasse"/>
   <element kind="shape" name="QRShape1" left="0" top="20" width="718" height="2" shape="horline" pen-color="Silver"/>
  </band>
 </bands>
</report>
)";

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    // Points ORVO_HOME at the temporary folder for this run.
    qputenv("ORVO_HOME", tmp.path().toLocal8Bit());
    const QString pfad = tmp.path() + QStringLiteral("/sport.mdb");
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
    {
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Tell Obertal')"));
        // 2,000 starters in one club fill the list; one insert runs per row inside the
        // transaction.
        for (int i = 1; i <= 2000; ++i)
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, Waffe, KLasse) "
                                              "VALUES (:n, :name, 'Hans', '101001', 'LP', 'SK')"),
                           {{QStringLiteral(":n"), i}, {QStringLiteral(":name"), QStringLiteral("Schütze%1").arg(i)}});
        // The default designs are loaded only when no 'Bolette' design exists yet; the start
        // ticket print at the end uses it.
        if (!db::Wert(db, QStringLiteral("SELECT qrd_id FROM qrdesigns WHERE typ = 'Bolette'")))
            StandardDesignsEinspielen(db);
        t.Commit();
    }
    // Stores the list design and keeps the id that PrintDesign opens below.
    const int liste = TDesignTabelle(db).Speichern(QByteArray(kListe));

    TSetupdat setup;
    setup.ExportOeffnen = QStringLiteral("0");
    TKirmoConsts konstanten;
    TStderrDialogs dialoge;
    // The factory returns a copy of the open connection.
    TDruckumgebung druck([db] { return db; }, setup, konstanten, dialoge);

    // ---- preview page turns
    QElapsedTimer uhr;
    uhr.start();
    // Building the preview includes the query and the layout of all pages, timed as one step.
    druck.PrintIt().PrintDesign(liste, true, {}, {}, {});
    const double aufbau = uhr.nsecsElapsed() / 1e6;
    TPreviewForm *vorschau = druck.Fenster().LetzteVorschau();
    if (!vorschau) {
        std::fprintf(stderr, "Keine Vorschau\n");
        return 1;
    }
    // Processing events lets the preview window show before the page turns are timed.
    QCoreApplication::processEvents();
    std::printf("Liste mit 2.000 Zeilen: %d Seiten, aufgebaut und gezeigt in %.1f ms\n", vorschau->Model().PageCount(), aufbau);
    // Zoom is stepped up, then down, until it equals the target.
    for (int zoom : {100, 200}) {
        while (vorschau->Model().Zoom() < zoom)
            vorschau->Zoomin->trigger();
        while (vorschau->Model().Zoom() > zoom)
            vorschau->Zoomout->trigger();
        // Going to the first page and painting once keeps the first timed turn from also paying
        // for the initial paint.
        vorschau->FirstPage->trigger();
        vorschau->Ansicht->repaint();
        TZeiten z;
        // PageCount - 1 turns reach the last page from the first.
        for (int i = 1; i < vorschau->Model().PageCount(); ++i) {
            uhr.restart();
            vorschau->NextPage->trigger();
            vorschau->Ansicht->repaint();   // the paint happens here, not later
            z.Dazu(uhr.nsecsElapsed() / 1e6);
        }
        z.Drucken(zoom == 100 ? "Blättern, Zoom 100 % (Ziel weit unter 50 ms)" : "Blättern, Zoom 200 % (Ziel weit unter 50 ms)");
    }
    vorschau->close();

    // ---- start ticket until the job is with CUPS
    QProcess einrichten;
    einrichten.setProcessChannelMode(QProcess::MergedChannels);
    // Sets up the test printers with a script and waits up to three minutes for it.
    einrichten.start(QStringLiteral("bash"), {QStringLiteral(SUITE_SOURCE_DIR "/scripts/cups-testdrucker.sh")});
    einrichten.waitForFinished(180000);
    // Without the printers the run ends with 0 after the preview part, so a missing CUPS setup
    // does not count as failure.
    if (einrichten.exitCode() != 0) {
        std::printf("Startbollette: die CUPS-Testdrucker fehlen (%s)\n", einrichten.readAll().constData());
        return 0;
    }
    // The ticket is sent to the test printer OrvoTest2.
    setup.Kirmofestmodus = true;
    setup.BoletteDrucker = QStringLiteral("OrvoTest2");
    // Sets start number 17 on the ticket's query before printing.
    auto params = [](report::TReportQuery &q, bool &) { q.SetParam(QStringLiteral("STARTNR"), 17); };
    TZeiten z;
    for (int i = 0; i < 20; ++i) {
        uhr.restart();
        // Each of the 20 prints must report Gedruckt; the first that does not ends the run with 1.
        const TDruckErgebnis r = druck.PrintIt().PrintBolette(QStringLiteral("LP"), QStringLiteral("SK"), params, false);
        z.Dazu(uhr.nsecsElapsed() / 1e6);
        if (r != TDruckErgebnis::Gedruckt) {
            std::fprintf(stderr, "Startbollette nicht gedruckt\n");
            return 1;
        }
    }
    z.Drucken("PrintBolette bis CUPS (Ziel unter 300 ms)");
    return 0;
}
