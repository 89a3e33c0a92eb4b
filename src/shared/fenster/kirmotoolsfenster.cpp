/*
 * Desktop-bound helpers: selecting a combo box item by text, and finding a printer's index in Qt's
 * list of available printer names.
 */
#include "shared/fenster/kirmotoolsfenster.h"

#include "shared/kirmotools.h"

#include <QComboBox>
#include <QPrinterInfo>

namespace orvo {

void SelectComboItem(QComboBox *box, const QString &text)
{
    if (!box || box->count() == 0)
        return;
    // The selection is cleared first, so a missing text leaves no item selected.
    box->setCurrentIndex(-1);
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

uint8_t PrinterIndexByName(const QString &name)
{
    // Passes the desktop's current printer names to the list-based overload.
    return PrinterIndexByName(name, QPrinterInfo::availablePrinterNames());
}

} // namespace orvo
