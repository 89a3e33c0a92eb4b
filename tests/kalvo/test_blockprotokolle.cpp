// The block protocols without a line: blocks built by hand are parsed into
// shots, received byte by byte, cleaned and checked; the codecs of the
// simulated machine build blocks the driver reads back.
#include "fake-machine/blockprotocols.h"
#include "shared/rmansteuerung/blockprotokolle.h"
#include "shared/targets/scheibenmasse.h"
#include "support/testsupport.h"
#include "blocktestdaten.h"

#include <QLocale>

#include <clocale>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace orvo;
using namespace blocktest;

namespace {

// Compares the parsed array with the expected shots over all 120 slots, starting at index 1, so
// any slot past the expected shots must still equal a default TSchuss; a wrong count fails the
// ASSERT and returns from this helper before the slots are compared.
void SchuesseVergleichen(const TSchussArray &ist, const std::vector<TSchuss> &soll, int anzahl)
{
    ASSERT_EQ(anzahl, int(soll.size()));
    for (int n = 1; n <= 120; ++n) {
        const TSchuss erwartet = n <= int(soll.size()) ? soll[size_t(n - 1)] : TSchuss{};
        EXPECT_EQ(ist[n], erwartet) << "Schuss " << n;
    }
}

} // namespace

// The cases show how a record turns into a shot: the band targets LG10 and LG5 turn the axes, so x
// 0, y 500 gives angle 270 there but 0 on the air pistol target. An unreadable x or y gives flags
// 5 and angle 0, an unreadable divisor gives 100000, and an unreadable ring gives 0. The number of
// shots is the smaller of the count in the header and the records carried.
TEST(TQBlock, Auswerten)
{
    struct Fall {
        const char *name;
        QByteArray block;
        int scheibentyp;
        std::vector<TSchuss> schuesse;
    };
    // Ring 10.3, divisor 25.0, x 0, y 500: straight up, which is angle 0 on the air pistol target
    // and the shared record of most cases.
    const QByteArray oben = TQSatz("10.3", "25.0", "0", "500");
    const std::vector<Fall> faelle = {
        {"Ring mit Dezimalpunkt, Schuss oben", TQ("01", {oben}), Sch_LP, {S(25.0f, 0.0f, 10.3f, 1)}},
        {"Bandscheibe LG10: die Achsen sind gedreht", TQ("01", {oben}), Sch_LG10, {S(25.0f, 270.0f, 10.3f, 1)}},
        {"Bandscheibe LG5 ebenso", TQ("01", {oben}), Sch_LG5, {S(25.0f, 270.0f, 10.3f, 1)}},
        {"rechts: auf der Bandscheibe oben", TQ("01", {TQSatz("9.0", "300.0", "500", "0")}), Sch_LG10,
         {S(300.0f, 0.0f, 9.0f, 1)}},
        {"rechts: auf der Luftpistolenscheibe rechts", TQ("01", {TQSatz("9.0", "300.0", "500", "0")}), Sch_LP,
         {S(300.0f, 90.0f, 9.0f, 1)}},
        {"negative Koordinaten", TQ("01", {TQSatz("8.5", "500.0", "-300", "-400")}), Sch_LP,
         {S(500.0f, WinkelAusKoordinaten(-300, -400), 8.5f, 1)}},
        {"x keine Zahl: Flags 5, Winkel 0, Ring und Teiler bleiben", TQ("01", {TQSatz("9.8", "120.5", "ab", "300")}),
         Sch_LP, {S(120.5f, 0.0f, 9.8f, 5)}},
        {"y leer", TQ("01", {TQSatz("9.8", "120.5", "100", "")}), Sch_LP, {S(120.5f, 0.0f, 9.8f, 5)}},
        {"Teiler keine Zahl: 100000", TQ("01", {TQSatz("9.8", "--", "0", "500")}), Sch_LP,
         {S(100000.0f, 0.0f, 9.8f, 1)}},
        {"Ring keine Zahl: 0", TQ("01", {TQSatz("x", "120.5", "0", "500")}), Sch_LP, {S(120.5f, 0.0f, 0.0f, 1)}},
        {"zwei Sätze", TQ("02", {oben, TQSatz(" 7.0", "900.0", "-500", "0")}), Sch_LP,
         {S(25.0f, 0.0f, 10.3f, 1), S(900.0f, 270.0f, 7.0f, 1)}},
        {"Anzahl keine Zahl: leerer Block", TQ("a1", {oben}), Sch_LP, {}},
        {"Anzahl leer: leerer Block", TQ("  ", {oben}), Sch_LP, {}},
        {"Anzahl mit Leerzeichen", TQ(" 1", {oben}), Sch_LP, {S(25.0f, 0.0f, 10.3f, 1)}},
        {"Anzahl negativ: keine Sätze", TQ("-1", {oben}), Sch_LP, {}},
        {"Anzahl 0", TQ("00", {oben, oben}), Sch_LP, {}},
        {"angesagt 3, getragen 2: nur die getragenen", TQ("03", {oben, oben}), Sch_LP,
         {S(25.0f, 0.0f, 10.3f, 1), S(25.0f, 0.0f, 10.3f, 1)}},
        {"angesagt 99, getragen 2", TQ("99", {oben, oben}), Sch_LP,
         {S(25.0f, 0.0f, 10.3f, 1), S(25.0f, 0.0f, 10.3f, 1)}},
        {"angesagt 1, getragen 2: nur der angesagte", TQ("01", {oben, oben}), Sch_LP, {S(25.0f, 0.0f, 10.3f, 1)}},
        {"zu kurzer Kopf", QByteArray(1, kSTX) + "kurz$", Sch_LP, {}},
    };
    // Each case gets a fresh array, so shots left by an earlier case cannot satisfy a later one.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TSchussArray s;
        const int n = TQBlockAuswerten(f.block, f.scheibentyp, s);
        SchuesseVergleichen(s, f.schuesse, n);
    }
}

// Under a German locale the decimal separator is a comma, so this checks that "10.3" and "187.5"
// are still read with a point.
TEST(TQBlock, ZahlenUnabhaengigVomGebietsschema)
{
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    TSchussArray s;
    EXPECT_EQ(TQBlockAuswerten(TQ("01", {TQSatz("10.3", "187.5", "0", "500")}), Sch_LP, s), 1);
    EXPECT_FLOAT_EQ(s[1].Ring, 10.3f);
    EXPECT_FLOAT_EQ(s[1].Teiler, 187.5f);
    // Both the C locale and the Qt default are put back even when an EXPECT above failed, since
    // EXPECT does not stop the test; later tests parse under the old settings.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(vorher);
}

TEST(TQBlock, Pruefen)
{
    const QByteArray gut = TQ("01", {TQSatz("10.3", "25.0", "0", "500")});
    QByteArray falsch = gut;
    // Flipping bit 0x10 of the check character, the byte before the closing '$', makes it differ
    // from the computed one.
    falsch[falsch.size() - 2] = char(falsch[falsch.size() - 2] ^ 0x10);
    QByteArray ohneDollar = gut;
    // The same block with a correct check character fails once its last byte is not '$'.
    ohneDollar[ohneDollar.size() - 1] = '#';
    EXPECT_TRUE(TQBlockPruefen(gut));
    EXPECT_FALSE(TQBlockPruefen(falsch));
    EXPECT_FALSE(TQBlockPruefen(ohneDollar));
    // No 0x20 shift: a check character below 0x20 is sent as it is.
    EXPECT_EQ(TQPruefzeichen("AB"), char(0x03));
    EXPECT_TRUE(TQBlockPruefen(QByteArray("AB") + char(0x03) + '$'));
    // Shorter than 3: the check character must be 0.
    EXPECT_TRUE(TQBlockPruefen(QByteArray(1, '\0') + '$'));
    EXPECT_FALSE(TQBlockPruefen("x$"));
    // Check characters equal to the control bytes NAK, '$', STX and ACK must stay in the block
    // unchanged and still pass the check.
    for (const char pruef : {kNAK, '$', kSTX, kACK}) {
        const QByteArray b = TQMitPruefzeichen(pruef, {TQSatz("10.3", "25.0", "0", "500")});
        EXPECT_EQ(b[b.size() - 2], pruef);
        EXPECT_TRUE(TQBlockPruefen(b)) << int(pruef);
    }
}

// The receiver starts a block at STX and skips noise, NAK and ACK before it. It ends the block by
// the count in the header, not at the first '$', because '$' can be the check character or part of
// a record. With an unreadable count it ends at the first '$', and with no '$' at all it stops at
// kTQMaxBlock bytes.
TEST(TQBlock, EmpfangByteFuerByte)
{
    struct Fall {
        const char *name;
        std::vector<QByteArray> stuecke;
        bool fertig;
        QByteArray block;
    };
    const QByteArray satz = TQSatz("10.3", "25.0", "0", "500");
    const QByteArray block = TQ("02", {satz, satz});
    const QByteArray nak = TQMitPruefzeichen(kNAK, {satz});
    const QByteArray dollar = TQMitPruefzeichen('$', {satz});
    const QByteArray ohneZahl = TQ("ab", {satz});
    std::vector<QByteArray> einzeln;
    for (const char c : block)
        einzeln.emplace_back(1, c);
    const std::vector<Fall> faelle = {
        {"ein Stück", {block}, true, block},
        {"Byte für Byte", einzeln, true, block},
        {"Störbytes, NAK und ACK vor dem STX", {QByteArray("xy") + kNAK + kACK + block.left(10), block.mid(10)}, true,
         block},
        {"Prüfzeichen NAK ist Teil des Blocks", {nak}, true, nak},
        {"Prüfzeichen $ ist Teil des Blocks", {dollar.left(dollar.size() - 1), dollar.right(1)}, true, dollar},
        {"$ in einem Satz ist Teil des Blocks", {TQ("01", {TQSatz("$$$$", "$", "0", "500")})}, true,
         TQ("01", {TQSatz("$$$$", "$", "0", "500")})},
        {"Bytes nach dem Block bleiben draußen", {block + "\x02zz$"}, true, block},
        {"Anzahl keine Zahl: Ende am ersten $", {ohneZahl}, true, ohneZahl.left(ohneZahl.indexOf('$') + 1)},
        {"unvollständig", {block.left(block.size() - 1)}, false, block.left(block.size() - 1)},
        {"Anzahl keine Zahl und kein $: Ende beim längsten Block", {TQ("ab", {}).left(31) + QByteArray(5000, 'x')},
         true, TQ("ab", {}).left(31) + QByteArray(kTQMaxBlock - 31, 'x')},
        {"ohne STX nichts", {block.mid(1)}, false, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TTQEmpfang e;
        for (const QByteArray &s : f.stuecke)
            e.Anhaengen(s);
        EXPECT_EQ(e.Fertig(), f.fertig);
        EXPECT_EQ(e.Block(), f.block);
        // Only the cases that must yield the complete two-record block are run through the
        // checksum check as well.
        if (f.fertig && f.block == block) {
            EXPECT_TRUE(TQBlockPruefen(e.Block()));
        }
    }
    TTQEmpfang e;
    // NAK and ACK arriving before any STX are only noted as flags.
    e.Anhaengen(QByteArray(1, kNAK) + kACK);
    EXPECT_TRUE(e.NakErhalten());
    EXPECT_TRUE(e.AckErhalten());
    EXPECT_FALSE(e.StxErhalten());
    // Five bytes of a block after its STX leave the receiver waiting for the rest until
    // Zuruecksetzen empties it.
    e.Anhaengen(block.left(5));
    EXPECT_TRUE(e.Unvollstaendig());
    e.Zuruecksetzen();
    EXPECT_FALSE(e.Unvollstaendig());
    EXPECT_TRUE(e.Block().isEmpty());
}

// Rika records carry the ring in tenths, so "104" is 10.4, and the divisor "01234" becomes 123.4.
// The coordinates are not turned: x -500, y 0 gives 270. An unreadable field stops the record
// there with flags 5, keeping only the fields read before it. An unreadable or missing count makes
// the whole block unreadable, while a negative count is readable with no shots.
TEST(RikaBlock, Auswerten)
{
    struct Fall {
        const char *name;
        QByteArray block;
        std::optional<std::vector<TSchuss>> schuesse;   // nullopt: unreadable
    };
    const QByteArray satz = RikaSatz("104", "01234", "0", "500");
    const std::vector<Fall> faelle = {
        {"Ring in Zehnteln, Teiler in 1/1000 mm", Rika("001", {satz}), {{S(123.4f, 0.0f, 10.4f, 1)}}},
        {"Koordinaten ohne Drehung", Rika("001", {RikaSatz("090", "30000", "-500", "0")}), {{S(3000.0f, 270.0f, 9.0f, 1)}}},
        {"Ring keine Zahl: Flags 5, sonst nichts", Rika("001", {RikaSatz("1x4", "01234", "0", "500")}),
         {{S(0.0f, 0.0f, 0.0f, 5)}}},
        {"Teiler keine Zahl: der Ring bleibt", Rika("001", {RikaSatz("104", "0x234", "0", "500")}),
         {{S(0.0f, 0.0f, 10.4f, 5)}}},
        {"y keine Zahl: Ring und Teiler bleiben, Winkel 0", Rika("001", {RikaSatz("104", "01234", "100", "?")}),
         {{S(123.4f, 0.0f, 10.4f, 5)}}},
        {"Anzahl keine Zahl: unlesbar", Rika("abc", {satz}), std::nullopt},
        {"Anzahl fehlt: unlesbar", QByteArray("RIKA"), std::nullopt},
        {"Anzahl mit Leerzeichen", Rika("  1", {satz}), {{S(123.4f, 0.0f, 10.4f, 1)}}},
        {"Anzahl negativ: keine Sätze", Rika("-01", {satz}), {{}}},
        {"angesagt 999, getragen 2", Rika("999", {satz, satz}),
         {{S(123.4f, 0.0f, 10.4f, 1), S(123.4f, 0.0f, 10.4f, 1)}}},
        {"angesagt 5, getragen 1 und ein halber", Rika("005", {satz, satz.left(12)}), {{S(123.4f, 0.0f, 10.4f, 1)}}},
        {"letzter Satz ohne sein 24. Zeichen", Rika("002", {satz, satz.left(23)}),
         {{S(123.4f, 0.0f, 10.4f, 1), S(123.4f, 0.0f, 10.4f, 1)}}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TSchussArray s;
        const std::optional<int> n = RikaBlockAuswerten(f.block, s);
        // An unreadable block must also leave the array at its default values, which the else
        // branch checks.
        ASSERT_EQ(n.has_value(), f.schuesse.has_value());
        if (n)
            SchuesseVergleichen(s, *f.schuesse, *n);
        else
            EXPECT_EQ(s, TSchussArray{});
    }
    // A count up to 999 never fills more than the 120 slots.
    TSchussArray s;
    // 130 records under a count of 999 fill exactly slots 1 to 120, and slot 120 still holds a
    // complete shot.
    EXPECT_EQ(RikaBlockAuswerten(Rika("999", Mal(130, satz)), s), 120);
    EXPECT_EQ(s[120], S(123.4f, 0.0f, 10.4f, 1));
}

// Cleaning removes a leading ACK and then a four-byte prefix whose fourth byte is SOH. A SOH at
// any other place, or input shorter than five bytes, leaves everything as received, even a leading
// ACK.
TEST(RikaBlock, Bereinigen)
{
    const QByteArray block = Rika("001", {RikaSatz("104", "01234", "0", "500")});
    const QByteArray ack(1, kACK);
    const QByteArray soh = QByteArray("R01") + kSOH;
    struct Fall {
        const char *name;
        QByteArray empfangen;
        QByteArray bereinigt;
    };
    const std::vector<Fall> faelle = {
        {"ohne Vorspann", block, block},
        {"ACK vorn: ein Zeichen weniger", ack + block, block},
        {"ACK und SOH-Vorspann: fünf Zeichen weniger", ack + soh + block, block},
        {"SOH-Vorspann ohne ACK: vier Zeichen weniger", soh + block, block},
        {"SOH an anderer Stelle bleibt", ack + "R0" + kSOH + block, QByteArray("R0") + kSOH + block},
        {"kürzer als fünf Zeichen bleibt", ack + "abc", ack + "abc"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(RikaBlockBereinigen(f.empfangen), f.bereinigt);
    }
    TSchussArray s;
    // Cleaning and parsing run in this order: the six prefix bytes of ACK, "R01" and SOH would
    // otherwise be read as the start of the header.
    EXPECT_EQ(RikaBlockAuswerten(RikaBlockBereinigen(ack + soh + block), s), 1);
    EXPECT_EQ(s[1], S(123.4f, 0.0f, 10.4f, 1));
}

// The Rika receiver drops NUL bytes, takes NAK only as a flag, keeps STX as data and stops at EOT
// without storing it; bytes after EOT, even in later pieces, are ignored. Without an EOT it keeps
// no more than kRikaMaxBlock bytes.
TEST(RikaBlock, EmpfangByteFuerByte)
{
    struct Fall {
        const char *name;
        std::vector<QByteArray> stuecke;
        QByteArray daten;
        bool eot;
        bool nak;
    };
    const std::vector<Fall> faelle = {
        {"Daten und EOT in einem Stück", {QByteArray("abc") + kEOT}, "abc", true, false},
        {"NAK und Daten in einem Stück", {QByteArray(1, kNAK) + "abc"}, "abc", false, true},
        {"NUL mitten in den Daten", {QByteArray("a") + kNUL + "b"}, "ab", false, false},
        {"STX ist Daten", {QByteArray(1, kSTX) + "ab"}, QByteArray(1, kSTX) + "ab", false, false},
        {"nach EOT nichts mehr", {QByteArray("ab") + kEOT + "cd", "ef"}, "ab", true, false},
        {"in Stücken", {"a", "bc", QByteArray("d") + kEOT}, "abcd", true, false},
        {"Rauschen ohne EOT: nicht mehr als der längste Block", {QByteArray(kRikaMaxBlock + 100, 'x')},
         QByteArray(kRikaMaxBlock, 'x'), false, false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TRikaEmpfang e;
        for (const QByteArray &s : f.stuecke)
            e.Anhaengen(s);
        EXPECT_EQ(e.Daten(), f.daten);
        EXPECT_EQ(e.EotErhalten(), f.eot);
        EXPECT_EQ(e.AckErhalten(), f.nak);
    }
}

TEST(RikaBlock, Lesekommando)
{
    // The read command must match these exact bytes.
    EXPECT_EQ(RikaLesekommando(), QByteArray("\x1bZ2\r"));
}

// The codecs of the simulated machine build what the driver reads.
TEST(FakeBlockCodecs, BloeckeWieDerTreiberSieLiest)
{
    using namespace orvo::fake;
    QString error;
    const TTQ600Protocol tq;
    // Record turns four string values, namely ring, divisor, x and y, into the same record the
    // test helper TQSatz builds.
    const std::optional<QByteArray> satz = tq.Record({"10.3", "25.0", "0", "500"}, error);
    ASSERT_TRUE(satz) << error.toStdString();
    EXPECT_EQ(*satz, TQSatz("10.3", "25.0", "0", "500"));
    const QByteArray block = tq.Frame(*satz + *satz);
    // 32 header bytes, two records of 24 bytes each, then the check character and '$'.
    EXPECT_EQ(block.size(), 32 + 48 + 2);
    EXPECT_EQ(block.front(), kSTX);
    // Frame writes the number of records it was given into the header, here 2.
    EXPECT_EQ(TQAnzahl(block), 2);
    EXPECT_TRUE(TQBlockPruefen(block));
    EXPECT_FALSE(TQBlockPruefen(tq.BadFrame(*satz)));
    TSchussArray s;
    EXPECT_EQ(TQBlockAuswerten(block, Sch_LP, s), 2);
    EXPECT_EQ(s[2], S(25.0f, 0.0f, 10.3f, 1));
    // A payload with its own header: only check character and "$" are added.
    const QByteArray eigen = QByteArray(1, kSTX) + QByteArray(28, 'k') + "xx ";
    EXPECT_EQ(tq.Frame(eigen), eigen + TQPruefzeichen(eigen) + '$');
    // Shot is the same as a frame holding a single record.
    EXPECT_EQ(tq.Shot({"9.5", "130.0", "0", "-300"}, error), tq.Frame(TQSatz("9.5", "130.0", "0", "-300")));

    // The Rika frame is built both with and without the four-byte SOH prefix that cleaning
    // removes.
    for (const bool mitSoh : {false, true}) {
        SCOPED_TRACE(mitSoh ? "rika-soh" : "rika");
        const TRikaProtocol rika(mitSoh);
        const std::optional<QByteArray> r = rika.Record({"10.4", "123.4", "0", "500"}, error);
        ASSERT_TRUE(r) << error.toStdString();
        EXPECT_EQ(*r, RikaSatz("104", "01234", "0", "500"));
        QByteArray b = rika.Frame(*r + *r);
        EXPECT_EQ(b.front(), kACK);
        EXPECT_EQ(b.back(), kEOT);
        // One ACK, four prefix bytes when mitSoh is set, a 33-byte header, two 24-byte records and
        // the closing EOT.
        EXPECT_EQ(b.size(), 1 + (mitSoh ? 4 : 0) + 33 + 48 + 1);
        // The trailing EOT is dropped first, since the receiver never keeps it in Daten.
        b.chop(1);
        EXPECT_EQ(RikaBlockAuswerten(RikaBlockBereinigen(b), s), 2);
        EXPECT_EQ(s[1], S(123.4f, 0.0f, 10.4f, 1));
        QByteArray schlecht = rika.BadFrame(*r);
        schlecht.chop(1);
        // BadFrame must yield an unreadable block, not merely a wrong shot.
        EXPECT_FALSE(RikaBlockAuswerten(RikaBlockBereinigen(schlecht), s).has_value());
    }

    struct Fehler {
        const char *name;
        QStringList args;
    };
    // Each argument list must be rejected with a message: a missing value, a ring too wide, a
    // decimal comma, a non-integer x and a y too wide.
    for (const Fehler &f : std::vector<Fehler>{{"drei Werte", {"10.3", "25.0", "0"}},
                                               {"Ring zu breit", {"100.5", "25.0", "0", "500"}},
                                               {"Komma", {"10,3", "25.0", "0", "500"}},
                                               {"x keine ganze Zahl", {"10.3", "25.0", "0.5", "500"}},
                                               {"y zu breit", {"10.3", "25.0", "0", "123456"}}}) {
        SCOPED_TRACE(f.name);
        error.clear();
        EXPECT_FALSE(tq.Record(f.args, error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(TRikaProtocol(false).Record({"100.0", "25.0", "0", "500"}, error).has_value());
    // The Rika ring is scaled to tenths before its width is checked, so 100.0 becomes "1000",
    // which is four characters for a three-character field.
    EXPECT_EQ(error, QStringLiteral("\"1000\" passt nicht in 3 Zeichen"));
}

TEST(FakeBlockCodecs, RecordImSkript)
{
    using namespace orvo::fake;
    QString error;
    // The protocol line yields no step, so the script gives two steps: the send and the shot. The
    // spaces inside the second record( ) are accepted.
    const std::optional<Script> skript = ParseScript(QStringLiteral(
        "protocol tq600\nsend frame(record(10.3 25.0 0 500) record( 9.8 120.5 -300 400 ))\nshot 10.0 5.0 0 5\n"), error);
    ASSERT_TRUE(skript) << error.toStdString();
    ASSERT_EQ(skript->steps.size(), 2u);
    const TTQ600Protocol tq;
    EXPECT_EQ(skript->steps[0].bytes,
              tq.Frame(TQSatz("10.3", "25.0", "0", "500") + TQSatz("9.8", "120.5", "-300", "400")));
    EXPECT_FALSE(ParseScript(QStringLiteral("send record(1 2 3 4)"), error).has_value());
    // Without a protocol line the script uses "raw", which has no records, and the error names the
    // line number.
    EXPECT_EQ(error, QStringLiteral("Zeile 1: das Protokoll \"raw\" kennt keine Datensätze"));
    EXPECT_FALSE(ParseScript(QStringLiteral("protocol rika\nsend record(1 2 3 4"), error).has_value());
    // A record without its closing bracket is reported on the line where it starts.
    EXPECT_EQ(error, QStringLiteral("Zeile 2: \")\" fehlt"));
    // The log shows the command bytes as bytes, not as letters.
    EXPECT_EQ(Lesbar(QByteArray("\xb2\x05" "A\xd0")), QStringLiteral("<0xB2><ENQ>A<0xD0>"));
}
