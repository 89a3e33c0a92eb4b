// "Reports" of the member program, clicked in the real window: preview,
// double click, edit in the designer, copy, import, delete, the export key.
#include "core/fenster/reports/druckumgebung.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfdesigns.h"
#include "members/mgdesigns.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "platform/report/reportdocument.h"
#include "shared/fenster/report/tfreportdesigner.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace orvo;

namespace {

QString Vorschau(mgtest::Programm &p)
{
    TPreviewForm *form = p.reports.Druck().Fenster().LetzteVorschau();
    if (!form || !form->Model().Document())
        return {};
    return form->Model().Document()->TextLines().join('\n');
}

// Opens "Reports" from the menu and runs `imFenster` inside it.
void ImFenster(mgtest::Programm &p, const std::function<void(mg::TFDesigns &)> &imFenster)
{
    bool gesehen = false;
    ASSERT_TRUE(mgtest::MenueKlicken(*p.k.FMG, "MenueExtras", mgmenue::Reports, nullptr, [&](QWidget *w) {
        auto *f = qobject_cast<mg::TFDesigns *>(w);
        ASSERT_TRUE(f);
        gesehen = true;
        imFenster(*f);
    }));
    EXPECT_TRUE(gesehen);
}

void Klicken(mg::TFDesigns &f, QAction *a)
{
    QWidget *knopf = f.Leiste->widgetForAction(a);
    ASSERT_TRUE(knopf && knopf->isVisible()) << a->objectName().toStdString();
    QTest::mouseClick(knopf, Qt::LeftButton);
}

void Waehlen(mg::TFDesigns &f, const QString &titel)
{
    for (int i = 0; i < f.Modell()->rowCount(); ++i)
        if (f.Modell()->Design(i).bez == titel) {
            f.Grid->setCurrentIndex(f.Modell()->index(i, 0));
            return;
        }
    ADD_FAILURE() << "no design " << titel.toStdString();
}

} // namespace

TEST(MitgliederReports, ToolBarPreviewDoubleClickCopyDelete)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) { mgtest::Mitglied(db, 1, "Müller", "Jörg"); }));
    const int vorher = db::Wert(p.k.Verbindung(), "SELECT COUNT(*) FROM qrdesigns")->toInt();
    ImFenster(p, [&](mg::TFDesigns &f) {
        EXPECT_EQ(f.windowTitle(), "Reports");
        EXPECT_EQ(f.Modell()->rowCount(), vorher);
        EXPECT_FALSE(f.Internetimport->isVisible());
        EXPECT_LE(f.width(), 1366);

        Waehlen(f, "Mitgliederliste");
        Klicken(f, f.Vorschau);
        EXPECT_TRUE(Vorschau(p).contains("Müller, Jörg"));

        Waehlen(f, "Klassen");
        const QModelIndex zelle = f.Grid->currentIndex();
        const QPoint mitte = f.Grid->visualRect(zelle).center();
        QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, {}, mitte);
        QTest::mouseDClick(f.Grid->viewport(), Qt::LeftButton, {}, mitte);
        EXPECT_TRUE(Vorschau(p).contains("Schützenklasse"));

        Waehlen(f, "Klassen");
        const int klassen = f.AktuelleId();
        Klicken(f, f.Kopieren);
        EXPECT_EQ(f.Modell()->rowCount(), vorher + 1);
        EXPECT_NE(f.AktuelleId(), klassen);
        EXPECT_EQ(f.Modell()->Design(f.Grid->currentIndex().row()).bez, "Klassen");

        p.meldungen.Answer(MsgResult::Yes);
        Klicken(f, f.DelReport);
        EXPECT_EQ(f.Modell()->rowCount(), vorher);
        ASSERT_FALSE(p.meldungen.texts.isEmpty());
        EXPECT_TRUE(p.meldungen.texts.back().endsWith(" wirklich löschen?"));

        Klicken(f, f.Hilfe);
        EXPECT_EQ(p.meldungen.helpTopics, QStringList{"Mitgliederverwaltung_allgemein.htm#Extras"});
    });
    mgtest::RegistryLeeren();
}

TEST(MitgliederReports, ImportAndExportKey)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen());
    const QString ordner = testing_support::FreshFolder("reports_export");
    ImFenster(p, [&](mg::TFDesigns &f) {
        const int vorher = f.Modell()->rowCount();
        // Ctrl+Alt+Shift+E in the grid: every design into the chosen folder.
        p.meldungen.AnswerFile(ordner);
        QApplication::setActiveWindow(&f);
        f.Grid->setFocus();
        QTest::keyClick(f.Grid, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(QDir(ordner).entryList({"MV_*.qr2"}, QDir::Files).size(), vorher);
        ASSERT_FALSE(p.meldungen.texts.isEmpty());
        EXPECT_TRUE(p.meldungen.texts.back().startsWith(QStringLiteral("%1 Reports wurden nach ").arg(vorher)));

        // Importing an exported design under a title already there: No adds a
        // second row of that title.
        const QString datei = QDir(ordner).entryList({"MV_sepalastschriftmandat*.qr2"}, QDir::Files, QDir::Name).front();
        p.meldungen.AnswerFiles({QDir(ordner).filePath(datei)});
        p.meldungen.Answer(MsgResult::No);
        Klicken(f, f.Importreport);
        EXPECT_EQ(f.Modell()->rowCount(), vorher + 1);
        EXPECT_EQ(f.Modell()->Design(f.Grid->currentIndex().row()).bez.left(22), "Sepa-Lastschriftmandat");
    });
    mgtest::RegistryLeeren();
}

// "Bearbeiten" opens the program's one designer on the row's design, with
// the row's values written in and without the target-picture element.
TEST(MitgliederReports, EditOpensTheDesignerOnTheRow)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen());
    db::Ausfuehren(p.k.Verbindung(), "UPDATE qrdesigns SET Beschreibung = 'Neue Beschreibung' WHERE Bez = 'Klassen'");
    QString titel, beschreibung;
    bool palette = true;
    ImFenster(p, [&](mg::TFDesigns &f) {
        f.Neuladen();
        Waehlen(f, "Klassen");
        QTimer warten;
        warten.setInterval(10);
        QObject::connect(&warten, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TReportDesignerFormAl *>(QApplication::activeModalWidget());
            if (!d)
                return;
            warten.stop();
            titel = d->Designer().Report().title;
            beschreibung = d->Designer().Report().DescriptionValue("Beschreibung");
            palette = d->PaletteKnopf(104) && d->PaletteKnopf(104)->isVisible();
            d->close();
        });
        warten.start();
        Klicken(f, f.Bearbeiten);
        for (int i = 0; i < 200 && warten.isActive(); ++i)
            QTest::qWait(10);
    });
    EXPECT_EQ(titel, "Klassen");
    EXPECT_EQ(beschreibung, "Neue Beschreibung");
    EXPECT_FALSE(palette);
    mgtest::RegistryLeeren();
}
