// Every delivered design of the competition program, printed the way the
// program prints it (the printing module, the starter list's menu, the
// result-list window) over an evaluated competition with the names, clubs
// and results a real club has (wettkampfdaten.h): each page is checked
// element by element (designpruefung.h). The member program's and the
// league program's designs are rendered by test_alledesigns_mg.cpp; every
// file below resources/reports is rendered by one of the two.
#include "designdaten.h"
#include "designpruefung.h"
#include "druckfixture.h"
#include "wettkampfdaten.h"

#include "core/database/competitiondb.h"
#include "core/reports/formprintit.h"
#include "core/reports/standardvorlagen.h"
#include "platform/report/reportxml.h"
#include "registration/kasse/kasse.h"
#include "registration/starter/starterliste.h"
#include "registration/starter/startnrauswahl.h"
#include "results/listen/ranglisten.h"
#include "shared/kirmoconsts.h"
#include "shared/report/reportelemente.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlRecord>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>

using namespace designpruefung;

namespace {

using orvo::report::TRenderedDocument;

// A printer that keeps what it was given.
class TDokumentDrucker : public orvo::report::TPrinterAccess {
public:
    // Each Print call appends its own shared copy of the rendered document, so a test compares the
    // count before and after a print to find the one document that print produced.
    std::vector<std::shared_ptr<const TRenderedDocument>> dokumente;
    // The list of printers and the default name the same single printer.
    QStringList PrinterNames() const override { return {QStringLiteral("Buero")}; }
    QString DefaultPrinter() const override { return QStringLiteral("Buero"); }
    // Always reports success and ignores the options and the error text; the document is only
    // recorded.
    bool Print(const TRenderedDocument &d, const orvo::report::TPrintOptions &, QString *) override
    {
        dokumente.push_back(std::make_shared<const TRenderedDocument>(d));
        return true;
    }
};

// One evaluated competition for every test of the suite (the tests only
// print from it).
struct TWettkampfDatenbank {
    // ordner is the suite's fresh folder, pfad the database file inside it, and verbindung the
    // connection name that TearDownTestSuite removes once the struct is gone.
    QString ordner, pfad, verbindung;
    QSqlDatabase db;
    // Collects the messages raised while the competition is filled in; SetUpTestSuite expects this
    // to stay empty.
    testing_support::ScriptedMessages dialoge;
    wettkampfdaten::TWettkampf wettkampf;
};
// Set by SetUpTestSuite and cleared by TearDownTestSuite. The lambdas handed to the printing
// module and the result lists read the database through it, so it must stay alive for every test
// of the suite.
TWettkampfDatenbank *g_daten = nullptr;

// The competition database is built once for the whole suite. The printer choice, the printing
// module and the result lists are made anew in SetUp and dropped in TearDown, so no test sees
// another test's print state.
class AlleDesigns : public ::testing::Test {
public:
    // The ways of printing of the table (TFall) use the members.
    static void SetUpTestSuite()
    {
        // Done before the database is created or any design is loaded in this suite.
        orvo::RegisterReportElements();
        g_daten = new TWettkampfDatenbank;
        g_daten->ordner = testing_support::FreshFolder(QStringLiteral("AlleDesigns"));
        g_daten->pfad = g_daten->ordner + QStringLiteral("/sport.mdb");
        QString fehler;
        // An ASSERT inside a static void function only leaves this function; the tests then fail
        // at SetUp's check that the database is open.
        ASSERT_TRUE(orvo::CreateCompetitionDatabase(g_daten->pfad, &fehler)) << fehler.toStdString();
        // The UUID makes the connection name unique within the process, so it cannot clash with
        // any other connection that is open at the same time.
        g_daten->verbindung = QStringLiteral("alledesigns_") + QUuid::createUuid().toString(QUuid::Id128);
        g_daten->db = orvo::VerbindungOeffnen(g_daten->pfad, g_daten->verbindung, &fehler);
        ASSERT_TRUE(g_daten->db.isOpen()) << fehler.toStdString();
        g_daten->wettkampf = wettkampfdaten::Anlegen(g_daten->db, g_daten->dialoge);
        // Filling in the competition must raise no dialog; on failure, the texts are joined with
        // '|' into the message.
        EXPECT_TRUE(g_daten->dialoge.texts.isEmpty()) << g_daten->dialoge.texts.join(u'|').toStdString();
    }
    static void TearDownTestSuite()
    {
        // Nothing to tear down if the suite setup never created the data.
        if (!g_daten)
            return;
        // The name is copied first because it lives in the struct being deleted; deleting first
        // also releases the struct's QSqlDatabase handle before the connection is removed.
        const QString verbindung = g_daten->verbindung;
        delete g_daten;
        g_daten = nullptr;
        orvo::VerbindungEntfernen(verbindung);
    }

    void SetUp() override
    {
        // Every test fails here if the suite setup could not open the database.
        ASSERT_TRUE(g_daten && g_daten->db.isOpen());
        // The printer choice works over the recording printer; its messages go into this test's
        // dialog script as information messages.
        wahl = std::make_unique<orvo::TDruckerwahl>(drucker, [this](const QString &t) { dialoge.MessageDlg(t, orvo::MsgType::Information); });
        // The database is passed as a lambda over g_daten, so the module always reads the suite's
        // one connection instead of holding its own.
        printIt = std::make_unique<orvo::TFormPrintIt>([] { return g_daten->db; }, setup, *wahl, dialoge, ui);
        // Exports go to a subfolder of the suite's fresh folder, next to the database.
        setup.Exportverzeichnis = g_daten->ordner + QStringLiteral("/export/");
        setup.ExportOeffnen = QStringLiteral("0");
        // The result lists reach the printing module through a lambda that returns *printIt, so
        // they always use the module the fixture holds when a list is printed.
        ranglisten = std::make_unique<orvo::TRanglisten>([] { return g_daten->db; }, setup, konstanten,
                                                         [this]() -> orvo::TFormPrintIt & { return *printIt; }, dialoge);
    }
    void TearDown() override
    {
        // Reset in the reverse order of SetUp, because the result lists refer to printIt and
        // printIt refers to *wahl.
        ranglisten.reset();
        printIt.reset();
        wahl.reset();
        drucktest::VorschauenSchliessen();
    }

    static QSqlDatabase db() { return g_daten->db; }
    static const wettkampfdaten::TWettkampf &Wettkampf() { return g_daten->wettkampf; }

    // Reads a single stored value as bytes. If no value comes back, the current test fails with
    // the SQL in its message and an empty array is returned.
    QByteArray Gespeichert(const QString &sql, const orvo::db::TParameter &p = {})
    {
        const auto wert = orvo::db::Wert(db(), sql, p);
        EXPECT_TRUE(wert.has_value()) << sql.toStdString();
        return wert ? wert->toByteArray() : QByteArray();
    }
    // A design of the design list by its title.
    QByteArray DesignMitBez(const QString &bez)
    {
        // These are the stored design bytes that the page checks compare the rendered document
        // against.
        return Gespeichert(QStringLiteral("SELECT qrd FROM qrdesigns WHERE Bez = :b"), {{QStringLiteral(":b"), bez}});
    }
    // Unlike Gespeichert, this records no failure: a missing title gives an empty QVariant, which
    // converts to 0.
    int IdMitBez(const QString &bez)
    {
        return orvo::db::Wert(db(), QStringLiteral("SELECT qrd_id FROM qrdesigns WHERE Bez = :b"), {{QStringLiteral(":b"), bez}})
            .value_or(QVariant())
            .toInt();
    }

    // The document of the last preview the printing module showed.
    std::shared_ptr<const TRenderedDocument> LetzteVorschau(std::size_t vorher)
    {
        // Exactly one new preview must appear after `vorher`. If more appear, the test fails but
        // the last one is still returned; if none appears, the result is null.
        EXPECT_EQ(ui.vorschauen.size(), vorher + 1) << dialoge.texts.join(u'|').toStdString();
        return ui.vorschauen.size() > vorher ? ui.vorschauen.back().dokument : nullptr;
    }

    // The list of a template as the result-list window previews it.
    std::shared_ptr<const TRenderedDocument> Ergebnisliste(const QString &sortwort)
    {
        // An unknown sort word fails the test and yields null instead of a document.
        const wettkampfdaten::TDisziplin *d = Wettkampf().Disziplin(sortwort);
        EXPECT_TRUE(d) << sortwort.toStdString();
        return d ? Ergebnisliste(*d) : nullptr;
    }
    std::shared_ptr<const TRenderedDocument> Ergebnisliste(const wettkampfdaten::TDisziplin &d)
    {
        // The preview count before printing, so LetzteVorschau can check that this single call
        // added exactly one preview.
        const std::size_t vorher = ui.vorschauen.size();
        // Prints in preview mode the print definition with id wbdId; a false return fails the test
        // with the dialog texts.
        EXPECT_TRUE(ranglisten->ListeDrucken(orvo::ModusVorschau, d.wbdId)) << dialoge.texts.join(u'|').toStdString();
        return LetzteVorschau(vorher);
    }

    // The start-number choice of the main menu's reports.
    orvo::TGiveParamsEvent Startnummernwahl(int startnr)
    {
        // The choice is held in a shared_ptr, so every copy of the returned event shares one
        // TSelBoxParams. Its reader captures this and the start number; the flag argument is true
        // only for start number 0.
        auto wahl = std::make_shared<orvo::TSelBoxParams>([this, startnr] {
            return orvo::StartnrWahlLesen(db(), QString::number(startnr), startnr == 0, dialoge);
        });
        // When the report asks for parameters, the event hands the query and the cancel flag on to
        // the choice, which fills in the start-number parameters.
        return [wahl](orvo::report::TReportQuery &q, bool &abbruch) { wahl->GiveStartnrParams(q, abbruch); };
    }

    // setup, the messages, the preview sink and the printer are declared before the three
    // unique_ptrs, so they are destroyed after the objects that were built with them.
    orvo::TSetupdat setup;
    orvo::TKirmoConsts konstanten;
    testing_support::ScriptedMessages dialoge;
    // Receives every preview the printing module and the result lists show; LetzteVorschau reads
    // its last entry.
    drucktest::TTestVorschau ui;
    // Receives what goes to the printer instead of a preview, as the target barcode does.
    TDokumentDrucker drucker;
    std::unique_ptr<orvo::TDruckerwahl> wahl;
    std::unique_ptr<orvo::TFormPrintIt> printIt;
    std::unique_ptr<orvo::TRanglisten> ranglisten;
};

// How a delivered file is printed, and what its pages must show whole.
struct TFall {
    // The path is relative to resources/reports, for example "vorlagen/" followed by a template
    // file; EveryDeliveredFileIsPrintedByATest matches it against the files found on disk.
    QString datei;           // below resources/reports
    // Only used in the scoped trace, to name the failing case.
    QString wie;             // the user's way to it
    // Prints it; the rendered document and the design bytes it was made from.
    std::function<std::pair<std::shared_ptr<const TRenderedDocument>, QByteArray>(AlleDesigns &)> drucken;
    // Passed as the expected texts to GedrucktPruefen.
    QStringList erwartet;    // texts that must stand whole on a page
};

// Decodes the shared data's UTF-8 literals, which may contain umlauts.
QString U(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The table of the delivered files of the competition program: each with
// the way the program prints it and the texts its pages must show whole.
class AlleDesignsTabelle : public AlleDesigns {
protected:
    // The table is built anew on each call. Its lambdas capture only values and get the fixture as
    // an argument, so the table can be built before anything is printed.
    std::vector<TFall> Faelle()
    {
        using namespace designdaten;
        // Values from the shared data that the expected texts use: the long starter name, the
        // first club's full name, the second club's short name as the result lists print it, and
        // the event.
        const QString lang = LangerName();
        const QString langerVerein = U(kVereine[0].name);
        const QString kurzerVerein = U(kVereine[1].kurz);
        const QString veranstaltung = Wettkampf().veranstaltung;
        std::vector<TFall> f;
        // A preview of the printing module; the design by its title.
        auto vorschau = [](const QString &bez, std::function<void(AlleDesigns &)> tun) {
            return [bez, tun](AlleDesigns &t) -> std::pair<std::shared_ptr<const TRenderedDocument>, QByteArray> {
                const std::size_t vorher = t.ui.vorschauen.size();
                tun(t);
                return {t.LetzteVorschau(vorher), t.DesignMitBez(bez)};
            };
        };
        // For each export: its file, the option code passed to PrintByOption, and the design title
        // its bytes are read under.
        struct TExport {
            const char *datei, *option, *bez;
        };
        for (const TExport &e : {TExport{"AnmeldungAdressenEinladungen.QR2", "PANEINLAD", "Adressen Einladungen"},
                                 TExport{"AnmeldungAdressenErgHefte.QR2", "PANERGHFT", "Adressen Erg.-Hefte"}}) {
            const QString opt = QString::fromLatin1(e.option);
            // Both address exports print from the same participants, so both expect the first
            // entry's surname, first name, street, town and postcode.
            f.push_back({QString::fromLatin1(e.datei), QStringLiteral("Teilnehmerverwaltung, Export"), vorschau(QString::fromLatin1(e.bez), [opt](AlleDesigns &t) {
                             t.printIt->PrintByOption(orvo::DruckVorschau, opt, QString());
                         }),
                         {U(kNachnamen[0]), U(kVornamen[0]), U(kStrassen[0]), U(kOrte[0].ort), U(kOrte[0].plz)}});
        }
        // The starter list is printed the way the starter list's menu prints it: a filter over a
        // single day, sorted by club name, with the filter lines shown in the design's FILTERMEMO.
        f.push_back({QStringLiteral("AnmeldungStarterliste.QR2"), QStringLiteral("Teilnehmerverwaltung, Auswertungen, Starterliste"),
                     vorschau(QStringLiteral("Starterliste"),
                              [](AlleDesigns &t) {
                                  orvo::TStarterFilter filter;
                                  filter.vonDatum = QStringLiteral("13.06.2026");
                                  filter.bisDatum = QStringLiteral("13.06.2026");
                                  const orvo::TStarterAbfrage abfrage = orvo::StarterAbfrage(filter, orvo::TStarterSortierung::Vereinsname);
                                  const QStringList zeilen = orvo::FilterMemoZeilen(filter);
                                  // Shared by the two callbacks. The engine callback stores the
                                  // report's main dataset name, and the query callback replaces
                                  // the SQL only for the query with that name, compared
                                  // case-insensitively. So a replacement happens only after the
                                  // engine callback has stored the name.
                                  auto haupt = std::make_shared<QString>();
                                  t.printIt->PrintDesign(
                                      t.IdMitBez(QStringLiteral("Starterliste")), true,
                                      [zeilen, haupt](orvo::report::TReportEngine &e) {
                                          *haupt = e.Report().dataset;
                                          // A design without a FILTERMEMO element prints without
                                          // the filter lines, and this records no failure.
                                          if (auto *memo = e.Report().FindElement(QStringLiteral("FILTERMEMO")))
                                              memo->text = zeilen.join(u'\n');
                                      },
                                      [abfrage, haupt](orvo::report::TReportQuery &q) {
                                          if (q.Name().compare(*haupt, Qt::CaseInsensitive) == 0)
                                              q.ReplaceSql(abfrage.sql, abfrage.parameter);
                                      },
                                      {});
                              }),
                     {lang, langerVerein, U(kVereine[1].name), U(kOrte[0].ort), veranstaltung}});
        f.push_back({QStringLiteral("AnmeldungTagesstatistik.QR2"), QStringLiteral("Teilnehmerverwaltung, Auswertungen, Tagesstatistik"),
                     vorschau(QStringLiteral("Tagesstatistik"),
                              [](AlleDesigns &t) {
                                  // The day statistics are printed over the same single day as the
                                  // starter list, with the filter lines placed the same way.
                                  orvo::TTagesstatistik s;
                                  s.vonDatum = QStringLiteral("13.06.2026");
                                  s.bisDatum = QStringLiteral("13.06.2026");
                                  t.printIt->PrintDesign(
                                      t.IdMitBez(QStringLiteral("Tagesstatistik")), true,
                                      [s](orvo::report::TReportEngine &e) {
                                          if (auto *memo = e.Report().FindElement(QStringLiteral("FILTERMEMO")))
                                              memo->text = orvo::TagesstatistikMemoZeilen(s).join(u'\n');
                                      },
                                      [s](orvo::report::TReportQuery &q) {
                                          // TagesstatistikAbfrage answers with an optional; any
                                          // query it has no SQL for keeps the SQL stored in the
                                          // design.
                                          if (const auto a = orvo::TagesstatistikAbfrage(q.Name(), s))
                                              q.ReplaceSql(a->sql, a->parameter);
                                      },
                                      {});
                              }),
                     {QStringLiteral("Kleinkalibergewehr Auflage"), QStringLiteral("Schützenklasse"), veranstaltung}});
        f.push_back({QStringLiteral("Bollette.QR2"), QStringLiteral("Anmeldung, Drucken, Bollette"),
                     vorschau(QStringLiteral("Startbollette"),
                              [](AlleDesigns &t) {
                                  // The start receipt for the starter with the long name, so the
                                  // name's width is tested on the receipt.
                                  t.printIt->PrintBolette(QStringLiteral("LG"), QStringLiteral("DK"),
                                                          orvo::StartdokumentParameter(wettkampfdaten::kLangerName), true);
                              }),
                     {lang, langerVerein, veranstaltung, QStringLiteral("LG Auflage Zehntelwertung 4x10")}});
        // Printed twice, for the long-named starter and for 0, which Startnummernwahl passes with
        // its flag set; both prints must show the long name's row.
        for (const int startnr : {wettkampfdaten::kLangerName, 0}) {
            f.push_back({QStringLiteral("Ergebnisabfrage.QR2"),
                         QStringLiteral("Ergebnisabfrage, Starterergebnisse, Startnummer %1").arg(startnr),
                         vorschau(QStringLiteral("Starterergebnisse"),
                                  [startnr](AlleDesigns &t) {
                                      t.printIt->PrintDesign(t.IdMitBez(QStringLiteral("Starterergebnisse")), true, {}, {},
                                                             t.Startnummernwahl(startnr));
                                  }),
                         {lang, langerVerein, veranstaltung, QStringLiteral("LG Auflage Zehntelwertung 4x10")}});
        }
        // The club card and the gau card share one lambda. The flag picks the print call, the
        // option whose stored design is read, and whether the expected club is the long-named club
        // or the gau.
        for (const auto &[datei, verein] : {std::pair{"Vereinskarte.QR2", true}, std::pair{"Gaukarte.QR2", false}}) {
            const bool vk = verein;
            f.push_back({QString::fromLatin1(datei),
                         vk ? QStringLiteral("Anmeldung, Drucken, Vereinsmeisterschaftskarte")
                            : QStringLiteral("Anmeldung, Drucken, Gaumeisterschaftskarte"),
                         [vk](AlleDesigns &t) -> std::pair<std::shared_ptr<const TRenderedDocument>, QByteArray> {
                             const std::size_t vorher = t.ui.vorschauen.size();
                             const auto parameter = orvo::StartdokumentParameter(wettkampfdaten::kLangerName);
                             if (vk)
                                 t.printIt->PrintClubCard(true, parameter);
                             else
                                 t.printIt->PrintGauCard(true, parameter);
                             // The bytes are read through the event settings rather than by title:
                             // the row of Veranstaltung with that Option holds the qrd_id of the
                             // card design in Wert_int.
                             return {t.LetzteVorschau(vorher),
                                     t.Gespeichert(QStringLiteral("SELECT b.qrd FROM Veranstaltung a JOIN qrdesigns b ON b.qrd_id = a.Wert_int "
                                                                  "WHERE a.Option = :o"),
                                                   {{QStringLiteral(":o"), vk ? QStringLiteral("VKARTE") : QStringLiteral("GKARTE")}})};
                         },
                         {lang, vk ? langerVerein : U(kGau.name), veranstaltung}});
        }
        // The expected amount uses German separators, a dot for thousands and a comma for
        // decimals.
        f.push_back({QStringLiteral("Preisgelder.QR2"), QStringLiteral("Auszahlung, Preisgelder"),
                     vorschau(QStringLiteral("Preisgelder"),
                              [](AlleDesigns &t) { t.printIt->PrintDesign(t.IdMitBez(QStringLiteral("Preisgelder")), true, {}, {}, {}); }),
                     {lang, langerVerein, veranstaltung, QStringLiteral("1.234,50"), Wettkampf().disziplinen.front().titel}});
        // The barcode goes to the printer instead of a preview, so the document is taken from the
        // recording printer with the same before-and-after count check.
        f.push_back({QStringLiteral("Scheibenbarcode.QR2"), QStringLiteral("Scheibenausgabe, Barcode drucken"),
                     [](AlleDesigns &t) -> std::pair<std::shared_ptr<const TRenderedDocument>, QByteArray> {
                         const std::size_t vorher = t.drucker.dokumente.size();
                         t.printIt->PrintTargetBarcode(orvo::TKasse::EtikettParameter(wettkampfdaten::kLangerName, QStringLiteral("LA")));
                         EXPECT_EQ(t.drucker.dokumente.size(), vorher + 1) << t.dialoge.texts.join(u'|').toStdString();
                         return {t.drucker.dokumente.size() > vorher ? t.drucker.dokumente.back() : nullptr,
                                 t.DesignMitBez(QStringLiteral("Scheibenbarcode"))};
                     },
                     {lang, QStringLiteral("LG Auflage Zehntelwertung 4x10")}});
        f.push_back({QStringLiteral("Schussbilder.QR2"), QStringLiteral("Schussbilder, Startnummer"),
                     vorschau(QStringLiteral("Schussbilder"),
                              [](AlleDesigns &t) {
                                  t.printIt->PrintDesign(t.IdMitBez(QStringLiteral("Schussbilder")), true, {}, {},
                                                         t.Startnummernwahl(wettkampfdaten::kLangerName));
                              }),
                     {lang, QStringLiteral("LG Auflage Zehntelwertung 4x10")}});
        // One case for each discipline of the fixture, each printed from its template below
        // vorlagen/ through the result-list window.
        for (const wettkampfdaten::TDisziplin &d : Wettkampf().disziplinen) {
            const QString sortwort = d.sortwort;
            // Team lists have a sort word that starts with 'M', except "Meister", which is an
            // individual list: "MRinge" counts as a team list, "Meister" does not.
            const bool mannschaft = sortwort.startsWith(u'M') && sortwort != QLatin1String("Meister");
            QStringList erwartet = {veranstaltung, d.titel};
            if (mannschaft)
                erwartet << lang << kurzerVerein + QStringLiteral("   1");
            else
                erwartet << lang << kurzerVerein;
            f.push_back({QStringLiteral("vorlagen/") + orvo::VorlagenDatei(sortwort),
                         QStringLiteral("Ergebnislisten, %1, Liste betrachten").arg(d.eintrag),
                         [d](AlleDesigns &t) -> std::pair<std::shared_ptr<const TRenderedDocument>, QByteArray> {
                             // The bytes compared are the print definition's own Report column,
                             // not a row of qrdesigns.
                             return {t.Ergebnisliste(d),
                                     t.Gespeichert(QStringLiteral("SELECT Report FROM Wettb_Druck_def WHERE WBD_id = :id"),
                                                   {{QStringLiteral(":id"), d.wbdId}})};
                         },
                         erwartet});
        }
        return f;
    }
};

// Every file below resources/reports is printed by this test or by the test
// of the member and league designs.
TEST_F(AlleDesignsTabelle, EveryDeliveredFileIsPrintedByATest)
{
    // The files the table above prints.
    QStringList hier;
    for (const TFall &f : Faelle())
        hier << f.datei;
    const QDir wurzel(QStringLiteral(SUITE_SOURCE_DIR "/resources/reports"));
    // Both spellings of the extension are matched, in every subfolder; the paths are made relative
    // to the root so that they compare with TFall::datei.
    QDirIterator it(wurzel.path(), {QStringLiteral("*.QR2"), QStringLiteral("*.qr2")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList dateien;
    while (it.hasNext())
        dateien << wurzel.relativeFilePath(it.next());
    dateien.sort();
    // An empty listing, for example from a wrong root path, would let both loops below pass
    // without checking anything.
    ASSERT_FALSE(dateien.isEmpty());
    for (const QString &datei : dateien)
        EXPECT_TRUE(hier.contains(datei) || kMitgliederUndLigaDesigns.contains(datei))
            << datei.toStdString() << " is printed by no test of the delivered designs";
    // The other way round: every file listed for the member and league suite must exist on disk,
    // so a stale name in that list is caught.
    for (const QString &datei : kMitgliederUndLigaDesigns)
        EXPECT_TRUE(dateien.contains(datei)) << datei.toStdString() << " is no delivered file";
}

// Each design prints its texts whole, each in its element and none over
// another, on every page, from the bytes of the delivered file; its title
// fits the title column it is kept in.
TEST_F(AlleDesignsTabelle, EveryDesignPrintsItsTextsWholeAndInPlace)
{
    // Every case is printed in turn within this one test; the dialog texts are reset first, so the
    // check sees only the messages of this print.
    for (const TFall &f : Faelle()) {
        SCOPED_TRACE((f.datei + QStringLiteral(" (") + f.wie + u')').toStdString());
        dialoge.Reset();
        const auto [dokument, design] = f.drucken(*this);
        ASSERT_TRUE(dokument);
        // The check also gets the printing module's last hints and the dialog texts. An empty
        // result stops the whole test, so the cases after it are not printed.
        const auto report = GedrucktPruefen(*dokument, design, f.datei, printIt->LetzteHinweise(), dialoge.texts, f.erwartet);
        ASSERT_TRUE(report.has_value());
        // Its title fits where the program keeps it: the design list's title
        // (qrdesigns.Bez), a print definition's title for a template.
        const int titelBreite = f.datei.startsWith(QLatin1String("vorlagen/"))
                                    ? orvo::db::TextBreite(db(), QStringLiteral("Wettb_Druck_def"), QStringLiteral("Titel"))
                                    : orvo::db::TextBreite(db(), QStringLiteral("qrdesigns"), QStringLiteral("Bez"));
        // A width of zero would let no title pass the comparison below.
        EXPECT_GT(titelBreite, 0);
        EXPECT_LE(report->title.size(), titelBreite) << report->title.toStdString();
    }
}

namespace {

// The page (0-based) on which an item shows exactly `text`, with its top;
// several for a text on several pages.
std::vector<std::pair<int, double>> Stellen(const TRenderedDocument &d, const QString &text)
{
    // Only text items equal to the whole text count, so a text that is cut off or part of a longer
    // text is not found; a text that appears twice on a page gives two entries.
    std::vector<std::pair<int, double>> out;
    for (int s = 0; s < d.PageCount(); ++s)
        for (const auto &it : d.pages[static_cast<std::size_t>(s)].items)
            if (it.kind == orvo::report::TRenderItem::Text && it.text == text)
                out.emplace_back(s, it.rect.top());
    return out;
}

} // namespace

// The delivered result lists print each result as it was shot: a result
// with tenths with its tenths, a whole one without decimals ("Ringe",
// "Meister", "R/T": whole rings "91", not "91,0"), a teiler rounded half up
// to its tenth (88,05: "88,1"); team totals of tenth rings all with one
// decimal ("597,0" between 597,8 and 595,4), their members with their
// tenths. Each list names the event and the discipline on its first page
// and carries the page number on every page.
TEST_F(AlleDesigns, ResultListsPrintTheResultsAsShotAndSayWhatTheyAre)
{
    using namespace wettkampfdaten;
    using wettkampfdaten::StarterName;
    struct TWert {
        const char *sortwort;
        QString zeile;       // the name or team of the row
        double wert;
        // The number of decimals the value must be printed with; AndereNachkommastellen reports
        // any other count.
        int stellen;
        QString gedruckt;    // as it must stand in the row
    };
    // Each team label is the club's short name, three spaces and "1", as the team lists print team
    // 1 of a club.
    const QString team1 = QString::fromUtf8(designdaten::kVereine[0].kurz) + QStringLiteral("   1");
    const QString team2 = QString::fromUtf8(designdaten::kVereine[1].kurz) + QStringLiteral("   1");
    const QString team3 = QString::fromUtf8(designdaten::kVereine[2].kurz) + QStringLiteral("   1");
    const QString team4 = QString::fromUtf8(designdaten::kVereine[3].kurz) + QStringLiteral("   1");
    // Each row names the list by its sort word, the row by name or team label, and the value with
    // its decimals and printed form: kSerien97[3] with 0 decimals must print as "97", while the
    // three above it keep one decimal.
    const std::vector<TWert> werte = {
        {"Ringe", StarterName(werte::kSerieZehntelStarter), werte::kSerieZehntel, 1, QStringLiteral("102,7")},
        {"Ringe", StarterName(werte::kGanzeSummeStarter), werte::kGanzeSumme, 0, QStringLiteral("394")},
        {"Meister", StarterName(1), werte::kMeisterErster, 1, QStringLiteral("304,4")},
        {"Meister", StarterName(2), werte::kMeisterZweiter, 1, QStringLiteral("303,6")},
        {"Meister", StarterName(5), werte::kSerien97[0], 1, QStringLiteral("97,4")},
        {"Meister", StarterName(6), werte::kSerien97[1], 1, QStringLiteral("97,2")},
        {"Meister", StarterName(7), werte::kSerien97[2], 1, QStringLiteral("97,1")},
        {"Meister", StarterName(8), werte::kSerien97[3], 0, QStringLiteral("97")},
        {"Blattl", StarterName(werte::kTeilerStarter), werte::kTeiler, 1, QStringLiteral("88,1")},
        {"Ring/Blattl", StarterName(werte::kGanzeRingeStarter), 91, 0, QStringLiteral("91")},
        {"MRinge", team1, werte::kMannschaften[0], 1, QStringLiteral("608,9")},
        {"MRinge", team2, werte::kMannschaften[1], 1, QStringLiteral("597,8")},
        {"MRinge", team3, werte::kMannschaften[2], 1, QStringLiteral("597,0")},
        {"MRinge", team4, werte::kMannschaften[3], 1, QStringLiteral("595,4")},
        {"MRinge", StarterName(1), werte::kMitglieder[0], 1, QStringLiteral("204,5")},
        {"MRinge", StarterName(11), werte::kMitglieder[1], 1, QStringLiteral("203,9")},
        {"MRinge", StarterName(21), werte::kMitglieder[2], 1, QStringLiteral("200,5")},
    };
    // The lists of the first loop, keyed by sort word; the team list of whole rings is kept out of
    // the map and checked on its own below, against the MRinge template with no decimals.
    std::map<QString, std::shared_ptr<const TRenderedDocument>> listen;
    std::shared_ptr<const TRenderedDocument> ganzeRinge;
    for (const wettkampfdaten::TDisziplin &d : Wettkampf().disziplinen) {
        SCOPED_TRACE(d.titel.toStdString());
        const auto dokument = Ergebnisliste(d);
        ASSERT_TRUE(dokument);
        if (d.titel == QLatin1String(werte::kGanzeRingeMannschaft))
            ganzeRinge = dokument;
        else
            listen[d.sortwort] = dokument;
        // The event and the discipline on the first page; the page number on
        // every page of a list of several.
        EXPECT_GE(dokument->PageCount(), 2) << "the fixture's lists run over several pages";
        EXPECT_FALSE(Stellen(*dokument, Wettkampf().veranstaltung).empty()) << "the event is not named";
        const auto disziplin = Stellen(*dokument, d.titel);
        EXPECT_TRUE(!disziplin.empty() && disziplin.front().first == 0) << "the discipline is not named on page 1";
        // Each label from "Seite 1" to "Seite N" must stand somewhere in the document, whole.
        for (int s = 1; s <= dokument->PageCount(); ++s)
            EXPECT_FALSE(Stellen(*dokument, QStringLiteral("Seite %1").arg(s)).empty()) << "no page number on page " << s;
    }
    for (const TWert &w : werte) {
        SCOPED_TRACE((QString::fromLatin1(w.sortwort) + QStringLiteral(": ") + w.zeile).toStdString());
        // operator[] yields null for a sort word that no list had; the ASSERT below catches that.
        const auto &dokument = listen[QString::fromLatin1(w.sortwort)];
        ASSERT_TRUE(dokument);
        const QString datei = QStringLiteral("vorlagen/") + orvo::VorlagenDatei(QString::fromLatin1(w.sortwort));
        // An empty list of findings means the value stands in its row with exactly the expected
        // decimals.
        const auto befunde = AndereNachkommastellen(*dokument, datei, w.zeile, w.wert, w.stellen);
        EXPECT_TRUE(befunde.empty()) << Meldung(befunde).toStdString();
        const QStringList zeile = Zeile(*dokument, w.zeile);
        bool steht = false;
        // Each text of the row is split at spaces, so the printed form also counts when it stands
        // as a word inside a longer text.
        for (const QString &t : zeile)
            steht = steht || t.split(u' ', Qt::SkipEmptyParts).contains(w.gedruckt);
        EXPECT_TRUE(steht) << w.gedruckt.toStdString() << " not in the row: " << zeile.join(QStringLiteral(" | ")).toStdString();
    }
    // A team list of whole rings prints its totals without decimals.
    ASSERT_TRUE(ganzeRinge);
    const wettkampfdaten::TDisziplin *ganz = nullptr;
    for (const wettkampfdaten::TDisziplin &d : Wettkampf().disziplinen)
        if (d.titel == QLatin1String(werte::kGanzeRingeMannschaft))
            ganz = &d;
    ASSERT_TRUE(ganz);
    // The three best teams of the whole-ring list by rank; each total must stand in its row with 0
    // decimals.
    const auto teams = orvo::db::Zeilen(db(), QStringLiteral("SELECT name, MErgebnis FROM Mannschaft WHERE Wettb_id = :id ORDER BY MRang LIMIT 3"),
                                        {{QStringLiteral(":id"), ganz->id}});
    ASSERT_EQ(teams.size(), 3u);
    for (const QSqlRecord &team : teams) {
        SCOPED_TRACE(team.value(0).toString().toStdString());
        const auto befunde = AndereNachkommastellen(*ganzeRinge, QStringLiteral("vorlagen/MRinge.QR2"), team.value(0).toString(),
                                                    team.value(1).toDouble(), 0);
        EXPECT_TRUE(befunde.empty()) << Meldung(befunde).toStdString();
    }

    // The ranks 1 and 2 of "Meister" differ by their tenths, both stand.
    const QStringList erster = Zeile(*listen[QStringLiteral("Meister")], StarterName(1));
    EXPECT_TRUE(!erster.isEmpty() && erster.front() == QStringLiteral("1")) << erster.join(u'|').toStdString();
}

// A team list of several pages keeps every team with its team line: a team
// that does not fit on the rest of a page starts on the next one, so every
// member stands on the page of its team's line, below it.
TEST_F(AlleDesigns, TeamListsKeepEveryTeamWithItsTeamLine)
{
    // The four team lists; each must reach at least three pages, so several page breaks fall among
    // the teams.
    for (const char *sortwort : {"MRinge", "MMeister", "MBlattl", "MPunkt"}) {
        SCOPED_TRACE(sortwort);
        const wettkampfdaten::TDisziplin *d = Wettkampf().Disziplin(QString::fromLatin1(sortwort));
        ASSERT_TRUE(d);
        const auto dokument = Ergebnisliste(d->sortwort);
        ASSERT_TRUE(dokument);
        EXPECT_GE(dokument->PageCount(), 3);
        // The members of each team, as the list prints them.
        std::map<QString, QStringList> teams;
        // Members are listed as "surname, first name", as the list prints them, and only where
        // Raenge has a row for that member in that team.
        for (const QSqlRecord &r : orvo::db::Zeilen(
                 db(),
                 QStringLiteral("SELECT m.name, s.Nachname || ', ' || s.Vorname FROM Mannschaft m "
                                "JOIN Mann_Teiln t ON t.Mann_id = m.Mann_id JOIN Starter s ON s.Startnr = t.Startnr "
                                "JOIN Raenge r ON r.Startnr = s.Startnr AND r.MID = m.Mann_id WHERE m.Wettb_id = :id"),
                 {{QStringLiteral(":id"), d->id}}))
            teams[r.value(0).toString()] << r.value(1).toString();
        // With 20 or more teams spread over three pages or more, some team has to fall near a page
        // break.
        ASSERT_GE(teams.size(), 20u);
        int geteilt = 0;
        for (const auto &[team, mitglieder] : teams) {
            const auto zeile = Stellen(*dokument, team);
            // Each team label must stand exactly once, or its page and top could not be compared.
            ASSERT_EQ(zeile.size(), 1u) << team.toStdString() << " has one team line";
            for (const QString &name : mitglieder) {
                const auto stelle = Stellen(*dokument, name);
                ASSERT_EQ(stelle.size(), 1u) << name.toStdString();
                // A member fails if it stands on another page than its team's line, or above the
                // line, that is, with a smaller top on the same page.
                if (stelle.front().first != zeile.front().first || stelle.front().second < zeile.front().second) {
                    ++geteilt;
                    ADD_FAILURE() << name.toStdString() << " stands on page " << stelle.front().first + 1 << ", the line of "
                                  << team.toStdString() << " on page " << zeile.front().first + 1;
                }
            }
        }
        // Counts the members found out of place; each one has already been reported with its page
        // and its team's page.
        EXPECT_EQ(geteilt, 0);
    }
}
