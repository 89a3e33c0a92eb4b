// The sorting form and the date dialog, offscreen: what the user clicks and
// what it starts.
#include "afixture.h"

#include "core/settings/setupdat.h"
#include "results/fenster/auswertung/tfdatumfilter.h"
#include "results/fenster/auswertung/tfsortieren.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orvo;

// Fixture for the sorting form. It builds three disciplines over one shooting type. Two of them
// have results newer than their stamp. The third, "C alt", is stamped later than any result, so
// the form's list leaves it unchecked.
class Fenster : public AuswertungFixture {
protected:
    void SetUp() override
    {
        AuswertungFixture::SetUp();
        lg = Schiessart(QStringLiteral("LG"), 1, QStringLiteral("RingBlattl"));
        Serien(1, lg, {95, 97});
        Serien(2, lg, {96});
        ringe = Disziplin(QStringLiteral("B Ringe"), QStringLiteral("ringe"), {lg});
        // The last flag asks for team evaluation. The list shows it as "M" in the second column,
        // as in "x A Blattl|M".
        blattl = Disziplin(QStringLiteral("A Blattl"), QStringLiteral("blattl"), {lg}, 0, 0, true, true);
        alt = Disziplin(QStringLiteral("C alt"), QStringLiteral("ringe"), {lg});
        // A stamp in 2030 lies after every captured result, so "C alt" counts as having nothing
        // new and is listed unchecked.
        orvo::db::Ausfuehren(db, QStringLiteral("UPDATE Wettb_def SET zeitstempel = '2030-01-01T00:00:00' WHERE ID = :id"),
                             {{":id", alt}});
        // The form reaches the database only through this lambda. The scripted dialogs record
        // every message text and help topic for the expectations.
        fenster = std::make_unique<TFSortieren>([this] { return db; }, setupdat, dialoge);
        fenster->SetLaufOptionen([] { return QDateTime(QDate(2024, 12, 10), QTime(12, 0)); }, {});
    }
    void TearDown() override
    {
        // The form is destroyed first, while the database it reaches through the lambda still
        // exists.
        fenster.reset();
        AuswertungFixture::TearDown();
    }
    QStringList Liste() const
    {
        // Renders each top-level row as a check mark ("x " or two spaces), the title, "|" and the
        // second column, for example "x A Blattl|M" or "  C alt|".
        QStringList out;
        for (int i = 0; i < fenster->ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = fenster->ListView1->topLevelItem(i);
            out << QStringLiteral("%1%2|%3").arg(item->checkState(0) == Qt::Checked ? "x " : "  ", item->text(0),
                                                 item->text(1));
        }
        return out;
    }
    void Warten()
    {
        // A run proceeds through the event loop. This polls for up to 10 s until the form reports
        // that no run is going on.
        QTRY_VERIFY_WITH_TIMEOUT(!fenster->Laeuft(), 10000);
    }

    int lg = 0, ringe = 0, blattl = 0, alt = 0;
    TSetupdat setupdat;
    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TFSortieren> fenster;
};

TEST_F(Fenster, RefreshListsNewResultsFirstAndSortEvaluatesTheCheckedOnes)
{
    // Showing the form loads the list. Disciplines with new results come first and are checked.
    // The detail fields then describe the first row, whose never-sorted stamp appears as a date
    // only.
    fenster->show();   // the first showing fills the list
    EXPECT_EQ(fenster->windowTitle(), QStringLiteral("Disziplinen - Sortieren"));
    EXPECT_EQ(Liste(), (QStringList{"x A Blattl|M", "x B Ringe|", "  C alt|"}));
    EXPECT_EQ(fenster->StatusBar1->currentMessage(), QStringLiteral("Neue Ergebnisse in 2 Disziplinen"));
    const QTreeWidgetItem *erstes = fenster->ListView1->topLevelItem(0);
    EXPECT_EQ(erstes->foreground(0).color(), QColor(Qt::red));
    EXPECT_TRUE(erstes->font(0).bold());
    EXPECT_TRUE(erstes->font(0).underline());
    EXPECT_EQ(fenster->DBTitel->text(), QStringLiteral("A Blattl"));
    EXPECT_EQ(fenster->DBSortierung->text(), QStringLiteral("blattl"));
    EXPECT_EQ(fenster->DBZeitstempel->text(), QStringLiteral("01.01.1900"));
    EXPECT_TRUE(fenster->DBMannschaft->isChecked());
    EXPECT_TRUE(fenster->DBAlleKlassen->isChecked());
    EXPECT_FALSE(fenster->AVorschau->isVisible());

    // "A Blattl" asks for teams but has no team size: it is ranked and
    // stamped, the team ranking says what is missing; "B Ringe" is
    // evaluated.
    fenster->ASortieren->trigger();
    EXPECT_TRUE(fenster->Laeuft());
    EXPECT_FALSE(fenster->ASortieren->isEnabled());
    EXPECT_FALSE(fenster->ARefresh->isEnabled());
    fenster->close();
    EXPECT_TRUE(fenster->isVisible()) << "no closing while a run goes on";
    Warten();
    EXPECT_TRUE(fenster->ASortieren->isEnabled());
    // "A Blattl" is ranked and stamped anyway. The missing team size surfaces only as this one
    // error message.
    EXPECT_EQ(dialoge.texts, QStringList{"Fehler: Angabe der Mannschaftsstärke fehlt!"});
    EXPECT_EQ(Rangliste(ringe), (QStringList{"1 #1 97 R [95] E: 97 95", "2 #2 96 R [] E: 96"}));
    EXPECT_EQ(Zeitstempel(ringe).toString(), QStringLiteral("2024-12-10T12:00:00"));
    EXPECT_EQ(Zeitstempel(blattl).toString(), QStringLiteral("2024-12-10T12:00:00"));
    EXPECT_EQ(fenster->StatusBar1->currentMessage(), QStringLiteral("Sortierung beendet"));

    // After a refresh nothing is new.
    fenster->ARefresh->trigger();
    // Both evaluated disciplines now carry the run's stamp, which is later than their results, so
    // nothing is checked and the status bar reports no new results.
    EXPECT_EQ(Liste(), (QStringList{"  A Blattl|M", "  B Ringe|", "  C alt|"}));
    EXPECT_EQ(fenster->StatusBar1->currentMessage(), QStringLiteral("Keine neuen Ergebnisse vorhanden"));
    fenster->ListView1->setCurrentItem(fenster->ListView1->topLevelItem(1));
    EXPECT_EQ(fenster->DBZeitstempel->text(), QStringLiteral("10.12.2024 12:00:00"));
    fenster->close();
    EXPECT_FALSE(fenster->isVisible());
}

TEST_F(Fenster, WithoutACheckedItemTheSelectedOneIsEvaluated)
{
    fenster->show();
    // Unchecks every row, so the run must fall back on the selected item.
    fenster->Alle(false);
    EXPECT_EQ(Liste(), (QStringList{"  A Blattl|M", "  B Ringe|", "  C alt|"}));
    // Nothing selected: nothing happens, no message.
    fenster->ListView1->clearSelection();
    fenster->ASortieren->trigger();
    EXPECT_FALSE(fenster->Laeuft());
    EXPECT_TRUE(dialoge.texts.isEmpty());
    // Selecting "C alt" and sorting checks that row and evaluates only it. "B Ringe" keeps the
    // empty ranking the fixture starts with.
    fenster->ListView1->setCurrentItem(fenster->ListView1->topLevelItem(2));
    fenster->ASortieren->trigger();
    Warten();
    EXPECT_EQ(Liste(), (QStringList{"  A Blattl|M", "  B Ringe|", "x C alt|"}));
    EXPECT_EQ(Rangliste(alt).size(), 2);
    EXPECT_TRUE(Rangliste(ringe).isEmpty());
    EXPECT_TRUE(dialoge.texts.isEmpty());
}

TEST_F(Fenster, SortingAFinalRanksTheShootOffWinnerFirst)
{
    // A championship with a final of two: both end on 200,5 with the same
    // final; only the winner of the shoot-off has his rank typed in.
    const int m = Schiessart(QStringLiteral("LG Meister"), 1, QStringLiteral("Ring"));
    // Starters 3 and 4 tie on 99 and starter 5 trails with 90, so only the final can separate the
    // first two.
    Serien(3, m, {99});
    Serien(4, m, {99});
    Serien(5, m, {90});
    const int meister = Disziplin(QStringLiteral("D Meister"), QStringLiteral("m.ringe"), {m});
    Option(meister, QStringLiteral("FINALE"), 2);
    // Both finalists get the same preliminary score, final result and total (99 + 101.5 = 200.5).
    // Only starter 4 gets a shoot-off rank (1); starter 3's stays NULL.
    for (const auto &[nr, stechrang] : {std::pair<int, QVariant>{3, QVariant()}, {4, 1}})
        orvo::db::Ausfuehren(db,
                             QStringLiteral("INSERT INTO Scheibenfin (wb_id, Startnr, Vorkampf, FinErg, Summe, Stechrang) "
                                            "VALUES (:wb, :nr, 99, 101.5, 200.5, :st)"),
                             {{":wb", meister}, {":nr", nr}, {":st", stechrang}});
    fenster->show();
    fenster->Alle(false);
    const QList<QTreeWidgetItem *> treffer = fenster->ListView1->findItems(QStringLiteral("D Meister"), Qt::MatchExactly);
    ASSERT_EQ(treffer.size(), 1);
    fenster->ListView1->setCurrentItem(treffer.front());
    ASSERT_EQ(fenster->DBTitel->text(), QStringLiteral("D Meister"));
    fenster->ASortieren->trigger();
    Warten();
    const QStringList rangliste = Rangliste(meister);
    ASSERT_EQ(rangliste.size(), 3);
    // Starter 4 is ranked ahead of starter 3 despite the equal 200.5 and the higher start number,
    // so the typed-in shoot-off rank decides the tie.
    EXPECT_TRUE(rangliste[0].startsWith(QStringLiteral("1 #4 200.5 "))) << rangliste[0].toStdString();
    EXPECT_TRUE(rangliste[1].startsWith(QStringLiteral("2 #3 200.5 "))) << rangliste[1].toStdString();
    EXPECT_TRUE(rangliste[2].startsWith(QStringLiteral("3 #5 90 "))) << rangliste[2].toStdString();
}

TEST_F(Fenster, AnEmptyListSaysSo)
{
    orvo::db::Ausfuehren(db, QStringLiteral("UPDATE Wettb_def SET selekt = 1"));
    fenster->show();
    EXPECT_EQ(fenster->ListView1->topLevelItemCount(), 0);
    fenster->ASortieren->trigger();
    EXPECT_EQ(dialoge.texts, QStringList{"Es wurde keine Auswahl getroffen"});
}

TEST_F(Fenster, DateRangeFromTheDateDialog)
{
    fenster->show();
    // The dialog is modal: it is filled and confirmed while it is open.
    QTimer::singleShot(0, fenster.get(), [this] {
        TFdatumfilter &d = fenster->Datumfilter();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Datumsfilter"));
        QTest::keyClicks(d.DatumVon, QStringLiteral("31042024"));   // no such day
        QTest::keyClicks(d.DatumBis, QStringLiteral("10122024"));
        d.BitBtnOK->click();
        EXPECT_TRUE(d.isVisible()) << "an invalid date keeps the dialog open";
        d.DatumVon->clear();
        // After clearing, the cursor is put back at the start, so the new digits fill the field
        // from its first position.
        d.DatumVon->setCursorPosition(0);
        QTest::keyClicks(d.DatumVon, QStringLiteral("01122024"));
        d.BitBtnOK->click();
        // Rejecting the dialog if it stayed open lets setCurrentRow return, so a failure cannot
        // hang the run in the modal loop.
        if (d.isVisible()) {
            ADD_FAILURE() << "the dialog did not take " << d.DatumVon->text().toStdString() << " "
                          << d.DatumBis->text().toStdString();
            d.reject();
        }
    });
    // Row 3 is "Datumsauswahl", the fourth entry of the filter list.
    fenster->ListBox1->setCurrentRow(3);
    EXPECT_EQ(dialoge.texts, QStringList{"\"31.04.2024\" ist kein gültiges Datum (TT.MM.JJJJ)."});
    EXPECT_EQ(fenster->ListBox1->item(3)->text(), QStringLiteral("Von 01.12.2024 bis 10.12.2024"));
    EXPECT_EQ(fenster->Datumsfilter().art, TDatumFilter::TArt::Datumsauswahl);
    EXPECT_EQ(fenster->Datumsfilter().von, QDate(2024, 12, 1));
    EXPECT_EQ(fenster->Datumsfilter().bis, QDate(2024, 12, 10));
    EXPECT_EQ(fenster->ListBox1->palette().color(QPalette::Base), QColor(Qt::red));

    // Results of 10.12.2024 count; with "Nur heute" (not the 10th) none do.
    fenster->Alle(false);
    // Row 1 is "B Ringe". Its results fall inside 01.12.–10.12.2024, so both starters are ranked.
    fenster->ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    fenster->ASortieren->trigger();
    Warten();
    EXPECT_EQ(Rangliste(ringe).size(), 2);
    // With "Nur heute" no result counts, and the next run leaves "B Ringe" with an empty ranking.
    fenster->ListBox1->setCurrentRow(1);
    EXPECT_EQ(fenster->Datumsfilter().art, TDatumFilter::TArt::NurHeute);
    fenster->ASortieren->trigger();
    Warten();
    EXPECT_TRUE(Rangliste(ringe).isEmpty());
    fenster->ListBox1->setCurrentRow(0);
    EXPECT_EQ(fenster->ListBox1->palette().color(QPalette::Base), QColor(Qt::white));

    // Choosing it again shows the range chosen before; Esc keeps it.
    QTimer::singleShot(0, fenster.get(), [this] {
        TFdatumfilter &d = fenster->Datumfilter();
        EXPECT_EQ(d.DatumVon->text(), QStringLiteral("01.12.2024"));
        EXPECT_EQ(d.DatumBis->text(), QStringLiteral("10.12.2024"));
        d.reject();
    });
    fenster->ListBox1->setCurrentRow(3);
    EXPECT_EQ(fenster->Datumsfilter().art, TDatumFilter::TArt::Datumsauswahl);
    EXPECT_EQ(fenster->Datumsfilter().von, QDate(2024, 12, 1));
}

TEST_F(Fenster, DateDialogClosedWithoutARangeLeavesTheFilterAsItWas)
{
    fenster->show();
    // Row 2 is "Nur die letzten 6Tage". Rejecting the dialog then returns the list to that row and
    // keeps its label.
    fenster->ListBox1->setCurrentRow(2);
    QTimer::singleShot(0, fenster.get(), [this] { fenster->Datumfilter().reject(); });
    fenster->ListBox1->setCurrentRow(3);
    EXPECT_EQ(fenster->ListBox1->currentRow(), 2);
    EXPECT_EQ(fenster->Datumsfilter().art, TDatumFilter::TArt::Letzte6Tage);
    EXPECT_EQ(fenster->ListBox1->item(3)->text(), QStringLiteral("Datumsauswahl"));
}

TEST_F(Fenster, AutomaticRunChecksEveryItem)
{
    fenster->show();
    fenster->Alle(false);
    // Switching on starts a 10-second countdown shown in the action's text. The run that follows
    // checks every row before sorting.
    fenster->AutoSortieren->setChecked(true);
    EXPECT_EQ(fenster->AutoSortieren->text(), QStringLiteral("Zeit bis zu nächsten Sortieren: 0:10"));
    EXPECT_TRUE(fenster->Timer1->isActive());
    QSignalSpy beendet(fenster.get(), &TFSortieren::SortierungBeendet);
    // With a 1 ms interval, the ten ticks pass almost at once, and the spy waits for the run's end
    // signal.
    fenster->Timer1->setInterval(1);   // the seconds pass quickly here
    QTRY_COMPARE_WITH_TIMEOUT(beendet.count(), 1, 10000);
    EXPECT_EQ(Liste(), (QStringList{"x A Blattl|M", "x B Ringe|", "x C alt|"}));
    EXPECT_EQ(Rangliste(alt).size(), 2);
    EXPECT_EQ(Rangliste(ringe).size(), 2);
    // Switching off stops the timer and restores the plain label.
    fenster->AutoSortieren->setChecked(false);
    EXPECT_FALSE(fenster->Timer1->isActive());
    EXPECT_EQ(fenster->AutoSortieren->text(), QStringLiteral("Automatisch sortieren in"));
}

TEST_F(Fenster, HelpAndControlHints)
{
    fenster->show();
    // Help opens the topic recorded by the scripted dialogs.
    fenster->AHilfe->trigger();
    EXPECT_EQ(dialoge.helpTopics, QStringList{"Auswertung_Sortieren"});
    // A status tip sent to the date list goes to the second status bar, leaving the first one for
    // run messages.
    QStatusTipEvent tip(fenster->ListBox1->statusTip());
    QCoreApplication::sendEvent(fenster->ListBox1, &tip);
    EXPECT_EQ(fenster->StatusBar2->currentMessage(), QStringLiteral("Nur Ergebnisse aus diesem Zeitraum berücksichtigen"));
}
