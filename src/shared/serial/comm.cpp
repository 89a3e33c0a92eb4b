#include "shared/serial/comm.h"

#include "shared/serial/portnames.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QSerialPort>

#include <cerrno>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace orvo {

namespace {

const char *const kPortOffen = "Port already assigned (open)";
const char *const kZugriff = "Zugriff auf die Serielle Schnittstelle fehlgeschlagen";
const char *const kKeinGeraet = "Invalid device handle, access denied";
const char *const kDcb = "Error updating DataControlBlock";
const char *const kWriteError = "Write error";
const char *const kReadError = "Read error";
const char *const kNichtOffen = "Port not open, unable to complete operation";
const char *const kEscapeFehler = "EscapeCommFunction failure";

QString Format(const QString &message, int code, const QString &detail)
{
    QString text = message + QStringLiteral(" (Error: %1) ").arg(code);
    if (!detail.isEmpty())
        text += QLatin1Char('\n') + detail;
    return text;
}

[[noreturn]] void Raise(const QString &message, int code, const QString &detail = {})
{
    throw ECommError(Format(message, code, detail), code);
}

// Pseudo-terminals (Unix 98 ptys have the majors 136 to 143) know no modem
// lines; calls for DTR and RTS that fail on them are not errors.
bool IstPseudoTerminal(const struct stat &st, const QString &path)
{
    const unsigned maj = major(st.st_rdev);
    return path.startsWith(QLatin1String("/dev/pts/")) || (maj >= 136 && maj <= 143);
}

} // namespace

ECommError::ECommError(const QString &message, int errorCode)
    : std::runtime_error(message.toStdString()), m_code(errorCode), m_message(message)
{
}

int BaudrateWert(TBaudrate rate)
{
    static const int werte[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400,
                                56000, 57600, 115200, 128000, 256000};
    const int i = static_cast<int>(rate);
    return (i >= 0 && i < int(std::size(werte))) ? werte[i] : 9600;
}

TComm::TComm(QObject *parent) : QObject(parent), m_mapping(&SetupIniPortZuordnung) {}

TComm::~TComm()
{
    Close();
}

void TComm::RaiseCommError(const QString &message, int code)
{
    Raise(message, code);
}

void TComm::CheckClosed() const
{
    if (Connected())
        Raise(QString::fromLatin1(kPortOffen), -1);
}

bool TComm::Connected() const
{
    return m_port && m_port->isOpen();
}

QString TComm::DevicePath() const
{
    return PortPfad(m_deviceName, m_mapping);
}

void TComm::SetPortMapping(std::function<QString(int)> mapping)
{
    m_mapping = std::move(mapping);
}

void TComm::SetDeviceName(const QString &name)
{
    if (name == m_deviceName)
        return;
    CheckClosed();
    m_deviceName = name;
}

void TComm::SetReadBufSize(int size)
{
    if (size == m_readBufSize)
        return;
    CheckClosed();
    m_readBufSize = size;
}

void TComm::SetWriteBufSize(int size)
{
    if (size == m_writeBufSize)
        return;
    CheckClosed();
    m_writeBufSize = size;
}

void TComm::SetMonitorEvents(TCommEvents events)
{
    if (events == m_monitorEvents)
        return;
    CheckClosed();
    m_monitorEvents = events;
}

void TComm::SetBaudRate(TBaudrate rate)
{
    m_baudRate = rate;
    UpdateDataControlBlock();
}

void TComm::SetParity(TParity parity)
{
    m_parity = parity;
    UpdateDataControlBlock();
}

void TComm::SetStopbits(TStopbits stopbits)
{
    m_stopbits = stopbits;
    UpdateDataControlBlock();
}

void TComm::SetDatabits(TDatabits databits)
{
    m_databits = databits;
    UpdateDataControlBlock();
}

void TComm::SetEventChars(const TCommEventChars &chars)
{
    m_eventChars = chars;
    UpdateDataControlBlock();
}

void TComm::SetOptions(TCommOptions options)
{
    m_options = options;
    UpdateDataControlBlock();
}

void TComm::SetFlowControl(TFlowControl flow)
{
    m_flowControl = flow;
    UpdateDataControlBlock();
}

void TComm::CreateHandle()
{
    const QString path = DevicePath();
    if (path.isEmpty())
        Raise(QString::fromLatin1(kZugriff), ENOENT, PortFehlerText(TPortFehler::NichtGefunden, m_deviceName));
    const QByteArray native = path.toLocal8Bit();
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int err = errno;
        Raise(QString::fromLatin1(kZugriff), err,
              PortFehlerText(err == EACCES ? TPortFehler::KeineBerechtigung : TPortFehler::NichtGefunden, path));
    }
    if (!S_ISCHR(st.st_mode))
        Raise(QString::fromLatin1(kKeinGeraet), -1, PortFehlerText(TPortFehler::KeinGeraet, path));
    // Ask the system first: a missing group membership is the usual reason
    // and the user must learn what to do about it.
    if (::access(native.constData(), R_OK | W_OK) != 0 && errno == EACCES)
        Raise(QString::fromLatin1(kZugriff), EACCES, PortFehlerText(TPortFehler::KeineBerechtigung, path));

    auto port = std::make_unique<QSerialPort>(this);   // a child: freed with the component at the latest
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite)) {
        switch (port->error()) {
        case QSerialPort::PermissionError:
            Raise(QString::fromLatin1(kZugriff), EBUSY, PortFehlerText(TPortFehler::Belegt, path));
        case QSerialPort::DeviceNotFoundError:
            Raise(QString::fromLatin1(kZugriff), ENOENT, PortFehlerText(TPortFehler::NichtGefunden, path));
        default:
            Raise(QString::fromLatin1(kZugriff), EIO,
                  PortFehlerText(TPortFehler::Sonstiges, path) + QLatin1Char(' ') + port->errorString());
        }
    }
    m_isPty = IstPseudoTerminal(st, path);
    m_port = std::move(port);
}

void TComm::Open()
{
    CheckClosed();
    CreateHandle();
    QSerialPort *port = m_port.get();
    // Everything the port reports is collected and raised later from the
    // event loop, so that no handler runs inside Read, Write or Close.
    connect(port, &QSerialPort::readyRead, this, [this] {
        NoteEvent(evRxChar);
        if ((m_monitorEvents & evRxFlag) && m_port
            && m_port->peek(m_port->bytesAvailable()).contains(m_eventChars.EvtChar))
            NoteEvent(evRxFlag);
    });
    connect(port, &QSerialPort::bytesWritten, this, [this] {
        if (m_port && m_port->bytesToWrite() == 0)
            NoteEvent(evTxEmpty);
    });
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError)
            return;
        PortError(int(e));
    });
    // The whole input is kept: the driver reads what OnRxChar announces.
    port->setReadBufferSize(0);
    try {
        UpdateDataControlBlock();
    } catch (...) {
        Close();
        throw;
    }
    ApplyModemLines();
}

void TComm::PortError(int error)
{
    m_pendingErrors |= ceIoError;
    NoteEvent(evError);
    // A read that fails (a hung-up line reads as end of file, which the port
    // counts as a read error) or a device that disappeared: the port's read
    // notifier would fire again at once, for ever. The line is closed from
    // the loop, after the error event; a write error is the writer's to
    // handle (Write raises it).
    if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && !m_leitungPruefen) {
        m_leitungPruefen = true;
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(this, [this, generation] { LeitungPruefen(generation); }, Qt::QueuedConnection);
    }
}

void TComm::LeitungPruefen(quint64 generation)
{
    if (generation != m_generation || !Connected())
        return;
    // What was received before the line went stays readable for a handler
    // of OnRxChar queued before this check; after it the port is gone.
    Close();
    emit OnLeitungGetrennt();
}

void TComm::UpdateDataControlBlock()
{
    if (!Connected())
        return;
    QSerialPort &p = *m_port;
    bool ok = p.setBaudRate(BaudrateWert(m_baudRate));
    switch (m_databits) {
    case da4: ok = false; break;   // no UART of this system sends 4 data bits
    case da5: ok = p.setDataBits(QSerialPort::Data5) && ok; break;
    case da6: ok = p.setDataBits(QSerialPort::Data6) && ok; break;
    case da7: ok = p.setDataBits(QSerialPort::Data7) && ok; break;
    case da8: ok = p.setDataBits(QSerialPort::Data8) && ok; break;
    }
    static const QSerialPort::Parity paritaeten[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                      QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                      QSerialPort::SpaceParity};
    ok = p.setParity(paritaeten[m_parity]) && ok;
    static const QSerialPort::StopBits stopbits[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                      QSerialPort::TwoStop};
    ok = p.setStopBits(stopbits[m_stopbits]) && ok;
    switch (m_flowControl) {
    case fcNone:
    case fcDTR:   // DSR/DTR handshake does not exist in termios; the line is used without handshake
        ok = p.setFlowControl(QSerialPort::NoFlowControl) && ok;
        break;
    case fcCTS:
        ok = p.setFlowControl(QSerialPort::HardwareControl) && ok;
        break;
    case fcSoftware:
        ok = p.setFlowControl(QSerialPort::SoftwareControl) && ok;
        break;
    case fcDefault:
        break;
    }
    // Event characters and options that termios knows.
    const int fd = int(p.handle());
    struct termios tio {};
    if (fd >= 0 && ::tcgetattr(fd, &tio) == 0) {
        tio.c_cc[VSTART] = static_cast<cc_t>(m_eventChars.XonChar);
        tio.c_cc[VSTOP] = static_cast<cc_t>(m_eventChars.XoffChar);
        if (m_options & coParityCheck)
            tio.c_iflag |= INPCK;
        else
            tio.c_iflag &= ~tcflag_t(INPCK);
        if (::tcsetattr(fd, TCSANOW, &tio) != 0)
            ok = false;
    }
    if (!ok) {
        p.clearError();
        Raise(QString::fromLatin1(kDcb), -1);
    }
}

void TComm::ApplyModemLines()
{
    // Without handshake both lines are off, as the control block promises;
    // the other modes keep them raised (Linux raises both on open).
    const bool on = m_flowControl != fcNone;
    m_port->setDataTerminalReady(on);
    if (m_flowControl != fcCTS)
        m_port->setRequestToSend(on);
    m_port->clearError();   // ptys know no modem lines
}

void TComm::Close()
{
    // Events collected for this opening die with it.
    ++m_generation;
    m_pendingEvents = 0;
    m_pendingErrors = 0;
    m_dispatchQueued = false;
    m_leitungPruefen = false;
    if (!m_port)
        return;
    QMutexLocker locker(&m_lock);
    QSerialPort *port = m_port.release();
    port->disconnect(this);
    if (port->isOpen()) {
        port->clear(QSerialPort::AllDirections);
        port->close();
    }
    port->deleteLater();
}

void TComm::NoteEvent(unsigned event)
{
    if (!(m_monitorEvents & event))
        return;
    m_pendingEvents |= event;
    if (m_dispatchQueued)
        return;
    m_dispatchQueued = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(this, [this, generation] { DispatchCommEvent(generation); }, Qt::QueuedConnection);
}

void TComm::DispatchCommEvent(quint64 generation)
{
    if (generation != m_generation)
        return;
    const unsigned mask = m_pendingEvents;
    const unsigned errors = m_pendingErrors;
    m_pendingEvents = 0;
    m_pendingErrors = 0;
    m_dispatchQueued = false;
    // A handler may close the port; nothing more is raised for it then.
    auto alive = [&] { return generation == m_generation && Connected(); };
    if ((mask & evBreak) && alive()) emit OnBreak();
    if ((mask & evCts) && alive()) emit OnCts();
    if ((mask & evDsr) && alive()) emit OnDsr();
    if ((mask & evError) && alive()) emit OnError(errors);
    if ((mask & evRing) && alive()) emit OnRing();
    if ((mask & evRlsd) && alive()) emit OnRlsd();
    if ((mask & evRxChar) && alive()) {
        const qint64 n = m_port->bytesAvailable();
        if (n > 0)
            emit OnRxChar(int(n));
    }
    if ((mask & evRxFlag) && alive()) emit OnRxFlag();
    if ((mask & evTxEmpty) && alive()) emit OnTxEmpty();
}

int TComm::Write(const QByteArray &text)
{
    if (!Connected())
        Raise(QString::fromLatin1(kWriteError), -1);
    QMutexLocker locker(&m_lock);
    QSerialPort &p = *m_port;
    if (p.write(text) != text.size()) {
        const int code = int(p.error());
        p.clearError();
        Raise(QString::fromLatin1(kWriteError), code);
    }
    QElapsedTimer timer;
    timer.start();
    while (p.bytesToWrite() > 0) {
        const qint64 left = m_writeTimeout - timer.elapsed();
        if (left <= 0)
            return -1;
        if (!p.waitForBytesWritten(int(left))) {
            const QSerialPort::SerialPortError e = p.error();
            p.clearError();
            if (e == QSerialPort::TimeoutError || e == QSerialPort::NoError)
                continue;   // the loop decides on the time left
            Raise(QString::fromLatin1(kWriteError), int(e));
        }
    }
    return int(text.size());
}

int TComm::Read(QByteArray &text, int count)
{
    text.clear();
    if (!Connected())
        Raise(QString::fromLatin1(kReadError), -1);
    if (count <= 0)
        return 0;
    QMutexLocker locker(&m_lock);
    QSerialPort &p = *m_port;
    if (p.bytesAvailable() == 0) {
        // Take what the driver holds; returns at once when nothing waits.
        p.waitForReadyRead(0);
        const QSerialPort::SerialPortError e = p.error();
        p.clearError();
        if (e != QSerialPort::NoError && e != QSerialPort::TimeoutError)
            Raise(QString::fromLatin1(kReadError), int(e));
    }
    text = p.read(count);
    return int(text.size());
}

int TComm::OutQueCount() const
{
    if (!Connected())
        return -1;
    qint64 n = m_port->bytesToWrite();
    int queued = 0;
    const int fd = int(m_port->handle());
    if (fd >= 0 && ::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0)
        n += queued;
    return int(n);
}

bool TComm::Drain(int timeoutMs)
{
    if (!Connected())
        return false;
    QElapsedTimer timer;
    timer.start();
    QSerialPort &p = *m_port;
    while (p.bytesToWrite() > 0) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        p.waitForBytesWritten(int(left));
        p.clearError();
    }
    // The driver's queue: tcdrain with a deadline.
    while (OutQueCount() > 0) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        ::usleep(1000);
    }
    return true;
}

void TComm::SetRTS(bool on)
{
    EscapeComm(on ? efSetRts : efClrRts);
}

void TComm::SetDTR(bool on)
{
    EscapeComm(on ? efSetDtr : efClrDtr);
}

void TComm::EscapeComm(int function)
{
    if (!Connected())
        Raise(QString::fromLatin1(kNichtOffen), -1);
    QSerialPort &p = *m_port;
    bool ok = true;
    bool modemLine = false;
    switch (function) {
    case efSetRts: ok = p.setRequestToSend(true); modemLine = true; break;
    case efClrRts: ok = p.setRequestToSend(false); modemLine = true; break;
    case efSetDtr: ok = p.setDataTerminalReady(true); modemLine = true; break;
    case efClrDtr: ok = p.setDataTerminalReady(false); modemLine = true; break;
    case efSetBreak: ok = p.setBreakEnabled(true); break;
    case efClrBreak: ok = p.setBreakEnabled(false); break;
    case efSetXoff: ok = ::tcflow(int(p.handle()), TCOOFF) == 0; break;
    case efSetXon: ok = ::tcflow(int(p.handle()), TCOON) == 0; break;
    case efResetDev: ok = true; break;   // printers only; nothing to do on a serial line
    default: ok = false; break;
    }
    p.clearError();
    if (!ok && !(modemLine && m_isPty))
        Raise(QString::fromLatin1(kEscapeFehler), -1);
}

} // namespace orvo
