/*
 * Provides an in-memory pair of channel ends for tests. CreatePair links the two ends through raw
 * peer pointers, which the destructor unlinks. Send records the bytes and queues their delivery to
 * the peer through the event loop. Close and Auflegen raise a generation counter, so deliveries
 * queued earlier are dropped.
 */
#include "shared/serial/bytechannel.h"

#include <QMetaObject>
#include <QPointer>

namespace orvo {

TMemoryChannel::TMemoryChannel(QObject *parent) : IByteChannel(parent) {}

TMemoryChannel::~TMemoryChannel()
{
    if (m_peer)
        m_peer->m_peer = nullptr;
}

std::pair<std::unique_ptr<TMemoryChannel>, std::unique_ptr<TMemoryChannel>> TMemoryChannel::CreatePair()
{
    auto a = std::make_unique<TMemoryChannel>();
    auto b = std::make_unique<TMemoryChannel>();
    a->m_peer = b.get();
    b->m_peer = a.get();
    return {std::move(a), std::move(b)};
}

qint64 TMemoryChannel::Send(const QByteArray &bytes)
{
    if (!m_open)
        return -1;
    m_sent += bytes;
    if (m_peer && !bytes.isEmpty()) {
        // The QPointer covers a peer that is destroyed before the queued call runs; the generation
        // taken now must still match when the call runs.
        QPointer<TMemoryChannel> peer(m_peer);
        const quint64 generation = m_peer->m_generation;
        QMetaObject::invokeMethod(
            m_peer,
            [peer, generation, bytes] {
                if (peer && peer->m_open && peer->m_generation == generation)
                    peer->deliver(bytes);
            },
            Qt::QueuedConnection);
    }
    // Reports every byte as taken, even when no peer is linked.
    return bytes.size();
}

void TMemoryChannel::deliver(const QByteArray &bytes)
{
    emit BytesArrived(bytes);
}

void TMemoryChannel::Auflegen()
{
    if (!m_open)
        return;
    m_open = false;
    ++m_generation;
    QPointer<TMemoryChannel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                emit self->LeitungGetrennt();
        },
        Qt::QueuedConnection);
}

void TMemoryChannel::Close()
{
    if (!m_open)
        return;
    m_open = false;
    ++m_generation;   // drops deliveries already queued for this end
    emit Closed();
}

} // namespace orvo
