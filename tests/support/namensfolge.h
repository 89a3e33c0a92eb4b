#pragma once
// One table of names for the tests of German alphabetical order: what a
// club's list holds (umlauts, ß, letter case, accents, an empty name), with
// the numbers they are stored under (members or starters), and the order a
// German telephone book gives them.
//
// Names that are one name in that order (weber, Weber; Weiss, Weiß) follow
// their stored text as the database compares it without regard to case,
// then their number.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace testing_support {

// Number and name, stored in this order.
inline const std::vector<std::pair<int, QString>> kNamenTabelle{
    {1, QStringLiteral("Zander")}, {2, QStringLiteral("weber")},  {3, QStringLiteral("Weiß")},
    {4, QStringLiteral("émile")},  {5, QStringLiteral("Öztürk")}, {6, QStringLiteral("Arm")},
    {7, QStringLiteral("Weiss")},  {8, QStringLiteral("Oberle")}, {9, QStringLiteral("Emil")},
    {10, QStringLiteral("Weber")}, {11, QStringLiteral("Ärmel")}, {12, QStringLiteral("")},
};

// The names in German alphabetical order.
inline const QStringList kNamenGeordnet{
    QStringLiteral(""),      QStringLiteral("Arm"),    QStringLiteral("Ärmel"),  QStringLiteral("Emil"),
    QStringLiteral("émile"), QStringLiteral("Oberle"), QStringLiteral("Öztürk"), QStringLiteral("weber"),
    QStringLiteral("Weber"), QStringLiteral("Weiss"),  QStringLiteral("Weiß"),   QStringLiteral("Zander"),
};

// Their numbers in that order.
inline const std::vector<int> kNummernGeordnet{12, 6, 11, 9, 4, 8, 5, 2, 10, 7, 3, 1};

} // namespace testing_support
