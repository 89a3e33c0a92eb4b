// 100,000 shot messages of the Kalvo remote protocol through the receive path
// of the machine driver (framing, check character, ACK, decoding into shots),
// in chunks as a serial port delivers them. Prints the rate and compares it
// with what a 38,400-baud line can carry.
#include "shared/rmansteuerung/rmansteuerung.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace orvo;

namespace {

// A line that takes every byte (the driver's ACKs) and delivers nothing by itself.
class TSenke final : public IByteChannel {
public:
    bool IsOpen() const override { return true; }
    qint64 Send(const QByteArray &bytes) override
    {
        gesendet += bytes.size();
        return bytes.size();
    }
    qint64 PendingOutput() const override { return 0; }
    void Close() override {}
    qint64 gesendet = 0;
};

class TSenkenPort final : public IRMPort {
public:
    void Oeffnen(const QString &, TBaudrate) override { offen = true; }
    void Schliessen() override { offen = false; }
    bool Offen() const override { return offen; }
    IByteChannel &Kanal() override { return senke; }
    void SetRTS(bool) override {}
    bool AusgabeAbwarten(int) override { return true; }
    QStringList VerfuegbarePorts() const override { return {}; }
    TSenke senke;
    bool offen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kMeldungen = 100000;

    QByteArray strom;
    for (int i = 0; i < kMeldungen; ++i) {
        const int n = i % 120 + 1;
        const QString text = QStringLiteral("SCH=%1;%2;%3;%4;G")
                                 .arg(n)
                                 .arg(10.9 - (i % 50) * 0.1, 0, 'f', 1)
                                 .arg(2.5 + (i % 400) * 1.25, 0, 'f', 1)
                                 .arg((i * 7) % 360 + 0.5, 0, 'f', 1);
        strom += KalvoRahmen(text.toLatin1());
    }

    orvo::TStderrDialogs dialoge;
    for (const int stueck : {8, 64, 4096}) {
        TRMFesteEinstellungen einstellungen;
        TSenkenPort port;
        TManualClock uhr;
        TFRMAnsteuerung treiber(einstellungen, port, uhr, dialoge);
        treiber.PortOeffnen(br38400);
        qint64 schuesse = 0;
        double summe = 0;
        QObject::connect(&treiber, &TFRMAnsteuerung::SchussEmpfangen, [&](int, const TSchuss &s) {
            ++schuesse;
            summe += s.Ring;
        });

        QElapsedTimer zeit;
        zeit.start();
        for (qsizetype pos = 0; pos < strom.size(); pos += stueck)
            treiber.Empfangen(strom.mid(pos, stueck));
        const double sekunden = double(zeit.nsecsElapsed()) / 1e9;

        const double rate = double(schuesse) / sekunden;
        // 10 bits per byte on the line (start, 8 data, stop).
        const double leitung = 38400.0 / 10.0 / (double(strom.size()) / kMeldungen);
        std::printf("Stücke zu %4d Bytes: %lld Schüsse in %.3f s = %.0f Meldungen/s "
                    "(%.1f MB/s; eine 38400-Baud-Leitung trägt %.0f Meldungen/s: Faktor %.0f) [ACKs %lld, Summe %.1f]\n",
                    stueck, static_cast<long long>(schuesse), sekunden, rate,
                    double(strom.size()) / sekunden / 1e6, leitung, rate / leitung,
                    static_cast<long long>(port.senke.gesendet), summe);
        if (schuesse != kMeldungen) {
            std::printf("FEHLER: %lld statt %d Schüsse\n", static_cast<long long>(schuesse), kMeldungen);
            return 1;
        }
    }
    return 0;
}
