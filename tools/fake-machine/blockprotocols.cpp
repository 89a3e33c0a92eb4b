/*
 * Turns the words of a record or shot command into the fixed-width records and framed blocks of
 * the TQ 600 and RIKA codecs. SatzLesen checks the four words, each protocol's Record formats them
 * through Satz, Shot wraps one record with Frame, and Frame puts a header from Kopf around any
 * payload. Both protocols build their header with Kopf, which puts the record count at a fixed
 * column.
 */
#include "fake-machine/blockprotocols.h"

#include "shared/rmansteuerung/blockprotokolle.h"
#include "shared/rmansteuerung/kalvoprotokoll.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <utility>

namespace orvo::fake {

namespace {

// The values of a record: ring, teiler in 1/100 mm, x, y.
struct Satzwerte {
    double ring = 0;
    double teiler = 0;
    int x = 0;
    int y = 0;
};

// Checks all four words before converting any. The first two must be unsigned decimals with a
// point, such as "9.8", with no sign or comma. The last two must be integers and may be negative.
// A wrong count or form sets error and yields nullopt.
std::optional<Satzwerte> SatzLesen(const QStringList &args, QString &error)
{
    if (args.size() != 4) {
        error = QStringLiteral("record/shot erwartet RING TEILER X Y");
        return std::nullopt;
    }
    static const QRegularExpression zahl(QStringLiteral("^\\d+(\\.\\d+)?$"));
    static const QRegularExpression ganz(QStringLiteral("^-?\\d+$"));
    for (int i = 0; i < 2; ++i)
        if (!zahl.match(args[i]).hasMatch()) {
            error = QStringLiteral("Zahl mit Dezimalpunkt erwartet: %1").arg(args[i]);
            return std::nullopt;
        }
    for (int i = 2; i < 4; ++i)
        if (!ganz.match(args[i]).hasMatch()) {
            error = QStringLiteral("ganze Zahl erwartet: %1").arg(args[i]);
            return std::nullopt;
        }
    return Satzwerte{args[0].toDouble(), args[1].toDouble(), args[2].toInt(), args[3].toInt()};
}

// A record of 24 characters: ring, teiler, x and y right-aligned in their
// widths, a blank after each; nullopt when a value does not fit.
std::optional<QByteArray> Satz(const std::array<std::pair<QString, int>, 4> &felder, QString &error)
{
    QByteArray satz;
    for (const auto &[text, breite] : felder) {
        // A value that is too long is an error, not a cut: a ring of 100.0 gives "100.0", 5
        // characters, which does not fit the TQ 600 width of 4.
        if (text.size() > breite) {
            error = QStringLiteral("\"%1\" passt nicht in %2 Zeichen").arg(text).arg(breite);
            return std::nullopt;
        }
        satz += text.rightJustified(breite).toLatin1() + ' ';
    }
    return satz;
}

QByteArray Kopf(int laenge, int anzahlVon, const QByteArray &anzahl, const QByteArray &anfang)
{
    QByteArray kopf = anfang;
    // The start text is padded or cut to anzahlVon - 1 characters, so the count begins at index
    // anzahlVon - 1. The whole header is then padded or cut to laenge.
    kopf = kopf.leftJustified(anzahlVon - 1, ' ', true);
    kopf += anzahl;
    return kopf.leftJustified(laenge, ' ', true);
}

} // namespace

// --- TQ 600 ------------------------------------------------------------------

QByteArray TTQ600Protocol::Frame(const QByteArray &payload) const
{
    QByteArray block;
    if (payload.startsWith(kSTX)) {
        block = payload;
    } else {
        // One record per started kSatzlaenge bytes, rounded up: a payload of two and a half
        // records counts 3, and an empty one counts 00. The cap at 99 keeps the count within its
        // two digits.
        const int anzahl = std::min(99, int((payload.size() + kSatzlaenge - 1) / kSatzlaenge));
        block = Kopf(kTQKopf, 30, QByteArray::number(anzahl).rightJustified(2, '0'), QByteArray(1, kSTX) + "TQ600")
                + payload;
    }
    return block + TQPruefzeichen(block) + '$';
}

QByteArray TTQ600Protocol::BadFrame(const QByteArray &payload) const
{
    QByteArray b = Frame(payload);
    // Frame ends with the check character and '$'. Flipping the low bit of the second-to-last byte
    // therefore spoils only the check and keeps the length.
    b[b.size() - 2] = char(b[b.size() - 2] ^ 0x01);
    return b;
}

std::optional<QByteArray> TTQ600Protocol::Record(const QStringList &args, QString &error) const
{
    const std::optional<Satzwerte> w = SatzLesen(args, error);
    if (!w)
        return std::nullopt;
    // Widths 4, 6, 5 and 5, each followed by a blank, give 24 bytes. Ring 9.8 becomes " 9.8" and
    // teiler 123.4 becomes " 123.4".
    return Satz({{{QString::number(w->ring, 'f', 1), 4},
                  {QString::number(w->teiler, 'f', 1), 6},
                  {QString::number(w->x), 5},
                  {QString::number(w->y), 5}}},
                error);
}

std::optional<QByteArray> TTQ600Protocol::Shot(const QStringList &args, QString &error) const
{
    const std::optional<QByteArray> satz = Record(args, error);
    if (!satz)
        return std::nullopt;
    return Frame(*satz);
}

// --- RIKA ------------------------------------------------------------------------

QByteArray TRikaProtocol::Block(const QByteArray &payload, const QByteArray &anzahl) const
{
    QByteArray block(1, kACK);
    if (m_soh)
        block += QByteArray("R01") + kSOH;
    return block + Kopf(kRikaKopf, 30, anzahl, "RIKA") + payload + kEOT;
}

QByteArray TRikaProtocol::Frame(const QByteArray &payload) const
{
    // The cap at 999 keeps the count within three digits, and zero-padding writes a count of 2 as
    // "002".
    const int anzahl = std::min(999, int((payload.size() + kSatzlaenge - 1) / kSatzlaenge));
    return Block(payload, QByteArray::number(anzahl).rightJustified(3, '0'));
}

QByteArray TRikaProtocol::BadFrame(const QByteArray &payload) const
{
    return Block(payload, "x??");
}

std::optional<QByteArray> TRikaProtocol::Record(const QStringList &args, QString &error) const
{
    const std::optional<Satzwerte> w = SatzLesen(args, error);
    if (!w)
        return std::nullopt;
    // Ring in tenths, teiler in 1/1000 mm: whole digits, zero-padded.
    const auto ziffern = [](double wert, int breite) {
        // Multiplying by ten and rounding turns ring 9.8 into "098" and teiler 123.4 (1/100 mm)
        // into "01234" (1/1000 mm). A value that needs more digits than its width makes Satz fail.
        return QString::number(std::llround(wert * 10.0)).rightJustified(breite, QLatin1Char('0'));
    };
    return Satz({{{ziffern(w->ring, 3), 3},
                  {ziffern(w->teiler, 5), 5},
                  {QString::number(w->x), 6},
                  {QString::number(w->y), 6}}},
                error);
}

std::optional<QByteArray> TRikaProtocol::Shot(const QStringList &args, QString &error) const
{
    const std::optional<QByteArray> satz = Record(args, error);
    if (!satz)
        return std::nullopt;
    return Frame(*satz);
}

} // namespace orvo::fake
