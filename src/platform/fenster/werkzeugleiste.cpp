/*
 * Widens a window, never narrowing it, to its tool bar's preferred width plus the layout's left
 * and right margins; the height stays.
 */
#include "platform/fenster/werkzeugleiste.h"

#include <QLayout>
#include <QToolBar>
#include <QWidget>

namespace orvo {

void BreitFuerWerkzeugleiste(QWidget &fenster, const QToolBar &leiste)
{
    const QMargins rand = fenster.layout() ? fenster.layout()->contentsMargins() : QMargins();
    const int noetig = leiste.sizeHint().width() + rand.left() + rand.right();
    if (fenster.width() < noetig)
        fenster.resize(noetig, fenster.height());
}

} // namespace orvo
