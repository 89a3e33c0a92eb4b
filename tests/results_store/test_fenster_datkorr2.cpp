// The digits correction dialog driven by keys: Enter moves on like Tab, a
// left field fills in the matching teiler and turns yellow, OK takes over or
// keeps the dialog open on a refused field.
#include "platform/german.h"
#include "results/fenster/korrektur/tfdatkorr2.h"
#include "speicherfixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace orvo;

namespace {

// Fixture that opens a TFDatkorr2 over two shots on an Sch_LG10 target and makes it the active
// window, so that key clicks reach whichever field holds the focus.
class FensterDatkorr2 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shot 0 shows as ring "9,0" and teiler "250,0", shot 1 has ring 8,0, so the dialog starts
        // with the sum 17,0; the flags 1 and 129 are checked again after OK to be left as they
        // were.
        schuesse[0] = TSchuss{250.0f, 0.0f, 9.0f, 1};
        schuesse[1] = TSchuss{0.0f, 0.0f, 8.0f, 129};
        dialog = std::make_unique<TFDatkorr2>(rueckfragen);
        // Zufall is pinned to 10 so the value the dialog draws is known: the first test expects
        // Winkel 10 on the changed shot.
        dialog->Modell().Zufall = [] { return 10; };
        dialog->Modell().SchuesseVorbelegen(schuesse, Sch_LG10, true);
        dialog->show();
        // The helpers send keys to QApplication::focusWidget, which is only the dialog's field
        // once the window is active; without the wait the first Tippen can go nowhere.
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    QWidget *Fokus() const { return QApplication::focusWidget(); }
    void Tippen(const QString &text) { QTest::keyClicks(Fokus(), text); }
    void Enter() { QTest::keyClick(Fokus(), Qt::Key_Return); }
    // A changed field is marked by a yellow Base colour, not by a style sheet, so the palette is
    // what is compared.
    bool Gelb(QLineEdit *e) const { return e->palette().color(QPalette::Base) == QColor(Qt::yellow); }

    TSerienSchuesse schuesse{};
    TSkriptRueckfragen rueckfragen;
    std::unique_ptr<TFDatkorr2> dialog;
};

TEST_F(FensterDatkorr2, KeysChangeARingTheTeilerFollowsAndOkTakesItOver)
{
    EXPECT_EQ(dialog->windowTitle(), "Datenkorrektur");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("Edit1"), dialog->Feld(0, TZiffernkorrektur::FeldRing));
    // The object names run from Edit1 for row 0's ring up to Edit45 for row 14's position.
    EXPECT_EQ(dialog->findChild<QLineEdit *>("Edit45"), dialog->Feld(14, TZiffernkorrektur::FeldPosition));
    ASSERT_EQ(Fokus(), dialog->Feld(0, TZiffernkorrektur::FeldRing)) << "the first field has the focus";
    EXPECT_EQ(dialog->Feld(0, TZiffernkorrektur::FeldRing)->text(), "9,0");
    EXPECT_EQ(dialog->Feld(0, TZiffernkorrektur::FeldTeiler)->text(), "250,0");
    EXPECT_EQ(dialog->LabelSumme->text(), "17,0");

    // Typing the stored ring back colours nothing.
    Tippen("9,0");
    Enter();
    EXPECT_EQ(Fokus(), dialog->Feld(0, TZiffernkorrektur::FeldTeiler)) << "Enter moves on like Tab";
    EXPECT_FALSE(Gelb(dialog->Feld(0, TZiffernkorrektur::FeldRing)));

    // Row 2: ring 9,5, the teiler follows, both yellow; position 8.
    dialog->Feld(1, TZiffernkorrektur::FeldRing)->setFocus();
    dialog->Feld(1, TZiffernkorrektur::FeldRing)->selectAll();
    Tippen("9,5");
    // 9,0 from row 1 plus 9,5 from row 2 gives 18,5, and the label changes while typing, before
    // Enter leaves the field.
    EXPECT_EQ(dialog->LabelSumme->text(), "18,5") << "the sum follows every change of a ring";
    Enter();
    TScheibenmasse m{};
    GetTargetGeometry(Sch_LG10, m);
    // The expected teiler is worked out with the same TeilerAusRing and target geometry and shown
    // with one decimal, so the test does not hang on a fixed number.
    EXPECT_EQ(dialog->Feld(1, TZiffernkorrektur::FeldTeiler)->text(), GermanNumber(TeilerAusRing(9.5, m), 1));
    EXPECT_TRUE(Gelb(dialog->Feld(1, TZiffernkorrektur::FeldRing)));
    EXPECT_TRUE(Gelb(dialog->Feld(1, TZiffernkorrektur::FeldTeiler)));
    // From the teiler, Enter goes on to the position field, where "8" is typed.
    Enter();
    Tippen("8");
    Enter();

    QTest::mouseClick(dialog->BitBtnOK, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
    // OK writes the fields back into the model's shots, and the flags of both shots come through
    // unchanged.
    const auto &s = dialog->Modell().Schuesse();
    EXPECT_FLOAT_EQ(s[1].Ring, 9.5f);
    EXPECT_EQ(s[1].Winkel, 10.0f);
    EXPECT_EQ(s[1].Flags, 129);
    EXPECT_EQ(s[0].Flags, 1);
}

TEST_F(FensterDatkorr2, RefusedFieldsKeepTheFocusAndOkKeepsTheDialogOpen)
{
    // 11 is above the allowed maximum of 10,9, so leaving the field is refused with a message.
    Tippen("11");
    Enter();
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: Max. 10,9 erlaubt"});
    EXPECT_EQ(Fokus(), dialog->Feld(0, TZiffernkorrektur::FeldRing)) << "the field keeps the focus";

    rueckfragen.log.clear();
    // setText sends no key events, so the field is only checked when ActionSpeichern checks all
    // fields.
    dialog->Feld(0, TZiffernkorrektur::FeldRing)->setText("neun");
    dialog->ActionSpeichern->trigger();
    EXPECT_EQ(rueckfragen.log, QStringList{"Fehler: \"neun\" ist keine gültige Zahl."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // A refused save leaves the model's shot exactly as it was loaded.
    EXPECT_EQ(dialog->Modell().Schuesse()[0], schuesse[0]);

    dialog->ActionHilfe->trigger();
    EXPECT_EQ(rueckfragen.helpTopics, QStringList{"Ergebniskorrektur"});
    QTest::mouseClick(dialog->BitBtnAbbrechen, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// A wrong ring is no reason to keep the user in the dialog when he wants to
// drop his changes: a click on "Abbrechen" closes it at once and changes nothing.
TEST_F(FensterDatkorr2, AbbrechenClosesAlsoWhileTheFieldLeftHoldsAWrongRing)
{
    // Each wrong value gets its own pass; Abbrechen hides the dialog, so the next pass shows it
    // again, and the shots are loaded anew at the end so the first field holds the focus and the
    // stored values again.
    for (const QString &falsch : {QStringLiteral("11"), QStringLiteral("neun")}) {
        SCOPED_TRACE(falsch.toStdString());
        if (!dialog->isVisible()) {
            dialog->show();
            QApplication::setActiveWindow(dialog.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        }
        ASSERT_EQ(Fokus(), dialog->Feld(0, TZiffernkorrektur::FeldRing));
        Tippen(falsch);
        QTest::mouseClick(dialog->BitBtnAbbrechen, Qt::LeftButton);
        EXPECT_TRUE(rueckfragen.log.isEmpty()) << rueckfragen.log.join('\n').toStdString();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(dialog->Modell().Schuesse()[0], schuesse[0]);
        dialog->Modell().SchuesseVorbelegen(schuesse, Sch_LG10, true);
    }
}

} // namespace
