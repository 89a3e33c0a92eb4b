// Reading runs with TQ 600 and RIKA machines: the driver and the block run
// against the simulated machine. Every exchange is a script of the machine,
// the bytes the driver must send and what the run puts into the window's
// target. Time runs on a manual clock in steps of 10 ms; the runs over a
// pseudo-terminal at the end play the example scripts with the fake-machine
// program in real time.
#include "blocktestdaten.h"
#include "fake-machine/fakemachine.h"
#include "shared/rmansteuerung/blocklauf.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "support/testsupport.h"
#include "fallname.h"
#include "lesehilfen.h"
#include "treiberamfake.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::fake;
using namespace blocktest;

namespace {

using namespace lesetest;

// Joins n copies of one byte string into one array, for the bytes the driver is expected to send;
// Mal(3, ENQ) gives three ENQ bytes. blocktest::Mal, by contrast, returns a vector of records.
QByteArray Mal(int n, const QByteArray &b)
{
    QByteArray r;
    for (int i = 0; i < n; ++i)
        r += b;
    return r;
}

// The reading window as the run sees it.
class TZiel final : public IRMBlockZiel {
public:
    void Hinweis(const QString &text) override { hinweise << text; }
    // A clear counts and empties the slots, so only shots stored after the last clear are
    // compared.
    void SitzungZuruecksetzen() override
    {
        ++zurueckgesetzt;
        plaetze.clear();
    }
    // A later shot in the same slot replaces the earlier one.
    void SchussSpeichern(int slot, const TSchuss &schuss) override { plaetze[slot] = schuss; }
    int ErsterGezeigterSchuss() const override { return gezeigtAb; }
    void AnzeigenAb(int slot) override
    {
        gezeigtAb = slot;
        anzeigen.push_back(slot);
    }
    void LaufBeendet(TBlocklaufEnde e) override { ende = e; }

    QStringList hinweise;
    int zurueckgesetzt = 0;
    std::map<int, TSchuss> plaetze;
    // Starts at slot 1, as a fresh window shows from the first shot.
    int gezeigtAb = 1;
    std::vector<int> anzeigen;
    std::optional<TBlocklaufEnde> ende;
};

// The light-pistol target unless a case names another.
TRMEinstellung Einstellung(int gesamtschuss, int zwischensumme, int ringauswertung, int scheibe = Sch_LP)
{
    return Leseeinstellung(gesamtschuss, zwischensumme, ringauswertung, scheibe);
}

class Blockfixture : public TTreiberAmFake {
public:
    explicit Blockfixture(int geraetetyp) : TTreiberAmFake(geraetetyp)
    {
        // The run works on the fixture's driver, this target and the fixture's message recorder.
        lauf = std::make_unique<TRMBlocklauf>(*treiber, ziel, nachrichten);
    }

    // Every script begins with a timeout of 60 s.
    void Skript(const QString &text) { SkriptLaden(QStringLiteral("timeout 60000\n") + text); }

    // Runs until the run is over and the machine's script ended (or the line
    // stayed quiet for a second after the run), with the user's cancel at
    // abbrechenNachMs. False when the run never ended.
    bool Laufen(int abbrechenNachMs = -1, int maxMs = 120000)
    {
        const qint64 beginn = clock.NowMs();
        std::optional<qint64> ende;
        bool abgebrochen = false;
        // Each step is one Takt of 10 ms on the manual clock, so the default 120000 ms gives 12000
        // steps.
        for (int ms = 0; ms < maxMs; ms += 10) {
            // The cancel happens once, at the first step at least abbrechenNachMs after the start.
            if (abbrechenNachMs >= 0 && !abgebrochen && clock.NowMs() - beginn >= abbrechenNachMs) {
                lauf->Abbrechen();
                abgebrochen = true;
            }
            Takt();
            if (ziel.ende && !ende)
                ende = clock.NowMs();
            // After the end, the loop goes on until the machine's script is done or failed, or
            // 1000 ms have passed, so bytes sent after the end, such as 0xD0, are still caught.
            if (ende && (fake->Done() || fake->Failed() || clock.NowMs() - *ende > 1000))
                return true;
        }
        return false;
    }

    TZiel ziel;
    std::unique_ptr<TRMBlocklauf> lauf;
};

// One scripted exchange: the machine's script, the settings of the run, and everything the run
// must produce.
struct Fall {
    const char *name;
    int geraetetyp;
    QString skript;                      // the machine's side
    TRMEinstellung einstellung;
    QByteArray gesendet;                 // every byte the driver sends
    std::map<int, TSchuss> plaetze;        // the target after the run
    TBlocklaufEnde ende;
    std::vector<int> anzeigen = {};      // "show from" of the target, in order
    QStringList nachrichten = {};        // messages shown to the user
    int abbrechenNachMs = -1;            // the user's cancel at this time
    bool maschineBereit = true;          // the start completed (the target was cleared)
};

// Slots von..bis all holding the same shot.
std::map<int, TSchuss> Gleich(int von, int bis, const TSchuss &s)
{
    std::map<int, TSchuss> m;
    for (int n = von; n <= bis; ++n)
        m[n] = s;
    return m;
}

std::vector<Fall> Faelle()
{
    const QString fuenfSaetze = QStringLiteral(
        "frame(record(10.3 25.0 0 500) record(9.8 120.5 500 0) record(10.0 50.0 0 -50) "
        "record(8.4 600.0 -600 0) record(10.9 2.0 0 2))");
    // The angle follows from x and y: (0, 500) gives 0, (500, 0) gives 90, (0, -50) gives 180 and
    // (-600, 0) gives 270.
    const std::map<int, TSchuss> fuenf = {{1, S(25.0f, 0.0f, 10.3f, 1)},
                                          {2, S(120.5f, 90.0f, 9.8f, 1)},
                                          {3, S(50.0f, 180.0f, 10.0f, 1)},
                                          {4, S(600.0f, 270.0f, 8.4f, 1)},
                                          {5, S(2.0f, 0.0f, 10.9f, 1)}};
    const TSchuss zehnDrei = S(25.0f, 0.0f, 10.3f, 1);
    const TSchuss rikaSchuss = S(123.4f, 0.0f, 10.4f, 1);
    const QByteArray satz = TQSatz("10.3", "25.0", "0", "500");
    const QString rikaStart = QStringLiteral("protocol rika\nexpect <0xD3>\nsend \"RIKA\"\nexpect <ESC> \"Z2\" <CR>\n");
    const QByteArray rikaKommando = RikaLesekommando();
    const QString rikaSatz = QStringLiteral("record(10.4 123.4 0 500)");
    const QString unlesbar = QString::fromUtf8(kMeldungRikaBlockUnlesbar);

    std::vector<Fall> f;

    // Shot count 10 and series length 5: the second block fills slots 6 to 10, and the target is
    // shown from 6.
    f.push_back({"TQ: zwei Blöcke füllen die Plätze 1 bis 10", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\n"
                                "expect <ENQ>\nsend %1\nexpect <ACK>\nexpect <0xD0>\n")
                     .arg(fuenfSaetze),
                 Einstellung(10, 5, 1), B2 + ENQ + ACK + ENQ + ACK + D0,
                 [&] {
                     std::map<int, TSchuss> m = fuenf;
                     for (const auto &[n, s] : fuenf)
                         m[n + 5] = s;
                     return m;
                 }(),
                 TBlocklaufEnde::Fertig, {6}});

    // Ring evaluation 0 cuts the tenths: 10.3 becomes 10, 9.8 becomes 9, 8.4 becomes 8 and 10.9
    // becomes 10.
    f.push_back({"KR40: ganze Ringe werden abgeschnitten", gtKR40,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\nexpect <0xD0>\n")
                     .arg(fuenfSaetze),
                 Einstellung(5, 10, 0), B2 + ENQ + ACK + D0,
                 {{1, S(25.0f, 0.0f, 10.0f, 1)},
                  {2, S(120.5f, 90.0f, 9.0f, 1)},
                  {3, S(50.0f, 180.0f, 10.0f, 1)},
                  {4, S(600.0f, 270.0f, 8.0f, 1)},
                  {5, S(2.0f, 0.0f, 10.0f, 1)}},
                 TBlocklaufEnde::Fertig});

    // On the LG10 target each angle is turned by 270: 0 becomes 270, 90 becomes 0, 180 becomes 90
    // and 270 becomes 180.
    f.push_back({"Bandscheibe: Achsen gedreht", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\nexpect <0xD0>\n")
                     .arg(fuenfSaetze),
                 Einstellung(5, 10, 1, Sch_LG10), B2 + ENQ + ACK + D0,
                 {{1, S(25.0f, 270.0f, 10.3f, 1)},
                  {2, S(120.5f, 0.0f, 9.8f, 1)},
                  {3, S(50.0f, 90.0f, 10.0f, 1)},
                  {4, S(600.0f, 180.0f, 8.4f, 1)},
                  {5, S(2.0f, 270.0f, 10.9f, 1)}},
                 TBlocklaufEnde::Fertig});

    f.push_back({"Falsches Prüfzeichen: NAK, die Maschine wiederholt", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend badframe(%1 %1)\nexpect <NAK>\n"
                                "send frame(%1 %1)\nexpect <ACK>\nexpect <0xD0>\n")
                     .arg(QStringLiteral("record(10.3 25.0 0 500)")),
                 Einstellung(2, 10, 1), B2 + ENQ + NAK + ACK + D0, Gleich(1, 2, zehnDrei), TBlocklaufEnde::Fertig});

    // The check character is set equal to NAK or to '$'; the driver must read it as part of the
    // block, not as a reply or the block's end mark.
    for (const char pruef : {kNAK, '$'}) {
        const QByteArray block = TQMitPruefzeichen(pruef, {satz, satz});
        f.push_back({pruef == kNAK ? "Prüfzeichen gleich NAK ist Teil des Blocks" : "Prüfzeichen gleich $ ist Teil des Blocks",
                     gtTQRika,
                     QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\nexpect <0xD0>\n")
                         .arg(SkriptBytes(block)),
                     Einstellung(2, 10, 1), B2 + ENQ + ACK + D0, Gleich(1, 2, zehnDrei), TBlocklaufEnde::Fertig});
    }

    f.push_back({"Block in Stücken", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsplit 7 gap 30 %1\nexpect <ACK>\n"
                                "expect <0xD0>\n")
                     .arg(fuenfSaetze),
                 Einstellung(5, 10, 1), B2 + ENQ + ACK + D0, fuenf, TBlocklaufEnde::Fertig});

    // The bytes before STX are skipped; the block still gives all five shots.
    f.push_back({"Block mit seinem STX in einem Stück, Störbytes davor", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend <NUL> \"xy\" %1\nexpect <ACK>\n"
                                "expect <0xD0>\n")
                     .arg(fuenfSaetze),
                 Einstellung(5, 10, 1), B2 + ENQ + ACK + D0, fuenf, TBlocklaufEnde::Fertig});

    // The machine sends only the first 50 bytes of the block; the driver answers with NAK after
    // the wait, and the full block sent again is read.
    f.push_back({"Block bleibt stecken: nach einer Sekunde NAK, dann Wiederholung", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <NAK>\nsend frame(%2)\n"
                                "expect <ACK>\nexpect <0xD0>\n")
                     .arg(SkriptBytes(TQ("02", {satz, satz}).left(50)), QString::fromLatin1(satz + satz).prepend('"').append('"')),
                 Einstellung(2, 10, 1), B2 + ENQ + NAK + ACK + D0, Gleich(1, 2, zehnDrei), TBlocklaufEnde::Fertig});

    // On TQ a count that is no number gives an empty block that is still acknowledged, and reading
    // goes on with the next ENQ.
    f.push_back({"Anzahl keine Zahl: leerer Block, es wird weitergelesen", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend frame(<STX> \"%1ab \")\n"
                                "expect <ACK>\nexpect <ENQ>\nsend frame(%2 %2)\nexpect <ACK>\nexpect <0xD0>\n")
                     .arg(QString(28, QLatin1Char('h')), QStringLiteral("record(10.3 25.0 0 500)")),
                 Einstellung(2, 10, 1), B2 + ENQ + ACK + ENQ + ACK + D0, Gleich(1, 2, zehnDrei),
                 TBlocklaufEnde::Fertig});

    // Five records but a shot count of 3: only slots 1 to 3 are filled.
    f.push_back({"Mehr Sätze als die Schusszahl: nur bis zur Schusszahl", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\nexpect <0xD0>\n")
                     .arg(fuenfSaetze),
                 Einstellung(3, 10, 1), B2 + ENQ + ACK + D0,
                 {{1, fuenf.at(1)}, {2, fuenf.at(2)}, {3, fuenf.at(3)}}, TBlocklaufEnde::Fertig});

    // Shot count 30 in series of 20, three blocks of 10. Block 2 (slots 11 to 20) is still in
    // series 1 to 20, so the view stays; only block 3 moves it to 21.
    f.push_back({"Serie von 20: der zweite Block bleibt im Bild", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend frame(%1)\nexpect <ACK>\n"
                                "expect <ENQ>\nsend frame(%1)\nexpect <ACK>\nexpect <ENQ>\nsend frame(%1)\n"
                                "expect <ACK>\nexpect <0xD0>\n")
                     .arg(QStringList(10, QStringLiteral("record(10.3 25.0 0 500)")).join(' ')),
                 Einstellung(30, 20, 1), B2 + Mal(3, ENQ + ACK) + D0, Gleich(1, 30, zehnDrei),
                 TBlocklaufEnde::Fertig, {21}});

    // The silent machine gets three ENQ before the cancel at 1200 ms, and 0xD0 still goes out
    // after it.
    f.push_back({"Stille, dann Abbruch: 0xD0 auch nach dem Abbruch", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nwait 1000\nexpect <0xD0>\n"), Einstellung(10, 10, 1),
                 B2 + Mal(3, ENQ) + D0, {}, TBlocklaufEnde::Abgebrochen, {}, {}, 1200});

    // The cancel at 700 ms keeps the five shots of the first block; two more ENQ were sent before
    // it.
    f.push_back({"Abbruch nach dem ersten Block", gtTQRika,
                 QStringLiteral("protocol tq600\nexpect <0xB2>\nexpect <ENQ>\nsend %1\nexpect <ACK>\nexpect <0xD0>\n")
                     .arg(fuenfSaetze),
                 Einstellung(10, 10, 1), B2 + ENQ + ACK + Mal(2, ENQ) + D0, fuenf, TBlocklaufEnde::Abgebrochen, {}, {},
                 700});

    // RIKA: 0xD3 wakes the machine, its answer RIKA is followed by the read command, SYN asks for
    // each block and FF acknowledges it. With series length 2 the second block shows from slot 3.
    f.push_back({"RIKA: Wecken, Lesekommando, zwei Blöcke", gtRika,
                 rikaStart + QStringLiteral("expect <SYN>\nsend frame(%1 %1)\nexpect <FF>\nexpect <SYN>\n"
                                            "send frame(%1 %1)\nexpect <FF>\nexpect <0xD0>\n")
                                 .arg(rikaSatz),
                 Einstellung(4, 2, 1), D3 + rikaKommando + SYN + FF + SYN + FF + D0, Gleich(1, 4, rikaSchuss),
                 TBlocklaufEnde::Fertig, {3}});

    // Ring evaluation 0 again: 10.4 becomes 10 and 9.9 becomes 9; (-300, 0) gives 270.
    f.push_back({"RIKA mit SOH-Vorspann, ganze Ringe", gtRika,
                 QStringLiteral("protocol rika-soh\nexpect <0xD3>\nsend \"RIKA\"\nexpect <ESC> \"Z2\" <CR>\n"
                                "expect <SYN>\nsend frame(%1 record(9.9 300.0 -300 0))\nexpect <FF>\nexpect <0xD0>\n")
                     .arg(rikaSatz),
                 Einstellung(2, 10, 0), D3 + rikaKommando + SYN + FF + D0,
                 {{1, S(123.4f, 0.0f, 10.0f, 1)}, {2, S(300.0f, 270.0f, 9.0f, 1)}}, TBlocklaufEnde::Fertig});

    // Bytes before the block are skipped, and a block in pieces is put together.
    f.push_back({"RIKA: NAK und Block in einem Stück, Block in Stücken", gtRika,
                 rikaStart + QStringLiteral("expect <SYN>\nsend <NAK> <NUL> frame(%1)\nexpect <FF>\nexpect <SYN>\n"
                                            "split 5 gap 20 frame(%1)\nexpect <FF>\nexpect <0xD0>\n")
                                 .arg(rikaSatz),
                 Einstellung(2, 10, 1), D3 + rikaKommando + SYN + FF + SYN + FF + D0, Gleich(1, 2, rikaSchuss),
                 TBlocklaufEnde::Fertig});

    // The header announces 999 records and 45 follow, but a shot count of 40 fills only slots 1 to
    // 40.
    f.push_back({"RIKA: 999 angesagt, die Schusszahl begrenzt", gtRika,
                 rikaStart + QStringLiteral("expect <SYN>\nsend <ACK> \"%1\" \"999 \" %2 <EOT>\nexpect <FF>\nexpect <0xD0>\n")
                                 .arg(QStringLiteral("RIKA").leftJustified(29), QStringList(45, rikaSatz).join(' ')),
                 Einstellung(40, 10, 1), D3 + rikaKommando + SYN + FF + D0, Gleich(1, 40, rikaSchuss),
                 TBlocklaufEnde::Fertig});

    // Unlike TQ, a RIKA count that is no number ends the run as cancelled, with the
    // unreadable-block message and no shots.
    f.push_back({"RIKA: Anzahl keine Zahl beendet den Lauf mit Meldung", gtRika,
                 rikaStart + QStringLiteral("expect <SYN>\nsend badframe(%1)\nexpect <FF>\nexpect <0xD0>\n").arg(rikaSatz),
                 Einstellung(10, 10, 1), D3 + rikaKommando + SYN + FF + D0, {}, TBlocklaufEnde::Abgebrochen, {},
                 {unlesbar}});

    // No answer to the wake byte: no read command goes out, a message is shown, and SYN polls go
    // on until the cancel at 1500 ms.
    f.push_back({"RIKA meldet sich nicht: Meldung, dann Abfragen bis zum Abbruch", gtRika,
                 QStringLiteral("protocol rika\nexpect <0xD3>\nwait 1000\nexpect <0xD0>\n"), Einstellung(10, 10, 1),
                 D3 + SYN + SYN + D0, {}, TBlocklaufEnde::Abgebrochen, {},
                 {QString::fromUtf8(kMeldungRikaMeldetSichNicht)}, 1500});

    // A cancel at 200 ms, while waiting for the wake answer, sends only 0xD0; the start never
    // completed, so the target is never cleared.
    f.push_back({"RIKA: Abbruch während des Weckens", gtRika,
                 QStringLiteral("protocol rika\nexpect <0xD3>\nwait 1000\nexpect <0xD0>\n"), Einstellung(10, 10, 1),
                 D3 + D0, {}, TBlocklaufEnde::Abgebrochen, {}, {}, 200, false});

    return f;
}

class BlockAustausch : public ::testing::TestWithParam<size_t> {};

TEST_P(BlockAustausch, Skript)
{
    // The parameter is an index into Faelle, which is rebuilt for each test.
    const Fall fall = Faelle()[GetParam()];
    SCOPED_TRACE(fall.name);
    Blockfixture t(fall.geraetetyp);
    t.Skript(fall.skript);
    // A script that fails to load ends the test here.
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(t.lauf->Starten(fall.einstellung));
    EXPECT_TRUE(t.lauf->Laeuft());
    ASSERT_TRUE(t.Laufen(fall.abbrechenNachMs)) << "der Lauf endete nicht";
    // The machine's whole script must have been played; otherwise its error and protocol are
    // shown.
    EXPECT_TRUE(t.fake->Done()) << t.fake->Error().toStdString() << "\n"
                                << t.fake->Protokoll().join('\n').toStdString();
    // Both sides are compared in readable form, so a failure shows which byte differs.
    EXPECT_EQ(Lesbar(t.Gesendet()), Lesbar(fall.gesendet));
    ASSERT_TRUE(t.ziel.ende.has_value());
    EXPECT_EQ(int(*t.ziel.ende), int(fall.ende));
    EXPECT_FALSE(t.lauf->Laeuft());
    EXPECT_FALSE(t.treiber->Beschaeftigt());
    // The target is cleared once, when the start completes.
    EXPECT_EQ(t.ziel.zurueckgesetzt, fall.maschineBereit ? 1 : 0);
    EXPECT_EQ(t.ziel.plaetze.size(), fall.plaetze.size());
    for (const auto &[n, s] : fall.plaetze) {
        ASSERT_TRUE(t.ziel.plaetze.count(n)) << "Platz " << n;
        EXPECT_EQ(t.ziel.plaetze[n], s) << "Platz " << n;
    }
    EXPECT_EQ(t.ziel.anzeigen, fall.anzeigen);
    EXPECT_EQ(t.nachrichten.texts, fall.nachrichten);
    // Each run shows exactly one hint, the one for its device type.
    EXPECT_EQ(t.ziel.hinweise, QStringList{BlocklaufHinweis(fall.geraetetyp)});
}

// Each case is named by FallName from its number and description.
INSTANTIATE_TEST_SUITE_P(Alle, BlockAustausch, ::testing::Range<size_t>(0, Faelle().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             return FallName(info.param, Faelle()[info.param].name);
                         });

TEST(Blocklauf, Hinweise)
{
    EXPECT_EQ(BlocklaufHinweis(gtRika), QStringLiteral("Warte auf Ergebnisse von RIKA"));
    EXPECT_EQ(BlocklaufHinweis(gtKR40), QStringLiteral("Warte auf Ergebnisse von KR40"));
    EXPECT_EQ(BlocklaufHinweis(gtTQRika), QStringLiteral("Warte auf Ergebnisse von TQ"));
}

TEST(Blocklauf, AnzeigeAbDerSerieDesBlocks)
{
    struct Fall {
        int a;
        int zwischensumme;
        int gesamtschuss;
        int ab;
    };
    // BlockAnzeigeAb gives the first slot of the series holding the block's first slot a: a = 15
    // in series of 10 gives 11, a = 8 in series of 5 gives 6, and series length 0 always gives 1.
    for (const Fall &f : std::vector<Fall>{{1, 10, 40, 1},
                                           {11, 10, 40, 11},
                                           {15, 10, 40, 11},
                                           {11, 5, 40, 11},
                                           {8, 5, 40, 6},
                                           {11, 20, 40, 1},   // the block's series begins at 1: plaetze 11.. stay in view
                                           {21, 20, 40, 21},
                                           {31, 0, 40, 1}}) {
        SCOPED_TRACE(testing::Message() << "a " << f.a << ", Zwischensumme " << f.zwischensumme);
        EXPECT_EQ(BlockAnzeigeAb(f.a, Einstellung(f.gesamtschuss, f.zwischensumme, 1)), f.ab);
    }
}

TEST(Blocklauf, StartbyteEinmalBisDasFensterSchliesst)
{
    // 0xB2 goes out with the first run only; closing the window stops the
    // machine with 0xB0 and closes the port; the next run starts it again.
    Blockfixture t(gtTQRika);
    // One block with one record, ending with the run's end byte.
    const QString einBlock = QStringLiteral("expect <ENQ>\nsend frame(record(10.3 25.0 0 500))\nexpect <ACK>\nexpect <0xD0>\n");
    for (int lauf = 1; lauf <= 3; ++lauf) {
        SCOPED_TRACE(lauf);
        t.Skript(QStringLiteral("protocol tq600\n") + (lauf != 2 ? QStringLiteral("expect <0xB2>\n") : QString())
                 + einBlock);
        // Sent bytes are counted from here, so each run compares only its own bytes.
        t.GesendetMerken();
        t.ziel.ende.reset();
        ASSERT_TRUE(t.lauf->Starten(Einstellung(1, 10, 1)));
        ASSERT_TRUE(t.Laufen());
        EXPECT_EQ(t.ziel.ende, TBlocklaufEnde::Fertig);
        EXPECT_TRUE(t.fake->Done()) << t.fake->Error().toStdString();
        EXPECT_EQ(Lesbar(t.Gesendet()), Lesbar((lauf != 2 ? B2 : QByteArray()) + ENQ + ACK + D0));
        EXPECT_TRUE(t.treiber->TQGestartet());
        EXPECT_TRUE(t.port->offen);
        if (lauf == 2) {
            t.GesendetMerken();
            t.treiber->LesefensterGeschlossen();
            EXPECT_EQ(Lesbar(t.Gesendet()), Lesbar(B0));
            EXPECT_FALSE(t.treiber->TQGestartet());
            EXPECT_FALSE(t.port->offen);
        }
    }
    // The port opens for run 1, stays open through run 2, closes with the window and opens again
    // for run 3, each time at 9600.
    EXPECT_EQ(t.port->protokoll, QStringList({"auf 3 9600", "zu", "auf 3 9600"}));
}

TEST(Blocklauf, FensterSchliesstWaehrendDesLaufs)
{
    // The window cancels the run, then closes: 0xD0 is on the line before
    // 0xB0, and the port is closed last.
    Blockfixture t(gtKR40);
    t.Skript(QStringLiteral("protocol tq600\nwait 5000\n"));
    ASSERT_TRUE(t.lauf->Starten(Einstellung(10, 10, 1)));
    // 30 steps, 300 ms, in which only the ENQ of the first request goes out.
    for (int i = 0; i < 30; ++i)
        t.Takt();
    t.lauf->Abbrechen();
    t.treiber->LesefensterGeschlossen();
    EXPECT_EQ(Lesbar(t.Gesendet()), Lesbar(B2 + ENQ + D0 + B0));
    EXPECT_FALSE(t.port->offen);
    EXPECT_FALSE(t.treiber->Beschaeftigt());
    // The end is checked only after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ziel.ende, TBlocklaufEnde::Abgebrochen);
}

TEST(Blocklauf, RikaFensterSchliesstOhneStoppbyte)
{
    Blockfixture t(gtRika);
    t.Skript(QStringLiteral("protocol rika\nexpect <0xD3>\nsend \"RIKA\"\nwait 5000\n"));
    ASSERT_TRUE(t.lauf->Starten(Einstellung(10, 10, 1)));
    for (int i = 0; i < 30; ++i)
        t.Takt();
    t.lauf->Abbrechen();
    t.treiber->LesefensterGeschlossen();
    // RIKA gets no stop byte when the window closes: only the wake byte, the read command, one SYN
    // and 0xD0.
    EXPECT_EQ(Lesbar(t.Gesendet()), Lesbar(D3 + RikaLesekommando() + SYN + D0));
    EXPECT_FALSE(t.port->offen);
}

TEST(Blocklauf, PortNichtZuOeffnen)
{
    // The run does not begin: the user is told which ports there are, no
    // byte goes out and the window stays ready for the next try.
    Blockfixture t(gtTQRika);
    // The port refuses to open.
    t.port->oeffnenScheitert = true;
    t.Skript(QStringLiteral("wait 100\n"));
    ASSERT_TRUE(t.lauf->Starten(Einstellung(10, 10, 1)));
    // At most 2000 ms: the run must end at once, not after the full default wait.
    ASSERT_TRUE(t.Laufen(-1, 2000));
    EXPECT_EQ(t.ziel.ende, TBlocklaufEnde::NichtGestartet);
    EXPECT_EQ(t.ziel.zurueckgesetzt, 0);
    EXPECT_TRUE(t.programm->SentBytes().isEmpty());
    ASSERT_EQ(t.nachrichten.texts.size(), 1);
    EXPECT_TRUE(t.nachrichten.texts[0].contains(QStringLiteral("Verfügbare Schnittstellen:")));
    EXPECT_FALSE(t.treiber->TQGestartet());
}

TEST(Blocklauf, NurFuerBlockprotokolle)
{
    Blockfixture t(gtKR30U);
    // gtKR30U is not a block protocol, so the run refuses to start.
    EXPECT_FALSE(t.lauf->Starten(Einstellung(10, 10, 1)));
    EXPECT_FALSE(t.lauf->Laeuft());
    EXPECT_FALSE(t.treiber->Beschaeftigt());
    // Kalvo machines have no blocks: reading and parsing do nothing.
    t.treiber->RMLesen();
    EXPECT_FALSE(t.treiber->Beschaeftigt());
    TSchussArray s;
    s[1] = S(1.0f, 2.0f, 3.0f, 1);
    int anzahl = 7;
    // RMAuswerten returns true for a valid TQ block here, yet gives a count of 0 and empties the
    // shot array, including the shot preset in slot 1.
    EXPECT_TRUE(t.treiber->RMAuswerten(TQ("01", {TQSatz("10.3", "25.0", "0", "500")}), Sch_LP, s, anzahl));
    EXPECT_EQ(anzahl, 0);
    EXPECT_EQ(s, TSchussArray{});
}

TEST(Blocklauf, ZweiterLaufWaehrendEinerLaeuft)
{
    Blockfixture t(gtTQRika);
    t.Skript(QStringLiteral("protocol tq600\nwait 5000\n"));
    ASSERT_TRUE(t.lauf->Starten(Einstellung(10, 10, 1)));
    // A second start while a run is going is refused.
    EXPECT_FALSE(t.lauf->Starten(Einstellung(10, 10, 1)));
    t.lauf->Abbrechen();
    QCoreApplication::processEvents();
    EXPECT_EQ(t.ziel.ende, TBlocklaufEnde::Abgebrochen);
}

TEST(BlockTreiber, RMStartSetztDieModi)
{
    for (const int typ : {gtTQRika, gtRika, gtKR40}) {
        SCOPED_TRACE(typ);
        Blockfixture t(typ);
        // A cancel flag set before the start must be cleared by RMStart.
        t.treiber->SetAbbruch(true);
        EXPECT_TRUE(t.treiber->RMStart(QString()));
        EXPECT_FALSE(t.treiber->Abbruch());
        // TQ mode for TQRika and KR40, RIKA mode only for gtRika.
        EXPECT_EQ(t.treiber->TQModus(), typ != gtRika);
        EXPECT_EQ(t.treiber->RikaModus(), typ == gtRika);
        t.treiber->Abbrechen();
    }
}

// --- over a pseudo-terminal ---------------------------------------------------------

struct PtyFall {
    const char *beispiel;
    int geraetetyp;
    TRMEinstellung einstellung;
    std::map<int, TSchuss> plaetze;
};

class BlockPty : public ::testing::TestWithParam<int> {};

TEST_P(BlockPty, BeispielskriptUeberDenEchtenPort)
{
    // The records of the example scripts: ring, teiler, x, y.
    const auto schuesse = [](std::initializer_list<std::array<double, 4>> saetze) {
        std::map<int, TSchuss> m;
        int n = 0;
        for (const auto &[ring, teiler, x, y] : saetze)
            m[++n] = S(float(teiler), WinkelAusKoordinaten(int(x), int(y)), float(ring), 1);
        return m;
    };
    const std::vector<PtyFall> faelle = {
        {"tq600-zwei-bloecke.txt", gtTQRika, Einstellung(10, 5, 1),
         schuesse({{10.3, 25.0, 0, 25},
                   {9.8, 120.5, 120, -11},
                   {10.0, 50.0, -30, -40},
                   {8.4, 600.0, -600, 0},
                   {10.9, 2.0, 2, 0},
                   {9.1, 312.4, -200, 240},
                   {10.1, 87.8, 70, -53},
                   {9.6, 150.1, 100, 112},
                   {8.9, 420.0, -400, -128},
                   {10.7, 12.0, 8, 9}})},
        {"rika-zwei-bloecke.txt", gtRika, Einstellung(6, 3, 1),
         schuesse({{10.4, 123.4, 0, 123},
                   {9.8, 280.0, 280, 0},
                   {10.7, 50.0, 0, -50},
                   {8.9, 525.0, -525, 0},
                   {10.1, 200.0, 141, 141},
                   {9.3, 425.0, -300, 301}})},
    };
    const PtyFall &fall = faelle[size_t(GetParam())];
    SCOPED_TRACE(fall.beispiel);
    testing_support::ScriptedMessages nachrichten;
    QProcess proc;
    const QString geraet = FakeMachineStarten(proc, QString::fromLatin1(fall.beispiel));
    // An empty device means the program did not start or offered no device; its error output is
    // shown.
    ASSERT_FALSE(geraet.isEmpty()) << proc.readAllStandardError().toStdString();

    TRMFesteEinstellungen einstellungen({fall.geraetetyp, geraet, false});
    TFRMAnsteuerung treiber(einstellungen, nachrichten);
    TZiel ziel;
    TRMBlocklauf lauf(treiber, ziel, nachrichten);
    ASSERT_TRUE(lauf.Starten(fall.einstellung));
    QElapsedTimer zeit;
    zeit.start();
    // Real time: events run in slices of 10 ms for up to 20 s until the run ends.
    while (!ziel.ende && zeit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(ziel.ende.has_value());
    EXPECT_EQ(*ziel.ende, TBlocklaufEnde::Fertig);
    ASSERT_NE(treiber.Comm1(), nullptr);
    // The port runs at 9600 baud.
    EXPECT_EQ(treiber.Comm1()->BaudRate(), br9600);
    // The machine's script ends with the end byte of the run. (The window is
    // closed only then: closing a port purges it, and on a pseudo-terminal
    // that may take bytes the other end has not read yet.)
    const bool beendet = proc.waitForFinished(10000);
    treiber.LesefensterGeschlossen();
    const QString protokoll = QString::fromUtf8(proc.readAllStandardOutput());
    ASSERT_TRUE(beendet) << protokoll.toStdString();
    EXPECT_EQ(proc.exitCode(), 0) << protokoll.toStdString();
    EXPECT_EQ(ziel.plaetze.size(), fall.plaetze.size());
    for (const auto &[n, s] : fall.plaetze) {
        ASSERT_TRUE(ziel.plaetze.count(n)) << "Platz " << n;
        EXPECT_EQ(ziel.plaetze[n], s) << "Platz " << n;
    }
    EXPECT_TRUE(nachrichten.texts.isEmpty()) << nachrichten.texts.join('\n').toStdString();
}

// Parameter 0 plays the TQ 600 script and 1 the RIKA script, as the case names say.
INSTANTIATE_TEST_SUITE_P(Beispiele, BlockPty, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == 0 ? "TQ600" : "RIKA");
                         });

} // namespace
