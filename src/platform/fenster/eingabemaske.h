#pragma once
// Input masks (dates, times, "9,9") for line edits. A click into an empty
// or half-filled masked field puts the cursor where the click lands, which
// may be behind the blanks: what is typed then goes nowhere. A field set up
// here moves the cursor of such a click back to the first blank, so that
// typing after a click fills the field from its first open place. A click
// onto a character already entered (to correct it) and a selection stay as
// they are.
#include <QString>

class QLineEdit;

namespace orvo {

void EingabemaskeSetzen(QLineEdit *feld, const QString &maske);

// The cursor position a click should leave in a masked field: `position`,
// or the first blank of `anzeige` (the field's display text) when the click
// lies behind it.
int MaskenCursor(const QString &anzeige, QChar leerzeichen, int position);

} // namespace orvo
