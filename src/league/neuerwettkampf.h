#pragma once
// A new match from a home team: the team's section of "RWSetup.ini" gives
// names, counts and the machine text; the chooser's ticked starters form the
// team, its greyed ones shoot without team scoring.
#include "league/mannschaftswahl.h"
#include "league/wettkampf.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orvo::liga {

struct TNeuerWettkampf {
    TWettkampf Wettkampf;
    // The messages of starters that were not taken (at most one of each).
    QStringList Meldungen;
};

inline const QString kZuVieleMannschaftsstarter =
    QStringLiteral("Fehler!! Es sind zu viele Mannschaftsstarter\nfür die Heimmannschaft ausgewählt");
inline const QString kZuVieleStarter = QStringLiteral("Fehler!! Es sind zu viele Starter für die Heimmannschaft ausgewählt");

// `heimmannschaften` is the home-team file, `sektion` the chosen team,
// `eintraege` the chooser's entries with their ticks, `durchgang` what was
// typed in the chooser; the home club's name and number come from the
// settings.
TNeuerWettkampf NeuenWettkampfAnlegen(const QString &heimmannschaften, const QString &sektion,
                                      const QList<TWahlEintrag> &eintraege, const QString &durchgang,
                                      const QString &vereinsname, const QString &vereinsnummer,
                                      const QDate &heute);

} // namespace orvo::liga
