/*
 * Builds Kalvo frames for the simulated machine by handing the payload to KalvoRahmen. BadFrame
 * alters one byte of that frame, and Shot checks the script's arguments before composing and
 * framing an "SCH=" message.
 */
#include "fake-machine/kalvoprotocol.h"

#include "shared/rmansteuerung/kalvoprotokoll.h"

#include <QRegularExpression>
#include <QStringList>

namespace orvo::fake {

QByteArray TKalvoProtocol::Frame(const QByteArray &payload) const
{
    return KalvoRahmen(payload);
}

QByteArray TKalvoProtocol::BadFrame(const QByteArray &payload) const
{
    QByteArray b = KalvoRahmen(payload);
    // Another printable character in place of the check character.
    char &pruef = b[b.size() - 2];
    // Stepping by one keeps the character printable and always different from the original: '~'
    // wraps to '!', and a result below 0x20 becomes '!'.
    pruef = pruef == '~' ? '!' : char(pruef + 1);
    if (static_cast<unsigned char>(pruef) < 0x20)
        pruef = '!';
    return b;
}

std::optional<QByteArray> TKalvoProtocol::Shot(const QStringList &args, QString &error) const
{
    // Four or five arguments, for example "3 9.5 123.4 45" or "3 9.5 123.4 45 K".
    if (args.size() < 4 || args.size() > 5) {
        error = QStringLiteral("shot erwartet NUMMER RING TEILER WINKEL [STATUS]");
        return std::nullopt;
    }
    static const QRegularExpression ganz(QStringLiteral("^\\d{1,3}$"));
    // Ring, Teiler and Winkel need a decimal point, not a comma, with an optional minus: "10,2" is
    // refused and "-3" passes.
    static const QRegularExpression zahl(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (!ganz.match(args[0]).hasMatch()) {
        error = QStringLiteral("Schussnummer erwartet: %1").arg(args[0]);
        return std::nullopt;
    }
    for (int i = 1; i <= 3; ++i)
        if (!zahl.match(args[i]).hasMatch()) {
            error = QStringLiteral("Zahl mit Dezimalpunkt erwartet: %1").arg(args[i]);
            return std::nullopt;
        }
    const QString status = args.size() == 5 ? args[4] : QStringLiteral("G");
    if (status != QLatin1String("G") && status != QLatin1String("K") && status != QLatin1String("U")) {
        error = QStringLiteral("Status G, K oder U erwartet: %1").arg(status);
        return std::nullopt;
    }
    // For example, "3 9.5 123.4 45" gives "SCH=3;9.5;123.4;45;G", which is then framed like any
    // other message.
    const QString text = QStringLiteral("SCH=%1;%2;%3;%4;%5").arg(args[0], args[1], args[2], args[3], status);
    return Frame(text.toLatin1());
}

} // namespace orvo::fake
