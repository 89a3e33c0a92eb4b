#pragma once
// The reading window's logic on the simulated machine: the driver on an
// in-memory line, the machine's script on the other end, one manual clock
// (steps of 10 ms, so time-outs take no real time) and the target the
// window would draw.
#include "kalvo/lesehilfen.h"
#include "kalvo/treiberamfake.h"
#include "shared/ringlesen/ringlesen.h"
#include "shared/rmansteuerung/kalvoprotokoll.h"
#include "shared/targets/zielscheibe.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace ringlesetest {

using namespace orvo;

inline TSchuss S(float teiler, float winkel, float ring, uint8_t flags) { return TSchuss{teiler, winkel, ring, flags}; }

inline TRMEinstellung Einstellung(int gesamtschuss, int zwischensumme, int ringauswertung, int scheibe = Sch_LGES)
{
    return lesetest::Leseeinstellung(gesamtschuss, zwischensumme, ringauswertung, scheibe);
}

// The first run of a program with a Kalvo machine: handshake, restart of
// the port, probe of the machine software ("S", answered by a message) and
// the settings string.
inline const QString kKalvoAnmeldung = QStringLiteral(
    "protocol kalvo\ntimeout 60000\n"
    "expect <ENQ>\nsend <STX>\n"
    "expect <ENQ>\nsend <STX>\nexpect frame(\"S\")\nsend <ACK>\nsend frame(\"WSC=10\")\nexpect <ACK>\n"
    "expect <ENQ>\nsend <STX>\nexpect <CR>\nsend <ACK>\n");

// One message of the machine, acknowledged by the program.
inline QString Meldung(const QString &text) { return QStringLiteral("send frame(\"%1\")\nexpect <ACK>\n").arg(text); }
// One command of the program, taken by the machine.
inline QString Kommando() { return QStringLiteral("expect <ENQ>\nsend <STX>\nexpect <CR>\nsend <ACK>\n"); }
// Shot n with ring, teiler, angle and status.
inline QString Schuss(int n, const char *ring, const char *teiler, const char *winkel, char status = 'G')
{
    return QStringLiteral("shot %1 %2 %3 %4 %5\nexpect <ACK>\n").arg(n).arg(ring, teiler, winkel).arg(QLatin1Char(status));
}

class LeseFixture : public TTreiberAmFake {
public:
    // `dialoge`: where the window and the driver ask the user (default: `nachrichten`).
    explicit LeseFixture(int geraetetyp = gtKR30U, IUserDialogs *dialoge = nullptr)
        : TTreiberAmFake(geraetetyp, dialoge)
    {
        lauf = std::make_unique<TRinglesen>(*treiber, scheibe, dialoge ? *dialoge : nachrichten);
        QObject::connect(lauf.get(), &TRinglesen::Schliessen, [this](TFensterErgebnis e) { geschlossen = e; });
        QObject::connect(lauf.get(), &TRinglesen::ModalOK, [this] { ++modalOK; });
    }

    // The window opens with a save procedure that notes the shots it saved.
    void Oeffnen(const TRMEinstellung &e, bool mitSpeichern = true)
    {
        lauf->Geraeteeinstellung = e;
        if (mitSpeichern)
            lauf->RinglesenStarten([this] {
                ++gespeichert;
                gespeicherteSchuesse = scheibe.Schuesse();
            });
        else
            lauf->RinglesenStarten({});
    }

    void Schritt()
    {
        Takt();
        lauf->Poll();
    }
    // Steps until the condition holds (true) or maxMs passed (false).
    bool Bis(const std::function<bool()> &bedingung, int maxMs = 120000)
    {
        for (int ms = 0; ms < maxMs; ms += 10) {
            if (bedingung())
                return true;
            Schritt();
        }
        return bedingung();
    }
    // Steps for a while.
    void Warten(int ms)
    {
        for (int t = 0; t < ms; t += 10)
            Schritt();
    }

    TZielscheibe scheibe;
    std::unique_ptr<TRinglesen> lauf;
    std::optional<TFensterErgebnis> geschlossen;
    int modalOK = 0;
    int gespeichert = 0;
    TSchussArray gespeicherteSchuesse;
};

} // namespace ringlesetest
