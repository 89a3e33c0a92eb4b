/*
 * Lists the serial ports a user can choose: a fixed range of numbered ttyS paths plus the USB and
 * ACM adapters found in /dev, each shown as COMn where a number applies. The listing takes the
 * open test as a function. ListComPorts without arguments supplies a POSIX test that opens each
 * candidate and asks for its line settings.
 */
#include "core/settings/comports.h"

#include <QDir>
#include <QRegularExpression>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace orvo {

QStringList SerialPortCandidates()
{
    QStringList out;
    // All 40 ttyS nodes are offered whether they exist or not; the open test drops those without
    // hardware.
    for (int i = 0; i < 40; ++i)
        out << QStringLiteral("/dev/ttyS%1").arg(i);
    const QDir dev(QStringLiteral("/dev"));
    // Adapters are listed only when their node exists and this user may read and write it, sorted
    // by name.
    for (const QString &pattern : {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")})
        for (const QString &name : dev.entryList({pattern}, QDir::System | QDir::Files | QDir::Readable | QDir::Writable, QDir::Name))
            out << QStringLiteral("/dev/") + name;
    return out;
}

QString PortDisplayName(const QString &devicePath)
{
    static const QRegularExpression re(QStringLiteral("^/dev/ttyS(\\d+)$"));
    const auto m = re.match(devicePath);
    // ttyS counts from 0 and COM from 1: /dev/ttyS0 shows as COM1, /dev/ttyS9 as COM10. Any other
    // path is shown unchanged.
    if (m.hasMatch())
        return QStringLiteral("COM%1").arg(m.captured(1).toInt() + 1);
    return devicePath;
}

QString ListComPorts(const QStringList &candidates, const std::function<bool(const QString &)> &canOpen)
{
    QString found;
    for (const QString &c : candidates)
        if (canOpen(c))
            found += QLatin1Char(' ') + PortDisplayName(c);
    if (found.isEmpty())
        return QStringLiteral("Keine COM-Schnittstellen verfügbar");
    return QStringLiteral("Verfügbare Schnittstellen: ") + found;
}

QString ListComPorts()
{
    return ListComPorts(SerialPortCandidates(), [](const QString &path) {
        // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
        // becoming the controlling terminal.
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        // A ttyS node without hardware behind it opens but has no line settings.
        termios t{};
        const bool real = ::tcgetattr(fd, &t) == 0;
        ::close(fd);
        return real;
    });
}

} // namespace orvo
