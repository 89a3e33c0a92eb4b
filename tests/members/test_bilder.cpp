// Pictures: JPEG through the image library, GIF through giflib, stored in the
// picture columns of members and permits.
#include "members/bilder.h"
#include "members/dm.h"
#include "mgfixture.h"

#include <QPainter>

using namespace orvo;

namespace {

// With four colours or fewer, the image is four vertical stripes 16 pixels wide: hue (x / 16) * 90
// gives 0, 90, 180 and 270. Otherwise red grows by 4 per column, green by 5 per row, and blue is
// x*y mod 256, which gives far more colours than one GIF palette holds.
QImage Testbild(int farben)
{
    QImage bild(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            bild.setPixel(x, y, farben <= 4 ? QColor::fromHsv((x / 16) * 90 % 360, 255, 255).rgb()
                                            : qRgb(x * 4, y * 5, (x * y) % 256));
    return bild;
}

} // namespace

TEST(Bilder, GifRoundTripKeepsAPictureOfFewColoursExactly)
{
    const QImage bild = Testbild(4);
    const QByteArray gif = SaveImageToBlob(bild, TBildFormat::Gif);
    ASSERT_TRUE(gif.startsWith("GIF8")) << gif.left(6).toStdString();
    const auto zurueck = LoadImageFromBlob(gif, TBildFormat::Gif);
    ASSERT_TRUE(zurueck);
    EXPECT_EQ(zurueck->size(), bild.size());
    // Four colours fit the GIF palette, so the decoded image must equal the source pixel for
    // pixel.
    EXPECT_EQ(zurueck->convertToFormat(QImage::Format_RGB32), bild);
    // Qt's own reader sees the same picture: the file is a proper GIF.
    QImage qt;
    ASSERT_TRUE(qt.loadFromData(gif, "GIF"));
    EXPECT_EQ(qt.convertToFormat(QImage::Format_RGB32), bild);
}

TEST(Bilder, GifOfManyColoursIsReducedCloseToTheOriginal)
{
    const QImage bild = Testbild(1000);
    const auto zurueck = LoadImageFromBlob(SaveImageToBlob(bild, TBildFormat::Gif), TBildFormat::Gif);
    ASSERT_TRUE(zurueck);
    ASSERT_EQ(zurueck->size(), bild.size());
    long abweichung = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QRgb a = bild.pixel(x, y), b = zurueck->pixel(x, y);
            abweichung += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The sum of the three channel differences, averaged per pixel, must stay under 48, about 16
    // per channel after colour reduction.
    EXPECT_LT(abweichung / (bild.width() * bild.height()), 48) << "at most about 16 per colour channel";
}

TEST(Bilder, JpegRoundTripAndBrokenFilesAreHidden)
{
    const QImage bild = Testbild(1000);
    const QByteArray jpeg = SaveImageToBlob(bild, TBildFormat::Jpeg);
    // FF D8 is the start-of-image marker that every JPEG file begins with.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8")) << "a JPEG file";
    const auto zurueck = LoadImageFromBlob(jpeg, TBildFormat::Jpeg);
    ASSERT_TRUE(zurueck);
    EXPECT_EQ(zurueck->size(), bild.size());

    // The inputs are empty data, plain text, a truncated JPEG, a GIF header with no image and a
    // truncated GIF. Each loader must return nothing for every one of them rather than a partial
    // image.
    const QByteArray kaputt[] = {QByteArray(), QByteArray("kein Bild"), jpeg.left(20), QByteArray("GIF89a\x10\x00"),
                                 SaveImageToBlob(bild, TBildFormat::Gif).left(40)};
    for (const QByteArray &daten : kaputt) {
        EXPECT_FALSE(LoadImageFromBlob(daten, TBildFormat::Gif)) << daten.size();
        EXPECT_FALSE(LoadImageFromBlob(daten, TBildFormat::Jpeg)) << daten.size();
    }
    EXPECT_TRUE(SaveImageToBlob(QImage(), TBildFormat::Jpeg).isEmpty());
}

TEST(Bilder, AGifClaimingAHugeSizeIsRefused)
{
    QByteArray gif = SaveImageToBlob(Testbild(4), TBildFormat::Gif);
    // The image descriptor follows the header (13 bytes) and the colour table.
    const int tabelle = 3 * (2 << (static_cast<unsigned char>(gif[10]) & 7));
    const int desc = 13 + tabelle;
    ASSERT_EQ(gif[desc], ',');
    // The descriptor's separator is followed by two-byte left and top fields, then width and
    // height. Bytes 5 to 8 set both to 65535, and the loader must refuse that size.
    gif[desc + 5] = '\xff';
    gif[desc + 6] = '\xff';
    gif[desc + 7] = '\xff';
    gif[desc + 8] = '\xff';
    EXPECT_FALSE(LoadImageFromBlob(gif, TBildFormat::Gif));
}

TEST(Bilder, StoredPerMemberAndPermit)
{
    const QString pfad = mgtest::NeueDatenbank();
    {
        // The direct connection is closed at the end of this block, before the data module opens
        // the same file.
        mgtest::TDirekt d(pfad);
        mgtest::Mitglied(d.db(), 1, "Bauer", "Eva");
        mgtest::Mitglied(d.db(), 2, "Huber", "Max");
        db::Ausfuehren(d.db(), "INSERT INTO Waffenbesitzkarten (WB_ID, mg_nr, Nummer) VALUES (10, 1, 'WBK 1')");
    }
    TDM dm;
    ASSERT_TRUE(dm.Oeffnen(pfad));
    TMitglieder &mg = dm.ADMg();
    const QByteArray foto = SaveImageToBlob(Testbild(1000), TBildFormat::Jpeg);
    ASSERT_TRUE(mg.BildSpeichern(kBildPassbild, foto));
    EXPECT_EQ(mg.Bild(kBildPassbild), foto);
    // Row 0 of the permits is the one just inserted. Its front picture is written, while its back
    // picture column stays empty.
    ASSERT_TRUE(dm.AD_WB().BlobSchreiben(0, "Vorderseite", SaveImageToBlob(Testbild(4), TBildFormat::Gif)));
    EXPECT_TRUE(LoadImageFromBlob(dm.AD_WB().BlobLesen(0, "Vorderseite"), TBildFormat::Gif));
    EXPECT_TRUE(dm.AD_WB().BlobLesen(0, "Rueckseite").isEmpty());
    // Moving to member 2 and back shows the picture belongs to member 1's row and not to the
    // cursor.
    ASSERT_TRUE(mg.Naechster());
    EXPECT_TRUE(mg.Bild(kBildPassbild).isEmpty()) << "each member's own picture";
    ASSERT_TRUE(mg.Vorheriger());
    EXPECT_EQ(mg.Bild(kBildPassbild), foto);
    // Deleting the picture empties the column.
    ASSERT_TRUE(mg.BildSpeichern(kBildPassbild, QByteArray()));
    mgtest::TDirekt d(pfad);
    EXPECT_TRUE(db::Wert(d.db(), "SELECT bild FROM Mitglieder WHERE MG_Nr = 1")->isNull());
}
