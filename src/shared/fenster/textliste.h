#pragma once
// The read-only text list of the bank data check and the DTAUS window: plain
// text in a fixed-pitch font, no word wrap, both scroll bars.
#include <QPlainTextEdit>

namespace orvo {

// The fixed-pitch font of such lists (also when they are printed).
QFont ListenSchrift(qreal punkte = 9);

QPlainTextEdit *TextlisteAnlegen(QWidget *eltern, qreal punkte = 9);

} // namespace orvo
