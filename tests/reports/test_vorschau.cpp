// The preview's logic (paging, zoom, status texts, what its print buttons
// print) and the export of a rendered report.
#include "platform/report/reportengine.h"
#include "shared/preview/exportreport.h"
#include "shared/preview/previewmodel.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace orvo;

namespace {

// A document of `seiten` pages, one text per page.
std::shared_ptr<report::TRenderedDocument> Dokument(int seiten)
{
    // Each page gets exactly one item, so page i carries the text "Seite Nummer i". The export
    // test later looks for page 2's text to show that the text export holds both pages.
    auto d = std::make_shared<report::TRenderedDocument>();
    for (int i = 1; i <= seiten; ++i) {
        report::TRenderedPage p;
        report::TRenderItem it;
        it.rect = QRectF(40, 40, 300, 20);
        it.text = QStringLiteral("Seite Nummer %1").arg(i);
        p.items.push_back(it);
        d->pages.push_back(std::move(p));
    }
    return d;
}

// Returns an empty string when the file cannot be opened, so a missing export file makes the later
// contains() check fail.
QString Lesen(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

// A fresh model has no document, so its page text is empty.
TEST(Vorschau, PagingAndStatusTexts)
{
    TPreviewModel m;
    EXPECT_EQ(m.PageText(), QString());
    // Before any document is set, SetProgress(2, 40) already gives the progress value and the page
    // count seen so far.
    m.SetProgress(2, 40);
    EXPECT_EQ(m.Progress(), 40);
    EXPECT_EQ(m.PagesText(), QStringLiteral("von 2 Seiten"));

    // Setting a document is expected to raise progress to 100 and start at page 1, whatever the
    // progress was before.
    m.SetDocument(Dokument(5), {});
    EXPECT_EQ(m.Progress(), 100);
    EXPECT_EQ(m.Page(), 1);
    EXPECT_EQ(m.PageText(), QStringLiteral("Seite 1"));
    EXPECT_EQ(m.PagesText(), QStringLiteral("von 5 Seiten"));
    // Paging is clamped at both ends: PrevPage on page 1 stays at 1, and NextPage on the last page
    // (5) stays at 5.
    m.PrevPage();
    EXPECT_EQ(m.Page(), 1);
    m.NextPage();
    m.NextPage();
    EXPECT_EQ(m.PageText(), QStringLiteral("Seite 3"));
    m.LastPage();
    EXPECT_EQ(m.Page(), 5);
    m.NextPage();
    EXPECT_EQ(m.Page(), 5);
    m.FirstPage();
    EXPECT_EQ(m.Page(), 1);

    // A single page takes the singular wording rather than "von 1 Seiten".
    m.SetDocument(Dokument(1), {});
    EXPECT_EQ(m.PagesText(), QStringLiteral("von einer Seite"));
}

TEST(Vorschau, ZoomStepsAndNeverReachesZero)
{
    TPreviewModel m;
    // Zoom starts at 100 and one ZoomIn adds 20, so 100 becomes 120.
    EXPECT_EQ(m.Zoom(), 100);
    m.ZoomIn();
    EXPECT_EQ(m.Zoom(), 120);
    // Twenty ZoomOut steps from 120 would pass zero; the model is expected to stop at 20 instead.
    for (int i = 0; i < 20; ++i)
        m.ZoomOut();
    EXPECT_EQ(m.Zoom(), 20);
    // Thirty ZoomIn steps from 20 would pass any cap, so the zoom must end exactly at
    // kGroessterZoom.
    for (int i = 0; i < 30; ++i)
        m.ZoomIn();
    EXPECT_EQ(m.Zoom(), TPreviewModel::kGroessterZoom);
}

TEST(Vorschau, CurrentPagePrintLeavesTheRangeOfDruckenAsItWas)
{
    TPreviewModel m;
    report::TPrintOptions druck;
    druck.printerName = QStringLiteral("Kasse");
    druck.copies = 2;
    // The printer "Kasse" and the 2 copies given with the document must reach both kinds of print
    // request.
    m.SetDocument(Dokument(5), druck);
    m.GoToPage(3);
    // On page 3 the current-page request covers pages 3 to 3.
    const report::TPrintOptions eine = m.PrintCurrentPage();
    EXPECT_EQ(eine.fromPage, 3);
    EXPECT_EQ(eine.toPage, 3);
    EXPECT_EQ(eine.printerName, QStringLiteral("Kasse"));
    // PrintAll right after it still gives the unchanged range 0 to 0, so the current-page request
    // must not have written its range into the stored options.
    const report::TPrintOptions alle = m.PrintAll();
    EXPECT_EQ(alle.fromPage, 0);
    EXPECT_EQ(alle.toPage, 0);
    EXPECT_EQ(alle.copies, 2);

    // After SetPrinter, both kinds of request take the new printer and paper bin.
    m.SetPrinter(QStringLiteral("Etiketten"), QStringLiteral("Upper"));
    EXPECT_EQ(m.PrintAll().printerName, QStringLiteral("Etiketten"));
    EXPECT_EQ(m.PrintCurrentPage().paperBin, QStringLiteral("Upper"));
}

// ---------------------------------------------------------------- export names

TEST(Export, TargetNameCutsTheExtensionOnlyFromTheFileName)
{
    // An empty target means the export kind is not known (7 here) and no name is expected. Only
    // the last extension of the file name is replaced ("liste.tar.gz" becomes "liste.tar.PDF").
    // Dots in folder names such as "v1.2" are left alone. A name made only of a leading-dot part
    // (".versteckt") keeps it and gets the extension appended. Relative paths stay relative.
    struct Fall {
        const char *name;
        int kind;
        const char *ziel;
    } faelle[] = {
        {"/Listen/neu/liste.txt", ExportPdf, "/Listen/neu/liste.PDF"},
        {"/Listen/neu/liste", ExportRtf, "/Listen/neu/liste.RTF"},
        {"/Listen/v1.2/liste", ExportText, "/Listen/v1.2/liste.TXT"},
        {"/Listen/v1.2/liste.pdf", ExportPdf, "/Listen/v1.2/liste.PDF"},
        {"/Listen/liste.tar.gz", ExportPdf, "/Listen/liste.tar.PDF"},
        {"/Listen/.versteckt", ExportPdf, "/Listen/.versteckt.PDF"},
        {"Listen/liste.txt", ExportText, "Listen/liste.TXT"},
        {"/Listen/liste", 7, ""},
    };
    // All cases share one EXPECT, so SCOPED_TRACE names the input of a failing case.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ExportZiel(QString::fromLatin1(f.name), f.kind), QString::fromLatin1(f.ziel));
    }
}

TEST(Export, WritesCreatesFoldersAndOpensOrRefuses)
{
    // A plain file "datei" is created in the fresh base folder, so the target "/datei/unter/liste"
    // cannot get its folders made.
    const QString basis = testing_support::FreshFolder(QStringLiteral("export"));
    QFile sperre(basis + QStringLiteral("/datei"));
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    // Two pages, so the text check can find page 2 and pdfinfo can report "Pages: 2".
    const auto dokument = Dokument(2);

    struct Fall {
        const char *name;      // below the base folder
        int kind;
        const char *ziel;      // the file written; empty: nothing
        bool meldung;
    } faelle[] = {
        {"/neu/tief/liste.txt", ExportPdf, "/neu/tief/liste.PDF", false},
        {"/mit.punkt/liste", ExportText, "/mit.punkt/liste.TXT", false},
        {"/mit.punkt/liste.doc", ExportRtf, "/mit.punkt/liste.RTF", false},
        {"/datei/unter/liste", ExportPdf, "", true},
        {"/falsche/art", 5, "", false},
    };
    // "/neu/tief" needs two missing folders created. "/mit.punkt" shows that a dot in a folder
    // name is not cut. ".doc" is replaced by the RTF extension. Kind 5 writes nothing and reports
    // nothing.
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        QStringList geoeffnet, fehler;
        // Each case gets a fresh environment, so the lists collect only that case's calls. With
        // exportOeffnen untouched, a written file is expected to be opened exactly once.
        TExportUmgebung u;
        u.oeffnen = [&](const QString &d) { geoeffnet << d; };
        u.fehler = [&](const QString &t) { fehler << t; };
        const QString geschrieben = ExportReport(*dokument, basis + QString::fromLatin1(f.name), f.kind, u);
        if (*f.ziel) {
            const QString ziel = basis + QString::fromLatin1(f.ziel);
            EXPECT_EQ(geschrieben, ziel);
            EXPECT_TRUE(QFileInfo::exists(ziel));
            EXPECT_EQ(geoeffnet, QStringList{ziel});
        } else {
            EXPECT_TRUE(geschrieben.isEmpty());
            EXPECT_TRUE(geoeffnet.isEmpty());
        }
        // Only the blocked case may report. Its single message names the folder that could not be
        // made, in native separators.
        EXPECT_EQ(!fehler.isEmpty(), f.meldung) << fehler.join('|').toStdString();
        if (f.meldung) {
            EXPECT_EQ(fehler, QStringList{QStringLiteral("Exportpfad %1 konnte nicht erstellt werden!")
                                              .arg(QDir::toNativeSeparators(basis + QStringLiteral("/datei/unter")))});
        }
    }
    // The failed case must not leave a partly created folder behind.
    EXPECT_FALSE(QFileInfo::exists(basis + QStringLiteral("/datei/unter")));

    // "Exportfile öffnen" off: written, not opened.
    QStringList geoeffnet;
    // With exportOeffnen set to "0" the file is still written (non-empty result), but oeffnen is
    // never called.
    TExportUmgebung u;
    u.exportOeffnen = QStringLiteral("0");
    u.oeffnen = [&](const QString &d) { geoeffnet << d; };
    EXPECT_FALSE(ExportReport(*dokument, basis + QStringLiteral("/zu"), ExportText, u).isEmpty());
    EXPECT_TRUE(geoeffnet.isEmpty());

    // The text holds both pages; the PDF names its creator.
    EXPECT_TRUE(Lesen(basis + QStringLiteral("/mit.punkt/liste.TXT")).contains(QStringLiteral("Seite Nummer 2")));
    // The PDF is checked with the external pdfinfo tool. If the tool is absent the wait fails and
    // the test stops with that hint.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {basis + QStringLiteral("/neu/tief/liste.PDF")});
    ASSERT_TRUE(info.waitForFinished(20000)) << "pdfinfo (poppler-utils) fehlt";
    const QString ausgabe = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Orvo-Tirlandaprogramm"))) << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
}

TEST(Export, PreviewButtonsProposeRememberAndClear)
{
    // vorgabe holds the proposed path. The callbacks record every dialog start and return
    // `antwort`, where an empty optional stands for a cancelled dialog.
    const QString basis = testing_support::FreshFolder(QStringLiteral("vorschauexport"));
    const auto dokument = Dokument(1);
    QString vorgabe = basis + QStringLiteral("/Ergebnisse/Rangliste");
    QString letzter;
    std::vector<TExportDialogStart> dialoge;
    std::optional<QString> antwort;
    TVorschauExport v;
    v.vorgabe = &vorgabe;
    v.letzterExport = [&] { return letzter; };
    v.letzterExportSetzen = [&](const QString &n) { letzter = n; };
    v.dateiWaehlen = [&](const TExportDialogStart &s) {
        dialoge.push_back(s);
        return antwort;
    };
    // Opening is switched off, so no export in this test is opened.
    v.umgebung.exportOeffnen = QStringLiteral("0");

    // Cancelled: nothing written, the proposal is gone all the same.
    EXPECT_TRUE(VorschauExportieren(*dokument, ExportPdf, v).isEmpty());
    // The cancelled dialog started from the proposal, split into folder, file name and the kind's
    // lower-case extension. Even so, the proposal is cleared and nothing is remembered.
    ASSERT_EQ(dialoge.size(), 1u);
    EXPECT_EQ(dialoge[0].ordner, basis + QStringLiteral("/Ergebnisse"));
    EXPECT_EQ(dialoge[0].datei, QStringLiteral("Rangliste"));
    EXPECT_EQ(dialoge[0].endung, QStringLiteral("pdf"));
    EXPECT_TRUE(vorgabe.isEmpty());
    EXPECT_TRUE(letzter.isEmpty());

    // Confirmed: written, remembered; the next dialog starts in that folder.
    antwort = basis + QStringLiteral("/Ablage/liste.pdf");
    // The answer ends in ".pdf" but the export is RTF, so the file gets ".RTF". The answer is
    // remembered exactly as typed.
    EXPECT_EQ(VorschauExportieren(*dokument, ExportRtf, v), basis + QStringLiteral("/Ablage/liste.RTF"));
    EXPECT_EQ(letzter, *antwort);
    antwort.reset();
    // With no proposal and no earlier export, the RTF dialog started with no folder. The next
    // dialog starts in the remembered file's folder with no file name, and the filter follows the
    // export kind.
    VorschauExportieren(*dokument, ExportText, v);
    ASSERT_EQ(dialoge.size(), 3u);
    EXPECT_EQ(dialoge[1].ordner, QString());
    EXPECT_EQ(dialoge[1].filter, QStringLiteral("RTF-Files (*.rtf)"));
    EXPECT_EQ(dialoge[2].ordner, basis + QStringLiteral("/Ablage"));
    EXPECT_EQ(dialoge[2].datei, QString());
    EXPECT_EQ(dialoge[2].filter, QStringLiteral("TXT-Files (*.txt)"));
}
