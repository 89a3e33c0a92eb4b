#pragma once
// TFakeMachine plays the machine's side of a line from a script over any
// byte channel. It is driven by the bytes that arrive and by Poll, which
// looks at the injected clock: with a manual clock a test decides when time
// passes; with the steady clock SetAutoPoll lets a timer call Poll.
#include "fake-machine/fakescript.h"
#include "shared/serial/bytechannel.h"
#include "shared/serial/clock.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace orvo::fake {

class TFakeMachine : public QObject {
    Q_OBJECT
public:
    TFakeMachine(IByteChannel &channel, IClock &clock, QObject *parent = nullptr);

    // Parses and takes a script; false and a message on a fault.
    bool LoadScript(const QString &text, QString *error = nullptr);
    void SetScript(Script script);

    // Begins at the first step (again, when already played).
    void Start();
    // Carries out every step that is due now.
    void Poll();
    // Calls Poll every intervalMs from a timer (programs and real-time tests).
    void SetAutoPoll(bool on, int intervalMs = 5);

    bool Running() const { return m_running; }
    bool Done() const { return m_done; }
    bool Failed() const { return !m_error.isEmpty(); }
    QString Error() const { return m_error; }
    // Everything received since Start.
    QByteArray Received() const { return m_received; }
    // What happened, one line per event ("<- ..." received, "-> ..." sent).
    QStringList Protokoll() const { return m_protokoll; }

signals:
    // The script came to its end (ok) or failed (a time-out, a closed line).
    void Finished(bool ok);
    void Log(const QString &line);

private:
    void BytesArrived(const QByteArray &bytes);
    void EnterStep();
    void Fail(const QString &why);
    void Finish();
    bool Send(const QByteArray &bytes);
    void Note(const QString &line);

    IByteChannel &m_channel;
    IClock &m_clock;
    Script m_script;
    QTimer m_timer;
    size_t m_step = 0;
    qint64 m_stepStart = 0;
    int m_splitOffset = 0;
    qint64 m_nextChunkAt = 0;
    QByteArray m_buffer;       // received and not yet matched
    QByteArray m_received;
    QStringList m_protokoll;
    QString m_error;
    bool m_running = false;
    bool m_done = false;
    bool m_inPoll = false;
};

} // namespace orvo::fake
