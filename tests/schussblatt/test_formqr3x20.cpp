// The shot sheet: how it is filled from a run's shots, the report built
// from it, and one page compared with a stored reference picture.
#include "shared/schussblatt/formqr3x20.h"

#include "schussblatt/referenzbild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <cmath>

using namespace orvo;

namespace {

// n shots of the given ring, at a teiler that suits the ring on an air rifle target.
TSchussArray Schuesse(int anzahl, float ring, int ab = 1)
{
    // Numbers the shots from ab to ab + anzahl - 1 and leaves every other slot of the array as it
    // was constructed. The teiler falls as the ring rises: ring 9 gives (11 - 9) * 250 = 500. The
    // angle spreads the shots round the target: shot 2 lies at (2 * 47) % 360 = 94.
    TSchussArray a;
    for (int n = ab; n < ab + anzahl; ++n)
        a[n] = TSchuss{(11.0f - ring) * 250.0f, static_cast<float>((n * 47) % 360), ring, kFlagsErkannt};
    return a;
}

// Searches every band in order and returns the first element with that name, or nullptr if there
// is none. The pointer points into r, so r must outlive it.
const report::TReportElement *Element(const report::TReport &r, const QString &name)
{
    for (const auto &band : r.bands)
        for (const auto &e : band.elements)
            if (e.name == name)
                return &e;
    return nullptr;
}

} // namespace

// The expected zooms fit 12 minus the lowest whole recognised ring, cut to the ring count. Worst
// ring 7 gives 5 and only tens give 2. A miss at ring 0 gives 12, cut to 10 on a ten-ring target
// and to 5 on a five-ring one. A sheet without a recognised shot gets 1.
TEST(Schussblatt, ZoomFromTheLowestRecognisedShot)
{
    struct Fall {
        const char *name;
        TSchussArray schuesse;
        int ringanzahl;
        int zoom;
    };
    TSchussArray schlechtester7 = Schuesse(30, 10.2f);
    // Two low shots among thirty at 10.2; both count as whole ring 7, so the lowest ring is 7
    // either way.
    schlechtester7[17].Ring = 7.0f;
    schlechtester7[18].Ring = 7.4f;       // rounds to 7
    TSchussArray nichtErkannt = Schuesse(10, 10.0f);
    nichtErkannt[20] = TSchuss{3000.0f, 10.0f, 2.0f, kFlagsLeer | kSchussManuell};   // bit 0 clear: ignored
    TSchussArray fehlschuss = Schuesse(10, 9.0f);
    // A recognised miss: ring 0 at a large teiler, which sets the zoom to its upper limit.
    fehlschuss[11] = TSchuss{9000.0f, 0.0f, 0.0f, kFlagsErkannt};
    const std::vector<Fall> faelle = {
        {"worst shot 7", schlechtester7, 10, 5},
        {"only tens", Schuesse(60, 10.4f), 10, 2},
        {"no recognised shot", TSchussArray(), 10, 1},
        {"unrecognised slots do not count", nichtErkannt, 10, 2},
        {"a miss: cut to the ring count", fehlschuss, 10, 10},
        {"large-bore 5: cut to 5", fehlschuss, 5, 5},
    };
    // Each case is named in the failure message, so a failing row of the table is visible.
    for (const Fall &f : faelle)
        EXPECT_EQ(SchussblattZoom(f.schuesse, f.ringanzahl), f.zoom) << f.name;
}

TEST(Schussblatt, RowSumsCountWholeRings)
{
    TSchussArray a = Schuesse(10, 9.7f);          // row 1: ten times 9.7
    for (int n = 11; n <= 20; ++n)
        a[n] = TSchuss{100.0f, 0.0f, 10.0f - 0.0000005f, kFlagsErkannt};   // row 2: stored 10.0
    a[21] = TSchuss{200.0f, 0.0f, 10.9f, kFlagsErkannt};
    a[22] = TSchuss{2000.0f, 0.0f, 3.5f, kFlagsErkannt};
    EXPECT_EQ(SchussblattZeilensumme(a, 1), 90) << "9.7 counts 9, not 10";
    EXPECT_EQ(SchussblattZeilensumme(a, 2), 100);
    // Row 3 holds only shots 21 and 22: 10.9 counts 10 and 3.5 counts 3, giving 13.
    EXPECT_EQ(SchussblattZeilensumme(a, 3), 13);
    EXPECT_EQ(SchussblattZeilensumme(a, 4), 0);
    // Rows 0 and 7 lie outside the six rows of the sheet.
    EXPECT_EQ(SchussblattZeilensumme(a, 0), 0);
    EXPECT_EQ(SchussblattZeilensumme(a, 7), 0);
}

// Forty shots fill rows 1 to 4 with ten shots each. Rows 5 and 6 get no recognised shot, but all
// six rows are still marked as printed.
TEST(Schussblatt, FortyShotsOnSixRowsLeaveTwoEmptyRows)
{
    TFormQR3x20 blatt;
    // The target type before anything is set.
    EXPECT_EQ(blatt.Zielscheibentyp, Sch_LGES);
    blatt.QRLabelName = QStringLiteral("17  Maier, Anna");
    blatt.Zielscheibentyp = Sch_LP;
    blatt.FarbeSchuss = QColor(0, 0, 255);
    // Type, shot colour and name are set first because Vorbereiten copies them into each row's
    // picture, as the checks below show.
    blatt.Vorbereiten(Schuesse(40, 9.0f), 6);
    EXPECT_EQ(blatt.QRLabel10, QStringLiteral("Ausgewertet mit Kalvo-Ringelesegeräte"));
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k + 1);
        const TQRschussbild10 &b = blatt.QRschussbild[static_cast<size_t>(k)];
        EXPECT_TRUE(blatt.ZeileGedruckt[static_cast<size_t>(k)]);
        EXPECT_EQ(b.Scheibentype(), Sch_LP);
        EXPECT_EQ(b.Colorschuss, QColor(0, 0, 255));
        EXPECT_EQ(b.Colorspiegel, QColor(192, 192, 192)) << "the aiming black in the settings' colour";
        // The expected zoom is 3 in every row, also in rows 5 and 6, which alone would give 1. It
        // follows from all forty shots: their lowest ring 9 gives 3, as in the zoom test.
        EXPECT_EQ(b.Zoom(), 3);
        EXPECT_EQ(blatt.Summen[static_cast<size_t>(k)], k < 4 ? QStringLiteral("90") : QStringLiteral("0"));
        // Slot 1 of a picture holds a recognised shot only in the filled rows.
        EXPECT_EQ((b.Schuesse()[1].Flags & kSchussErkannt) != 0, k < 4);
    }
    // Row k starts at shot 10 * (k - 1) + 1.
    EXPECT_EQ(blatt.QRschussbild[1].Schuesse()[1], Schuesse(40, 9.0f)[11]) << "row 2 starts at shot 11";

    // The design holds what was filled; rows above the count are not printed.
    blatt.Vorbereiten(Schuesse(40, 9.0f), 4);
    // Bericht builds the report from the state of the last Vorbereiten, here with four rows.
    const report::TReport r = blatt.Bericht();
    // An A4 page width.
    EXPECT_EQ(r.page.PageWidthMm(), 210);
    EXPECT_EQ(r.page.leftMargin, 10);
    ASSERT_NE(Element(r, QStringLiteral("QRLabelName")), nullptr);
    EXPECT_EQ(Element(r, QStringLiteral("QRLabelName"))->text, QStringLiteral("17  Maier, Anna"));
    for (int k = 1; k <= 6; ++k) {
        // Picture k is named QRschussbild10k and its sum label QRLabel(k + 2): row 1 uses QRLabel3
        // and row 6 uses QRLabel8.
        const auto *bild = Element(r, QStringLiteral("QRschussbild10%1").arg(k));
        const auto *summe = Element(r, QStringLiteral("QRLabel%1").arg(k + 2));
        ASSERT_TRUE(bild && summe) << k;
        EXPECT_EQ(bild->addonType, Schussbild10Klasse());
        // Visibility follows the row count of the last Vorbereiten, so rows 5 and 6 are hidden.
        EXPECT_EQ(bild->visible, k <= 4) << k;
        EXPECT_EQ(summe->visible, k <= 4) << k;
    }
    EXPECT_EQ(Element(r, QStringLiteral("QRLabel10"))->text, kTextAusgewertetMit);
}

// Renders a full sheet and compares the page with a stored picture. The text lines must also carry
// the name and the footer.
TEST(Schussblatt, PageMatchesItsReference)
{
    TFormQR3x20 blatt;
    blatt.QRLabelName = QStringLiteral("12  Referenz, Bild");
    blatt.Zielscheibentyp = Sch_LGES;
    TSchussArray a;
    for (int n = 1; n <= 60; ++n) {
        // Rings run from 7.0 to 10.9 because (n * 7) % 40 takes values 0..39. Shot 1, for example,
        // gets ring 7.7 and teiler (11 - 7.7) * 250 = 825.
        const float ring = 7.0f + static_cast<float>((n * 7) % 40) / 10.0f;
        a[n] = TSchuss{(11.0f - ring) * 250.0f, static_cast<float>((n * 83) % 360), ring, kFlagsErkannt};
    }
    a[33] = TSchuss{30000.0f, 90.0f, 0.0f, kFlagsErkannt};   // far out: stays in its slot
    blatt.Vorbereiten(a, 6);
    QString fehler;
    // Rendern returns an empty result on failure and writes the reason into fehler, which the
    // assertion prints.
    const auto doc = blatt.Rendern(&fehler);
    ASSERT_TRUE(doc) << fehler.toStdString();
    ASSERT_EQ(doc->PageCount(), 1);
    const QString text = doc->TextLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("12  Referenz, Bild")));
    EXPECT_TRUE(text.contains(kTextAusgewertetMit));

    // The page image is matched against schussblatt.png with the tolerance 0.005 passed to
    // GleichtReferenz.
    EXPECT_TRUE(GleichtReferenz(doc->PageImage(0, 60), QStringLiteral("schussblatt.png"), 0.005));
}
