#pragma once
// The start of the member program: the first-start check of its own marker
// and the self-restart after a change of the database.
#include "platform/dialogs.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orvo {

class TRegistryStore;

// The help topic shown on the first start.
inline const QString kMGWillkommen = QStringLiteral("Mitgliederverwaltung_Willkommen");

// The installation leaves "NEU" in the value "StatusMG" of the product key;
// the first start of the member program turns it into "AKTUELL" and returns
// true (the help then greets the user). Any other value, or no key: false,
// nothing written. A marker that cannot be written is said through
// `dialoge` (the greeting then comes again at the next start).
bool CheckFirstStartMG(TRegistryStore &registry, IUserDialogs &dialoge);
bool CheckFirstStartMG(IUserDialogs &dialoge);

// Starts a program detached; false when it could not be started.
using TProgrammStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

// The real starter (a detached process).
TProgrammStarter DetachedStarter();

// Starts the running program's own file anew (no arguments) through
// `starter`, then asks the running one to end through `beenden`. When the
// new instance cannot be started, nothing ends and false is returned.
bool RestartProgram(const TProgrammStarter &starter, const std::function<void()> &beenden);

} // namespace orvo
