// The main window, offscreen: menus, tool bars, tabs, history, sort, filter,
// pictures, as a user clicks them.
#include "members/bilder.h"
#include "members/dm.h"
#include "members/fenster/datengitter.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfabout.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "shared/help.h"
#include "support/namensfolge.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <string_view>

using namespace orvo;

namespace {

// Surnames are zero-padded ("Name01") so their text order equals the number order; odd numbers
// live in Arnstorf, even ones in Zeilarn. Members 1 and 5 hold the activity "Kassier" and member 1
// has two fees. The direct connection is released when `d` goes out of scope, before the path is
// returned.
QString Verein(int anzahl = 12)
{
    const QString pfad = mgtest::NeueDatenbank();
    mgtest::TDirekt d(pfad);
    for (int nr = 1; nr <= anzahl; ++nr)
        mgtest::Mitglied(d.db(), nr, QStringLiteral("Name%1").arg(nr, 2, 10, QChar('0')), QStringLiteral("Vor%1").arg(nr),
                         nr % 2 ? "Arnstorf" : "Zeilarn");
    db::Ausfuehren(d.db(), "INSERT INTO Aktivitaetenaw (FU_id, Bezeichnung) VALUES (1, 'Kassier')");
    db::Ausfuehren(d.db(), "INSERT INTO Aktivitaeten (Fu_id, MG_nr) SELECT 1, MG_Nr FROM Mitglieder WHERE MG_Nr IN (1, 5)");
    db::Ausfuehren(d.db(), "INSERT INTO Beitraege (MG_nr, Betrag, Bezeichnung) VALUES (1, 30, 'Beitrag'), (1, 12, 'Fahne')");
    return pfad;
}

// `fmg` is declared last, so it is destroyed before the messages and the data module it was built
// with.
struct Fenster {
    explicit Fenster(const QString &pfad)
    {
        // A failed open is only reported, so the window is still built.
        EXPECT_TRUE(dm.Oeffnen(pfad)) << dm.Fehler().toStdString();
        fmg = std::make_unique<TFMG>(dm, meldungen);
        fmg->show();
    }
    // A missing child is reported by its object name and null is returned.
    template <typename T>
    T *Kind(const QString &name) const
    {
        T *w = fmg->findChild<T *>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    void Klick(const QString &knopf) { Kind<QToolButton>(knopf)->click(); }
    testing_support::ScriptedMessages meldungen;
    TDM dm;
    std::unique_ptr<TFMG> fmg;
};

// Runs `pruefen` on the modal window that `ausloesen` opens, then closes it.
QString ModalesFenster(const std::function<void()> &ausloesen, const std::function<void(QWidget *)> &pruefen = {})
{
    // The single shot is queued before `ausloesen` runs, so it fires inside the event loop of the
    // modal window that opens. It reads the title, runs the check and closes the window, which
    // lets `ausloesen` return. If no modal window is open when it fires, the title stays empty.
    QString titel;
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (w) {
            titel = w->windowTitle();
            if (pruefen)
                pruefen(w);
            w->close();
        }
    });
    ausloesen();
    return titel;
}

} // namespace

TEST(FMG, MenuShowsTheWiredEntriesOnly)
{
    Fenster f(Verein());
    EXPECT_EQ(f.fmg->windowTitle(), "FMG");
    for (const QString &sichtbar : {mgmenue::ProgrammBeenden, mgmenue::HilfeMitgliederverwaltung,
                                    mgmenue::HilfeMenueleiste, mgmenue::Versionsinfo})
        EXPECT_TRUE(f.fmg->Menue(sichtbar)->isVisible()) << sichtbar.toStdString();
    // Entries without a handler stay hidden.
    for (const QString &verborgen :
         {mgmenue::Beitragsstufen, mgmenue::BeitraegeAusrechnen, mgmenue::Umbuchen, mgmenue::Abrechnungslauf,
          mgmenue::DisketteEinlesen, mgmenue::IbanBicErgaenzen, mgmenue::SepaMandatBankeinzug,
          mgmenue::SepaMandatOhneBankeinzug, mgmenue::Aktivitaeten, mgmenue::Ehrungen, mgmenue::Klassen,
          mgmenue::Reports, mgmenue::ImportDos, mgmenue::ImportKvrb, mgmenue::Bankleitzahl, mgmenue::Grundeinstellungen})
        EXPECT_FALSE(f.fmg->Menue(verborgen)->isVisible()) << verborgen.toStdString();
    // A menu without a shown entry is hidden, and shows with its first one.
    auto *abrechnung = f.fmg->menuBar()->findChild<QMenu *>("MenueAbrechnung");
    auto *extras = f.fmg->menuBar()->findChild<QMenu *>("MenueExtras");
    EXPECT_FALSE(abrechnung->menuAction()->isVisible());
    EXPECT_FALSE(extras->menuAction()->isVisible());
    int aufgerufen = 0;
    // Giving one entry a handler shows it and, with it, its menu "Extras"; the import submenu
    // beside it stays hidden.
    f.fmg->SetzeMenueHandler(mgmenue::Grundeinstellungen, [&] { ++aufgerufen; });
    EXPECT_TRUE(extras->menuAction()->isVisible());
    EXPECT_FALSE(f.fmg->findChild<QMenu *>("MenueDatenImport")->menuAction()->isVisible());
    f.fmg->Menue(mgmenue::Grundeinstellungen)->trigger();
    EXPECT_EQ(aufgerufen, 1);
}

TEST(FMG, HelpEntriesAndVersionWindowOpen)
{
    Fenster f(Verein());
    // The help topics are recorded by the scripted messages instead of being opened.
    f.fmg->Menue(mgmenue::HilfeMitgliederverwaltung)->trigger();
    f.fmg->Menue(mgmenue::HilfeMenueleiste)->trigger();
    EXPECT_EQ(f.meldungen.helpTopics,
              (QStringList{"Mitgliederverwaltung_Willkommen.htm", "Mitgliederverwaltung_allgemein.htm"}));
    QString text;
    const QString titel = ModalesFenster([&] { f.fmg->Menue(mgmenue::Versionsinfo)->trigger(); },
                                         [&](QWidget *w) { text = static_cast<TFAbout *>(w)->VersionText(); });
    EXPECT_EQ(titel, "Versions-Info");
    EXPECT_TRUE(text.startsWith(" Mitgliederverwaltung  Version ")) << text.toStdString();
    // The help buttons of the window.
    const QStringList themen{"Mitgliederverwaltung_Neues Mitglied.htm", "Mitgliederverwaltung_Personendaten",
                             "Mitgliederverwaltung_Abrechnung", "Mitgliederverwaltung_Aktivitaeten",
                             "Mitgliederverwaltung_Ehrungen", "Mitgliederverwaltung_Waffenbesitzkarten",
                             "Mitgliederverwaltung_Bilder", "Mitgliederverwaltung_Liste aller Mitglieder",
                             "Mitgliederverwaltung_gefilterte Liste"};
    f.meldungen.helpTopics.clear();
    // Each help button is named "Hilfe_" plus its topic; the topics are passed on as they stand,
    // with or without ".htm".
    for (const QString &thema : themen) {
        f.Klick("Hilfe_" + thema);
        EXPECT_TRUE(HelpTopicExists(thema)) << thema.toStdString();
    }
    EXPECT_EQ(f.meldungen.helpTopics, themen);
}

TEST(FMG, ProgrammBeendenClosesTheWindow)
{
    Fenster f(Verein());
    ASSERT_TRUE(f.fmg->isVisible());
    f.fmg->Menue(mgmenue::ProgrammBeenden)->trigger();
    EXPECT_FALSE(f.fmg->isVisible());
}

TEST(FMG, NotConnectedLeadsToTheSettings)
{
    testing_support::ScriptedMessages meldungen;
    TDM dm;
    // The database file does not exist, so the open fails.
    EXPECT_FALSE(dm.Oeffnen(testing_support::FreshFolder("fehlt") + "/Mitgliederverwaltung.mdb"));
    TFMG fmg(dm, meldungen);
    int gerufen = 0;
    // The callback must run once after the window is shown; processEvents lets it run.
    fmg.NichtVerbunden = [&] { ++gerufen; };
    fmg.show();
    QApplication::processEvents();
    EXPECT_EQ(gerufen, 1);
    // Without a connection, the new-member button and the edit fields are disabled.
    EXPECT_FALSE(fmg.findChild<QToolButton *>("Neu")->isEnabled());
    EXPECT_FALSE(fmg.findChild<QLineEdit *>("MName")->isEnabled());
}

TEST(FMG, HistoryOfElevenVisitsAndZurueck)
{
    Fenster f(Verein());
    TMitglieder &mg = f.dm.ADMg();
    // Ten moves from member 1 reach member 11: eleven visits, of which the history keeps ten,
    // newest first, so member 1 has dropped out.
    for (int i = 0; i < 10; ++i)
        f.Klick("Naechster");
    ASSERT_EQ(mg.MGNr(), 11);
    auto *zurueck = f.Kind<QToolButton>("Zurueck");
    EXPECT_EQ(zurueck->menu()->actions().size(), 10);
    EXPECT_EQ(zurueck->menu()->actions().front()->text(), "Name11, Vor11");
    EXPECT_EQ(zurueck->menu()->actions().back()->text(), "Name02, Vor2");
    // "Zurück" on "Einzeldaten" shows the member visited before.
    zurueck->click();
    EXPECT_EQ(mg.MGNr(), 10);
    zurueck->click();
    EXPECT_EQ(mg.MGNr(), 9);
    // A history entry moves there.
    zurueck->menu()->actions().at(4)->trigger();  // 9, 8, 7, 6, 5, ...
    EXPECT_EQ(mg.MGNr(), 5);
    // On the list the cursor moves without history; "Zurück" from there goes
    // to the last member seen on "Einzeldaten".
    f.fmg->ZeigeSeite(TFMG::SeiteListe);
    auto *liste = f.Kind<QTableView>("Mitgliederliste");
    // Row 0, column 1 of the list is member 1.
    liste->setCurrentIndex(liste->model()->index(0, 1));
    EXPECT_EQ(mg.MGNr(), 1);
    zurueck->click();
    EXPECT_EQ(mg.MGNr(), 5);
    // "Zurück" changes the member but leaves the list page shown.
    EXPECT_EQ(f.fmg->findChild<QTabWidget *>("Seiten")->currentIndex(), TFMG::SeiteListe);
}

TEST(FMG, SortByColumnTitleTogglesAndMarksTheColumn)
{
    Fenster f(Verein());
    auto *liste = f.Kind<QTableView>("Mitgliederliste");
    f.fmg->ZeigeSeite(TFMG::SeiteListe);
    // The column indices come from the list's column names, so the test follows any change in
    // their order.
    const int ort = TMitgliederListe::Spalten().indexOf("Ort");
    const int name = TMitgliederListe::Spalten().indexOf("MName");
    // Clicks 5 pixels into the column's header section.
    auto klick = [&](int spalte) {
        auto *kopf = liste->horizontalHeader();
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                          QPoint(kopf->sectionViewportPosition(spalte) + 5, kopf->height() / 2));
    };
    auto *modell = liste->model();
    // The first click sorts ascending, the second descending and marks the sorted column's title
    // red; another column keeps the direction and the old title goes back to black.
    klick(name);
    EXPECT_EQ(modell->data(modell->index(0, name)).toString(), "Name01");
    klick(name);
    EXPECT_EQ(modell->data(modell->index(0, name)).toString(), "Name12") << "second click: descending";
    EXPECT_EQ(modell->headerData(name, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    klick(ort);
    EXPECT_EQ(modell->data(modell->index(0, ort)).toString(), "Zeilarn") << "another column keeps descending";
    EXPECT_EQ(modell->headerData(name, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // A double click shows the member.
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(modell->index(2, 1)).center());
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(modell->index(2, 1)).center());
    EXPECT_EQ(f.fmg->findChild<QTabWidget *>("Seiten")->currentIndex(), TFMG::SeiteEinzeldaten);
    EXPECT_EQ(f.Kind<QLineEdit>("MName")->text(), modell->data(modell->index(2, name)).toString());
}

// Names with umlauts, ß, accents, letter case and an empty one stand in German
// alphabetical order: in the list sorted by a click on "MName" (and on
// "Ort"), and in the moves with "Nächster" and "Vorheriger".
TEST(FMG, NamesStandInGermanOrderInTheListAndInTheMoves)
{
    const QString pfad = mgtest::NeueDatenbank();
    {
        mgtest::TDirekt d(pfad);
        for (const auto &[nr, name] : testing_support::kNamenTabelle)
            mgtest::Mitglied(d.db(), nr, name, QStringLiteral("Vor%1").arg(nr), name);
    }
    Fenster f(pfad);
    TMitglieder &mg = f.dm.ADMg();
    auto *liste = f.Kind<QTableView>("Mitgliederliste");
    f.fmg->ZeigeSeite(TFMG::SeiteListe);
    auto *modell = liste->model();
    auto klick = [&](const char *feld) {
        const int spalte = TMitgliederListe::Spalten().indexOf(feld);
        auto *kopf = liste->horizontalHeader();
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {},
                          QPoint(kopf->sectionViewportPosition(spalte) + 5, kopf->height() / 2));
    };
    auto spalte = [&](const char *feld) {
        const int s = TMitgliederListe::Spalten().indexOf(feld);
        QStringList werte;
        for (int z = 0; z < modell->rowCount(); ++z)
            werte << modell->data(modell->index(z, s)).toString();
        return werte;
    };
    QStringList absteigend = testing_support::kNamenGeordnet;
    std::reverse(absteigend.begin(), absteigend.end());
    EXPECT_EQ(spalte("MName"), testing_support::kNamenGeordnet) << "opened in the order of the surname";
    klick("MName");
    EXPECT_EQ(spalte("MName"), testing_support::kNamenGeordnet);
    QStringList nummern;
    for (int nr : testing_support::kNummernGeordnet)
        nummern << QString::number(nr);
    // Names that sort alike keep their numbers in one fixed order.
    EXPECT_EQ(spalte("MG_Nr"), nummern) << "names that sort alike keep one order";
    klick("MName");
    EXPECT_EQ(spalte("MName"), absteigend);
    // The third click makes it ascending again, so "Ort" is then sorted ascending as well.
    klick("MName");
    klick("Ort");
    EXPECT_EQ(spalte("Ort"), testing_support::kNamenGeordnet) << "places too";

    // From the first member on, "Nächster" visits every member in the order of
    // the list and stops at the last one; "Vorheriger" goes back the same way.
    klick("MName");
    liste->setCurrentIndex(modell->index(0, 1));
    f.fmg->ZeigeSeite(TFMG::SeiteEinzeldaten);
    auto *name = f.Kind<QLineEdit>("MName");
    QStringList vor{name->text()};
    // Twelve moves after the first member: the last move stays on "Zander", which is why it
    // appears twice in the expected list.
    for (int i = 0; i < 12; ++i) {
        f.Klick("Naechster");
        vor << name->text();
    }
    EXPECT_EQ(vor, testing_support::kNamenGeordnet + QStringList{"Zander"});
    QStringList zurueck;
    // Eleven moves back reach the first member; the prepends rebuild the order, and "Zander" is
    // appended because the loop starts there.
    for (int i = 0; i < 11; ++i) {
        f.Klick("Vorheriger");
        zurueck.prepend(name->text());
    }
    zurueck << "Zander";
    EXPECT_EQ(zurueck, testing_support::kNamenGeordnet);
    EXPECT_EQ(mg.MGNr(), testing_support::kNummernGeordnet.front());
    // The history holds the visits, the newest first.
    const auto eintraege = f.Kind<QToolButton>("Zurueck")->menu()->actions();
    ASSERT_GE(eintraege.size(), 2);
    // The empty surname sorts first, so the last member reached is shown as ", Vor12".
    EXPECT_EQ(eintraege.at(0)->text(), ", Vor12");
    EXPECT_EQ(eintraege.at(1)->text(), "Arm, Vor6");
}

TEST(FMG, NewMemberTypedAndSavedGetsTheNextNumber)
{
    Fenster f(Verein(3));
    f.Klick("Neu");
    auto *name = f.Kind<QLineEdit>("MName");
    auto *nummer = f.Kind<QLineEdit>("MG_Nr");
    // A new member is offered the number one past the highest, 4 for three members.
    EXPECT_EQ(nummer->text(), "4");
    EXPECT_TRUE(f.Kind<QToolButton>("Uebernehmen")->isEnabled());
    QTest::keyClicks(name, "Neumann");
    QTest::keyClicks(f.Kind<QLineEdit>("Geburtsdatum"), "1.2.1990");
    f.Klick("Uebernehmen");
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
    EXPECT_FALSE(f.Kind<QToolButton>("Uebernehmen")->isEnabled());
    EXPECT_EQ(f.dm.ADMg().MGNr(), 4);
    mgtest::TDirekt d(f.dm.Pfad());
    // The typed "1.2.1990" is read day first and stored as 1990-02-01.
    EXPECT_EQ(db::Wert(d.db(), "SELECT MName || '/' || Geburtsdatum FROM Mitglieder WHERE MG_Nr = 4")->toString(),
              "Neumann/1990-02-01");
}

// Cancelling a new member or a change shows the stored member again; what is
// typed next changes only that member's typed field.
TEST(FMG, CancelShowsTheStoredMemberAndTheNextChangeKeepsItsOtherFields)
{
    struct Fall {
        const char *name;
        bool neu;
    };
    // The same steps run once after "Neu" and once on a plain change of the shown member, each
    // with a fresh database.
    for (const Fall &fall : {Fall{"new member", true}, Fall{"changed member", false}}) {
        SCOPED_TRACE(fall.name);
        Fenster f(Verein(3));
        // Member 2 is made the shown member before anything is typed.
        ASSERT_TRUE(f.dm.ADMg().Suchen(2));
        auto *name = f.Kind<QLineEdit>("MName");
        auto *vorname = f.Kind<QLineEdit>("Vorname");
        if (fall.neu)
            f.Klick("Neu");
        vorname->clear();
        QTest::keyClicks(vorname, "Weg");
        f.Klick("Abbrechen");
        EXPECT_EQ(f.Kind<QLineEdit>("MG_Nr")->text(), "2");
        EXPECT_EQ(name->text(), "Name02");
        EXPECT_EQ(vorname->text(), "Vor2");
        name->clear();
        QTest::keyClicks(name, "Neu02");
        f.Klick("Uebernehmen");
        mgtest::TDirekt d(f.dm.Pfad());
        // Still three members: the cancelled new one was not stored, and the later change touched
        // only the surname.
        EXPECT_EQ(db::Wert(d.db(), "SELECT COUNT(*) FROM Mitglieder")->toInt(), 3);
        EXPECT_EQ(db::Wert(d.db(), "SELECT MName || '/' || Vorname FROM Mitglieder WHERE MG_Nr = 2")->toString(),
                  "Neu02/Vor2");
    }
}

TEST(FMG, RefusedValueSaysWhyAndCancelRestores)
{
    Fenster f(Verein(3));
    auto *datum = f.Kind<QLineEdit>("Geburtsdatum");
    // The 31st of February is no valid date, so saving must refuse it.
    QTest::keyClicks(datum, "31.02.1970");
    f.Klick("Uebernehmen");
    ASSERT_FALSE(f.meldungen.texts.isEmpty());
    EXPECT_TRUE(f.meldungen.texts.back().contains("kein gültiges Datum")) << f.meldungen.texts.back().toStdString();
    EXPECT_TRUE(f.Kind<QToolButton>("Abbrechen")->isEnabled());
    f.Klick("Abbrechen");
    // Cancel brings back the stored value, which was empty.
    EXPECT_EQ(datum->text(), "");
    EXPECT_FALSE(f.Kind<QToolButton>("Abbrechen")->isEnabled());
}

TEST(FMG, DeleteMemberAsksFirst)
{
    Fenster f(Verein(3));
    // The first question is answered Cancel; the second click's question is not, and the member
    // goes.
    f.meldungen.Answer(MsgResult::Cancel);
    f.Klick("Loeschen");
    ASSERT_EQ(f.meldungen.texts.size(), 1);
    EXPECT_EQ(f.meldungen.texts.front(), "Alle Daten von Name01, Vor1 wirklich löschen ?");
    EXPECT_EQ(f.dm.ADMg().Anzahl(), 3);
    f.Klick("Loeschen");
    EXPECT_EQ(f.dm.ADMg().Anzahl(), 2);
    // After the delete, the next member is shown.
    EXPECT_EQ(f.Kind<QLineEdit>("MName")->text(), "Name02");
}

// Members who paid together with a deleted member pay alone from then on and
// the user is told so: the next new member may get the deleted number and must
// not pay for them.
TEST(FMG, DeletingAPayingMemberLeavesNoLinkToItsNumber)
{
    const QString pfad = Verein(4);
    {
        mgtest::TDirekt d(pfad);
        // Members 2 and 3 pay with member 1, member 4 with member 2.
        db::Ausfuehren(d.db(), "UPDATE Mitglieder SET ZusammenmitMgNr = 1 WHERE MG_Nr IN (2, 3)");
        db::Ausfuehren(d.db(), "UPDATE Mitglieder SET ZusammenmitMgNr = 2 WHERE MG_Nr = 4");
    }
    Fenster f(pfad);
    ASSERT_EQ(f.Kind<QLineEdit>("MName")->text(), "Name01");
    f.Klick("Loeschen");
    // Two messages: the question and the notice listing the members who now pay alone.
    ASSERT_EQ(f.meldungen.texts.size(), 2);
    EXPECT_EQ(f.meldungen.texts.back(),
              "Diese Mitglieder zahlten zusammen mit Name01, Vor1 und zahlen jetzt selbst; bitte Zahlweise und "
              "Bankverbindung prüfen:\nName02, Vor2 (Nr. 2)\nName03, Vor3 (Nr. 3)");
    mgtest::TDirekt d(pfad);
    QStringList zusammen;
    for (const QSqlRecord &r : db::Zeilen(d.db(), "SELECT MG_Nr, ZusammenmitMgNr FROM Mitglieder ORDER BY MG_Nr"))
        zusammen << r.value(0).toString() + ":" + r.value(1).toString();
    // Member 1 is gone, members 2 and 3 are set to 0, and member 4 keeps its link to member 2.
    EXPECT_EQ(zusammen, (QStringList{"2:0", "3:0", "4:2"}));
    // A member nobody pays with goes without a further word.
    f.meldungen.Reset();
    ASSERT_TRUE(f.dm.ADMg().Suchen(4));
    f.Klick("Loeschen");
    EXPECT_EQ(f.meldungen.texts, QStringList{"Alle Daten von Name04, Vor4 wirklich löschen ?"});
}

TEST(FMG, PaymentControlsFollowPaysWithAndMode)
{
    Fenster f(Verein(3));
    auto *zusammen = f.Kind<QLineEdit>("ZusammenmitMgNr");
    auto *zahlweise = f.Kind<QComboBox>("Zahlweise");
    auto *bank = f.Kind<QWidget>("Bankdaten");
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would.
    zahlweise->setCurrentIndex(2);  // Bankeinzug
    emit zahlweise->activated(2);
    EXPECT_TRUE(zahlweise->isVisible());
    EXPECT_TRUE(bank->isVisible());
    // Paying with another member by direct debit: the billing run checks the
    // bank data, so they stay to be seen and mended.
    QTest::keyClicks(zusammen, "12");
    EXPECT_TRUE(zahlweise->isVisible());
    EXPECT_TRUE(bank->isVisible());
    zahlweise->setCurrentIndex(1);  // Rechnung
    emit zahlweise->activated(1);
    EXPECT_FALSE(zahlweise->isVisible());
    EXPECT_FALSE(bank->isVisible());
    zusammen->selectAll();
    // "x" replaces the number; without a number, the controls keep their state.
    QTest::keyClicks(zusammen, "x");
    EXPECT_FALSE(zahlweise->isVisible()) << "no number: the controls stay";
    // Paying alone again shows the payment mode, but no bank data since the mode is invoice.
    zusammen->setText("0");
    EXPECT_TRUE(zahlweise->isVisible());
    EXPECT_FALSE(bank->isVisible());
    f.Klick("Uebernehmen");
    mgtest::TDirekt d(f.dm.Pfad());
    EXPECT_EQ(db::Wert(d.db(), "SELECT Zahlweise || '/' || ZusammenmitMgNr FROM Mitglieder WHERE MG_Nr = 1")->toString(),
              "R/0");
}

TEST(FMG, FeeRowsAreDeletedAfterTheQuestion)
{
    Fenster f(Verein(3));
    f.fmg->ZeigeReiter(TFMG::ReiterAbrechnung);
    auto *gitter = f.Kind<QTableView>("GitterBeitraege");
    ASSERT_EQ(gitter->model()->rowCount(), 2);
    // Row 1 is the fee "Fahne", so "Beitrag" is the one left.
    gitter->setCurrentIndex(gitter->model()->index(1, 0));
    f.meldungen.Answer(MsgResult::Cancel);
    f.Klick("BetragLoeschen");
    EXPECT_EQ(f.meldungen.texts.back(), "Den ausgewählten Betrag wirklich löschen?");
    EXPECT_EQ(gitter->model()->rowCount(), 2);
    f.Klick("BetragLoeschen");
    ASSERT_EQ(gitter->model()->rowCount(), 1);
    EXPECT_EQ(gitter->model()->data(gitter->model()->index(0, 2)).toString(), "Beitrag");
}

TEST(FMG, FilterButtonsShowTheFilteredListOrSayWhyNot)
{
    Fenster f(Verein(6));
    f.fmg->ZeigeReiter(TFMG::ReiterEhrungen);
    // No member has an honour, so the filter is refused and the page stays.
    f.Klick("EhrungFilter");
    EXPECT_EQ(f.meldungen.texts.back(), "Filter kann nicht angewendet werden");
    EXPECT_EQ(f.fmg->findChild<QTabWidget *>("Seiten")->currentIndex(), TFMG::SeiteEinzeldaten);
    f.fmg->ZeigeReiter(TFMG::ReiterAktivitaeten);
    f.Klick("AktivitaetFilter");
    EXPECT_EQ(f.fmg->findChild<QTabWidget *>("Seiten")->currentIndex(), TFMG::SeiteGefiltert);
    // The filter's title names the activity the filter is for.
    EXPECT_EQ(f.Kind<QLabel>("FilterTitel")->text(), "Filter:  Kassier");
    EXPECT_FALSE(f.Kind<QToolButton>("Neu")->isEnabled());
    EXPECT_FALSE(f.Kind<QToolButton>("Loeschen")->isEnabled());
    auto *liste = f.Kind<QTableView>("Filterliste");
    // The filtered list holds members 1 and 5; row 1 is member 5.
    ASSERT_EQ(liste->model()->rowCount(), 2);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(liste->model()->index(1, 0)).center());
    QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(liste->model()->index(1, 0)).center());
    EXPECT_EQ(f.dm.ADMg().MGNr(), 5);
    EXPECT_EQ(f.fmg->findChild<QTabWidget *>("Seiten")->currentIndex(), TFMG::SeiteGefiltert) << "the tab stays";
}

TEST(FMG, APastedPictureIsStoredBeforeTheMoveAndEachMemberShowsItsOwn)
{
    Fenster f(Verein(3));
    f.fmg->ZeigeReiter(TFMG::ReiterBilder);
    EXPECT_TRUE(f.fmg->AngezeigtesBild().isNull());
    // A 40×50 picture is placed on the clipboard for the paste button.
    QImage foto(40, 50, QImage::Format_RGB32);
    foto.fill(QColor(200, 30, 30));
    QApplication::clipboard()->setImage(foto);
    f.Klick("BildEinfuegen");
    EXPECT_TRUE(f.Kind<QToolButton>("BildSpeichern")->isEnabled());
    f.Klick("Naechster");  // not saved by hand: stored before the move
    EXPECT_TRUE(f.fmg->AngezeigtesBild().isNull()) << "member 2 has no picture";
    mgtest::TDirekt d(f.dm.Pfad());
    // The picture stored before the move is read as JPEG from member 1's "bild" column with its
    // size unchanged.
    const auto gespeichert = LoadImageFromBlob(db::Wert(d.db(), "SELECT bild FROM Mitglieder WHERE MG_Nr = 1")->toByteArray(),
                                               TBildFormat::Jpeg);
    ASSERT_TRUE(gespeichert);
    EXPECT_EQ(gespeichert->size(), foto.size());
    f.Klick("Vorheriger");
    EXPECT_EQ(f.fmg->AngezeigtesBild().size(), foto.size());
    // The pass front is a GIF; a kind change stores a pasted picture first.
    f.Klick("BildPassVorne");
    EXPECT_TRUE(f.fmg->AngezeigtesBild().isNull());
    f.Klick("BildEinfuegen");
    // Switching the kind stores the pasted picture into "Passvorne", as GIF.
    f.Klick("BildPassbild");
    EXPECT_TRUE(db::Wert(d.db(), "SELECT Passvorne FROM Mitglieder WHERE MG_Nr = 1")->toByteArray().startsWith("GIF"));
    // "Löschen" and "Speichern" empty the column.
    f.Klick("BildLoeschen");
    f.Klick("BildSpeichern");
    EXPECT_TRUE(db::Wert(d.db(), "SELECT bild FROM Mitglieder WHERE MG_Nr = 1")->isNull());
}

TEST(FMG, ABrokenPictureIsHidden)
{
    const QString pfad = Verein(2);
    {
        mgtest::TDirekt d(pfad);
        // A blob that cannot be read as a picture; showing it must give no message and hide the
        // picture label.
        db::Ausfuehren(d.db(), "UPDATE Mitglieder SET bild = :b WHERE MG_Nr = 1", {{":b", QByteArray("\xFF\xD8kaputt")}});
    }
    Fenster f(pfad);
    f.fmg->ZeigeReiter(TFMG::ReiterBilder);
    EXPECT_TRUE(f.fmg->AngezeigtesBild().isNull());
    EXPECT_FALSE(f.Kind<QLabel>("Bild")->isVisible());
    EXPECT_TRUE(f.meldungen.texts.isEmpty());
}

TEST(FMG, PermitCopiesPerPermit)
{
    const QString pfad = Verein(2);
    {
        mgtest::TDirekt d(pfad);
        // Member 1 has two permits, WB_ID 1 and 2.
        db::Ausfuehren(d.db(), "INSERT INTO Waffenbesitzkarten (WB_ID, mg_nr, Nummer) VALUES (1, 1, 'A'), (2, 1, 'B')");
    }
    Fenster f(pfad);
    f.fmg->ZeigeReiter(TFMG::ReiterWaffen);
    f.Kind<QTabWidget>("WaffenReiter")->setCurrentIndex(1);
    QImage kopie(30, 20, QImage::Format_RGB32);
    kopie.fill(Qt::blue);
    QApplication::clipboard()->setImage(kopie);
    // The copy is pasted while the first permit is current.
    f.Klick("KopieEinfuegen");
    // Another permit: the pasted copy is stored for the first one.
    auto *karten = f.Kind<QTableView>("GitterWaffenbesitzkarten");
    karten->setCurrentIndex(karten->model()->index(1, 0));
    EXPECT_TRUE(f.fmg->AngezeigteKopie().isNull());
    mgtest::TDirekt d(pfad);
    EXPECT_TRUE(db::Wert(d.db(), "SELECT Vorderseite FROM Waffenbesitzkarten WHERE WB_ID = 1")->toByteArray().startsWith("GIF"));
    EXPECT_TRUE(db::Wert(d.db(), "SELECT Vorderseite FROM Waffenbesitzkarten WHERE WB_ID = 2")->isNull());
    karten->setCurrentIndex(karten->model()->index(0, 0));
    EXPECT_EQ(f.fmg->AngezeigteKopie().size(), kopie.size());
    // The other side of the card has no copy, so nothing is shown.
    f.Klick("KopieRueckseite");
    EXPECT_TRUE(f.fmg->AngezeigteKopie().isNull());
}

TEST(FMG, AnEmptyDatabaseOffersNeuAndGridsAddRowsOnAClickBelowTheLast)
{
    Fenster f(mgtest::NeueDatenbank());
    auto *name = f.Kind<QLineEdit>("MName");
    // With no member in the database, the fields are disabled until "Neu".
    EXPECT_FALSE(name->isEnabled()) << "nothing to edit before \"Neu\"";
    f.Klick("Neu");
    EXPECT_TRUE(name->isEnabled());
    QTest::keyClicks(name, "Erste");
    f.Klick("Uebernehmen");
    ASSERT_EQ(f.dm.ADMg().MGNr(), 1);
    f.fmg->ZeigeReiter(TFMG::ReiterWaffen);
    auto *karten = f.Kind<QTableView>("GitterWaffenbesitzkarten");
    ASSERT_EQ(karten->model()->rowCount(), 0);
    // In the empty grid, a click at (20, 40) lies below the last row and adds one.
    QTest::mouseClick(karten->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
    ASSERT_EQ(karten->model()->rowCount(), 1);
    ASSERT_TRUE(karten->model()->setData(karten->model()->index(0, 0), "WBK 4711"));
    // Leaving the grid's tab saves the new row.
    f.fmg->ZeigeReiter(TFMG::ReiterPersonen);
    mgtest::TDirekt d(f.dm.Pfad());
    EXPECT_EQ(db::Wert(d.db(), "SELECT Nummer FROM Waffenbesitzkarten WHERE mg_nr = 1")->toString(), "WBK 4711");
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
}

// "Neu", the name typed, then a click below the last row of "Aktivitäten"
// (as the status line says): the new member is saved and the row is there
// for its activity, which is stored with the member's number.
TEST(FMG, AClickBelowTheActivitiesOfANewMemberAddsARow)
{
    Fenster f(Verein(3));
    f.Klick("Neu");
    auto *name = f.Kind<QLineEdit>("MName");
    QTest::keyClicks(name, "Neumann");
    f.fmg->ZeigeReiter(TFMG::ReiterAktivitaeten);
    auto *gitter = f.Kind<QTableView>("GitterAktivitaeten");
    ASSERT_EQ(gitter->model()->rowCount(), 0);
    EXPECT_TRUE(gitter->statusTip().contains("ein Klick unter die letzte Zeile"));
    // The click below the rows saves the new member before the row is added, which gives it number
    // 4.
    QTest::mouseClick(gitter->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
    ASSERT_EQ(gitter->model()->rowCount(), 1);
    EXPECT_EQ(f.dm.ADMg().Zustand(), TSatzZustand::Anzeigen) << "the new member was saved";
    EXPECT_EQ(f.dm.ADMg().MGNr(), 4);
    // The activity is set by its text; it is stored as Fu_id 1, the id of "Kassier".
    ASSERT_TRUE(gitter->model()->setData(gitter->model()->index(0, 0), "Kassier"));
    f.fmg->ZeigeReiter(TFMG::ReiterPersonen);
    mgtest::TDirekt d(f.dm.Pfad());
    EXPECT_EQ(db::Wert(d.db(), "SELECT m.MName FROM Aktivitaeten a JOIN Mitglieder m ON m.MG_Nr = a.MG_nr "
                               "WHERE a.MG_nr = 4 AND a.Fu_id = 1")
                  .value_or(QVariant())
                  .toString(),
              "Neumann");
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
}

// A weapon typed right after a new permit, without leaving the permit's row
// first: the permit is saved and the weapon belongs to it.
TEST(FMG, AWeaponTypedForAPermitNotYetSavedBelongsToIt)
{
    Fenster f(Verein(3));
    f.fmg->ZeigeReiter(TFMG::ReiterWaffen);
    auto *karten = f.Kind<QTableView>("GitterWaffenbesitzkarten");
    auto *waffen = f.Kind<QTableView>("GitterWaffen");
    const int vorher = karten->model()->rowCount();
    // A click 5 pixels above the viewport's bottom lies below the last row while the rows do not
    // fill the grid.
    QTest::mouseClick(karten->viewport(), Qt::LeftButton, {}, QPoint(20, karten->viewport()->height() - 5));
    ASSERT_EQ(karten->model()->rowCount(), vorher + 1);
    ASSERT_TRUE(karten->model()->setData(karten->model()->index(vorher, 0), "WBK 99"));
    // The weapon grid is clicked while the new permit's row is still being edited.
    QTest::mouseClick(waffen->viewport(), Qt::LeftButton, {}, QPoint(20, waffen->viewport()->height() - 5));
    ASSERT_EQ(waffen->model()->rowCount(), 1) << "a row for the weapon";
    ASSERT_TRUE(waffen->model()->setData(waffen->model()->index(0, 0), "Luftgewehr"));
    f.fmg->ZeigeReiter(TFMG::ReiterPersonen);
    mgtest::TDirekt d(f.dm.Pfad());
    EXPECT_EQ(db::Wert(d.db(), "SELECT w.Waffen FROM Waffen w JOIN Waffenbesitzkarten k ON k.WB_ID = w.WB_ID "
                               "WHERE k.Nummer = 'WBK 99'")
                  .value_or(QVariant())
                  .toString(),
              "Luftgewehr");
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
}

namespace {

// Every member has a permit; an honour type to choose.
QString VereinMitWaffenbesitzkarten()
{
    // Each member gets one permit numbered "WBK <number>", and honour type 1 is there to be
    // chosen.
    const QString pfad = Verein(3);
    mgtest::TDirekt d(pfad);
    db::Ausfuehren(d.db(), "INSERT INTO EhrungenAW (EH_id, Bezeichnung) VALUES (1, 'Silberne Nadel')");
    db::Ausfuehren(d.db(), "INSERT INTO Waffenbesitzkarten (mg_nr, Nummer) SELECT MG_Nr, 'WBK ' || MG_Nr FROM Mitglieder");
    return pfad;
}

// Opens its own connection for each query and gives 0 when no value comes back.
int Gespeichert(const QString &pfad, const QString &sql, const QVariant &mitglied)
{
    mgtest::TDirekt d(pfad);
    return db::Wert(d.db(), sql, {{":mg", mitglied}}).value_or(QVariant()).toInt();
}

void UnterDieLetzteZeileKlicken(QAbstractItemView *gitter)
{
    QTest::mouseClick(gitter->viewport(), Qt::LeftButton, {}, QPoint(20, gitter->viewport()->height() - 5));
}

} // namespace

// The new user's way through "Aktivitäten": a click below the rows, an
// activity chosen, Tab, the date typed and Return. Return on the row's last
// cell stores the row at once, as Tab does, and a new row waits; a click below
// it keeps that one row, and Escape drops only the untouched new row.
TEST(FMG, AnActivityEndedWithReturnIsStoredAtOnce)
{
    Fenster f(VereinMitWaffenbesitzkarten());
    f.fmg->ZeigeReiter(TFMG::ReiterAktivitaeten);
    auto *gitter = f.Kind<TDatenGitter>("GitterAktivitaeten");
    const QVariant mg = f.dm.ADMg().MGNr();
    // The date is matched as a prefix since the stored value may carry a time.
    const QString sql = "SELECT count(*) FROM Aktivitaeten WHERE MG_nr = :mg AND Seit LIKE '2018-06-15%'";
    const int vorher = gitter->model()->rowCount();
    UnterDieLetzteZeileKlicken(gitter);
    ASSERT_EQ(gitter->model()->rowCount(), vorher + 1);
    mgtest::Tippen(gitter, "K");   // the drop-down of the activities, on "Kassier"
    ASSERT_TRUE(qobject_cast<QComboBox *>(mgtest::OffenerEditor(gitter)));
    // Tab moves from the activity to the date, the row's last cell.
    mgtest::Taste(gitter, Qt::Key_Tab);
    mgtest::Tippen(gitter, "15.06.2018");
    mgtest::Taste(gitter, Qt::Key_Return);
    EXPECT_EQ(Gespeichert(f.dm.Pfad(), sql, mg), 1) << "stored on Return";
    EXPECT_EQ(gitter->model()->rowCount(), vorher + 2);
    EXPECT_EQ(gitter->currentIndex(), gitter->model()->index(vorher + 1, 0)) << "the cursor in the next new row";
    EXPECT_EQ(mgtest::OffenerEditor(gitter), nullptr);
    // With an untouched new row waiting, the click below adds no second one.
    UnterDieLetzteZeileKlicken(gitter);
    EXPECT_EQ(gitter->model()->rowCount(), vorher + 2) << "one new row at a time";
    mgtest::Taste(gitter, Qt::Key_Escape);
    EXPECT_EQ(gitter->model()->rowCount(), vorher + 1);
    // The stored row before the dropped one still holds "Kassier".
    EXPECT_EQ(gitter->model()->index(vorher, 0).data().toString(), "Kassier");
    EXPECT_EQ(Gespeichert(f.dm.Pfad(), sql, mg), 1);
    // The member shown again later has the row.
    f.fmg->ZeigeReiter(TFMG::ReiterPersonen);
    // The activities are read again from the database; the row count must not change.
    f.dm.ADAdktivitaet().Neuladen();
    EXPECT_EQ(gitter->model()->rowCount(), vorher + 1);
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
}

// Every tab with a grid of the member's rows: the cells typed with Tab in
// between and Return on the last cell to type into store the row at once
// (the fee's disk number after the note is not typed into).
TEST(FMG, ReturnOnTheLastCellStoresTheRowOnEveryMemberTab)
{
    Fenster f(VereinMitWaffenbesitzkarten());
    const QVariant mg = f.dm.ADMg().MGNr();
    struct Fall {
        TFMG::Reiter reiter;
        const char *gitter;
        QStringList zellen;
        const char *sql;   // counts the stored row
    };
    // The fee amount is typed with a decimal comma and stored as 12.5; the empty cell is left as
    // it is. "K" and "S" pick the drop-down entries "Kassier" and "Silberne Nadel" by their first
    // letter.
    const Fall faelle[] = {
        {TFMG::ReiterAbrechnung, "GitterBeitraege", {"12,50", "", "Spende", "Fahnenweihe"},
         "SELECT count(*) FROM Beitraege WHERE MG_nr = :mg AND Betrag = 12.5 AND Notiz = 'Fahnenweihe'"},
        {TFMG::ReiterAktivitaeten, "GitterAktivitaeten", {"K", "01.01.2020"},
         "SELECT count(*) FROM Aktivitaeten WHERE MG_nr = :mg AND Seit LIKE '2020-01-01%'"},
        {TFMG::ReiterEhrungen, "GitterEhrungen", {"S", "01.05.2020", "25 Jahre"},
         "SELECT count(*) FROM Ehrungen WHERE Mg_nr = :mg AND EH_id = 1 AND Notiz = '25 Jahre'"},
        {TFMG::ReiterWaffen, "GitterWaffenbesitzkarten", {"WBK 77", "Kopie liegt vor"},
         "SELECT count(*) FROM Waffenbesitzkarten WHERE mg_nr = :mg AND Nummer = 'WBK 77'"},
        {TFMG::ReiterWaffen, "GitterWaffen", {"Luftgewehr", "LG 4711", "neu"},
         "SELECT count(*) FROM Waffen w JOIN Waffenbesitzkarten k ON k.WB_ID = w.WB_ID "
         "WHERE k.mg_nr = :mg AND w.Waffennr = 'LG 4711'"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.gitter);
        f.fmg->ZeigeReiter(fall.reiter);
        auto *gitter = f.Kind<TDatenGitter>(fall.gitter);
        // Weapons belong to a permit, so the member's first permit is made current before a row is
        // added.
        if (QString(fall.gitter) == "GitterWaffen") {
            // The weapons of the member's first permit.
            auto *karten = f.Kind<TDatenGitter>("GitterWaffenbesitzkarten");
            karten->setCurrentIndex(karten->model()->index(0, 0));
            // Events are processed so that the weapon grid follows the permit change before its
            // rows are counted.
            QCoreApplication::processEvents();
        }
        const int vorher = gitter->model()->rowCount();
        UnterDieLetzteZeileKlicken(gitter);
        ASSERT_EQ(gitter->model()->rowCount(), vorher + 1);
        for (int i = 0; i < fall.zellen.size(); ++i) {
            // Tab only goes between cells, not before the first.
            if (i > 0)
                mgtest::Taste(gitter, Qt::Key_Tab);
            mgtest::Tippen(gitter, fall.zellen[i]);
        }
        mgtest::Taste(gitter, Qt::Key_Return);
        EXPECT_EQ(Gespeichert(f.dm.Pfad(), fall.sql, mg), 1);
        EXPECT_EQ(gitter->model()->rowCount(), vorher + 2) << "a new row follows";
        // The cursor stands in the new row that waits after the stored one.
        EXPECT_TRUE(gitter->Tabelle().IstNeueZeile(gitter->currentIndex().row()));
    }
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
}

// Return in a cell before the last one only closes its editor; a click below
// the last row then stores the row (a refused one stays and says why) and
// adds the next.
TEST(FMG, AClickBelowStoresTheRowBeingTypedAndAddsTheNext)
{
    Fenster f(VereinMitWaffenbesitzkarten());
    f.fmg->ZeigeReiter(TFMG::ReiterEhrungen);
    auto *gitter = f.Kind<TDatenGitter>("GitterEhrungen");
    const QVariant mg = f.dm.ADMg().MGNr();
    const QString sql = "SELECT count(*) FROM Ehrungen WHERE Mg_nr = :mg AND Am LIKE '2019-03-02%'";
    const int vorher = gitter->model()->rowCount();
    // Without the honour the row cannot be stored: it stays for the user.
    UnterDieLetzteZeileKlicken(gitter);
    // Tab skips the honour, so the row lacks a value it needs.
    mgtest::Taste(gitter, Qt::Key_Tab);
    mgtest::Tippen(gitter, "02.03.2019");
    mgtest::Taste(gitter, Qt::Key_Return);
    // The click below tries to store the row; the refusal gives one message and the row stays for
    // the user.
    UnterDieLetzteZeileKlicken(gitter);
    ASSERT_EQ(f.meldungen.texts.size(), 1);
    EXPECT_TRUE(f.meldungen.texts.front().contains("\"Ehrung\" fehlt")) << f.meldungen.texts.front().toStdString();
    EXPECT_EQ(gitter->model()->rowCount(), vorher + 1);
    EXPECT_EQ(gitter->model()->index(vorher, 1).data().toString(), "02.03.2019") << "nothing typed is lost";
    // The honour chosen, Return there, then the click below.
    gitter->setCurrentIndex(gitter->model()->index(vorher, 0));
    mgtest::Tippen(gitter, "S");
    // Return in the honour cell, which is not the last cell, only closes its editor.
    mgtest::Taste(gitter, Qt::Key_Return);
    EXPECT_EQ(Gespeichert(f.dm.Pfad(), sql, mg), 0) << "the row is still being typed";
    UnterDieLetzteZeileKlicken(gitter);
    EXPECT_EQ(Gespeichert(f.dm.Pfad(), sql, mg), 1);
    EXPECT_EQ(gitter->model()->rowCount(), vorher + 2);
    EXPECT_EQ(gitter->currentIndex().row(), vorher + 1);
    mgtest::Taste(gitter, Qt::Key_Escape);
    EXPECT_EQ(Gespeichert(f.dm.Pfad(), sql, mg), 1) << "Escape drops only the untouched new row";
    // No further message: the only one is the earlier refusal.
    EXPECT_EQ(f.meldungen.texts.size(), 1) << f.meldungen.texts.join('\n').toStdString();
}

namespace {

// Keys as a user types them: to the widget that has the keyboard focus.
void Tastatur(const QString &text)
{
    // The focus widget is looked up for each character, so when a key opens an editor, the rest of
    // the text goes into it.
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

void Tastatur(Qt::Key taste)
{
    // Events are processed after the key so that what it starts, such as an opened editor or a
    // stored row, has happened before the next key.
    QTest::keyClick(QApplication::focusWidget(), taste);
    QCoreApplication::processEvents();
}

} // namespace

// A member without a permit: the permit's number typed below the permit grid
// and ended with Return (in its cell, or on the last cell, which stores the
// permit and opens the next new row), then the sub-tab "Waffen". Every way
// to a new row there gives a row for a weapon of that permit, the keys go
// into it (not into the field that had the cursor before), and the weapon is
// stored with the permit; a weapon stored for it meanwhile is shown.
TEST(FMG, WeaponsOfAPermitJustTypedAreEnteredAndShown)
{
    struct Weg {
        const char *name;
        std::function<void(QAbstractItemView *)> neueZeile;
    };
    // The permit is ended by Return in its number cell, or by Tab to its last cell and Return
    // there.
    const char *const kartenEnden[] = {"Return", "Tab Return"};
    // Four ways to a new row in the weapon grid: the click below the rows, a click at the top of
    // the empty grid, Insert and the down arrow.
    const Weg wege[] = {
        {"Klick unter die letzte Zeile", [](QAbstractItemView *g) { UnterDieLetzteZeileKlicken(g); }},
        {"Klick oben in das leere Gitter",
         [](QAbstractItemView *g) { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 5)); }},
        {"Einfg", [](QAbstractItemView *g) { g->setFocus(); Tastatur(Qt::Key_Insert); }},
        {"Pfeil nach unten", [](QAbstractItemView *g) { g->setFocus(); Tastatur(Qt::Key_Down); }},
    };
    for (const char *kartenEnde : kartenEnden) {
        for (const Weg &weg : wege) {
            SCOPED_TRACE(std::string(kartenEnde) + ", " + weg.name);
            // Each combination gets a fresh database and an active window, so that keyboard focus
            // reaches the widgets.
            Fenster f(Verein(3));
            f.fmg->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f.fmg.get()));
            const QVariant mg = f.dm.ADMg().MGNr();
            f.fmg->ZeigeReiter(TFMG::ReiterWaffen);
            auto *karten = f.Kind<TDatenGitter>("GitterWaffenbesitzkarten");
            auto *waffen = f.Kind<TDatenGitter>("GitterWaffen");
            ASSERT_EQ(karten->model()->rowCount(), 0);
            UnterDieLetzteZeileKlicken(karten);
            Tastatur("WBK 1");
            if (std::string_view(kartenEnde) == "Tab Return")
                Tastatur(Qt::Key_Tab);
            Tastatur(Qt::Key_Return);
            // After Return in the number cell alone, the permit may not be stored yet, so `wb` may
            // be null.
            const QVariant wb = db::Wert(f.dm.Verbindung(), "SELECT WB_ID FROM Waffenbesitzkarten WHERE mg_nr = :mg",
                                         {{":mg", mg}})
                                    .value_or(QVariant());
            // The weapons follow the permit that is current, also one just stored.
            f.Kind<QTabWidget>("WaffenReiter")->setCurrentIndex(0);
            weg.neueZeile(waffen);
            ASSERT_EQ(waffen->model()->rowCount(), 1) << "a row for the weapon";
            const QVariant karte = db::Wert(f.dm.Verbindung(), "SELECT WB_ID FROM Waffenbesitzkarten WHERE mg_nr = :mg",
                                            {{":mg", mg}})
                                       .value_or(QVariant());
            ASSERT_FALSE(karte.isNull()) << "the permit is stored";
            // If the permit was stored before, it must be the same row as the one found now.
            EXPECT_TRUE(wb.isNull() || wb == karte);
            // The weapon data follows the permit just stored, by its WB_ID.
            EXPECT_EQ(f.dm.AD_WAF().MasterWert().toInt(), karte.toInt());
            Tastatur("Luftgewehr");
            Tastatur(Qt::Key_Tab);
            Tastatur("LG 4711");
            Tastatur(Qt::Key_Tab);
            Tastatur("neu");
            Tastatur(Qt::Key_Return);
            EXPECT_EQ(db::Wert(f.dm.Verbindung(), "SELECT Waffen || '/' || Waffennr FROM Waffen WHERE WB_ID = :wb",
                               {{":wb", karte}})
                          .value_or(QVariant())
                          .toString(),
                      "Luftgewehr/LG 4711");
            EXPECT_EQ(waffen->model()->index(0, 1).data().toString(), "LG 4711");
            // The surname is unchanged, which shows the typed keys went into the grid.
            EXPECT_EQ(f.Kind<QLineEdit>("MName")->text(), "Name01") << "the keys went into the grid";
            EXPECT_EQ(f.dm.ADMg().Zustand(), TSatzZustand::Anzeigen);
            // A weapon stored for the permit meanwhile is shown when read again.
            db::Ausfuehren(f.dm.Verbindung(), "INSERT INTO Waffen (WB_ID, Waffen) VALUES (:wb, 'Pistole')", {{":wb", karte}});
            f.dm.AD_WAF().Neuladen();
            QStringList gezeigt;
            for (int r = 0; r < waffen->model()->rowCount(); ++r)
                gezeigt << waffen->model()->index(r, 0).data().toString();
            EXPECT_TRUE(gezeigt.contains("Pistole")) << gezeigt.join(", ").toStdString();
            EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
        }
    }
}

// Alt+N and Alt+V move to the next and the previous member, from wherever the
// cursor is, also from the member's name; every letter underlined in the
// window (labels, buttons, tabs, menus) is underlined once.
TEST(FMG, AltNAndAltVMoveTheMemberAndNoMnemonicIsTakenTwice)
{
    Fenster f(Verein(5));
    f.fmg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.fmg.get()));
    // Maps each mnemonic key sequence to the places whose text underlines it.
    std::map<QString, QStringList> mnemonik;
    auto merken = [&](const QString &text, const QString &wo) {
        const QKeySequence k = QKeySequence::mnemonic(text);
        if (!k.isEmpty())
            mnemonik[k.toString()] << wo + ": " + text;
    };
    // Only labels with a buddy count, since a label's mnemonic does nothing without one.
    for (QLabel *l : f.fmg->findChildren<QLabel *>())
        if (l->buddy())
            merken(l->text(), "Beschriftung");
    for (QAbstractButton *b : f.fmg->findChildren<QAbstractButton *>())
        merken(b->text(), "Knopf");
    for (QTabWidget *t : f.fmg->findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            merken(t->tabText(i), "Reiter");
    for (QAction *a : f.fmg->menuBar()->actions())
        merken(a->text(), "Menü");
    for (const auto &[taste, wo] : mnemonik)
        EXPECT_EQ(wo.size(), 1) << taste.toStdString() << ": " << wo.join(", ").toStdString();
    // Together with the loop above, each of Alt+N and Alt+V is underlined exactly once.
    EXPECT_EQ(mnemonik.count(QKeySequence(Qt::ALT | Qt::Key_N).toString()), 1u);
    EXPECT_EQ(mnemonik.count(QKeySequence(Qt::ALT | Qt::Key_V).toString()), 1u);

    struct Fall {
        const char *feld;   // where the cursor is
        Qt::Key taste;
        int mitglied;       // the member shown afterwards
    };
    // Starting at member 1: N goes to 2, N to 3, V back to 2, V to 1, each from a different field.
    const Fall faelle[] = {{"MName", Qt::Key_N, 2}, {"Vorname", Qt::Key_N, 3}, {"Strasse", Qt::Key_V, 2},
                           {"MName", Qt::Key_V, 1}};
    ASSERT_EQ(f.dm.ADMg().MGNr(), 1);
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(std::string(fall.feld) + (fall.taste == Qt::Key_N ? " Alt+N" : " Alt+V"));
        auto *feld = f.Kind<QLineEdit>(fall.feld);
        feld->setFocus();
        // The key goes, with Alt held, to the widget that has the focus.
        QTest::keyClick(QApplication::focusWidget(), fall.taste, Qt::AltModifier);
        // The button's key clicks it as a mouse does, a moment later.
        for (int i = 0; i < 100 && f.dm.ADMg().MGNr() != fall.mitglied; ++i)
            QTest::qWait(10);
        EXPECT_EQ(f.dm.ADMg().MGNr(), fall.mitglied);
        EXPECT_EQ(f.Kind<QLineEdit>("MName")->text(), QString("Name%1").arg(fall.mitglied, 2, 10, QChar('0')));
        // After the move, the member is only displayed, with no edit pending.
        EXPECT_EQ(f.dm.ADMg().Zustand(), TSatzZustand::Anzeigen);
    }
    EXPECT_TRUE(f.meldungen.texts.isEmpty()) << f.meldungen.texts.join('\n').toStdString();
}
