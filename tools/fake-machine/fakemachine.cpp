/*
 * Plays a parsed script step by step against a byte channel, driven only by arriving bytes and by
 * Poll. Arriving bytes go into a match buffer. Poll advances through the steps for as long as each
 * one is complete at the clock's current time, and EnterStep stamps each step's start. Every event
 * goes through Note into the protocol list and the Log signal, and a run ends with Finished, from
 * Finish on success or from Fail.
 */
#include "fake-machine/fakemachine.h"

namespace orvo::fake {

TFakeMachine::TFakeMachine(IByteChannel &channel, IClock &clock, QObject *parent)
    : QObject(parent), m_channel(channel), m_clock(clock)
{
    connect(&m_channel, &IByteChannel::BytesArrived, this, &TFakeMachine::BytesArrived);
    connect(&m_timer, &QTimer::timeout, this, &TFakeMachine::Poll);
}

bool TFakeMachine::LoadScript(const QString &text, QString *error)
{
    QString why;
    // On a parse fault the machine keeps its current script and state.
    std::optional<Script> script = ParseScript(text, why);
    if (!script) {
        if (error)
            *error = why;
        return false;
    }
    SetScript(std::move(*script));
    return true;
}

void TFakeMachine::SetScript(Script script)
{
    m_script = std::move(script);
    // Replacing the script stops a running play without emitting Finished; Start must be called to
    // play the new one.
    m_running = false;
    m_done = false;
}

void TFakeMachine::Start()
{
    m_step = 0;
    m_buffer.clear();
    m_received.clear();
    m_protokoll.clear();
    m_error.clear();
    m_done = false;
    m_running = true;
    // Polling at once sends any leading send steps at Start, without waiting for bytes or the
    // timer.
    EnterStep();
    Poll();
}

void TFakeMachine::SetAutoPoll(bool on, int intervalMs)
{
    if (on)
        m_timer.start(intervalMs);
    else
        m_timer.stop();
}

void TFakeMachine::BytesArrived(const QByteArray &bytes)
{
    // Every byte is kept for Received and the log. Only bytes that arrive while running go into
    // the match buffer, so bytes from before Start or after the end never satisfy an expect.
    m_received += bytes;
    Note(QStringLiteral("<- ") + Lesbar(bytes));
    if (!m_running)
        return;
    m_buffer += bytes;
    Poll();
}

void TFakeMachine::EnterStep()
{
    m_stepStart = m_clock.NowMs();
    m_splitOffset = 0;
    m_nextChunkAt = m_stepStart;
}

void TFakeMachine::Note(const QString &line)
{
    m_protokoll << line;
    emit Log(line);
}

bool TFakeMachine::Send(const QByteArray &bytes)
{
    Note(QStringLiteral("-> ") + Lesbar(bytes));
    if (m_channel.Send(bytes) != bytes.size()) {
        Fail(QStringLiteral("Senden fehlgeschlagen (Leitung geschlossen?)"));
        return false;
    }
    return true;
}

void TFakeMachine::Fail(const QString &why)
{
    const Step *step = m_step < m_script.steps.size() ? &m_script.steps[m_step] : nullptr;
    m_error = step ? QStringLiteral("Zeile %1 (%2): %3").arg(step->line).arg(step->text, why) : why;
    m_running = false;
    Note(QStringLiteral("!! ") + m_error);
    emit Finished(false);
}

void TFakeMachine::Finish()
{
    m_running = false;
    m_done = true;
    Note(QStringLiteral("== Ende des Skripts"));
    emit Finished(true);
}

void TFakeMachine::Poll()
{
    // Sending may deliver bytes at once on some channels; one pass at a time.
    if (m_inPoll || !m_running)
        return;
    m_inPoll = true;
    while (m_running) {
        if (m_step >= m_script.steps.size()) {
            Finish();
            break;
        }
        const Step &step = m_script.steps[m_step];
        const qint64 now = m_clock.NowMs();
        bool next = false;
        switch (step.kind) {
        case StepKind::Expect: {
            // The expected bytes may sit anywhere in the buffer. What comes before them is logged
            // and dropped, and the match itself is removed, so the next expect sees only later
            // bytes.
            const qsizetype at = m_buffer.indexOf(step.bytes);
            if (at >= 0) {
                if (at > 0)
                    Note(QStringLiteral("   übergangen: ") + Lesbar(m_buffer.left(at)));
                m_buffer.remove(0, at + step.bytes.size());
                next = true;
            } else if (now - m_stepStart >= step.ms) {
                Fail(QStringLiteral("nach %1 ms nicht empfangen: %2").arg(step.ms).arg(Lesbar(step.bytes)));
            }
            break;
        }
        case StepKind::Send:
            next = Send(step.bytes);
            break;
        case StepKind::Split:
            while (m_running && m_splitOffset < step.bytes.size() && now >= m_nextChunkAt) {
                if (!Send(step.bytes.mid(m_splitOffset, step.chunk)))
                    break;
                m_splitOffset += step.chunk;
                // The next piece falls due gapMs after this poll, not after the planned time, so
                // late polls push the rest back. For example, 10 bytes in pieces of 4 with gap 50
                // go out at 0, 50 and 100 ms only if Poll runs exactly at those times.
                m_nextChunkAt = now + step.gapMs;
                if (step.gapMs > 0)
                    break;   // the next piece when the pause has passed
            }
            next = m_running && m_splitOffset >= step.bytes.size();
            break;
        case StepKind::Wait:
            next = now - m_stepStart >= step.ms;
            break;
        case StepKind::Discard:
            if (!m_buffer.isEmpty())
                Note(QStringLiteral("   verworfen: ") + Lesbar(m_buffer));
            m_buffer.clear();
            next = true;
            break;
        case StepKind::End:
            m_step = m_script.steps.size();
            Finish();
            break;
        }
        if (!next)
            break;
        // The next step's clock starts when the previous step completes, so several steps that are
        // already due can run within one Poll.
        ++m_step;
        EnterStep();
    }
    m_inPoll = false;
}

} // namespace orvo::fake
