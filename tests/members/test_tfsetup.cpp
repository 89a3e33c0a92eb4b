// The settings dialog, offscreen.
#include "members/fenster/tfsetup.h"
#include "members/mitgliederdb.h"
#include "members/programmstart.h"
#include "mgfixture.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"
#include "shared/help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace orvo;

namespace {

// Builds a TFsetup over a cleared registry and fetches the database through direkt. Neustart is
// replaced by RestartProgram with a starter that only records the path and an exit that only
// counts. A restart therefore neither launches a process nor ends this one. setup is declared
// after meldungen, direkt and daten, so it is destroyed before the objects it refers to.
struct Dialog {
    explicit Dialog(const QString &pfad) : direkt(pfad)
    {
        mgtest::RegistryLeeren();
        // The lambda asks direkt for the connection on each call instead of keeping one.
        setup = std::make_unique<TFsetup>([this] { return direkt.db(); }, daten, meldungen);
        setup->Neustart = [this] {
            return RestartProgram(
                [this](const QString &programm, const QStringList &) {
                    gestartet << programm;
                    return true;
                },
                [this] { ++beendet; });
        };
        // Settings are loaded once here. Each later Oeffnen shows either the loaded values or what
        // the previous opening saved.
        setup->LoadMemberSettings();
    }
    // The registry is cleared on leaving as well, so keys written by the dialog do not reach the
    // next test.
    ~Dialog() { mgtest::RegistryLeeren(); }
    // Opens the dialog modally, runs `schritte` in it and closes it unless
    // they did.
    void Oeffnen(TFsetup::Seite seite, const std::function<void()> &schritte)
    {
        // singleShot(0) queues the steps so they run inside Zeigen's modal event loop, while the
        // dialog is shown. Run directly, they would act before the dialog opens. The reject
        // afterwards makes Zeigen return even when the steps left the dialog open.
        QTimer::singleShot(0, [this, schritte] {
            schritte();
            if (setup->isVisible())
                setup->reject();
        });
        ergebnis = setup->Zeigen(seite);
    }
    QPushButton *Knopf(const char *name) { return setup->findChild<QPushButton *>(name); }

    testing_support::ScriptedMessages meldungen;
    mgtest::TDirekt direkt;
    tSetupdaten daten;
    std::unique_ptr<TFsetup> setup;
    QStringList gestartet;
    int beendet = 0;
    // Stays -1 until the first Oeffnen stores Zeigen's result (Accepted or Rejected).
    int ergebnis = -1;
};

} // namespace

TEST(TFsetup, OpensOnTheDatabasePageWithTheDefaultsOfANewDatabase)
{
    const QString pfad = mgtest::NeueDatenbank();
    Dialog d(pfad);
    d.daten.Datenbankpfad = pfad;
    d.Oeffnen(TFsetup::SeiteVerzeichnisse, [&] {
        EXPECT_EQ(d.setup->windowTitle(), "Grundeinstellungen");
        EXPECT_EQ(d.setup->AktuelleSeite(), TFsetup::SeiteVerzeichnisse);
        EXPECT_EQ(d.setup->Edit("MGBank")->text(), "Musterbank");
        EXPECT_EQ(d.setup->Edit("MGSportjahr")->text(), "2013");
        // The directories page has no help topic, so the help button is disabled.
        EXPECT_FALSE(d.setup->findChild<QToolButton *>("Hilfe")->isEnabled()) << "no help topic on this page";
        EXPECT_FALSE(d.Knopf("Verkleinern")->isVisible());
        // The tree switches pages; the e-mail page has its help.
        auto *baum = d.setup->findChild<QTreeWidget *>("Baum");
        // The tree's second top-level item selects the e-mail page, whose help topic carries the
        // "#Email" anchor.
        baum->setCurrentItem(baum->topLevelItem(1));
        EXPECT_EQ(d.setup->AktuelleSeite(), TFsetup::SeiteEmail);
        auto *hilfe = d.setup->findChild<QToolButton *>("Hilfe");
        EXPECT_TRUE(hilfe->isEnabled());
        hilfe->click();
        EXPECT_EQ(d.meldungen.helpTopics, QStringList{"Mitgliederverwaltung_Grundeinstellungen.htm#Email"});
    });
    EXPECT_EQ(d.daten.Sportjahr, 2013);
}

TEST(TFsetup, CancelDiscardsTheEditsAndSaveWritesEveryKey)
{
    Dialog d(mgtest::NeueDatenbank());
    d.Oeffnen(TFsetup::SeiteKonto, [&] {
        d.setup->Edit("MGBank")->setText("Verworfen");
        // Cancel is expected to discard the edit. The next opening reloads "Musterbank" from the
        // settings rather than from the edit.
        d.setup->findChild<QPushButton *>("Abbrechen")->click();
    });
    EXPECT_EQ(d.ergebnis, QDialog::Rejected);
    d.Oeffnen(TFsetup::SeiteKonto, [&] {
        EXPECT_EQ(d.setup->Edit("MGBank")->text(), "Musterbank") << "cancel discarded the edit";
        d.setup->Edit("MGBank")->setText("Raiffeisenbank");
        d.setup->Edit("MGKontoinhaber")->setText("SV Tell");
        d.setup->Edit("MGSportjahr")->setText("2025");
        d.Knopf("AllesUebernehmen")->click();
    });
    EXPECT_EQ(d.ergebnis, QDialog::Accepted);
    EXPECT_EQ(d.daten.Bank, "Raiffeisenbank");
    EXPECT_EQ(d.daten.Kontoinhaber, "SV Tell");
    EXPECT_EQ(db::Wert(d.direkt.db(), "SELECT count(*) FROM Progr_param WHERE Option <> 'SEPA'")->toInt(), 9);
    EXPECT_EQ(ReadProgParam(d.direkt.db(), "MGSportjahr", ""), "2025");
    // A third opening reloads and shows the saved bank.
    d.Oeffnen(TFsetup::SeiteKonto, [&] { EXPECT_EQ(d.setup->Edit("MGBank")->text(), "Raiffeisenbank"); });
}

// A new database shows IBAN, BIC and creditor id as placeholders of their
// whole length; the treasurer clicks into them and types the club's account,
// which takes the placeholders' places and is stored as typed.
TEST(TFsetup, TypingIntoTheAccountPlaceholdersReplacesThem)
{
    Dialog d(mgtest::NeueDatenbank());
    d.Oeffnen(TFsetup::SeiteKonto, [&] {
        struct Fall {
            const char *schluessel;
            QString vorgabe;
            int klickNach;    // characters left of the click
            QString getippt;
            QString ergebnis;
        };
        // For GlaeubigerID the placeholder is "DE" plus 16 underscores. Clicking after "DE"
        // (position 2) and typing 16 characters fills the slots, and letters are upper-cased:
        // "DE98ZZZ09999999999". IBAN and BIC are clicked at 0, so the whole value is typed, and
        // the lower-case BIC comes out upper-case.
        const std::vector<Fall> faelle{
            {"GlaeubigerID", "DE________________", 2, "98zzz09999999999", "DE98ZZZ09999999999"},
            {"MGIBAN", "DE00000000000000000000", 0, "DE12500105170648489890", "DE12500105170648489890"},
            {"MGBIC", "00000000000", 0, "ingddeffxxx", "INGDDEFFXXX"},
        };
        for (const Fall &f : faelle) {
            QLineEdit *e = d.setup->Edit(f.schluessel);
            ASSERT_EQ(e->text(), f.vorgabe) << f.schluessel;
            e->setFocus();
            e->setCursorPosition(f.klickNach);
            QTest::keyClicks(e, f.getippt);
            EXPECT_EQ(e->text(), f.ergebnis) << f.schluessel;
        }
        // A character the field does not take still changes nothing.
        QLineEdit *iban = d.setup->Edit("MGIBAN");
        // Position 4 is among the IBAN's digits, and the typed "x" must leave the text unchanged.
        iban->setCursorPosition(4);
        QTest::keyClicks(iban, "x");
        EXPECT_EQ(iban->text(), "DE12500105170648489890");
        d.Knopf("AllesUebernehmen")->click();
    });
    EXPECT_EQ(d.ergebnis, QDialog::Accepted);
    // Each value is expected to be stored exactly as it appeared in its field.
    EXPECT_EQ(ReadProgParam(d.direkt.db(), "GlaeubigerID", ""), "DE98ZZZ09999999999");
    EXPECT_EQ(ReadProgParam(d.direkt.db(), "MGIBAN", ""), "DE12500105170648489890");
    EXPECT_EQ(ReadProgParam(d.direkt.db(), "MGBIC", ""), "INGDDEFFXXX");
    EXPECT_EQ(d.daten.GlaeubigerID, "DE98ZZZ09999999999");
}

// "25" has two digits. Saving is expected to keep the dialog open, switch to the sport-year page,
// show one message about four digits and write no Progr_param rows.
TEST(TFsetup, ASportYearOfOtherThanFourDigitsIsRefused)
{
    Dialog d(mgtest::NeueDatenbank());
    d.Oeffnen(TFsetup::SeiteKonto, [&] {
        d.setup->Edit("MGSportjahr")->setText("25");
        d.Knopf("AllesUebernehmen")->click();
        EXPECT_TRUE(d.setup->isVisible()) << "the dialog stays";
        EXPECT_EQ(d.setup->AktuelleSeite(), TFsetup::SeiteSportjahr);
    });
    ASSERT_EQ(d.meldungen.texts.size(), 1);
    EXPECT_TRUE(d.meldungen.texts.front().contains("vierstellige"));
    EXPECT_EQ(db::Wert(d.direkt.db(), "SELECT count(*) FROM Progr_param WHERE Option <> 'SEPA'")->toInt(), 0);
}

TEST(TFsetup, UebernehmenRefusesAnAccessFileAndRestartsWithAMemberDatabase)
{
    const QString pfad = mgtest::NeueDatenbank();
    Dialog d(pfad);
    const QString access = testing_support::FreshFolder("access") + "/KVRBVD.MDB";
    {
        QFile f(access);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(600, '\0'));
    }
    const QString anderer = mgtest::NeueDatenbank("anderer");
    d.Oeffnen(TFsetup::SeiteVerzeichnisse, [&] {
        d.setup->PfadEdit()->setText(access);
        d.Knopf("PfadUebernehmen")->click();
        ASSERT_EQ(d.meldungen.texts.size(), 1);
        EXPECT_TRUE(d.meldungen.texts.front().contains("Access-Datenbank"));
        EXPECT_TRUE(d.gestartet.isEmpty());
        d.setup->PfadEdit()->setText(anderer);
        // The second path is a member database. Taking it over is expected to give a second
        // message with a leading space, one recorded start of the program's own path and one exit.
        d.Knopf("PfadUebernehmen")->click();
    });
    ASSERT_EQ(d.meldungen.texts.size(), 2);
    EXPECT_EQ(d.meldungen.texts.back(), " Programm wird neu gestartet");
    EXPECT_EQ(d.gestartet, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_EQ(d.beendet, 1);
    // After the restart path, GetMemberDatabasePath is expected to return the accepted path.
    EXPECT_EQ(GetMemberDatabasePath(), anderer);
}
