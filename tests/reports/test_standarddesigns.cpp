// The default designs delivered with the program: how they come into a
// database, and what each prints over a small competition.
#include "druckfixture.h"

#include "core/database/dmwk.h"
#include "core/reports/defaultdesigns.h"
#include "registration/kasse/kasse.h"
#include "shared/report/reportelemente.h"
#include "shared/targets/scheibenmasse.h"
#include "platform/report/reportengine.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>

using namespace drucktest;

namespace {

// Builds a golden file's path in the test data folder, e.g. "Startbollette" gives
// REPORTS_TEST_DATA "/Startbollette.golden.txt".
QString GoldenPfad(const QString &name)
{
    return QStringLiteral(REPORTS_TEST_DATA "/") + name + QStringLiteral(".golden.txt");
}

// A small competition: two clubs, three starters, results of two shooting
// types, two disciplines with rankings and prizes.
class StandardFixture : public DruckFixture {
protected:
    // Registers the report elements before the base fixture prepares the database and the module.
    void SetUp() override
    {
        orvo::RegisterReportElements();   // as every program does at start
        DruckFixture::SetUp();
        using orvo::db::Ausfuehren;
        auto sql = [&](const char *s) { Ausfuehren(db(), QString::fromUtf8(s)); };
        // Sets the event title the designs print.
        sql("UPDATE Veranstaltung SET Wert_str = 'Preisschießen Obertal 2026' WHERE Option = 'TITEL'");
        // Adds a second club and the gau club, whose names the cards print.
        sql("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101002', 'SV Hubertus Au'), ('101000', 'Schützengau Obertal')");
        // Starter 1 gets the club championship number 101001, which the club card prints as "SG
        // Tell Obertal (101001)".
        sql("UPDATE Starter SET VerMsVnr = '101001', Kl_Geb_Verein = 'DK', Passnr = '10100123' WHERE Startnr = 1");
        // Starter 2 moves to the new club and gets the gau number 101000, which the gau card uses.
        sql("UPDATE Starter SET Vereinsnr = '101002', GauMsVnr = '101000', Passnr = '10100245' WHERE Startnr = 2");
        sql("INSERT INTO Wettk (DP_ID, Bezeichnung, ScheibenKZ, ZehnerSerien) VALUES "
            "(1, 'Luftgewehr 30 Schuss', 'A', 3), (2, 'Luftpistole 40 Schuss', 'B', 4)");
        // Results: two for starter 2, one per discipline, and one for starter 1.
        sql("INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (1, 2, 1), (2, 2, 2), (3, 1, 1)");
        sql("INSERT INTO Scheiben (Sch_id, Summe) VALUES (1, 95.3), (2, 97.0), (3, 88.5), (4, 91.2), (5, 100.4)");
        // Assigns targets to results: starter 2 gets targets 1 to 4 over its two results, the four
        // series the shot-picture test counts; starter 1 gets target 5.
        sql("INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (1, 1, 1), (1, 2, 2), (2, 1, 3), (2, 2, 4), (3, 1, 5)");
        // Three ranking lists; list 3 is marked selekt = 1 just below.
        sql("INSERT INTO Wettb_def (ID, Titel, Sortierung) VALUES (1, 'Luftgewehr Damen', 'ringe'), "
            "(2, 'Luftpistole Herren', 'ringe'), (3, 'Gesperrt', 'ringe')");
        sql("UPDATE Wettb_def SET selekt = 1 WHERE ID = 3");
        // Ranks: starter 1 is first in lists 1 and 3, and starters 2 and 3 are first and second in
        // list 2.
        sql("INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (1, 1, 1), (2, 2, 1), (2, 3, 2), (3, 1, 1)");
        // Prize rows per list and rank range, with amounts in German notation; the one row with
        // geldpreis 0 holds the text Pokal.
        sql("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES "
            "(1, 1, 3, -1, '25,00'), (2, 1, 1, -1, '1.000,00'), (2, 2, 2, -1, '12,50'), (2, 3, 5, 0, 'Pokal'), "
            "(3, 1, 1, -1, '99,00')");
        orvo::StandardDesignsEinspielen(db());
    }

    QByteArray DesignBytes(const QString &titel)
    {
        // Looks the design up by its title, Bez.
        const auto id = orvo::db::Wert(db(), QStringLiteral("SELECT qrd_id FROM qrdesigns WHERE Bez = :b"), {{QStringLiteral(":b"), titel}});
        EXPECT_TRUE(id) << titel.toStdString();
        // A missing title records a failure and yields empty bytes, so the later LoadFromBytes
        // check fails as well.
        return id ? orvo::TDesignTabelle(db()).Design(id->toInt())->qrd : QByteArray();
    }

    // Renders a design with a fixed clock; the text export's lines.
    QStringList Text(const QString &titel, const QVariant &startnr)
    {
        // Renders straight through the engine, without the print module, on the fixture's
        // database.
        orvo::report::TReportEngine e;
        EXPECT_TRUE(e.LoadFromBytes(DesignBytes(titel))) << e.LastError().toStdString();
        e.SetDatabase(db());
        // A fixed date and time keeps every printed date identical to the golden files.
        e.SetNow(QDateTime(QDate(2026, 6, 13), QTime(10, 30)));
        // Renders even when the query finds no rows, so such a design still produces output to
        // compare.
        e.SetPrintIfEmpty(true);
        // An invalid QVariant leaves STARTNR unset, as the prize list and registration designs are
        // called.
        if (startnr.isValid())
            e.SetParameter(QStringLiteral("STARTNR"), startnr);
        const auto r = e.Render();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        // Any engine message, not only a failed render, fails the test.
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
        return e.Document().TextLines();
    }
};

// ORVO_GOLDEN_NEU=1 writes the files anew (look at the difference before
// committing them).
void MitGoldenVergleichen(const QStringList &lines, const QString &name)
{
    // Joined with a trailing newline, the form in which golden files are both written and
    // compared.
    const QString text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QFile f(GoldenPfad(name));
    // With the variable set, the output is written in place of the comparison.
    if (qEnvironmentVariableIsSet("ORVO_GOLDEN_NEU")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << GoldenPfad(name).toStdString();
        f.write(text.toUtf8());
        return;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        // A missing golden file fails the test and prints the output so it can be checked and
        // saved.
        ADD_FAILURE() << "Vergleichsdatei fehlt: " << GoldenPfad(name).toStdString() << "\nAusgabe:\n" << text.toStdString();
        return;
    }
    const QString golden = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text, golden) << "Ausgabe von " << name.toStdString() << ":\n" << text.toStdString();
}

} // namespace

TEST_F(StandardFixture, DefaultDesignsAreStoredAndLinked)
{
    // Each design becomes "title|group|type", sorted so the comparison does not depend on the
    // table's order.
    const auto designs = orvo::TDesignTabelle(db()).Liste();
    QStringList titel;
    for (const auto &d : designs)
        titel << d.bez + u'|' + d.gruppe + u'|' + d.typ;
    titel.sort();
    EXPECT_EQ(titel, (QStringList{QStringLiteral("Adressen Einladungen|Adressexport|PANEINLAD"),
                                  QStringLiteral("Adressen Erg.-Hefte|Adressexport|PANERGHFT"),
                                  QStringLiteral("Gaumeisterkarte|Vorbereitung|Karte"),
                                  QStringLiteral("Preisgelder|Auszahlung|Ergebnis"),
                                  QStringLiteral("Scheibenbarcode||Scheibenbarcode"),
                                  QStringLiteral("Schussbilder|Schussbilder|Schussbild"),
                                  QStringLiteral("Startbollette|Anmeldung|Bolette"),
                                  QStringLiteral("Starterergebnisse|Ergebnisabfrage|Ergebnis"),
                                  QStringLiteral("Starterliste|Anmeldung|Starter"),
                                  QStringLiteral("Tagesstatistik|Anmeldung|TSTAT"),
                                  QStringLiteral("Vereinsmeisterkarte|Vorbereitung|Karte")}));
    // Every delivered design must carry a non-blank description.
    for (const auto &d : designs)
        EXPECT_FALSE(d.beschreibung.trimmed().isEmpty()) << d.bez.toStdString();

    // Every delivered weapon with every delivered class prints the ticket.
    const long long paare = orvo::db::Wert(db(), QStringLiteral("SELECT count(*) FROM DISZIP d, Klasse k"))->toLongLong();
    EXPECT_GT(paare, 0);
    // bouletten holds one row per pair, and the next check requires each row's design to be of
    // type Bolette.
    EXPECT_EQ(Anzahl(QStringLiteral("bouletten")), paare);
    EXPECT_EQ(orvo::db::Wert(db(), QStringLiteral("SELECT count(*) FROM bouletten b JOIN qrdesigns q ON q.qrd_id = b.Qrd_id1 "
                                                  "WHERE q.typ = 'Bolette'"))->toLongLong(),
              paare);
    // Each card option points at exactly one design of type Karte.
    for (const char *option : {"VKARTE", "GKARTE"}) {
        EXPECT_EQ(orvo::db::Wert(db(), QStringLiteral("SELECT count(*) FROM Veranstaltung a JOIN qrdesigns b ON b.qrd_id = a.Wert_int "
                                                      "WHERE a.Option = :o AND b.typ = 'Karte'"),
                                 {{QStringLiteral(":o"), QString::fromLatin1(option)}})->toInt(),
                  1)
            << option;
    }
    // The starter list's address exports by their options.
    for (const char *option : {"PANERGHFT", "PANEINLAD"}) {
        // Each address-export option points at exactly one design whose type equals the option's
        // own name.
        EXPECT_EQ(orvo::db::Wert(db(), QStringLiteral("SELECT count(*) FROM Veranstaltung a JOIN qrdesigns b ON b.qrd_id = a.Wert_int "
                                                      "WHERE a.Option = :o AND b.typ = :o"),
                                 {{QStringLiteral(":o"), QString::fromLatin1(option)}})->toInt(),
                  1)
            << option;
    }
    // Every delivered file is one row.
    EXPECT_EQ(orvo::StandardDesignDateien().size(), static_cast<qsizetype>(designs.size()));
}

TEST_F(StandardFixture, EachDefaultDesignPrintsAsItsGoldenFile)
{
    // Start number 2 for the ticket and gau card, 1 for the club card: the starters given those
    // championship numbers in SetUp.
    MitGoldenVergleichen(Text(QStringLiteral("Startbollette"), 2), QStringLiteral("Startbollette"));
    MitGoldenVergleichen(Text(QStringLiteral("Vereinsmeisterkarte"), 1), QStringLiteral("Vereinsmeisterkarte"));
    MitGoldenVergleichen(Text(QStringLiteral("Gaumeisterkarte"), 2), QStringLiteral("Gaumeisterkarte"));
    MitGoldenVergleichen(Text(QStringLiteral("Starterergebnisse"), 2), QStringLiteral("Ergebnisse_2"));
    // Start number 0 is compared with its own golden file, Ergebnisse_alle.
    MitGoldenVergleichen(Text(QStringLiteral("Starterergebnisse"), 0), QStringLiteral("Ergebnisse_alle"));
    // The prize list is rendered with no start number.
    MitGoldenVergleichen(Text(QStringLiteral("Preisgelder"), QVariant()), QStringLiteral("Preisgelder"));
}

// An amount written with a decimal point ("12.5", as a statement of the SQL
// console may store it) is no valid amount: the prize list shows no figure
// for it and leaves it out of the sums, as the payout refuses it, instead of
// reading the point as a thousands separator (125,00).
TEST_F(StandardFixture, PrizeListShowsNoFigureForAnAmountWithADecimalPoint)
{
    // Changes O'Brien's prize: starter 3 is rank 2 in list 2, which is the rangvon 2 row of id 2.
    orvo::db::Ausfuehren(db(), QStringLiteral("UPDATE preise SET betrag = '12.5' WHERE id = 2 AND rangvon = 2"));
    const QStringList zeilen = Text(QStringLiteral("Preisgelder"), QVariant());
    const QString text = zeilen.join(u'\n');
    // Reading the point as a thousands separator would give 125,00, and the discipline sum would
    // become 1.000,00 + 125,00 = 1.125,00.
    EXPECT_FALSE(text.contains(QStringLiteral("125,00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1.125,00"))) << text.toStdString();
    bool obrien = false, summe = false, gesamt = false;
    for (const QString &z : zeilen) {
        if (z.contains(QStringLiteral("O'Brien"))) {
            obrien = true;
            // O'Brien's line ends with the club, with no figure after it.
            EXPECT_TRUE(z.trimmed().endsWith(QStringLiteral("SG Tell Obertal"))) << z.toStdString();
        }
        // The discipline sum stays at 1.000,00, the rank-1 prize alone.
        if (z.contains(QStringLiteral("Summe Disziplin:")) && z.contains(QStringLiteral("1.000,00")))
            summe = true;
        if (z.contains(QStringLiteral("Gesamt:")))
            gesamt = z.trimmed().endsWith(QStringLiteral("1.025,00"));
    }
    EXPECT_TRUE(obrien) << "the winner stays listed";
    EXPECT_TRUE(summe) << text.toStdString();
    EXPECT_TRUE(gesamt) << text.toStdString();
}

// The designs of the starter list as designed (the list replaces the
// starter list's query and fills "FILTERMEMO" when it prints them).
TEST_F(StandardFixture, TheRegistrationDesignsPrintAsTheirGoldenFiles)
{
    using orvo::db::Ausfuehren;
    // Starter 2 gets an address, Erg_Heft -1 and LG/SK; every other starter gets a second address
    // and LP/SK.
    Ausfuehren(db(), QStringLiteral("UPDATE Starter SET Strasse = 'Am Anger 3', Postleitzahl = '83000', Ort = 'Au', Erg_Heft = -1, "
                                    "Waffe = 'LG', KLasse = 'SK' WHERE Startnr = 2"));
    Ausfuehren(db(), QStringLiteral("UPDATE Starter SET Strasse = 'Lindenweg 1', Postleitzahl = '82000', Ort = 'Berg', "
                                    "Waffe = 'LP', KLasse = 'SK' WHERE Startnr <> 2"));
    // Every ticket price becomes 6.5.
    Ausfuehren(db(), QStringLiteral("UPDATE bouletten SET Preis = 6.5"));
    MitGoldenVergleichen(Text(QStringLiteral("Starterliste"), QVariant()), QStringLiteral("Starterliste"));
    MitGoldenVergleichen(Text(QStringLiteral("Tagesstatistik"), QVariant()), QStringLiteral("Tagesstatistik"));
    MitGoldenVergleichen(Text(QStringLiteral("Adressen Erg.-Hefte"), QVariant()), QStringLiteral("AdressenErgHefte"));
    MitGoldenVergleichen(Text(QStringLiteral("Adressen Einladungen"), QVariant()), QStringLiteral("AdressenEinladungen"));
}

TEST_F(StandardFixture, TheModulePrintsTheDefaultTicketAndCards)
{
    // Without festival mode the preview uses the delivered ticket design; the LP/SK pair is
    // printable because every pair was linked on delivery.
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("LP"), QStringLiteral("SK"), Startnummer(2), true), orvo::TDruckErgebnis::Vorschau);
    // From here the ticket is looked up in bouletten and printed.
    setup.Kirmofestmodus = true;
    EXPECT_EQ(printIt->PrintBolette(QStringLiteral("LP"), QStringLiteral("SK"), Startnummer(2), false), orvo::TDruckErgebnis::Gedruckt);
    EXPECT_EQ(printIt->PrintClubCard(false, Startnummer(1)), orvo::TDruckErgebnis::Gedruckt);
    EXPECT_EQ(printIt->PrintGauCard(false, Startnummer(2)), orvo::TDruckErgebnis::Gedruckt);
    // The preview is not a job, so three jobs remain: ticket, club card and gau card, in call
    // order.
    ASSERT_EQ(ui.vorschauen.size(), 1u);
    ASSERT_EQ(drucker->jobs.size(), 3u);
    EXPECT_TRUE(ui.vorschauen[0].dokument->TextLines().join('\n').contains(QStringLiteral("Maier, Hans")));
    EXPECT_TRUE(drucker->jobs[0].text.join('\n').contains(QStringLiteral("Maier, Hans")));
    // The club card for starter 1 prints the club with number 101001; the gau card for starter 2
    // prints the gau club 101000.
    EXPECT_TRUE(drucker->jobs[1].text.join('\n').contains(QStringLiteral("SG Tell Obertal (101001)")));
    EXPECT_TRUE(drucker->jobs[2].text.join('\n').contains(QStringLiteral("Schützengau Obertal (101000)")));
    EXPECT_TRUE(Fehler().isEmpty()) << Fehler().join('|').toStdString();
    EXPECT_TRUE(Informationen().isEmpty()) << Informationen().join('|').toStdString();
}

namespace {

// The codes a scanner reads from an image (zbarimg), one per line.
QStringList Gescannt(const QImage &bild, const QString &datei)
{
    // Without zbarimg on the search path the test fails and gets no codes.
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (programm.isEmpty()) {
        ADD_FAILURE() << "zbarimg fehlt (Debian-Paket zbar-tools)";
        return {};
    }
    // The scanner reads the image from a file, so it is saved first.
    bild.save(datei);
    QProcess p;
    // -q and --raw make zbarimg print only the decoded data, one code per line.
    p.start(programm, {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("--nodbus"), datei});
    // Waits at most 30 seconds for the scanner.
    p.waitForFinished(30000);
    QStringList codes = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorted so that several codes compare in a fixed order.
    codes.sort();
    return codes;
}

} // namespace

// The label of one target sold at the cash desk, before the starter has
// shot: the desk hands the start number and the code sold (both as text);
// one label page names both, and its barcode reads back to the starter and
// the code.
TEST_F(StandardFixture, TargetLabelCarriesTheStartNumberAndTheCodeSold)
{
    using orvo::db::Ausfuehren;
    // Gives discipline 2 the target code LP and removes all results, so the starter has not shot
    // yet.
    Ausfuehren(db(), QStringLiteral("UPDATE Wettk SET ScheibenKZ = 'LP' WHERE DP_ID = 2"));
    Ausfuehren(db(), QStringLiteral("DELETE FROM Ergebnis"));

    // EtikettParameter builds the operation's parameters from start number 2 and the code "LP".
    ASSERT_EQ(printIt->PrintTargetBarcode(orvo::TKasse::EtikettParameter(2, QStringLiteral("LP"))),
              orvo::TDruckErgebnis::Gedruckt)
        << Fehler().join('|').toStdString();
    ASSERT_EQ(drucker->jobs.size(), 1u);
    // One target sold gives one page.
    EXPECT_EQ(drucker->jobs[0].seiten, 1);
    const QString text = drucker->jobs[0].text.join(u'\n');
    for (const char *teil : {"Startnr.", "Maier, Hans", "Luftpistole 40 Schuss", "Scheibe", "LP"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(teil))) << teil << "\n" << text.toStdString();
    EXPECT_TRUE(Fehler().isEmpty() && Informationen().isEmpty()) << dialoge.texts.join('|').toStdString();

    orvo::report::TReportEngine e;
    ASSERT_TRUE(e.LoadFromBytes(DesignBytes(QStringLiteral("Scheibenbarcode"))));
    e.SetDatabase(db());
    // Both values are set as text, the form the cash desk hands over.
    e.SetParameter(QStringLiteral("STARTNR"), QStringLiteral("2"));
    e.SetParameter(QStringLiteral("SCHEIBENKZ"), QStringLiteral("LP"));
    const auto r = e.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
    ASSERT_EQ(e.Document().PageCount(), 1);
    // A label (A6 across), not a sheet.
    EXPECT_EQ(e.Document().page.PageWidthMm(), 148);
    EXPECT_EQ(e.Document().page.PageHeightMm(), 105);
    // The first page is rasterised at 300 dpi and scanned.
    const QStringList codes = Gescannt(e.Document().PageImage(0, 300), ordner + QStringLiteral("/barcodes.png"));
    // The barcode holds the start number followed by the code: 2 and "LP" give "2LP".
    ASSERT_EQ(codes, QStringList{QStringLiteral("2LP")});
    orvo::TDMWK dmwk(dialoge);
    // Opens the same database file through TDMWK to look the scanned code up.
    ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true)) << dmwk.LetzterFehler().toStdString();
    QString code = codes.front();
    QString nachname;
    int startnr = 0;
    // StartnummerSuchen takes "2LP" and yields start number 2 and surname Maier, rewriting code in
    // place to "LP".
    EXPECT_TRUE(dmwk.StartnummerSuchen(code, nachname, startnr));
    EXPECT_EQ(startnr, 2);
    EXPECT_EQ(nachname, QStringLiteral("Maier"));
    EXPECT_EQ(code, QStringLiteral("LP"));
}

// A database made by an earlier version holds the label design as that
// version delivered it: its next open gives it the mended one under the same
// row (its id and title stay); a label the user changed stays as it is.
TEST_F(StandardFixture, TheOpenMendsAnOldDeliveredLabelAndKeepsAChangedOne)
{
    QFile alt(QStringLiteral(REPORTS_TEST_DATA "/Scheibenbarcode_bisher.QR2"));
    ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
    const QByteArray bisher = alt.readAll();
    // A copy with one property value changed counts as a user's edit; ASSERT_NE checks that the
    // replacement found its text.
    QByteArray geaendert = bisher;
    geaendert.replace("<property name=\"Modul\">2</property>", "<property name=\"Modul\">3</property>");
    ASSERT_NE(geaendert, bisher);
    // The current delivered design is read from the program's Qt resources.
    QFile neu(QStringLiteral(":/reports/Scheibenbarcode.QR2"));
    ASSERT_TRUE(neu.open(QIODevice::ReadOnly));
    const QByteArray aktuell = neu.readAll();

    struct Fall {
        const char *name;
        QByteArray gespeichert;
        QByteArray danach;
    };
    // Each case pairs the bytes stored before the open with those expected after it; only the
    // earlier delivered form is replaced.
    const Fall faelle[] = {
        {"as delivered before", bisher, aktuell},
        {"changed by the user", geaendert, geaendert},
        {"as delivered now", aktuell, aktuell},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const auto id = orvo::db::Wert(db(), QStringLiteral("SELECT qrd_id FROM qrdesigns WHERE typ = 'Scheibenbarcode'"));
        ASSERT_TRUE(id);
        // Writes the case's bytes into the existing row, keeping its id.
        orvo::db::Ausfuehren(db(), QStringLiteral("UPDATE qrdesigns SET qrd = :q WHERE qrd_id = :id"),
                             {{QStringLiteral(":q"), f.gespeichert}, {QStringLiteral(":id"), *id}});
        orvo::TDMWK dmwk(dialoge);
        ASSERT_TRUE(dmwk.DatenbankOeffnen(pfad, true)) << dmwk.LetzterFehler().toStdString();
        // The open reports "qrdesigns.Standarddesigns" among its updates exactly when the stored
        // bytes change.
        EXPECT_EQ(dmwk.LetzteAktualisierung().contains(QStringLiteral("qrdesigns.Standarddesigns")), f.danach != f.gespeichert)
            << dmwk.LetzteAktualisierung().join(u',').toStdString();
        const auto zeilen = orvo::db::Zeilen(db(), QStringLiteral("SELECT qrd_id, Bez, qrd FROM qrdesigns WHERE typ = 'Scheibenbarcode'"));
        // Still exactly one label row, with the same id and title.
        ASSERT_EQ(zeilen.size(), 1u);
        EXPECT_EQ(zeilen[0].value(0), *id);
        EXPECT_EQ(zeilen[0].value(1).toString(), QStringLiteral("Scheibenbarcode"));
        EXPECT_TRUE(zeilen[0].value(2).toByteArray() == f.danach);
    }
    // None of the three opens showed a dialog.
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

TEST_F(StandardFixture, ShotPicturesOfAStarterShowEachStoredSeries)
{
    using orvo::db::Ausfuehren;
    // Gives every discipline the LG10 target type, the one the pictures are drawn on.
    Ausfuehren(db(), QStringLiteral("UPDATE Wettk SET Scheibentyp = :t"), {{QStringLiteral(":t"), orvo::Scheibenname(orvo::Sch_LG10)}});
    // Gives every stored target the same single shot record.
    Ausfuehren(db(), QStringLiteral("UPDATE Scheiben SET F1 = 1, R1 = 104, T1 = 20000, W1 = 0"));
    orvo::report::TReportEngine e;
    ASSERT_TRUE(e.LoadFromBytes(DesignBytes(QStringLiteral("Schussbilder"))));
    e.SetDatabase(db());
    e.SetParameter(QStringLiteral("STARTNR"), 2);
    const auto r = e.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('\n').toStdString();
    // Starter 2 has four series: four pictures.
    int bilder = 0;
    // Counts the rendered items of kind Addon on the first page only.
    for (const auto &it : e.Document().pages.front().items)
        bilder += it.kind == orvo::report::TRenderItem::Addon;
    EXPECT_EQ(bilder, 4);
    EXPECT_TRUE(e.Document().TextLines().join('\n').contains(QStringLiteral("Maier, Hans")));
}
