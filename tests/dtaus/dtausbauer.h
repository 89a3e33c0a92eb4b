#pragma once
// Builds DTAUS records field by field, for tests that need files the shared
// test data does not hold (extension parts, totals that disagree, cuts).
#include <QByteArray>
#include <QList>
#include <QPair>

namespace dtaus_test {

// `text` cut or filled with `fuell` on the right (left for numbers) to `breite`.
inline QByteArray Feld(const QByteArray &text, int breite, char fuell = ' ')
{
    return text.left(breite) + QByteArray(qMax(0, breite - int(text.size())), fuell);
}
inline QByteArray Zahl(qint64 wert, int breite)
{
    const QByteArray z = QByteArray::number(wert);
    return QByteArray(qMax(0, breite - int(z.size())), '0') + z.right(breite);
}

struct TA {
    char art = 'G';                       // 'G' credit transfers, 'L' debits
    QByteArray name = "MUSTER[VEREIN";    // DIN 66003: [ = Ä
    QByteArray blz = "76050101";
    QByteArray konto = "0012345678";
    QByteArray erstellt = "010103";       // DDMMYY
    QByteArray ausfuehrung = "15012003";  // DDMMYYYY or blanks
    bool euro = true;
};

inline QByteArray ASatz(const TA &a = {})
{
    QByteArray b = "0128A";
    b += a.art;
    b += 'K';
    b += Feld(a.blz, 8);
    b += Zahl(0, 8);
    b += Feld(a.name, 27);
    b += Feld(a.erstellt, 6);
    b += Feld("", 4);
    b += Feld(a.konto, 10);
    b += Zahl(0, 10);
    b += Feld("", 15);
    b += Feld(a.ausfuehrung, 8);
    b += Feld("", 24);
    b += a.euro ? '1' : ' ';
    return b;
}

struct TC {
    QByteArray name = "EMPF}NGER";        // } = ü
    QByteArray blz = "70150000";
    QByteArray konto = "0000123456";
    qint64 cent = 12345;
    QByteArray zweck = "PREISGELD";
    QList<QPair<QByteArray, QByteArray>> teile;   // (type "01".."03", 27 characters)
    bool euro = true;
};

inline QByteArray CSatz(const TC &c)
{
    const int n = int(c.teile.size());
    QByteArray b = Zahl(187 + 29 * n, 4) + "C";
    b += Zahl(0, 8);
    b += Feld(c.blz, 8);
    b += Feld(c.konto, 10);
    b += Zahl(0, 13);
    b += "51000 ";
    b += c.euro ? Zahl(0, 11) : Zahl(c.cent, 11);
    b += "76050101";
    b += "0012345678";
    b += c.euro ? Zahl(c.cent, 11) : Zahl(0, 11);
    b += Feld("", 3);
    b += Feld(c.name, 27);
    b += Feld("", 8);
    b += Feld("MUSTER[VEREIN", 27);
    b += Feld(c.zweck, 27);
    b += c.euro ? '1' : ' ';
    b += "  ";
    b += Zahl(n, 2);
    auto teil = [&](int i) {
        return i < n ? Feld(c.teile[i].first, 2) + Feld(c.teile[i].second, 27) : Feld("", 29);
    };
    b += teil(0) + teil(1) + Feld("", 11);
    for (int i = 2; i < n; i += 4)
        b += teil(i) + teil(i + 1) + teil(i + 2) + teil(i + 3) + Feld("", 12);
    return b;
}

// The check sums default to those of one C record as TC fills it.
inline QByteArray ESatz(qint64 anzahl, qint64 summeCent, bool euro = true, qint64 summeKonten = 123456,
                        qint64 summeBlz = 70150000)
{
    QByteArray b = "0128E";
    b += Feld("", 5);
    b += Zahl(anzahl, 7);
    b += euro ? Zahl(0, 13) : Zahl(summeCent, 13);
    b += Zahl(summeKonten, 17);
    b += Zahl(summeBlz, 17);
    b += euro ? Zahl(summeCent, 13) : Zahl(0, 13);
    b += Feld("", 51);
    return b;
}

} // namespace dtaus_test
