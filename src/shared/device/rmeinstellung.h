#pragma once
// The settings a Kalvo ring-reading machine evaluates a target by, and the
// configuration string (Einstellkommando) built from them. The string is sent
// before every reading run and is also what the league program keeps per home
// team and in its match files: its format must not change.
#include <QString>

#include <cstdint>

namespace orvo {

inline constexpr int kMaxAufdruck = 6;              // characters of the imprint
inline constexpr int kMaxSchussSlots = 120;         // shot slots of one reading run
inline constexpr int kMaxEinstellkommando = 255;    // characters of the configuration string
inline constexpr int kStandardTeilergrenze = 250;
inline constexpr int kMinTeilergrenze = 1;
inline constexpr int kMaxTeilergrenze = 25000;

struct TRMEinstellung {
    QString Aufdruck;                 // text printed on the target, at most 6 characters
    uint8_t Scheibe = 0;              // target type 0..13 (TypeScheiben)
    uint8_t Ringauswertung = 0;       // 0 whole rings, 1 tenth rings, 2 no rings
    uint8_t Teilerauswertung = 0;     // 0 no teiler, 1 tenths, 2 hundredths
    int SchussProScheibe = 1;
    int Zwischensumme = 10;           // shots per subtotal (series); 0 = none
    int Gesamtschuss = 40;
    int Teilergrenze = kStandardTeilergrenze;
    uint8_t Kaliber = 0;              // calibre index, types 8 to 10 only
    bool Mittelpunkt = false;         // rings from the hole centre (types 8 to 10)
    bool KeinAufdruck = false;
    bool TeilerMarkieren = false;

    bool operator==(const TRMEinstellung &) const = default;
};

// Sets the record to the defaults above.
void EinstellungVorbelegen(TRMEinstellung &einstellung);

// The imprint as the machine may receive it: without ";" and "=" (they would
// end or split an item) and without control characters, at most 6 characters.
QString AufdruckBereinigen(const QString &text);

// The two forms of the string: they differ only in the calibre item. The
// competition program sends up to five characters of the calibre name from
// its fifth on ("KAL=6.5mm;"), the league program three ("KAL=6.5;"), as its
// stored team and match files hold them.
enum class TKommandoForm { Standard, Liga };

// The configuration string of a record, items in their fixed order.
QString KommandoBauen(const TRMEinstellung &einstellung, TKommandoForm form = TKommandoForm::Standard);
inline void KommandoBauen(const TRMEinstellung &einstellung, QString &text) { text = KommandoBauen(einstellung); }
// The calibre item ("KAL=22;") of a calibre index in one form; index 0 for
// an index out of range.
QString KaliberKommando(int kaliber, TKommandoForm form);
// Cuts a configuration string to its 255 characters.
QString EinstellkommandoKuerzen(const QString &text);

// The items of the target types and of the evaluations.
QString ScheibenKommando(int scheibe);

// Shots of one series: the subtotal count, or the whole run when the
// subtotal is "Keine" (0). Never 0, so it may be divided by.
int SerienLaenge(const TRMEinstellung &einstellung);
// Number of series of a run (the last may be short); at least 1.
int SerienAnzahl(const TRMEinstellung &einstellung);
// The shots of the run, kept inside the 120 slots (1 .. 120).
int GesamtschussBegrenzt(int gesamtschuss);

} // namespace orvo
