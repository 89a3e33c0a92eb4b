// Entry of one shooter by hand without the window: the single-shot keys with
// their slots, flags, sums and cursor, and the series cells with their
// limits, German decimals and refusals.
#include "league/schusseingabe.h"

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;

namespace {

TSchuss Maschinenschuss(float ring)
{
    return TSchuss{123.4f, 45.0f, ring, kFlagsErkannt};
}

TSchusseingabeModell Einzel(int schussProSerie, int zeilen = 6)
{
    TSchusseingabeModell m;
    m.Modus = TEingabemodus::Einzelschuss;
    m.SchussProSerie = schussProSerie;
    m.Zeilen = zeilen;
    return m;
}

// Types keys from a cell on, following the cursor; returns the last cursor.
TSchusseingabeModell::TTastenfolge Tippen(TSchusseingabeModell &m, const QString &tasten, int zeile = 0,
                                          int spalte = 1)
{
    TSchusseingabeModell::TTastenfolge c{zeile, spalte, 0};
    for (const QChar t : tasten) {
        const auto weiter = m.Taste(c.zeile, c.spalte, t);
        EXPECT_TRUE(weiter.has_value()) << QString(t).toStdString();
        if (weiter)
            c = *weiter;
    }
    return c;
}

} // namespace

TEST(Schusseingabe, KeysFillTheirSlotsAndSumTheRow)
{
    TSchusseingabeModell m = Einzel(3);
    m.PrepareEntry();
    Tippen(m, "9+8");
    EXPECT_EQ(m.SchussZelle(0, 1), "9");
    EXPECT_EQ(m.SchussZelle(0, 2), "10");
    EXPECT_EQ(m.SchussZelle(0, 3), "8");
    EXPECT_EQ(m.SchussZelle(0, 0), "27");
    EXPECT_EQ(m.Summe(), "27 ");
    const float ringe[] = {9, 10, 8};
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(m.Schuesse[slot].Ring, ringe[slot - 1]) << slot;
        EXPECT_EQ(m.Schuesse[slot].Flags, 0x81) << slot;
    }
    EXPECT_EQ(m.Schuesse[4], TSchuss{});
}

TEST(Schusseingabe, CursorMovesOnAndBeepsAtTheEndOfARowAndOfTheGrid)
{
    TSchusseingabeModell m = Einzel(2, 2);
    m.PrepareEntry();
    struct Fall {
        int zeile, spalte;
        int nachZeile, nachSpalte, pieptoene;
    };
    const Fall faelle[] = {
        {0, 1, 0, 2, 0},   // next column
        {0, 2, 1, 1, 1},   // end of a row: next row, one beep
        {1, 2, 1, 2, 2},   // end of the last row: stays, two beeps
    };
    for (const Fall &f : faelle) {
        const auto c = m.Taste(f.zeile, f.spalte, QLatin1Char('7'));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->zeile, f.nachZeile) << f.zeile << "/" << f.spalte;
        EXPECT_EQ(c->spalte, f.nachSpalte) << f.zeile << "/" << f.spalte;
        EXPECT_EQ(c->pieptoene, f.pieptoene) << f.zeile << "/" << f.spalte;
    }
    // Other keys change nothing.
    EXPECT_FALSE(m.Taste(0, 1, QLatin1Char('a')));
    EXPECT_FALSE(m.Taste(0, 1, QLatin1Char(',')));
    EXPECT_FALSE(m.Taste(0, 0, QLatin1Char('5')));   // the sum column
    EXPECT_EQ(m.SchussZelle(0, 1), "7");
}

TEST(Schusseingabe, MachineShotsKeepTheirValueUnlessTheTypedRingDiffers)
{
    TSchusseingabeModell m = Einzel(10);
    m.Schuesse[1] = Maschinenschuss(9.7f);
    m.Schuesse[2] = Maschinenschuss(9.7f);
    m.Schuesse[3] = Maschinenschuss(8.4f);
    m.PrepareEntry();
    // Shown as rounded whole rings; the row sum and the total with a decimal.
    EXPECT_EQ(m.SchussZelle(0, 1), "10");
    EXPECT_EQ(m.SchussZelle(0, 3), "8");
    EXPECT_EQ(m.SchussZelle(0, 0), "28,0");
    EXPECT_EQ(m.Summe(), "28,0");

    // "+" on a 9.7 leaves the machine's shot; "9" on the second replaces it,
    // keeping its teiler and angle.
    Tippen(m, "+9", 0, 1);
    EXPECT_EQ(m.Schuesse[1], Maschinenschuss(9.7f));
    EXPECT_EQ(m.Schuesse[2].Ring, 9.0f);
    EXPECT_EQ(m.Schuesse[2].Flags, 0x81);
    EXPECT_EQ(m.Schuesse[2].Teiler, 123.4f);
    EXPECT_EQ(m.Schuesse[2].Winkel, 45.0f);
    EXPECT_EQ(m.SchussZelle(0, 0), "27");
}

TEST(Schusseingabe, ATypedMissOnAnEmptySlotIsStored)
{
    TSchusseingabeModell m = Einzel(10);
    m.PrepareEntry();
    Tippen(m, "0");
    EXPECT_EQ(m.Schuesse[1].Ring, 0.0f);
    EXPECT_EQ(m.Schuesse[1].Flags, 0x81);
    EXPECT_EQ(m.SchussZelle(0, 0), "0");
    // A miss typed on a miss already stored changes nothing.
    m.Schuesse[2] = TSchuss{0, 0, 0, kFlagsErkannt};
    Tippen(m, "0", 0, 2);
    EXPECT_EQ(m.Schuesse[2].Flags, kFlagsErkannt);
}

TEST(Schusseingabe, TwelveShotsPerSeriesMapRowAndColumnToTheirSlot)
{
    TSchusseingabeModell m = Einzel(12);
    m.PrepareEntry();
    EXPECT_EQ(m.Slot(1, 3), 15);
    Tippen(m, "6", 1, 3);
    EXPECT_EQ(m.Schuesse[15].Ring, 6.0f);
    EXPECT_EQ(m.SchussZelle(1, 0), "6");
    EXPECT_EQ(m.Summe(), "6 ");
}

TEST(Schusseingabe, SeriesCellsShowTenthsAndReadGermanDecimals)
{
    TSchusseingabeModell m;
    m.Modus = TEingabemodus::Serien;
    m.Serie = {95.0, 0.0, 98.7, 0, 0, 0};
    m.PrepareEntry();
    EXPECT_EQ(m.SerienZelle(0), "95,0");
    EXPECT_EQ(m.SerienZelle(1), "");
    EXPECT_EQ(m.SerienZelle(2), "98,7");
    EXPECT_EQ(m.Summe(), "193,7");

    // The pre-filled "95,0" is taken back with its tenths, a typed value too.
    const auto p = m.SerienZellenUebernehmen({"95,0", "97", "98,7", "", "", ""});
    EXPECT_TRUE(p.meldungen.isEmpty());
    EXPECT_EQ(p.fehlerZeile, -1);
    EXPECT_EQ(m.Serie[0], 95.0);
    EXPECT_EQ(m.Serie[1], 97.0);
    EXPECT_EQ(m.Serie[2], 98.7);
    EXPECT_EQ(m.Summe(), "290,7 ");
}

TEST(Schusseingabe, SeriesCellsAboveTheLimitOrNotANumberAreRefused)
{
    struct Fall {
        const char *zelle;
        double serie;            // series 2 afterwards
        bool ueber150;
        bool keineZahl;
    };
    const Fall faelle[] = {
        {"150", 150.0, false, false},
        {"151", 0.0, true, false},
        {"150,1", 0.0, true, false},
        {"zehn", 88.0, false, true},
        {"9x", 88.0, false, true},
        {"9,5,1", 88.0, false, true},
        {"-5", 88.0, false, true},
        {"", 0.0, false, false},    // an emptied cell clears its series, as the total shows
    };
    for (const Fall &f : faelle) {
        TSchusseingabeModell m;
        m.Modus = TEingabemodus::Serien;
        m.Serie = {90.0, 88.0, 0, 0, 0, 0};
        m.PrepareEntry();
        const auto p = m.SerienZellenUebernehmen({"91", f.zelle, "92", "", "", ""});
        SCOPED_TRACE(f.zelle);
        EXPECT_EQ(m.Serie[0], 91.0);   // the rows above are always taken
        EXPECT_EQ(m.Serie[1], f.serie);
        EXPECT_EQ(p.meldungen, f.ueber150 ? QStringList{kMeldungUeber150} : QStringList{});
        if (f.ueber150) {
            EXPECT_EQ(m.SerienZelle(1), "0");
        }
        EXPECT_EQ(p.zurueckgesetzt, f.ueber150 ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(p.fehlerZeile, f.keineZahl ? 1 : -1);
        if (f.keineZahl) {
            EXPECT_EQ(p.fehlerText, QString("'%1' ist kein gültiger Integerwert").arg(f.zelle));
            EXPECT_EQ(m.Serie[2], 0.0);    // the rows below are not taken
            EXPECT_EQ(m.Summe(), "178,0");   // the total keeps its text
        } else {
            EXPECT_EQ(m.Serie[2], 92.0);
            // The total shown is the total taken on OK.
            const double summe = m.Serie[0] + m.Serie[1] + m.Serie[2];
            EXPECT_DOUBLE_EQ(m.Summe().trimmed().replace(',', '.').toDouble(), summe) << m.Summe().toStdString();
        }
    }
}
