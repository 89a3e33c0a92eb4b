/*
 * Builds the target name from the chosen name and kind, creates its folder, lets the rendered
 * document write RTF, PDF or text, reports failures through the environment's fehler callback, and
 * opens the result when asked to.
 */
#include "shared/preview/exportreport.h"

#include "shared/kirmotools.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orvo {

QString ExportZiel(const QString &name, int kind)
{
    QString endung;
    switch (kind) {
    case ExportRtf: endung = QStringLiteral(".RTF"); break;
    case ExportPdf: endung = QStringLiteral(".PDF"); break;
    case ExportText: endung = QStringLiteral(".TXT"); break;
    default: return {};
    }
    const QString pfad = QDir::fromNativeSeparators(name);
    // Without any slash lastIndexOf gives -1, so the folder part is empty and the whole name is
    // the file: "liste.txt" with RTF gives "liste.RTF".
    const qsizetype slash = pfad.lastIndexOf(QLatin1Char('/'));
    const QString ordner = pfad.left(slash + 1);
    const QString datei = pfad.mid(slash + 1);
    return ordner + StripExtension(datei) + endung;
}

QString ExportReport(const report::TRenderedDocument &document, const QString &name, int kind,
                     const TExportUmgebung &umgebung)
{
    const QString ziel = ExportZiel(name, kind);
    // ExportZiel is empty only for an unknown kind.
    if (ziel.isEmpty() || QFileInfo(ziel).fileName().isEmpty())
        return {};
    const QString ordner = QFileInfo(ziel).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(ordner)) {
        if (umgebung.fehler)
            umgebung.fehler(QStringLiteral("Exportpfad %1 konnte nicht erstellt werden!").arg(QDir::toNativeSeparators(ordner)));
        return {};
    }
    QString fehler;
    bool geschrieben = false;
    switch (kind) {
    case ExportRtf: geschrieben = document.WriteRtf(ziel, &fehler); break;
    case ExportPdf: geschrieben = document.WritePdf(ziel, &fehler, PdfErsteller()); break;
    case ExportText: geschrieben = document.WriteText(ziel, &fehler); break;
    default: break;
    }
    if (!geschrieben) {
        // The writer's own message wins; the generic text is used only when it is empty.
        if (umgebung.fehler)
            umgebung.fehler(fehler.isEmpty() ? QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(ziel) : fehler);
        return {};
    }
    // Exact match: any other value, empty included, leaves the file unopened.
    if (umgebung.exportOeffnen == QLatin1String("1")) {
        if (umgebung.oeffnen)
            umgebung.oeffnen(ziel);
        else
            DateiOeffnen(ziel);
    }
    return ziel;
}

void DateiOeffnen(const QString &file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace orvo
