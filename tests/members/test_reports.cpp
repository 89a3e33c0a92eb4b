// "Reports" of the member program, clicked in the real window: preview,
// double click, edit in the designer, copy, import, delete, the export key,
// and the download of a design from the maker's page.
#include "../browser/testserver.h"
#include "core/fenster/reports/druckumgebung.h"
#include "members/dm.h"
#include "members/fenster/fmg.h"
#include "members/fenster/tfdesigns.h"
#include "members/mgdesigns.h"
#include "mgfixture.h"
#include "mgprogramm.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/report/reportdocument.h"
#include "shared/browser/fenster/tfibrowser.h"
#include "shared/browser/vorlagendownload.h"
#include "shared/fenster/report/tfreportdesigner.h"
#include "support/modalfenster.h"
#include "support/vollerdatentraeger.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrlQuery>

using namespace orvo;

namespace {

QString Vorschau(mgtest::Programm &p)
{
    // Joins the lines of the last preview's document. With no preview, or no document, it returns
    // empty text, so the `contains` checks fail instead of touching a null pointer.
    TPreviewForm *form = p.reports.Druck().Fenster().LetzteVorschau();
    if (!form || !form->Model().Document())
        return {};
    return form->Model().Document()->TextLines().join('\n');
}

// Opens "Reports" from the menu and runs `imFenster` inside it.
void ImFenster(mgtest::Programm &p, const std::function<void(mg::TFDesigns &)> &imFenster)
{
    bool gesehen = false;
    // The callback gets the window that the menu click opened. An ASSERT inside it leaves only the
    // lambda, so `gesehen` shows whether `imFenster` was reached at all.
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
    // Clicks the tool bar's button for the action rather than triggering the action, so the button
    // must exist and be visible for the test to go on.
    QWidget *knopf = f.Leiste->widgetForAction(a);
    ASSERT_TRUE(knopf && knopf->isVisible()) << a->objectName().toStdString();
    QTest::mouseClick(knopf, Qt::LeftButton);
}

void Waehlen(mg::TFDesigns &f, const QString &titel)
{
    // The first row whose title matches becomes current. Without a match a failure is added, but
    // the test goes on with the selection unchanged.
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
    // The stored designs are counted in the database, so the list must show every one of them.
    const int vorher = db::Wert(p.k.Verbindung(), "SELECT COUNT(*) FROM qrdesigns")->toInt();
    ImFenster(p, [&](mg::TFDesigns &f) {
        EXPECT_EQ(f.windowTitle(), "Reports");
        EXPECT_EQ(f.Modell()->rowCount(), vorher);
        EXPECT_TRUE(f.Internetimport->isVisible());
        EXPECT_LE(f.width(), 1366);

        Waehlen(f, "Mitgliederliste");
        Klicken(f, f.Vorschau);
        EXPECT_TRUE(Vorschau(p).contains("Müller, Jörg"));

        Waehlen(f, "Klassen");
        const QModelIndex zelle = f.Grid->currentIndex();
        const QPoint mitte = f.Grid->visualRect(zelle).center();
        // A single click first makes the cell current under the mouse; the double click on the
        // same point then opens the preview.
        QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, {}, mitte);
        QTest::mouseDClick(f.Grid->viewport(), Qt::LeftButton, {}, mitte);
        EXPECT_TRUE(Vorschau(p).contains("Schützenklasse"));

        Waehlen(f, "Klassen");
        // The copy gets a new id and the same title, and becomes the current row.
        const int klassen = f.AktuelleId();
        Klicken(f, f.Kopieren);
        EXPECT_EQ(f.Modell()->rowCount(), vorher + 1);
        EXPECT_NE(f.AktuelleId(), klassen);
        EXPECT_EQ(f.Modell()->Design(f.Grid->currentIndex().row()).bez, "Klassen");

        // The answer is queued before the click, so the delete question is answered Yes without a
        // dialog.
        p.meldungen.Answer(MsgResult::Yes);
        Klicken(f, f.DelReport);
        EXPECT_EQ(f.Modell()->rowCount(), vorher);
        ASSERT_FALSE(p.meldungen.texts.isEmpty());
        EXPECT_TRUE(p.meldungen.texts.back().endsWith(" wirklich löschen?"));

        // The help button requests the general page at its "Extras" anchor.
        Klicken(f, f.Hilfe);
        EXPECT_EQ(p.meldungen.helpTopics, QStringList{"Mitgliederverwaltung_allgemein.htm#Extras"});
    });
    mgtest::RegistryLeeren();
}

// A design's title and group typed into the list stop at the 50 characters
// of their columns (the group also in its drop-down's line); what the cells
// showed is stored.
TEST(MitgliederReports, TitleAndGroupTypedInTheListStopAtTheirColumnWidth)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) { mgtest::Mitglied(db, 1, "Müller", "Jörg"); }));
    // The text is 56 characters long. Cut at 50 it ends in "Junioren Mannschaf", and both the
    // cells and the database must hold exactly that.
    const QString lang = QStringLiteral("Vereinsmeisterschaft Jugend und Junioren Mannschaft 2024");
    int id = 0;
    ImFenster(p, [&](mg::TFDesigns &f) {
        Waehlen(f, "Mitgliederliste");
        id = f.AktuelleId();
        // Title and group get the same text; the group's editor is a drop-down, the title's a line
        // edit.
        for (const int spalte : {int(TMgDesignModell::SpalteBez), int(TMgDesignModell::SpalteGruppe)}) {
            SCOPED_TRACE(spalte);
            f.Grid->setCurrentIndex(f.Grid->currentIndex().siblingAtColumn(spalte));
            mgtest::Tippen(f.Grid, lang);
            QWidget *editor = mgtest::OffenerEditor(f.Grid);
            ASSERT_TRUE(editor);
            auto *auswahl = qobject_cast<QComboBox *>(editor);
            EXPECT_EQ(auswahl ? auswahl->currentText() : qobject_cast<QLineEdit *>(editor)->text(), lang.left(50));
            // Return commits the editor's text to the model, which stores it in the database.
            mgtest::Taste(f.Grid, Qt::Key_Return);
        }
    });
    EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('\n').toStdString();
    // The row is read back by its id, so a changed title does not hide it.
    const auto r = db::Zeilen(p.k.Verbindung(), "SELECT Bez, Gruppe FROM qrdesigns WHERE qrd_id = :id", {{":id", id}});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.front().value(0).toString(), lang.left(50));
    EXPECT_EQ(r.front().value(1).toString(), lang.left(50));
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
        // The key writes one "MV_*.qr2" file for each row of the list.
        EXPECT_EQ(QDir(ordner).entryList({"MV_*.qr2"}, QDir::Files).size(), vorher);
        ASSERT_FALSE(p.meldungen.texts.isEmpty());
        EXPECT_TRUE(p.meldungen.texts.back().startsWith(QStringLiteral("%1 Reports wurden nach ").arg(vorher)));

        // Importing an exported design under a title already there: No adds a
        // second row of that title.
        const QString datei = QDir(ordner).entryList({"MV_sepalastschriftmandat*.qr2"}, QDir::Files, QDir::Name).front();
        // The file picker is answered with the exported SEPA design, and the question about the
        // title already there is answered No.
        p.meldungen.AnswerFiles({QDir(ordner).filePath(datei)});
        p.meldungen.Answer(MsgResult::No);
        Klicken(f, f.Importreport);
        EXPECT_EQ(f.Modell()->rowCount(), vorher + 1);
        // Only the first 22 characters are compared, the length of "Sepa-Lastschriftmandat".
        EXPECT_EQ(f.Modell()->Design(f.Grid->currentIndex().row()).bez.left(22), "Sepa-Lastschriftmandat");
    });
    mgtest::RegistryLeeren();
}

// The export key on a full disk: the reports not exported are named with
// the cause, and no count tells of an export that did not happen.
TEST(MitgliederReports, ExportKeyOnAFullDiskTellsTheCause)
{
    testing_support::TVollerOrdner voll;
    // Where no full folder can be made, the test skips with the reason given.
    if (!voll.Bereit())
        GTEST_SKIP() << voll.Grund().toStdString();
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen());
    ImFenster(p, [&](mg::TFDesigns &f) {
        p.meldungen.AnswerFile(voll.Pfad());
        QApplication::setActiveWindow(&f);
        f.Grid->setFocus();
        QTest::keyClick(f.Grid, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    });
    // The export must end with exactly one message, of type Error, naming files under the full
    // folder with the "MV_" prefix.
    ASSERT_EQ(p.meldungen.texts.size(), 1) << p.meldungen.texts.join('\n').toStdString();
    EXPECT_EQ(p.meldungen.requests.back().type, MsgType::Error);
    EXPECT_TRUE(p.meldungen.texts[0].startsWith("Diese Reports wurden nicht exportiert:\n" + voll.Pfad() + "/MV_"))
        << p.meldungen.texts[0].toStdString();
    EXPECT_TRUE(p.meldungen.texts[0].contains("Der Datenträger ist voll")) << p.meldungen.texts[0].toStdString();
    // Hidden files are listed too. Only the filler file may remain, so no file of the failed
    // export is left behind.
    EXPECT_EQ(QDir(voll.Pfad()).entryList(QDir::Files | QDir::Hidden), QStringList{"fuellung"});
    mgtest::RegistryLeeren();
}

// A member list from the Access days, imported with "Importieren": its query
// keeps Access's functions and a date literal, and the preview shows the
// members it selects (the member database's connection knows them too).
TEST(MitgliederReports, AnImportedDesignWithAccessSqlPrints)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen([](const QSqlDatabase &db) {
        mgtest::Mitglied(db, 1, "Müller", "Jörg", "Obertal");
        mgtest::Mitglied(db, 2, "Schmidt", "Eva");
        mgtest::Mitglied(db, 3, "Neumann", "Karl", "Tal");
        // Member 3 joined in 1985 and the others in 2001, so the design's date filter must drop
        // only member 3.
        db::Ausfuehren(db, "UPDATE Mitglieder SET Eintritt = CASE MG_Nr WHEN 3 THEN '1985-03-01' ELSE '2001-06-15' END");
    }));
    const QString datei = testing_support::FreshFolder("reports_access") + "/eintritte.qr2";
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The query uses Access forms: `UCase`, `Left`, `Nz`, `Year` and the date literal
    // `#1/1/1990#`, with ">" escaped as `&gt;` in the XML. Member 1 gives "MÜLLER, J. Obertal".
    // Member 2 has no Ort and gives "SCHMIDT, E. ohne Ort".
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="QuickReport" dataset="Q">
 <title>Eintritte ab 1990</title>
 <description><line>Gruppe=Sonstige</line></description>
 <queries><query name="Q"><sql>SELECT UCase(MName) || ', ' || Left(Vorname, 1) || '. ' || Nz(Ort, 'ohne Ort') AS Zeile,
 Year(Eintritt) AS Jahr FROM Mitglieder WHERE Eintritt &gt;= #1/1/1990# ORDER BY MName</sql></query></queries>
 <bands><band type="detail" name="Detailband" height="24">
  <element kind="datafield" name="QRDBText1" left="0" top="2" width="300" height="20" dataset="Q" field="Zeile"/>
  <element kind="datafield" name="QRDBText2" left="320" top="2" width="80" height="20" dataset="Q" field="Jahr"/>
 </band></bands>
</report>
)");
    // The file is closed before the import, so everything written is on disk when the import reads
    // it.
    f.close();
    ImFenster(p, [&](mg::TFDesigns &fenster) {
        p.meldungen.AnswerFiles({datei});
        Klicken(fenster, fenster.Importreport);
        Waehlen(fenster, "Eintritte ab 1990");
        Klicken(fenster, fenster.Vorschau);
        const QString text = Vorschau(p);
        EXPECT_TRUE(text.contains("MÜLLER, J. Obertal")) << text.toStdString();
        EXPECT_TRUE(text.contains("SCHMIDT, E. ohne Ort")) << text.toStdString();
        EXPECT_TRUE(text.contains("2001")) << text.toStdString();
        EXPECT_FALSE(text.contains("NEUMANN")) << "joined 1985";
        EXPECT_TRUE(p.meldungen.texts.isEmpty()) << p.meldungen.texts.join('|').toStdString();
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
        // The list is reloaded, so it shows the description written into the database above.
        f.Neuladen();
        Waehlen(f, "Klassen");
        // The designer is modal, so a timer reads it from inside its event loop and closes it, as
        // `Einstellungen` does for the settings.
        QTimer warten;
        warten.setInterval(10);
        QObject::connect(&warten, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TReportDesignerFormAl *>(QApplication::activeModalWidget());
            if (!d)
                return;
            warten.stop();
            titel = d->Designer().Report().title;
            beschreibung = d->Designer().Report().DescriptionValue("Beschreibung");
            // The flag stays true only if that palette button exists and is visible, and the test
            // expects it false.
            palette = d->PaletteKnopf(104) && d->PaletteKnopf(104)->isVisible();
            d->close();
        });
        warten.start();
        Klicken(f, f.Bearbeiten);
        // Waits in 10 ms steps, at most 200 times, until the timer has seen the designer.
        for (int i = 0; i < 200 && warten.isActive(); ++i)
            QTest::qWait(10);
    });
    EXPECT_EQ(titel, "Klassen");
    EXPECT_EQ(beschreibung, "Neue Beschreibung");
    EXPECT_FALSE(palette);
    mgtest::RegistryLeeren();
}

// "Vorlagen": the browser opens on the member page of the maker's server
// (setup.ini [Internet] "Vorlagenserver"); a design link clicked there is
// downloaded and imported into the member database's designs.
TEST(MitgliederReports, TemplateDownloadImportsTheDesign)
{
    const QByteArray design = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="QuickReport">
 <title>Liste aus dem Netz</title>
 <description>
  <line>Gruppe=Sonstige</line>
  <line>Typ=Liste</line>
  <line>Beschreibung=Vom Server geladen</line>
 </description>
 <bands><band type="title" name="Titelband" height="24"/></bands>
</report>
)";
    TTestServer server;
    ASSERT_TRUE(server.Starten()) << server.Fehler().toStdString();
    // The list page holds one link, with id "gross", to the design served below.
    server.Setzen(kMgListenVorlagenSeite, {200, "<html><body><a id=\"gross\" href=\"/liste.QR2\">Liste</a></body></html>",
                                           "text/html; charset=utf-8", -1, false});
    server.Setzen("/liste.QR2", {200, design, "application/octet-stream", -1, false});
    // setup.ini is pointed at the test server, so the browser that "Vorlagen" opens starts there.
    ASSERT_TRUE(TIniFile(SetupIniPath()).WriteString("Internet", "Vorlagenserver", server.Host()));

    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen());
    // The test server's certificate is accepted in addition to the usual ones.
    p.reports.Browser().SetZusaetzlicheZertifikate({server.Zertifikat()});
    QUrl start;
    ImFenster(p, [&](mg::TFDesigns &f) {
        const int vorher = f.Modell()->rowCount();
        bool gesehen = false;
        // While the modal browser is open, the handler records its start address and clicks the
        // design link.
        testing_support::ModalBedienen<TFIBrowser>(gesehen, [&](TFIBrowser *b) {
            start = b->StartUrl;
            LinkKlicken(b, "gross");
        });
        Klicken(f, f.Internetimport);
        EXPECT_TRUE(gesehen);
        EXPECT_EQ(f.Modell()->rowCount(), vorher + 1) << p.meldungen.texts.join('|').toStdString();
        ASSERT_TRUE(f.Grid->currentIndex().isValid());
        const TQrDesign &neu = f.Modell()->Design(f.Grid->currentIndex().row());
        EXPECT_EQ(neu.bez, "Liste aus dem Netz");
        EXPECT_EQ(neu.gruppe, "Sonstige");
    });
    // The start address must name the test server's loopback host and the member template page.
    // The "V" parameter carries "1.01" in quotes.
    EXPECT_EQ(start.host(), "127.0.0.1");
    EXPECT_EQ(start.path(), "/Tirlanda/mglistenvorlage/index.htm");
    EXPECT_EQ(QUrlQuery(start).queryItemValue("V"), "\"1.01\"");
    EXPECT_TRUE(server.Anfragen.contains("/liste.QR2"));
    mgtest::RegistryLeeren();
}

// "Vorlagen" opens "Internet-Import" usable at its first use in a run (the
// window is made when it is first opened, with its web view): it is the modal
// window, above "Reports", which opened it, takes clicks and closes on the
// window system's request, while "Reports" waits behind it.
TEST(MitgliederReports, TemplateWindowIsUsableAtItsFirstUse)
{
    mgtest::Programm p;
    ASSERT_TRUE(p.FensterZeigen());
    // No server answers: the page is not needed.
    ASSERT_TRUE(TIniFile(SetupIniPath()).WriteString("Internet", "Vorlagenserver", "127.0.0.1:9"));
    ImFenster(p, [&](mg::TFDesigns &f) {
        bool gesehen = false, modal = false, manuell = false, reportsGesperrt = false, geschlossen = false;
        QWindow *darunter = nullptr;
        QTimer warten;
        warten.setInterval(10);
        QObject::connect(&warten, &QTimer::timeout, [&] {
            auto *b = qobject_cast<TFIBrowser *>(QApplication::activeModalWidget());
            // The check waits until the browser window exists and is exposed, so the clicks below
            // reach a window the system shows.
            if (!b || !b->windowHandle() || !b->windowHandle()->isExposed())
                return;
            warten.stop();
            gesehen = true;
            // A moment for the web view's first page.
            QTest::qWait(100);
            // The browser's window must be the application's modal window, and its transient
            // parent the "Reports" window.
            modal = QGuiApplication::modalWindow() == b->windowHandle();
            darunter = b->windowHandle()->transientParent();
            // The click goes to the window handle at x=4, half way down the "Manuell" button,
            // mapped into the browser's coordinates, so it takes the window system's path.
            QTest::mouseClick(b->windowHandle(), Qt::LeftButton, {},
                              b->Manuell->mapTo(b, QPoint(4, b->Manuell->height() / 2)));
            manuell = b->Manuell->isChecked();
            // "Reports" behind it takes no click meanwhile.
            const bool vorher = f.Grid->currentIndex().row() == 0;
            QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {},
                              f.Grid->viewport()->mapTo(&f, f.Grid->visualRect(f.Modell()->index(1, 0)).center()));
            reportsGesperrt = vorher && f.Grid->currentIndex().row() == 0;
            // The window system's close request (the frame's close button).
            b->windowHandle()->close();
            geschlossen = !b->isVisible();
            // If the close request left the browser open, it is rejected, so the click on
            // "Vorlagen" returns and the test ends.
            if (b->isVisible())
                b->reject();
        });
        // Row 0 is made current before the browser opens, so the click on row 1 can show whether
        // "Reports" was blocked.
        f.Grid->setCurrentIndex(f.Modell()->index(0, 0));
        warten.start();
        Klicken(f, f.Internetimport);
        EXPECT_TRUE(gesehen);
        EXPECT_TRUE(modal);
        EXPECT_EQ(darunter, f.windowHandle()) << "above the window that opened it";
        EXPECT_TRUE(manuell) << "the radio button took the click";
        EXPECT_TRUE(reportsGesperrt);
        EXPECT_TRUE(geschlossen) << "closed on the window system's request";
    });
    mgtest::RegistryLeeren();
}
