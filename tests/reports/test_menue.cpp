// The printing area in the main menu: the nodes "Eigene Listen",
// "Reportvorlagen" and the report nodes that print straight to the preview
// or ask for a start number first (registration area), clicked as the user
// clicks them.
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
#include "platform/report/reportengine.h"
#include "platform/report/reportxml.h"
#include "platform/sql.h"
#include "registration/fenster/anmeldebereich.h"
#include "registration/fenster/starter/tfselbox1.h"
#include "platform/fenster/qtdeutsch.h"
#include "shared/fenster/report/tfelementdialoge.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "shared/report/reportelemente.h"
#include "support/modalfenster.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QGroupBox>
#include <QAbstractItemView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orvo;

namespace {

// Fixture for every test here: each test gets a new competition database with one club, one
// discipline, a prize row and 120 ranked starters. It then builds the main window with the
// printing and registration areas registered into one context, so a test can click menu nodes and
// drive the windows that open.
class MenueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterReportElements();   // as every program does at start
        // FreshFolder gives each run its own folder, so no test sees a database another test
        // changed.
        const QString pfad = testing_support::FreshFolder(QStringLiteral("druckmenue")) + QStringLiteral("/sport.mdb");
        QString fehler;
        ASSERT_TRUE(CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
        // The context and its database object share the fixture's ScriptedMessages, so every
        // message either of them shows ends up in one list that the tests compare with what they
        // expect.
        k = std::make_unique<TKestrionKontext>(dialoge);
        k->DMWK = std::make_unique<TDMWK>(dialoge);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // database that failed to open.
        ASSERT_TRUE(k->DMWK->DatenbankOeffnen(pfad, true)) << k->DMWK->LetzterFehler().toStdString();
        // Prize money of 120 ranks: the payout list runs over several pages.
        const QSqlDatabase db = k->Verbindung();
        // The 243 inserts (three single rows plus two per starter) run in one transaction,
        // committed after the loop.
        db::TTransaktion t(db);
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Verein (Vereinsnr, Name) VALUES ('101001', 'SG Tell Obertal')"));
        db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettb_def (ID, Titel) VALUES (1, 'Luftgewehr Auflage')"));
        // The prize row spans ranks 1 to 200, so it covers every one of the 120 ranks inserted
        // below.
        db::Ausfuehren(db, QStringLiteral("INSERT INTO preise (id, rangvon, rangbis, geldpreis, betrag) VALUES (1, 1, 200, -1, '5,00')"));
        // Starter i gets start number i and rank i in result list 1, with the name "Schützin" plus
        // i. So a test can find a starter by number in printed text: Schützin120 is the last rank,
        // and Schützin7 and Schützin8 tell two starters apart.
        for (int i = 1; i <= 120; ++i) {
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Starter (Startnr, Nachname, Vorname, Vereinsnr) VALUES (:n, :name, 'Anna', '101001')"),
                           {{QStringLiteral(":n"), i}, {QStringLiteral(":name"), QStringLiteral("Schützin%1").arg(i)}});
            // The parameter :n is bound once and used for both Startnr and Rang, which keeps rank
            // equal to start number.
            db::Ausfuehren(db, QStringLiteral("INSERT INTO Raenge (ErgListID, Startnr, Rang) VALUES (1, :n, :n)"), {{QStringLiteral(":n"), i}});
        }
        t.Commit();

        // The main window as the core area creates it, then the printing area.
        k->Haupt = std::make_unique<TFHaupt>(k->Menue, dialoge);
        // Both areas register into the same context before any startup step runs, so the steps
        // picked below can find what the areas put there.
        bereich = std::make_unique<TDruckBereich>();
        bereich->Registrieren(*k);
        anmeldung = std::make_unique<TAnmeldeBereich>();
        anmeldung->Registrieren(*k);
        // Only the startup steps whose class is TFormPrintIt or TFSelBoxParams and that have a
        // create function are run. No other startup step runs in this fixture.
        for (const TStartupStep &s : k->Start.Schritte())
            if ((s.className == QLatin1String("TFormPrintIt") || s.className == QLatin1String("TFSelBoxParams")) && s.create)
                s.create();
        // The menu is built only after both areas registered and their windows were created.
        k->Haupt->MenueAufbauen();
        k->Haupt->show();
    }

    // Open previews close first. Then the areas are reset in the reverse order of their creation,
    // and the context they registered into goes last.
    void TearDown() override
    {
        drucktest::VorschauenSchliessen();
        anmeldung.reset();
        bereich.reset();
        k.reset();
    }

    // Looks only at the direct children of the group node and compares column 0 exactly. It
    // returns the first match, or nullptr when the group is missing or no child has that text.
    QTreeWidgetItem *Berichtsknoten(const QString &gruppe, const QString &text)
    {
        QTreeWidgetItem *g = k->Haupt->Item(gruppe);
        for (int i = 0; g && i < g->childCount(); ++i)
            if (g->child(i)->text(0) == text)
                return g->child(i);
        return nullptr;
    }

    // Members are destroyed in reverse order, so dialoge outlives the context and the database
    // object that were given it.
    testing_support::ScriptedMessages dialoge;
    std::unique_ptr<TKestrionKontext> k;
    std::unique_ptr<TDruckBereich> bereich;
    std::unique_ptr<TAnmeldeBereich> anmeldung;
};

} // namespace

// The payout list covers 120 ranks, so its preview spans several pages. PageDown moves one page
// and Ctrl+PageDown moves to the last one.
TEST_F(MenueFixture, APrizeMoneyNodeOpensThePreviewAndTheKeysPage)
{
    QTreeWidgetItem *knoten = Berichtsknoten(knoten::Preisgelder, QStringLiteral("Preisgelder"));
    ASSERT_TRUE(knoten) << "the delivered payout list is listed under \"Preisgelder\"";
    // The click is sent by emitting the tree's itemClicked signal for column 0, which runs the
    // same slot a mouse click would.
    emit k->Haupt->Tree()->itemClicked(knoten, 0);
    TPreviewForm *vorschau = bereich->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    // Waiting until the preview is the active window makes the key clicks below go to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(vorschau));
    const int seiten = vorschau->Model().PageCount();
    ASSERT_GE(seiten, 3);
    EXPECT_EQ(vorschau->StatusSeite->text(), QStringLiteral("Seite 1"));
    EXPECT_EQ(vorschau->StatusSeiten->text(), QStringLiteral("von %1 Seiten").arg(seiten));
    QTest::keyClick(vorschau, Qt::Key_PageDown);
    EXPECT_EQ(vorschau->StatusSeite->text(), QStringLiteral("Seite 2"));
    // Ctrl+PageDown jumps to the last page, so the status shows the page count, for example "Seite
    // 4" when PageCount is 4.
    QTest::keyClick(vorschau, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(vorschau->StatusSeite->text(), QStringLiteral("Seite %1").arg(seiten));
    // Schützin120 has the last rank, so finding that name shows the list was printed to its end.
    EXPECT_TRUE(vorschau->Model().Document()->TextLines().join('\n').contains(QStringLiteral("Schützin120")));
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

TEST_F(MenueFixture, AResultQueryNodeAsksPreviewAndStartNumberThenPrintsThatStarter)
{
    const QSqlDatabase db = k->Verbindung();
    // Starters 7 and 8 get result rows for the same shooting, so the printout can show that only
    // the chosen one appears.
    db::Ausfuehren(db, QStringLiteral("INSERT INTO Wettk (DP_ID, Bezeichnung, ScheibenKZ, ZehnerSerien) VALUES (1, 'Luftgewehr 30 Schuss', 'A', 3)"));
    db::Ausfuehren(db, QStringLiteral("INSERT INTO Ergebnis (Erg_id, Startnr, DP_Id) VALUES (1, 7, 1), (2, 8, 1)"));
    QTreeWidgetItem *knoten = Berichtsknoten(knoten::ErgebnisseJeStarter, QStringLiteral("Starterergebnisse"));
    ASSERT_TRUE(knoten);
    bool gesehen = false;
    // The lambda is meant for the TFSelBox1 dialog: it types 7 and clicks OK. gesehen records
    // whether it ran.
    testing_support::ModalBedienen<TFSelBox1>(gesehen, [](TFSelBox1 *box) {
        QTest::keyClicks(box->Edit1, QStringLiteral("7"));
        QTest::mouseClick(box->BtnOk, Qt::LeftButton);
    });
    // The answer is queued before the click so that "Mit Vorschau?" gets Yes and the report goes
    // to the preview.
    dialoge.Answer(MsgResult::Yes);
    emit k->Haupt->Tree()->itemClicked(knoten, 0);
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Mit Vorschau?")});
    EXPECT_TRUE(gesehen) << "\"Auswahl\" asks for the start number";
    TPreviewForm *vorschau = bereich->Druck().Fenster().LetzteVorschau();
    ASSERT_TRUE(vorschau);
    const QString text = vorschau->Model().Document()->TextLines().join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Schützin7"))) << text.toStdString();
    // Starter 8 also has a result row, so its absence shows that the start number entered in the
    // dialog filtered the print.
    EXPECT_FALSE(text.contains(QStringLiteral("Schützin8"))) << "only the chosen starter";
}

TEST_F(MenueFixture, EigeneListenOpensTheDesignListAndTheMenuFollowsIt)
{
    QStringList gesehen;
    // A zero timer queued before the click fires inside the modal window's own event loop, so it
    // can inspect and close that window. The emit below blocks until the window closes. An ASSERT
    // inside the lambda only leaves the lambda, so the test body goes on and reports the failure.
    QTimer::singleShot(0, [&] {
        auto *liste = qobject_cast<TFDesigns *>(QApplication::activeModalWidget());
        ASSERT_TRUE(liste);
        for (int i = 0; i < liste->Modell()->rowCount(); ++i)
            gesehen << liste->Modell()->index(i, 0).data().toString();
        // A design of group "Auszahlung" stored here appears in the menu afterwards.
        TDesignTabelle(k->Verbindung())
            .Speichern(QByteArrayLiteral("<report version=\"1\"><title>Sonderpreise</title><description>"
                                         "<line>Gruppe=Auszahlung</line></description></report>"));
        // Closing the list ends its modal loop, and the emit below returns.
        liste->WindowClose1->trigger();
    });
    emit k->Haupt->Tree()->itemClicked(k->Haupt->Item(knoten::EigeneListen), 0);
    EXPECT_TRUE(gesehen.contains(QStringLiteral("Startbollette")));
    EXPECT_TRUE(gesehen.contains(QStringLiteral("Preisgelder")));
    EXPECT_TRUE(Berichtsknoten(knoten::Preisgelder, QStringLiteral("Sonderpreise")));
    // After the node was clicked, the main window's close action is disabled.
    EXPECT_FALSE(k->Haupt->CloseAction()->isEnabled()) << "the node arms the close guard";
}

TEST_F(MenueFixture, ReportvorlagenShowsEveryTemplateWithTheFilterLocked)
{
    // Index 1 is set beforehand, so the check that the window shows index 0 proves the main menu
    // path resets the filter.
    bereich->Vorlagen().SetRadioIndex(1);
    bool gesperrt = true, alle = false;
    QTimer::singleShot(0, [&] {
        auto *vorlagen = qobject_cast<TFReportvorlagen *>(QApplication::activeModalWidget());
        ASSERT_TRUE(vorlagen);
        gesperrt = !vorlagen->RadioGroup1->isEnabled();
        // alle is true only when the filter shows every template (index 0) and the window knows it
        // came from the main menu.
        alle = vorlagen->RadioIndex() == 0 && vorlagen->AusHauptmenue;
        vorlagen->Abbrechen->click();
    });
    emit k->Haupt->Tree()->itemClicked(k->Haupt->Item(knoten::Reportvorlagen), 0);
    EXPECT_TRUE(gesperrt);
    EXPECT_TRUE(alle);
    // Once the modal window has closed, its radio group is enabled again and the main-menu flag is
    // cleared, so other callers find the window as before.
    EXPECT_TRUE(bereich->Vorlagen().RadioGroup1->isEnabled()) << "enabled again afterwards";
    EXPECT_FALSE(bereich->Vorlagen().AusHauptmenue);
}

// ---------------------------------------------------------------- the report designer

namespace {

// Returns nullptr when no modal window is open or when the active one is not the report designer.
TReportDesignerFormAl *OffenerDesigner()
{
    return qobject_cast<TReportDesignerFormAl *>(QApplication::activeModalWidget());
}

// Clicks at a position of the designer's band display (design pixels).
void KlickInFlaeche(TReportDesignerFormAl &d, QPointF reportPos, bool doppelt = false)
{
    // ZuWidget maps design pixels to widget coordinates at the current zoom, and toPoint rounds to
    // whole pixels.
    const QPoint w = d.Flaeche->ZuWidget(reportPos).toPoint();
    if (doppelt)
        QTest::mouseDClick(d.Flaeche, Qt::LeftButton, Qt::NoModifier, w);
    else
        QTest::mouseClick(d.Flaeche, Qt::LeftButton, Qt::NoModifier, w);
}

} // namespace

TEST_F(MenueFixture, DesignListEditsADesignWithABarcodeAndSavesItIntoItsRow)
{
    // The optional is dereferenced directly; the new database is expected to hold the delivered
    // "Startbollette" design.
    const int id = *TDesignTabelle(k->Verbindung()).IdMitTitel(QStringLiteral("Startbollette"));
    const QByteArray vorher = TDesignTabelle(k->Verbindung()).Design(id)->qrd;
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();
    // ZeileVon maps the design's id to its row in the list model, and that row becomes the current
    // one to edit.
    liste.Grid->setCurrentIndex(liste.Modell()->index(liste.Modell()->ZeileVon(id), 0));
    ASSERT_TRUE(liste.Bearbeiten->isVisible());

    QString titel, dialogTitel;
    int elementeVorher = -1;
    // Runs inside the designer's modal loop, which the Bearbeiten action further down opens.
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        titel = d->windowTitle();
        // The first band's element count is taken before inserting, so the saved design can be
        // checked for exactly one more.
        elementeVorher = static_cast<int>(d->Designer().Report().bands.front().elements.size());
        // Palette "Neues Barode-Datenfeld einfügen", then a click into the first band.
        ASSERT_TRUE(d->PaletteKnopf(103));
        EXPECT_EQ(d->PaletteKnopf(103)->toolTip(), QStringLiteral("Neues Barode-Datenfeld einfügen"));
        EXPECT_FALSE(d->PaletteKnopf(102));
        d->PaletteKnopf(103)->trigger();
        // The expected positions fit a 4-pixel grid. 201 becomes 200 here, 9 becomes 8 in the
        // chart test, and 10 becomes 12 in the mouse test.
        KlickInFlaeche(*d, {201, 3});
        EXPECT_EQ(d->Einfuegeart(), 0) << "without Shift the insert mode ends";
        const report::TReportElement *bc = d->Designer().Element(QStringLiteral("QRDesignMyBarcode1"));
        ASSERT_TRUE(bc);
        EXPECT_EQ(bc->left, 200);
        EXPECT_EQ(d->Elementliste->currentText(), QStringLiteral("QRDesignMyBarcode1"));
        // A double click opens "Code-39-Barcode"; the values are set and taken.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TMyBarEditForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            dialogTitel = dlg->windowTitle();
            // The field list shows the columns of the chosen query.
            dlg->Daten->Datensatz->setCurrentText(QStringLiteral("Starter"));
            EXPECT_GE(dlg->Daten->Feld->findText(QStringLiteral("Startnr")), 0);
            dlg->Daten->Feld->setCurrentText(QStringLiteral("Startnr"));
            dlg->Vortext->setText(QStringLiteral("ST"));
            dlg->Barcodetyp->setCurrentIndex(static_cast<int>(TBarcodeType::Code128B));
            dlg->OK->click();
        });
        KlickInFlaeche(*d, {210, 20}, true);
        // The design is saved into its row before closing, so closing has nothing to ask and
        // dialoge stays empty.
        d->DateiSpeichern->trigger();
        d->DateiEnde->trigger();
    });
    // This blocks until the designer is closed; the timer above does all the work in between.
    liste.Bearbeiten->trigger();
    EXPECT_EQ(titel, QStringLiteral("Report"));
    EXPECT_TRUE(dialogTitel.startsWith(QStringLiteral("Code-39-Barcode"))) << dialogTitel.toStdString();
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();

    // The row holds the design with the barcode; opened again it is there.
    const QByteArray nachher = TDesignTabelle(k->Verbindung()).Design(id)->qrd;
    EXPECT_NE(nachher, vorher);
    const auto r = report::ReportFromXml(nachher);
    ASSERT_TRUE(r);
    const report::TReportElement *bc = nullptr;
    // The saved bytes are parsed again, and the barcode is looked up by its name in the first
    // band.
    for (const auto &e : r->bands.front().elements)
        if (e.name == QStringLiteral("QRDesignMyBarcode1"))
            bc = &e;
    ASSERT_TRUE(bc);
    EXPECT_EQ(static_cast<int>(r->bands.front().elements.size()), elementeVorher + 1);
    EXPECT_EQ(bc->addonType, QStringLiteral("TQRDesignMyBarcode"));
    // TBarcodeEigenschaften::Aus reads the barcode settings back out of the parsed element: prefix
    // text and barcode type.
    EXPECT_EQ(TBarcodeEigenschaften::Aus(*bc).Text, QStringLiteral("ST"));
    EXPECT_EQ(TBarcodeEigenschaften::Aus(*bc).Typ, TBarcodeType::Code128B);
    EXPECT_EQ(bc->dataset, QStringLiteral("Starter"));
    EXPECT_EQ(bc->field, QStringLiteral("Startnr"));

    // A second edit of the same row must load the barcode and report the design as unchanged.
    bool wiedergeladen = false;
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        wiedergeladen = d->Designer().Element(QStringLiteral("QRDesignMyBarcode1")) != nullptr;
        EXPECT_FALSE(d->Designer().Geaendert());
        d->DateiEnde->trigger();
    });
    liste.Bearbeiten->trigger();
    EXPECT_TRUE(wiedergeladen);
}

// Strg+S saves wherever the focus is in the designer, also right after an
// element's property dialog was closed with OK (the key reaches the
// designer's window as the window system delivers it); closing afterwards
// asks nothing.
TEST_F(MenueFixture, StrgSSavesRightAfterAPropertyDialogClosedWithOk)
{
    const int id = *TDesignTabelle(k->Verbindung()).IdMitTitel(QStringLiteral("Startbollette"));
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();
    liste.Grid->setCurrentIndex(liste.Modell()->index(liste.Modell()->ZeileVon(id), 0));
    bool nachOkAktiv = false, gespeichert = false, ungespeichertNachTaste = true;
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        d->PaletteKnopf(3)->trigger();   // "Textfeld einfügen"
        KlickInFlaeche(*d, {301, 3});
        // After insertion the new element is the selection, so its name is the first entry of
        // Auswahl.
        const QString name = d->Designer().Auswahl.value(0);
        ASSERT_FALSE(name.isEmpty());
        // A double click opens the property dialog; a new text, then OK.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TElementEditForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            dlg->Text->setText(QStringLiteral("Gesichert mit Strg+S"));
            // A real mouse click on OK, rather than click(), so the dialog closes the way the user
            // closes it.
            QTest::mouseClick(dlg->OK, Qt::LeftButton);
        });
        KlickInFlaeche(*d, {305, 6}, true);
        ASSERT_EQ(d->Designer().Element(name)->text, QStringLiteral("Gesichert mit Strg+S"));
        ASSERT_TRUE(d->Designer().Geaendert());
        // Lets the activation that follows the closed dialog be processed before the active window
        // is checked.
        QCoreApplication::processEvents();
        nachOkAktiv = d->isActiveWindow();
        // The key goes to the designer's QWindow rather than to a widget, the way the window
        // system delivers it. The shortcut must work from there.
        QTest::keyClick(d->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        // Geaendert false after the key means the save cleared the designer's modified flag.
        ungespeichertNachTaste = d->Designer().Geaendert();
        // The row is read straight from the table while the designer is still open, so the save
        // must already have been written.
        gespeichert = TDesignTabelle(k->Verbindung()).Design(id)->qrd.contains("Gesichert mit Strg+S");
        d->DateiEnde->trigger();
    });
    liste.Bearbeiten->trigger();
    EXPECT_TRUE(nachOkAktiv) << "the designer is the active window again";
    EXPECT_FALSE(ungespeichertNachTaste);
    EXPECT_TRUE(gespeichert) << "Strg+S wrote the design into its row";
    EXPECT_TRUE(dialoge.texts.isEmpty()) << "closing asks nothing: " << dialoge.texts.join('|').toStdString();
}

TEST_F(MenueFixture, AChartFromThePaletteIsSetUpInItsDialogPreviewedAndSaved)
{
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();
    QString hinweis, menue, dialogTitel;
    bool chartZeilen = false, textZeilen = true;
    std::vector<std::optional<double>> werte;
    int rot = 0;
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        d->PaletteKnopf(2)->trigger();   // "Band einfügen"
        // The new band is made 220 pixels high, and the query added to the design returns starters
        // 1 to 4. Rank equals start number there, so the chart's values are 1, 2, 3, 4.
        d->Designer().Report().bands.back().height = 220;
        d->Designer().Report().queries.push_back(
            {QStringLiteral("Query1"), QStringLiteral("SELECT Startnr, Rang FROM Raenge WHERE Startnr <= 4 ORDER BY Startnr"), {}, {}});
        ASSERT_TRUE(d->PaletteKnopf(16));
        hinweis = d->PaletteKnopf(16)->toolTip();
        // If the menu has no action named Neu16, menue stays empty and the check of its text
        // fails.
        if (QAction *a = d->MenuNeuElement->findChild<QAction *>(QStringLiteral("Neu16")))
            menue = a->text();
        d->PaletteKnopf(16)->trigger();
        // Clicking at 9 puts the chart at left 8 on the grid.
        KlickInFlaeche(*d, {9, 7});
        const report::TReportElement *c = d->Designer().Element(QStringLiteral("QRChart1"));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->kind, report::TElementKind::Chart);
        EXPECT_EQ(c->left, 8);
        EXPECT_EQ(d->Elementliste->currentText(), QStringLiteral("QRChart1"));

        // A double click opens its dialog; the chart is set up there.
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TElementEditForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            dialogTitel = dlg->windowTitle();
            chartZeilen = dlg->Darstellung->isVisible() && dlg->ChartTitel->isVisible() && dlg->AchseX->isVisible()
                          && dlg->AchseY->isVisible() && dlg->ChartFarbe->isVisible() && dlg->Daten->Feld->isVisible();
            textZeilen = dlg->Text->isVisible() || dlg->Ausrichtung->isVisible() || dlg->Maske->isVisible();
            dlg->Daten->Datensatz->setCurrentText(QStringLiteral("Query1"));
            EXPECT_GE(dlg->Daten->Feld->findText(QStringLiteral("Rang")), 0) << "the query's columns are offered";
            dlg->Daten->Feld->setCurrentText(QStringLiteral("Rang"));
            dlg->Darstellung->setCurrentIndex(0);
            dlg->ChartTitel->setText(QStringLiteral("Ränge der ersten Starter"));
            dlg->AchseX->setText(QStringLiteral("Starter"));
            dlg->AchseY->setText(QStringLiteral("Rang"));
            dlg->OK->click();
        });
        KlickInFlaeche(*d, {100, 100}, true);
        c = d->Designer().Element(QStringLiteral("QRChart1"));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->dataset, QStringLiteral("Query1"));
        EXPECT_EQ(c->field, QStringLiteral("Rang"));
        EXPECT_EQ(c->chartTitle, QStringLiteral("Ränge der ersten Starter"));
        EXPECT_EQ(c->chartXCaption, QStringLiteral("Starter"));
        EXPECT_EQ(c->chartYCaption, QStringLiteral("Rang"));
        // Index 0 of Darstellung is expected to give bar charts.
        EXPECT_EQ(c->chartKind, report::TChartKind::Bar);

        // "Vorschau": the page shows the ranks of the first four starters as bars.
        d->DateiVorschau->trigger();
        // Without a preview, werte stays empty and rot stays 0, so both checks after the designer
        // fail.
        if (TPreviewForm *vorschau = bereich->Druck().Fenster().LetzteVorschau()) {
            const report::TRenderedDocument *doc = vorschau->Model().Document();
            for (const report::TRenderItem &it : doc->pages.front().items)
                if (it.kind == report::TRenderItem::Chart && it.chart)
                    werte = it.chart->werte;
            // The first page is rendered at design resolution, and every pixel of pure red is
            // counted: more than 1000 are expected from the bars.
            const QImage seite = doc->PageImage(0, report::kDesignDpi);
            for (int y = 0; y < seite.height(); ++y)
                for (int x = 0; x < seite.width(); ++x)
                    rot += seite.pixelColor(x, y) == QColor(255, 0, 0);
        }
        drucktest::VorschauenSchliessen();
        // The title is the key by which the saved row is found after closing.
        d->Designer().Report().title = QStringLiteral("Rangdiagramm");
        // Yes to "Report  speichern?" stores the new design as a new row.
        dialoge.Answer(MsgResult::Yes);
        d->DateiEnde->trigger();
    });
    liste.Reportneu->trigger();
    EXPECT_EQ(hinweis, QStringLiteral("Neues Chart einfügen"));
    EXPECT_EQ(menue, QStringLiteral("Neues Chart"));
    EXPECT_EQ(dialogTitel, QStringLiteral("Eigenschaften von QRChart1"));
    EXPECT_TRUE(chartZeilen);
    EXPECT_FALSE(textZeilen);
    // The four values are the ranks of starters 1 to 4, in the query's order by start number.
    EXPECT_EQ(werte, (std::vector<std::optional<double>>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_GT(rot, 1000) << "the bars are drawn in the default red";
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Report  speichern?")});

    // The new row holds the chart with its settings.
    const auto id = TDesignTabelle(k->Verbindung()).IdMitTitel(QStringLiteral("Rangdiagramm"));
    ASSERT_TRUE(id);
    const auto r = report::ReportFromXml(TDesignTabelle(k->Verbindung()).Design(*id)->qrd);
    ASSERT_TRUE(r);
    // The new design started with no bands and gained exactly one from the palette.
    ASSERT_EQ(r->bands.size(), 1u);
    ASSERT_EQ(r->bands.front().elements.size(), 1u);
    const report::TReportElement &c = r->bands.front().elements.front();
    EXPECT_EQ(c.kind, report::TElementKind::Chart);
    EXPECT_EQ(c.field, QStringLiteral("Rang"));
    EXPECT_EQ(c.chartTitle, QStringLiteral("Ränge der ersten Starter"));
    EXPECT_EQ(c.chartYCaption, QStringLiteral("Rang"));
}

TEST_F(MenueFixture, NewReportAsksAtCloseAndGetsItsRowWhenSaved)
{
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();
    const int zeilen = liste.Modell()->rowCount();
    ASSERT_TRUE(liste.Reportneu->isVisible());

    // First: closed without saving (No): no row.
    bool leer = false;
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        // The new design must start without bands and without a title before anything is inserted.
        leer = d->Designer().Report().bands.empty() && d->Designer().Report().title.isEmpty();
        d->PaletteKnopf(2)->trigger();   // "Band einfügen"
        dialoge.Answer(MsgResult::No);
        d->DateiEnde->trigger();
    });
    liste.Reportneu->trigger();
    EXPECT_TRUE(leer) << "a new design starts empty, not with the design shown before";
    EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Report  speichern?")});
    // Answering No leaves the list with as many rows as before.
    EXPECT_EQ(liste.Modell()->rowCount(), zeilen);

    // Then: Yes at closing stores it as a new row; the list selects it.
    dialoge.Reset();
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        d->PaletteKnopf(2)->trigger();
        // The title lets the check after closing find the new row.
        d->Designer().Report().title = QStringLiteral("Startliste Luftgewehr");
        dialoge.Answer(MsgResult::Yes);
        d->DateiEnde->trigger();
    });
    liste.Reportneu->trigger();
    EXPECT_EQ(liste.Modell()->rowCount(), zeilen + 1);
    EXPECT_TRUE(TDesignTabelle(k->Verbindung()).IdMitTitel(QStringLiteral("Startliste Luftgewehr")));
}

TEST_F(MenueFixture, SaveAsToAFileLeavesTheRowsDesignUnsavedAndClosingAsks)
{
    // "Speichern unter..." while a row's design is edited writes a copy to a
    // file; the row does not hold the change yet, so closing still asks, and
    // Yes stores it into the row.
    const int id = *TDesignTabelle(k->Verbindung()).IdMitTitel(QStringLiteral("Startbollette"));
    const QByteArray vorher = TDesignTabelle(k->Verbindung()).Design(id)->qrd;
    const QString kopie = testing_support::FreshFolder(QStringLiteral("druckmenue-kopie")) + QStringLiteral("/kopie.QR2");
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();
    liste.Grid->setCurrentIndex(liste.Modell()->index(liste.Modell()->ZeileVon(id), 0));

    struct Fall {
        const char *name;
        MsgResult antwort;
        bool zeileGeaendert;
    };
    // The No round must come first: both rounds compare the row with the bytes read before the
    // loop, and a Yes first would already have changed it.
    for (const Fall &f : {Fall{"Nein", MsgResult::No, false}, Fall{"Ja", MsgResult::Yes, true}}) {
        dialoge.Reset();
        QTimer::singleShot(0, [&] {
            TReportDesignerFormAl *d = OffenerDesigner();
            ASSERT_TRUE(d);
            d->PaletteKnopf(2)->trigger();   // "Band einfügen"
            // Queued before "Speichern unter...", this answers the file dialog with the copy's
            // path; the next answer is for the close question.
            dialoge.AnswerFile(kopie);
            d->DateiSpeichernUnter->trigger();
            dialoge.Answer(f.antwort);
            d->DateiEnde->trigger();
        });
        liste.Bearbeiten->trigger();
        // Exactly one question per round: writing the file did not count as saving the row.
        EXPECT_EQ(dialoge.texts, QStringList{QStringLiteral("Report  speichern?")}) << f.name;
        ASSERT_TRUE(QFile::exists(kopie)) << f.name;
        const QByteArray datei = [&] {
            QFile d(kopie);
            return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
        }();
        const QByteArray zeile = TDesignTabelle(k->Verbindung()).Design(id)->qrd;
        EXPECT_EQ(zeile != vorher, f.zeileGeaendert) << f.name;
        if (f.zeileGeaendert) {
            const auto inZeile = report::ReportFromXml(zeile);
            const auto inDatei = report::ReportFromXml(datei);
            ASSERT_TRUE(inZeile && inDatei) << f.name;
            // The row and the file are compared by their band counts after parsing both.
            EXPECT_EQ(inZeile->bands.size(), inDatei->bands.size()) << f.name;
        }
    }
}

TEST_F(MenueFixture, DesignerMenusZoomPreviewAndTargetPicture)
{
    bool vorschau = false, hilfe = false;
    int zoomGroesser = 0, zoomKleiner = 0, breite100 = 0, breite200 = 0;
    QString schussbildTitel, designTyp;
    bool listeGesehen = false;
    // Polls every 10 ms until the design list is the active modal window, then closes it. It
    // reschedules itself through this std::function, which stays alive because the emit below
    // blocks until everything has closed.
    std::function<void()> listeSchliessen = [&] {
        if (auto *liste = qobject_cast<TFDesigns *>(QApplication::activeModalWidget())) {
            listeGesehen = true;
            liste->WindowClose1->trigger();
        } else {
            QTimer::singleShot(10, listeSchliessen);
        }
    };
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        designTyp = d->Designer().Report().DescriptionValue(QStringLiteral("Typ"));
        // The designer window must fit a 1366 x 768 screen.
        EXPECT_LE(d->width(), 1366);
        EXPECT_LE(d->height(), 768);
        breite100 = d->Flaeche->width();
        d->Vergroessern->trigger();
        zoomGroesser = d->Designer().Zoom();
        breite200 = d->Flaeche->width();
        // Two steps down from 200 are expected to end at 50.
        d->Verkleinern->trigger();
        d->Verkleinern->trigger();
        zoomKleiner = d->Designer().Zoom();
        d->Normalgroesse->trigger();

        // A target picture from the palette (with Shift the mode stays).
        d->SetEinfuegeart(104, true);
        KlickInFlaeche(*d, {300, 2});
        EXPECT_EQ(d->Einfuegeart(), 104);
        d->SetEinfuegeart(0, false);
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TSchussbildEditForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            schussbildTitel = dlg->windowTitle();
            EXPECT_EQ(dlg->ZoomBisZuRing->value(), 4) << "shows the current zoom";
            dlg->ZoomBisZuRing->setValue(2);
            dlg->HilfeKnopf->click();
            EXPECT_TRUE(dialoge.helpTopics.contains(QStringLiteral("90028")));
            // Abbrechen must drop the zoom typed in the dialog; the element's stored zoom is
            // checked right after.
            dlg->Abbrechen->click();
        });
        KlickInFlaeche(*d, {320, 20}, true);
        EXPECT_EQ(TSchussbildEigenschaften::Aus(*d->Designer().Element(QStringLiteral("QRDBDesignSchussbild1"))).Zoom, 7)
            << "Abbrechen changes nothing";

        d->DateiVorschau->trigger();
        vorschau = bereich->Druck().Fenster().LetzteVorschau() != nullptr;
        drucktest::VorschauenSchliessen();
        d->Hilfe->trigger();
        hilfe = dialoge.helpTopics.contains(QStringLiteral("Reportdesigner"));
        // No to the close question, so the ticket design is not stored.
        dialoge.Answer(MsgResult::No);
        // After the designer the design list shows; it is closed then.
        QTimer::singleShot(0, listeSchliessen);
        d->DateiEnde->trigger();
    });
    emit k->Haupt->Tree()->itemClicked(k->Haupt->Item(knoten::AnmeldungsBollette), 0);
    EXPECT_TRUE(listeGesehen);
    EXPECT_EQ(designTyp, QStringLiteral("Bolette")) << "the node opens the ticket design";
    EXPECT_EQ(zoomGroesser, 200);
    // The band display must grow by more than half at 200 percent, for example from 800 to over
    // 1200 pixels.
    EXPECT_GT(breite200, breite100 * 3 / 2);
    EXPECT_EQ(zoomKleiner, 50);
    EXPECT_TRUE(schussbildTitel.startsWith(QStringLiteral("Schussbild-Einstellungen")));
    EXPECT_TRUE(vorschau);
    EXPECT_TRUE(hilfe);
}

TEST_F(MenueFixture, TemplateLibraryEditsATemplateInTheDesignerKeepingItsType)
{
    // Importieren returns the new template's id. Its description sets the type Blattl, which must
    // survive editing from the main menu.
    const int id = TVorlagenTabelle(k->Verbindung())
                       .Importieren(QByteArrayLiteral("<report version=\"1\"><title>Rangliste Einzel</title><description>"
                                                      "<line>Typ=Blattl</line></description></report>"));
    QString geladen;
    QTimer::singleShot(0, [&] {
        auto *vorlagen = qobject_cast<TFReportvorlagen *>(QApplication::activeModalWidget());
        ASSERT_TRUE(vorlagen);
        ASSERT_TRUE(vorlagen->EditReport->isVisible());
        vorlagen->Grid->setCurrentIndex(vorlagen->Modell()->index(vorlagen->Modell()->ZeileVon(id), 0));
        // This inner timer runs inside the designer that EditReport opens. After the designer
        // closes, Abbrechen closes the library, and the emit below returns.
        QTimer::singleShot(0, [&] {
            TReportDesignerFormAl *d = OffenerDesigner();
            ASSERT_TRUE(d);
            geladen = d->Designer().Report().title;
            d->Designer().Report().title = QStringLiteral("Rangliste Einzel neu");
            d->DateiSpeichern->trigger();
            d->DateiEnde->trigger();
        });
        vorlagen->EditReport->trigger();
        vorlagen->Abbrechen->click();
    });
    emit k->Haupt->Tree()->itemClicked(k->Haupt->Item(knoten::Reportvorlagen), 0);
    EXPECT_EQ(geladen, QStringLiteral("Rangliste Einzel"));
    const auto v = TVorlagenTabelle(k->Verbindung()).Vorlage(id);
    ASSERT_TRUE(v);
    // The title is read from the stored report bytes, and the type from the template's own column.
    EXPECT_EQ(report::ReportFromXml(TVorlagenTabelle(k->Verbindung()).Report(id))->title, QStringLiteral("Rangliste Einzel neu"));
    EXPECT_EQ(v->type, QStringLiteral("Blattl")) << "from the main menu a template keeps its type";
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

namespace {

// The columns of a band display's rows [oben, unten) in which black text is
// drawn (selection frames, grid and band lines are coloured or grey).
std::pair<int, int> SchwarzeSpalten(const QImage &bild, int oben, int unten, int von, int bis)
{
    // Returns the leftmost and rightmost column of dark pixels in rows [oben, unten) and columns
    // [von, bis), both clamped to the image. The result is (-1, -1) when none is found. A pixel
    // counts as dark only when red, green and blue are all below 110.
    int links = -1, rechts = -1;
    for (int y = std::max(0, oben); y < std::min(bild.height(), unten); ++y)
        for (int x = std::max(0, von); x < std::min(bild.width(), bis); ++x) {
            const QColor c = bild.pixelColor(x, y);
            if (c.red() < 110 && c.green() < 110 && c.blue() < 110) {
                // links below zero means no dark pixel was found yet.
                links = links < 0 ? x : std::min(links, x);
                rechts = std::max(rechts, x);
            }
        }
    return {links, rechts};
}

} // namespace

// The template "Ergebnisliste Ringe" in the designer: an auto-size label is
// drawn as wide as it prints (not cut at its element's box), and a double
// click on the element list's panel in the status line opens the properties
// of the selected element.
TEST_F(MenueFixture, DesignerDrawsAutoSizeLabelsAsTheyPrintAndTheElementListOpensTheProperties)
{
    const auto id = TVorlagenTabelle(k->Verbindung()).IdMitTitel(QStringLiteral("Ergebnisliste Ringe"));
    ASSERT_TRUE(id);
    // The caption is long so that the auto-size label prints wider than its box.
    const QString text = QStringLiteral("Ergebnisliste Luftgewehr Auflage");
    std::pair<int, int> gezeichnet{-1, -1};
    double links = 0, gedruckt = 0, box = 0, zoom = 0;
    QString dialogFuer, listeNachKlick;
    bool listeOffen = false;
    QTimer::singleShot(0, [&] {
        auto *vorlagen = qobject_cast<TFReportvorlagen *>(QApplication::activeModalWidget());
        ASSERT_TRUE(vorlagen);
        vorlagen->Grid->setCurrentIndex(vorlagen->Modell()->index(vorlagen->Modell()->ZeileVon(*id), 0));
        QTimer::singleShot(0, [&] {
            TReportDesignerFormAl *d = OffenerDesigner();
            ASSERT_TRUE(d);
            // A new band below the others, a label in it with a long caption.
            d->PaletteKnopf(2)->trigger();
            // The band just added is the last one; BandOben gives its top in design pixels, and
            // the click lands 8 pixels below it.
            const int band = static_cast<int>(d->Designer().Report().bands.size()) - 1;
            const double oben = d->Designer().BandOben(band);
            d->PaletteKnopf(3)->trigger();
            KlickInFlaeche(*d, {100, oben + 8});
            const QString name = d->Designer().Auswahl.value(0);
            ASSERT_FALSE(name.isEmpty());
            // The caption is selected first, so the typed text replaces it instead of adding to
            // it.
            d->Elementtext->selectAll();
            QTest::keyClicks(d->Elementtext, text);
            const report::TReportElement *e = d->Designer().Element(name);
            ASSERT_TRUE(e);
            ASSERT_EQ(e->text, text);
            ASSERT_TRUE(e->autoSize);
            links = e->left;
            box = e->width;
            // What prints: the band through the engine (as a title band, without the design's data).
            report::TReport probe = d->Designer().Report();
            probe.dataset.clear();
            probe.queries.clear();
            probe.bands = {probe.bands.back()};
            probe.bands.front().type = report::TBandType::Title;
            report::TReportEngine engine;
            engine.SetReport(probe);
            EXPECT_TRUE(engine.Render().ok);
            for (const report::TRenderedPage &seite : engine.Document().pages)
                for (const report::TRenderItem &it : seite.items)
                    if (it.elementName == name)
                        gedruckt = it.rect.width();
            // What the designer draws in the label's rows.
            zoom = d->Designer().Zoom() / 100.0;
            d->Flaeche->repaint();
            const QImage bild = d->Flaeche->grab().toImage();
            // One pixel inside the label's top and bottom, so its frame lines stay out of the
            // search.
            const QPoint a = d->Flaeche->ZuWidget({e->left, oben + e->top + 1}).toPoint();
            const QPoint b = d->Flaeche->ZuWidget({e->left, oben + e->top + e->height - 1}).toPoint();
            // The search starts 2 pixels left of the label and runs to the image's right edge. The
            // results are then made relative to the label's left edge, so the first one should be
            // near 0.
            gezeichnet = SchwarzeSpalten(bild, a.y(), b.y(), a.x() - 2, bild.width());
            gezeichnet.first -= a.x();
            gezeichnet.second -= a.x();

            // A single click opens the list, a double click the element's properties.
            QTest::mouseClick(d->Elementliste, Qt::LeftButton);
            // Waiting longer than the double-click interval keeps the next click from being taken
            // as the second half of a double click.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            listeOffen = d->Elementliste->view()->isVisible();
            d->Elementliste->hidePopup();
            listeNachKlick = d->Elementliste->currentText();
            // Closes whatever modal window the double click opens: the property dialog through
            // Abbrechen after noting its element name, any other window through close. This way
            // the test cannot hang.
            QTimer::singleShot(0, [&] {
                auto *dlg = qobject_cast<TElementEditForm *>(QApplication::activeModalWidget());
                if (dlg) {
                    dialogFuer = dlg->Name->text();
                    dlg->Abbrechen->click();
                } else if (QWidget *w = QApplication::activeModalWidget()) {
                    w->close();
                }
            });
            QTest::mouseDClick(d->Elementliste, Qt::LeftButton);
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            EXPECT_FALSE(d->Elementliste->view()->isVisible()) << "the double click opens no list";
            d->Elementliste->hidePopup();
            dialoge.Answer(MsgResult::No);
            d->DateiEnde->trigger();
        });
        vorlagen->EditReport->trigger();
        vorlagen->Abbrechen->click();
    });
    emit k->Haupt->Tree()->itemClicked(k->Haupt->Item(knoten::Reportvorlagen), 0);
    EXPECT_GT(gedruckt, box + 40) << "the label prints wider than its element";
    EXPECT_GE(gezeichnet.first, -1);
    EXPECT_LE(gezeichnet.first, 3);
    // The drawn width is the right column plus one and must match the printed width times the zoom
    // within 4 pixels. For example, 300 printed at zoom 1.0 allows 296 to 304.
    EXPECT_NEAR(gezeichnet.second + 1, gedruckt * zoom, 4) << "drawn " << gezeichnet.first << ".." << gezeichnet.second;
    EXPECT_TRUE(listeOffen);
    EXPECT_FALSE(listeNachKlick.isEmpty());
    EXPECT_EQ(dialogFuer, listeNachKlick) << "the properties of the selected element";
}

TEST_F(MenueFixture, DesignerEditsElementsWithMouseKeysAndPropertyBar)
{
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();
    QString status, feldText;
    QPointF nachZiehen, nachTasten, nachUndo;
    bool geloescht = true, optionen = false, datenbanken = false, script = false;
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        d->PaletteKnopf(2)->trigger();
        d->PaletteKnopf(3)->trigger();   // "Textfeld einfügen"
        // The label lands at 12,12 on the grid, which is what the status text and the undo target
        // expect.
        KlickInFlaeche(*d, {10, 10});
        const QString name = d->Designer().Auswahl.value(0);
        ASSERT_EQ(name, QStringLiteral("QRLabel1"));
        status = d->StatusPosition->text();

        // The property bar edits the caption.
        QTest::keyClicks(d->Elementtext, QStringLiteral("Nr"));
        feldText = d->Designer().Element(name)->text;

        // Dragging moves on the 4 x 4 grid.
        const QPoint von = d->Flaeche->ZuWidget({14, 14}).toPoint();
        QTest::mousePress(d->Flaeche, Qt::LeftButton, Qt::NoModifier, von);
        QTest::mouseMove(d->Flaeche, von + QPoint(9, 5));
        QTest::mouseRelease(d->Flaeche, Qt::LeftButton, Qt::NoModifier, von + QPoint(9, 5));
        nachZiehen = {d->Designer().Element(name)->left, d->Designer().Element(name)->top};
        // Arrow keys move by one pixel.
        d->Flaeche->setFocus();
        QTest::keyClick(d->Flaeche, Qt::Key_Right);
        QTest::keyClick(d->Flaeche, Qt::Key_Down);
        nachTasten = {d->Designer().Element(name)->left, d->Designer().Element(name)->top};
        d->Rueckgaengig->trigger();
        d->Rueckgaengig->trigger();
        d->Rueckgaengig->trigger();
        nachUndo = {d->Designer().Element(name)->left, d->Designer().Element(name)->top};

        // A locked element stays when deleted.
        SetSperre(*d->Designer().Element(name), TSperre::BlockDelete, true);
        d->Loeschen->trigger();
        geloescht = d->Designer().Element(name) == nullptr;

        // The report menu's dialogs open.
        auto schliessen = [](const char *objekt, bool &gesehen) {
            QTimer::singleShot(0, [objekt, &gesehen] {
                QWidget *w = QApplication::activeModalWidget();
                gesehen = w && w->objectName() == QLatin1String(objekt);
                if (auto *dlg = qobject_cast<QDialog *>(w))
                    dlg->reject();
            });
        };
        // Each timer is queued right before its action, so it fires inside the dialog that action
        // opens.
        schliessen("Reportoptionen", optionen);
        d->Reportoptionen->trigger();
        schliessen("Datenbanken", datenbanken);
        d->Datenbanken->trigger();
        schliessen("ScriptEditor", script);
        d->Script->trigger();
        dialoge.Answer(MsgResult::No);
        d->DateiEnde->trigger();
    });
    liste.Reportneu->trigger();
    EXPECT_EQ(status, QStringLiteral("QRLabel1  12, 12 (3,17 mm, 3,17 mm)"));
    EXPECT_EQ(feldText, QStringLiteral("QRLabel1Nr"));
    EXPECT_EQ(nachZiehen, QPointF(20, 16));
    EXPECT_EQ(nachTasten, QPointF(21, 17));
    EXPECT_EQ(nachUndo, QPointF(12, 12)) << "keys, drag and text: three steps back";
    EXPECT_FALSE(geloescht);
    EXPECT_TRUE(optionen);
    EXPECT_TRUE(datenbanken);
    EXPECT_TRUE(script);
}

TEST_F(MenueFixture, ReportCopyAndPasteGoThroughTheClipboardIntoTheBoundRow)
{
    TDesignTabelle tabelle(k->Verbindung());
    const int quelle = *tabelle.IdMitTitel(QStringLiteral("Startbollette"));
    // A second design is stored as the paste target; Speichern returns its new id.
    const int ziel = tabelle.Speichern(QByteArrayLiteral("<report version=\"1\"><title>Leer</title></report>"));
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();

    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        d->ReportKopieren->trigger();
        d->DateiEnde->trigger();
    });
    // DesignBearbeiten opens the designer bound to that row and blocks until the timer closes it.
    liste.DesignBearbeiten(quelle);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->formats().join(' ').contains(QStringLiteral("report")));

    QString titel;
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        // Pasting replaces the design bound to the target row, and closing asks nothing: the row
        // already holds the pasted bytes.
        d->ReportEinfuegen->trigger();
        titel = d->Designer().Report().title;
        d->DateiEnde->trigger();
    });
    liste.DesignBearbeiten(ziel);
    EXPECT_EQ(titel, QStringLiteral("Startbollette"));
    // The pasted design is stored in the row bound now; no file is involved.
    EXPECT_EQ(tabelle.Design(ziel)->qrd, tabelle.Design(quelle)->qrd);
    EXPECT_TRUE(dialoge.texts.isEmpty()) << dialoge.texts.join('|').toStdString();
}

// The delivered target label is A6 across, a paper the report options do
// not list: they offer it, and OK without a change keeps the label's size.
TEST_F(MenueFixture, TheReportOptionsKeepTheLabelsOwnPaper)
{
    TDesignTabelle tabelle(k->Verbindung());
    const int id = *tabelle.IdMitTitel(QStringLiteral("Scheibenbarcode"));
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();
    QString angeboten;
    report::TPageSetup nachher;
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg && dlg->objectName() == QLatin1String("Reportoptionen"));
            // The non-editable combo box is taken as the paper box; if there are several, the last
            // one wins.
            for (QComboBox *papier : dlg->findChildren<QComboBox *>())
                if (!papier->isEditable())
                    angeboten = papier->currentText();
            dlg->accept();
        });
        d->Reportoptionen->trigger();
        nachher = d->Designer().Report().page;
        dialoge.Answer(MsgResult::No);
        d->DateiEnde->trigger();
    });
    liste.DesignBearbeiten(id);
    EXPECT_EQ(angeboten, QStringLiteral("A6"));
    EXPECT_EQ(nachher.paperName, QStringLiteral("A6"));
    EXPECT_TRUE(nachher.landscape);
    // A6 across: 148 mm wide and 105 mm high.
    EXPECT_EQ(nachher.PageWidthMm(), 148);
    EXPECT_EQ(nachher.PageHeightMm(), 105);
}

// The designer's number boxes in the programs' German: the margins show a
// decimal comma and take one typed; the design keeps its numbers with a point.
TEST_F(MenueFixture, TheReportOptionsShowAndTakeTheDecimalComma)
{
    // The default locale is saved here and set back after the designer closes, so later tests keep
    // their number format.
    const QLocale vorher;
    ZahlenDeutsch();   // as every program's start does
    TDesignTabelle tabelle(k->Verbindung());
    const int id = *tabelle.IdMitTitel(QStringLiteral("Scheibenbarcode"));
    TFDesigns &liste = bereich->Designs();
    liste.FormActivate();
    QString gezeigt;
    QStringList ohneKomma;
    report::TPageSetup nachher;
    QTimer::singleShot(0, [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        ASSERT_TRUE(d);
        // The margin is set before the dialog opens, so the dialog has to show 10.5 in German
        // form, as "10,5 mm".
        d->Designer().Report().page.leftMargin = 10.5;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg && dlg->objectName() == QLatin1String("Reportoptionen"));
            QDoubleSpinBox *links = nullptr;
            // The left margin box is found through its label "Rand links:" in the dialog's form
            // layouts.
            for (QFormLayout *form : dlg->findChildren<QFormLayout *>())
                for (int z = 0; z < form->rowCount(); ++z)
                    if (auto *l = qobject_cast<QLabel *>(form->itemAt(z, QFormLayout::LabelRole) ? form->itemAt(z, QFormLayout::LabelRole)->widget() : nullptr);
                        l && l->text() == QLatin1String("Rand links:"))
                        links = qobject_cast<QDoubleSpinBox *>(form->itemAt(z, QFormLayout::FieldRole)->widget());
            ASSERT_TRUE(links);
            gezeigt = links->text();
            // Every number box with decimals must show a comma; those that do not are collected
            // for the failure message.
            for (QDoubleSpinBox *box : dlg->findChildren<QDoubleSpinBox *>())
                if (box->decimals() > 0 && !box->text().contains(QLatin1Char(',')))
                    ohneKomma << box->text();
            links->setFocus();
            // Ctrl+A selects the box's text, so the typed "12,5" replaces it.
            QTest::keyClick(links, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(links, QStringLiteral("12,5"));
            dlg->accept();
        });
        d->Reportoptionen->trigger();
        nachher = d->Designer().Report().page;
        d->DateiSpeichern->trigger();
        d->DateiEnde->trigger();
    });
    liste.DesignBearbeiten(id);
    QLocale::setDefault(vorher);
    EXPECT_EQ(gezeigt, QStringLiteral("10,5 mm"));
    EXPECT_TRUE(ohneKomma.isEmpty()) << ohneKomma.join('|').toStdString();
    EXPECT_DOUBLE_EQ(nachher.leftMargin, 12.5);
    const QByteArray gespeichert = tabelle.Design(id)->qrd;
    const auto r = report::ReportFromXml(gespeichert);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->page.leftMargin, 12.5);
    // The stored design must hold the value with a point, not a comma.
    EXPECT_TRUE(gespeichert.contains("12.5")) << "the design keeps its point";
    EXPECT_FALSE(gespeichert.contains("12,5"));
}

TEST_F(MenueFixture, WizardHookRunsOnceWhenTheDesignerShows)
{
    TReportDesignerFormAl &designer = bereich->Designer();
    int laeufe = 0;
    // The hook counts its runs and sets the report title from the wizard context; returning true
    // reports success.
    designer.Designer().WizardStarten = [&](TReportDesigner &d, const TWizardKontext &kontext) {
        ++laeufe;
        d.Report().title = kontext.WizardTitle;
        return true;
    };
    designer.Designer().WizardMode = true;
    designer.Designer().Wizard.WizardTitle = QStringLiteral("Luftgewehr Damen");
    designer.Designer().StartWizardOnActivate = true;
    QString titel;
    // Polls every 10 ms until the designer is open and the hook has set a title, then closes it
    // with No so nothing is stored.
    std::function<void()> warten = [&] {
        TReportDesignerFormAl *d = OffenerDesigner();
        if (!d || d->Designer().Report().title.isEmpty()) {
            QTimer::singleShot(10, warten);
            return;
        }
        titel = d->Designer().Report().title;
        dialoge.Answer(MsgResult::No);
        d->DateiEnde->trigger();
    };
    QTimer::singleShot(0, warten);
    // No id is passed, so the designer opens a new design; the call blocks until the designer
    // closes.
    bereich->Designs().DesignBearbeiten(std::nullopt);
    EXPECT_EQ(laeufe, 1);
    EXPECT_EQ(titel, QStringLiteral("Luftgewehr Damen"));
    // Both wizard flags must be false once the designer has closed.
    EXPECT_FALSE(designer.Designer().WizardMode) << "cleared when the window closes";
    EXPECT_FALSE(designer.Designer().StartWizardOnActivate);
}
