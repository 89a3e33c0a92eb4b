// The chart element: one numeric field of a design's dataset as bars or a
// line over the records, drawn by the chart code of the shot diagrams; on
// the rendered page, in PDF, and with data that do not suit it.
#include "platform/report/chartmaler.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportxml.h"
#include "support/testsupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

using namespace orvo::report;

namespace {

bool IstBlau(QRgb p)
{
    // Blue is tested by thresholds rather than exact equality, so that anti-aliased and
    // PDF-rasterised bars of the pure blue chart colour still count. Black axes and text never
    // pass, since blue has to exceed 150.
    return qBlue(p) > 150 && qRed(p) < 80 && qGreen(p) < 80;
}

// The blue pixels of one column of the page between two heights: the
// topmost and the lowest; nullopt when there is none.
std::optional<std::pair<int, int>> BlauInSpalte(const QImage &bild, int x, int von, int bis)
{
    std::optional<std::pair<int, int>> out;
    // The range [von, bis) is clipped to the image. The first hit sets both ends, and each later
    // hit moves only the lower one. Gaps between blue pixels do not split the result.
    for (int y = std::max(0, von); y < std::min(bild.height(), bis); ++y) {
        if (!IstBlau(bild.pixel(x, y)))
            continue;
        if (!out)
            out = std::make_pair(y, y);
        out->second = y;
    }
    return out;
}

int BlauImRechteck(const QImage &bild, const QRectF &r)
{
    int n = 0;
    // The rectangle's edges are truncated to whole pixels, so a fractional right or bottom edge is
    // left out.
    for (int y = static_cast<int>(r.top()); y < static_cast<int>(r.bottom()); ++y)
        for (int x = static_cast<int>(r.left()); x < static_cast<int>(r.right()); ++x)
            n += IstBlau(bild.pixel(x, y));
    return n;
}

// A design with one chart in its title band over the rings of Query1, and
// the rows of that query in a database of its own.
class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own in-memory SQLite connection under a new name, so nothing of an
        // earlier test's connection or data is reused.
        name = QStringLiteral("chart-%1").arg(++zaehler);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Ringe has no declared type, so SQLite stores text, NULL and numbers in it unchanged. The
        // unsuitable-data cases depend on that.
        ASSERT_TRUE(q.exec(QStringLiteral("create table Serien (Nr integer, Ringe)")));
        Werte({2.5, 5.0, 10.0});
        engine.SetReport(Design());
        engine.SetDatabase(db);
    }
    void TearDown() override
    {
        // The engine's and the fixture's QSqlDatabase handles are dropped before removeDatabase,
        // since Qt warns about removing a connection that is still in use.
        engine.SetDatabase(QSqlDatabase());
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

    void Werte(const QVariantList &werte)
    {
        QSqlQuery q(db);
        // The rows are replaced, not added to. Nr numbers them from 1 in the given order, which is
        // the order of Query1.
        ASSERT_TRUE(q.exec(QStringLiteral("delete from Serien")));
        for (int i = 0; i < werte.size(); ++i) {
            ASSERT_TRUE(q.prepare(QStringLiteral("insert into Serien values (?, ?)")));
            q.addBindValue(i + 1);
            q.addBindValue(werte.at(i));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }

    static TReport Design()
    {
        TReport r;
        r.title = QStringLiteral("Serienwerte");
        r.queries.push_back({QStringLiteral("Query1"), QStringLiteral("SELECT Ringe FROM Serien ORDER BY Nr"), {}, {}});
        TReportBand titel;
        titel.type = TBandType::Title;
        titel.name = QStringLiteral("Titelband");
        titel.height = 260;
        r.bands.push_back(titel);
        // The chart sits at (20, 10) in a title band of 260, so it lies on page 1. Its pure blue
        // colour is what IstBlau looks for.
        TReportElement &c = r.AddElement(r.bands.front(), TElementKind::Chart, 20, 10);
        c.width = 400;
        c.height = 240;
        c.dataset = QStringLiteral("Query1");
        c.field = QStringLiteral("Ringe");
        c.chartTitle = QStringLiteral("Ringe je Serie");
        c.chartXCaption = QStringLiteral("Serie");
        c.chartYCaption = QStringLiteral("Ringe");
        c.chartColor = QColor(0, 0, 255);
        return r;
    }

    // This is the element held by the engine, so a change here takes effect at the next Render.
    TReportElement &Chart() { return engine.Report().bands.front().elements.front(); }

    // Where the chart lies on the page (design pixels = pixels at 96 dpi).
    QRectF ChartAufSeite() const { return QRectF(MmToPx(10) + 20, MmToPx(10) + 10, 400, 240); }

    // Where the plot of these values lies, as the chart lays it out.
    TChartPlot Plot(const std::vector<std::optional<double>> &werte, bool linie = false) const
    {
        // The layout comes from the same ChartSeriePlot the renderer uses, with the default report
        // font, since Design() sets none. The test thus knows where bars and points must land in
        // page pixels.
        TChartSerie serie;
        serie.linie = linie;
        serie.werte = werte;
        return ChartSeriePlot(ChartAufSeite(), serie, ChartFontOf(TReport().font));
    }

    // Each bar (x = record number) stands on the zero line and reaches its
    // value: checked in the pixel column through its middle.
    void BalkenPruefen(const QImage &bild, const std::vector<double> &werte, double toleranz)
    {
        std::vector<std::optional<double>> w(werte.begin(), werte.end());
        const TChartPlot plot = Plot(w);
        const QRectF c = ChartAufSeite();
        std::vector<int> hoehen;
        for (size_t i = 0; i < werte.size(); ++i) {
            SCOPED_TRACE(i + 1);
            // A bar's foot is the value 0 at its record number, and its head is its value. The
            // blue column through its middle must start at the head and end at the foot.
            const QPointF fuss = plot.P(static_cast<double>(i + 1), 0);
            const QPointF kopf = plot.P(static_cast<double>(i + 1), werte[i]);
            const auto blau = BlauInSpalte(bild, qRound(fuss.x()), static_cast<int>(c.top()), static_cast<int>(c.bottom()));
            ASSERT_TRUE(blau) << "no bar at x " << fuss.x();
            EXPECT_NEAR(blau->first, kopf.y(), toleranz);
            EXPECT_NEAR(blau->second, fuss.y(), toleranz);
            hoehen.push_back(blau->second - blau->first);
        }
        // 2,5 : 5 : 10 whatever the axis: each bar twice the one before.
        for (size_t i = 1; i < hoehen.size(); ++i)
            EXPECT_NEAR(hoehen[i], 2.0 * hoehen[i - 1], 2 * toleranz) << i;
        // Between the bars there is no blue.
        for (size_t i = 1; i < werte.size(); ++i) {
            // Halfway between two record numbers lies the gap between two bars.
            const double mitte = plot.P(static_cast<double>(i) + 0.5, 0).x();
            EXPECT_FALSE(BlauInSpalte(bild, qRound(mitte), static_cast<int>(c.top()), static_cast<int>(c.bottom())));
        }
    }

    // The counter is shared by all tests of the fixture, so each connection name is used once.
    static inline int zaehler = 0;
    QString name;
    QSqlDatabase db;
    TReportEngine engine;
};

} // namespace

TEST_F(ChartFixture, BarsOfASmallDatasetStandAtTheirValuesOnThePage)
{
    const TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(r.pageCount, 1);
    const TRenderItem *chart = nullptr;
    for (const TRenderItem &it : engine.Document().pages.front().items)
        if (it.kind == TRenderItem::Chart)
            chart = &it;
    ASSERT_TRUE(chart && chart->chart);
    // The chart item lies where the design puts it, shifted by MmToPx(10) on both axes.
    EXPECT_EQ(chart->rect, ChartAufSeite());
    EXPECT_EQ(chart->chart->werte, (std::vector<std::optional<double>>{2.5, 5.0, 10.0}));
    EXPECT_EQ(chart->chart->titel, QStringLiteral("Ringe je Serie"));

    // The left axis runs from 0 to 10 in steps of 2: the bar of 10 reaches its top.
    const TChartPlot plot = Plot({2.5, 5.0, 10.0});
    EXPECT_EQ(plot.y.von, 0);
    EXPECT_EQ(plot.y.bis, 10);
    EXPECT_EQ(plot.y.schritt, 2);
    // At kDesignDpi one design pixel is one image pixel, so the plot coordinates are directly
    // pixel coordinates.
    const QImage bild = engine.Document().PageImage(0, kDesignDpi);
    BalkenPruefen(bild, {2.5, 5.0, 10.0}, 1.5);
    // The axis ends at 10, so the topmost blue of the third bar meets the top of the plot area.
    EXPECT_NEAR(BlauInSpalte(bild, qRound(plot.P(3, 0).x()), 0, bild.height())->first, plot.flaeche.top(), 1.5);
}

TEST_F(ChartFixture, ThePdfShowsTheSameBars)
{
    const QString ordner = testing_support::FreshFolder(QStringLiteral("chart-pdf"));
    const QString pdf = ordner + QStringLiteral("/chart.pdf");
    // The PDF is written before the check for pdftoppm. Without the tool the export is still
    // tested, and only the pixel check is skipped.
    const TRenderResult r = engine.RenderToFile(TReportEngine::TExportKind::Pdf, pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QProcess p;
    // pdftoppm renders at 96 dpi, matching the design pixels. With -singlefile it writes seite.png
    // without a page suffix. The tolerance of 2.5 allows for its own rasterisation.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"),
                                         pdf, ordner + QStringLiteral("/seite")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage bild = QImage(ordner + QStringLiteral("/seite.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(bild.isNull());
    BalkenPruefen(bild, {2.5, 5.0, 10.0}, 2.5);
}

TEST_F(ChartFixture, ALineRunsThroughTheValues)
{
    Chart().chartKind = TChartKind::Line;
    ASSERT_TRUE(engine.Render().ok);
    const QImage bild = engine.Document().PageImage(0, kDesignDpi);
    const TChartPlot plot = Plot({2.5, 5.0, 10.0}, true);
    // Unlike the bars, a line's axis is not forced down to 0.
    EXPECT_EQ(plot.y.von, 2) << "a line's axis fits its values";
    // The point (1.5, 3.75) lies halfway between the first two values ((2.5 + 5) / 2), so blue
    // there shows a straight segment joins them.
    for (const auto &[x, y] : {std::pair{1.0, 2.5}, std::pair{2.0, 5.0}, std::pair{3.0, 10.0}, std::pair{1.5, 3.75}}) {
        const QPoint punkt = plot.P(x, y).toPoint();
        EXPECT_TRUE(IstBlau(bild.pixel(punkt))) << x;
    }
    // No bars: below the points the plot stays free.
    EXPECT_FALSE(IstBlau(bild.pixel(plot.P(2, 3).toPoint())));
    EXPECT_FALSE(IstBlau(bild.pixel(plot.P(3, 5).toPoint())));
}

TEST_F(ChartFixture, DataThatDoNotSuitGiveAnEmptyChartAndSayWhy)
{
    struct Fall {
        const char *name;
        QVariantList werte;
        QString feld;
        std::vector<std::optional<double>> erwartet;
        QString meldung;   // part of the one message; empty: none
    };
    // One case per failure. No records gives an empty series with no message. Text turns every
    // value into a gap and gives one message naming the first bad value. NULL and a blank become
    // gaps silently, while "9,5" is read with a German comma as 9.5. An unknown field or none at
    // all gives an empty series and a message.
    const std::vector<Fall> faelle = {
        {"no records", {}, QStringLiteral("Ringe"), {}, {}},
        {"text", {QStringLiteral("zehn"), QStringLiteral("neun")}, QStringLiteral("Ringe"), {std::nullopt, std::nullopt},
         QStringLiteral("Element QRChart1: das Feld Query1.Ringe enthält Werte, die keine Zahlen sind ('zehn')")},
        {"gaps and German text", {QVariant(), QStringLiteral("9,5"), QStringLiteral(" ")}, QStringLiteral("Ringe"),
         {std::nullopt, 9.5, std::nullopt}, {}},
        {"unknown field", {1.0}, QStringLiteral("Teiler"), {}, QStringLiteral("Element QRChart1: unbekanntes Feld 'Query1.Teiler'")},
        {"no field", {1.0}, QString(), {}, QStringLiteral("Element QRChart1: kein Datenfeld gewählt")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        Werte(f.werte);
        Chart().field = f.feld;
        const TRenderResult r = engine.Render();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        if (f.meldung.isEmpty())
            EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_EQ(r.messages, QStringList{f.meldung});
        const TRenderItem *chart = nullptr;
        for (const TRenderItem &it : engine.Document().pages.front().items)
            if (it.kind == TRenderItem::Chart)
                chart = &it;
        ASSERT_TRUE(chart && chart->chart);
        EXPECT_EQ(chart->chart->werte, f.erwartet);
        // The chart is drawn with its title and axes, with no bar but where a number is.
        const QImage bild = engine.Document().PageImage(0, kDesignDpi);
        // Blue appears only if at least one value is a number. A chart with only gaps or no values
        // has no bar at all.
        const int blau = BlauImRechteck(bild, ChartAufSeite());
        if (std::any_of(f.erwartet.begin(), f.erwartet.end(), [](const auto &w) { return w.has_value(); }))
            EXPECT_GT(blau, 100);
        else
            EXPECT_EQ(blau, 0);
        // Dark pixels count title, captions and axes. These must be drawn even when the series is
        // empty.
        int dunkel = 0;
        for (int y = static_cast<int>(ChartAufSeite().top()); y < static_cast<int>(ChartAufSeite().bottom()); ++y)
            for (int x = static_cast<int>(ChartAufSeite().left()); x < static_cast<int>(ChartAufSeite().right()); ++x)
                dunkel += qGray(bild.pixel(x, y)) < 100;
        EXPECT_GT(dunkel, 200) << "title, captions and axes are drawn";
    }
}

TEST(ChartAxes, RoundStepsOverTheRecords)
{
    struct Fall {
        const char *name;
        bool linie;
        std::vector<std::optional<double>> werte;
        double von, bis, schritt;
    };
    // Bars always include zero. For 96.3 to 101.4 that gives 0 to 125 in steps of 25, while a line
    // fits its values as 96 to 102 in steps of 2. Degenerate cases still give a usable axis: only
    // zeros give 0 to 1, nothing gives 0 to 1 in one step, and a flat line of 5 gives 4 to 6.
    const std::vector<Fall> faelle = {
        {"bars from zero", false, {2.5, 5.0, 10.0}, 0, 10, 2},
        {"bars of high values", false, {96.3, 98.1, 101.4}, 0, 125, 25},
        {"bars below zero", false, {-3.0, 4.0}, -4, 4, 2},
        {"only zeros", false, {0.0, 0.0}, 0, 1, 0.2},
        {"a gap", false, {std::nullopt, 0.7}, 0, 0.8, 0.2},
        {"nothing", false, {}, 0, 1, 1},
        {"a line fits its values", true, {96.3, 98.1, 101.4}, 96, 102, 2},
        {"a line of totals", true, {312.4, 250.5, 287.0}, 240, 320, 20},
        {"a flat line", true, {5.0, 5.0}, 4, 6, 0.5},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TChartSerie s;
        s.linie = f.linie;
        s.werte = f.werte;
        const TChartAchse y = ChartYAchse(s);
        EXPECT_NEAR(y.von, f.von, 1e-9);
        EXPECT_NEAR(y.bis, f.bis, 1e-9);
        EXPECT_NEAR(y.schritt, f.schritt, 1e-9);
    }
    // The records 1 .. n, at most 15 steps of 1, 2, 5, 10 ...
    for (const auto &[n, schritt] : {std::pair{1, 1.0}, std::pair{15, 1.0}, std::pair{16, 2.0}, std::pair{40, 5.0}, std::pair{120, 10.0}}) {
        TChartSerie s;
        s.werte.assign(static_cast<size_t>(n), 1.0);
        const TChartAchse x = ChartXAchse(s);
        EXPECT_EQ(x.von, 0.5) << n;
        EXPECT_EQ(x.bis, n + 0.5) << n;
        EXPECT_EQ(x.schritt, schritt) << n;
    }
    // ChartSchritt rounds up to a round step: 0.3 becomes 0.5, 2.2 becomes 2.5 and 7 becomes 10.
    // Zero gives 1, never a step of 0.
    EXPECT_EQ(ChartSchritt(0.3), 0.5);
    EXPECT_EQ(ChartSchritt(2.2), 2.5);
    EXPECT_EQ(ChartSchritt(7), 10);
    EXPECT_EQ(ChartSchritt(0), 1);
}
