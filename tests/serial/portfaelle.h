#pragma once
// Port settings as a user types them into a device settings dialog, with
// what must be stored: numbers, a device that is not there, a real
// pseudo-terminal and a link to it, a file that is no device, garbage.
#include "ptypair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <vector>

struct TPortFall {
    QString eingabe;
    QString gespeichert;   // empty: refused with a message that holds `meldung`
    QString meldung;
};

class PortFaelle {
public:
    // `ordner`: a fresh folder of the test for the link and the plain file.
    explicit PortFaelle(const QString &ordner)
        : m_link(ordner + QStringLiteral("/ringlesegeraet")), m_datei(ordner + QStringLiteral("/kein-geraet.txt"))
    {
        QFile::remove(m_link);
        QFile::link(m_pty.slavePath(), m_link);
        QFile f(m_datei);
        if (f.open(QIODevice::WriteOnly))
            f.write("x");
        for (int n = 0; n < 100; ++n) {
            m_fehlt = QStringLiteral("/dev/ttyUSB%1").arg(n);
            if (!QFileInfo::exists(m_fehlt))
                break;
        }
    }

    bool ok() const { return m_pty.ok() && QFileInfo(m_link).isSymLink(); }
    QString pty() const { return m_pty.slavePath(); }
    QString link() const { return m_link; }

    // The table for a dialog that offers the numbers 1 .. hoechste.
    std::vector<TPortFall> Faelle(int hoechste) const
    {
        const QString zuGross = QString::number(hoechste + 1);
        return {
            {QStringLiteral("COM 1"), QStringLiteral("1"), {}},
            {QStringLiteral("3"), QStringLiteral("3"), {}},
            {QStringLiteral(" com12 "), QStringLiteral("12"), {}},
            {m_pty.slavePath(), m_pty.slavePath(), {}},
            {m_link, m_link, {}},
            {m_fehlt, {}, QStringLiteral("\"%1\" gibt es auf diesem Computer nicht").arg(m_fehlt)},
            {QString(), {}, QStringLiteral("keine Schnittstelle angegeben")},
            {QStringLiteral("drei"), {}, QStringLiteral("\"drei\" ist weder eine COM-Nummer")},
            {m_datei, {}, QStringLiteral("\"%1\" ist keine serielle Schnittstelle").arg(m_datei)},
            {zuGross, {}, QStringLiteral("\"%1\" ist keine gültige COM-Nummer").arg(zuGross)},
            {QStringLiteral("0"), {}, QStringLiteral("\"0\" ist keine gültige COM-Nummer")},
        };
    }

private:
    PtyPair m_pty;
    QString m_link;
    QString m_datei;
    QString m_fehlt;
};
