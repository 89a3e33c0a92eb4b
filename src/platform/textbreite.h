#pragma once
// How many characters a text cell of a grid takes. The models behind the
// editing grids answer this role with the width of the cell's column (its
// declared type, "TEXT(20)" -> 20, or the width the logic holds the value to);
// the grids' cell editors take no more than that. 0 or no answer: no limit.
#include <Qt>

namespace orvo {

inline constexpr int kTextBreiteRolle = Qt::UserRole + 0x5442;

} // namespace orvo
