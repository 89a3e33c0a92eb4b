// Offscreen wiring of the member search window.
#include "registration/fenster/formpass.h"
#include "quellen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace orvo;

// One form over the competition source runs several searches in sequence, and each section depends
// on the state the previous one left.
TEST(FormPass, SearchKeysAndChoice)
{
    testing_support::ScriptedMessages meldungen;
    TSetupdat setupdat;
    TDamPass pass(meldungen);
    ASSERT_TRUE(pass.Oeffnen(mgtest::WettkampfQuelle("form")));
    TFormPass form(pass, {}, setupdat, meldungen);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Abfrage auf Mitgliederverwaltung"));
    // For the competition source the member-number input is expected to stay hidden.
    EXPECT_FALSE(form.EditMgNr->isVisibleTo(&form));
    form.show();
    // The form is made the active window so the simulated keys reach its inputs.
    QApplication::setActiveWindow(&form);

    // "Mü*" is expected to match Müller and Mützel. Column 2 is the surname and column 8 the birth
    // date in dd.MM.yyyy form.
    form.EditName->setText("Mü*");
    QTest::keyClick(form.EditName, Qt::Key_Return);
    ASSERT_EQ(form.Modell->rowCount(), 2);
    EXPECT_EQ(form.Modell->data(form.Modell->index(0, 2)).toString(), QStringLiteral("Müller"));
    EXPECT_EQ(form.Modell->data(form.Modell->index(0, 8)).toString(), QStringLiteral("05.11.1962"));

    // Down moves to the grid, Enter there takes the member.
    QTest::keyClick(form.EditName, Qt::Key_Down);
    // The first Down moves from the name input into the grid, and this Down moves to the second
    // row, Mützel. Return accepts it, giving pass 12345000.
    QTest::keyClick(form.Grid, Qt::Key_Down);
    QTest::keyClick(form.Grid, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.SelectedPassNumber(), "12345000");
    EXPECT_EQ(form.MemberText("NAME"), QStringLiteral("Mützel"));

    // Too little precision: the F3 button only moves to the surname input.
    form.show();
    // The form is shown again because Return accepted and closed it. A single letter is too little
    // to search on.
    form.EditName->setText("M");
    QTest::mouseClick(form.BtnF3, Qt::LeftButton);
    EXPECT_TRUE(meldungen.texts.isEmpty());
    QTest::keyClick(form.EditName, Qt::Key_Return);
    EXPECT_EQ(meldungen.texts, QStringList({"Zu wenig Suchgenauigkeit! Geben Sie mehr Zeichen ein!"}));

    // Enter in the birth-date input searches too, also while it is empty or
    // only partly typed (its mask is then incomplete).
    meldungen.texts.clear();
    form.EditName->setText("Mü*");
    // PrepareMemberSearch with two empty strings resets the search, so the name is set again
    // afterwards.
    form.PrepareMemberSearch(QString(), QString());
    form.EditName->setText("Mü*");
    form.EditGeburt->setFocus();
    QTest::keyClick(form.EditGeburt, Qt::Key_Return);
    EXPECT_EQ(form.Modell->rowCount(), 2);
    // "0511" gives only day and month, which is refused. Adding "62" makes 05.11.62, which leaves
    // Müller (born 1962-11-05) alone.
    QTest::keyClicks(form.EditGeburt, "0511");
    QTest::keyClick(form.EditGeburt, Qt::Key_Return);
    EXPECT_EQ(meldungen.texts, QStringList({"Ungültiges Geburtsdatum!"}));
    QTest::keyClicks(form.EditGeburt, "62");
    QTest::keyClick(form.EditGeburt, Qt::Key_Return);
    ASSERT_EQ(form.Modell->rowCount(), 1);
    EXPECT_EQ(form.Modell->data(form.Modell->index(0, 2)).toString(), QStringLiteral("Müller"));

    // What a German user types: letter case of umlauts folded too.
    meldungen.texts.clear();
    // All four spellings, with or without the wildcard, must find only Müller. "Mül*" excludes
    // Mützel, and upper-case umlauts match lower-case ones.
    for (const char *eingabe : {"MÜLLER", "müller", "Mül*", "mÜL*"}) {
        SCOPED_TRACE(eingabe);
        form.PrepareMemberSearch(QString(), QString());
        form.EditName->setText(QString::fromUtf8(eingabe));
        QTest::keyClick(form.EditName, Qt::Key_Return);
        ASSERT_EQ(form.Modell->rowCount(), 1);
        EXPECT_EQ(form.Modell->data(form.Modell->index(0, 2)).toString(), QStringLiteral("Müller"));
    }
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();

    // Prepared by a caller with a pass number.
    form.PrepareMemberSearch(QString(), "12345001");
    EXPECT_TRUE(form.EditName->text().isEmpty());
    ASSERT_EQ(form.Modell->rowCount(), 1);
    EXPECT_EQ(form.SelectedPassNumber(), "12345001");
}

// For the member program's source the member-number input is visible, the first column is
// "Mgl.-Nr." and the last is "Kontonr". Searching "3" finds Maier, and SelectedPassNumber returns
// the member number "3".
TEST(FormPass, MemberNumberModeShowsItsInputAndMemberNumbers)
{
    testing_support::ScriptedMessages meldungen;
    TSetupdat setupdat;
    TDamPass pass(meldungen);
    ASSERT_TRUE(pass.Oeffnen(mgtest::MitgliederprogrammQuelle("form3")));
    TFormPass form(pass, {}, setupdat, meldungen);
    EXPECT_TRUE(form.EditMgNr->isVisibleTo(&form));
    EXPECT_EQ(form.Modell->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Mgl.-Nr."));
    EXPECT_EQ(form.Modell->Spalte(form.Modell->columnCount() - 1), QStringLiteral("Kontonr"));
    form.PrepareMemberSearch("3", QString());
    ASSERT_EQ(form.Modell->rowCount(), 1);
    EXPECT_EQ(form.SelectedPassNumber(), "3");
}

TEST(FormPass, ImportMenuRunsTheImport)
{
    testing_support::ScriptedMessages meldungen;
    TSetupdat setupdat;
    const QString wettkampf = mgtest::WettkampfQuelle("formimport");
    mgtest::SetupIni(wettkampf, QString());
    mgtest::TDirekt direkt(wettkampf);
    TDamPass pass(meldungen);
    // The pass is never opened here; the form gets the competition database through the lambda. A
    // cancelled file dialog is expected to leave only the announcement and one file request, with
    // pass still unconnected.
    TFormPass form(pass, [&] { return direkt.db(); }, setupdat, meldungen);
    // Cancelled file dialog: only the announcement.
    meldungen.CancelFile();
    form.ImportVonKVRB();
    ASSERT_EQ(meldungen.fileRequests.size(), 1u);
    EXPECT_EQ(meldungen.fileRequests[0].caption, "Import von KVRB");
    EXPECT_EQ(meldungen.texts, QStringList({"Die Daten werden von der Datei TXT055.dat importiert."}));
    EXPECT_FALSE(pass.Verbunden());
}
