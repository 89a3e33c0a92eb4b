#pragma once
// A bidirectional byte channel: the one thing the machine protocols need from a
// serial line. The real port (TCommChannel), a pseudo-terminal (the fake
// machine's side) and an in-memory pair (tests) all implement it.
//
// Rules every implementation keeps:
//  - BytesArrived is emitted on the thread that owns the channel, from the
//    event loop, never from inside Send: a protocol that sends in reaction to
//    received bytes is never re-entered.
//  - After Close returns no further BytesArrived is emitted.
//  - A line that goes away on its own (the device hung the line up, a read
//    failed) is closed by the channel, which then emits LeitungGetrennt once,
//    from the event loop.
#include <QByteArray>
#include <QObject>

#include <memory>
#include <utility>

namespace orvo {

class IByteChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~IByteChannel() override = default;

    virtual bool IsOpen() const = 0;
    // Hands the bytes to the line. Returns the number of bytes taken (all of
    // them), or -1 when the channel is closed or the line did not take them in
    // time.
    virtual qint64 Send(const QByteArray &bytes) = 0;
    // Bytes handed over but not yet on the wire (0 when unknown or none).
    virtual qint64 PendingOutput() const = 0;
    virtual void Close() = 0;

signals:
    void BytesArrived(const QByteArray &bytes);
    void Closed();
    // The line went away by itself (see above); the channel is closed.
    void LeitungGetrennt();
};

// One end of an in-memory line. Bytes sent on one end arrive at the other end
// as one BytesArrived per Send, delivered through the event loop in order.
class TMemoryChannel final : public IByteChannel {
    Q_OBJECT
public:
    explicit TMemoryChannel(QObject *parent = nullptr);
    ~TMemoryChannel() override;

    bool IsOpen() const override { return m_open; }
    qint64 Send(const QByteArray &bytes) override;
    qint64 PendingOutput() const override { return 0; }
    void Close() override;
    // The line of this end hangs up as a serial line does when its device
    // goes away: the end is closed and LeitungGetrennt follows through the
    // loop (tests).
    void Auflegen();

    // Everything this end has sent so far (for checks in tests).
    const QByteArray &SentBytes() const { return m_sent; }

    // Connects two ends into one line.
    static std::pair<std::unique_ptr<TMemoryChannel>, std::unique_ptr<TMemoryChannel>> CreatePair();

private:
    void deliver(const QByteArray &bytes);

    TMemoryChannel *m_peer = nullptr;
    bool m_open = true;
    quint64 m_generation = 0;
    QByteArray m_sent;
};

} // namespace orvo
