// Renders a 2,000-row ranking list (about 50 pages) to preview pages and to
// PDF and prints the times. Run by hand:  QT_QPA_PLATFORM=offscreen ./bench_report
#include "platform/report/reportengine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvo::report;

namespace {

// Builds a ranking design in code: one query joining ranks, starters and clubs for one result
// list, with title, page header, column header, detail, page footer and summary bands.
TReport RankingDesign()
{
    TReport rep;
    rep.title = QStringLiteral("Rangliste");
    rep.dataset = QStringLiteral("Query1");
    rep.queries.push_back({QStringLiteral("Query1"),
                           QStringLiteral("select r.Rang, r.E1, r.E2, r.E3, s.Nachname, s.Vorname, v.KurzName "
                                          "from Raenge r join Starter s on s.Startnr = r.Startnr "
                                          "join Verein v on v.Vereinsnr = s.Vereinsnr where r.ErglistID = :wb_id order by r.Rang"),
                           {}, {{QStringLiteral("wb_id"), QStringLiteral("integer")}}});
    // Appends the band and returns a reference to the stored copy. The code below uses each
    // returned band only until the next band is added.
    auto band = [&](TBandType type, const QString &name, double height) -> TReportBand & {
        TReportBand b;
        b.type = type;
        b.name = name;
        b.height = height;
        rep.bands.push_back(b);
        return rep.bands.back();
    };
    TReportBand &title = band(TBandType::Title, QStringLiteral("Titleband"), 60);
    TReportElement &t1 = rep.AddElement(title, TElementKind::Label, 5, 5);
    t1.text = QStringLiteral("Kreismeisterschaft 2026");
    t1.fontSet = true;
    t1.font.size = 18;
    t1.font.bold = true;
    rep.AddElement(title, TElementKind::Label, 5, 35).text = QStringLiteral("Luftgewehr Herren");
    TReportBand &ph = band(TBandType::PageHeader, QStringLiteral("Kopf"), 24);
    TReportElement &page = rep.AddElement(ph, TElementKind::SystemField, 600, 2);
    page.text = QStringLiteral("Seite ");
    page.alignment = TAlign::Right;
    TReportBand &ch = band(TBandType::ColumnHeader, QStringLiteral("Columnheader"), 24);
    for (auto [x, text] : {std::pair{0, "Rang"}, {60, "  Name"}, {330, "Vereinsname"}, {560, "Rin."}})
        rep.AddElement(ch, TElementKind::Label, x, 4).text = QString::fromUtf8(text);
    TReportElement &line = rep.AddElement(ch, TElementKind::Shape, 3, 19);
    line.shape = TShapeKind::HorLine;
    line.width = 712;
    line.height = 5;
    TReportBand &d = band(TBandType::Detail, QStringLiteral("Detailband"), 24);
    // Only rows with a rank above 0 are printed; every generated row has one.
    d.printCondition = QStringLiteral("(Query1.Rang > 0)");
    TReportElement &rang = rep.AddElement(d, TElementKind::DataField, 0, 1);
    rang.field = QStringLiteral("Rang");
    rang.alignment = TAlign::Right;
    rang.autoSize = false;
    rang.width = 40;
    TReportElement &name = rep.AddElement(d, TElementKind::Expression, 60, 1);
    name.expression = QStringLiteral("Query1.Nachname+', '+Query1.Vorname");
    name.autoSize = false;
    name.width = 260;
    rep.AddElement(d, TElementKind::DataField, 330, 1).field = QStringLiteral("KurzName");
    TReportElement &e1 = rep.AddElement(d, TElementKind::Expression, 540, 1);
    // E1 is formatted with one decimal place when below 50000 and is otherwise left blank.
    e1.expression = QStringLiteral("IF(Query1.E1<50000, formatnumeric('##0.0',Query1.E1), ' ')");
    e1.alignment = TAlign::Right;
    e1.autoSize = false;
    e1.width = 60;
    // k = 0 places E2 at x 610 and k = 1 places E3 at x 660, each 45 wide.
    for (int k = 0; k < 2; ++k) {
        TReportElement &tb = rep.AddElement(d, TElementKind::DataField, 610 + k * 50, 1);
        tb.field = k == 0 ? QStringLiteral("E2") : QStringLiteral("E3");
        tb.mask = QStringLiteral("##0.0");
        tb.alignment = TAlign::Right;
        tb.autoSize = false;
        tb.width = 45;
    }
    TReportElement &sep = rep.AddElement(d, TElementKind::Shape, 3, 20);
    sep.shape = TShapeKind::HorLine;
    sep.width = 712;
    sep.height = 5;
    sep.penColor = QColor(192, 192, 192);
    sep.penStyle = TPenStyle::Dot;
    TReportBand &pf = band(TBandType::PageFooter, QStringLiteral("Fuss"), 20);
    rep.AddElement(pf, TElementKind::SystemField, 0, 2).systemData = TSystemData::Date;
    TReportBand &sum = band(TBandType::Summary, QStringLiteral("Summary"), 30);
    TReportElement &count = rep.AddElement(sum, TElementKind::Expression, 0, 5);
    // The summary prints the number of detail rows counted.
    count.expression = QStringLiteral("'Teilnehmer: ' + Str(Count())");
    return rep;
}

double Ms(QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // An existing platform choice is kept and offscreen is used otherwise; this must be set before
    // QApplication is built, because that is when the platform is read.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    constexpr int kRows = 2000;

    // An in-memory SQLite database named "bench" holds the three tables the design's query joins.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("create table Verein (Vereinsnr text primary key, KurzName text)"));
        q.exec(QStringLiteral("create table Starter (Startnr integer primary key, Nachname text, Vorname text, Vereinsnr text)"));
        q.exec(QStringLiteral("create table Raenge (ErglistID integer, Startnr integer, Rang integer, E1 real, E2 real, E3 real)"));
        // All inserts share one transaction, committed after the loops.
        db.transaction();
        for (int v = 0; v < 60; ++v) {
            q.prepare(QStringLiteral("insert into Verein values (?, ?)"));
            q.addBindValue(QStringLiteral("%1").arg(301000 + v));
            q.addBindValue(QStringLiteral("SV Schützenlust %1").arg(v));
            q.exec();
        }
        // Each i gives a starter in club 301000 + i % 60 and a rank row in list 7 with rank i. E1
        // falls from 400 by 0.05 per row, so row 2000 has 300.0.
        for (int i = 1; i <= kRows; ++i) {
            q.prepare(QStringLiteral("insert into Starter values (?, ?, ?, ?)"));
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("Nachname%1").arg(i));
            q.addBindValue(QStringLiteral("Vorname%1").arg(i % 97));
            q.addBindValue(QStringLiteral("%1").arg(301000 + i % 60));
            q.exec();
            q.prepare(QStringLiteral("insert into Raenge values (7, ?, ?, ?, ?, ?)"));
            q.addBindValue(i);
            q.addBindValue(i);
            q.addBindValue(400.0 - i * 0.05);
            q.addBindValue(100.0 - i * 0.01);
            q.addBindValue(99.0 - i * 0.01);
            q.exec();
        }
        db.commit();
    }

    TReportEngine engine;
    engine.SetReport(RankingDesign());
    engine.SetDatabase(db);
    // The value 7 selects the rank rows inserted with ErglistID 7.
    engine.SetParameter(QStringLiteral("WB_ID"), 7);

    QElapsedTimer t;
    t.start();
    // Render runs the query and lays out all pages; the later steps work on these laid-out pages.
    const TRenderResult r = engine.Render();
    const double layoutMs = Ms(t);
    if (!r.ok) {
        std::fprintf(stderr, "Render failed: %s\n", qPrintable(r.error));
        return 1;
    }
    const int pages = r.pageCount;

    t.restart();
    // The pictures are built only to be timed; the result is not used further.
    const auto pictures = engine.Document().PagePictures();
    const double picturesMs = Ms(t);

    t.restart();
    // Each page is rasterized at 96 dpi and the image is discarded.
    for (int i = 0; i < pages; ++i)
        engine.Document().PageImage(i, 96);
    const double imagesMs = Ms(t);

    // An optional argument names a folder that keeps the PDF for a look.
    QTemporaryDir dir;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path();
    const QString pdf = QDir(folder).filePath(QStringLiteral("rangliste.pdf"));
    t.restart();
    QString error;
    // Writes the already laid-out pages to PDF without rendering again.
    if (!engine.Document().WritePdf(pdf, &error)) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    const double pdfMs = Ms(t);

    t.restart();
    // Renders again and writes the PDF in one call, overwriting the file written above.
    const TRenderResult full = engine.RenderToFile(TReportEngine::TExportKind::Pdf, pdf);
    const double fullPdfMs = Ms(t);

    // Pages per second from milliseconds; for example, 50 pages in 250 ms give 200 pages/s.
    auto rate = [&](double ms) { return pages / (ms / 1000.0); };
    std::printf("rows %d, pages %d\n", kRows, pages);
    std::printf("layout (query + pages)        %8.1f ms  %8.0f pages/s\n", layoutMs, rate(layoutMs));
    std::printf("preview pictures (all pages)  %8.1f ms  %8.0f pages/s\n", picturesMs, rate(picturesMs));
    std::printf("preview images 96 dpi (all)   %8.1f ms  %8.0f pages/s\n", imagesMs, rate(imagesMs));
    std::printf("layout + preview pictures     %8.1f ms  %8.0f pages/s\n", layoutMs + picturesMs, rate(layoutMs + picturesMs));
    std::printf("PDF from laid-out pages       %8.1f ms  %8.0f pages/s  (%lld bytes)\n", pdfMs, rate(pdfMs),
                static_cast<long long>(QFileInfo(pdf).size()));
    std::printf("render + PDF                  %8.1f ms  %8.0f pages/s\n", fullPdfMs, rate(fullPdfMs));
    // The exit code reports only whether the final render and PDF succeeded.
    return full.ok ? 0 : 1;
}
