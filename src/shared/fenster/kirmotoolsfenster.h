#pragma once
// The utility routines that need the desktop: combo boxes and the printer
// list (the others are in shared/kirmotools.h).
#include <QString>

#include <cstdint>

class QComboBox;

namespace orvo {

// Selects the first item equal to the text (case-insensitively); none when
// absent. An empty box is left unchanged.
void SelectComboItem(QComboBox *box, const QString &text);

// Index of the printer with that name in the desktop's printer list; 255
// when absent.
uint8_t PrinterIndexByName(const QString &name);

} // namespace orvo
