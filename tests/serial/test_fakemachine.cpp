/*
 * Tests a scripted fake serial device. Its script language is parsed into bytes and commands. A
 * TFakeMachine then plays a script on one end of a byte channel while the test acts as the program
 * on the other end. Over a TMemoryChannel pair with a TManualClock, the test moves time itself and
 * calls Poll to let waits, gaps and timeouts fire. Over a pseudo-terminal with TSteadyClock and
 * auto-poll, the serial classes TComm and TCommChannel talk to it. The fake-machine program is
 * also started as a process, and every bundled example script must parse.
 */
#include "fake-machine/fakemachine.h"
#include "fake-machine/ptychannel.h"
#include "ptypair.h"
#include "shared/serial/comm.h"
#include "shared/serial/commchannel.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::fake;

namespace {

// A protocol for the tests: STX payload ETX and an additive check byte.
class TestProtocol final : public IFakeProtocol {
public:
    QString Name() const override { return QStringLiteral("test"); }
    // Adds each byte as unsigned and keeps the low eight bits; for "A" CR that is 0x41 + 0x0D =
    // 0x4E, the "N" that ByteItems expects as the check byte.
    static char Sum(const QByteArray &p)
    {
        unsigned s = 0;
        for (char c : p)
            s += static_cast<unsigned char>(c);
        return char(s & 0xff);
    }
    QByteArray Frame(const QByteArray &p) const override { return "\x02" + p + "\x03" + Sum(p); }
    // Flips bits of the check byte with 0x55, so the frame keeps its shape but its check never
    // matches; for "A" that gives 0x41 ^ 0x55 = 0x14.
    QByteArray BadFrame(const QByteArray &p) const override { return "\x02" + p + "\x03" + char(Sum(p) ^ 0x55); }
    // Needs exactly two arguments and frames them after an "S", joined by ';', so "shot 1 10"
    // sends frame("S1;10"); any other count fills error and yields nothing.
    std::optional<QByteArray> Shot(const QStringList &args, QString &error) const override
    {
        if (args.size() != 2) {
            error = QStringLiteral("shot <Nr> <Ring>");
            return std::nullopt;
        }
        return Frame(("S" + args.join(QLatin1Char(';'))).toLatin1());
    }
};

// Registering under a name lets a script choose the protocol with "protocol test"; ByteItems and
// the fixture's SetUp both call this, so registration runs more than once per test run.
void RegisterTestProtocol()
{
    RegisterProtocol(QStringLiteral("test"), [] { return std::make_unique<TestProtocol>(); });
}

// Parses a script that must be refused, records a test failure if it parses, and hands back the
// error text for comparison.
QString ParseFehler(const QString &script)
{
    QString error;
    EXPECT_FALSE(ParseScript(script, error).has_value()) << script.toStdString();
    return error;
}

} // namespace

TEST(FakeScript, ByteItems)
{
    // Raw is the default protocol; its frame() leaves the payload as it is and its badframe()
    // differs in the last byte, so "AB" twice gives "ABAC".
    TRawProtocol raw;
    QString error;
    // Quoted text, named control bytes in any letter case such as <STX> and <cr>, and hex bytes
    // such as <0x1B> are joined in order; inside quotes a backslash escapes the quote and itself.
    EXPECT_EQ(ParseBytes(QStringLiteral("<STX> \"A b\" <0x1B> <cr> \"\\\"q\\\\\""), raw, error),
              QByteArray("\x02" "A b\x1b\r\"q\\"));
    // Quoted text becomes one byte per character, so "ä" is the single byte 0xE4, not its two
    // UTF-8 bytes.
    EXPECT_EQ(ParseBytes(QStringLiteral("\"ä\""), raw, error), QByteArray("\xe4"));
    EXPECT_EQ(ParseBytes(QStringLiteral("frame(\"AB\") badframe(\"AB\")"), raw, error), QByteArray("ABAC"));
    RegisterTestProtocol();
    const std::unique_ptr<IFakeProtocol> test = CreateProtocol(QStringLiteral("test"));
    ASSERT_TRUE(test);
    EXPECT_EQ(ParseBytes(QStringLiteral("frame(\"A\" <CR>)"), *test, error), QByteArray("\x02" "A\r\x03" "N"));
    EXPECT_EQ(ParseBytes(QStringLiteral("badframe(\"A\")"), *test, error), QByteArray("\x02" "A\x03\x14"));
}

TEST(FakeScript, FaultsNameTheLine)
{
    EXPECT_EQ(ParseFehler(QStringLiteral("send <STX>\nblubb 3\n")), QStringLiteral("Zeile 2: unbekannter Befehl \"blubb\""));
    EXPECT_EQ(ParseFehler(QStringLiteral("send <XYZ>")), QStringLiteral("Zeile 1: unbekanntes Steuerzeichen <XYZ>"));
    EXPECT_EQ(ParseFehler(QStringLiteral("send <0x100>")), QStringLiteral("Zeile 1: ungültiges Byte <0x100>"));
    EXPECT_EQ(ParseFehler(QStringLiteral("send \"abc")), QStringLiteral("Zeile 1: schließendes \" fehlt"));
    EXPECT_EQ(ParseFehler(QStringLiteral("send frame(\"a\"")), QStringLiteral("Zeile 1: \")\" fehlt"));
    EXPECT_EQ(ParseFehler(QStringLiteral("expect")), QStringLiteral("Zeile 1: keine Bytes angegeben"));
    EXPECT_EQ(ParseFehler(QStringLiteral("wait soon")), QStringLiteral("Zeile 1: Millisekunden erwartet"));
    // Shots depend on the protocol; without a protocol line the script uses "raw", which refuses
    // them.
    EXPECT_EQ(ParseFehler(QStringLiteral("shot 1 10")), QStringLiteral("Zeile 1: das Protokoll \"raw\" kennt keine Schüsse"));
    EXPECT_TRUE(ParseFehler(QStringLiteral("protocol nonesuch")).startsWith(QStringLiteral("Zeile 1: unbekanntes Protokoll")));
    // A split size of 0 is refused; only the line prefix of that message is pinned down.
    EXPECT_EQ(ParseFehler(QStringLiteral("split 0 \"ab\"")).left(9), QStringLiteral("Zeile 1: "));
}

// Joins a TMemoryChannel pair. The fake machine owns the "maschine" end. What arrives at the
// "programm" end is kept per delivery in chunks and run together in got, so tests can check both
// how bytes were grouped and what came.
class FakeOverMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestProtocol();
        auto [a, b] = TMemoryChannel::CreatePair();
        programm = std::move(a);
        maschine = std::move(b);
        QObject::connect(programm.get(), &IByteChannel::BytesArrived, [this](const QByteArray &x) {
            chunks << x;
            got += x;
        });
        // The machine's only time source is clock, which moves only when a test calls Advance.
        fake = std::make_unique<TFakeMachine>(*maschine, clock);
    }
    void Load(const QString &script)
    {
        QString error;
        // A script that fails to load ends Load before Start.
        ASSERT_TRUE(fake->LoadScript(script, &error)) << error.toStdString();
        fake->Start();
    }
    // Lets queued deliveries run in both directions. Every delivery is a
    // queued call; one answered by another takes a further round. Counted in
    // rounds, not in time, so a busy machine cannot cut it short.
    void Pump()
    {
        for (int runde = 0; runde < 20; ++runde)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    TManualClock clock;
    std::unique_ptr<TMemoryChannel> programm, maschine;
    std::unique_ptr<TFakeMachine> fake;
    QList<QByteArray> chunks;
    QByteArray got;
};

TEST_F(FakeOverMemory, ScriptedExchangeWithFaults)
{
    Load(QStringLiteral(R"(# a short exchange
protocol test
timeout 3000
expect <ENQ>
send <STX>
expect "SCH=LG10;" <CR>
send <NAK>
expect "SCH=LG10;" <CR>
send <ACK>
split 2 frame("WSC=1")
send frame("STA") frame("WSE")
send <0x00> "junk"
send badframe("WSE")
shot 1 10
wait 1000
send <EOT>
)"));
    EXPECT_TRUE(fake->Running());
    // The ENQ matches the first expect, so the machine answers with the STX from the next line.
    programm->Send("\x05");
    Pump();
    EXPECT_EQ(got, QByteArray("\x02"));
    // Bytes before the expected ones are passed over.
    programm->Send("xx" "SCH=LG10;\r");
    Pump();
    // The first expect matched after skipping "xx", so NAK followed and the script now waits for
    // the same request again.
    EXPECT_EQ(got, QByteArray("\x02\x15"));
    chunks.clear();
    got.clear();
    programm->Send("SCH=LG10;\r");
    Pump();
    // Every send after the matched second request runs without waiting, so one Pump delivers the
    // whole series from ACK to the shot.
    const QByteArray wsc = "\x02WSC=1\x03" + QByteArray(1, TestProtocol::Sum("WSC=1"));
    const QByteArray sta = "\x02STA\x03" + QByteArray(1, TestProtocol::Sum("STA"));
    const QByteArray wse = "\x02WSE\x03" + QByteArray(1, TestProtocol::Sum("WSE"));
    ASSERT_GE(chunks.size(), 8);
    EXPECT_EQ(chunks[0], QByteArray("\x06"));
    // Split: one frame in pieces of two bytes, each its own delivery.
    EXPECT_EQ(chunks[1], wsc.mid(0, 2));
    // Framed, "WSC=1" is 8 bytes (STX, five payload bytes, ETX, check), so split 2 yields exactly
    // four pieces.
    EXPECT_EQ(chunks[2], wsc.mid(2, 2));
    EXPECT_EQ(chunks[3], wsc.mid(4, 2));
    EXPECT_EQ(chunks[4], wsc.mid(6, 2));
    // Joined: two frames in one delivery.
    EXPECT_EQ(chunks[5], sta + wse);
    // The explicit length 5 keeps the leading zero byte, which would otherwise end the C string at
    // once.
    EXPECT_EQ(chunks[6], QByteArray("\x00junk", 5));
    EXPECT_EQ(chunks[7], "\x02WSE\x03" + QByteArray(1, char(TestProtocol::Sum("WSE") ^ 0x55)));
    EXPECT_EQ(chunks[8], "\x02S1;10\x03" + QByteArray(1, TestProtocol::Sum("S1;10")));
    // Silence until the clock has moved on.
    chunks.clear();
    // "wait 1000" holds back the EOT: at 999 ms Poll finds nothing due.
    clock.Advance(999);
    fake->Poll();
    Pump();
    EXPECT_TRUE(chunks.isEmpty());
    // The last millisecond makes the EOT due; it is the final line, so the script ends as done and
    // not failed.
    clock.Advance(1);
    fake->Poll();
    Pump();
    EXPECT_EQ(chunks, QList<QByteArray>{QByteArray("\x04")});
    EXPECT_TRUE(fake->Done());
    EXPECT_FALSE(fake->Failed());
}

TEST_F(FakeOverMemory, ExpectTimesOut)
{
    // ok starts true, so only a Finished signal carrying false can clear it.
    bool finished = false, ok = true;
    QObject::connect(fake.get(), &TFakeMachine::Finished, [&](bool r) {
        finished = true;
        ok = r;
    });
    Load(QStringLiteral("timeout 500\nexpect <ENQ>\nsend <STX>\n"));
    // The expect times out only when the full 500 ms have passed: 499 ms leave it pending, and the
    // 500th fires it on the next Poll.
    clock.Advance(499);
    fake->Poll();
    EXPECT_FALSE(finished);
    clock.Advance(1);
    fake->Poll();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(ok);
    // The error names the line, the command as written, the timeout and the bytes still missing.
    EXPECT_EQ(fake->Error(), QStringLiteral("Zeile 2 (expect <ENQ>): nach 500 ms nicht empfangen: <ENQ>"));
    Pump();
    // A failed expect ends the script, so the send after it never goes out.
    EXPECT_TRUE(got.isEmpty());
}

TEST_F(FakeOverMemory, SplitWithPausesAndDiscard)
{
    Load(QStringLiteral("expect \"A\"\ndiscard\nexpect \"B\"\nsplit 1 gap 100 \"XYZ\"\n"));
    programm->Send("AB");   // A matched, the B after it is dropped
    Pump();
    // discard dropped the B that arrived with A, so the second expect is still waiting.
    EXPECT_TRUE(got.isEmpty());
    programm->Send("B");
    Pump();
    // "split 1 gap 100" sends the first byte at once and each later byte only after another 100
    // ms, when Poll runs.
    EXPECT_EQ(got, QByteArray("X"));
    clock.Advance(100);
    fake->Poll();
    Pump();
    EXPECT_EQ(got, QByteArray("XY"));
    clock.Advance(100);
    fake->Poll();
    Pump();
    EXPECT_EQ(got, QByteArray("XYZ"));
    // Done turns true once the last piece has gone out.
    EXPECT_TRUE(fake->Done());
}

TEST_F(FakeOverMemory, ClosedLineFailsTheScript)
{
    Load(QStringLiteral("wait 10\nsend <STX>\n"));
    // The machine's end is closed before the wait runs out, so the send after it fails when Poll
    // reaches it.
    maschine->Close();
    clock.Advance(10);
    fake->Poll();
    EXPECT_TRUE(fake->Failed());
}

TEST(FakeOverPty, SerialComponentTalksToTheFakeMachine)
{
    // The fake machine talks through pty, while TComm opens the device that SlavePath names.
    TPtyChannel pty;
    QString error;
    ASSERT_TRUE(pty.Open(&error)) << error.toStdString();
    TSteadyClock clock;
    TFakeMachine fake(pty, clock);
    ASSERT_TRUE(fake.LoadScript(QStringLiteral("expect <ENQ>\nsend <STX>\nexpect \"S\" <CR>\nsend <ACK> \"WSC=1\" <CR>\n")));
    // With a steady clock and auto-poll, the machine checks time by itself, so this test never
    // calls Poll.
    fake.SetAutoPoll(true);
    fake.Start();

    TComm comm;
    comm.SetDeviceName(pty.SlavePath());
    comm.SetFlowControl(fcNone);
    comm.SetBaudRate(br38400);
    comm.Open();
    TCommChannel channel(comm);
    QByteArray got;
    QObject::connect(&channel, &IByteChannel::BytesArrived, [&](const QByteArray &b) { got += b; });
    channel.Send("\x05");
    ASSERT_TRUE(WaitFor([&] { return got == QByteArray("\x02"); }));
    channel.Send("S\r");
    // The STX already received plus ACK, "WSC=1" and CR make 1 + 1 + 5 + 1 = 8 bytes.
    ASSERT_TRUE(WaitFor([&] { return got.size() >= 8; }));
    EXPECT_EQ(got, QByteArray("\x02\x06WSC=1\r"));
    ASSERT_TRUE(WaitFor([&] { return fake.Done(); }));
    // The port may be closed and opened again while the machine stays.
    comm.Close();
    comm.Open();
    EXPECT_TRUE(comm.Connected());
}

TEST(FakeMachineProgram, OffersAPtyAndPlaysTheScript)
{
    const QString script = testing_support::FreshFolder(QStringLiteral("fake")) + QStringLiteral("/kurz.txt");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# handshake only\nexpect <ENQ>\nsend <STX>\n");
    f.close();

    QProcess proc;
    // The test expects the program, started with --exit, to end by itself with code 0 after
    // playing the script.
    proc.start(QStringLiteral(FAKE_MACHINE_EXE), {QStringLiteral("--exit"), script});
    ASSERT_TRUE(proc.waitForStarted(5000));
    QString device;
    // The program prints its device on a line starting "Gerät: "; lines are read until that
    // appears, and mid(7) skips those seven characters.
    ASSERT_TRUE(WaitFor([&] {
        proc.waitForReadyRead(10);
        while (proc.canReadLine()) {
            const QString line = QString::fromUtf8(proc.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("Gerät: ")))
                device = line.mid(7);
        }
        return !device.isEmpty();
    }));
    TComm comm;
    comm.SetDeviceName(device);
    comm.SetFlowControl(fcNone);
    comm.Open();
    TCommChannel channel(comm);
    QByteArray got;
    QObject::connect(&channel, &IByteChannel::BytesArrived, [&](const QByteArray &b) { got += b; });
    channel.Send("\x05");
    ASSERT_TRUE(WaitFor([&] { return got == QByteArray("\x02"); }));
    ASSERT_TRUE(proc.waitForFinished(5000));
    EXPECT_EQ(proc.exitCode(), 0);
}

TEST(FakeScript, ExampleScriptsParse)
{
    const QDir dir(QStringLiteral(SUITE_SOURCE_DIR "/tools/fake-machine/beispiele"));
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // An empty folder would let the loop pass without checking anything, so at least one example
    // is required.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString error;
        EXPECT_TRUE(ParseScript(QString::fromUtf8(f.readAll()), error).has_value()) << name.toStdString() << ": " << error.toStdString();
    }
}
