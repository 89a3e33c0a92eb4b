// The area in the real main window: each node and menu item is clicked as
// the user would and what opens is looked at.
#include "core/auszahlung/auszahlung.h"
#include "core/database/datamodules.h"
#include "core/database/dmwk.h"
#include "core/fenster/auszahlung/auszahlungsbereich.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/mainmenu/menuknoten.h"
#include "shared/bank/blzcheck.h"
#include "shared/bank/iban.h"
#include "shared/fenster/bank/tfblzcheck.h"
#include "shared/fenster/dtaus/tformdtaus.h"

#include "../bank/bankhelpers.h"
#include "../database/dbfixture.h"
#include "support/vollerdatentraeger.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>
#include <optional>

using namespace orvo;

namespace {

// Sets up the real main window with the payout area registered, over a new database for each test,
// with the own account set in Setupdat. Tests click tree nodes or menu actions and serve the modal
// dialogs that open from a zero-delay timer.
class Bereich : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Setupdat values are saved before the account fields are overwritten, and TearDown
        // puts them back.
        gesichert = k.Setupdat;
        k.Setupdat.KontoIban = QStringLiteral("DE02120300000000202051");
        k.Setupdat.KontoBic = QStringLiteral("BYLADEM1001");
        k.Setupdat.KontoInhaber = QStringLiteral("SG Musterdorf");
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The database is named after the running test, so no two tests share data.
        pfad = dbtest::NeueDatenbank(QStringLiteral("bereich_") + QString::fromLatin1(info->name()));
        k.DMWK = std::make_unique<TDMWK>(dialoge);
        ASSERT_TRUE(k.DMWK->DatenbankOeffnen(pfad, true)) << k.DMWK->LetzterFehler().toStdString();
        k.Dam1 = std::make_unique<TDam1>(*k.DMWK);
        k.Haupt = std::make_unique<TFHaupt>(k.Menue, dialoge);
        bereich = std::make_unique<TAuszahlungsBereich>();
        // The area is registered before RebuildTree, so its nodes are part of the tree that is
        // built.
        bereich->Registrieren(k);
        k.Haupt->RebuildTree();
        k.Haupt->show();
    }
    void TearDown() override
    {
        // Objects are released in the reverse order of creation; TDam1 is made from *k.DMWK and
        // the main window from the context, so each goes before what it was built on.
        bereich.reset();
        k.Haupt.reset();
        k.Dam1.reset();
        k.DMWK.reset();
        k.Setupdat = gesichert;
    }

    // Clicks "SEPA-Export" and serves the bank data check it opens with
    // `schritt`; false when no check opened.
    bool SepaExportMitCheck(const std::function<void(TFBlzCheck *)> &schritt)
    {
        bool offen = false;
        // ClickNode blocks while the modal check runs its own event loop. A zero-delay timer
        // queued before the click fires inside that loop, where the dialog is the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TFBlzCheck *>(QApplication::activeModalWidget());
            // When another modal widget, or none, is active, `offen` stays false and the caller
            // reports that no check opened.
            if (!dlg)
                return;
            offen = true;
            schritt(dlg);
        });
        k.Haupt->ClickNode(knoten::SepaExport);
        return offen;
    }

    // Maier has a valid IBAN and Huber has "DE123". Both are ranked in discipline 7, whose money
    // prize of 25,00 covers ranks 1 to 2, so exactly one transfer of 25.00 is valid.
    void Preistraeger()
    {
        const QSqlDatabase db = k.Verbindung();
        db::Ausfuehren(db, "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG')");
        db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                           "VALUES (1, 'Maier', 'Eva', '101001', :iban, 'BYLADEMM')",
                       {{":iban", MakeIban("70050000", "1234567")}});
        db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                           "VALUES (2, 'Huber', 'Max', '101001', 'DE123', 'BYLADEMM')");
        db::Ausfuehren(db, "INSERT INTO Wettb_def (ID, Titel, selekt) VALUES (7, 'Luftgewehr', 0)");
        db::Ausfuehren(db, "INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES (7, 1, 2, -1, '25,00')");
        db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (7, 1, 1)");
        db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (7, 2, 2)");
    }
    long long Anzahl(const char *tabelle) const
    {
        // The table name is joined into the SQL text as given, so only fixed table names from the
        // tests are passed.
        return db::Wert(k.Verbindung(), QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(tabelle))
            ->toLongLong();
    }
    bool Sichtbar(const QString &knoten) const
    {
        const QTreeWidgetItem *it = k.Haupt->Item(knoten);
        // A node that is missing from the tree counts as not visible.
        return it && !it->isHidden();
    }

    testing_support::ScriptedMessages dialoge;
    // The context takes the scripted dialogs, so `dialoge` must be declared, and so constructed,
    // before `k`.
    TKestrionKontext k{dialoge};
    TSetupdat gesichert;
    QString pfad;
    std::unique_ptr<TAuszahlungsBereich> bereich;
};

} // namespace

// The start makes neither window: each is created, hidden, when first used.
TEST_F(Bereich, FensterEntstehenErstBeimErstenGebrauch)
{
    EXPECT_FALSE(k.Start.HatErzeuger(QStringLiteral("TFBlzCheck")));
    EXPECT_FALSE(k.Start.HatErzeuger(QStringLiteral("TFormDtaus")));
    const auto namen = [this] {
        QStringList n;
        for (const QDialog *d : k.Haupt->findChildren<QDialog *>()) {
            n << d->objectName();
            // Every dialog found under the main window must also be hidden, both before and after
            // its first use.
            EXPECT_FALSE(d->isVisible()) << d->objectName().toStdString();
        }
        return n;
    };
    EXPECT_FALSE(namen().contains(QStringLiteral("TFBlzCheck")));
    EXPECT_FALSE(namen().contains(QStringLiteral("TFormDtaus")));
    // Asking the area for the Dtaus window creates it; whether it exists is checked only after
    // BlzCheck, at 492 and 493.
    EXPECT_EQ(bereich->Dtaus().windowTitle(), QStringLiteral("DTAUS-Export"));
    bereich->BlzCheck();
    EXPECT_TRUE(namen().contains(QStringLiteral("TFBlzCheck")));
    EXPECT_TRUE(namen().contains(QStringLiteral("TFormDtaus")));
}

TEST_F(Bereich, SepaExportOeffnetDenBankverbindungsCheckUndSchreibtDieDatei)
{
    Preistraeger();
    ASSERT_TRUE(Sichtbar(knoten::SepaExport));
    const QString datei = testing_support::FreshFolder(QStringLiteral("bereich-sepa")) + QStringLiteral("/Preise.XML");
    dialoge.AnswerFile(datei);
    QStringList liste;
    QString titel;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TFBlzCheck *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg) << "kein Bankverbindungs-Check offen";
        titel = dlg->windowTitle();
        // Button2 runs the check that fills the list, which is then read before ButtonOK continues
        // to the file dialog.
        QTest::mouseClick(dlg->Button2, Qt::LeftButton);
        liste = dlg->Liste();
        QTest::mouseClick(dlg->ButtonOK, Qt::LeftButton);
    });
    k.Haupt->ClickNode(knoten::SepaExport);
    EXPECT_EQ(titel, QStringLiteral("Bankverbindungs-Check"));
    ASSERT_FALSE(liste.isEmpty());
    EXPECT_EQ(liste[0], QStringLiteral("Folgende Beträge können nicht ausgeführt werden!"));
    EXPECT_TRUE(liste.contains(QStringLiteral("Rang 2 Luftgewehr  25,00€")));
    // Huber's short IBAN is listed as likely wrong, and his 25,00 at rank 2 is among the amounts
    // left out. The file therefore holds only Maier's transfer.
    EXPECT_TRUE(liste.contains(QStringLiteral("IBAN: DE123 ist vermutlich falsch")));
    EXPECT_TRUE(liste.contains(QStringLiteral("    bei 1 ist die Prüfziffer der IBAN nicht gültig ")));
    ASSERT_TRUE(QFile::exists(datei));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<NbOfTxs>1</NbOfTxs>"));
    EXPECT_TRUE(xml.contains("<InstdAmt Ccy=\"EUR\">25.00</InstdAmt>"));
    EXPECT_TRUE(xml.contains("<Ustrd>1.Luftgewehr</Ustrd>"));
    EXPECT_TRUE(dialoge.texts.contains(datei + QStringLiteral(" wurde erfolgreich gespeichert")));
}

// The dialog lives on between payouts: opened again, its row counter shows
// nothing until the check runs, then the rows of this run.
TEST_F(Bereich, BankverbindungsCheckZaehltBeimNeuenOeffnenVonVorn)
{
    Preistraeger();
    struct Blick {
        bool offen = false;
        QString vorher, nachher;
    };
    // Each call runs the check, reads Label1 before and after Button2, and cancels. If a modal
    // widget other than the check is active, it is closed so that ClickNode returns.
    const auto pruefenUndAbbrechen = [this] {
        Blick b;
        QTimer::singleShot(0, [&b] {
            auto *dlg = qobject_cast<TFBlzCheck *>(QApplication::activeModalWidget());
            if (!dlg) {
                if (QWidget *w = QApplication::activeModalWidget())
                    w->close();
                return;
            }
            b.offen = true;
            b.vorher = dlg->Label1->text();
            QTest::mouseClick(dlg->Button2, Qt::LeftButton);
            b.nachher = dlg->Label1->text();
            QTest::mouseClick(dlg->ButtonAbbrechen, Qt::LeftButton);
        });
        k.Haupt->ClickNode(knoten::SepaExport);
        return b;
    };
    const Blick erster = pruefenUndAbbrechen();
    ASSERT_TRUE(erster.offen) << "kein Bankverbindungs-Check offen";
    EXPECT_EQ(erster.vorher, QString());
    // The counter shows 2 after the check because two starters hold ranks with prizes.
    EXPECT_EQ(erster.nachher, QStringLiteral("2"));

    // After Huber's rank is removed, one row is left. A count of 1 rather than 2, and an empty
    // label before the check, show that the reopened dialog does not carry over the earlier run.
    db::Ausfuehren(k.Verbindung(), "DELETE FROM Raenge WHERE Startnr = 2");
    const Blick zweiter = pruefenUndAbbrechen();
    ASSERT_TRUE(zweiter.offen) << "kein Bankverbindungs-Check offen";
    EXPECT_EQ(zweiter.vorher, QString()) << "the row count of the run before";
    EXPECT_EQ(zweiter.nachher, QStringLiteral("1"));
    // Both runs end with Abbrechen, so no success text may appear.
    EXPECT_FALSE(dialoge.texts.join('|').contains(QStringLiteral("erfolgreich gespeichert")));
}

// The check of a new event's database (no bank codes loaded): a payee paid
// by IBAN only and a right BIC give no warning; the list says once that the
// bank codes are missing and where to load them.
TEST_F(Bereich, BankverbindungsCheckOhneBankleitzahlenUndOhneBic)
{
    const QSqlDatabase db = k.Verbindung();
    // A new database has no rows in blz, which is the case this test covers.
    ASSERT_EQ(Anzahl("blz"), 0);
    db::Ausfuehren(db, "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG')");
    db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                       "VALUES (1, 'Maier', 'Eva', '101001', :iban, 'BYLADEMM'), (2, 'Huber', 'Max', '101001', :iban, '')",
                   {{":iban", MakeIban("70050000", "1234567")}});
    db::Ausfuehren(db, "INSERT INTO Wettb_def (ID, Titel, selekt) VALUES (7, 'Luftgewehr', 0)");
    db::Ausfuehren(db, "INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES (7, 1, 2, -1, '25,00')");
    db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (7, 1, 1), (7, 2, 2)");
    QStringList liste;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TFBlzCheck *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg) << "kein Bankverbindungs-Check offen";
        QTest::mouseClick(dlg->Button2, Qt::LeftButton);
        liste = dlg->Liste();
        QTest::mouseClick(dlg->ButtonAbbrechen, Qt::LeftButton);
    });
    k.Haupt->ClickNode(knoten::SepaExport);
    // The missing-bank-codes line is listed once, not once for each payee.
    EXPECT_EQ(liste.count(KeineBankleitzahlen().first()), 1) << liste.join('\n').toStdString();
    // Neither Maier's BIC nor Huber's empty BIC may produce a BIC line.
    EXPECT_TRUE(liste.filter(QStringLiteral("BIC:")).isEmpty()) << liste.join('\n').toStdString();
    EXPECT_TRUE(liste.contains(QStringLiteral("    bei 0 ist die BIC falsch oder nicht registriert ")));
    EXPECT_TRUE(liste.contains(QStringLiteral("    bei 0 ist die Prüfziffer der IBAN nicht gültig ")));
}

TEST_F(Bereich, SepaExportOhnePreiseMeldetEs)
{
    k.Haupt->ClickNode(knoten::SepaExport);
    // The message for no prizes is the only text shown.
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Keine Auszahlungspreise vorhanden")});
}

TEST_F(Bereich, AlleWettbewerbsdefLoeschenFragtZweimal)
{
    Preistraeger();
    ASSERT_TRUE(Sichtbar(knoten::AlleWettbewerbsdefLoeschen));
    // The first question is answered yes and the second no, which must leave the definition in
    // place after both were asked.
    dialoge.Answer(MsgResult::Yes);
    dialoge.Answer(MsgResult::No);
    k.Haupt->ClickNode(knoten::AlleWettbewerbsdefLoeschen);
    // One row remains because Preistraeger inserted exactly one definition.
    EXPECT_EQ(Anzahl("Wettb_def"), 1);
    EXPECT_EQ(dialoge.texts.size(), 2);

    dialoge.Answer(MsgResult::Yes);
    dialoge.Answer(MsgResult::Yes);
    k.Haupt->ClickNode(knoten::AlleWettbewerbsdefLoeschen);
    EXPECT_EQ(Anzahl("Wettb_def"), 0);
    // With two yes answers, prizes and ranks are deleted together with the definitions.
    EXPECT_EQ(Anzahl("preise"), 0);
    EXPECT_EQ(Anzahl("Raenge"), 0);
    EXPECT_EQ(dialoge.texts.last(), QStringLiteral("Alle Wettkampfdefinitionen und Ergebnisse gelöscht!"));
}

TEST_F(Bereich, AlleErgebnisseLoeschenFragtZweimal)
{
    Preistraeger();
    ASSERT_TRUE(Sichtbar(knoten::AlleErgebnisseLoeschen));
    dialoge.Answer(MsgResult::Yes);
    dialoge.Answer(MsgResult::Yes);
    k.Haupt->ClickNode(knoten::AlleErgebnisseLoeschen);
    EXPECT_EQ(Anzahl("Raenge"), 0);
    // Only results are deleted here; the competition definition stays.
    EXPECT_EQ(Anzahl("Wettb_def"), 1);
    EXPECT_EQ(dialoge.texts.last(), QStringLiteral("Alle Ergebnisse gelöscht!"));
}

// The final sheets of a discipline are results too: a sheet left behind
// would hand its old total to the next evaluation of the discipline.
TEST_F(Bereich, BeideMassenloeschungenNehmenDieFinalsMit)
{
    // Both mass-delete nodes get the same setup and the same check of the final sheets in
    // Scheibenfin.
    for (const QString &knoten : {knoten::AlleErgebnisseLoeschen, knoten::AlleWettbewerbsdefLoeschen}) {
        SCOPED_TRACE(knoten.toStdString());
        const QSqlDatabase db = k.Verbindung();
        // Verein and Wettb_def are emptied first, so the second pass starts from the same rows as
        // the first.
        db::Ausfuehren(db, "DELETE FROM Verein");
        db::Ausfuehren(db, "DELETE FROM Wettb_def");
        Preistraeger();
        db::Ausfuehren(db, "INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (7, 'FINALE', 8)");
        db::Ausfuehren(db, "INSERT INTO Scheibenfin (wb_id, Startnr, Vorkampf, FinErg, Summe, Standnr) "
                           "VALUES (7, 1, 390, 101.2, 491.2, 1)");
        // Two yes answers are queued for the two questions each node asks.
        dialoge.Answer(MsgResult::Yes);
        dialoge.Answer(MsgResult::Yes);
        k.Haupt->ClickNode(knoten);
        EXPECT_EQ(Anzahl("Raenge"), 0);
        EXPECT_EQ(Anzahl("Scheibenfin"), 0);
    }
}

TEST_F(Bereich, ExtrasUnnoetigeErgebnisseLoeschenRaeumtAufOhneFrage)
{
    Preistraeger();
    const QSqlDatabase db = k.Verbindung();
    // Result 101 is linked to sheet 201 through Zuordnung. Result 102 and sheet 202 have no link,
    // so they are the ones to be removed, which leaves one row in each table.
    db::Ausfuehren(db, "INSERT INTO Wettk (DP_ID, Bezeichnung) VALUES (11, 'Art')");
    db::Ausfuehren(db, "INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (101, 1, 11)");
    db::Ausfuehren(db, "INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (102, 1, 11)");
    db::Ausfuehren(db, "INSERT INTO Scheiben (Sch_id, Summe) VALUES (201, 90)");
    db::Ausfuehren(db, "INSERT INTO Scheiben (Sch_id, Summe) VALUES (202, 80)");
    db::Ausfuehren(db, "INSERT INTO Zuordnung (Erg_id, Pos, Scheiben_id) VALUES (101, 1, 201)");

    // The item stands in the menu "Extras" before "Passwort".
    QAction *aktion = k.Haupt->UnnoetigeErgebnisseAction();
    ASSERT_TRUE(aktion);
    EXPECT_TRUE(aktion->isVisible());
    EXPECT_EQ(aktion->text(), QStringLiteral("Unnötige Ergebnisse löschen"));
    QMenu *extras = nullptr;
    for (QAction *a : k.Haupt->menuBar()->actions())
        if (a->text() == QStringLiteral("Extras"))
            extras = a->menu();
    ASSERT_TRUE(extras);
    ASSERT_GE(extras->actions().size(), 2);
    EXPECT_EQ(extras->actions()[0], aktion);
    EXPECT_EQ(extras->actions()[1]->text(), QStringLiteral("Passwort"));

    // trigger runs the action directly. No dialog request may follow, because the cleanup does not
    // ask.
    aktion->trigger();
    EXPECT_TRUE(dialoge.requests.empty()) << dialoge.texts.join(u'|').toStdString();
    EXPECT_EQ(Anzahl("Scheiben"), 1);
    EXPECT_EQ(Anzahl("Ergebnis"), 1);
    EXPECT_EQ(Anzahl("Zuordnung"), 1);
}

TEST(BereichOhneHandler, ExtrasEintragBleibtVerborgen)
{
    testing_support::ScriptedMessages dialoge;
    TKestrionKontext k{dialoge};
    TFHaupt haupt(k.Menue, dialoge);
    // Without a registered area the action exists but stays hidden.
    EXPECT_FALSE(haupt.UnnoetigeErgebnisseAction()->isVisible());
}

// An IBAN written in groups or in small letters and a BIC in small letters,
// of a payee or of the own account, are the same accounts: the payout pays
// them and writes them as the bank reads them.
TEST_F(Bereich, SepaExportNimmtIbanUndBicInKleinbuchstabenUndGruppen)
{
    const QString iban = MakeIban("70050000", "1234567");
    QString gruppiert;
    // Splits the IBAN into lowercase groups of four, each followed by a space, trailing space
    // included, as a user might type it.
    for (int i = 0; i < iban.size(); i += 4)
        gruppiert += iban.mid(i, 4).toLower() + u' ';
    // The own IBAN is also given in lowercase groups, and the own BIC with spaces around it, so
    // both sides of the transfer go through the same reading.
    k.Setupdat.KontoIban = QStringLiteral("de02 1203 0000 0000 2020 51");
    k.Setupdat.KontoBic = QStringLiteral(" byladem1001 ");
    const QSqlDatabase db = k.Verbindung();
    db::Ausfuehren(db, "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG')");
    db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                       "VALUES (1, 'Maier', 'Eva', '101001', :iban, 'bylademm')",
                   {{":iban", gruppiert}});
    db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                       "VALUES (2, 'Huber', 'Max', '101001', :iban, 'BYLADEMMXXX')",
                   {{":iban", iban.toLower()}});
    db::Ausfuehren(db, "INSERT INTO Wettb_def (ID, Titel, selekt) VALUES (7, 'Luftgewehr', 0)");
    db::Ausfuehren(db, "INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES (7, 1, 2, -1, '25,00')");
    db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (7, 1, 1)");
    db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (7, 2, 2)");

    const QString datei = testing_support::FreshFolder(QStringLiteral("bereich-klein")) + QStringLiteral("/Preise.XML");
    dialoge.AnswerFile(datei);
    QStringList liste;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TFBlzCheck *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg) << "kein Bankverbindungs-Check offen";
        liste = dlg->Liste();
        QTest::mouseClick(dlg->ButtonOK, Qt::LeftButton);
    });
    k.Haupt->ClickNode(knoten::SepaExport);
    ASSERT_FALSE(liste.isEmpty());
    // Grouped and lowercase input must pass the length check as it stands.
    EXPECT_EQ(liste[0], QStringLiteral("Alle IBAN und BIC haben die korrekte Länge"));
    EXPECT_EQ(dialoge.texts, QStringList{datei + QStringLiteral(" wurde erfolgreich gespeichert")});
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_TRUE(xml.contains("<NbOfTxs>2</NbOfTxs>"));
    // Both payees are paid 25,00, so the control sum is 50.00.
    EXPECT_TRUE(xml.contains("<CtrlSum>50.00</CtrlSum>"));
    EXPECT_TRUE(xml.contains("<DbtrAcct><Id><IBAN>DE02120300000000202051</IBAN></Id></DbtrAcct>"));
    EXPECT_TRUE(xml.contains("<DbtrAgt><FinInstnId><BICFI>BYLADEM1001</BICFI></FinInstnId></DbtrAgt>"));
    // Both payees have the same IBAN, once grouped and once lowercase, and both must be written as
    // the one uppercase form without spaces.
    EXPECT_EQ(xml.count("<IBAN>" + iban.toLatin1() + "</IBAN>"), 2);
    EXPECT_TRUE(xml.contains("<BICFI>BYLADEMM</BICFI>"));
}

// The payout through its node and the bank-data dialog writes a file in the
// format the banks take: valid against their schema, each payee paid as the
// starter data hold it (names with their letters, an IBAN typed in groups and
// small letters, IBAN only without BIC, "&" and "<" in names and titles),
// the totals in the group header and the payment block.
namespace {

struct TEmpfaenger {
    int startnr;
    // The raw values are inserted into the database and amounts use the German format; the QString
    // fields are what the file must hold.
    const char *nachname, *vorname, *iban, *bic, *titel, *betrag;
    // nm is the creditor name, uppercased and transliterated; zweck is rank, point and title;
    // betragGeschrieben uses a decimal point and no thousands separator.
    QString nm, ibanGeschrieben, bicFi /* empty: no creditor agent */, zweck, betragGeschrieben;
};

struct TAuszahlungsFall {
    const char *titel;
    std::vector<TEmpfaenger> empfaenger;
    QString summe;
};
void PrintTo(const TAuszahlungsFall &f, std::ostream *os) { *os << f.titel; }

const TEmpfaenger kMueller{1, "Müller", "Jörg", "DE09100100100000000002", "MARKDEF1", "Luftgewehr", "0,01",
                           "MUELLER JOERG", "DE09100100100000000002", "MARKDEF1", "1.Luftgewehr", "0.01"};
// The grouped, lowercase IBAN is written in uppercase without spaces, the empty BIC leaves out the
// agent, "99.999,99" becomes "99999.99" and "ö" in the title becomes "oe".
const TEmpfaenger kNunez{2, "Núñez", "José", "de89 3704 0044 0532 0130 00", "", "Königsscheibe", "99.999,99",
                         "NUNEZ JOSE", "DE89370400440532013000", QString(), "1.Koenigsscheibe", "99999.99"};
// Traced: "&", "<" and ">" each become one space, "Æ" becomes "AE" and "ø" becomes "O". So "Żółć &
// <Ærø>" + " " + "Łukasz" gives ZOLC, four spaces, AERO, two spaces, LUKASZ. The title is cut
// after 21 characters.
const TEmpfaenger kLukasz{3, "Żółć & <Ærø>", "Łukasz", "DE02120300000000202051", "byladem1001",
                          "Pistole & <Auflage> Senioren", "12,50", "ZOLC    AERO  LUKASZ", "DE02120300000000202051",
                          "BYLADEM1001", "1.Pistole    Auflage  S", "12.50"};
// The payee's bank compares the name with the account holder: written whole
// up to the 70 characters the format takes, cut only beyond.
const TEmpfaenger kLang{4, "Hohenzollern-Sigmaringen-Lorenz", "Maximilian Friedrich Wilhelm", "DE09100100100000000002",
                        "", "Kleinkaliber", "7,00",
                        "HOHENZOLLERN-SIGMARINGEN-LORENZ MAXIMILIAN FRIEDRICH WILHELM", "DE09100100100000000002",
                        QString(), "1.Kleinkaliber", "7.00"};
// Surname of 31 characters, a space and a first name of 49 characters come to 81 characters. The
// expected name stops at 70, after FERDINAND, while kLang's 60 characters stay whole.
const TEmpfaenger kUeberlang{5, "Hohenzollern-Sigmaringen-Lorenz", "Maximilian Friedrich Wilhelm Ferdinand von Bayern",
                             "DE89370400440532013000", "", "Luftpistole", "3,00",
                             "HOHENZOLLERN-SIGMARINGEN-LORENZ MAXIMILIAN FRIEDRICH WILHELM FERDINAND",
                             "DE89370400440532013000", QString(), "1.Luftpistole", "3.00"};

class BereichSepaFormat : public Bereich, public ::testing::WithParamInterface<TAuszahlungsFall> {};

} // namespace

TEST_P(BereichSepaFormat, SepaExportSchreibtDasFormatDerBanken)
{
    const TAuszahlungsFall &f = GetParam();
    const QSqlDatabase db = k.Verbindung();
    db::Ausfuehren(db, "INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG')");
    for (const TEmpfaenger &e : f.empfaenger) {
        db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                           "VALUES (:s, :n, :v, '101001', :i, :b)",
                       {{":s", e.startnr}, {":n", QString::fromUtf8(e.nachname)}, {":v", QString::fromUtf8(e.vorname)},
                        {":i", e.iban}, {":b", e.bic}});
        // Each payee gets its own discipline numbered 10 + start number, with a one-rank prize and
        // rank 1, so each is paid exactly one amount.
        db::Ausfuehren(db, "INSERT INTO Wettb_def (ID, Titel, selekt) VALUES (:id, :t, 0)",
                       {{":id", 10 + e.startnr}, {":t", QString::fromUtf8(e.titel)}});
        db::Ausfuehren(db, "INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES (:id, 1, 1, -1, :b)",
                       {{":id", 10 + e.startnr}, {":b", QString::fromUtf8(e.betrag)}});
        db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (:id, :s, 1)",
                       {{":id", 10 + e.startnr}, {":s", e.startnr}});
    }
    const QString datei = testing_support::FreshFolder(QStringLiteral("bereich-format")) + QStringLiteral("/Preise.XML");
    dialoge.AnswerFile(datei);
    bool offen = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TFBlzCheck *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg) << "kein Bankverbindungs-Check offen";
        offen = true;
        // The date typed into MaskEdit1 in day.month.year form must reappear in ISO form as the
        // requested execution date at 820.
        dlg->MaskEdit1->setText(QStringLiteral("03.07.2026"));
        QTest::mouseClick(dlg->ButtonOK, Qt::LeftButton);
    });
    k.Haupt->ClickNode(knoten::SepaExport);
    ASSERT_TRUE(offen);
    EXPECT_EQ(dialoge.texts, QStringList{datei + QStringLiteral(" wurde erfolgreich gespeichert")});
    // ErwarteSepaDatei checks the schema, the namespace, the transaction count and the control
    // sum. For "Viele", 0.01 + 99999.99 + 12.50 = 100012.50.
    const bank_test::TSepaDatei d =
        bank_test::ErwarteSepaDatei(bank_test::UeberweisungsSchema(), datei,
                                    QStringLiteral("urn:iso:std:iso:20022:tech:xsd:pain.001.001.09"),
                                    int(f.empfaenger.size()), f.summe);
    EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/ReqdExctnDt/Dt")), QStringLiteral("2026-07-03"));
    EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/Dbtr/Nm")), QStringLiteral("SG Musterdorf"));
    EXPECT_EQ(d.Kopf.value(QStringLiteral("PmtInf/DbtrAgt/FinInstnId/BICFI")), QStringLiteral("BYLADEM1001"));
    ASSERT_EQ(d.Buchungen.size(), f.empfaenger.size());
    for (size_t i = 0; i < f.empfaenger.size(); ++i) {
        const TEmpfaenger &e = f.empfaenger[i];
        // The bookings are compared in the order of the payee list.
        bank_test::ErwarteUeberweisung(d.Buchungen[i], {e.nm, e.ibanGeschrieben, e.bicFi, e.betragGeschrieben, e.zweck});
    }
}

INSTANTIATE_TEST_SUITE_P(Faelle, BereichSepaFormat,
                         ::testing::Values(TAuszahlungsFall{"EinEmpfaenger", {kMueller}, QStringLiteral("0.01")},
                                           TAuszahlungsFall{"OhneBic", {kNunez}, QStringLiteral("99999.99")},
                                           TAuszahlungsFall{"Viele", {kMueller, kNunez, kLukasz},
                                                            QStringLiteral("100012.50")},
                                           TAuszahlungsFall{"LangeNamen", {kLang, kUeberlang}, QStringLiteral("10.00")}),
                         [](const ::testing::TestParamInfo<TAuszahlungsFall> &i) { return std::string(i.param.titel); });

// A payee whose name has no Latin letter (the bank's schema cannot take it)
// is listed in the bank-data check with what to do, not as "Name fehlt"; the
// others are paid.
TEST_F(Bereich, SepaExportNenntNamenOhneLateinischeBuchstaben)
{
    Preistraeger();
    const QSqlDatabase db = k.Verbindung();
    db::Ausfuehren(db, "INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr, IBAN, BIC) "
                       "VALUES (3, 'Παπαδόπουλος', 'Γιώργος', '101001', :iban, '')",
                   {{":iban", MakeIban("37040044", "532013000")}});
    // The Greek starter holds rank 2 in discipline 7, so he is refused and Huber is refused as
    // well; only Maier is paid, which gives one transaction.
    db::Ausfuehren(db, "INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (7, 3, 2)");
    const QString datei = testing_support::FreshFolder(QStringLiteral("bereich-griechisch")) + QStringLiteral("/Preise.XML");
    dialoge.AnswerFile(datei);
    QStringList liste;
    ASSERT_TRUE(SepaExportMitCheck([&](TFBlzCheck *dlg) {
        liste = dlg->Liste();
        QTest::mouseClick(dlg->ButtonOK, Qt::LeftButton);
    })) << "kein Bankverbindungs-Check offen";
    const qsizetype i =
        liste.indexOf(QStringLiteral(" Name ohne lateinische Buchstaben: in der Anmeldung in lateinischer Schrift eintragen"));
    ASSERT_GE(i, 0) << liste.join('\n').toStdString();
    // The name stands two lines below the reason, with the IBAN line between them.
    EXPECT_EQ(liste.value(i + 2), QStringLiteral("Παπαδόπουλος Γιώργος"));
    EXPECT_FALSE(liste.contains(QStringLiteral(" Name fehlt"))) << liste.join('\n').toStdString();
    EXPECT_TRUE(dialoge.texts.contains(datei + QStringLiteral(" wurde erfolgreich gespeichert")));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<NbOfTxs>1</NbOfTxs>"));
}

// The payout's file on a disk that refuses it (over the file-size limit of
// the process, a full file system), chosen through the node and the
// bank-data dialog: the message names the file and the cause, nothing says
// it was saved, and the former complete export stays as it was.
TEST_F(Bereich, SepaExportAufVollemDatentraegerMeldetKeinenErfolg)
{
    Preistraeger();
    // The earlier export that must survive the failed write, byte for byte.
    const QByteArray frueher = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Document>frühere Auszahlung</Document>\r\n";
    for (const bool voll : {false, true}) {
        SCOPED_TRACE(voll ? "full file system" : "size limit");
        // Each pass starts with empty scripted dialogs, so the single text checked at 900 belongs
        // to this pass.
        dialoge.Reset();
        std::unique_ptr<testing_support::TVollerOrdner> tmpfs;
        QString datei;
        if (voll) {
            tmpfs = std::make_unique<testing_support::TVollerOrdner>(
                std::vector<std::pair<QString, QByteArray>>{{QStringLiteral("Preise.XML"), frueher}});
            // A full file system cannot be set up on every machine, so the test is skipped when it
            // is not ready, with the reason given.
            if (!tmpfs->Bereit())
                GTEST_SKIP() << tmpfs->Grund().toStdString();
            datei = tmpfs->Pfad() + QStringLiteral("/Preise.XML");
        } else {
            datei = testing_support::FreshFolder(QStringLiteral("bereich-grenze")) + QStringLiteral("/Preise.XML");
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(frueher) == frueher.size());
        }
        dialoge.AnswerFile(datei);
        bool offen = false;
        {
            // The 1024-byte file-size limit is set only for the size-limit pass. It lives in this
            // inner block, so it is lifted before the file is read back.
            std::optional<testing_support::TDateiGrenze> grenze;
            if (!voll)
                grenze.emplace(1024);
            offen = SepaExportMitCheck([](TFBlzCheck *dlg) { QTest::mouseClick(dlg->ButtonOK, Qt::LeftButton); });
        }
        ASSERT_TRUE(offen) << "kein Bankverbindungs-Check offen";
        ASSERT_EQ(dialoge.texts.size(), 1) << dialoge.texts.join('\n').toStdString();
        const QString &text = dialoge.texts[0];
        EXPECT_EQ(dialoge.requests.back().type, MsgType::Error);
        // The path is compared in native separators, as the message shows it to the user.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(datei))) << text.toStdString();
        EXPECT_TRUE(text.contains(voll ? QStringLiteral("Der Datenträger ist voll")
                                       : QStringLiteral("größer, als an diesem Speicherort erlaubt")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("erfolgreich"))) << text.toStdString();
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The earlier file must be unchanged, so a failed write must not replace it.
        EXPECT_EQ(f.readAll(), frueher);
        QStringList erwartet{QStringLiteral("Preise.XML")};
        if (voll)
            erwartet.append(QStringLiteral("fuellung"));
        // The folder must hold only the target file, plus "fuellung" in the full pass, so no
        // partial or temporary file is left behind.
        EXPECT_EQ(QDir(QFileInfo(datei).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name), erwartet);
    }
}
