// The printing area in the main menu: the nodes "Eigene Listen",
// "Reportvorlagen" and the report nodes that print straight to the preview,
// clicked as the user clicks them.
#include "druckfixture.h"

#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "core/fenster/mainmenu/fhaupt.h"
#include "core/fenster/reports/druckbereich.h"
#include "core/fenster/reports/druckumgebung.h"
#include "core/fenster/reports/tfdesigns.h"
#include "core/fenster/reports/tfreportvorlagen.h"
#include "core/mainmenu/menuknoten.h"
#include "core/reports/designstore.h"
#include "platform/sql.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orvo;

namespace {

class MenueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString pfad = testing_support::FreshFolder(QStringLiteral("druckmenue")) + QStringLiteral("/sport.mdb");
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
        k = std::make_unique<TKestrionKontext>(dialoge);
        k->DMWK = std::make_unique<TDMWK>(dialoge);
        ASSERT_TRUE(k->DMWK->DatenbankOeffnen(pfad, true)) << k->DMWK->LetzterFehler().toStdString();
        // Prize money of 120 ranks: the payout list runs over several pages.
        const QSqlDatabase db = k->Verbindung();
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Tell Obertal')"));
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettb_def (ID, Titel) VALUES (1, 'Luftgewehr Auflage')"));
        db::Ausfuehren(db, QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES (1, 1, 200, -1, '5,00')"));
        for (int i = 1; i <= 120; ++i) {
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES (:n, :name, 'Anna', '101001')"),
                           {{QStringLiteral(":n"), i}, {QStringLiteral(":name"), QStringLiteral("Schützin%1").arg(i)}});
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (1, :n, :n)"), {{QStringLiteral(":n"), i}});
        }
        t.Commit();

        // The main window as the core area creates it, then the printing area.
        k->Haupt = std::make_unique<TFHaupt>(k->Menue, dialoge);
        bereich = std::make_unique<TDruckBereich>();
        bereich->Registrieren(*k);
        for (const TStartupStep &s : k->Start.Schritte())
            if (s.className == QLatin1String("TFormPrintIt") && s.create)
                s.create();
        k->Haupt->MenueAufbauen();
        k->Haupt->show();
    }

    void TearDown() override
    {
        drucktest::VorschauenSchliessen();
        bereich.reset();
        k.reset();
    }

    QTreeWidgetItem *Berichtsknoten(const QString &gruppe, const QString &text)
    {
        QTreeWidgetItem *g = k->Haupt->Item(gruppe);
        for (int i = 0; g && i < g->childCount(); ++i)
            if (g->child(i)->text(0) == text)
                return g->child(i);
        return nullptr;
    }

    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TKestrionKontext> k;
    std::unique_ptr<TDruckBereich> bereich;
};

} // namespace

TEST_F(MenueFixture, APrizeMoneyNodeOpensThePreviewAndTheKeysPage)
{
    QTreeWidgetItem *knoten = Berichtsknoten(knoten::Preisgelder, QStringLiteral("Preisgelder"));
    ASSERT_TRUE(knoten) << "the delivered payout list is listed under \"Preisgelder\"";
    emit k->Haupt->Tree()->itemClicked(knoten, 0);
    TPreviewForm *vorschau = bereich->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    ASSERT_TRUE(QTest::qWaitForWindowActive(vorschau));
    const int seiten = vorschau->Model().PageCount();
    ASSERT_GE(seiten, 3);
    EXPECT_EQ(vorschau->StatusSeite->text(), QStringLiteral("Seite 1"));
    EXPECT_EQ(vorschau->StatusSeiten->text(), QStringLiteral("von %1 Seiten").arg(seiten));
    QTest::keyClick(vorschau, Qt::Key_PageDown);
    EXPECT_EQ(vorschau->StatusSeite->text(), QStringLiteral("Seite 2"));
    QTest::keyClick(vorschau, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(vorschau->StatusSeite->text(), QStringLiteral("Seite %1").arg(seiten));
    EXPECT_TRUE(vorschau->Model().Document()->TextLines().join('\n').contains(QStringLiteral("Schützin120")));
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

TEST_F(MenueFixture, ResultQueriesStillSayPrintingIsNotAvailable)
{
    QTreeWidgetItem *knoten = Berichtsknoten(knoten::ErgebnisseJeStarter, QStringLiteral("Starterergebnisse"));
    ASSERT_TRUE(knoten);
    emit k->Haupt->Tree()->itemClicked(knoten, 0);
    EXPECT_FALSE(bereich->Druck().Fenster().LetzteVorschau());
    EXPECT_EQ(dialoge.texts.size(), 1);
}

TEST_F(MenueFixture, EigeneListenOpensTheDesignListAndTheMenuFollowsIt)
{
    QStringList gesehen;
    QTimer::singleShot(0, [&] {
        auto *liste = qobject_cast<TFDesigns *>(QApplication::activeModalWidget());
        ASSERT_TRUE(liste);
        for (int i = 0; i < liste->Modell()->rowCount(); ++i)
            gesehen << liste->Modell()->index(i, 0).data().toString();
        // A design of group "Auszahlung" stored here appears in the menu afterwards.
        TDesignTabelle(k->Verbindung())
            .Speichern(QByteArrayLiteral("<report version=\"1\"><title>Sonderpreise</title><description>"
                                         "<line>Gruppe=Auszahlung</line></description></report>"));
        liste->WindowClose1->trigger();
    });
    emit k->Haupt->Tree()->itemClicked(k->Haupt->Item(knoten::EigeneListen), 0);
    EXPECT_TRUE(gesehen.contains(QStringLiteral("Startbollette")));
    EXPECT_TRUE(gesehen.contains(QStringLiteral("Preisgelder")));
    EXPECT_TRUE(Berichtsknoten(knoten::Preisgelder, QStringLiteral("Sonderpreise")));
    EXPECT_FALSE(k->Haupt->CloseAction()->isEnabled()) << "the node arms the close guard";
}

TEST_F(MenueFixture, ReportvorlagenShowsEveryTemplateWithTheFilterLocked)
{
    bereich->Vorlagen().SetRadioIndex(1);
    bool gesperrt = true, alle = false;
    QTimer::singleShot(0, [&] {
        auto *vorlagen = qobject_cast<TFReportvorlagen *>(QApplication::activeModalWidget());
        ASSERT_TRUE(vorlagen);
        gesperrt = !vorlagen->RadioGroup1->isEnabled();
        alle = vorlagen->RadioIndex() == 0 && vorlagen->AusHauptmenue;
        vorlagen->Abbrechen->click();
    });
    emit k->Haupt->Tree()->itemClicked(k->Haupt->Item(knoten::Reportvorlagen), 0);
    EXPECT_TRUE(gesperrt);
    EXPECT_TRUE(alle);
    EXPECT_TRUE(bereich->Vorlagen().RadioGroup1->isEnabled()) << "enabled again afterwards";
    EXPECT_FALSE(bereich->Vorlagen().AusHauptmenue);
}
