/*
 * Checks the update logic behind the device dialog without widgets. AnzeigeAusEinstellung turns a
 * record and machine type into control values, a case changes some of those values, and RMUpdate
 * folds them back into a record, adjusted control values, a preview command and an error text.
 * Each table row gives a machine type, a change to the default record, the user's change and its
 * checks. The loop adds one shared check: whenever no error is set, the preview equals
 * KommandoBauen of the returned record. Further tests cover an untouched round trip, the targets
 * each machine type enables, and how block machines are refused.
 */
#include "shared/device/kalvoeinstellung.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvo;

namespace {

// One scenario in the table. It starts from a default TRMEinstellung, and vorher only sets the
// fields that differ.
struct Case {
    const char *name;
    // Machine type, passed to both AnzeigeAusEinstellung and RMUpdate.
    int geraet;
    std::function<void(TRMEinstellung &)> vorher;          // the record before
    std::function<void(TKalvoeinstellungAnzeige &)> klick;  // what the user changed
    // Receives the whole result, so a case can check the record, the control values and the error
    // together.
    std::function<void(const TRMUpdateErgebnis &)> pruefen;
};

} // namespace

TEST(RMUpdate, Rules)
{
    const Case cases[] = {
        {"rings none while teiler none switches teiler to tenths", 0, [](auto &) {},
         [](auto &a) { a.Ringe = 2; },
         [](const TRMUpdateErgebnis &r) {
             // Rings and teiler may not both be none. Choosing no rings while teiler is none
             // switches teiler to tenths (1) and enables the limit.
             EXPECT_EQ(r.Einstellung.Ringauswertung, 2);
             EXPECT_EQ(r.Einstellung.Teilerauswertung, 1);
             EXPECT_EQ(r.Anzeige.Teiler, 1);
             EXPECT_TRUE(r.Anzeige.TeilergrenzeAktiv);
             EXPECT_EQ(r.Anzeige.Teilergrenze, QStringLiteral("250"));
             // Field order in the preview: target, ring mode (KR = none), teiler mode (ZT =
             // tenths), limit (default 250), then shots per target, subtotal and series.
             EXPECT_EQ(r.Anzeige.Kommando, QStringLiteral("SCH=LG10;RIA=KR;TEA=ZT;TEG=250;SSC=1;SZI=10;SGE=40;"));
         }},
        {"teiler none while rings none switches rings to whole", 0,
         [](auto &e) { e.Ringauswertung = 2; e.Teilerauswertung = 1; }, [](auto &a) { a.Teiler = 0; },
         [](const TRMUpdateErgebnis &r) {
             // The reverse rule: teiler none while rings are none switches rings back to whole
             // (0). Whole rings and no teiler add no RIA or TEA field.
             EXPECT_EQ(r.Einstellung.Ringauswertung, 0);
             EXPECT_EQ(r.Einstellung.Teilerauswertung, 0);
             EXPECT_FALSE(r.Anzeige.TeilergrenzeAktiv);
             EXPECT_EQ(r.Anzeige.Teilergrenze, QStringLiteral("-----"));
             EXPECT_EQ(r.Anzeige.Kommando, QStringLiteral("SCH=LG10;SSC=1;SZI=10;SGE=40;"));
         }},
        {"hundredth teiler with a limit", 0, [](auto &) {},
         [](auto &a) { a.Teiler = 2; a.Teilergrenze = QStringLiteral("300"); },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_EQ(r.Einstellung.Teilerauswertung, 2);
             // Hundredths teiler keeps the limit typed as "300" as the number 300.
             EXPECT_EQ(r.Einstellung.Teilergrenze, 300);
             EXPECT_TRUE(r.Anzeige.TeilergrenzeAktiv);
         }},
        {"a limit that is no number becomes 250", 0, [](auto &e) { e.Teilerauswertung = 1; e.Teilergrenze = 400; },
         [](auto &a) { a.Teilergrenze = QStringLiteral("abc"); },
         [](const TRMUpdateErgebnis &r) {
             // An unparsable limit takes the default 250, not the previous 400. It is shown back
             // as "250" and, unlike the series, raises no error.
             EXPECT_EQ(r.Einstellung.Teilergrenze, 250);
             EXPECT_EQ(r.Anzeige.Teilergrenze, QStringLiteral("250"));
             EXPECT_TRUE(r.Fehler.isEmpty());
         }},
        {"a limit above 25000 is capped", 0, [](auto &e) { e.Teilerauswertung = 1; },
         [](auto &a) { a.Teilergrenze = QStringLiteral("99999"); },
         [](const TRMUpdateErgebnis &r) { EXPECT_EQ(r.Einstellung.Teilergrenze, 25000); }},
        {"a limit below 1 is raised to 1", 0, [](auto &e) { e.Teilerauswertung = 2; },
         [](auto &a) { a.Teilergrenze = QStringLiteral("0"); },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_EQ(r.Einstellung.Teilergrenze, 1);
             EXPECT_EQ(r.Anzeige.Teilergrenze, QStringLiteral("1"));
         }},
        {"air pistol 15 per target to air rifle resets to 1", 1,
         [](auto &e) { e.Scheibe = 3; e.SchussProScheibe = 15; }, [](auto &a) { a.Scheibe = 0; },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_EQ(r.Einstellung.Scheibe, 0);
             EXPECT_EQ(r.Einstellung.SchussProScheibe, 1);
             // The LG target offers 1 and 2 shots per target. The old 15 lies above that maximum,
             // so it falls back to 1 at index 0.
             EXPECT_EQ(r.Anzeige.ProScheibeWerte, (QList<int>{1, 2}));
             EXPECT_EQ(r.Anzeige.ProScheibeIndex, 0);
         }},
        {"shots per target within the maximum stay", 0, [](auto &e) { e.Scheibe = 3; },
         [](auto &a) { a.ProScheibe = QStringLiteral("5"); },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_EQ(r.Einstellung.SchussProScheibe, 5);
             // The air pistol target offers 1 to 5. "5" is kept, and index 4 is its position in
             // that list.
             EXPECT_EQ(r.Anzeige.ProScheibeWerte, (QList<int>{1, 2, 3, 4, 5}));
             EXPECT_EQ(r.Anzeige.ProScheibeIndex, 4);
         }},
        {"large-bore target offers calibres", 1, [](auto &) {}, [](auto &a) { a.Scheibe = 8; },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_TRUE(r.Anzeige.KaliberAktiv);
             EXPECT_EQ(r.Anzeige.Kaliber, 0);
             EXPECT_TRUE(r.Anzeige.RingberechnungAktiv);
             EXPECT_EQ(r.Einstellung.Kaliber, 0);
             // Target 8 enables calibre and ring calculation. Calibre index 0 appears as KAL=22
             // even though nothing was chosen.
             EXPECT_EQ(r.Anzeige.Kommando, QStringLiteral("SCH=GK10;KAL=22;SSC=1;SZI=10;SGE=40;"));
         }},
        {"calibre and hole centre chosen", 1, [](auto &e) { e.Scheibe = 8; },
         [](auto &a) { a.Kaliber = 4; a.Ringberechnung = 1; },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_EQ(r.Einstellung.Kaliber, 4);
             EXPECT_TRUE(r.Einstellung.Mittelpunkt);
             // Ring calculation 1 sets Mittelpunkt and adds RIB=MI before the calibre; calibre
             // index 4 appears as KAL=30.
             EXPECT_EQ(r.Anzeige.Kommando, QStringLiteral("SCH=GK10;RIB=MI;KAL=30;SSC=1;SZI=10;SGE=40;"));
         }},
        {"leaving the large-bore target fixes the calibre", 1, [](auto &e) { e.Scheibe = 8; e.Kaliber = 4; },
         [](auto &a) { a.Scheibe = 3; },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_FALSE(r.Anzeige.KaliberAktiv);
             EXPECT_FALSE(r.Anzeige.RingberechnungAktiv);
             // Leaving target 8 disables both boxes, resets the calibre to 0 and drops KAL from
             // the preview.
             EXPECT_EQ(r.Einstellung.Kaliber, 0);
             EXPECT_EQ(r.Anzeige.Kommando, QStringLiteral("SCH=LP;SSC=1;SZI=10;SGE=40;"));
         }},
        {"series that is no number stops the update", 0, [](auto &) {},
         [](auto &a) { a.Scheibe = 3; a.Serie = QStringLiteral("4x"); a.Zwischensumme = QStringLiteral("5"); },
         [](const TRMUpdateErgebnis &r) {
             // The series is parsed after the target and before the subtotal. A failed conversion
             // returns at once with the German error text, leaving a partly updated record.
             EXPECT_EQ(r.Fehler, QStringLiteral("'4x' ist kein gültiger Integerwert"));
             EXPECT_EQ(r.Einstellung.Scheibe, 3);            // set before the error
             EXPECT_EQ(r.Einstellung.Gesamtschuss, 40);      // kept
             EXPECT_EQ(r.Einstellung.Zwischensumme, 10);     // not reached
         }},
        {"series above the 120 slots is capped", 0, [](auto &) {}, [](auto &a) { a.Serie = QStringLiteral("200"); },
         [](const TRMUpdateErgebnis &r) {
             // A series of "200" is capped to the 120 slots, and the display text is rewritten to
             // match.
             EXPECT_EQ(r.Einstellung.Gesamtschuss, 120);
             EXPECT_EQ(r.Anzeige.Serie, QStringLiteral("120"));
             EXPECT_TRUE(r.Anzeige.Kommando.endsWith(QStringLiteral("SGE=120;")));
         }},
        {"series of 0 is capped to 1", 0, [](auto &) {}, [](auto &a) { a.Serie = QStringLiteral("0"); },
         [](const TRMUpdateErgebnis &r) { EXPECT_EQ(r.Einstellung.Gesamtschuss, 1); }},
        {"subtotal Keine is 0", 0, [](auto &) {}, [](auto &a) { a.Zwischensumme = QStringLiteral("Keine"); },
         [](const TRMUpdateErgebnis &r) {
             // "Keine" is stored as subtotal 0. SerienLaenge then equals the whole total of 40.
             EXPECT_EQ(r.Einstellung.Zwischensumme, 0);
             EXPECT_EQ(r.Anzeige.Zwischensumme, QStringLiteral("Keine"));
             EXPECT_EQ(SerienLaenge(r.Einstellung), 40);
         }},
        {"subtotal that is no number shows Keine", 0, [](auto &) {}, [](auto &a) { a.Zwischensumme = QStringLiteral("x"); },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_EQ(r.Einstellung.Zwischensumme, 0);
             // A subtotal that is no number counts as none and, unlike the series, produces no
             // error.
             EXPECT_EQ(r.Anzeige.Zwischensumme, QStringLiteral("Keine"));
             EXPECT_TRUE(r.Fehler.isEmpty());
         }},
        {"negative subtotal is none", 0, [](auto &) {}, [](auto &a) { a.Zwischensumme = QStringLiteral("-3"); },
         [](const TRMUpdateErgebnis &r) { EXPECT_EQ(r.Einstellung.Zwischensumme, 0); }},
        {"subtotal 15", 0, [](auto &) {}, [](auto &a) { a.Zwischensumme = QStringLiteral(" 15"); },
         [](const TRMUpdateErgebnis &r) { EXPECT_EQ(r.Einstellung.Zwischensumme, 15); }},
        {"check boxes and imprint", 0, [](auto &) {},
         [](auto &a) { a.KeinAufdruck = true; a.TeilerMarkieren = true; a.Bezeichnung = QStringLiteral("A;B=CDEFG"); },
         [](const TRMUpdateErgebnis &r) {
             EXPECT_TRUE(r.Einstellung.KeinAufdruck);
             EXPECT_TRUE(r.Einstellung.TeilerMarkieren);
             // The imprint loses ';' and '=' and is cut to six characters: "A;B=CDEFG" becomes
             // "ABCDEFG" and then "ABCDEF".
             EXPECT_EQ(r.Einstellung.Aufdruck, QStringLiteral("ABCDEF"));
             EXPECT_EQ(r.Anzeige.Bezeichnung, QStringLiteral("ABCDEF"));
             // The flag fields KSD (no imprint) and TEM (mark teiler) follow the counts, and DRT
             // comes last.
             EXPECT_EQ(r.Anzeige.Kommando, QStringLiteral("SCH=LG10;SSC=1;SZI=10;SGE=40;KSD;TEM;DRT=ABCDEF;"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TRMEinstellung vorher;
        c.vorher(vorher);
        // The display is built from the record first, so klick only touches the controls the user
        // changed.
        TKalvoeinstellungAnzeige a = AnzeigeAusEinstellung(vorher, c.geraet);
        c.klick(a);
        const TRMUpdateErgebnis r = RMUpdate(vorher, a, c.geraet);
        c.pruefen(r);
        // Skipped when an error stopped the update, since the record is then only partly updated.
        if (r.Fehler.isEmpty()) {
            EXPECT_EQ(r.Anzeige.Kommando, KommandoBauen(r.Einstellung));
        }
    }
}

TEST(RMUpdate, UnchangedControlsKeepTheRecord)
{
    TRMEinstellung e;
    e.Scheibe = 3; e.Ringauswertung = 1; e.Teilerauswertung = 2; e.Teilergrenze = 180; e.SchussProScheibe = 5;
    e.Zwischensumme = 5; e.Gesamtschuss = 60; e.KeinAufdruck = true; e.Aufdruck = QStringLiteral("LM");
    // Feeding back the display built from a record must return exactly that record and that
    // display. This needs operator== on both types.
    const TRMUpdateErgebnis r = RMUpdate(e, AnzeigeAusEinstellung(e, 0), 0);
    EXPECT_EQ(r.Einstellung, e);
    EXPECT_EQ(r.Anzeige, AnzeigeAusEinstellung(e, 0));
}

TEST(ScheibenAuswahlAktiv, ByMachineType)
{
    // Machine type 0 enables the first eight of eleven targets; type 1 enables all of them.
    const QList<bool> typ0 = ScheibenAuswahlAktiv(0);
    ASSERT_EQ(typ0.size(), 11);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(typ0[i], i < 8) << i;
    for (bool b : ScheibenAuswahlAktiv(1))
        EXPECT_TRUE(b);
}

TEST(KalvoeinstellungMoeglich, BlockMachinesAreRefusedWithOneMessage)
{
    testing_support::ScriptedMessages messages;
    TKalvoeinstellungHinweis hinweis;
    // Types 0 and 2 are allowed without any message.
    EXPECT_TRUE(hinweis.KalvoeinstellungMoeglich(0, messages));
    EXPECT_TRUE(hinweis.KalvoeinstellungMoeglich(2, messages));
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_FALSE(hinweis.KalvoeinstellungMoeglich(5, messages));
    EXPECT_FALSE(hinweis.KalvoeinstellungMoeglich(5, messages));
    EXPECT_FALSE(hinweis.KalvoeinstellungMoeglich(3, messages));
    // Types 5 and 3 are refused, yet only one message is recorded: a single hinweis object shows
    // the refusal once, whatever the type.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Voreinstellung ist nur KR20 und KR30 möglich.")});
}
