#pragma once
// Globals shared by the programs of the suite: the work and install folders,
// the proposed export file name and the member-source names that the member
// database access changes at run time.
#include <QString>
#include <QStringList>

namespace orvo {

// The work folder ("Orvo"); set by InitSharedConstants.
extern QString ArbeitsVerzeichnis;
// The install folder with a trailing separator; set only by the first-start check.
extern QString InstallVerzeichnis;
// True only in the run that consumed the first-start marker.
extern bool ErsterStart;
// The proposed file name of the next preview export.
extern QString ExportDateiVorgabe;

// Names of the member source in use (changed by the member database access).
extern QString MitgliederTabelle;       // "tblMitglieder"
extern QString PassnummerBezeichnung;   // "Passnummer"
extern bool MitgliedsnummerModus;       // false

// The 14 paper-bin names in the order of the printer's bin numbers.
extern const QStringList PapierSchachtNamen;

// Creates the work folder and resets the export name; every program of the
// suite but the updater calls it once at start.
void InitSharedConstants();

} // namespace orvo
