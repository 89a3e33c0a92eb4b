#pragma once
// Time source of the machine protocols. Protocol state machines never read the
// system clock directly: they ask an IClock, so that tests can drive time by
// hand and a time-out needs no real waiting.
#include <QElapsedTimer>
#include <QtGlobal>

namespace orvo {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary fixed start; never goes backwards.
    virtual qint64 NowMs() const = 0;
};

// The monotonic clock of the system.
class TSteadyClock final : public IClock {
public:
    TSteadyClock() { m_timer.start(); }
    qint64 NowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

// A clock that moves only when told to (tests).
class TManualClock final : public IClock {
public:
    explicit TManualClock(qint64 start = 0) : m_now(start) {}
    qint64 NowMs() const override { return m_now; }
    void Advance(qint64 ms) { m_now += ms; }
    void Set(qint64 ms) { m_now = ms; }

private:
    qint64 m_now;
};

} // namespace orvo
