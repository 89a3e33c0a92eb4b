#pragma once
// The serial ports of this machine for the device settings: the old numbered
// ports (COMn is /dev/ttyS(n-1)) and USB adapters.
#include <QString>
#include <QStringList>

#include <functional>

namespace orvo {

// Candidate device paths: /dev/ttyS0../dev/ttyS39, /dev/ttyUSB*, /dev/ttyACM*.
QStringList SerialPortCandidates();

// The port setting as the user sees it: "COMn" for /dev/ttyS(n-1), else the path.
QString PortDisplayName(const QString &devicePath);

// "Verfügbare Schnittstellen: COM1 /dev/ttyUSB0" or
// "Keine COM-Schnittstellen verfügbar", for the ports that `canOpen` opens.
QString ListComPorts(const QStringList &candidates, const std::function<bool(const QString &)> &canOpen);
// The same for this machine (each port is opened and closed again).
QString ListComPorts();

} // namespace orvo
