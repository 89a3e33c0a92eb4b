#pragma once
// The script of the simulated machine: what it expects, what it answers,
// when it stays silent. See README.md for the format.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace orvo::fake {

// How a protocol frames a message, spoils one, and sends a shot. The byte
// engine knows none of this; each protocol registers its codec by name.
class IFakeProtocol {
public:
    virtual ~IFakeProtocol() = default;
    virtual QString Name() const = 0;
    // A message as the machine sends it (check characters, end marks).
    virtual QByteArray Frame(const QByteArray &payload) const = 0;
    // The same message with wrong check characters.
    virtual QByteArray BadFrame(const QByteArray &payload) const = 0;
    // The bytes of one shot from the script's arguments; nullopt and a
    // message when the arguments do not fit (or the protocol has no shots).
    virtual std::optional<QByteArray> Shot(const QStringList &args, QString &error) const = 0;
    // One shot record of a block (block protocols), for record(...) items.
    virtual std::optional<QByteArray> Record(const QStringList &args, QString &error) const;
};

// "raw": a frame is its payload; a bad frame has its last byte flipped;
// no shots.
class TRawProtocol final : public IFakeProtocol {
public:
    QString Name() const override { return QStringLiteral("raw"); }
    QByteArray Frame(const QByteArray &payload) const override { return payload; }
    QByteArray BadFrame(const QByteArray &payload) const override;
    std::optional<QByteArray> Shot(const QStringList &args, QString &error) const override;
};

using ProtocolFactory = std::function<std::unique_ptr<IFakeProtocol>()>;
// Registers a protocol under its name (a later registration replaces one).
void RegisterProtocol(const QString &name, ProtocolFactory factory);
std::unique_ptr<IFakeProtocol> CreateProtocol(const QString &name);
QStringList ProtocolNames();

enum class StepKind { Expect, Send, Split, Wait, Discard, End };

struct Step {
    StepKind kind = StepKind::Send;
    int line = 0;              // line in the script
    QString text;              // the line as written
    QByteArray bytes;          // Expect, Send, Split
    int chunk = 0;             // Split: bytes per write
    int gapMs = 0;             // Split: pause between the writes
    int ms = 0;                // Wait: pause; Expect: time allowed
};

struct Script {
    QString protocol = QStringLiteral("raw");
    std::vector<Step> steps;
};

// Parses a script; nullopt and "Zeile n: ..." in error on a fault.
std::optional<Script> ParseScript(const QString &text, QString &error);

// Parses a list of byte items ("text", <NAME>, <0xHH>, frame(...),
// badframe(...), record(...)) with a protocol for frames and records.
std::optional<QByteArray> ParseBytes(const QString &items, const IFakeProtocol &protocol, QString &error);

// Readable form of bytes for logs: control characters by name.
QString Lesbar(const QByteArray &bytes);

} // namespace orvo::fake
