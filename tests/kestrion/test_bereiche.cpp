// The areas of the competition program: their start-up rows, their menu
// handlers, and the windows the nodes open in the real main window.
#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "core/fenster/auszahlung/auszahlungsbereich.h"
#include "core/fenster/extras/extrasbereich.h"
#include "core/fenster/auflage/tfsetuplga.h"
#include "core/fenster/disciplines/tfdiszidef.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kernbereich.h"
#include "core/fenster/reports/druckbereich.h"
#include "core/fenster/settings/formsetupauswertung.h"
#include "core/fenster/startup/aboutbox.h"
#include "kalvo/lesehilfen.h"
#include "core/mainmenu/menuknoten.h"
#include "core/mainmenu/menutable.h"
#include "members/mitgliederdb.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "registration/dampass.h"
#include "registration/fenster/anmeldebereich.h"
#include "registration/fenster/clubs/formverein.h"
#include "registration/fenster/starter/anmeldedialoge.h"
#include "registration/fenster/starter/formstarteredt.h"
#include "registration/fenster/starter/formteiln.h"
#include "results/fenster/erfassung/tfringles.h"
#include "results/fenster/auswertung/tfsortieren.h"
#include "results/fenster/ergebnisbereich.h"
#include "results/fenster/listen/tfranglisten.h"
#include "shared/fenster/device/formkalvoeinstellung.h"
#include "shared/fenster/diagramm/tfdiagramm.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "shared/fenster/targets/scheibe.h"
#include "shared/fenster/ringlesen/tformringlesen.h"
#include "shared/rmansteuerung/rmansteuerung.h"
#include "support/modalfenster.h"
#include "neuanmeldung.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace orvo;

namespace {

// The program as apps/kestrion builds it, on a delivered database at its
// default place.
class Bereiche : public ::testing::Test {
protected:
    // Each test starts from files it makes itself: the settings file, the database and its journal
    // are removed, and a new database is created at the default place.
    void SetUp() override
    {
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QFile::remove(DefaultCompetitionDatabasePath() + "-journal");
        QString fehler;
        // The creation error text is printed if the creation fails.
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        // The context sends every message to the scripted meldungen, so tests read messages from
        // there and answer questions in advance.
        kontext = std::make_unique<TKestrionKontext>(meldungen);
        // The areas are registered in this order: core, registration, results, payout, extras.
        // Tests that reach an area by index, such as bereiche[1] for registration, rely on this
        // order.
        bereiche.push_back(std::make_unique<TKernBereich>(splash));
        bereiche.push_back(std::make_unique<TAnmeldeBereich>());
        auto ergebnis = std::make_unique<TErgebnisBereich>();
        // The raw pointer is taken before the move. Moving the unique_ptr keeps the object where
        // it is, so erfassung stays valid while bereiche holds it.
        erfassung = ergebnis.get();
        bereiche.push_back(std::move(ergebnis));
        bereiche.push_back(std::make_unique<TAuszahlungsBereich>());
        bereiche.push_back(std::make_unique<TExtrasBereich>());
        // Each area adds its start-up rows and menu handlers to the one context.
        for (const auto &b : bereiche)
            b->Registrieren(*kontext);
    }
    void TearDown() override
    {
        // The areas go before the context they registered with. The settings file is left and is
        // removed by the next SetUp.
        bereiche.clear();
        kontext.reset();
        QFile::remove(DefaultCompetitionDatabasePath());
    }
    // Runs every start-up row of the context and returns the text each row shows, in order.
    QStringList Starten()
    {
        QStringList texte;
        RunStartupSequence(kontext->Start.Schritte(), [&texte](const QString &t) { texte << t; });
        return texte;
    }
    // Runs `bedienen` on the next modal window and closes it.
    template <typename Fenster>
    void AmDialog(std::function<void(Fenster *)> bedienen, bool *gesehen)
    {
        // The lambda keeps the pointer gesehen, so the caller's bool must outlive the click. Every
        // caller passes a local that lives through the call.
        QTimer::singleShot(0, [bedienen, gesehen] {
            auto *fenster = qobject_cast<Fenster *>(QApplication::activeModalWidget());
            *gesehen = fenster != nullptr;
            if (fenster) {
                bedienen(fenster);
                // The window is rejected even when a failed ASSERT inside bedienen returned early,
                // so the click that opened it always returns.
                fenster->reject();
            } else if (QWidget *w = QApplication::activeModalWidget()) {
                // A modal dialog of another type is closed, so the test does not hang. gesehen
                // then stays false.
                w->close();
            }
        });
    }

    testing_support::ScriptedMessages meldungen;
    // The splash screen handed to the core area.
    TAboutBox splash;
    std::unique_ptr<TKestrionKontext> kontext;
    std::vector<std::unique_ptr<TBereich>> bereiche;
    // A non-owning pointer into bereiche. It is valid from SetUp until TearDown clears the areas.
    TErgebnisBereich *erfassung = nullptr;
};

} // namespace

TEST_F(Bereiche, StartUpRunsEveryRowInOrderAndOpensTheDatabase)
{
    const auto &schritte = kontext->Start.Schritte();
    // The full start-up list has 47 rows, from TDMWK first to TFDatkorr2 last.
    ASSERT_EQ(schritte.size(), 47u);
    EXPECT_EQ(schritte.front().className, "TDMWK");
    EXPECT_EQ(schritte.back().className, "TFDatkorr2");
    // Only rows whose creation the start needs have a creator.
    for (const char *klasse : {"TDMWK", "TFHaupt", "TDam1", "TFormsetupAuswertung", "TDMReport", "TDamPass",
                               "TFormPass", "TFHilfe", "TFRMAnsteuerung"})
        EXPECT_TRUE(kontext->Start.HatErzeuger(klasse)) << klasse;
    for (const char *klasse : {"TFormVerein", "TFormStarteredt", "TFDisziDef", "TFSchiessartDef", "TFbarcode", "TFBlzCheck",
                               "TFormDtaus"})
        EXPECT_FALSE(kontext->Start.HatErzeuger(klasse)) << klasse << " is created when first opened";
    // Registering a creator throws for a class that has no row, and for a class that already has a
    // creator.
    EXPECT_THROW(kontext->Start.Erzeuger("TFGibtEsNicht", [] {}), std::logic_error);
    EXPECT_THROW(kontext->Start.Erzeuger("TDMWK", [] {}), std::logic_error);

    const QStringList texte = Starten();
    // 47 rows, 4 of which show no text, leave 43 texts; "dmwk" comes first.
    EXPECT_EQ(texte.size(), 47 - 4) << "four rows show no text";
    EXPECT_EQ(texte.front(), "dmwk");
    // If the connection fails, the messages are printed to show why.
    ASSERT_TRUE(kontext->DMWK && kontext->DMWK->Verbunden()) << meldungen.texts.join('|').toStdString();
    EXPECT_EQ(kontext->DMWK->DatenQuelle(), DefaultCompetitionDatabasePath());
    ASSERT_TRUE(kontext->Haupt);
    // The current sports year comes from the loaded settings and shows that the settings rows ran.
    EXPECT_EQ(kontext->Setupdat.AktuellesSportjahr, QDate::currentDate().year()) << "the settings were loaded";
}

TEST_F(Bereiche, EveryLeafWithAHandlerIsShownAndOthersStayHidden)
{
    Starten();
    // These nodes must have a handler after the start.
    for (const QString &knoten : {knoten::Veranstaltungstitel, knoten::SetupRinglesegeraete, knoten::Neuanmeldung,
                                  knoten::Vereine, knoten::Passdatenbank, knoten::Disziplinen,
                                  knoten::SchiessartenFestlegung, knoten::SchiessartenSperren,
                                  knoten::RinglesenOhneSpeichern, knoten::Ringlesegeraet, knoten::Passworte,
                                  knoten::Checklisten, knoten::Sortieren,
                                  knoten::Teilnehmerverwaltung})
        EXPECT_TRUE(kontext->Menue.HasHandler(knoten)) << knoten.toStdString();
    // For every leaf except the root, the node is shown exactly when a handler was registered for
    // it.
    for (const TMenuNode &n : MenuTable()) {
        if (!kontext->Menue.IsGroup(n.component) && n.component != knoten::Wurzel) {
            EXPECT_EQ(kontext->Menue.IsShown(n.component), kontext->Menue.HasHandler(n.component))
                << n.component.toStdString();
        }
    }
}

TEST_F(Bereiche, NodesOpenTheirWindowsWhenFirstClicked)
{
    Starten();
    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();

    // "Vereine": the club selection, modal and maximised, created on the first click.
    EXPECT_EQ(haupt.findChild<TFormVerein *>(), nullptr);
    bool gesehen = false;
    // The club window is modal and opens maximised.
    AmDialog<TFormVerein>([](TFormVerein *f) { EXPECT_TRUE(f->windowState() & Qt::WindowMaximized); }, &gesehen);
    haupt.ClickNode(knoten::Vereine);
    EXPECT_TRUE(gesehen);
    ASSERT_NE(haupt.findChild<TFormVerein *>(), nullptr);
    // After it is rejected, the window is hidden but kept as a child of the main window.
    EXPECT_FALSE(haupt.findChild<TFormVerein *>()->isVisible());
    gesehen = false;
    AmDialog<TFormVerein>([](TFormVerein *) {}, &gesehen);
    haupt.ClickNode(knoten::Vereine);
    EXPECT_TRUE(gesehen);
    // The second click reuses the same window; there is still exactly one.
    EXPECT_EQ(haupt.findChildren<TFormVerein *>().size(), 1) << "the program keeps one window";

    // "Disziplinen": the discipline list, modal (its handler as the area set it).
    gesehen = false;
    AmDialog<TFDisziDef>([](TFDisziDef *f) { EXPECT_EQ(f->windowTitle(), "Disziplin-Liste Definition"); }, &gesehen);
    // Run returns true for a node that has a handler and opens the discipline list as a modal
    // dialog.
    EXPECT_TRUE(kontext->Menue.Run(knoten::Disziplinen));
    EXPECT_TRUE(gesehen);

    // "Veranstaltungstitel": the settings on the tab "Meisterschaft".
    gesehen = false;
    // "Veranstaltungstitel" opens the settings with the tab Meisterschaft selected.
    AmDialog<TFormsetupAuswertung>(
        [](TFormsetupAuswertung *f) { EXPECT_EQ(f->Tabs()->currentIndex(), TFormsetupAuswertung::TabMeisterschaft); },
        &gesehen);
    haupt.ClickNode(knoten::Veranstaltungstitel);
    EXPECT_TRUE(gesehen);

    // "Passdatenbank" without a member database says so.
    meldungen.Reset();
    haupt.ClickNode(knoten::Passdatenbank);
    // No member database is named in the settings, so the node only shows this message.
    EXPECT_EQ(meldungen.texts, QStringList{"Keine Passverwaltung angebunden"});
}

// "Verein löschen" in the club window takes the club's starters; what names
// them by number only (rankings, final sheets, cash journal) must not pass to
// a starter who later gets one of their numbers.
TEST_F(Bereiche, DeletingAClubLeavesNoRankOrPurchaseToItsStartersNumbers)
{
    Starten();
    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();
    // The test works through the program's own connection.
    const QSqlDatabase db = kontext->DMWK->Verbindung();
    // Two clubs are created; starter 1 belongs to the club that is deleted, starter 2 to the one
    // that stays.
    db::Ausfuehren(db, "INSERT INTO Verein (Vereinsnr, Name, KurzName, Suchname) VALUES "
                       "('999001', 'SV Weg', 'SV Weg', 'Weg'), ('999002', 'SV Bleibt', 'SV Bleibt', 'Bleibt')");
    db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vereinsnr) VALUES (1, 'Weg', '999001'), "
                       "(2, 'Bleibt', '999002')");
    // Each starter gets one rank, one final-sheet row and one cash row, all under his number. The
    // cash row's ID equals the number.
    for (int nr : {1, 2}) {
        db::Ausfuehren(db, "INSERT INTO Raenge (Startnr, Rang, HauptErg) VALUES (:nr, :nr, 100)", {{":nr", nr}});
        db::Ausfuehren(db, "INSERT INTO Scheibenfin (wb_id, Startnr, Summe) VALUES (3, :nr, 101.5)", {{":nr", nr}});
        db::Ausfuehren(db, "INSERT INTO Kassen (ID, Kasse, Startnr, SA_KZ, Btext, anzahl, Epreis, zeit) "
                           "VALUES (:nr, 1, :nr, 'LG', 'Luftgewehr', 3, 2.5, '2024-12-01T12:00:00')",
                       {{":nr", nr}});
    }

    meldungen.Reset();
    // The scripted Ok answers the confirmation that deleting the club also deletes its starters.
    meldungen.Answer(MsgResult::Ok);
    bool gesehen = false;
    AmDialog<TFormVerein>(
        [](TFormVerein *f) {
            // Walks the grid until the selected club is 999001.
            for (int zeile = 0; zeile < f->Grid->rowCount(); ++zeile) {
                f->Grid->setCurrentCell(zeile, 0);
                if (f->SelectedClubNumber() == "999001")
                    break;
            }
            // If the club is not found, the ASSERT leaves only the lambda; AmDialog still rejects
            // the window.
            ASSERT_EQ(f->SelectedClubNumber(), "999001");
            QAction *loeschen = nullptr;
            // The delete action is found by its text among the window's actions.
            for (QAction *a : f->actions())
                if (a->text() == "Verein löschen")
                    loeschen = a;
            ASSERT_NE(loeschen, nullptr);
            loeschen->trigger();
        },
        &gesehen);
    haupt.ClickNode(knoten::Vereine);
    ASSERT_TRUE(gesehen);
    EXPECT_EQ(meldungen.texts, QStringList{"Achtung! Alle Starter (und Mannschaften) dieses Vereines werden mitgelöscht?"});

    const auto anzahl = [&](const char *sql) { return db::Wert(db, QString::fromLatin1(sql))->toInt(); };
    // Only starter 2 remains.
    EXPECT_EQ(anzahl("SELECT count(*) FROM Starter"), 1);
    EXPECT_EQ(anzahl("SELECT count(*) FROM Raenge WHERE Startnr = 1"), 0);
    EXPECT_EQ(anzahl("SELECT count(*) FROM Scheibenfin WHERE Startnr = 1"), 0);
    // No cash row is left under number 1, yet the cash row count is still 2. The deleted starter's
    // payment is kept, no longer under his number.
    EXPECT_EQ(anzahl("SELECT count(*) FROM Kassen WHERE Startnr = 1"), 0);
    EXPECT_EQ(anzahl("SELECT count(*) FROM Kassen"), 2) << "the journal keeps every payment";
    // Starter 2's rows are untouched in all three tables.
    for (const char *tabelle : {"Raenge", "Scheibenfin", "Kassen"})
        EXPECT_EQ(db::Wert(db, QStringLiteral("SELECT count(*) FROM %1 WHERE Startnr = 2").arg(tabelle))->toInt(), 1)
            << tabelle << ": the other club's starter keeps his";
}

// A competition database the user may not write opens: the start says so
// once, naming the file; deleting a club then is refused with a German text
// that says what to do, not with the engine's words.
TEST_F(Bereiche, AWriteProtectedDatabaseIsToldOnceAndAClubDeletedIsRefusedInGerman)
{
    const QString pfad = DefaultCompetitionDatabasePath();
    {
        // The club is written through a separate connection. It is closed when the scope ends,
        // before the file is protected.
        testing_support::TDirekt d(pfad);
        db::Ausfuehren(d.db(), "INSERT INTO Verein (Vereinsnr, Name, KurzName, Suchname) "
                               "VALUES ('999001', 'SV Weg', 'SV Weg', 'Weg')");
    }
    // The file stays protected for the lifetime of schutz, which is the whole test.
    const testing_support::TUnveraenderlich schutz(pfad);
    // The test is skipped where the protection flag cannot be set.
    if (!schutz.Gesetzt())
        GTEST_SKIP() << "chattr +i is not allowed here";
    Starten();
    ASSERT_TRUE(kontext->DMWK->Verbunden());
    // The start shows exactly one message, the write-protection hint for this file, and the
    // database is still connected.
    EXPECT_EQ(meldungen.texts, QStringList{db::SchreibschutzHinweis(pfad)});
    EXPECT_TRUE(meldungen.texts.front().contains(QStringLiteral("\"%1\" ist schreibgeschützt").arg(pfad)));

    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();
    meldungen.Reset();
    // Ok answers the delete confirmation, so the delete is actually tried.
    meldungen.Answer(MsgResult::Ok);
    bool gesehen = false;
    AmDialog<TFormVerein>(
        [](TFormVerein *f) {
            for (int zeile = 0; zeile < f->Grid->rowCount() && f->SelectedClubNumber() != "999001"; ++zeile)
                f->Grid->setCurrentCell(zeile, 0);
            ASSERT_EQ(f->SelectedClubNumber(), "999001");
            for (QAction *a : f->actions())
                if (a->text() == "Verein löschen")
                    a->trigger();
        },
        &gesehen);
    haupt.ClickNode(knoten::Vereine);
    ASSERT_TRUE(gesehen);
    // Two messages: the confirmation first, then the refusal, read at index 1.
    ASSERT_EQ(meldungen.texts.size(), 2) << meldungen.texts.join('|').toStdString();
    const QString meldung = meldungen.texts[1];
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Die Datenbank \"%1\" ist schreibgeschützt").arg(pfad)))
        << meldung.toStdString();
    EXPECT_TRUE(meldung.contains("Heben Sie den Schreibschutz auf")) << meldung.toStdString();
    // The engine's own words and the statement text must not reach the user.
    EXPECT_FALSE(meldung.contains("readonly") || meldung.contains("DELETE")) << meldung.toStdString();
    // The club is still in the database.
    EXPECT_EQ(db::Wert(kontext->DMWK->Verbindung(), "SELECT count(*) FROM Verein WHERE Vereinsnr = '999001'")->toInt(), 1);
}

// --- databases left with an unfinished change, a member database in use ---

namespace {

// A member database of the member program with the member 2, named in the
// settings as the member source.
QString Mitgliederquelle()
{
    // The member file lives in the suite's data folder. An old file and its journal are removed
    // first.
    const QString pfad = SuiteFile(QStringLiteral("daten/Mitgliederverwaltung.mdb"));
    QFile::remove(pfad);
    QFile::remove(pfad + "-journal");
    QString fehler;
    // EXPECT and not ASSERT, because gtest's ASSERT needs a void function and this one returns the
    // path.
    EXPECT_TRUE(CreateMemberDatabase(pfad, &fehler)) << fehler.toStdString();
    {
        testing_support::TDirekt d(pfad);
        // Member 2 is the one the registration look-up must find.
        db::Ausfuehren(d.db(), "INSERT INTO Mitglieder (MG_Nr, MName, Vorname, Geburtsdatum, Geschlecht) "
                               "VALUES (2, 'Huber', 'Anna', '1980-05-01', 'w')");
    }
    // A relative path is written under FILENAMES/MITGLPFAD in the settings, which the start reads.
    EXPECT_TRUE(TIniFile(SetupIniPath()).WriteString("FILENAMES", "MITGLPFAD", "daten/Mitgliederverwaltung.mdb"));
    return pfad;
}

// A change of many rows that a program killed in the middle of it left
// unfinished in each database.
const char *const kVereineWeg = "DELETE FROM Verein; INSERT INTO Verein (Vereinsnr, Name) SELECT printf('%06d', i), "
                                "hex(randomblob(100)) FROM (WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                "FROM r WHERE i < 5000) SELECT i FROM r)";
// The same for the members: all are deleted, and 3000 are inserted with numbers from 11 up, so
// member 2 would be gone if the change were kept.
const char *const kMitgliederWeg = "DELETE FROM Mitglieder; INSERT INTO Mitglieder (MG_Nr, MName) SELECT i + 10, "
                                   "hex(randomblob(200)) FROM (WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT "
                                   "i + 1 FROM r WHERE i < 3000) SELECT i FROM r)";

void VereinAnlegen()
{
    // Writes club 999001 through a separate connection, closed at the end of the function.
    testing_support::TDirekt d(DefaultCompetitionDatabasePath());
    db::Ausfuehren(d.db(), "INSERT INTO Verein (Vereinsnr, Name, KurzName, Suchname) "
                           "VALUES ('999001', 'SV Weg', 'SV Weg', 'Weg')");
}

// "Neuanmeldung" with `nummer` typed and "Weiter"; whether the dialog came.
bool Neuanmeldung(TFHaupt &haupt, const QString &nummer)
{
    // Clicks "Neuanmeldung" in the main window, enters the number in the pass-number dialog and
    // continues. Returns whether the dialog came.
    return NeuanmeldungMitNummer([&haupt] { haupt.ClickNode(knoten::Neuanmeldung); }, nummer);
}

} // namespace

// The program killed in the middle of a write leaves its change unfinished
// in the competition database and in the member database (Mitglieder killed
// during an import): the next start opens both with their rows as before
// the change and says nothing; the look-up of "Neuanmeldung" finds the member.
TEST_F(Bereiche, DatabasesLeftWithAnUnfinishedChangeOpenWithTheirRowsBeforeIt)
{
    const QString wettkampf = DefaultCompetitionDatabasePath();
    VereinAnlegen();
    const QString mitglieder = Mitgliederquelle();
    // Both changes are interrupted after the clean rows are written.
    ASSERT_TRUE(testing_support::UnterbrocheneAenderung(wettkampf, kVereineWeg));
    ASSERT_TRUE(testing_support::UnterbrocheneAenderung(mitglieder, kMitgliederWeg));

    Starten();
    ASSERT_TRUE(kontext->DMWK->Verbunden());
    // Opening files with an unfinished change shows nothing to the user.
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(" | ").toStdString();
    // Club 999001 is the only club left, so the change was rolled back.
    EXPECT_EQ(db::Wert(kontext->DMWK->Verbindung(), "SELECT group_concat(Vereinsnr) FROM Verein")->toString(),
              "999001");
    // No journal file is left next to either database after the start.
    for (const QString &pfad : {wettkampf, mitglieder})
        EXPECT_FALSE(QFile::exists(pfad + "-journal")) << pfad.toStdString();

    kontext->Haupt->show();
    // The look-up finds member 2 despite the interrupted import in the member file.
    EXPECT_TRUE(Neuanmeldung(*kontext->Haupt, "2"));
    EXPECT_TRUE(meldungen.texts.filter("nicht gefunden").isEmpty() && meldungen.texts.filter("Mitgliederdatenbank").isEmpty())
        << meldungen.texts.join(" | ").toStdString();
    // The registration form opens with the member's surname from Mitgliederquelle.
    auto *anmeldung = testing_support::OffenesFenster<TFormStarteredt>();
    ASSERT_NE(anmeldung, nullptr);
    EXPECT_EQ(anmeldung->EditName->text(), "Huber");
    // Marked unmodified before hiding, leaving no pending edit in the form.
    anmeldung->SetModified(false);
    anmeldung->hide();
}

// Where a file cannot be written, its unfinished change cannot be taken
// back: the start says so and how to mend it, not that the competition
// database is write-protected or that the member database holds no member
// table.
TEST_F(Bereiche, AnUnfinishedChangeInAFileThatCannotBeWrittenIsToldHowToMend)
{
    const QString wettkampf = DefaultCompetitionDatabasePath();
    VereinAnlegen();
    const QString mitglieder = Mitgliederquelle();
    ASSERT_TRUE(testing_support::UnterbrocheneAenderung(wettkampf, kVereineWeg));
    ASSERT_TRUE(testing_support::UnterbrocheneAenderung(mitglieder, kMitgliederWeg));
    // Both files are protected after their change has been interrupted. The test is skipped if
    // either flag cannot be set.
    const testing_support::TUnveraenderlich schutzWettkampf(wettkampf);
    const testing_support::TUnveraenderlich schutzMitglieder(mitglieder);
    if (!schutzWettkampf.Gesetzt() || !schutzMitglieder.Gesetzt())
        GTEST_SKIP() << "chattr +i is not allowed here";
    Starten();
    // The competition database does not connect.
    EXPECT_FALSE(kontext->DMWK->Verbunden());
    const QString alles = meldungen.texts.join(" | ");
    // The messages contain the unfinished-change hint for each of the two files.
    EXPECT_FALSE(meldungen.texts.filter(db::UnterbrocheneAenderungHinweis(wettkampf)).isEmpty()) << alles.toStdString();
    EXPECT_FALSE(meldungen.texts.filter(db::UnterbrocheneAenderungHinweis(mitglieder)).isEmpty()) << alles.toStdString();
    // Neither the write-protection text nor the missing-table text appears.
    EXPECT_FALSE(alles.contains("schreibgeschützt") || alles.contains("keine Mitgliedertabelle")) << alles.toStdString();
}

// The look-up at registration while the member program holds its
// database's write lock waits as other writes wait, then says in German that
// the member database is in use and to try again; never that the member
// does not exist. After the lock the next try finds the member.
TEST_F(Bereiche, TheLookUpWhileTheMemberProgramWritesSaysTheDatabaseIsInUse)
{
    const QString mitglieder = Mitgliederquelle();
    Starten();
    // Index 1 is the registration area, by the order in SetUp.
    auto *anmeldebereich = dynamic_cast<TAnmeldeBereich *>(bereiche[1].get());
    ASSERT_TRUE(anmeldebereich && anmeldebereich->DamPass() && anmeldebereich->DamPass()->Verbunden())
        << meldungen.texts.join(" | ").toStdString();
    // The look-up waits up to 300 ms for a lock.
    anmeldebereich->DamPass()->SetzeSperrWartezeit(300);
    kontext->Haupt->show();

    auto sperre = std::make_unique<testing_support::TDirekt>(mitglieder);
    // A second connection takes the member file's exclusive lock and holds it until the ROLLBACK.
    db::Ausfuehren(sperre->db(), "BEGIN EXCLUSIVE");
    meldungen.Reset();
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_TRUE(Neuanmeldung(*kontext->Haupt, "2"));
    // The look-up took at least the 300 ms wait before giving up.
    EXPECT_GE(uhr.elapsed(), 300) << "the look-up waited for the lock";
    ASSERT_EQ(meldungen.texts.size(), 1) << meldungen.texts.join(" | ").toStdString();
    const QString &text = meldungen.texts.front();
    // Exactly one message, naming the file with native separators and telling the user to try
    // again.
    EXPECT_TRUE(text.contains(QStringLiteral("Die Datenbank \"%1\" ist gerade von einem anderen Programm gesperrt")
                                  .arg(QDir::toNativeSeparators(mitglieder))) &&
                text.contains("Versuchen Sie es in einem Augenblick noch einmal"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("nicht gefunden") || text.contains("database is locked")) << text.toStdString();
    // No registration form opens while the lock is held.
    EXPECT_EQ(testing_support::OffenesFenster<TFormStarteredt>(), nullptr);

    // ROLLBACK releases the lock and reset closes the connection; then the same look-up finds the
    // member.
    db::Ausfuehren(sperre->db(), "ROLLBACK");
    sperre.reset();
    meldungen.Reset();
    EXPECT_TRUE(Neuanmeldung(*kontext->Haupt, "2"));
    EXPECT_TRUE(meldungen.texts.filter("nicht gefunden").isEmpty()) << meldungen.texts.join(" | ").toStdString();
    auto *anmeldung = testing_support::OffenesFenster<TFormStarteredt>();
    ASSERT_NE(anmeldung, nullptr);
    EXPECT_EQ(anmeldung->EditName->text(), "Huber");
    anmeldung->SetModified(false);
    anmeldung->hide();
}

// "Mitgliederdatenbank übernehmen" of "Teilnehmerverwaltung" while the
// member program holds its database's write lock: the members cannot be
// read, so the starters stay; the user reads that the member database is in
// use, not an empty take-over that deleted every starter.
TEST_F(Bereiche, TheMemberTakeOverWhileTheMemberProgramWritesKeepsTheStarters)
{
    const QString mitglieder = Mitgliederquelle();
    VereinAnlegen();
    {
        testing_support::TDirekt d(DefaultCompetitionDatabasePath());
        // Starter 5 belongs to club 999001, which is then set as the own club.
        db::Ausfuehren(d.db(), "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) "
                               "VALUES (5, 'Starter', 'Eva', '999001')");
    }
    Starten();
    auto *anmeldebereich = dynamic_cast<TAnmeldeBereich *>(bereiche[1].get());
    ASSERT_TRUE(anmeldebereich && anmeldebereich->DamPass() && anmeldebereich->DamPass()->Verbunden());
    anmeldebereich->DamPass()->SetzeSperrWartezeit(300);
    kontext->Setupdat.EigeneVereinsnr = "999001";
    kontext->Haupt->show();
    kontext->Haupt->ClickNode(knoten::Teilnehmerverwaltung);
    TFormTeiln &liste = anmeldebereich->FormTeiln();
    ASSERT_TRUE(liste.isVisible());
    // The member take-over action is visible and enabled in the participant list.
    ASSERT_TRUE(liste.ActMitglieder->isVisible() && liste.ActMitglieder->isEnabled());

    testing_support::TDirekt sperre(mitglieder);
    db::Ausfuehren(sperre.db(), "BEGIN EXCLUSIVE");
    meldungen.Reset();
    // Two Yes answers for the two questions the take-over asks before it reads the members.
    meldungen.Answer(MsgResult::Yes);
    meldungen.Answer(MsgResult::Yes);
    liste.ActMitglieder->trigger();
    // trigger returns after the take-over has run, so the lock can be released right away.
    db::Ausfuehren(sperre.db(), "ROLLBACK");
    // The two questions are followed by a third message, the lock message at index 2.
    ASSERT_EQ(meldungen.texts.size(), 3) << meldungen.texts.join(" | ").toStdString();
    EXPECT_TRUE(meldungen.texts[2].contains("ist gerade von einem anderen Programm gesperrt")) << meldungen.texts[2].toStdString();
    // Starter 5 is still the only starter; the failed read deleted nothing.
    EXPECT_EQ(db::Wert(kontext->DMWK->Verbindung(), "SELECT group_concat(Nachname) FROM Starter")->toString(),
              "Starter");
    liste.hide();
}

// --- result capture: the reading window and the capture from the machine ---

TEST_F(Bereiche, ReadingDriverIsMadeAtStartItsWindowsWhenOpened)
{
    Starten();
    EXPECT_TRUE(kontext->Start.HatErzeuger(QStringLiteral("TFRMAnsteuerung")));
    // The reading driver exists after the start and uses the device type from the settings.
    ASSERT_NE(erfassung->RMAnsteuerung(), nullptr);
    EXPECT_EQ(erfassung->RMAnsteuerung()->Geraetetyp(), kontext->Setupdatausw.Geraetetyp);
    // Both reading windows have no creator and are made only when opened.
    for (const char *klasse : {"TFormRinglesen", "TFRingles"})
        EXPECT_FALSE(kontext->Start.HatErzeuger(QString::fromLatin1(klasse))) << klasse << " is created when first opened";
    EXPECT_TRUE(kontext->Menue.IsShown(knoten::RinglesenOhneSpeichern));
    EXPECT_TRUE(kontext->Menue.IsShown(knoten::Ringlesegeraet));
    // No reading window exists yet.
    EXPECT_EQ(kontext->Haupt->findChild<TFormRinglesen *>(), nullptr);
}

TEST_F(Bereiche, ReadingWithoutSavingOpensTheReadingWindowAfterTheSettings)
{
    Starten();
    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();
    // Cancelled settings: nothing opens.
    bool gesehen = false;
    // The timer fires inside the settings dialog's event loop and cancels it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget());
        gesehen = dialog != nullptr;
        if (dialog)
            dialog->reject();
    });
    haupt.ClickNode(knoten::RinglesenOhneSpeichern);
    EXPECT_TRUE(gesehen);
    TFormRinglesen *fenster = haupt.findChild<TFormRinglesen *>();
    // After cancelling, the window either was never made or is not shown.
    EXPECT_TRUE(fenster == nullptr || !fenster->isVisible());

    // OK: the reading window opens with the settings of the dialog and no save procedure.
    gesehen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget());
        gesehen = dialog != nullptr;
        if (!dialog)
            return;
        // 20 is set as the shot count in the dialog. RMUpdate is called before accept, and the
        // reading window then shows 20 in its settings and its grid.
        dialog->ComboBox2->setEditText(QStringLiteral("20"));
        dialog->RMUpdate();
        dialog->accept();
    });
    haupt.ClickNode(knoten::RinglesenOhneSpeichern);
    EXPECT_TRUE(gesehen);
    fenster = haupt.findChild<TFormRinglesen *>();
    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(fenster->isVisible());
    EXPECT_FALSE(fenster->isModal());
    // Reading without saving has no save procedure.
    EXPECT_FALSE(fenster->Logik().HatSpeichern());
    EXPECT_EQ(fenster->Logik().Geraeteeinstellung.Gesamtschuss, 20);
    EXPECT_EQ(fenster->Logik().Gitter().Gesamtschuss(), 20);
    EXPECT_EQ(fenster->Panel4->text(), QStringLiteral("Ringlesen ohne speichern"));
    EXPECT_EQ(fenster->BitBtnUniv->text(), QStringLiteral("Ringlesen"));
    // Closing hides the window; the object stays for the next time.
    fenster->close();
    EXPECT_FALSE(fenster->isVisible());

    // The next time the dialog shows the window's settings again.
    QString serie;
    // The dialog is filled from the open window's settings, so it shows 20 again.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget())) {
            serie = dialog->ComboBox2->currentText();
            dialog->reject();
        }
    });
    haupt.ClickNode(knoten::RinglesenOhneSpeichern);
    EXPECT_EQ(serie, QStringLiteral("20"));
    // Every click reuses the same reading window.
    EXPECT_EQ(haupt.findChildren<TFormRinglesen *>().size(), 1) << "the program keeps one reading window";
}

// The reading window's "Schußbild" shows the shot sheet in the program's
// preview (modal, 80 %), its "Statistik" the diagram window.
TEST_F(Bereiche, ReadingWindowPrintsTheSheetAndShowsTheDiagram)
{
    // The print area is added and registered before the start, so its rows run with the others.
    bereiche.push_back(std::make_unique<TDruckBereich>());
    bereiche.back()->Registrieren(*kontext);
    Starten();
    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();
    // The device settings are accepted unchanged.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    haupt.ClickNode(knoten::RinglesenOhneSpeichern);
    TFormRinglesen *fenster = haupt.findChild<TFormRinglesen *>();
    ASSERT_NE(fenster, nullptr);
    ASSERT_TRUE(fenster->ToolButton3->isVisible());
    ASSERT_TRUE(fenster->ToolButton1->isVisible());
    // Twenty recognised shots at differing positions, so both the sheet and the diagram have data.
    for (int n = 1; n <= 20; ++n)
        fenster->Scheibe1->Ziel().SetSchuss(n, TSchuss{300.0f + 20.0f * static_cast<float>(n), 18.0f * static_cast<float>(n),
                                                       9.6f, kFlagsErkannt});

    int zoom = 0;
    double ringe = 0;
    QString titel;
    // The timer reads the preview's zoom and its document title, then closes the modal preview.
    QTimer::singleShot(0, [&] {
        if (auto *vorschau = qobject_cast<TPreviewForm *>(QApplication::activeModalWidget())) {
            zoom = vorschau->Model().Zoom();
            titel = vorschau->Model().Document()->title;
            vorschau->close();
        }
    });
    // click blocks in the modal preview until the timer closes it.
    fenster->ToolButton3->click();
    EXPECT_EQ(zoom, 80);
    EXPECT_TRUE(titel.contains(QStringLiteral("Ringlesen ohne speichern")));

    titel.clear();
    QTimer::singleShot(0, [&] {
        if (auto *diagramm = qobject_cast<TFDiagramm *>(QApplication::activeModalWidget())) {
            titel = diagramm->windowTitle() + QStringLiteral(" / ") + diagramm->Daten().titel;
            // The diagram holds one entry per shot; the twenty set above give 20.
            ringe = diagramm->Daten().schuesse.size();
            diagramm->Schliessen1->trigger();
        }
    });
    fenster->ToolButton1->click();
    EXPECT_EQ(titel, QStringLiteral("Schußdiagramme / Ringlesen ohne speichern"));
    EXPECT_EQ(ringe, 20);
    fenster->close();
}

// The sorting form's "Ausdrucke" / "Ergebnisliste" opens the result lists
// with the lists of the checked disciplines ticked.
TEST_F(Bereiche, SortingFormOpensTheResultLists)
{
    Starten();
    // Discipline 901 has two print definitions: a list (type L) and a certificate (U).
    db::Ausfuehren(kontext->Verbindung(), QStringLiteral("INSERT INTO Wettb_def (ID, Titel, Sortierung) VALUES (901, 'LG Test', 'ringe')"));
    db::Ausfuehren(kontext->Verbindung(),
                   QStringLiteral("INSERT INTO Wettb_Druck_def (WB_id, Titel, Typ) VALUES (901, 'Liste', 'L'), (901, 'Urkunde', 'U')"));
    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();
    QString panel;
    QStringList markiert;
    // The outer timer runs inside the sorting dialog. It unchecks every discipline and then checks
    // only "LG Test".
    QTimer::singleShot(0, [&] {
        auto *sortieren = qobject_cast<TFSortieren *>(QApplication::activeModalWidget());
        if (!sortieren)
            return;
        sortieren->Alle(false);
        for (int i = 0; i < sortieren->ListView1->topLevelItemCount(); ++i)
            if (sortieren->ListView1->topLevelItem(i)->text(0) == QLatin1String("LG Test"))
                sortieren->ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        // Queued before the trigger, so it fires inside the result-lists dialog that the trigger
        // opens, and reads it.
        QTimer::singleShot(0, [&] {
            if (auto *listen = qobject_cast<TFRanglisten *>(QApplication::activeModalWidget())) {
                panel = listen->Panel1->text();
                for (const auto &e : listen->Logik().Eintraege())
                    if (e.markiert)
                        markiert << e.titel;
                listen->reject();
            }
        });
        sortieren->Ergebnisliste1->trigger();
        // The sorting dialog is closed after the result lists return, which ends the node's click.
        sortieren->close();
    });
    haupt.ClickNode(knoten::Sortieren);
    EXPECT_EQ(panel, QStringLiteral("Ergebnislisten"));
    // Only the list of the checked discipline is ticked, not its certificate. The entry titles
    // read "discipline (print title)".
    EXPECT_EQ(markiert, QStringList{QStringLiteral("LG Test (Liste)")});
}

TEST_F(Bereiche, RinglesegeraetOpensTheCaptureWindowModeless)
{
    Starten();
    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();
    // No capture window before the first click.
    EXPECT_EQ(haupt.findChild<TFRingles *>(), nullptr);
    haupt.ClickNode(knoten::Ringlesegeraet);
    auto *fenster = haupt.findChild<TFRingles *>();
    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(fenster->isVisible());
    // The capture window is modeless and is left open.
    EXPECT_FALSE(fenster->isModal());
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Ergebniserfassung / Ringlesegerät"));
    // Reading stays disabled until a shooting type is chosen.
    EXPECT_FALSE(fenster->BitBtnRinglesen->isEnabled()) << "no shooting type chosen yet";
    fenster->close();
    haupt.ClickNode(knoten::Ringlesegeraet);
    // Clicking again shows the same window again.
    EXPECT_EQ(haupt.findChildren<TFRingles *>().size(), 1);
    EXPECT_TRUE(fenster->isVisible());
    // It reads through the program's one reading window.
    EXPECT_EQ(haupt.findChildren<TFormRinglesen *>().size(), 1);
}

TEST_F(Bereiche, DisziplinlisteOeffnetDasAuflageSetupInBeidenArten)
{
    Starten();
    kontext->Haupt->show();
    QStringList koepfe;
    bool gesehen = false;
    AmDialog<TFDisziDef>(
        [&koepfe](TFDisziDef *f) {
            // Both set-up actions are checked, the LG one first.
            for (QAction *a : {f->LgaSetup, f->LpaSetup}) {
                EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
                QToolButton *knopf = nullptr;
                // The toolbar button for the action is found among the objects the action is
                // attached to.
                for (QObject *o : a->associatedObjects())
                    if (auto *k = qobject_cast<QToolButton *>(o))
                        knopf = k;
                ASSERT_TRUE(knopf) << a->text().toStdString();
                // Queued before the click, so it fires inside the set-up dialog. It records that
                // dialog's heading, or an empty text if none came.
                QTimer::singleShot(0, [&koepfe] {
                    auto *s = qobject_cast<TFSetupLGA *>(QApplication::activeModalWidget());
                    koepfe << (s ? s->Kopf->text() : QString());
                    if (s)
                        s->reject();
                });
                QTest::mouseClick(knopf, Qt::LeftButton);
            }
        },
        &gesehen);
    EXPECT_TRUE(kontext->Menue.Run(knoten::Disziplinen));
    EXPECT_TRUE(gesehen);
    // The headings show that one dialog class opens in both kinds, in the order clicked.
    EXPECT_EQ(koepfe, (QStringList{"LG - Auflageklassen", "LP - Auflageklassen"}));
}

// Setup > Ringlesegeräte while the reading window ("Ringlesen ohne
// speichern") stays open: the port changed there is used at the next
// "Ringlesen", and the machine on it is logged on as on a first start (its
// script begins with that log-on); the first machine, still there, hears
// nothing more.
TEST_F(Bereiche, APortChangedInTheSettingsIsUsedByTheOpenReadingWindow)
{
    // The two port links are made in a fresh folder. The first fake machine is started at link1
    // with the ten-shot script.
    const QString ordner = testing_support::FreshFolder(QStringLiteral("kestrion-port"));
    const QString link1 = ordner + QStringLiteral("/ttyRM");
    const QString link2 = ordner + QStringLiteral("/ttyRM2");
    const QString zehn = lesetest::Beispielskript(QStringLiteral("kalvo-zehn-schuss.txt"));
    QProcess erste;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(erste, link1, zehn, false)) << erste.readAllStandardError().toStdString();
    TIniFile ini(SetupIniPath());
    // Device type and port are written to the settings before the start, so the start reads them.
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Hardware"), QStringLiteral("Ringlesegeraete"), QStringLiteral("KR30U")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("Hardware"), QStringLiteral("Comport"), link1));
    Starten();
    TFHaupt &haupt = *kontext->Haupt;
    haupt.show();

    // "Ringlesen ohne speichern": the device settings with OK, then the reading window.
    bool einstellung = false;
    QTimer::singleShot(0, [&einstellung] {
        if (auto *d = qobject_cast<TFormKalvoeinstellung *>(QApplication::activeModalWidget())) {
            einstellung = true;
            d->accept();
        }
    });
    haupt.ClickNode(knoten::RinglesenOhneSpeichern);
    ASSERT_TRUE(einstellung);
    TFormRinglesen *fenster = testing_support::OffenesFenster<TFormRinglesen>();
    ASSERT_NE(fenster, nullptr);
    // Starts reading and waits up to 90 s until reading has stopped and, if a machine is given,
    // until that machine's process has ended.
    const auto lesen = [&](QProcess *maschine) {
        fenster->BitBtnUniv->click();
        EXPECT_TRUE(lesetest::RuhigWarten(
            [&] {
                return !fenster->Logik().Laeuft() && (!maschine || maschine->state() == QProcess::NotRunning);
            },
            90000));
    };
    // The first reading goes to the first machine; shot 10 has flags, so ten shots arrived.
    lesen(nullptr);
    EXPECT_NE(fenster->Scheibe1->Ziel().GetSchuss(10).Flags, 0) << meldungen.texts.join('\n').toStdString();
    lesetest::Ruhen(500);
    // Drains the first machine's output, so the later read shows only what it receives from now
    // on.
    erste.readAllStandardOutput();
    ASSERT_EQ(erste.state(), QProcess::Running) << "the first machine keeps its line open";

    // Setup > Ringlesegeräte: the second machine's port.
    QProcess zweite;
    ASSERT_TRUE(lesetest::FakeMachineAmLink(zweite, link2, zehn)) << zweite.readAllStandardError().toStdString();
    bool einstellungen = false;
    // The settings open on the device tab. The port is changed to link2 and applied; the dialog is
    // rejected only if applying left it open, and any other modal dialog is closed.
    QTimer::singleShot(0, [&einstellungen, &link2] {
        auto *form = qobject_cast<TFormsetupAuswertung *>(QApplication::activeModalWidget());
        einstellungen = form != nullptr;
        if (!form) {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        EXPECT_EQ(form->Tabs()->currentWidget(), form->findChild<QWidget *>(QStringLiteral("TabSheet3")));
        form->findChild<QComboBox *>(QStringLiteral("ComboComport"))->setEditText(link2);
        form->findChild<QPushButton *>(QStringLiteral("BitBtnUebernehmen"))->click();
        if (form->isVisible())
            form->reject();
    });
    haupt.ClickNode(knoten::SetupRinglesegeraete);
    ASSERT_TRUE(einstellungen);
    // The applied port is now the second link.
    ASSERT_EQ(kontext->Setupdatausw.ComPortEinstellung(), link2) << meldungen.texts.join('\n').toStdString();
    ASSERT_TRUE(fenster->isVisible()) << "the reading window stayed open";

    // "Ringlesen" in the window that stayed open.
    lesen(&zweite);
    const QString protokoll = QString::fromUtf8(zweite.readAllStandardOutput());
    ASSERT_EQ(zweite.state(), QProcess::NotRunning) << protokoll.toStdString();
    // Exit code 0 means the second machine's script, which begins with the log-on, ran through.
    EXPECT_EQ(zweite.exitCode(), 0) << "the second machine was logged on as on a first start\n" << protokoll.toStdString();
    EXPECT_NE(fenster->Scheibe1->Ziel().GetSchuss(10).Flags, 0);
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('\n').toStdString();
    const QByteArray ersteDanach = erste.readAllStandardOutput();
    // Nothing the first machine prints after the drain may contain "<-".
    EXPECT_FALSE(ersteDanach.contains("<-")) << "the first machine received:\n" << ersteDanach.toStdString();
    fenster->close();
    // The first machine keeps its line open, so it is killed; the second ended by itself.
    erste.kill();
    erste.waitForFinished(5000);
}
