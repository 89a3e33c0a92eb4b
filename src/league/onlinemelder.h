#pragma once
// The file for the league's online reporting service: per team the pass
// numbers and totals of the team places, empty places up to place 7, three
// reserve places and a line of hyphens.
#include "league/wettkampf.h"

#include <QString>
#include <QStringList>

namespace orvo::liga {

inline const QString kOnlinemelderDatei = QStringLiteral("RWKO.TXT");

struct TOnlinemeldung {
    QStringList Zeilen;
    // One warning per team place whose pass number (trimmed) has fewer than
    // 8 characters; the export goes on after it.
    QStringList Warnungen;
};

// The lines of the export. Pass numbers are written as stored.
TOnlinemeldung OnlinemelderZeilen(const TWettkampf &w);

// Writes the lines (CR LF, Windows-1252) in one step; the message of a
// failure, empty on success (an old file then stays as it was).
QString OnlinemelderSchreiben(const QString &pfad, const QStringList &zeilen);

} // namespace orvo::liga
