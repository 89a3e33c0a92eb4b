#pragma once
// The first start after installation: the installation leaves "NEU" in the
// value "Status" of the product key; the first of the programs that carry
// this check to start consumes it ("AKTUELL"), takes the install folder and
// greets the user.
#include "platform/dateischreiber.h"
#include "platform/dialogs.h"
#include "shared/kirmoconsts.h"

#include <QString>

namespace orvo {

inline const QString kProductKey = QStringLiteral("SOFTWARE\\Orvo-Kalvo\\Orvo-Tirlandaen\\0.0");
inline const QString kInstallKey = QStringLiteral("SOFTWARE\\Orvo-Kalvo\\Orvo-Tirlandaen\\Installationspfad");

// The welcome text naming the database path that will really be used.
QString WelcomeText(const QString &databasePath);

// The warning when the marker of the first start could not be written (the
// greeting then comes again at the next start).
QString ErsterStartNichtVermerkt(const TSchreibErgebnis &fehler);

// The database path the competition program will open: [FILENAMES]
// DATENPFAD of "setup.ini" read by CompetitionDatabasePath (platform/paths.h).
QString ConfiguredCompetitionDatabasePath();

// Runs the check once; true when this run consumed the marker. Sets
// ErsterStart and InstallVerzeichnis of `k` and greets the user.
bool CheckFirstStart(TKirmoConsts &k, IUserDialogs &dialoge);

} // namespace orvo
