#pragma once
// The texts of the two match protocols: the columns of the match protocol
// (names, pass numbers, remarks, six series and totals per team) and the
// lines of the single-shot protocol.
#include "league/wettkampf.h"

#include <QStringList>

#include <array>

namespace orvo::liga {

inline const QString kProtokollTrenner = QStringLiteral("-------------");

struct TProtokollSeite {
    QStringList Namen;
    QStringList Passnummern;
    QStringList Bemerkungen;
    std::array<QStringList, kMaxSerien> Serien;
    QStringList Summen;

    bool operator==(const TProtokollSeite &) const = default;
};

struct TProtokollSpalten {
    TProtokollSeite Heim;
    TProtokollSeite Gast;
};

// One line per shown place (team size and further places); before the first
// further place a separator line in both name columns and an empty line in
// every other column, so all columns stay aligned. Series above 0 and the
// totals in the match's display format.
TProtokollSpalten ProtokollSpalten(const TWettkampf &w);

// The single-shot protocol of one team: per shown place the shooter's name,
// then for every series above 0 five blanks, every ring of the series (a
// blank before a ring below 10, one after each), three blanks and the series.
QStringList EinzelschussZeilen(const TyMannschaft &m, const TWettkampf &w);

} // namespace orvo::liga
