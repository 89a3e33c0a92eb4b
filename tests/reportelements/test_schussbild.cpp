// The target-picture element: reading a stored target sheet, the constants
// of each target type, what is drawn and averaged, and the element in a
// design that is saved, loaded and printed.
#include "platform/report/reportaddon.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportxml.h"
#include "shared/report/reportelemente.h"
#include "shared/report/schussbild.h"
#include "shared/targets/scheibenmaler.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace orvo;

namespace {

// A stored target sheet: Scheibentyp and the columns f, R, T, w of shots 1..15.
struct TZeile {
    QString typ = Scheibenname(Sch_LG10);
    struct Schuss {
        int f = 0, r = 0, t = 0, w = 0;
    };
    Schuss schuss[16];

    report::TAddonData Daten() const
    {
        report::TAddonData d;
        d.columns << QStringLiteral("Scheibentyp");
        d.values << typ;
        for (int n = 1; n <= 15; ++n) {
            const QString nr = QString::number(n);
            // Mixed case: names are matched without regard to it.
            d.columns << QStringLiteral("F") + nr << QStringLiteral("r") + nr << QStringLiteral("t") + nr << QStringLiteral("W") + nr;
            d.values << schuss[n].f << schuss[n].r << schuss[n].t << schuss[n].w;
        }
        return d;
    }
};

bool IstFarbe(const QImage &bild, QPointF p, const QColor &farbe)
{
    const QColor c = bild.pixelColor(p.toPoint());
    return std::abs(c.red() - farbe.red()) < 40 && std::abs(c.green() - farbe.green()) < 40 && std::abs(c.blue() - farbe.blue()) < 40;
}

// A black line through p (the lines are drawn smoothed: one of the pixels
// beside p is dark).
bool Schwarz(const QImage &bild, QPointF p)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = bild.pixelColor(p.toPoint() + QPoint(dx, dy));
            if (c.red() < 110 && c.green() < 110 && c.blue() < 110)
                return true;
        }
    return false;
}

} // namespace

TEST(Schussbild, ReadsAStoredSheet)
{
    TZeile z;
    z.typ = Scheibenname(Sch_LP);
    z.schuss[1] = {1, 104, 25000, 16384};   // 2.5 mm below the centre: w 16384 is 180 degrees
    z.schuss[2] = {0, 90, 10000, 0};        // stored, but not recognised
    TSchussbild bild;
    EXPECT_TRUE(bild.LoadShotsFromRecord(z.Daten()).isEmpty());
    EXPECT_EQ(bild.Scheibentype(), Sch_LP);
    EXPECT_DOUBLE_EQ(bild.Typwerte().BlackFromRing, 7);
    const TSchuss s = bild.Schuesse()[1];
    EXPECT_FLOAT_EQ(s.Winkel, 180.0f);
    EXPECT_FLOAT_EQ(s.Teiler, 250.0f);
    EXPECT_FLOAT_EQ(s.Ring, 10.4f);
    EXPECT_EQ(s.Flags, 1);
    EXPECT_EQ(bild.von_Schussnr(), 1);
    EXPECT_EQ(bild.Bis_Schussnr(), 15);

    // Only the recognised shot counts for the mean: straight down, 250.
    const auto m = bild.Mittel();
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->x(), 0, 1e-3);
    EXPECT_NEAR(m->y(), 250, 1e-3);
}

TEST(Schussbild, ProblemsOfTheRowGoToTheRunNotToTheScreen)
{
    // An unknown type name (compared exactly): the shots are loaded anyway.
    TZeile z;
    z.typ = QStringLiteral("luftpistole");
    z.schuss[3] = {1, 100, 5000, 8192};
    TSchussbild bild;
    const QStringList p = bild.LoadShotsFromRecord(z.Daten());
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p.first(), QStringLiteral("Ungültiger Scheibentyp \"luftpistole\""));
    EXPECT_EQ(bild.Scheibentype(), Sch_LG10);
    EXPECT_FLOAT_EQ(bild.Schuesse()[3].Winkel, 90.0f);

    // Missing columns are named.
    report::TAddonData d = z.Daten();
    d.columns[d.columns.indexOf(QStringLiteral("t7"))] = QStringLiteral("x");
    EXPECT_EQ(TSchussbild().LoadShotsFromRecord(d), QStringList{QStringLiteral("Der Datenmenge fehlen die Felder T7")});

    // A shot number outside 1..120 changes nothing.
    TSchussbild b2;
    EXPECT_FALSE(b2.SetShot(0, TSchuss{100, 0, 10, 1}));
    EXPECT_FALSE(b2.SetShot(121, TSchuss{100, 0, 10, 1}));
    EXPECT_EQ(b2.von_Schussnr(), 0);
    EXPECT_EQ(b2.Bis_Schussnr(), 0);
    EXPECT_TRUE(b2.SetShot(7, TSchuss{100, 0, 10, 1}));
    EXPECT_EQ(b2.von_Schussnr(), 1);   // 0 counts as 1
    EXPECT_EQ(b2.Bis_Schussnr(), 7);
}

TEST(Schussbild, EveryTypeSetsItsOwnConstants)
{
    struct Fall {
        TypeScheiben typ;
        int ringe;
        double schwarz, loch;
        bool invertiert;
    };
    const Fall faelle[] = {
        {Sch_LG10, 10, 4, 4.5, false}, {Sch_LP, 10, 7, 4.5, false},     {Sch_ZS, 10, 6, 4.65, false},
        {Sch_LS2, 10, 5, 4.5, false},  {Sch_KK50, 10, 3.625, 5.6, false}, {Sch_GK5, 5, 3, 4.5, true},
        {Sch_GK10, 10, 7, 4.5, false},
    };
    // Each type after the large-bore 5 target: nothing of that one stays.
    for (const Fall &f : faelle) {
        TSchussbild bild;
        bild.SetScheibentype(Sch_GK5);
        bild.SetScheibentype(f.typ);
        EXPECT_EQ(bild.Typwerte().RingCount, f.ringe) << Scheibenname(f.typ).toStdString();
        EXPECT_DOUBLE_EQ(bild.Typwerte().BlackFromRing, f.schwarz) << Scheibenname(f.typ).toStdString();
        EXPECT_DOUBLE_EQ(bild.Typwerte().HoleDiameter, f.loch) << Scheibenname(f.typ).toStdString();
        EXPECT_EQ(bild.Typwerte().InvertedColours, f.invertiert) << Scheibenname(f.typ).toStdString();
    }
    // The zoom is lowered to the ring count and stays there.
    TSchussbild bild;
    EXPECT_EQ(bild.Zoom(), 7);
    bild.SetScheibentype(Sch_GK5);
    EXPECT_EQ(bild.Zoom(), 5);
    bild.SetScheibentype(Sch_LG10);
    EXPECT_EQ(bild.Zoom(), 5);

    // Ring numbers of the air-pistol target at zoom 7: circles 7 .. 3, rings 4 to 8.
    QList<int> ringe;
    for (int p = 7; p >= 0; --p)
        if (TScheibenMaler::RingzahlAufKreis(TRingzahlen::Druck, Sch_LP, p))
            ringe << 10 - p + 1;
    EXPECT_EQ(ringe, (QList<int>{4, 5, 6, 7, 8}));
}

TEST(Schussbild, PictureShowsRecognisedShotsAndTheMeanOfAll)
{
    TSchussbildEigenschaften e;
    e.Colorschuss = QColor(200, 0, 0);
    e.Colorspiegel = QColor(0, 150, 0);
    TSchussbild bild(e);
    bild.SetScheibentype(Sch_LG10);
    // Shot 1 in the centre, shot 2 not recognised to the right, shot 3 far
    // outside to the left: not drawn, but it moves the mean.
    bild.SetShot(1, TSchuss{0.5f, 0, 10.9f, 1});
    bild.SetShot(2, TSchuss{1200, 90, 7, 0});
    bild.SetShot(3, TSchuss{100000, 270, 0, 1});

    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        bild.Zeichnen(p, QRectF(0, 0, 400, 400), false);
    }
    const QPointF mitte(200, 200);
    const TScheibenMaler maler(StilDruckbild());
    TScheibenAnsicht a;
    a.masse = bild.Masse();
    a.Zoom = bild.Zoom();
    const double k = maler.Layout(a, QRectF(0, 0, 400, 400)).Massstab;
    // The hole of shot 1 in the shot colour (its edge: the white outline).
    EXPECT_TRUE(IstFarbe(img, mitte + QPointF(8, 8), e.Colorschuss));
    // Shot 2 is not drawn: there the aiming black shows.
    EXPECT_TRUE(IstFarbe(img, mitte + QPointF(12 * k, 0), e.Colorspiegel));
    // The mean of shots 1 and 3 lies 500 mm to the left: outside the picture,
    // so no cross in the centre beside shot 1.
    const auto m = bild.Mittel();
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->x(), -50000 + 0.25, 1);
    EXPECT_FALSE(IstFarbe(img, QPointF(0, 200), e.Colorschuss));

    // Without shot 3 the cross marks the centre: black lines through it.
    TSchussbild zwei(e);
    zwei.SetShot(1, TSchuss{0.5f, 0, 10.9f, 1});
    zwei.SetShot(2, TSchuss{1000, 180, 9, 1});   // 10 mm below: mean 5 mm below
    QImage img2(400, 400, QImage::Format_RGB32);
    img2.fill(Qt::white);
    {
        QPainter p(&img2);
        zwei.Zeichnen(p, QRectF(0, 0, 400, 400), false);
    }
    const QPointF kreuz = mitte + QPointF(0, 5 * k);
    EXPECT_TRUE(Schwarz(img2, kreuz + QPointF(0, 3)));
    EXPECT_TRUE(Schwarz(img2, kreuz + QPointF(3, 0)));
    EXPECT_FALSE(Schwarz(img2, kreuz + QPointF(3, 3)));
}

TEST(Schussbild, ElementInADesignKeepsItsPropertiesAndPrintsTheRow)
{
    RegisterReportElements();
    report::TReport rep;
    report::TReportBand band;
    band.type = report::TBandType::Detail;
    band.name = QStringLiteral("Detail");
    band.height = 320;
    rep.bands.push_back(band);
    rep.dataset = QStringLiteral("Scheiben");
    report::TReportElement *el = report::AddAddonElement(rep, rep.bands.back(), 104, 10, 10);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->addonType, QStringLiteral("TQRDBDesignSchussbild"));
    EXPECT_EQ(el->name, QStringLiteral("QRDBDesignSchussbild1"));
    EXPECT_EQ(el->width, 100);
    EXPECT_EQ(el->height, 100);
    TSchussbildEigenschaften e;
    e.Colorschuss = QColor(200, 0, 0);
    e.Zoom = 5;
    e.strichbreite = 2;
    e.In(*el);
    el->dataset = QStringLiteral("Scheiben");
    el->width = el->height = 300;

    const QByteArray bytes = report::ReportToXml(rep);
    const auto wieder = report::ReportFromXml(bytes);
    ASSERT_TRUE(wieder);
    EXPECT_EQ(report::ReportToXml(*wieder), bytes);
    EXPECT_EQ(TSchussbildEigenschaften::Aus(wieder->bands.front().elements.front()), e);

    auto daten = std::make_shared<report::TReportDataset>(QStringLiteral("Scheiben"));
    TZeile z;
    z.schuss[1] = {1, 109, 10, 0};
    const report::TAddonData d = z.Daten();
    daten->SetColumns(d.columns);
    daten->AddRow(d.values);
    z.typ = QStringLiteral("Unbekannt");
    daten->AddRow(z.Daten().values);

    report::TReportEngine engine;
    ASSERT_TRUE(engine.LoadFromBytes(bytes));
    engine.OfferDataset(daten);
    const report::TRenderResult r = engine.Render();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The second row's unknown type is reported once, with the element's name.
    EXPECT_EQ(r.messages, QStringList{QStringLiteral("Element QRDBDesignSchussbild1: Ungültiger Scheibentyp \"Unbekannt\"")});
    // The shot of the first row is on the page (in the shot colour).
    const QImage seite = engine.Document().PageImage(0, 96);
    if (!qEnvironmentVariableIsEmpty("SCHUSSBILD_SPEICHERN"))
        seite.save(QStringLiteral("/tmp/schussbildseite.png"));
    const QPointF mitte = QPointF(report::MmToPx(10), report::MmToPx(10)) + QPointF(10 + 150, 10 + 150);
    EXPECT_TRUE(IstFarbe(seite, mitte + QPointF(8, 8), QColor(200, 0, 0)));
}
