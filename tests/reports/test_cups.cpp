// Printing on real CUPS printers (the test printers of
// scripts/cups-testdrucker.sh): jobs arrive by printer name with the
// starter's text, page ranges hold, and an unknown printer falls back.
#include "cupstest.h"
#include "druckfixture.h"

#include "core/database/dmwk.h"
#include "core/reports/defaultdesigns.h"
#include "registration/kasse/kasse.h"
#include "shared/report/reportelemente.h"
#include "shared/targets/scheibenmasse.h"
#include "platform/report/fenster/reportdrucker.h"
#include "shared/preview/previewmodel.h"

#include <QUuid>

using namespace drucktest;

namespace {

class CupsFixture : public DruckFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cupstest::Einrichten());
        orvo::RegisterReportElements();   // as every program does at start
        DruckFixture::SetUp();
        system = orvo::report::SystemPrinters();
        wahl = std::make_unique<orvo::TDruckerwahl>(
            *system, [this](const QString &t) { dialoge.MessageDlg(t, orvo::MsgType::Information); });
        printIt = std::make_unique<orvo::TFormPrintIt>([this] { return db(); }, setup, *wahl, dialoge, ui);
        // A name no other test prints, so that side-by-side runs keep apart.
        merkmal = QStringLiteral("Tester") + QUuid::createUuid().toString(QUuid::Id128).left(10);
        orvo::db::Ausfuehren(db(), QStringLiteral("UPDATE Starter SET Nachname = :n WHERE Startnr = 2"), {{QStringLiteral(":n"), merkmal}});
        orvo::StandardDesignsEinspielen(db());
        seit = QDateTime::currentDateTime();
    }

    void TearDown() override
    {
        printIt.reset();
        wahl.reset();
        DruckFixture::TearDown();
    }

    std::unique_ptr<orvo::report::TPrinterAccess> system;
    QString merkmal;
    QDateTime seit;
};

} // namespace

TEST_F(CupsFixture, TicketPrintedByNameArrivesWithTheStarter)
{
    ASSERT_TRUE(system->PrinterNames().contains(cupstest::kDrucker2)) << system->PrinterNames().join(',').toStdString();
    setup.Kirmofestmodus = true;
    setup.BoletteDrucker = cupstest::kDrucker2.toLower();
    setup.BoletteSchacht = QStringLiteral("Upper");
    ASSERT_EQ(printIt->PrintBolette(QStringLiteral("LP"), QStringLiteral("SK"), Startnummer(2), false), orvo::TDruckErgebnis::Gedruckt)
        << Fehler().join('|').toStdString();
    const auto job = cupstest::Auftrag(cupstest::kDrucker2, merkmal, seit);
    ASSERT_TRUE(job) << "Der Auftrag ist nicht bei " << cupstest::kDrucker2.toStdString() << " angekommen.";
    EXPECT_TRUE(job->text.contains(merkmal + QStringLiteral(", Hans"))) << job->text.toStdString();
    EXPECT_TRUE(job->text.contains(QStringLiteral("SG Tell Obertal")));
    EXPECT_TRUE(job->info.contains(QStringLiteral("title=Startbollette"))) << job->info.toStdString();
    EXPECT_TRUE(job->info.contains(QStringLiteral("InputSlot=Upper"))) << job->info.toStdString();
    EXPECT_TRUE(Informationen().isEmpty()) << Informationen().join('|').toStdString();
}

TEST_F(CupsFixture, CurrentPageOnlyThenAllAgain)
{
    // A list of one page per starter, from the preview's print buttons.
    TDesignBau bau;
    bau.titel = QStringLiteral("Seitenliste");
    bau.sql = QStringLiteral("SELECT Startnr, Nachname FROM Starter ORDER BY Startnr");
    bau.seitenProZeile = 1;
    const int id = Design(bau);
    ASSERT_EQ(printIt->PrintDesign(id, true, {}, {}, {}), orvo::TDruckErgebnis::Vorschau);
    ASSERT_EQ(ui.vorschauen.size(), 1u);
    orvo::TPreviewModel vorschau;
    vorschau.SetDocument(ui.vorschauen[0].dokument, ui.vorschauen[0].druck);
    ASSERT_EQ(vorschau.PageCount(), 3);
    vorschau.SetPrinter(cupstest::kDrucker2, QString());
    vorschau.GoToPage(2);
    QString fehler;
    ASSERT_TRUE(system->Print(*vorschau.Document(), vorschau.PrintCurrentPage(), &fehler)) << fehler.toStdString();
    const auto eine = cupstest::Auftrag(cupstest::kDrucker2, merkmal, seit);
    ASSERT_TRUE(eine);
    EXPECT_EQ(cupstest::PdfSeiten(eine->pdf), 1);
    EXPECT_FALSE(eine->text.contains(QStringLiteral("Huber")));

    // Now the whole document again: the range of "Drucken" is untouched.
    ASSERT_TRUE(system->Print(*vorschau.Document(), vorschau.PrintAll(), &fehler)) << fehler.toStdString();
    const auto alle = cupstest::Auftrag(cupstest::kDrucker2, merkmal, seit, eine->pdf);
    ASSERT_TRUE(alle);
    EXPECT_EQ(cupstest::PdfSeiten(alle->pdf), 3);
    EXPECT_TRUE(cupstest::PdfText(alle->pdf, 1, 1).contains(QStringLiteral("Huber")));
    EXPECT_TRUE(cupstest::PdfText(alle->pdf, 3, 3).contains(QStringLiteral("O'Brien")));
}

TEST_F(CupsFixture, UnknownPrinterFallsBackToTheDefaultOnce)
{
    ASSERT_EQ(system->DefaultPrinter(), cupstest::kDrucker1)
        << "Der Standarddrucker ist nicht " << cupstest::kDrucker1.toStdString()
        << " (scripts/cups-testdrucker.sh legt ihn nur fest, wenn keiner festgelegt ist).";
    setup.KartenDrucker = QStringLiteral("GibtEsNicht");
    EXPECT_EQ(printIt->PrintGauCard(false, Startnummer(2)), orvo::TDruckErgebnis::Gedruckt) << Fehler().join('|').toStdString();
    EXPECT_EQ(printIt->PrintGauCard(false, Startnummer(2)), orvo::TDruckErgebnis::Gedruckt);
    EXPECT_EQ(Informationen(), QStringList{orvo::TDruckerwahl::NichtEingerichtet(QStringLiteral("GibtEsNicht"), cupstest::kDrucker1)});
    const auto job = cupstest::Auftrag(cupstest::kDrucker1, merkmal, seit);
    ASSERT_TRUE(job) << "Der Auftrag ist nicht beim Standarddrucker angekommen.";
    EXPECT_TRUE(job->text.contains(QStringLiteral("Gaumeisterschaftskarte")));
}

// The labels of the targets sold at the cash desk (its parameters: start
// number and code): one job per label on the default printer, on A6 paper,
// each read by a scanner program back to the starter and the target type.
// The starter has not shot yet.
TEST_F(CupsFixture, TargetLabelsArePrintedAndScannedBackToStarterAndTargets)
{
    using orvo::db::Ausfuehren;
    Ausfuehren(db(), QStringLiteral("INSERT INTO Wettk (DP_ID, Bezeichnung, ScheibenKZ, Scheibentyp) VALUES "
                                    "(1, 'Luftgewehr', 'LG', :lg), (2, 'Luftpistole', 'LP', :lp)"),
               {{QStringLiteral(":lg"), orvo::Scheibenname(orvo::Sch_LG10)}, {QStringLiteral(":lp"), orvo::Scheibenname(orvo::Sch_LP)}});
    orvo::TDMWK dmwk(dialoge);
    ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true)) << dmwk.LetzterFehler().toStdString();
    const std::pair<QString, quint8> etiketten[] = {{QStringLiteral("LG"), orvo::Sch_LG10}, {QStringLiteral("LP"), orvo::Sch_LP}};
    QString voriger;
    for (const auto &[kz, typ] : etiketten) {
        SCOPED_TRACE(kz.toStdString());
        ASSERT_EQ(printIt->PrintTargetBarcode(orvo::TKasse::EtikettParameter(2, kz)), orvo::TDruckErgebnis::Gedruckt)
            << Fehler().join('|').toStdString();
        const auto job = cupstest::Auftrag(cupstest::kDrucker1, merkmal, seit, voriger);
        ASSERT_TRUE(job) << "Der Auftrag ist nicht beim Standarddrucker angekommen.";
        voriger = job->pdf;
        EXPECT_EQ(cupstest::PdfSeiten(job->pdf), 1);
        EXPECT_TRUE(job->info.contains(QStringLiteral("PageSize=A6"))) << job->info.toStdString();

        // The printed page as a picture, read by a scanner program.
        const QString code = cupstest::Scannen(job->pdf, ordner + QStringLiteral("/etikett") + kz);
        ASSERT_EQ(code, QStringLiteral("2") + kz);

        // The scanner entry finds the starter and the target type.
        QString text = code, nachname;
        int startnr = 0;
        quint8 scheibentyp = 255;
        ASSERT_TRUE(dmwk.StartnummerSuchen(text, nachname, startnr));
        EXPECT_EQ(startnr, 2);
        EXPECT_EQ(nachname, merkmal);
        ASSERT_TRUE(dmwk.KennbuchstabenAuswerten(text, scheibentyp));
        EXPECT_EQ(scheibentyp, typ);
    }
}
