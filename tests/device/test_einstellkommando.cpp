// The configuration strings are also the league program's file format: the
// expected texts below are fixed and must not change.
#include "shared/device/rmeinstellung.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvo;

namespace {

// Starts from the defaults of EinstellungVorbelegen and lets the lambda change only the fields a
// case is about, so each expected text differs from the default "SCH=LG10;SSC=1;SZI=10;SGE=40;"
// only where those fields show.
TRMEinstellung Mit(const std::function<void(TRMEinstellung &)> &f)
{
    TRMEinstellung e;
    EinstellungVorbelegen(e);
    f(e);
    return e;
}

} // namespace

TEST(EinstellungVorbelegen, Defaults)
{
    TRMEinstellung e;
    // Non-default values are set first to show that EinstellungVorbelegen overwrites fields rather
    // than only filling in a fresh record.
    e.Scheibe = 7;
    e.Aufdruck = QStringLiteral("X");
    e.KeinAufdruck = true;
    EinstellungVorbelegen(e);
    EXPECT_TRUE(e.Aufdruck.isEmpty());
    EXPECT_EQ(e.Scheibe, 0);
    EXPECT_EQ(e.Ringauswertung, 0);
    EXPECT_EQ(e.Teilerauswertung, 0);
    EXPECT_EQ(e.SchussProScheibe, 1);
    EXPECT_EQ(e.Zwischensumme, 10);
    EXPECT_EQ(e.Gesamtschuss, 40);
    EXPECT_EQ(e.Teilergrenze, 250);
    EXPECT_EQ(e.Kaliber, 0);
    EXPECT_FALSE(e.Mittelpunkt);
    EXPECT_FALSE(e.KeinAufdruck);
    EXPECT_FALSE(e.TeilerMarkieren);
}

TEST(KommandoBauen, GoldenStrings)
{
    struct Case { const char *name; TRMEinstellung e; const char *text; };
    // Items come in one fixed order, SCH RIA RIB KAL TEA TEG SSC SZI SGE KSD TEM DRT, and only
    // SCH, SSC, SZI and SGE are always present. KAL is written only for types 8 to 10 (22 by
    // default), bit 7 of the type is ignored (131 gives the type 3 text), and TEG only appears
    // with a teiler mode. SGE is held to 1..120, an out-of-range calibre gives 22, and the imprint
    // loses ';', '=' and control characters, keeps 6 characters and is dropped when nothing
    // remains.
    const Case cases[] = {
        {"default", Mit([](auto &) {}), "SCH=LG10;SSC=1;SZI=10;SGE=40;"},
        {"type 1", Mit([](auto &e) { e.Scheibe = 1; }), "SCH=LG5;SSC=1;SZI=10;SGE=40;"},
        {"type 2", Mit([](auto &e) { e.Scheibe = 2; }), "SCH=LGES;SSC=1;SZI=10;SGE=40;"},
        {"type 3", Mit([](auto &e) { e.Scheibe = 3; }), "SCH=LP;SSC=1;SZI=10;SGE=40;"},
        {"type 4", Mit([](auto &e) { e.Scheibe = 4; }), "SCH=ZS;SSC=1;SZI=10;SGE=40;"},
        {"type 5", Mit([](auto &e) { e.Scheibe = 5; }), "SCH=LS1;SSC=1;SZI=10;SGE=40;"},
        {"type 6", Mit([](auto &e) { e.Scheibe = 6; }), "SCH=LS2;SSC=1;SZI=10;SGE=40;"},
        {"type 7", Mit([](auto &e) { e.Scheibe = 7; }), "SCH=KK50;SSC=1;SZI=10;SGE=40;"},
        {"type 8", Mit([](auto &e) { e.Scheibe = 8; }), "SCH=GK10;KAL=22;SSC=1;SZI=10;SGE=40;"},
        {"type 9", Mit([](auto &e) { e.Scheibe = 9; }), "SCH=GK5;KAL=22;SSC=1;SZI=10;SGE=40;"},
        {"type 10", Mit([](auto &e) { e.Scheibe = 10; }), "SCH=SCHFE;KAL=22;SSC=1;SZI=10;SGE=40;"},
        {"type 11", Mit([](auto &e) { e.Scheibe = 11; }), "SCH=LPSF;SSC=1;SZI=10;SGE=40;"},
        {"type 12", Mit([](auto &e) { e.Scheibe = 12; }), "SCH=US1;SSC=1;SZI=10;SGE=40;"},
        {"type 13", Mit([](auto &e) { e.Scheibe = 13; }), "SCH=US2;SSC=1;SZI=10;SGE=40;"},
        {"type with bit 7", Mit([](auto &e) { e.Scheibe = 128 + 3; }), "SCH=LP;SSC=1;SZI=10;SGE=40;"},
        {"air pistol tenths, hundredth teiler, no imprint",
         Mit([](auto &e) { e.Scheibe = 3; e.Ringauswertung = 1; e.Teilerauswertung = 2; e.KeinAufdruck = true; }),
         "SCH=LP;RIA=ZR;TEA=HT;TEG=250;SSC=1;SZI=10;SGE=40;KSD;"},
        {"no rings, tenth teiler",
         Mit([](auto &e) { e.Ringauswertung = 2; e.Teilerauswertung = 1; }),
         "SCH=LG10;RIA=KR;TEA=ZT;TEG=250;SSC=1;SZI=10;SGE=40;"},
        {"100 m Kal.30 from the hole centre",
         Mit([](auto &e) { e.Scheibe = 8; e.Kaliber = 4; e.Mittelpunkt = true; }),
         "SCH=GK10;RIB=MI;KAL=30;SSC=1;SZI=10;SGE=40;"},
        {"calibre with blank", Mit([](auto &e) { e.Scheibe = 9; e.Kaliber = 3; }), "SCH=GK5;KAL=7mm;SSC=1;SZI=10;SGE=40;"},
        {"calibre of five characters", Mit([](auto &e) { e.Scheibe = 10; e.Kaliber = 2; }),
         "SCH=SCHFE;KAL=6.5mm;SSC=1;SZI=10;SGE=40;"},
        {"calibre 357", Mit([](auto &e) { e.Scheibe = 8; e.Kaliber = 9; }), "SCH=GK10;KAL=357;SSC=1;SZI=10;SGE=40;"},
        {"calibre 58", Mit([](auto &e) { e.Scheibe = 8; e.Kaliber = 15; }), "SCH=GK10;KAL=58;SSC=1;SZI=10;SGE=40;"},
        {"calibre ignored outside 8..10", Mit([](auto &e) { e.Scheibe = 7; e.Kaliber = 4; e.Mittelpunkt = true; }),
         "SCH=KK50;SSC=1;SZI=10;SGE=40;"},
        {"teiler limit 1", Mit([](auto &e) { e.Teilerauswertung = 1; e.Teilergrenze = 1; }),
         "SCH=LG10;TEA=ZT;TEG=1;SSC=1;SZI=10;SGE=40;"},
        {"teiler limit 25000", Mit([](auto &e) { e.Teilerauswertung = 2; e.Teilergrenze = 25000; }),
         "SCH=LG10;TEA=HT;TEG=25000;SSC=1;SZI=10;SGE=40;"},
        {"teiler limit without teiler", Mit([](auto &e) { e.Teilergrenze = 999; }), "SCH=LG10;SSC=1;SZI=10;SGE=40;"},
        {"counts", Mit([](auto &e) { e.Scheibe = 3; e.SchussProScheibe = 5; e.Zwischensumme = 0; e.Gesamtschuss = 60; }),
         "SCH=LP;SSC=5;SZI=0;SGE=60;"},
        {"teiler only marked", Mit([](auto &e) { e.TeilerMarkieren = true; }), "SCH=LG10;SSC=1;SZI=10;SGE=40;TEM;"},
        {"imprint", Mit([](auto &e) { e.Aufdruck = QStringLiteral("ABC"); }), "SCH=LG10;SSC=1;SZI=10;SGE=40;DRT=ABC;"},
        {"imprint and no imprint", Mit([](auto &e) { e.Aufdruck = QStringLiteral("ABC"); e.KeinAufdruck = true; }),
         "SCH=LG10;SSC=1;SZI=10;SGE=40;KSD;DRT=ABC;"},
        {"all items in order",
         Mit([](auto &e) {
             // Every option set at once, which fixes the order of all items; a total of 120 is the
             // upper bound and is written unchanged.
             e.Scheibe = 10; e.Ringauswertung = 1; e.Mittelpunkt = true; e.Kaliber = 13; e.Teilerauswertung = 2;
             e.Teilergrenze = 500; e.SchussProScheibe = 15; e.Zwischensumme = 5; e.Gesamtschuss = 120;
             e.KeinAufdruck = true; e.TeilerMarkieren = true; e.Aufdruck = QStringLiteral("Gau 12");
         }),
         "SCH=SCHFE;RIA=ZR;RIB=MI;KAL=45;TEA=HT;TEG=500;SSC=15;SZI=5;SGE=120;KSD;TEM;DRT=Gau 12;"},
        // Mended: the imprint cannot end or split an item, and keeps its 6 characters.
        {"imprint with separators", Mit([](auto &e) { e.Aufdruck = QStringLiteral("A;B=C"); }),
         "SCH=LG10;SSC=1;SZI=10;SGE=40;DRT=ABC;"},
        {"imprint too long", Mit([](auto &e) { e.Aufdruck = QStringLiteral("Schützenfest"); }),
         "SCH=LG10;SSC=1;SZI=10;SGE=40;DRT=Schütz;"},
        {"imprint of separators only", Mit([](auto &e) { e.Aufdruck = QStringLiteral(";;=="); }),
         "SCH=LG10;SSC=1;SZI=10;SGE=40;"},
        {"imprint with control characters", Mit([](auto &e) { e.Aufdruck = QStringLiteral("A\x03" "B\rC"); }),
         "SCH=LG10;SSC=1;SZI=10;SGE=40;DRT=ABC;"},
        // Mended: a run has 120 slots.
        {"series above 120", Mit([](auto &e) { e.Gesamtschuss = 200; }), "SCH=LG10;SSC=1;SZI=10;SGE=120;"},
        {"series below 1", Mit([](auto &e) { e.Gesamtschuss = 0; }), "SCH=LG10;SSC=1;SZI=10;SGE=1;"},
        {"calibre out of range", Mit([](auto &e) { e.Scheibe = 8; e.Kaliber = 200; }),
         "SCH=GK10;KAL=22;SSC=1;SZI=10;SGE=40;"},
    };
    // fromUtf8 because some expected texts contain "ü".
    for (const Case &c : cases)
        EXPECT_EQ(KommandoBauen(c.e), QString::fromUtf8(c.text)) << c.name;
}

TEST(KommandoBauen, OutParameterFormAndOnlyTheRecordCounts)
{
    // The output parameter already holds "old"; the record's text must replace it, not be added to
    // it.
    const TRMEinstellung e = Mit([](auto &e) { e.Scheibe = 3; });
    QString text = QStringLiteral("old");
    KommandoBauen(e, text);
    EXPECT_EQ(text, QStringLiteral("SCH=LP;SSC=1;SZI=10;SGE=40;"));
}

TEST(KommandoBauen, LimitedTo255Characters)
{
    // EinstellkommandoKuerzen cuts a 300-character text to 255 and leaves a short one as it is.
    const QString lang(300, QLatin1Char('X'));
    EXPECT_EQ(EinstellkommandoKuerzen(lang).size(), 255);
    EXPECT_EQ(EinstellkommandoKuerzen(QStringLiteral("SCH=LP;")), QStringLiteral("SCH=LP;"));
    // The longest record possible stays whole.
    const TRMEinstellung e = Mit([](auto &e) {
        e.Scheibe = 10; e.Ringauswertung = 2; e.Mittelpunkt = true; e.Kaliber = 2; e.Teilerauswertung = 2;
        // The most negative int is written as -2147483647 - 1 because the literal 2147483648 does
        // not fit in int. Even with the widest numbers and a 300-character imprint the text stays
        // within 255 and ends with the whole DRT item of 6 characters.
        e.Teilergrenze = -2147483647 - 1; e.SchussProScheibe = 2147483647; e.Zwischensumme = 2147483647;
        e.KeinAufdruck = true; e.TeilerMarkieren = true; e.Aufdruck = QString(300, QLatin1Char('Y'));
    });
    const QString text = KommandoBauen(e);
    EXPECT_LE(text.size(), 255);
    EXPECT_TRUE(text.endsWith(QStringLiteral("DRT=YYYYYY;"))) << text.toStdString();
}

TEST(Serien, SubtotalNoneNeverDividesByZero)
{
    // Subtotal and total as set in the record, then the series length and series count expected
    // back.
    struct Case { int zwischensumme; int gesamt; int laenge; int anzahl; };
    // 10/40 gives 4 series of 10, and a subtotal of 0 or below gives one series as long as the
    // total. 15/40 gives series of 15 and a count of 3 (40/15 rounded up). 5/120 gives 24. 0/0
    // gives 1 and 1, matching the lower bound of 1 on the total. 10/500 gives 12 series, matching
    // the upper bound of 120.
    const Case cases[] = {
        {10, 40, 10, 4}, {0, 40, 40, 1}, {-5, 40, 40, 1}, {15, 40, 15, 3}, {5, 120, 5, 24},
        {0, 0, 1, 1}, {10, 500, 10, 12},
    };
    for (const Case &c : cases) {
        const TRMEinstellung e = Mit([&](auto &e) { e.Zwischensumme = c.zwischensumme; e.Gesamtschuss = c.gesamt; });
        EXPECT_EQ(SerienLaenge(e), c.laenge) << c.zwischensumme << "/" << c.gesamt;
        EXPECT_EQ(SerienAnzahl(e), c.anzahl) << c.zwischensumme << "/" << c.gesamt;
    }
}
