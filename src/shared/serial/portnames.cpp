/*
 * Turns port settings (a number, "COMn", a bare tty name or a path) into device paths, checks what
 * a user types or what was stored, and lists the serial devices present on this machine. PortPfad
 * resolves a setting through an optional number mapping, such as SetupIniPortZuordnung, and
 * otherwise falls back to /dev/ttyS(n-1). SchnittstellenName runs PortPfad for numbers
 * 1..hoechsteNummer to label a found device. VerfuegbareSchnittstellen gathers candidates from
 * /dev and QSerialPortInfo, keeps those a port really stands behind, and sorts them naturally.
 */
#include "shared/serial/portnames.h"

#include "platform/inifile.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace orvo {

QString PortPfad(const QString &setting, const std::function<QString(int)> &mapping)
{
    const QString s = setting.trimmed();
    if (s.isEmpty())
        return {};
    // An absolute path is returned as given, without any check.
    if (s.startsWith(QLatin1Char('/')))
        return s;
    // Accepts "3", "COM3" or "com 3" with up to four digits; "COM0" matches but is refused just
    // below.
    static const QRegularExpression number(QStringLiteral("^(?:COM)?\\s*(\\d{1,4})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = number.match(s);
    if (m.hasMatch()) {
        const int n = m.captured(1).toInt();
        if (n < 1)
            return {};
        // A mapped path wins over the ttyS default, while a blank answer falls through. Example:
        // "COM3" with no mapping gives /dev/ttyS2.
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
    // Reached only when the name holds neither a slash nor "..", so the result stays directly
    // inside /dev.
    return QStringLiteral("/dev/") + s;
}

QString SetupIniPortZuordnung(int number)
{
    const QString ini = SetupIniPath();
    if (ini.isEmpty() || !QFileInfo::exists(ini))
        return {};
    // Reads key COMn in section Schnittstellen. A missing ini or key gives an empty text, which
    // PortPfad treats as unmapped.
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

namespace {

const QRegularExpression &NummernForm()
{
    // Allows nine digits, unlike PortPfad's four, so long numbers reach the range checks instead
    // of being taken as names; nine digits always fit in an int.
    static const QRegularExpression nummer(QStringLiteral("^(?:COM)?\\s*(\\d{1,9})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return nummer;
}

// A device name without its folder, as /dev holds it ("ttyUSB0").
bool IstGeraetename(const QString &s)
{
    // Only names that start with "tty" and continue with letters, digits or underscores pass,
    // which also rules out "/" and "..".
    static const QRegularExpression name(QStringLiteral("^tty[A-Za-z0-9_]+$"));
    return name.match(s).hasMatch();
}

// "/dev/ttyS10" after "/dev/ttyS2": runs of digits compare by their value.
bool NatuerlichVor(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Without leading zeros the longer run is the larger number.
            QStringView za = QStringView(a).mid(i, ei - i), zb = QStringView(b).mid(j, ej - j);
            while (za.size() > 1 && za.front() == QLatin1Char('0'))
                za = za.mid(1);
            while (zb.size() > 1 && zb.front() == QLatin1Char('0'))
                zb = zb.mid(1);
            // Example: "ttyS10" against "ttyS2" compares the runs "10" and "2"; the shorter run is
            // the smaller number, so ttyS2 sorts first.
            if (za.size() != zb.size())
                return za.size() < zb.size();
            if (const int c = za.compare(zb); c != 0)
                return c < 0;
            // Equal values can have different raw lengths ("02" and "2"), so each index skips its
            // own run.
            i = ei;
            j = ej;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // After a common prefix, the string with fewer characters left sorts first. Equal remainders
    // give false, so equal names are never "before" each other.
    return a.size() - i < b.size() - j;
}

// Whether a port stands behind a ttyS node. The kernel tells the port's
// type without the line being touched (0: none); where it does not, the node
// has a port when it opens with line settings or another program holds it.
bool TtySVorhanden(const QString &pfad)
{
    QFile typ(QStringLiteral("/sys/class/tty/") + QFileInfo(pfad).fileName() + QStringLiteral("/type"));
    if (typ.open(QIODevice::ReadOnly)) {
        bool zahl = false;
        const int wert = typ.readAll().trimmed().toInt(&zahl);
        return zahl && wert != 0;
    }
    // Opened non-blocking and without becoming the controlling terminal, so the probe neither
    // waits for a carrier nor attaches the line to this process.
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // EBUSY means another program holds the node, which counts as a port; any other error counts
    // as none.
    if (fd < 0)
        return errno == EBUSY;
    termios t{};
    // The node counts as a port only when its line settings can be read.
    const bool echt = ::tcgetattr(fd, &t) == 0;
    ::close(fd);
    return echt;
}

} // namespace

QString PortEinstellungNormal(const QString &stored)
{
    const QString s = stored.trimmed();
    // A number is kept as its plain value, so "COM03" becomes "3"; zero gives an empty text.
    if (const QRegularExpressionMatch m = NummernForm().match(s); m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        return ok && n >= 1 ? QString::number(n) : QString();
    }
    // A path is refused only when one of its parts is exactly "..", so names that merely contain
    // dots pass.
    if (s.startsWith(QLatin1Char('/')))
        return s.split(QLatin1Char('/')).contains(QLatin1String("..")) ? QString() : s;
    if (IstGeraetename(s))
        return QStringLiteral("/dev/") + s;
    return {};
}

bool IstZeichengeraet(const QString &pfad)
{
    struct stat st {};
    // stat follows links, so a link to a character device counts too.
    return !pfad.isEmpty() && ::stat(QFile::encodeName(pfad).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

TPortEingabe PortEingabePruefen(const QString &eingabe, int hoechsteNummer)
{
    const QString s = eingabe.trimmed();
    const QString hinweis = QStringLiteral("Geben Sie eine COM-Nummer von 1 bis %1 oder den Pfad der Schnittstelle "
                                           "an (zum Beispiel /dev/ttyUSB0).")
                                .arg(hoechsteNummer);
    TPortEingabe r;
    if (s.isEmpty()) {
        r.Meldung = QStringLiteral("Es ist keine Schnittstelle angegeben.\n") + hinweis;
        return r;
    }
    // Numbers are tried first, so "3" is never looked up as a device name.
    if (const QRegularExpressionMatch m = NummernForm().match(s); m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        // Example: with hoechsteNummer 8, "COM9" is refused here.
        if (!ok || n < 1 || n > hoechsteNummer) {
            r.Meldung = QStringLiteral("\"%1\" ist keine gültige COM-Nummer.\n%2").arg(s, hinweis);
            return r;
        }
        r.Einstellung = QString::number(n);
        return r;
    }
    // Relative input that is not a number must be a tty name that exists under /dev right now.
    if (!s.startsWith(QLatin1Char('/'))) {
        // A device name without its folder counts when /dev holds it.
        const QString pfad = QStringLiteral("/dev/") + s;
        if (IstGeraetename(s) && IstZeichengeraet(pfad)) {
            r.Einstellung = pfad;
            return r;
        }
        r.Meldung = QStringLiteral("\"%1\" ist weder eine COM-Nummer noch eine serielle Schnittstelle dieses "
                                   "Computers.\n%2")
                        .arg(s, hinweis);
        return r;
    }
    const QString pfad = QDir::cleanPath(s);
    // Existence is checked first, so a missing device gets its own message, apart from a path that
    // is not a character device.
    if (!QFileInfo::exists(pfad)) {
        r.Meldung = QStringLiteral("Die Schnittstelle \"%1\" gibt es auf diesem Computer nicht.\n"
                                   "Prüfen Sie, ob das Gerät angeschlossen ist, und wählen Sie eine der "
                                   "angebotenen Schnittstellen.")
                        .arg(s);
        return r;
    }
    if (!IstZeichengeraet(pfad)) {
        r.Meldung = QStringLiteral("\"%1\" ist keine serielle Schnittstelle.\n%2").arg(s, hinweis);
        return r;
    }
    r.Einstellung = pfad;
    return r;
}

QStringList VerfuegbareSchnittstellen(const QStringList &kandidaten,
                                      const std::function<bool(const QString &)> &vorhanden)
{
    QStringList result;
    // Empty entries and duplicates are dropped before vorhanden runs, so each path is probed only
    // once.
    for (const QString &k : kandidaten)
        if (!k.isEmpty() && !result.contains(k) && vorhanden(k))
            result << k;
    std::sort(result.begin(), result.end(), NatuerlichVor);
    return result;
}

QStringList VerfuegbareSchnittstellen()
{
    QStringList kandidaten;
    const QDir dev(QStringLiteral("/dev"));
    // QDir::System is required because device nodes are not regular files.
    for (const QString &name : dev.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"),
                                              QStringLiteral("ttyACM*")},
                                             QDir::System | QDir::Files))
        kandidaten << QStringLiteral("/dev/") + name;
    QStringList qtBekannt;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        qtBekannt << info.systemLocation();
    // Qt may know nodes outside the three patterns; duplicates with the /dev list are removed
    // later.
    kandidaten << qtBekannt;
    return VerfuegbareSchnittstellen(kandidaten, [&qtBekannt](const QString &pfad) {
        if (!IstZeichengeraet(pfad))
            return false;
        if (qtBekannt.contains(pfad))
            return true;
        // ttyS nodes exist with or without hardware behind them, so only these are probed; other
        // character devices count as they are.
        if (pfad.startsWith(QLatin1String("/dev/ttyS")))
            return TtySVorhanden(pfad);
        return true;
    });
}

QString SchnittstellenName(const QString &pfad, int hoechsteNummer, const std::function<QString(int)> &mapping)
{
    // The first number whose resolved path matches gives the label. With the default mapping, each
    // number reads setup.ini once.
    for (int n = 1; n <= hoechsteNummer; ++n)
        if (PortPfad(QString::number(n), mapping) == pfad)
            return QStringLiteral("COM%1 (%2)").arg(n).arg(pfad);
    return pfad;
}

QString SchnittstellenMeldung(const QStringList &geraete, int hoechsteNummer,
                              const std::function<QString(int)> &mapping)
{
    if (geraete.isEmpty())
        return QStringLiteral("Keine COM-Schnittstellen verfügbar");
    QStringList namen;
    for (const QString &g : geraete)
        namen << SchnittstellenName(g, hoechsteNummer, mapping);
    return QStringLiteral("Verfügbare Schnittstellen: ") + namen.join(QStringLiteral(", "));
}

} // namespace orvo
