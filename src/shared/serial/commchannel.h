#pragma once
// The byte channel over a real serial port: received bytes are read as soon
// as the port announces them and passed on as BytesArrived.
#include "shared/serial/bytechannel.h"
#include "shared/serial/comm.h"

namespace orvo {

class TCommChannel final : public IByteChannel {
    Q_OBJECT
public:
    // The port stays the caller's; it may be open already or opened later.
    explicit TCommChannel(TComm &comm, QObject *parent = nullptr);

    bool IsOpen() const override { return m_comm.Connected(); }
    // Writes all bytes (-1 on a closed port, a write error or a time-out).
    qint64 Send(const QByteArray &bytes) override;
    qint64 PendingOutput() const override;
    void Close() override;

    TComm &Comm() { return m_comm; }

private:
    void Empfangen(int count);

    TComm &m_comm;
};

} // namespace orvo
