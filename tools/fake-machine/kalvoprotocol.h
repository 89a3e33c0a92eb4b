#pragma once
// "kalvo": the codec of the Kalvo remote protocol for the simulated machine.
// A frame is the text + check character (XOR of the text, plus 0x20 when
// below 0x20) + CR; a bad frame has a wrong check character. A shot is the
// framed message "SCH=n;ring;teiler;winkel;status".
#include "fake-machine/fakescript.h"

namespace orvo::fake {

class TKalvoProtocol final : public IFakeProtocol {
public:
    QString Name() const override { return QStringLiteral("kalvo"); }
    QByteArray Frame(const QByteArray &payload) const override;
    QByteArray BadFrame(const QByteArray &payload) const override;
    // Arguments: NUMMER RING TEILER WINKEL [STATUS]; status G (default), K or U.
    // Numbers are written as given (the machine uses a decimal point).
    std::optional<QByteArray> Shot(const QStringList &args, QString &error) const override;
};

} // namespace orvo::fake
