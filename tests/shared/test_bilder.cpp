#include "shared/fenster/images.h"

#include <QApplication>
#include <QImage>
#include <QStyle>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

QImage Bild(const QIcon &icon, int groesse, QIcon::Mode modus)
{
    return icon.pixmap(QSize(groesse, groesse), modus).toImage();
}

} // namespace

// A name without a picture of its own stands for a standard icon of the
// style; it is read when first drawn and then draws just as the style's own.
TEST(Bilder, ANameWithoutAPictureDrawsTheStylesStandardIcon)
{
    const struct {
        const char *name;
        QStyle::StandardPixmap art;
    } faelle[] = {
        {"schliessen", QStyle::SP_DialogCloseButton},
        {"hilfe", QStyle::SP_DialogHelpButton},
        {"loeschen", QStyle::SP_TrashIcon},
        {"kein-solches-bild", QStyle::SP_FileIcon},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        const QIcon icon = TFImages::Icon(QString::fromLatin1(f.name));
        const QIcon stil = QApplication::style()->standardIcon(f.art);
        ASSERT_FALSE(stil.isNull());
        EXPECT_FALSE(icon.isNull());
        for (const int groesse : {16, 24, 32})
            for (const QIcon::Mode modus : {QIcon::Normal, QIcon::Disabled}) {
                const QImage erwartet = Bild(stil, groesse, modus);
                EXPECT_FALSE(erwartet.isNull());
                EXPECT_EQ(Bild(icon, groesse, modus), erwartet) << groesse;
            }
        EXPECT_EQ(icon.availableSizes(), stil.availableSizes());
        // A copy taken before the first drawing draws the same.
        const QIcon kopie = TFImages::Icon(QString::fromLatin1(f.name));
        const QIcon zweite = kopie;
        EXPECT_EQ(Bild(zweite, 16, QIcon::Normal), Bild(stil, 16, QIcon::Normal));
    }
}

// A picture the program ships is used as it is.
TEST(Bilder, APictureOfTheProgramIsUsed)
{
    const QIcon logo = TFImages::Icon(QStringLiteral("logo"));
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(Bild(logo, 32, QIcon::Normal), QIcon(QStringLiteral(":/icons/logo.png")).pixmap(32).toImage());
}
