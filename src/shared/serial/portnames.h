#pragma once
// Port settings and the ports of this computer.
//
// A port setting is either an old port number n (also written "COMn"), which
// stands for /dev/ttyS(n-1) unless setup.ini maps it, or a device path
// ("/dev/ttyUSB0"; a bare "ttyUSB0" means the same). setup.ini maps numbers in
// the section [Schnittstellen], e.g. "COM3=/dev/ttyUSB0".
#include <QString>
#include <QStringList>

#include <functional>

namespace orvo {

// The device path of a port setting; mapping answers a number with a path or
// an empty text. Empty when the setting is empty or names no port.
QString PortPfad(const QString &setting, const std::function<QString(int)> &mapping = {});

// The mapping of setup.ini (section [Schnittstellen], keys "COM<n>").
QString SetupIniPortZuordnung(int number);

// Why a port could not be opened, and the German text that tells the user.
enum class TPortFehler { KeineBerechtigung, Belegt, NichtGefunden, KeinGeraet, Sonstiges };
QString PortFehlerText(TPortFehler fehler, const QString &devicePath);

// The serial devices of this computer that can be opened now
// (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*), in a natural order.
QStringList VerfuegbareSchnittstellen();

} // namespace orvo
