// The rest-shooting setup "Luftgewehrauflage - Ausgleichsfaktor - Setup":
// classes and factor of one mode, stored as event options.
#include "core/auflage/auflagesetup.h"
#include "core/fenster/auflage/tfsetuplga.h"

#include "../database/dbfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orvo;

namespace {

class SetupLGA : public dbtest::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // The setup receives a lambda that calls db() rather than a connection value; the dialog
        // is built next and keeps a reference to *setup, so the setup must outlive it.
        setup = std::make_unique<TAuflageSetup>([this] { return db(); }, dialoge);
        fenster = std::make_unique<TFSetupLGA>(*setup, dialoge);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the dialog goes before the setup it refers to, and both go
        // before the database fixture closes the connection they use.
        fenster.reset();
        setup.reset();
        DbFixture::TearDown();
    }
    // Shows the dialog in the mode, ticks the classes, types the factor and
    // presses OK; true when the dialog closed.
    bool Bedienen(bool lp, const QStringList &ankreuzen, const QString &faktor)
    {
        bool offen = true;
        // The zero-delay timer only fires once an event loop runs, so this lambda works the dialog
        // from inside Zeigen below; everything it captures by reference lives until Bedienen
        // returns.
        QTimer::singleShot(0, [&] {
            for (int i = 0; i < fenster->Klassenliste->count(); ++i) {
                QListWidgetItem *e = fenster->Klassenliste->item(i);
                e->setCheckState(ankreuzen.contains(e->text()) ? Qt::Checked : Qt::Unchecked);
            }
            // Select-all plus Delete empties the field, so the typed digits replace the loaded
            // factor instead of being added to it; the cursor then goes to the start so the digits
            // fill the field from its first position.
            fenster->Faktor->setFocus();
            fenster->Faktor->selectAll();
            QTest::keyClick(fenster->Faktor, Qt::Key_Delete);
            fenster->Faktor->setCursorPosition(0);
            QTest::keyClicks(fenster->Faktor, faktor);
            QTest::mouseClick(fenster->ButtonOK, Qt::LeftButton);
            // An invalid factor leaves the dialog open after OK; rejecting it here lets Zeigen
            // return, and Bedienen then reports false.
            offen = fenster->isVisible();
            if (offen)
                fenster->reject();
        });
        fenster->Zeigen(lp);
        return !offen;
    }
    // Values of every event row with the given option, sorted by Wert_str; Wert_str is used unless
    // it is null, then Wert_float as text, so a factor row gives e.g. "1.8" and a class row its
    // class name.
    QStringList Zeilen(const QString &option) const
    {
        QStringList z;
        for (const QSqlRecord &r : db::Zeilen(db(), "SELECT Wert_str, Wert_float FROM Veranstaltung WHERE Option = :o "
                                                    "ORDER BY Wert_str",
                                              {{":o", option}}))
            z << (r.value(0).isNull() ? r.value(1).toString() : r.value(0).toString());
        return z;
    }

    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TAuflageSetup> setup;
    std::unique_ptr<TFSetupLGA> fenster;
};

} // namespace

TEST_F(SetupLGA, ZweimalGespeichertEineFaktorzeileUndJeKlasseEineZeile)
{
    // Rows for the LP mode are seeded first so the test can show that saving the LG mode leaves
    // them untouched.
    db::Ausfuehren(db(), "INSERT INTO Veranstaltung (Option, Wert_float) VALUES ('LPAFA', 1.5)");
    db::Ausfuehren(db(), "INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('LPAKL', 'SK')");
    ASSERT_TRUE(Bedienen(false, {"SEN", "SENW"}, "17"));
    EXPECT_EQ(fenster->Kopf->text(), QStringLiteral("LG - Auflageklassen"));
    // The second save must replace the first: afterwards one factor row "1.8" and three class
    // rows, not two factor rows and five class rows.
    ASSERT_TRUE(Bedienen(false, {"SEN", "SENW", "AK"}, "18"));
    EXPECT_EQ(Zeilen("LGAFA"), QStringList{"1.8"});
    EXPECT_EQ(Zeilen("LGAKL"), (QStringList{"AK", "SEN", "SENW"}));
    // The other mode stays as it was.
    EXPECT_EQ(Zeilen("LPAFA"), QStringList{"1.5"});
    EXPECT_EQ(Zeilen("LPAKL"), QStringList{"SK"});
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join(u'|').toStdString();

    // Opened again: the ticks and the factor as stored.
    fenster->Laden(false);
    QStringList angekreuzt;
    for (int i = 0; i < fenster->Klassenliste->count(); ++i)
        if (fenster->Klassenliste->item(i)->checkState() == Qt::Checked)
            angekreuzt << fenster->Klassenliste->item(i)->text();
    EXPECT_EQ(angekreuzt, (QStringList{"AK", "SEN", "SENW"}));
    // The stored 1.8 comes back with a comma as decimal separator.
    EXPECT_EQ(fenster->Faktor->text(), QStringLiteral("1,8"));
    fenster->Laden(true);
    EXPECT_EQ(fenster->Kopf->text(), QStringLiteral("LP - Auflageklassen"));
    EXPECT_EQ(fenster->Faktor->text(), QStringLiteral("1,5"));
}

TEST_F(SetupLGA, OhneKlassenMeldungUndNurDieFaktorzeile)
{
    // With no classes, the list stays empty and a message is shown, yet saving still writes the
    // factor row and no class row.
    db::Ausfuehren(db(), "DELETE FROM Klasse");
    ASSERT_TRUE(Bedienen(true, {}, "17"));
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Es wurden noch keine Klassen definiert")});
    EXPECT_EQ(fenster->Klassenliste->count(), 0);
    EXPECT_EQ(Zeilen("LPAFA"), QStringList{"1.7"});
    EXPECT_TRUE(Zeilen("LPAKL").isEmpty());
}

TEST_F(SetupLGA, FalscherFaktorLaesstDenDialogOffenUndVerliertNichts)
{
    db::Ausfuehren(db(), "INSERT INTO Veranstaltung (Option, Wert_float) VALUES ('LGAFA', 1.5)");
    db::Ausfuehren(db(), "INSERT INTO Veranstaltung (Option, Wert_str) VALUES ('LGAKL', 'SEN')");
    // Each input is refused: empty, a single digit and "00"; after every round the stored LGAFA
    // and LGAKL rows must be as seeded.
    for (const char *faktor : {"", "1", "00"}) {
        // Clears the previous round's message so the size check below counts only this round's.
        dialoge.Reset();
        EXPECT_FALSE(Bedienen(false, {"AK"}, QString::fromLatin1(faktor))) << faktor;
        ASSERT_EQ(dialoge.texts.size(), 1) << faktor;
        EXPECT_TRUE(dialoge.texts[0].contains(QStringLiteral("kein gültiger Ausgleichsfaktor"))) << faktor;
        EXPECT_EQ(Zeilen("LGAFA"), QStringList{"1.5"});
        EXPECT_EQ(Zeilen("LGAKL"), QStringList{"SEN"});
    }
}

TEST(AuflageFaktor, NurZifferKommaZiffer)
{
    // FaktorLesen yields a value that tests false when refused; accepted is one digit, comma, one
    // digit after trimming blanks, so "1.7", "17", "1,75", "0,0" and the incomplete forms below
    // are all refused.
    EXPECT_EQ(TAuflageSetup::FaktorLesen("1,7"), 1.7);
    EXPECT_EQ(TAuflageSetup::FaktorLesen(" 2,0 "), 2.0);
    for (const char *falsch : {"", ",", "1,", ",7", "0,0", "1.7", "17", "1,75", "a,b"})
        EXPECT_FALSE(TAuflageSetup::FaktorLesen(QString::fromLatin1(falsch))) << falsch;
}
