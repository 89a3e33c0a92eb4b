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

// A stored port setting in the form it is kept: the number ("3" for "COM3")
// or the device path ("/dev/ttyUSB0"; "ttyUSB0" gives that path). Nothing is
// checked on this computer, so that a setting for an adapter that is not
// plugged in stays. Empty for anything else (the caller's default applies).
QString PortEinstellungNormal(const QString &stored);

// A port typed or chosen in a device settings dialog, checked before it is
// stored.
struct TPortEingabe {
    QString Einstellung;   // what is stored: the number or the device path
    QString Meldung;       // why it is refused (German, names the value); empty when taken
    bool Gueltig() const { return Meldung.isEmpty(); }
};
// Takes a port number 1 .. hoechsteNummer ("3", "COM3", "com 3"), or the
// path of a character device that exists now (a pseudo-terminal or a
// link to one included; "ttyUSB0" stands for /dev/ttyUSB0). The path is
// kept as typed, only tidied (no "." or ".." parts), not resolved.
TPortEingabe PortEingabePruefen(const QString &eingabe, int hoechsteNummer);

// Whether a path names a character device that exists now.
bool IstZeichengeraet(const QString &pfad);

// The serial devices of this computer: every candidate that `vorhanden`
// confirms, each once, in a natural order (/dev/ttyS2 before /dev/ttyS10).
QStringList VerfuegbareSchnittstellen(const QStringList &kandidaten,
                                      const std::function<bool(const QString &)> &vorhanden);
// The same for this computer: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* and
// the ports Qt knows. A ttyUSB/ttyACM node exists only while its adapter is
// plugged in and counts when it is there (also while another program uses
// it); a ttyS node exists whether or not a port is behind it and counts when
// the kernel names a port type for it (else when it opens with line
// settings or is in use), or when Qt knows it.
QStringList VerfuegbareSchnittstellen();

// How the search names a device: "COM1 (/dev/ttyS0)" when a port number up
// to hoechsteNummer stands for it, else its path.
QString SchnittstellenName(const QString &pfad, int hoechsteNummer,
                           const std::function<QString(int)> &mapping = &SetupIniPortZuordnung);

// The answer of the search: "Verfügbare Schnittstellen: " and the devices,
// or "Keine COM-Schnittstellen verfügbar".
QString SchnittstellenMeldung(const QStringList &geraete, int hoechsteNummer,
                              const std::function<QString(int)> &mapping = &SetupIniPortZuordnung);

} // namespace orvo
