#pragma once
// The Kalvo remote protocol (machines KR20, KR30, KR30U and the older KR20
// firmware): framing and check character of every text in both directions,
// the receive parser that cuts the byte stream into control bytes and
// messages, the shot message and the correction command.
//
// A text travels as  text + check character + CR.  The check character is
// the XOR of all bytes of the text; a result below 0x20 is sent as that value
// plus 0x20, so that it is never a control byte. Control bytes: ENQ (the
// program asks to send), STX (the machine is ready to receive), ACK / NAK
// (a frame was taken / spoilt). Numbers from the machine carry a decimal
// point.
#include "shared/targets/schuss.h"

#include <QByteArray>
#include <QString>

namespace orvo {

inline constexpr char kENQ = 0x05;
inline constexpr char kSTX = 0x02;
inline constexpr char kACK = 0x06;
inline constexpr char kNAK = 0x15;
inline constexpr char kCR = 0x0d;

// Check character of a text (bytes as sent, Windows-1252).
char KalvoPruefzeichen(const QByteArray &text);
// text + check character + CR.
QByteArray KalvoRahmen(const QByteArray &text);
// The bytes of a command or message text (Windows-1252).
QByteArray KalvoBytes(const QString &text);
// The text of received bytes (Windows-1252; plain ASCII taken as it is).
QString KalvoText(const QByteArray &bytes);

// What the receive parser finds in the byte stream, in order of arrival.
struct TKalvoEreignis {
    enum class Art {
        Ack,            // ACK: the machine took our frame
        Stx,            // STX: the machine is ready for a frame
        Nak,            // NAK: the machine refused our frame
        Meldung,        // a message with a correct check character (text without check character and CR)
        Pruefzeichenfehler,   // a frame up to CR whose check character is wrong (text = the spoilt bytes)
    };
    Art art = Art::Ack;
    QByteArray text;
};

// Cuts received bytes into events. A frame ends at the first CR after it,
// so two messages in one chunk are two events and the bytes after a CR stay
// for the next one. Control bytes (ACK, STX, NAK) are taken wherever they
// stand before the next CR; other control bytes in front of a frame (line
// noise, a stray CR or NUL) are dropped. When a frame fails its check but a
// tail of it is a complete known message with a correct check character
// (stray bytes in front of a good message), the tail is taken.
class TKalvoEmpfang {
public:
    void Anhaengen(const QByteArray &bytes) { m_puffer += bytes; }
    // The next complete event; false when the buffer holds none (yet).
    bool Naechstes(TKalvoEreignis &ereignis);
    // Bytes received and not yet part of an event.
    const QByteArray &Puffer() const { return m_puffer; }
    void Leeren() { m_puffer.clear(); }
    // A buffer that grows this long without a CR is line noise and dropped.
    static constexpr int kMaxRahmen = 4096;

private:
    QByteArray m_puffer;
};

// Kinds of machine messages and their number.
struct TKalvoMeldung {
    enum class Art { Unbekannt, WartetAufScheibe, PruefAnforderung, Start, Schuss, SerieFertig };
    Art art = Art::Unbekannt;
    int zahl = 0;   // WSC=n: n; WSC=-k: k; SCH=: the shot number (0 when unreadable)
};
// "WSC=n" waits for a target with n shots, "WSC=-k" asks to check the last k
// shots, "STA" evaluation started, "SCH=..." one shot, "WSE" series complete.
TKalvoMeldung KalvoMeldungsart(const QString &meldung);

// Parses a shot message "SCH=" + number + ";" + ring + ";" + teiler + ";" +
// angle + ";" + status letter (text before "SCH=" is ignored). The shot is
// preset to the unreadable shot (Teiler 5000, Winkel 0, Ring 0, Flags 53);
// fields are read in order and a field that is no number ends the reading,
// keeping what was read. Decimals may be written with "." (the machine's
// form) or ","; the system locale plays no part. An angle above 359 becomes
// 0. Status "G" gives Flags 1, "K" 21, "U" 53. A ring of 0 or less (a miss)
// gives Teiler = teilerRingNull (the target's teiler of ring value 0) and
// Winkel 45. Returns true when every field was read.
bool KalvoSchussAuswerten(const QString &meldung, int &nummer, TSchuss &schuss, float teilerRingNull);

// "SCH=" + n + ";" + ring + ";" + teiler + ";V": corrected values of shot n
// as the program sends them after "EDI=". Ring and teiler are written in the
// general form of their single-precision value with a decimal comma, as the
// machine expects them: "SCH=3;9,5;123,400001525879;V" (123.4 as a single is
// 123.400001525878...); a whole number has no decimals ("SCH=1;10;0;V").
QString KalvoKorrekturKommando(int nummer, float ring, float teiler);
// "EDI=" + last shot + ";" + count.
QString KalvoEditierKommando(int bis, int anzahl);
// "SNS=" + n.
QString KalvoSchussanzahlKommando(int anzahl);

} // namespace orvo
