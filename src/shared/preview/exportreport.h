#pragma once
// Export of a rendered report as RTF, PDF or text file, as the preview's
// export buttons and the result lists do it.
#include "platform/report/reportdocument.h"

#include <QString>

#include <functional>

namespace orvo {

// The export kinds as the callers number them.
enum TExportArt { ExportRtf = 0, ExportPdf = 1, ExportText = 2 };

// The creator written into exported PDF files.
inline QString PdfErsteller() { return QStringLiteral("Orvo-Tirlandaprogramm"); }

struct TExportUmgebung {
    // "1": open the written file with the desktop's opener.
    QString exportOeffnen = QStringLiteral("1");
    // Opens a file (the desktop's opener by default).
    std::function<void(const QString &file)> oeffnen;
    // Shows an error message.
    std::function<void(const QString &text)> fehler;
};

// The file an export writes: the extension is cut from the file name (a dot
// in a folder name stays) and the kind's upper-case extension added
// ("/Listen/neu/liste.txt", PDF -> "/Listen/neu/liste.PDF"). Empty for an
// unknown kind.
QString ExportZiel(const QString &name, int kind);

// Exports the document: creates the missing folders ("Exportpfad <folder>
// konnte nicht erstellt werden!" and nothing written when that fails),
// writes the file and opens it when the environment says so. Returns the
// file written, empty when nothing was written (a failed write is reported
// with the file's name).
QString ExportReport(const report::TRenderedDocument &document, const QString &name, int kind,
                     const TExportUmgebung &umgebung);

// Opens a file with the desktop's opener.
void DateiOeffnen(const QString &file);

} // namespace orvo
