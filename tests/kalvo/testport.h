#pragma once
// A port of the machine driver over an in-memory line: it notes every
// opening (setting and speed), closing and RTS change, and can be told to
// refuse the opening.
#include "shared/rmansteuerung/rmport.h"

#include <QStringList>

class TTestPort final : public orvo::IRMPort {
public:
    explicit TTestPort(orvo::IByteChannel &kanal) : m_kanal(kanal) {}

    void Oeffnen(const QString &schnittstelle, orvo::TBaudrate baud) override
    {
        if (oeffnenScheitert)
            throw orvo::ECommError(QStringLiteral("Zugriff auf die Serielle Schnittstelle fehlgeschlagen"), 2);
        offen = true;
        baudrate = baud;
        protokoll << QStringLiteral("auf %1 %2").arg(schnittstelle).arg(orvo::BaudrateWert(baud));
    }
    void Schliessen() override
    {
        if (offen)
            protokoll << QStringLiteral("zu");
        offen = false;
    }
    bool Offen() const override { return offen; }
    orvo::IByteChannel &Kanal() override { return m_kanal; }
    void SetRTS(bool an) override { protokoll << (an ? QStringLiteral("RTS an") : QStringLiteral("RTS aus")); }
    bool AusgabeAbwarten(int) override { return true; }
    QStringList VerfuegbarePorts() const override { return {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}; }

    bool offen = false;
    bool oeffnenScheitert = false;
    orvo::TBaudrate baudrate = orvo::br2400;
    QStringList protokoll;

private:
    orvo::IByteChannel &m_kanal;
};
