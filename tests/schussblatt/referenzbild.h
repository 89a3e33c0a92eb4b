#pragma once
// Compares a picture with its stored reference below tests/schussblatt/
// reference. Text and edge smoothing may differ a little between machines:
// at most `anteil` of the pixels may differ clearly.
//
// To renew a reference after an intended change, run the test with
// ORVO_REFERENZBILDER_SCHREIBEN=1 and look at the picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>

inline ::testing::AssertionResult GleichtReferenz(const QImage &bild, const QString &name, double anteil)
{
    const QString ordner = QStringLiteral(SUITE_SOURCE_DIR "/tests/schussblatt/reference");
    const QString datei = ordner + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("ORVO_REFERENZBILDER_SCHREIBEN")) {
        QDir().mkpath(ordner);
        if (!bild.save(datei))
            return ::testing::AssertionFailure() << "cannot write " << datei.toStdString();
        return ::testing::AssertionSuccess();
    }
    QImage referenz(datei);
    if (referenz.isNull())
        return ::testing::AssertionFailure() << "missing reference " << datei.toStdString();
    referenz = referenz.convertToFormat(QImage::Format_RGB32);
    if (referenz.size() != bild.size())
        return ::testing::AssertionFailure() << "size differs from " << datei.toStdString();
    int anders = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QRgb p = bild.pixel(x, y), q = referenz.pixel(x, y);
            anders += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))}) > 64;
        }
    if (anders > bild.width() * bild.height() * anteil)
        return ::testing::AssertionFailure() << anders << " pixels differ from " << datei.toStdString();
    return ::testing::AssertionSuccess();
}
