#pragma once
// "tq600", "rika" and "rika-soh": the codecs of the block protocols for the
// simulated machine. A frame is a whole block as the machine answers a poll;
// record(RING TEILER X Y) is one shot record of 24 characters, built from the
// ring value, the teiler in 1/100 mm and the coordinates (integers, x to the
// right, y upwards); shot RING TEILER X Y sends a block with that one record.
#include "fake-machine/fakescript.h"

namespace orvo::fake {

// TQ 600. frame(records): STX, a header of 32 characters with the record
// count in positions 30-31 (one record per started 24 characters), the
// records, the check character (XOR of everything before it) and "$". A
// payload that begins with STX is taken as a block with its own header: only
// the check character and "$" are added. badframe: the same with another
// check character. A record: ring (4 characters, one decimal), teiler
// (6 characters, one decimal), x and y (5 characters each), blanks between.
class TTQ600Protocol final : public IFakeProtocol {
public:
    QString Name() const override { return QStringLiteral("tq600"); }
    QByteArray Frame(const QByteArray &payload) const override;
    QByteArray BadFrame(const QByteArray &payload) const override;
    std::optional<QByteArray> Shot(const QStringList &args, QString &error) const override;
    std::optional<QByteArray> Record(const QStringList &args, QString &error) const override;
};

// RIKA. frame(records): ACK, a header of 33 characters with the record count
// in positions 30-32, the records and EOT; "rika-soh" puts the prefix "R01"
// SOH between the ACK and the header. There is no check character: badframe
// is a block whose count is no number. A record: ring in tenths (3 digits),
// teiler in 1/1000 mm (5 digits), x and y (6 characters each), blanks between.
class TRikaProtocol final : public IFakeProtocol {
public:
    explicit TRikaProtocol(bool sohPraefix) : m_soh(sohPraefix) {}
    QString Name() const override { return m_soh ? QStringLiteral("rika-soh") : QStringLiteral("rika"); }
    QByteArray Frame(const QByteArray &payload) const override;
    QByteArray BadFrame(const QByteArray &payload) const override;
    std::optional<QByteArray> Shot(const QStringList &args, QString &error) const override;
    std::optional<QByteArray> Record(const QStringList &args, QString &error) const override;

private:
    QByteArray Block(const QByteArray &payload, const QByteArray &anzahl) const;
    bool m_soh;
};

} // namespace orvo::fake
