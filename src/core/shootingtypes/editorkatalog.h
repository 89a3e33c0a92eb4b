#pragma once
// The catalogue of the two definition editors (shooting types and
// disciplines): the items of their check lists with the page each one shows,
// and the sort codes of the disciplines.
//
//   entries  0 ..  9  check list of the shooting-type editor
//   entries 10 .. 29  check list of the discipline editor
//   entries 30 .. 38  sort codes of the discipline sort modes 0 .. 8
#include <QString>

#include <array>

namespace orvo {

enum class TEintragsArt : char {
    Einzel = 'E',     // individual ranking (or shooting-type editor)
    Mannschaft = 'M', // shown only while teams are ranked
    Code = 'S',       // a sort code, no check-list item
};

struct TKatalogEintrag {
    const char16_t *beschriftung; // caption (a separator begins with "-")
    int seite;                    // page index, -1 = no page
    TEintragsArt art;

    QString Beschriftung() const { return QString::fromUtf16(beschriftung); }
    bool Trenner() const { return beschriftung[0] == u'-'; }
};

inline constexpr int kSchiessartEintraege = 10;      // entries 0 .. 9
inline constexpr int kDisziplinErsterEintrag = 10;   // entries 10 .. 29
inline constexpr int kDisziplinEintraege = 20;
inline constexpr int kSortcodeErsterEintrag = 30;    // entries 30 .. 38
inline constexpr int kSortmodusAnzahl = 9;

inline constexpr std::array<TKatalogEintrag, 39> kEditorKatalog{{
    // Shooting-type editor.
    {u"Titel", 7, TEintragsArt::Einzel},
    {u"Ergebnistyp", 0, TEintragsArt::Einzel},
    {u"Scheibentyp", 1, TEintragsArt::Einzel},
    {u"Schussanzahl", 2, TEintragsArt::Einzel},
    {u"- * C H E C K  * -", -1, TEintragsArt::Einzel},
    {u"Klassen", 3, TEintragsArt::Einzel},
    {u"Vorgeschriebene Komb.", 4, TEintragsArt::Einzel},
    {u"Unzulässige Kombination.", 5, TEintragsArt::Einzel},
    {u"--------------", -1, TEintragsArt::Einzel},
    {u"Speichern", 6, TEintragsArt::Einzel},
    // Discipline editor.
    {u"--------------", -1, TEintragsArt::Einzel},
    {u"Sortier-Modus", 0, TEintragsArt::Einzel},
    {u"Schießarten", 1, TEintragsArt::Einzel},
    {u"--------------", -1, TEintragsArt::Einzel},
    {u"Klassen", 3, TEintragsArt::Einzel},
    {u"Mindestanzahl", 4, TEintragsArt::Einzel},
    {u"--------------", -1, TEintragsArt::Einzel},
    {u"Ergebnislisten", 7, TEintragsArt::Einzel},
    {u"Urkunden", 7, TEintragsArt::Einzel},
    {u"Sonderlisten", 7, TEintragsArt::Einzel},
    {u"--------------", -1, TEintragsArt::Einzel},
    {u"Preisgeld", 9, TEintragsArt::Einzel},
    {u"--------------", -1, TEintragsArt::Einzel},
    {u"Mannschaftsmodus", 5, TEintragsArt::Einzel},
    {u"--------------", -1, TEintragsArt::Mannschaft},
    {u"M.Ergebnislisten", 7, TEintragsArt::Mannschaft},
    {u"M.Urkunden", 7, TEintragsArt::Mannschaft},
    {u"M.Sonderlisten", 7, TEintragsArt::Mannschaft},
    {u"--------------", -1, TEintragsArt::Einzel},
    {u"Speichern", 8, TEintragsArt::Einzel},
    // Sort codes, stored in lower case.
    {u"ringe", -1, TEintragsArt::Code},
    {u"m.ringe", -1, TEintragsArt::Code},
    {u"d.ringe", -1, TEintragsArt::Code},
    {u"blattl", -1, TEintragsArt::Code},
    {u"punkt", -1, TEintragsArt::Code},
    {u"ring/blattl", -1, TEintragsArt::Code},
    {u"blattl/ring", -1, TEintragsArt::Code},
    {u"geburts", -1, TEintragsArt::Code},
    {u"sonder", -1, TEintragsArt::Code},
}};

// The sort code of a sort mode (0 .. 8).
inline QString Sortcode(int modus)
{
    if (modus < 0 || modus >= kSortmodusAnzahl)
        return QString();
    return kEditorKatalog[static_cast<std::size_t>(kSortcodeErsterEintrag + modus)].Beschriftung();
}

// The sort mode of a stored code (compared in lower case); 0 for a code
// that is not in the table.
inline int SortmodusAusCode(const QString &code)
{
    const QString c = code.trimmed().toLower();
    for (int m = 0; m < kSortmodusAnzahl; ++m)
        if (Sortcode(m) == c)
            return m;
    return 0;
}

} // namespace orvo
