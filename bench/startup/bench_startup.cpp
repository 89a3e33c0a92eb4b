// Start-up of Kestrion on a delivered database, from the process start to
// its main window shown (the self-test run --quit-after-start), beside a
// plain Qt program that opens the same database and shows an empty main
// window. Both are timed as whole processes, alternately, in one run; the
// figures are the medians of the wall time and of the processor time (user
// and system; steadier than the wall time on a busy machine) and their
// ratios (target: at most 1.5). The machine's load average before and after
// the runs is printed beside them: figures taken under load are not
// comparable.
//
//   bench_startup [runs, default 20]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

double Median(std::vector<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.empty() ? 0.0 : werte[werte.size() / 2];
}

struct TZeit {
    double wand = -1.0;      // ms
    double prozessor = 0.0;  // ms, user and system
};

// The load average of the last minute ("/proc/loadavg"); empty when unknown.
QString Last()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()).section(u' ', 0, 0) : QString();
}

double ProzessorzeitKinder()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// One run of a program; its times, a negative wall time on failure.
TZeit Lauf(const QString &programm, const QStringList &argumente, const QProcessEnvironment &umgebung)
{
    const double vorher = ProzessorzeitKinder();
    QProcess p;
    p.setProcessEnvironment(umgebung);
    QElapsedTimer t;
    t.start();
    p.start(programm, argumente);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(programm), p.readAllStandardError().constData());
        return {};
    }
    return {static_cast<double>(t.nsecsElapsed()) / 1e6, ProzessorzeitKinder() - vorher};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int laeufe = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir ordner;
    const QString wurzel = ordner.path();
    for (const char *sub : {"/suite/daten", "/data", "/config"})
        QDir().mkpath(wurzel + QString::fromLatin1(sub));
    // A desktop session's runtime folder (/run/user/<uid>) is a memory file
    // system; the instance guard's files live there. Use one like it where
    // the machine has it, so the guard costs what it costs on a desktop.
    QTemporaryDir laufzeitSpeicher(QDir(QStringLiteral("/dev/shm")).exists()
                                       ? QStringLiteral("/dev/shm/orvo-bench-XXXXXX")
                                       : wurzel + QStringLiteral("/runtime-XXXXXX"));
    const QString laufzeit = laufzeitSpeicher.isValid() ? laufzeitSpeicher.path() : wurzel + QStringLiteral("/runtime");
    QDir().mkpath(laufzeit);
    QFile::setPermissions(laufzeit, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    umgebung.insert(QStringLiteral("ORVO_HOME"), wurzel + QStringLiteral("/suite"));
    umgebung.insert(QStringLiteral("XDG_DATA_HOME"), wurzel + QStringLiteral("/data"));
    umgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), wurzel + QStringLiteral("/config"));
    umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), laufzeit);

    // The delivered database at its default place.
    const QString datenbank = wurzel + QStringLiteral("/suite/daten/sport.mdb");
    if (Lauf(QStringLiteral(KESTRION_EXE), {QStringLiteral("--create-database"), datenbank}, umgebung).wand < 0)
        return 1;

    const QString lastVorher = Last();
    std::vector<double> kestrion, plain, kestrionCpu, plainCpu;
    // One run of each first, unmeasured: files and libraries in the cache.
    Lauf(QStringLiteral(KESTRION_EXE), {QStringLiteral("--quit-after-start")}, umgebung);
    Lauf(QStringLiteral(PLAIN_EXE), {datenbank}, umgebung);
    for (int i = 0; i < laeufe; ++i) {
        const TZeit k = Lauf(QStringLiteral(KESTRION_EXE), {QStringLiteral("--quit-after-start")}, umgebung);
        const TZeit p = Lauf(QStringLiteral(PLAIN_EXE), {datenbank}, umgebung);
        if (k.wand < 0 || p.wand < 0)
            return 1;
        kestrion.push_back(k.wand);
        plain.push_back(p.wand);
        kestrionCpu.push_back(k.prozessor);
        plainCpu.push_back(p.prozessor);
    }
    const double mk = Median(kestrion), mp = Median(plain);
    const double ck = Median(kestrionCpu), cp = Median(plainCpu);
    std::printf("Läufe:                         %d    (Last vorher %s, nachher %s)\n", laeufe, qPrintable(lastVorher),
                qPrintable(Last()));
    std::printf("                               Wanduhr    Prozessor (Median)\n");
    std::printf("Kestrion bis Hauptfenster:     %7.1f ms %7.1f ms\n", mk, ck);
    std::printf("Qt-Programm mit Datenbank:     %7.1f ms %7.1f ms\n", mp, cp);
    std::printf("Verhältnis:                    %7.2f    %7.2f    (Ziel: höchstens 1,5)\n", mp > 0 ? mk / mp : 0.0,
                cp > 0 ? ck / cp : 0.0);
    return 0;
}
