#pragma once
// The match file (".RW"): a profile file with the header of the match and
// both teams with their series and shots; and the guest-team file (".GS"),
// the guest dialog's grid as 50 lines. Numbers are written with a decimal
// comma whatever the system's locale and read with a comma or a point.
#include "league/wettkampf.h"

#include <QString>

#include <optional>

namespace orvo::liga {

inline constexpr int kGespeicherteSchuesse = 60;   // shots 61 .. 120 are not stored

// SplitField: the text before the first ";" is the field and leaves the
// text together with the ";"; without a ";" the whole text is the field.
QString SplitField(QString &text);

// A number of the file: decimal comma or point; nullopt when it is none.
std::optional<double> DateiZahl(const QString &text);

// The stored text of a shot: "OK;" ring ";" teiler ";" angle. The ring in
// the display format; a ring with tenths keeps its tenth in the whole-ring
// format. Teiler rounded to 5 significant digits with 2 decimals, angle to
// 3 significant digits with 1 decimal (an angle that rounds to 360 is 0).
QString SchussText(const TSchuss &schuss, const QString &anzeigeformat);
// Reads a stored shot; an empty slot when its first field is not "OK";
// nullopt when ring, teiler or angle is not a number.
std::optional<TSchuss> SchussLesen(const QString &text);

struct TWettkampfGelesen {
    std::optional<TWettkampf> Wettkampf;
    QString Fehler;   // why nothing was read
};

// Reads a match file. A missing or unreadable file and a shot value that is
// no number give a message and no match. Up to 10 places are kept (team
// size and further places together at most 10).
TWettkampfGelesen LoadCompetition(const QString &pfad, const QString &anzeigeformat);

// Writes a match file in one step (the old file stays when that fails).
// Keys of the match that this save does not write (a cleared remark, a slot
// without a shot) are removed; other keys and sections stay, unless
// `ersetzen` (a save under another name onto an existing file) starts from
// an empty file. Returns the message of a failure, empty on success.
QString SaveCompetition(const QString &pfad, const TWettkampf &w, bool ersetzen);

// The guest-team file.
QString SaveGuestTeam(const QString &pfad, const TGastZeilen &zeilen);
struct TGastGelesen {
    TGastZeilen Zeilen{};
    QString Fehler;
};
TGastGelesen LoadGuestTeam(const QString &pfad);

} // namespace orvo::liga
