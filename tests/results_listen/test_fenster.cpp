// The form "Ergebnislisten" / "Urkunden" / "Sonderlisten": its list, ticks,
// menus, views and buttons in the real window.
#include "listenfixture.h"
#include "results/fenster/listen/tfranglisten.h"
#include "shared/fenster/report/tfreportdesigner.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>

using namespace orvo;
using listentest::ListenFixture;

TEST_F(ListenFixture, FormShowsTheKindAndItsLists)
{
    TFRanglisten f(*logik, dialoge);
    f.SetListenart(ListenartUrkunde);
    f.show();
    EXPECT_EQ(f.Panel1->text(), QStringLiteral("Urkunden"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Urkunden"));
    // Only the certificate definitions of kind "Urkunde" are listed: one for LG and one for LP.
    // Column 1 shows the discipline's sort key.
    ASSERT_EQ(f.Modell->rowCount(), 2);
    QStandardItem *lg = f.Modell->item(0, 0);
    QStandardItem *lp = f.Modell->item(1, 0);
    EXPECT_EQ(lg->text(), QStringLiteral("LG Auflage (Urkunde)"));
    EXPECT_TRUE(lg->isCheckable());
    EXPECT_NE(lg->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(lp->foreground().color(), QColor(Qt::red)) << "LP lists in red";
    EXPECT_EQ(f.Modell->item(1, 1)->text(), QStringLiteral("ringe"));

    // Ticked: bold and underlined.
    lp->setCheckState(Qt::Checked);
    EXPECT_TRUE(logik->Eintraege()[1].markiert);
    EXPECT_TRUE(f.Modell->item(1, 0)->font().bold());
    EXPECT_TRUE(f.Modell->item(1, 0)->font().underline());
    f.AlleMarkieren1->trigger();
    EXPECT_EQ(f.Modell->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(logik->Eintraege()[0].markiert);
    f.AlleMarkierungenAufheben1->trigger();
    EXPECT_EQ(f.Modell->item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(logik->Eintraege()[1].markiert);

    // The views.
    f.Liste1->trigger();
    EXPECT_EQ(f.Ansichten->currentWidget(), f.ListView1Symbole);
    EXPECT_EQ(f.ListView1Symbole->viewMode(), QListView::ListMode);
    f.GIcons1->trigger();
    EXPECT_EQ(f.ListView1Symbole->viewMode(), QListView::IconMode);
    EXPECT_EQ(f.ListView1Symbole->iconSize(), QSize(32, 32));
    f.Icons1->trigger();
    EXPECT_EQ(f.ListView1Symbole->iconSize(), QSize(16, 16));
    f.Detail1->trigger();
    EXPECT_EQ(f.Ansichten->currentWidget(), f.ListView1);

    // "Exportfile öffnen" follows the setting and changes it in memory.
    EXPECT_FALSE(f.CheckBoxExport->isChecked());
    f.CheckBoxExport->click();
    EXPECT_EQ(setup.ExportOeffnen, QStringLiteral("1"));

    // ABearbeiten stays hidden until a list-edit callback is set with SetListeBearbeiten.
    f.AHilfe->trigger();
    EXPECT_EQ(dialoge.helpTopics, QStringList{QStringLiteral("Auswertung_Ergebnisliste")});
    EXPECT_FALSE(f.ABearbeiten->isVisible());
    f.AZurueck->trigger();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ListenFixture, FormButtonsPutOutTheTickedOrTheSelectedList)
{
    TFRanglisten f(*logik, dialoge);
    f.SetListenart(ListenartErgebnis);
    f.show();
    f.AVorschau->trigger();
    // Neither a ticked nor a selected row means the preview action does nothing.
    EXPECT_TRUE(ui.vorschauen.empty()) << "nothing ticked, nothing selected";

    // The selected row is ticked and previewed.
    f.ListView1->setCurrentIndex(f.Modell->index(1, 0));
    f.AVorschau->trigger();
    ASSERT_EQ(ui.vorschauen.size(), 1u);
    EXPECT_EQ(f.Modell->item(1, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(ui.vorschauen[0].dokument->TextLines().join(u' ').contains(QStringLiteral("LG Auflage")));

    f.ADrucken->trigger();
    EXPECT_EQ(drucker->jobs.size(), 1u);
    // The export name "\Listen\lg.pdf" becomes the subfolder Listen under the export folder. The
    // files are written with the upper-case extension .PDF or .RTF.
    f.APdf->trigger();
    EXPECT_TRUE(QFileInfo::exists(Export(QStringLiteral("Listen/lg.PDF"))));
    f.ARtf->trigger();
    EXPECT_TRUE(QFileInfo::exists(Export(QStringLiteral("Listen/lg.RTF"))));

    // "Druckereinstellung" calls the program's printer setup.
    int eingestellt = 0;
    // Replacing the callback stops the real printer setup from opening during the test.
    f.Druckereinstellung = [&eingestellt](QWidget *) { ++eingestellt; };
    f.Druckereinstellung1->trigger();
    EXPECT_EQ(eingestellt, 1);
}

TEST_F(ListenFixture, DetachedActivationKeepsTheTicksOfTheCaller)
{
    TFRanglisten f(*logik, dialoge);
    f.SetListenart(ListenartErgebnis);
    f.ARefreshExecute();
    // Ticks the lists of discipline 2. In the Ergebnis kind, row 2 is "LP Meister (Mannschaft)".
    f.ListenDerDisziplinMarkieren(2);
    // While activation is detached, showing the form keeps the caller's ticks. Normally, showing
    // it refreshes the list.
    f.SetAktivierungAbgehaengt(true);
    f.show();
    EXPECT_EQ(f.Modell->item(2, 0)->checkState(), Qt::Checked);
    f.hide();
    f.SetAktivierungAbgehaengt(false);
    f.show();
    EXPECT_EQ(f.Modell->item(2, 0)->checkState(), Qt::Unchecked) << "shown normally, the list is read afresh";
}

// "Liste bearbeiten": the designer on the definition's design with the
// wizard context of its discipline; "Speichern" writes the design back.
TEST_F(ListenFixture, EditingAListOpensTheDesignerWithTheWizardContext)
{
    // The team size for the wizard comes from option "Mannsch" of discipline 2.
    db::Ausfuehren(db(), QStringLiteral("INSERT INTO Wettb_Opt_def (ERGLIST_ID, Option, Wert_In) VALUES (2, 'Mannsch', 4)"));
    TFRanglisten f(*logik, dialoge);
    EXPECT_FALSE(f.ABearbeiten->isVisible());
    TReportDesignerFormAl designer(ordner + QStringLiteral("/QRDESIGN.INI"), TDesignerUmgebung(), dialoge);
    f.SetListeBearbeiten([&](int wbdId) { DefinitionBearbeiten(designer, *logik, wbdId); });
    f.SetListenart(ListenartErgebnis);
    f.show();
    EXPECT_TRUE(f.ABearbeiten->isVisible());
    f.ListView1->setCurrentIndex(f.Modell->index(2, 0));   // "LP Meister (Mannschaft)"

    TWizardKontext gesehen;
    bool modus = false, gebunden = false;
    QString titel;
    // The designer runs modally, so its checks must run from a zero timer. The timer fires once
    // the modal loop is processing events. It reads the wizard state, changes the title, saves,
    // and hides the dialog to end the loop so the trigger returns.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TReportDesignerFormAl *>(QApplication::activeModalWidget());
        if (!d)
            return;
        gesehen = d->Designer().Wizard;
        modus = d->Designer().WizardMode;
        gebunden = d->Designer().FeldGebunden();
        titel = d->Designer().Report().title;
        d->Designer().Report().title = QStringLiteral("Neuer Kopf");
        d->Designer().Speichern();
        d->hide();
    });
    f.ABearbeiten->trigger();
    EXPECT_TRUE(modus);
    EXPECT_TRUE(gebunden);
    // The design was created by the fixture as "Kopf M Mannschaft". Its saved copy must now carry
    // the title set in the designer.
    EXPECT_EQ(titel, QStringLiteral("Kopf M Mannschaft"));
    EXPECT_EQ(gesehen.WizardTitle, QStringLiteral("LP Meister"));
    EXPECT_EQ(gesehen.WizardListType, QStringLiteral("M"));
    EXPECT_TRUE(gesehen.WizardTeamList);
    EXPECT_EQ(gesehen.WizardTeamSize, 4);
    // After the edit the designer leaves wizard mode and is no longer bound to fields.
    EXPECT_FALSE(designer.Designer().WizardMode) << "released after the edit";
    EXPECT_FALSE(designer.Designer().FeldGebunden());
    const QByteArray gespeichert = logik->Design(wbd["LP-M"]).value_or(QByteArray());
    EXPECT_TRUE(gespeichert.contains("Neuer Kopf"));
}

// "Vorschau" in the designer opened by "Liste bearbeiten" prints the list
// with the definition row and the ranking of its discipline.
TEST_F(ListenFixture, DesignerOpenedFromTheListPreviewsItsRanking)
{
    TFRanglisten f(*logik, dialoge);
    std::shared_ptr<const report::TRenderedDocument> gezeigt;
    TDesignerUmgebung umgebung;
    // The preview callback keeps the rendered document instead of showing a window.
    umgebung.vorschau = [&gezeigt](std::shared_ptr<const report::TRenderedDocument> d, const report::TPrintOptions &) {
        gezeigt = std::move(d);
    };
    TReportDesignerFormAl designer(ordner + QStringLiteral("/QRDESIGN.INI"), umgebung, dialoge);
    f.SetListeBearbeiten([&](int wbdId) { DefinitionBearbeiten(designer, *logik, wbdId); });
    f.SetListenart(ListenartErgebnis);
    f.show();
    f.ListView1->setCurrentIndex(f.Modell->index(1, 0));   // "LG Auflage (Ergebnis)"
    ASSERT_EQ(f.Modell->item(1, 0)->text(), QStringLiteral("LG Auflage (Ergebnis)"));

    bool vorschauSichtbar = false;
    // The timer runs inside the modal designer. It checks that the preview action is visible,
    // triggers it, and hides the dialog to return.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TReportDesignerFormAl *>(QApplication::activeModalWidget());
        if (!d)
            return;
        vorschauSichtbar = d->DateiVorschau->isVisible();
        d->DateiVorschau->trigger();
        d->hide();
    });
    f.ABearbeiten->trigger();
    EXPECT_TRUE(vorschauSichtbar);
    EXPECT_TRUE(Fehler().isEmpty()) << Fehler().join(u'\n').toStdString();
    ASSERT_TRUE(gezeigt);
    const QString text = gezeigt->TextLines().join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("LG Auflage"))) << text.toStdString();
    // The names come from the starters that the ranking rows of discipline 1 point to. They show
    // the ranking reached the preview.
    EXPECT_TRUE(text.contains(QStringLiteral("Huber"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("O'Brien"))) << text.toStdString();

    // Closed again, the designer no longer offers that ranking.
    gezeigt.reset();
    designer.VorschauZeigen();
    EXPECT_FALSE(gezeigt && gezeigt->TextLines().join(u'\n').contains(QStringLiteral("Huber")));
}

