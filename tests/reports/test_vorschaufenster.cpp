// The preview window: keys and buttons page, zoom, print and export as the
// user reaches them.
#include "druckfixture.h"

#include "platform/dateischreiber.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "support/vollerdatentraeger.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <iostream>

using namespace drucktest;
using orvo::TPreviewForm;

namespace {

// Five small pages, enough for paging keys and for printing a page in the middle.
std::shared_ptr<orvo::report::TRenderedDocument> Seiten(int n)
{
    auto d = std::make_shared<orvo::report::TRenderedDocument>();
    for (int i = 1; i <= n; ++i) {
        orvo::report::TRenderedPage p;
        orvo::report::TRenderItem it;
        it.rect = QRectF(40, 40, 300, 20);
        it.text = QStringLiteral("Blatt %1").arg(i);
        p.items.push_back(it);
        d->pages.push_back(std::move(p));
    }
    return d;
}

// A result list of `n` full pages: every export of it is far beyond 8 KB.
std::shared_ptr<orvo::report::TRenderedDocument> VolleSeiten(int n)
{
    // Rows are 16 px apart so none overlap. The figure i * 100 + z makes every row's text differ
    // across pages.
    auto d = std::make_shared<orvo::report::TRenderedDocument>();
    for (int i = 1; i <= n; ++i) {
        orvo::report::TRenderedPage p;
        for (int z = 0; z < 60; ++z) {
            orvo::report::TRenderItem it;
            it.rect = QRectF(40, 40 + z * 16, 600, 14);
            it.text = QStringLiteral("%1. Schützin %2, SV Edelweiß Obertal   287,4 Ringe").arg(z + 1).arg(i * 100 + z);
            p.items.push_back(it);
        }
        d->pages.push_back(std::move(p));
    }
    return d;
}

// Empty on open failure, so a missing file compares unequal to the former content.
QByteArray Inhalt(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test starts with a shown preview of five pages for printer "Kasse". Printing goes to
// `drucker` through a TDruckerwahl whose messages land in `meldungen`. Dialogs are scripted
// through `dialoge`, and the export settings, opened files and printer choice are plain fields
// that the tests set and read.
class VorschauFenster : public ::testing::Test {
protected:
    void SetUp() override
    {
        // wahl is built before the form because umgebung.drucker holds its raw pointer. The fields
        // the lambdas capture live until after TearDown deletes the form.
        wahl = std::make_unique<orvo::TDruckerwahl>(drucker, [this](const QString &t) { meldungen << t; });
        umgebung.drucker = wahl.get();
        umgebung.dialoge = &dialoge;
        umgebung.exportOeffnen = &oeffnen;
        umgebung.exportVorgabe = &vorgabe;
        umgebung.letzterExport = [this] { return letzter; };
        umgebung.letzterExportSetzen = [this](const QString &n) { letzter = n; };
        umgebung.oeffnen = [this](const QString &d) { geoeffnet << d; };
        // Returns the current druckerWahl, so a test sets it to choose a printer or resets it to
        // stand for a cancelled setup dialog.
        umgebung.druckerWaehlen = [this](QWidget *, const QString &) { return druckerWahl; };
        form = new TPreviewForm(umgebung);
        orvo::report::TPrintOptions druck;
        druck.printerName = QStringLiteral("Kasse");
        form->SetDocument(Seiten(5), druck);
        form->show();
        // Waits until the window is really shown, so key clicks reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void TearDown() override
    {
        // form is a QPointer, so if a test already freed the window, data() is null and the delete
        // does nothing.
        delete form.data();
    }

    TTestDrucker drucker;
    std::unique_ptr<orvo::TDruckerwahl> wahl;
    orvo::TVorschauUmgebung umgebung;
    // oeffnen starts as "1", so the window's "open export" box starts checked.
    QString oeffnen = QStringLiteral("1"), vorgabe, letzter;
    QStringList meldungen, geoeffnet;
    std::optional<QString> druckerWahl;
    testing_support::ScriptedMessages dialoge;
    QPointer<TPreviewForm> form;
};

} // namespace

TEST_F(VorschauFenster, KeysPageAndTheStatusFollows)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Report Preview"));
    EXPECT_EQ(form->StatusSeite->text(), QStringLiteral("Seite 1"));
    EXPECT_EQ(form->StatusSeiten->text(), QStringLiteral("von 5 Seiten"));
    EXPECT_EQ(form->Fortschritt->value(), 100);
    // PageDown and PageUp move one page; with Ctrl they jump to the last or first page. Each move
    // must update the status label.
    QTest::keyClick(form, Qt::Key_PageDown);
    EXPECT_EQ(form->StatusSeite->text(), QStringLiteral("Seite 2"));
    QTest::keyClick(form, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->StatusSeite->text(), QStringLiteral("Seite 5"));
    QTest::keyClick(form, Qt::Key_PageUp);
    EXPECT_EQ(form->StatusSeite->text(), QStringLiteral("Seite 4"));
    QTest::keyClick(form, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->StatusSeite->text(), QStringLiteral("Seite 1"));
    form->Lastpage->trigger();
    EXPECT_EQ(form->Model().Page(), 5);

    // The tool bar holds the actions in their order.
    const auto *leiste = form->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    // Only the first 14 entries are compared; "|" stands for a separator.
    ASSERT_TRUE(leiste);
    QStringList namen;
    for (QAction *a : leiste->actions())
        namen << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(namen.mid(0, 14), (QStringList{"PrevClose", "Zoomin", "Zoomout", "|", "Printsetup", "Drucken", "ExportrepPDF",
                                             "ExportrepRTF", "ExportrepTXT", "|", "FirstPage", "Lastpage", "Prevpage", "NextPage"}));
    EXPECT_EQ(form->ExportrepRTF->text(), QStringLiteral("RTF-Export"));
}

TEST_F(VorschauFenster, ZoomChangesThePageSizeAndStopsAboveZero)
{
    // One ZoomIn (120) must widen the page view.
    const int breite = form->Ansicht->width();
    form->Zoomin->trigger();
    EXPECT_EQ(form->Model().Zoom(), 120);
    EXPECT_GT(form->Ansicht->width(), breite);
    // From 120, five ZoomOut steps reach the floor of 20 and the other five are refused. The
    // button is then disabled, yet the view keeps a positive width.
    for (int i = 0; i < 10; ++i)
        form->Zoomout->trigger();
    EXPECT_EQ(form->Model().Zoom(), 20);
    EXPECT_FALSE(form->Zoomout->isEnabled());
    EXPECT_GT(form->Ansicht->width(), 0);
}

TEST_F(VorschauFenster, CurrentPageThenAllAndPrinterSetup)
{
    // Two NextPage steps from page 1 reach page 3, so the current-page job is 3 to 3 while the
    // full print that follows is 0 to 0.
    form->NextPage->trigger();
    form->NextPage->trigger();
    form->AktuelleSeiteDrucken->trigger();
    form->Drucken->trigger();
    ASSERT_EQ(drucker.jobs.size(), 2u);
    EXPECT_EQ(drucker.jobs[0].optionen.fromPage, 3);
    EXPECT_EQ(drucker.jobs[0].optionen.toPage, 3);
    EXPECT_EQ(drucker.jobs[0].optionen.printerName, QStringLiteral("Kasse"));
    EXPECT_EQ(drucker.jobs[1].optionen.fromPage, 0);
    EXPECT_EQ(drucker.jobs[1].optionen.toPage, 0);

    // "Druckersetup": the chosen printer serves this preview and becomes the
    // program's current one; cancelling changes nothing.
    druckerWahl = QStringLiteral("Etiketten");
    // The first setup picks "Etiketten". The second returns nothing and must change nothing, so
    // the next print goes to "Etiketten" and the program-wide selection reports it too.
    form->Printsetup->trigger();
    druckerWahl.reset();
    form->Printsetup->trigger();
    form->Drucken->trigger();
    EXPECT_EQ(drucker.jobs.back().optionen.printerName, QStringLiteral("Etiketten"));
    EXPECT_EQ(wahl->Aktuell(), QStringLiteral("Etiketten"));
}

TEST_F(VorschauFenster, ExportAndTheOpenBoxInMemory)
{
    // Checked because oeffnen was "1".
    EXPECT_TRUE(form->ExportOeffnen->isChecked());
    const QString ordner = testing_support::FreshFolder(QStringLiteral("vorschau"));
    vorgabe = ordner + QStringLiteral("/Rangliste");
    // The proposal has no extension. The answer's ".txt" is replaced by ".PDF", and the missing
    // folder "neu" is created.
    const QString datei = ordner + QStringLiteral("/neu/liste.txt");
    dialoge.AnswerFile(datei);
    form->ExportrepPDF->trigger();
    EXPECT_EQ(geoeffnet, QStringList{ordner + QStringLiteral("/neu/liste.PDF")});
    // After a confirmed export the proposal is cleared and the answer is remembered as typed.
    EXPECT_TRUE(vorgabe.isEmpty());
    EXPECT_EQ(letzter, datei);
    ASSERT_EQ(dialoge.fileRequests.size(), 1u);
    EXPECT_EQ(dialoge.fileRequests[0].folder, ordner);
    EXPECT_EQ(dialoge.fileRequests[0].fileName, QStringLiteral("Rangliste"));
    EXPECT_EQ(dialoge.fileRequests[0].defaultSuffix, QStringLiteral("pdf"));

    // Clicking the box writes "0" to oeffnen, so the TXT export that follows is written but not
    // opened and geoeffnet keeps its one entry.
    form->ExportOeffnen->click();
    EXPECT_EQ(oeffnen, QStringLiteral("0"));
    dialoge.AnswerFile(datei);
    form->ExportrepTXT->trigger();
    EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/neu/liste.TXT")));
    EXPECT_EQ(geoeffnet.size(), 1);
    // The success path may show no printer-selection message and no dialog text.
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join('|').toStdString();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();

    // The help action asks for the topic "DruckerVorschau".
    form->Hilfe->trigger();
    EXPECT_EQ(dialoge.helpTopics, QStringList{"DruckerVorschau"});
}

// An export that the disk cannot take (over the file-size limit of the
// process, or a full file system) is reported with the file, the cause and
// what to do; the former file of that name stays as it was, nothing half
// written is left beside it and nothing is opened.
TEST_F(VorschauFenster, AnExportThatDoesNotFitKeepsTheFormerFileAndSaysWhy)
{
    // Five full pages, so every export kind is larger than the 8 KB limit.
    form->SetDocument(VolleSeiten(5), orvo::report::TPrintOptions());
    // A former PDF of 38 KB (a list exported earlier).
    QByteArray frueher("%PDF-1.4\n% frühere Rangliste\n");
    // The former file is filled past 38 KB, so any truncation or replacement shows up in the
    // byte-for-byte comparison.
    while (frueher.size() < 38 * 1024)
        frueher += "0 0 m 595 842 l S % Seite der früheren Rangliste\n";
    struct Fall {
        const char *name;
        QAction *TPreviewForm::*knopf;
        const char *endung;
        bool vollerOrdner;   // false: a file-size limit of 8 KB
    } faelle[] = {
        {"PDF, Grenze", &TPreviewForm::ExportrepPDF, "PDF", false},
        {"RTF, Grenze", &TPreviewForm::ExportrepRTF, "RTF", false},
        {"Text, Grenze", &TPreviewForm::ExportrepTXT, "TXT", false},
        {"PDF, voll", &TPreviewForm::ExportrepPDF, "PDF", true},
        {"RTF, voll", &TPreviewForm::ExportrepRTF, "RTF", true},
        {"Text, voll", &TPreviewForm::ExportrepTXT, "TXT", true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case resets the scripted dialogs and the opened list. A full-folder case is skipped
        // with a note when TVollerOrdner reports it is not ready.
        dialoge.Reset();
        geoeffnet.clear();
        const QString name = QStringLiteral("rangliste.") + QString::fromLatin1(f.endung);
        std::unique_ptr<testing_support::TVollerOrdner> voll;
        QString ordner;
        if (f.vollerOrdner) {
            voll = std::make_unique<testing_support::TVollerOrdner>(
                std::vector<std::pair<QString, QByteArray>>{{name, frueher}});
            if (!voll->Bereit()) {
                std::cout << "[ INFO     ] " << f.name << " ausgelassen: " << voll->Grund().toStdString() << std::endl;
                continue;
            }
            ordner = voll->Pfad();
        } else {
            // For size-limit cases the test writes the former file into a fresh folder itself.
            ordner = testing_support::FreshFolder(QStringLiteral("vorschau_grenze"));
            QFile alt(ordner + u'/' + name);
            ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
            alt.write(frueher);
        }
        const QString ziel = ordner + u'/' + name;
        // The answer has no extension, so the export adds the kind's extension and targets exactly
        // the former file.
        dialoge.AnswerFile(ordner + QStringLiteral("/rangliste"));
        {
            // The size limit exists only inside this block, so it covers the export and not the
            // checks after it.
            std::unique_ptr<testing_support::TDateiGrenze> grenze;
            if (!f.vollerOrdner)
                grenze = std::make_unique<testing_support::TDateiGrenze>(8 * 1024);
            (form->*f.knopf)->trigger();
        }
        EXPECT_EQ(Inhalt(ziel), frueher) << "the former file is intact";
        // Hidden files are listed too, so a temporary file beside the target would be caught.
        EXPECT_EQ(QDir(ordner).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("rangliste")), QStringList{name})
            << "nothing half written beside it";
        // The expected message is built from the target and the errno: ENOSPC for the full folder,
        // EFBIG for the size limit. Exactly one dialog text must appear, naming the native path.
        const orvo::TSchreibErgebnis erwartet = orvo::SchreibFehlerAus(ziel, f.vollerOrdner ? ENOSPC : EFBIG);
        EXPECT_EQ(dialoge.texts, QStringList{erwartet.Text()});
        EXPECT_TRUE(dialoge.texts.value(0).contains(QDir::toNativeSeparators(ziel)));
        EXPECT_TRUE(geoeffnet.isEmpty()) << "a file not written is not opened";
    }
    // With room the same export writes the whole list over the former file.
    const QString ordner = testing_support::FreshFolder(QStringLiteral("vorschau_platz"));
    // Control case: the same export with room must replace the former 38 KB file completely.
    QFile alt(ordner + QStringLiteral("/rangliste.PDF"));
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write(frueher);
    alt.close();
    dialoge.Reset();
    dialoge.AnswerFile(ordner + QStringLiteral("/rangliste"));
    form->ExportrepPDF->trigger();
    const QByteArray neu = Inhalt(ordner + QStringLiteral("/rangliste.PDF"));
    // A complete PDF starts with "%PDF-" and ends with "%%EOF".
    EXPECT_TRUE(neu.startsWith("%PDF-") && neu.trimmed().endsWith("%%EOF")) << neu.right(20).toStdString();
    EXPECT_NE(neu, frueher);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

// "Text-Export": a club name that fills its column up to the right-aligned
// result keeps a blank before the figure.
TEST_F(VorschauFenster, TextExportKeepsTouchingColumnsApart)
{
    auto d = std::make_shared<orvo::report::TRenderedDocument>();
    const double rand = orvo::report::MmToPx(d->page.leftMargin);
    // rand is the left margin converted from mm, and zeichen is one text column (a tenth of
    // kDesignDpi). So x = rand + k * zeichen places an item at column k.
    const double zeichen = orvo::report::kDesignDpi / 10.0;
    orvo::report::TRenderedPage p;
    orvo::report::TRenderItem verein;
    // "SV Edelweiß" has 11 characters and fills columns 0 to 10. "104,5" right-aligned in columns
    // 11 to 15 would touch it, yet the expected line has one blank between them.
    verein.rect = QRectF(rand, 40, 11 * zeichen, 20);   // columns 0 to 10
    verein.text = QStringLiteral("SV Edelweiß");
    p.items.push_back(verein);
    orvo::report::TRenderItem ringe;
    ringe.rect = QRectF(rand + 11 * zeichen, 40, 5 * zeichen, 20);   // right edge at column 16
    ringe.alignment = orvo::report::TAlign::Right;
    ringe.text = QStringLiteral("104,5");
    p.items.push_back(ringe);
    orvo::report::TRenderItem rang;
    // "12" right-aligned in 3 columns sits in columns 1 to 2, and the name starts at column 5.
    // That gives " 12", then two blanks, then the name.
    rang.rect = QRectF(rand, 70, 3 * zeichen, 20);
    rang.alignment = orvo::report::TAlign::Right;
    rang.text = QStringLiteral("12");
    p.items.push_back(rang);
    orvo::report::TRenderItem name;
    name.rect = QRectF(rand + 5 * zeichen, 70, 20 * zeichen, 20);
    name.text = QStringLiteral("Brandl, Ludwig");
    p.items.push_back(name);
    d->pages.push_back(std::move(p));
    form->SetDocument(d, orvo::report::TPrintOptions());

    const QString ordner = testing_support::FreshFolder(QStringLiteral("vorschau_text"));
    // The box is unchecked directly, so the text file is not opened.
    form->ExportOeffnen->setChecked(false);
    dialoge.AnswerFile(ordner + QStringLiteral("/liste.txt"));
    form->ExportrepTXT->trigger();
    QFile datei(ordner + QStringLiteral("/liste.TXT"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 and split on CRLF, so "ß" is expected as the single character
    // U+00DF.
    const QStringList zeilen = QString::fromLatin1(datei.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(zeilen.size(), 2);
    EXPECT_EQ(zeilen[0], QStringLiteral("SV Edelwei\u00df 104,5"));
    EXPECT_EQ(zeilen[1], QStringLiteral(" 12  Brandl, Ludwig")) << "columns apart by layout stay as laid out";
}

TEST_F(VorschauFenster, ClosingFreesTheWindowAlsoFromTheMenu)
{
    // MenuSchliessen schedules the window's deletion. Sending the posted DeferredDelete events
    // runs it, after which the QPointer must be null.
    QPointer<TPreviewForm> erste = form;
    form->MenuSchliessen->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(erste.isNull());

    // A second window built from the same umgebung checks the PrevClose tool button the same way.
    // The fixture's form pointer is already null, so TearDown deletes nothing.
    auto *zweite = new TPreviewForm(umgebung);
    QPointer<TPreviewForm> z = zweite;
    zweite->show();
    zweite->PrevClose->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(z.isNull());
}
