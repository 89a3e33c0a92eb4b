#pragma once
// TComm: one serial port, opened exclusively. Reads and writes of a port never
// interleave; port events (bytes received, output queue empty, line errors) are
// raised on the main thread from the event loop, never from inside Read or
// Write. After Close returns, no event of the closed port is raised any more.
//
// What a Linux line offers: OnRxChar, OnRxFlag, OnTxEmpty and OnError are
// raised; the modem-status events (OnBreak, OnCts, OnDsr, OnRing, OnRlsd) are
// not reported by the serial driver and never come. Of the options only
// coParityCheck has a termios counterpart; fcDTR (DSR/DTR handshake) runs the
// line without handshake. Read returns at once with what is waiting, so
// ReadTimeout never elapses; Write waits up to WriteTimeout for its bytes to
// reach the driver.
//
// A line that goes away (a USB adapter pulled, the other end of a
// pseudo-terminal closed: the system hangs the line up, reads end at end of
// file and poll reports POLLHUP) or that fails to read is not left open: the
// port would report the same condition again and again and keep a core busy.
// The component closes it itself, from the event loop, and then raises
// OnLeitungGetrennt once (after the error event of that failure).
#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QSerialPort;

namespace orvo {

// A failure of the serial component: the message ends with " (Error: n) ",
// n being the system error code or -1.
class ECommError : public std::runtime_error {
public:
    ECommError(const QString &message, int errorCode);
    int ErrorCode() const { return m_code; }
    // The full German/English text as shown to the user.
    QString Message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

enum TBaudrate { br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400,
                 br56000, br57600, br115200, br128000, br256000 };
enum TParity { paNone, paOdd, paEven, paMark, paSpace };
enum TStopbits { sb10, sb15, sb20 };
enum TDatabits { da4, da5, da6, da7, da8 };
enum TCommEventType : unsigned {
    evBreak = 0x40, evCts = 0x08, evDsr = 0x10, evError = 0x80, evRing = 0x100,
    evRlsd = 0x20, evRxChar = 0x01, evRxFlag = 0x02, evTxEmpty = 0x04
};
using TCommEvents = unsigned;   // set of TCommEventType bits
constexpr TCommEvents kAlleCommEvents = evBreak | evCts | evDsr | evError | evRing | evRlsd | evRxChar
                                        | evRxFlag | evTxEmpty;
enum TCommOption : unsigned {
    coParityCheck = 0x2, coDsrSensitivity = 0x40, coIgnoreXOff = 0x80, coErrorChar = 0x400, coNullStrip = 0x800
};
using TCommOptions = unsigned;  // set of TCommOption bits
enum TFlowControl { fcNone, fcCTS, fcDTR, fcSoftware, fcDefault };

// Error bits passed to OnError.
enum TCommErrorBits : unsigned { ceRxOver = 0x1, ceOverrun = 0x2, ceRxParity = 0x4, ceFrame = 0x8,
                                 ceBreak = 0x10, ceTxFull = 0x100, ceIoError = 0x400 };

// Extended functions of EscapeComm.
enum TEscapeFunction { efSetXoff = 1, efSetXon = 2, efSetRts = 3, efClrRts = 4, efSetDtr = 5, efClrDtr = 6,
                       efResetDev = 7, efSetBreak = 8, efClrBreak = 9 };

struct TCommEventChars {
    char XonChar = 17;
    char XoffChar = 19;
    char ErrorChar = 0;
    char EofChar = 0;
    char EvtChar = 0;
    bool operator==(const TCommEventChars &) const = default;
};

int BaudrateWert(TBaudrate rate);

class TComm : public QObject {
    Q_OBJECT
public:
    explicit TComm(QObject *parent = nullptr);
    ~TComm() override;

    // --- operations ---
    void Open();
    void Close();
    bool Connected() const;
    // Sends all bytes; the count written, or -1 when they did not leave within
    // WriteTimeout.
    int Write(const QByteArray &text);
    // Reads what is waiting, at most count bytes, into text (which then holds
    // exactly the bytes read); the count read (0 when nothing waits).
    int Read(QByteArray &text, int count);
    // Bytes still waiting to go out (our buffer and the driver's queue); -1 closed.
    int OutQueCount() const;
    // Waits until the output queue is empty (on the wire) or timeoutMs passed;
    // true when empty.
    bool Drain(int timeoutMs);
    void SetRTS(bool on);
    void SetDTR(bool on);
    void EscapeComm(int function);

    // The device path that DeviceName stands for (see PortPfad).
    QString DevicePath() const;
    // Where old port numbers are looked up; default: setup.ini.
    void SetPortMapping(std::function<QString(int)> mapping);

    // --- properties ---
    QString DeviceName() const { return m_deviceName; }
    void SetDeviceName(const QString &name);
    int ReadTimeout() const { return m_readTimeout; }
    void SetReadTimeout(int ms) { m_readTimeout = ms; }
    int WriteTimeout() const { return m_writeTimeout; }
    void SetWriteTimeout(int ms) { m_writeTimeout = ms; }
    int ReadBufSize() const { return m_readBufSize; }
    void SetReadBufSize(int size);
    int WriteBufSize() const { return m_writeBufSize; }
    void SetWriteBufSize(int size);
    TCommEvents MonitorEvents() const { return m_monitorEvents; }
    void SetMonitorEvents(TCommEvents events);
    TBaudrate BaudRate() const { return m_baudRate; }
    void SetBaudRate(TBaudrate rate);
    TParity Parity() const { return m_parity; }
    void SetParity(TParity parity);
    TStopbits Stopbits() const { return m_stopbits; }
    void SetStopbits(TStopbits stopbits);
    TDatabits Databits() const { return m_databits; }
    void SetDatabits(TDatabits databits);
    TCommEventChars EventChars() const { return m_eventChars; }
    void SetEventChars(const TCommEventChars &chars);
    TCommOptions Options() const { return m_options; }
    void SetOptions(TCommOptions options);
    TFlowControl FlowControl() const { return m_flowControl; }
    void SetFlowControl(TFlowControl flow);

    // Raises "Port already assigned (open)" when the port is open.
    void CheckClosed() const;
    [[noreturn]] static void RaiseCommError(const QString &message, int code);

signals:
    void OnBreak();
    void OnCts();
    void OnDsr();
    void OnError(unsigned errorBits);
    void OnRing();
    void OnRlsd();
    void OnRxChar(int count);
    void OnRxFlag();
    void OnTxEmpty();
    // The line went away or failed to read: the port has been closed (see
    // above). Not one of the monitored events; always raised.
    void OnLeitungGetrennt();

protected:
    // Opens the device; virtual so that a test port can stand in.
    virtual void CreateHandle();

private:
    void UpdateDataControlBlock();
    void ApplyModemLines();
    void NoteEvent(unsigned event);
    void DispatchCommEvent(quint64 generation);
    void PortError(int error);
    void LeitungPruefen(quint64 generation);

    std::unique_ptr<QSerialPort> m_port;
    mutable QMutex m_lock;
    std::function<QString(int)> m_mapping;
    quint64 m_generation = 0;   // increases at every Close: queued events of an old opening die
    unsigned m_pendingEvents = 0;
    unsigned m_pendingErrors = 0;
    bool m_dispatchQueued = false;
    bool m_leitungPruefen = false;   // a check of the line is queued for this opening
    bool m_isPty = false;

    QString m_deviceName = QStringLiteral("Com2");
    int m_readTimeout = 1000;
    int m_writeTimeout = 1000;
    int m_readBufSize = 4096;
    int m_writeBufSize = 2048;
    TCommEvents m_monitorEvents = kAlleCommEvents;
    TBaudrate m_baudRate = br9600;
    TParity m_parity = paNone;
    TStopbits m_stopbits = sb10;
    TDatabits m_databits = da8;
    TCommEventChars m_eventChars;
    TCommOptions m_options = 0;
    TFlowControl m_flowControl = fcDefault;
};

} // namespace orvo
