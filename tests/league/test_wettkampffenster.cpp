// The match window in the running frame: a new match from a home team,
// saving, closing, opening again from the recent entries, the export, the
// guest dialog and the close questions, driven as a user would.
#include "fenstertest.h"
#include "league/fenster/fgast.h"
#include "league/fenster/fopenform.h"
#include "league/fenster/mainform.h"
#include "league/fenster/mdichild.h"
#include "league/fenster/programm/falkettprogramm.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "ligatest.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QAction>
#include <functional>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo;
using namespace orvo::liga;
using liga_test::BeiNaechstemDialog;

namespace {

const QByteArray kHeimmannschaft = "[1]\r\nMann_ident=4711\r\nBezeichnung=Erste\r\nKlasse=A\r\nGruppe=2\r\n"
                                   "Liga=Kreisliga\r\nMannschaftstaerke=2\r\nOMannschafts=1\r\nSchussanzahl=20\r\n"
                                   "Schussanzahl_Serie=10\r\nKalvo=SCH=LG10;\r\nSortieren=1\r\n"
                                   "T1=Meier, Hans;12345678;Jugend\r\nT2=Huber, Eva;23456789;\r\nT3=Kurz, Udo;;\r\n";

// Printers for the test: one installed printer; jobs are only counted.
class TTestDrucker : public report::TPrinterAccess {
public:
    // The one installed printer is both the list and the default, so the print path finds a
    // printer without any spooler; Print reports success for every job and never writes an error
    // text.
    QStringList PrinterNames() const override { return {"Vereinsdrucker"}; }
    QString DefaultPrinter() const override { return "Vereinsdrucker"; }
    bool Print(const report::TRenderedDocument &, const report::TPrintOptions &, QString *) override { return true; }
};

// Gathers the visible preview windows among all top-level widgets; a preview that was closed but
// not yet deleted is hidden and so is not counted.
QList<TPreviewForm *> Vorschauen()
{
    QList<TPreviewForm *> liste;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<TPreviewForm *>(w); v && v->isVisible())
            liste << v;
    return liste;
}

// How many pixels of two pictures of one size differ.
int AndereBildpunkte(const QImage &a, const QImage &b)
{
    // Pictures of different sizes give -1, a value no real count of differing pixels can take.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    // Every pixel is compared in turn; two 60 x 60 pictures that differ only in the two dots of a
    // letter give the number of pixels those dots cover.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Each test gets its own folder, a script of answers for the message and file dialogs, and a
// program started on that folder. The answers queued in `dialoge` are taken in order by the
// dialogs the program opens, and `texts`, `requests` and `fileRequests` record what it asked.
struct Wettkampffenster : ::testing::Test {
    QString ordner = testing_support::FreshFolder("wettkampffenster");
    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TFalkettProgramm> programm;

    void SetUp() override
    {
        // One home team with id 4711, class A, strength 2 and three shooters, the last without a
        // pass number; the tests later find 4711 in Panel[8] and "Meier, Hans" in grid row 2.
        liga_test::Schreiben(ordner + "/RWSetup.ini", kHeimmannschaft);
        // The club name "SV Tell" is put in front of the team's name, which is why the grid shows
        // "SV Tell Erste".
        liga_test::Schreiben(ordner + "/setupRW.ini", "[Verein]\r\nName=SV Tell\r\nVereinsnr=0815\r\n");
        // Both files are written first so that they are already in the folder when the program
        // starts on it.
        programm = std::make_unique<TFalkettProgramm>(ordner, dialoge);
        // The test printer is set before Start, so any print dialog of the program sees it.
        programm->SetDrucker(std::make_unique<TTestDrucker>());
        programm->Start();
    }
    TMainForm &form() { return *programm->MainForm(); }
    // Only match windows are opened in these tests, so the active child is cast without a check.
    TMDIChild *aktiv() { return static_cast<TMDIChild *>(form().AktivesKind()); }

    // "&Neuer Rundenwettkampf" with the chooser's first team and its ticks as stored.
    TMDIChild *NeuerWettkampf(MsgResult zehntel)
    {
        // The first answer goes to the question "Anzeige in Zehntelringe?": Yes gives
        // kZehntelFormat, No kGanzFormat.
        dialoge.Answer(zehntel);
        // The handler must be armed before the trigger, because the chooser is modal and trigger
        // returns only after it has closed.
        BeiNaechstemDialog([](QWidget *w) {
            auto *wahl = liga_test::Als<TFopenform>(w);
            ASSERT_NE(wahl, nullptr);
            // Round 3 typed into the chooser is what Panel[4] later shows.
            QTest::keyClicks(wahl->EditDurchgang, "3");
            wahl->BitBtnOK->click();
        });
        form().FileNew1->trigger();
        return aktiv();
    }
};

} // namespace

// "Speichern unter" onto the file of a match open in another window is
// refused: the two windows would overwrite each other's results.
TEST_F(Wettkampffenster, SaveAsOntoAFileOpenInAnotherWindowIsRefused)
{
    // The first match is saved under a name so that the second window has a file it can collide
    // with.
    TMDIChild *erster = NeuerWettkampf(MsgResult::Yes);
    ASSERT_NE(erster, nullptr);
    const QString pfad = ordner + "/erster.RW";
    dialoge.AnswerFile(pfad);
    form().FileSave1->trigger();
    // The title carries only the file name, not the folder.
    ASSERT_EQ(erster->windowTitle(), "erster.RW");
    // The file's bytes before the refused saves; each attempt must leave them as they are.
    const QByteArray vorher = liga_test::Lesen(pfad);

    TMDIChild *zweiter = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(zweiter, nullptr);
    ASSERT_NE(zweiter, erster);
    const QString titel = zweiter->windowTitle();
    // The same file reached through "..", the folder's own name and ".": a different string for
    // one path, so the check has to compare the resolved files, not the text.
    const QString umweg = ordner + "/../" + QFileInfo(ordner).fileName() + "/./erster.RW";
    // Both spellings must give one message and leave the title, the change mark and the other
    // window's file as they were.
    for (const QString &ziel : {pfad, umweg}) {
        SCOPED_TRACE(ziel.toStdString());
        // Reset clears the recorded texts and queued answers, so each pass counts only its own
        // messages.
        dialoge.Reset();
        dialoge.AnswerFile(ziel);
        form().FileSaveAs1->trigger();
        // Exactly one message: the refusal, with no save error after it.
        ASSERT_EQ(dialoge.texts.size(), 1);
        EXPECT_TRUE(dialoge.texts[0].contains("in einem anderen Fenster geöffnet")) << dialoge.texts[0].toStdString();
        EXPECT_EQ(zweiter->windowTitle(), titel);
        // The refused save leaves the second match marked changed, so its results are still
        // waiting to be saved.
        EXPECT_TRUE(zweiter->Geaendert());
        EXPECT_EQ(liga_test::Lesen(pfad), vorher);
    }

    // Its own file, and any other, it saves as before.
    dialoge.Reset();
    // A name no other window holds: saved without any message.
    dialoge.AnswerFile(ordner + "/zweiter.RW");
    form().FileSaveAs1->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
    EXPECT_EQ(zweiter->windowTitle(), "zweiter.RW");
    // The first window is made active through its QMdiSubWindow, the child's parent, so the next
    // "Speichern unter" acts on it.
    form().MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(erster->parentWidget()));
    // Saving a window onto its own file is no collision with another window.
    dialoge.AnswerFile(pfad);
    form().FileSaveAs1->trigger();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

// "Speichern unter…" over the open match on a disk that refuses the file
// (over a file-size limit, a full disk): a message with the file and the
// cause, the former file byte for byte, the match still changed and still
// under its name; nothing enters the recent list.
TEST_F(Wettkampffenster, SaveAsOverTheOpenMatchOnADiskThatRefusesKeepsFileAndChange)
{
    // The first match is saved only to get real bytes of a match file, which both passes below
    // start from.
    TMDIChild *k = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(k, nullptr);
    dialoge.AnswerFile(ordner + "/vorlage.RW");
    form().FileSave1->trigger();
    ASSERT_FALSE(k->Geaendert());
    const QByteArray gespeichert = liga_test::Lesen(ordner + "/vorlage.RW");
    // The file must be larger than the 2048-byte limit set below, so that writing it again is
    // refused.
    ASSERT_GT(gespeichert.size(), 2048);
    // The window is closed and its deferred delete run, so each pass opens the file in a fresh
    // window.
    form().Schlieen1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // First the file-size limit (false), then the full disk (true); both must end the same way.
    for (const bool vollerDatentraeger : {false, true}) {
        SCOPED_TRACE(vollerDatentraeger ? "full disk" : "file-size limit");
        std::optional<testing_support::TVollerOrdner> voll;
        QString pfad = ordner + "/spiel.RW";
        if (vollerDatentraeger) {
            // A full folder that already holds spiel.RW with the saved bytes, so that a write over
            // it has no room.
            voll.emplace(std::vector<std::pair<QString, QByteArray>>{{"spiel.RW", gespeichert}});
            // Where such a folder cannot be made here, the test is skipped with the reason given.
            if (!voll->Bereit())
                GTEST_SKIP() << voll->Grund().toStdString();
            pfad = voll->Pfad() + "/spiel.RW";
        } else {
            liga_test::Schreiben(pfad, gespeichert);
        }
        // The match open from its file, then changed by a key in its grid.
        dialoge.Reset();
        // No answers the tenths question asked on opening; the file answer picks the file in the
        // open dialog.
        dialoge.Answer(MsgResult::No);
        dialoge.AnswerFile(pfad);
        form().FileOpen1->trigger();
        TMDIChild *offen = aktiv();
        ASSERT_NE(offen, nullptr);
        ASSERT_EQ(offen->windowTitle(), "spiel.RW");
        // A key typed into the grid marks the match changed, so there is something to save.
        QTest::keyClick(offen->StringGrid1, Qt::Key_A);
        ASSERT_TRUE(offen->Geaendert());
        // The length of the recent list before the failed save, which must not grow.
        const auto historie = form().HistorieAktionen().size();

        dialoge.Reset();
        dialoge.AnswerFile(pfad);
        {
            // The limit is set only in the limit pass; in the full-disk pass the folder itself
            // refuses the file.
            std::optional<testing_support::TDateiGrenze> grenze;
            if (!vollerDatentraeger)
                grenze.emplace(2048);
            form().FileSaveAs1->trigger();
        }
        // One message only: the error, no second one about the same save.
        ASSERT_EQ(dialoge.texts.size(), 1) << dialoge.texts.join('|').toStdString();
        // The message starts with two sentences and names the file with the platform's separators.
        EXPECT_TRUE(dialoge.texts[0].startsWith("Der Wettkampf konnte nicht gespeichert werden.\nDie Datei \"" +
                                                QDir::toNativeSeparators(pfad) + "\" konnte nicht gespeichert werden."))
            << dialoge.texts[0].toStdString();
        EXPECT_TRUE(dialoge.texts[0].contains(vollerDatentraeger ? "Der Datenträger ist voll"
                                                                 : "größer, als an diesem Speicherort erlaubt"));
        // The last request shows it as an error.
        EXPECT_EQ(dialoge.requests.back().type, MsgType::Error);
        // A refused write leaves the former file byte for byte.
        EXPECT_EQ(liga_test::Lesen(pfad), gespeichert);
        EXPECT_TRUE(offen->Geaendert());
        // Save stays on, because the match is still changed.
        EXPECT_TRUE(form().FileSave1->isEnabled());
        EXPECT_EQ(offen->windowTitle(), "spiel.RW");
        // Nothing enters the recent list when the save fails.
        EXPECT_EQ(form().HistorieAktionen().size(), historie);
        // "Speichern" of the open match the same way.
        dialoge.Reset();
        {
            std::optional<testing_support::TDateiGrenze> grenze;
            if (!vollerDatentraeger)
                grenze.emplace(2048);
            // "Speichern" asks no file name, since the match already has its file.
            form().FileSave1->trigger();
        }
        ASSERT_EQ(dialoge.texts.size(), 1);
        EXPECT_TRUE(dialoge.texts[0].startsWith("Der Wettkampf konnte nicht gespeichert werden."));
        EXPECT_EQ(liga_test::Lesen(pfad), gespeichert);
        EXPECT_TRUE(offen->Geaendert());
        // Closing it asks to save; "Nein" lets it go.
        dialoge.Reset();
        // No answers the question whether to save the changes on closing.
        dialoge.Answer(MsgResult::No);
        form().Schlieen1->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Exactly one question on closing, and no error after "Nein".
        EXPECT_EQ(dialoge.texts.size(), 1);
    }
}

// A save dialog confirmed with Return: its press went to the dialog, its
// release reaches the grid once the dialog is gone. The match just saved
// counts as unchanged ("Speichern" off, closing asks nothing); keys typed
// in the grid afterwards mark it changed as before.
TEST_F(Wettkampffenster, ASaveConfirmedWithReturnLeavesTheMatchUnchanged)
{
    // Each case names its action by a member pointer, so one loop drives both "Speichern" and
    // "Speichern unter".
    struct Fall {
        const char *name;
        QAction *TMainForm::*aktion;
        const char *datei;
    };
    const Fall faelle[] = {{"Speichern of a new match", &TMainForm::FileSave1, "neu.RW"},
                           {"Speichern unter", &TMainForm::FileSaveAs1, "unter.RW"}};
    TMDIChild *k = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(k, nullptr);
    QLineEdit dateiname;   // stands for the dialog's file name field
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // In the first pass the new match is changed; in the second the Return typed at the end of
        // the first pass changed it again.
        ASSERT_TRUE(k->Geaendert());
        dialoge.Reset();
        dialoge.AnswerFile(ordner + "/" + f.datei);
        // The grid holds the focus, so the Return release after the dialog arrives at it.
        k->StringGrid1->setFocus();
        // The press is delivered to another widget, so the grid sees only a release with no press
        // of its own, as after a dialog closed with Return.
        QTest::keyPress(&dateiname, Qt::Key_Return);
        (form().*f.aktion)->trigger();
        // This release after the save must not count as typing in the grid.
        QTest::keyRelease(k->StringGrid1, Qt::Key_Return);
        EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
        EXPECT_EQ(k->windowTitle(), QString::fromLatin1(f.datei));
        EXPECT_FALSE(k->Geaendert());
        // With the match unchanged the Save action is off.
        EXPECT_FALSE(form().FileSave1->isEnabled());
        // A key typed into the grid: changed again.
        QTest::keyPress(k->StringGrid1, Qt::Key_Return);
        EXPECT_TRUE(k->Geaendert());
        QTest::keyRelease(k->StringGrid1, Qt::Key_Return);
        EXPECT_TRUE(k->Geaendert());
    }
    // Saved with the keyboard's Ctrl+S while Ctrl went down in the grid:
    // its release after the save changes nothing either.
    QTest::keyPress(k->StringGrid1, Qt::Key_Control);
    // No file answer is queued: the match already has unter.RW, so Save asks no name; Ctrl is down
    // in the grid while it saves.
    form().FileSave1->trigger();
    // The Ctrl release after the save must not mark the match changed.
    QTest::keyRelease(k->StringGrid1, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(k->Geaendert());
    // Closing the saved match asks nothing.
    dialoge.Reset();
    // A saved match closes without a question.
    form().Schlieen1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
    EXPECT_TRUE(form().Kinder().isEmpty());
}

// The chooser of "Neuer Rundenwettkampf": every row of both lists is as
// high as a line of its font and shows the dots of "Ö" whole (the dots
// reach above the font's ascent: a row just as high as the line cuts them,
// and "Öhringen" looks like "Ohringen").
TEST_F(Wettkampffenster, TheTeamChoosersRowsHoldAWholeLineOfTheirFont)
{
    // Names that begin with umlauted capitals; the handler relies on the first item of each list
    // starting with Ö.
    liga_test::Schreiben(ordner + "/RWSetup.ini",
                         "[1]\r\nBezeichnung=\xD6hringen Erste\r\nMannschaftstaerke=2\r\n"
                         "T1=\xD6zdemir, \xD6mer;12345678;\r\nT2=\xDCnal, \xDClk\xFC;23456789;\r\n"
                         "T3=Huber, Eva;;\r\n");
    // Set by the handler, so the test fails if the chooser never came.
    bool gesehen = false;
    dialoge.Answer(MsgResult::No);
    BeiNaechstemDialog([&gesehen](QWidget *w) {
        auto *wahl = liga_test::Als<TFopenform>(w);
        ASSERT_NE(wahl, nullptr);
        gesehen = true;
        // The check runs for both lists of the chooser.
        for (QListWidget *liste : {wahl->ListBox1, wahl->CheckListBox1}) {
            SCOPED_TRACE(liste->objectName().toStdString());
            ASSERT_GT(liste->count(), 0);
            QListWidgetItem *oben = liste->item(0);
            ASSERT_TRUE(oben->text().startsWith(QString::fromUtf8("Ö")));
            // A row must be at least as high as the font's line spacing.
            const int zeile = liste->fontMetrics().lineSpacing();
            for (int i = 0; i < liste->count(); ++i)
                EXPECT_GE(liste->visualItemRect(liste->item(i)).height(), zeile)
                    << liste->item(i)->text().toStdString();
            // The row as it is painted, with and without the dots, against
            // the dots of the font painted with room around them.
            const QString text = oben->text();
            // Without selection and current item, no highlight adds pixels to the grabbed row.
            liste->clearSelection();
            liste->setCurrentItem(nullptr);
            const QRect rect = liste->visualItemRect(oben);
            // The row is grabbed with "Ö", then with the same text beginning with "O", in the same
            // rectangle, and the text is set back afterwards.
            const QImage mitPunkten = liste->viewport()->grab(rect).toImage();
            oben->setText(QStringLiteral("O") + text.mid(1));
            const QImage ohne = liste->viewport()->grab(rect).toImage();
            oben->setText(text);
            // The reference: the text painted on a 60 x 60 white picture with its baseline at 40,
            // leaving room above for the dots, so the difference between "Ö" and "O" there is the
            // dots' full pixel count.
            auto frei = [liste](const QString &t) {
                QImage bild(60, 60, QImage::Format_ARGB32);
                bild.fill(Qt::white);
                QPainter maler(&bild);
                maler.setFont(liste->font());
                maler.setPen(Qt::black);
                maler.drawText(10, 40, t);
                return bild;
            };
            // If the row cuts off part of the dots, fewer pixels differ in the row than in the
            // reference and the counts are not equal.
            EXPECT_EQ(AndereBildpunkte(mitPunkten, ohne), AndereBildpunkte(frei("Ö"), frei("O")))
                << "the dots of \"Ö\" are cut off";
        }
        // The chooser is cancelled, so no match is made.
        wahl->BitBtnAbbrechen->click();
    });
    form().FileNew1->trigger();
    EXPECT_TRUE(gesehen);
}

TEST_F(Wettkampffenster, NewMatchSaveCloseAndReopenFromTheRecentMenu)
{
    // The three entries "Neu", "Drucken" and "Senden" are shown in the menu.
    EXPECT_TRUE(form().FileNew1->isVisible());
    EXPECT_TRUE(form().Filedrucken->isVisible());
    EXPECT_TRUE(form().Senden->isVisible());

    TMDIChild *k = NeuerWettkampf(MsgResult::Yes);
    ASSERT_NE(k, nullptr);
    // The first question of a new match is the tenths one.
    EXPECT_EQ(dialoge.texts.first(), "Anzeige in Zehntelringe?");
    // A new match has no file yet and is called "Unbenannt1".
    EXPECT_EQ(k->windowTitle(), "Unbenannt1");
    EXPECT_TRUE(k->Geaendert());
    EXPECT_TRUE(form().FileSave1->isEnabled());
    EXPECT_TRUE(form().Sortieren->isEnabled());
    EXPECT_EQ(k->Wettkampf().Anzeigeformat, kZehntelFormat);
    // Five rows for this team of strength 2 with OMannschafts=1, in both grids.
    EXPECT_EQ(k->StringGrid1->rowCount(), 5);
    EXPECT_EQ(k->StringGrid2->rowCount(), 5);
    EXPECT_EQ(k->StringGrid1->item(0, 1)->text(), "SV Tell Erste");
    // A shooter's cell holds the name followed by "\r"; later tests take the part before the "\r".
    EXPECT_EQ(k->StringGrid1->item(2, 1)->text(), "Meier, Hans\r");
    // The total in tenths with a decimal comma: "0,0".
    EXPECT_EQ(k->StringGrid1->item(0, 2)->text(), "0,0");
    // The panels show class A, round 3 from the chooser, the reader's name and the team id 4711.
    EXPECT_EQ(k->Panel[1]->text(), "A");
    EXPECT_EQ(k->Panel[4]->text(), "3");
    EXPECT_EQ(k->Panel[7]->text(), "Ringlesegerät");
    EXPECT_EQ(k->Panel[8]->text(), "4711");

    // Save: the dialog starts in the data folder; the file enters the recent list.
    const QString pfad = ordner + "/spiel.RW";
    // The file answer becomes the name chosen in the save dialog.
    dialoge.AnswerFile(pfad);
    form().FileSave1->trigger();
    ASSERT_FALSE(dialoge.fileRequests.empty());
    // The save dialog adds the suffix RW when none is typed.
    EXPECT_EQ(dialoge.fileRequests.back().defaultSuffix, "RW");
    EXPECT_EQ(k->windowTitle(), "spiel.RW");
    EXPECT_FALSE(k->Geaendert());
    EXPECT_FALSE(form().FileSave1->isEnabled());
    // The file stores the shooter as "Name1=".
    EXPECT_TRUE(liga_test::Lesen(pfad).contains("Name1=Meier, Hans\r\n"));
    ASSERT_EQ(form().HistorieAktionen().size(), 1);
    // The recent entry carries the full path in its data, and its action opens that file.
    EXPECT_EQ(form().HistorieAktionen()[0]->data().toString(), pfad);

    // Opening it again while it is open: refused.
    dialoge.Reset();
    // A recent entry for a file that is open already gives a message and no second window.
    form().HistorieAktionen()[0]->trigger();
    EXPECT_EQ(dialoge.texts, QStringList{pfad + " ist bereitsgeöffnet!!"});
    EXPECT_EQ(form().Kinder().size(), 1);
    // Another spelling of the same file is the same file.
    const QString umweg = ordner + "/../" + QFileInfo(ordner).fileName() + "/./spiel.RW";
    dialoge.Reset();
    dialoge.AnswerFile(umweg);
    form().FileOpen1->trigger();
    EXPECT_EQ(dialoge.texts, QStringList{umweg + " ist bereitsgeöffnet!!"});
    EXPECT_EQ(form().Kinder().size(), 1);

    // The saved match is unchanged, so closing it asks nothing.
    form().Schlieen1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form().Kinder().isEmpty());

    dialoge.Reset();
    // No answers the tenths question, so the reopened match shows whole rings although it was
    // saved while showing tenths.
    dialoge.Answer(MsgResult::No);
    form().HistorieAktionen()[0]->trigger();
    EXPECT_EQ(dialoge.texts, QStringList{"Anzeige in Zehntelringe?"});
    TMDIChild *wieder = aktiv();
    ASSERT_NE(wieder, nullptr);
    EXPECT_EQ(wieder->windowTitle(), "spiel.RW");
    // The second place is "Huber, Eva", the second shooter of the home team file.
    EXPECT_EQ(wieder->Wettkampf().Heim.Platz(2).Name, "Huber, Eva");
    EXPECT_EQ(wieder->Wettkampf().Anzeigeformat, kGanzFormat);
    // A match just opened from its file counts as unchanged.
    EXPECT_FALSE(wieder->Geaendert());

    // A missing file says so and opens no window.
    dialoge.Reset();
    // A file that does not exist in the folder.
    dialoge.AnswerFile(ordner + "/fehlt.RW");
    form().FileOpen1->trigger();
    EXPECT_EQ(dialoge.texts.last(), "Die Datei \"" + ordner + "/fehlt.RW\" ist nicht vorhanden.");
    // Deferred deletes run before counting, so a window made and dropped for the missing file
    // would already be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the reopened window remains.
    EXPECT_EQ(form().Kinder().size(), 1);
}

TEST_F(Wettkampffenster, CancelledChoiceClosesTheWindow)
{
    dialoge.Answer(MsgResult::No);
    // Rejecting the chooser, as its Cancel does, must leave no window behind.
    BeiNaechstemDialog([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    form().FileNew1->trigger();
    // Deferred deletes run first, so a window that was made and then closed is gone by the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form().Kinder().isEmpty());
}

TEST_F(Wettkampffenster, GuestHeaderSortAndExport)
{
    TMDIChild *k = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(k, nullptr);
    // The mark is cleared so the next check shows that OK in the guest dialog changes the match.
    k->SetModified(false);
    // A guest team with a name, a club number and one shooter whose pass number has only seven
    // digits.
    BeiNaechstemDialog([](QWidget *w) {
        auto *gast = liga_test::Als<TFGast>(w);
        ASSERT_NE(gast, nullptr);
        gast->EditName->setText("SG Nord");
        gast->EditVnr->setText("111222");
        gast->StringGrid1->item(0, TFGast::SpalteName)->setText("Lang, Ute");
        gast->StringGrid1->item(0, TFGast::SpaltePassnr)->setText("1234567");
        gast->accept();
    });
    form().Gastmannschaft->trigger();
    EXPECT_TRUE(k->Geaendert()) << "OK in the guest dialog changes the match";
    EXPECT_EQ(k->StringGrid2->item(0, 1)->text(), "SG Nord");
    // Row 0 of the guest dialog appears in grid row 2, below the team row and the spacer row.
    EXPECT_EQ(k->StringGrid2->item(2, 1)->text(), "Lang, Ute\r");
    // The guests' club number is shown in Panel[6].
    EXPECT_EQ(k->Panel[6]->text(), "111222");

    // A click on the guest team's name opens its dialog; a hand shows it.
    const QRect name = k->StringGrid2->visualRect(k->StringGrid2->model()->index(0, 1));
    ASSERT_FALSE(name.isEmpty());
    // A mouse move is sent straight to the viewport, so the grid updates its cursor with no real
    // pointer over it.
    QMouseEvent bewegung(QEvent::MouseMove, QPointF(name.center()), k->StringGrid2->viewport()->mapToGlobal(QPointF(name.center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(k->StringGrid2->viewport(), &bewegung);
    EXPECT_EQ(k->StringGrid2->viewport()->cursor().shape(), Qt::PointingHandCursor);
    bool gastOffen = false;
    // This second guest dialog is rejected, and the guests must stay as they were.
    BeiNaechstemDialog([&gastOffen](QWidget *w) {
        gastOffen = liga_test::Als<TFGast>(w) != nullptr;
        static_cast<QDialog *>(w)->reject();
    });
    QTest::mouseClick(k->StringGrid2->viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_TRUE(gastOffen);
    EXPECT_EQ(k->StringGrid2->item(0, 1)->text(), "SG Nord") << "a cancelled dialog keeps the guests";

    // The export warns about the short pass number and goes on.
    dialoge.Reset();
    const QString export_ = ordner + "/RWKO.TXT";
    // The file answer is used by the export's file dialog.
    dialoge.AnswerFile(export_);
    form().ExportOnlinemelder1->trigger();
    ASSERT_FALSE(dialoge.fileRequests.empty());
    // The dialog suggests "RWKO.TXT" with the suffix TXT.
    EXPECT_EQ(dialoge.fileRequests.back().fileName, "RWKO.TXT");
    EXPECT_EQ(dialoge.fileRequests.back().defaultSuffix, "TXT");
    // The seven-digit pass number is warned about, and the export goes on.
    EXPECT_TRUE(dialoge.texts.contains("Achtung!! Ausweisnr 1234567 ist nicht 8-stellig"));
    // The export begins with the home team's pass numbers, each followed by its total
    // right-aligned in three places: "  0".
    EXPECT_TRUE(liga_test::Lesen(export_).startsWith("12345678\r\n  0\r\n23456789\r\n  0\r\n"));

    // A click on the status bar opens the header dialog.
    QString titel;
    // Records the title of the dialog a click on the status bar opens and closes it with OK.
    BeiNaechstemDialog([&titel](QWidget *w) {
        titel = w->windowTitle();
        static_cast<QDialog *>(w)->accept();
    });
    // Panel[2] of the status bar is the one clicked.
    QTest::mouseClick(k->Panel[2], Qt::LeftButton);
    EXPECT_EQ(titel, "Wettkampf-Daten");

    // Sorting does not change the match.
    k->SetModified(false);
    form().Sortieren->trigger();
    EXPECT_FALSE(k->Geaendert());
}

// "Export Onlinemelder": the first export starts in the data folder (while
// none is set, beside the match's file, else in the home folder), later ones
// where the last export went, in every match window.
TEST_F(Wettkampffenster, FirstExportStartsInTheDataFolderLaterOnesWhereTheLastWent)
{
    TMDIChild *k = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(k, nullptr);
    // Triggers the export and returns the folder its file dialog started in, or a marker when no
    // file dialog came.
    auto exportOrdner = [this] {
        dialoge.Reset();
        form().ExportOnlinemelder1->trigger();
        return dialoge.fileRequests.empty() ? QString("<kein Dialog>") : dialoge.fileRequests.back().folder;
    };
    // The settings start with no data folder.
    ASSERT_TRUE(programm->Einstellungen().DatenPfad.isEmpty());
    EXPECT_EQ(exportOrdner(), QDir::homePath()) << "no data folder, match not saved";

    ASSERT_TRUE(QDir().mkpath(ordner + "/spiele"));
    // The match is saved in a folder of its own, "spiele".
    dialoge.AnswerFile(ordner + "/spiele/heim.RW");
    form().FileSave1->trigger();
    ASSERT_EQ(k->windowTitle(), "heim.RW");
    // With no data folder set, the export starts beside the saved match.
    EXPECT_EQ(exportOrdner(), ordner + "/spiele") << "no data folder: beside the match";

    const QString daten = ordner + "/daten";
    ASSERT_TRUE(QDir().mkpath(daten));
    // The data folder is set on the settings object directly; the next export starts there.
    programm->Einstellungen().DatenPfad = daten;
    EXPECT_EQ(exportOrdner(), daten);

    // Written elsewhere, the next export starts there, also from another window.
    ASSERT_TRUE(QDir().mkpath(ordner + "/ablage"));
    dialoge.Reset();
    // An export really written to "ablage".
    dialoge.AnswerFile(ordner + "/ablage/RWKO.TXT");
    form().ExportOnlinemelder1->trigger();
    ASSERT_TRUE(QFile::exists(ordner + "/ablage/RWKO.TXT"));
    // The next export starts where the last one went, ahead of the data folder.
    EXPECT_EQ(exportOrdner(), ordner + "/ablage");
    // A new match in another window; the last export folder holds for it too.
    ASSERT_NE(NeuerWettkampf(MsgResult::No), k);
    EXPECT_EQ(exportOrdner(), ordner + "/ablage");
}

TEST_F(Wettkampffenster, GuestFileButtonsSaveAndLoadTheGrid)
{
    TMDIChild *k = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(k, nullptr);
    const QString datei = ordner + "/gast.GS";
    // A guest file with one shooter: five lines per shooter, pass number then name then three more
    // lines.
    liga_test::Schreiben(ordner + "/alt.GS", "11111111\r\nAlt, Anna\r\nX\r\n\r\nvorher\r\n");
    dialoge.Reset();
    // The two file answers are taken in order: the first by saving the guests, the second by
    // loading.
    dialoge.AnswerFile(datei);              // "Speichern der Gastmannschaft"
    dialoge.AnswerFile(ordner + "/alt.GS");  // "Laden von Gastmannschaften"
    QStringList nachLaden;
    BeiNaechstemDialog([&nachLaden](QWidget *w) {
        auto *gast = liga_test::Als<TFGast>(w);
        ASSERT_NE(gast, nullptr);
        // The save button is shown in the dialog.
        ASSERT_TRUE(gast->GastSpeichern->isVisible());
        gast->StringGrid1->item(0, TFGast::SpalteName)->setText("Kurz, Udo");
        gast->StringGrid1->item(1, TFGast::SpalteName)->setText("Lang, Ute");
        gast->GastSpeichern->trigger();
        gast->GastLaden->trigger();
        // The names of the first two rows after loading.
        for (int r = 0; r < 2; ++r)
            nachLaden << gast->StringGrid1->item(r, TFGast::SpalteName)->text();
        gast->reject();
    });
    form().Gastmannschaft->trigger();
    // Both file dialogs start in the data folder and add the suffix GS.
    ASSERT_EQ(dialoge.fileRequests.size(), 2u);
    for (const FileRequest &r : dialoge.fileRequests) {
        EXPECT_EQ(r.folder, programm->Einstellungen().DatenPfad);
        EXPECT_EQ(r.defaultSuffix, "GS");
    }
    const QByteArray gespeichert = liga_test::Lesen(datei);
    // 50 line ends are 10 rows of five lines each, all rows of the grid including the empty ones.
    EXPECT_EQ(gespeichert.count("\r\n"), 50);
    // A row with no pass number begins with an empty line: "\r\nKurz, Udo\r\n" and three empty
    // lines, then the same for "Lang, Ute".
    EXPECT_TRUE(gespeichert.startsWith("\r\nKurz, Udo\r\n\r\n\r\n\r\n\r\nLang, Ute\r\n"));
    // The loaded file replaces the typed rows: "Alt, Anna" in row 0 and an empty row 1, where
    // "Lang, Ute" was typed.
    EXPECT_EQ(nachLaden, (QStringList{"Alt, Anna", ""}));
}

TEST_F(Wettkampffenster, PrintShowsTheProtocolAndOnRequestTheSingleShotProtocol)
{
    TMDIChild *k = NeuerWettkampf(MsgResult::Yes);
    ASSERT_NE(k, nullptr);
    // Printing is on for a new match.
    ASSERT_TRUE(form().Filedrucken->isEnabled());
    struct Fall {
        MsgResult antwort;
        int vorschauen;
    };
    // Cancel gives the protocol alone, OK the protocol and the single-shot protocol.
    for (const Fall &f : {Fall{MsgResult::Cancel, 1}, Fall{MsgResult::Ok, 2}}) {
        // Previews left from the last pass are closed and deleted, so the count is only this
        // pass's.
        for (TPreviewForm *v : Vorschauen())
            v->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialoge.Reset();
        dialoge.Answer(f.antwort);
        form().Filedrucken->trigger();
        // Printing asks exactly one question.
        EXPECT_EQ(dialoge.texts, QStringList{"Einzelschussprotokoll?"});
        ASSERT_EQ(dialoge.requests.size(), 1u);
        // The question offers OK and Cancel.
        EXPECT_EQ(dialoge.requests[0].buttons, mbOK | mbCancel);
        const QList<TPreviewForm *> v = Vorschauen();
        ASSERT_EQ(v.size(), f.vorschauen);
        QStringList titel;
        for (TPreviewForm *p : v) {
            ASSERT_NE(p->Model().Document(), nullptr);
            EXPECT_EQ(p->Model().PageCount(), 1);
            const QString text = p->Model().Document()->TextLines().join('\n');
            EXPECT_TRUE(text.contains("Meier, Hans")) << text.toStdString();
            // The protocol is the page with the home team header line; the other is the
            // single-shot one.
            titel << (text.contains("Heimmannschaft: SV Tell Erste") ? "Protokoll" : "Einzelschuss");
        }
        // Sorted, so the check does not depend on the order in which the previews are listed.
        titel.sort();
        EXPECT_EQ(titel, f.vorschauen == 1 ? QStringList{"Protokoll"} : QStringList({"Einzelschuss", "Protokoll"}));
    }
    for (TPreviewForm *v : Vorschauen())
        v->close();
}

TEST_F(Wettkampffenster, ClosingTheProgramAsksEachChangedMatchAndCancelKeepsIt)
{
    TMDIChild *erster = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(erster, nullptr);
    TMDIChild *zweiter = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(zweiter, nullptr);
    ASSERT_EQ(form().Kinder().size(), 2);
    dialoge.Reset();
    // The answers are taken in the order the windows are asked: the active second window first.
    dialoge.Answer(MsgResult::No);       // the active (second) window: not saved, closed
    dialoge.Answer(MsgResult::Cancel);   // the first: stays
    // close() returns false because one window kept its match, and the program stays open.
    EXPECT_FALSE(form().close());
    // Both new matches carry the name "Unbenannt1", so both questions read alike.
    EXPECT_EQ(dialoge.texts, QStringList({"Möchten Sie die Änderrungen In Unbenannt1 speichern ?",
                                          "Möchten Sie die Änderrungen In Unbenannt1 speichern ?"}));
    // The close question offers Yes, No and Cancel.
    EXPECT_EQ(dialoge.requests[0].buttons, mbYes | mbNo | mbCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the window answered with Cancel remains.
    ASSERT_EQ(form().Kinder().size(), 1);
    EXPECT_EQ(form().Kinder()[0], erster);
    EXPECT_TRUE(form().isVisible());

    // Yes with a cancelled save dialog keeps the window and its match.
    dialoge.Reset();
    // Yes, then a cancelled save dialog: the window cannot close and its match stays changed.
    dialoge.Answer(MsgResult::Yes);
    dialoge.CancelFile();
    EXPECT_FALSE(erster->CanCloseChild());
    EXPECT_TRUE(erster->Geaendert());
}

TEST_F(Wettkampffenster, GridsFollowTheWindowWhenItIsArranged)
{
    TMDIChild *k = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(k, nullptr);
    auto *sub = qobject_cast<QMdiSubWindow *>(k->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Every row of a grid shares its height, the spacer row aside, and the
    // columns share its width: the last place stays in sight.
    auto passend = [k](const char *wann) {
        for (QTableWidget *g : {k->StringGrid1, k->StringGrid2}) {
            const int hoehe = g->viewport()->height() / g->rowCount();
            EXPECT_EQ(g->rowHeight(2), hoehe) << wann;
            EXPECT_EQ(g->rowHeight(g->rowCount() - 1), hoehe) << wann;
            EXPECT_EQ(g->rowHeight(1), 3) << wann;
            EXPECT_EQ(g->columnWidth(1), g->viewport()->width() * 74 / 100) << wann;
        }
    };
    passend("maximised");
    // Cascading ends the maximised state, which the next line asserts.
    form().WindowCascade1->trigger();
    ASSERT_FALSE(sub->isMaximized());
    passend("cascaded");
    // The window made 1.5 times larger in each direction; the rows and columns must follow.
    sub->resize(sub->width() * 3 / 2, sub->height() * 3 / 2);
    passend("made larger");
    sub->showMaximized();
    passend("maximised again");
}

namespace {

// A match of 4 + 4 places in tenth rings whose shooters each have 419,6.
QByteArray LangeNamenWettkampf(const QString &heim, const QString &gast)
{
    // A header for 4 + 4 places with 40 shots in series of 10.
    QString d = "[Header]\r\nKlasse=Kreisklasse\r\nGruppe=B\r\nWaffe=LG\r\nLiga=Gauliga\r\nDatum=24.10.2026\r\n"
                "Durchgang=3\r\nMannschaftstaerke=4\r\nOMannschafts=4\r\nSchussanzahl=40\r\n"
                "Schussanzahl_Serie=10\r\nRinglesegeraet=Ringlesegerät\r\n";
    for (const auto &[abschnitt, name] : {std::pair{QString("Heim"), heim}, std::pair{QString("Gast"), gast}}) {
        d += "[" + abschnitt + "]\r\nName=" + name + "\r\nVnr=401001\r\n";
        // Eight places in each team, each with long names and eight-digit pass numbers.
        for (int i = 1; i <= 8; ++i) {
            const QString n = QString::number(i);
            d += "Name" + n + "=Schützin-Mustermann, Anna-Lena " + n + "\r\nPassnr" + n + "=1234567" + n + "\r\n";
            // Four series of 104,9 give each shooter 419,6; four places give the team 1678,4.
            for (int k = 1; k <= 4; ++k)
                d += "Serie" + n + "_" + QString::number(k) + "=104,9\r\n";
        }
    }
    // Converted to Latin-1 so each umlaut is one byte in the file.
    return d.toLatin1();
}

} // namespace

// The team names show whole where the window has room for them, the totals
// are never cut and stay readable, in every arrangement of the windows.
TEST_F(Wettkampffenster, TeamNamesWholeAndTotalsReadableInEveryArrangement)
{
    const QString heim = "Schützengesellschaft Musterstadt 1 Luftgewehr";
    const QString gast = "SV Tell Grünwald-Oberhausen 2 Luftgewehr";
    // The main window taken out of its maximised state and set to 1366 x 768, so the arrangements
    // are measured at one fixed size.
    form().showNormal();
    form().resize(1366, 768);
    QList<TMDIChild *> fenster;
    for (int i = 1; i <= 3; ++i) {
        const QString pfad = ordner + QString("/lang%1.RW").arg(i);
        liga_test::Schreiben(pfad, LangeNamenWettkampf(heim, gast));
        dialoge.AnswerFile(pfad);
        // Yes shows tenths, so the team total reads "1678,4".
        dialoge.Answer(MsgResult::Yes);
        form().FileOpen1->trigger();
        ASSERT_EQ(aktiv()->windowTitle(), QString("lang%1.RW").arg(i));
        fenster << aktiv();
    }
    ASSERT_EQ(fenster.last()->StringGrid1->item(0, 2)->text(), "1678,4");

    // `ganz`: the window whose team names must show whole on one line.
    auto pruefen = [&](const char *wann, const TMDIChild *ganz) {
        // Three rounds of events so the layouts and sizes settle after an arrangement.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        for (TMDIChild *k : fenster) {
            if (!k->isVisible())
                continue;
            const bool namenGanz = k == ganz;
            for (QTableWidget *g : {k->StringGrid1, k->StringGrid2}) {
                SCOPED_TRACE(QString("%1, %2, %3").arg(wann, k->windowTitle(), g->objectName()).toStdString());
                // The columns and rows lie within the grid.
                EXPECT_LE(g->columnWidth(0) + g->columnWidth(1) + g->columnWidth(2), g->viewport()->width());
                EXPECT_LE(g->rowViewportPosition(g->rowCount() - 1) + g->rowHeight(g->rowCount() - 1),
                          g->viewport()->height());
                const QString name = g->item(0, 1)->text();
                // ZellenBild gives the text, font and wrap flag the cell is painted with.
                const TZellenBild b = k->ZellenBild(g, 0, 1);
                // The cell less 6 pixels of padding, the room the text may use.
                const QRect zelle(0, 0, g->columnWidth(1) - 6, g->rowHeight(0));
                const QRect belegt = QFontMetrics(b.Schrift).boundingRect(
                    zelle, int(Qt::AlignLeft | Qt::AlignVCenter) | (b.Umbruch ? int(Qt::TextWordWrap) : 0), b.Text);
                EXPECT_LE(belegt.width(), zelle.width()) << "never cut";
                EXPECT_LE(belegt.height(), zelle.height()) << "never cut";
                // Room for the whole name in a readable size, on one line or
                // broken between its words: it shows whole and readable.
                QFont lesbar = g->font();
                lesbar.setPointSizeF(kLesbarPt);
                // The name at the readable size, wrapped in a box of unlimited height, gives the
                // room it would need to show whole.
                const QRect lesbarBelegt = QFontMetrics(lesbar).boundingRect(
                    QRect(0, 0, zelle.width(), 100000), Qt::TextWordWrap, name);
                // The whole name at readable size is required in the maximised window, and
                // elsewhere wherever it fits.
                if (namenGanz || (lesbarBelegt.width() <= zelle.width() && lesbarBelegt.height() <= zelle.height())) {
                    EXPECT_EQ(b.Text, name) << "room enough: whole";
                    EXPECT_GE(b.Schrift.pointSizeF(), kLesbarPt);
                }
                if (namenGanz) {
                    EXPECT_FALSE(b.Umbruch) << "on one line";
                }
                // Row 0, then from row 2 on: the spacer row 1 is skipped.
                for (int zeile = 0; zeile < g->rowCount(); zeile = zeile == 0 ? 2 : zeile + 1) {
                    const QString summe = g->item(zeile, 2) ? g->item(zeile, 2)->text() : QString();
                    if (summe.isEmpty())
                        continue;
                    const TZellenBild z = k->ZellenBild(g, zeile, 2);
                    EXPECT_EQ(z.Text, summe) << "row " << zeile;
                    EXPECT_LE(QFontMetrics(z.Schrift).horizontalAdvance(z.Text), g->columnWidth(2) - 6) << "row " << zeile;
                    EXPECT_LE(QFontMetrics(z.Schrift).height(), g->rowHeight(zeile)) << "row " << zeile;
                    // The readable size is required only where a line of that size fits the row.
                    if (QFontMetrics(lesbar).height() <= g->rowHeight(zeile)) {
                        EXPECT_GE(z.Schrift.pointSizeF(), kLesbarPt) << "row " << zeile;
                    }
                }
            }
        }
    };
    // Only the maximised last window must show its names whole on one line; later arrangements
    // pass null.
    fenster.last()->parentWidget()->showMaximized();
    pruefen("maximised", fenster.last());
    form().WindowCascade1->trigger();
    pruefen("cascaded", nullptr);
    form().WindowTileHorizontal1->trigger();
    pruefen("tiled horizontally", nullptr);
    form().WindowTileVertical1->trigger();
    pruefen("tiled vertically", nullptr);
    auto *sub = qobject_cast<QMdiSubWindow *>(fenster.first()->parentWidget());
    // The first window at its smallest size, where text must shrink or shorten.
    sub->resize(sub->minimumSizeHint());
    pruefen("small", nullptr);
}

TEST_F(Wettkampffenster, GuestNamesWithLettersTheFileCannotHoldKeepThemPlain)
{
    TMDIChild *k = NeuerWettkampf(MsgResult::No);
    ASSERT_NE(k, nullptr);
    BeiNaechstemDialog([](QWidget *w) {
        auto *gast = liga_test::Als<TFGast>(w);
        ASSERT_NE(gast, nullptr);
        // "ü" has a place in the file's characters; "Ş", "ş", "ı" and "Ł" have none.
        gast->EditName->setText("Türkgücü Bremen");
        gast->StringGrid1->item(0, TFGast::SpalteName)->setText("Şahin, Ayşe");
        gast->StringGrid1->item(0, TFGast::SpaltePassnr)->setText("11223344");
        gast->StringGrid1->item(1, TFGast::SpalteName)->setText("Yılmaz, Łucja");
        gast->accept();
    });
    form().Gastmannschaft->trigger();
    const QString pfad = ordner + "/gast.RW";
    dialoge.AnswerFile(pfad);
    form().FileSave1->trigger();
    // The match file is a Windows text: the letters stay readable in it.
    const QByteArray datei = liga_test::Lesen(pfad);
    // The club name keeps its umlauts as single bytes in the file.
    EXPECT_TRUE(datei.contains("[Gast]\r\nName=T\xFCrkg\xFC\x63\xFC Bremen\r\n")) << datei.toStdString();
    // Letters the file cannot hold are written as the plain letter: "Şahin, Ayşe" becomes "Sahin,
    // Ayse".
    EXPECT_TRUE(datei.contains("Name1=Sahin, Ayse\r\n"));
    EXPECT_TRUE(datei.contains("Name2=Yilmaz, Lucja\r\n"));

    form().Schlieen1->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No answers the tenths question on opening.
    dialoge.Answer(MsgResult::No);
    dialoge.AnswerFile(pfad);
    form().FileOpen1->trigger();
    ASSERT_NE(aktiv(), nullptr);
    // The plain names are what comes back when the file is read.
    EXPECT_EQ(aktiv()->Wettkampf().Gast.Platz(1).Name, "Sahin, Ayse");
    EXPECT_EQ(aktiv()->Wettkampf().Gast.Platz(2).Name, "Yilmaz, Lucja");
}

// Two shooters with the same series in opposite order have the same total,
// 385.5: both show it alike in either display, the export writes it alike,
// and sorting keeps them in their order.
TEST_F(Wettkampffenster, EqualTotalsOfTenthsShowExportAndSortAlike)
{
    const QString pfad = ordner + "/gleich.RW";
    // Two shooters with the same four series in opposite order: 99,8 + 95,4 + 93,1 + 97,2 = 385,5
    // each, 771,0 together.
    liga_test::Schreiben(pfad, "[Header]\r\nSortieren=1\r\nMannschaftstaerke=2\r\nOMannschafts=0\r\n"
                               "Schussanzahl=40\r\nSchussanzahl_Serie=10\r\n"
                               "[Heim]\r\nName=SV Tell Erste\r\n"
                               "Name1=Vorn, Anna\r\nPassnr1=11111111\r\n"
                               "Serie1_1=99,8\r\nSerie1_2=95,4\r\nSerie1_3=93,1\r\nSerie1_4=97,2\r\n"
                               "Name2=Hinten, Berta\r\nPassnr2=22222222\r\n"
                               "Serie2_1=97,2\r\nSerie2_2=93,1\r\nSerie2_3=95,4\r\nSerie2_4=99,8\r\n"
                               "[Gast]\r\nName=SG Nord\r\n");
    const struct {
        MsgResult zehntel;
        QString schuetze, mannschaft;
    } faelle[] = {{MsgResult::No, "386", "771"}, {MsgResult::Yes, "385,5", "771,0"}};
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.schuetze.toStdString());
        dialoge.Reset();
        dialoge.Answer(f.zehntel);
        dialoge.AnswerFile(pfad);
        form().FileOpen1->trigger();
        TMDIChild *k = aktiv();
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->StringGrid1->item(2, 2)->text(), f.schuetze);
        EXPECT_EQ(k->StringGrid1->item(3, 2)->text(), f.schuetze);
        EXPECT_EQ(k->StringGrid1->item(0, 2)->text(), f.mannschaft);

        const QString export_ = ordner + "/RWKO.TXT";
        dialoge.AnswerFile(export_);
        form().ExportOnlinemelder1->trigger();
        // The export writes each shooter's total as the display shows it.
        const QByteArray zeile = f.schuetze.toLatin1() + "\r\n";
        EXPECT_TRUE(liga_test::Lesen(export_).startsWith("11111111\r\n" + zeile + "22222222\r\n" + zeile))
            << liga_test::Lesen(export_).left(60).toStdString();

        // Equal totals keep their places when sorted: "Vorn, Anna" stays first.
        form().Sortieren->trigger();
        EXPECT_EQ(k->Wettkampf().Heim.Platz(1).Name, "Vorn, Anna");
        EXPECT_EQ(k->StringGrid1->item(2, 1)->text().section('\r', 0, 0), "Vorn, Anna");

        // The mark is cleared, so closing asks nothing and the next pass opens the file again.
        k->SetModified(false);
        form().Schlieen1->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(form().Kinder().isEmpty());
    }
}

// Guests whose rows come in another order after their shots were entered,
// from a guest-team file or typed over, keep their own results; a renamed
// guest keeps his.
TEST_F(Wettkampffenster, GuestResultsStayWithTheirShooterWhenTheRowsChangeOrder)
{
    const QString pfad = ordner + "/gaeste.RW";
    // Three guests with series of 91, 92 and 93; only Brandt, place 2 in the file, has a shot
    // entry.
    liga_test::Schreiben(pfad, "[Header]\r\nMannschaftstaerke=2\r\nOMannschafts=1\r\n"
                               "[Heim]\r\nName=SV Tell Erste\r\n"
                               "[Gast]\r\nName=SG Nord\r\nVnr=111222\r\n"
                               "Name1=Arndt, Anna\r\nPassnr1=11111111\r\nSerie1_1=91\r\n"
                               "Name2=Brandt, Bert\r\nPassnr2=22222222\r\nSerie2_1=92\r\nSchuss2_1=OK;9;100,00;10,0\r\n"
                               "Name3=Cordes, Carl\r\nPassnr3=33333333\r\nSerie3_1=93\r\n");
    // The guest file lists Brandt, Arndt, Cordes in that order, and "Cordes, Karl" where the match
    // has "Carl".
    liga_test::Schreiben(ordner + "/nord.GS", "22222222\r\nBrandt, Bert\r\n\r\n\r\n\r\n"
                                              "11111111\r\nArndt, Anna\r\n\r\n\r\n\r\n"
                                              "33333333\r\nCordes, Karl\r\n\r\n\r\n\r\n");
    const struct {
        const char *fall;
        // The rows reordered from the guest file or typed over with the same order and names.
        std::function<void(TFGast &)> aendern;
    } faelle[] = {
        {"guest-team file", [](TFGast &g) { g.GastLaden->trigger(); }},
        {"rows typed over",
         [](TFGast &g) {
             auto setzen = [&g](int zeile, const QString &pass, const QString &name) {
                 g.StringGrid1->item(zeile, TFGast::SpaltePassnr)->setText(pass);
                 g.StringGrid1->item(zeile, TFGast::SpalteName)->setText(name);
             };
             setzen(0, "22222222", "Brandt, Bert");
             setzen(1, "11111111", "Arndt, Anna");
             setzen(2, "33333333", "Cordes, Karl");
         }},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.fall);
        dialoge.Reset();
        dialoge.Answer(MsgResult::No);
        dialoge.AnswerFile(pfad);
        form().FileOpen1->trigger();
        TMDIChild *k = aktiv();
        ASSERT_NE(k, nullptr);
        // The file answer is taken only in the guest-file case, by its "Laden".
        dialoge.AnswerFile(ordner + "/nord.GS");
        BeiNaechstemDialog([&f](QWidget *w) {
            auto *gast = liga_test::Als<TFGast>(w);
            ASSERT_NE(gast, nullptr);
            f.aendern(*gast);
            gast->accept();
        });
        form().Gastmannschaft->trigger();
        const struct {
            QString name;
            const char *summe;
        } erwartet[] = {{"Brandt, Bert", " 92"}, {"Arndt, Anna", " 91"}, {"Cordes, Karl", " 93"}};
        for (int p = 1; p <= 3; ++p) {
            EXPECT_EQ(k->StringGrid2->item(p + 1, 1)->text().section('\r', 0, 0), erwartet[p - 1].name);
            EXPECT_EQ(k->StringGrid2->item(p + 1, 2)->text(), erwartet[p - 1].summe) << p;
        }
        // The shot entry stored for Brandt moves with him to place 1.
        EXPECT_EQ(k->Wettkampf().Gast.Platz(1).Schuesse[1].Flags, 1) << "Brandt's shot goes with him";
        EXPECT_EQ(k->Wettkampf().Gast.Platz(2).Schuesse[1].Flags, 0);
        // The team total of the first two places: 92 + 91 = 183.
        EXPECT_EQ(k->StringGrid2->item(0, 2)->text(), "183");

        k->SetModified(false);
        form().Schlieen1->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(form().Kinder().isEmpty());
    }
}

// The status bar in every arrangement of three windows on a 1366 x 768
// screen and in the smallest window: its panels never run into each other
// and stay inside the bar; where the bar has its room, every text is whole,
// in a narrower one a text that does not fit ends in "…".
TEST_F(Wettkampffenster, StatusPanelsNeverOverlapInAnyArrangement)
{
    // The main window taken out of its maximised state and set to 1366 x 768 for every
    // arrangement.
    form().showNormal();
    form().resize(1366, 768);
    QList<TMDIChild *> fenster;
    for (int i = 1; i <= 3; ++i) {
        const QString pfad = ordner + QString("/status%1.RW").arg(i);
        liga_test::Schreiben(pfad, LangeNamenWettkampf("SG Musterstadt 1", "SV Tell 2"));
        dialoge.AnswerFile(pfad);
        dialoge.Answer(MsgResult::Yes);
        form().FileOpen1->trigger();
        fenster << aktiv();
    }
    // The longest panel text, the reader's name, is on the last window.
    ASSERT_EQ(fenster.last()->Panel[7]->text(), "Ringlesegerät");
    int ganzGesehen = 0, gekuerztGesehen = 0;
    auto pruefen = [&](const char *wann) {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        for (TMDIChild *k : fenster) {
            if (!k->isVisible())
                continue;
            SCOPED_TRACE(QString("%1, %2, %3 wide").arg(wann, k->windowTitle()).arg(k->width()).toStdString());
            // The bar has its room when it is at least as wide as its size hint.
            const bool platz = k->StatusBar2->width() >= k->StatusBar2->sizeHint().width();
            // The right edge of the panel before; the next one must start beyond it.
            int rechts = 0;
            for (const QLabel *p : k->Panel) {
                const QRect g = p->geometry();
                EXPECT_GE(g.left(), rechts) << p->objectName().toStdString() << " overlaps the panel before";
                EXPECT_LE(g.right(), k->StatusBar2->rect().right()) << p->objectName().toStdString();
                rechts = g.right() + 1;
                // The whole text fits beside the panel's left space.
                const int textBreite = p->fontMetrics().horizontalAdvance(p->text());
                // A text counts as whole when it fits the panel less half an "x" of left space.
                const bool ganz = textBreite <= p->contentsRect().width() - p->fontMetrics().horizontalAdvance('x') / 2;
                if (platz) {
                    EXPECT_TRUE(ganz) << p->objectName().toStdString() << " cut although the bar has room";
                }
                (ganz ? ganzGesehen : gekuerztGesehen)++;
            }
        }
    };
    fenster.last()->parentWidget()->showMaximized();
    pruefen("maximised");
    form().WindowCascade1->trigger();
    pruefen("cascaded");
    form().WindowTileHorizontal1->trigger();
    pruefen("tiled horizontally");
    form().WindowTileVertical1->trigger();
    pruefen("tiled vertically");
    auto *sub = qobject_cast<QMdiSubWindow *>(fenster.first()->parentWidget());
    sub->resize(sub->minimumSizeHint());
    pruefen("small");
    // Some panel showed its whole text, and some narrow window shortened one.
    EXPECT_GT(ganzGesehen, 0);
    EXPECT_GT(gekuerztGesehen, 0) << "the narrow windows shorten a text";
}
