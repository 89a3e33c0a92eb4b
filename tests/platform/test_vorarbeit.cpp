// Work beside the start: it runs in a thread of its own, is waited for on
// request or at the end of its scope, and what it prepared is usable by the
// main thread afterwards.
#include "platform/fenster/vorarbeit.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QThread>

#include <atomic>

using namespace orvo;

TEST(Vorarbeit, RunsBesideAndIsWaitedFor)
{
    std::atomic<int> fertig{0};
    std::atomic<bool> nebenher{false};
    const Qt::HANDLE haupt = QThread::currentThreadId();
    {
        TVorarbeit lang([&] {
            QThread::msleep(100);
            nebenher = QThread::currentThreadId() != haupt;
            ++fertig;
        });
        TVorarbeit kurz([&] { ++fertig; });
        EXPECT_LT(fertig.load(), 2) << "the constructor does not wait";
        lang.Abwarten();
        EXPECT_TRUE(nebenher);
        EXPECT_GE(fertig.load(), 1);
        lang.Abwarten();   // a second wait returns at once
    }                      // the other one is waited for at the end of its scope
    EXPECT_EQ(fertig.load(), 2);
}

TEST(Vorarbeit, FontsAndImageModulesPreparedBesideAreUsed)
{
    TVorarbeit schriften(SchriftkonfigurationLaden);
    TVorarbeit bilder(BildmoduleLaden);
    schriften.Abwarten();
    bilder.Abwarten();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_GT(QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("Preisschießen")), 0);
    const QList<QByteArray> formate = QImageReader::supportedImageFormats();
    for (const char *format : {"png", "gif", "jpeg"})
        EXPECT_TRUE(formate.contains(format)) << format;
}
