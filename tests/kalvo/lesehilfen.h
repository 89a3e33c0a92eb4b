#pragma once
// Helpers of the tests of reading runs: the single bytes of the block
// protocols, a machine settings record, and the fake-machine program on a
// pseudo-terminal (tests that use it define FAKE_MACHINE_EXE).
#include "shared/device/rmeinstellung.h"
#include "shared/rmansteuerung/blockprotokolle.h"
#include "shared/rmansteuerung/kalvoprotokoll.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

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
#endif

} // namespace lesetest
