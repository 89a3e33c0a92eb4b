// The Kalvo remote protocol without a line: check character, the receive
// parser, shot messages and the correction command.
#include "shared/rmansteuerung/kalvoprotokoll.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "shared/targets/zielscheibe.h"
#include "support/testsupport.h"

#include <QLocale>

#include <clocale>
#include <vector>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// Pulls events out of the parser until Naechstes reports none is complete; bytes of an unfinished
// frame stay behind in Puffer for the caller to check.
std::vector<TKalvoEreignis> AlleEreignisse(TKalvoEmpfang &e)
{
    std::vector<TKalvoEreignis> r;
    TKalvoEreignis x;
    while (e.Naechstes(x))
        r.push_back(x);
    return r;
}

using Art = TKalvoEreignis::Art;

} // namespace

TEST(KalvoPruefzeichen, XorUndVerschiebungUnter0x20)
{
    // "S" alone: 0x53.
    EXPECT_EQ(KalvoPruefzeichen("S"), 'S');
    // "AB": 0x41 ^ 0x42 = 0x03, sent as 0x23.
    EXPECT_EQ(KalvoPruefzeichen("AB"), char(0x23));
    // "WSC=10": 0x57^0x53^0x43^0x3d^0x31^0x30 = 0x3b (no shift).
    EXPECT_EQ(KalvoPruefzeichen("WSC=10"), char(0x57 ^ 0x53 ^ 0x43 ^ 0x3d ^ 0x31 ^ 0x30));
    // An empty text has the check character 0x20.
    EXPECT_EQ(KalvoPruefzeichen(""), char(0x20));
    // A frame is the text, then its check character, then CR: "AB" has the check character 0x23,
    // which is '#', so the frame is "AB#\r".
    EXPECT_EQ(KalvoRahmen("AB"), QByteArray("AB#\r"));
}

TEST(KalvoEmpfang, ZerlegtDenDatenstrom)
{
    // One case: the bytes fed in a single Anhaengen call, the events expected in order as kind and
    // text, and what must be left in the buffer afterwards.
    struct Fall {
        const char *name;
        QByteArray bytes;
        std::vector<std::pair<Art, QByteArray>> erwartet;
        QByteArray rest;
    };
    // Frames built by KalvoRahmen, so the expected check characters come from the same code under
    // test.
    const QByteArray wsc = KalvoRahmen("WSC=10");
    const QByteArray sta = KalvoRahmen("STA");
    QByteArray falsch = wsc;
    // Raises the check character (the byte before the CR) by one, so the frame arrives complete
    // but fails the check.
    falsch[falsch.size() - 2] = char(falsch[falsch.size() - 2] + 1);
    // ACK, NAK and STX come out as events of their own even in the middle of a half-received
    // frame, which stays in the buffer ("WS" after the ACK). A bad frame is reported with its text
    // and wrong check character but without the CR, and the parser goes on with the next frame.
    const std::vector<Fall> faelle = {
        {"eine Meldung", wsc, {{Art::Meldung, "WSC=10"}}, ""},
        {"zwei Meldungen in einem Stück", wsc + sta, {{Art::Meldung, "WSC=10"}, {Art::Meldung, "STA"}}, ""},
        {"Meldung und Anfang der nächsten", wsc + "ST", {{Art::Meldung, "WSC=10"}}, "ST"},
        {"ACK vor einer Meldung", QByteArray(1, kACK) + wsc, {{Art::Ack, ""}, {Art::Meldung, "WSC=10"}}, ""},
        {"Meldung und STX", sta + QByteArray(1, kSTX), {{Art::Meldung, "STA"}, {Art::Stx, ""}}, ""},
        {"ACK mitten in einer halben Meldung", "WS" + QByteArray(1, kACK), {{Art::Ack, ""}}, "WS"},
        {"NAK", QByteArray(1, kNAK), {{Art::Nak, ""}}, ""},
        {"führende Steuerzeichen werden verworfen", QByteArray("\x00\x07\r\n", 4) + sta, {{Art::Meldung, "STA"}}, ""},
        {"Störzeichen vor einer guten Meldung", "xyz" + wsc, {{Art::Meldung, "WSC=10"}}, ""},
        {"falsches Prüfzeichen", falsch + sta, {{Art::Pruefzeichenfehler, falsch.left(falsch.size() - 1)}, {Art::Meldung, "STA"}}, ""},
        {"unvollständig", "WSC=1", {}, "WSC=1"},
        {"nur CR", "\r", {}, ""},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TKalvoEmpfang e;
        e.Anhaengen(f.bytes);
        const auto r = AlleEreignisse(e);
        // ASSERT rather than EXPECT so that the loop below never indexes past the shorter vector.
        ASSERT_EQ(r.size(), f.erwartet.size());
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(int(r[i].art), int(f.erwartet[i].first)) << i;
            EXPECT_EQ(r[i].text, f.erwartet[i].second) << i;
        }
        EXPECT_EQ(e.Puffer(), f.rest);
    }
}

// Noise longer than kMaxRahmen with no CR must not grow the buffer without bound: all of it is
// dropped, and a good frame after it is still read.
TEST(KalvoEmpfang, LangesRauschenOhneCrWirdVerworfen)
{
    TKalvoEmpfang e;
    e.Anhaengen(QByteArray(TKalvoEmpfang::kMaxRahmen + 1, 'x'));
    TKalvoEreignis x;
    EXPECT_FALSE(e.Naechstes(x));
    EXPECT_TRUE(e.Puffer().isEmpty());
    e.Anhaengen(KalvoRahmen("WSE"));
    ASSERT_TRUE(e.Naechstes(x));
    EXPECT_EQ(x.text, QByteArray("WSE"));
}

TEST(KalvoSchuss, MeldungenWerdenZuSchuessen)
{
    TZielscheibe lg;
    // The teiler for ring value 0 on a default target; it is passed to the parser as the value a
    // miss gets.
    const float teilerNull = lg.GetTeiler(0.0f);
    // Expected flags by the last field: G gives 1, K gives 21, U gives 53. A message that cannot
    // be read completely keeps the preset flags 53, the preset teiler 5000 and angle 0, and
    // returns false.
    struct Fall {
        const char *meldung;
        int nummer;
        TSchuss schuss;
        bool vollstaendig;
    };
    const std::vector<Fall> faelle = {
        {"SCH=3;10.4;125.0;12.5;G", 3, {125.0f, 12.5f, 10.4f, 1}, true},
        {"SCH=12;9;300;90;K", 12, {300.0f, 90.0f, 9.0f, 21}, true},
        {"SCH=4;8.7;575.5;200.25;U", 4, {575.5f, 200.25f, 8.7f, 53}, true},
        // decimals with a comma are read as well
        {"SCH=2;9,5;375,0;45;G", 2, {375.0f, 45.0f, 9.5f, 1}, true},
        // an angle above 359 becomes 0
        {"SCH=5;10.0;250.0;359.5;G", 5, {250.0f, 0.0f, 10.0f, 1}, true},
        // a miss: teiler of ring value 0 and 45 degrees
        {"SCH=6;0;9999;120;G", 6, {teilerNull, 45.0f, 0.0f, 1}, true},
        // unreadable: the preset values
        {"SCH=x;10.0;1;1;G", 0, {5000.0f, 0.0f, 0.0f, 53}, false},
        // a field that is no number ends the reading, values before it stay
        {"SCH=7;9.5;abc;10;G", 7, {5000.0f, 0.0f, 9.5f, 53}, false},
        {"SCH=8;9.5;100;20;X", 8, {100.0f, 20.0f, 9.5f, 53}, false},
        // text in front of "SCH=" is ignored
        {"xxSCH=9;10.9;1.5;0;G", 9, {1.5f, 0.0f, 10.9f, 1}, true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.meldung);
        // The shot number starts at 0 so that a number that cannot be read shows as 0.
        int n = 0;
        TSchuss s;
        EXPECT_EQ(KalvoSchussAuswerten(QString::fromLatin1(f.meldung), n, s, teilerNull), f.vollstaendig);
        EXPECT_EQ(n, f.nummer);
        EXPECT_FLOAT_EQ(s.Teiler, f.schuss.Teiler);
        EXPECT_FLOAT_EQ(s.Winkel, f.schuss.Winkel);
        EXPECT_FLOAT_EQ(s.Ring, f.schuss.Ring);
        EXPECT_EQ(s.Flags, f.schuss.Flags);
    }
}

TEST(KalvoSchuss, ZahlenMitPunktUnabhaengigVomGebietsschema)
{
    // Keeps the default Qt locale so it can be restored; the EXPECTs below do not stop the test,
    // so the restoring lines at the end always run.
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Switches the C runtime to a decimal comma as well; if that locale is not installed,
    // setlocale leaves the C locale as it was and the test checks the same thing under "C".
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    int n = 0;
    TSchuss s;
    EXPECT_TRUE(KalvoSchussAuswerten(QStringLiteral("SCH=1;10.3;187.5;33.3;G"), n, s, 0.0f));
    EXPECT_FLOAT_EQ(s.Ring, 10.3f);
    EXPECT_FLOAT_EQ(s.Teiler, 187.5f);
    // The comma in the outgoing command does not come from the locale: 10.3f widened to double and
    // written with 15 significant digits is 10.3000001907349, and the point is replaced by a
    // comma.
    EXPECT_EQ(KalvoKorrekturKommando(1, 10.3f, 187.5f), QStringLiteral("SCH=1;10,3000001907349;187,5;V"));
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(vorher);
}

// The corrected values go out as the machine reads them: the general form of
// the single-precision value with a decimal comma, byte for byte.
TEST(KalvoKommandos, KorrekturMitDezimalkomma)
{
    struct Fall { int nummer; float ring, teiler; const char *bytes; };
    // Each value is written in general form with up to 15 significant digits and no trailing
    // zeros: 9.5f gives "9,5", 10.0f gives "10", and 123.4f, which is not exact in single
    // precision, gives "123,400001525879".
    const Fall faelle[] = {
        {3, 9.5f, 123.4f, "SCH=3;9,5;123,400001525879;V"},
        {1, 10.0f, 0.0f, "SCH=1;10;0;V"},
        {12, 10.9f, 2.5f, "SCH=12;10,8999996185303;2,5;V"},
        {2, 9.3f, 375.0f, "SCH=2;9,30000019073486;375;V"},
        {4, 8.9f, 525.25f, "SCH=4;8,89999961853027;525,25;V"},
        {120, 0.0f, 5000.0f, "SCH=120;0;5000;V"},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(KalvoKorrekturKommando(f.nummer, f.ring, f.teiler).toLatin1(), QByteArray(f.bytes)) << f.bytes;
    // Both arguments are written as integers, separated by a semicolon.
    EXPECT_EQ(KalvoEditierKommando(10, 2), QStringLiteral("EDI=10;2"));
    EXPECT_EQ(KalvoSchussanzahlKommando(5), QStringLiteral("SNS=5"));
}

TEST(KalvoMeldungen, Arten)
{
    using A = TKalvoMeldung::Art;
    struct Fall { const char *text; A art; int zahl; };
    // A negative WSC count selects the check request and keeps its magnitude (WSC=-2 gives 2); for
    // a shot the number is the shot number.
    const std::vector<Fall> faelle = {
        {"WSC=10", A::WartetAufScheibe, 10}, {"WSC=-2", A::PruefAnforderung, 2}, {"STA", A::Start, 0},
        {"WSE", A::SerieFertig, 0}, {"SCH=4;9.5;1;1;G", A::Schuss, 4}, {"XYZ", A::Unbekannt, 0},
    };
    for (const Fall &f : faelle) {
        const TKalvoMeldung m = KalvoMeldungsart(QString::fromLatin1(f.text));
        EXPECT_EQ(int(m.art), int(f.art)) << f.text;
        EXPECT_EQ(m.zahl, f.zahl) << f.text;
    }
}

TEST(RMGeraete, GeschwindigkeitUndProtokoll)
{
    struct Fall { int typ; bool langsam; TBaudrate baud; bool kalvo; bool tq; bool rika; };
    // Device types 0 to 2 are Kalvo devices and run at 38400 baud, or 9600 when slow transmission
    // is chosen. Types 3 and 5 are TQ devices and type 4 is a Rika device, all at 9600 whatever
    // the choice.
    const std::vector<Fall> faelle = {
        {0, false, br38400, true, false, false}, {0, true, br9600, true, false, false},
        {1, false, br38400, true, false, false}, {1, true, br9600, true, false, false},
        {2, false, br38400, true, false, false}, {2, true, br9600, true, false, false},
        {3, false, br9600, false, true, false},  {3, true, br9600, false, true, false},
        {4, false, br9600, false, false, true},  {5, false, br9600, false, true, false},
    };
    for (const Fall &f : faelle) {
        EXPECT_EQ(RMGeschwindigkeit(f.typ, f.langsam), f.baud) << f.typ;
        EXPECT_EQ(IstKalvoGeraet(f.typ), f.kalvo) << f.typ;
        EXPECT_EQ(IstTQGeraet(f.typ), f.tq) << f.typ;
        EXPECT_EQ(IstRikaGeraet(f.typ), f.rika) << f.typ;
    }
}
