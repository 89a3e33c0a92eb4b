// Replays the fuzzing corpus of the league readers: every input is read or
// refused with a message, never a crash; a match that was read saves again.
#include "league/ligakommando.h"
#include "league/wettkampfdatei.h"
#include "ligatest.h"
#include "platform/legacytext.h"
#include "support/testsupport.h"

#include <QDirIterator>

#include <gtest/gtest.h>

using namespace orvo::liga;

// The first byte of each corpus file picks the reader by its value modulo 3, and the remaining
// bytes are that reader's input.
TEST(LigaKorpus, ReadersNeverCrash)
{
    QStringList dateien;
    QDirIterator it(QStringLiteral(SUITE_SOURCE_DIR "/fuzz/league/corpus"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        dateien << it.next();
    dateien.sort();
    // This stops a missing or misplaced corpus folder from passing with nothing tested.
    ASSERT_GE(dateien.size(), 3) << SUITE_SOURCE_DIR "/fuzz/league/corpus";
    const QString ordner = testing_support::FreshFolder("liga-korpus");
    for (const QString &datei : dateien) {
        const QByteArray alles = liga_test::Lesen(datei);
        // An empty file has no selector byte, so it is skipped.
        if (alles.isEmpty())
            continue;
        const QByteArray eingabe = alles.mid(1);
        switch (static_cast<unsigned char>(alles.at(0)) % 3) {
        case 0: {
            liga_test::Schreiben(ordner + "/f.RW", eingabe);
            const auto r = LoadCompetition(ordner + "/f.RW", kZehntelFormat);
            // A read must yield exactly one of two things: a competition or an error text.
            EXPECT_NE(r.Wettkampf.has_value(), !r.Fehler.isEmpty()) << datei.toStdString();
            if (r.Wettkampf) {
                // A competition that was read must save again with an empty error text.
                EXPECT_EQ(SaveCompetition(ordner + "/f.RW", *r.Wettkampf, false), "") << datei.toStdString();
            }
            break;
        }
        case 1:
            liga_test::Schreiben(ordner + "/f.GS", eingabe);
            // The guest-team reader must accept any input without an error text.
            EXPECT_EQ(LoadGuestTeam(ordner + "/f.GS").Fehler, "") << datei.toStdString();
            break;
        default:
            (void)KommandoZerlegen(orvo::FromWindows1252(eingabe));
            break;
        }
    }
}
