// The guest dialog and the header dialog.
#include "fenstertest.h"
#include "league/fenster/fgast.h"
#include "league/fenster/formkopfdaten.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace orvo::liga;
using liga_test::BeiNaechstemDialog;

namespace {

void Klicken(QTableWidget *grid, int zeile, int spalte)
{
    // The click lands on the centre of the cell's visible rectangle in the viewport. The grid's
    // own click handling then runs, as it does for a user, instead of the test setting text
    // directly.
    const QRect r = grid->visualItemRect(grid->item(zeile, spalte));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

TEST(GastDialog, EditGuestTeamPlacesTheRowsOnOk)
{
    TFGast gast;
    TyMannschaft team;
    team.Name = "SG Nord";
    team.Vnr = "111222";
    for (int p = 1; p <= 3; ++p) {
        team.Platz(p).Name = QStringLiteral("Schütze %1").arg(p);
        team.Platz(p).Passnr = QStringLiteral("P%1").arg(p);
        team.Platz(p).Serie[0] = 90 + p;
    }
    team.Platz(2).Stammschuetze = true;

    // The callback is registered before gast.Bearbeiten opens the dialog, and drives the dialog
    // while it is open.
    BeiNaechstemDialog([&](QWidget *w) {
        auto *g = liga_test::Als<TFGast>(w);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->windowTitle(), "Eingabeformular Gastmannschaft");
        QStringList titel;
        for (int c = 0; c < 5; ++c)
            titel << g->StringGrid1->horizontalHeaderItem(c)->text();
        EXPECT_EQ(titel, QStringList({"Passnr", "Name", "Stammschütze", "Kein Manns.", "Bemerkung"}));
        // There are ten rows although the team has only three shooters; the rest are empty.
        EXPECT_EQ(g->StringGrid1->rowCount(), 10);
        EXPECT_EQ(g->EditName->text(), "SG Nord");
        EXPECT_EQ(g->EditVnr->text(), "111222");
        // Row 1 is place 2, whose Stammschuetze flag was set above, so it shows the mark.
        EXPECT_EQ(g->StringGrid1->item(1, TFGast::SpalteStamm)->text(), "X");
        EXPECT_FALSE(g->GastLaden->isVisible()) << "the guest-team file comes with the match file";

        // A click toggles a mark; a typed key toggles it and is not entered.
        Klicken(g->StringGrid1, 0, TFGast::SpalteKeinManns);
        EXPECT_EQ(g->StringGrid1->item(0, TFGast::SpalteKeinManns)->text(), "X");
        // Clicking an existing mark clears it, so Schütze 2 ends up without Stammschuetze.
        Klicken(g->StringGrid1, 1, TFGast::SpalteStamm);
        EXPECT_EQ(g->StringGrid1->item(1, TFGast::SpalteStamm)->text(), "");
        g->StringGrid1->setCurrentCell(2, TFGast::SpalteStamm);
        // A letter typed on a mark cell toggles empty to "X" rather than entering "A".
        QTest::keyClick(g->StringGrid1, Qt::Key_A);
        EXPECT_EQ(g->StringGrid1->item(2, TFGast::SpalteStamm)->text(), "X");
        // Two spaces toggle twice, so the cell ends as "X" again.
        QTest::keyClick(g->StringGrid1, Qt::Key_Space);
        QTest::keyClick(g->StringGrid1, Qt::Key_Space);
        EXPECT_EQ(g->StringGrid1->item(2, TFGast::SpalteStamm)->text(), "X");

        // Row 0 is marked Kein Manns., row 1 has no marks and row 2 loses its name. The expected
        // result is Schütze 2 at place 1 with series 92, Schütze 1 at place 2 as NurEinzel with
        // 91, and place 3 emptied.
        g->StringGrid1->item(2, TFGast::SpalteName)->setText("");   // the third shooter leaves
        g->EditVnr->setText("333444");
        g->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // OK makes Bearbeiten return true and write the placed rows and the new club number into team.
    ASSERT_TRUE(gast.Bearbeiten(team));
    EXPECT_EQ(team.Vnr, "333444");
    EXPECT_EQ(team.Platz(1).Name, "Schütze 2");
    EXPECT_FALSE(team.Platz(1).Stammschuetze);
    EXPECT_EQ(team.Platz(1).Serie[0], 92) << "the series go with the shooter";
    EXPECT_EQ(team.Platz(2).Name, "Schütze 1");
    EXPECT_TRUE(team.Platz(2).NurEinzel);
    EXPECT_EQ(team.Platz(2).Serie[0], 91);
    EXPECT_EQ(team.Platz(3), TYTeilnehmer{}) << "the cleared guest does not come back";

    // Cancel leaves the team as it was.
    const TyMannschaft vorher = team;
    // The name edit is made and then thrown away by reject. Bearbeiten returns false and team
    // compares equal to its earlier copy.
    BeiNaechstemDialog([](QWidget *w) {
        auto *g = liga_test::Als<TFGast>(w);
        g->EditName->setText("anders");
        g->reject();
    });
    EXPECT_FALSE(gast.Bearbeiten(team));
    EXPECT_EQ(team, vorher);
}

TEST(KopfdatenDialog, EditHeaderDataTakesTheTextsBackHoweverItCloses)
{
    // The capture text begins with "S", so the dialog should open with button 1 (series by hand)
    // checked.
    TKopfdaten texte = {"LG", "S", "Kreisliga", "2", "3", "24.10.2026", "111222", "Serien manuell eingeben"};
    BeiNaechstemDialog([](QWidget *w) {
        auto *k = liga_test::Als<TFormKopfdaten>(w);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->windowTitle(), "Wettkampf-Daten");
        // Grid row 6 holds the seventh title, the guest club number, whose value field is
        // Werte[6].
        EXPECT_EQ(k->StringGrid1->item(6, 0)->text(), "Gast.Vereinsnr:");
        EXPECT_EQ(k->Werte[2]->text(), "Kreisliga");
        // A league of 40 characters shows whole.
        const QString liga = QStringLiteral("Bezirksoberliga Mittelfranken-Süd Gruppe");
        // The league field must fit the 40-character text plus 4 pixels, while the whole dialog
        // stays within 1366 pixels wide.
        EXPECT_GE(k->Werte[2]->width(), k->Werte[2]->fontMetrics().horizontalAdvance(liga) + 4);
        EXPECT_LE(k->width(), 1366);
        EXPECT_EQ(k->RadioGroup1->title(), "Ergebniserfassung");
        EXPECT_TRUE(k->Erfassung->button(1)->isChecked()) << "\"S\": series by hand";
        // The button ids follow the capture modes: 0 ring reader, 1 series by hand, 2 single
        // shots.
        k->Erfassung->button(2)->click();
        k->Werte[6]->setText("999888");
        k->reject();   // closed without OK
    });
    // Even after reject, the chosen capture mode and the edited club number come back into texte.
    // Unedited fields such as the league stay as they were.
    EditHeaderData(texte);
    EXPECT_EQ(texte[KopfErfassung], "Einzelschuss eingeben");
    EXPECT_EQ(texte[KopfGastVnr], "999888");
    EXPECT_EQ(texte[KopfLiga], "Kreisliga");

    // "HVNR" starts with no known letter, so the dialog opens on single shots.
    texte[KopfErfassung] = "HVNR";
    BeiNaechstemDialog([](QWidget *w) {
        auto *k = liga_test::Als<TFormKopfdaten>(w);
        EXPECT_TRUE(k->Erfassung->button(2)->isChecked()) << "anything else: single shots";
        k->Erfassung->button(0)->click();
        k->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    EditHeaderData(texte);
    // OK with button 0 writes the ring reader's full text back.
    EXPECT_EQ(texte[KopfErfassung], "Ringlesegerät");
}
