// The windows of the printing module as the user reaches them: the
// template library, the design list, "Startkarten drucken", and the
// preview windows the printing module opens.
#include "druckfixture.h"

#include "core/fenster/reports/druckumgebung.h"
#include "core/fenster/reports/tfdesigns.h"
#include "core/fenster/reports/tformprintspecs.h"
#include "core/fenster/reports/tfreportvorlagen.h"
#include "shared/kirmoconsts.h"
#include "platform/paths.h"
#include "shared/kirmotools.h"
#include "support/vollerdatentraeger.h"
#include "support/werkzeugleiste.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTimer>

using namespace drucktest;
using namespace orvo;

namespace {

// Adds a print environment built on the fixture's database, setup, dialogs and a test printer.
// Windows under test open their previews and print jobs through it, where the tests can inspect
// them.
class FensterFixture : public DruckFixture {
protected:
    void SetUp() override
    {
        DruckFixture::SetUp();
        // The printer is handed over as a unique_ptr. testDrucker keeps a plain pointer to read
        // its jobs, and is used only between SetUp and TearDown.
        auto d = std::make_unique<TTestDrucker>();
        testDrucker = d.get();
        // The database is passed as a callable, so the environment fetches it each time it is
        // needed.
        umgebung = std::make_unique<TDruckumgebung>([this] { return db(); }, setup, konstanten, dialoge, std::move(d));
        // The preview's oeffnen hook is replaced by a lambda that does nothing.
        umgebung->Vorschau().oeffnen = [](const QString &) {};
    }
    void TearDown() override
    {
        // Previews are closed before the environment that made them is destroyed. Both are gone
        // before the base fixture's teardown runs.
        drucktest::VorschauenSchliessen();
        umgebung.reset();
        DruckFixture::TearDown();
    }

    // Writes a design's bytes to a file in the fixture's folder and returns the path. A failed
    // open is only recorded, and the path is returned anyway.
    QString Datei(const QString &name, const TDesignBau &bau)
    {
        const QString pfad = ordner + u'/' + name;
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bau.Bytes());
        return pfad;
    }

    TKirmoConsts konstanten;
    std::unique_ptr<TDruckumgebung> umgebung;
    TTestDrucker *testDrucker = nullptr;
};

// Returns column 0 of every row as text, used to compare a model's titles in display order.
QStringList Titel(const QAbstractItemModel &m)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i)
        out << m.index(i, 0).data().toString();
    return out;
}

} // namespace

// ---------------------------------------------------------------- the last export

// The folder of an export is remembered in setup.ini for the next one; when
// setup.ini cannot take it, the user is told and the file stays as it was.
TEST_F(FensterFixture, TheLastExportThatSetupIniCannotTakeIsTold)
{
    // A short earlier path is written first, and the file's bytes are kept to show later that a
    // failed update leaves them untouched.
    ASSERT_TRUE(WriteSetupIni("FILENAMES", "LASTEXPORTPATH", "/tmp/export/alt.PDF"));
    QFile ini(SetupIniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray vorher = ini.readAll();
    ini.close();
    const QString neu = QStringLiteral("/tmp/ein/sehr/langer/ordner/fuer/den/export/") + QString(200, u'x') + ".PDF";
    {
        // TDateiGrenze gets a size 16 above setup.ini's current length, for this block only. The
        // new path is over 200 characters, and the test expects the write to be refused.
        testing_support::TDateiGrenze grenze(vorher.size() + 16);
        umgebung->Vorschau().letzterExportSetzen(neu);
    }
    // Exactly one message is expected, and it must name the ini path.
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_TRUE(dialoge.texts[0].startsWith("Der Pfad dieses Exports kann nicht für den nächsten Export vermerkt"))
        << dialoge.texts[0].toStdString();
    EXPECT_TRUE(dialoge.texts[0].contains(SetupIniPath())) << dialoge.texts[0].toStdString();
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), vorher);
    ini.close();

    // Once the block has ended, the same call succeeds without a message and the path reads back.
    dialoge.Reset();
    umgebung->Vorschau().letzterExportSetzen(neu);
    EXPECT_TRUE(dialoge.texts.isEmpty());
    EXPECT_EQ(ReadSetupIni("FILENAMES", "LASTEXPORTPATH", {}), neu);
}

// ---------------------------------------------------------------- template library

TEST_F(FensterFixture, TemplateLibraryFiltersChoosesAndCancels)
{
    // Two templates whose types differ only by a leading M, to show that the filter is exact.
    TVorlagenTabelle t(db());
    TDesignBau bau;
    bau.titel = QStringLiteral("Blattl Einzel");
    bau.typ = QStringLiteral("Blattl");
    const int blattl = t.Importieren(bau.Bytes());
    bau.titel = QStringLiteral("Blattl Mannschaft");
    bau.typ = QStringLiteral("MBlattl");
    t.Importieren(bau.Bytes());

    TFReportvorlagen fenster([this] { return db(); }, dialoge);
    fenster.SortTypeFilter = QStringLiteral("Blattl");
    fenster.SelectedTitle = QStringLiteral("bisher");
    fenster.SelectedReport = "alt";
    fenster.show();
    // With only a filter type set, both rows are still shown. NurPassende narrows them to the
    // exact type.
    EXPECT_EQ(Titel(*fenster.Modell()), (QStringList{"Blattl Einzel", "Blattl Mannschaft"}));
    fenster.NurPassende->click();
    EXPECT_EQ(Titel(*fenster.Modell()), QStringList{"Blattl Einzel"});
    // The grid opens locked: no cell editing, a read-only memo and the edit button hidden.
    EXPECT_EQ(fenster.Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(fenster.Memo->isReadOnly());
    EXPECT_FALSE(fenster.EditReport->isVisible());

    // Cancel leaves the earlier selection as it was.
    fenster.Abbrechen->click();
    EXPECT_EQ(fenster.result(), QDialog::Rejected);
    EXPECT_EQ(fenster.SelectedTitle, QStringLiteral("bisher"));
    EXPECT_EQ(fenster.SelectedReport, QByteArray("alt"));

    fenster.show();
    // OK takes the current row, here the first, and copies its title and its stored report bytes.
    fenster.Ok->click();
    EXPECT_EQ(fenster.result(), QDialog::Accepted);
    EXPECT_EQ(fenster.SelectedTitle, QStringLiteral("Blattl Einzel"));
    EXPECT_EQ(fenster.SelectedReport, t.Report(blattl));

    fenster.show();
    fenster.Hilfe->trigger();
    EXPECT_EQ(dialoge.helpTopics.back(), QStringLiteral("DD_Vorlagen"));
    fenster.reject();
}

// Every button of the tool bar is on the bar, also the two the program shows
// once it hands in the designer and the download, none only in the overflow menu.
TEST_F(FensterFixture, TemplateLibraryShowsEveryToolButtonWithoutOverflowMenu)
{
    TFReportvorlagen fenster([this] { return db(); }, dialoge);
    // Both buttons are shown to test the widest bar. NurImUeberlauf lists buttons reachable only
    // through the overflow menu, and none may be listed. The window must also fit in 1366 pixels.
    fenster.EditReport->setVisible(true);
    fenster.Internetimport->setVisible(true);
    fenster.show();
    auto *leiste = fenster.findChild<QToolBar *>();
    ASSERT_TRUE(leiste);
    EXPECT_EQ(testing_support::NurImUeberlauf(*leiste), QStringList()) << "only reachable through the overflow menu";
    EXPECT_LE(fenster.width(), 1366);
    fenster.reject();
}

TEST_F(FensterFixture, TemplateLibraryNewReleaseEditAndDelete)
{
    TFReportvorlagen fenster([this] { return db(); }, dialoge);
    fenster.SortTypeFilter = QStringLiteral("Ringe");
    fenster.show();
    // A new template takes the type of the current filter, Ringe, and unlocks the memo.
    fenster.NewReport->trigger();
    ASSERT_EQ(fenster.Modell()->rowCount(), 1);
    const int id = fenster.Modell()->Vorlage(0).id;
    EXPECT_EQ(fenster.Modell()->Vorlage(0).type, QStringLiteral("Ringe"));
    EXPECT_FALSE(fenster.Memo->isReadOnly());

    // Title in the grid, description in the memo, kept when the row changes.
    ASSERT_TRUE(fenster.Modell()->setData(fenster.Modell()->index(0, 0), QStringLiteral("Rangliste Ringe")));
    fenster.Memo->setPlainText(QStringLiteral("Für Ringwertungen"));
    // Creating another row moves the current row. Title and memo text are written then, and only
    // then does the table hold them.
    fenster.NewReport->trigger();
    TVorlagenTabelle t(db());
    EXPECT_EQ(t.Vorlage(id)->titel, QStringLiteral("Rangliste Ringe"));
    EXPECT_EQ(t.Vorlage(id)->beschreibung, QStringLiteral("Für Ringwertungen"));
    EXPECT_EQ(t.Liste().size(), 2u);

    // The next activation locks the grid again.
    fenster.reject();
    fenster.show();
    EXPECT_TRUE(fenster.Memo->isReadOnly());
    // ReleaseReport unlocks the memo again without creating a row.
    fenster.ReleaseReport->trigger();
    EXPECT_FALSE(fenster.Memo->isReadOnly());

    // Delete asks "<Titel> Löschen?"; Cancel keeps, OK deletes.
    fenster.Grid->setCurrentIndex(fenster.Modell()->index(fenster.Modell()->ZeileVon(id), 0));
    dialoge.Answer(MsgResult::Cancel);
    fenster.DelReport->trigger();
    EXPECT_EQ(t.Liste().size(), 2u);
    dialoge.Answer(MsgResult::Ok);
    fenster.DelReport->trigger();
    // Both attempts asked the same question, and only the OK one removed the row.
    EXPECT_EQ(dialoge.texts, (QStringList{"Rangliste Ringe Löschen?", "Rangliste Ringe Löschen?"}));
    EXPECT_FALSE(t.Vorlage(id));
    fenster.reject();
}

// A template's title typed into the released grid stops at the 100
// characters of its column; what the cell showed is stored.
TEST_F(FensterFixture, TemplateTitleTypedInTheGridStopsAtItsColumnWidth)
{
    TFReportvorlagen fenster([this] { return db(); }, dialoge);
    fenster.show();
    // The window must be active so that key clicks reach the grid and the editor that F2 opens.
    fenster.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    fenster.NewReport->trigger();
    const int id = fenster.Modell()->Vorlage(0).id;
    fenster.Grid->setFocus();
    fenster.Grid->setCurrentIndex(fenster.Modell()->index(0, 0));
    // 27 characters five times makes 135, so the last 35 must be refused.
    const QString lang = QStringLiteral("Rangliste Ringe mit Teiler ").repeated(5);
    QTest::keyClick(fenster.Grid, Qt::Key_F2);
    // The cell editor has focus after F2, so it is found through the focus widget.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no cell editor";
    editor->clear();
    QTest::keyClicks(editor, lang);
    EXPECT_EQ(editor->text(), lang.left(100));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits the edit. Processing events lets the model write it to the table before it is
    // read back.
    QCoreApplication::processEvents();
    EXPECT_EQ(TVorlagenTabelle(db()).Vorlage(id)->titel, lang.left(100));
    EXPECT_EQ(fenster.Modell()->index(0, 0).data().toString(), lang.left(100));
    fenster.reject();
}

TEST_F(FensterFixture, TemplateLibraryImportAsksAndCancelEndsTheRun)
{
    TVorlagenTabelle t(db());
    TDesignBau bau;
    bau.titel = QStringLiteral("Vorhanden");
    t.Importieren(bau.Bytes());
    // The first file's title is stored already and will raise the question. The second has a new
    // title and a lower-case extension.
    const QString erste = Datei(QStringLiteral("vorhanden.QR2"), bau);
    bau.titel = QStringLiteral("Neu");
    const QString zweite = Datei(QStringLiteral("neu.qr2"), bau);

    TFReportvorlagen fenster([this] { return db(); }, dialoge);
    fenster.show();
    dialoge.AnswerFiles({erste, zweite});
    // Cancel at the first question ends the whole run. The second file is not imported either, and
    // the table keeps its one row.
    dialoge.Answer(MsgResult::Cancel);
    fenster.Importreport->trigger();
    ASSERT_EQ(dialoge.requests.size(), 1u);
    // The question offers all five answers and is shown as a warning.
    EXPECT_EQ(dialoge.requests[0].buttons, mbYes | mbNo | mbCancel | mbNoToAll | mbYesToAll);
    EXPECT_EQ(dialoge.requests[0].type, MsgType::Warning);
    EXPECT_EQ(dialoge.fileRequests.back().filter, QStringLiteral("Qr2-Dateien (*.qr2 *.QR2)"));
    EXPECT_EQ(t.Liste().size(), 1u);

    dialoge.AnswerFiles({erste, zweite});
    // Yes to all replaces the stored row and adds the new one. The grid shows both without a
    // refresh.
    dialoge.Answer(MsgResult::YesToAll);
    fenster.Importreport->trigger();
    EXPECT_EQ(Titel(*fenster.Modell()), (QStringList{"Vorhanden", "Neu"}));
    fenster.reject();
}

// ---------------------------------------------------------------- design list

TEST_F(FensterFixture, DesignListPreviewsImportsRefreshesAndDeletes)
{
    TDesignBau bau;
    bau.titel = QStringLiteral("Teilnehmerliste");
    bau.gruppe = QStringLiteral("Anmeldung");
    // The query gives the preview rows from the fixture's Starter table.
    bau.sql = QStringLiteral("SELECT Startnr, Nachname FROM Starter ORDER BY Startnr");
    const int id = Design(bau);

    TFDesigns fenster([this] { return db(); }, umgebung->PrintIt(), dialoge);
    fenster.show();
    ASSERT_EQ(fenster.Modell()->rowCount(), 1);
    EXPECT_EQ(fenster.Modell()->index(0, 1).data().toString(), QStringLiteral("Anmeldung"));
    // Adding and editing designs is hidden in this window.
    EXPECT_FALSE(fenster.Reportneu->isVisible());
    EXPECT_FALSE(fenster.Bearbeiten->isVisible());

    // "Report aufrufen" and a double click open the preview.
    fenster.Ausdrucken->trigger();
    TPreviewForm *vorschau = umgebung->Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    EXPECT_TRUE(vorschau->isVisible());
    // The preview opens on page 1, and its text holds a name from the starter rows.
    EXPECT_EQ(vorschau->StatusSeite->text(), QStringLiteral("Seite 1"));
    EXPECT_TRUE(vorschau->Model().Document()->TextLines().join('\n').contains(QStringLiteral("O'Brien")));
    vorschau->close();
    // Pending deferred deletions are run, so a preview deleted after closing is gone before the
    // next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QRect zelle = fenster.Grid->visualRect(fenster.Modell()->index(0, 0));
    // A press first makes the cell current, and the double click then opens a preview for it.
    QTest::mousePress(fenster.Grid->viewport(), Qt::LeftButton, {}, zelle.center());
    QTest::mouseDClick(fenster.Grid->viewport(), Qt::LeftButton, {}, zelle.center());
    ASSERT_TRUE(umgebung->Fenster().LetzteVorschau());

    // Import, then a row written elsewhere appears on "Daten Auffrischen".
    bau.titel = QStringLiteral("Importiert");
    const QString datei = Datei(QStringLiteral("import.QR2"), bau);
    dialoge.AnswerFiles({datei});
    fenster.Importreport->trigger();
    EXPECT_EQ(dialoge.fileRequests.back().caption, QStringLiteral("Reports importieren"));
    EXPECT_EQ(fenster.Modell()->rowCount(), 2);
    bau.titel = QStringLiteral("Von anderswo");
    // Written through the fixture, not the window, so the model keeps showing two rows until it is
    // refreshed.
    Design(bau);
    EXPECT_EQ(fenster.Modell()->rowCount(), 2);
    fenster.Auffrischen->trigger();
    EXPECT_EQ(fenster.Modell()->rowCount(), 3);

    // Delete asks with number, designation and description.
    fenster.Grid->setCurrentIndex(fenster.Modell()->index(fenster.Modell()->ZeileVon(id), 0));
    dialoge.Answer(MsgResult::No);
    fenster.DelReport->trigger();
    EXPECT_EQ(fenster.Modell()->rowCount(), 3);
    dialoge.Answer(MsgResult::Yes);
    fenster.DelReport->trigger();
    EXPECT_EQ(fenster.Modell()->rowCount(), 2);
    // The empty description is stored as two spaces, which makes the run of spaces between the
    // comma and "wirklich".
    EXPECT_EQ(dialoge.texts.back(), QStringLiteral("Report %1, Teilnehmerliste,    wirklich löschen?").arg(id));

    fenster.Hilfe->trigger();
    EXPECT_EQ(dialoge.helpTopics.back(), QStringLiteral("Vorbereitung_EigenListen"));
    // WindowClose1 hides the window.
    fenster.WindowClose1->trigger();
    EXPECT_FALSE(fenster.isVisible());
}

// A design file from the Access days, imported with "Report importieren":
// its query keeps Access's functions and a date literal, and "Report
// aufrufen" previews the rows it selects. A query SQLite cannot read is told
// with the engine's text and that the database speaks SQLite's SQL.
TEST_F(FensterFixture, AnImportedDesignWithAccessSqlPrints)
{
    // CASE without ELSE leaves Geburtsdatum NULL for every starter except numbers 1 and 2. This
    // reaches the query's Nz and IS NULL branches.
    db::Ausfuehren(db(), QStringLiteral("UPDATE Starter SET Geburtsdatum = CASE Startnr WHEN 1 THEN '1970-05-01' "
                                        "WHEN 2 THEN '1990-01-15' END"));
    TDesignBau bau;
    bau.titel = QStringLiteral("Jahrgaenge vor 1985");
    bau.gruppe = QStringLiteral("Anmeldung");
    // The query mixes Access functions and #…# date literals with SQLite's || concatenation.
    bau.sql = QStringLiteral(
        "SELECT UCase(Nachname) || ' ' || Left(Vorname, 1) || ' ' || InStr(Nachname, 'ER') AS Name,\n"
        "  IIf(Waffe = 'LG', 'Gewehr', 'Pistole') || ' ' || Nz(Year(Geburtsdatum), 'ohne Jahr') AS Jahrgang,\n"
        "  Year(#5/9/2026#) - CInt(Mid(Nz(Geburtsdatum, '2026'), 1, 4)) AS Lebensalter\n"
        "FROM Starter\n"
        "WHERE Mid(Vereinsnr, 1, 3) = '101' AND (Geburtsdatum IS NULL OR Geburtsdatum < #1/1/1985#)\n"
        "ORDER BY Startnr");
    // felder names the result columns the design prints.
    bau.felder = {QStringLiteral("Name"), QStringLiteral("Jahrgang"), QStringLiteral("Lebensalter")};
    const QString datei = Datei(QStringLiteral("jahrgaenge.QR2"), bau);
    bau.titel = QStringLiteral("Mit DateDiff");
    bau.sql = QStringLiteral("SELECT DateDiff('yyyy', Geburtsdatum, Now()) AS Jahre FROM Starter");
    bau.felder = {QStringLiteral("Jahre")};
    // A second design that uses DateDiff, which the test expects SQLite not to know.
    const QString fehlerhaft = Datei(QStringLiteral("datediff.QR2"), bau);

    TFDesigns fenster([this] { return db(); }, umgebung->PrintIt(), dialoge);
    fenster.show();
    dialoge.AnswerFiles({datei, fehlerhaft});
    fenster.Importreport->trigger();
    ASSERT_EQ(fenster.Modell()->rowCount(), 2);
    const QByteArray gespeichert = db::Wert(db(), QStringLiteral("SELECT qrd FROM qrdesigns WHERE Bez = 'Jahrgaenge vor 1985'"))
                                       .value_or(QVariant())
                                       .toByteArray();
    EXPECT_TRUE(gespeichert.contains("#1/1/1985#")) << "the design is stored as it came";

    for (int i = 0; i < fenster.Modell()->rowCount(); ++i)
        if (fenster.Modell()->index(i, 0).data().toString() == QLatin1String("Jahrgaenge vor 1985"))
            fenster.Grid->setCurrentIndex(fenster.Modell()->index(i, 0));
    fenster.Ausdrucken->trigger();
    TPreviewForm *vorschau = umgebung->Fenster().LetzteVorschau();
    // On failure the dialog texts are printed, because a query error shows up there instead of a
    // preview.
    ASSERT_TRUE(vorschau) << dialoge.texts.join(u'|').toStdString();
    const QStringList zeilen = vorschau->Model().Document()->TextLines();
    const QString text = zeilen.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("HUBER"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("O'BRIEN"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("MAIER"))) << "born 1990";
    QStringList huber = zeilen.filter(QStringLiteral("HUBER"));
    ASSERT_EQ(huber.size(), 1);
    // Traced for HUBER, born 1970: UCase gives HUBER, Left gives the first letter of the first
    // name, InStr finds ER at position 4, and 2026 − 1970 gives 56.
    EXPECT_EQ(huber[0].simplified(), QStringLiteral("HUBER A 4 Gewehr 1970 56"));
    QStringList obrien = zeilen.filter(QStringLiteral("O'BRIEN"));
    ASSERT_EQ(obrien.size(), 1);
    // O'BRIEN has no birth date. InStr finds no ER and gives 0, Nz supplies 'ohne Jahr', and the
    // age is 2026 − 2026 = 0.
    EXPECT_EQ(obrien[0].simplified(), QStringLiteral("O'BRIEN S 0 Gewehr ohne Jahr 0"));
    vorschau->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dialoge.texts.clear();
    for (int i = 0; i < fenster.Modell()->rowCount(); ++i)
        if (fenster.Modell()->index(i, 0).data().toString() == QLatin1String("Mit DateDiff"))
            fenster.Grid->setCurrentIndex(fenster.Modell()->index(i, 0));
    fenster.Ausdrucken->trigger();
    // An unknown function gives one message, with SQLite's own error text and a note on the SQL
    // dialect, and no preview.
    ASSERT_EQ(dialoge.texts.size(), 1);
    EXPECT_TRUE(dialoge.texts[0].contains(QStringLiteral("no such function: DateDiff"))) << dialoge.texts[0].toStdString();
    EXPECT_TRUE(dialoge.texts[0].contains(QStringLiteral("Die Datenbank verwendet die SQL-Sprache von SQLite.")))
        << dialoge.texts[0].toStdString();
}

TEST_F(FensterFixture, APreviewFromAModalListBelongsToIt)
{
    TDesignBau bau;
    Design(bau);
    TFDesigns fenster([this] { return db(); }, umgebung->PrintIt(), dialoge);
    TPreviewForm *vorschau = nullptr;
    // The timer fires inside exec's event loop, so the preview opens while the dialog runs
    // modally. The dialog is then closed from there.
    QTimer::singleShot(0, &fenster, [&] {
        fenster.Ausdrucken->trigger();
        vorschau = umgebung->Fenster().LetzteVorschau();
        fenster.accept();
    });
    fenster.exec();
    ASSERT_TRUE(vorschau);
    // The preview is parented to the modal dialog, yet it is a window of its own.
    EXPECT_EQ(vorschau->parentWidget(), &fenster);
    EXPECT_TRUE(vorschau->isWindow());
}

// ---------------------------------------------------------------- "Startkarten drucken"

TEST_F(FensterFixture, StartCardsDialogShowsCardsPerStarterAndKeepsTheRest)
{
    TFormPrintspecs specs;
    EXPECT_EQ(specs.windowTitle(), QStringLiteral("Startkarten drucken"));
    // SetupPrintChoices decides from its two strings which boxes show and start checked. A second
    // call sets them all again, as the blank arguments below show.
    specs.SetupPrintChoices(QStringLiteral("101001"), QString());
    specs.show();
    EXPECT_TRUE(specs.CheckBox1->isChecked());
    EXPECT_TRUE(specs.CheckBox2->isVisible());
    EXPECT_TRUE(specs.CheckBox2->isChecked());
    EXPECT_FALSE(specs.CheckBox3->isVisible());
    specs.CheckBox1->click();
    specs.CheckBox4->click();
    // The accessors read the choices confirmed with Ok.
    specs.Ok->click();
    EXPECT_FALSE(specs.BoletteChecked());
    EXPECT_TRUE(specs.ClubCardChecked());
    EXPECT_FALSE(specs.GauCardChecked());
    EXPECT_TRUE(specs.Vorschau());

    specs.SetupPrintChoices(QStringLiteral("  "), QStringLiteral("  "));
    specs.show();
    EXPECT_FALSE(specs.CheckBox1->isChecked());
    EXPECT_TRUE(specs.CheckBox4->isChecked());
    EXPECT_FALSE(specs.CheckBox2->isVisible());
    EXPECT_FALSE(specs.CheckBox3->isVisible());
    // After Abort, ClubCardChecked reads false whatever the boxes show.
    specs.Abort->click();
    EXPECT_FALSE(specs.ClubCardChecked());
}

// ---------------------------------------------------------------- previews of the module

TEST_F(FensterFixture, ThePrintingModuleOpensAPreviewWindowAndPrintsFromIt)
{
    TDesignBau bau;
    bau.sql = QStringLiteral("SELECT Startnr, Nachname FROM Starter ORDER BY Startnr");
    // One page per data row. With the fixture's starters the preview counts three pages.
    bau.seitenProZeile = 1;
    Option(QStringLiteral("ALTERSLIST"), Design(bau));
    EXPECT_EQ(umgebung->PrintIt().PrintAgeList(true), TDruckErgebnis::Vorschau);
    TPreviewForm *vorschau = umgebung->Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    EXPECT_EQ(vorschau->StatusSeiten->text(), QStringLiteral("von 3 Seiten"));
    EXPECT_TRUE(vorschau->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(vorschau));
    // The preview must be active for PageDown to reach it.
    QTest::keyClick(vorschau, Qt::Key_PageDown);
    EXPECT_EQ(vorschau->StatusSeite->text(), QStringLiteral("Seite 2"));
    // Printing the current page sends one job, starting at page 2, to the printer Buero.
    vorschau->AktuelleSeiteDrucken->trigger();
    ASSERT_EQ(testDrucker->jobs.size(), 1u);
    EXPECT_EQ(testDrucker->jobs[0].optionen.fromPage, 2);
    EXPECT_EQ(testDrucker->jobs[0].optionen.printerName, QStringLiteral("Buero"));
}

// No designation, group or type of the design list is cut off, however long.
TEST_F(FensterFixture, DesignListShowsEveryTextWhole)
{
    TDesignBau bau;
    bau.titel = QStringLiteral("Adressen der Starter mit Ergebnisheft");
    bau.gruppe = QStringLiteral("Ergebnisabfrage");
    bau.typ = QStringLiteral("Scheibenbarcode");
    Design(bau);
    TFDesigns fenster([this] { return db(); }, umgebung->PrintIt(), dialoge);
    fenster.show();
    ASSERT_EQ(fenster.Modell()->rowCount(), 1);
    // Each of the three text columns must be at least as wide as its text in the grid font and as
    // the view's size hint.
    const QFontMetrics fm(fenster.Grid->font());
    for (int spalte = 0; spalte < 3; ++spalte) {
        const QString text = fenster.Modell()->index(0, spalte).data().toString();
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.isEmpty());
        EXPECT_GE(fenster.Grid->columnWidth(spalte), fm.horizontalAdvance(text));
        // The cast reaches the public sizeHintForColumn of QAbstractItemView, which QTableView
        // overrides as protected. The call still dispatches to the table's version.
        EXPECT_GE(fenster.Grid->columnWidth(spalte), static_cast<const QAbstractItemView *>(fenster.Grid)->sizeHintForColumn(spalte));
    }
    fenster.WindowClose1->trigger();
}
