// Band options, pictures, memos and rich text in the layout.
#include "platform/report/reportengine.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace orvo::report;

namespace {

TReportBand &AddBand(TReport &rep, TBandType type, const QString &name, double height)
{
    // The band is stored in rep.bands, and the returned reference points at the stored copy, so
    // the test's changes through it reach the report.
    TReportBand b;
    b.type = type;
    b.name = name;
    b.height = height;
    rep.bands.push_back(b);
    return rep.bands.back();
}

void AddText(TReport &rep, const QString &band, const QString &text, double left = 0)
{
    // FindBand is dereferenced unchecked, so the band must already exist. The label sits at the
    // top of the band at the given left.
    TReportElement &e = rep.AddElement(*rep.FindBand(band), TElementKind::Label, left, 0);
    e.text = text;
}

std::shared_ptr<TReportDataset> Numbers(int count)
{
    // N runs from 1 to count and Bild stays empty. A count of 0 gives the columns with no rows,
    // which is the empty-data case. The picture test fills Bild itself.
    auto ds = std::make_shared<TReportDataset>(QStringLiteral("Zahlen"));
    ds->SetColumns({QStringLiteral("N"), QStringLiteral("Bild")});
    for (int i = 1; i <= count; ++i)
        ds->AddRow({i, QVariant()});
    return ds;
}

QByteArray RedSquarePng()
{
    // The PNG is encoded into memory, so the same bytes can be embedded in the design, written to
    // a file and stored in a field.
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

int CountColor(const QImage &img, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

} // namespace

TEST(ReportBands, HeadersFootersChildrenAndNewPages)
{
    TReport rep;
    rep.dataset = QStringLiteral("Zahlen");
    AddBand(rep, TBandType::PageHeader, QStringLiteral("Kopf"), 20);
    AddText(rep, QStringLiteral("Kopf"), QStringLiteral("Kopf"));
    AddBand(rep, TBandType::Title, QStringLiteral("Titel"), 20);
    AddText(rep, QStringLiteral("Titel"), QStringLiteral("Titel"));
    TReportBand &d = AddBand(rep, TBandType::Detail, QStringLiteral("Zeile"), 20);
    // Record 2 is suppressed by the detail's condition.
    d.printCondition = QStringLiteral("Zahlen.N <> 2");
    rep.AddElement(d, TElementKind::DataField, 0, 0).field = QStringLiteral("N");
    TReportBand &child = AddBand(rep, TBandType::Child, QStringLiteral("Kind"), 20);
    child.parent = QStringLiteral("Zeile");
    // The child prints only after record 3. Its left of 20 shows as two leading blanks in the text
    // lines.
    child.printCondition = QStringLiteral("Zahlen.N = 3");
    AddText(rep, QStringLiteral("Kind"), QStringLiteral("nach drei"), 20);
    TReportBand &sum = AddBand(rep, TBandType::Summary, QStringLiteral("Ende"), 20);
    // The forced new page for the summary gives the "\f" line, then a fresh page with its header.
    sum.forceNewPage = true;
    AddText(rep, QStringLiteral("Ende"), QStringLiteral("Ende"));
    AddBand(rep, TBandType::PageFooter, QStringLiteral("Fuss"), 20);
    AddText(rep, QStringLiteral("Fuss"), QStringLiteral("Fuss"));

    TReportEngine engine;
    engine.OfferDataset(Numbers(3));
    engine.SetReport(rep);
    ASSERT_TRUE(engine.Render().ok);
    EXPECT_EQ(engine.Document().TextLines(),
              (QStringList{QStringLiteral("Kopf"), QStringLiteral("Titel"), QStringLiteral("1"), QStringLiteral("3"),
                           QStringLiteral("  nach drei"), QStringLiteral("Fuss"), QStringLiteral("\f"), QStringLiteral("Kopf"),
                           QStringLiteral("Ende"), QStringLiteral("Fuss")}));

    // The first page loses "Kopf" and the last page loses "Fuss". Pages in between would keep
    // both.
    engine.Report().firstPageHeader = false;
    engine.Report().lastPageFooter = false;
    ASSERT_TRUE(engine.Render().ok);
    EXPECT_EQ(engine.Document().TextLines(),
              (QStringList{QStringLiteral("Titel"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("  nach drei"),
                           QStringLiteral("Fuss"), QStringLiteral("\f"), QStringLiteral("Kopf"), QStringLiteral("Ende")}));

    // Without data nothing is printed, unless the design says so.
    engine.OfferDataset(Numbers(0));
    // No rows means ok and empty, with zero pages rendered.
    TRenderResult r = engine.Render();
    EXPECT_TRUE(r.ok && r.empty);
    EXPECT_EQ(engine.Document().PageCount(), 0);
    // The single page is both first and last, so the flags still set at 290 hide both "Kopf" and
    // "Fuss". Only the title and summary remain.
    engine.SetPrintIfEmpty(true);
    r = engine.Render();
    EXPECT_EQ(r.pageCount, 1);   // a new page is not forced below nothing but headers
    EXPECT_EQ(engine.Document().TextLines(), (QStringList{QStringLiteral("Titel"), QStringLiteral("Ende")}));
}

TEST(ReportBands, PicturesFromTheDesignAFileAndAField)
{
    const QString folder = testing_support::FreshFolder(QStringLiteral("bilder"));
    const QByteArray png = RedSquarePng();
    {
        QFile f(folder + QStringLiteral("/logo.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    TReport rep;
    rep.dataset = QStringLiteral("Zahlen");
    TReportBand &d = AddBand(rep, TBandType::Detail, QStringLiteral("Zeile"), 100);
    TReportElement &embedded = rep.AddElement(d, TElementKind::Image, 0, 0);
    embedded.imageData = png;
    embedded.stretch = true;
    TReportElement &file = rep.AddElement(d, TElementKind::Image, 100, 0);
    // The relative name is resolved against the folder given to SetImageFolder.
    file.imageFile = QStringLiteral("logo.png");
    TReportElement &outside = rep.AddElement(d, TElementKind::Image, 200, 0);
    outside.imageFile = QStringLiteral("../logo.png");
    // DbImage takes its picture from the Bild column of the current record.
    TReportElement &field = rep.AddElement(d, TElementKind::DbImage, 300, 0);
    field.field = QStringLiteral("Bild");
    field.stretch = true;

    auto data = Numbers(1);
    // The one row is replaced by one that carries the PNG bytes in Bild.
    data->ClearRows();
    data->AddRow({1, png});
    TReportEngine engine;
    engine.SetImageFolder(folder);
    engine.OfferDataset(data);
    engine.SetReport(rep);
    const TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok);
    // The name that leaves the picture folder is refused.
    EXPECT_EQ(r.messages, QStringList{QStringLiteral("Element QRImage3: Grafik ../logo.png kann nicht geladen werden")});
    const QImage page = engine.Document().PageImage(0, 96);
    // 65 x 65 stretched (keeping the square), 20 x 20 natural, nothing, 65 x 65.
    EXPECT_NEAR(CountColor(page, qRgb(255, 0, 0)), 65 * 65 + 20 * 20 + 65 * 65, 300);
}

TEST(ReportBands, MemosStretchTheirBandAndRichTextExportsAsText)
{
    TReport rep;
    TReportBand &d = AddBand(rep, TBandType::Detail, QStringLiteral("Text"), 30);
    TReportElement &memo = rep.AddElement(d, TElementKind::Memo, 0, 0);
    // Five lines in a memo 20 high that may stretch. The band of 30 has to grow with it for the
    // summary to follow below.
    memo.text = QStringLiteral("Zeile eins\nZeile zwei\nZeile drei\nZeile vier\nZeile fünf");
    memo.autoStretch = true;
    memo.height = 20;
    TReportElement &rich = rep.AddElement(d, TElementKind::RichText, 300, 0);
    rich.text = QStringLiteral("<p><b>Fett</b> und <i>schräg</i></p>");
    TReportBand &after = AddBand(rep, TBandType::Summary, QStringLiteral("Danach"), 20);
    rep.AddElement(after, TElementKind::Label, 0, 0).text = QStringLiteral("danach");

    TReportEngine engine;
    engine.SetReport(rep);
    ASSERT_TRUE(engine.Render().ok);
    // The items of the first page are searched by their text, since their order is not what is
    // being tested.
    const auto &items = engine.Document().pages[0].items;
    const TRenderItem *memoItem = nullptr;
    const TRenderItem *afterItem = nullptr;
    for (const TRenderItem &it : items) {
        if (it.text.startsWith(QLatin1String("Zeile eins")))
            memoItem = &it;
        if (it.text == QLatin1String("danach"))
            afterItem = &it;
    }
    ASSERT_TRUE(memoItem && afterItem);
    EXPECT_GT(memoItem->rect.height(), 5 * 12.0);                     // five lines of 10 pt
    EXPECT_NEAR(afterItem->rect.top(), memoItem->rect.bottom(), 0.01);  // the band grew with the memo
    const QStringList lines = engine.Document().TextLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Zeile fünf")));
    // Memo and rich text both start at the top of the band. The first exported line therefore ends
    // with the rich text, with its tags gone.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("Fett und schräg"))) << lines.first().toStdString();
}

TEST(ReportBands, DesignItemsShowWhatAnElementPrints)
{
    TReport rep;
    TReportBand &b = AddBand(rep, TBandType::Detail, QStringLiteral("Zeile"), 20);
    {
        // The design view shows what an element would print, not its value. A field shows as
        // [dataset.field], an expression unchanged, and a system field's value as "#".
        TReportElement &field = rep.AddElement(b, TElementKind::DataField, 10, 2);
        field.dataset = QStringLiteral("Query1");
        field.field = QStringLiteral("Nachname");
    }
    rep.AddElement(b, TElementKind::Expression, 100, 2).expression = QStringLiteral("Sum(Query1.E1)");
    rep.AddElement(b, TElementKind::SystemField, 200, 2).text = QStringLiteral("Seite ");
    const TReportElement &field = b.elements[0];
    const TReportElement &expr = b.elements[1];
    const TReportElement &sys = b.elements[2];
    EXPECT_EQ(DesignItem(rep, field).text, QStringLiteral("[Query1.Nachname]"));
    // DesignItem places the field at its design position with a size of 60 by 20.
    EXPECT_EQ(DesignItem(rep, field).rect, QRectF(10, 2, 60, 20));
    EXPECT_EQ(DesignItem(rep, expr).text, QStringLiteral("Sum(Query1.E1)"));
    EXPECT_EQ(DesignItem(rep, sys).text, QStringLiteral("Seite #"));
    QImage img(300, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    std::vector<TRenderItem> items{DesignItem(rep, field), DesignItem(rep, expr)};
    // With true, PaintItems paints in design mode. More than 50 non-white pixels show that
    // something was drawn for the two items.
    PaintItems(p, items, true);
    p.end();
    EXPECT_GT(img.width() * img.height() - CountColor(img, qRgb(255, 255, 255)), 50);
}
