// Laying out designs over data and the outputs of the renderer.
#include "platform/dateischreiber.h"
#include "platform/report/fenster/reportdrucker.h"
#include "platform/report/reportaddon.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportxml.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>

using namespace orvo::report;

namespace {

// Joins the compile-time REPORT_TEST_DATA folder and a file name with a slash; the name is read as
// Latin-1, so only plain ASCII names give the exact path.
QString DataFile(const char *name)
{
    return QStringLiteral(REPORT_TEST_DATA "/") + QString::fromLatin1(name);
}

// Reads the whole file as UTF-8 and splits it at '\n'. One trailing newline is dropped first, so a
// file ending in a newline gives no empty last line. A failed open is only a nonfatal failure; the
// empty text then splits into a list with one empty string.
QStringList ReadLines(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Placeholders are '?', bound in the order of values. ASSERT_TRUE in a void helper returns only
// from Exec, so a failed statement marks the test failed but the caller carries on.
void Exec(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    for (const QVariant &v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " " << sql.toStdString();
}

// The competition tables a team list reads, with two teams.
class TeamFixture : public ::testing::Test {
protected:
    // Each test gets its own named in-memory SQLite connection with the tables and rows the team
    // list design reads. The printDefinition dataset is offered to the engine under the name ADS1.
    // The design is loaded from mannschaft.xml. The render time is fixed. Two teams belong to
    // competition 7 and one to competition 8.
    void SetUp() override
    {
        // counter only grows, so each test gets a new connection name such as teams-1, teams-2.
        // addDatabase never replaces a connection that another fixture instance still holds.
        name = QStringLiteral("teams-%1").arg(++counter);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // ":memory:" gives this connection its own empty database, which is gone when the
        // connection closes.
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        Exec(db, QStringLiteral("create table Mannschaft (Mann_id integer primary key, Name text, MRang integer, Mergebnis real, Wettb_id integer)"));
        Exec(db, QStringLiteral("create table Starter (Startnr integer primary key, Nachname text, Vorname text)"));
        Exec(db, QStringLiteral("create table Raenge (Startnr integer, MID integer, Rang integer, E1 real)"));
        Exec(db, QStringLiteral("create table Wettb_opt_def (Erglist_id integer, Option text, wert_in integer)"));
        // Team 3 has Wettb_id 8 and the others 7; the definition row made current below has id 7,
        // and the expected totals include only the members of teams 1 and 2.
        Exec(db, QStringLiteral("insert into Mannschaft values (1, 'SV Tell I', 1, 1134.5, 7), (2, 'SG Hubertus', 2, 1101.0, 7), (3, 'Fremd', 1, 1, 8)"));
        // Each entry becomes one Starter row and one Raenge row, where mid is the team's Mann_id
        // and rang the place within the team. Fuchs's 5012.3 is large enough that team 2's total
        // shows a thousands separator, "5.383,5".
        const struct { int nr; const char *nach, *vor; int mid, rang; double e1; } members[] = {
            {1, "Adler", "Anna", 1, 1, 382.4}, {2, "Berger", "Bernd", 1, 2, 378.1}, {3, "Conrad", "Clara", 1, 3, 374.0},
            {4, "Müller", "Jörg", 1, 4, 350.5}, {5, "Engel", "Eva", 2, 1, 371.2}, {6, "Fuchs", "Franz", 2, 2, 5012.3},
            {7, "Graf", "Gustav", 2, 3, 361.8}, {8, "Weit", "Weg", 3, 1, 1.0}};
        for (const auto &m : members) {
            Exec(db, QStringLiteral("insert into Starter values (?, ?, ?)"), {m.nr, QString::fromUtf8(m.nach), QString::fromUtf8(m.vor)});
            Exec(db, QStringLiteral("insert into Raenge values (?, ?, ?, ?)"), {m.nr, m.mid, m.rang, m.e1});
        }
        // The MANNMODE value for competition 7 is 3, which matches the three counting members that
        // PositionsAndScriptColours expects, so the fourth member of team 1 is drawn grey.
        Exec(db, QStringLiteral("insert into Wettb_opt_def values (7, 'MANNMODE', 3), (8, 'MANNMODE', 2)"));

        // Columns are id, BisRang and BisErg. The fixture keeps its own pointer, so a test can add
        // rows or move the current row after SetUp.
        printDefinition = std::make_shared<TReportDataset>(QStringLiteral("ADS1"));
        printDefinition->SetColumns({QStringLiteral("id"), QStringLiteral("BisRang"), QStringLiteral("BisErg")});
        printDefinition->AddRow({8, 0, 0});
        printDefinition->AddRow({7, 0, 0});
        // Index 1 is the row with id 7. TeamListMatchesTheGoldenTextExport checks that rendering
        // leaves this index as it was.
        printDefinition->SetCurrentRow(1);   // the caller's current print definition

        // A fatal failure here ends SetUp, and gtest then skips the test body; LastError gives the
        // reason.
        ASSERT_TRUE(engine.LoadFromFile(DataFile("mannschaft.xml"))) << engine.LastError().toStdString();
        engine.SetDatabase(db);
        engine.OfferDataset(printDefinition);
        // A fixed render time keeps the printed date in the footer and in the golden file the same
        // whatever day the test runs.
        engine.SetNow(QDateTime(QDate(2026, 12, 13), QTime(18, 0)));
    }
    // The engine drops its connection before db is closed and cleared, because removeDatabase
    // warns while any QSqlDatabase copy still uses the connection name.
    void TearDown() override
    {
        engine.SetDatabase(QSqlDatabase());
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    // Linear search of one page for an item whose text matches exactly; the first match is
    // returned, or nullptr if there is none. pages.at throws std::out_of_range for a page past the
    // end.
    const TRenderItem *Item(int page, const QString &text)
    {
        for (const TRenderItem &it : engine.Document().pages.at(static_cast<size_t>(page)).items)
            if (it.text == text)
                return &it;
        return nullptr;
    }

    // inline lets the static counter be defined inside the class.
    static inline int counter = 0;
    QString name;
    QSqlDatabase db;
    std::shared_ptr<TReportDataset> printDefinition;
    TReportEngine engine;
};

} // namespace

// Line counts are compared before the loop, so a mismatch prints the whole output once and the
// loop never indexes past the golden list; the failing line is reported 1-based.
TEST_F(TeamFixture, TeamListMatchesTheGoldenTextExport)
{
    const TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.pageCount, 1);
    const QStringList golden = ReadLines(DataFile("mannschaft.golden.txt"));
    const QStringList lines = engine.Document().TextLines();
    ASSERT_EQ(lines.size(), golden.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), golden[i].toStdString()) << "line " << i + 1;
    // The caller's dataset keeps its current row.
    EXPECT_EQ(printDefinition->CurrentRow(), 1);
}

// Margins are MmToPx(10), about 37.8 px, so the title's left edge is 37.795 + 5 = 42.795 px and
// its top is 37.795 + 24 + 5 = 66.795 px. The design's page header is 24 px, the title band 60 px,
// and the footer band 24 px.
TEST_F(TeamFixture, PositionsAndScriptColours)
{
    ASSERT_TRUE(engine.Render().ok);
    // Margins 10 mm = 37.8 px; title band after the 24 px page header.
    const TRenderItem *title = Item(0, QStringLiteral("Vereinsmeisterschaft 2026"));
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->rect.left(), MmToPx(10) + 5, 0.01);
    EXPECT_NEAR(title->rect.top(), MmToPx(10) + 24 + 5, 0.01);
    EXPECT_TRUE(title->font.bold);
    EXPECT_EQ(title->font.size, 14);
    // First group header after the title band (60 px).
    const TRenderItem *team = Item(0, QStringLiteral("SV Tell I"));
    ASSERT_TRUE(team);
    EXPECT_NEAR(team->rect.top(), MmToPx(10) + 24 + 60 + 6, 0.01);
    // Page footer at the bottom margin.
    const TRenderItem *footer = Item(0, QStringLiteral("Gedruckt am 13.12.2026"));
    ASSERT_TRUE(footer);
    // The footer band starts 24 px above the bottom margin at 287 mm, and its element sits 4 px
    // into the band.
    EXPECT_NEAR(footer->rect.top(), MmToPx(297 - 10) - 24 + 4, 0.01);
    // The fourth member of a team with three counting members is grey.
    const TRenderItem *third = Item(0, QStringLiteral("374,0"));
    const TRenderItem *fourth = Item(0, QStringLiteral("350,5"));
    ASSERT_TRUE(third && fourth);
    EXPECT_EQ(third->font.color, QColor(Qt::black));
    EXPECT_EQ(fourth->font.color, QColor(128, 128, 128));
    // The result right-aligned in its field.
    EXPECT_EQ(fourth->alignment, TAlign::Right);
    // The right edge is the left margin plus the element's left of 450 and its width of 80.
    EXPECT_NEAR(fourth->rect.right(), MmToPx(10) + 450 + 80, 0.01);
}

// The definition is given a third row for competition 7 with BisRang 2, which then becomes
// current, so each team prints only ranks 1 and 2. Team totals: 382.4 + 378.1 = 760.5 and 371.2 +
// 5012.3 = 5383.5. Four shooters are counted, and the grand total is 760.5 + 5383.5 = 6144.0,
// shown with two decimals and a euro sign.
TEST_F(TeamFixture, PrintConditionAndGroupTotalsFollowTheDefinition)
{
    printDefinition->SetCurrentRow(0);
    printDefinition->AddRow({7, 2, 0});
    printDefinition->SetCurrentRow(2);   // only the first two ranks of each team
    ASSERT_TRUE(engine.Render().ok);
    const QStringList lines = engine.Document().TextLines();
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(text.contains(QLatin1String("Conrad")));
    EXPECT_TRUE(text.contains(QLatin1String("Berger, Bernd")));
    EXPECT_TRUE(Item(0, QStringLiteral("760,5")));       // 382,4 + 378,1
    EXPECT_TRUE(Item(0, QStringLiteral("5.383,5")));     // 371,2 + 5012,3
    EXPECT_TRUE(Item(0, QStringLiteral("Schützen: 4")));
    EXPECT_TRUE(Item(0, QStringLiteral("6144,00 €")));
}

// The callback gets each query with its parameter names; seen upper-cases the names before
// comparing. Query1's ID gets the text "7 or 1=1" as a bound value. It matches no id, so the run
// succeeds with empty set and zero pages.
TEST_F(TeamFixture, ParametersAreBoundAndTheCallerCanCancel)
{
    // The caller's parameter method overrides the linked value; a hostile
    // value is bound as a value and finds nothing.
    QStringList seen;
    engine.SetParamsCallback([&](TReportQuery &q, bool &) {
        seen << q.Name() + QLatin1Char(':') + q.ParamNames().join(QLatin1Char(',')).toUpper();
        if (q.Name() == QLatin1String("Query1"))
            q.SetParam(QStringLiteral("ID"), QStringLiteral("7 or 1=1"));
    });
    TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Query1:ID"), QStringLiteral("Query2:ID")}));
    EXPECT_TRUE(r.empty);
    EXPECT_EQ(r.pageCount, 0);

    // The bool out-parameter cancels the run. The result is not ok, is cancelled and has no error
    // text, and the document from the earlier run is left with zero pages.
    engine.SetParamsCallback([](TReportQuery &, bool &cancel) { cancel = true; });
    r = engine.Render();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(engine.Document().PageCount(), 0);

    // Printed when empty: the title and the summary, no detail.
    engine.SetParamsCallback([](TReportQuery &q, bool &) { q.SetParam(QStringLiteral("id"), 99); });
    engine.Report().printIfEmpty = true;
    r = engine.Render();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.pageCount, 1);
    EXPECT_TRUE(Item(0, QStringLiteral("Schützen: 0")));
}

// Four faults are brought into the design; the run stays ok with one page and each fault becomes a
// named message. Position 15 is 1-based: in "IF(Query1.E1 <, 1, 2)" the comma is at index 14. The
// first row's Nachname, Adler, fails the multiplication.
TEST_F(TeamFixture, BrokenPartsAreReportedWithTheirNames)
{
    TReport &rep = engine.Report();
    rep.FindElement(QStringLiteral("QRExpr2"))->expression = QStringLiteral("IF(Query1.E1 <, 1, 2)");
    rep.FindElement(QStringLiteral("QRDBText2"))->field = QStringLiteral("Gibtsnicht");
    rep.FindElement(QStringLiteral("QRExpr1"))->expression = QStringLiteral("Query1.Nachname * 2");
    // Every occurrence in the script is renamed, so the script now refers to an element that does
    // not exist.
    rep.script.replace(QLatin1String("QRDBText4"), QLatin1String("QRDBText9"));
    const TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.pageCount, 1);
    const QString all = r.messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QLatin1String("Element QRExpr2: Unerwartetes Zeichen ',' an Position 15"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("Element QRDBText2: unbekanntes Feld 'Query1.Gibtsnicht'"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("Element QRExpr1: 'Adler' ist keine Zahl"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("Element 'QRDBText9' nicht gefunden"))) << all.toStdString();
    // Each fault is reported once (here: two script lines), not per row.
    EXPECT_EQ(r.messages.filter(QLatin1String("QRDBText9")).size(), 2);
}

// A missing table fails the query, and the error starts with the query's name followed by the
// database's text.
TEST_F(TeamFixture, QueryErrorsStopTheRun)
{
    engine.Report().queries[0].sql = QStringLiteral("select * from Fehlt where x = :id");
    TRenderResult r = engine.Render();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QLatin1String("Abfrage Query1 "))) << r.error.toStdString();
    // The SQL is still broken, yet the error expected next is the missing master dataset, so that
    // check is reported ahead of the query's execution.
    engine.Report().queries[0].master = QStringLiteral("Gibtsnicht");
    r = engine.Render();
    EXPECT_EQ(r.error, QStringLiteral("Abfrage Query1: die Datenmenge Gibtsnicht fehlt."));
}

// The design is built in code. Teams is the main dataset; Members has Teams as its master and
// binds :Mann_id from the current Teams row, so the SubDetail band repeats for each team's
// members. Count(Members.E1) in the summary is 4 + 3 = 7, because the Teams query keeps only
// competition 7.
TEST_F(TeamFixture, SubDetailRowsComeFromALinkedQuery)
{
    // Teams as the main data, their members as a linked sub-detail.
    TReport rep;
    rep.dataset = QStringLiteral("Teams");
    // The fields are name, SQL, master dataset name, and an empty fourth member.
    rep.queries.push_back({QStringLiteral("Teams"), QStringLiteral("select Mann_id, Name from Mannschaft where Wettb_id = 7 order by MRang"), {}, {}});
    rep.queries.push_back({QStringLiteral("Members"),
                           QStringLiteral("select s.Nachname, r.E1 from Raenge r join Starter s on s.Startnr = r.Startnr where r.MID = :Mann_id order by r.Rang"),
                           QStringLiteral("Teams"), {}});
    TReportBand detail;
    detail.type = TBandType::Detail;
    detail.name = QStringLiteral("Team");
    detail.height = 20;
    rep.bands.push_back(detail);
    // AddElement returns a reference into rep.bands.back(). It is used before the next push_back,
    // which can reallocate rep.bands and leave the reference dangling.
    TReportElement &t = rep.AddElement(rep.bands.back(), TElementKind::DataField, 0, 0);
    t.field = QStringLiteral("Name");
    TReportBand sub;
    sub.type = TBandType::SubDetail;
    sub.name = QStringLiteral("Mitglied");
    sub.dataset = QStringLiteral("Members");
    sub.height = 20;
    rep.bands.push_back(sub);
    // The element at left 48 shows in the text lines indented by five spaces under its team.
    TReportElement &m = rep.AddElement(rep.bands.back(), TElementKind::DataField, 48, 0);
    m.dataset = QStringLiteral("Members");
    m.field = QStringLiteral("Nachname");
    TReportBand summary;
    summary.type = TBandType::Summary;
    summary.name = QStringLiteral("Summe");
    summary.height = 20;
    rep.bands.push_back(summary);
    TReportElement &s = rep.AddElement(rep.bands.back(), TElementKind::Expression, 0, 0);
    s.expression = QStringLiteral("Count(Members.E1)");
    engine.SetReport(rep);
    const TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(engine.Document().TextLines(),
              (QStringList{QStringLiteral("SV Tell I"), QStringLiteral("     Adler"), QStringLiteral("     Berger"),
                           QStringLiteral("     Conrad"), QStringLiteral("     Müller"), QStringLiteral("SG Hubertus"),
                           QStringLiteral("     Engel"), QStringLiteral("     Fuchs"), QStringLiteral("     Graf"),
                           QStringLiteral("7")}));
}

// RenderToFile renders and writes in one call and makes the missing "neu" folder; the upper-case
// extension is accepted. The file's existence is checked before the converter check, so that part
// runs even where the test is skipped.
TEST_F(TeamFixture, PdfPageTurnsIntoAPicture)
{
    const QString folder = testing_support::FreshFolder(QStringLiteral("pdf"));
    const QString pdf = folder + QStringLiteral("/neu/liste.PDF");   // missing folders are made
    const TRenderResult r = engine.RenderToFile(TReportEngine::TExportKind::Pdf, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QProcess p;
    // The arguments ask for PNG at 40 dpi, page 1 only. -singlefile writes seite.png without a
    // page suffix.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                         pdf, folder + QStringLiteral("/seite")});
    // Waits at most 30 s for the converter.
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage img(folder + QStringLiteral("/seite.png"));
    ASSERT_FALSE(img.isNull());
    // A4 width at 40 dpi: 210 / 25.4 * 40 ≈ 330.7 px, within 2 px.
    EXPECT_NEAR(img.width(), 210 / 25.4 * 40, 2);
    // More than 100 pixels darker than mid-grey show that text was drawn, not only a blank page.
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);

    // A landscape design gives landscape pages.
    engine.Report().page.landscape = true;
    const QString wide = folder + QStringLiteral("/quer.pdf");
    ASSERT_TRUE(engine.RenderToFile(TReportEngine::TExportKind::Pdf, wide).ok);
    QProcess q;
    q.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-singlefile"),
                                         wide, folder + QStringLiteral("/quer")});
    ASSERT_TRUE(q.waitForFinished(30000));
    const QImage landscape(folder + QStringLiteral("/quer.png"));
    // At 20 dpi a landscape page is 297 / 25.4 * 20 ≈ 233.9 px wide and 210 / 25.4 * 20 ≈ 165.4 px
    // high.
    EXPECT_NEAR(landscape.width(), 297 / 25.4 * 20, 2);
    EXPECT_NEAR(landscape.height(), 210 / 25.4 * 20, 2);
}

// PrintTo prints the rendered document on a given QPrinter, here one that writes a PDF file. Print
// finds a printer by options.printerName. Each failure returns false and sets a German message in
// error.
TEST_F(TeamFixture, PrinterPathPrintsTheChosenPages)
{
    ASSERT_TRUE(engine.Render().ok);
    const QString pdf = testing_support::FreshFolder(QStringLiteral("printer")) + QStringLiteral("/druck.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QString error;
    TPrintOptions options;
    options.fromPage = 2;   // beyond the only page
    EXPECT_FALSE(PrintTo(engine.Document(), printer, options, &error));
    EXPECT_EQ(error, QStringLiteral("Es gibt keine Seite zu drucken."));
    options.fromPage = 1;
    options.toPage = 1;
    // Pages 1 to 1 of the one-page document must give a PDF larger than 1000 bytes.
    ASSERT_TRUE(PrintTo(engine.Document(), printer, options, &error)) << error.toStdString();
    EXPECT_GT(QFile(pdf).size(), 1000);
    // A name no installed printer has makes Print fail before anything is printed.
    options.printerName = QStringLiteral("Gibt es nicht 4711");
    EXPECT_FALSE(Print(engine.Document(), options, &error));
    EXPECT_EQ(error, QStringLiteral("Der Drucker Gibt es nicht 4711 ist nicht vorhanden."));
}

// PageImage(0, 48) draws the page at 48 dpi, so its width is qRound(210 / 25.4 * 48) =
// qRound(396.85) = 397.
TEST_F(TeamFixture, PreviewPagesAndRtf)
{
    ASSERT_TRUE(engine.Render().ok);
    const QImage page = engine.Document().PageImage(0, 48);
    EXPECT_EQ(page.width(), qRound(210 / 25.4 * 48));
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
    // PagePictures gives one recorded QPicture per page, and this document has one page.
    const auto pictures = engine.Document().PagePictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_GT(pictures[0].size(), 0u);
    // The recorded picture, played at the design resolution, looks like the page.
    const QImage direct = engine.Document().PageImage(0, 96);
    QImage played(direct.size(), QImage::Format_RGB32);
    played.fill(Qt::white);
    {
        QPainter p(&played);
        p.drawPicture(0, 0, pictures[0]);
    }
    auto darkPixels = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_NEAR(darkPixels(played), darkPixels(direct), darkPixels(direct) / 10);

    // fromLatin1 keeps each byte as one character, so the ASCII control words of the RTF compare
    // directly.
    const QString rtf = QString::fromLatin1(engine.Document().RtfBytes());
    EXPECT_TRUE(rtf.startsWith(QLatin1String("{\\rtf1\\ansi")));
    // Twips are 1440 per inch: 210 mm gives 210 / 25.4 * 1440 ≈ 11905.5, shown as 11906, and 297
    // mm gives ≈ 16837.8, shown as 16838.
    EXPECT_TRUE(rtf.contains(QLatin1String("\\paperw11906\\paperh16838")));
    EXPECT_TRUE(rtf.contains(QLatin1String("M\\u252?ller, J\\u246?rg")));   // umlauts as Unicode escapes
    // At 96 dpi one pixel is 15 twips. The title's left of 42.795 px gives 641.9, shown as 642,
    // and its top of 66.795 px gives 1001.9, shown as 1002.
    EXPECT_TRUE(rtf.contains(QLatin1String("\\pvpg\\phpg\\posx642\\posy1002")));   // the title, in twips
    const QString file = testing_support::FreshFolder(QStringLiteral("txt")) + QStringLiteral("/liste.txt");
    QString error;
    ASSERT_TRUE(engine.Document().WriteText(file, &error));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The name may be followed by a line end or by spaces that pad the line, so either form is
    // accepted.
    EXPECT_TRUE(bytes.contains("M\xFCller, J\xF6rg\r\n") || bytes.contains("M\xFCller, J\xF6rg "));   // Windows-1252, CR LF
}

namespace {

// A stand-in add-on: a filled box with the field's text, for the hook.
class BoxAddon : public TReportAddon {
public:
    // BoxAddon fills its rectangle with the colour named in its Farbe property and records each
    // call to Paint in painted, with "/preview" or "/paper" added to the field text. TypeName is
    // the name the XML round trip stores, KindNumber is the kind AddAddonElement places,
    // NamePrefix begins element names such as TestBox1, and InitElement sets Farbe to Red on each
    // new element.
    QString TypeName() const override { return QStringLiteral("testbox"); }
    int KindNumber() const override { return 199; }
    QString NamePrefix() const override { return QStringLiteral("TestBox"); }
    void InitElement(TReportElement &e) const override { e.properties.insert(QStringLiteral("Farbe"), QStringLiteral("Red")); }
    QString Paint(QPainter &p, const QRectF &rect, const TReportElement &e, const TAddonData &data,
                  const TAddonPaintInfo &info) const override
    {
        p.fillRect(rect, ColorFromName(e.properties.value(QStringLiteral("Farbe"))));
        painted.append(data.fieldText + (info.preview ? QStringLiteral("/preview") : QStringLiteral("/paper")));
        // Returns an empty QString after painting.
        return {};
    }
    // The text export shows the row's NACHNAME value in square brackets, whatever field the
    // element is bound to.
    QString ExportText(const TReportElement &, const TAddonData &data) const override
    {
        return QStringLiteral("[") + data.Value(QStringLiteral("NACHNAME")).toString() + QStringLiteral("]");
    }
    // mutable because Paint is const.
    mutable QStringList painted;
};

} // namespace

// Kind 102 was never registered, so AddAddonElement returns nullptr. The registered kind gets a
// generated name and a width of 100. After the XML round trip, rendering uses ExportText for the
// text lines. Only the later PageImage calls Paint: seven rows of competition 7, so seven entries,
// the first with the first row's Vorname and marked as preview.
TEST_F(TeamFixture, AddonElementsDrawThroughTheHook)
{
    auto addon = std::make_shared<BoxAddon>();
    RegisterReportAddon(addon);
    TReport &rep = engine.Report();
    TReportBand *detail = rep.FindBand(QStringLiteral("Detailband"));
    EXPECT_EQ(AddAddonElement(rep, *detail, 102, 0, 0), nullptr);   // a kind nobody registered places nothing
    TReportElement *box = AddAddonElement(rep, *detail, 199, 120, 2);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->name, QStringLiteral("TestBox1"));
    EXPECT_EQ(box->width, 100);
    box->height = 10;
    box->field = QStringLiteral("Vorname");
    // Stored under its type name with its properties, and loaded back.
    TReport again = *ReportFromXml(ReportToXml(rep));
    EXPECT_TRUE(again == rep);
    engine.SetReport(again);
    const TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(engine.Document().TextLines().join(QLatin1Char('\n')).contains(QLatin1String("[Adler]")));
    engine.Document().PageImage(0, 30);
    EXPECT_EQ(addon->painted.size(), 7);
    EXPECT_EQ(addon->painted.first(), QStringLiteral("Anna/preview"));
}

// ---------------------------------------------------------------- long lists

namespace {

// A ranking list of `rows` starters.
struct RankingList {
    // Fills the Raenge table with rows numbered 1 to rows: rank i, name "Schütze i", club i % 37
    // and score 400 - 0.1 * i. The inserts run inside one transaction and one commit instead of a
    // commit per row. open, prepare and exec are not checked here. The caller owns the connection
    // name and must close the database and call removeDatabase after this object is gone.
    explicit RankingList(int rows, const QString &connection)
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        Exec(db, QStringLiteral("create table Raenge (Rang integer, Name text, Verein text, E1 real)"));
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Raenge values (?, ?, ?, ?)"));
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Schütze %1").arg(i));
            q.addBindValue(QStringLiteral("Verein %1").arg(i % 37));
            q.addBindValue(400.0 - i * 0.1);
            q.exec();
        }
        db.commit();
    }

    // Builds a one-query ranking design with a page header, a column header, a detail band and a
    // page footer. Each band reference is filled in before the next call to band, because
    // push_back can reallocate rep.bands.
    static TReport Design()
    {
        TReport rep;
        rep.title = QStringLiteral("Rangliste");
        rep.dataset = QStringLiteral("Query1");
        rep.queries.push_back({QStringLiteral("Query1"), QStringLiteral("select * from Raenge order by Rang"), {}, {}});
        auto band = [&](TBandType type, const QString &name, double height) -> TReportBand & {
            TReportBand b;
            b.type = type;
            b.name = name;
            b.height = height;
            rep.bands.push_back(b);
            return rep.bands.back();
        };
        TReportBand &ph = band(TBandType::PageHeader, QStringLiteral("Kopf"), 30);
        rep.AddElement(ph, TElementKind::Label, 0, 4).text = QStringLiteral("Rangliste Luftgewehr");
        // The system field starts with "Seite " followed by the page number. It is right-aligned
        // and has a fixed width of 118, so its right edge is 718.
        TReportElement &page = rep.AddElement(ph, TElementKind::SystemField, 600, 4);
        page.text = QStringLiteral("Seite ");
        page.alignment = TAlign::Right;
        page.autoSize = false;
        page.width = 118;
        TReportBand &ch = band(TBandType::ColumnHeader, QStringLiteral("Spalten"), 22);
        rep.AddElement(ch, TElementKind::Label, 0, 2).text = QStringLiteral("Rang");
        rep.AddElement(ch, TElementKind::Label, 60, 2).text = QStringLiteral("Name");
        rep.AddElement(ch, TElementKind::Label, 300, 2).text = QStringLiteral("Verein");
        TReportBand &d = band(TBandType::Detail, QStringLiteral("Detailband"), 18);
        TReportElement &rang = rep.AddElement(d, TElementKind::DataField, 0, 1);
        rang.field = QStringLiteral("Rang");
        rang.alignment = TAlign::Right;
        rang.width = 40;
        rep.AddElement(d, TElementKind::DataField, 60, 1).field = QStringLiteral("Name");
        rep.AddElement(d, TElementKind::DataField, 300, 1).field = QStringLiteral("Verein");
        TReportElement &e1 = rep.AddElement(d, TElementKind::DataField, 600, 1);
        e1.field = QStringLiteral("E1");
        // The mask gives one decimal place, for example 399.9 for rank 1.
        e1.mask = QStringLiteral("##0.0");
        e1.alignment = TAlign::Right;
        e1.autoSize = false;
        e1.width = 100;
        TReportBand &pf = band(TBandType::PageFooter, QStringLiteral("Fuss"), 20);
        TReportElement &of = rep.AddElement(pf, TElementKind::SystemField, 0, 2);
        of.systemData = TSystemData::PageCount;
        of.text = QStringLiteral("Seiten: ");
        return rep;
    }

    QSqlDatabase db;
};

} // namespace

// The scoped block destroys the engine and the list, and with them every handle on the connection,
// before removeDatabase.
TEST(ReportLongList, PagesBreakWithRepeatedHeaders)
{
    const QString connection = QStringLiteral("ranking-2000");
    {
        RankingList list(2000, connection);
        TReportEngine engine;
        engine.SetReport(RankingList::Design());
        engine.SetDatabase(list.db);
        std::vector<int> progress;
        // The first callback argument is the number of pages laid out so far, so the last recorded
        // value must equal the final page count.
        engine.SetProgressCallback([&](int pages, int) { progress.push_back(pages); });
        const TRenderResult r = engine.Render();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Content height 277 mm = 1046.9 px, less header 30 and footer 20,
        // column header 22: 974.9 px for rows of 18 px = 54 rows a page.
        const int perPage = static_cast<int>((MmToPx(277) - 30 - 20 - 22) / 18);
        ASSERT_EQ(perPage, 54);
        // Rounding the division up: 2000 rows at 54 a page make 38 pages, and 37 full pages leave
        // 2 rows for the last one.
        const int pages = (2000 + perPage - 1) / perPage;
        EXPECT_EQ(r.pageCount, pages);
        EXPECT_EQ(progress.back(), pages);
        const QStringList lines = engine.Document().TextLines();
        int page = 0;
        int expectedRank = 1;
        int rowsOnPage = 0;
        // TextLines puts "\f" between pages. The loop counts detail rows per page, checks the page
        // header and its column header line, which ++i then skips, and checks that each footer
        // shows the total page count. Every other line must start with the next rank.
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines[i];
            if (line == QLatin1String("\f")) {
                EXPECT_EQ(rowsOnPage, perPage) << "page " << page + 1;
                ++page;
                rowsOnPage = 0;
                continue;
            }
            if (line.startsWith(QLatin1String("Rangliste Luftgewehr"))) {
                EXPECT_TRUE(line.endsWith(QStringLiteral("Seite %1").arg(page + 1))) << line.toStdString();
                EXPECT_EQ(lines.value(i + 1), QStringLiteral("Rang  Name                     Verein")) << "page " << page + 1;
                ++i;
                continue;
            }
            if (line.startsWith(QLatin1String("Seiten: "))) {
                EXPECT_EQ(line, QStringLiteral("Seiten: %1").arg(pages));
                continue;
            }
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            ASSERT_GE(parts.size(), 2) << line.toStdString();
            EXPECT_EQ(parts[0].toInt(), expectedRank) << line.toStdString();
            ++expectedRank;
            ++rowsOnPage;
        }
        EXPECT_EQ(expectedRank, 2001);
        EXPECT_EQ(page + 1, pages);
        EXPECT_EQ(rowsOnPage, 2000 - (pages - 1) * perPage);
        // The first row of page 2 sits right below the repeated column header.
        for (const TRenderItem &it : engine.Document().pages[1].items) {
            if (it.text == QLatin1String("55")) {
                EXPECT_NEAR(it.rect.top(), MmToPx(10) + 30 + 22 + 1, 0.01);
            }
        }
        list.db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// With two columns the detail rows fill column 1 before column 2, and column 2 before the next
// page. At 54 rows a column and 108 a page, 120 rows make two pages, and row 55 opens column 2 at
// the same top as row 1. The columnSpace of 10 shows up in the expected left edge as MmToPx(10).
TEST(ReportLongList, ColumnsFillBeforeTheNextPage)
{
    const QString connection = QStringLiteral("ranking-columns");
    {
        RankingList list(120, connection);
        TReport rep = RankingList::Design();
        rep.page.columns = 2;
        rep.page.columnSpace = 10;
        // Only rank and name fit a column.
        for (TReportBand &b : rep.bands)
            if (b.type == TBandType::Detail || b.type == TBandType::ColumnHeader)
                b.elements.resize(2);
        TReportEngine engine;
        engine.SetReport(rep);
        engine.SetDatabase(list.db);
        const TRenderResult r = engine.Render();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.pageCount, 2);   // 54 rows a column, 108 a page
        const double secondColumn = MmToPx(10) + rep.ColumnWidthPx() + MmToPx(10);
        bool found = false;
        for (const TRenderItem &it : engine.Document().pages[0].items) {
            if (it.text == QStringLiteral("Schütze 55")) {
                found = true;
                EXPECT_NEAR(it.rect.left(), secondColumn + 60, 0.01);
                EXPECT_NEAR(it.rect.top(), MmToPx(10) + 30 + 22 + 1, 0.01);
            }
        }
        EXPECT_TRUE(found) << engine.Document().TextLines().join(QLatin1Char('\n')).toStdString();
        list.db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

// A 100 mm page with 10 mm margins leaves 80 mm. With keepTogether, group B's header moves to the
// next page together with its first row. Without it the header stays alone at the bottom, and "\f"
// comes after "B" at index 6. The rows come from a dataset offered directly, with no query.
TEST(ReportLongList, KeepTogetherMovesAGroupHeaderToTheNextPage)
{
    TReport rep;
    rep.dataset = QStringLiteral("Rows");
    rep.page.height = 100;   // 80 mm content = 302.4 px
    TReportBand gh;
    gh.type = TBandType::GroupHeader;
    gh.name = QStringLiteral("Gruppe");
    gh.height = 40;
    gh.groupExpression = QStringLiteral("Rows.G");
    gh.keepTogether = true;
    rep.bands.push_back(gh);
    rep.AddElement(rep.bands.back(), TElementKind::DataField, 0, 0).field = QStringLiteral("G");
    TReportBand d;
    d.type = TBandType::Detail;
    d.name = QStringLiteral("Zeile");
    d.height = 50;
    rep.bands.push_back(d);
    rep.AddElement(rep.bands.back(), TElementKind::DataField, 20, 0).field = QStringLiteral("N");
    auto rows = std::make_shared<TReportDataset>(QStringLiteral("Rows"));
    rows->SetColumns({QStringLiteral("G"), QStringLiteral("N")});
    // Group A: 40 + 4 * 50 = 240 px; group B's header (40) would fit at 280
    // but its first row would not.
    for (const char *n : {"a1", "a2", "a3", "a4"})
        rows->AddRow({QStringLiteral("A"), QString::fromLatin1(n)});
    rows->AddRow({QStringLiteral("B"), QStringLiteral("b1")});
    TReportEngine engine;
    engine.SetReport(rep);
    engine.OfferDataset(rows);
    ASSERT_TRUE(engine.Render().ok);
    EXPECT_EQ(engine.Document().TextLines(),
              (QStringList{QStringLiteral("A"), QStringLiteral("  a1"), QStringLiteral("  a2"), QStringLiteral("  a3"),
                           QStringLiteral("  a4"), QStringLiteral("\f"), QStringLiteral("B"), QStringLiteral("  b1")}));
    engine.Report().bands[0].keepTogether = false;
    ASSERT_TRUE(engine.Render().ok);
    EXPECT_EQ(engine.Document().TextLines().indexOf(QStringLiteral("\f")), 6);   // the header stays alone
}

// A row printed by two detail bands still counts once in every total.
TEST_F(TeamFixture, ASecondDetailBandCountsEachRowOnce)
{
    // The extra detail band has no elements and a height of 12 px. The totals stay those of seven
    // members: 382.4 + 378.1 + 374.0 + 350.5 = 1485.0 for team 1, and 1485.0 + 5745.3 = 7230.3 for
    // both teams.
    TReportBand extra;
    extra.type = TBandType::Detail;
    extra.name = QStringLiteral("Detailband2");
    extra.height = 12;
    engine.Report().bands.push_back(extra);
    const TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString text = engine.Document().TextLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("Schützen: 7 "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("7230,30 €"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1.485,0"))) << text.toStdString();
}

// Two group levels: each footer totals its own group, the summary the whole
// report, a group header starts from nothing; footers without a named header
// belong to the headers from the innermost outward, as they stand in a design.
TEST(ReportGroups, NestedFootersTotalTheirOwnGroups)
{
    // The design is built twice, once with footers naming their header and once with no parent,
    // and both must give the same lines. Unnamed footers bind innermost first: TeamFuss to Team,
    // VereinFuss to Verein. Worked totals: team A1 has 1 + 2 = 3, count 2, max 2. Club A has 1 + 2
    // + 4 = 7, and its average times 3 is 7. Club B's average of 12 times 3 is 36. The summary is
    // 31, count 5, min 1.
    for (const bool named : {true, false}) {
        TReport rep;
        rep.dataset = QStringLiteral("Rows");
        // parent defaults to empty, which is the unnamed case.
        auto band = [&](TBandType type, const QString &name, const QString &parent = QString()) -> TReportBand & {
            TReportBand b;
            b.type = type;
            b.name = name;
            b.height = 20;
            b.parent = parent;
            rep.bands.push_back(b);
            return rep.bands.back();
        };
        auto expr = [&](TReportBand &b, double left, const QString &text) {
            TReportElement &e = rep.AddElement(b, TElementKind::Expression, left, 0);
            e.expression = text;
            e.autoSize = true;
        };
        TReportBand &verein = band(TBandType::GroupHeader, QStringLiteral("Verein"));
        verein.groupExpression = QStringLiteral("Rows.Verein");
        // Count() in a group header prints 0 because the header starts its totals from nothing.
        expr(verein, 0, QStringLiteral("'V ' + Rows.Verein + ' ' + Str(Count())"));
        TReportBand &team = band(TBandType::GroupHeader, QStringLiteral("Team"));
        team.groupExpression = QStringLiteral("Rows.Team");
        expr(team, 0, QStringLiteral("'T ' + Rows.Team"));
        expr(band(TBandType::Detail, QStringLiteral("Zeile")), 0, QStringLiteral("'D ' + Rows.Team + ' ' + Str(Rows.E)"));
        expr(band(TBandType::GroupFooter, QStringLiteral("TeamFuss"), named ? QStringLiteral("Team") : QString()), 0,
             QStringLiteral("'TS ' + Str(Sum(Rows.E)) + ' ' + Str(Count()) + ' ' + Str(Max(Rows.E))"));
        expr(band(TBandType::GroupFooter, QStringLiteral("VereinFuss"), named ? QStringLiteral("Verein") : QString()), 0,
             QStringLiteral("'VS ' + Str(Sum(Rows.E)) + ' ' + Str(Avg(Rows.E) * 3)"));
        expr(band(TBandType::Summary, QStringLiteral("Summe")), 0,
             QStringLiteral("'S ' + Str(Sum(Rows.E)) + ' ' + Str(Count()) + ' ' + Str(Min(Rows.E))"));

        auto rows = std::make_shared<TReportDataset>(QStringLiteral("Rows"));
        rows->SetColumns({QStringLiteral("Verein"), QStringLiteral("Team"), QStringLiteral("E")});
        rows->AddRow({QStringLiteral("A"), QStringLiteral("A1"), 1});
        rows->AddRow({QStringLiteral("A"), QStringLiteral("A1"), 2});
        rows->AddRow({QStringLiteral("A"), QStringLiteral("A2"), 4});
        rows->AddRow({QStringLiteral("B"), QStringLiteral("B1"), 8});
        rows->AddRow({QStringLiteral("B"), QStringLiteral("B1"), 16});
        TReportEngine engine;
        engine.SetReport(rep);
        engine.OfferDataset(rows);
        const TRenderResult r = engine.Render();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(engine.Document().TextLines(),
                  (QStringList{"V A 0", "T A1", "D A1 1", "D A1 2", "TS 3 2 2", "T A2", "D A2 4", "TS 4 1 4",
                               "VS 7 7", "V B 0", "T B1", "D B1 8", "D B1 16", "TS 24 2 16",
                               "VS 24 36", "S 31 5 1"}))
            << (named ? "named" : "unnamed") << ": "
            << engine.Document().TextLines().join(QLatin1Char('|')).toStdString();
    }
}

// Every way the report engine puts a file on disk (the three exports, the
// design file, a printer that prints into a PDF file) fails truthfully when
// the disk cannot take the file: false with the German message that names
// the file, the cause and what to do, and the former file of that name as it
// was, with nothing half written beside it. With room each writes the whole
// file over the former one.
TEST(ReportSaves, AFileTheDiskCannotTakeLeavesTheFormerOneAndSaysWhy)
{
    // Five full pages and a design of 200 labels: each output is far beyond 8 KB.
    TReport rep;
    // Two hundred labels, four per row at 150 px steps, fill 50 rows of 18 px, so the last one
    // starts at 882, inside the 1000 px band.
    TReportBand &band = rep.bands.emplace_back();
    band.type = TBandType::Title;
    band.height = 1000;
    for (int i = 0; i < 200; ++i) {
        TReportElement &e = rep.AddElement(rep.bands.back(), TElementKind::Label, (i % 4) * 150, (i / 4) * 18);
        e.text = QStringLiteral("Schützin %1, SV Edelweiß Obertal").arg(i);
    }
    TReportEngine engine;
    engine.SetReport(rep);
    TRenderedDocument doc;
    // The document is built directly, without a run: five pages of 60 text items, each 16 px below
    // the last.
    for (int i = 1; i <= 5; ++i) {
        TRenderedPage seite;
        for (int z = 0; z < 60; ++z) {
            TRenderItem it;
            it.rect = QRectF(40, 40 + z * 16, 600, 14);
            it.text = QStringLiteral("%1. Schützin %2, SV Edelweiß Obertal   287,4 Ringe").arg(z + 1).arg(i * 100 + z);
            seite.items.push_back(it);
        }
        doc.pages.push_back(std::move(seite));
    }
    // Each way names itself for the trace and gives the target file name, a marker the complete
    // file must contain, and the writer, which takes the path and an error out-parameter and
    // returns success.
    const struct Weg {
        const char *name;
        const char *datei;
        const char *kennung;   // what the complete file holds
        std::function<bool(const QString &, QString *)> schreiben;
    } wege[] = {
        {"PDF-Export", "liste.PDF", "%PDF-", [&](const QString &z, QString *f) { return doc.WritePdf(z, f); }},
        {"RTF-Export", "liste.RTF", "{\\rtf1", [&](const QString &z, QString *f) { return doc.WriteRtf(z, f); }},
        {"Text-Export", "liste.TXT", "287,4 Ringe", [&](const QString &z, QString *f) { return doc.WriteText(z, f); }},
        {"Designdatei", "liste.QR2", "SV Edelwei", [&](const QString &z, QString *f) { return engine.SaveToFile(z, f); }},
        {"Druck in eine PDF-Datei", "druck.pdf", "%PDF-",
         [&](const QString &z, QString *f) {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(z);
             return PrintTo(doc, printer, TPrintOptions(), f);
         }},
    };
    // The former file is about 38 KB, larger than the 8 KB limit, so a writer that truncated it in
    // place would be caught.
    QByteArray frueher("% die frühere Datei\n");
    while (frueher.size() < 38 * 1024)
        frueher += "Zeile der früheren Datei, die bleiben muss\n";
    // Each way is tried twice on failure, with an 8 KB file limit and then in a full folder, and
    // once with room. An ASSERT failure here ends the whole test, not only the current way.
    for (const Weg &w : wege) {
        for (const bool vollerOrdner : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (vollerOrdner ? ", voller Datenträger" : ", Dateigrenze 8 KB"));
            std::unique_ptr<testing_support::TVollerOrdner> voll;
            QString ordner;
            if (vollerOrdner) {
                voll = std::make_unique<testing_support::TVollerOrdner>(
                    std::vector<std::pair<QString, QByteArray>>{{QString::fromLatin1(w.datei), frueher}});
                // When the full folder cannot be set up, the reason is printed and only that
                // attempt is skipped.
                if (!voll->Bereit()) {
                    std::cout << "[ INFO     ] " << w.name << " auf vollem Datenträger ausgelassen: "
                              << voll->Grund().toStdString() << std::endl;
                    continue;
                }
                ordner = voll->Pfad();
            } else {
                ordner = testing_support::FreshFolder(QStringLiteral("vollerexport"));
                QFile alt(ordner + u'/' + QString::fromLatin1(w.datei));
                ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
                alt.write(frueher);
            }
            const QString ziel = ordner + u'/' + QString::fromLatin1(w.datei);
            QString fehler;
            bool ok = true;
            {
                std::unique_ptr<testing_support::TDateiGrenze> grenze;
                if (!vollerOrdner)
                    grenze = std::make_unique<testing_support::TDateiGrenze>(8 * 1024);
                ok = w.schreiben(ziel, &fehler);
            }
            EXPECT_FALSE(ok);
            // The expected text comes from SchreibFehlerAus with ENOSPC for the full folder and
            // EFBIG for the file limit, so the message must name this path and this cause.
            EXPECT_EQ(fehler.toStdString(), orvo::SchreibFehlerAus(ziel, vollerOrdner ? ENOSPC : EFBIG).Text().toStdString());
            QFile alt(ziel);
            ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
            EXPECT_EQ(alt.readAll(), frueher) << "the former file is intact";
            // Hidden files are listed too, and no file whose name holds ".neu-" may stay behind
            // after the failed write.
            EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".neu-")), QStringList())
                << "nothing half written is left";
        }
        // With room: the whole file in place of the former one.
        SCOPED_TRACE(std::string(w.name) + ", mit Platz");
        const QString ziel = testing_support::FreshFolder(QStringLiteral("vollerexport")) + u'/' + QString::fromLatin1(w.datei);
        QFile alt(ziel);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write(frueher);
        alt.close();
        QString fehler;
        ASSERT_TRUE(w.schreiben(ziel, &fehler)) << fehler.toStdString();
        QFile neu(ziel);
        ASSERT_TRUE(neu.open(QIODevice::ReadOnly));
        const QByteArray inhalt = neu.readAll();
        // Each complete output is larger than the 8 KB limit, so the failure runs above really hit
        // it.
        EXPECT_GT(inhalt.size(), 8 * 1024);
        EXPECT_TRUE(inhalt.contains(w.kennung)) << inhalt.left(20).toStdString();
        // A complete PDF ends with %%EOF; trimmed() drops the line end after it.
        if (inhalt.startsWith("%PDF-")) {
            EXPECT_TRUE(inhalt.trimmed().endsWith("%%EOF"));
        }
    }
}
