// The tools' main window and the member program's compaction, offscreen,
// as a user clicks them.
#include "core/database/competitiondb.h"
#include "maintenance/archive/backup.h"
#include "maintenance/fenster/mitgliederpflege.h"
#include "maintenance/fenster/programm/werkzeugprogramm.h"
#include "maintenance/fenster/tform1.h"
#include "maintenance/fenster/tformrestoredir.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/programm/mitgliederkern.h"
#include "members/fenster/tfsetup.h"
#include "members/mitgliederdb.h"
#include "pflegefixture.h"
#include "platform/datenbanksperre.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "platform/singleinstance.h"
#include "platform/sql.h"
#include "shared/erststart.h"
#include "shared/help.h"
#include "support/vollerdatentraeger.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>
#include <thread>

using namespace orvo;

namespace {

// The scripted user, who can also look at the window when a question comes.
struct Meldungen : testing_support::ScriptedMessages {
    // The hook runs before the scripted answer is taken, so a test can read the widgets while the
    // question is shown and the run is still going.
    MsgResult Show(const MessageRequest &request) override
    {
        if (beiMeldung)
            beiMeldung(request);
        return ScriptedMessages::Show(request);
    }
    // Empty by default; a test sets it around one click and clears it to nullptr afterwards.
    std::function<void(const MessageRequest &)> beiMeldung;
};

// The tool fixture plus a TForm1. The optional switch reaches the form as if it came from the
// command line, and form is declared last because it refers to tool and meldungen.
struct Fenster {
    Fenster(TToolArt art, const QString &name, std::optional<TToolSeite> schalter = std::nullopt)
        : ordner(testing_support::FreshFolder(name)),
          registry(ordner + "/registry.ini"),
          tool(art, registry, ordner + "/setup.ini", meldungen),
          form(tool, meldungen, schalter)
    {
    }
    // Looks up a menu action by object name; the result is null when the form has no such action.
    QAction *Eintrag(const QString &name) { return form.findChild<QAction *>(name); }
    // Lundrik's member database in "daten", stored as its path (empty when
    // it could not be made).
    QString Mitgliederdatenbank()
    {
        QString fehler;
        const QString pfad = ordner + "/daten/Mitgliederverwaltung.mdb";
        // Both making the file and storing its path must succeed. A failure is recorded without
        // stopping the test, and callers check for the empty result.
        if (!CreateMemberDatabase(pfad, &fehler) || !tool.MitgliederpfadUebernehmen(pfad)) {
            ADD_FAILURE() << "member database not made: " << fehler.toStdString();
            return {};
        }
        return pfad;
    }
    // A path typed over the text of the path edit, as a user does.
    void PfadTippen(const QString &pfad)
    {
        // Focus, select-all and key clicks replace the old text the way typing does; unlike
        // setText, this emits QLineEdit's textEdited signal.
        form.FilenameEdit1->setFocus();
        form.FilenameEdit1->selectAll();
        QTest::keyClicks(form.FilenameEdit1, pfad);
    }
    QString ordner;
    Meldungen meldungen;
    TRegistryStore registry;
    TDatenbankTool tool;
    TForm1 form;
};

// The tab texts in their order on the widget.
QStringList Reiter(QTabWidget *t)
{
    QStringList r;
    for (int i = 0; i < t->count(); ++i)
        r << t->tabText(i);
    return r;
}

} // namespace

TEST(Form1, SorvikWindowTabsMenusAndStartMessages)
{
    // Built with the backup switch, as if the tool had been started with /b.
    Fenster f(TToolArt::Sorvik, "form_sorvik", TToolSeite::Datensicherung);
    f.form.show();
    EXPECT_EQ(f.form.windowTitle(), "Datenbank-Rekonstruktion und Datensicherung");
    EXPECT_EQ(Reiter(f.form.PageControl1),
              (QStringList{"Komprimieren/Reparieren", "Datensicherung", "Daten wiederherstellen", "Datenpfade"}));
    EXPECT_EQ(f.form.Seite(), TToolSeite::Datensicherung) << "the switch chooses the tab";
    // Nothing configured: the missing database is reported, the edits hold
    // the defaults.
    EXPECT_EQ(f.meldungen.texts, QStringList{"Eingestellte Schieß-Datenbank nicht gefunden"});
    EXPECT_EQ(f.form.DatenbankKomprimieren->text(),
              "Datenbank: " + QDir::toNativeSeparators(DefaultCompetitionDatabasePath()));
    EXPECT_EQ(f.form.EditSicherung->text(), QDir::toNativeSeparators(SuiteFile("backup.bak")));
    EXPECT_EQ(f.form.EditWiederherstellung->text(), f.form.EditSicherung->text());
    // No run is active, so cancel is disabled, and both compaction boxes start ticked.
    EXPECT_FALSE(f.form.Abbruch->isEnabled());
    EXPECT_TRUE(f.form.VorherKomprimieren->isChecked());
    EXPECT_TRUE(f.form.NachherKomprimieren->isChecked());

    f.Eintrag("MenueWiederherstellen")->trigger();
    EXPECT_EQ(f.form.Seite(), TToolSeite::Wiederherstellen);
    f.Eintrag("MenueDatensicherung")->trigger();
    EXPECT_EQ(f.form.Seite(), TToolSeite::Datensicherung);
    f.meldungen.Reset();
    // Help goes through the message interface and is recorded as a help topic, not as a text.
    f.Eintrag("MenueHilfe")->trigger();
    EXPECT_EQ(f.meldungen.helpTopics, QStringList{"Sorvik"});
    EXPECT_TRUE(HelpTopicExists("Sorvik"));
    f.Eintrag("MenueVersion")->trigger();
    ASSERT_EQ(f.meldungen.texts.size(), 1);
    // The version text depends on the build, so either form is accepted.
    EXPECT_TRUE(f.meldungen.texts.front().startsWith("Version ") || f.meldungen.texts.front() == "Keine Versionsangabe");
    f.Eintrag("MenueBeenden")->trigger();
    // Beenden leaves the window hidden.
    EXPECT_FALSE(f.form.isVisible());
}

TEST(Form1, EditsAreFilledWhenTheWindowOpensNotAtEveryActivation)
{
    Fenster f(TToolArt::Sorvik, "form_fuellen");
    // A floppy-style backup name in setup.ini: the form ticks the volume mode and places the bare
    // file name in the suite folder.
    TIniFile(f.ordner + "/setup.ini").WriteString("FILENAMES", "BACKUPFILE", "b:\\SICHER.BAK");
    f.form.show();
    EXPECT_TRUE(f.form.DiskettenSicherung->isChecked()) << "an old floppy name ticks the volume mode";
    EXPECT_EQ(f.form.EditSicherung->text(), QDir::toNativeSeparators(SuiteFile("SICHER.BAK")));
    // The hide and show that follow stand for a reactivation, and the user's edit must survive it.
    f.form.EditWiederherstellung->setText("/anderswo/alt.bak");
    f.form.hide();
    f.form.show();
    EXPECT_EQ(f.form.EditWiederherstellung->text(), "/anderswo/alt.bak");
}

TEST(Form1, BackupAndRestoreThroughTheWindow)
{
    Fenster f(TToolArt::Sorvik, "form_sichern");
    // 800 rows with the first 300 deleted, so the compaction before the backup has space to drop.
    const QString pfad = pflege::Datenbank(f.ordner + "/daten", "sport.mdb", 800, 100, 300);
    const QStringList vorher = pflege::Inhalt(pfad);
    f.form.show();
    f.form.FilenameEdit1->setText(pfad);
    f.form.EditSicherung->setText(f.ordner + "/sicher.bak");
    f.meldungen.Reset();
    // VorherKomprimieren is ticked by default, so the click compacts first; that is why the
    // compaction status reads "Fertig !".
    QTest::mouseClick(f.form.StartSicherung, Qt::LeftButton);
    EXPECT_EQ(f.form.DateiSicherung->text(), "Datensicherung ist komplett");
    EXPECT_EQ(f.form.StatusKomprimieren->text(), "Fertig !") << "compacted before";
    EXPECT_EQ(f.form.ProzentSicherung->text(), "100%");
    EXPECT_TRUE(f.form.StartSicherung->isEnabled());
    EXPECT_FALSE(f.form.Abbruch->isEnabled());
    // A successful backup stores its archive name in setup.ini.
    EXPECT_EQ(QDir::fromNativeSeparators(TIniFile(f.ordner + "/setup.ini").ReadString("FILENAMES", "BACKUPFILE", "")),
              f.ordner + "/sicher.bak");
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
    EXPECT_EQ(f.form.EditWiederherstellung->text(), QDir::toNativeSeparators(f.ordner + "/sicher.bak"))
        << "the restore offers the archive just written";

    // The restore asks for its folder; another place than the configured
    // one asks whether to switch the path.
    QString start;
    // Replaces the folder dialog: it records the folder the dialog would open at and returns the
    // restore target.
    f.form.OrdnerWaehlen = [&](const QString &s) -> std::optional<QString> {
        start = s;
        return f.ordner + "/zurueck";
    };
    f.form.EditWiederherstellung->setText(f.ordner + "/sicher.bak");
    f.meldungen.Answer(MsgResult::Yes);
    QTest::mouseClick(f.form.StartWiederherstellung, Qt::LeftButton);
    // The dialog starts at the folder of the configured database.
    EXPECT_EQ(start, f.ordner + "/daten");
    EXPECT_EQ(f.meldungen.texts,
              QStringList{"Soll der Datenpfad auf " + QDir::toNativeSeparators(f.ordner + "/zurueck/sport.mdb") +
                          " geändert werden?"});
    // Yes to the switch makes the path edit name the restored database.
    EXPECT_EQ(QDir::fromNativeSeparators(f.form.FilenameEdit1->text()), f.ordner + "/zurueck/sport.mdb");
    EXPECT_EQ(pflege::Inhalt(f.ordner + "/zurueck/sport.mdb"), vorher);
    // Closing asks to keep the changed path.
    f.meldungen.Reset();
    f.meldungen.Answer(MsgResult::Yes);
    // Closing with a changed path asks once, and Yes writes DATENPFAD.
    f.form.close();
    EXPECT_EQ(f.meldungen.texts.front(), "Sie haben die Datenpfade geändert! Wollen Sie diese übernehmen?");
    EXPECT_EQ(QDir::fromNativeSeparators(TIniFile(f.ordner + "/setup.ini").ReadString("FILENAMES", "DATENPFAD", "")),
              f.ordner + "/zurueck/sport.mdb");
}

TEST(Form1, TheBackupLabelSaysHowTheRunEndedAndANewRunClearsTheLast)
{
    Fenster f(TToolArt::Sorvik, "form_sicherung_ende");
    const QString pfad = pflege::Datenbank(f.ordner, "sport.mdb", 200, 50);
    f.form.show();
    f.form.FilenameEdit1->setText(pfad);
    // Compaction is off, so each click runs only the backup.
    f.form.VorherKomprimieren->setChecked(false);
    struct Fall {
        const char *was;
        QString archiv;
        bool disketten;
        std::optional<MsgResult> antwort;  // to the question for disks
        QString ergebnis;
        QString meldungAnfang;             // of the message after the question
        QString meldungDetail;             // the archive component's text below it
    };
    // Four runs on one window: complete, cancelled, failed, then complete again. Each run must
    // show its own end state, whatever the run before it showed.
    const std::vector<Fall> faelle = {
        {"complete", f.ordner + "/gut.bak", false, std::nullopt, "Datensicherung ist komplett", {}, {}},
        {"cancelled at the question for disks", f.ordner + "/abbruch.bak", true, MsgResult::Cancel,
         "Datensicherung wurde abgebrochen", {}, {}},
        {"archive folder missing", f.ordner + "/fehlt/sicher.bak", false, std::nullopt,
         "Datensicherung ist fehlgeschlagen",
         "Die Datensicherungsdatei \"" + QDir::toNativeSeparators(f.ordner + "/fehlt/sicher.bak") +
             "\" kann nicht geschrieben werden. Bitte prüfen Sie, ob der Ordner vorhanden und beschreibbar ist",
         "\n\nCannot write to archive\nDie Datei \"" + QDir::toNativeSeparators(f.ordner + "/fehlt/sicher.bak") +
             "\" konnte nicht gespeichert werden. Der Ordner \"" + QDir::toNativeSeparators(f.ordner + "/fehlt") +
             "\" existiert nicht."},
        {"complete again", f.ordner + "/gut.bak", false, std::nullopt, "Datensicherung ist komplett", {}, {}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.was);
        f.meldungen.Reset();
        f.form.EditSicherung->setText(fall.archiv);
        f.form.DiskettenSicherung->setChecked(fall.disketten);
        if (fall.antwort)
            f.meldungen.Answer(*fall.antwort);
        // What the window shows while the run has begun: nothing of the last.
        QStringList waehrend;
        // Records the label, the percentage and the bar value at the moment a question appears;
        // only volume-mode runs ask, so only those cases are checked.
        f.meldungen.beiMeldung = [&](const MessageRequest &) {
            waehrend << f.form.DateiSicherung->text() << f.form.ProzentSicherung->text()
                     << QString::number(f.form.FortschrittSicherung->value());
        };
        QTest::mouseClick(f.form.StartSicherung, Qt::LeftButton);
        f.meldungen.beiMeldung = nullptr;
        EXPECT_EQ(f.form.DateiSicherung->text(), fall.ergebnis);
        // Only a complete backup fills the bar.
        const bool komplett = fall.ergebnis == "Datensicherung ist komplett";
        EXPECT_EQ(f.form.FortschrittSicherung->value() == 100, komplett) << f.form.FortschrittSicherung->value();
        EXPECT_EQ(f.form.ProzentSicherung->text() == "100%", komplett) << f.form.ProzentSicherung->text().toStdString();
        if (fall.disketten) {
            ASSERT_FALSE(f.meldungen.texts.isEmpty());
            EXPECT_EQ(f.meldungen.texts.front(), "Bitte halten Sie mehrere formatierte 1.44MB-Disketten bereit");
            // At the disk question the last run's text, its 100% and its bar must already be
            // cleared.
            EXPECT_EQ(waehrend.mid(0, 3), (QStringList{"", "", "0"}));
        }
        // Without an expected failure message, only the disk question may appear.
        if (fall.meldungAnfang.isEmpty()) {
            EXPECT_EQ(f.meldungen.texts.size(), fall.disketten ? 1 : 0) << f.meldungen.texts.join('|').toStdString();
        } else {
            ASSERT_EQ(f.meldungen.texts.size(), 1);
            EXPECT_TRUE(f.meldungen.texts.front().startsWith(fall.meldungAnfang))
                << f.meldungen.texts.front().toStdString();
            EXPECT_TRUE(f.meldungen.texts.front().contains(fall.meldungDetail)) << f.meldungen.texts.front().toStdString();
        }
        EXPECT_TRUE(f.form.StartSicherung->isEnabled());
        EXPECT_FALSE(f.form.Abbruch->isEnabled());
    }
    // The cancelled run leaves no archive, and the last good archive restores to the same rows as
    // the database.
    EXPECT_FALSE(QFileInfo::exists(f.ordner + "/abbruch.bak"));
    TBackupFile lesen(f.meldungen);
    EXPECT_TRUE(lesen.Restore(f.ordner + "/gut.bak", f.ordner + "/zurueck"));
    EXPECT_EQ(pflege::Inhalt(f.ordner + "/zurueck/sport.mdb"), pflege::Inhalt(pfad));
}

// Sorvik's backup with setup.ini (and the archive) on a disk that refuses
// them: setup.ini keeps every byte (the database path, the bank account,
// the devices), the former archive stays, and each failure is told with
// its cause.
TEST(Form1, ABackupOntoADiskThatRefusesKeepsSetupIniAndTheFormerArchive)
{
    // One database serves both cases; only the folder of setup.ini and of the archive changes.
    const QString daten = testing_support::FreshFolder("form_voll");
    const QString pfad = pflege::Datenbank(daten, "sport.mdb", 200, 50);
    // CRLF lines padded to at least 5400 bytes with device sections, so the file is larger than
    // the 2048-byte limit used in the size-limit case.
    QByteArray setup = "[FILENAMES]\r\nDATENPFAD=" + pfad.toUtf8() +
                       "\r\nBACKUPFILE=/media/stick/alt.bak\r\n[BANKVERBINDUNG]\r\nIBAN=DE02120300000000202051\r\n";
    for (int i = 0; setup.size() < 5400; ++i)
        setup += "[Geraet" + QByteArray::number(i) + "]\r\nComport=/dev/ttyUSB0\r\n";
    const QByteArray altesArchiv = "alte Sicherung";
    // A missing file reads as "<fehlt>", so a deleted file never equals the expected content.
    auto lesen = [](const QString &datei) {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    };
    // Two ways a disk refuses: a real full volume, and a limit on file size.
    for (const bool vollerDatentraeger : {false, true}) {
        SCOPED_TRACE(vollerDatentraeger ? "full disk" : "file-size limit");
        std::optional<testing_support::TVollerOrdner> voll;
        QString ordner = testing_support::FreshFolder("form_voll_suite");
        if (vollerDatentraeger) {
            voll.emplace(std::vector<std::pair<QString, QByteArray>>{{"setup.ini", setup}, {"backup.bak", altesArchiv}});
            // Where no full volume can be made here, the test is skipped with the reason given.
            if (!voll->Bereit())
                GTEST_SKIP() << voll->Grund().toStdString();
            ordner = voll->Pfad();
        } else {
            QFile f(ordner + "/setup.ini");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(setup);
            f.close();
            QFile a(ordner + "/backup.bak");
            ASSERT_TRUE(a.open(QIODevice::WriteOnly));
            a.write(altesArchiv);
        }
        Meldungen meldungen;
        TRegistryStore registry(daten + "/registry.ini");
        TDatenbankTool tool(TToolArt::Sorvik, registry, ordner + "/setup.ini", meldungen);
        TForm1 form(tool, meldungen);
        form.show();
        form.FilenameEdit1->setText(pfad);
        form.VorherKomprimieren->setChecked(false);
        form.EditSicherung->setText(ordner + "/backup.bak");
        meldungen.Reset();
        {
            // The size limit holds only inside this scope, which covers just the click.
            std::optional<testing_support::TDateiGrenze> grenze;
            if (!vollerDatentraeger)
                grenze.emplace(2048);
            QTest::mouseClick(form.StartSicherung, Qt::LeftButton);
        }
        EXPECT_EQ(form.DateiSicherung->text(), "Datensicherung ist fehlgeschlagen");
        EXPECT_EQ(lesen(ordner + "/setup.ini"), setup);
        EXPECT_EQ(lesen(ordner + "/backup.bak"), altesArchiv);
        // Two messages are expected: first that setup.ini could not take the archive name, and
        // then one about the archive.
        ASSERT_EQ(meldungen.texts.size(), 2) << meldungen.texts.join(" | ").toStdString();
        EXPECT_TRUE(meldungen.texts[0].startsWith("Der Name der Datensicherung \"" +
                                                  QDir::toNativeSeparators(ordner + "/backup.bak") +
                                                  "\" konnte nicht in den Einstellungen vermerkt werden.\nDie Datei \"" +
                                                  QDir::toNativeSeparators(ordner + "/setup.ini") + "\""))
            << meldungen.texts[0].toStdString();
        // The cause named differs by case: a full volume, or a file larger than the place allows.
        EXPECT_TRUE(meldungen.texts[0].contains(vollerDatentraeger ? "Der Datenträger ist voll"
                                                                   : "größer, als an diesem Speicherort erlaubt"));
        if (vollerDatentraeger) {
            EXPECT_TRUE(meldungen.texts[1].startsWith("Die Datensicherungsdatei \"" +
                                                      QDir::toNativeSeparators(ordner + "/backup.bak") + "\""));
            EXPECT_TRUE(meldungen.texts[1].contains("Der Datenträger ist voll")) << meldungen.texts[1].toStdString();
        }
    }
}

// A competition database that a program killed in the middle of a write
// left with an unfinished change is found by Sorvik's start and backed up
// with its rows as before the change. Where the file cannot be written, the
// start and the backup say that the change must be taken back by opening
// the file once with write access: not that the database was not found or
// is damaged.
TEST(Form1, ADatabaseLeftWithAnUnfinishedChangeIsFoundAndBackedUp)
{
    // The change replaces Verein with 5000 rows of 200 hex characters, enough written data that
    // the interruption leaves a real half-done change.
    const QString aenderung = "DELETE FROM Verein; INSERT INTO Verein (Vereinsnr, Name) SELECT printf('%06d', i), "
                              "hex(randomblob(100)) FROM (WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                              "FROM r WHERE i < 5000) SELECT i FROM r)";
    for (const bool schreibbar : {true, false}) {
        SCOPED_TRACE(schreibbar ? "the file may be written" : "the file cannot be written");
        Fenster f(TToolArt::Sorvik, schreibbar ? "form_unterbrochen" : "form_unterbrochen_fest");
        const QString pfad = f.ordner + "/daten/sport.mdb";
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
        {
            testing_support::TDirekt d(pfad);
            // A row added before Inhalt is taken, so the check after the backup sees this row and
            // none of the interrupted change.
            db::Ausfuehren(d.db(), "INSERT INTO Verein (Vereinsnr, Name) VALUES ('999001', 'SV Weg')");
        }
        const QStringList vorher = pflege::Inhalt(pfad);
        ASSERT_TRUE(TIniFile(f.ordner + "/setup.ini").WriteString("FILENAMES", "DATENPFAD", pfad));
        // Must succeed before the file is made unwritable in the second case.
        ASSERT_TRUE(testing_support::UnterbrocheneAenderung(pfad, aenderung));
        std::optional<testing_support::TUnveraenderlich> schutz;
        if (!schreibbar) {
            // TUnveraenderlich makes the file unwritable; where that cannot be set, the case is
            // skipped.
            schutz.emplace(pfad);
            if (!schutz->Gesetzt()) {
                GTEST_SKIP() << "chattr +i is not allowed here";
            }
        }
        // The expected hint comes from the same function the tool uses, so only its presence and
        // place are tested, not its wording.
        const QString hinweis = db::UnterbrocheneAenderungHinweis(pfad);

        f.form.show();
        // When the file may be written the start stays silent; when it cannot, the start shows the
        // hint.
        EXPECT_EQ(f.meldungen.texts, schreibbar ? QStringList() : QStringList{hinweis});
        EXPECT_EQ(QDir::fromNativeSeparators(f.form.FilenameEdit1->text()), pfad);

        // Left unfinished again while the window is open: the backup alone
        // (without the compaction before it) meets it.
        if (schreibbar) {
            // A second interrupted change made after the start means the backup itself, not the
            // start, has to deal with it.
            ASSERT_TRUE(testing_support::UnterbrocheneAenderung(pfad, aenderung));
        }
        f.form.VorherKomprimieren->setChecked(false);
        f.form.EditSicherung->setText(f.ordner + "/sicher.bak");
        f.meldungen.Reset();
        QTest::mouseClick(f.form.StartSicherung, Qt::LeftButton);
        if (!schreibbar) {
            EXPECT_EQ(f.meldungen.texts, QStringList{hinweis});
            // When the file cannot be written, no archive is produced.
            EXPECT_FALSE(QFile::exists(f.ordner + "/sicher.bak"));
            continue;
        }
        EXPECT_EQ(f.form.DateiSicherung->text(), "Datensicherung ist komplett");
        EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
        // After the backup the journal is gone and the rows are the ones from before the change.
        EXPECT_FALSE(QFile::exists(pfad + "-journal"));
        EXPECT_EQ(pflege::Inhalt(pfad), vorher);
        QString zurueck;
        ASSERT_EQ(f.tool.Wiederherstellen(f.ordner + "/sicher.bak", f.ordner + "/zurueck", {}, &zurueck),
                  TLaufErgebnis::Komplett);
        EXPECT_EQ(pflege::Inhalt(zurueck), vorher);
    }
}

TEST(Form1, ABackupStoppedByItsCompactionDoesNotShowTheLastRunsSuccess)
{
    Fenster f(TToolArt::Sorvik, "form_sicherung_verdichtung");
    const QString pfad = pflege::Datenbank(f.ordner + "/daten", "sport.mdb", 300, 50);
    f.form.show();
    f.form.FilenameEdit1->setText(pfad);
    f.form.EditSicherung->setText(f.ordner + "/sicher.bak");
    ASSERT_TRUE(f.form.VorherKomprimieren->isChecked());
    // The first run succeeds, so its archive and its success texts are on the form before the
    // refused run.
    QTest::mouseClick(f.form.StartSicherung, Qt::LeftButton);
    ASSERT_EQ(f.form.DateiSicherung->text(), "Datensicherung ist komplett");
    const QByteArray archiv = pflege::Lesen(f.ordner + "/sicher.bak");

    // Another program works in the database: the compaction before the
    // backup is refused, and with it the backup.
    QString fehler;
    // A second connection on the file makes the compaction before the backup refuse.
    QSqlDatabase anderes = VerbindungOeffnen(pfad, "sorvik_anderes_programm", &fehler);
    ASSERT_TRUE(anderes.isOpen()) << fehler.toStdString();
    f.meldungen.Reset();
    QTest::mouseClick(f.form.StartSicherung, Qt::LeftButton);
    ASSERT_EQ(f.meldungen.texts.size(), 1);
    EXPECT_TRUE(f.meldungen.texts.front().contains("in einem anderen Programm geöffnet"))
        << f.meldungen.texts.front().toStdString();
    // The form must clear the earlier success: compaction "Nicht durchgeführt", an empty
    // percentage and the bar at 0.
    EXPECT_EQ(f.form.StatusKomprimieren->text(), "Nicht durchgeführt");
    EXPECT_EQ(f.form.DateiSicherung->text(), "Datensicherung ist fehlgeschlagen");
    EXPECT_EQ(f.form.ProzentSicherung->text(), "");
    EXPECT_EQ(f.form.FortschrittSicherung->value(), 0);
    EXPECT_TRUE(f.form.StartSicherung->isEnabled());
    EXPECT_EQ(pflege::Lesen(f.ordner + "/sicher.bak"), archiv) << "the last archive stays";
    anderes = QSqlDatabase();
    VerbindungEntfernen("sorvik_anderes_programm");
}

TEST(Form1, ARestoreFromADamagedArchiveIsToldInGermanAndLeavesTheDatabase)
{
    Fenster f(TToolArt::Sorvik, "form_archiv_kaputt");
    const QString pfad = pflege::Datenbank(f.ordner + "/daten", "sport.mdb", 400, 100);
    const QStringList vorher = pflege::Inhalt(pfad);
    f.form.show();
    f.form.FilenameEdit1->setText(pfad);
    f.form.VorherKomprimieren->setChecked(false);
    f.form.EditSicherung->setText(f.ordner + "/sicher.bak");
    QTest::mouseClick(f.form.StartSicherung, Qt::LeftButton);
    ASSERT_EQ(f.form.DateiSicherung->text(), "Datensicherung ist komplett");
    const QByteArray gut = pflege::Lesen(f.ordner + "/sicher.bak");
    // The first occurrence of this four-byte marker is taken as the start of the first deflated
    // block; it must not sit at offset 0.
    const qsizetype block = gut.indexOf(QByteArray("EC2\0", 4));
    ASSERT_GT(block, 0);

    struct Fall {
        const char *was;
        std::function<QByteArray()> archiv;
        bool frageUeberschreiben;   // the entry was read before the damage
        QString detail;             // the archive component's text
    };
    // Three damaged inputs: flipped bytes inside the block, the archive cut in half, and a plain
    // text file. The first two still let the entry header be read, so the overwrite question comes
    // before the failure.
    const std::vector<Fall> faelle = {
        {"bytes in the middle of the first deflated block turned",
         [&] {
             QByteArray a = gut;
             // XOR with one fixed non-zero byte changes each of the 40 bytes.
             for (qsizetype i = block + 40; i < block + 80; ++i)
                 a[i] = char(a[i] ^ 0x5a);
             return a;
         },
         true, "Compression error\n"},
        {"cut off in the middle", [&] { return gut.left(gut.size() / 2); }, true,
         "Das Archiv ist beschädigt oder unvollständig\n"},
        {"no archive at all", [] { return QByteArray("Dies ist eine Notiz und keine Datensicherung.\n"); }, false,
         "Cannot read archive\n"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.was);
        const QString archiv = f.ordner + "/kaputt.bak";
        QFile datei(archiv);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        datei.write(fall.archiv());
        datei.close();

        // The folder chooser returns the database's own folder, so the restore aims at the live
        // file.
        f.form.OrdnerWaehlen = [&](const QString &) -> std::optional<QString> { return f.ordner + "/daten"; };
        f.form.EditWiederherstellung->setText(archiv);
        f.meldungen.Reset();
        // Only archives whose entry could be read reach the overwrite question.
        if (fall.frageUeberschreiben)
            f.meldungen.Answer(MsgResult::Yes);  // overwrite the database
        QTest::mouseClick(f.form.StartWiederherstellung, Qt::LeftButton);
        ASSERT_EQ(f.meldungen.texts.size(), fall.frageUeberschreiben ? 2 : 1) << f.meldungen.texts.join('|').toStdString();
        const QString meldung = f.meldungen.texts.back();
        EXPECT_TRUE(meldung.startsWith("Die Datei \"" + QDir::toNativeSeparators(archiv) +
                                       "\" kann nicht als Datensicherung gelesen werden"))
            << meldung.toStdString();
        // The component's detail follows a blank line after the German lead text.
        EXPECT_TRUE(meldung.contains("\n\n" + fall.detail)) << meldung.toStdString();
        EXPECT_EQ(f.form.DateiWiederherstellung->text(), "Wiederherstellung ist nicht komplett");
        // Every failure leaves the live database's rows unchanged.
        EXPECT_EQ(pflege::Inhalt(pfad), vorher);
    }
}

TEST(Form1, ABackupNeverTakesThePlaceOfADatabase)
{
    struct Fall {
        const char *was;
        TToolArt art;
        QString archiv;       // below the test's folder
        QString meldung;      // %1: the archive's full name
    };
    // %1 is filled with the cleaned full path of the archive.
    const QString selbst = "Die Datensicherung kann nicht in die Datenbank \"%1\" selbst geschrieben werden. "
                           "Bitte wählen Sie eine andere Datensicherungsdatei.";
    const QString andere = "Die Datei \"%1\" ist eine Datenbank und wird nicht durch eine Datensicherung ersetzt. "
                           "Bitte wählen Sie eine andere Datensicherungsdatei.";
    // A path through ".." must still be recognized as the same file, hence cleanPath in the
    // expected text.
    const std::vector<Fall> faelle = {
        {"Sorvik: the competition database itself", TToolArt::Sorvik, "/daten/sport.mdb", selbst},
        {"Sorvik: the same file, written another way", TToolArt::Sorvik, "/daten/../daten/sport.mdb", selbst},
        {"Sorvik: the member database beside it", TToolArt::Sorvik, "/daten/Mitgliederverwaltung.mdb", andere},
        {"Lundrik: the member database itself", TToolArt::Lundrik, "/daten/Mitgliederverwaltung.mdb", selbst},
        {"Lundrik: the competition database beside it", TToolArt::Lundrik, "/daten/sport.mdb", andere},
    };
    int nr = 0;
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.was);
        Fenster f(fall.art, QStringLiteral("form_sicherung_ziel_%1").arg(++nr));
        const QString sport = pflege::Datenbank(f.ordner + "/daten", "sport.mdb", 300, 50);
        const QString mitglieder = f.ordner + "/daten/Mitgliederverwaltung.mdb";
        QString fehler;
        ASSERT_TRUE(CreateMemberDatabase(mitglieder, &fehler)) << fehler.toStdString();
        // Both tool kinds know both databases: the member path is stored for either kind.
        ASSERT_TRUE(f.tool.MitgliederpfadUebernehmen(mitglieder));
        const QByteArray sportVorher = pflege::Lesen(sport);
        const QByteArray mitgliederVorher = pflege::Lesen(mitglieder);
        f.form.show();
        // Only Sorvik gets the competition path typed in; Lundrik's edit already holds the stored
        // member path.
        if (fall.art == TToolArt::Sorvik)
            f.form.FilenameEdit1->setText(sport);
        f.form.VorherKomprimieren->setChecked(false);
        // Native separators, as a user would type them.
        f.form.EditSicherung->setText(QDir::toNativeSeparators(f.ordner + fall.archiv));
        f.meldungen.Reset();
        QTest::mouseClick(f.form.StartSicherung, Qt::LeftButton);
        EXPECT_EQ(f.meldungen.texts,
                  QStringList{fall.meldung.arg(QDir::toNativeSeparators(QDir::cleanPath(f.ordner + fall.archiv)))});
        EXPECT_EQ(f.form.DateiSicherung->text(), "Datensicherung ist fehlgeschlagen");
        EXPECT_TRUE(f.form.StartSicherung->isEnabled());
        // Neither database changes by a single byte.
        EXPECT_EQ(pflege::Lesen(sport), sportVorher);
        EXPECT_EQ(pflege::Lesen(mitglieder), mitgliederVorher);
    }
}

TEST(Form1, SwitchBClosesTheWindowAfterTheBackup)
{
    // With the backup switch, the window closes once the backup has finished.
    Fenster f(TToolArt::Sorvik, "form_b", TToolSeite::Datensicherung);
    const QString pfad = pflege::Datenbank(f.ordner, "sport.mdb", 50, 10);
    f.form.show();
    f.form.FilenameEdit1->setText(pfad);
    f.form.EditSicherung->setText(f.ordner + "/b.bak");
    f.form.VorherKomprimieren->setChecked(false);
    QTest::mouseClick(f.form.StartSicherung, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(f.ordner + "/b.bak"));
    EXPECT_FALSE(f.form.isVisible());
}

TEST(Form1, LundrikWindowRestoresBesideItsDatabaseAndStoresItsPath)
{
    Fenster f(TToolArt::Lundrik, "form_lundrik");
    QString fehler;
    const QString pfad = f.Mitgliederdatenbank();
    ASSERT_FALSE(pfad.isEmpty());
    f.form.show();
    EXPECT_EQ(f.form.windowTitle(), "Mitgliederverwaltung Datenbanktool");
    EXPECT_EQ(Reiter(f.form.PageControl1),
              (QStringList{"DB-Rekonstruktion", "Datensicherung", "Daten wiederherstellen", "Datenbank"}));
    EXPECT_FALSE(f.form.menuBar()->findChild<QMenu *>("MenueInfo")) << "Lundrik's info menu has no entries";
    EXPECT_EQ(QDir::fromNativeSeparators(f.form.FilenameEdit1->text()), pfad);
    // Übernehmen stays disabled until the path is edited.
    EXPECT_FALSE(f.form.PfadKnopf->isEnabled());
    EXPECT_TRUE(f.meldungen.texts.isEmpty());

    // An archive holding a competition database: restored beside the member
    // database, a sport.mdb there is replaced only when the user agrees.
    const QString sport = pflege::Datenbank(f.ordner + "/fremd", "sport.mdb", 20, 10);
    TBackupFile sicherung(f.meldungen);
    ASSERT_TRUE(sicherung.Backup({sport}, f.ordner + "/fremd.bak"));
    // A small sport.mdb beside the member database; the No answer must leave its bytes as they
    // are.
    pflege::Datenbank(f.ordner + "/daten", "sport.mdb", 3, 3);
    const QByteArray daneben = pflege::Lesen(f.ordner + "/daten/sport.mdb");
    f.form.EditWiederherstellung->setText(f.ordner + "/fremd.bak");
    f.meldungen.Answer(MsgResult::No);
    QTest::mouseClick(f.form.StartWiederherstellung, Qt::LeftButton);
    // The hint to check the database name follows the overwrite question.
    EXPECT_EQ(f.meldungen.texts,
              (QStringList{"File " + QDir::toNativeSeparators(f.ordner + "/daten/sport.mdb") + " überschreiben ?",
                           "Kontrollieren Sie bitte den Datenbank-Namen und ändern diesen bei Bedarf ab"}));
    EXPECT_EQ(pflege::Lesen(f.ordner + "/daten/sport.mdb"), daneben);

    // "Übernehmen" waits for a change of the path.
    const QString anderer = f.ordner + "/neu/Mitgliederverwaltung.mdb";
    ASSERT_TRUE(CreateMemberDatabase(anderer, &fehler));
    // Typing enables the button; the click takes the path and disables the button again.
    f.PfadTippen(anderer);
    EXPECT_TRUE(f.form.PfadKnopf->isEnabled());
    QTest::mouseClick(f.form.PfadKnopf, Qt::LeftButton);
    EXPECT_FALSE(f.form.PfadKnopf->isEnabled());
    EXPECT_EQ(f.tool.Datenbankpfad(), anderer);
}

TEST(Form1, LundrikRestoresALowerCaseNameOfAWindowsArchiveIntoItsDatabase)
{
    Fenster f(TToolArt::Lundrik, "form_lundrik_klein");
    QString fehler;
    const QString pfad = f.Mitgliederdatenbank();
    ASSERT_FALSE(pfad.isEmpty());
    // The archive of the old program names the database in lower case.
    const QString alt = f.ordner + "/windows/mitgliederverwaltung.mdb";
    ASSERT_TRUE(CreateMemberDatabase(alt, &fehler)) << fehler.toStdString();
    {
        testing_support::TDirekt d(alt);
        // One member row makes the archived file differ from the empty target.
        db::Ausfuehren(d.db(), "INSERT INTO Mitglieder (MG_Nr, MName, Vorname) VALUES (7, 'Berger', 'Anna')");
    }
    const QByteArray gesichert = pflege::Lesen(alt);
    TBackupFile sicherung(f.meldungen);
    ASSERT_TRUE(sicherung.Backup({alt}, f.ordner + "/alt.bak"));

    f.form.show();
    // Compaction after the restore is off, so the target's bytes can be compared with the archived
    // file.
    f.form.NachherKomprimieren->setChecked(false);
    f.form.EditWiederherstellung->setText(f.ordner + "/alt.bak");
    f.meldungen.Reset();
    f.meldungen.Answer(MsgResult::Yes);
    QTest::mouseClick(f.form.StartWiederherstellung, Qt::LeftButton);
    // The lower-case name resolves to the existing database, so the question names the stored
    // path.
    EXPECT_EQ(f.meldungen.texts,
              (QStringList{"File " + QDir::toNativeSeparators(pfad) + " überschreiben ?",
                           "Kontrollieren Sie bitte den Datenbank-Namen und ändern diesen bei Bedarf ab"}));
    EXPECT_EQ(f.form.DateiWiederherstellung->text(), "Wiederherstellung ist komplett");
    EXPECT_EQ(pflege::Lesen(pfad), gesichert);
    EXPECT_FALSE(QFileInfo::exists(f.ordner + "/daten/mitgliederverwaltung.mdb")) << "no second file beside it";
}

// Lundrik's "DB-Rekonstruktion" names the database its "Start" works on:
// the stored path, also after a new one was taken on the "Datenbank" tab; a
// path that was refused leaves both as they were.
TEST(Form1, LundriksRebuildTabNamesTheDatabaseItsStartWorksOn)
{
    Fenster f(TToolArt::Lundrik, "form_lundrik_anzeige");
    QString fehler;
    const QString pfad = f.Mitgliederdatenbank();
    ASSERT_FALSE(pfad.isEmpty());
    const QString neu = f.ordner + "/neu/Mitglieder 2.mdb";
    ASSERT_TRUE(CreateMemberDatabase(neu, &fehler)) << fehler.toStdString();
    // A competition database, which the member path refuses.
    const QString keine = pflege::Datenbank(f.ordner + "/sport", "sport.mdb", 20, 10);
    f.form.show();
    auto genannt = [&] { return f.form.DatenbankKomprimieren->text(); };
    EXPECT_EQ(genannt(), "Datenbank: " + QDir::toNativeSeparators(pfad));

    struct Fall {
        const char *was;
        QString getippt;
        bool uebernommen;
        QString danach;   // the database the tab names and works on
    };
    // First refused, then taken; both the stored path and the tab label follow only the path that
    // was taken.
    const std::vector<Fall> faelle = {
        {"no member database: refused", keine, false, pfad},
        {"another member database: taken", neu, true, neu},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.was);
        // Each case types on the paths tab.
        f.form.ZeigeSeite(TToolSeite::Datenpfade);
        f.PfadTippen(QDir::toNativeSeparators(fall.getippt));
        f.meldungen.Reset();
        QTest::mouseClick(f.form.PfadKnopf, Qt::LeftButton);
        EXPECT_EQ(f.meldungen.texts.isEmpty(), fall.uebernommen) << f.meldungen.texts.join('|').toStdString();
        EXPECT_EQ(f.tool.Datenbankpfad(), fall.danach);
        EXPECT_EQ(genannt(), "Datenbank: " + QDir::toNativeSeparators(fall.danach));
    }
    // "Start" compacts the file the tab names, not the former one (gone now).
    ASSERT_TRUE(QFile::remove(pfad));
    // The former file is gone, so a plain "Fertig !" with no message shows that Start worked on
    // the new path.
    f.form.ZeigeSeite(TToolSeite::Komprimieren);
    f.meldungen.Reset();
    QTest::mouseClick(f.form.StartKomprimieren, Qt::LeftButton);
    EXPECT_EQ(f.form.StatusKomprimieren->text(), "Fertig !");
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('|').toStdString();
    EXPECT_TRUE(TestConnection(neu, TDatenbankArt::Mitglieder));
}

// The restore's bar and percentage reach 100 % only for a restore that
// completed: one refused because a program works in the database, one from
// a damaged or missing archive shows how far it got, in both tools.
TEST(Form1, ARestoreThatDidNotCompleteDoesNotShowAFullBar)
{
    for (const TToolArt art : {TToolArt::Lundrik, TToolArt::Sorvik}) {
        const bool lundrik = art == TToolArt::Lundrik;
        SCOPED_TRACE(lundrik ? "Lundrik" : "Sorvik");
        Fenster f(art, lundrik ? "form_balken_lundrik" : "form_balken_sorvik");
        // Lundrik uses a real member database, Sorvik the fixture's competition database.
        const QString pfad =
            lundrik ? f.Mitgliederdatenbank() : pflege::Datenbank(f.ordner + "/daten", "sport.mdb", 400, 100);
        ASSERT_FALSE(pfad.isEmpty());
        {
            TBackupFile sicherung(f.meldungen);
            ASSERT_TRUE(sicherung.Backup({pfad}, f.ordner + "/sicher.bak"));
        }
        QFile kaputt(f.ordner + "/kaputt.bak");
        ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
        const QByteArray gut = pflege::Lesen(f.ordner + "/sicher.bak");
        // Three quarters of a good archive stand for a damaged one.
        kaputt.write(gut.left(gut.size() * 3 / 4));
        kaputt.close();
        f.form.show();
        if (!lundrik)
            f.form.FilenameEdit1->setText(pfad);
        f.form.NachherKomprimieren->setChecked(false);
        // The restore always targets the database's own folder.
        f.form.OrdnerWaehlen = [&](const QString &) -> std::optional<QString> { return f.ordner + "/daten"; };

        struct Fall {
            const char *was;
            QString archiv;
            bool belegt;   // a program works in the database
            bool komplett;
        };
        // Failures alternate with complete runs, so each failure starts from a form that shows
        // 100%.
        const std::vector<Fall> faelle = {
            {"complete", f.ordner + "/sicher.bak", false, true},
            {"the database is in use", f.ordner + "/sicher.bak", true, false},
            {"complete again", f.ordner + "/sicher.bak", false, true},
            {"damaged archive", f.ordner + "/kaputt.bak", false, false},
            {"complete once more", f.ordner + "/sicher.bak", false, true},
            {"no archive", f.ordner + "/fehlt.bak", false, false},
        };
        for (const Fall &fall : faelle) {
            SCOPED_TRACE(fall.was);
            std::unique_ptr<TDatenbankSperre> programm;
            if (fall.belegt) {
                QString fehler;
                // A shared lock stands for another program working in the file; it is released
                // when programm goes out of scope at the end of the iteration.
                programm = TDatenbankSperre::Nehmen(pfad, TDatenbankSperre::Art::Gemeinsam, &fehler);
                ASSERT_TRUE(programm) << fehler.toStdString();
            }
            f.form.EditWiederherstellung->setText(fall.archiv);
            f.meldungen.Reset();
            f.meldungen.Answer(MsgResult::Yes);   // overwrite the database
            QTest::mouseClick(f.form.StartWiederherstellung, Qt::LeftButton);
            EXPECT_EQ(f.form.DateiWiederherstellung->text(),
                      fall.komplett ? "Wiederherstellung ist komplett" : "Wiederherstellung ist nicht komplett");
            if (fall.komplett) {
                EXPECT_EQ(f.form.FortschrittWiederherstellung->value(), 100);
                EXPECT_EQ(f.form.ProzentWiederherstellung->text(), "100%");
            } else {
                EXPECT_LT(f.form.FortschrittWiederherstellung->value(), 100);
                EXPECT_NE(f.form.ProzentWiederherstellung->text(), "100%");
            }
            EXPECT_TRUE(f.form.StartWiederherstellung->isEnabled());
        }
    }
}

TEST(Form1, CompactionThroughTheWindowReportsARepair)
{
    Fenster f(TToolArt::Sorvik, "form_reparatur");
    // Enough rows that page 60 lies inside the file.
    const QString pfad = pflege::Datenbank(f.ordner, "sport.mdb", 2000, 200);
    pflege::SeiteZerstoeren(pfad, 60);
    f.form.show();
    f.form.FilenameEdit1->setText(pfad);
    f.meldungen.Reset();
    QTest::mouseClick(f.form.StartKomprimieren, Qt::LeftButton);
    EXPECT_EQ(f.form.StatusKomprimieren->text(), "Fertig !");
    ASSERT_EQ(f.meldungen.texts.size(), 1);
    EXPECT_TRUE(f.meldungen.texts.front().contains("beschädigt")) << f.meldungen.texts.front().toStdString();
    // The damaged original is kept beside the repaired file under the .beschaedigt suffix.
    EXPECT_TRUE(QFileInfo::exists(pfad + ".beschaedigt"));
}

// A repaired file goes on numbering where the damaged one stopped, also in a
// table whose rows were all deleted before: a number given twice would name
// the deleted row's references anew.
TEST(Form1, ARepairKeepsTheCounterOfATableWithoutRows)
{
    Fenster f(TToolArt::Sorvik, "form_reparatur_zaehler");
    const QString pfad = pflege::Datenbank(f.ordner, "sport.mdb", 2000, 200);
    {
        testing_support::TDirekt d(pfad);
        // Verein is emptied, but its AUTOINCREMENT counter stays at 10 from the fixture's ten
        // clubs.
        db::Ausfuehren(d.db(), "DELETE FROM Verein");
    }
    pflege::SeiteZerstoeren(pfad, 60);
    f.form.show();
    f.form.FilenameEdit1->setText(pfad);
    f.meldungen.Reset();
    QTest::mouseClick(f.form.StartKomprimieren, Qt::LeftButton);
    ASSERT_EQ(f.form.StatusKomprimieren->text(), "Fertig !");
    ASSERT_TRUE(QFileInfo::exists(pfad + ".beschaedigt"));
    testing_support::TDirekt d(pfad);
    db::Ausfuehren(d.db(), "INSERT INTO Verein (Name) VALUES ('Neu')");
    // After the ten fixture clubs the next number must be 11, not 1.
    EXPECT_EQ(db::Wert(d.db(), "SELECT Vereinsnr FROM Verein WHERE Name = 'Neu'")->toInt(), 11);
}

// A program that ended in the middle of a write leaves its journal beside
// the database. Restored over that database, the archive's file must not be
// "rolled back" with the pages of the file it replaced; a restore the user
// refuses leaves file and journal as they were.
TEST(Form1, ARestoredDatabaseIsNotRolledBackWithTheJournalOfTheFileItReplaced)
{
    Fenster f(TToolArt::Sorvik, "form_restore_journal");
    const QString pfad = pflege::Datenbank(f.ordner + "/daten", "sport.mdb", 2000, 200);
    const QStringList gesichert = pflege::Inhalt(pfad);
    {
        TBackupFile sicherung(f.meldungen);
        ASSERT_TRUE(sicherung.Backup({pfad}, f.ordner + "/sicher.bak"));
    }
    {
        testing_support::TDirekt d(pfad);
        // Deleting and then updating with a one-page cache makes SQLite spill changed pages into
        // the file mid-transaction, so the file and journal copied next form a half-finished
        // write.
        db::Ausfuehren(d.db(), "DELETE FROM Starter WHERE Startnr > 1500");
        db::Ausfuehren(d.db(), "PRAGMA cache_size = 1");
        db::Ausfuehren(d.db(), "BEGIN");
        db::Ausfuehren(d.db(), "UPDATE Starter SET Notiz = 'spaeter', Name = Name || ' (neu)'");
        // The file and its journal as the end of the program left them.
        ASSERT_TRUE(QFile::copy(pfad + "-journal", f.ordner + "/journal"));
        ASSERT_TRUE(QFile::copy(pfad, f.ordner + "/halb"));
        // The rollback restores the live file, while the copies keep the interrupted state.
        db::Ausfuehren(d.db(), "ROLLBACK");
    }
    // Puts the interrupted file and its journal back in place before each attempt.
    auto abgestuerzt = [&] {
        QFile::remove(pfad);
        QFile::remove(pfad + "-journal");
        ASSERT_TRUE(QFile::copy(f.ordner + "/halb", pfad));
        ASSERT_TRUE(QFile::copy(f.ordner + "/journal", pfad + "-journal"));
    };
    abgestuerzt();
    f.form.show();
    f.form.FilenameEdit1->setText(pfad);
    f.form.OrdnerWaehlen = [&](const QString &) -> std::optional<QString> { return f.ordner + "/daten"; };
    f.form.EditWiederherstellung->setText(f.ordner + "/sicher.bak");

    // "No" to the question: nothing changes.
    f.form.NachherKomprimieren->setChecked(false);
    const QByteArray datei = pflege::Lesen(pfad), journal = pflege::Lesen(pfad + "-journal");
    f.meldungen.Reset();
    f.meldungen.Answer(MsgResult::No);
    QTest::mouseClick(f.form.StartWiederherstellung, Qt::LeftButton);
    EXPECT_EQ(pflege::Lesen(pfad), datei);
    EXPECT_EQ(pflege::Lesen(pfad + "-journal"), journal);

    // With and without compaction after the restore, the journal must be gone and the rows must
    // equal the archived ones.
    for (bool komprimieren : {false, true}) {
        SCOPED_TRACE(komprimieren);
        abgestuerzt();
        f.form.NachherKomprimieren->setChecked(komprimieren);
        f.meldungen.Reset();
        f.meldungen.Answer(MsgResult::Yes);
        QTest::mouseClick(f.form.StartWiederherstellung, Qt::LeftButton);
        EXPECT_EQ(f.form.DateiWiederherstellung->text(), "Wiederherstellung ist komplett");
        EXPECT_FALSE(QFileInfo::exists(pfad + "-journal"));
        EXPECT_EQ(pflege::Inhalt(pfad), gesichert);
    }
}

// The compacted or repaired file keeps the access rights of the database it
// replaces: a file shared by a group stays writable for the group.
TEST(Form1, CompactionKeepsTheRightsOfTheDatabase)
{
    for (bool beschaedigt : {false, true}) {
        SCOPED_TRACE(beschaedigt);
        Fenster f(TToolArt::Sorvik, beschaedigt ? "form_rechte_reparatur" : "form_rechte");
        // 500 rows deleted, so the compaction rewrites the file.
        const QString pfad = pflege::Datenbank(f.ordner, "sport.mdb", 2000, 200, 500);
        if (beschaedigt)
            pflege::SeiteZerstoeren(pfad, 60);
        // Group read and write are added to the owner's rights, and the rewritten file must carry
        // the same set.
        const auto rechte = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                            QFile::ReadGroup | QFile::WriteGroup;
        ASSERT_TRUE(QFile::setPermissions(pfad, rechte));
        f.form.show();
        f.form.FilenameEdit1->setText(pfad);
        QTest::mouseClick(f.form.StartKomprimieren, Qt::LeftButton);
        ASSERT_EQ(f.form.StatusKomprimieren->text(), "Fertig !");
        EXPECT_EQ(QFile::permissions(pfad), rechte);
    }
}

// "Verbindungen testen u. übernehmen" finds a database whatever signs its
// path holds.
TEST(Form1, TheConnectionTestTakesThePathAsItIs)
{
    Fenster f(TToolArt::Sorvik, "form_pfadzeichen");
    // Folder names with #, %, ?, & and umlauts, characters that have a meaning in URIs.
    for (const QString ordner : {"Verein #2", "Kasse 100%41", "Wer?mode=rwc", "a&b", "Schützen Süd"}) {
        SCOPED_TRACE(ordner.toStdString());
        const QString pfad = f.ordner + "/" + ordner + "/sport.mdb";
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
        f.form.show();
        f.form.FilenameEdit1->setText(QDir::toNativeSeparators(pfad));
        // The member path is empty, so only the competition database is taken.
        f.form.FilenameEdit2->clear();
        f.meldungen.Reset();
        QTest::mouseClick(f.form.PfadKnopf, Qt::LeftButton);
        ASSERT_FALSE(f.meldungen.texts.isEmpty());
        EXPECT_EQ(f.meldungen.texts.front(), "Eingestellte Schieß-Datenbank übernommen!");
        EXPECT_EQ(QDir::fromNativeSeparators(TIniFile(f.ordner + "/setup.ini").ReadString("FILENAMES", "DATENPFAD", "")),
                  pfad);
    }
    EXPECT_FALSE(QFileInfo::exists(f.ordner + "/Wer")) << "nothing is made beside";
}

TEST(FormRestoreDir, AMissingFolderIsMadeAfterAsking)
{
    testing_support::ScriptedMessages meldungen;
    const QString ordner = testing_support::FreshFolder("restoredir") + "/neu";
    TFormRestoreDir d(ordner, meldungen);
    EXPECT_EQ(d.windowTitle(), "Wiederherstellung auf Verzeichnis....");
    // No leaves the folder absent; Yes creates it.
    meldungen.Answer(MsgResult::No);
    EXPECT_FALSE(d.Pruefen());
    EXPECT_FALSE(QFileInfo::exists(ordner));
    meldungen.Answer(MsgResult::Yes);
    EXPECT_TRUE(d.Pruefen());
    EXPECT_TRUE(QFileInfo(ordner).isDir());
}

TEST(Werkzeugprogramm, SorvikRefusesWhileTheCompetitionProgramRunsAndComesForwardLater)
{
    testing_support::ScriptedMessages meldungen;
    {
        // Holds the single-instance name as the competition program would.
        TSingleInstance kestrion(QStringLiteral("Kestrion"));
        ASSERT_TRUE(kestrion.Acquire());
        TWerkzeugProgramm sorvik(TToolArt::Sorvik, meldungen, {});
        EXPECT_FALSE(sorvik.Start());
        EXPECT_EQ(meldungen.texts, QStringList{"Bitte beenden Sie zuerst das Tirlandaprogramm!"});
        // A refused start leaves no main window.
        EXPECT_FALSE(sorvik.Hauptfenster());
    }
    meldungen.Reset();
    // With the name free again the start succeeds, and /n opens the compaction tab.
    TWerkzeugProgramm sorvik(TToolArt::Sorvik, meldungen, {"/n"});
    ASSERT_TRUE(sorvik.Start());
    ASSERT_TRUE(sorvik.Hauptfenster());
    EXPECT_EQ(sorvik.Hauptfenster()->Seite(), TToolSeite::Komprimieren);
    // The running tool now holds the name itself, so a later start of the competition program
    // finds it taken.
    EXPECT_TRUE(TSingleInstance::IsRunning(QStringLiteral("Kestrion")));
    // A start of the competition program brings Sorvik to the front.
    sorvik.Hauptfenster()->hide();
    TSingleInstance kestrion(QStringLiteral("Kestrion"));
    EXPECT_FALSE(kestrion.Acquire());
    bool gemeldet = false;
    // NotifyRunning runs on its own thread while the main thread spins the event loop, up to 300 ×
    // 10 ms, until the window shows again.
    std::thread zweiter([&] { gemeldet = kestrion.NotifyRunning(); });
    for (int i = 0; i < 300 && !sorvik.Hauptfenster()->isVisible(); ++i)
        QTest::qWait(10);
    zweiter.join();
    EXPECT_TRUE(gemeldet);
    EXPECT_TRUE(sorvik.Hauptfenster()->isVisible());

    // Lundrik has no guard.
    TWerkzeugProgramm lundrik(TToolArt::Lundrik, meldungen, {});
    EXPECT_TRUE(lundrik.Start());
}

// A backup and a restore killed half way leave the work folder with the
// copy of the database and the hidden file that was to become the restored
// database. The next start of a tool removes them; those of a run still
// alive stay. A work folder of an earlier version (which kept no record of
// its runs) and its hidden restore files beside the tool's database go as
// well.
TEST(Werkzeugprogramm, TheStartRemovesWhatAKilledBackupOrRestoreLeftAndKeepsALiveRunsFiles)
{
    const QString ordner = testing_support::FreshFolder("laufreste");
    // Large enough that a run is seen half way.
    const QString datenbank = pflege::Datenbank(ordner, "sport.mdb", 20000, 400);
    const QStringList inhalt = pflege::Inhalt(datenbank);
    const QString archiv = ordner + "/vorher.bak";
    const QString ziel = ordner + "/zurueck";
    {
        Meldungen meldungen;
        TRegistryStore registry(ordner + "/registry.ini");
        TDatenbankTool tool(TToolArt::Lundrik, registry, QString(), meldungen);
        ASSERT_EQ(tool.Sichern(datenbank, archiv, false, {}), TLaufErgebnis::Komplett);
    }
    const QString arbeit = WorkFolder();
    const QString mitglieder = GetMemberDatabasePath();
    QDir().mkpath(QFileInfo(mitglieder).absolutePath());
    // Collects leftovers: matching entries in the work folder, and hidden files beside the source,
    // the restore target and the member database.
    const auto reste = [&] {
        QStringList r;
        for (const QString &n : QDir(arbeit).entryList({"sicherung-*", "lauf-*", ".lauf-*"},
                                                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            r << "Orvo/" + n;
        for (const QString &o : {ordner, ziel, QFileInfo(mitglieder).absolutePath()})
            for (const QString &n : QDir(o).entryList({".*"}, QDir::Files | QDir::Hidden))
                r << QFileInfo(o).fileName() + '/' + n;
        return r;
    };
    ASSERT_TRUE(reste().isEmpty()) << reste().join(' ').toStdString();

    // Starts the helper program and waits for its first line; "laeuft" means the run has begun.
    const auto starten = [](const QStringList &argumente) {
        auto lauf = std::make_unique<QProcess>();
        lauf->start(LAUFKIND, argumente);
        while (lauf->state() != QProcess::NotRunning && !lauf->canReadLine())
            lauf->waitForReadyRead(100);
        EXPECT_EQ(lauf->readLine().trimmed(), "laeuft")
            << argumente.join(' ').toStdString() << ": " << lauf->readAllStandardError().toStdString();
        return lauf;
    };
    // A Lundrik start that must show no messages, used to trigger the clean-up.
    const auto neustart = [] {
        Meldungen meldungen;
        TWerkzeugProgramm lundrik(TToolArt::Lundrik, meldungen, {});
        EXPECT_TRUE(lundrik.Start());
        EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();
    };
    // A work copy is named "sicherung-", then digits, "-" and hex digits.
    const QRegularExpression kopie("^Orvo/sicherung-\\d+-[0-9a-f]+$");
    const QRegularExpression verborgen("^zurueck/\\.sport\\.mdb\\.");

    auto sichern = starten({"sichern", datenbank, ordner + "/neu.bak"});
    auto zuruecklegen = starten({"wiederherstellen", archiv, ziel});
    // The file the writer keeps beside the target until it is complete (the
    // name the suite's file writer gives it; the engine may also keep it
    // without a name, which the system removes with the process).
    QFile(ziel + "/.sport.mdb.neu-3fa2c1").open(QIODevice::WriteOnly);
    const QStringList waehrend = reste();
    EXPECT_EQ(waehrend.filter(kopie).size(), 1) << waehrend.join(' ').toStdString();
    EXPECT_GE(waehrend.filter(verborgen).size(), 1) << waehrend.join(' ').toStdString();
    neustart();
    // Both runs are alive, so the start must keep every file.
    EXPECT_EQ(reste(), waehrend) << "the runs are alive";

    // An earlier version's leftovers, without a record.
    QDir().mkpath(arbeit + "/sicherung-AbC123");
    // A folder without the digits-hex pattern and without a record, standing for an earlier
    // version's leftovers.
    QFile(arbeit + "/sicherung-AbC123/sport.mdb").open(QIODevice::WriteOnly);
    // A hidden name of "." plus the member file name plus a suffix, beside the member database.
    const QString alt = QFileInfo(mitglieder).absolutePath() + "/." + QFileInfo(mitglieder).fileName() + ".xY12zQ";
    QFile(alt).open(QIODevice::WriteOnly);

    sichern->kill();
    zuruecklegen->kill();
    sichern->waitForFinished();
    zuruecklegen->waitForFinished();
    // The killed runs leave their files, plus the two planted entries.
    EXPECT_EQ(reste().size(), waehrend.size() + 2) << "a killed run leaves its files";
    neustart();
    EXPECT_TRUE(reste().isEmpty()) << reste().join(' ').toStdString();
    EXPECT_EQ(pflege::Inhalt(datenbank), inhalt) << "the database backed up is as it was";
}

TEST(Mitgliederpflege, TheSettingsButtonCompactsUnderTheKeptNameAndRestarts)
{
    const QString ordner = testing_support::FreshFolder("mg_verkleinern");
    const QString pfad = ordner + "/Mitgliederverwaltung.mdb";
    QString fehler;
    ASSERT_TRUE(CreateMemberDatabase(pfad, &fehler)) << fehler.toStdString();
    {
        testing_support::TDirekt d(pfad);
        // 400 rows of 500 characters, then all but 10 deleted, which leaves space that compaction
        // can drop.
        for (int i = 1; i <= 400; ++i)
            db::Ausfuehren(d.db(), "INSERT INTO Mitglieder (MG_Nr, MName, Vorname, Notizen) VALUES (:n, 'Name', 'Vor', :t)",
                           {{":n", i}, {":t", QString(500, 'x')}});
        db::Ausfuehren(d.db(), "DELETE FROM Mitglieder WHERE MG_Nr > 10");
    }
    const qint64 vorher = QFileInfo(pfad).size();
    // The path is stored under the product key, where the member program's start looks for its
    // database.
    TRegistryStore reg;
    ASSERT_TRUE(reg.OpenKey(kProductKey, true));
    reg.WriteString(kMGPfadDaten, pfad);

    testing_support::ScriptedMessages meldungen;
    QStringList gestartet;
    int beendet = 0;
    {
        TMitgliederKontext k(meldungen);
        // Restarts and exits are recorded instead of carried out.
        k.Starter = [&](const QString &programm, const QStringList &) {
            gestartet << programm;
            return true;
        };
        k.Beenden = [&] { ++beendet; };
        TMitgliederKern kern;
        TMitgliederPflege pflegeBereich;
        kern.Registrieren(k);
        pflegeBereich.Registrieren(k);
        RunStartupSequence(k.Start.Schritte(), [](const QString &) {});
        ASSERT_TRUE(k.DM->Verbunden());
        auto *knopf = k.Fsetup->findChild<QPushButton *>("Verkleinern");
        ASSERT_TRUE(knopf);
        bool gesehen = false;
        // Zeigen does not return while the dialog is open, so the click is queued to run inside
        // its event loop, and reject closes the dialog after it.
        QTimer::singleShot(0, [&] {
            gesehen = knopf->isVisible();
            QTest::mouseClick(knopf, Qt::LeftButton);
            k.Fsetup->reject();
        });
        k.Fsetup->Zeigen(TFsetup::SeiteVerzeichnisse);
        EXPECT_TRUE(gesehen) << "the button shows once the tools are part of the program";
        // One success message, one restart of this executable, one exit, and the database
        // disconnected.
        EXPECT_EQ(meldungen.texts, QStringList{"Erfolgreich durchgeführt. Programm wird neu gestartet"});
        EXPECT_EQ(gestartet, QStringList{QCoreApplication::applicationFilePath()});
        EXPECT_EQ(beendet, 1);
        EXPECT_FALSE(k.DM->Verbunden());
    }
    EXPECT_LT(QFileInfo(pfad).size(), vorher);
    // No temporary "$$$" file is left beside the database.
    EXPECT_FALSE(QFileInfo::exists(ordner + "/Mitgliederverwaltung.$$$"));
    testing_support::TDirekt d(pfad);
    EXPECT_EQ(db::Wert(d.db(), "SELECT count(*) FROM Mitglieder")->toInt(), 10);
}

TEST(Mitgliederpflege, AFailedCompactionIsToldAndTheProgramGoesOnWithoutRestart)
{
    const QString ordner = testing_support::FreshFolder("mg_verkleinern_nein");
    const QString pfad = ordner + "/Mitgliederverwaltung.mdb";
    QString fehler;
    ASSERT_TRUE(CreateMemberDatabase(pfad, &fehler)) << fehler.toStdString();
    TRegistryStore reg;
    ASSERT_TRUE(reg.OpenKey(kProductKey, true));
    reg.WriteString(kMGPfadDaten, pfad);
    testing_support::ScriptedMessages meldungen;
    TMitgliederKontext k(meldungen);
    int gestartet = 0;
    // Counts restarts; a failed compaction must not start anything.
    k.Starter = [&](const QString &, const QStringList &) { return ++gestartet > 0; };
    k.Beenden = [] {};
    TMitgliederKern kern;
    kern.Registrieren(k);
    TMitgliederPflege pflegeBereich;
    pflegeBereich.Registrieren(k);
    RunStartupSequence(k.Start.Schritte(), [](const QString &) {});
    ASSERT_TRUE(k.DM->Verbunden());
    // Another program has the database open.
    QSqlDatabase anderes = VerbindungOeffnen(pfad, "mg_anderes_programm", &fehler);
    // A second connection makes the compaction refuse.
    ASSERT_TRUE(anderes.isOpen());
    EXPECT_FALSE(CompactMemberDatabase(k));
    ASSERT_EQ(meldungen.texts.size(), 1);
    EXPECT_TRUE(meldungen.texts.front().contains("in einem anderen Programm geöffnet")) << meldungen.texts.front().toStdString();
    EXPECT_EQ(gestartet, 0);
    EXPECT_TRUE(k.DM->Verbunden()) << "the program goes on with its database";
    anderes = QSqlDatabase();
    VerbindungEntfernen("mg_anderes_programm");
}

// The file choosers of both tools, started from another folder than the
// suite's: each "..." opens its dialog on the file its edit names (a
// relative path lies in the suite folder, a folder that does not exist falls
// back there), and "Speichern"/"Öffnen" on the proposal puts that path into
// the edit.
TEST(Form1, FileChoosersOpenWhereTheirEditPoints)
{
    // The current folder is moved elsewhere, so relative paths cannot resolve against it; it is
    // set back at the end.
    const QString vorher = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(testing_support::FreshFolder("form_dateiwahl_anderswo")));
    const QString suite = QDir::cleanPath(SuiteFolder());
    const QString fremd = testing_support::FreshFolder("form_dateiwahl_fremd");
    struct Fall {
        TToolArt art;
        const char *edit;
        QString text;     // typed into the edit
        QString ordner;   // where the dialog opens
        QString name;
    };
    // A relative name lands in the suite folder, a folder that does not exist falls back to it,
    // and an existing folder is kept.
    const Fall faelle[] = {
        {TToolArt::Sorvik, "EditSicherung", fremd + "/backup.bak", fremd, "backup.bak"},
        {TToolArt::Sorvik, "EditSicherung", "sicherung.bak", suite, "sicherung.bak"},
        {TToolArt::Sorvik, "EditWiederherstellung", "/gibt/es/nicht/backup.bak", suite, "backup.bak"},
        {TToolArt::Sorvik, "FilenameEdit1", fremd + "/sport.mdb", fremd, "sport.mdb"},
        {TToolArt::Sorvik, "FilenameEdit2", "daten/Mitgliederverwaltung.mdb", suite + "/daten", "Mitgliederverwaltung.mdb"},
        {TToolArt::Lundrik, "EditSicherung", fremd + "/mitglieder.bak", fremd, "mitglieder.bak"},
        {TToolArt::Lundrik, "FilenameEditPfad", fremd + "/Mitgliederverwaltung.mdb", fremd, "Mitgliederverwaltung.mdb"},
    };
    ASSERT_TRUE(QDir().mkpath(suite + "/daten"));
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(std::string(fall.edit) + " " + fall.text.toStdString());
        Fenster f(fall.art, fall.art == TToolArt::Sorvik ? "form_dateiwahl_sorvik" : "form_dateiwahl_lundrik");
        f.form.show();
        auto *edit = f.form.findChild<QLineEdit *>(fall.edit);
        // Each edit's chooser button is named after the edit plus "Waehlen".
        auto *knopf = f.form.findChild<QToolButton *>(QString(fall.edit) + "Waehlen");
        ASSERT_TRUE(edit && knopf);
        edit->setText(fall.text);
        f.meldungen.Reset();
        // AcceptProposal makes the file dialog return its proposal unchanged, so the edit ends as
        // folder + "/" + name.
        f.meldungen.AcceptProposal();
        QTest::mouseClick(knopf, Qt::LeftButton);
        ASSERT_EQ(f.meldungen.fileRequests.size(), 1u);
        const TDialogStart start = DialogStart(f.meldungen.fileRequests[0]);
        EXPECT_EQ(start.ordner, fall.ordner);
        EXPECT_EQ(start.name, fall.name);
        EXPECT_EQ(edit->text(), fall.ordner + "/" + fall.name);
    }
    QDir::setCurrent(vorher);
}
