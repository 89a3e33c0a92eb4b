/*
 * Adapts a TComm port to the byte-channel interface. Each OnRxChar triggers an immediate read,
 * passed on as BytesArrived, and OnLeitungGetrennt is forwarded as LeitungGetrennt. Send and Close
 * turn a closed port or an ECommError into -1 or into nothing.
 */
#include "shared/serial/commchannel.h"

namespace orvo {

TCommChannel::TCommChannel(TComm &comm, QObject *parent) : IByteChannel(parent), m_comm(comm)
{
    connect(&m_comm, &TComm::OnRxChar, this, &TCommChannel::Empfangen);
    connect(&m_comm, &TComm::OnLeitungGetrennt, this, &IByteChannel::LeitungGetrennt);
}

qint64 TCommChannel::Send(const QByteArray &bytes)
{
    if (!m_comm.Connected())
        return -1;
    try {
        return m_comm.Write(bytes);
    } catch (const ECommError &) {
        return -1;
    }
}

qint64 TCommChannel::PendingOutput() const
{
    // OutQueCount gives -1 on a closed port; that is reported here as nothing pending.
    return std::max(0, m_comm.OutQueCount());
}

void TCommChannel::Close()
{
    if (!m_comm.Connected())
        return;
    m_comm.Close();
    emit Closed();
}

void TCommChannel::Empfangen(int count)
{
    QByteArray bytes;
    try {
        if (m_comm.Read(bytes, count) > 0)
            emit BytesArrived(bytes);
    } catch (const ECommError &) {
        // the line failed: the port closes itself and says so (LeitungGetrennt)
    }
}

} // namespace orvo
