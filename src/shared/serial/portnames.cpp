#include "shared/serial/portnames.h"

#include "platform/inifile.h"
#include "platform/paths.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>

#include <algorithm>

namespace orvo {

QString PortPfad(const QString &setting, const std::function<QString(int)> &mapping)
{
    const QString s = setting.trimmed();
    if (s.isEmpty())
        return {};
    if (s.startsWith(QLatin1Char('/')))
        return s;
    static const QRegularExpression number(QStringLiteral("^(?:COM)?\\s*(\\d{1,4})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = number.match(s);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n < 1)
            return {};
        if (mapping) {
            const QString mapped = mapping(n).trimmed();
            if (!mapped.isEmpty())
                return mapped;
        }
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    // A device name without its folder, e.g. "ttyUSB0".
    if (s.contains(QLatin1Char('/')) || s.contains(QLatin1String("..")))
        return {};
    return QStringLiteral("/dev/") + s;
}

QString SetupIniPortZuordnung(int number)
{
    const QString ini = SetupIniPath();
    if (ini.isEmpty() || !QFileInfo::exists(ini))
        return {};
    return TIniFile(ini).ReadString(QStringLiteral("Schnittstellen"), QStringLiteral("COM%1").arg(number), {});
}

QString PortFehlerText(TPortFehler fehler, const QString &devicePath)
{
    switch (fehler) {
    case TPortFehler::KeineBerechtigung:
        return QStringLiteral("Keine Berechtigung für die Schnittstelle %1.\n"
                              "Der Benutzer muss Mitglied der Gruppe \"dialout\" sein. Ein Administrator "
                              "nimmt ihn mit dem Befehl \"sudo usermod -aG dialout BENUTZERNAME\" auf; "
                              "danach abmelden und neu anmelden.")
            .arg(devicePath);
    case TPortFehler::Belegt:
        return QStringLiteral("Die Schnittstelle %1 wird bereits von einem anderen Programm benutzt.\n"
                              "Beenden Sie das andere Programm oder wählen Sie eine andere Schnittstelle.")
            .arg(devicePath);
    case TPortFehler::NichtGefunden:
        return QStringLiteral("Die Schnittstelle %1 gibt es auf diesem Computer nicht.\n"
                              "Prüfen Sie die eingestellte Schnittstelle (z. B. /dev/ttyUSB0 für einen "
                              "USB-Adapter) und ob das Gerät angeschlossen ist.")
            .arg(devicePath);
    case TPortFehler::KeinGeraet:
        return QStringLiteral("%1 ist keine serielle Schnittstelle.").arg(devicePath);
    case TPortFehler::Sonstiges:
        break;
    }
    return QStringLiteral("Die Schnittstelle %1 konnte nicht geöffnet werden.").arg(devicePath);
}

QStringList VerfuegbareSchnittstellen()
{
    const QStringList names = QDir(QStringLiteral("/dev"))
                                  .entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"),
                                              QStringLiteral("ttyACM*")},
                                             QDir::System | QDir::Files | QDir::Readable | QDir::Writable);
    QStringList result;
    for (const QString &name : names) {
        QSerialPort port;
        port.setPortName(QStringLiteral("/dev/") + name);
        if (port.open(QIODevice::ReadWrite)) {
            port.close();
            result << port.portName();
        }
    }
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(result.begin(), result.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return result;
}

} // namespace orvo
