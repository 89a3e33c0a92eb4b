// Replays the fuzzing corpus of the DOS participant files' readers through
// the fuzz target itself (which aborts on an input it finds inconsistent):
// every input is read or refused with a message naming the file and the
// record, never crashes.
#include "registration/teilnehmerimport/teilnehmerimport.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

using namespace orvo;

TEST(TeilnehmerimportKorpus, EveryInputIsReadOrRefusedWithItsPlace)
{
    QStringList dateien;
    QDirIterator it(QStringLiteral(SUITE_SOURCE_DIR "/fuzz/teilnehmerimport/corpus"), QDir::Files);
    while (it.hasNext())
        dateien << it.next();
    dateien.sort();
    ASSERT_GE(dateien.size(), 8) << "Korpus fehlt: " SUITE_SOURCE_DIR "/fuzz/teilnehmerimport/corpus";
    // Seeds whose name says they are damaged must be refused, the others read.
    const QStringList kaputt = {"abgeschnitten", "doppelt", "laengenbyte", "startnr-null", "nullbyte"};
    int gelesen = 0;
    for (const QString &pfad : dateien) {
        const QString name = QFileInfo(pfad).fileName();
        SCOPED_TRACE(name.toStdString());
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray daten = f.readAll();
        ASSERT_FALSE(daten.isEmpty());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(daten.constData()), std::size_t(daten.size()));
        const QByteArray inhalt = daten.mid(1);
        QString fehler;
        bool ok = false;
        if (quint8(daten[0]) % 2 == 0) {
            ok = TeilnehmerVereineLesen(inhalt, kTeilnehmerVereinDatei, &fehler).has_value();
            if (!ok) {
                EXPECT_TRUE(fehler.contains(kTeilnehmerVereinDatei)) << fehler.toStdString();
            }
        } else {
            int saetze = 0;
            ok = TeilnehmerSaetzeLesen(inhalt, kTeilnehmerDatei, &saetze, &fehler).has_value();
            if (!ok) {
                EXPECT_TRUE(fehler.contains(kTeilnehmerDatei)) << fehler.toStdString();
                EXPECT_TRUE(fehler.contains(QStringLiteral("Satz "))) << fehler.toStdString();
            }
        }
        bool sollKaputt = false;
        for (const QString &k : kaputt)
            sollKaputt = sollKaputt || name.contains(k);
        EXPECT_EQ(ok, !sollKaputt) << fehler.toStdString();
        gelesen += ok ? 1 : 0;
    }
    EXPECT_GE(gelesen, 5);
}
