// Bank data in the real main window: the bank-code window from the menu and
// from the "?" of the bank panel, IBAN and BIC of one member or of all, the
// account holder, and the one-time SEPA conversion when the window first
// shows.
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "platform/sql.h"
#include "shared/fenster/bank/tfblz.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace orvo;
using mgtest::KnopfKlicken;
using mgtest::MenueKlicken;

namespace {

// One member paying by debit, with a bank code and account number but no IBAN, and two bank-code
// rows. The UPDATE has no WHERE clause and sets every member, here only member 1.
void Bankmitglied(const QSqlDatabase &db)
{
    mgtest::Mitglied(db, 1, "Bauer", "Eva");
    db::Ausfuehren(db, "UPDATE Mitglieder SET Zahlweise = 'B', ZusammenmitMgNr = 0, BLZ = '70050000', "
                       "KontoNr = '202051', Strasse = 'Hauptstr. 1', PLZ = '80331', Ort = 'München'");
    db::Ausfuehren(db, "INSERT INTO blz (Blz, EB, Name, ort, PLZ, BIC) VALUES "
                       "(70050000, 1, 'Landesbank', 'München', '80331', 'BYLADEMMXXX'), "
                       "(10020890, 1, 'Hypo Berlin', 'Berlin', '10117', 'HYVEDEMM488')");
}

// The suite folder of a test, restored afterwards.
struct TSuiteOrdner {
    // Points ORVO_HOME at a fresh folder for the test's lifetime; the destructor unsets the
    // variable when the saved value is empty and otherwise restores it.
    TSuiteOrdner() : alt(qgetenv("ORVO_HOME")), ordner(testing_support::FreshFolder("suiteordner"))
    {
        qputenv("ORVO_HOME", ordner.toLocal8Bit());
    }
    ~TSuiteOrdner()
    {
        if (alt.isEmpty())
            qunsetenv("ORVO_HOME");
        else
            qputenv("ORVO_HOME", alt);
    }
    QByteArray alt;
    QString ordner;
};

} // namespace

TEST(Bank, BankCodeWindowFromTheMenuImportsAndClosesAfterwards)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Bankmitglied));
    const QString datei = testing_support::FreshFolder("blzmenue") + "/blz.txt";
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second line reuses bank code 70050000 with EB '2' and no BIC; the Hypo line has no
        // BIC either.
        f.write(mgtest::BlzZeile("70050000", '1', "Brandenburg an der Havel", "BYLADEMMXXX", "Landesbank"));
        f.write(mgtest::BlzZeile("70020270", '1', "München", "", "Hypo"));
        f.write(mgtest::BlzZeile("70050000", '2', "Augsburg", "", "Landesbank"));
    }
    // The answers are queued in the order the import asks: an input first, then the file.
    p.meldungen.AnswerInput("");
    p.meldungen.AnswerFile(datei);
    bool offenNachImport = true;
    QString titel;
    // The callback runs while the window is open: it opens the help, then imports, and records
    // visibility right after the import.
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueExtras", mgmenue::Bankleitzahl, &titel, [&](QWidget *w) {
        auto *blz = qobject_cast<TFBLZ *>(w);
        ASSERT_TRUE(blz);
        // The two rows that Bankmitglied inserted.
        EXPECT_EQ(blz->Grid->model()->rowCount(), 2);
        for (QAction *a : blz->findChildren<QAction *>())
            if (a->text() == "Hilfe")
                a->trigger();
        blz->ImportierenAktion->trigger();
        offenNachImport = blz->isVisible();
    }));
    EXPECT_EQ(titel, "Bankverbindungen");
    EXPECT_FALSE(offenNachImport);
    EXPECT_EQ(p.meldungen.helpTopics,
              (QStringList{"Mitgliederverwaltung_BLZ_Import.htm", "Mitgliederverwaltung_BLZ_Import"}));
    mgtest::TDirekt d(p.k.DM->Pfad());
    QStringList zeilen;
    for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT Blz, TRIM(ort), TRIM(COALESCE(BIC, '')) FROM blz ORDER BY rowid"))
        zeilen << QStringLiteral("%1|%2|%3").arg(r.value(0).toString(), r.value(1).toString(), r.value(2).toString());
    // The import replaced the old rows. The Augsburg row took the BIC of the same bank code from
    // the first line, and the Hypo row keeps none.
    EXPECT_EQ(zeilen, (QStringList{"70050000|Brandenburg an der Havel|BYLADEMMXXX", "70020270|München|",
                                   "70050000|Augsburg|BYLADEMMXXX"}));
    // Opened again, the list shows the new codes.
    int zeilenDanach = -1;
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueExtras", mgmenue::Bankleitzahl, nullptr, [&](QWidget *w) {
        zeilenDanach = qobject_cast<TFBLZ *>(w)->Grid->model()->rowCount();
    }));
    EXPECT_EQ(zeilenDanach, 3);
}

TEST(Bank, BankPanelButtonsFillTheMemberUnsaved)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Bankmitglied));
    TFMG &fmg = *p.k.FMG;
    TMitglieder &mg = p.k.DM->ADMg();
    fmg.ZeigeReiter(TFMG::ReiterPersonen);
    ASSERT_TRUE(fmg.Knopf(mgknopf::BlzWaehlen)->isVisible());
    // "?": the bank chosen in the window, after the question.
    EXPECT_TRUE(KnopfKlicken(fmg.Knopf(mgknopf::BlzWaehlen), [&](QWidget *w) {
        auto *blz = qobject_cast<TFBLZ *>(w);
        ASSERT_TRUE(blz);
        // Ordered by place: Berlin first.
        blz->Grid->setCurrentIndex(blz->Grid->model()->index(0, 1));
    }));
    // The confirmation names the chosen code and bank; the scripted messages answer it.
    EXPECT_EQ(p.meldungen.texts.back(), "10020890 Hypo Berlin übernehmen?");
    EXPECT_EQ(mg.Text("BLZ"), "10020890");
    EXPECT_EQ(mg.Text("BankBezeichnung"), "Hypo Berlin");
    // Bearbeiten means the record is changed but not saved.
    EXPECT_EQ(mg.Zustand(), TSatzZustand::Bearbeiten);
    EXPECT_EQ(fmg.findChild<QLineEdit *>("BLZ")->text(), "10020890");
    // Discards the change so that the next button starts from the stored member.
    fmg.Abbrechen();
    // "..." beside the IBAN.
    ASSERT_TRUE(KnopfKlicken(fmg.Knopf(mgknopf::IbanErgaenzen)));
    // The IBAN is computed from bank code 70050000 and account 202051; the BIC comes from the blz
    // table.
    EXPECT_EQ(mg.Text("IBAN"), "DE55700500000000202051");
    EXPECT_EQ(mg.Text("BIC"), "BYLADEMMXXX");
    EXPECT_EQ(mg.Zustand(), TSatzZustand::Bearbeiten);
    // The bank code is not in the rules table: the hint asks for a check.
    EXPECT_TRUE(p.meldungen.texts.back().contains("DE55700500000000202051"));
    fmg.Abbrechen();
    // "..." beside the account holder.
    ASSERT_TRUE(KnopfKlicken(fmg.Knopf(mgknopf::KontoinhaberUebernehmen)));
    // The account holder is taken as first name and surname, street, and postcode plus place.
    EXPECT_EQ(mg.Text("KIH_Name"), "Eva Bauer");
    EXPECT_EQ(mg.Text("KIStrasse"), "Hauptstr. 1");
    EXPECT_EQ(mg.Text("KIOrt"), "80331 München");
    // Saving stores the holder; the IBAN stays empty because the computed one was discarded by the
    // Abbrechen above.
    ASSERT_TRUE(fmg.Uebernehmen());
    mgtest::TDirekt d(p.k.DM->Pfad());
    EXPECT_EQ(db::Wert(d.db(), "SELECT KIH_Name || '/' || COALESCE(IBAN, '') FROM Mitglieder")->toString(),
              "Eva Bauer/");
    // A malformed bank code: said, nothing set.
    ASSERT_TRUE(fmg.FelderSetzen({{"BLZ", "7005000A"}}));
    p.meldungen.Reset();
    ASSERT_TRUE(KnopfKlicken(fmg.Knopf(mgknopf::IbanErgaenzen)));
    EXPECT_EQ(p.meldungen.texts, QStringList{"Fehler!!  BLZ ungültig"});
    EXPECT_EQ(mg.Text("IBAN"), "");
}

// An IBAN whose check digits are wrong is marked while it is typed, as in
// the registration of the competition program; saving the member says so
// and keeps the IBAN as typed, so that it can be corrected.
TEST(Bank, AWrongIbanIsMarkedAtOnceAndItsSaveSaysSo)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Bankmitglied));
    TFMG &fmg = *p.k.FMG;
    fmg.ZeigeReiter(TFMG::ReiterPersonen);
    auto *iban = fmg.findChild<QLineEdit *>("IBAN");
    ASSERT_TRUE(iban && iban->isVisible());
    // A field counts as marked when its style sheet carries the red background colour.
    const auto markiert = [iban] { return iban->styleSheet().contains("#ff8080"); };
    EXPECT_FALSE(markiert()) << "empty";
    QTest::mouseClick(iban, Qt::LeftButton);
    // These 21 characters are one short of the 22 of a German IBAN, so the field stays marked.
    QTest::keyClicks(iban, "DE55 7005 0000 0000 2020 5");
    EXPECT_TRUE(markiert()) << "not complete yet";
    QTest::keyClicks(iban, "1");
    EXPECT_FALSE(markiert()) << iban->text().toStdString();
    QTest::keyClick(iban, Qt::Key_Backspace);
    // A different last digit breaks the check digits, so the mark and the tooltip return.
    QTest::keyClicks(iban, "2");
    EXPECT_TRUE(markiert());
    EXPECT_FALSE(iban->toolTip().isEmpty());

    QTest::mouseClick(fmg.findChild<QToolButton *>("Uebernehmen"), Qt::LeftButton);
    ASSERT_EQ(p.meldungen.texts.size(), 1);
    EXPECT_EQ(p.meldungen.texts.front(),
              "Die IBAN \"DE55700500000000202052\" von Bauer, Eva ist nicht gültig (Prüfziffer oder Länge stimmt "
              "nicht).\nDas Mitglied wurde mit dieser IBAN gespeichert; bitte korrigieren Sie sie vor dem "
              "nächsten Abrechnungslauf.");
    mgtest::TDirekt d(p.k.DM->Pfad());
    // The invalid IBAN is stored as typed.
    EXPECT_EQ(db::Wert(d.db(), "SELECT IBAN FROM Mitglieder WHERE MG_Nr = 1")->toString(), "DE55700500000000202052");
    // KontoText turns the field's text into the stored compact form.
    EXPECT_EQ(KontoText(iban->text()), "DE55700500000000202052");
    EXPECT_TRUE(markiert()) << "still marked to be corrected";

    // Corrected: saved without a word, no longer marked.
    p.meldungen.Reset();
    QTest::mouseClick(iban, Qt::LeftButton);
    // End then Backspace replace only the last digit.
    QTest::keyClick(iban, Qt::Key_End);
    QTest::keyClick(iban, Qt::Key_Backspace);
    QTest::keyClicks(iban, "1");
    EXPECT_FALSE(markiert());
    QTest::mouseClick(fmg.findChild<QToolButton *>("Uebernehmen"), Qt::LeftButton);
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    EXPECT_EQ(db::Wert(d.db(), "SELECT IBAN FROM Mitglieder WHERE MG_Nr = 1")->toString(), "DE55700500000000202051");
}

TEST(Bank, CompleteAllFromTheMenuShowsTheNewValues)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen(Bankmitglied));
    // Fills IBAN and BIC for every member from the menu; a warning comes first and the success
    // message last.
    EXPECT_TRUE(MenueKlicken(*p.k.FMG, "MenueAbrechnung", mgmenue::IbanBicErgaenzen));
    EXPECT_EQ(p.meldungen.texts.front(), "Achtung! Die errechneten IBAN müssen kontrolliert werden");
    EXPECT_TRUE(p.meldungen.texts.back().startsWith("Erfolgreich konvertiert"));
    EXPECT_EQ(p.k.DM->ADMg().Text("IBAN"), "DE55700500000000202051");
    EXPECT_EQ(p.k.FMG->findChild<QLineEdit *>("BIC")->text(), "BYLADEMMXXX");
}

TEST(Bank, SepaConversionWhenTheWindowFirstShowsRestartsOnce)
{
    TSuiteOrdner suite;
    {
        QFile f(suite.ordner + "/BLZ_20130603.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mgtest::BlzZeile("70050000", '1', "München", "BYLADEMMXXX", "Landesbank"));
    }
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
        Bankmitglied(db);
        // Removing the SEPA option makes the window run the conversion when it first shows.
        db::Ausfuehren(db, "DELETE FROM Progr_param WHERE Option = 'SEPA'");
    }));
    // Waits up to about two seconds for the program to ask for its restart.
    for (int i = 0; i < 200 && p.beendet == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(p.beendet, 1);
    EXPECT_EQ(p.gestartet.size(), 1);
    mgtest::TDirekt d(p.k.DM->Pfad());
    EXPECT_EQ(db::Wert(d.db(), "SELECT COUNT(*) FROM Progr_param WHERE Option = 'SEPA'")->toInt(), 1);
    // The two rows from Bankmitglied were replaced by the one line of the suite folder's file.
    EXPECT_EQ(db::Wert(d.db(), "SELECT COUNT(*) FROM blz")->toInt(), 1) << "replaced, not added";
    // The conversion computed the member's IBAN and took the BIC from the new bank codes.
    EXPECT_EQ(db::Wert(d.db(), "SELECT IBAN || '/' || BIC FROM Mitglieder")->toString(),
              "DE55700500000000202051/BYLADEMMXXX");
    EXPECT_TRUE(p.meldungen.texts.front().startsWith("Zum Anwenden von Sepa müssen Änderungen"));
}
