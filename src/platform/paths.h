#pragma once
// The folders of the suite. One place answers where things live; nothing else
// builds such paths and nothing changes the process's current folder.
#include <QString>

namespace orvo {

// The suite folder: what the programs keep beside themselves (setup.ini,
// daten/, report design files). ORVO_HOME overrides; else the folder of the
// executable when it is writable and holds setup.ini (portable install);
// else $XDG_DATA_HOME/Orvo-Tirlandaen. Created when missing.
QString SuiteFolder();

// The work folder ("Orvo"): $XDG_DATA_HOME/Orvo, created when missing.
QString WorkFolder();

// The folder of the running program file.
QString ProgramFolder();

// Absolute path of a file inside the suite folder.
QString SuiteFile(const QString &relative);

// "setup.ini" in the suite folder.
QString SetupIniPath();

// The delivered default place of the competition database.
QString DefaultCompetitionDatabasePath();

// The one reading of the stored competition database path ([FILENAMES]
// DATENPFAD of "setup.ini"; "?" stands for a missing key): missing, empty
// or "?" is the delivered default; a path ending with a separator names its
// folder and the file "sport.mdb" in it; any other path is taken as stored
// (NativeStoredPath: relative to the suite folder, drive letters dropped).
// The first-start welcome and the opening of the database both use it, so
// the welcome names the file that is opened.
QString CompetitionDatabasePath(const QString &datenpfad);

// Joins a folder and a file name, accepting either separator on the folder.
QString JoinPath(const QString &folder, const QString &name);

// Turns a stored Windows path ("C:\\x\\daten\\sport.mdb", "daten\\sport.mdb")
// into a path of this machine: backslashes become slashes; a relative path is
// taken relative to the suite folder.
QString NativeStoredPath(const QString &stored);

// True when a name is a plain file name: no folder part, no "..", not empty.
bool IsBareFileName(const QString &name);

// Resolves a relative entry name below a folder; empty when the name would
// leave the folder (absolute, drive letter, "..").
QString ConfinedPath(const QString &folder, const QString &relativeName);

} // namespace orvo
