#pragma once
// The machine's end of a pseudo-terminal: the program under test opens the
// other end (SlavePath) as its serial port.
#include "shared/serial/bytechannel.h"

#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace orvo::fake {

class TPtyChannel final : public IByteChannel {
    Q_OBJECT
public:
    explicit TPtyChannel(QObject *parent = nullptr);
    ~TPtyChannel() override;

    // Creates the pseudo-terminal; false and a message when that fails.
    bool Open(QString *error = nullptr);
    QString SlavePath() const { return m_slavePath; }

    bool IsOpen() const override { return m_master >= 0; }
    qint64 Send(const QByteArray &bytes) override;
    qint64 PendingOutput() const override { return 0; }
    void Close() override;

private:
    void Readable();

    int m_master = -1;
    int m_keep = -1;   // our own descriptor of the other end: keeps the line alive between the program's openings
    QString m_slavePath;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace orvo::fake
