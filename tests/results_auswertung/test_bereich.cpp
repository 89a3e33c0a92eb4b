// The evaluation as the program reaches it: the node "Sortieren" of the real
// main window opens the sorting form with a fresh list, and a run from there
// writes the rankings into the program's database.
#include "afixture.h"

#include "core/database/competitiondb.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/programm/kernbereich.h"
#include "core/fenster/startup/aboutbox.h"
#include "core/mainmenu/menuknoten.h"
#include "platform/paths.h"
#include "results/fenster/auswertung/tfsortieren.h"
#include "results/fenster/ergebnisbereich.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orvo;

namespace {

// Builds the program as it starts: a competition database created fresh at the default path, a
// context, a core area and a results area registered with it, and the startup steps run. From then
// on the fixture's helpers write through the program's own connection, so the form sees every row
// the test adds.
class Bereich : public AuswertungFixture {
protected:
    void SetUp() override
    {
        AuswertungFixture::SetUp();
        // The ini and the database are removed first so each test starts from a newly created
        // database rather than from what an earlier test left there.
        QFile::remove(SetupIniPath());
        QFile::remove(DefaultCompetitionDatabasePath());
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(DefaultCompetitionDatabasePath(), &fehler)) << fehler.toStdString();
        // Messages the program shows go to `meldungen`; the test later expects that list to be
        // empty.
        kontext = std::make_unique<TKestrionKontext>(meldungen);
        bereiche.push_back(std::make_unique<TKernBereich>(splash));
        auto ergebnis = std::make_unique<TErgebnisBereich>();
        // A raw pointer is kept for the later identity check on the sorting form; `bereiche` owns
        // the area until TearDown clears it.
        ergebnisse = ergebnis.get();
        bereiche.push_back(std::move(ergebnis));
        // Every area registers before the startup sequence runs, because that sequence runs the
        // steps gathered in `kontext->Start`.
        for (const auto &b : bereiche)
            b->Registrieren(*kontext);
        RunStartupSequence(kontext->Start.Schritte(), [](const QString &) {});
        ASSERT_TRUE(kontext->Haupt);
        ASSERT_TRUE(kontext->Verbindung().isOpen());
        // The fixture's helpers fill the program's database from here on.
        db = kontext->Verbindung();
    }
    void TearDown() override
    {
        // The fixture's copy of the connection is dropped first, then the areas before the context
        // they registered with, and the database file is removed only after all of them are gone.
        db = QSqlDatabase();
        bereiche.clear();
        kontext.reset();
        QFile::remove(DefaultCompetitionDatabasePath());
        AuswertungFixture::TearDown();
    }

    testing_support::ScriptedMessages meldungen;
    TAboutBox splash;
    std::unique_ptr<TKestrionKontext> kontext;
    std::vector<std::unique_ptr<TBereich>> bereiche;
    TErgebnisBereich *ergebnisse = nullptr;
};

// Each top-level row as a checkmark prefix and its title, e.g. "x LG Ringe" when checked and "  LG
// Ringe" when not.
QStringList Titel(const QTreeWidget *liste)
{
    QStringList out;
    for (int i = 0; i < liste->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = liste->topLevelItem(i);
        out << QStringLiteral("%1%2").arg(item->checkState(0) == Qt::Checked ? "x " : "  ", item->text(0));
    }
    return out;
}

} // namespace

TEST_F(Bereich, SortierenOpensTheFormModallyWithAFreshListAndRunsFromThere)
{
    TFHaupt &haupt = *kontext->Haupt;
    haupt.MenueAufbauen();
    haupt.show();
    EXPECT_TRUE(kontext->Menue.IsShown(knoten::Sortieren));
    EXPECT_TRUE(kontext->Menue.IsShown(knoten::Ergebnislisten));

    const int lg = Schiessart(QStringLiteral("LG"));
    // Starter 1 has rows 95 and 97, starter 2 one row of 96.
    Serien(1, lg, {95, 97});
    Serien(2, lg, {96});
    const int ringe = Disziplin(QStringLiteral("LG Ringe"), QStringLiteral("ringe"), {lg});
    // A team discipline: the club's two starters form its team.
    const int team = Disziplin(QStringLiteral("LG Team"), QStringLiteral("ringe"), {lg}, 0, 0, true, true);
    Option(team, QStringLiteral("MANNmode"), 2, QStringLiteral("VEREIN"), 0);
    db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, KurzName) VALUES ('100', 'SV Tell')"));
    db::Ausfuehren(db, QStringLiteral("UPDATE Starter SET Vereinsnr = '100'"));

    bool gesehen = false;
    // ClickNode blocks while the form is shown modally, so the checks are queued to run inside its
    // event loop. If some other modal widget is open, it is closed so ClickNode returns and the
    // ASSERT on `gesehen` fails instead of hanging.
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<TFSortieren *>(QApplication::activeModalWidget());
        gesehen = f != nullptr;
        if (!f) {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Disziplinen - Sortieren"));
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        EXPECT_GE(f->width(), f->screen()->availableGeometry().width() - 10) << "covers the screen";
        EXPECT_EQ(Titel(f->ListView1), (QStringList{"x LG Ringe", "x LG Team"}));
        EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Neue Ergebnisse in 2 Disziplinen"));
        f->ASortieren->trigger();
        // The run can still be going after the trigger returns; this waits up to 10 s for it to
        // finish.
        QTRY_VERIFY_WITH_TIMEOUT(!f->Laeuft(), 10000);
        EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Sortierung beendet"));
        f->ASchliessen->trigger();
    });
    haupt.ClickNode(knoten::Sortieren);
    ASSERT_TRUE(gesehen);
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join(u'\n').toStdString();
    EXPECT_EQ(Rangliste(team).size(), 2);
    const auto mannschaft = db::Zeilen(db, QStringLiteral("SELECT name, MErgebnis, MRang FROM Mannschaft WHERE Wettb_id = :d"),
                                       {{":d", team}});
    ASSERT_EQ(mannschaft.size(), 1u);
    EXPECT_EQ(mannschaft.front().value(0).toString(), QStringLiteral("SV Tell   1"));
    // 97 + 96: the ranking values of both club members, as the Ringe ranking below shows.
    EXPECT_EQ(mannschaft.front().value(1).toDouble(), 193.0);
    EXPECT_EQ(mannschaft.front().value(2).toInt(), 1);
    EXPECT_EQ(Rangliste(ringe), (QStringList{"1 #1 97 R [95] E: 97 95", "2 #2 96 R [] E: 96"}));
    EXPECT_TRUE(Zeitstempel(ringe).toString().startsWith(QString::number(QDate::currentDate().year())));

    // The second opening searches again: new results are listed checked
    // first, the evaluated discipline follows unchecked.
    Serien(3, lg, {99});
    const int spaeter = Disziplin(QStringLiteral("LG Später"), QStringLiteral("ringe"), {lg});
    // With the timestamp set far ahead, LG Ringe is expected unchecked despite the row just added
    // for starter 3.
    db::Ausfuehren(db, QStringLiteral("UPDATE Wettb_def SET zeitstempel = '2999-01-01T00:00:00' WHERE ID = :id"),
                   {{":id", ringe}});
    gesehen = false;
    QTimer::singleShot(0, [&] {
        auto *f = qobject_cast<TFSortieren *>(QApplication::activeModalWidget());
        // Seen only if the modal form is the very object the results area holds.
        gesehen = f == &ergebnisse->Sortieren();
        if (f) {
            EXPECT_EQ(Titel(f->ListView1), (QStringList{"x LG Später", "  LG Ringe", "  LG Team"}));
            f->ASchliessen->trigger();
        } else if (QWidget *w = QApplication::activeModalWidget()) {
            w->close();
        }
    });
    haupt.ClickNode(knoten::Sortieren);
    EXPECT_TRUE(gesehen) << "the program keeps one sorting form";
    EXPECT_EQ(haupt.findChildren<TFSortieren *>().size(), 1);
    // The form is closed without a run, so the new discipline gets no ranking.
    EXPECT_TRUE(Rangliste(spaeter).isEmpty());
}
