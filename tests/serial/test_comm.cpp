/*
 * Tests how typed or stored port settings become device paths, how present ports are listed and
 * named, the error texts, and TComm itself on a pseudo-terminal. The test holds the PtyPair master
 * and plays the device: it writes into the master and reads back what the port sent. TComm's
 * events reach the connected slots only while the event loop runs, so the tests wait through
 * WaitFor, Spin or the lesetest helpers instead of expecting them inside a call. Failures come as
 * ECommError exceptions, whose message FehlerText returns.
 */
#include "kalvo/lesehilfen.h"
#include "portfaelle.h"
#include "ptypair.h"
#include "shared/serial/comm.h"
#include "shared/serial/commchannel.h"
#include "shared/serial/portnames.h"
#include "support/testsupport.h"

#include "platform/inifile.h"
#include "platform/paths.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// Returns the message of an ECommError thrown by f; other exceptions pass through. If nothing is
// thrown, a marker text comes back, so comparing it with an expected error fails visibly.
QString FehlerText(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ECommError &e) {
        return e.Message();
    }
    return QStringLiteral("<keine Ausnahme>");
}

} // namespace

// A number n, with or without COM, spaces or any case, maps to /dev/ttyS(n-1): com10 gives
// /dev/ttyS9. A bare device name gets /dev in front. 0, an empty setting, and names holding .. or
// a slash give an empty path.
TEST(PortPfad, OldNumbersAndPaths)
{
    struct Case { const char *setting; const char *path; };
    const Case cases[] = {
        {"1", "/dev/ttyS0"}, {"2", "/dev/ttyS1"}, {"COM2", "/dev/ttyS1"}, {"com10", "/dev/ttyS9"},
        {" Com3 ", "/dev/ttyS2"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"ttyACM1", "/dev/ttyACM1"},
        {"0", ""}, {"", ""}, {"../etc/passwd", ""}, {"x/y", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PortPfad(QString::fromLatin1(c.setting)), QString::fromLatin1(c.path)) << c.setting;
}

// The mapping is asked first. An empty answer falls back to ttyS(n-1), so 4 gives /dev/ttyS3.
TEST(PortPfad, MappedNumberWins)
{
    auto mapping = [](int n) { return n == 3 ? QStringLiteral("/dev/ttyUSB0") : QString(); };
    EXPECT_EQ(PortPfad(QStringLiteral("3"), mapping), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(PortPfad(QStringLiteral("COM3"), mapping), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(PortPfad(QStringLiteral("4"), mapping), QStringLiteral("/dev/ttyS3"));
}

// The setup ini maps a number through the key COMn in section Schnittstellen. 6 has no key there,
// so it falls back to /dev/ttyS5.
TEST(PortPfad, SetupIniMapsNumbers)
{
    TIniFile ini(SetupIniPath());
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Schnittstellen"), QStringLiteral("COM5"), QStringLiteral("/dev/ttyUSB3")));
    EXPECT_EQ(SetupIniPortZuordnung(5), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(PortPfad(QStringLiteral("5"), &SetupIniPortZuordnung), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(PortPfad(QStringLiteral("6"), &SetupIniPortZuordnung), QStringLiteral("/dev/ttyS5"));
}

// What a device settings dialog stores of a typed port, and what it refuses
// with a message naming the value.
TEST(PortEingabe, NumbersAndDevicesOfThisComputer)
{
    // One set of files and one pty serves both dialog sizes.
    PortFaelle faelle(testing_support::FreshFolder(QStringLiteral("porteingabe")));
    ASSERT_TRUE(faelle.ok());
    // The number just beyond the dialog's range follows the maximum: 16 for 15, 128 for 127.
    for (const int hoechste : {15, 127}) {
        for (const TPortFall &f : faelle.Faelle(hoechste)) {
            SCOPED_TRACE(QStringLiteral("%1 bis %2").arg(f.eingabe).arg(hoechste).toStdString());
            const TPortEingabe r = PortEingabePruefen(f.eingabe, hoechste);
            EXPECT_EQ(r.Einstellung, f.gespeichert);
            EXPECT_EQ(r.Gueltig(), f.meldung.isEmpty());
            // For an accepted value the expected message is empty, and every string contains the
            // empty string, so this check bites only on refusals.
            EXPECT_TRUE(r.Meldung.contains(f.meldung)) << r.Meldung.toStdString();
        }
    }
    // The highest number of the dialog is taken, the next one not.
    EXPECT_EQ(PortEingabePruefen(QStringLiteral("15"), 15).Einstellung, QStringLiteral("15"));
    EXPECT_EQ(PortEingabePruefen(QStringLiteral("127"), 127).Einstellung, QStringLiteral("127"));
    // An accepted value comes without any message.
    EXPECT_EQ(PortEingabePruefen(QStringLiteral("COM2"), 15).Meldung, QString());
    // A number far beyond the range of int gives no setting.
    EXPECT_EQ(PortEingabePruefen(QStringLiteral("99999999999"), 127).Einstellung, QString());
    // A path is tidied, not resolved: the link stays the link.
    const QString umweg = QFileInfo(faelle.link()).path() + QStringLiteral("/./../") +
                          QFileInfo(QFileInfo(faelle.link()).path()).fileName() + QStringLiteral("/ringlesegeraet");
    // The folder/./../folder detour is tidied back to the link's own path, and the link is not
    // replaced by the pty it points to.
    EXPECT_EQ(PortEingabePruefen(umweg, 15).Einstellung, faelle.link());
    // A device name without its folder is the one in /dev.
    if (IstZeichengeraet(QStringLiteral("/dev/ttyS0"))) {
        // Checked only where /dev/ttyS0 exists as a character device.
        EXPECT_EQ(PortEingabePruefen(QStringLiteral("ttyS0"), 15).Einstellung, QStringLiteral("/dev/ttyS0"));
    }
    // The pty path starts with /dev/, so mid(5) leaves pts/N.
    EXPECT_FALSE(PortEingabePruefen(faelle.pty().mid(5), 15).Gueltig()) << "pts/N is no name alone";
    EXPECT_FALSE(PortEingabePruefen(QStringLiteral("null"), 15).Gueltig()) << "only serial device names";
    // A folder is no device.
    EXPECT_FALSE(PortEingabePruefen(QStringLiteral("/dev"), 15).Gueltig());
}

// PortEinstellungNormal only tidies the stored text. Numbers lose COM and spaces, while 0,
// negatives and words give empty. A path is kept unless it holds .., and a bare name gets /dev.
// The device is never checked, so /dev/ttyUSB9 and a file in /tmp come back as they are.
TEST(PortEingabe, StoredSettingsReadBackWithoutLookingAtTheDevices)
{
    const struct {
        const char *gespeichert;
        const char *port;
    } faelle[] = {{"2", "2"},          {" 7 ", "7"},         {"COM4", "4"},       {"com 12", "12"},
                  {"0", ""},           {"", ""},             {"abc", ""},         {"-3", ""},
                  {"/dev/ttyUSB9", "/dev/ttyUSB9"},          {"ttyACM1", "/dev/ttyACM1"},
                  {"/tmp/ringlesegeraet", "/tmp/ringlesegeraet"},                 {"/dev/../etc/x", ""}};
    for (const auto &f : faelle)
        EXPECT_EQ(PortEinstellungNormal(QString::fromLatin1(f.gespeichert)), QString::fromLatin1(f.port))
            << f.gespeichert;
}

// Candidates pass only if the predicate holds, which drops ttyS3. Duplicates and the empty entry
// go, and the rest are sorted naturally, so ttyS2 comes before ttyS10.
TEST(PortSuche, PresentDevicesOnceInNaturalOrderAndNamedByTheirNumber)
{
    const QStringList kandidaten = {"/dev/ttyS10", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS1", "/dev/ttyACM0",
                                    "/dev/ttyS3", "/dev/ttyUSB0", "/dev/ttyS2", ""};
    const QStringList geraete =
        VerfuegbareSchnittstellen(kandidaten, [](const QString &p) { return p != QLatin1String("/dev/ttyS3"); });
    EXPECT_EQ(geraete, (QStringList{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));

    auto mapping = [](int n) { return n == 3 ? QStringLiteral("/dev/ttyUSB0") : QString(); };
    // A device shows as COMn (path) when its number lies within the dialog's 15. ttyS1 is COM2,
    // ttyS10 is COM11, and ttyUSB0 is COM3 through the mapping. ttyACM0 and ttyS2 have no number
    // shown: ttyS2 is COM3, whose number the mapping gives to ttyUSB0.
    EXPECT_EQ(SchnittstellenMeldung(geraete, 15, mapping),
              "Verfügbare Schnittstellen: /dev/ttyACM0, COM2 (/dev/ttyS1), /dev/ttyS2, COM11 (/dev/ttyS10), "
              "COM3 (/dev/ttyUSB0)");
    // ttyS10 would be COM11, which lies beyond a dialog of 10.
    EXPECT_EQ(SchnittstellenName("/dev/ttyS10", 10, [](int) { return QString(); }), "/dev/ttyS10")
        << "beyond the numbers of the dialog the path alone";
    EXPECT_EQ(SchnittstellenMeldung({}, 15, mapping), "Keine COM-Schnittstellen verfügbar");

    // On this computer: every device listed is a character device, once.
    const QStringList hier = VerfuegbareSchnittstellen();
    for (const QString &g : hier)
        EXPECT_TRUE(IstZeichengeraet(g)) << g.toStdString();
    // Equal sizes of the list and its set mean no device is listed twice.
    EXPECT_EQ(hier.size(), QSet<QString>(hier.begin(), hier.end()).size());
}

// The permission text names the device and the group dialout; a busy port names another program.
TEST(PortFehlerText, PermissionTellsWhatToDo)
{
    const QString text = PortFehlerText(TPortFehler::KeineBerechtigung, QStringLiteral("/dev/ttyS0"));
    EXPECT_TRUE(text.contains(QStringLiteral("Keine Berechtigung"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"dialout\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/dev/ttyS0")));
    EXPECT_TRUE(PortFehlerText(TPortFehler::Belegt, QStringLiteral("/dev/ttyS0")).contains(QStringLiteral("anderen Programm")));
}

TEST(TComm, DefaultsOfTheComponent)
{
    TComm comm;
    EXPECT_EQ(comm.DeviceName(), QStringLiteral("Com2"));
    EXPECT_EQ(comm.ReadTimeout(), 1000);
    EXPECT_EQ(comm.WriteTimeout(), 1000);
    EXPECT_EQ(comm.ReadBufSize(), 4096);
    EXPECT_EQ(comm.WriteBufSize(), 2048);
    EXPECT_EQ(comm.MonitorEvents(), kAlleCommEvents);
    EXPECT_EQ(comm.BaudRate(), br9600);
    EXPECT_EQ(comm.Parity(), paNone);
    EXPECT_EQ(comm.Stopbits(), sb10);
    EXPECT_EQ(comm.Databits(), da8);
    EXPECT_EQ(comm.EventChars(), TCommEventChars{});
    // XON and XOFF are the ASCII control characters DC1 (17) and DC3 (19).
    EXPECT_EQ(comm.EventChars().XonChar, 17);
    EXPECT_EQ(comm.EventChars().XoffChar, 19);
    EXPECT_EQ(comm.Options(), 0u);
    EXPECT_EQ(comm.FlowControl(), fcDefault);
    EXPECT_FALSE(comm.Connected());
}

// A closed port reports -1 as its queue count and throws on every transfer or line call.
TEST(TComm, ClosedPortRefusesWork)
{
    TComm comm;
    EXPECT_EQ(comm.OutQueCount(), -1);
    EXPECT_EQ(FehlerText([&] { comm.Write("x"); }), QStringLiteral("Write error (Error: -1) "));
    EXPECT_EQ(FehlerText([&] {
                  QByteArray b;
                  comm.Read(b, 1);
              }),
              QStringLiteral("Read error (Error: -1) "));
    EXPECT_EQ(FehlerText([&] { comm.SetRTS(true); }),
              QStringLiteral("Port not open, unable to complete operation (Error: -1) "));
}

// A missing device fails while opening, with the reason in the message. A plain file is refused as
// an invalid handle. Either way the port stays closed.
TEST(TComm, OpenFailuresAreExplained)
{
    TComm comm;
    comm.SetDeviceName(QStringLiteral("/dev/ttyDoesNotExist77"));
    QString text = FehlerText([&] { comm.Open(); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("Zugriff auf die Serielle Schnittstelle fehlgeschlagen (Error: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("gibt es auf diesem Computer nicht"))) << text.toStdString();
    EXPECT_FALSE(comm.Connected());

    const QString plain = testing_support::FreshFolder(QStringLiteral("comm")) + QStringLiteral("/datei");
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    comm.SetDeviceName(plain);
    text = FehlerText([&] { comm.Open(); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("Invalid device handle, access denied (Error: -1) "))) << text.toStdString();
    EXPECT_FALSE(comm.Connected());
}

// Clearing all permissions of the slave makes opening fail for lack of rights. Root ignores
// permissions, so the test is skipped for root.
TEST(TComm, OpenWithoutPermissionNamesTheGroup)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may open every device";
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(QFile::setPermissions(pty.slavePath(), QFileDevice::Permissions()));
    TComm comm;
    comm.SetDeviceName(pty.slavePath());
    const QString text = FehlerText([&] { comm.Open(); });
    EXPECT_TRUE(text.contains(QStringLiteral("\"dialout\""))) << text.toStdString();
}

// Opens the port on the pty slave with receive and send-empty events, and records the count
// carried by each OnRxChar. pty is declared before comm, so comm is destroyed first, while the pty
// still exists.
class CommOnPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        comm.SetDeviceName(pty.slavePath());
        comm.SetMonitorEvents(evRxChar | evTxEmpty);
        comm.SetFlowControl(fcNone);
        QObject::connect(&comm, &TComm::OnRxChar, [this](int n) { rxEvents.push_back(n); });
    }
    PtyPair pty;
    TComm comm;
    std::vector<int> rxEvents;
};

// The 10 bytes written reach the master unchanged. Drain waits until they are sent, and then the
// out queue is 0. The first receive event carries the 4 bytes waiting.
TEST_F(CommOnPty, OpenWriteReadClose)
{
    comm.SetBaudRate(br38400);
    comm.Open();
    ASSERT_TRUE(comm.Connected());
    EXPECT_EQ(comm.Write("\x05SCH=LG10;"), 10);
    EXPECT_EQ(pty.readMaster(10), QByteArray("\x05SCH=LG10;"));
    EXPECT_TRUE(comm.Drain(1000));
    EXPECT_EQ(comm.OutQueCount(), 0);

    pty.writeMaster("\x02" "ABC");
    ASSERT_TRUE(WaitFor([&] { return !rxEvents.empty(); }));
    EXPECT_EQ(rxEvents.front(), 4);
    QByteArray text;
    // Asking for more than waits yields exactly the bytes read.
    EXPECT_EQ(comm.Read(text, 100), 4);
    EXPECT_EQ(text, QByteArray("\x02" "ABC"));
    // Nothing waiting: returns at once with nothing.
    EXPECT_EQ(comm.Read(text, 10), 0);
    EXPECT_TRUE(text.isEmpty());

    comm.Close();
    EXPECT_FALSE(comm.Connected());
    EXPECT_EQ(comm.OutQueCount(), -1);
}

// A read takes at most what it asks for; the other 6 bytes wait for the next read.
TEST_F(CommOnPty, ReadInPieces)
{
    comm.Open();
    pty.writeMaster("0123456789");
    ASSERT_TRUE(WaitFor([&] { return !rxEvents.empty(); }));
    QByteArray a, b;
    EXPECT_EQ(comm.Read(a, 4), 4);
    EXPECT_EQ(comm.Read(b, 10), 6);
    EXPECT_EQ(a + b, QByteArray("0123456789"));
}

// Line settings may change while open, but device name, buffer sizes and a second Open are refused
// with the open-port message.
TEST_F(CommOnPty, SettingsWhileOpen)
{
    comm.Open();
    // Line settings apply at once (a pty keeps its speed, not its frame format).
    EXPECT_NO_THROW(comm.SetBaudRate(br9600));
    EXPECT_NO_THROW(comm.SetBaudRate(br38400));
    EXPECT_EQ(comm.BaudRate(), br38400);
    EXPECT_NO_THROW(comm.SetEventChars(TCommEventChars{}));
    // The port's identity and buffers do not change while open.
    EXPECT_EQ(FehlerText([&] { comm.SetDeviceName(QStringLiteral("Com1")); }),
              QStringLiteral("Port already assigned (open) (Error: -1) "));
    EXPECT_EQ(comm.DeviceName(), pty.slavePath());
    EXPECT_EQ(FehlerText([&] { comm.SetReadBufSize(100); }), QStringLiteral("Port already assigned (open) (Error: -1) "));
    EXPECT_EQ(FehlerText([&] { comm.Open(); }), QStringLiteral("Port already assigned (open) (Error: -1) "));
    // Setting the same name again is no change.
    EXPECT_NO_THROW(comm.SetDeviceName(pty.slavePath()));
    // Four data bits do not exist here; the property keeps the value anyway.
    EXPECT_EQ(FehlerText([&] { comm.SetDatabits(da4); }), QStringLiteral("Error updating DataControlBlock (Error: -1) "));
    // The refused data bits are still stored in the property.
    EXPECT_EQ(comm.Databits(), da4);
}

// RTS, DTR and a known escape code work on a pty. Escape code 99 throws.
TEST_F(CommOnPty, ModemLineCallsAreToleratedOnAPty)
{
    comm.Open();
    EXPECT_NO_THROW(comm.SetRTS(true));
    EXPECT_NO_THROW(comm.SetRTS(false));
    EXPECT_NO_THROW(comm.SetDTR(true));
    EXPECT_NO_THROW(comm.EscapeComm(efClrDtr));
    EXPECT_EQ(FehlerText([&] { comm.EscapeComm(99); }), QStringLiteral("EscapeCommFunction failure (Error: -1) "));
}

// Read pulls all three bytes in and queues the receive event without raising it. Close before the
// loop runs drops that event. After reopening, the bytes written then arrive and can be read.
TEST_F(CommOnPty, CloseDropsPendingEventsAndReopenWorks)
{
    comm.Open();
    pty.writeMaster("xyz");
    ::usleep(20000);
    // Reading one byte pulls all three in and queues the receive event.
    QByteArray one;
    ASSERT_EQ(comm.Read(one, 1), 1);
    // Not raised inside Read; only the loop would deliver it.
    EXPECT_TRUE(rxEvents.empty());
    comm.Close();
    Spin(100);
    EXPECT_TRUE(rxEvents.empty()) << "event of a closed port raised";

    comm.Open();
    ASSERT_TRUE(comm.Connected());
    pty.writeMaster("AB");
    ASSERT_TRUE(WaitFor([&] { return !rxEvents.empty(); }));
    QByteArray text;
    comm.Read(text, rxEvents.back());
    // The purge at closing discarded what the closed port held.
    EXPECT_EQ(text.right(2), QByteArray("AB"));
}

// Read must not raise OnRxChar itself. By the time the loop runs the queue is empty, so no event
// follows.
TEST_F(CommOnPty, EventsAreNotRaisedInsideRead)
{
    comm.Open();
    pty.writeMaster("Q");
    ::usleep(20000);
    QByteArray text;
    // Read pulls the byte in; the event for it may only come from the loop.
    comm.Read(text, 5);
    EXPECT_EQ(text, QByteArray("Q"));
    EXPECT_TRUE(rxEvents.empty());
    Spin(50);
    // The queue is empty by then: no OnRxChar for an empty queue.
    EXPECT_TRUE(rxEvents.empty());
}

// Nobody reads the master, so a 4 MiB write cannot finish within 200 ms. It returns -1 with bytes
// still queued.
TEST_F(CommOnPty, WriteTimesOutWhenNobodyReads)
{
    comm.SetWriteTimeout(200);
    comm.Open();
    const QByteArray lots(4 * 1024 * 1024, 'x');
    EXPECT_EQ(comm.Write(lots), -1);
    EXPECT_GT(comm.OutQueCount(), 0);
    comm.Close();   // discards the rest
    EXPECT_FALSE(comm.Connected());
}

// Writes the ini mapping COM9 to the pty, so the setting 9 opens the pty.
TEST_F(CommOnPty, OldPortNumberThroughSetupIni)
{
    TIniFile ini(SetupIniPath());
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Schnittstellen"), QStringLiteral("COM9"), pty.slavePath()));
    comm.SetDeviceName(QStringLiteral("9"));
    EXPECT_EQ(comm.DevicePath(), pty.slavePath());
    comm.Open();
    EXPECT_TRUE(comm.Connected());
}

// TCommChannel sends through the open port and passes received bytes on through BytesArrived.
// Close emits Closed before it returns, closes the port, and makes Send return -1.
TEST_F(CommOnPty, ChannelOverThePort)
{
    comm.Open();
    TCommChannel channel(comm);
    QByteArray got;
    QObject::connect(&channel, &IByteChannel::BytesArrived, [&](const QByteArray &b) { got += b; });
    EXPECT_TRUE(channel.IsOpen());
    EXPECT_EQ(channel.Send("\x06"), 1);
    EXPECT_EQ(pty.readMaster(1), QByteArray("\x06"));
    pty.writeMaster("\x02" "G;0;1234;5;" "\x03");
    // 13 bytes: the start byte, the 11 characters between, and the end byte.
    ASSERT_TRUE(WaitFor([&] { return got.size() >= 13; }));
    EXPECT_EQ(got, QByteArray("\x02" "G;0;1234;5;" "\x03"));
    bool closed = false;
    QObject::connect(&channel, &IByteChannel::Closed, [&] { closed = true; });
    channel.Close();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(comm.Connected());
    EXPECT_EQ(channel.Send("x"), -1);
}

// Closing the master hangs up the line, so the read throws. The error event carrying ceIoError
// comes later from the loop.
TEST_F(CommOnPty, LineGoneIsReportedAsError)
{
    comm.SetMonitorEvents(evRxChar | evError);
    std::vector<unsigned> errors;
    QObject::connect(&comm, &TComm::OnError, [&](unsigned bits) { errors.push_back(bits); });
    comm.Open();
    pty.closeMaster();
    QByteArray text;
    // Reading the hung-up line fails; the error event follows from the loop.
    try {
        comm.Read(text, 10);
    } catch (const ECommError &) {
    }
    ASSERT_TRUE(WaitFor([&] { return !errors.empty(); }));
    EXPECT_TRUE(errors.front() & ceIoError);
}

// The device goes away (a USB adapter pulled; here the other end of the
// pseudo-terminal closes): the line hangs up, reads end at end of file and
// poll reports POLLHUP for ever. What came before is delivered, the error
// event follows, then the port closes itself and says so once; the process
// spends next to no processor time afterwards (an open port would be
// woken again and again).
TEST_F(CommOnPty, HangUpClosesThePortAndSaysSoOnce)
{
    // folge records the order of error events, the port's hang-up signal and the channel's. Bytes
    // sent before the hang-up must still arrive.
    comm.SetMonitorEvents(evRxChar | evError);
    TCommChannel kanal(comm);
    QStringList folge;
    QByteArray angekommen;
    QObject::connect(&comm, &TComm::OnError, [&](unsigned bits) {
        folge << ((bits & ceIoError) ? QStringLiteral("Fehler") : QStringLiteral("anderer Fehler"));
    });
    QObject::connect(&comm, &TComm::OnLeitungGetrennt, [&] { folge << QStringLiteral("getrennt"); });
    QObject::connect(&kanal, &IByteChannel::LeitungGetrennt, [&] { folge << QStringLiteral("Kanal getrennt"); });
    QObject::connect(&kanal, &IByteChannel::BytesArrived, [&](const QByteArray &b) { angekommen += b; });
    comm.Open();
    pty.writeMaster("WSC=10");
    ASSERT_TRUE(lesetest::RuhigWarten([&] { return angekommen.size() == 6; }, 3000));
    pty.closeMaster();
    ASSERT_TRUE(lesetest::RuhigWarten([&] { return folge.contains(QStringLiteral("Kanal getrennt")); }, 3000))
        << folge.join(u',').toStdString();
    EXPECT_EQ(angekommen, QByteArray("WSC=10"));
    // The error event first (the port may report the failure more than once
    // before it is closed), then the end of the line, once.
    ASSERT_FALSE(folge.isEmpty());
    EXPECT_EQ(folge.first(), QStringLiteral("Fehler"));
    // Each hang-up signal comes once, and every error event comes before the port's.
    EXPECT_EQ(folge.count(QStringLiteral("getrennt")), 1);
    EXPECT_EQ(folge.count(QStringLiteral("Kanal getrennt")), 1);
    EXPECT_LT(folge.lastIndexOf(QStringLiteral("Fehler")), folge.indexOf(QStringLiteral("getrennt")));
    // The count so far; nothing may be added while the process rests.
    const qsizetype gemeldet = folge.size();
    EXPECT_FALSE(comm.Connected());
    EXPECT_FALSE(kanal.IsOpen());
    EXPECT_EQ(kanal.Send("x"), -1);

    const double vorher = lesetest::Prozessorzeit();
    QElapsedTimer uhr;
    uhr.start();
    lesetest::Ruhen(1500);
    const double verbraucht = lesetest::Prozessorzeit() - vorher;
    // Processor time during the rest must stay below 2% of the wall time it took: for 1500 ms,
    // under 30 ms.
    EXPECT_LT(verbraucht, 0.02 * double(uhr.elapsed())) << verbraucht << " ms of " << uhr.elapsed() << " ms";
    EXPECT_EQ(folge.size(), gemeldet) << "nothing more of the closed port";

    // The next opening of a line that is there again works as ever.
    PtyPair neu;
    ASSERT_TRUE(neu.ok());
    // The same port and channel are reused with a new pty. The channel keeps delivering and
    // sending after the port reopens.
    comm.SetDeviceName(neu.slavePath());
    comm.Open();
    neu.writeMaster("STA");
    ASSERT_TRUE(lesetest::RuhigWarten([&] { return angekommen.endsWith("STA"); }, 3000));
    EXPECT_EQ(kanal.Send("\x06"), 1);
    EXPECT_EQ(neu.readMaster(1), QByteArray("\x06"));
}
