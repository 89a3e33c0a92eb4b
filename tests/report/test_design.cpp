// The design format and the design model.
#include "platform/report/reportaddon.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportxml.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace orvo::report;

namespace {

// Reads the whole file. A failed open is only a non-fatal expectation failure naming the path. The
// function then returns what readAll gives on an unopened QFile, an empty array, so the caller
// goes on comparing against empty bytes.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QString DataFile(const char *name)
{
    // REPORT_TEST_DATA is a string literal joined with "/" at compile time. The file name is
    // appended as Latin-1, so it should be plain ASCII.
    return QStringLiteral(REPORT_TEST_DATA "/") + QString::fromLatin1(name);
}

// A design that uses every kind of element and band property.
TReport FullDesign()
{
    TReport r;
    // The title holds <, &, and double quotes, so the round trip exercises the writer's escaping
    // of element text.
    r.title = QStringLiteral("Alles <drin> & \"mehr\"");
    // Description entries are key=value pairs, and the third value itself contains '='.
    // TitleAndDescriptionWithoutRendering expects "a=b" back, so only the first '=' separates key
    // from value.
    r.description = {QStringLiteral("Gruppe=Auszahlung"), QStringLiteral("Typ=Starter"), QStringLiteral("Beschreibung=a=b")};
    r.page.landscape = true;
    r.page.columns = 2;
    r.page.columnSpace = 5;
    r.page.leftMargin = 12.5;
    r.printer.printerName = QStringLiteral("Kasse");
    r.printer.paperBin = QStringLiteral("Tray2");
    r.printer.copies = 2;
    r.dataset = QStringLiteral("Query1");
    r.lastPageFooter = false;
    r.printIfEmpty = true;
    // The query has a name, SQL with the named parameter :a, the data source name ADS1 and a list
    // of parameter name and type pairs.
    r.queries.push_back({QStringLiteral("Query1"), QStringLiteral("select * from t where a=:a"), QStringLiteral("ADS1"),
                         {{QStringLiteral("a"), QStringLiteral("integer")}}});
    TReportBand title;
    title.type = TBandType::Title;
    title.name = QStringLiteral("Titel");
    title.height = 33.25;
    r.bands.push_back(title);
    TReportBand detail;
    detail.type = TBandType::Detail;
    detail.name = QStringLiteral("Detailband");
    detail.printCondition = QStringLiteral("Query1.a > 1 and Query1.b <> 'x'");
    detail.forceNewPage = true;
    r.bands.push_back(detail);
    TReportBand child;
    child.type = TBandType::Child;
    child.name = QStringLiteral("Kind");
    // A child band refers to its parent band by name, not by position.
    child.parent = QStringLiteral("Detailband");
    r.bands.push_back(child);
    // The reference is taken only after the last band is pushed, because a later push into a
    // growing vector could leave it dangling. Index 1 is the detail band.
    TReportBand &d = r.bands[1];
    // The order of this list fixes the indexes used below: elements[0] is the Label, [1] the
    // DataField, and so on up to [9] the DbRichText. Each element is placed at left 10, top 20.
    for (TElementKind k : {TElementKind::Label, TElementKind::DataField, TElementKind::Expression, TElementKind::SystemField,
                           TElementKind::Shape, TElementKind::Image, TElementKind::DbImage, TElementKind::Memo,
                           TElementKind::RichText, TElementKind::DbRichText})
        r.AddElement(d, k, 10, 20);
    // The label text carries a line break and XML special characters, both of which must come back
    // unchanged.
    d.elements[0].text = QStringLiteral("Zeile 1\nZeile 2 <&>");
    d.elements[0].fontSet = true;
    d.elements[0].font.bold = true;
    d.elements[0].font.color = QColor(0x12, 0x34, 0x56);
    // The chained assignment sets both the top and the right side of the frame.
    d.elements[0].frame.top = d.elements[0].frame.right = true;
    d.elements[0].frame.style = TPenStyle::Dot;
    d.elements[0].background = QColor(Qt::yellow);
    d.elements[1].dataset = QStringLiteral("Query1");
    d.elements[1].field = QStringLiteral("Betrag");
    d.elements[1].mask = QStringLiteral("##0.00 €");
    d.elements[1].alignment = TAlign::Right;
    d.elements[2].expression = QStringLiteral("IF(Query1.E1<50000, formatnumeric('###0.0',Query1.E1), ' ')");
    d.elements[3].systemData = TSystemData::PageCount;
    d.elements[4].shape = TShapeKind::Circle;
    d.elements[4].brushColor = QColor(Qt::red);
    d.elements[4].penWidth = 2.5;
    // The length 15 is given explicitly so the bytes are taken exactly as written, including the
    // non-ASCII first byte. Binary image data must survive the XML round trip.
    d.elements[5].imageData = QByteArray("\x89PNG-not-really", 15);
    d.elements[5].stretch = true;
    d.elements[5].keepAspect = false;
    d.elements[6].imageFile = QStringLiteral("logo.png");
    d.elements[7].autoStretch = true;
    // The addon element is built by hand instead of with AddElement and pushed after the ten
    // others, so it becomes elements[10]. Its properties are free key/value pairs.
    TReportElement addon;
    addon.kind = TElementKind::Addon;
    addon.addonType = QStringLiteral("barcode");
    addon.name = QStringLiteral("QRDesignMyBarcode1");
    addon.properties.insert(QStringLiteral("Typ"), QStringLiteral("bcCode39"));
    addon.properties.insert(QStringLiteral("Modul"), QStringLiteral("3"));
    d.elements.push_back(addon);
    // The script uses CRLF line ends. The round-trip test expects them to come back as LF.
    r.script = QStringLiteral("[Detailband.BeforePrint]\r\nsetvar('a',1)\r\n");
    return r;
}

} // namespace

// Two round trips are checked. The stored sample must re-save to exactly its own bytes, and a
// saved FullDesign must load and save again to the same bytes.
TEST(ReportDesign, XmlRoundTripIsByteIdentical)
{
    const QByteArray file = ReadFile(DataFile("mannschaft.xml"));
    QString error;
    auto rep = ReportFromXml(file, &error);
    ASSERT_TRUE(rep) << error.toStdString();
    // Byte identity only holds if attribute order, indentation and escaping of the writer match
    // the sample file exactly.
    EXPECT_EQ(ReportToXml(*rep), file);

    const QByteArray saved = ReportToXml(FullDesign());
    auto again = ReportFromXml(saved, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(ReportToXml(*again), saved);
    // Everything survives except the line ends, which the format keeps as LF.
    TReport expected = FullDesign();
    // The script is the only field that differs from FullDesign: its CRLF pairs become LF.
    expected.script = QStringLiteral("[Detailband.BeforePrint]\nsetvar('a',1)\n");
    EXPECT_TRUE(*again == expected);
}

TEST(ReportDesign, TitleAndDescriptionWithoutRendering)
{
    // ReadDesignInfo reads only title and description from the bytes, without building bands or
    // rendering.
    const auto info = ReadDesignInfo(ReadFile(DataFile("mannschaft.xml")));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, QStringLiteral("Mannschaftsliste"));
    EXPECT_EQ(info->DescriptionValue(QStringLiteral("gruppe")), QStringLiteral("Auswertung"));
    EXPECT_EQ(info->DescriptionValue(QStringLiteral("Typ")), QStringLiteral("Ergebnis"));
    EXPECT_EQ(info->DescriptionValue(QStringLiteral("Beschreibung")), QStringLiteral("Mannschaften mit Mitgliedern"));
    // A key that is absent gives an empty string, not a failure.
    EXPECT_EQ(info->DescriptionValue(QStringLiteral("Fehlt")), QString());

    const auto full = ReadDesignInfo(ReportToXml(FullDesign()));
    ASSERT_TRUE(full);
    // Here the value "a=b" is returned whole, which shows the split happens at the first '=' only.
    EXPECT_EQ(full->DescriptionValue(QStringLiteral("Beschreibung")), QStringLiteral("a=b"));
    // Bytes that are not XML give an empty result.
    EXPECT_FALSE(ReadDesignInfo(QByteArray("kein xml")));
}

TEST(ReportDesign, LoadFailuresKeepThePreviousDesign)
{
    TReportEngine engine;
    ASSERT_TRUE(engine.LoadFromFile(DataFile("mannschaft.xml")));
    // FreshFolder gives a new folder, so the file named in it cannot exist.
    const QString missing = testing_support::FreshFolder(QStringLiteral("load")) + QStringLiteral("/fehlt.QR2");
    EXPECT_FALSE(engine.LoadFromFile(missing));
    EXPECT_EQ(engine.LastError(), QStringLiteral("Reportdatei %1 nicht gefunden!").arg(missing));
    // The XML is well formed but has the wrong root element, which gives the generic "file
    // damaged" message.
    EXPECT_FALSE(engine.LoadFromBytes("<?xml version=\"1.0\"?><andere/>"));
    EXPECT_EQ(engine.LastError(), QStringLiteral("Reportdatei fehlerhaft!"));
    // An unknown band type makes the whole design be refused, not just that band.
    EXPECT_FALSE(engine.LoadFromBytes("<report version=\"1\"><bands><band type=\"unsinn\"/></bands></report>"));
    // The document is cut off before its closing tag.
    EXPECT_FALSE(engine.LoadFromBytes("<report version=\"1\"><title>x</title>"));   // cut off
    // A version number above the one the reader handles is refused with a message about a newer
    // program version.
    EXPECT_FALSE(engine.LoadFromBytes("<report version=\"7\"/>"));
    EXPECT_TRUE(engine.LastError().contains(QLatin1String("neueren Programmversion")));
    EXPECT_EQ(engine.Report().title, QStringLiteral("Mannschaftsliste"));

    // A NULL design field opens an empty report, not the previous one.
    EXPECT_TRUE(engine.LoadFromField(QVariant()));
    // These checks pin the defaults of an empty design. FullDesign sets lastPageFooter and
    // printIfEmpty to the opposite values, so its round trip covers non-default values.
    EXPECT_TRUE(engine.Report().bands.empty());
    EXPECT_EQ(engine.Report().page.paperName, QStringLiteral("A4"));
    EXPECT_EQ(engine.Report().font.family, QStringLiteral("Arial"));
    EXPECT_TRUE(engine.Report().lastPageFooter);
    EXPECT_FALSE(engine.Report().printIfEmpty);
}

TEST(ReportDesign, SameBytesInFieldAndFile)
{
    TReportEngine engine;
    ASSERT_TRUE(engine.LoadFromFile(DataFile("mannschaft.xml")));
    // The connection has its own name so it does not clash with the default connection or the one
    // in the chart test. ":memory:" keeps the SQLite database out of the file system.
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("design-field"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("create table qrdesigns (qrd_id integer primary key, Bez text, qrd blob)")));
    // The row with id 4 exists and its qrd column is NULL. SaveToField writes into an existing
    // row.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into qrdesigns (qrd_id, Bez) values (4, 'x')")));
    QString error;
    ASSERT_TRUE(engine.SaveToField(db, QStringLiteral("qrdesigns"), QStringLiteral("qrd"), QStringLiteral("qrd_id"), 4, &error))
        << error.toStdString();
    // No row has id 5, so the save fails instead of inserting a row.
    EXPECT_FALSE(engine.SaveToField(db, QStringLiteral("qrdesigns"), QStringLiteral("qrd"), QStringLiteral("qrd_id"), 5, &error));
    // A table name with extra SQL text is refused rather than placed into the statement.
    EXPECT_FALSE(engine.SaveToField(db, QStringLiteral("qrdesigns; drop table x"), QStringLiteral("qrd"), QStringLiteral("qrd_id"), 4, &error));
    const QString file = testing_support::FreshFolder(QStringLiteral("field")) + QStringLiteral("/liste.QR2");
    ASSERT_TRUE(engine.SaveToFile(file, &error));
    ASSERT_TRUE(q.exec(QStringLiteral("select * from qrdesigns where qrd_id = 4")) && q.next());
    // The bytes stored in the field must equal the bytes of the saved file.
    EXPECT_EQ(q.value(QStringLiteral("qrd")).toByteArray(), ReadFile(file));
    TReportEngine second;
    // LoadFromRecord takes the design from the named column of an already fetched record.
    ASSERT_TRUE(second.LoadFromRecord(q.record(), QStringLiteral("qrd")));
    EXPECT_TRUE(second.Report() == engine.Report());
    // The query is finished before close so no active statement remains on the connection.
    q.finish();
    db.close();
}

TEST(ReportDesign, ElementNamesTakeTheFirstFreeNumber)
{
    TReport r;
    TReportBand band;
    band.type = TBandType::Detail;
    r.bands.push_back(band);
    TReportBand &b = r.bands.back();
    // Names are a prefix that depends on the kind, followed by the smallest number not yet taken
    // in the design.
    EXPECT_EQ(r.AddElement(b, TElementKind::DataField, 0, 0).name, QStringLiteral("QRDBText1"));
    EXPECT_EQ(r.AddElement(b, TElementKind::DataField, 0, 0).name, QStringLiteral("QRDBText2"));
    EXPECT_EQ(r.AddElement(b, TElementKind::Label, 0, 0).name, QStringLiteral("QRLabel1"));
    // Erasing QRDBText1 frees the number 1. The next data field gets QRDBText1 again, even though
    // QRDBText2 still exists.
    b.elements.erase(b.elements.begin());
    EXPECT_EQ(r.AddElement(b, TElementKind::DataField, 0, 0).name, QStringLiteral("QRDBText1"));
    // The returned reference is only used before the next insertion, which could move the
    // elements.
    const TReportElement &expr = r.AddElement(b, TElementKind::Expression, 3, 4);
    EXPECT_EQ(expr.name, QStringLiteral("QRExpr1"));
    // An expression gets the default size 60 by 20 with autoSize on. The position arguments 3 and
    // 4 do not change the size.
    EXPECT_EQ(expr.width, 60);
    EXPECT_EQ(expr.height, 20);
    EXPECT_TRUE(expr.autoSize);
    // No band in this design carries a name with this prefix (the one band has an empty name), so
    // numbering starts at 1.
    EXPECT_EQ(r.NextBandName(QStringLiteral("QRBand")), QStringLiteral("QRBand1"));
    // Colors can be named with a "cl" prefix or by a plain name. An unknown name gives an invalid
    // QColor.
    EXPECT_EQ(ColorFromName(QStringLiteral("clSilver")), QColor(192, 192, 192));
    EXPECT_EQ(ColorFromName(QStringLiteral("grey")), QColor(128, 128, 128));
    EXPECT_FALSE(ColorFromName(QStringLiteral("Kornblume")).isValid());
}

TEST(ReportDesign, DamagedFilesAreRefusedOrLoaded)
{
    const QByteArray file = ReadFile(DataFile("mannschaft.xml"));
    // The fixed seed makes the same 500 damaged copies on every run.
    quint32 seed = 4711;
    auto next = [&] {
        // This is a linear congruential step that wraps modulo 2^32 in unsigned arithmetic. The
        // shift drops the low bits, which repeat with a short period.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int loaded = 0;
    for (int n = 0; n < 500; ++n) {
        QByteArray damaged = file;
        // Each copy gets 1 to 4 changes.
        const int changes = 1 + static_cast<int>(next() % 4);
        // The loop stops once a truncation has emptied the copy, because a modulo by size 0 would
        // divide by zero.
        for (int k = 0; k < changes && !damaged.isEmpty(); ++k) {
            // The position lies in [0, size).
            const int at = static_cast<int>(next() % static_cast<quint32>(damaged.size()));
            // With equal chance either one byte is overwritten with any value or the copy is cut
            // at that position. Cutting at 0 empties it.
            if (next() % 2)
                damaged[at] = static_cast<char>(next() % 256);
            else
                damaged.truncate(at);
        }
        QString error;
        auto rep = ReportFromXml(damaged, &error);
        if (rep) {
            ++loaded;
            const QByteArray saved = ReportToXml(*rep);
            // Whatever loads must re-save into bytes that load again.
            ASSERT_TRUE(ReportFromXml(saved));   // what loads, saves into a loadable design
            TReportEngine engine;
            engine.SetReport(*rep);
            // This first render still has the design's own queries and no database. Its result is
            // ignored; it only must not crash.
            engine.Render();                     // no database: reported, not crashed
            // The bands over data of the caller, with whatever the damage left.
            rep->queries.clear();
            // The datasets are offered under the names Query1 and ADS1, which a damaged design may
            // still refer to.
            auto rows = std::make_shared<TReportDataset>(QStringLiteral("Query1"));
            rows->SetColumns({QStringLiteral("Name"), QStringLiteral("MRang"), QStringLiteral("Mergebnis"),
                              QStringLiteral("Nachname"), QStringLiteral("Vorname"), QStringLiteral("Rang"), QStringLiteral("E1")});
            for (int i = 0; i < 5; ++i)
                rows->AddRow({QStringLiteral("T%1").arg(i / 2), i, 100.0 * i, QStringLiteral("N"), QStringLiteral("V"), i, 9.5 * i});
            auto ads = std::make_shared<TReportDataset>(QStringLiteral("ADS1"));
            ads->SetColumns({QStringLiteral("id"), QStringLiteral("BisRang")});
            // ADS1 gets a single row.
            ads->AddRow({7, 0});
            engine.SetReport(*rep);
            engine.OfferDataset(rows);
            engine.OfferDataset(ads);
            const TRenderResult r = engine.Render();
            // A render either succeeds or explains its failure.
            EXPECT_TRUE(r.ok || !r.error.isEmpty());
            // Five rows cannot fill many pages, so more than 20 pages would mean page generation
            // ran away.
            EXPECT_LE(r.pageCount, 20);
        } else {
            // A refused design must always come with an error text.
            EXPECT_FALSE(error.isEmpty());
        }
        // The result is ignored; the info reader only has to survive every damaged copy.
        ReadDesignInfo(damaged);
    }
    // At least one damaged copy must load, so the branch above is really exercised.
    EXPECT_GT(loaded, 0);
}

TEST(ReportDesign, AChartKeepsItsSettingsThroughXmlFieldAndFile)
{
    TReport r;
    r.title = QStringLiteral("Serien");
    TReportBand band;
    band.type = TBandType::Summary;
    band.name = QStringLiteral("Zusammenfassung");
    band.height = 250;
    r.bands.push_back(band);
    // A new chart is 320 by 200, a bar chart, and red by default.
    TReportElement &neu = r.AddElement(r.bands.back(), TElementKind::Chart, 8, 4);
    EXPECT_EQ(neu.name, QStringLiteral("QRChart1"));
    EXPECT_EQ(neu.width, 320);
    EXPECT_EQ(neu.height, 200);
    EXPECT_EQ(neu.chartKind, TChartKind::Bar);
    EXPECT_EQ(neu.chartColor, QColor(255, 0, 0));
    // A new chart stores nothing but its place.
    const QByteArray leer = ReportToXml(r);
    // With only default values, no chart attribute is written and the element tag closes itself.
    // The attribute order is fixed as kind, name, left, top, width, height.
    EXPECT_TRUE(leer.contains("<element kind=\"chart\" name=\"QRChart1\" left=\"8\" top=\"4\" width=\"320\" height=\"200\"/>"))
        << leer.toStdString();

    // This is the same element as neu; nothing was added in between.
    TReportElement &c = r.bands.back().elements.back();
    c.dataset = QStringLiteral("Query1");
    c.field = QStringLiteral("Ringe");
    c.chartKind = TChartKind::Line;
    // Quotes, < and & in the title appear escaped in the XML, so the title is checked through the
    // equality below rather than as a substring.
    c.chartTitle = QStringLiteral("Ringe \"je\" Serie <Luftgewehr> & mehr");
    c.chartXCaption = QStringLiteral("Serie");
    c.chartYCaption = QStringLiteral("Ringe (Zehntel)");
    // The color is written as "#128040", two lower-case hex digits each for red 0x12, green 0x80
    // and blue 0x40.
    c.chartColor = QColor(0x12, 0x80, 0x40);
    const QByteArray xml = ReportToXml(r);
    for (const char *teil : {"kind=\"chart\"", "dataset=\"Query1\"", "field=\"Ringe\"", "chart-type=\"line\"",
                             "x-caption=\"Serie\"", "y-caption=\"Ringe (Zehntel)\"", "chart-color=\"#128040\""})
        EXPECT_TRUE(xml.contains(teil)) << teil;
    QString error;
    const auto gelesen = ReportFromXml(xml, &error);
    ASSERT_TRUE(gelesen) << error.toStdString();
    EXPECT_TRUE(*gelesen == r);
    // Loading and saving again must reproduce the exact bytes.
    EXPECT_EQ(ReportToXml(*gelesen), xml);

    // Through a database field and a design file: the same bytes, the same chart.
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("design-chart"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    {
        // The query lives in an inner scope so that it is gone before close and removeDatabase. Qt
        // warns when a connection is removed while still in use.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table qrdesigns (qrd_id integer primary key, Bez text, qrd blob)")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into qrdesigns (qrd_id, Bez) values (1, 'Serien')")));
        TReportEngine engine;
        engine.SetReport(r);
        ASSERT_TRUE(engine.SaveToField(db, QStringLiteral("qrdesigns"), QStringLiteral("qrd"), QStringLiteral("qrd_id"), 1, &error))
            << error.toStdString();
        const QString datei = testing_support::FreshFolder(QStringLiteral("chart-design")) + QStringLiteral("/serien.QR2");
        ASSERT_TRUE(engine.SaveToFile(datei, &error));
        ASSERT_TRUE(q.exec(QStringLiteral("select qrd from qrdesigns where qrd_id = 1")) && q.next());
        // The field holds exactly the bytes that ReportToXml produced.
        EXPECT_EQ(q.value(0).toByteArray(), xml);
        EXPECT_EQ(ReadFile(datei), xml);
        TReportEngine ausFeld, ausDatei;
        ASSERT_TRUE(ausFeld.LoadFromRecord(q.record(), QStringLiteral("qrd")));
        ASSERT_TRUE(ausDatei.LoadFromFile(datei));
        EXPECT_TRUE(ausFeld.Report() == r);
        EXPECT_TRUE(ausDatei.Report() == r);
    }
    db.close();
    // The handle is reset so that no copy refers to the connection when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("design-chart"));

    // A design without a chart writes none of its attributes; attributes a
    // later version may add are passed over.
    EXPECT_FALSE(ReportToXml(FullDesign()).contains("chart"));
    // Two attributes this reader does not know are added after chart-type.
    QByteArray spaeter = xml;
    spaeter.replace("chart-type=\"line\"", "chart-type=\"line\" legend=\"true\" stacked=\"3\"");
    const auto mitUnbekanntem = ReportFromXml(spaeter, &error);
    ASSERT_TRUE(mitUnbekanntem) << error.toStdString();
    // The unknown attributes are skipped, and the result equals the chart written before.
    EXPECT_TRUE(*mitUnbekanntem == r);
}
