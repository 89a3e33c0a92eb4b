// Replays the fuzzing corpus of the DTAUS reader: every input is listed or
// refused with a message, never crashes, and a listed file holds as many
// blocks as its transactions need.
#include "shared/dtaus/dtaus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace orvo;

TEST(DtausFuzzKorpus, JedeEingabeWirdGelesenOderAbgelehnt)
{
    QStringList dateien;
    QDirIterator it(QStringLiteral(SUITE_SOURCE_DIR "/fuzz/dtaus/corpus"), QDir::Files);
    while (it.hasNext())
        dateien << it.next();
    dateien.sort();
    ASSERT_GE(dateien.size(), 8) << "Korpus fehlt: " SUITE_SOURCE_DIR "/fuzz/dtaus/corpus";
    int gelesen = 0;
    for (const QString &pfad : dateien) {
        SCOPED_TRACE(pfad.toStdString());
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray daten = f.readAll();
        TDtausDatei d;
        const bool ok = d.Lesen(daten, QStringLiteral("korpus.dta"));
        EXPECT_EQ(ok, d.Fehler().isEmpty()) << d.Fehler().toStdString();
        if (ok) {
            ++gelesen;
            EXPECT_LE(qint64(d.AnzahlCSaetze()) * 256 + 256, daten.size());
        }
        EXPECT_EQ(d.Begleitzettel(QDate(2024, 1, 1)).size(), 18);
    }
    // The seeds include files that must be read.
    EXPECT_GE(gelesen, 5);
}
