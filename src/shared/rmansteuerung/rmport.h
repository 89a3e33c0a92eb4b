#pragma once
// The serial port of the machine driver: opened by port setting and speed,
// closed between runs, with a byte channel for the protocol. TCommPort is the
// real serial port; tests put a port over an in-memory line in its place.
#include "shared/serial/bytechannel.h"
#include "shared/serial/comm.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orvo {

class IRMPort {
public:
    virtual ~IRMPort() = default;
    // Opens the port named by a port setting (an old number "2", "COM2" or a
    // device path) at a speed; raises ECommError when that fails.
    virtual void Oeffnen(const QString &schnittstelle, TBaudrate baud) = 0;
    virtual void Schliessen() = 0;
    virtual bool Offen() const = 0;
    // The line; its BytesArrived carry what the machine sends while open.
    virtual IByteChannel &Kanal() = 0;
    virtual void SetRTS(bool an) = 0;
    // Waits until the output has left or ms passed (bounded, no event loop).
    virtual bool AusgabeAbwarten(int ms) = 0;
    // The ports that can be opened now (for the message of a failed open).
    virtual QStringList VerfuegbarePorts() const = 0;
};

// The real port: the serial component Comm1 with 8 data bits, no parity, one
// stop bit, no flow control.
class TCommPort final : public IRMPort {
public:
    TCommPort();
    ~TCommPort() override;

    void Oeffnen(const QString &schnittstelle, TBaudrate baud) override;
    void Schliessen() override;
    bool Offen() const override { return m_comm.Connected(); }
    IByteChannel &Kanal() override { return *m_kanal; }
    void SetRTS(bool an) override { m_comm.SetRTS(an); }
    bool AusgabeAbwarten(int ms) override { return m_comm.Drain(ms); }
    QStringList VerfuegbarePorts() const override;

    TComm &Comm1() { return m_comm; }

    // DeviceName of a port setting: "COM" + n for a number, else the setting.
    static QString Geraetename(const QString &schnittstelle);

private:
    TComm m_comm;
    std::unique_ptr<IByteChannel> m_kanal;
};

} // namespace orvo
