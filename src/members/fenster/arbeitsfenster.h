#pragma once
// The menu bar of the member program's work windows (fee calculation, DOS
// import): "Schließen" closes the window, "Hilfe" opens its help topic.
#include "platform/dialogs.h"

class QAction;
class QDialog;
class QMenuBar;

namespace orvo {

struct TArbeitsMenue {
    QMenuBar *Leiste = nullptr;
    QAction *Schliessen = nullptr;
    QAction *Hilfe = nullptr;
};
TArbeitsMenue ArbeitsMenue(QDialog *fenster, IUserDialogs &dialoge, const QString &hilfeThema);

} // namespace orvo
