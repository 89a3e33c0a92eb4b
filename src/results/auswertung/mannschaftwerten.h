#pragma once
// The team ranking of a team discipline (Wettb_def.mannschaft), after its
// individual ranking: which starter counts for which team (Raenge.MID), the
// team results and the team ranks (Mannschaft.MErgebnis, DErgebnis, MRang).
//
// The discipline option "MANNmode" says how: Wert_In = the team size (the
// members that count), Wert_float = the teams a club may have (0 = no
// limit), Wert_ST = "WETTK" for the teams entered in "Mannschaftsmeldung",
// anything else for teams formed from each club's best starters.
//
// Entered teams: every ranked starter of the discipline gets MID -1, a
// member of an entered team the team's Mann_id; a starter entered in two
// teams of the discipline counts for the one with the lowest Mann_id.
//
// Automatic teams: the discipline's teams are deleted and formed anew per
// club (not club "999999") from its ranked starters in rank order: team 1 of
// the best `size`, team 2 of the next, and so on while the club may have
// more teams; the starters after that count for no team (MID empty). A team
// is named after the club's short name, three blanks and its number.
//
// Results: the best `size` members of a team by individual rank count.
//   teiler mode ("BLATTL", "PUNKT"; lower is better): MErgebnis = the sum
//     of their E1 plus 50000 for each member missing to the size,
//     DErgebnis = the sum of their E2; ranks by MErgebnis, DErgebnis.
//   ring mode ("RINGE" with tie column 1, "M.RINGE" with the series length
//     c): MErgebnis = the sum of their E1, DErgebnis = the sum of their
//     series c (column E(c+1)) and, for c above 1, of series c - 1 / 10000;
//     ranks by MErgebnis desc, DErgebnis desc. A series the ranking does not
//     have (beyond E30, for "M.RINGE" beyond the twelfth) counts 0.
// A team without any ranked member has no result: size x 50000 in teiler
// mode, 0 in ring mode, and ranks last. Equal teams get consecutive ranks
// by Mann_id.
//
// Without "MANNmode" or with a size of 0 the user is told and no team
// result or rank is written. Everything is written in one transaction.
#include "platform/dialogs.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace orvo {

struct TMannschaftsModus {
    int staerke = 0;          // members that count
    int proVerein = 0;        // teams per club; 0 = no limit
    bool gemeldet = false;    // the entered teams ("WETTK")
};

// The option "MANNmode" of a discipline; nullopt without a row.
std::optional<TMannschaftsModus> MannschaftsModusLesen(const QSqlDatabase &db, int disziplinId);

// Settles which starter counts for which team. False (and the message
// shown) when the team size is missing; nothing is changed then.
bool MannschaftenBilden(const QSqlDatabase &db, int disziplinId, IUserDialogs &dialoge);

// MannschaftenBilden, then the team results and ranks.
void MannschaftWerten(const QSqlDatabase &db, int disziplinId, bool teilerModus, int gleichstandSpalte,
                      IUserDialogs &dialoge);

namespace mannschaftstexte {
QString StaerkeFehlt();   // "Fehler: Angabe der Mannschaftsstärke fehlt!"
} // namespace mannschaftstexte

} // namespace orvo
