// The league program's configuration texts: its builder and its parser.
#include "league/ligakommando.h"
#include "shared/device/kalvoeinstellung.h"
#include "shared/targets/scheibenmasse.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvo;
using orvo::liga::KommandoZerlegen;

namespace {

// Starts from the defaults of EinstellungVorbelegen and applies f, so each expected record states
// only how it differs from them.
TRMEinstellung Mit(const std::function<void(TRMEinstellung &)> &f)
{
    TRMEinstellung e;
    EinstellungVorbelegen(e);
    f(e);
    return e;
}

// A parse message is the fixed text, a newline, and then the whole command text that was parsed.
QString Fehler(const char *text, const QString &kommando)
{
    return QString::fromUtf8(text) + "\n" + kommando;
}

} // namespace

TEST(LigaKommandoBauen, CalibreItemHasThreeCharacters)
{
    // The calibre index maps to the league's three-character item on type 8. Index 16 gives the
    // same item as index 0.
    const struct {
        int kaliber;
        const char *item;
    } faelle[] = {{0, "KAL=22;"},  {1, "KAL=6mm;"}, {2, "KAL=6.5;"}, {3, "KAL=7mm;"}, {4, "KAL=30;"},
                  {9, "KAL=357;"}, {15, "KAL=58;"}, {16, "KAL=22;"}};
    for (const auto &f : faelle) {
        const TRMEinstellung e = Mit([&](auto &e) { e.Scheibe = 8; e.Kaliber = uint8_t(f.kaliber); });
        EXPECT_EQ(liga::KommandoBauen(e), QString("SCH=GK10;") + f.item + "SSC=1;SZI=10;SGE=40;") << f.kaliber;
    }
    // Everything else is the shared builder's text; the types 11 to 13 end with ";".
    EXPECT_EQ(liga::KommandoBauen(Mit([](auto &e) { e.Scheibe = 11; })), "SCH=LPSF;SSC=1;SZI=10;SGE=40;");
    EXPECT_EQ(liga::KommandoBauen(Mit([](auto &e) { e.Scheibe = 13; e.KeinAufdruck = true; })),
              "SCH=US2;SSC=1;SZI=10;SGE=40;KSD;");
    // The shared builder outside liga writes calibre 2 as "6.5mm", while the league writes "6.5".
    // The parser reads both forms.
    EXPECT_EQ(KommandoBauen(Mit([](auto &e) { e.Scheibe = 9; e.Kaliber = 2; })),
              "SCH=GK5;KAL=6.5mm;SSC=1;SZI=10;SGE=40;")
        << "the competition program keeps its form";
}

// The cases a user meets, each with what the record holds afterwards.
TEST(LigaKommandoZerlegen, Cases)
{
    // Fields of a case: erwartet is the record after parsing, and meldung is the message text
    // without the appended command.
    struct Fall {
        const char *name;
        const char *text;
        TRMEinstellung erwartet;
        const char *meldung;   // nullptr: none
    };
    // A failing item leaves the fields read before it in the record and stops parsing, so later
    // switches are never read. Limits are accepted from 1 to 25000. TEG is not read without a
    // teiler evaluation. The message texts differ in their spaces after "!" and must match
    // exactly.
    const Fall faelle[] = {
        {"empty text", "", Mit([](auto &) {}), nullptr},
        {"air pistol, tenths, hundredth teiler, no imprint",
         "SCH=LP;RIA=ZR;TEA=HT;TEG=250;SSC=1;SZI=10;SGE=40;KSD;",
         Mit([](auto &e) { e.Scheibe = 3; e.Ringauswertung = 1; e.Teilerauswertung = 2; e.KeinAufdruck = true; }),
         nullptr},
        {"100 m with calibre from the hole centre", "SCH=GK10;RIB=MI;KAL=30;SSC=1;SZI=10;SGE=40;",
         Mit([](auto &e) { e.Scheibe = 8; e.Kaliber = 4; e.Mittelpunkt = true; }), nullptr},
        {"100 m without calibre", "SCH=GK10;RIB=MI;SSC=1;SZI=10;SGE=40;",
         Mit([](auto &e) { e.Scheibe = 8; e.Mittelpunkt = true; }), nullptr},
        {"calibre of the competition program's form", "SCH=GK5;KAL=6.5mm;",
         Mit([](auto &e) { e.Scheibe = 9; e.Kaliber = 2; }), nullptr},
        {"calibre ignored outside 8 to 10", "SCH=KK50;KAL=30;RIB=MI;", Mit([](auto &e) { e.Scheibe = 7; }), nullptr},
        {"too many shots per target for type 0", "SCH=LG10;SSC=5;", Mit([](auto &) {}),
         "Kalvo-Syntaxfehler!  Ungültige Schusszahl pro Scheibe!!"},
        {"subtotal above total keeps both", "SCH=LG10;SZI=15;SGE=10;",
         Mit([](auto &e) { e.Zwischensumme = 15; e.Gesamtschuss = 10; }),
         "Kalvo-Syntaxfehler!  Schusszahl für Zwischensumme > Gesamtsumme"},
        {"limit not a number", "TEA=ZT;TEG=abc;", Mit([](auto &e) { e.Teilerauswertung = 1; }),
         "Kalvo-Syntaxfehler!  Unbekannte Teilergrenze!!"},
        {"limit without teiler evaluation is not read", "TEA=KT;TEG=0;", Mit([](auto &) {}), nullptr},
        {"limit without closing ;", "TEA=HT;TEG=300", Mit([](auto &e) { e.Teilerauswertung = 2; }),
         "Kalvo-Syntaxfehler!  Unbekannte Teilergrenze!!"},
        {"limit 0", "TEA=HT;TEG=0;", Mit([](auto &e) { e.Teilerauswertung = 2; }),
         "Kalvo-Syntaxfehler!  Ungültige Teilergrenze!!"},
        {"limit 25001", "TEA=HT;TEG=25001;", Mit([](auto &e) { e.Teilerauswertung = 2; }),
         "Kalvo-Syntaxfehler!  Ungültige Teilergrenze!!"},
        {"limit 25000", "TEA=HT;TEG=25000;", Mit([](auto &e) { e.Teilerauswertung = 2; e.Teilergrenze = 25000; }),
         nullptr},
        {"unknown target", "SCH=XY;SSC=2;", Mit([](auto &) {}), "Kalvo-Syntaxfehler! Unbekannter Scheibentype"},
        {"unknown ring evaluation", "SCH=LP;RIA=XX;SSC=2;", Mit([](auto &e) { e.Scheibe = 3; }),
         "Kalvo-Syntaxfehler! Unbekannte Ringauswertung!!"},
        {"unknown calibre", "SCH=GK10;KAL=99;SSC=3;", Mit([](auto &e) { e.Scheibe = 8; }),
         "Kalvo-Syntaxfehler! Unbekanntes Kaliber!!"},
        {"unknown teiler evaluation", "SCH=LP;TEA=QT;SSC=3;", Mit([](auto &e) { e.Scheibe = 3; }),
         "Kalvo-Syntaxfehler!  Unbekannte Teilerauswertung!!"},
        {"shots per target not a number", "SCH=LP;SSC=x;", Mit([](auto &e) { e.Scheibe = 3; }),
         "Kalvo-Syntaxfehler!  Unbekannte Schusszahl pro Scheibe!!"},
        {"shots per target 16", "SCH=LP;SSC=16;", Mit([](auto &e) { e.Scheibe = 3; }),
         "Kalvo-Syntaxfehler!  Ungültige Schusszahl pro Scheibe!!"},
        {"shots per target 15 on air pistol", "SCH=LP;SSC=15;", Mit([](auto &e) { e.Scheibe = 3; e.SchussProScheibe = 15; }),
         nullptr},
        {"running target 2 shots at most", "SCH=LS2;SSC=3;", Mit([](auto &e) { e.Scheibe = 6; }),
         "Kalvo-Syntaxfehler!  Ungültige Schusszahl pro Scheibe!!"},
        {"total not a number", "SGE=;", Mit([](auto &) {}),
         "Kalvo-Syntaxfehler!  Unbekannte Schusszahl für Gesamtsumme!!"},
        {"total 121", "SGE=121;", Mit([](auto &) {}), "Kalvo-Syntaxfehler!  Ungültige Schusszahl für Gesamtsumme!!"},
        {"subtotal not a number", "SZI=zehn;", Mit([](auto &) {}),
         "Kalvo-Syntaxfehler!  Unbekannte Schusszahl für Zwischensumme!!"},
        {"subtotal 16", "SGE=60;SZI=16;", Mit([](auto &e) { e.Gesamtschuss = 60; }),
         "Kalvo-Syntaxfehler!  Ungültige Schusszahl für Zwischensumme!!"},
        {"subtotal none", "SZI=0;SGE=20;", Mit([](auto &e) { e.Zwischensumme = 0; e.Gesamtschuss = 20; }), nullptr},
        {"items in any order", "SGE=30;KSD;SZI=5;RIA=KR;SCH=ZS;",
         Mit([](auto &e) { e.Scheibe = 4; e.Ringauswertung = 2; e.Gesamtschuss = 30; e.Zwischensumme = 5; e.KeinAufdruck = true; }),
         nullptr},
        {"switches and imprint", "SCH=LG5;SSC=2;SZI=10;SGE=40;TEM;DRT=VEREIN;",
         Mit([](auto &e) { e.Scheibe = 1; e.SchussProScheibe = 2; e.TeilerMarkieren = true; e.Aufdruck = "VEREIN"; }),
         nullptr},
        {"imprint that spells a switch", "SCH=LG10;DRT=KSD;",
         Mit([](auto &e) { e.Aufdruck = "KSD"; }), nullptr},
        {"imprint of the last item without ;", "SCH=LG10;DRT=ABCDEFGH",
         Mit([](auto &e) { e.Aufdruck = "ABCDEF"; }), nullptr},
        {"an error stops before the switches", "SCH=LG10;SSC=9;KSD;TEM;DRT=X;", Mit([](auto &) {}),
         "Kalvo-Syntaxfehler!  Ungültige Schusszahl pro Scheibe!!"},
        {"older file: type 11 without ;", "SCH=LPSFSSC=5;SZI=5;SGE=20;",
         Mit([](auto &e) { e.Scheibe = 11; e.SchussProScheibe = 5; e.Zwischensumme = 5; e.Gesamtschuss = 20; }),
         nullptr},
        {"older file: type 13 without ;", "SCH=US2SSC=1;SZI=10;SGE=40;", Mit([](auto &e) { e.Scheibe = 13; }), nullptr},
    };
    for (const Fall &f : faelle) {
        const QString text = QString::fromUtf8(f.text);
        const liga::TKommandoZerlegung z = KommandoZerlegen(text);
        // On a mismatch the failure shows the text built from the parsed record, which is easier
        // to read than the record itself.
        EXPECT_EQ(z.Einstellung, f.erwartet) << f.name << ": got " << liga::KommandoBauen(z.Einstellung).toStdString();
        // When no message is expected, Meldung must be an empty QString.
        EXPECT_EQ(z.Meldung, f.meldung ? Fehler(f.meldung, text) : QString()) << f.name;
    }
}

// Every record the dialog can make comes back whole from its text, so a
// team's machine settings survive being stored and opened again.
TEST(LigaKommandoZerlegen, BuildParseBuildOverEveryTypeCalibreAndSwitch)
{
    int geprueft = 0;
    for (int typ = 0; typ < kAnzahlScheibentypen; ++typ) {
        // Only types from Sch_GK10 to Sch_SchFe carry a calibre and the hole-centre switch. Other
        // types run calibre 0 only.
        const bool mitKaliber = typ >= Sch_GK10 && typ <= Sch_SchFe;
        const int kaliber = mitKaliber ? kAnzahlKaliber : 1;
        for (int k = 0; k < kaliber; ++k)
            for (int schalter = 0; schalter < 16; ++schalter)
                for (int auswertung = 0; auswertung < 3; ++auswertung) {
                    TRMEinstellung e;
                    EinstellungVorbelegen(e);
                    e.Scheibe = uint8_t(typ);
                    e.Kaliber = uint8_t(k);
                    // The four bits of schalter give all 16 mixes of hole centre, no imprint,
                    // marked teiler and imprint text.
                    e.Mittelpunkt = mitKaliber && (schalter & 1);
                    e.KeinAufdruck = schalter & 2;
                    e.TeilerMarkieren = schalter & 4;
                    e.Aufdruck = (schalter & 8) ? QStringLiteral("RWK26") : QString();
                    e.Ringauswertung = uint8_t(auswertung);
                    // auswertung 0, 1, 2 gives teiler evaluation 1, 2, 0, so every third record
                    // has none and carries no limit.
                    e.Teilerauswertung = uint8_t((auswertung + 1) % 3);
                    e.Teilergrenze = 100 + auswertung;
                    // These three types get 2 shots per target, because the cases above refuse 5
                    // on type 0 and allow at most 2 on LS2.
                    e.SchussProScheibe = (typ == Sch_LG10 || typ == Sch_LG5 || typ == Sch_LS2) ? 2 : 5;
                    // The subtotals 0, 5 and 10 all stay below the total of 60, so no record trips
                    // the subtotal check.
                    e.Zwischensumme = 5 * auswertung;
                    e.Gesamtschuss = 60;
                    const QString text = liga::KommandoBauen(e);
                    const liga::TKommandoZerlegung z = KommandoZerlegen(text);
                    ASSERT_EQ(z.Meldung, QString()) << text.toStdString();
                    // A limit is carried only with a teiler evaluation.
                    TRMEinstellung erwartet = e;
                    // Without a teiler evaluation the text holds no TEG, so the parsed record
                    // keeps kStandardTeilergrenze.
                    if (e.Teilerauswertung == 0)
                        erwartet.Teilergrenze = kStandardTeilergrenze;
                    ASSERT_EQ(z.Einstellung, erwartet) << text.toStdString();
                    // Building from the parsed record must give the same text again, so stored
                    // settings stay stable over repeated saves.
                    ASSERT_EQ(liga::KommandoBauen(z.Einstellung), text);
                    ++geprueft;
                }
    }
    EXPECT_GT(geprueft, 1000);
}

// The device dialog's rules in the league program's form: the preview is the
// league's string and the imprint box does not reach the record.
TEST(LigaKalvoeinstellung, PreviewAndImprintInTheLeagueForm)
{
    TRMEinstellung e = Mit([](auto &e) { e.Scheibe = 9; e.Kaliber = 2; e.Aufdruck = "ALT"; });
    // The league preview writes the calibre as "6.5" and shows the record's own imprint.
    TKalvoeinstellungAnzeige a = AnzeigeAusEinstellung(e, 1, TKommandoForm::Liga);
    EXPECT_EQ(a.Kommando, "SCH=GK5;KAL=6.5;SSC=1;SZI=10;SGE=40;DRT=ALT;");
    a.Bezeichnung = "NEU";
    // In the league form the imprint box is ignored: the record keeps "ALT" and the preview is
    // unchanged.
    TRMUpdateErgebnis r = RMUpdate(e, a, 1, TKommandoForm::Liga);
    EXPECT_EQ(r.Einstellung.Aufdruck, "ALT");
    EXPECT_EQ(r.Anzeige.Kommando, "SCH=GK5;KAL=6.5;SSC=1;SZI=10;SGE=40;DRT=ALT;");
    // The competition program's form takes the box.
    r = RMUpdate(e, a, 1);
    EXPECT_EQ(r.Einstellung.Aufdruck, "NEU");
    EXPECT_EQ(r.Anzeige.Kommando, "SCH=GK5;KAL=6.5mm;SSC=1;SZI=10;SGE=40;DRT=NEU;");
}
