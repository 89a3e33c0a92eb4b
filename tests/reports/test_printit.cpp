// The printing module: which design each operation finds, what it tells
// the user, where it prints, and that a caller's methods live exactly as
// long as the operation that received them.
#include "druckfixture.h"

#include "core/reports/printspecs.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace drucktest;
using orvo::TDruckErgebnis;

namespace {

// Joins the text lines of a rendered document or print job with newlines, so one contains() check
// searches the whole output.
QString Alles(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

QString VorschauText(const TTestVorschau &ui)
{
    // Takes the most recent preview; with no preview it returns an empty string, so a contains()
    // check fails instead of reading back() of an empty vector.
    return ui.vorschauen.empty() ? QString() : Alles(ui.vorschauen.back().dokument->TextLines());
}

} // namespace

// ---------------------------------------------------------------- look-ups

// Operations that look their design up through an event option: 0 and 2
// linked designs give the operation's message and no output, 1 prints it.
struct OptionFall {
    // Value stored in Veranstaltung.Option for the design link; the delete, the design titles and
    // the trace all use it.
    const char *option;
    // Runs the operation under test on the module; every case is expected to end in a preview when
    // exactly one design is linked.
    std::function<TDruckErgebnis(orvo::TFormPrintIt &)> operation;
    QString fehlt;        // the message without exactly one design; empty: silent
};

// The parameter is the number of designs linked to each option: 0, 1 or 2, one run per value.
class OptionLookup : public DruckFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OptionLookup, ZeroOneAndTwoDesigns)
{
    // One row per option-based operation; ERGPROT stays silent without a design, while
    // PrintByOption names the missing option in its message.
    const std::vector<OptionFall> faelle = {
        {"VKARTE", [](auto &p) { return p.PrintClubCard(true, Startnummer(2)); }, orvo::TFormPrintIt::KeineVereinskarte()},
        {"GKARTE", [](auto &p) { return p.PrintGauCard(true, Startnummer(2)); }, orvo::TFormPrintIt::KeineGaukarte()},
        {"ALTERSLIST", [](auto &p) { return p.PrintAgeList(true); }, orvo::TFormPrintIt::KeineAltersliste()},
        {"VBETEILIG", [](auto &p) { return p.PrintClubParticipation(true); }, orvo::TFormPrintIt::KeineVereinsbeteiligung()},
        {"GBETEILIG", [](auto &p) { return p.PrintGauParticipation(true); }, orvo::TFormPrintIt::KeineGaubeteiligung()},
        {"ERGPROT", [](auto &p) { return p.PrintResultProtocol(0, QString()); }, QString()},
        {"PANERGHFT", [](auto &p) { return p.PrintByOption(0, QStringLiteral("PANERGHFT"), QString()); },
         QStringLiteral("Keine Vorlage \"PANERGHFT\"!")},
    };
    const int verknuepft = GetParam();
    for (const OptionFall &f : faelle) {
        SCOPED_TRACE(f.option);
        // Removes any earlier link for the option, so exactly verknuepft designs are linked when
        // the operation runs.
        orvo::db::Ausfuehren(db(), QStringLiteral("DELETE FROM Veranstaltung WHERE Option = :o"),
                             {{QStringLiteral(":o"), QString::fromLatin1(f.option)}});
        TDesignBau bau;
        bau.sql = QStringLiteral("SELECT Startnr, Nachname FROM Starter ORDER BY Startnr");
        for (int i = 0; i < verknuepft; ++i) {
            // Numbered titles keep the designs of the 2-case apart, e.g. "VKARTE 0" and "VKARTE
            // 1".
            bau.titel = QStringLiteral("%1 %2").arg(QString::fromLatin1(f.option)).arg(i);
            // Each pass stores a new design and links the option to it, so with 2 the option
            // points at two different designs.
            Option(QString::fromLatin1(f.option), Design(bau));
        }
        // Called before each operation so that the single-preview assertion and the message checks
        // below can hold for every case in the loop.
        Vergessen();
        const TDruckErgebnis r = f.operation(*printIt);
        // With exactly one linked design the result is a preview, with no message, showing "Maier"
        // from the design's query over all starters.
        if (verknuepft == 1) {
            EXPECT_EQ(r, TDruckErgebnis::Vorschau);
            ASSERT_EQ(ui.vorschauen.size(), 1u);
            EXPECT_TRUE(Informationen().isEmpty()) << Informationen().join('|').toStdString();
            EXPECT_TRUE(VorschauText(ui).contains(QStringLiteral("Maier")));
        } else {
            // Two linked designs count as no design: the same result, no preview, and the same
            // message (or none) as with zero.
            EXPECT_EQ(r, TDruckErgebnis::KeinDesign);
            EXPECT_TRUE(ui.vorschauen.empty());
            if (f.fehlt.isEmpty())
                EXPECT_TRUE(Informationen().isEmpty());
            else
                EXPECT_EQ(Informationen(), QStringList{f.fehlt});
        }
    }
}

// Instantiates the suite three times, once per linked-design count.
INSTANTIATE_TEST_SUITE_P(Verknuepfungen, OptionLookup, ::testing::Values(0, 1, 2));

TEST_F(DruckFixture, TheOptionNameIsBoundNotJoinedIntoTheSql)
{
    TDesignBau bau;
    Option(QStringLiteral("ALTERSLIST"), Design(bau));
    // A quoted value that, if spliced into the lookup SQL, would turn its WHERE into a match for
    // every option, including the ALTERSLIST link above.
    const QString boese = QStringLiteral("X' OR '1'='1");
    // Bound as a parameter, the value matches no option name, so nothing is found and the message
    // repeats the name unchanged.
    EXPECT_EQ(printIt->PrintByOption(0, boese, QString()), TDruckErgebnis::KeinDesign);
    EXPECT_EQ(Informationen(), QStringList{orvo::TFormPrintIt::KeineVorlage(boese)});
    EXPECT_TRUE(ui.vorschauen.empty());
}

TEST_F(DruckFixture, OptionPointingAtADeletedDesignFindsNothingNewer)
{
    TDesignBau bau;
    bau.titel = QStringLiteral("Alte Karte");
    const int alt = Design(bau);
    Option(QStringLiteral("VKARTE"), alt);
    // Deletes the design row while the VKARTE option still holds its id.
    orvo::TDesignTabelle(db()).Loeschen(alt);
    bau.titel = QStringLiteral("Neue Liste");
    const int neu = Design(bau);
    // The new design has a higher id, so a lookup that fell back to another stored design would
    // find it; the card must still report no design.
    EXPECT_GT(neu, alt);
    EXPECT_EQ(printIt->PrintClubCard(true, Startnummer(1)), TDruckErgebnis::KeinDesign);
    EXPECT_EQ(Informationen(), QStringList{orvo::TFormPrintIt::KeineVereinskarte()});
}

TEST_F(DruckFixture, NormalTicketTakesTheFirstOfThreeAndNoneIsSilent)
{
    // Before any ticket design exists the result is KeinDesign with no message and no preview.
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("LG"), QStringLiteral("DK"), Startnummer(1), true), TDruckErgebnis::KeinDesign);
    EXPECT_TRUE(Informationen().isEmpty());
    EXPECT_TRUE(ui.vorschauen.empty());

    TDesignBau bau;
    for (const char *t : {"Bollette A", "Bollette B", "Bollette C"}) {
        bau.titel = QString::fromLatin1(t);
        // Each design prints a text naming its letter: "Bollette B" gives right(1) = "B" and the
        // expression 'Vorlage B'.
        bau.ausdruck = QStringLiteral("'Vorlage ") + QString::fromLatin1(t).right(1) + u'\'';
        Design(bau, QStringLiteral("Bolette"));
    }
    // Of the three Bolette designs only the first stored, "Bollette A", prints; B never appears.
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("LG"), QStringLiteral("DK"), Startnummer(1), true), TDruckErgebnis::Vorschau);
    const QString text = VorschauText(ui);
    EXPECT_TRUE(text.contains(QStringLiteral("Vorlage A"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Huber")));
    EXPECT_FALSE(text.contains(QStringLiteral("Vorlage B")));
}

TEST_F(DruckFixture, FestivalTicketByWeaponAndClass)
{
    // Festival mode switches the ticket lookup to the bouletten table, keyed by weapon and class.
    setup.Kirmofestmodus = true;
    setup.BoletteDrucker = QStringLiteral("etiketten");
    setup.BoletteSchacht = QStringLiteral("Upper");
    TDesignBau bau;
    bau.titel = QStringLiteral("Bollette LG");
    bau.ausdruck = QStringLiteral("'Gewehr'");
    const int lg = Design(bau, QStringLiteral("Bolette"));
    bau.titel = QStringLiteral("Bollette LP");
    bau.ausdruck = QStringLiteral("'Pistole'");
    const int lp = Design(bau, QStringLiteral("Bolette"));
    // Maps LG/DK to the rifle design and LP/SK to the pistol design, each with a price.
    orvo::db::Ausfuehren(db(), QStringLiteral("INSERT INTO bouletten (waffe, klasse, Qrd_id1, Preis) VALUES "
                                              "('LG', 'DK', :lg, 5), ('LP', 'SK', :lp, 6)"),
                         {{QStringLiteral(":lg"), lg}, {QStringLiteral(":lp"), lp}});

    // No row for the weapon and class.
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("LG"), QStringLiteral("SK"), Startnummer(1), false), TDruckErgebnis::KeinDesign);
    // A weapon/class pair without a row gives KeineBoulette and sends no job, even though rows for
    // both weapons exist.
    EXPECT_EQ(Informationen(), QStringList{orvo::TFormPrintIt::KeineBoulette()});
    EXPECT_TRUE(drucker->jobs.empty());

    // The row of the weapon and class, on the ticket printer by name and bin.
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("lp"), QStringLiteral("sk"), Startnummer(2), false), TDruckErgebnis::Gedruckt);
    ASSERT_EQ(drucker->jobs.size(), 1u);
    // The configured "etiketten" comes out spelled "Etiketten": the name is matched without regard
    // to case and the printer's own spelling is used; the bin passes unchanged.
    EXPECT_EQ(drucker->jobs[0].optionen.printerName, QStringLiteral("Etiketten"));
    EXPECT_EQ(drucker->jobs[0].optionen.paperBin, QStringLiteral("Upper"));
    EXPECT_TRUE(Alles(drucker->jobs[0].text).contains(QStringLiteral("Pistole")));
    EXPECT_TRUE(Alles(drucker->jobs[0].text).contains(QStringLiteral("Maier")));
}

TEST_F(DruckFixture, BarcodeSheetNeedsExactlyOneDesign)
{
    TDesignBau bau;
    // Without a design the sheet is not printed, and unlike the ticket this case adds a
    // KeinBarcode message (two are expected below).
    EXPECT_EQ(printIt->PrintTargetBarcode(Startnummer(1)), TDruckErgebnis::KeinDesign);
    bau.titel = QStringLiteral("Barcode 1");
    Design(bau, QStringLiteral("Scheibenbarcode"));
    // One design prints straight to the printer without a preview: Gedruckt and one job.
    EXPECT_EQ(printIt->PrintTargetBarcode(Startnummer(1)), TDruckErgebnis::Gedruckt);
    bau.titel = QStringLiteral("Barcode 2");
    Design(bau, QStringLiteral("Scheibenbarcode"));
    // A second design makes the choice ambiguous: KeinDesign again, so the job count stays 1.
    EXPECT_EQ(printIt->PrintTargetBarcode(Startnummer(1)), TDruckErgebnis::KeinDesign);
    EXPECT_EQ(Informationen(), (QStringList{orvo::TFormPrintIt::KeinBarcode(), orvo::TFormPrintIt::KeinBarcode()}));
    EXPECT_EQ(drucker->jobs.size(), 1u);
    EXPECT_TRUE(ui.vorschauen.empty());
}

TEST_F(DruckFixture, PrintDesignByIdAndAMissingOne)
{
    TDesignBau bau;
    const int id = Design(bau);
    // An id 10 above the only stored one names no design; the message carries that id.
    EXPECT_EQ(printIt->PrintDesign(id + 10, true, {}, {}, {}), TDruckErgebnis::KeinDesign);
    EXPECT_EQ(Informationen(), QStringList{orvo::TFormPrintIt::KeinReport(id + 10)});
    // Start number 3 selects O'Brien, whose apostrophe the rendered text keeps.
    EXPECT_EQ(printIt->PrintDesign(id, true, {}, {}, Startnummer(3)), TDruckErgebnis::Vorschau);
    EXPECT_TRUE(VorschauText(ui).contains(QStringLiteral("O'Brien")));
    EXPECT_GT(ui.fortschritte, 0);   // the preview hears of the layout's progress
    EXPECT_EQ(ui.abgebrochen, 0);
}

// ---------------------------------------------------------------- events

TEST_F(DruckFixture, NoEventOutlivesItsOperationAlsoWhenItThrows)
{
    TDesignBau bau;
    // Two designs from the same build: one printed by id, the other linked to ALTERSLIST for the
    // age list below.
    const int id = Design(bau);
    Option(QStringLiteral("ALTERSLIST"), Design(bau));

    // Each counter records calls to one caller method: load, open, and the STARTNR parameter
    // question.
    int geladen = 0, geoeffnet = 0, gefragt = 0;
    // Each method handed to PrintDesign runs exactly once during this one operation.
    EXPECT_EQ(printIt->PrintDesign(
                  id, true, [&](orvo::report::TReportEngine &) { ++geladen; },
                  [&](orvo::report::TReportQuery &) { ++geoeffnet; }, Startnummer(2, &gefragt)),
              TDruckErgebnis::Vorschau);
    EXPECT_EQ(geladen, 1);
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(gefragt, 1);

    // A parameter method that throws: the exception reaches the caller.
    int geworfen = 0;
    // The parameter method throws while preparing a print, not a preview, and no job reaches the
    // printer.
    EXPECT_THROW(printIt->PrintDesign(id, false, {}, {},
                                      [&](orvo::report::TReportQuery &, bool &) {
                                          ++geworfen;
                                          throw std::runtime_error("Auswahl fehlgeschlagen");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(geworfen, 1);
    EXPECT_TRUE(drucker->jobs.empty());

    // The following list runs without any of them.
    Vergessen();
    // The age list is given no caller methods; the counters staying where they were shows no
    // method from the earlier operations was kept or called.
    EXPECT_EQ(printIt->PrintAgeList(true), TDruckErgebnis::Vorschau);
    EXPECT_EQ(geladen, 1);
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(geworfen, 1);
    ASSERT_EQ(ui.vorschauen.size(), 1u);
    EXPECT_FALSE(VorschauText(ui).contains(QStringLiteral("Maier")));   // STARTNR stayed unset
}

TEST_F(DruckFixture, DoCancelPrintsAndShowsNothing)
{
    TDesignBau bau;
    const int id = Design(bau);
    // Sets the cancel flag from the parameter method, the point where a caller can ask for input.
    auto abbrechen = [](orvo::report::TReportQuery &, bool &cancel) { cancel = true; };
    // Both printing and previewing end as Abgebrochen, with no job, no preview and no message of
    // either kind.
    EXPECT_EQ(printIt->PrintDesign(id, false, {}, {}, abbrechen), TDruckErgebnis::Abgebrochen);
    EXPECT_EQ(printIt->PrintDesign(id, true, {}, {}, abbrechen), TDruckErgebnis::Abgebrochen);
    EXPECT_TRUE(drucker->jobs.empty());
    EXPECT_TRUE(ui.vorschauen.empty());
    EXPECT_TRUE(Fehler().isEmpty());
    EXPECT_TRUE(Informationen().isEmpty());
}

TEST_F(DruckFixture, MedalCountsAnswerTheirExactNames)
{
    TDesignBau bau;
    // No query: the expression reads only the counters the module answers.
    bau.sql.clear();
    // The silver counter is written ANZSilber here; the all-capitals spelling further down is not
    // answered.
    bau.ausdruck = QStringLiteral("ANZGOLD + '/' + ANZSilber + '/' + ANZBRONZE");
    const int id = Design(bau);
    // Counters never set print as 0, giving "0/0/0".
    EXPECT_EQ(printIt->PrintDesign(id, true, {}, {}, {}), TDruckErgebnis::Vorschau);
    EXPECT_TRUE(VorschauText(ui).contains(QStringLiteral("0/0/0"))) << VorschauText(ui).toStdString();
    // Values set on the module before the call appear in the next render as "3/2/1".
    printIt->AnzGold = 3;
    printIt->AnzSilber = 2;
    printIt->AnzBronze = 1;
    EXPECT_EQ(printIt->PrintDesign(id, true, {}, {}, {}), TDruckErgebnis::Vorschau);
    EXPECT_TRUE(VorschauText(ui).contains(QStringLiteral("3/2/1")));

    bau.ausdruck = QStringLiteral("ANZSILBER");   // not the name the module answers
    const int falsch = Design(bau);
    Vergessen();
    // An unanswered name does not stop the render: still a preview, with a hint kept in
    // LetzteHinweise and one information naming the element QRExpr1.
    EXPECT_EQ(printIt->PrintDesign(falsch, true, {}, {}, {}), TDruckErgebnis::Vorschau);
    EXPECT_FALSE(printIt->LetzteHinweise().isEmpty());
    ASSERT_EQ(Informationen().size(), 1);
    EXPECT_TRUE(Informationen()[0].contains(QStringLiteral("QRExpr1"))) << Informationen()[0].toStdString();
}

// ---------------------------------------------------------------- printers

TEST_F(DruckFixture, CardsPreferTheDesignsSavedPrinterElseTheCardPrinter)
{
    // The upper-case "KASSE" is expected below as "Kasse", so the configured card printer is
    // matched without regard to case.
    setup.KartenDrucker = QStringLiteral("KASSE");
    setup.KartenSchacht = QStringLiteral("Lower");
    TDesignBau bau;
    // This card design saves no printer, so it goes to the card printer and card bin.
    Option(QStringLiteral("VKARTE"), Design(bau));
    bau.titel = QStringLiteral("Gaukarte");
    // The gau card's design saves its own printer and bin, which take precedence over the card
    // settings.
    bau.drucker = QStringLiteral("Etiketten");
    bau.schacht = QStringLiteral("Manual");
    Option(QStringLiteral("GKARTE"), Design(bau));

    EXPECT_EQ(printIt->PrintClubCard(false, Startnummer(1)), TDruckErgebnis::Gedruckt);
    EXPECT_EQ(printIt->PrintGauCard(false, Startnummer(1)), TDruckErgebnis::Gedruckt);
    ASSERT_EQ(drucker->jobs.size(), 2u);
    EXPECT_EQ(drucker->jobs[0].optionen.printerName, QStringLiteral("Kasse"));
    EXPECT_EQ(drucker->jobs[0].optionen.paperBin, QStringLiteral("Lower"));
    EXPECT_EQ(drucker->jobs[1].optionen.printerName, QStringLiteral("Etiketten"));
    EXPECT_EQ(drucker->jobs[1].optionen.paperBin, QStringLiteral("Manual"));
}

TEST_F(DruckFixture, NormalTicketDoesNotDependOnWhatPrintedBefore)
{
    setup.KartenDrucker = QStringLiteral("Kasse");
    setup.KartenSchacht = QStringLiteral("Lower");
    TDesignBau bau;
    // The club card's design names "Etiketten"; the ticket design built next has no printer.
    bau.drucker = QStringLiteral("Etiketten");
    Option(QStringLiteral("VKARTE"), Design(bau));
    bau.drucker.clear();
    bau.titel = QStringLiteral("Bollette");
    Design(bau, QStringLiteral("Bolette"));

    // With no printer of its own the ticket goes to "Buero", the same default the fallback test
    // below uses.
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("LG"), QStringLiteral("DK"), Startnummer(1), false), TDruckErgebnis::Gedruckt);
    EXPECT_EQ(printIt->PrintClubCard(false, Startnummer(1)), TDruckErgebnis::Gedruckt);
    // The third job matches the first in printer and bin, so the card printed between them does
    // not change where tickets go.
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("LG"), QStringLiteral("DK"), Startnummer(1), false), TDruckErgebnis::Gedruckt);
    ASSERT_EQ(drucker->jobs.size(), 3u);
    EXPECT_EQ(drucker->jobs[0].optionen.printerName, QStringLiteral("Buero"));
    EXPECT_EQ(drucker->jobs[1].optionen.printerName, QStringLiteral("Etiketten"));
    EXPECT_EQ(drucker->jobs[2].optionen.printerName, drucker->jobs[0].optionen.printerName);
    EXPECT_EQ(drucker->jobs[2].optionen.paperBin, drucker->jobs[0].optionen.paperBin);

    // The program's current printer, once the user chose one, serves it.
    wahl->SetAktuell(QStringLiteral("kasse"));
    // The user's choice "kasse" is matched to the printer spelled "Kasse".
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("LG"), QStringLiteral("DK"), Startnummer(1), false), TDruckErgebnis::Gedruckt);
    EXPECT_EQ(drucker->jobs.back().optionen.printerName, QStringLiteral("Kasse"));
}

TEST_F(DruckFixture, UnknownConfiguredPrinterFallsBackToTheDefaultToldOncePerRun)
{
    // "Weg" is not an installed printer, so each card falls back to the default "Buero".
    setup.KartenDrucker = QStringLiteral("Weg");
    TDesignBau bau;
    Option(QStringLiteral("VKARTE"), Design(bau));
    EXPECT_EQ(printIt->PrintClubCard(false, Startnummer(1)), TDruckErgebnis::Gedruckt);
    EXPECT_EQ(printIt->PrintClubCard(false, Startnummer(2)), TDruckErgebnis::Gedruckt);
    ASSERT_EQ(drucker->jobs.size(), 2u);
    EXPECT_EQ(drucker->jobs[0].optionen.printerName, QStringLiteral("Buero"));
    EXPECT_EQ(drucker->jobs[1].optionen.printerName, QStringLiteral("Buero"));
    // Two cards were printed, but the NichtEingerichtet message appears only once.
    EXPECT_EQ(Informationen(), QStringList{orvo::TDruckerwahl::NichtEingerichtet(QStringLiteral("Weg"), QStringLiteral("Buero"))});

    // Without any printer nothing is printed, and the user is told.
    drucker->namen.clear();
    drucker->standard.clear();
    // The result is Fehler with a NichtGedruckt error built from "Testliste" and the KeinDrucker
    // text; the job count stays 2.
    EXPECT_EQ(printIt->PrintClubCard(false, Startnummer(1)), TDruckErgebnis::Fehler);
    EXPECT_EQ(Fehler(), QStringList{orvo::TFormPrintIt::NichtGedruckt(QStringLiteral("Testliste"), orvo::TDruckerwahl::KeinDrucker())});
    EXPECT_EQ(drucker->jobs.size(), 2u);
}

// ---------------------------------------------------------------- designs that write

TEST_F(DruckFixture, ADesignQueryThatWouldWriteIsRefusedByName)
{
    const char *schreibend[] = {
        "DELETE FROM Starter",
        "UPDATE Starter SET Nachname = 'x'",
        "WITH x AS (SELECT 1) DELETE FROM Starter",
        "SELECT 1; DELETE FROM Starter",
        "INSERT INTO Verein (Vereinsnr) VALUES ('999')",
        "PRAGMA foreign_keys = OFF",
        "DROP TABLE Starter",
        "ATTACH DATABASE ':memory:' AS x",
    };
    for (const char *sql : schreibend) {
        SCOPED_TRACE(sql);
        TDesignBau bau;
        bau.sql = QString::fromLatin1(sql);
        bau.felder = {QStringLiteral("Startnr")};
        const int id = Design(bau);
        // Called before each statement so that Fehler() holds exactly one error per statement.
        Vergessen();
        EXPECT_EQ(printIt->PrintDesign(id, false, {}, {}, {}), TDruckErgebnis::Fehler);
        ASSERT_EQ(Fehler().size(), 1);
        // The error names the query as "Abfrage Q", and no job is sent.
        EXPECT_TRUE(Fehler()[0].contains(QStringLiteral("Abfrage Q"))) << Fehler()[0].toStdString();
        EXPECT_TRUE(drucker->jobs.empty());
    }
    EXPECT_EQ(Anzahl(QStringLiteral("Starter")), 3);
    EXPECT_EQ(Anzahl(QStringLiteral("Verein")), 1);
    EXPECT_EQ(orvo::db::Wert(db(), QStringLiteral("PRAGMA foreign_keys"))->toInt(), 1);

    // Reading queries of every form still run.
    for (const char *sql : {"select Startnr from Starter", "  -- Kommentar\nWITH s AS (SELECT Startnr FROM Starter) SELECT * FROM s",
                            "/* Liste */ SELECT Startnr FROM Starter"}) {
        SCOPED_TRACE(sql);
        TDesignBau bau;
        bau.sql = QString::fromLatin1(sql);
        bau.felder = {QStringLiteral("Startnr")};
        Vergessen();
        EXPECT_EQ(printIt->PrintDesign(Design(bau), true, {}, {}, {}), TDruckErgebnis::Vorschau);
        EXPECT_TRUE(Fehler().isEmpty()) << Fehler().join('|').toStdString();
    }
}

// ---------------------------------------------------------------- files

TEST_F(DruckFixture, ByOptionAndProtocolWriteTheFileAsNamed)
{
    TDesignBau bau;
    bau.sql = QStringLiteral("SELECT Startnr, Nachname FROM Starter ORDER BY Startnr");
    Option(QStringLiteral("PANEINLAD"), Design(bau));
    Option(QStringLiteral("ERGPROT"), Design(bau));
    // Target paths in the fixture's folder; the protocol name has no extension.
    const QString text = ordner + QStringLiteral("/adressen.csv");
    const QString rtf = ordner + QStringLiteral("/protokoll");
    // With 3 the option's design is written to the named file, which then holds the starters'
    // names.
    EXPECT_EQ(printIt->PrintByOption(3, QStringLiteral("PANEINLAD"), text), TDruckErgebnis::Geschrieben);
    // With 2 the protocol goes to the named file, whose first bytes are the RTF header.
    EXPECT_EQ(printIt->PrintResultProtocol(2, rtf), TDruckErgebnis::Geschrieben);
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray inhalt = t.readAll();
    EXPECT_TRUE(inhalt.contains("Huber"));
    EXPECT_TRUE(inhalt.contains("O'Brien"));
    QFile r(rtf);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_TRUE(r.readAll().startsWith("{\\rtf1"));
    // The name is used as given: no ".RTF" file appears beside it.
    EXPECT_FALSE(QFileInfo::exists(rtf + QStringLiteral(".RTF")));
}

// ---------------------------------------------------------------- "Startkarten drucken"

TEST(Printspecs, CardBoxesFollowTheStarterAndTicketAndPreviewCarryOver)
{
    orvo::TPrintspecsAuswahl a;
    // A fresh selection has the ticket ticked.
    EXPECT_TRUE(a.BoletteChecked());
    // A non-blank club number shows and ticks the club card; a gau number of blanks only hides the
    // gau card and leaves it unticked.
    a.SetupPrintChoices(QStringLiteral("101001"), QStringLiteral("  "));
    EXPECT_TRUE(a.vereinskarteSichtbar);
    EXPECT_TRUE(a.ClubCardChecked());
    EXPECT_FALSE(a.gaukarteSichtbar);
    EXPECT_FALSE(a.GauCardChecked());

    // The user unticks the ticket and asks for the preview; the next
    // starter has no championship at all.
    a.bolette = false;
    a.vorschau = true;
    // Empty numbers hide and untick both cards, while the ticket stays unticked and the preview
    // stays on.
    a.SetupPrintChoices(QString(), QString());
    EXPECT_FALSE(a.vereinskarteSichtbar);
    EXPECT_FALSE(a.gaukarteSichtbar);
    EXPECT_FALSE(a.ClubCardChecked());
    EXPECT_FALSE(a.GauCardChecked());
    EXPECT_FALSE(a.BoletteChecked());
    EXPECT_TRUE(a.vorschau);

    // Surrounding blanks still count as a number, so both cards come back ticked.
    a.SetupPrintChoices(QStringLiteral(" 101 "), QStringLiteral("102"));
    EXPECT_TRUE(a.ClubCardChecked());
    EXPECT_TRUE(a.GauCardChecked());
}
