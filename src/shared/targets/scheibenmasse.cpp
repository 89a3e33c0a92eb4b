/*
 * Holds the ring dimensions per target type, the calibre list and the shots-per-target limits as
 * constant tables, and answers lookups into them by index. Each lookup checks its index and
 * returns an empty string, 0 or false outside its table, so callers may pass unchecked type bytes
 * or setting values. GetTargetGeometry expands one type's ten-ring radius, ring width and
 * inner-ten value into the radius array. ScheibentypAusName reverses Scheibenname by scanning
 * every type number.
 */
#include "shared/targets/scheibenmasse.h"

namespace orvo {

namespace {

struct TypMasse {
    const char16_t *name;
    double zehnerradius;   // mm
    double ringbreite;     // mm
    double innenzehner;    // mm
};

// Twelve rows indexed by type number 0 to 11, so the user types 12 and 13 have no row:
// Scheibenname gives them an empty string and GetTargetGeometry falls back to row 0.
constexpr std::array<TypMasse, 12> kTypMasse{{
    {u"LG 10er Band", 0.25, 2.5, -0.25},
    {u"LG 5er Band", 0.25, 2.5, -0.25},
    {u"LG Einzelscheibe", 0.25, 2.5, -0.25},
    {u"Luftpistole", 5.75, 8, 2.5},
    {u"Zimmerstutzen 15m", 2.225, 4.5, 0},
    {u"Lfd. Scheibe 1er-Scheibe", 2.75, 2.5, 0.25},
    {u"Lfd. Scheibe 2er-Scheibe", 2.75, 2.5, 0.25},
    {u"KK 50m", 5.2, 8, 2.5},
    {u"100m - 10kr.", 25, 25, 12.5},
    {u"100m - 5kr.", 25, 25, 12.5},
    {u"Schnellf./ SP-Duell", 100, 40, 50},
    {u"LP-Schnellf", 11, 13.25, 5.5},
}};

struct Kaliber {
    const char16_t *name;
    double durchmesser;
};

// Every name starts with four characters ("Kal." or "Kal ") before the calibre itself, which
// KaliberKennung relies on.
constexpr std::array<Kaliber, kAnzahlKaliber> kKaliber{{
    {u"Kal.22", 5.588},   {u"Kal.6mm", 6.0},   {u"Kal.6.5mm", 6.5},  {u"Kal 7mm", 7.0},
    {u"Kal.30", 7.62},    {u"Kal.8mm", 8.0},   {u"Kal.32", 8.128},   {u"Kal.33", 8.382},
    {u"Kal.9mm", 9.0},    {u"Kal.357", 9.0678}, {u"Kal.36", 9.144},  {u"Kal.38", 9.652},
    {u"Kal.44", 11.176},  {u"Kal.45", 11.43},  {u"Kal.54", 13.716}, {u"Kal.58", 14.732},
}};

// Rows are machine types and columns target types; a 0 entry means the target type is not offered
// on that machine.
constexpr uint8_t kMaxSchuss[kAnzahlGeraetetypen][kAnzahlScheibentypen] = {
    {2, 2, 5, 5, 5, 2, 2, 5, 0, 0, 0, 0, 0, 0},           // KR20/KR30
    {2, 2, 5, 15, 5, 2, 2, 15, 15, 15, 15, 15, 0, 0},     // KR30U
    {1, 1, 5, 5, 5, 1, 1, 5, 0, 0, 0, 0, 0, 0},           // KR20Alt
    {1, 1, 5, 5, 5, 1, 1, 5, 0, 0, 0, 0, 0, 0},           // TQ/RIKA
    {1, 1, 5, 5, 5, 1, 1, 5, 0, 0, 0, 0, 0, 0},           // RIKA
    {2, 2, 2, 5, 5, 2, 2, 5, 0, 0, 0, 0, 0, 0},           // KR40
};

} // namespace

QString Scheibenname(int typ)
{
    if (typ < 0 || typ >= static_cast<int>(kTypMasse.size()))
        return QString();   // the user types and anything unknown
    return QString::fromUtf16(kTypMasse[static_cast<size_t>(typ)].name);
}

std::optional<TypeScheiben> ScheibentypAusName(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // The user types have empty names and cannot match, because an empty name already returned
    // above.
    for (int t = 0; t < kAnzahlScheibentypen; ++t)
        if (Scheibenname(t) == name)
            return static_cast<TypeScheiben>(t);
    return std::nullopt;
}

int Ringanzahl(int typ)
{
    // The high bit is masked, so a type byte of 137 (9 + 128) also counts 5 rings.
    return (typ & 0x7F) == Sch_GK5 ? 5 : 10;
}

bool GetTargetGeometry(int typ, TScheibenmasse &masse)
{
    const int t = typ & 0x7F;   // the type byte modulo 128
    // Types 12 and 13 take row 0 (air rifle) but report false.
    const bool bekannt = t <= SCH_LPSF;
    const TypMasse &m = kTypMasse[static_cast<size_t>(bekannt ? t : 0)];
    const int n = Ringanzahl(t);
    // Clears all 21 entries, so slots past n + 1 stay 0. The loop then sets [k] = (k - 1) x ring
    // width + ten radius, e.g. Luftpistole: [1] = 5.75, [2] = 13.75, [11] = 85.75. On Sch_GK5 (n =
    // 5) only [1] to [6] are filled.
    masse.fill(0.0f);
    // Computed with the 80-bit intermediate of the original, stored as single.
    for (int k = n + 1; k >= 1; --k)
        masse[static_cast<size_t>(k)] = static_cast<float>(
            static_cast<long double>(k - 1) * m.ringbreite + static_cast<long double>(m.zehnerradius));
    // Can be negative (-0.25 on the air-rifle types) or 0.
    masse[0] = static_cast<float>(m.innenzehner);
    return bekannt;
}

QString Kalibername(int index)
{
    if (index < 0 || index >= kAnzahlKaliber)
        return QString();
    return QString::fromUtf16(kKaliber[static_cast<size_t>(index)].name);
}

double Kaliberdurchmesser(int index)
{
    if (index < 0 || index >= kAnzahlKaliber)
        return 0.0;
    return kKaliber[static_cast<size_t>(index)].durchmesser;
}

QString KaliberKennung(int index)
{
    // Characters 4 to 8: "Kal.6.5mm" gives "6.5mm". An index outside 0..15 yields an empty string
    // through Kalibername.
    return Kalibername(index).mid(4, 5);
}

int MaxSchussProScheibe(int geraetetyp, int scheibentyp)
{
    if (geraetetyp < 0 || geraetetyp >= kAnzahlGeraetetypen || scheibentyp < 0
        || scheibentyp >= kAnzahlScheibentypen)
        return 0;
    return kMaxSchuss[geraetetyp][scheibentyp];
}

} // namespace orvo
