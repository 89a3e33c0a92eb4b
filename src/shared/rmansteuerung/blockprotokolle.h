#pragma once
// The two block protocols of the ring-reading machines: TQ 600 (device types
// "TQ/RIKA" and "KR40") and RIKA. The machine evaluates targets on its own;
// the program polls it for blocks of shot records. Both run at 9600 baud, 8N1.
//
// TQ 600: the program sends ENQ every 500 ms until the machine answers STX
// and a block: STX at position 1, the number of records in positions 30-31,
// a header of 32 characters, 24 characters per record, a check character
// (XOR of everything before it, without the 0x20 shift of the Kalvo remote
// protocol) and "$". The program answers ACK, or NAK for a spoilt block,
// which the machine repeats. 0xB2 starts the machine, 0xB0 stops it.
//
// RIKA: 0xD3 wakes the machine (it answers), ESC "Z2" CR asks for results.
// The program sends SYN every 500 ms; the machine answers with a block and
// EOT, which the program confirms with FF. A block may begin with ACK and a
// four-character prefix ending in SOH; after those it holds the number of
// records in positions 30-32, a header of 33 characters and 24 characters
// per record (ring in tenths, teiler in 1/1000 mm, coordinates).
//
// Every TQ 600 or RIKA reading run ends with 0xD0. Numbers in blocks carry a
// decimal point and are read without regard to the system's locale.
#include "shared/rmansteuerung/kalvoprotokoll.h"   // the control bytes both families share
#include "shared/targets/schuss.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvo {

inline constexpr char kNUL = 0x00;
inline constexpr char kSOH = 0x01;
inline constexpr char kEOT = 0x04;
inline constexpr char kFF = 0x0c;
inline constexpr char kSYN = 0x16;
inline constexpr char kESC = 0x1b;
inline constexpr char kTQStart = char(0xb2);   // TQ 600: start, once until the reading window closes
inline constexpr char kTQStopp = char(0xb0);   // TQ 600: stop, when the reading window closes
inline constexpr char kRikaWecken = char(0xd3); // RIKA: wake-up, the machine answers
inline constexpr char kLaufEnde = char(0xd0);   // both: end of a reading run

// The command of a RIKA reading run: ESC "Z2" CR.
QByteArray RikaLesekommando();

// Block layouts.
inline constexpr int kTQKopf = 32;        // header characters (STX included)
inline constexpr int kRikaKopf = 33;
inline constexpr int kSatzlaenge = 24;    // characters per shot record
inline constexpr int kSatzFelder = 23;    // a record carries its fields when this many characters are there
// The longest blocks there can be (99 and 999 records); what grows beyond is line noise.
inline constexpr int kTQMaxBlock = kTQKopf + kSatzlaenge * 99 + 2;
inline constexpr int kRikaMaxBlock = 5 + kRikaKopf + kSatzlaenge * 999;

// TQ 600 check character: XOR of all bytes.
char TQPruefzeichen(const QByteArray &bytes);
// A received TQ 600 block is sound: its second-to-last byte is the check
// character of everything before it (0 for a block shorter than 3) and its
// last byte is "$".
bool TQBlockPruefen(const QByteArray &block);
// The record count of a header (TQ 600 positions 30-31, RIKA 30-32); nullopt
// when the field is missing or no number (blanks around it are allowed). A
// negative count announces no records.
std::optional<int> TQAnzahl(const QByteArray &block);
std::optional<int> RikaAnzahl(const QByteArray &block);

// Receives a TQ 600 block byte by byte. Bytes before STX are dropped (an
// ACK or NAK among them is noted). From STX on every byte is data: the block
// is complete when it has the length its header announces (32 + 24 x count
// + 2), or, when the count is no number (or negative), at the first "$". A check
// character that happens to be NAK or "$" is thus data like any other. A
// block that grows beyond the longest there can be ends there (and fails
// its check).
class TTQEmpfang {
public:
    // Takes received bytes; bytes after a complete block are dropped.
    void Anhaengen(const QByteArray &bytes);
    // Waits for the next block (drops what was collected).
    void Zuruecksetzen();
    bool StxErhalten() const { return m_stx; }
    bool AckErhalten() const { return m_ack; }
    bool NakErhalten() const { return m_nak; }
    bool Fertig() const { return m_fertig; }
    // A block has begun and is not complete yet.
    bool Unvollstaendig() const { return m_stx && !m_fertig; }
    // The block from its STX on (complete or as far as received).
    const QByteArray &Block() const { return m_block; }

private:
    QByteArray m_block;
    bool m_stx = false;
    bool m_ack = false;
    bool m_nak = false;
    bool m_fertig = false;
};

// Receives a RIKA answer byte by byte: NAK (noted), EOT (the end of the
// block) and NUL are dropped, every other byte is data, also when it came in
// one read with a control byte. Bytes after EOT, and beyond the longest block
// there can be, are dropped until the next block is asked for (Zuruecksetzen).
class TRikaEmpfang {
public:
    void Anhaengen(const QByteArray &bytes);
    void Zuruecksetzen();
    bool StxErhalten() const { return m_stx; }
    bool AckErhalten() const { return m_ack; }   // a NAK came (the original flag's name)
    bool EotErhalten() const { return m_eot; }
    const QByteArray &Daten() const { return m_daten; }

private:
    QByteArray m_daten;
    bool m_stx = false;
    bool m_ack = false;
    bool m_eot = false;
};

// A received RIKA block as its records are counted: from 5 characters on, a
// leading ACK goes; then, when the fourth character is SOH, the first four
// characters go (ACK plus SOH prefix: five characters).
QByteArray RikaBlockBereinigen(QByteArray block);

// Parses a TQ 600 block (from its STX) into slots 1.. of shots, which the
// caller has zeroed. Per record: Flags 1; Ring = positions 1-4 (0 when no
// number); Teiler = positions 6-11 in 1/100 mm (100000.0 when no number);
// x = positions 13-17, y = 19-23. Band targets (types 0 and 1) lie turned:
// X = -y, Y = x; others X = x, Y = y. Winkel from X and Y; when x or y is no
// number Flags 5 and Winkel 0. A count that is no number gives no records.
// Returns the number of records stored: never more than the block carries
// nor more than 120.
int TQBlockAuswerten(const QByteArray &block, int scheibentyp, TSchussArray &schuesse);

// Parses a cleaned RIKA block into slots 1.. of shots (zeroed by the caller).
// Per record: Flags 1; Ring = positions 1-3 / 10; Teiler = positions 5-9 / 10
// (1/1000 mm to 1/100 mm); x = 11-16, y = 18-23; Winkel from x and y. A field
// that is no number gives Flags 5 and ends the record (fields read before it
// stay). Returns the number of records stored (as for TQ 600), or nullopt
// when the count is no number: the block is unreadable.
std::optional<int> RikaBlockAuswerten(const QByteArray &block, TSchussArray &schuesse);

} // namespace orvo
