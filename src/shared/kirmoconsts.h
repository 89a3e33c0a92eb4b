#pragma once
// The shared constants of a program run: the work and install folders, the
// first-start flag and the proposed export file name. Each program owns one
// TKirmoConsts (created at start, filled by InitSharedConstants and the
// first-start check) and hands it to what reads it.
#include <QString>
#include <QStringList>

namespace orvo {

struct TKirmoConsts {
    // The work folder ("Orvo"); set by InitSharedConstants.
    QString ArbeitsVerzeichnis;
    // The install folder with a trailing separator; set only by the first-start check.
    QString InstallVerzeichnis;
    // True only in the run that consumed the first-start marker.
    bool ErsterStart = false;
    // The proposed file name of the next preview export.
    QString ExportDateiVorgabe;
};

// Creates the work folder and resets the export name; every program of the
// suite but the updater calls it once at start.
void InitSharedConstants(TKirmoConsts &k);

// The 14 paper-bin names in the order of the printer's bin numbers.
extern const QStringList PapierSchachtNamen;

} // namespace orvo
