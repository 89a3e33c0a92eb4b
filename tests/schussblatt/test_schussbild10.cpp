// The printed row of six target pictures: its type switch, its shots, its
// geometry, its stored properties, and that every picture stays in its slot.
#include "shared/schussblatt/qrschussbild10.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace orvo;

namespace {

// One case of the type switch: the types set in turn and what the last one must leave behind.
struct TypFall {
    std::vector<int> folge;   // types switched to in this order
    double spiegelbeginn;
    double kaliber;
    int ringanzahl;
    bool invertiert;
    bool kaliberAenderbar;
};

} // namespace

// Each case starts from a fresh picture, so no state carries from one case into the next. After
// the switches, the zoom must be the ring count cut to 5, so each switch resets it.
TEST(Schussbild10, TypeSwitchSetsBlackCalibreAndRings)
{
    // Switching to GK10 after KK50 keeps 5.6 mm, and GK5 has five rings on an inverted target.
    // LPSF after GK5 brings back ten rings and a target that is not inverted.
    const std::vector<TypFall> faelle = {
        {{Sch_LG10}, 4, 4.5, 10, false, false},
        {{Sch_LGES}, 4, 4.5, 10, false, false},
        {{Sch_LP}, 7, 4.5, 10, false, false},
        {{Sch_ZS}, 6, 4.65, 10, false, false},
        {{Sch_LS2}, 5, 4.5, 10, false, false},
        {{Sch_KK50}, 3.625, 5.6, 10, false, false},
        {{Sch_KK50, Sch_GK10}, 7, 5.6, 10, false, true},       // the calibre stays
        {{Sch_GK5}, 3, 4.5, 5, true, true},
        {{Sch_LP, Sch_SchFe}, 7, 4.5, 10, false, false},       // 10 keeps black and calibre of 3
        {{Sch_ZS, Sch_user}, 6, 4.65, 10, false, false},
        {{Sch_GK5, SCH_LPSF}, 3, 4.5, 10, false, false},       // ring count and colours reset
    };
    for (const TypFall &f : faelle) {
        TQRschussbild10 b;
        for (int typ : f.folge)
            b.SetScheibentype(typ);
        SCOPED_TRACE(::testing::Message() << "last type " << f.folge.back());
        EXPECT_EQ(b.Scheibentype(), f.folge.back());
        EXPECT_DOUBLE_EQ(b.Spiegelbeginn(), f.spiegelbeginn);
        EXPECT_DOUBLE_EQ(b.KaliberMm(), f.kaliber);
        EXPECT_EQ(b.Ringanzahl(), f.ringanzahl);
        EXPECT_EQ(b.Invertiert(), f.invertiert);
        EXPECT_EQ(b.KaliberAenderbar(), f.kaliberAenderbar);
        // Five rings give zoom 5 and ten rings also give 5.
        EXPECT_EQ(b.Zoom(), std::min(5, f.ringanzahl));
    }
}

// SetZoom cuts its value into 1..ring count. Switching to the type already shown keeps the zoom;
// switching to another type resets it.
TEST(Schussbild10, ZoomIsCutToTheRingCountAndResetBySwitching)
{
    TQRschussbild10 b;
    b.SetZoom(9);
    EXPECT_EQ(b.Zoom(), 9);
    // 14 is cut to 10, the ring count of LG10.
    b.SetZoom(14);
    EXPECT_EQ(b.Zoom(), 10);
    // 0 is raised to 1.
    b.SetZoom(0);
    EXPECT_EQ(b.Zoom(), 1);
    b.SetScheibentype(Sch_LG10);   // the type shown: nothing changes
    EXPECT_EQ(b.Zoom(), 1);
    // GK5 has five rings, so the zoom becomes min(5, 5) = 5, and a later 8 is cut to 5.
    b.SetScheibentype(Sch_GK5);
    EXPECT_EQ(b.Zoom(), 5);
    b.SetZoom(8);
    EXPECT_EQ(b.Zoom(), 5);
}

// Shot numbers 1..120 are taken. Any other number makes SetSchuss return false and changes
// nothing.
TEST(Schussbild10, ShotNumbersOutsideTheRangeAreRefusedToTheCaller)
{
    TQRschussbild10 b;
    const TSchuss s{120.0f, 90.0f, 9.8f, kFlagsErkannt};
    for (int n : {0, -1, 121, 1000})
        EXPECT_FALSE(b.SetSchuss(n, s)) << n;
    // Refused shots leave the range at 0..0.
    EXPECT_EQ(b.von_Schussnr(), 0);
    EXPECT_EQ(b.Bis_Schussnr(), 0);
    EXPECT_TRUE(b.SetSchuss(7, s));
    EXPECT_TRUE(b.SetSchuss(3, s));
    EXPECT_TRUE(b.SetSchuss(120, s));
    // The range tracks the lowest and highest number set, whatever the order: setting 7, 3 and
    // then 120 gives 3..120.
    EXPECT_EQ(b.von_Schussnr(), 3);
    EXPECT_EQ(b.Bis_Schussnr(), 120);
    EXPECT_EQ(b.Schuesse()[7], s);
    // No teiler cap: a shot far outside keeps its teiler.
    EXPECT_TRUE(b.SetSchuss(1, TSchuss{99999.0f, 0.0f, 0.0f, kFlagsErkannt}));
    EXPECT_FLOAT_EQ(b.Schuesse()[1].Teiler, 99999.0f);
}

// A rectangle 620 wide holds 12.4 picture widths w, so w = 50. Each slot is 2w = 100 wide.
TEST(Schussbild10, GeometryOfTheSixSlots)
{
    TQRschussbild10 b;   // LG10, Zoom 5
    const QRectF r(10, 20, 620, 105);
    const auto g = b.Geometrie(r);
    ASSERT_TRUE(g.gueltig);
    // 620 / 12.4 = 50.
    EXPECT_DOUBLE_EQ(g.w, 50);
    // The expected scale divides the 100-wide slot by the entry of Masse() at index 5, the default
    // zoom, and halves it.
    EXPECT_DOUBLE_EQ(g.massstab, 100 / static_cast<double>(b.Masse()[5]) / 2);
    EXPECT_DOUBLE_EQ(g.lochradius, 4.5 / 2 * g.massstab);
    // Pictures 1 to 5 are centred at w, 3w, 5w, 7w and 9w after the left edge: 60, 160, 260, 360
    // and 460.
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(g.mitte[i].x(), 10 + (2 * i + 1) * 50.0);
    EXPECT_DOUBLE_EQ(g.mitte[5].x(), 10 + 570.0);   // 11.4 w, rounded
    // Vertically centred: 20 + 105 / 2.
    EXPECT_DOUBLE_EQ(g.mitte[0].y(), 20 + 52.5);
    EXPECT_DOUBLE_EQ(g.slot[2].left(), 10 + 200.0);
    EXPECT_DOUBLE_EQ(g.slot[2].width(), 100.0);
}

// In writes the whole state into a report element, and Aus rebuilds an equal picture from it,
// shots and range included. Unreadable stored values are dropped one by one, and the defaults
// remain.
TEST(Schussbild10, PropertiesCarryTheWholeState)
{
    TQRschussbild10 b;
    b.SetScheibentype(Sch_LP);
    b.SetScheibentype(Sch_SchFe);   // black and calibre of the pistol target stay
    b.SetZoom(3);
    b.Colorschuss = QColor(0, 0, 255);
    b.Colorspiegel = QColor(192, 192, 192);
    b.SetSchuss(2, TSchuss{123.456f, 271.25f, 9.7f, kFlagsErkannt});
    b.SetSchuss(9, TSchuss{0.5f, 0.0f, 10.9f, kFlagsAufScheibeBearbeitet});
    report::TReportElement e;
    // In fills the element's properties; Aus reads only these back.
    b.In(e);
    const TQRschussbild10 c = TQRschussbild10::Aus(e);
    EXPECT_EQ(c.Scheibentype(), Sch_SchFe);
    EXPECT_DOUBLE_EQ(c.Spiegelbeginn(), 7);
    EXPECT_DOUBLE_EQ(c.KaliberMm(), 4.5);
    EXPECT_EQ(c.Zoom(), 3);
    EXPECT_EQ(c.Colorschuss, QColor(0, 0, 255));
    EXPECT_EQ(c.Colorspiegel, QColor(192, 192, 192));
    // The second shot carries other flags, so the comparison shows that flags survive the round
    // trip.
    EXPECT_EQ(c.Schuesse(), b.Schuesse());
    EXPECT_EQ(c.von_Schussnr(), 2);
    EXPECT_EQ(c.Bis_Schussnr(), 9);

    // Bad stored values keep the defaults.
    report::TReportElement kaputt;
    // An unknown type name leaves LG10.
    kaputt.properties.insert(QStringLiteral("Scheibentype"), QStringLiteral("Sch_Unbekannt"));
    kaputt.properties.insert(QStringLiteral("Zoom"), QStringLiteral("x"));
    // Shot number 500 lies outside 1..120, so it is dropped even though its value reads.
    kaputt.properties.insert(QStringLiteral("Schuss500"), QStringLiteral("1;2;3;1"));
    // One field that is not a number drops the whole shot.
    kaputt.properties.insert(QStringLiteral("Schuss3"), QStringLiteral("1;2;drei;1"));
    const TQRschussbild10 d = TQRschussbild10::Aus(kaputt);
    EXPECT_EQ(d.Scheibentype(), Sch_LG10);
    EXPECT_EQ(d.Zoom(), 5);
    EXPECT_EQ(d.Schuesse(), TSchussArray());
}

namespace {

// Prints a row onto a white image, using the whole image as the row's rectangle.
QImage Zeile(const TQRschussbild10 &b, const QSize &groesse)
{
    QImage bild(groesse, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    // The rectangle starts at the origin, so the slots of Geometrie with the same size match the
    // image pixels.
    b.Print(p, QRectF(QPointF(0, 0), groesse));
    return bild;
}

} // namespace

// Compares two prints that differ only in two far shots. Every changed pixel must lie in the
// shot's own picture or in picture 6, which is counted apart.
TEST(Schussbild10, AFarShotStaysInItsOwnSlot)
{
    // Shot 1 beyond the right edge of picture 1 (its hole reaches into
    // picture 2), shot 10 beyond the left edge of picture 5.
    TQRschussbild10 leer;
    leer.SetScheibentype(Sch_LP);
    leer.SetZoom(1);
    // The copy is made before any shot is set, so type and zoom are the same in both prints.
    TQRschussbild10 mit = leer;
    mit.SetSchuss(1, TSchuss{790.0f, 90.0f, 0.0f, kFlagsErkannt});
    mit.SetSchuss(10, TSchuss{790.0f, 270.0f, 0.0f, kFlagsErkannt});
    const QSize groesse(620, 100);
    const QImage a = Zeile(leer, groesse);
    const QImage b = Zeile(mit, groesse);
    const auto g = mit.Geometrie(QRectF(QPointF(0, 0), groesse));
    int inSlot1 = 0, inSlot5 = 0, inSlot6 = 0, anderswo = 0;
    for (int y = 0; y < groesse.height(); ++y)
        for (int x = 0; x < groesse.width(); ++x) {
            // Unchanged pixels are skipped, so only the drawn shots are counted.
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            // The pixel centre is tested, so a pixel on a slot border falls into only one slot.
            const QPointF p(x + 0.5, y + 0.5);
            if (g.slot[0].contains(p))
                ++inSlot1;
            else if (g.slot[4].contains(p))
                ++inSlot5;
            else if (g.slot[5].contains(p))
                ++inSlot6;
            else
                ++anderswo;
        }
    EXPECT_GT(inSlot1, 0) << "the shot shows at the edge of its own picture";
    EXPECT_GT(inSlot5, 0);
    // Anything counted outside slots 1, 5 and 6 means a shot was drawn over a neighbouring
    // picture.
    EXPECT_EQ(anderswo, 0) << "nothing of the far shots lands in the neighbouring pictures";
}

// Ten shots at equal teiler, 36 degrees apart, go round the centre evenly. Their mean therefore
// lies in the centre of picture 6.
TEST(Schussbild10, SixthPictureShowsAllShotsAndTheMean)
{
    TQRschussbild10 b;
    b.SetScheibentype(Sch_LGES);
    b.Colorschuss = QColor(255, 0, 0);
    b.Colorspiegel = QColor(192, 192, 192);
    for (int n = 1; n <= 10; ++n)
        b.SetSchuss(n, TSchuss{400.0f, 36.0f * static_cast<float>(n), 9.0f, kFlagsErkannt});
    const QSize groesse(620, 100);
    const QImage bild = Zeile(b, groesse);
    const auto g = b.Geometrie(QRectF(QPointF(0, 0), groesse));
    // Counts strongly red pixels (red above 200, green and blue below 60) inside the rounded slot
    // bounds. The grey black and the white background do not count.
    auto roteIn = [&bild](const QRectF &slot) {
        int n = 0;
        for (int y = qRound(slot.top()); y < qRound(slot.bottom()); ++y)
            for (int x = qRound(slot.left()); x < qRound(slot.right()); ++x) {
                const QColor c = bild.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    const int eins = roteIn(g.slot[0]);
    EXPECT_GT(eins, 0);
    // Picture 6 must show far more red than picture 1, as it holds all ten holes.
    EXPECT_GT(roteIn(g.slot[5]), 4 * eins) << "all ten holes in the last picture";
    // The mean of ten shots evenly round the centre lies in the centre: the
    // black arms of the cross cover it.
    const QColor mitte = bild.pixelColor(qRound(g.mitte[5].x()), qRound(g.mitte[5].y()));
    // A dark pixel: its channels sum below 200, while the red shots and the grey black give more.
    EXPECT_LT(mitte.red() + mitte.green() + mitte.blue(), 200);
}
