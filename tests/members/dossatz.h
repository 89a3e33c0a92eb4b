/*
 * A test helper that builds one 509-byte record of the DOS member file in memory. Numbers go in
 * little-endian at fixed offsets, and text goes in as CP850 with a leading length byte. Every
 * setter returns the builder, so calls can be chained. DosMitgliedSatz chains them to fill the
 * usual member fields.
 */
#pragma once
// Builds records of the DOS member file for the tests and the fuzz corpus.
#include "platform/legacytext.h"

#include <QByteArray>
#include <QString>

namespace mgtest {

struct TDosSatzBauer {
    // All bytes start as zero, so any field that is not set stays zeroed.
    QByteArray satz = QByteArray(509, '\0');
    TDosSatzBauer &Zahl(int stelle, quint32 wert, int bytes)
    {
        // The low byte comes first. For example, Nr(300) writes 0x2C at offset 4 and 0x01 at
        // offset 5. Bits above `bytes` bytes are dropped.
        for (int i = 0; i < bytes; ++i)
            satz[stelle + i] = char((wert >> (8 * i)) & 0xff);
        return *this;
    }
    // A text field; `laenge` < 0: the text's own length.
    TDosSatzBauer &Text(int stelle, const QString &text, int laenge = -1)
    {
        const QByteArray b = orvo::ToCp850(text);
        // An explicit `laenge` changes only the length byte. All bytes of the text are still
        // copied, starting at `stelle + 1`.
        satz[stelle] = char(laenge < 0 ? b.size() : laenge);
        for (int i = 0; i < b.size(); ++i)
            satz[stelle + 1 + i] = b[i];
        return *this;
    }
    TDosSatzBauer &Markierung(quint32 wert) { return Zahl(0, wert, 4); }
    TDosSatzBauer &Nr(int nr) { return Zahl(4, quint32(nr), 2); }
    TDosSatzBauer &Name(const QString &n) { return Text(6, n); }
    TDosSatzBauer &Ort(const QString &o) { return Text(65, o); }
    TDosSatzBauer &Geboren(int tage) { return Zahl(120, quint32(tage), 2); }
    TDosSatzBauer &Eintritt(int tage) { return Zahl(122, quint32(tage), 2); }
    // A single flag byte at 124 with no length prefix, unlike the fields written by Text.
    TDosSatzBauer &Bankeinzug() { satz[124] = 'J'; return *this; }
    TDosSatzBauer &Zahler(int nr) { return Zahl(471, quint32(nr), 2); }
};

// A member record in use with the usual fields.
inline QByteArray DosMitgliedSatz(int nr, const QString &name, const QString &ort = QStringLiteral("84424 Isen"))
{
    TDosSatzBauer b;
    b.Nr(nr).Name(name).Ort(ort).Text(32, QStringLiteral("SK")).Text(37, QStringLiteral("Hauptstr. 1"))
        .Text(63, QStringLiteral("M")).Text(91, QStringLiteral("A")).Text(93, QStringLiteral("08083/1234"))
        .Text(106, QStringLiteral("12345678")).Geboren(29000).Eintritt(36524).Bankeinzug()
        .Text(125, QStringLiteral("202051")).Text(138, QStringLiteral("70050000"))
        .Text(147, QStringLiteral("Landesbank")).Text(171, QStringLiteral("Erste Zeile"))
        .Text(396, QStringLiteral("letzte Zeile"));
    return b.satz;
}

} // namespace mgtest
