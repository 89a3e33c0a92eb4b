// Start-up of Kestrion on a delivered database, from the process start to
// its main window shown (the self-test run --quit-after-start), beside a
// plain Qt program that opens the same database and shows an empty main
// window. Both are timed as whole processes, alternately, in one run; the
// figures are the medians and their ratio (target: at most 1.5).
//
//   bench_startup [runs, default 20]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> werte)
{
    std::sort(werte.begin(), werte.end());
    return werte.empty() ? 0.0 : werte[werte.size() / 2];
}

// One run of a program; its wall time in ms, or a negative value on failure.
double Lauf(const QString &programm, const QStringList &argumente, const QProcessEnvironment &umgebung)
{
    QProcess p;
    p.setProcessEnvironment(umgebung);
    QElapsedTimer t;
    t.start();
    p.start(programm, argumente);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(programm), p.readAllStandardError().constData());
        return -1.0;
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int laeufe = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir ordner;
    const QString wurzel = ordner.path();
    for (const char *sub : {"/suite/daten", "/data", "/config", "/runtime"})
        QDir().mkpath(wurzel + QString::fromLatin1(sub));
    QFile::setPermissions(wurzel + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    umgebung.insert(QStringLiteral("ORVO_HOME"), wurzel + QStringLiteral("/suite"));
    umgebung.insert(QStringLiteral("XDG_DATA_HOME"), wurzel + QStringLiteral("/data"));
    umgebung.insert(QStringLiteral("XDG_CONFIG_HOME"), wurzel + QStringLiteral("/config"));
    umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), wurzel + QStringLiteral("/runtime"));

    // The delivered database at its default place.
    const QString datenbank = wurzel + QStringLiteral("/suite/daten/sport.mdb");
    if (Lauf(QStringLiteral(KESTRION_EXE), {QStringLiteral("--create-database"), datenbank}, umgebung) < 0)
        return 1;

    std::vector<double> kestrion, plain;
    // One run of each first, unmeasured: files and libraries in the cache.
    Lauf(QStringLiteral(KESTRION_EXE), {QStringLiteral("--quit-after-start")}, umgebung);
    Lauf(QStringLiteral(PLAIN_EXE), {datenbank}, umgebung);
    for (int i = 0; i < laeufe; ++i) {
        const double k = Lauf(QStringLiteral(KESTRION_EXE), {QStringLiteral("--quit-after-start")}, umgebung);
        const double p = Lauf(QStringLiteral(PLAIN_EXE), {datenbank}, umgebung);
        if (k < 0 || p < 0)
            return 1;
        kestrion.push_back(k);
        plain.push_back(p);
    }
    const double mk = Median(kestrion);
    const double mp = Median(plain);
    std::printf("Läufe:                         %d\n", laeufe);
    std::printf("Kestrion bis Hauptfenster:     %7.1f ms (Median)\n", mk);
    std::printf("Qt-Programm mit Datenbank:     %7.1f ms (Median)\n", mp);
    std::printf("Verhältnis:                    %7.2f (Ziel: höchstens 1,5)\n", mp > 0 ? mk / mp : 0.0);
    return 0;
}
