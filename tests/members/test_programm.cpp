// The member program's parts put together as the program does: the start
// rows, the menu entries they wire, the help window on the first start.
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/programm/mitgliederkern.h"
#include "members/fenster/tfabout.h"
#include "members/fenster/tfsetup.h"
#include "members/mitgliederdb.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "platform/registrystore.h"
#include "platform/sql.h"
#include "shared/erststart.h"
#include "shared/fenster/hilfe.h"
#include "shared/help.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace orvo;
using mgtest::MenueKlicken;
using mgtest::Programm;

namespace {

// The title and page of the settings dialog that `ausloesen` opens (also
// later, from a queued call), closed again.
std::pair<QString, int> Einstellungen(const std::function<void()> &ausloesen)
{
    // The page starts at -1 and the title empty, so a caller can tell that no settings dialog was
    // seen within the wait.
    std::pair<QString, int> gesehen{QString(), -1};
    QTimer warten;
    warten.setInterval(10);
    // A timer polls for the dialog because the dialog is modal. `ausloesen` may block in the
    // dialog's own event loop, so only a timer tick can read the dialog and close it from there.
    // `reject` ends that loop, and `stop` keeps later ticks from acting again.
    QObject::connect(&warten, &QTimer::timeout, [&] {
        if (auto *setup = qobject_cast<TFsetup *>(QApplication::activeModalWidget())) {
            gesehen = {setup->windowTitle(), setup->AktuelleSeite()};
            setup->reject();
            warten.stop();
        }
    });
    // The timer is started before `ausloesen` runs, so it is already ticking inside a nested event
    // loop that the trigger enters.
    warten.start();
    ausloesen();
    // When the dialog opens later from a queued call, `ausloesen` returns at once. This loop then
    // pumps events in 10 ms steps, at most 200 times (about 2 s), until the tick has seen the
    // dialog and stopped the timer.
    for (int i = 0; i < 200 && warten.isActive(); ++i)
        QTest::qWait(10);
    return gesehen;
}


} // namespace

TEST(MitgliederProgramm, StartRowsInTheirOrder)
{
    // The start table holds 19 rows in a fixed order. The checks pin the first row, the second,
    // the thirteenth (index 12) and the last.
    const auto &tabelle = MitgliederStartTabelle();
    ASSERT_EQ(tabelle.size(), 19u);
    EXPECT_EQ(tabelle.front().className, "TDM");
    EXPECT_EQ(tabelle[1].className, "TFMG");
    EXPECT_EQ(tabelle[12].className, "TFsetup");
    EXPECT_EQ(tabelle.back().className, "TFimport");
    Programm p;
    for (const char *klasse : {"TDM", "TFMG", "TFHilfe", "TFsetup"})
        EXPECT_TRUE(p.k.Start.HatErzeuger(QString::fromLatin1(klasse))) << klasse;
    // TFAbout has no creator at start; it is made only when it is opened.
    EXPECT_FALSE(p.k.Start.HatErzeuger("TFAbout")) << "created when opened";
}

TEST(MitgliederProgramm, GrundeinstellungenOpensTheSettingsOnTheDatabasePage)
{
    Programm p;
    // `MitDatenbankStarten` returns the path of the database it started with, and the setup data
    // read at start must carry that same path.
    const QString pfad = p.MitDatenbankStarten();
    ASSERT_TRUE(p.k.DM->Verbunden());
    EXPECT_EQ(p.k.Setupdaten.Datenbankpfad, pfad);
    EXPECT_EQ(p.k.Setupdaten.Sportjahr, 2013);
    QAction *eintrag = p.k.FMG->Menue(mgmenue::Grundeinstellungen);
    ASSERT_TRUE(eintrag->isVisible());
    // The menu entry is triggered directly. `Einstellungen` copes both with a dialog opened inside
    // the trigger and with one opened later.
    const auto gesehen = Einstellungen([&] { eintrag->trigger(); });
    EXPECT_EQ(gesehen.first, "Grundeinstellungen");
    EXPECT_EQ(gesehen.second, TFsetup::SeiteVerzeichnisse);
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    // The stored registry values are cleared, so the next test does not start with this test's
    // database path.
    mgtest::RegistryLeeren();
}

TEST(MitgliederProgramm, WithoutDatabaseTheSettingsOpenWhenTheWindowShows)
{
    // The registry is cleared first, so the only database path the start finds is the one written
    // below.
    mgtest::RegistryLeeren();
    TRegistryStore reg;
    ASSERT_TRUE(reg.OpenKey(kProductKey, true));
    // The path names a file in a fresh, empty folder, so the start finds no database there.
    reg.WriteString(kMGPfadDaten, testing_support::FreshFolder("leer") + "/fehlt.mdb");
    Programm p;
    p.Starten();
    EXPECT_FALSE(p.k.DM->Verbunden());
    // Exactly one message is shown, the "not found" text, and no settings dialog is opened during
    // the start itself.
    ASSERT_EQ(p.meldungen.texts.size(), 1);
    EXPECT_TRUE(p.meldungen.texts.front().contains("wurde nicht gefunden"));
    // The settings are expected only once the main window is shown; `processEvents` lets the show
    // handling and any queued call run.
    const auto gesehen = Einstellungen([&] {
        p.k.FMG->show();
        QApplication::processEvents();
    });
    EXPECT_EQ(gesehen.second, TFsetup::SeiteVerzeichnisse);
    mgtest::RegistryLeeren();
}

// A member database the user may not write opens: the start says so once,
// naming the file; a member changed then is refused with a German text that
// says what to do, not with the engine's words.
TEST(MitgliederProgramm, AWriteProtectedDatabaseIsToldOnceAndAChangeIsRefusedInGerman)
{
    // The protection object lives outside the setup lambda so that it can be created after the
    // member row is written. Once the file is protected the row could no longer be inserted.
    std::unique_ptr<testing_support::TUnveraenderlich> schutz;
    Programm p;
    const QString pfad = p.MitDatenbankStarten([&schutz](const QSqlDatabase &d) {
        db::Ausfuehren(d, "INSERT INTO Mitglieder (MG_Nr, MName, Vorname) VALUES (1, 'Alt', 'Anna')");
        schutz = std::make_unique<testing_support::TUnveraenderlich>(d.databaseName());
    });
    // Where the protection could not be set, the test skips, and it clears the registry first
    // because nothing after the skip runs.
    if (!schutz->Gesetzt()) {
        mgtest::RegistryLeeren();
        GTEST_SKIP() << "chattr +i is not allowed here";
    }
    ASSERT_TRUE(p.k.DM->Verbunden());
    EXPECT_TRUE(p.k.DM->Schreibgeschuetzt());
    // The start shows exactly one message, the notice that `db::SchreibschutzHinweis` builds for
    // this path.
    EXPECT_EQ(p.meldungen.texts, QStringList{db::SchreibschutzHinweis(pfad)});

    TMitglieder &mg = p.k.DM->ADMg();
    // Setting the field succeeds in memory; only `Speichern` reaches the file, and it is refused
    // there.
    ASSERT_TRUE(mg.SetzeFeld("MName", "Neu"));
    EXPECT_FALSE(mg.Speichern());
    const QString grund = mg.LetzterFehler();
    EXPECT_TRUE(grund.contains(QStringLiteral("Die Datenbank \"%1\" ist schreibgeschützt").arg(pfad)))
        << grund.toStdString();
    // The reason must hold neither the engine's "readonly" nor the word UPDATE from the refused
    // statement.
    EXPECT_FALSE(grund.contains("readonly") || grund.contains("UPDATE")) << grund.toStdString();
    // The pending edit is dropped and the connection closed before the protection is removed. Then
    // a direct connection can show that the row still reads "Alt".
    mg.Abbrechen();
    p.k.DM->Schliessen();
    schutz.reset();
    testing_support::TDirekt d(pfad);
    EXPECT_EQ(db::Wert(d.db(), "SELECT MName FROM Mitglieder WHERE MG_Nr = 1")->toString(), "Alt");
    mgtest::RegistryLeeren();
}

namespace {

// A change of many members that a program killed in the middle of it left
// unfinished: every member deleted and thousands written.
const QString kAbgebrocheneAenderung = QStringLiteral(
    "DELETE FROM Mitglieder; INSERT INTO Mitglieder (MG_Nr, MName, Vorname) SELECT i + 10, hex(randomblob(200)), 'X' "
    "FROM (WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 3000) SELECT i FROM r)");

} // namespace

// A member database left with an unfinished change (an import killed half
// way) opens at the next start with the members as before the change; the
// start says nothing, and no journal of the change is left.
TEST(MitgliederProgramm, ADatabaseLeftWithAnUnfinishedChangeOpensWithItsFormerMembers)
{
    Programm p;
    qint64 vorher = 0;
    const QString pfad = p.MitDatenbankStarten([&vorher](const QSqlDatabase &d) {
        mgtest::Mitglied(d, 1, "Alt", "Anna");
        mgtest::Mitglied(d, 2, "Bauer", "Eva");
        // The size is taken after the two members are written and before the change is left
        // unfinished. The later size check shows that the file went back to exactly this state.
        vorher = QFileInfo(d.databaseName()).size();
        EXPECT_TRUE(testing_support::UnterbrocheneAenderung(d.databaseName(), kAbgebrocheneAenderung));
    });
    ASSERT_TRUE(p.k.DM->Verbunden()) << p.k.DM->Fehler().toStdString();
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    EXPECT_FALSE(p.k.DM->Schreibgeschuetzt());
    TMitglieder &mg = p.k.DM->ADMg();
    ASSERT_EQ(mg.Anzahl(), 2);
    EXPECT_EQ(mg.Text("MName"), "Alt");
    // No "-journal" file is left beside the database after the start that took the change back.
    EXPECT_FALSE(QFile::exists(pfad + "-journal"));
    EXPECT_EQ(QFileInfo(pfad).size(), vorher);
    mgtest::RegistryLeeren();
}

// Where the file cannot be written, the change cannot be taken back: the
// start says so and how to mend it, not that the file is write-protected.
TEST(MitgliederProgramm, AnUnfinishedChangeInAFileThatCannotBeWrittenIsToldHowToMend)
{
    mgtest::RegistryLeeren();
    // The database is made directly, without a program start, so the change can be left unfinished
    // and protected before any start sees it.
    const QString pfad = mgtest::NeueDatenbank("unterbrochen");
    {
        // The direct connection lives in its own scope, so it is closed before the unfinished
        // change is left in the file.
        mgtest::TDirekt d(pfad);
        mgtest::Mitglied(d.db(), 1, "Alt", "Anna");
    }
    ASSERT_TRUE(testing_support::UnterbrocheneAenderung(pfad, kAbgebrocheneAenderung));
    // The protection is set after the unfinished change is left, so the start cannot take the
    // change back.
    auto schutz = std::make_unique<testing_support::TUnveraenderlich>(pfad);
    if (!schutz->Gesetzt()) {
        mgtest::RegistryLeeren();
        GTEST_SKIP() << "chattr +i is not allowed here";
    }
    TRegistryStore reg;
    ASSERT_TRUE(reg.OpenKey(kProductKey, true));
    reg.WriteString(kMGPfadDaten, pfad);
    {
        // This program lives in its own scope, so it is destroyed before the second start below.
        Programm p;
        p.Starten();
        EXPECT_FALSE(p.k.DM->Verbunden());
        ASSERT_EQ(p.meldungen.texts.size(), 1) << p.meldungen.texts.join('\n').toStdString();
        const QString &text = p.meldungen.texts.front();
        EXPECT_TRUE(text.contains(db::UnterbrocheneAenderungHinweis(pfad))) << text.toStdString();
        // The message must be the mend notice, not the write-protection text, although the file is
        // protected too.
        EXPECT_FALSE(text.contains("ist schreibgeschützt")) << text.toStdString();
    }
    // Once the file may be written, the next start takes the change back.
    schutz.reset();
    Programm p;
    p.Starten();
    ASSERT_TRUE(p.k.DM->Verbunden()) << p.k.DM->Fehler().toStdString();
    // A single member means the 3000 written members are gone, and so is the delete that came
    // before them.
    ASSERT_EQ(p.k.DM->ADMg().Anzahl(), 1);
    EXPECT_EQ(p.k.DM->ADMg().Text("MName"), "Alt");
    mgtest::RegistryLeeren();
}

TEST(MitgliederProgramm, FirstStartShowsTheWelcomePage)
{
    Programm p;
    // The first-start flag is set before `Starten`, because the start decides on it whether to
    // open help on the welcome page.
    p.k.Konstanten.ErsterStart = true;
    p.Starten();
    ASSERT_TRUE(p.k.Hilfe);
    EXPECT_EQ(p.k.Hilfe->CurrentTopic(), "Mitgliederverwaltung_Willkommen");
    EXPECT_TRUE(p.k.Hilfe->isVisible());
    // The topic carries an anchor after "#"; the browser's source keeps it as the fragment
    // "Email".
    p.k.Hilfe->ShowTopic("Mitgliederverwaltung_Grundeinstellungen.htm#Email");
    auto *browser = p.k.Hilfe->findChild<QTextBrowser *>();
    EXPECT_EQ(browser->source().fragment(), "Email");
    EXPECT_TRUE(browser->toPlainText().contains("Grundeinstellungen"));
}

TEST(MitgliederProgramm, NeustartStartsTheOwnProgramAndEnds)
{
    Programm p;
    // The fixture records what was started in `gestartet` and counts end requests in `beendet`. A
    // restart must start exactly this program's own file path and end once.
    EXPECT_TRUE(p.k.Neustart());
    EXPECT_EQ(p.gestartet, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_EQ(p.beendet, 1);
}

TEST(MitgliederProgramm, WiredMenuEntriesClickedInTheWindow)
{
    Programm p;
    p.MitDatenbankStarten();
    ASSERT_TRUE(p.k.DM->Verbunden());
    TFMG &fmg = *p.k.FMG;
    fmg.show();
    // The window is made active and exposed, so the menu clicks go through the real menu bar.
    QApplication::setActiveWindow(&fmg);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fmg));

    QString titel;
    // The title out-parameter receives the title of the window that the click opened.
    EXPECT_TRUE(MenueKlicken(fmg, "MenueExtras", mgmenue::Grundeinstellungen, &titel));
    EXPECT_EQ(titel, "Grundeinstellungen");
    EXPECT_EQ(p.k.Fsetup->AktuelleSeite(), TFsetup::SeiteVerzeichnisse);
    // The title is cleared between clicks, so a click that opens nothing cannot pass on the
    // previous title.
    titel.clear();
    EXPECT_TRUE(MenueKlicken(fmg, "MenueHilfe", mgmenue::Versionsinfo, &titel));
    EXPECT_EQ(titel, "Versions-Info");
    EXPECT_TRUE(MenueKlicken(fmg, "MenueHilfe", mgmenue::HilfeMitgliederverwaltung));
    EXPECT_TRUE(MenueKlicken(fmg, "MenueHilfe", mgmenue::HilfeMenueleiste));
    // The two help entries only request topics; they are recorded in order, the welcome page first
    // and then the general page.
    EXPECT_EQ(p.meldungen.helpTopics,
              (QStringList{"Mitgliederverwaltung_Willkommen.htm", "Mitgliederverwaltung_allgemein.htm"}));
    titel.clear();
    EXPECT_TRUE(MenueKlicken(fmg, "MenueAbrechnung", mgmenue::Abrechnungslauf, &titel));
    EXPECT_EQ(titel, "Abrechnungslauf");
    titel.clear();
    EXPECT_TRUE(MenueKlicken(fmg, "MenueExtras", mgmenue::Reports, &titel));
    EXPECT_EQ(titel, "Reports");
    EXPECT_TRUE(MenueKlicken(fmg, "MenueDatei", mgmenue::ProgrammBeenden));
    // "Programm beenden" hides the main window.
    EXPECT_FALSE(fmg.isVisible());
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    mgtest::RegistryLeeren();
}
