// The result lists without a window: what each kind lists, output of the
// ticked lists, export names and failures, the wizard context, and a
// certificate on the CUPS test queue.
#include "listenfixture.h"
#include "platform/paths.h"
#include "platform/report/fenster/reportdrucker.h"
#include "reports/cupstest.h"

#include <QFile>
#include <QFileInfo>

using namespace orvo;
using listentest::ListenFixture;

// Each kind is loaded by setting Listenart and calling ARefreshExecute. The panel caption and the
// entries' titles, sort codes and Bild values are then compared in display order. Every entry must
// come unticked and be red exactly when its title contains "LP".
TEST_F(ListenFixture, EachKindListsItsTypes)
{
    // One row per list kind: the expected caption, plus three parallel lists that are read entry
    // by entry in display order.
    struct Fall {
        int art;
        QString panel;
        QStringList titel;
        QStringList sortierung;
        std::vector<int> bilder;
    };
    const std::vector<Fall> faelle = {
        {ListenartErgebnis, QStringLiteral("Ergebnislisten"),
         {QStringLiteral("KK Blattl (Ergebnis)"), QStringLiteral("LG Auflage (Ergebnis)"), QStringLiteral("LP Meister (Mannschaft)")},
         {QStringLiteral("blattl"), QStringLiteral("ringe"), QStringLiteral("ringe")},
         {8, 8, 5}},
        {ListenartUrkunde, QStringLiteral("Urkunden"),
         {QStringLiteral("LG Auflage (Urkunde)"), QStringLiteral("LP Meister (M-Urkunde)")},
         {QStringLiteral("ringe"), QStringLiteral("ringe")},
         {8, 5}},
        {ListenartSonder, QStringLiteral("Sonderlisten"),
         {QStringLiteral("LG Auflage (Sonder)"), QStringLiteral("LP Meister (M-Sonder)")},
         {QStringLiteral("ringe"), QStringLiteral("ringe")},
         {8, 5}},
    };
    for (const Fall &f : faelle) {
        // The trace labels any failure with the panel caption, so a failing kind can be told apart
        // from the others.
        SCOPED_TRACE(f.panel.toStdString());
        logik->Listenart = f.art;
        // The entries read below are those built by this refresh for the Listenart just set.
        logik->ARefreshExecute();
        EXPECT_EQ(logik->Panel1(), f.panel);
        QStringList titel, sortierung;
        std::vector<int> bilder;
        for (const auto &e : logik->Eintraege()) {
            titel << e.titel;
            sortierung << e.sortierung;
            bilder.push_back(e.Bild());
            EXPECT_FALSE(e.markiert);
            EXPECT_EQ(e.Rot(), e.titel.contains(QLatin1String("LP")));
        }
        EXPECT_EQ(titel, f.titel);
        EXPECT_EQ(sortierung, f.sortierung);
        EXPECT_EQ(bilder, f.bilder);
    }
    // Ticking by discipline.
    logik->Listenart = ListenartErgebnis;
    logik->ARefreshExecute();
    // With the result kind loaded, ticking discipline 1 ticks the second entry ("LG Auflage
    // (Ergebnis)") and leaves the first unticked.
    logik->ListenDerDisziplinMarkieren(1);
    EXPECT_TRUE(logik->Eintraege()[1].markiert);
    EXPECT_FALSE(logik->Eintraege()[0].markiert);
    // AlleMarkieren(true) ticks every entry and AlleMarkieren(false) clears them all again.
    logik->AlleMarkieren(true);
    EXPECT_TRUE(logik->Eintraege()[0].markiert && logik->Eintraege()[2].markiert);
    logik->AlleMarkieren(false);
    EXPECT_FALSE(logik->Eintraege()[1].markiert);
}

// Nothing is ticked and nothing is selected. Each of the four output modes must then produce no
// print job, no preview, no export folder and no dialog text.
TEST_F(ListenFixture, NothingTickedAndNothingSelectedDoesNothing)
{
    logik->ARefreshExecute();
    for (int modus : {ModusDrucken, ModusVorschau, ModusPdf, ModusRtf})
        logik->ListenAusgeben(modus);
    EXPECT_TRUE(drucker->jobs.empty());
    EXPECT_TRUE(ui.vorschauen.empty());
    // Export(QString()) is the export folder itself, and it must not even be created.
    EXPECT_FALSE(QDir(Export(QString())).exists());
    EXPECT_TRUE(dialoge.texts.isEmpty());

    // The selected list is ticked and put out.
    logik->Ausgewaehlt = 1;
    logik->ListenAusgeben(ModusVorschau);
    ASSERT_EQ(ui.vorschauen.size(), 1u);
    EXPECT_TRUE(logik->Eintraege()[1].markiert);
    // The preview lines are joined into one string so that words can be found and their positions
    // compared across lines.
    const QStringList text = ui.vorschauen[0].dokument->TextLines();
    const QString alles = text.join(QLatin1Char('\n'));
    EXPECT_TRUE(alles.contains(QStringLiteral("Kopf L Ergebnis")));
    EXPECT_TRUE(alles.contains(QStringLiteral("LG Auflage")));
    EXPECT_LT(alles.indexOf(QStringLiteral("Huber")), alles.indexOf(QStringLiteral("O'Brien"))) << "in rank order";
    EXPECT_FALSE(alles.contains(QStringLiteral("Maier"))) << "only the discipline's ranking";
    // The preview proposes the list's export name.
    EXPECT_EQ(konstanten.ExportDateiVorgabe, Export(QStringLiteral("Listen/lg.pdf")));
}

// LG-L and LP-M are ticked, and printing gives one job per list in entry order: Huber's list
// first, then Maier's.
TEST_F(ListenFixture, PrintAndPreviewGoThroughThePrintingModule)
{
    Markieren(ListenartErgebnis, {wbd["LG-L"], wbd["LP-M"]});
    logik->ListenAusgeben(ModusDrucken);
    ASSERT_EQ(drucker->jobs.size(), 2u);
    EXPECT_TRUE(drucker->jobs[0].text.join(u' ').contains(QStringLiteral("Huber")));
    EXPECT_TRUE(drucker->jobs[1].text.join(u' ').contains(QStringLiteral("Maier")));
    EXPECT_EQ(drucker->jobs[0].optionen.printerName, QStringLiteral("Buero")) << "the current printer";
    EXPECT_TRUE(ui.vorschauen.empty());

    // A definition deleted since the list was loaded is skipped.
    db::Ausfuehren(db(), QStringLiteral("DELETE FROM Wettb_Druck_def WHERE WBD_id = :id"), {{QStringLiteral(":id"), wbd["LG-L"]}});
    // The ticks from the print run are still set. With LG-L's definition row deleted, the same
    // output in preview mode gives only LP-M's preview.
    logik->ListenAusgeben(ModusVorschau);
    ASSERT_EQ(ui.vorschauen.size(), 1u);
    EXPECT_TRUE(ui.vorschauen[0].dokument->TextLines().join(u' ').contains(QStringLiteral("Maier")));
    // An id without a definition row makes ListeDrucken return false. Neither that call nor the
    // skipped list adds a dialog text.
    EXPECT_FALSE(logik->ListeDrucken(ModusDrucken, 9999));
    EXPECT_TRUE(dialoge.texts.isEmpty());
}

// Two ticked lists in one PDF run and one certificate in a second run give three files. Each path
// comes from its list's stored export name and ends in ".PDF".
TEST_F(ListenFixture, ThreeTickedListsAsPdfGiveThreeFiles)
{
    Markieren(ListenartErgebnis, {wbd["LG-L"], wbd["LP-M"]});
    logik->ListenAusgeben(ModusPdf);
    Markieren(ListenartUrkunde, {wbd["LG-U"]});
    logik->ListenAusgeben(ModusPdf);
    const std::vector<std::pair<QString, QString>> dateien = {
        {Export(QStringLiteral("Listen/lg.PDF")), QStringLiteral("Kopf L Ergebnis")},
        {Export(QStringLiteral("lp/mann.PDF")), QStringLiteral("Kopf M Mannschaft")},
        {Export(QStringLiteral("urkunde.PDF")), QStringLiteral("Kopf U Urkunde")},
    };
    for (const auto &[datei, kopf] : dateien) {
        ASSERT_TRUE(QFileInfo::exists(datei)) << datei.toStdString();
        // cupstest::PdfText reads the text of the written PDF, and each file must hold the header
        // of its own list kind.
        EXPECT_TRUE(cupstest::PdfText(datei).contains(kopf)) << datei.toStdString();
    }
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(u'\n').toStdString();
    EXPECT_TRUE(geoeffnet.isEmpty()) << "\"Exportfile öffnen\" is off";

    // RTF, opened afterwards when the switch is on.
    logik->SetExportOeffnen(true);
    EXPECT_EQ(setup.ExportOeffnen, QStringLiteral("1"));
    Markieren(ListenartSonder, {wbd["LG-D"]});
    logik->ListenAusgeben(ModusRtf);
    EXPECT_TRUE(QFileInfo::exists(Export(QStringLiteral("sonder.RTF"))));
    EXPECT_EQ(geoeffnet, QStringList{Export(QStringLiteral("sonder.RTF"))});
}

// KK-L has no export name, so the PDF run records exactly one kTextKeinExportname text. LG-L,
// which comes next, is still written.
TEST_F(ListenFixture, MissingExportNameIsToldAndTheNextListFollows)
{
    // "KK Blattl" (no export name) comes first, then "LG Auflage".
    Markieren(ListenartErgebnis, {wbd["KK-L"], wbd["LG-L"]});
    logik->ListenAusgeben(ModusPdf);
    EXPECT_EQ(dialoge.texts, QStringList{kTextKeinExportname});
    EXPECT_TRUE(QFileInfo::exists(Export(QStringLiteral("Listen/lg.PDF"))));
    // Print and preview need no export name.
    EXPECT_TRUE(logik->ListeDrucken(ModusDrucken, wbd["KK-L"]));
}

// Two failures are tested: the export folder is blocked by a file, and the target file name is
// taken by a folder. Each must give exactly one error naming the path, and the first must not stop
// the next list.
TEST_F(ListenFixture, FailingExportIsReportedWithTheFileAndTheNextListFollows)
{
    // A file where the export folder of the first list should be.
    QDir().mkpath(Export(QString()));
    // An empty file named "Listen" in the export folder prevents the folder Listen from being
    // created for lg.PDF.
    QFile sperre(Export(QStringLiteral("Listen")));
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    Markieren(ListenartErgebnis, {wbd["LG-L"], wbd["LP-M"]});
    logik->ListenAusgeben(ModusPdf);
    // The one error belongs to LG-L. LP-M's file under lp/ is still written afterwards.
    ASSERT_EQ(Fehler().size(), 1);
    EXPECT_TRUE(Fehler()[0].contains(QStringLiteral("Listen"))) << Fehler()[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(Export(QStringLiteral("lp/mann.PDF"))));

    // A file that cannot be written (a folder of that name) is named too.
    Vergessen();
    // A directory named urkunde.PDF occupies the file name that the certificate's export writes
    // to.
    QDir().mkpath(Export(QStringLiteral("urkunde.PDF")));
    EXPECT_FALSE(logik->ListeDrucken(ModusPdf, wbd["LG-U"]));
    ASSERT_EQ(Fehler().size(), 1);
    EXPECT_TRUE(Fehler()[0].contains(QStringLiteral("urkunde.PDF"))) << Fehler()[0].toStdString();
}

// A stored name is joined to the export folder after trimming blanks, dropping one leading slash
// or backslash and turning backslashes into slashes. A name with a doubled leading backslash keeps
// one slash and is not put under the folder. Drive paths go through NativeStoredPath, and empty or
// blank names give an empty string.
TEST(ListenExportName, StoredNamesBecomePathsOfThisMachine)
{
    const QString ordner = QStringLiteral("/daten/export/");
    struct Fall {
        QString name;
        QString erwartet;
    };
    const std::vector<Fall> faelle = {
        {QStringLiteral("liste.pdf"), QStringLiteral("/daten/export/liste.pdf")},
        {QStringLiteral("\\liste.pdf"), QStringLiteral("/daten/export/liste.pdf")},
        {QStringLiteral("/liste.pdf"), QStringLiteral("/daten/export/liste.pdf")},
        {QStringLiteral("\\Listen\\2026\\lg.pdf"), QStringLiteral("/daten/export/Listen/2026/lg.pdf")},
        {QStringLiteral("  Listen/lg.pdf  "), QStringLiteral("/daten/export/Listen/lg.pdf")},
        {QStringLiteral("\\\\server\\freigabe\\lg.pdf"), QStringLiteral("/server/freigabe/lg.pdf")},
        {QStringLiteral("C:\\Listen\\lg.pdf"), NativeStoredPath(QStringLiteral("C:\\Listen\\lg.pdf"))},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
    };
    // For example, "\Listen\2026\lg.pdf" loses its leading backslash, gets slashes and ends as
    // /daten/export/Listen/2026/lg.pdf.
    for (const Fall &f : faelle)
        EXPECT_EQ(ListenExportName(f.name, ordner), f.erwartet) << f.name.toStdString();
    // Only the tail of the converted drive path is fixed; the part taken from "C:" is left to
    // NativeStoredPath.
    EXPECT_TRUE(NativeStoredPath(QStringLiteral("C:\\Listen\\lg.pdf")).endsWith(QStringLiteral("/Listen/lg.pdf")));
    // An export folder stored with backslashes.
    EXPECT_EQ(ListenExportName(QStringLiteral("a.pdf"), QStringLiteral("/daten\\export\\")), QStringLiteral("/daten/export/a.pdf"));
}

// Two shooting types are inserted. List 2 (LP Meister) gets both as DP_ID, a team size of 3 and a
// final of 8. List 1 (LG Auflage) gets only the second type.
TEST_F(ListenFixture, WizardContextFromTheOptions)
{
    const int dp = orvo::db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettk (Bezeichnung, Teilermessung, ZehnerSerien) "
                                                             "VALUES ('LP 40', 'Ringe mit ZR', 4)"))
                       .lastInsertId()
                       .toInt();
    const int dp2 = orvo::db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettk (Bezeichnung, Teilermessung, ZehnerSerien) "
                                                              "VALUES ('LP 60', 'Ring', 6)"))
                        .lastInsertId()
                        .toInt();
    orvo::db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES "
                                              "(2, 'DP_ID', :dp), (2, 'DP_ID', :dp2), (2, 'MANNSCH', 3), (2, 'Finale', 8), "
                                              "(1, 'DP_ID', :dp2)"),
                         {{QStringLiteral(":dp"), dp}, {QStringLiteral(":dp2"), dp2}});
    // For the team list, tenths and the four series come from "Ringe mit ZR", the first DP_ID of
    // list 2, not from the second DP_ID ("Ring", 6 series).
    const auto team = logik->WizardKontext(wbd["LP-M"]);
    ASSERT_TRUE(team);
    EXPECT_EQ(team->WizardTitle, QStringLiteral("LP Meister"));
    EXPECT_EQ(team->WizardSortCode, QStringLiteral("ringe"));
    EXPECT_TRUE(team->WizardTeamList);
    EXPECT_EQ(team->WizardListType, QStringLiteral("M"));
    EXPECT_EQ(team->WizardTeamSize, 3);
    EXPECT_TRUE(team->WizardFinal);
    EXPECT_TRUE(team->WizardTenths) << "\"zr\" in any letter case, of the first shooting type";
    EXPECT_EQ(team->WizardSeriesCount, 4);

    // The certificate of list 1 has only the "Ring" type, so it gets no tenths, 6 series, no team
    // and no final.
    const auto einzel = logik->WizardKontext(wbd["LG-U"]);
    ASSERT_TRUE(einzel);
    EXPECT_FALSE(einzel->WizardTeamList);
    EXPECT_EQ(einzel->WizardTeamSize, 0);
    EXPECT_FALSE(einzel->WizardFinal);
    EXPECT_FALSE(einzel->WizardTenths);
    EXPECT_EQ(einzel->WizardSeriesCount, 6);
    EXPECT_EQ(einzel->WizardListType, QStringLiteral("U"));
    // An unknown definition id gives an empty result.
    EXPECT_FALSE(logik->WizardKontext(9999));
}

TEST_F(ListenFixture, CertificatePrintedOnTheTestQueueShowsTheWinner)
{
    ASSERT_TRUE(cupstest::Einrichten());
    // The winner's name is made unique with the current milliseconds, and seit limits the search
    // to later jobs, so an older job on the queue cannot match.
    const QString sieger = QStringLiteral("Siegerin%1").arg(QDateTime::currentMSecsSinceEpoch());
    db::Ausfuehren(db(), QStringLiteral("UPDATE Starter SET Nachname = :n WHERE Startnr = 1"), {{QStringLiteral(":n"), sieger}});
    // This test builds its own printer choice from the system printers, set to the CUPS test
    // queue, and its own TFormPrintIt and TRanglisten on top of it, instead of the fixture's logik
    // and drucker.
    auto system = report::SystemPrinters();
    TDruckerwahl cups(*system, [](const QString &) {});
    cups.SetAktuell(cupstest::kDrucker2);
    TFormPrintIt modul([this] { return db(); }, setup, cups, dialoge, ui);
    TRanglisten r([this] { return db(); }, setup, konstanten, [&modul]() -> TFormPrintIt & { return modul; }, dialoge);
    const QDateTime seit = QDateTime::currentDateTime();
    EXPECT_TRUE(r.ListeDrucken(ModusDrucken, wbd["LG-U"]));
    const auto auftrag = cupstest::Auftrag(cupstest::kDrucker2, sieger, seit);
    ASSERT_TRUE(auftrag) << "no job with the winner on " << cupstest::kDrucker2.toStdString();
    EXPECT_TRUE(auftrag->text.contains(QStringLiteral("Kopf U Urkunde")));
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(u'\n').toStdString();
}
