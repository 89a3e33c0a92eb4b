// Pictures of every target type with a few shots, compared with stored
// reference images, so that a change of the painter shows.
//
// Ring numbers are text, and text rendering differs slightly between
// machines: the comparison finds the pixels that the numbers touch (the
// picture drawn with and without numbers) and is strict everywhere else and
// tolerant on those pixels.
//
// To renew the references after an intended change of the painter, run the
// test with ORVO_REFERENZBILDER_SCHREIBEN=1 and look at every picture.
#include "shared/fenster/targets/scheibe.h"
#include "shared/targets/scheibenmaler.h"
#include "shared/targets/zielscheibe.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

using namespace orvo;

namespace {

const QSize kGroesse(200, 200);

QString ReferenzOrdner()
{
    return QStringLiteral(SUITE_SOURCE_DIR "/tests/targets/reference");
}

bool ReferenzenSchreiben()
{
    return qEnvironmentVariableIsSet("ORVO_REFERENZBILDER_SCHREIBEN");
}

// A target of the type with five shots placed by its ring widths: a ten, a
// shot to check, one placed by hand, one marked, one without teiler.
TZielscheibe BeispielScheibe(int typ)
{
    TZielscheibe z;
    z.SetScheibentype(typ);
    z.SetGroesse(kGroesse);
    const TScheibenmasse &m = z.Masse();
    const float r1 = m[1];
    const float w = m[2] - m[1];
    z.SetSchuss(1, TSchuss{r1 * 100 * 0.6f, 30.0f, 10.3f, kFlagsErkannt});
    z.SetSchuss(2, TSchuss{(r1 + 1.5f * w) * 100, 140.0f, 8.5f, kFlagsErkannt});
    z.SetSchuss(3, TSchuss{(r1 + 3.3f * w) * 100, 250.0f, 7.2f, kFlagsKoordinatenFehlen});
    z.SetSchuss(4, TSchuss{(r1 + 0.4f * w) * 100, 300.0f, 9.6f, kFlagsAufScheibeBearbeitet});
    z.SetSchuss(5, TSchuss{0.0f, 0.0f, 10.0f, kFlagsErkannt});
    z.SetSchuss(6, TSchuss{(r1 + 2.0f * w) * 100, 200.0f, 8.0f, kFlagsErkannt});
    z.SchussNrBereich(1, 5);
    if (typ == Sch_LP)
        z.MarkiereSchuss(2);
    return z;
}

QImage Zeichnen(const TScheibenMaler &maler, const TScheibenAnsicht &ansicht)
{
    QImage bild(kGroesse, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    maler.Zeichne(p, QRectF(QPointF(0, 0), kGroesse), ansicht);
    return bild;
}

int Abweichung(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

struct Fall {
    QString name;
    TScheibenStil stil;
    TZielscheibe ziel;
};

std::vector<Fall> Faelle()
{
    std::vector<Fall> f;
    TScheibenStil bildschirm = StilBildschirm();
    bildschirm.hintergrund = QColor(240, 240, 240);
    bildschirm.rahmen = QColor(240, 240, 240);
    for (int typ = 0; typ < kAnzahlScheibentypen; ++typ)
        f.push_back({QStringLiteral("typ%1").arg(typ, 2, 10, QLatin1Char('0')), bildschirm, BeispielScheibe(typ)});
    TZielscheibe lp = BeispielScheibe(Sch_LP);
    lp.SetZoom(11);
    f.push_back({QStringLiteral("druck_lp"), StilDruckbild(), lp});
    f.push_back({QStringLiteral("liga_lges"), StilLiga(), BeispielScheibe(Sch_LGES)});
    TZielscheibe blatt = BeispielScheibe(Sch_LGES);
    blatt.SetZoom(5);
    f.push_back({QStringLiteral("blatt_lges"), StilSchussblatt(), blatt});
    TZielscheibe kk = BeispielScheibe(Sch_KK50);
    kk.SetZoom(3);
    f.push_back({QStringLiteral("zoom3_kk50"), bildschirm, kk});
    return f;
}

} // namespace

TEST(Scheibenbild, EveryTypeMatchesItsReference)
{
    for (const Fall &fall : Faelle()) {
        SCOPED_TRACE(fall.name.toStdString());
        const TScheibenMaler maler(fall.stil);
        const QImage bild = Zeichnen(maler, fall.ziel.Ansicht());
        const QString datei = ReferenzOrdner() + QLatin1Char('/') + fall.name + QStringLiteral(".png");
        if (ReferenzenSchreiben()) {
            QDir().mkpath(ReferenzOrdner());
            ASSERT_TRUE(bild.save(datei));
            continue;
        }
        QImage referenz(datei);
        ASSERT_FALSE(referenz.isNull()) << "missing reference " << datei.toStdString();
        referenz = referenz.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(referenz.size(), bild.size());

        // Pixels the ring numbers touch, widened by two pixels.
        TScheibenStil ohne = fall.stil;
        ohne.ringzahlen = TRingzahlen::Keine;
        const QImage ohneZahlen = Zeichnen(TScheibenMaler(ohne), fall.ziel.Ansicht());
        std::vector<bool> text(static_cast<size_t>(kGroesse.width() * kGroesse.height()), false);
        for (int y = 0; y < kGroesse.height(); ++y)
            for (int x = 0; x < kGroesse.width(); ++x)
                if (bild.pixel(x, y) != ohneZahlen.pixel(x, y))
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) {
                            const int xx = x + dx, yy = y + dy;
                            if (xx >= 0 && yy >= 0 && xx < kGroesse.width() && yy < kGroesse.height())
                                text[static_cast<size_t>(yy * kGroesse.width() + xx)] = true;
                        }

        int textPixel = 0, textAnders = 0, sonstAnders = 0;
        for (int y = 0; y < kGroesse.height(); ++y)
            for (int x = 0; x < kGroesse.width(); ++x) {
                const int d = Abweichung(bild.pixel(x, y), referenz.pixel(x, y));
                if (text[static_cast<size_t>(y * kGroesse.width() + x)]) {
                    ++textPixel;
                    textAnders += d > 64;
                } else {
                    sonstAnders += d > 24;
                }
            }
        // Rings, shots and marks: at most 0.1 % of the picture may differ
        // (edge smoothing); ring numbers: at most 40 % of their pixels.
        EXPECT_LE(sonstAnders, kGroesse.width() * kGroesse.height() / 1000);
        EXPECT_LE(textAnders, textPixel * 2 / 5);
    }
}

// The comparison does see a change of the painter.
TEST(Scheibenbild, AChangedPainterIsNoticed)
{
    TScheibenStil stil = StilBildschirm();
    TZielscheibe z = BeispielScheibe(Sch_LG10);
    const QImage vorher = Zeichnen(TScheibenMaler(stil), z.Ansicht());
    stil.farben.Colorschuss = Qt::blue;
    stil.farben.Colorschuss9 = Qt::blue;
    const QImage nachher = Zeichnen(TScheibenMaler(stil), z.Ansicht());
    int anders = 0;
    for (int y = 0; y < kGroesse.height(); ++y)
        for (int x = 0; x < kGroesse.width(); ++x)
            anders += Abweichung(vorher.pixel(x, y), nachher.pixel(x, y)) > 24;
    EXPECT_GT(anders, kGroesse.width() * kGroesse.height() / 1000);
}

TEST(Scheibenbild, WhatCannotBeDrawnIsReported)
{
    TZielscheibe z;
    QImage bild(QSize(4, 100), QImage::Format_RGB32);
    QPainter p(&bild);
    EXPECT_FALSE(TScheibenMaler().Zeichne(p, QRectF(0, 0, 4, 100), z.Ansicht()));
    EXPECT_TRUE(TScheibenMaler().Zeichne(p, QRectF(0, 0, 4, 100).adjusted(0, 0, 50, 0), z.Ansicht()));
}

TEST(Scheibenbild, DrawsIntoPdf)
{
    const QString datei = testing_support::FreshFolder(QStringLiteral("pdf")) + QStringLiteral("/scheibe.pdf");
    {
        QPdfWriter pdf(datei);
        pdf.setResolution(300);
        QPainter p(&pdf);
        const TZielscheibe z = BeispielScheibe(Sch_LP);
        const QRectF rechteck(0, 0, 1200, 1200);   // 4 inches at 300 dpi
        TScheibenStil druck = StilDruckbild();
        EXPECT_TRUE(TScheibenMaler(druck).Zeichne(p, rechteck, z.Ansicht()));
    }
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    EXPECT_GT(f.size(), 1000);
}

TEST(Scheibenbild, ShotsDrawnPerStyle)
{
    const TSchuss ohneTeiler{0.0f, 0, 10, 1};
    const TSchuss nichtErkannt{100.0f, 0, 10, 0};
    const TSchuss manuell{100.0f, 0, 10, 128};
    const TSchuss erkannt{100.0f, 0, 10, 1};
    const TScheibenMaler bildschirm(StilBildschirm()), druck(StilDruckbild()), liga(StilLiga());
    EXPECT_FALSE(bildschirm.WirdGezeichnet(ohneTeiler));
    EXPECT_FALSE(druck.WirdGezeichnet(ohneTeiler));
    EXPECT_TRUE(bildschirm.WirdGezeichnet(nichtErkannt));
    EXPECT_FALSE(druck.WirdGezeichnet(nichtErkannt));
    EXPECT_FALSE(liga.WirdGezeichnet(nichtErkannt));
    EXPECT_TRUE(liga.WirdGezeichnet(manuell));
    EXPECT_FALSE(druck.WirdGezeichnet(manuell));
    EXPECT_TRUE(druck.WirdGezeichnet(erkannt));
    EXPECT_FALSE(bildschirm.WirdGezeichnet(TSchuss{std::nanf(""), 0, 10, 1}));
}

TEST(Scheibenbild, RingNumbersPerType)
{
    using R = TRingzahlen;
    // Screen: air rifle from circle 3 on, small bore without circle 8,
    // large-bore and rapid-fire on every circle from 2, user types never.
    EXPECT_FALSE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, Sch_LG10, 2));
    EXPECT_TRUE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, Sch_LG10, 3));
    EXPECT_FALSE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, Sch_KK50, 8));
    EXPECT_TRUE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, Sch_KK50, 9));
    EXPECT_TRUE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, Sch_SchFe, 2));
    EXPECT_FALSE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, SCH_LPSF, 2));
    EXPECT_TRUE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, SCH_LPSF, 3));
    EXPECT_FALSE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, Sch_user, 5));
    EXPECT_FALSE(TScheibenMaler::RingzahlAufKreis(R::Bildschirm, Sch_GK10, 1));
    // Paper: rapid-fire and user types never.
    EXPECT_TRUE(TScheibenMaler::RingzahlAufKreis(R::Druck, Sch_GK5, 2));
    EXPECT_FALSE(TScheibenMaler::RingzahlAufKreis(R::Druck, Sch_SchFe, 4));
    EXPECT_FALSE(TScheibenMaler::RingzahlAufKreis(R::Druck, SCH_LPSF, 4));
}

TEST(Scheibenbild, ColoursFromStoredValues)
{
    EXPECT_EQ(FarbeAusTColor(255), QColor(255, 0, 0));
    EXPECT_EQ(FarbeAusTColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(FarbeAusTColor(12632256), QColor(192, 192, 192));
    EXPECT_EQ(TColorAusFarbe(QColor(0x7E, 0x59, 0x01)), 88446u);
}
