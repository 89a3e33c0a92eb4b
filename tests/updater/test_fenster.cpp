// The window of Novaport, offscreen: its controls, the menu items and the
// "Start" button driving a run against the local HTTPS server.
#include "updatefixture.h"
#include "updater/fenster/tfibrowser.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

using namespace orvo;
using namespace updatetest;

namespace {

// Clicks the action at the centre of its rectangle in the menu bar, as a user would. An empty
// rectangle means the action is not in the bar, and the test then fails with the action's text
// instead of clicking on nothing.
void MenueKlicken(TFIBrowser &w, QAction *aktion)
{
    QMenuBar *leiste = w.menuBar();
    const QRect r = leiste->actionGeometry(aktion);
    ASSERT_FALSE(r.isEmpty()) << aktion->text().toStdString();
    QTest::mouseClick(leiste, Qt::LeftButton, {}, r.center());
}

// Reads one grid row as one text per column, with an empty string for a cell that has no item, so
// a row compares directly with a list such as {"sorvik", "", "", ""}.
QStringList Zeile(const QTableWidget &grid, int r)
{
    QStringList werte;
    for (int c = 0; c < grid.columnCount(); ++c)
        werte << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
    return werte;
}

// Processes events until the run no longer reports Laeuft, for at most 30 seconds; returns false
// on timeout so callers can assert on it.
bool WartenAufEnde(TInternetUpdate &update)
{
    return QTest::qWaitFor([&update] { return !update.Laeuft(); }, 30000);
}

// The window on an update run of the fixture, shown.
struct TOffenesFenster {
    // Members are built in declaration order, so update exists before w is given it; keep update
    // declared above w. The window must be exposed before the tests click into it or read its
    // geometry.
    TOffenesFenster(UpdateFixture &f, const TUpdateUmgebung &umgebung)
        : update(f.Einstellungen(), umgebung, f.dialoge), w(update, "1.0.0", f.dialoge)
    {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Clicks "Start" and waits for the end of the run.
    bool StartBisEnde()
    {
        QTest::mouseClick(w.Start, Qt::LeftButton);
        return WartenAufEnde(update);
    }
    TInternetUpdate update;
    TFIBrowser w;
};

} // namespace

TEST_F(UpdateFixture, WindowShowsTheProgramsAndItsMenuItemsWork)
{
    // Only two of the six programs are installed; the other rows must still appear, with empty
    // versions.
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    TOffenesFenster f(*this, Umgebung());
    TFIBrowser &w = f.w;
    EXPECT_EQ(w.windowTitle(), "Internet-Import");
    EXPECT_EQ(w.Label1->text(), "Dieses Programm ermöglicht das updaten der Pelvane-Programme");
    EXPECT_EQ(w.Label2->text(), "Wählen Sie sich bitte ins Internet ein und betätigen Sie Start.");
    EXPECT_FALSE(w.Image1->pixmap().isNull());
    EXPECT_EQ(w.Start->text(), "Start");
    const QTableWidget &g = *w.StringGrid1;
    ASSERT_EQ(g.columnCount(), 4);
    QStringList koepfe;
    for (int c = 0; c < 4; ++c)
        koepfe << g.horizontalHeaderItem(c)->text();
    EXPECT_EQ(koepfe, (QStringList{"Dateiname", "Vers./Datum", "Neueste Vers.", "kB"}));
    // One row per program of the file table, in table order: sorvik (not installed, so blank) at
    // 0, novaport at 1, kestrion at 4.
    ASSERT_EQ(g.rowCount(), 6);
    EXPECT_EQ(Zeile(g, 0), (QStringList{"sorvik", "", "", ""}));
    EXPECT_EQ(Zeile(g, 1), (QStringList{"novaport", "1.0.0.1", "", ""}));
    EXPECT_EQ(Zeile(g, 4), (QStringList{"kestrion", "1.0.0.1", "", ""}));
    // The window has to fit on a 1366x768 screen.
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 768);

    MenueKlicken(w, w.Info1);
    // The Info item shows the version given to the window's constructor, recorded by the fixture's
    // dialogs.
    EXPECT_EQ(dialoge.texts, QStringList{"Internetupdate Version 1.0.0"});
    MenueKlicken(w, w.Schliessen1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(UpdateFixture, StartInTheWindowUpdatesAndRefillsTheGrid)
{
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    const QByteArray neu = Programm("1.1.0.0");
    Veroeffentlichen("kestrion", neu);
    // novaport is listed at its own version, so there is no self-update; only kestrion is
    // outdated, and its 120 kB is the total in the first question.
    ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "5"}, {"kestrion", "1.1.0.0", "120"}}));
    TOffenesFenster f(*this, Umgebung());
    TFIBrowser &w = f.w;
    ASSERT_TRUE(f.StartBisEnde());
    // The order matters: the question with the summed size, the warning before the download, then
    // the success message.
    EXPECT_EQ(dialoge.texts, (QStringList{"Es stehen aktuelle Versionen bereit (120kB)\nDownload starten?",
                                          "Achtung! Unterbrechen Sie den Download nicht",
                                          "Download ist erfolgreich beendet"}));
    // After the run the grid is read again: the installed column now shows the new version next to
    // the published one.
    EXPECT_EQ(Zeile(*w.StringGrid1, 4), (QStringList{"kestrion", "1.1.0.0", "1.1.0.0", "120"}));
    EXPECT_EQ(Zeile(*w.StringGrid1, 1), (QStringList{"novaport", kEigeneVersion, kEigeneVersion, "5"}));
    EXPECT_EQ(w.statusBar()->currentMessage(), "Disconnected");
    EXPECT_EQ(w.Start->text(), "Start");
    // The file on disk must be byte-identical to the published content.
    EXPECT_EQ(Stand(ordner).value("kestrion").inhalt, neu);
}

TEST_F(UpdateFixture, StartCancelsARunningDownloadAndSelfUpdateClosesTheWindow)
{
    Installieren("novaport", kEigeneVersion);
    Installieren("kestrion", "1.0.0.1");
    Veroeffentlichen("kestrion", Programm("1.1.0.0"));
    // Stockt sends half the body and keeps the connection open, so the download hangs until it is
    // cancelled.
    server.Setzen("kestrion", {200, Programm("1.1.0.0"), TAntwort::Art::Stockt});
    ListeVeroeffentlichen(Liste({{"novaport", kEigeneVersion, "5"}, {"kestrion", "1.1.0.0", "120"}}));
    const auto vorher = Stand(ordner);
    TUpdateUmgebung umgebung = Umgebung();
    // The fixture's default limit is 1500 ms; it is raised so the stalled download is still
    // running when the second click cancels it.
    umgebung.zeitlimitMs = 30000;
    {
        TOffenesFenster f(*this, umgebung);
        TFIBrowser &w = f.w;
        QTest::mouseClick(w.Start, Qt::LeftButton);
        EXPECT_EQ(w.Start->text(), "Abbrechen");
        // Waits until packets are being received and the last request was kestrion itself, not the
        // list or a signature, so the cancel hits a running download.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.statusBar()->currentMessage().endsWith("Daten-Pakete empfangen") &&
                                                 server.anfragen.last() == "kestrion"; },
                                    20000));
        QTest::mouseClick(w.Start, Qt::LeftButton);
        ASSERT_TRUE(WartenAufEnde(f.update));
        EXPECT_EQ(dialoge.texts.last(), "Der Download wurde abgebrochen. Es wurde keine Datei ersetzt.");
        EXPECT_EQ(w.Start->text(), "Start");
        // Cancelling leaves contents and permissions of every file as they were.
        EXPECT_EQ(Stand(ordner), vorher);
    }

    // A new updater: once in place the window closes (the program ends).
    dialoge.Reset();
    Veroeffentlichen("novaport", Programm("1.2.0.0"));
    // The list names only novaport, at a version other than the own one, which makes it a
    // self-update.
    ListeVeroeffentlichen(Liste({{"novaport", "1.2.0.0", "5"}}));
    TOffenesFenster f(*this, Umgebung());
    ASSERT_TRUE(f.StartBisEnde());
    EXPECT_EQ(dialoge.texts.size(), 1) << dialoge.texts.join(" | ").toStdString();
    // The fixture's starten hook records the path instead of starting a process.
    EXPECT_EQ(gestartet, QStringList{ordner + "/novaport"});
    EXPECT_FALSE(f.w.isVisible());
}
