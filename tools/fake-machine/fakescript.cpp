/*
 * Parses the text of a fake-machine script into steps and byte strings, and keeps the registry of
 * protocol codecs a script can choose from. ParseScript reads one command per line, creates the
 * named protocol from the registry and hands the byte part of expect, send and split lines to
 * ItemParser. ItemParser builds bytes from quoted text, control names and protocol frames. The
 * current protocol builds frames and records, so a protocol line affects only the lines after it.
 * Lesbar turns bytes back into the same notation for the machine's log.
 */
#include "fake-machine/fakescript.h"

#include "fake-machine/blockprotocols.h"
#include "fake-machine/kalvoprotocol.h"

#include "platform/legacytext.h"

#include <QRegularExpression>

namespace orvo::fake {

namespace {

struct Steuerzeichen { const char *name; char wert; };
// Control looks names up here regardless of case, and Lesbar maps a byte back to the first entry
// with its value. Where two names share a value, the earlier one is shown.
const Steuerzeichen kSteuerzeichen[] = {
    {"NUL", 0x00}, {"SOH", 0x01}, {"STX", 0x02}, {"ETX", 0x03}, {"EOT", 0x04}, {"ENQ", 0x05}, {"ACK", 0x06},
    {"BEL", 0x07}, {"BS", 0x08},  {"HT", 0x09},  {"LF", 0x0a},  {"VT", 0x0b},  {"FF", 0x0c},  {"CR", 0x0d},
    {"SO", 0x0e},  {"SI", 0x0f},  {"DLE", 0x10}, {"DC1", 0x11}, {"XON", 0x11}, {"DC2", 0x12}, {"DC3", 0x13},
    {"XOFF", 0x13}, {"DC4", 0x14}, {"NAK", 0x15}, {"SYN", 0x16}, {"ETB", 0x17}, {"CAN", 0x18}, {"EM", 0x19},
    {"SUB", 0x1a}, {"ESC", 0x1b}, {"FS", 0x1c},  {"GS", 0x1d},  {"RS", 0x1e},  {"US", 0x1f},  {"DEL", 0x7f},
};

std::map<QString, ProtocolFactory> &Registry()
{
    // A function-local static is built on first use, so it exists whenever RegisterProtocol or
    // CreateProtocol is first called, whatever the order of static initialisation. Its keys are
    // lower case, which is why registering and finding both lowercase the name.
    static std::map<QString, ProtocolFactory> registry = {
        {QStringLiteral("raw"), [] { return std::make_unique<TRawProtocol>(); }},
        {QStringLiteral("kalvo"), [] { return std::make_unique<TKalvoProtocol>(); }},
        {QStringLiteral("tq600"), [] { return std::make_unique<TTQ600Protocol>(); }},
        {QStringLiteral("rika"), [] { return std::make_unique<TRikaProtocol>(false); }},
        {QStringLiteral("rika-soh"), [] { return std::make_unique<TRikaProtocol>(true); }},
    };
    return registry;
}

// A recursive descent over an item list, with m_pos as the single read position that every method
// advances past what it has consumed.
class ItemParser {
public:
    ItemParser(const QString &text, const IFakeProtocol &protocol) : m_s(text), m_protocol(protocol) {}

    std::optional<QByteArray> Parse(QString &error)
    {
        std::optional<QByteArray> r = Items(false, error);
        // An empty item list, such as a bare "expect" line, is refused here.
        if (r && r->isEmpty() && error.isEmpty()) {
            error = QStringLiteral("keine Bytes angegeben");
            return std::nullopt;
        }
        return r;
    }

private:
    void Blanks()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }

    // Reads items until the end of the text or, inside a frame, until the matching ")". Reaching
    // the end inside a frame is an error, as is a stray ")" outside one, and any item error aborts
    // the whole list.
    std::optional<QByteArray> Items(bool inFrame, QString &error)
    {
        QByteArray out;
        for (;;) {
            Blanks();
            if (m_pos >= m_s.size()) {
                if (inFrame) {
                    error = QStringLiteral("\")\" fehlt");
                    return std::nullopt;
                }
                return out;
            }
            const QChar c = m_s[m_pos];
            if (c == QLatin1Char(')')) {
                if (!inFrame) {
                    error = QStringLiteral("\")\" ohne \"(\"");
                    return std::nullopt;
                }
                ++m_pos;
                return out;
            }
            std::optional<QByteArray> item;
            // The first character picks the kind of item; anything else must be frame(, badframe(
            // or record(.
            if (c == QLatin1Char('"'))
                item = Text(error);
            else if (c == QLatin1Char('<'))
                item = Control(error);
            else
                item = Frame(error);
            if (!item)
                return std::nullopt;
            out += *item;
        }
    }

    std::optional<QByteArray> Text(QString &error)
    {
        ++m_pos;   // opening quote
        QString text;
        while (m_pos < m_s.size() && m_s[m_pos] != QLatin1Char('"')) {
            QChar c = m_s[m_pos++];
            // A backslash as the very last character is kept as it is and then fails as a missing
            // closing quote.
            if (c == QLatin1Char('\\') && m_pos < m_s.size()) {
                const QChar e = m_s[m_pos++];
                if (e == QLatin1Char('r')) c = QLatin1Char('\r');
                else if (e == QLatin1Char('n')) c = QLatin1Char('\n');
                else if (e == QLatin1Char('t')) c = QLatin1Char('\t');
                else c = e;   // \" and \\ and any other character as itself
            }
            text += c;
        }
        if (m_pos >= m_s.size()) {
            error = QStringLiteral("schließendes \" fehlt");
            return std::nullopt;
        }
        ++m_pos;
        return ToWindows1252(text);
    }

    std::optional<QByteArray> Control(QString &error)
    {
        const qsizetype end = m_s.indexOf(QLatin1Char('>'), m_pos);
        if (end < 0) {
            error = QStringLiteral("\">\" fehlt");
            return std::nullopt;
        }
        // The name may carry blanks, as in "< ESC >". m_pos moves past ">" before the name is
        // checked.
        const QString name = m_s.mid(m_pos + 1, end - m_pos - 1).trimmed();
        m_pos = end + 1;
        // The hex form accepts any value up to 0xff, so "<0x7>" and "<0x1b>" pass, while "<0x>"
        // and "<0x100>" are refused.
        if (name.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            bool ok = false;
            const uint v = name.mid(2).toUInt(&ok, 16);
            if (!ok || v > 0xff || name.size() < 3) {
                error = QStringLiteral("ungültiges Byte <%1>").arg(name);
                return std::nullopt;
            }
            return QByteArray(1, char(v));
        }
        for (const Steuerzeichen &s : kSteuerzeichen)
            if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
                return QByteArray(1, s.wert);
        error = QStringLiteral("unbekanntes Steuerzeichen <%1>").arg(name);
        return std::nullopt;
    }

    std::optional<QByteArray> Frame(QString &error)
    {
        // \G anchors the match at m_pos, so the keyword must begin exactly where the item begins;
        // blanks may come between the keyword and "(".
        static const QRegularExpression start(QStringLiteral("\\G(frame|badframe|record)\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = start.match(m_s, m_pos);
        if (!m.hasMatch()) {
            error = QStringLiteral("unerwartet: \"%1\"").arg(m_s.mid(m_pos, 20));
            return std::nullopt;
        }
        m_pos = int(m.capturedEnd());
        if (m.captured(1).compare(QLatin1String("record"), Qt::CaseInsensitive) == 0) {
            // Plain words up to ")": the protocol builds the record from them.
            const qsizetype end = m_s.indexOf(QLatin1Char(')'), m_pos);
            if (end < 0) {
                error = QStringLiteral("\")\" fehlt");
                return std::nullopt;
            }
            const QStringList args = m_s.mid(m_pos, end - m_pos).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                     Qt::SkipEmptyParts);
            m_pos = int(end + 1);
            return m_protocol.Record(args, error);
        }
        const bool bad = m.captured(1).compare(QLatin1String("badframe"), Qt::CaseInsensitive) == 0;
        // Frame contents are a full item list, so frames can nest: frame(frame(...)) wraps an
        // inner block in another header.
        std::optional<QByteArray> payload = Items(true, error);
        if (!payload)
            return std::nullopt;
        return bad ? m_protocol.BadFrame(*payload) : m_protocol.Frame(*payload);
    }

    const QString m_s;
    const IFakeProtocol &m_protocol;
    int m_pos = 0;
};

std::optional<int> Zahl(const QString &s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    // Negative values and anything toInt cannot read are refused; 0 is allowed, as in "wait 0".
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

} // namespace

QByteArray TRawProtocol::BadFrame(const QByteArray &payload) const
{
    QByteArray b = payload;
    // Flips the low bit of the last byte, so the block keeps its length; an empty payload stays
    // empty.
    if (!b.isEmpty())
        b[b.size() - 1] = char(b[b.size() - 1] ^ 0x01);
    return b;
}

std::optional<QByteArray> IFakeProtocol::Record(const QStringList &, QString &error) const
{
    // This default serves codecs that have no records, and the message names the protocol through
    // Name().
    error = QStringLiteral("das Protokoll \"%1\" kennt keine Datensätze").arg(Name());
    return std::nullopt;
}

std::optional<QByteArray> TRawProtocol::Shot(const QStringList &, QString &error) const
{
    error = QStringLiteral("das Protokoll \"raw\" kennt keine Schüsse");
    return std::nullopt;
}

void RegisterProtocol(const QString &name, ProtocolFactory factory)
{
    // Registering an existing name replaces its factory, built-in ones included.
    Registry()[name.toLower()] = std::move(factory);
}

std::unique_ptr<IFakeProtocol> CreateProtocol(const QString &name)
{
    const auto it = Registry().find(name.toLower());
    // An unknown name gives nullptr, which ParseScript reports together with the list of known
    // names.
    if (it == Registry().end())
        return nullptr;
    return it->second();
}

QStringList ProtocolNames()
{
    QStringList names;
    // std::map keeps its keys sorted, so the names come out in order.
    for (const auto &[name, factory] : Registry())
        names << name;
    return names;
}

std::optional<QByteArray> ParseBytes(const QString &items, const IFakeProtocol &protocol, QString &error)
{
    return ItemParser(items, protocol).Parse(error);
}

std::optional<Script> ParseScript(const QString &text, QString &error)
{
    Script script;
    // Lines before any protocol line are built with the protocol named in a new Script's protocol
    // field.
    std::unique_ptr<IFakeProtocol> protocol = CreateProtocol(script.protocol);
    // The time-out in ms stays in force until a timeout line changes it. Each later expect or send
    // step takes the value current at its line.
    int timeout = 5000;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Line numbers count every line of the text, blank and comment lines included, so messages
        // point at the source line.
        const int lineNo = i + 1;
        QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        auto fail = [&](const QString &why) {
            error = QStringLiteral("Zeile %1: %2").arg(lineNo).arg(why);
            return std::nullopt;
        };
        const qsizetype blank = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        // The command is the first word, in any case; the trimmed rest is its argument.
        const QString cmd = (blank < 0 ? line : line.left(blank)).toLower();
        QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
        Step step;
        step.line = lineNo;
        step.text = line;
        QString why;
        if (cmd == QLatin1String("protocol")) {
            protocol = CreateProtocol(rest);
            if (!protocol)
                return fail(QStringLiteral("unbekanntes Protokoll \"%1\" (bekannt: %2)")
                                .arg(rest, ProtocolNames().join(QStringLiteral(", "))));
            script.protocol = protocol->Name();
            // The protocol and timeout commands change only parser state and add no step.
            continue;
        } else if (cmd == QLatin1String("timeout")) {
            const std::optional<int> ms = Zahl(rest);
            if (!ms)
                return fail(QStringLiteral("Millisekunden erwartet"));
            timeout = *ms;
            continue;
        } else if (cmd == QLatin1String("expect") || cmd == QLatin1String("send")) {
            const std::optional<QByteArray> bytes = ParseBytes(rest, *protocol, why);
            if (!bytes)
                return fail(why);
            step.kind = cmd == QLatin1String("expect") ? StepKind::Expect : StepKind::Send;
            step.bytes = *bytes;
            step.ms = timeout;
        } else if (cmd == QLatin1String("split")) {
            // For example, "split 4 gap 50" followed by ten bytes sends pieces of 4, 4 and 2 bytes
            // 50 ms apart. Without gap, all pieces go out in one pass, and a piece size of 0 is
            // refused.
            static const QRegularExpression head(QStringLiteral("^(\\d+)(?:\\s+gap\\s+(\\d+))?\\s+(.*)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = head.match(rest);
            if (!m.hasMatch() || m.captured(1).toInt() < 1)
                return fail(QStringLiteral("\"split <Bytes je Stück> [gap <ms>] <Bytes>\" erwartet"));
            const std::optional<QByteArray> bytes = ParseBytes(m.captured(3), *protocol, why);
            if (!bytes)
                return fail(why);
            step.kind = StepKind::Split;
            step.chunk = m.captured(1).toInt();
            step.gapMs = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
            step.bytes = *bytes;
        } else if (cmd == QLatin1String("shot")) {
            const QStringList args = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            const std::optional<QByteArray> bytes = protocol->Shot(args, why);
            if (!bytes)
                return fail(why);
            // A shot becomes a plain send step whose bytes the protocol's Shot builds from the
            // four words.
            step.kind = StepKind::Send;
            step.bytes = *bytes;
        } else if (cmd == QLatin1String("wait")) {
            const std::optional<int> ms = Zahl(rest);
            if (!ms)
                return fail(QStringLiteral("Millisekunden erwartet"));
            step.kind = StepKind::Wait;
            step.ms = *ms;
        } else if (cmd == QLatin1String("discard")) {
            step.kind = StepKind::Discard;
        } else if (cmd == QLatin1String("end")) {
            step.kind = StepKind::End;
        } else {
            // Any unknown word fails the whole script; no partial script is returned.
            return fail(QStringLiteral("unbekannter Befehl \"%1\"").arg(cmd));
        }
        script.steps.push_back(step);
    }
    return script;
}

QString Lesbar(const QByteArray &bytes)
{
    QString out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Control bytes print as their table name in angle brackets, or as two-digit lower-case
        // hex when no entry has their value.
        if (b < 0x20 || b == 0x7f) {
            QString name = QStringLiteral("0x%1").arg(b, 2, 16, QLatin1Char('0'));
            for (const Steuerzeichen &s : kSteuerzeichen)
                if (static_cast<unsigned char>(s.wert) == b) {
                    name = QLatin1String(s.name);
                    break;
                }
            out += QLatin1Char('<') + name + QLatin1Char('>');
        } else if (b >= 0x80) {
            // Command bytes of the block protocols (0xB2, 0xD0, ...) are no letters.
            out += QStringLiteral("<0x%1>").arg(QString::number(b, 16).toUpper());
        } else {
            out += QLatin1Char(ch);
        }
    }
    return out;
}

} // namespace orvo::fake
