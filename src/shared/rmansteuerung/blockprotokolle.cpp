/*
 * Checks and parses the answer blocks of TQ 600 and RIKA machines and builds the RIKA read
 * command. TTQEmpfang and TRikaEmpfang gather line bytes into one block across Anhaengen calls;
 * their flags are read between calls and cleared with Zuruecksetzen before the next block is asked
 * for. A complete TQ block, or a RIKA block after RikaBlockBereinigen, goes to its parser. The
 * parser takes the header count, caps it by the records the block actually carries and fills slots
 * 1.. of a TSchussArray.
 */
#include "shared/rmansteuerung/blockprotokolle.h"

#include "shared/rmansteuerung/maschinenzahl.h"
#include "shared/targets/scheibenmasse.h"

#include <algorithm>

namespace orvo {

QByteArray RikaLesekommando()
{
    return QByteArray(1, kESC) + "Z2" + kCR;
}

char TQPruefzeichen(const QByteArray &bytes)
{
    // Plain XOR with no 0x20 shift, so the result can be any byte, a control byte or "$" included.
    char x = 0;
    for (const char c : bytes)
        x = char(x ^ c);
    return x;
}

bool TQBlockPruefen(const QByteArray &block)
{
    if (block.size() < 2 || block.back() != '$')
        return false;
    // The check covers every byte before the check byte, STX included, and a two-byte block must
    // carry 0 there. Example: STX, "A", c, "$" is sound only when c equals STX XOR "A".
    const char soll = block.size() < 3 ? char(0) : TQPruefzeichen(block.left(block.size() - 2));
    return soll == block[block.size() - 2];
}

namespace {

// Characters von..bis (counted from 1) of a block; shorter when it ends before.
QByteArrayView Feld(const QByteArray &block, int von, int bis)
{
    // Positions count from 1, so position 30 is index 29. A field cut by the block end gives the
    // part that is there, and one wholly past the end gives an empty view. Example: a 30-byte
    // block and field 30-31 give one byte.
    const qsizetype anfang = von - 1;
    if (anfang >= block.size())
        return {};
    return QByteArrayView(block).sliced(anfang, std::min<qsizetype>(bis - von + 1, block.size() - anfang));
}

std::optional<int> Anzahl(const QByteArray &block, int von, int bis)
{
    if (block.size() < bis)
        return std::nullopt;
    int n = 0;
    if (!MaschinenGanzzahl(Feld(block, von, bis), n))
        return std::nullopt;
    return n;
}

// Records whose fields are all there after a header.
int GetrageneSaetze(const QByteArray &block, int kopf)
{
    const qsizetype rest = block.size() - kopf;
    if (rest < kSatzFelder)
        return 0;
    // A record counts once its 23 field characters are there, so the last one may lack its 24th.
    // Example: 47 bytes after the header give (47 - 23) / 24 + 1 = 2 records.
    return int((rest - kSatzFelder) / kSatzlaenge + 1);
}

} // namespace

std::optional<int> TQAnzahl(const QByteArray &block)
{
    return Anzahl(block, 30, 31);
}

std::optional<int> RikaAnzahl(const QByteArray &block)
{
    return Anzahl(block, 30, 32);
}

// --- receiving ---------------------------------------------------------------

void TTQEmpfang::Zuruecksetzen()
{
    m_block.clear();
    m_stx = false;
    m_ack = false;
    m_nak = false;
    m_fertig = false;
}

void TTQEmpfang::Anhaengen(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (m_fertig)
            return;
        // Before STX only ACK and NAK are noted and every other byte is dropped; the STX itself
        // becomes byte 1 of the block.
        if (!m_stx) {
            if (c == kSTX) {
                m_stx = true;
                m_block = QByteArray(1, c);
            } else if (c == kACK) {
                m_ack = true;
            } else if (c == kNAK) {
                m_nak = true;
            }
            continue;
        }
        m_block += c;
        // The count sits in positions 30-31, so nothing can be decided before 31 bytes are in.
        if (m_block.size() < 31)
            continue;
        const std::optional<int> n = TQAnzahl(m_block);
        if (n && *n >= 0) {
            // Example: count 2 completes the block at 32 + 48 + 2 = 82 bytes; a "$" before that is
            // just data.
            m_fertig = m_block.size() == kTQKopf + kSatzlaenge * *n + 2;
        } else if (const qsizetype dollar = m_block.indexOf('$'); dollar >= 0) {
            // A count that is no number: the block ends at its first "$".
            m_block.truncate(dollar + 1);
            m_fertig = true;
        }
        if (m_block.size() >= kTQMaxBlock)
            m_fertig = true;
    }
}

void TRikaEmpfang::Zuruecksetzen()
{
    m_daten.clear();
    m_stx = false;
    m_ack = false;
    m_eot = false;
}

void TRikaEmpfang::Anhaengen(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c == kNAK) {
            m_ack = true;
        } else if (c == kEOT) {
            m_eot = true;
        } else if (c == kNUL) {
            // line noise
        } else if (!m_eot && m_daten.size() < kRikaMaxBlock) {
            if (c == kSTX)
                m_stx = true;
            m_daten += c;
        }
    }
}

QByteArray RikaBlockBereinigen(QByteArray block)
{
    // Example: ACK, three bytes, SOH, then the header. The ACK goes first and then the four prefix
    // bytes, which puts the count at positions 30-32.
    if (block.size() >= 5) {
        if (block.front() == kACK)
            block.remove(0, 1);
        if (block.size() >= 4 && block[3] == kSOH)
            block.remove(0, 4);
    }
    return block;
}

// --- parsing -------------------------------------------------------------------

int TQBlockAuswerten(const QByteArray &block, int scheibentyp, TSchussArray &schuesse)
{
    const std::optional<int> angesagt = TQAnzahl(block);
    if (!angesagt)
        return 0;
    // The announced count is capped by the records actually carried and by 120, and a negative
    // count gives 0. Example: count 5 on a block carrying 3 records parses 3.
    const int anzahl = std::clamp(std::min(*angesagt, GetrageneSaetze(block, kTQKopf)), 0, kLetzterSchuss);
    const bool band = scheibentyp == Sch_LG10 || scheibentyp == Sch_LG5;
    for (int n = 1; n <= anzahl; ++n) {
        const QByteArray satz = block.mid(kTQKopf + (n - 1) * kSatzlaenge, kSatzlaenge);
        TSchuss &s = schuesse[n];
        s.Flags = kFlagsErkannt;
        double ring = 0;
        s.Ring = MaschinenZahl(Feld(satz, 1, 4), ring) ? float(ring) : 0.0f;
        double teiler = 0;
        s.Teiler = MaschinenZahl(Feld(satz, 6, 11), teiler) ? float(teiler) : kTeilerTQOhneZahl;
        int x = 0;
        int y = 0;
        if (MaschinenGanzzahl(Feld(satz, 13, 17), x) && MaschinenGanzzahl(Feld(satz, 19, 23), y))
            s.Winkel = band ? WinkelAusKoordinaten(-y, x) : WinkelAusKoordinaten(x, y);
        else
            s.Flags = kFlagsKoordinatenFehlen;
    }
    return anzahl;
}

std::optional<int> RikaBlockAuswerten(const QByteArray &block, TSchussArray &schuesse)
{
    const std::optional<int> angesagt = RikaAnzahl(block);
    if (!angesagt)
        return std::nullopt;
    const int anzahl = std::clamp(std::min(*angesagt, GetrageneSaetze(block, kRikaKopf)), 0, kLetzterSchuss);
    for (int n = 1; n <= anzahl; ++n) {
        const QByteArray satz = block.mid(kRikaKopf + (n - 1) * kSatzlaenge, kSatzlaenge);
        TSchuss &s = schuesse[n];
        s.Flags = kFlagsErkannt;
        int ring = 0;
        int teiler = 0;
        int x = 0;
        int y = 0;
        // A failing field leaves Flags 5 and the values read so far; the later fields of that
        // record stay as the caller zeroed them.
        if (!MaschinenGanzzahl(Feld(satz, 1, 3), ring)) {
            s.Flags = kFlagsKoordinatenFehlen;
            continue;
        }
        s.Ring = float(ring / 10.0);
        if (!MaschinenGanzzahl(Feld(satz, 5, 9), teiler)) {
            s.Flags = kFlagsKoordinatenFehlen;
            continue;
        }
        s.Teiler = float(teiler / 10.0);
        if (!MaschinenGanzzahl(Feld(satz, 11, 16), x) || !MaschinenGanzzahl(Feld(satz, 18, 23), y)) {
            s.Flags = kFlagsKoordinatenFehlen;
            continue;
        }
        s.Winkel = WinkelAusKoordinaten(x, y);
    }
    return anzahl;
}

} // namespace orvo
