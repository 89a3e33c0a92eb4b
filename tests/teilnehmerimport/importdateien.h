/*
 * Builds records of tedaten.dat in memory. Satz turns one TSatz into a zero-filled record of
 * kTeilnehmerSatzLaenge bytes, with each field at a fixed offset. Numbers are stored low byte
 * first, and texts as a length byte followed by their CP850 bytes. Saetze puts records back to
 * back, and Schreiben writes the result to a file.
 */
#pragma once
// Files of the old DOS participant program, written by the tests from a
// table of records.
#include "platform/legacytext.h"
#include "registration/teilnehmerimport/teilnehmerimport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>

namespace importtest {

struct TSatz {
    uint32_t marke = 0;           // not 0: skipped
    int32_t startnr = 1;
    QString name;
    uint16_t verein = 0;
    QString klasse = QStringLiteral("SK");
    QString plzOrt = QStringLiteral("84424 Isen");
    QString strasse = QStringLiteral("Hauptstraße 1");
    uint16_t geburt = 29000;
    QString passnr = QStringLiteral("12345678");
    QString blz = QStringLiteral("70050000");
    QString konto = QStringLiteral("1234567");
    std::optional<uint8_t> namensLaenge;   // a length byte as stored, also a wrong one
};

inline void Text(QByteArray &satz, int pos, const QString &wert, std::optional<uint8_t> laenge = std::nullopt)
{
    const QByteArray b = orvo::ToCp850(wert);
    // The length byte is namensLaenge when it is set, otherwise the real byte count, so a test can
    // store a length that disagrees with the bytes that follow.
    satz[pos] = char(laenge.value_or(uint8_t(b.size())));
    for (int i = 0; i < b.size(); ++i)
        satz[pos + 1 + i] = b[i];
}

inline void U32(QByteArray &satz, int pos, uint32_t v)
{
    // Byte i takes bits 8i to 8i+7, so 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        satz[pos + i] = char((v >> (8 * i)) & 0xff);
}

inline QByteArray Satz(const TSatz &s)
{
    // The record starts as zeros, so the bytes after a shorter text stay 0. The name's length byte
    // sits at 8 and the club number at 34, which leaves 25 bytes for the name's text.
    QByteArray r(orvo::kTeilnehmerSatzLaenge, '\0');
    U32(r, 0, s.marke);
    U32(r, 4, uint32_t(s.startnr));
    Text(r, 8, s.name, s.namensLaenge);
    r[34] = char(s.verein & 0xff);
    r[35] = char(s.verein >> 8);
    Text(r, 36, s.klasse);
    Text(r, 41, s.plzOrt);
    Text(r, 67, s.strasse);
    r[93] = char(s.geburt & 0xff);
    r[94] = char(s.geburt >> 8);
    Text(r, 95, s.passnr);
    Text(r, 111, s.blz);
    Text(r, 120, s.konto);
    return r;
}

inline QByteArray Saetze(const std::vector<TSatz> &saetze)
{
    QByteArray out;
    for (const TSatz &s : saetze)
        out += Satz(s);
    return out;
}

inline void Schreiben(const QString &pfad, const QByteArray &inhalt)
{
    QFile f(pfad);
    // If the file cannot be opened, nothing is written and the caller is not told.
    if (f.open(QIODevice::WriteOnly))
        f.write(inhalt);
}

} // namespace importtest
