// "Daten-Import" as the user reaches it: the starter list's menu "Import"
// opens it modally; "Start " takes the files of the chosen folder over and
// the list shows the new starters afterwards.
#include "importdateien.h"

#include "platform/inifile.h"
#include "platform/paths.h"
#include "registration/fenster/starter/formteiln.h"
#include "registration/fenster/teilnehmerimport/tfimport.h"
#include "support/vollerdatentraeger.h"
#include "support/wettkfixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cerrno>

using namespace orvo;
using namespace importtest;

namespace {

class ImportFenster : public WettkFixture {
protected:
    void SetUp() override
    {
        WettkFixture::SetUp();
        // A fatal failure in the base setup leaves nothing usable to build on, so the remaining
        // steps are skipped rather than piling further failures on top.
        if (HasFatalFailure())
            return;
        // Removing setup.ini drops any folder remembered by an earlier test; the first test
        // expects the home folder as the dialog's default.
        QFile::remove(SetupIniPath());
        // The import folder for every test of this fixture; the two import files are written into
        // it here, and tests may overwrite them.
        ordner = testing_support::FreshFolder(QStringLiteral("tfimport"));
        // One club name per CRLF-ended line, converted to code page 850 by ToCp850, so the umlaut
        // checks the decoding; the records' verein values 1 and 2 refer to these lines by
        // position.
        Schreiben(ordner + QStringLiteral("/teverein.txt"), ToCp850(QStringLiteral("SV Öd\r\nTell\r\n")));
        TSatz a, b;
        // Only the first name has a comma; the first test expects the warning about splitting the
        // name on record 2, "Huber Eva".
        a.startnr = 11, a.name = "Müller, Jürgen", a.verein = 1;
        b.startnr = 12, b.name = "Huber Eva", b.verein = 2;
        Schreiben(ordner + QStringLiteral("/tedaten.dat"), Saetze({a, b}));
        // One club and one starter already in the database: the list shows one row before any
        // import, and a refused import must leave this count at 1.
        Einfuegen(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, Suchname) VALUES ('101001', 'Alt', 'Alt')"));
        Einfuegen(QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES "
                                 "(99, 'Alt', 'Bestand', '101001')"));
    }
    // Folder holding teverein.txt and tedaten.dat; tests point EditOrdner at it in native form.
    QString ordner;
    TSetupdat setupdat;
};

// Looks an action up by the visible texts of a top-level menu and of its item, the way a user
// finds it; returns null when either text is missing, which the caller turns into an assertion
// failure.
QAction *Aktion(QMenuBar *leiste, const QString &menue, const QString &text)
{
    for (QAction *m : leiste->actions())
        if (m->menu() && m->text() == menue)
            for (QAction *a : m->menu()->actions())
                if (a->text() == text)
                    return a;
    return nullptr;
}

} // namespace

TEST_F(ImportFenster, StarterListMenuOpensTheImportAndShowsTheNewStartersAfterwards)
{
    TFormTeiln liste([this] { return db(); }, setupdat, *meldungen);
    liste.PrepareStarterList(1, false, QString());
    liste.show();
    // Before the import only starter 99 from SetUp is listed.
    ASSERT_EQ(liste.Grid->model()->rowCount(), 1);
    QAction *import = Aktion(liste.findChild<QMenuBar *>(), QStringLiteral("Import"),
                             QStringLiteral("Kalvo DOS-Programm Teilnehmerverwaltung"));
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(import->isVisible());

    // Triggering the menu action opens the dialog modally and returns only after it closes, so the
    // test cannot reach the dialog after trigger(); instead a timer polls every 20 ms from inside
    // the dialog's event loop and drives it from there. The results are copied into these strings
    // for checking once trigger() has returned.
    QString gesehen, ordnerVorgabe, bemerkungen, vereine;
    QTimer waechter;
    waechter.setInterval(20);
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        auto *f = qobject_cast<TFimport *>(QApplication::activeModalWidget());
        // Until the dialog is shown there is no modal TFimport, and the poll simply waits for the
        // next tick.
        if (!f)
            return;
        // Stopped first, so that a later tick cannot drive the same dialog a second time while it
        // is still open.
        waechter.stop();
        gesehen = f->windowTitle();
        // Read before it is overwritten, to check the folder offered by default.
        ordnerVorgabe = f->EditOrdner->text();
        f->EditOrdner->setText(QDir::toNativeSeparators(ordner));
        QTest::mouseClick(f->ButtonStart, Qt::LeftButton);
        // Both memos are read while the dialog still exists; after ActSchliessen closes it, the
        // widgets may no longer be reachable.
        bemerkungen = f->MemoBemerkungen->toPlainText();
        vereine = f->MemoVereine->toPlainText();
        // Closing ends the modal loop, which lets import->trigger() below return.
        f->ActSchliessen->trigger();
    });
    waechter.start();
    import->trigger();
    EXPECT_EQ(gesehen, "Daten-Import");
    EXPECT_EQ(ordnerVorgabe, QDir::homePath()) << "at first the home folder";
    // Record 2 has no comma in its name, so its line in the remarks carries the warning about how
    // the name was split.
    EXPECT_TRUE(bemerkungen.startsWith("2 Huber Eva\nAchtung: Die Aufteilung des Names")) << bemerkungen.toStdString();
    EXPECT_TRUE(bemerkungen.endsWith("** Import erfolgreich beendet  **"));
    // The club memo shows the names from teverein.txt decoded from code page 850, one per line,
    // without the CR.
    EXPECT_EQ(vereine, "SV Öd\nTell");
    // Two rows: the two imported starters, so starter 99 is no longer listed.
    EXPECT_EQ(liste.Grid->model()->rowCount(), 2) << "the list is read again";
    // The folder is offered again next time.
    EXPECT_EQ(TFimport::LetzterOrdner(), ordner);
}

// The import is done, but setup.ini on a full disk cannot take its folder:
// the user is told which file and why, and setup.ini stays as it was.
TEST_F(ImportFenster, AFolderSetupIniCannotTakeIsTold)
{
    // CRLF content with an earlier folder; it must come back byte for byte after the failed write.
    const QByteArray setup = "[FILENAMES]\r\nDATENPFAD=/srv/orvo/daten/sport.mdb\r\n[Teilnehmerimport]\r\nOrdner=/alt\r\n";
    // A folder holding this setup.ini on a disk without free space; where such a folder cannot be
    // provided, Bereit is false and Grund says why, so the test is skipped.
    testing_support::TVollerOrdner voll({{"setup.ini", setup}});
    if (!voll.Bereit())
        GTEST_SKIP() << voll.Grund().toStdString();
    const QByteArray orvoHome = qgetenv("ORVO_HOME");
    // ORVO_HOME points the dialog at the full folder for its setup.ini; the old value is put back
    // right after the click, before any assertion can end the test.
    qputenv("ORVO_HOME", voll.Pfad().toLocal8Bit());
    // Built directly rather than through the starter list, so it is not modal and the click below
    // runs the import synchronously.
    TFimport f([this] { return db(); }, *meldungen);
    f.EditOrdner->setText(QDir::toNativeSeparators(ordner));
    // Only the messages of the click remain, so last() is the setup.ini message.
    meldungen->Reset();
    QTest::mouseClick(f.ButtonStart, Qt::LeftButton);
    qputenv("ORVO_HOME", orvoHome);
    EXPECT_TRUE(f.MemoBemerkungen->toPlainText().endsWith("** Import erfolgreich beendet  **"));
    // The import itself is committed even though remembering the folder failed.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Starter")), 2);
    ASSERT_FALSE(meldungen->texts.isEmpty());
    // The message names the folder, then the full path of setup.ini with the out-of-space error
    // text for a file with a fixed place.
    EXPECT_EQ(meldungen->texts.last(),
              "Die Teilnehmer sind eingelesen, aber der Ordner \"" + QDir::toNativeSeparators(ordner) +
                  "\" konnte nicht für den nächsten Import vermerkt werden.\n" +
                  SchreibFehlerAus(voll.Pfad() + "/setup.ini", ENOSPC).Text(TSpeicherort::Fest));
    // setup.ini has no other location, so the message must not suggest another storage place.
    EXPECT_FALSE(meldungen->texts.last().contains("anderen Speicherort")) << "setup.ini has its one place";
    QFile datei(voll.Pfad() + "/setup.ini");
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_EQ(datei.readAll(), setup);
    // After the failure the button is enabled again, so the user can retry.
    EXPECT_TRUE(f.ButtonStart->isEnabled());
}

TEST_F(ImportFenster, FolderChoiceHelpAndRefusal)
{
    TFimport f([this] { return db(); }, *meldungen);
    // The answer for the next file request; clicking ButtonOrdner must ask exactly once and show
    // the chosen path in native form. The folder never gets the import files.
    meldungen->AnswerFile(ordner + QStringLiteral("/leer"));
    QTest::mouseClick(f.ButtonOrdner, Qt::LeftButton);
    ASSERT_EQ(meldungen->fileRequests.size(), 1u);
    EXPECT_EQ(f.EditOrdner->text(), QDir::toNativeSeparators(ordner + QStringLiteral("/leer")));
    // A folder without the files: the message, nothing changed, the button
    // usable again.
    meldungen->Reset();
    QTest::mouseClick(f.ButtonStart, Qt::LeftButton);
    // Three messages; the third names teverein.txt as unreadable.
    ASSERT_EQ(meldungen->texts.size(), 3);
    EXPECT_TRUE(meldungen->texts[2].contains("teverein.txt\" kann nicht gelesen werden")) << meldungen->texts[2].toStdString();
    EXPECT_TRUE(f.ButtonStart->isEnabled());
    // Still only starter 99: nothing was imported or deleted.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Starter")), 1);
    // A record whose bank code is no number: refused, not stored without it.
    TSatz c;
    // The bank code has the letter O in place of a digit; the whole import must be refused rather
    // than storing the record without it.
    c.startnr = 13, c.name = "Kurz Karl", c.blz = QStringLiteral("70O50000");
    // Both files are rewritten in the real folder with one club and the one faulty record.
    Schreiben(ordner + QStringLiteral("/teverein.txt"), ToCp850(QStringLiteral("SV Öd\r\n")));
    Schreiben(ordner + QStringLiteral("/tedaten.dat"), Saetze({c}));
    f.EditOrdner->setText(QDir::toNativeSeparators(ordner));
    meldungen->Reset();
    QTest::mouseClick(f.ButtonStart, Qt::LeftButton);
    // value(2) gives an empty string when fewer than three messages came, so a missing message
    // fails the comparison instead of reading out of range.
    EXPECT_EQ(meldungen->texts.value(2), "In Satz 1 der Datei tedaten.dat ist die Bankleitzahl \"70O50000\" keine "
                                         "Zahl; es wurde nichts geändert.");
    EXPECT_FALSE(f.MemoBemerkungen->toPlainText().contains("erfolgreich"));
    // Refused before any change: starter 99 alone remains.
    EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Starter")), 1);
    meldungen->Reset();
    // The help action asks for exactly one topic.
    f.ActHilfe->trigger();
    EXPECT_EQ(meldungen->helpTopics, QStringList{"Mitgliederverwaltung_allgemein.htm#Extras"});
}

// Club names longer than the search name that begin alike: each line is its
// own club, found again on the next import by its whole name, and its
// starters are not given to the club whose name merely begins the same.
TEST_F(ImportFenster, ClubsThatOnlyBeginAlikeStayApart)
{
    // The first two names begin with the third, and they are longer than the search name, so all
    // three share the search name "Schützengesellschaft".
    Schreiben(ordner + QStringLiteral("/teverein.txt"),
              ToCp850(QStringLiteral("Schützengesellschaft Musterstadt\r\nSchützengesellschaft Beispielhausen\r\n"
                                     "Schützengesellschaft\r\n")));
    TSatz a, b, c;
    a.startnr = 11, a.name = "Müller, Jürgen", a.verein = 1;
    b.startnr = 12, b.name = "Huber Eva", b.verein = 2;
    c.startnr = 13, c.name = "Kurz Karl", c.verein = 3;
    Schreiben(ordner + QStringLiteral("/tedaten.dat"), Saetze({a, b, c}));
    // The first club as an earlier import left it, and a club of the user
    // whose search name is the beginning alone.
    Einfuegen(QStringLiteral("INSERT INTO Verein (Vereinsnr, Name, Suchname, KurzName) VALUES "
                             "('KVL1', 'Schützengesellschaft Musterstadt', 'Schützengesellschaft', 'Schützengesellschaft Musterstadt'), "
                             "('201005', 'SG Schützengesellschaft e.V.', 'Schützengesellschaft', 'SG')"));
    // One dialog for both runs, so the second import runs with the club table the first one left.
    TFimport f([this] { return db(); }, *meldungen);
    f.EditOrdner->setText(QDir::toNativeSeparators(ordner));
    // One string for the whole assignment: each starter in Startnr order as
    // Startnr=Vereinsnr:Name, joined by '|'. Starter 99 of club 101001 does not appear in the
    // expected value, so after an import only the imported starters remain.
    const QString zuordnung = QStringLiteral(
        "SELECT group_concat(s.Startnr || '=' || v.Vereinsnr || ':' || v.Name, '|') FROM "
        "(SELECT * FROM Starter ORDER BY Startnr) s JOIN Verein v ON v.Vereinsnr = s.Vereinsnr");
    for (int lauf = 1; lauf <= 2; ++lauf) {
        SCOPED_TRACE(lauf);
        meldungen->Reset();
        QTest::mouseClick(f.ButtonStart, Qt::LeftButton);
        EXPECT_TRUE(f.MemoBemerkungen->toPlainText().endsWith("** Import erfolgreich beendet  **"))
            << meldungen->texts.join('|').toStdString();
        // value_or turns an empty result into an empty string, so a missing join fails the
        // comparison instead of throwing.
        EXPECT_EQ(db::Wert(db(), zuordnung).value_or(QVariant()).toString(),
                  "11=KVL1:Schützengesellschaft Musterstadt|12=KVL2:Schützengesellschaft Beispielhausen|"
                  "13=201005:SG Schützengesellschaft e.V.");
        // Three clubs share the search name in both runs: none merged, none added twice.
        EXPECT_EQ(Anzahl(QStringLiteral("SELECT COUNT(*) FROM Verein WHERE Suchname = 'Schützengesellschaft'")), 3);
    }
}
