// The starter list as the program reaches it: the node
// "Teilnehmerverwaltung" of the real main window opens the list; its
// inputs, keys, column titles and actions work on the program's database.
#include "core/database/competitiondb.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kernbereich.h"
#include "core/fenster/reports/druckbereich.h"
#include "core/fenster/reports/druckumgebung.h"
#include "core/fenster/reports/tformprintspecs.h"
#include "core/reports/designstore.h"
#include "shared/fenster/preview/tpreviewform.h"
#include "core/fenster/startup/aboutbox.h"
#include "core/mainmenu/menuknoten.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "registration/fenster/anmeldebereich.h"
#include "registration/fenster/mannschaften/tformms.h"
#include "registration/fenster/starter/anmeldedialoge.h"
#include "registration/fenster/starter/anmeldesteuerung.h"
#include "registration/fenster/starter/formstarteredt.h"
#include "registration/fenster/starter/formteiln.h"
#include "registration/fenster/starter/tfselbox1.h"
#include "registration/fenster/starter/tformfilnam.h"
#include "registration/fenster/starter/tformtstat.h"
#include "support/modalfenster.h"
#include "support/namensfolge.h"
#include "support/testsupport.h"
#include "mitgliederfake.h"
#include "reports/cupstest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QTreeWidget>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace orvo;

namespace {

// Builds a fresh competition database, registers the core, registration and print areas on one
// context and runs the startup steps, so that a real main window exists; then it seeds two clubs
// and three starters. Tests reach the starter list only through the main window's node (Oeffnen)
// and read what it shows as start numbers taken from the list's own model (Gezeigt). Every message
// the program shows goes through the scripted message object: its recorded texts and prompts are
// checked, and answers queued before an action are handed out in turn to the questions that action
// asks. Modal dialogs are served by zero-delay timers queued before the call that opens them; each
// timer closes any unexpected modal widget so that a test cannot hang. TearDown removes preview
// windows first, then the areas, the context and the database file, in that order.
class Teilnehmerliste : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both files go first so that no setup or starter data from an earlier run is read; a
        // stale database would change every list the tests compare.
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QString fehler;
        // An ASSERT in SetUp ends the test at once and prints the reason the database could not be
        // created.
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        // The context gets the message object, so questions and messages of every area are
        // recorded in `meldungen` and answered from its queue.
        kontext = std::make_unique<TKestrionKontext>(meldungen);
        // Registration order is core, registration, print; the loop below registers them in this
        // vector's order.
        bereiche.push_back(std::make_unique<TKernBereich>(splash));
        auto anmeldung = std::make_unique<TAnmeldeBereich>();
        // Non-owning pointers for the tests; the vector owns the areas, and the pointers are valid
        // only until TearDown clears it.
        anmelde = anmeldung.get();
        bereiche.push_back(std::move(anmeldung));
        auto druck = std::make_unique<TDruckBereich>();
        drucken = druck.get();
        bereiche.push_back(std::move(druck));
        for (const auto &b : bereiche)
            b->Registrieren(*kontext);
        // The startup steps run with a progress callback that ignores its text; afterwards the
        // main window must exist, or no test can open a node.
        RunStartupSequence(kontext->Start.Schritte(), [](const QString &) {});
        ASSERT_TRUE(kontext->Haupt);
        const QSqlDatabase db = kontext->Verbindung();
        // Club 000001 is "SV Alpha", club 000002 "SG Beta"; the starter rows refer to them by
        // number.
        db::Ausfuehren(db, "INSERT INTO Verein (Vereinsnr, Name) VALUES ('000001', 'SV Alpha'), ('000002', 'SG Beta')");
        // Every seeded starter is male, named "Vorname" and has the same birth date; the
        // registration form later shows that date in day.month.year form.
        const auto starter = [&db](int nr, const QString &name, const QString &verein, const QString &zeit) {
            db::Ausfuehren(db,
                           "INSERT INTO Starter (Startnr, Nachname, Vorname, M_W, Geburtsdatum, Vereinsnr, Zeit_neu) "
                           "VALUES (:nr, :n, 'Vorname', 'm', '1980-03-04', :v, :z)",
                           {{":nr", nr}, {":n", name}, {":v", verein}, {":z", zeit}});
        };
        // The three rows give different orders: by start number 1, 2, 3; by surname Huber, Hubert,
        // Zeller, that is 2, 3, 1; by registration time 08:00, 09:00, 12:00, again 2, 3, 1. Club
        // 000002 holds starters 1 and 3.
        starter(1, "Zeller", "000002", "2024-12-01T12:00:00");
        starter(2, "Huber", "000001", "2024-12-01T08:00:00");
        starter(3, "Hubert", "000002", "2024-12-01T09:00:00");
        // Messages raised while starting up are dropped, so each test sees only its own.
        meldungen.Reset();
    }
    void TearDown() override
    {
        // Preview windows are top-level and owned by no area; deleteLater plus processEvents
        // destroys them before the areas they print for go away.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("TPreviewForm"))
                w->deleteLater();
        QApplication::processEvents();
        // The areas go before the context they registered on; the database file is removed last,
        // once nothing holds its connection.
        bereiche.clear();
        kontext.reset();
        QFile::remove(DefaultCompetitionDatabasePath());
    }
    // Builds the menu, shows the main window, checks that the node is offered and clicks it, then
    // returns the first visible starter list among the top-level widgets, or null, on which
    // callers ASSERT. A test may call it again after the list closed, for example after Enter
    // handed a starter to the registration form.
    TFormTeiln *Oeffnen()
    {
        TFHaupt &haupt = *kontext->Haupt;
        haupt.MenueAufbauen();
        haupt.show();
        EXPECT_TRUE(kontext->Menue.IsShown(knoten::Teilnehmerverwaltung));
        haupt.ClickNode(knoten::Teilnehmerverwaltung);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TFormTeiln *>(w); f && f->isVisible()) {
                // The list becomes the active window so that key clicks and focus checks such as
                // hasFocus hold for its widgets.
                QApplication::setActiveWindow(f);
                return f;
            }
        return nullptr;
    }
    // Collects, in the grid's row order, the start number the list's model gives for each row; an
    // empty vector means the grid shows no row.
    static std::vector<int> Gezeigt(TFormTeiln *f)
    {
        std::vector<int> nr;
        for (int z = 0; z < f->Grid->model()->rowCount(); ++z)
            nr.push_back(f->Liste().Modell().Startnr(z));
        return nr;
    }
    // The printed lines that begin with `anfang`, without the blanks around.
    static QStringList ZeilenMit(const QString &text, const QString &anfang)
    {
        QStringList out;
        // Each line is trimmed before the test and when stored, so "   bis   " is kept as "bis"; a
        // line such as "bis 20:00" would match "bis" as well.
        for (const QString &z : text.split(u'\n'))
            if (z.trimmed().startsWith(anfang))
                out << z.trimmed();
        return out;
    }

    // Records texts, prompts, request types and file requests, and holds the queued answers; Reset
    // clears both.
    testing_support::ScriptedMessages meldungen;
    // Passed to the core area at creation; it must outlive the areas, which it does as a member
    // declared before them.
    TAboutBox splash;
    std::unique_ptr<TKestrionKontext> kontext;
    std::vector<std::unique_ptr<TBereich>> bereiche;
    // Point into `bereiche`; valid between SetUp and the clear in TearDown.
    TAnmeldeBereich *anmelde = nullptr;
    TDruckBereich *drucken = nullptr;
};

} // namespace

TEST_F(Teilnehmerliste, TheNodeOpensTheListWhoseInputsKeysAndTitlesWork)
{
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Teilnehmerverwaltung");
    EXPECT_EQ(f->LabelTitel->text(), "Kestrion Starterverwaltung");
    // The list opens maximized.
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    // In plain mode the list has no OK button; it shows one only when it is used to pick a
    // starter.
    EXPECT_FALSE(f->BtnOk->isVisible()) << "OK and Cancel only when picking";
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f->LabelAnzahl->text(), "3 Starter");
    // With one start number for all weapons both the weapon choice and the "Waffe" column are
    // hidden; the column index is looked up by name in StarterSpalten.
    EXPECT_FALSE(f->ComboWaffe->isVisible()) << "one start number for all weapons";
    EXPECT_TRUE(f->Grid->isColumnHidden(static_cast<int>(StarterSpalten().indexOf("Waffe"))));

    // A surname with a star, Enter: the list is filtered and the grid has the focus.
    QTest::keyClicks(f->EditNachname, "Hub*");
    // Enter applies the filter; "Hub*" matches Huber (2) and Hubert (3) but not Zeller (1).
    QTest::keyClick(f->EditNachname, Qt::Key_Return);
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{2, 3}));
    EXPECT_EQ(f->LabelAnzahl->text(), "2 Starter");
    EXPECT_TRUE(f->Grid->hasFocus());
    // F3 in the grid: back to the start-number input.
    QTest::keyClick(f->Grid, Qt::Key_F3);
    EXPECT_TRUE(f->EditStartnr->hasFocus());
    // With the surname emptied, F3 in the start-number input applies the now empty filter and all
    // three starters return.
    f->EditNachname->clear();
    QTest::keyClick(f->EditStartnr, Qt::Key_F3);
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{1, 2, 3})) << "F3 in an input filters";

    // A click on the column title "Nachname" sorts by name, its title bold.
    const int nachname = static_cast<int>(StarterSpalten().indexOf("Nachname"));
    QHeaderView *kopf = f->Grid->horizontalHeader();
    // The click lands 5 pixels into the title section and at mid height, inside the title and away
    // from the border where a click would resize.
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                      QPoint(kopf->sectionViewportPosition(nachname) + 5, kopf->height() / 2));
    // Huber, Hubert, Zeller give start numbers 2, 3, 1.
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(f->ComboSortierung->currentText(), "NACHNAME");
    // The sort column's title is bold; the font is read from the grid model's header data.
    EXPECT_TRUE(f->Grid->model()->headerData(nachname, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // The sort list: CHRONOLOGISCH is the order of registration.
    f->ComboSortierung->setCurrentText("CHRONOLOGISCH");
    // Chronological order follows the registration times of SetUp, 08:00, 09:00 and 12:00, which
    // here matches the name order 2, 3, 1.
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{2, 3, 1}));
    f->ComboSortierung->setCurrentText("STARTNR");
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{1, 2, 3}));
    // Ctrl+Tab in the grid moves to the sort list.
    f->Grid->setFocus();
    // Ctrl+Tab is pressed in the grid, where plain Tab would move between cells.
    QTest::keyClick(f->Grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(f->ComboSortierung->hasFocus());

    // "Löschen" asks; the list and its count follow.
    f->Grid->selectRow(1);
    // The Yes is queued before the action, since the question is asked inside trigger.
    meldungen.Answer(MsgResult::Yes);
    f->ActLoeschen->trigger();
    // The question names the start number and that he has no results.
    EXPECT_EQ(meldungen.texts, QStringList{"Schütze Nr. 2 (keine Ergebnisse) wirklich löschen?"});
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{1, 3}));
    EXPECT_EQ(f->LabelAnzahl->text(), "2 Starter");

    // Enter in the grid: the registration form edits the starter.
    f->Grid->selectRow(1);
    f->Grid->setFocus();
    QTest::keyClick(f->Grid, Qt::Key_Return);
    // The registration form belongs to the registration area, not to the list; Enter prepares it
    // with the selected starter.
    TFormStarteredt &reg = anmelde->Anmeldung().Form();
    EXPECT_TRUE(reg.isVisible());
    EXPECT_EQ(reg.EditStartnr->text(), "3");
    EXPECT_EQ(reg.EditName->text(), "Hubert");
    EXPECT_FALSE(f->isVisible()) << "the list closes when the registration prepares";
    // Both windows are hidden before TearDown destroys the areas that own them.
    reg.hide();
    f->hide();
}

// Surnames with umlauts, ß, accents, letter case and an empty one stand in
// German alphabetical order when the column title "Nachname" is clicked; the
// clubs of "VEREINSNAME" too, each club a group of its own.
TEST_F(Teilnehmerliste, NamesAndClubsStandInGermanOrder)
{
    const QSqlDatabase db = kontext->Verbindung();
    // The seeded starters go, so only the names of the name table are sorted; the clubs of SetUp
    // stay.
    db::Ausfuehren(db, "DELETE FROM Starter");
    // Two pairs test the club order: "SV Ödenwald" against "SV Oberau" for the umlaut, "SV Weiß"
    // against "SV Weiss" for ß.
    db::Ausfuehren(db, "INSERT INTO Verein (Vereinsnr, Name) VALUES ('000003', 'SV Ödenwald'), ('000004', 'SV Oberau'), "
                       "('000005', 'SV Weiß'), ('000006', 'SV Weiss')");
    // Numbers up to 6 go to club 000006 ("SV Weiss"), the others to 000005 ("SV Weiß"); all rows
    // share one registration time.
    for (const auto &[nr, name] : testing_support::kNamenTabelle)
        db::Ausfuehren(db,
                       "INSERT INTO Starter (Startnr, Nachname, Vorname, M_W, Vereinsnr, Zeit_neu) "
                       "VALUES (:nr, :n, 'Vorname', 'm', :v, '2024-12-01T08:00:00')",
                       {{":nr", nr}, {":n", name}, {":v", nr <= 6 ? "000006" : "000005"}});
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    const int nachname = static_cast<int>(StarterSpalten().indexOf("Nachname"));
    QHeaderView *kopf = f->Grid->horizontalHeader();
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                      QPoint(kopf->sectionViewportPosition(nachname) + 5, kopf->height() / 2));
    EXPECT_EQ(f->ComboSortierung->currentText(), "NACHNAME");
    // Both the start numbers and the shown surname texts are compared, so a row shown in the right
    // place with a wrong name also fails.
    EXPECT_EQ(Gezeigt(f), testing_support::kNummernGeordnet);
    QStringList namen;
    for (int z = 0; z < f->Grid->model()->rowCount(); ++z)
        namen << f->Grid->model()->index(z, nachname).data().toString();
    EXPECT_EQ(namen, testing_support::kNamenGeordnet);

    // "SV Weiss" (1 to 6) before "SV Weiß" (7 to 12), each in name order.
    f->ComboSortierung->setCurrentText("VEREINSNAME");
    std::vector<int> erwartet;
    // The expected order takes the name order twice, first keeping the numbers up to 6, then the
    // rest; a name order of 8, 3, 1, 9 would give 3, 1, 8, 9.
    for (bool weiss : {true, false})
        for (int nr : testing_support::kNummernGeordnet)
            if ((nr <= 6) == weiss)
                erwartet.push_back(nr);
    EXPECT_EQ(Gezeigt(f), erwartet);
    // Starter 1 moves to "SV Ödenwald", starter 2 to "SV Oberau"; both clubs sort before either
    // Weiss club.
    db::Ausfuehren(db, "UPDATE Starter SET Vereinsnr = '000003' WHERE Startnr = 1");
    db::Ausfuehren(db, "UPDATE Starter SET Vereinsnr = '000004' WHERE Startnr = 2");
    // Switching to another sort and back makes the list read again; setting the text it already
    // shows would change nothing.
    f->ComboSortierung->setCurrentText("STARTNR");
    f->ComboSortierung->setCurrentText("VEREINSNAME");
    // Guards the two at() calls below, which would throw on a shorter list.
    ASSERT_GE(Gezeigt(f).size(), 2u);
    // "Ob" stands before "Öd" when Ö sorts as O, so Oberau (2) comes first and Ödenwald (1)
    // second.
    EXPECT_EQ(Gezeigt(f).at(0), 2) << "SV Oberau";
    EXPECT_EQ(Gezeigt(f).at(1), 1) << "SV Ödenwald among the O";
    f->hide();
}

TEST_F(Teilnehmerliste, DeletingAllShownStartersTakesOnlyThoseOfTheFilter)
{
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    // Filtering by club 000002 leaves starters 1 and 3.
    QTest::keyClicks(f->EditVereinsnr, "000002");
    QTest::keyClick(f->EditVereinsnr, Qt::Key_Return);
    ASSERT_EQ(Gezeigt(f), (std::vector<int>{1, 3}));
    // "Alle löschen" asks twice, so two Yes answers are queued; the size check below holds it to
    // exactly two questions.
    meldungen.Answer(MsgResult::Yes);
    meldungen.Answer(MsgResult::Yes);
    f->ActAlleLoeschen->trigger();
    EXPECT_EQ(meldungen.texts.size(), 2);
    EXPECT_TRUE(Gezeigt(f).empty());
    f->EditVereinsnr->clear();
    // The emptied filter is applied again: only starter 2, outside the old filter, is left in the
    // database.
    f->FilterAnwenden();
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{2}));
    f->hide();
}

TEST_F(Teilnehmerliste, AStartNumberChangeThroughTheMenuPositionsOnTheNewNumber)
{
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    // Row 0 is starter 1, Zeller.
    f->Grid->selectRow(0);
    // The input answer "40" is queued for the question the action asks.
    meldungen.AnswerInput("40");
    f->ActStartnrAendern->trigger();
    // The recorded prompt carries the starter's surname and his old number.
    EXPECT_EQ(meldungen.prompts, QStringList{"Zeller|1->"});
    // 40 sorts after 3 in start-number order, so the changed starter moves from first to last row.
    EXPECT_EQ(Gezeigt(f), (std::vector<int>{2, 3, 40}));
    // The list's current row follows him to the new number.
    EXPECT_EQ(f->AktuelleStartnr(), 40);
    f->hide();
}

// Everything that names the starter by his number goes with him: what the
// database carries through its keys and the rows that hold the number only
// (rankings, final sheets, the targets bought at the cash desk). His old
// number is left with nothing.
TEST_F(Teilnehmerliste, AStartNumberChangeTakesAlongEveryRowOfTheStarter)
{
    const QSqlDatabase db = kontext->Verbindung();
    // Competition 7 exists so that the result, target and cash rows below can refer to it.
    db::Ausfuehren(db, "INSERT INTO Wettk (DP_ID, Bezeichnung, ScheibenKZ) VALUES (7, 'Luftgewehr', 'LG')");
    // Each of the six tables gets exactly one row for starter 1, so each must end with one row for
    // 40 and none for 1.
    db::Ausfuehren(db, "INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (1, 7)");
    db::Ausfuehren(db, "INSERT INTO Mannschaft (Mann_id, Vereinsnr, name) VALUES (5, '000002', 'Beta 1')");
    db::Ausfuehren(db, "INSERT INTO Mann_Teiln (Mann_id, Startnr) VALUES (5, 1)");
    db::Ausfuehren(db, "INSERT INTO ScheibenAusg (Startnr, DP_ID, Anzahl) VALUES (1, 7, 2)");
    // The ranking row belongs to no result list (NULL) and names the starter only by number.
    db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (NULL, 1, 1)");
    db::Ausfuehren(db, "INSERT INTO Scheibenfin (wb_id, Startnr, Summe) VALUES (3, 1, 101.5)");
    db::Ausfuehren(db, "INSERT INTO Kassen (ID, Kasse, Startnr, SA_KZ, Btext, anzahl, Epreis, zeit) "
                       "VALUES (1, 1, 1, 'LG', 'Luftgewehr', 3, 2.5, '2024-12-01T12:00:00')");

    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    f->Grid->selectRow(0);
    meldungen.AnswerInput("40");
    f->ActStartnrAendern->trigger();
    ASSERT_EQ(Gezeigt(f), (std::vector<int>{2, 3, 40}));
    // The table name is put into the SQL text, since a placeholder cannot name a table; the number
    // is bound.
    for (const char *tabelle : {"Ergebnis", "Mann_Teiln", "ScheibenAusg", "Raenge", "Scheibenfin", "Kassen"}) {
        const auto zaehlen = [&](int nr) {
            return db::Wert(db, QStringLiteral("SELECT count(*) FROM %1 WHERE Startnr = :nr").arg(tabelle),
                            {{":nr", nr}})
                ->toInt();
        };
        EXPECT_EQ(zaehlen(40), 1) << tabelle;
        EXPECT_EQ(zaehlen(1), 0) << tabelle;
    }
    f->hide();
}

// A deleted starter's rankings, final sheets and purchases name nobody
// afterwards: whoever is registered next under his number (the highest
// number plus 1) takes over neither his rank and prize nor the targets he
// bought. The money he paid stays in the cash balance.
TEST_F(Teilnehmerliste, ADeletedStartersRankingsAndPurchasesPassToNobodyWhoGetsHisNumber)
{
    struct Fall {
        const char *name;
        // "Alle löschen" asks two questions, "Löschen" one.
        bool alle;   // "Alle löschen" over the club 000002 (starters 1 and 3), else "Löschen" of starter 3
    };
    // Both cases run in one fixture, so each begins by emptying Starter and the three tables it
    // checks.
    for (const Fall fall : {Fall{"Löschen", false}, Fall{"Alle löschen", true}}) {
        SCOPED_TRACE(fall.name);
        const QSqlDatabase db = kontext->Verbindung();
        db::Ausfuehren(db, "DELETE FROM Starter");
        for (const char *tabelle : {"Kassen", "Raenge", "Scheibenfin"})
            db::Ausfuehren(db, QStringLiteral("DELETE FROM %1").arg(tabelle));
        // These rows have no registration time; the checks below count rows by start number only.
        db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES "
                           "(1, 'Zeller', 'A', '000002'), (2, 'Huber', 'B', '000001'), (3, 'Hubert', 'C', '000002')");
        // Each starter gets a rank equal to his number, one final sheet and one cash row whose ID
        // is his number.
        for (int nr : {1, 2, 3}) {
            db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang, HauptErg) VALUES (NULL, :nr, :nr, 100)",
                           {{":nr", nr}});
            db::Ausfuehren(db, "INSERT INTO Scheibenfin (wb_id, Startnr, Summe) VALUES (3, :nr, 101.5)", {{":nr", nr}});
            db::Ausfuehren(db, "INSERT INTO Kassen (ID, Kasse, Startnr, SA_KZ, Btext, anzahl, Epreis, zeit) "
                               "VALUES (:nr, 1, :nr, 'LG', 'Luftgewehr', 3, 2.5, '2024-12-01T12:00:00')",
                           {{":nr", nr}});
        }

        TFormTeiln *f = Oeffnen();
        ASSERT_TRUE(f);
        // The first Yes answers the delete question; the "Alle löschen" case queues a second one
        // for its second question.
        meldungen.Answer(MsgResult::Yes);
        if (fall.alle) {
            meldungen.Answer(MsgResult::Yes);
            // Club 000002 shows starters 1 and 3; after the deletion the emptied filter brings
            // back the remaining starter 2.
            f->EditVereinsnr->setText("000002");
            f->FilterAnwenden();
            f->ActAlleLoeschen->trigger();
            f->EditVereinsnr->clear();
            f->FilterAnwenden();
        } else {
            // Row 2 is starter 3, the only one this case deletes.
            f->Grid->selectRow(2);
            ASSERT_EQ(f->AktuelleStartnr(), 3);
            f->ActLoeschen->trigger();
        }
        ASSERT_EQ(Gezeigt(f), (fall.alle ? std::vector<int>{2} : std::vector<int>{1, 2}));
        f->hide();

        // The next registration takes the freed number.
        db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES (3, 'Neu', 'D', '000001')");
        const auto anzahl = [&](const QString &sql) { return db::Wert(db, sql)->toInt(); };
        EXPECT_EQ(anzahl("SELECT count(*) FROM Raenge WHERE Startnr = 3"), 0);
        EXPECT_EQ(anzahl("SELECT count(*) FROM Scheibenfin WHERE Startnr = 3"), 0);
        EXPECT_EQ(anzahl("SELECT count(*) FROM Kassen WHERE Startnr = 3"), 0);
        // Starter 2 was deleted in neither case, so his rows stay under his number.
        EXPECT_EQ(anzahl("SELECT count(*) FROM Raenge WHERE Startnr = 2"), 1) << "the remaining starter keeps his";
        EXPECT_EQ(anzahl("SELECT count(*) FROM Scheibenfin WHERE Startnr = 2"), 1);
        EXPECT_EQ(anzahl("SELECT count(*) FROM Kassen WHERE Startnr = 2"), 1);
        // Three cash rows remain although their starters may be gone: the rows of the deleted
        // starters stay in the journal and are no longer under number 3.
        EXPECT_EQ(anzahl("SELECT count(*) FROM Kassen"), 3) << "the journal keeps every payment";
        // Clears the recorded texts and the queue before the next case.
        meldungen.Reset();
    }
}

// "Ergebnisse je Starter": preview asked, the start number chosen in
// "Auswahl" through the starter list, the preview shows that starter only.
TEST_F(Teilnehmerliste, AReportNodeAsksForTheStartNumberThroughTheChoiceAndTheList)
{
    const QSqlDatabase db = kontext->Verbindung();
    // The competition id is taken from the insert, since the table numbers it itself.
    const int dp = db::Ausfuehren(db, "INSERT INTO Wettk (Bezeichnung) VALUES ('LG 30')").lastInsertId().toInt();
    // Results exist for starters 1 (Zeller) and 3 (Hubert) only.
    for (int nr : {1, 3})
        db::Ausfuehren(db, "INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)", {{":nr", nr}, {":dp", dp}});
    TFHaupt &haupt = *kontext->Haupt;
    haupt.MenueAufbauen();
    haupt.show();
    // The node holds the report designs as children; the first child is used.
    QTreeWidgetItem *gruppe = haupt.Item(knoten::ErgebnisseJeStarter);
    ASSERT_TRUE(gruppe && gruppe->childCount() > 0);
    QTreeWidgetItem *knoten = gruppe->child(0);

    // Abort at the preview question prints nothing and asks nothing more.
    meldungen.Answer(MsgResult::Abort);
    // The tree's itemClicked signal is emitted directly, which runs the node's action without a
    // mouse click.
    emit haupt.Tree()->itemClicked(knoten, 0);
    EXPECT_EQ(meldungen.texts, QStringList{"Mit Vorschau?"});
    // No preview window may have been made.
    EXPECT_FALSE(drucken->Druck().Fenster().LetzteVorschau());

    // Abort in "Auswahl" cancels the print.
    meldungen.Reset();
    bool gesehen = false;
    // A zero-delay timer runs only once the modal dialog's event loop is running; if the expected
    // "Auswahl" box is not the modal widget, whatever is modal is closed so that the emit returns.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TFSelBox1 *>(QApplication::activeModalWidget());
        gesehen = box != nullptr;
        if (box)
            box->BtnAbbruch->click();
        else if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    emit haupt.Tree()->itemClicked(knoten, 0);
    EXPECT_TRUE(gesehen);
    EXPECT_FALSE(drucken->Druck().Fenster().LetzteVorschau());

    // Text in the field keeps "Auswahl" open with a message; then
    // "Teilnehmerverwaltung" picks starter 3 from the list and OK prints.
    meldungen.Reset();
    gesehen = false;
    bool gewaehlt = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<TFSelBox1 *>(QApplication::activeModalWidget());
        gesehen = box != nullptr;
        if (!box) {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        EXPECT_EQ(box->windowTitle(), "Auswahl");
        // "drei" is not a number, so OK shows a message and leaves the box open.
        box->Edit1->setText("drei");
        box->BtnOk->click();
        EXPECT_TRUE(box->isVisible()) << "stays open";
        // The second recorded message, after "Mit Vorschau?"; value returns an empty string when
        // fewer exist, so the check fails rather than crashes.
        EXPECT_EQ(meldungen.texts.value(1), "Startnr ist keine Zahl!");
        // Queued before the button that opens the list modally, so it runs inside the list's event
        // loop.
        QTimer::singleShot(0, [&] {
            auto *liste = qobject_cast<TFormTeiln *>(QApplication::activeModalWidget());
            gewaehlt = liste != nullptr;
            if (!liste) {
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            // The list opened from "Auswahl" is in mode 2, with OK shown and deleting disabled.
            EXPECT_EQ(liste->Modus(), 2);
            EXPECT_TRUE(liste->BtnOk->isVisible());
            EXPECT_FALSE(liste->ActLoeschen->isEnabled()) << "no deleting while picking";
            // Row 2 is starter 3 in start-number order.
            liste->Grid->selectRow(2);
            liste->BtnOk->click();
        });
        box->BtnTeilnehmer->click();
        // After the list closes the box's field holds the picked number, and OK then prints.
        EXPECT_EQ(box->Edit1->text(), "3");
        box->BtnOk->click();
    });
    // Yes answers the preview question of this third click.
    meldungen.Answer(MsgResult::Yes);
    emit haupt.Tree()->itemClicked(knoten, 0);
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(gewaehlt);
    TPreviewForm *vorschau = drucken->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    // The preview's text lines are joined so that names can be searched across lines.
    const QString text = vorschau->Model().Document()->TextLines().join('\n');
    EXPECT_TRUE(text.contains("Hubert")) << text.toStdString();
    EXPECT_FALSE(text.contains("Zeller")) << "only the chosen starter";
}

// "Auswahl" is the same dialog at every print: "Alle Starter" ticked at
// one print and a start number typed at the next prints that starter only.
TEST_F(Teilnehmerliste, AStartNumberTypedAfterAllStartersPrintsThatStarterOnly)
{
    const QSqlDatabase db = kontext->Verbindung();
    const int dp = db::Ausfuehren(db, "INSERT INTO Wettk (Bezeichnung) VALUES ('LG 30')").lastInsertId().toInt();
    for (int nr : {1, 3})
        db::Ausfuehren(db, "INSERT INTO Ergebnis (Startnr, DP_Id) VALUES (:nr, :dp)", {{":nr", nr}, {":dp", dp}});
    TFHaupt &haupt = *kontext->Haupt;
    haupt.MenueAufbauen();
    haupt.show();
    QTreeWidgetItem *gruppe = haupt.Item(knoten::ErgebnisseJeStarter);
    ASSERT_TRUE(gruppe && gruppe->childCount() > 0);
    QTreeWidgetItem *knoten = gruppe->child(0);
    struct Druck {
        const char *name;
        std::function<void(TFSelBox1 &)> eingeben;
        bool alle;
    };
    // Both prints use the same dialog in this order: the tick of the first must not carry the
    // second to all starters.
    const Druck drucke[] = {
        {"all starters", [](TFSelBox1 &box) { QTest::mouseClick(box.CheckBox1, Qt::LeftButton); }, true},
        {"then starter 3 typed", [](TFSelBox1 &box) { QTest::keyClicks(box.Edit1, "3"); }, false},
    };
    for (const Druck &d : drucke) {
        SCOPED_TRACE(d.name);
        meldungen.Reset();
        bool gesehen = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<TFSelBox1 *>(QApplication::activeModalWidget());
            gesehen = box != nullptr;
            if (!box) {
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            d.eingeben(*box);
            // Typing a number clears the tick left from the first print; clicking ticks it.
            EXPECT_EQ(box->CheckBox1->isChecked(), d.alle);
            // Enter in the number field confirms the box.
            QTest::keyClick(box->Edit1, Qt::Key_Return);
        });
        meldungen.Answer(MsgResult::Yes);
        emit haupt.Tree()->itemClicked(knoten, 0);
        EXPECT_TRUE(gesehen);
        TPreviewForm *vorschau = drucken->Druck().Fenster().LetzteVorschau();
        ASSERT_TRUE(vorschau);
        const QString text = vorschau->Model().Document()->TextLines().join('\n');
        EXPECT_TRUE(text.contains("Hubert")) << text.toStdString();
        // Zeller has a result too, so he is printed exactly when all starters are chosen.
        EXPECT_EQ(text.contains("Zeller"), d.alle) << text.toStdString();
    }
}

// F5 in the registration form: the list as picker on the shown number, OK
// loads the chosen starter; with unsaved input it refuses first.
TEST_F(Teilnehmerliste, F5InTheRegistrationPicksAStarterFromTheList)
{
    TFormStarteredt &reg = anmelde->Anmeldung().Form();
    // Prepares the form for starter 2, whose surname is Huber.
    reg.PrepareRegistration(true, false, QString(), "2", QString());
    reg.show();
    QApplication::setActiveWindow(&reg);
    ASSERT_EQ(reg.EditName->text(), "Huber");
    EXPECT_TRUE(reg.ActTeilnehmer->isVisible());

    bool gesehen = false;
    // Runs inside the list's modal loop that F5 opens.
    QTimer::singleShot(0, [&] {
        auto *liste = qobject_cast<TFormTeiln *>(QApplication::activeModalWidget());
        gesehen = liste != nullptr;
        if (!liste) {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        EXPECT_EQ(liste->Modus(), 2);
        // The picker opens on the row of the starter the form shows.
        EXPECT_EQ(liste->AktuelleStartnr(), 2) << "positioned on the registration's starter";
        liste->Grid->selectRow(2);
        // Row 2 is starter 3; Enter in the picker confirms him like OK.
        QTest::keyClick(liste->Grid, Qt::Key_Return);
    });
    QTest::keyClick(reg.EditName, Qt::Key_F5);
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(reg.EditStartnr->text(), "3");
    EXPECT_EQ(reg.EditName->text(), "Hubert");
    // A pick with nothing unsaved raises no message.
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();

    // Typed but not saved: nothing opens, the input stays.
    QTest::keyClicks(reg.EditName, "x");   // the change question is answered Yes
    // The change question raised by typing was answered from the queue, so the form now counts as
    // modified.
    ASSERT_TRUE(reg.Modified());
    meldungen.Reset();
    gesehen = false;
    // This time no modal widget may appear; any that does is recorded and closed.
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            gesehen = true;
            w->close();
        }
    });
    QTest::keyClick(reg.EditName, Qt::Key_F5);
    // Lets the timer run, since no modal loop runs it here.
    QApplication::processEvents();
    EXPECT_FALSE(gesehen);
    EXPECT_EQ(meldungen.texts, QStringList{"Bitte Eingaben erst speichern!"});
    EXPECT_EQ(reg.EditName->text(), "Hubertx");
    // The modified flag is cleared before the form is hidden.
    reg.SetModified(false);
    reg.hide();
}

// A starter chosen in the list who cannot be read any more (deleted at
// another desk meanwhile, or the database refuses the read) is named in a
// message; the registration form keeps the starter it showed, whole, so that
// its save writes no input over him; the list stays and shows what is stored.
TEST_F(Teilnehmerliste, AChosenStarterThatCannotBeReadLeavesTheFormAsItWas)
{
    struct Fall {
        const char *name;
        const char *vorher;   // done to the database once the list shows starter 3
        const char *nachher;  // undone after the choice
        QString meldung;
        std::vector<int> liste;
    };
    // The first case hides the whole table during the read, so the reloaded list is empty; the
    // second removes only starter 3, and starters 1 and 2 remain.
    const Fall faelle[] = {
        {"the read fails", "ALTER TABLE Starter RENAME TO Starter_weg", "ALTER TABLE Starter_weg RENAME TO Starter",
         "Starter", {}},
        {"deleted at another desk", "DELETE FROM Starter WHERE Startnr = 3", nullptr,
         "Keine Startnummer für Übernahme gefunden!", {1, 2}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        TFormTeiln *f = Oeffnen();
        ASSERT_TRUE(f);
        // Starter 2 into the form from the list.
        f->Grid->selectRow(1);
        f->Grid->setFocus();
        QTest::keyClick(f->Grid, Qt::Key_Return);
        TFormStarteredt &reg = anmelde->Anmeldung().Form();
        ASSERT_EQ(reg.EditStartnr->text(), "2");
        ASSERT_EQ(reg.EditName->text(), "Huber");

        // The list is opened again, since preparing the form closed it.
        f = Oeffnen();
        ASSERT_TRUE(f);
        f->Grid->selectRow(2);
        ASSERT_EQ(f->AktuelleStartnr(), 3);
        // The change is made after the list shows starter 3 and before Enter reads him.
        db::Ausfuehren(kontext->Verbindung(), fall.vorher);
        meldungen.Reset();
        f->Grid->setFocus();
        QTest::keyClick(f->Grid, Qt::Key_Return);
        // The table is restored before the checks and the save read the database.
        if (fall.nachher)
            db::Ausfuehren(kontext->Verbindung(), fall.nachher);

        ASSERT_FALSE(meldungen.texts.isEmpty());
        EXPECT_TRUE(meldungen.texts.front().contains(fall.meldung)) << meldungen.texts.join('|').toStdString();
        // The first message is shown as an error.
        EXPECT_EQ(meldungen.requests.front().type, MsgType::Error);
        EXPECT_TRUE(f->isVisible()) << "the list stays";
        EXPECT_EQ(Gezeigt(f), fall.liste);
        // The form shows starter 2 as stored, in edit mode, unchanged.
        EXPECT_EQ(reg.EditStartnr->text(), "2");
        EXPECT_EQ(reg.EditName->text(), "Huber");
        EXPECT_EQ(reg.EditVorn->text(), "Vorname");
        EXPECT_EQ(reg.EditVnr->text(), "000001");
        // The birth date from SetUp, shown in day.month.year form.
        EXPECT_EQ(reg.EditGeb->text(), "04.03.1980");
        EXPECT_TRUE(reg.Saved());
        EXPECT_FALSE(reg.Modified());

        // Its save writes starter 2 as he is stored.
        meldungen.Reset();
        // Immediate printing is off, so the save opens no print choice.
        reg.ActSofortDrucken->setChecked(false);
        ASSERT_TRUE(reg.SaveStarter()) << meldungen.texts.join('|').toStdString();
        // value_or yields an empty text when no row for starter 2 exists.
        EXPECT_EQ(db::Wert(kontext->Verbindung(), "SELECT Nachname || ',' || Vereinsnr FROM Starter WHERE Startnr = 2")
                      .value_or(QVariant())
                      .toString(),
                  "Huber,000001");
        reg.hide();
        f->hide();
    }
}

// Unsaved input in the registration form is not dropped: choosing a starter
// in the list and the node "Neuanmeldung" say "Bitte Eingaben erst
// speichern!" as F5 does, and the form keeps what was typed.
TEST_F(Teilnehmerliste, UnsavedInputStaysWhenAStarterIsChosenOrANewRegistrationBegins)
{
    kontext->Haupt->MenueAufbauen();
    TFormStarteredt &reg = anmelde->Anmeldung().Form();
    reg.PrepareRegistration(true, false, QString(), "2", QString());
    reg.show();
    QApplication::setActiveWindow(&reg);
    reg.EditName->setFocus();
    // Queued before typing, since the first key asks the question.
    meldungen.Answer(MsgResult::Yes);   // "Achtung! Sie sind dabei, den gespeicherten Satz zu verändern!"
    QTest::keyClicks(reg.EditName, "x");
    ASSERT_TRUE(reg.Modified());
    // Checks that the form still shows starter 2 with the typed "x" and unsaved input.
    const auto unveraendert = [&] {
        EXPECT_EQ(reg.EditStartnr->text(), "2");
        EXPECT_EQ(reg.EditName->text(), "Huberx");
        EXPECT_TRUE(reg.Modified());
        EXPECT_TRUE(reg.isVisible());
    };

    // A double click on starter 3 in the list.
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    meldungen.Reset();
    // The cell in row 2, column 3 is starter 3; a single click selects the row before the double
    // click.
    const QRect zeile = f->Grid->visualRect(f->Grid->model()->index(2, 3));
    QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {}, zeile.center());
    QTest::mouseDClick(f->Grid->viewport(), Qt::LeftButton, {}, zeile.center());
    EXPECT_EQ(meldungen.texts, QStringList{"Bitte Eingaben erst speichern!"});
    unveraendert();
    EXPECT_TRUE(f->isVisible()) << "the list stays behind the form";
    // Window activation arrives through events, so the check is retried until the form is active.
    QTRY_VERIFY2(reg.isActiveWindow(), "the form with the input comes forward");

    // The node "Neuanmeldung": no pass-number dialog.
    meldungen.Reset();
    // Starts true so that the timer must run and find no modal widget for the check to pass.
    bool dialog = true;
    QTimer::singleShot(0, [&] {
        dialog = QApplication::activeModalWidget() != nullptr;
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    kontext->Haupt->ClickNode(knoten::Neuanmeldung);
    // The node refuses before any dialog, so the timer only runs here.
    QApplication::processEvents();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(meldungen.texts, QStringList{"Bitte Eingaben erst speichern!"});
    unveraendert();

    // Saved, the choice goes through.
    meldungen.Reset();
    reg.ActSofortDrucken->setChecked(false);
    // F2 saves the typed name to starter 2; afterwards the form is no longer modified.
    QTest::keyClick(reg.EditName, Qt::Key_F2);
    ASSERT_FALSE(reg.Modified()) << meldungen.texts.join('|').toStdString();
    f = Oeffnen();
    ASSERT_TRUE(f);
    f->Grid->selectRow(2);
    f->Grid->setFocus();
    QTest::keyClick(f->Grid, Qt::Key_Return);
    EXPECT_EQ(reg.EditStartnr->text(), "3");
    EXPECT_EQ(reg.EditName->text(), "Hubert");
    // The earlier save stored the typed name, though the form now shows starter 3.
    EXPECT_EQ(db::Wert(kontext->Verbindung(), "SELECT Nachname FROM Starter WHERE Startnr = 2").value_or(QVariant()).toString(),
              "Huberx");
    reg.hide();
    f->hide();
}

// Beside the team entry the starter list is dragged from: a double click or
// Enter on a row opens no registration form, which the team entry (modal)
// would leave unusable, and the list stays beside the tree.
TEST_F(Teilnehmerliste, ChoosingAStarterInTheListBesideTheTeamEntryOpensNoForm)
{
    // A team competition (mannschaft -1) must exist for the team entry to open.
    db::Ausfuehren(kontext->Verbindung(),
                   "INSERT INTO Wettb_def (Titel, Sortierung, mannschaft) VALUES ('LG Mannschaft', 'ringe', -1)");
    kontext->Haupt->MenueAufbauen();
    bool gesehen = false;
    // Serves the team entry's modal dialog and sets `gesehen` when it appears.
    testing_support::ModalBedienen<TFormMs>(gesehen, [&](TFormMs *ms) {
        // Opens the starter list beside the team entry as a drag source.
        ms->StarterNeu->trigger();
        TFormTeiln &liste = anmelde->FormTeiln();
        EXPECT_TRUE(liste.isVisible());
        // Row 1, column 0; a click selects it before the double click and Enter.
        const QRect zeile = liste.Grid->visualRect(liste.Grid->model()->index(1, 0));
        QTest::mouseClick(liste.Grid->viewport(), Qt::LeftButton, {}, zeile.center());
        QTest::mouseDClick(liste.Grid->viewport(), Qt::LeftButton, {}, zeile.center());
        liste.Grid->setFocus();
        QTest::keyClick(liste.Grid, Qt::Key_Return);
        EXPECT_TRUE(liste.isVisible());
        EXPECT_FALSE(anmelde->Anmeldung().Form().isVisible());
        // Closing the team entry ends its modal loop, so ClickNode returns.
        ms->close();
    });
    kontext->Haupt->ClickNode(knoten::Mannschaftsmeldung);
    EXPECT_TRUE(gesehen);
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();
    EXPECT_FALSE(anmelde->Anmeldung().Form().isVisible());
}

// "Teilnehmerverw. (F5)" of the pass-number dialog: the starter picked in
// the list is registered straight away, without the weapon choice.
TEST_F(Teilnehmerliste, F5InThePassNumberDialogGoesOnWithThePickedStarter)
{
    bool passnr = false, liste = false;
    // The outer timer serves the pass-number dialog; the inner one, queued before F5, serves the
    // list F5 opens from it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFormPassnr *>(QApplication::activeModalWidget());
        passnr = dialog != nullptr;
        if (!dialog) {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        EXPECT_TRUE(dialog->BtnF5->isVisible());
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<TFormTeiln *>(QApplication::activeModalWidget());
            liste = f != nullptr;
            if (!f) {
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            f->Grid->selectRow(2);
            // Row 2 is starter 3; OK hands him to the registration.
            f->BtnOk->click();
        });
        QTest::keyClick(dialog->Edit1, Qt::Key_F5);
    });
    kontext->Haupt->MenueAufbauen();
    kontext->Haupt->ClickNode(knoten::Neuanmeldung);
    EXPECT_TRUE(passnr);
    EXPECT_TRUE(liste);
    TFormStarteredt &reg = anmelde->Anmeldung().Form();
    EXPECT_TRUE(reg.isVisible());
    EXPECT_EQ(reg.EditStartnr->text(), "3");
    EXPECT_EQ(reg.EditName->text(), "Hubert");
    // The modified flag is cleared before the form is hidden.
    reg.SetModified(false);
    reg.hide();
}

// "speichern und sofort drucken": a successful save opens the print choice
// and prints the chosen ticket of the stored starter; "Drucken" with unsaved
// input refuses.
TEST_F(Teilnehmerliste, ASaveWithImmediatePrintingPrintsTheTicketOfTheStarter)
{
    TFormStarteredt &reg = anmelde->Anmeldung().Form();
    reg.PrepareRegistration(true, false, QString(), "2", QString());
    reg.show();
    QApplication::setActiveWindow(&reg);
    ASSERT_TRUE(reg.ActDrucken->isVisible());
    // Immediate printing starts ticked.
    ASSERT_TRUE(reg.ActSofortDrucken->isChecked()) << "checked at start";
    QTest::keyClicks(reg.EditVorn, "a");   // the change question is answered Yes
    meldungen.Reset();
    // The typed "a" is unsaved, so printing is refused with a message and makes no preview.
    reg.ActDrucken->trigger();
    EXPECT_EQ(meldungen.texts, QStringList{"Bitte Eingaben erst speichern!"});
    EXPECT_FALSE(drucken->Druck().Fenster().LetzteVorschau());

    bool gesehen = false;
    // With immediate printing ticked, the save opens the print choice modally; the timer ticks the
    // preview and confirms.
    QTimer::singleShot(0, [&] {
        auto *wahl = qobject_cast<TFormPrintspecs *>(QApplication::activeModalWidget());
        gesehen = wahl != nullptr;
        if (!wahl) {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        EXPECT_TRUE(wahl->CheckBox1->isChecked()) << "the ticket is chosen";
        wahl->CheckBox4->setChecked(true);   // "Vorschau auf Bildschirm"
        wahl->Ok->click();
    });
    meldungen.Reset();
    // F2 saves; the ticket is printed from the stored starter.
    QTest::keyClick(reg.EditName, Qt::Key_F2);
    EXPECT_FALSE(reg.Modified()) << meldungen.texts.join('|').toStdString();
    EXPECT_TRUE(gesehen);
    TPreviewForm *vorschau = drucken->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    const QString text = vorschau->Model().Document()->TextLines().join('\n');
    EXPECT_TRUE(text.contains("Huber")) << text.toStdString();
    // The first name as stored with the typed "a", which shows that the saved data is printed.
    EXPECT_TRUE(text.contains("Vornamea")) << text.toStdString();

    // Unticked: a save prints nothing.
    reg.ActSofortDrucken->trigger();
    EXPECT_FALSE(reg.ActSofortDrucken->isChecked());
    QTest::keyClicks(reg.EditVorn, "b");
    gesehen = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            gesehen = true;
            w->close();
        }
    });
    QTest::keyClick(reg.EditName, Qt::Key_F2);
    // Runs the timer, since no modal loop runs it after an unticked save.
    QApplication::processEvents();
    EXPECT_FALSE(reg.Modified());
    EXPECT_FALSE(gesehen);
    reg.hide();
}

// "Auswertungen" -> "Startbollette" for a starter who shoots the club and the
// Gau championship, "Vorschau auf Bildschirm" unticked: the ticket and both
// cards reach the printer (the CUPS test printer that is the default one),
// each as a job of its own, and nothing needs saying.
TEST_F(Teilnehmerliste, StartDocumentsWithoutPreviewReachThePrinter)
{
    // The test printer must be set up as the default one, or nothing can be checked.
    ASSERT_TRUE(cupstest::Einrichten());
    const QSqlDatabase db = kontext->Verbindung();
    // A name only this run prints, so that runs side by side keep apart.
    const QString merkmal = "Kartenschuetze" + QUuid::createUuid().toString(QUuid::Id128).left(10);
    // Starter 2 gets a pass number, weapon, class and both championship club numbers, so the
    // ticket and both cards are offered; the unique name marks his jobs.
    db::Ausfuehren(db, "UPDATE Starter SET Nachname = :n, Passnr = '10100001', Waffe = 'LG', KLasse = 'SK', "
                       "VerMsVnr = '000001', GauMsVnr = '000002' WHERE Startnr = 2",
                   {{":n", merkmal}});
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    // Sorted by start number, row 1 is starter 2.
    f->SetSortOrder(TStarterSortierung::Startnr);
    f->Grid->selectRow(1);
    ASSERT_EQ(f->AktuelleStartnr(), 2);
    QAction *bollette = nullptr;
    for (QAction *a : f->MenuAuswertungen->actions())
        if (a->text() == "Startbollette")
            bollette = a;
    ASSERT_TRUE(bollette);

    // Only jobs that arrived after this moment are taken.
    const QDateTime seit = QDateTime::currentDateTime();
    bool gesehen = false;
    testing_support::ModalBedienen<TFormPrintspecs>(gesehen, [](TFormPrintspecs *wahl) {
        EXPECT_TRUE(wahl->CheckBox1->isChecked());
        // The club and Gau cards are shown and ticked as well as the ticket.
        EXPECT_TRUE(wahl->CheckBox2->isVisible() && wahl->CheckBox2->isChecked()) << "Vereinsmeisterschaftskarte";
        EXPECT_TRUE(wahl->CheckBox3->isVisible() && wahl->CheckBox3->isChecked()) << "Gaumeisterschaftskarte";
        wahl->CheckBox4->setChecked(false);   // "Vorschau auf Bildschirm"
        wahl->Ok->click();
    });
    meldungen.Reset();
    bollette->trigger();
    EXPECT_TRUE(gesehen) << "\"Startkarten drucken\" asks first";
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();
    EXPECT_FALSE(drucken->Druck().Fenster().LetzteVorschau()) << "no preview";

    // Collects the test printer's jobs that carry the marker and came after the start, with three
    // jobs expected.
    const auto auftraege = cupstest::Auftraege(cupstest::kDrucker1, merkmal, seit, 3);
    QStringList titel;
    for (const cupstest::TAuftrag &a : auftraege)
        for (const QString &zeile : a.info.split(u'\n'))
            if (zeile.startsWith("title="))
                titel << zeile.mid(6).trimmed();
    // Sorted, so the comparison does not depend on the order the jobs arrive in.
    titel.sort();
    EXPECT_EQ(titel, (QStringList{"Gaumeisterkarte", "Startbollette", "Vereinsmeisterkarte"}))
        << "the jobs that reached " << cupstest::kDrucker1.toStdString();
    for (const cupstest::TAuftrag &a : auftraege) {
        // Each job is a single A6 page.
        EXPECT_EQ(cupstest::PdfSeiten(a.pdf), 1) << a.info.toStdString();
        EXPECT_TRUE(a.info.contains("PageSize=A6")) << a.info.toStdString();
    }
    f->hide();
}

// In member-number mode the list titles the pass column "Mgl.-Nr." and
// "Mitgliederdatenbank übernehmen" replaces the starters by the members.
TEST_F(Teilnehmerliste, TheMemberTakeOverInMemberNumberMode)
{
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    // Without a member source the take-over action is hidden.
    EXPECT_FALSE(f->ActMitglieder->isVisible()) << "no member program's database";
    MitgliederprogrammFake quelle;
    TMitglied m;
    m.Passnr = QStringLiteral("44");
    m.Nachname = QStringLiteral("Mitglied");
    quelle.mitglieder = {m};
    // The fake source holds one member with pass number 44.
    f->SetMitglieder(&quelle, {});
    EXPECT_TRUE(f->ActMitglieder->isVisible());
    // Column 1 is titled by member number in this mode.
    EXPECT_EQ(f->Grid->model()->headerData(1, Qt::Horizontal).toString(), "Mgl.-Nr.");
    kontext->Setupdat.EigeneVereinsnr = "000001";
    // Three questions are answered Yes, Yes, No; the count below holds the take-over to exactly
    // three.
    meldungen.Answer(MsgResult::Yes);
    meldungen.Answer(MsgResult::Yes);
    meldungen.Answer(MsgResult::No);
    f->ActMitglieder->trigger();
    EXPECT_EQ(meldungen.texts.size(), 3) << meldungen.texts.join('|').toStdString();
    // The starters are replaced by the single member, shown under start number 44.
    EXPECT_EQ(Gezeigt(f), std::vector<int>{44});
    // Not while picking.
    f->PrepareStarterList(2, false, QString());
    EXPECT_FALSE(f->ActMitglieder->isEnabled());
    // The list drops the fake source before the local object goes out of scope.
    f->SetMitglieder(nullptr, {});
    f->hide();
}

// The menu "Auswertungen" lists the designs of group "Anmeldung"; a starter
// list prints the rows the list shows, with the filter in "FILTERMEMO".
TEST_F(Teilnehmerliste, AuswertungenPrintsTheStarterListAsFiltered)
{
    // A design of group "Anmeldung", type Starter; its title becomes the menu text, its
    // description the status tip, and the memo FILTERMEMO in the page header receives the filter
    // text. Its query reads every starter, yet the print must show only the filtered ones.
    const QByteArray design = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="QuickReport" dataset="Liste">
 <title>Starterliste</title>
 <description>
  <line>Gruppe=Anmeldung</line>
  <line>Typ=Starter</line>
  <line>Beschreibung=Die angezeigten Starter</line>
 </description>
 <queries><query name="Liste"><sql>SELECT Startnr, Nachname FROM Starter ORDER BY Startnr</sql></query></queries>
 <bands>
  <band type="pageheader" name="Kopf" height="80">
   <element kind="memo" name="FILTERMEMO" left="0" top="0" width="600" height="78"><text>Filter</text></element>
  </band>
  <band type="detail" name="Detailband" height="24">
   <element kind="datafield" name="QRDBText1" left="0" top="2" width="150" height="20" dataset="Liste" field="Startnr"/>
   <element kind="datafield" name="QRDBText2" left="160" top="2" width="150" height="20" dataset="Liste" field="Nachname"/>
  </band>
 </bands>
</report>
)";
    // Stored before the list opens, so that the menu built on opening offers it.
    TDesignTabelle(kontext->Verbindung()).Speichern(design);
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->MenuAuswertungen->menuAction()->isVisible());
    QAction *eintrag = nullptr;
    for (QAction *a : f->MenuAuswertungen->actions())
        if (a->text() == "Starterliste")
            eintrag = a;
    ASSERT_TRUE(eintrag) << "the design is offered by its name";
    EXPECT_EQ(eintrag->statusTip(), "Die angezeigten Starter");

    QTest::keyClicks(f->EditNachname, "Hub*");
    QTest::keyClick(f->EditNachname, Qt::Key_Return);
    ASSERT_EQ(Gezeigt(f), (std::vector<int>{2, 3}));
    eintrag->trigger();
    TPreviewForm *vorschau = drucken->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau) << meldungen.texts.join('|').toStdString();
    const QString text = vorschau->Model().Document()->TextLines().join('\n');
    EXPECT_TRUE(text.contains("Hubert")) << text.toStdString();
    EXPECT_FALSE(text.contains("Zeller")) << "only the starters the list shows";
    // The filter memo names the surname filter and the weapon choice.
    EXPECT_TRUE(text.contains("Name = Hub*")) << text.toStdString();
    EXPECT_TRUE(text.contains("Waffen: ALLE WAFFEN")) << text.toStdString();
    // No period typed: the period lines name none, without the blanks and
    // dots of the empty date and time inputs.
    EXPECT_EQ(ZeilenMit(text, "Erfassungszeitraum"), QStringList{"Erfassungszeitraum von"}) << text.toStdString();
    EXPECT_EQ(ZeilenMit(text, "bis"), QStringList{"bis"}) << text.toStdString();

    // A start day typed, no time and no end: the day alone.
    QTest::keyClick(f->EditVonDatum, Qt::Key_Home);
    QTest::keyClicks(f->EditVonDatum, "01122024");
    // Enter applies the typed start day.
    QTest::keyClick(f->EditVonDatum, Qt::Key_Return);
    eintrag->trigger();
    vorschau = drucken->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    const QString mitTag = vorschau->Model().Document()->TextLines().join('\n');
    EXPECT_EQ(ZeilenMit(mitTag, "Erfassungszeitraum"), QStringList{"Erfassungszeitraum von 01.12.2024"})
        << mitTag.toStdString();
    EXPECT_EQ(ZeilenMit(mitTag, "bis"), QStringList{"bis"}) << mitTag.toStdString();

    // While picking there is no menu "Auswertungen".
    f->hide();
    f->PrepareStarterList(2, false, QString());
    // Rejects the dialog once exec's loop runs, so that exec returns.
    QTimer::singleShot(0, [f] { f->reject(); });
    f->exec();
    EXPECT_FALSE(f->MenuAuswertungen->menuAction()->isVisible());
}

// A day-statistics design: "Tagesstatistik für" asks the weapon and the
// period, the design's datasets run the statistics of that choice.
TEST_F(Teilnehmerliste, AuswertungenAsksForTheDayStatisticsAndRunsThem)
{
    // Every starter gets LG and class SK and wants a booklet.
    db::Ausfuehren(kontext->Verbindung(), "UPDATE Starter SET Waffe = 'LG', KLasse = 'SK', Erg_Heft = -1");
    // One price row with a class name; the statistics print that name.
    db::Ausfuehren(kontext->Verbindung(), "DELETE FROM bouletten");
    db::Ausfuehren(kontext->Verbindung(),
                   "INSERT INTO bouletten (waffe, klasse, Preis, userklbez) VALUES ('LG', 'SK', 7, 'Schützenklasse')");
    // The design's own query returns fixed numbers and no class name, so a printed class name can
    // only come from the statistics the program runs for the dataset.
    const QByteArray design = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="QuickReport" dataset="QRYSTARTER">
 <title>Tagesstatistik</title>
 <description>
  <line>Gruppe=Anmeldung</line>
  <line>Typ=TSTAT</line>
 </description>
 <queries><query name="QRYSTARTER"><sql>SELECT 1 AS awaffe, 2 AS userklbez, 3 AS anz</sql></query></queries>
 <bands>
  <band type="pageheader" name="Kopf" height="80">
   <element kind="memo" name="FILTERMEMO" left="0" top="0" width="600" height="78"><text>Filter</text></element>
  </band>
  <band type="detail" name="Detailband" height="24">
   <element kind="datafield" name="QRDBText1" left="0" top="2" width="150" height="20" dataset="QRYSTARTER" field="userklbez"/>
   <element kind="datafield" name="QRDBText2" left="160" top="2" width="150" height="20" dataset="QRYSTARTER" field="anz"/>
  </band>
 </bands>
</report>
)";
    TDesignTabelle(kontext->Verbindung()).Speichern(design);
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    QAction *eintrag = nullptr;
    for (QAction *a : f->MenuAuswertungen->actions())
        if (a->text() == "Tagesstatistik")
            eintrag = a;
    ASSERT_TRUE(eintrag);
    bool gesehen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFormTstat *>(QApplication::activeModalWidget());
        gesehen = d != nullptr;
        if (!d) {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        EXPECT_EQ(d->windowTitle(), "Tagesstatistik für");
        // The dialog starts on all weapons.
        EXPECT_EQ(d->ComboWaffe->currentText(), "ALLE WAFFEN");
        // A start day only; start time and end stay empty.
        QTest::keyClicks(d->EditVonDatum, "01122024");
        d->BtnOk->click();
    });
    eintrag->trigger();
    EXPECT_TRUE(gesehen);
    TPreviewForm *vorschau = drucken->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau) << meldungen.texts.join('|').toStdString();
    const QString text = vorschau->Model().Document()->TextLines().join('\n');
    EXPECT_TRUE(text.contains("Schützenklasse")) << text.toStdString();
    EXPECT_TRUE(text.contains("Erfassungszeitraum von: 01.12.2024")) << text.toStdString();
    // Neither the empty start time nor the empty end prints its mask.
    EXPECT_EQ(ZeilenMit(text, "Erfassungszeitraum"), QStringList{"Erfassungszeitraum von: 01.12.2024"})
        << text.toStdString();
    EXPECT_EQ(ZeilenMit(text, "bis:"), QStringList{"bis:"}) << text.toStdString();
    f->hide();
}

// The designs of group "Anmeldung" that come with the database: the starter
// list prints the rows as filtered and sorted, the day statistics count per
// weapon and class with the booklets and the double registrations.
TEST_F(Teilnehmerliste, TheDeliveredStarterListAndDayStatisticsPrint)
{
    const QSqlDatabase db = kontext->Verbindung();
    // Starter 2 shoots LG and wants a booklet; starters 3 (FS) and 1 (ZS) share a pass number,
    // which makes one double registration.
    db::Ausfuehren(db, "UPDATE Starter SET Waffe = 'LG', KLasse = 'SK', Passnr = '10100001', Erg_Heft = -1 WHERE Startnr = 2");
    db::Ausfuehren(db, "UPDATE Starter SET Waffe = 'FS', KLasse = 'SK', Passnr = '10100002' WHERE Startnr = 3");
    db::Ausfuehren(db, "UPDATE Starter SET Waffe = 'ZS', KLasse = 'SK', Passnr = '10100002' WHERE Startnr = 1");
    // Adds the FS discipline as active.
    db::Ausfuehren(db, "INSERT OR REPLACE INTO DISZIP (ABKUERZUNG, Bezeichnung, Aktiv) VALUES ('FS', 'Feldschießen', -1)");
    db::Ausfuehren(db, "DELETE FROM bouletten");
    // Prices LG 7.50, FS 4 and ZS 3, each with its own class name.
    db::Ausfuehren(db, "INSERT INTO bouletten (waffe, klasse, Preis, userklbez) VALUES ('LG', 'SK', 7.5, 'Schützenklasse LG'), "
                       "('FS', 'SK', 4, 'Schützenklasse FS'), ('ZS', 'SK', 3, 'Schützenklasse ZS')");
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    QStringList angeboten;
    QAction *liste = nullptr, *statistik = nullptr;
    for (QAction *a : f->MenuAuswertungen->actions()) {
        angeboten << a->text();
        if (a->text() == "Starterliste")
            liste = a;
        if (a->text() == "Tagesstatistik")
            statistik = a;
    }
    angeboten.sort();
    // Exactly these three designs of the group come with the database.
    EXPECT_EQ(angeboten, (QStringList{"Startbollette", "Starterliste", "Tagesstatistik"}));
    ASSERT_TRUE(liste && statistik);

    // The list as shown: "Hub*" sorted by surname.
    QTest::keyClicks(f->EditNachname, "Hub*");
    QTest::keyClick(f->EditNachname, Qt::Key_Return);
    // Sorted by surname after filtering, Huber must print before Hubert.
    f->SetSortOrder(TStarterSortierung::Nachname);
    liste->trigger();
    TPreviewForm *vorschau = drucken->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau) << meldungen.texts.join('|').toStdString();
    QStringList zeilen = vorschau->Model().Document()->TextLines();
    QString text = zeilen.join('\n');
    EXPECT_TRUE(text.contains("Waffen: ALLE WAFFEN")) << text.toStdString();
    EXPECT_TRUE(text.contains("Name = Hub*")) << text.toStdString();
    EXPECT_FALSE(text.contains("Zeller")) << "only the starters the list shows";
    const auto huber = text.indexOf("Huber, Vorname"), hubert = text.indexOf("Hubert, Vorname");
    EXPECT_TRUE(huber >= 0 && hubert > huber) << text.toStdString();
    // Starter 2's club 000001 is printed by its name.
    EXPECT_TRUE(text.contains("SV Alpha")) << "the club's name";
    EXPECT_TRUE(text.contains("Anzahl Starter: 2")) << text.toStdString();
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();

    // The day statistics over every weapon and the whole time.
    bool gefragt = false;
    // OK with the defaults: all weapons and no period.
    testing_support::ModalBedienen<TFormTstat>(gefragt, [](TFormTstat *d) { d->BtnOk->click(); });
    statistik->trigger();
    EXPECT_TRUE(gefragt) << "\"Tagesstatistik für\" asks first";
    vorschau = drucken->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    zeilen = vorschau->Model().Document()->TextLines();
    text = zeilen.join('\n');
    // Returns the first line containing the text with runs of blanks collapsed, or an empty text
    // when none does.
    const auto zeileMit = [&zeilen](const QString &teil) {
        for (const QString &z : zeilen)
            if (z.contains(teil))
                return z.simplified();
        return QString();
    };
    // One LG starter at 7.50, printed with a decimal comma.
    EXPECT_EQ(zeileMit("Schützenklasse LG"), "Schützenklasse LG 1 7,50") << text.toStdString();
    EXPECT_EQ(zeileMit("Schützenklasse FS"), "Schützenklasse FS 1 4,00");
    // Three registrations: 7.50 + 4 + 3 = 14.50.
    EXPECT_EQ(zeileMit("Anmeldungen gesamt"), "Anmeldungen gesamt: 3 14,50");
    // Starter 2 is the one set to want a booklet.
    EXPECT_EQ(zeileMit("Ergebnishefte"), "Gewünschte Ergebnishefte: 1");
    // Starters 1 (ZS) and 3 (FS) share pass number 10100002.
    EXPECT_EQ(zeileMit("doppelt"), "Schützen doppelt gemeldet (FS oder ZS): 1");
    // The weapon line keeps its padding between label and value.
    EXPECT_TRUE(text.contains("Waffen:                 ALLE WAFFEN")) << text.toStdString();
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();
    f->hide();
}

// "Export": "Filename eingeben" takes the file chosen with "…", an existing
// file is overwritten only after Yes, and the file holds the addresses of
// the design the event option names.
TEST_F(Teilnehmerliste, AddressExportsWriteTheChosenFileAfterAsking)
{
    const QSqlDatabase db = kontext->Verbindung();
    // Starter 2 lives at postcode 83000 and wants no booklet; starters 1 and 3 live at 82000 and
    // want one.
    db::Ausfuehren(db, "UPDATE Starter SET Strasse = 'Am Anger 3', Postleitzahl = '83000', Ort = 'Au' WHERE Startnr = 2");
    db::Ausfuehren(db, "UPDATE Starter SET Strasse = 'Lindenweg 1', Postleitzahl = '82000', Ort = 'Berg', Erg_Heft = -1 "
                       "WHERE Startnr IN (1, 3)");
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->MenuExport->menuAction()->isVisible());
    EXPECT_EQ(f->ActExportErgHefte->text(), "Adressexport Erg.-Hefte");
    EXPECT_EQ(f->ActExportEinladungen->text(), "Adressexport-Einladungen");
    // A new empty folder, so the file does not exist before the first export.
    const QString ordner = testing_support::FreshFolder("adressexport");
    const QString datei = ordner + "/hefte.txt";

    // Runs an export: "…" answers `datei`, then OK (or Abbrechen).
    const auto exportieren = [&](QAction *eintrag, bool ok) {
        bool gesehen = false;
        QString titel;
        testing_support::ModalBedienen<TFormFilNam>(gesehen, [&](TFormFilNam *d) {
            titel = d->windowTitle();
            // OK stays disabled until "…" has chosen a file, and the name cannot be typed.
            EXPECT_FALSE(d->BtnOk->isEnabled()) << "no name chosen yet";
            EXPECT_TRUE(d->EditDatei->isReadOnly());
            // The file answer is queued before "…", which asks for the file.
            meldungen.AnswerFile(datei);
            QTest::mouseClick(d->BtnWaehlen, Qt::LeftButton);
            EXPECT_EQ(d->EditDatei->text(), datei);
            QTest::mouseClick(ok ? d->BtnOk : d->BtnAbbruch, Qt::LeftButton);
        });
        eintrag->trigger();
        EXPECT_TRUE(gesehen);
        EXPECT_EQ(titel, "Filename eingeben");
    };
    // Reads the file as Latin-1; an absent file gives an empty text.
    const auto lesen = [&] {
        QFile file(datei);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };

    exportieren(f->ActExportErgHefte, false);
    // The first export is cancelled, so no file may exist yet.
    EXPECT_FALSE(QFile::exists(datei)) << "Abbrechen writes nothing";

    exportieren(f->ActExportErgHefte, true);
    ASSERT_FALSE(meldungen.fileRequests.empty());
    const FileRequest &frage = meldungen.fileRequests.back();
    EXPECT_EQ(frage.caption, "Filename eingeben");
    // The file question opens in the database's folder and offers text files first.
    EXPECT_EQ(frage.folder, QFileInfo(DefaultCompetitionDatabasePath()).absolutePath()) << "the database's folder";
    EXPECT_TRUE(frage.filter.startsWith("TXT-Files")) << "text files first";
    const QString hefte = lesen();
    EXPECT_TRUE(hefte.contains("Vorname Zeller")) << hefte.toStdString();
    EXPECT_TRUE(hefte.contains("Vorname Hubert"));
    // The trailing blank keeps "Vorname Hubert" from matching; starter 2 wants no booklet.
    EXPECT_FALSE(hefte.contains("Vorname Huber ")) << "no booklet wanted";
    EXPECT_TRUE(hefte.contains("\r\n")) << "text lines";
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();

    // The file exists: No keeps it, Yes writes the invitations over it.
    meldungen.Answer(MsgResult::No);
    exportieren(f->ActExportEinladungen, true);
    EXPECT_EQ(meldungen.texts, QStringList{"File " + datei + " existiert!, Überschreiben?"});
    EXPECT_EQ(lesen(), hefte);
    meldungen.Reset();
    meldungen.Answer(MsgResult::Yes);
    exportieren(f->ActExportEinladungen, true);
    const QString einladungen = lesen();
    EXPECT_TRUE(einladungen.contains("Vorname Huber")) << einladungen.toStdString();
    // By postcode: 82000 (starters 1 and 3) comes before 83000 (starter 2).
    EXPECT_LT(einladungen.indexOf("82000"), einladungen.indexOf("83000")) << "by postcode";

    // Not while the list is a drag source.
    f->hide();
    // Mode 1 with drag source hides the export menu; the second call resets the drag source.
    f->PrepareStarterList(1, true, QString());
    EXPECT_FALSE(f->MenuExport->menuAction()->isVisible());
    f->PrepareStarterList(1, false, QString());
}

// A long club name, street or place is shown whole: its column is as wide
// as its longest text.
TEST_F(Teilnehmerliste, LongClubNamesAndAddressesAreNotCutOff)
{
    // Club 000001, starter 2's club, gets a long name, and starter 2 a long street and place.
    for (const char *sql : {"UPDATE Verein SET Name = 'Schützengesellschaft Musterstadt 1862 e.V.' WHERE Vereinsnr = '000001'",
                            "UPDATE Starter SET Strasse = 'Oberer Hauptstraßenweg 123a', "
                            "Ort = 'Sankt Georgen im Schwarzwald' WHERE Startnr = 2"})
        db::Ausfuehren(kontext->Verbindung(), QString::fromUtf8(sql));
    TFormTeiln *f = Oeffnen();
    ASSERT_TRUE(f);
    // The widths are measured with the grid's own font.
    const QFontMetrics fm(f->Grid->font());
    const std::vector<int> gezeigt = Gezeigt(f);
    // The row of starter 2; find yields the size when he is missing, which the ASSERT catches.
    const int zeile = static_cast<int>(std::find(gezeigt.begin(), gezeigt.end(), 2) - gezeigt.begin());
    ASSERT_LT(zeile, static_cast<int>(gezeigt.size()));
    int geprueft = 0;
    // Only visible columns whose cell in his row holds one of the long texts are checked.
    for (int spalte = 0; spalte < f->Grid->model()->columnCount(); ++spalte) {
        if (f->Grid->isColumnHidden(spalte))
            continue;
        const QString text = f->Grid->model()->index(zeile, spalte).data().toString();
        if (!text.contains(QStringLiteral("Schützengesellschaft")) && !text.contains(QStringLiteral("Hauptstraßenweg"))
            && !text.contains(QStringLiteral("Schwarzwald")))
            continue;
        SCOPED_TRACE(text.toStdString());
        // The column is at least as wide as its text.
        EXPECT_GE(f->Grid->columnWidth(spalte), fm.horizontalAdvance(text));
        ++geprueft;
    }
    // Exactly three cells are found: club name, street and place.
    EXPECT_EQ(geprueft, 3) << "club name, street and place are shown";
    f->hide();
}
