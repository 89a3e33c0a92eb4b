#pragma once
// Target types, their ring geometry, the calibres of the large-bore targets and
// the most shots per target that each ring-reading machine accepts. Every
// target drawing, machine setting and shooting type refers to these values.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace orvo {

// The ordinal is what records, machine settings and drawings store.
enum TypeScheiben : uint8_t {
    Sch_LG10 = 0,
    Sch_LG5 = 1,
    Sch_LGES = 2,
    Sch_LP = 3,
    Sch_ZS = 4,
    Sch_LS1 = 5,
    Sch_LS2 = 6,
    Sch_KK50 = 7,
    Sch_GK10 = 8,
    Sch_GK5 = 9,
    Sch_SchFe = 10,
    SCH_LPSF = 11,
    Sch_user = 12,
    Sch_user2 = 13,
};
inline constexpr int kAnzahlScheibentypen = 14;

// Ring radii in millimetres (single precision, as stored):
//  [0]      inner-ten value: a shot is an inner ten when its teiler is below
//           (calibre / 2 + [0]) x 100;
//  [k]      for k = 1 .. n + 1 (n = ring count): ten-ring radius +
//           (k - 1) x ring width; [1] is the outer edge of ring 10, [10] the
//           outer edge of ring 1, [11] one ring width further out;
//  others   0.
using TScheibenmasse = std::array<float, 21>;

// Display names (at most 25 characters); also the values of Wettk.Scheibentyp.
// The two user types have empty names.
QString Scheibenname(int typ);
// Type of a display name, matched exactly and case-sensitively. An empty name
// names no type (the two user types cannot be chosen by an empty column).
std::optional<TypeScheiben> ScheibentypAusName(const QString &name);

// Ring count of a type: 5 for Sch_GK5, else 10.
int Ringanzahl(int typ);

// Fills `masse` for a target type; the type byte is taken modulo 128. Types
// above 11 get the air-rifle values: the function then returns false and the
// caller tells the user kMeldungScheibenmasseUngekannt (the geometry code
// itself never shows a message).
bool GetTargetGeometry(int typ, TScheibenmasse &masse);
inline const QString kMeldungScheibenmasseUngekannt = QStringLiteral("Scheibenmasse ungekannt");

// Calibres of the large-bore and rapid-fire targets (types 8 to 10).
inline constexpr int kAnzahlKaliber = 16;
QString Kalibername(int index);
double Kaliberdurchmesser(int index);          // mm; 0 outside 0..15
// The calibre as the machine settings string carries it: the five characters
// after the first four of the name ("Kal.22" -> "22", "Kal 7mm" -> "7mm").
QString KaliberKennung(int index);

// Ring-reading machine types (0 "KR20/KR30" .. 5 "KR40").
inline constexpr int kAnzahlGeraetetypen = 6;
// Most shots per target a machine type accepts for a target type; 0 means
// the target type is not offered for that machine (also for unknown values).
int MaxSchussProScheibe(int geraetetyp, int scheibentyp);
// The shots-per-target values a user may choose, in this order.
inline constexpr std::array<int, 10> SchussProScheibeWerte{1, 2, 3, 4, 5, 6, 8, 10, 12, 15};

} // namespace orvo
