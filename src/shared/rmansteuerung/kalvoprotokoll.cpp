/*
 * Frames texts with a shifted XOR check character for the Kalvo remote protocol and converts text
 * to and from Windows-1252 bytes. It also cuts the received byte stream into control-byte and
 * message events, sorts message texts by kind, parses shot messages and builds the correction,
 * edit and shot-count commands. TKalvoEmpfang keeps its unconsumed bytes between calls: Anhaengen
 * appends a chunk, and Naechstes is called until it returns false. Each call removes the bytes of
 * the event it returns. The message parsers take a QString, such as KalvoText makes of event
 * bytes.
 */
#include "shared/rmansteuerung/kalvoprotokoll.h"

#include "platform/delphi.h"
#include "platform/legacytext.h"
#include "shared/rmansteuerung/maschinenzahl.h"

#include <QStringList>

#include <cmath>
#include <initializer_list>

namespace orvo {

char KalvoPruefzeichen(const QByteArray &text)
{
    unsigned char x = 0;
    for (const char c : text)
        x ^= static_cast<unsigned char>(c);
    // Example: an XOR of 0x05 goes out as 0x25; results of 0x20 and above stay as they are.
    if (x < 0x20)
        x = static_cast<unsigned char>(x + 0x20);
    return static_cast<char>(x);
}

QByteArray KalvoRahmen(const QByteArray &text)
{
    QByteArray rahmen;
    rahmen.reserve(text.size() + 2);
    rahmen += text;
    rahmen += KalvoPruefzeichen(text);
    rahmen += kCR;
    return rahmen;
}

QByteArray KalvoBytes(const QString &text)
{
    // Pure ASCII is the same in Latin-1 and Windows-1252, so only a text with a character from
    // 0x80 on goes through the conversion.
    bool ascii = true;
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    return ascii ? text.toLatin1() : ToWindows1252(text);
}

QString KalvoText(const QByteArray &bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return FromWindows1252(bytes);
    return QString::fromLatin1(bytes);
}

namespace {

bool IstSteuerbyte(char c)
{
    return c == kACK || c == kSTX || c == kNAK;
}

TKalvoEreignis::Art SteuerArt(char c)
{
    if (c == kACK)
        return TKalvoEreignis::Art::Ack;
    if (c == kSTX)
        return TKalvoEreignis::Art::Stx;
    return TKalvoEreignis::Art::Nak;
}

bool PruefzeichenStimmt(const QByteArray &rahmenOhneCr)
{
    if (rahmenOhneCr.size() < 2)
        return false;
    const QByteArray text = rahmenOhneCr.left(rahmenOhneCr.size() - 1);
    return KalvoPruefzeichen(text) == rahmenOhneCr.back();
}

bool BekannterAnfang(const char *p, qsizetype n)
{
    for (const char *anfang : {"WSC=", "SCH=", "STA", "WSE"}) {
        const qsizetype len = qsizetype(std::char_traits<char>::length(anfang));
        if (n >= len && std::char_traits<char>::compare(p, anfang, size_t(len)) == 0)
            return true;
    }
    return false;
}

} // namespace

bool TKalvoEmpfang::Naechstes(TKalvoEreignis &ereignis)
{
    for (;;) {
        // Control bytes other than ACK, STX and NAK in front of a frame are noise.
        qsizetype start = 0;
        // Leading bytes below 0x20 other than ACK, STX and NAK are dropped, so a stray CR or NUL
        // does not become an empty frame.
        while (start < m_puffer.size() && static_cast<unsigned char>(m_puffer[start]) < 0x20
               && !IstSteuerbyte(m_puffer[start]))
            ++start;
        if (start > 0)
            m_puffer.remove(0, start);
        if (m_puffer.isEmpty())
            return false;

        // Up to the first CR: a control byte is an event of its own.
        qsizetype cr = -1;
        for (qsizetype i = 0; i < m_puffer.size(); ++i) {
            const char c = m_puffer[i];
            // A control byte before the CR is returned at once and removed on its own. The frame
            // bytes on both sides of it stay and join up for the next call.
            if (IstSteuerbyte(c)) {
                ereignis.art = SteuerArt(c);
                ereignis.text.clear();
                m_puffer.remove(i, 1);
                return true;
            }
            if (c == kCR) {
                cr = i;
                break;
            }
        }
        if (cr < 0) {
            // Without a CR the bytes wait for more input, and beyond kMaxRahmen they are dropped
            // as noise.
            if (m_puffer.size() > kMaxRahmen)
                m_puffer.clear();
            return false;
        }

        const QByteArray rahmen = m_puffer.left(cr);
        m_puffer.remove(0, cr + 1);
        if (PruefzeichenStimmt(rahmen)) {
            ereignis.art = TKalvoEreignis::Art::Meldung;
            // The event text leaves out the check character; the CR was already consumed with the
            // frame.
            ereignis.text = rahmen.left(rahmen.size() - 1);
            return true;
        }
        // Stray bytes in front of a good message: take the message.
        for (qsizetype k = 1; k + 2 <= rahmen.size(); ++k) {
            if (BekannterAnfang(rahmen.constData() + k, rahmen.size() - k)
                && PruefzeichenStimmt(rahmen.mid(k))) {
                ereignis.art = TKalvoEreignis::Art::Meldung;
                ereignis.text = rahmen.mid(k, rahmen.size() - k - 1);
                return true;
            }
        }
        // The whole frame without its CR goes back, so the caller sees what arrived.
        ereignis.art = TKalvoEreignis::Art::Pruefzeichenfehler;
        ereignis.text = rahmen;
        return true;
    }
}

namespace {

// A hole exactly in the centre scores 11.0 in tenths; nothing scores more.
constexpr float kHoechsterRing = 11.0f;

bool GanzzahlLesen(const QString &feld, int &wert)
{
    return MaschinenGanzzahl(feld.toLatin1(), wert);
}

bool ZahlLesen(const QString &feld, float &wert)
{
    double v = 0;
    if (!MaschinenZahl(feld.toLatin1(), v))
        return false;
    wert = static_cast<float>(v);
    return true;
}

// The machine reads the corrected values in the general number form of the
// single-precision value (15 significant digits, decimal comma): 9.3 goes out
// as "9,30000019073486".
QString MaschinenKorrekturZahl(float wert)
{
    return FloatToStr(static_cast<double>(wert));
}

} // namespace

TKalvoMeldung KalvoMeldungsart(const QString &meldung)
{
    TKalvoMeldung m;
    // SCH= is tested before WSC=, and WSE before STA, so a text holding both is taken as the kind
    // tested first.
    const qsizetype sch = meldung.indexOf(QLatin1String("SCH="));
    if (sch >= 0) {
        m.art = TKalvoMeldung::Art::Schuss;
        // Only the text up to the first ";" after SCH= is read as the shot number.
        GanzzahlLesen(meldung.mid(sch + 4).section(QLatin1Char(';'), 0, 0), m.zahl);
        return m;
    }
    const qsizetype wsc = meldung.indexOf(QLatin1String("WSC="));
    if (wsc >= 0) {
        const QString rest = meldung.mid(wsc + 4);
        // Example: "WSC=-3" gives PruefAnforderung with zahl 3, and "WSC=3" gives WartetAufScheibe
        // with zahl 3.
        if (rest.startsWith(QLatin1Char('-'))) {
            m.art = TKalvoMeldung::Art::PruefAnforderung;
            GanzzahlLesen(rest.mid(1), m.zahl);
        } else {
            m.art = TKalvoMeldung::Art::WartetAufScheibe;
            GanzzahlLesen(rest, m.zahl);
        }
        return m;
    }
    if (meldung.contains(QLatin1String("WSE")))
        m.art = TKalvoMeldung::Art::SerieFertig;
    else if (meldung.contains(QLatin1String("STA")))
        m.art = TKalvoMeldung::Art::Start;
    return m;
}

bool KalvoSchussAuswerten(const QString &meldung, int &nummer, TSchuss &schuss, float teilerRingNull)
{
    // Every early return from the lambda below keeps these preset unreadable values for the fields
    // not yet read.
    schuss = TSchuss{kTeilerUnlesbar, 0.0f, 0.0f, kFlagsKalvoU};
    const qsizetype sch = meldung.indexOf(QLatin1String("SCH="));
    if (sch < 0)
        return false;
    const QStringList felder = meldung.mid(sch + 4).split(QLatin1Char(';'));
    auto feld = [&](int i) { return i < felder.size() ? felder[i] : QString(); };

    bool ringGelesen = false;
    bool alles = false;
    // The lambda is called on the spot, so a failed field stops the reading with a plain return
    // while alles stays false.
    [&] {
        int n = 0;
        if (!GanzzahlLesen(feld(0), n))
            return;
        nummer = n;
        float ring = 0;
        // No hole scores above 11.0 (the exact centre) or below 0: such a
        // value is a garbled message and the shot stays unreadable (to be
        // checked).
        if (!ZahlLesen(feld(1), ring) || ring < 0.0f || ring > kHoechsterRing)
            return;
        schuss.Ring = ring;
        ringGelesen = true;
        float teiler = 0;
        if (!ZahlLesen(feld(2), teiler) || teiler < 0.0f)
            return;
        schuss.Teiler = teiler;
        float winkel = 0;
        if (!ZahlLesen(feld(3), winkel))
            return;
        schuss.Winkel = winkel > 359.0f ? 0.0f : winkel;
        const QString status = feld(4).trimmed();
        if (status == QLatin1String("G"))
            schuss.Flags = kFlagsErkannt;
        else if (status == QLatin1String("K"))
            schuss.Flags = kFlagsKalvoK;
        else if (status == QLatin1String("U"))
            schuss.Flags = kFlagsKalvoU;
        else
            return;
        alles = true;
    }();
    // The miss rule runs after the lambda, whatever the later fields held. Example: "SCH=4;0;..."
    // gives Ring 0, Teiler teilerRingNull and Winkel 45 even when teiler and angle were read.
    if (ringGelesen && schuss.Ring <= 0.0f) {
        schuss.Teiler = teilerRingNull;
        schuss.Winkel = 45.0f;
    }
    return alles;
}

QString KalvoKorrekturKommando(int nummer, float ring, float teiler)
{
    // The two-string arg fills %2 and %3 in one pass, so a "%" inside the first value is not taken
    // as a placeholder.
    return QStringLiteral("SCH=%1;%2;%3;V").arg(nummer).arg(MaschinenKorrekturZahl(ring), MaschinenKorrekturZahl(teiler));
}

QString KalvoEditierKommando(int bis, int anzahl)
{
    return QStringLiteral("EDI=%1;%2").arg(bis).arg(anzahl);
}

QString KalvoSchussanzahlKommando(int anzahl)
{
    return QStringLiteral("SNS=%1").arg(anzahl);
}

} // namespace orvo
