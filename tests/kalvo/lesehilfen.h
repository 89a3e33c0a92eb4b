#pragma once
// Helpers of the tests of reading runs: the single bytes of the block
// protocols, a machine settings record, and the fake-machine program on a
// pseudo-terminal (tests that use it define FAKE_MACHINE_EXE).
#include "shared/device/rmeinstellung.h"
#include "shared/rmansteuerung/blockprotokolle.h"
#include "shared/rmansteuerung/kalvoprotokoll.h"

#include "platform/dialogs.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

#include <time.h>

namespace lesetest {

inline const QByteArray B2(1, orvo::kTQStart);
inline const QByteArray B0(1, orvo::kTQStopp);
inline const QByteArray D0(1, orvo::kLaufEnde);
inline const QByteArray D3(1, orvo::kRikaWecken);
inline const QByteArray ENQ(1, orvo::kENQ);
inline const QByteArray ACK(1, orvo::kACK);
inline const QByteArray NAK(1, orvo::kNAK);
inline const QByteArray SYN(1, orvo::kSYN);
inline const QByteArray FF(1, orvo::kFF);

// The default record with the run's shot count, series length, ring
// evaluation and target type.
inline orvo::TRMEinstellung Leseeinstellung(int gesamtschuss, int zwischensumme, int ringauswertung, int scheibe)
{
    orvo::TRMEinstellung e;
    orvo::EinstellungVorbelegen(e);
    e.Gesamtschuss = gesamtschuss;
    e.Zwischensumme = zwischensumme;
    e.Ringauswertung = uint8_t(ringauswertung);
    e.Scheibe = uint8_t(scheibe);
    return e;
}

// Dialogs that stay open for a while, as a user reads them: each message
// runs the event loop for `offenMs` (timers fire, bytes arrive) before the
// scripted answer is given, and a message opened while another one is open
// is noted in `uebereinander` (two dialogs on top of each other). With
// `offenMs` 0 a message answers at once.
template <typename Basis>
class TModaleMeldungen : public Basis {
public:
    orvo::MsgResult Show(const orvo::MessageRequest &request) override
    {
        if (m_offen > 0)
            uebereinander << request.text;
        ++m_offen;
        if (offenMs > 0) {
            QEventLoop schleife;
            QTimer::singleShot(offenMs, &schleife, &QEventLoop::quit);
            schleife.exec();
        }
        --m_offen;
        return Basis::Show(request);
    }
    int offenMs = 150;
    QStringList uebereinander;

private:
    int m_offen = 0;
};

// The processor time this process has used so far, in milliseconds.
inline double Prozessorzeit()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

// Runs the event loop until the condition holds or maxMs passed. The wait
// itself sleeps in the loop (it looks every 10 ms), so that what the
// process spends meanwhile is what the program spends.
inline bool RuhigWarten(const std::function<bool()> &bedingung, int maxMs)
{
    if (bedingung())
        return true;
    QEventLoop schleife;
    QTimer pruefen;
    pruefen.setInterval(10);
    QObject::connect(&pruefen, &QTimer::timeout, &schleife, [&] {
        if (bedingung())
            schleife.quit();
    });
    QTimer frist;
    frist.setSingleShot(true);
    QObject::connect(&frist, &QTimer::timeout, &schleife, &QEventLoop::quit);
    pruefen.start();
    frist.start(maxMs);
    schleife.exec();
    return bedingung();
}

// Runs the event loop for ms milliseconds without looking at anything.
inline void Ruhen(int ms)
{
    QEventLoop schleife;
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    schleife.exec();
}

#ifdef FAKE_MACHINE_EXE
// Starts the fake-machine program with an example script (it ends with the
// script) and returns the device it offers; empty when it did not start.
inline QString FakeMachineStarten(QProcess &proc, const QString &beispiel)
{
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    proc.start(QStringLiteral(FAKE_MACHINE_EXE),
               {QStringLiteral("--exit"), QStringLiteral(SUITE_SOURCE_DIR "/tools/fake-machine/beispiele/") + beispiel});
    if (!proc.waitForStarted(5000))
        return {};
    QElapsedTimer zeit;
    zeit.start();
    while (zeit.elapsed() < 5000) {
        proc.waitForReadyRead(20);
        while (proc.canReadLine()) {
            const QString zeile = QString::fromUtf8(proc.readLine()).trimmed();
            if (zeile.startsWith(QStringLiteral("Gerät: ")))
                return zeile.mid(7);
        }
    }
    return {};
}
// Starts the fake-machine program on a fixed link with a script file and
// waits until it offers its device; `beenden`: it ends with its script
// (--exit), else it keeps the line open until it is killed.
inline bool FakeMachineAmLink(QProcess &proc, const QString &link, const QString &skript, bool beenden = true)
{
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList argumente{QStringLiteral("--link"), link, skript};
    if (beenden)
        argumente.prepend(QStringLiteral("--exit"));
    proc.start(QStringLiteral(FAKE_MACHINE_EXE), argumente);
    QElapsedTimer zeit;
    zeit.start();
    QByteArray ausgabe;
    while (zeit.elapsed() < 5000) {
        proc.waitForReadyRead(20);
        ausgabe += proc.readAllStandardOutput();
        if (ausgabe.contains("Gerät: "))
            return true;
    }
    return false;
}

// The path of an example script of the fake machine.
inline QString Beispielskript(const QString &name)
{
    return QStringLiteral(SUITE_SOURCE_DIR "/tools/fake-machine/beispiele/") + name;
}
#endif

} // namespace lesetest
