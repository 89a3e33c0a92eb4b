#pragma once
// The machine driver on an in-memory line with the simulated machine on the
// other end, both on one manual clock: time moves in steps of 10 ms, so
// time-outs take no real time.
#include "fake-machine/fakemachine.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "support/testsupport.h"
#include "testport.h"

#include <QCoreApplication>

#include <memory>

#include <gtest/gtest.h>

class TTreiberAmFake {
public:
    // `dialoge`: where the driver asks the user (default: `nachrichten`).
    explicit TTreiberAmFake(int geraetetyp, orvo::IUserDialogs *dialoge = nullptr)
    {
        auto [a, b] = orvo::TMemoryChannel::CreatePair();
        programm = std::move(a);
        maschine = std::move(b);
        port = std::make_unique<TTestPort>(*programm);
        einstellungen.Werte = {geraetetyp, QStringLiteral("3"), false};
        treiber = std::make_unique<orvo::TFRMAnsteuerung>(einstellungen, *port, clock, dialoge ? *dialoge : nachrichten);
        fake = std::make_unique<orvo::fake::TFakeMachine>(*maschine, clock);
    }

    // Loads the machine's script and starts it.
    void SkriptLaden(const QString &text)
    {
        QString error;
        ASSERT_TRUE(fake->LoadScript(text, &error)) << error.toStdString() << "\n" << text.toStdString();
        fake->Start();
    }

    // One step of 10 ms: deliver what is on the line, let both sides act.
    void Takt()
    {
        QCoreApplication::processEvents();
        treiber->Poll();
        fake->Poll();
        QCoreApplication::processEvents();
        treiber->Poll();
        clock.Advance(10);
    }

    // The bytes the driver sent since GesendetMerken.
    QByteArray Gesendet() const { return programm->SentBytes().mid(gesendetVorher); }
    void GesendetMerken() { gesendetVorher = programm->SentBytes().size(); }

    testing_support::ScriptedMessages nachrichten;
    orvo::TManualClock clock;
    std::unique_ptr<orvo::TMemoryChannel> programm;
    std::unique_ptr<orvo::TMemoryChannel> maschine;
    std::unique_ptr<TTestPort> port;
    orvo::TRMFesteEinstellungen einstellungen;
    std::unique_ptr<orvo::TFRMAnsteuerung> treiber;
    std::unique_ptr<orvo::fake::TFakeMachine> fake;
    qsizetype gesendetVorher = 0;
};
