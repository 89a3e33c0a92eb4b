// The machine driver against the simulated Kalvo machine: every exchange is a
// script of the machine and the bytes the driver must send, with the messages,
// shots and results it must report. Time runs on a manual clock in steps of
// 10 ms, so time-outs take no real time.
#include "fake-machine/fakemachine.h"
#include "fake-machine/ptychannel.h"
#include "shared/device/rmeinstellung.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "support/testsupport.h"
#include "fallname.h"
#include "treiberamfake.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cctype>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::fake;

namespace {

// One-byte arrays of the control characters, so the expected byte streams can be written as sums.
const QByteArray ENQ(1, kENQ);
const QByteArray STX(1, kSTX);
const QByteArray ACK(1, kACK);
const QByteArray NAK(1, kNAK);
// A framed text as the driver sends it.
QByteArray F(const char *text) { return KalvoRahmen(text); }
// n copies of b in a row; for n of zero or less the result is empty.
QByteArray Mal(int n, const QByteArray &b) { QByteArray r; for (int i = 0; i < n; ++i) r += b; return r; }

// The settings string that RMStart sends as the setup command.
const char *const kEinstellung = "SG1;SSC=10;SZI=10;SGE=10;";

// The machine's side of the first log-on of a program run.
const char *const kAnmeldeSkript = R"(
expect <ENQ>
send <STX>
expect <ENQ>
send <STX>
expect frame("S")
send <ACK>
send frame("WSC=10")
expect <ACK>
expect <ENQ>
send <STX>
expect frame("SG1;SSC=10;SZI=10;SGE=10;")
send <ACK>
)";

// What the driver reported through its signals, in the order they arrived; start stays empty until
// StartBeendet fires.
struct Ablauf {
    std::vector<QString> meldungen;
    std::vector<std::pair<int, TSchuss>> schuesse;
    QStringList status;
    std::optional<bool> start;
    std::vector<std::pair<QString, bool>> kommandos;
};

// The driver for device type gtKR30U on the fake machine, with each report signal feeding the
// Ablauf.
class Treiberfixture : public TTreiberAmFake {
public:
    Treiberfixture() : TTreiberAmFake(gtKR30U)
    {
        QObject::connect(treiber.get(), &TFRMAnsteuerung::MeldungEmpfangen,
                         [this](const QString &m) { ablauf.meldungen.push_back(m); });
        QObject::connect(treiber.get(), &TFRMAnsteuerung::SchussEmpfangen,
                         [this](int n, const TSchuss &s) { ablauf.schuesse.emplace_back(n, s); });
        QObject::connect(treiber.get(), &TFRMAnsteuerung::OnStatus, [this](const QString &s) { ablauf.status << s; });
        QObject::connect(treiber.get(), &TFRMAnsteuerung::StartBeendet, [this](bool ok) { ablauf.start = ok; });
        QObject::connect(treiber.get(), &TFRMAnsteuerung::KommandoBeendet,
                         [this](const QString &k, bool ok) { ablauf.kommandos.emplace_back(k, ok); });
    }

    // Each script gets the protocol line in front, so the cases write only the exchange itself.
    void Skript(const QString &text) { SkriptLaden(QStringLiteral("protocol kalvo\n") + text); }

    // Runs until the condition holds (and the line is quiet) or maxMs passed.
    bool LaufenBis(const std::function<bool()> &fertig, int maxMs = 120000)
    {
        // Each Takt is one 10 ms step of the manual clock, so maxMs bounds simulated time, not
        // real time.
        for (int t = 0; t < maxMs; t += 10) {
            Takt();
            // Besides the condition, the driver must be idle and the machine's script must be over
            // or not running, so that no exchange is cut off halfway.
            if (fertig() && !treiber->Beschaeftigt() && (!fake->Running() || fake->Done() || fake->Failed()))
                return true;
        }
        // After maxMs only the condition counts, whether or not the line is quiet.
        return fertig();
    }

    // The first log-on, done before a case that needs a started machine.
    void Anmelden()
    {
        Skript(QString::fromLatin1(kAnmeldeSkript));
        ASSERT_TRUE(treiber->RMStart(QString::fromLatin1(kEinstellung)));
        ASSERT_TRUE(LaufenBis([&] { return ablauf.start.has_value() && fake->Done(); }));
        ASSERT_TRUE(*ablauf.start);
        // Clears the reports of the log-on and marks the bytes sent so far, so a case compares
        // only what follows. An ASSERT failing here returns only from this helper, so the caller
        // must check HasFatalFailure.
        ablauf = {};
        GesendetMerken();
    }

    Ablauf ablauf;
    qsizetype gesendetVorher = 0;
};

// One scripted exchange. start, meldungen, schuesse, kommandos and the sent bytes are always
// compared, so an empty start means StartBeendet must not fire at all; letzterStatus and abbruch
// are checked only when set.
struct Fall {
    const char *name;
    bool vorherAnmelden;                         // the machine runs its software already
    const char *skript;                          // the machine's side
    std::function<void(TFRMAnsteuerung &)> aktion; // what the program does at the start
    QByteArray gesendet;                         // every byte the driver sends
    std::vector<QString> meldungen;
    std::vector<std::pair<int, TSchuss>> schuesse;
    std::optional<bool> start;                   // StartBeendet
    std::vector<std::pair<QString, bool>> kommandos;
    QStringList nachrichten;                     // messages shown to the user
    std::optional<QString> letzterStatus;
    int abbrechenNachMs = -1;                    // the user's cancel at this time
    std::optional<bool> abbruch;                 // Abbruch at the end
};

// The argument order is teiler, angle, ring, flags, which is not the order of the message fields.
TSchuss S(float teiler, float winkel, float ring, uint8_t flags) { return TSchuss{teiler, winkel, ring, flags}; }

std::vector<Fall> Faelle()
{
    const QString uebertragungsfehler = QString::fromUtf8(kMeldungUebertragungsfehler);
    std::vector<Fall> f;

    // The bytes trace the log-on script: two ENQs for the two handshakes, the probe, the ACK for
    // WSC=10, one ENQ for the setup command, then the command. The WSC=10 report shows the driver
    // passes the machine's message on during the log-on.
    f.push_back({"Anmeldung: Handshake, Neustart der Leitung, Probe, Einstellkommando", false, kAnmeldeSkript,
                 [](TFRMAnsteuerung &t) { t.RMStart(QString::fromLatin1(kEinstellung)); },
                 ENQ + ENQ + F("S") + ACK + ENQ + F(kEinstellung), {"WSC=10"}, {}, true, {}, {}, "", -1, false});

    // A machine logged on already needs no handshake restart and no probe, only one handshake
    // before the setup command.
    f.push_back({"Einstellung bei laufender Maschine: nur das Einstellkommando", true, R"(
expect <ENQ>
send <STX>
expect frame("SG1;SSC=10;SZI=10;SGE=10;")
send <ACK>
)",
                 [](TFRMAnsteuerung &t) { t.RMStart(QString::fromLatin1(kEinstellung)); },
                 ENQ + F(kEinstellung), {}, {}, true, {}, {}, "", -1, {}});

    // A whole target with no action from the program: the driver answers each of the 13 messages
    // with an ACK and reports each shot with its number. K and U shots get the flags 21 and 53.
    f.push_back({"Scheibe mit 10 Schuss", true, R"(
send frame("WSC=10")
expect <ACK>
send frame("STA")
expect <ACK>
shot 1 10.4 125.0 12.5
expect <ACK>
shot 2 9.8 280.0 97.0
expect <ACK>
shot 3 10.7 50.0 233.0
expect <ACK>
shot 4 8.9 525.0 301.5
expect <ACK>
shot 5 10.1 200.0 180.0 K
expect <ACK>
shot 6 9.3 425.0 45.0
expect <ACK>
shot 7 10.9 2.5 270.0
expect <ACK>
shot 8 9.6 350.0 135.0 U
expect <ACK>
shot 9 10.0 250.0 315.0
expect <ACK>
shot 10 9.9 275.0 10.0
expect <ACK>
send frame("WSE")
expect <ACK>
)",
                 nullptr, Mal(13, ACK),
                 {"WSC=10", "STA", "SCH=1;10.4;125.0;12.5;G", "SCH=2;9.8;280.0;97.0;G", "SCH=3;10.7;50.0;233.0;G",
                  "SCH=4;8.9;525.0;301.5;G", "SCH=5;10.1;200.0;180.0;K", "SCH=6;9.3;425.0;45.0;G",
                  "SCH=7;10.9;2.5;270.0;G", "SCH=8;9.6;350.0;135.0;U", "SCH=9;10.0;250.0;315.0;G",
                  "SCH=10;9.9;275.0;10.0;G", "WSE"},
                 {{1, S(125.0f, 12.5f, 10.4f, 1)}, {2, S(280.0f, 97.0f, 9.8f, 1)}, {3, S(50.0f, 233.0f, 10.7f, 1)},
                  {4, S(525.0f, 301.5f, 8.9f, 1)}, {5, S(200.0f, 180.0f, 10.1f, 21)}, {6, S(425.0f, 45.0f, 9.3f, 1)},
                  {7, S(2.5f, 270.0f, 10.9f, 1)}, {8, S(350.0f, 135.0f, 9.6f, 53)}, {9, S(250.0f, 315.0f, 10.0f, 1)},
                  {10, S(275.0f, 10.0f, 9.9f, 1)}},
                 {}, {}, {}, {}, -1, {}});

    // A correction sends the EDI command, then one correction per shot, each after its own
    // handshake. The flags of the shot (133) do not appear in the command, only ring and teiler,
    // written with a decimal comma.
    f.push_back({"Korrektur nach einer Prüfanforderung", true, R"(
expect <ENQ>
send <STX>
expect frame("EDI=2;2")
send <ACK>
expect <ENQ>
send <STX>
expect frame("SCH=1;9,5;123,400001525879;V")
send <ACK>
expect <ENQ>
send <STX>
expect frame("SCH=2;10;0;V")
send <ACK>
)",
                 [](TFRMAnsteuerung &t) {
                     TSchussArray s;
                     s[1] = S(123.4f, 10.0f, 9.5f, 133);
                     s[2] = S(0.0f, 0.0f, 10.0f, 1);
                     t.KorrekturSenden(2, 2, s);
                 },
                 ENQ + F("EDI=2;2") + ENQ + F("SCH=1;9,5;123,400001525879;V") + ENQ + F("SCH=2;10;0;V"), {}, {}, {},
                 {{"EDI=2;2", true}, {"SCH=1;9,5;123,400001525879;V", true}, {"SCH=2;10;0;V", true}}, {}, "", -1, {}});

    // After a NAK the driver sends the same frame again without a new handshake, so there is only
    // one ENQ.
    f.push_back({"NAK: der Rahmen wird nach der ACK-Frist wiederholt", false, R"(
expect <ENQ>
send <STX>
expect frame("ABR")
send <NAK>
expect frame("ABR")
send <ACK>
)",
                 [](TFRMAnsteuerung &t) { t.RMKommando(QStringLiteral("ABR")); }, ENQ + F("ABR") + F("ABR"), {}, {}, {},
                 {{"ABR", true}}, {}, "", -1, false});

    // PortOeffnen only opens the line, so the driver's answers to the machine, first NAK for the
    // bad frame and then ACK, are all that is sent.
    f.push_back({"Falsches Prüfzeichen: NAK, die Maschine wiederholt", false, R"(
send badframe("WSC=10")
expect <NAK>
send frame("WSC=10")
expect <ACK>
)",
                 [](TFRMAnsteuerung &t) { t.PortOeffnen(br38400); }, NAK + ACK, {"WSC=10"}, {}, {}, {}, {}, {}, -1, {}});

    // The handshake gives up after 15 unanswered ENQs: the command is reported as failed, the
    // status ends on "Timeout" and Abbruch is set.
    f.push_back({"Stille: nach 3 s ENQ ohne STX Zeitablauf und Abbruch", false, "wait 10000\n",
                 [](TFRMAnsteuerung &t) { t.RMKommando(QStringLiteral("SNS=5")); }, Mal(15, ENQ), {}, {}, {},
                 {{"SNS=5", false}}, {}, "Timeout", -1, true});

    // A frame without an ACK is sent five times in all, after a single handshake, and then the
    // user gets the transmission error message; Abbruch stays false.
    f.push_back({"Kein ACK nach fünf Versuchen: Übertragungsfehler", false, R"(
expect <ENQ>
send <STX>
wait 10000
)",
                 [](TFRMAnsteuerung &t) { t.RMKommando(QStringLiteral("WID")); }, ENQ + Mal(5, F("WID")), {}, {}, {},
                 {{"WID", false}}, {uebertragungsfehler}, {}, -1, false});

    // The setup command fails the same way, so StartBeendet reports false.
    f.push_back({"Einstellkommando ohne ACK: der Lauf gilt nicht als gestartet", true, R"(
expect <ENQ>
send <STX>
wait 10000
)",
                 [](TFRMAnsteuerung &t) { t.RMStart(QString::fromLatin1(kEinstellung)); }, ENQ + Mal(5, F(kEinstellung)),
                 {}, {}, false, {}, {uebertragungsfehler}, {}, -1, {}});

    // After an unanswered handshake the driver sends "W" and CR to wake the device, and when
    // nothing comes back the user is told the device does not answer.
    f.push_back({"Gerät schweigt: Wecken mit 2400 Baud, dann Meldung", false, "wait 20000\n",
                 [](TFRMAnsteuerung &t) { t.RMStart(QString::fromLatin1(kEinstellung)); },
                 Mal(15, ENQ) + QByteArray("W\r"), {}, {}, false, {},
                 {QString::fromUtf8(kMeldungGeraetMeldetSichNicht)}, "Timeout", -1, {}});

    // When the device answers the wake-up, a single handshake is enough before the probe: the line
    // is not restarted a second time.
    f.push_back({"Wecken gelingt: Neustart und Probe", false, R"(
expect "W" <CR>
send "?"
expect <ENQ>
send <STX>
expect frame("S")
send <ACK>
send frame("WSC=10")
expect <ACK>
expect <ENQ>
send <STX>
expect frame("SG1;SSC=10;SZI=10;SGE=10;")
send <ACK>
)",
                 [](TFRMAnsteuerung &t) { t.RMStart(QString::fromLatin1(kEinstellung)); },
                 Mal(15, ENQ) + QByteArray("W\r") + ENQ + F("S") + ACK + ENQ + F(kEinstellung), {"WSC=10"}, {}, true,
                 {}, {}, "", -1, false});

    // One handshake succeeds, then each of the 16 probe tries ends after 15 unanswered ENQs, and
    // loading is reported as failed.
    f.push_back({"Probe ohne Antwort: 16 Versuche, dann Meldung", false, R"(
expect <ENQ>
send <STX>
wait 200000
)",
                 [](TFRMAnsteuerung &t) { t.RMStart(QString::fromLatin1(kEinstellung)); },
                 ENQ + Mal(16, Mal(15, ENQ)), {}, {}, false, {},
                 {QString::fromUtf8(kMeldungLadenFehlgeschlagen)}, {}, -1, {}});

    // Two frames in one read are both reported and both acknowledged.
    f.push_back({"Zwei Meldungen in einem Stück", true, R"(
send frame("WSC=10") frame("STA")
expect <ACK> <ACK>
)",
                 nullptr, ACK + ACK, {"WSC=10", "STA"}, {}, {}, {}, {}, {}, -1, {}});

    // The frame arrives in pieces with gaps between them; the driver reports it once and
    // acknowledges it once.
    f.push_back({"Eine Meldung in drei Stücken", true, R"(
split 9 gap 50 frame("SCH=1;10.4;125.0;12.5;G")
expect <ACK>
)",
                 nullptr, ACK, {"SCH=1;10.4;125.0;12.5;G"}, {{1, S(125.0f, 12.5f, 10.4f, 1)}}, {}, {}, {}, {}, -1, {}});

    // Stray bytes in front of a frame are dropped without a NAK, so the driver sends only the two
    // ACKs.
    f.push_back({"Störbytes vor einer Meldung", true, R"(
send <0x00> <BEL> <CR> "xyz" frame("WSC=10")
expect <ACK>
send <NUL> frame("STA")
expect <ACK>
)",
                 nullptr, ACK + ACK, {"WSC=10", "STA"}, {}, {}, {}, {}, {}, -1, {}});

    // The ACK that ends SNS=5 and the next message arrive in one read; both are handled, and the
    // message is acknowledged.
    f.push_back({"ACK und Meldung in einem Stück", false, R"(
expect <ENQ>
send <STX>
expect frame("SNS=5")
send <ACK> frame("WSC=5")
expect <ACK>
)",
                 [](TFRMAnsteuerung &t) { t.SchussanzahlSetzen(5); }, ENQ + F("SNS=5") + ACK, {"WSC=5"}, {}, {},
                 {{"SNS=5", true}}, {}, "", -1, false});

    // A message arriving together with the STX is acknowledged first, and only then does the
    // command frame go out.
    f.push_back({"Meldung und STX in einem Stück", false, R"(
expect <ENQ>
send frame("STA") <STX>
expect <ACK>
expect frame("ABR")
send <ACK>
)",
                 [](TFRMAnsteuerung &t) { t.RMKommando(QStringLiteral("ABR")); }, ENQ + ACK + F("ABR"), {"STA"}, {}, {},
                 {{"ABR", true}}, {}, "", -1, false});

    // The cancel 2000 ms into the probe ends the start with false, leaves the status on
    // "Benutzerabbruch" and sets Abbruch.
    f.push_back({"Abbruch während der Probe", false, R"(
expect <ENQ>
send <STX>
expect <ENQ>
send <STX>
expect frame("S")
send <ACK>
wait 100000
)",
                 [](TFRMAnsteuerung &t) { t.RMStart(QString::fromLatin1(kEinstellung)); }, ENQ + ENQ + F("S"), {}, {},
                 false, {}, {}, "Benutzerabbruch", 2000, true});

    return f;
}

class KalvoAustausch : public ::testing::TestWithParam<size_t> {};

TEST_P(KalvoAustausch, Skript)
{
    // A copy of the case, because Faelle() builds a new vector on each call.
    const Fall fall = Faelle()[GetParam()];
    SCOPED_TRACE(fall.name);
    Treiberfixture t;
    if (fall.vorherAnmelden) {
        t.Anmelden();
        if (HasFatalFailure())
            return;
    }
    t.Skript(QString::fromUtf8(fall.skript));
    // Times are measured from here, after the log-on, so abbrechenNachMs counts from the case's
    // own start.
    const qint64 beginn = t.clock.NowMs();
    if (fall.aktion)
        fall.aktion(*t.treiber);
    bool abgebrochen = false;
    std::optional<qint64> ende;
    // Up to 300 s of simulated time in 10 ms steps; the cancel is given before the step in which
    // the elapsed time first reaches the mark.
    for (int ms = 0; ms < 300000; ms += 10) {
        if (fall.abbrechenNachMs >= 0 && !abgebrochen && t.clock.NowMs() - beginn >= fall.abbrechenNachMs) {
            t.treiber->Abbrechen();
            abgebrochen = true;
        }
        t.Takt();
        // Only a case that expects StartBeendet must wait for it; the others are done as soon as
        // the driver is idle.
        const bool ergebnisDa = !fall.start || t.ablauf.start.has_value();
        if (ergebnisDa && !t.treiber->Beschaeftigt() && !ende)
            ende = t.clock.NowMs();
        // the machine's script may end in silence; the driver's side decides
        if (ende && (t.fake->Done() || t.clock.NowMs() - *ende > 1000))
            break;
    }
    ASSERT_TRUE(ende.has_value()) << "der Treiber wurde nicht fertig";
    if (fall.abbrechenNachMs >= 0) {
        // A cancel that waited for a time-out would overshoot the mark by far more than two steps.
        EXPECT_LE(*ende - beginn, fall.abbrechenNachMs + 20) << "der Abbruch wirkt sofort";
    }
    // Lesbar turns both byte streams into readable text, so that a mismatch shows control
    // characters by name.
    EXPECT_EQ(fake::Lesbar(t.Gesendet()), fake::Lesbar(fall.gesendet));
    EXPECT_EQ(t.ablauf.meldungen, fall.meldungen);
    ASSERT_EQ(t.ablauf.schuesse.size(), fall.schuesse.size());
    for (size_t i = 0; i < fall.schuesse.size(); ++i) {
        EXPECT_EQ(t.ablauf.schuesse[i].first, fall.schuesse[i].first) << i;
        EXPECT_EQ(t.ablauf.schuesse[i].second, fall.schuesse[i].second) << i;
    }
    EXPECT_EQ(t.ablauf.start, fall.start);
    EXPECT_EQ(t.ablauf.kommandos, fall.kommandos);
    EXPECT_EQ(t.nachrichten.texts, fall.nachrichten);
    if (fall.letzterStatus) {
        ASSERT_FALSE(t.ablauf.status.isEmpty());
        EXPECT_EQ(t.ablauf.status.back(), *fall.letzterStatus);
    }
    if (fall.abbruch) {
        EXPECT_EQ(t.treiber->Abbruch(), *fall.abbruch);
    }
}

// One test per case, named after the case through FallName.
INSTANTIATE_TEST_SUITE_P(Alle, KalvoAustausch, ::testing::Range<size_t>(0, Faelle().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             return FallName(info.param, Faelle()[info.param].name);
                         });

TEST(KalvoTreiber, AnmeldungNutztDieEinstellungen)
{
    // Port and speed come from the settings; the first start opens the port,
    // reopens it after the handshake, and later starts keep it open.
    Treiberfixture t;
    t.einstellungen.Werte.LangsameUebertragung = true;
    t.Skript(QString::fromLatin1(kAnmeldeSkript));
    t.treiber->RMStart(QString::fromLatin1(kEinstellung));
    ASSERT_TRUE(t.LaufenBis([&] { return t.ablauf.start.has_value(); }));
    EXPECT_TRUE(*t.ablauf.start);
    EXPECT_TRUE(t.treiber->Gestartet());
    // With slow transmission the log-on opens port "3" at 9600, closes it for the line restart and
    // opens it again at the same speed.
    EXPECT_EQ(t.port->protokoll, QStringList({"auf 3 9600", "zu", "auf 3 9600"}));
    EXPECT_EQ(t.treiber->OffenerComPort(), QStringLiteral("3"));
    // A port open under the configured setting is not reopened for another speed.
    EXPECT_TRUE(t.treiber->PortOeffnen(br2400));
    // PortOeffnen reports success but keeps the configured 9600, and no new open or close is
    // logged.
    EXPECT_EQ(t.port->baudrate, br9600);
    EXPECT_EQ(t.port->protokoll.size(), 3);
}

TEST(KalvoTreiber, WeckenMit2400BaudUndRts)
{
    Treiberfixture t;
    t.Skript(QStringLiteral("wait 20000\n"));
    t.treiber->RMStart(QString::fromLatin1(kEinstellung));
    ASSERT_TRUE(t.LaufenBis([&] { return t.ablauf.start.has_value(); }));
    // When the log-on at 38400 fails, the port is opened again at 2400 with RTS on for the
    // wake-up, then closed.
    EXPECT_EQ(t.port->protokoll, QStringList({"auf 3 38400", "zu", "auf 3 2400", "RTS an", "zu"}));
    EXPECT_FALSE(t.treiber->Gestartet());
}

TEST(KalvoTreiber, PortNichtZuOeffnen)
{
    Treiberfixture t;
    t.port->oeffnenScheitert = true;
    t.Skript(QStringLiteral("wait 1000\n"));
    // RMStart still returns true; the failed open is reported only through StartBeendet(false) and
    // a single message.
    EXPECT_TRUE(t.treiber->RMStart(QString::fromLatin1(kEinstellung)));
    ASSERT_TRUE(t.LaufenBis([&] { return t.ablauf.start.has_value(); }, 1000));
    EXPECT_FALSE(*t.ablauf.start);
    ASSERT_EQ(t.nachrichten.texts.size(), 1);
    EXPECT_TRUE(t.nachrichten.texts[0].startsWith(QStringLiteral("Zugriff auf die Serielle Schnittstelle")));
    // each port follows a blank, as the list always was written
    EXPECT_TRUE(t.nachrichten.texts[0].endsWith(QStringLiteral("\nVerfügbare Schnittstellen:  /dev/ttyS0 /dev/ttyUSB0")))
        << t.nachrichten.texts[0].toStdString();
    // No byte reaches the machine when the port could not be opened.
    EXPECT_TRUE(t.programm->SentBytes().isEmpty());
}

TEST(KalvoTreiber, SchreibfehlerIstEinFehler)
{
    // The line takes no bytes (the device was unplugged): the command fails
    // at once and sets Abbruch; nothing is reported as done. The user hears
    // that the line is interrupted at the port and to check the cable; the
    // port is closed, so the next command opens it anew, and the next start
    // logs the machine on from the beginning.
    Treiberfixture t;
    t.Anmelden();
    ASSERT_TRUE(t.treiber->Gestartet());
    t.port->protokoll.clear();
    // Closing the program's end of the line makes the driver's writes fail.
    t.programm->Close();
    const qint64 vorher = t.clock.NowMs();
    t.treiber->RMKommando(QStringLiteral("ABR"));
    ASSERT_TRUE(t.LaufenBis([&] { return !t.ablauf.kommandos.empty(); }, 1000));
    EXPECT_EQ(t.ablauf.kommandos, (std::vector<std::pair<QString, bool>>{{"ABR", false}}));
    EXPECT_TRUE(t.treiber->Abbruch());
    EXPECT_TRUE(t.treiber->Leitungsfehler());
    EXPECT_EQ(t.nachrichten.texts, QStringList({t.treiber->VerbindungUnterbrochenMeldung()}));
    EXPECT_TRUE(t.nachrichten.texts.value(0).contains(QStringLiteral("Schnittstelle COM3 kann nicht geschrieben")))
        << t.nachrichten.texts.value(0).toStdString();
    EXPECT_TRUE(t.nachrichten.texts.value(0).contains(QStringLiteral("prüfen Sie das Kabel")));
    EXPECT_FALSE(t.port->offen);
    EXPECT_EQ(t.port->protokoll, QStringList{QStringLiteral("zu")});
    EXPECT_FALSE(t.treiber->Gestartet());
    // The failure ends the command within 100 ms, without waiting for a time-out.
    EXPECT_LT(t.clock.NowMs() - vorher, 100);

    t.treiber->RMKommando(QStringLiteral("ABR"));
    ASSERT_TRUE(t.LaufenBis([&] { return t.ablauf.kommandos.size() == 2; }, 1000));
    // The next command opens the port anew at 38400; with the line still closed it fails again and
    // the port is closed.
    EXPECT_EQ(t.port->protokoll, (QStringList{QStringLiteral("zu"), QStringLiteral("auf 3 38400"), QStringLiteral("zu")}));
}

// The line hangs up (the device went away) while a command waits for the
// machine, or while nothing runs: the port closes, the next start logs the
// machine on from the beginning, and only a command that waited tells the
// user (once, after the signal, before the command's end).
TEST(KalvoTreiber, AufgelegteLeitung)
{
    for (const bool befehlWartet : {true, false}) {
        SCOPED_TRACE(befehlWartet ? "a command waits" : "nothing runs");
        Treiberfixture t;
        t.Anmelden();
        t.port->protokoll.clear();
        t.Skript(QStringLiteral("wait 60000\n"));
        QStringList folge;
        QObject::connect(t.treiber.get(), &TFRMAnsteuerung::VerbindungUnterbrochen,
                         [&] { folge << QStringLiteral("unterbrochen"); });
        // Signals go into one list so the test checks their order, not only that they came.
        QObject::connect(t.treiber.get(), &TFRMAnsteuerung::KommandoBeendet, [&](const QString &k, bool ok) {
            folge << k + (ok ? QStringLiteral(" ok") : QStringLiteral(" fehlgeschlagen"));
        });
        if (befehlWartet)
            t.treiber->RMKommando(QStringLiteral("SNS=2"));
        // 20 steps of 10 ms before the hang-up, so a waiting command has started its handshake.
        for (int i = 0; i < 20; ++i)
            t.Takt();
        t.programm->Auflegen();
        for (int i = 0; i < 20; ++i)
            t.Takt();
        const QStringList erwartet =
            befehlWartet ? QStringList{"unterbrochen", "SNS=2 fehlgeschlagen"} : QStringList{"unterbrochen"};
        EXPECT_EQ(folge, erwartet);
        EXPECT_TRUE(t.treiber->Abbruch());
        EXPECT_TRUE(t.treiber->Leitungsfehler());
        EXPECT_FALSE(t.treiber->Gestartet());
        EXPECT_FALSE(t.treiber->Beschaeftigt());
        EXPECT_EQ(t.port->protokoll, QStringList{QStringLiteral("zu")});
        EXPECT_TRUE(t.ablauf.status.contains(QStringLiteral("Verbindung unterbrochen")));
        const QString meldung = t.treiber->VerbindungUnterbrochenMeldung();
        EXPECT_TRUE(meldung.contains(QStringLiteral("von der Schnittstelle COM3 kommt nichts mehr an"))) << meldung.toStdString();
        EXPECT_EQ(t.nachrichten.texts.size(), befehlWartet ? 1 : 0);
        // When no message was shown, the default value makes this check pass; when one was shown,
        // it must be the hang-up message.
        EXPECT_EQ(t.nachrichten.texts.value(0, meldung), meldung);
        // LeitungsfehlerMeldungNehmen gives the message only if it was not shown already: empty
        // after a waiting command, the message when nothing ran.
        EXPECT_TRUE(t.treiber->LeitungsfehlerMeldungNehmen().isEmpty() == befehlWartet) << "the message is given once";
    }
}

// Another port or speed in the settings: the next start closes the old port
// (if it is still open), opens the new one and logs the machine there on
// from the beginning; the same settings keep the machine started and send
// the settings string only (on the port as it was, or opened again after
// the reading window closed it).
TEST(KalvoTreiber, GeaenderteSchnittstelleMeldetDieMaschineNeuAn)
{
    // One change of the settings between a first and a second start, with the port open and closed
    // events expected in the second start.
    struct Fall {
        const char *name;
        bool fensterZu;   // the reading window closed the port after the first start
        std::function<void(TRMVerbindung &)> aendern;
        QStringList protokoll;
        bool neuAnmelden;
    };
    // The changes act on the settings the driver reads at its next start.
    const auto nichts = [](TRMVerbindung &) {};
    const auto anderePort = [](TRMVerbindung &v) { v.Schnittstelle = QStringLiteral("/dev/ttyRM2"); };
    const auto langsam = [](TRMVerbindung &v) { v.LangsameUebertragung = true; };
    const std::vector<Fall> faelle = {
        {"andere Schnittstelle", false, anderePort,
         {"zu", "auf /dev/ttyRM2 38400", "zu", "auf /dev/ttyRM2 38400"}, true},
        {"andere Schnittstelle nach geschlossenem Fenster", true, anderePort,
         {"auf /dev/ttyRM2 38400", "zu", "auf /dev/ttyRM2 38400"}, true},
        {"langsame Uebertragung", false, langsam, {"zu", "auf 3 9600", "zu", "auf 3 9600"}, true},
        {"unveraendert", false, nichts, {}, false},
        {"unveraendert nach geschlossenem Fenster", true, nichts, {"auf 3 38400"}, false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        Treiberfixture t;
        t.Anmelden();
        if (f.fensterZu)
            t.treiber->LesefensterGeschlossen();
        t.port->protokoll.clear();
        f.aendern(t.einstellungen.Werte);
        // A new log-on needs the full script; unchanged settings need only one handshake and the
        // setup command.
        t.Skript(f.neuAnmelden ? QString::fromLatin1(kAnmeldeSkript)
                               : QStringLiteral("expect <ENQ>\nsend <STX>\nexpect frame(\"%1\")\nsend <ACK>\n")
                                     .arg(QString::fromLatin1(kEinstellung)));
        ASSERT_TRUE(t.treiber->RMStart(QString::fromLatin1(kEinstellung)));
        ASSERT_TRUE(t.LaufenBis([&] { return t.ablauf.start.has_value() && t.fake->Done(); }))
            << t.fake->Error().toStdString();
        EXPECT_TRUE(*t.ablauf.start);
        EXPECT_EQ(t.port->protokoll, f.protokoll);
        // The full log-on bytes, or just a handshake and the setup command.
        EXPECT_EQ(t.Gesendet(), f.neuAnmelden ? ENQ + ENQ + F("S") + ACK + ENQ + F(kEinstellung) : ENQ + F(kEinstellung));
        EXPECT_TRUE(t.treiber->Gestartet());
        EXPECT_EQ(t.treiber->OffenerComPort(), t.einstellungen.Werte.Schnittstelle);
        EXPECT_TRUE(t.nachrichten.texts.isEmpty()) << t.nachrichten.texts.join(u'\n').toStdString();
    }
}

TEST(KalvoTreiber, NachAbbruchLaeuftDasAbbruchkommando)
{
    // The user's cancel ends the waiting command and drops queued ones; the
    // "ABR" sent afterwards still goes out when the machine answers in time.
    Treiberfixture t;
    // The machine is silent for 250 ms, so the ENQs of SNS=3 go unanswered, and then answers the
    // handshake of ABR.
    t.Skript(R"(
wait 250
discard
expect <ENQ>
send <STX>
expect frame("ABR")
send <ACK>
)");
    t.treiber->RMKommando(QStringLiteral("SNS=3"));
    t.treiber->RMKommando(QStringLiteral("WID"));
    // 300 ms: SNS=3 is still waiting for its STX when the user cancels.
    for (int i = 0; i < 30; ++i)
        t.Takt();
    t.treiber->Abbrechen();
    // Abbrechen frees the driver at once, so the next command can be given right away.
    EXPECT_FALSE(t.treiber->Beschaeftigt());
    t.treiber->RMKommando(QStringLiteral("ABR"));
    ASSERT_TRUE(t.LaufenBis([&] { return t.ablauf.kommandos.size() == 2; }, 5000));
    // The queued WID is dropped without any report; only SNS=3 is reported, as failed.
    EXPECT_EQ(t.ablauf.kommandos,
              (std::vector<std::pair<QString, bool>>{{"SNS=3", false}, {"ABR", true}}));
}

TEST(KalvoTreiber, FehlschussBekommtDenTeilerDerScheibe)
{
    Treiberfixture t;
    t.treiber->SetScheibe(Sch_LP);
    // Opens the line with no command, so the driver just listens for the shot.
    t.treiber->PortOeffnen(br38400);
    t.Skript(R"(
shot 1 0 0 0
expect <ACK>
)");
    ASSERT_TRUE(t.LaufenBis([&] { return !t.ablauf.schuesse.empty(); }, 2000));
    TZielscheibe lp;
    lp.SetScheibentype(Sch_LP);
    // A miss gets the teiler of ring value 0 for the target set with SetScheibe, here the LP
    // target, not a fixed value.
    EXPECT_FLOAT_EQ(t.ablauf.schuesse[0].second.Teiler, lp.GetTeiler(0.0f));
    EXPECT_FLOAT_EQ(t.ablauf.schuesse[0].second.Winkel, 45.0f);
}

TEST(KalvoTreiber, BeispielskriptLiestEineScheibe)
{
    // The example that a person plays with the fake-machine program.
    QFile datei(QStringLiteral(SUITE_SOURCE_DIR "/tools/fake-machine/beispiele/kalvo-zehn-schuss.txt"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    Treiberfixture t;
    QString error;
    ASSERT_TRUE(t.fake->LoadScript(QString::fromUtf8(datei.readAll()), &error)) << error.toStdString();
    t.fake->Start();
    // The settings string is built from the preset settings, as the program would send it.
    TRMEinstellung einstellung;
    EinstellungVorbelegen(einstellung);
    ASSERT_TRUE(t.treiber->RMStart(KommandoBauen(einstellung)));
    ASSERT_TRUE(t.LaufenBis([&] { return t.fake->Done() || t.fake->Failed(); }));
    EXPECT_TRUE(t.fake->Done()) << t.fake->Error().toStdString();
    EXPECT_EQ(t.ablauf.start, true);
    ASSERT_EQ(t.ablauf.schuesse.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.ablauf.schuesse[size_t(i)].first, i + 1);
    // The seventh shot of the example, with the same values as shot 7 in the ten-shot case above.
    EXPECT_EQ(t.ablauf.schuesse[6].second, S(2.5f, 270.0f, 10.9f, 1));
    EXPECT_EQ(t.ablauf.meldungen.back(), QStringLiteral("WSE"));
    EXPECT_TRUE(t.nachrichten.texts.isEmpty());
}

// A machine that gives the first STX and then stays silent: each of the 16
// tries ends with its handshake time-out (3 s) and does not wait the 4 s for
// an answer on top, so the user hears of it after about 48 s.
TEST(KalvoTreiber, ProbeOhneStxEndetNachSechzehnHandshakes)
{
    Treiberfixture t;
    t.Skript(QStringLiteral("expect <ENQ>\nsend <STX>\nwait 200000\n"));
    const qint64 beginn = t.clock.NowMs();
    std::optional<qint64> ende;
    QObject::connect(t.treiber.get(), &TFRMAnsteuerung::StartBeendet, [&](bool) { ende = t.clock.NowMs(); });
    t.treiber->RMStart(QString::fromLatin1(kEinstellung));
    ASSERT_TRUE(t.LaufenBis([&] { return ende.has_value(); }, 150000));
    EXPECT_EQ(t.ablauf.start, false);
    EXPECT_EQ(t.nachrichten.texts, QStringList{QString::fromUtf8(kMeldungLadenFehlgeschlagen)});
    // 300 ms line restart, then 16 handshakes of 3000 ms each (10 ms steps).
    EXPECT_GE(*ende - beginn, 300 + 16 * 3000);
    EXPECT_LE(*ende - beginn, 300 + 16 * 3000 + 16 * 50);
}

TEST(KalvoTreiber, FristenDerAufrufer)
{
    Treiberfixture t;
    // Two deadlines kept side by side on the same clock.
    t.treiber->TimeoutSetzen(5000);
    t.treiber->Timeout2Setzen(200);
    EXPECT_FALSE(t.treiber->TimeoutAbgelaufen());
    t.clock.Advance(200);
    // A deadline counts as passed when the clock reaches it exactly: 200 ms after
    // Timeout2Setzen(200).
    EXPECT_TRUE(t.treiber->Timeout2Abgelaufen());
    EXPECT_FALSE(t.treiber->TimeoutAbgelaufen());
    // 200 plus 4800 makes the 5000 ms of the first deadline.
    t.clock.Advance(4800);
    EXPECT_TRUE(t.treiber->TimeoutAbgelaufen());
}

// The whole road over a pseudo-terminal: the real serial component, the
// simulated machine on the other end, real time.
TEST(KalvoTreiberPty, ErsterLaufMitDreiSchuss)
{
    testing_support::ScriptedMessages nachrichten;
    TPtyChannel pty;
    QString error;
    ASSERT_TRUE(pty.Open(&error)) << error.toStdString();
    // Real time here, so the time-outs take their full length.
    TSteadyClock uhr;
    TFakeMachine fake(pty, uhr);
    ASSERT_TRUE(fake.LoadScript(QStringLiteral("protocol kalvo\ntimeout 5000\n") + QString::fromLatin1(kAnmeldeSkript)
                                    + QStringLiteral(R"(
send frame("WSC=3")
expect <ACK>
send frame("STA")
expect <ACK>
shot 1 10.4 125.0 12.5
expect <ACK>
shot 2 9.8 280.0 97.0
expect <ACK>
split 5 gap 20 frame("SCH=3;10.7;50.0;233.0;G") frame("WSE")
expect <ACK> <ACK>
)"),
                                &error))
        << error.toStdString();
    // With auto-poll the simulated machine reads the line by itself, as no manual steps drive it.
    fake.SetAutoPoll(true);

    // Device type gtKR20KR30 on the slave side of the pseudo-terminal, without slow transmission,
    // so the port must end up at 38400.
    TRMFesteEinstellungen einstellungen({gtKR20KR30, pty.SlavePath(), false});
    TFRMAnsteuerung treiber(einstellungen, nachrichten);
    ASSERT_NE(treiber.Comm1(), nullptr);
    std::vector<std::pair<int, TSchuss>> schuesse;
    std::optional<bool> start;
    bool wse = false;
    QObject::connect(&treiber, &TFRMAnsteuerung::StartBeendet, [&](bool ok) { start = ok; });
    QObject::connect(&treiber, &TFRMAnsteuerung::SchussEmpfangen,
                     [&](int n, const TSchuss &s) { schuesse.emplace_back(n, s); });
    QObject::connect(&treiber, &TFRMAnsteuerung::MeldungEmpfangen, [&](const QString &m) {
        if (m == QLatin1String("WSE"))
            wse = true;
    });
    fake.Start();
    ASSERT_TRUE(treiber.RMStart(QString::fromLatin1(kEinstellung)));

    QEventLoop loop;
    QTimer pruefen;
    // Checks every 10 ms whether the script has ended; the single-shot timer ends the loop after
    // 15 s in any case.
    QObject::connect(&pruefen, &QTimer::timeout, [&] {
        if (fake.Done() || fake.Failed())
            loop.quit();
    });
    pruefen.start(10);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();

    // On failure the machine's log of the exchange is printed along with the error.
    EXPECT_TRUE(fake.Done()) << fake.Error().toStdString() << "\n" << fake.Protokoll().join('\n').toStdString();
    ASSERT_TRUE(start.has_value());
    EXPECT_TRUE(*start);
    EXPECT_TRUE(wse);
    ASSERT_EQ(schuesse.size(), 3u);
    EXPECT_EQ(schuesse[2].first, 3);
    EXPECT_EQ(schuesse[2].second, S(50.0f, 233.0f, 10.7f, 1));
    EXPECT_EQ(treiber.Comm1()->BaudRate(), br38400);
    EXPECT_TRUE(nachrichten.texts.isEmpty()) << nachrichten.texts.join('\n').toStdString();
    // Closes the port before the driver, the machine and the pseudo-terminal go out of scope.
    treiber.PortSchliessen();
}

} // namespace
