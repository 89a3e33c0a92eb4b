// The window "Scheibenausgabe" used as at the desk: keyboard only, the
// receipt in the memo, the list, the finish by "+", the password panel.
#include "kassefixture.h"

#include "platform/password.h"
#include "registration/fenster/kasse/tfbarcode.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace orvo;

namespace {

// Each test gets a fresh TFbarcode window over the fixture's kasse and meldungen. The window is
// shown and active, and Oeffnen has run, before the test body starts, so checks on keyboard focus
// mean something from the first line.
class FensterFixture : public KasseFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first because the window is built on the objects it provides.
        KasseFixture::SetUp();
        // If the base setup failed fatally, building the window on its objects is skipped.
        if (HasFatalFailure())
            return;
        // The window holds the fixture's kasse and meldungen by reference, which is why TearDown
        // destroys it before the base tears them down.
        fenster = std::make_unique<TFbarcode>(*kasse, *meldungen);
        fenster->show();
        // Typing goes to QApplication::focusWidget(), which is only meaningful in an active
        // window. The ASSERT aborts SetUp if the window never becomes active.
        fenster->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenster.get()));
        // Oeffnen runs after the window is visible. The tests expect its result: the instructions
        // in the memo and the focus in EditStartnr. PasswordPanelOpensTheBalances calls it again
        // after changing the 'KPW' option.
        fenster->Oeffnen();
    }
    void TearDown() override
    {
        // The window goes first, while the references it holds into the fixture are still valid.
        fenster.reset();
        KasseFixture::TearDown();
    }

    // Types into whatever has the keyboard focus, as the user does.
    void Tippen(const QString &text, Qt::Key taste = Qt::Key_Return)
    {
        // The target is whatever has the focus at this moment, so a test steers input only by
        // moving the focus, as a user would.
        QWidget *fokus = QApplication::focusWidget();
        ASSERT_NE(fokus, nullptr);
        // An empty text types nothing, so the helper can send just Tab or Space to move around the
        // window.
        if (!text.isEmpty())
            QTest::keyClicks(fokus, text);
        // Qt::Key_unknown means no closing key; "+" is sent this way because it finishes the entry
        // by itself. The focus is looked up again because the typed text may already have moved
        // it.
        if (taste != Qt::Key_unknown)
            QTest::keyClick(QApplication::focusWidget(), taste);
    }

    // Returns the text of one column for each top-level row, in list order. For example, Spalte(0)
    // after starter 17 gives the codes DP, LG, LP.
    QStringList Spalte(int spalte) const
    {
        QStringList out;
        for (int i = 0; i < fenster->ListView1->topLevelItemCount(); ++i)
            out << fenster->ListView1->topLevelItem(i)->text(spalte);
        return out;
    }

    // Created anew in each SetUp and reset in each TearDown.
    std::unique_ptr<TFbarcode> fenster;
};

} // namespace

TEST_F(FensterFixture, SellsTargetsByKeyboardAlone)
{
    // Before any input, the memo holds exactly the lines of TKasse::Anleitung, one per line.
    EXPECT_EQ(fenster->Memo1->toPlainText(), TKasse::Anleitung().join('\n'));
    EXPECT_EQ(fenster->Label4->text(), "0,00 €");
    EXPECT_EQ(QApplication::focusWidget(), fenster->EditStartnr);
    EXPECT_FALSE(fenster->ActAbschluss->isEnabled());
    QStringList kopf;
    for (int c = 0; c < fenster->ListView1->columnCount(); ++c)
        kopf << fenster->ListView1->headerItem()->text(c);
    // The header texts are checked in order; the later Spalte(n) checks index columns by these
    // positions.
    EXPECT_EQ(kopf, (QStringList{"K.Z.", "Anz", "Neu", "Max", "Preis", "GPreis", "Bezeichnung"}));
    EXPECT_EQ(fenster->Edit3->toolTip(), "Mit '+' wird die Eingabe dieses Starters abgeschlossen");

    // Records an earlier sale of one LG target to starter 17. It is the first journal line,
    // "0|17|LG|vorher|1|2.5", and it is why the Anz column shows 1 for LG.
    Vorher(17, QStringLiteral("LG"), 1);
    // Return in the number field loads the starter: the panel shows number, name and class, and
    // the focus moves to the code field Edit2.
    Tippen(QStringLiteral("17"));
    EXPECT_EQ(QApplication::focusWidget(), fenster->Edit2);
    EXPECT_EQ(fenster->Panel1->text(), "17 Anna Huber(DK)");
    EXPECT_EQ(Spalte(0), (QStringList{"DP", "LG", "LP"}));
    // Anz is what the starter already holds, here only the earlier LG. Max is 2 for DP and 5 for
    // LG, and LP has no limit. Prices are 3,00, 2,50 and 1,20.
    EXPECT_EQ(Spalte(1), (QStringList{"", "1", ""}));
    EXPECT_EQ(Spalte(3), (QStringList{"2", "5", ""}));
    EXPECT_EQ(Spalte(4), (QStringList{"3,00", "2,50", "1,20"}));
    EXPECT_EQ(fenster->Memo1->palette().color(QPalette::Base), TFbarcode::FarbeOffen());

    // The code is typed in lower case and still selects the LG row, so the lookup does not depend
    // on case.
    Tippen(QStringLiteral("lg"));
    EXPECT_EQ(QApplication::focusWidget(), fenster->Edit3);
    EXPECT_EQ(fenster->Panel3->text(), "Luftgewehr");
    EXPECT_EQ(fenster->ListView1->currentItem()->text(0), "LG");
    // A count sends the focus back to the code field for the next line. The first taken line
    // enables ActAbschluss.
    Tippen(QStringLiteral("3"));
    EXPECT_EQ(QApplication::focusWidget(), fenster->Edit2);
    EXPECT_TRUE(fenster->ActAbschluss->isEnabled());
    Tippen(QStringLiteral("LP"));
    Tippen(QStringLiteral("2"));
    // The Neu column shows the counts of this receipt only, 3 LG and 2 LP. The earlier sale stays
    // in Anz.
    EXPECT_EQ(Spalte(2), (QStringList{"", "3", "2"}));
    // GPreis is count times price: 3 × 2,50 = 7,50 and 2 × 1,20 = 2,40. The corner total is 7,50 +
    // 2,40 = 9,90 €.
    EXPECT_EQ(Spalte(5), (QStringList{"", "7,50", "2,40"}));
    EXPECT_EQ(fenster->Label4->text(), "9,90 €");
    EXPECT_TRUE(fenster->Memo1->toPlainText().endsWith("3 LG 2,50 € 7,50 € Luftgewehr\n2 LP 1,20 € 2,40 € Luftpistole"));
    // A wrong count keeps the focus in the count; the line is not taken.
    Tippen(QStringLiteral("LP"));
    // The message list is cleared so that the next check sees only the message from the bad count.
    meldungen->Reset();
    Tippen(QStringLiteral("x"));
    EXPECT_EQ(meldungen->texts, QStringList{"ungültige Eingabe im Feld Anzahl"});
    EXPECT_EQ(QApplication::focusWidget(), fenster->Edit3);
    // Lines are only shown until the finish; nothing has been written to the journal except the
    // earlier sale.
    EXPECT_EQ(Journal().size(), 1) << "only the earlier sale";

    // "+" in the count field finishes: swallowed, booked, labels printed.
    Tippen(QStringLiteral("+"), Qt::Key_unknown);
    EXPECT_EQ(fenster->Edit3->text(), "x");
    // Journal lines have the form desk|number|code|text|count|price. The earlier line comes first,
    // then one line per receipt line.
    EXPECT_EQ(Journal(), (QStringList{"0|17|LG|vorher|1|2.5", "0|17|LG|Luftgewehr|3|2.5", "0|17|LP|Luftpistole|2|1.2"}));
    // One label per target sold: 3 LG + 2 LP = 5.
    EXPECT_EQ(etiketten.size(), 5u);
    // The memo closes the receipt with a rule, the sum line and a double rule. The full memo is
    // printed if the check fails.
    EXPECT_TRUE(fenster->Memo1->toPlainText().endsWith("---------------------\nSumme=9,90 €\n====================="))
        << fenster->Memo1->toPlainText().toStdString();
    EXPECT_EQ(fenster->Memo1->palette().color(QPalette::Base), TFbarcode::FarbeZu());
    EXPECT_FALSE(fenster->ActAbschluss->isEnabled());
    // After the finish the window is ready for the next starter: closed colour, ActAbschluss
    // disabled, focus back in the number field.
    EXPECT_EQ(QApplication::focusWidget(), fenster->EditStartnr);

    // The next starter, without labels: the check box, reached by Tab.
    Tippen(QString(), Qt::Key_Tab);
    Tippen(QString(), Qt::Key_Tab);
    Tippen(QString(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), fenster->CheckBox1);
    // Space clears the box, which was checked. The next sale is then booked without printing
    // labels.
    Tippen(QString(), Qt::Key_Space);
    EXPECT_FALSE(fenster->CheckBox1->isChecked());
    fenster->EditStartnr->setFocus();
    // Selecting all makes "18" replace the old number instead of being appended to it.
    fenster->EditStartnr->selectAll();
    Tippen(QStringLiteral("18"));
    Tippen(QStringLiteral("DP"));
    Tippen(QStringLiteral("1"));
    Tippen(QStringLiteral("+"), Qt::Key_unknown);
    // The three earlier lines plus the one DP line make 4. The label count stays at 5 because the
    // check box is off.
    EXPECT_EQ(Journal().size(), 4);
    EXPECT_EQ(etiketten.size(), 5u);
}

// The registration desk deletes the starter, or gives him another number,
// while his targets are being sold: the receipt is not booked under a
// number nobody has, and the entry stays open.
TEST_F(FensterFixture, AStarterGoneWhileHisReceiptIsOpenIsNotBooked)
{
    // The starter disappears in one of two ways: his row is deleted, or his number changes to 40.
    // Each way runs as its own pass through the loop.
    for (const char *anderswo : {"DELETE FROM Starter WHERE Startnr = 17",
                                 "UPDATE Starter SET Startnr = 40 WHERE Startnr = 17"}) {
        SCOPED_TRACE(anderswo);
        // Both 17 and 40 are removed before the insert, so a row left by the previous pass cannot
        // clash with the new starter 17.
        Einfuegen(QStringLiteral("DELETE FROM Starter WHERE Startnr IN (17, 40)"));
        Einfuegen(QStringLiteral("INSERT INTO Starter (Startnr, Vorname, Nachname, KLasse) "
                                 "VALUES (17, 'Anna', 'Huber', 'DK')"));
        fenster->EditStartnr->setFocus();
        fenster->EditStartnr->selectAll();
        Tippen(QStringLiteral("17"));
        Tippen(QStringLiteral("LG"));
        Tippen(QStringLiteral("3"));
        // The change runs behind the window, after the line has been taken but before the finish.
        // The window is not told about it.
        Einfuegen(QString::fromUtf8(anderswo));
        meldungen->Reset();
        // At the finish the window checks the starter again and refuses to book. It shows the
        // message instead.
        Tippen(QStringLiteral("+"), Qt::Key_unknown);
        EXPECT_EQ(meldungen->texts, QStringList{"Der Beleg wurde nicht gebucht; die Eingabe bleibt offen.\n"
                                                "Die Startnummer 17 ist nicht mehr angemeldet."});
        EXPECT_TRUE(Journal().isEmpty()) << Journal().join(' ').toStdString();
        EXPECT_TRUE(etiketten.empty());
        EXPECT_TRUE(fenster->ActAbschluss->isEnabled()) << "the entry stays open";
        // Clearing drops the receipt that is still open, so the next pass starts from an empty
        // entry.
        fenster->ActLeeren->trigger();
    }
}

// Another desk sells the same starter targets while his entry is open
// here: the re-buy limit holds for what he holds when the receipt is
// booked, not for what he held when his number was typed.
TEST_F(FensterFixture, ReBuyLimitHoldsForTargetsSoldAtAnotherDeskMeanwhile)
{
    // Each case sets the restriction level (stufe), the scripted answer to the level-0 question
    // (antwort), and whether the receipt should be booked (gebucht).
    struct Fall {
        const char *name;
        int stufe;
        std::optional<MsgResult> antwort;   // the question at level 0
        bool gebucht;
    };
    // Level 1 refuses outright. Level 0 asks, and either a Cancel or an Ok answer decides.
    const Fall faelle[] = {
        {"level 1 refuses", 1, std::nullopt, false},
        {"level 0 asks, cancelled", 0, MsgResult::Cancel, false},
        {"level 0 asks, allowed", 0, MsgResult::Ok, true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // The cash journal and the labels are emptied so that each case counts only its own
        // bookings.
        Einfuegen(QStringLiteral("DELETE FROM Kassen"));
        etiketten.clear();
        ausw.Restriktionsstufe = f.stufe;
        // Drops an entry that a refused earlier case left open.
        fenster->ActLeeren->trigger();
        Tippen(QStringLiteral("17"));
        Tippen(QStringLiteral("LG"));
        // When the count is typed, the journal is empty and 2 is within the limit of 5.
        Tippen(QStringLiteral("2"));   // 2 of at most 5
        // The other desk's sale lands only now. At the finish he would hold 4 + 2 = 6, which is
        // over the limit of 5.
        Vorher(17, QStringLiteral("LG"), 4);   // the other desk
        meldungen->Reset();
        // An answer is scripted only for level 0, where the window asks a question; level 1 only
        // shows a message.
        if (f.antwort)
            meldungen->Answer(*f.antwort);
        Tippen(QStringLiteral("+"), Qt::Key_unknown);
        const QString grund = QStringLiteral("An einer anderen Kasse wurden ihm inzwischen Scheiben \"Luftgewehr\" "
                                             "verkauft: Er hat jetzt 4, höchstens 5 sind erlaubt.");
        // Both texts end with the same reason, which names the new holding of 4 and the limit of
        // 5. Level 1 says the receipt stays open, and level 0 asks whether to allow it anyway.
        EXPECT_EQ(meldungen->texts,
                  QStringList{f.stufe ? QStringLiteral("Der Beleg wurde nicht gebucht; die Eingabe bleibt offen.\n"
                                                       "Die maximale Anzahl wird überschritten.\n") + grund
                                      : QStringLiteral("Die maximale Anzahl wird überschritten. Trotzdem erlauben?\n")
                                            + grund});
        // The other desk's line is always there. The 2 LG line is added only when the receipt is
        // booked, and then 2 labels are printed.
        EXPECT_EQ(Journal().size(), f.gebucht ? 2 : 1) << Journal().join(' ').toStdString();
        EXPECT_EQ(etiketten.size(), f.gebucht ? 2u : 0u);
        if (f.gebucht)
            continue;
        // The entry stays open and the list shows what he holds now; giving
        // one back brings the receipt within the limit.
        EXPECT_TRUE(fenster->ActAbschluss->isEnabled());
        // The Anz column has been read again and shows the 4 held now, not the 0 held when the
        // number was typed.
        EXPECT_EQ(Spalte(1), (QStringList{"", "4", ""}));
        fenster->Edit2->setFocus();
        fenster->Edit2->selectAll();
        Tippen(QStringLiteral("LG"));
        // A count of −1 on LG brings the total to 4 + 2 − 1 = 5, which is within the limit, so the
        // finish books without any message.
        Tippen(QStringLiteral("-1"));
        meldungen->Reset();
        Tippen(QStringLiteral("+"), Qt::Key_unknown);
        EXPECT_TRUE(meldungen->texts.isEmpty()) << meldungen->texts.join('|').toStdString();
        EXPECT_EQ(Journal(), (QStringList{"0|17|LG|vorher|4|2.5", "0|17|LG|Luftgewehr|2|2.5", "0|17|LG|Luftgewehr|-1|2.5"}));
        // One label, the net count of 2 − 1.
        EXPECT_EQ(etiketten.size(), 1u);
    }
}

TEST_F(FensterFixture, RowClickTakesTheCodeAndClearingDropsTheEntry)
{
    // Starter 18 has no earlier sale. Row 2 is LP, the third row in the order DP, LG, LP.
    Tippen(QStringLiteral("18"));
    QTreeWidgetItem *lp = fenster->ListView1->topLevelItem(2);
    ASSERT_NE(lp, nullptr);
    // The click is made at the row's centre in the viewport, as a mouse user would click.
    QTest::mouseClick(fenster->ListView1->viewport(), Qt::LeftButton, {},
                      fenster->ListView1->visualItemRect(lp).center());
    // The click puts the row's code into the code field and moves the focus to the count.
    EXPECT_EQ(fenster->Edit2->text(), "LP");
    EXPECT_EQ(QApplication::focusWidget(), fenster->Edit3);
    Tippen(QStringLiteral("4"));
    ASSERT_TRUE(fenster->ActAbschluss->isEnabled());

    // Clearing empties the memo, the total and the list, and disables ActAbschluss.
    fenster->ActLeeren->trigger();
    EXPECT_TRUE(fenster->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(fenster->Label4->text(), "0,00 €");
    EXPECT_EQ(fenster->ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(fenster->ActAbschluss->isEnabled());
    // A "+" after clearing finds no open receipt: no journal line and no label.
    Tippen(QStringLiteral("+"), Qt::Key_unknown);
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_TRUE(etiketten.empty());
}

// A code that is not offered: a count typed next (the count field reached
// by Tab) books nothing, not even for the type chosen before.
TEST_F(FensterFixture, ACountAfterAnUnknownCodeBooksNothing)
{
    Tippen(QStringLiteral("17"));
    Tippen(QStringLiteral("LG"));
    Tippen(QStringLiteral("2"));
    meldungen->Reset();
    // An unknown code shows a message, empties the type panel and leaves no current row.
    Tippen(QStringLiteral("LX"));
    EXPECT_EQ(meldungen->texts, QStringList{"Scheibenkennzeichen nicht gefunden"});
    EXPECT_EQ(fenster->Panel3->text(), "");
    EXPECT_EQ(fenster->ListView1->currentItem(), nullptr);
    // Tab reaches the count field without going through a valid code.
    Tippen(QString(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), fenster->Edit3);
    meldungen->Reset();
    // A count typed after the unknown code shows the same message again. It is not applied to LG,
    // the type chosen before, so Neu stays at 2 and the total at 2 × 2,50 = 5,00.
    Tippen(QStringLiteral("3"));
    EXPECT_EQ(meldungen->texts, QStringList{"Scheibenkennzeichen nicht gefunden"});
    EXPECT_EQ(Spalte(2), (QStringList{"", "2", ""}));
    EXPECT_EQ(fenster->Label4->text(), "5,00 €");
    // Only the valid LG line is booked, with 2 labels.
    Tippen(QStringLiteral("+"), Qt::Key_unknown);
    EXPECT_EQ(Journal(), QStringList{"0|17|LG|Luftgewehr|2|2.5"});
    EXPECT_EQ(etiketten.size(), 2u);
}

TEST_F(FensterFixture, PasswordPanelOpensTheBalances)
{
    // Without the 'KPW' option the password panel is hidden and the balances are open.
    EXPECT_FALSE(fenster->Panel4->isVisible());
    EXPECT_TRUE(fenster->ActBestandAlle->isEnabled());

    SetLowPasswordHashCost(true);
    // The option gets a value, and Oeffnen is called again so that it reads the option. The panel
    // then shows and both balance actions are disabled.
    Einfuegen(QStringLiteral("INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('KPW', 'Kasse1')"));
    fenster->Oeffnen();
    EXPECT_TRUE(fenster->Panel4->isVisible());
    EXPECT_FALSE(fenster->ActBestandAlle->isEnabled());
    EXPECT_FALSE(fenster->ActBestandKasse->isEnabled());
    EXPECT_EQ(fenster->EditPasswort->echoMode(), QLineEdit::Password);

    meldungen->Reset();
    // Typed straight into the field. A wrong password shows a message and leaves the balances
    // locked.
    QTest::keyClicks(fenster->EditPasswort, QStringLiteral("falsch"));
    QTest::mouseClick(fenster->ButtonOk, Qt::LeftButton);
    EXPECT_EQ(meldungen->texts, QStringList{"Passwort falsch"});
    EXPECT_FALSE(fenster->ActBestandAlle->isEnabled());

    meldungen->Reset();
    // The field is not cleared first and keyClicks appends. This check therefore also depends on
    // the failed try having left the field empty.
    QTest::keyClicks(fenster->EditPasswort, QStringLiteral("Kasse1"));
    QTest::mouseClick(fenster->ButtonOk, Qt::LeftButton);
    EXPECT_TRUE(meldungen->texts.isEmpty());
    EXPECT_TRUE(fenster->ActBestandAlle->isEnabled());
    // After a correct entry the password field is emptied.
    EXPECT_TRUE(fenster->EditPasswort->text().isEmpty());

    // The desk number by keyboard, then the balance of that desk.
    meldungen->AnswerInput(QStringLiteral("12,50"));
    meldungen->AnswerInput(QStringLiteral("Start"));
    fenster->EditKassennr->setFocus();
    // Key_Up in the desk number field raises it from 0 to 1, and the window passes this to kasse.
    QTest::keyClick(fenster->EditKassennr, Qt::Key_Up);
    EXPECT_EQ(kasse->Kassennr(), 1);
    fenster->ActEinlage->trigger();
    // The deposit is shown in the memo under desk 1 with the scripted amount and text.
    EXPECT_TRUE(fenster->Memo1->toPlainText().startsWith("Einlage\nKasse 1\n12,50 €\nStart"));
    meldungen->Reset();
    fenster->ActBestandKasse->trigger();
    // The balance of desk 1 is exactly the one deposit of 12,50 €.
    EXPECT_EQ(meldungen->texts, QStringList{"Bestand Kasse 1: 12,50 €"});
    // The hash cost set at the start of the test is switched back.
    SetLowPasswordHashCost(false);
}

// A deposit booked after a sale replaces the receipt in the memo; the corner
// total then no longer shows that receipt's sum. A cancelled deposit and a
// withdrawal leave receipt and total as they were.
TEST_F(FensterFixture, DepositAfterASaleClearsTheReceiptTotal)
{
    Tippen(QStringLiteral("17"));
    Tippen(QStringLiteral("LG"));
    Tippen(QStringLiteral("3"));
    // Sale of 3 LG at 2,50 each = 7,50 €, closed with "+".
    Tippen(QStringLiteral("+"), Qt::Key_unknown);
    ASSERT_EQ(fenster->Label4->text(), "7,50 €");
    const QString beleg = fenster->Memo1->toPlainText();
    ASSERT_TRUE(beleg.endsWith("Summe=7,50 €\n=====================")) << beleg.toStdString();

    // Clicks the place of a top-level action in the menu bar. This works because Einlage is a
    // direct entry of the bar, as the last test shows.
    const auto menuepunkt = [this](QAction *a) {
        QMenuBar *leiste = fenster->menuBar();
        QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->actionGeometry(a).center());
    };
    // The deposit's input is cancelled. Receipt and total stay as they were.
    meldungen->CancelInput();
    menuepunkt(fenster->ActEinlage);
    EXPECT_EQ(fenster->Memo1->toPlainText(), beleg);
    EXPECT_EQ(fenster->Label4->text(), "7,50 €");

    // The toolbar is found by its object name. The ASSERT stops the test if it has been renamed.
    auto *werkzeuge = fenster->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_NE(werkzeuge, nullptr);
    meldungen->AnswerInput(QStringLiteral("5,00"));
    meldungen->AnswerInput(QStringLiteral("Wechselgeld"));
    // A withdrawal of 5,00 €, clicked in the toolbar, leaves the receipt in the memo and the
    // corner total untouched.
    QTest::mouseClick(werkzeuge->widgetForAction(fenster->ActEntnahme), Qt::LeftButton);
    EXPECT_EQ(fenster->Memo1->toPlainText(), beleg);
    EXPECT_EQ(fenster->Label4->text(), "7,50 €");

    meldungen->AnswerInput(QStringLiteral("50,00"));
    meldungen->AnswerInput(QStringLiteral("Anfangsbestand"));
    menuepunkt(fenster->ActEinlage);
    // A booked deposit replaces the memo with its own text and resets the total to 0,00 €.
    EXPECT_EQ(fenster->Memo1->toPlainText(), "Einlage\nKasse 0\n50,00 €\nAnfangsbestand\nErfolgreich gespeichert");
    EXPECT_EQ(fenster->Label4->text(), "0,00 €");
    // mid(1) skips the sale line. A withdrawal is booked with code "--" and a negative price, a
    // deposit with "++". Both have an empty starter number.
    EXPECT_EQ(Journal().mid(1), (QStringList{"0||--|Wechselgeld|1|-5", "0||++|Anfangsbestand|1|50"}));

    // The next sale starts its own total.
    fenster->EditStartnr->selectAll();
    Tippen(QStringLiteral("18"));
    Tippen(QStringLiteral("LP"));
    Tippen(QStringLiteral("2"));
    // The new sale's total starts from zero: 2 × 1,20 = 2,40 €.
    EXPECT_EQ(fenster->Label4->text(), "2,40 €");
}

TEST_F(FensterFixture, ToolBarAndMenuCarryTheDeskCommands)
{
    auto *leiste = fenster->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_NE(leiste, nullptr);
    QStringList knoepfe;
    // The toolbar's actions are compared by text and in order, separators included only if they
    // carry text.
    for (QAction *a : leiste->actions())
        knoepfe << a->text();
    EXPECT_EQ(knoepfe, (QStringList{"Schließen", "Daten aktualisieren", "Eingabe leeren", "Abschluss (+)", "Entnahme",
                                   "Hilfe"}));
    QStringList menue;
    for (QAction *a : fenster->menuBar()->actions())
        menue << a->text();
    // Only three top-level entries; Einlage sits directly in the bar, which the menuepunkt helper
    // of the deposit test relies on.
    EXPECT_EQ(menue, (QStringList{"Schließen", "Einlage", "Kassenbestand"}));
    meldungen->Reset();
    QTest::mouseClick(leiste->widgetForAction(fenster->ActHilfe), Qt::LeftButton);
    // Help is recorded with the topic "Scheibenausgabe" through meldungen, not opened.
    EXPECT_EQ(meldungen->helpTopics, QStringList{"Scheibenausgabe"});
    QTest::mouseClick(leiste->widgetForAction(fenster->ActSchliessen), Qt::LeftButton);
    // Schliessen hides the window; TearDown still destroys it afterwards.
    EXPECT_FALSE(fenster->isVisible());
}
