// The design download: which links are designs, the download of one design
// against a local HTTPS server (complete, refused, cut off, no design,
// replaced by the next), the window "Internet-Import" following a link of a
// page of that server, and the buttons "Internetimport" of the design list
// and the template library importing what the browser downloaded.
#include "testserver.h"

#include "core/database/competitiondb.h"
#include "core/database/dmwk.h"
#include "core/fenster/reports/druckbereich.h"
#include "core/fenster/reports/tfdesigns.h"
#include "core/fenster/reports/tfreportvorlagen.h"
#include "core/reports/designstore.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/sql.h"
#include "shared/browser/fenster/tfibrowser.h"
#include "shared/browser/fenster/webmodul.h"
#include "shared/browser/vorlagendownload.h"
#include "shared/report/reportelemente.h"
#include "shared/tools.h"
#include "support/modalfenster.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>

using namespace orvo;

namespace {

// Builds a minimal report design with one query and one data field. The title goes into the title
// element, so a design imported from it can be found by that title.
QByteArray Design(const QString &titel)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="QuickReport" dataset="Liste">
 <title>%1</title>
 <description>
  <line>Gruppe=Netz</line>
  <line>Typ=Ergebnis</line>
  <line>Beschreibung=Vom Server geladen</line>
 </description>
 <queries><query name="Liste"><sql>SELECT Startnr FROM Starter</sql></query></queries>
 <bands>
  <band type="detail" name="Detailband" height="24">
   <element kind="datafield" name="QRDBText1" left="0" top="2" width="150" height="20" dataset="Liste" field="Startnr"/>
  </band>
 </bands>
</report>
)")
        .arg(titel)
        .toUtf8();
}

QByteArray Seite()
{
    // The link "gross" ends in upper-case .QR2, the link "klein" in lower-case .qr2.
    return "<html><body><h1>Vorlagen</h1>"
           "<p><a id=\"gross\" href=\"/liste.QR2\">Liste</a></p>"
           "<p><a id=\"klein\" href=\"/klein.qr2\">klein</a></p>"
           "</body></html>";
}

class Download : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Starten()) << server.Fehler().toStdString();
        server.Setzen("/liste.QR2", {200, Design("Liste aus dem Netz"), "application/octet-stream", -1, false});
        server.Setzen("/zweite.QR2", {200, Design("Zweite Liste"), "application/octet-stream", -1, false});
        server.Setzen("/klein.qr2", {200, Design("Klein"), "application/octet-stream", -1, false});
        // Sends only the first 120 bytes of a design, with 4000 where the other answers give -1.
        // The download tests expect this one to fail as cut off.
        server.Setzen("/kurz.QR2", {200, Design("Gekürzt").left(120), "application/octet-stream", 4000, false});
        server.Setzen("/text.QR2", {200, "Das ist kein Report.", "text/plain", -1, false});
        // The only answer with its last flag set; the closing test uses it to catch a download
        // while it is running.
        server.Setzen("/langsam.QR2", {200, Design("Langsam"), "application/octet-stream", -1, true});
        server.Setzen("/index.htm", {200, Seite(), "text/html; charset=utf-8", -1, false});
    }
    TTestServer server;
    testing_support::ScriptedMessages meldungen;
};

// Runs one download to its end; the message of Fertig (empty when ok).
struct TLauf {
    bool ok = false;
    QString meldung;
    QStringList status;
};
TLauf Laden(TVorlagenDownload &d, const QUrl &url)
{
    TLauf lauf;
    // The spy is created before the start because DownloadTemplate can emit Fertig before it
    // returns, as it does without a transport. In that case no wait is needed.
    QSignalSpy fertig(&d, &TVorlagenDownload::Fertig);
    QObject::connect(&d, &TVorlagenDownload::Status, &d, [&lauf](const QString &s) { lauf.status << s; });
    d.DownloadTemplate(url);
    if (fertig.isEmpty()) {
        // Waits up to 20 seconds. A timeout fails the test and leaves ok false and the message
        // empty.
        EXPECT_TRUE(fertig.wait(20000)) << url.toString().toStdString();
    }
    if (!fertig.isEmpty()) {
        // Fertig carries the success flag first and the message second.
        lauf.ok = fertig.front().at(0).toBool();
        lauf.meldung = fertig.front().at(1).toString();
    }
    // The status lambda captures the local lauf by reference. Without the disconnect, the next
    // Laden on the same download would write into a destroyed object.
    QObject::disconnect(&d, &TVorlagenDownload::Status, &d, nullptr);
    return lauf;
}

// The download transport of the web module beside the test program, as the
// window takes it.
std::unique_ptr<IDownloadAbruf> Abruf()
{
    QString fehler;
    // The error text is filled when no transport can be created, and the EXPECT prints it.
    std::unique_ptr<IDownloadAbruf> abruf = DownloadAbrufErzeugen(&fehler);
    EXPECT_TRUE(abruf) << fehler.toStdString();
    return abruf;
}

QByteArray Inhalt(const QString &datei)
{
    // Returns an empty array when the file cannot be opened, so a missing file never equals a
    // design.
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Vorlagenseiten, DesignLinksAddressesAndServer)
{
    struct Fall {
        const char *adresse;
        bool design;
    };
    // Only an upper-case .QR2 ending counts, whether in the path or at the end of the query. A
    // folder named QR2 does not count. Plain http still counts here, because refusing it is left
    // to the download.
    for (const Fall &f : {Fall{"https://www.example.org/Tirlanda/eigenelisten/Startliste.QR2", true},
                          Fall{"https://www.example.org/liste.qr2", false},
                          Fall{"https://www.example.org/liste.Qr2", false},
                          Fall{"https://www.example.org/hole.php?datei=Liste.QR2", true},
                          Fall{"https://www.example.org/QR2/index.htm", false},
                          Fall{"http://www.example.org/alt.QR2", true}})
        EXPECT_EQ(IstDesignAdresse(QUrl(QString::fromLatin1(f.adresse))), f.design) << f.adresse;

    // The page address uses https with the given host, adds the page path, and carries the version
    // as the query item V.
    EXPECT_EQ(VorlagenSeite("127.0.0.1:8443", kEigeneListenSeite, "1.0.0.1").toString(),
              "https://127.0.0.1:8443/Tirlanda/eigenelisten/index.htm?V=1.0.0.1");
    EXPECT_EQ(VorlagenSeite(VorlagenServerVorgabe(), kErglistenVorlagenSeite, "2.1.0.7").toString(),
              "https://www.pelvane.de/Tirlanda/erglistenvorlagen/index.htm?V=2.1.0.7");

    const QString ini = testing_support::FreshFolder("vorlagenserver") + "/setup.ini";
    // Without the key in the ini file the default server is used; a value that is set is trimmed.
    EXPECT_EQ(VorlagenServer(ini), VorlagenServerVorgabe()) << "no setting: the default";
    ASSERT_TRUE(TIniFile(ini).WriteString("Internet", "Vorlagenserver", " vorlagen.example.org "));
    EXPECT_EQ(VorlagenServer(ini), "vorlagen.example.org");
}

// The certificates of the test hook are PEM; one is known whatever its line
// breaks. Without a transport nothing is fetched and the reason is told.
TEST(Vorlagendownload, TestHookCertificatesAndAMissingTransport)
{
    // A PEM block used only for text comparison.
    const QByteArray pem = "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUQ\nabc=\n-----END CERTIFICATE-----\n";
    // A download with no transport at all.
    TVorlagenDownload d(nullptr);
    EXPECT_FALSE(d.ZusaetzlichVertraut(pem)) << "nothing trusted without the hook";
    d.SetZusaetzlicheZertifikate({pem});
    struct Fall {
        const char *name;
        QByteArray zertifikat;
        bool vertraut;
    };
    // The same certificate with CRLF line breaks is still recognised. One changed character, or an
    // empty certificate, is not.
    for (const Fall &f : {Fall{"same", pem, true}, Fall{"CRLF", QByteArray(pem).replace("\n", "\r\n"), true},
                          Fall{"other", QByteArray(pem).replace("abc=", "abd="), false}, Fall{"empty", {}, false}})
        EXPECT_EQ(d.ZusaetzlichVertraut(f.zertifikat), f.vertraut) << f.name;

    QSignalSpy fertig(&d, &TVorlagenDownload::Fertig);
    // Without a transport DownloadTemplate returns false and reports Fertig, with the reason,
    // before it returns.
    EXPECT_FALSE(d.DownloadTemplate(QUrl("https://127.0.0.1:9/liste.QR2")));
    ASSERT_EQ(fertig.size(), 1);
    EXPECT_FALSE(fertig.front().at(0).toBool());
    EXPECT_TRUE(fertig.front().at(1).toString().contains("Browsermodul fehlt")) << fertig.front().at(1).toString().toStdString();
    // Nothing is running and no file is kept.
    EXPECT_FALSE(d.Downloading());
    EXPECT_TRUE(d.DownloadedFile().isEmpty());
}

// The module's transport itself fetches by HTTPS only and tells the answer
// as it came; what is taken is decided above it.
TEST_F(Download, TheTransportOfTheModuleTellsTheAnswerAndRefusesPlainHttp)
{
    std::unique_ptr<IDownloadAbruf> abruf = Abruf();
    ASSERT_TRUE(abruf);
    struct Fall {
        const char *name;
        QUrl url;
        int status;
        QByteArray daten;
        const char *fehler;   // part of the transport's failure; nullptr: none
    };
    const QByteArray liste = Design("Liste aus dem Netz");
    // The empty fehler of the 404 case stands for any non-empty failure text, since every text
    // contains the empty string; nullptr requires no failure text at all. Plain http is refused
    // before connecting: status 0, no data, and verbunden stays false.
    for (const Fall &f : {Fall{"complete", server.Url("/liste.QR2"), 200, liste, nullptr},
                          Fall{"404", server.Url("/fehlt.QR2"), 404, {}, ""},
                          Fall{"plain http", QUrl("http://" + server.Host() + "/liste.QR2"), 0, {}, "Nur https"}}) {
        std::optional<TAbrufErgebnis> ergebnis;
        bool verbunden = false;
        IDownloadAbruf::TEreignisse ereignisse;
        ereignisse.verbunden = [&verbunden] { verbunden = true; };
        ereignisse.fertig = [&ergebnis](const TAbrufErgebnis &e) { ergebnis = e; };
        // The server's self-signed certificate is passed as extra trust for this one fetch.
        abruf->Starten(f.url, {server.Zertifikat()}, ereignisse);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ergebnis.has_value(); }, 20000)) << f.name;
        EXPECT_FALSE(abruf->Laeuft()) << f.name;
        EXPECT_EQ(ergebnis->status, f.status) << f.name;
        EXPECT_EQ(ergebnis->daten, f.daten) << f.name;
        EXPECT_EQ(ergebnis->fehler.isEmpty(), !f.fehler) << f.name << ": " << ergebnis->fehler.toStdString();
        if (f.fehler) {
            EXPECT_TRUE(ergebnis->fehler.contains(f.fehler)) << f.name << ": " << ergebnis->fehler.toStdString();
        }
        EXPECT_FALSE(ergebnis->abgebrochen) << f.name;
        // The connected event comes exactly when an HTTP status arrived.
        EXPECT_EQ(verbunden, f.status > 0) << f.name;
        if (f.status == 200) {
            // For the complete answer the announced length equals the body size.
            EXPECT_EQ(ergebnis->angekuendigt, liste.size());
        }
    }
}

TEST_F(Download, OnlyACompleteDesignByTrustedHttpsIsTaken)
{
    // One download object serves all cases in turn, so each case also checks what the earlier ones
    // left behind.
    TVorlagenDownload d(Abruf());
    d.SetZusaetzlicheZertifikate({server.Zertifikat()});
    struct Fall {
        QString name;
        QUrl url;
        QString meldung;   // part of the failure; empty: taken
    };
    const QUrl http = QUrl("http://" + server.Host() + "/liste.QR2");
    // Each message is a part that the failure text must contain. An empty message means the design
    // must be taken.
    const std::vector<Fall> faelle{
        {"complete", server.Url("/liste.QR2"), {}},
        {"404", server.Url("/fehlt.QR2"), "HTTP 404"},
        {"cut off", server.Url("/kurz.QR2"), "Download"},
        {"no design", server.Url("/text.QR2"), "kein Report"},
        {"plain http", http, "https"},
    };
    QString erste;
    for (const Fall &f : faelle) {
        const TLauf lauf = Laden(d, f.url);
        EXPECT_EQ(lauf.ok, f.meldung.isEmpty()) << f.name.toStdString() << ": " << lauf.meldung.toStdString();
        EXPECT_TRUE(lauf.meldung.contains(f.meldung)) << f.name.toStdString() << ": " << lauf.meldung.toStdString();
        EXPECT_FALSE(d.Downloading());
        if (f.meldung.isEmpty()) {
            // Only the complete case sets erste, and every later failure must keep it.
            erste = d.DownloadedFile();
            // The status steps of a taken download: Connected first, then a "N of N sent" line
            // with the design's size, and Disconnected last.
            EXPECT_EQ(lauf.status.front(), "Connected");
            EXPECT_TRUE(lauf.status.contains(QStringLiteral("%1 of %1 sent").arg(Design("Liste aus dem Netz").size())))
                << lauf.status.join('|').toStdString();
            EXPECT_EQ(lauf.status.back(), "Disconnected");
        } else {
            // On failure, the last status line is the failure message itself.
            EXPECT_EQ(lauf.status.back(), lauf.meldung) << "the status line names the failure";
        }
        // A failure keeps the file of the last complete download.
        EXPECT_EQ(d.DownloadedFile(), erste) << f.name.toStdString();
    }
    ASSERT_FALSE(erste.isEmpty());
    EXPECT_EQ(Inhalt(erste), Design("Liste aus dem Netz"));
    // The file is kept outside the suite's folder, in a folder that neither group nor others can
    // read.
    EXPECT_FALSE(QFileInfo(erste).absolutePath().startsWith(SuiteFolder()));
    EXPECT_EQ(QFileInfo(QFileInfo(erste).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0)
        << "a private folder";

    // The next download replaces the file.
    const TLauf zweite = Laden(d, server.Url("/zweite.QR2"));
    ASSERT_TRUE(zweite.ok) << zweite.meldung.toStdString();
    EXPECT_EQ(Inhalt(d.DownloadedFile()), Design("Zweite Liste"));
    // A new complete download deletes the file of the one before.
    EXPECT_FALSE(QFile::exists(erste)) << "the first file is gone";
}

// A design the disk refuses (a file-size limit below its size) is not
// taken: the message names the file and the cause, and the design of the
// last complete download stays.
TEST_F(Download, ADesignTheDiskRefusesIsNotTakenAndTheLastOneStays)
{
    TVorlagenDownload d(Abruf());
    d.SetZusaetzlicheZertifikate({server.Zertifikat()});
    const TLauf erste = Laden(d, server.Url("/liste.QR2"));
    ASSERT_TRUE(erste.ok) << erste.meldung.toStdString();
    const QString datei = d.DownloadedFile();
    // The design must be larger than the limit, or the write would succeed.
    ASSERT_GT(Design("Zweite Liste").size(), 256);
    TLauf zweite;
    {
        // The limit holds only inside these braces, so only the second download is affected.
        testing_support::TDateiGrenze grenze(256);
        zweite = Laden(d, server.Url("/zweite.QR2"));
    }
    EXPECT_FALSE(zweite.ok);
    EXPECT_TRUE(zweite.meldung.startsWith("Die geladene Vorlage konnte nicht zwischengespeichert werden.\nDie Datei \""))
        << zweite.meldung.toStdString();
    EXPECT_TRUE(zweite.meldung.contains("zweite.QR2\" konnte nicht gespeichert werden. Die Datei ist größer"))
        << zweite.meldung.toStdString();
    EXPECT_EQ(zweite.status.back(), zweite.meldung);
    EXPECT_EQ(d.DownloadedFile(), datei);
    EXPECT_EQ(Inhalt(datei), Design("Liste aus dem Netz"));
    // The folder holds nothing but the old file, so the refused write left no partial file behind.
    EXPECT_EQ(QDir(QFileInfo(datei).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(datei).fileName()});
}

TEST_F(Download, AServerNotTrustedIsRefused)
{
    TVorlagenDownload d(Abruf());   // no test hook: the self-signed certificate is not trusted
    const TLauf lauf = Laden(d, server.Url("/liste.QR2"));
    EXPECT_FALSE(lauf.ok);
    // The self-signed certificate is not accepted, and the message starts with the general
    // download failure.
    EXPECT_TRUE(lauf.meldung.startsWith("Download fehlgeschlagen")) << lauf.meldung.toStdString();
    EXPECT_TRUE(d.DownloadedFile().isEmpty());
}

TEST_F(Download, TheWindowFollowsADesignLinkAndClosesWithTheFile)
{
    TFIBrowser fenster(meldungen);
    fenster.SetZusaetzlicheZertifikate({server.Zertifikat()});
    EXPECT_EQ(fenster.windowTitle(), "Internet-Import");
    // Automatic mode is checked by default.
    EXPECT_TRUE(fenster.Automatisch->isChecked());
    EXPECT_TRUE(fenster.Manuell->text().startsWith("Manuell (über "));

    // Links are clicked as a user clicks them, once the page is there.
    QWebEngineView *ansicht = Ansicht(fenster);
    ASSERT_TRUE(ansicht);
    const auto klicken = [ansicht](const QString &id) {
        ansicht->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click();").arg(id));
    };
    QSignalSpy geladen(ansicht, &QWebEngineView::loadFinished);
    QString statusNachLaden;
    bool kleinNichtGenommen = false;
    // Herunterladen runs the window modally, so the user's actions are scheduled to run inside its
    // loop. loadFinished may already have fired, which is why the spy is checked before waiting.
    QTimer::singleShot(0, [&] {
        if (geladen.isEmpty() && !geladen.wait(30000)) {
            ADD_FAILURE() << "die Seite wurde nicht geladen";
            fenster.reject();
            return;
        }
        statusNachLaden = fenster.StatusBar1->currentMessage();
        // A lower-case ".qr2" is the browser's: no automatic download (the
        // browser's own saving is cancelled by the scripted file dialog).
        klicken("klein");
        // A pause of 1.5 seconds with the window still open and no download running shows that the
        // lower-case link was not taken.
        QTest::qWait(1500);
        kleinNichtGenommen = fenster.isVisible() && !fenster.Downloading();
        klicken("gross");
        // A watchdog closes the window after 30 seconds, so a download that never ends cannot
        // block the test.
        QTimer::singleShot(30000, &fenster, [&fenster] {
            if (fenster.isVisible())
                fenster.reject();
        });
    });
    // Returns the downloaded file when the window closes with one, and nothing when the window is
    // rejected.
    const auto datei = fenster.Herunterladen(server.Url("/index.htm"));
    EXPECT_EQ(statusNachLaden, "fertig");
    EXPECT_TRUE(kleinNichtGenommen);
    ASSERT_TRUE(datei) << fenster.StatusBar1->currentMessage().toStdString();
    // The returned path is the window's DownloadedFile.
    EXPECT_EQ(*datei, fenster.DownloadedFile);
    EXPECT_EQ(Inhalt(*datei), Design("Liste aus dem Netz"));
}

TEST_F(Download, APageThatCannotBeReachedIsExplainedInGerman)
{
    TFIBrowser fenster(meldungen);
    QWebEngineView *ansicht = Ansicht(fenster);
    ASSERT_TRUE(ansicht);
    QSignalSpy geladen(ansicht, &QWebEngineView::loadFinished);
    QString text;
    QTimer::singleShot(0, [&] {
        if (geladen.isEmpty() && !geladen.wait(30000))
            ADD_FAILURE() << "die Fehlerseite kam nicht";
        bool fertig = false;
        // toPlainText answers asynchronously, so the test waits for its callback before closing
        // the window.
        ansicht->page()->toPlainText([&](const QString &t) {
            text = t;
            fertig = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(fertig, 10000);
        fenster.reject();
    });
    // A port on which nothing listens.
    fenster.Herunterladen(QUrl(QStringLiteral("https://127.0.0.1:9/index.htm")));
    EXPECT_FALSE(text.isEmpty());
    // The error page must be the German one, not the engine's English text.
    EXPECT_FALSE(text.contains(QStringLiteral("This site"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("nicht"))) << text.toStdString();
}

// "Manuell": the link is the browser's; it saves the file where the user
// says, and the window stays open without a file for the caller.
TEST_F(Download, ManualModeSavesThroughTheBrowser)
{
    TFIBrowser fenster(meldungen);
    fenster.SetZusaetzlicheZertifikate({server.Zertifikat()});
    const QString ziel = testing_support::FreshFolder("manuell") + "/Liste.QR2";
    QWebEngineView *ansicht = Ansicht(fenster);
    ASSERT_TRUE(ansicht);
    bool gespeichert = false;
    QString status;
    QTimer::singleShot(0, [&] {
        QSignalSpy geladen(ansicht, &QWebEngineView::loadFinished);
        if (!geladen.wait(30000)) {
            ADD_FAILURE() << "die Seite wurde nicht geladen";
            fenster.reject();
            return;
        }
        // Switching to Manuell before the click hands the link to the browser's own saving, which
        // asks the scripted file dialog for the target.
        fenster.Manuell->click();
        meldungen.AnswerFile(ziel);
        ansicht->page()->runJavaScript("document.getElementById('gross').click();");
        // Waits until the file exists with the full design, then briefly so the status line can be
        // updated.
        gespeichert = QTest::qWaitFor([&] { return QFile::exists(ziel) && Inhalt(ziel) == Design("Liste aus dem Netz"); }, 30000);
        QTest::qWait(200);
        status = fenster.StatusBar1->currentMessage();
        fenster.Schliessen->trigger();
    });
    const auto datei = fenster.Herunterladen(server.Url("/index.htm"));
    EXPECT_TRUE(gespeichert);
    EXPECT_FALSE(datei) << "nothing for the caller to import";
    ASSERT_FALSE(meldungen.fileRequests.empty());
    // The dialog is offered the file name from the link. The status line names the file the user
    // chose.
    EXPECT_EQ(meldungen.fileRequests.back().fileName, "liste.QR2");
    EXPECT_EQ(status, "Gespeichert: Liste.QR2");
}

TEST_F(Download, ClosingTheWindowCancelsARunningDownload)
{
    TFIBrowser fenster(meldungen);
    fenster.SetZusaetzlicheZertifikate({server.Zertifikat()});
    bool lief = false;
    QTimer::singleShot(0, [&] {
        // The download is started from inside the modal loop. The window is closed only after the
        // server has seen the request, so the download is running at that moment.
        fenster.DownloadTemplate(server.Url("/langsam.QR2"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.Anfragen.contains("/langsam.QR2"); }, 20000));
        lief = fenster.Downloading();
        fenster.Schliessen->trigger();
    });
    // The start page is not one of the paths set in SetUp; only the closing matters here.
    const auto datei = fenster.Herunterladen(server.Url("/leer.htm"));
    EXPECT_TRUE(lief) << "the download was running when the window closed";
    EXPECT_FALSE(datei);
    EXPECT_FALSE(fenster.Downloading());
    // After the cancel, no download is running and no file is kept.
    EXPECT_TRUE(fenster.DownloadedFile.isEmpty());
}

// Without its web module the window tells why and shows nothing: the module
// missing, or a file of that name that is no module.
TEST_F(Download, WithoutTheWebModuleTheWindowTellsWhy)
{
    struct Fall {
        const char *name;
        QByteArray inhalt;   // of liborvo_webansicht.so; empty: no file
        QString meldung;
    };
    for (const Fall &f : {Fall{"missing", {}, "fehlt"}, Fall{"no module", "kein Modul", "konnte nicht geladen werden"}}) {
        // Each case gets its own fresh folder, which is passed to the window as the place to look
        // for the module.
        const QString ordner = testing_support::FreshFolder(QStringLiteral("webmodul_") + f.name);
        // The second case writes plain text under the module's file name.
        if (!f.inhalt.isEmpty()) {
            QFile modul(ordner + "/liborvo_webansicht.so");
            ASSERT_TRUE(modul.open(QIODevice::WriteOnly) && modul.write(f.inhalt) == f.inhalt.size());
        }
        meldungen.Reset();
        TFIBrowser fenster(meldungen, nullptr, ordner);
        EXPECT_FALSE(fenster.WebBrowser1) << f.name;
        // Herunterladen returns nothing and never shows the window.
        EXPECT_FALSE(fenster.Herunterladen(server.Url("/index.htm"))) << f.name;
        EXPECT_FALSE(fenster.isVisible()) << f.name;
        ASSERT_EQ(meldungen.texts.size(), 1) << f.name;
        // The one message names the module by its full path in that folder; the rest of the text
        // differs by case.
        EXPECT_TRUE(meldungen.texts.front().startsWith("Das Browsermodul \"" + ordner + "/liborvo_webansicht.so\""))
            << meldungen.texts.front().toStdString();
        EXPECT_TRUE(meldungen.texts.front().contains(f.meldung)) << meldungen.texts.front().toStdString();
        // No download either: the transport is the module's, too.
        fenster.DownloadTemplate(server.Url("/liste.QR2"));
        EXPECT_FALSE(fenster.Downloading()) << f.name;
        EXPECT_TRUE(fenster.StatusBar1->currentMessage().contains("Browsermodul fehlt"))
            << fenster.StatusBar1->currentMessage().toStdString();
        QString fehler;
        EXPECT_FALSE(DownloadAbrufErzeugen(&fehler, ordner)) << f.name;
        // The transport factory reports the same text as the window for the same folder.
        EXPECT_EQ(fehler, meldungen.texts.front()) << f.name;
        // No case reached the server.
        EXPECT_TRUE(server.Anfragen.isEmpty()) << f.name;
    }
}

TEST(Webmodul, AsRootTheEngineStartsOnlyWithItsSandboxSwitchedOff)
{
    struct Fall {
        bool root, sandboxAus, darf;
    };
    // Only root with the sandbox switched on is refused. The hint then names the environment
    // variable that switches the sandbox off.
    for (const Fall &f : {Fall{false, false, true}, Fall{false, true, true}, Fall{true, true, true}, Fall{true, false, false}}) {
        const QString hinweis = WebSandboxHinweis(f.root, f.sandboxAus);
        EXPECT_EQ(hinweis.isEmpty(), f.darf) << f.root << f.sandboxAus;
        if (!f.darf) {
            EXPECT_TRUE(hinweis.contains("QTWEBENGINE_DISABLE_SANDBOX=1")) << hinweis.toStdString();
        }
    }
}

// The programs start without the web engine and without Qt Network: both
// come with the module beside them when the browser window first opens.
TEST(Webmodul, TheProgramsDoNotLinkTheWebEngineNorQtNetwork)
{
    for (const QString &programm : {QStringLiteral(KESTRION_EXE), QStringLiteral(MITGLIEDER_EXE)}) {
        QProcess ldd;
        // ldd lists the shared libraries that each program loads at start.
        ldd.start("ldd", {programm});
        ASSERT_TRUE(ldd.waitForFinished(30000) && ldd.exitCode() == 0) << programm.toStdString();
        const QString bibliotheken = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        EXPECT_TRUE(bibliotheken.contains("libQt6Widgets")) << bibliotheken.toStdString();
        for (const char *fremd : {"WebEngine", "libQt6Network"})
            EXPECT_FALSE(bibliotheken.contains(fremd)) << programm.toStdString() << " links " << fremd << ":\n"
                                                       << bibliotheken.toStdString();
        // The module file must lie in the same folder as each program.
        EXPECT_TRUE(QFileInfo::exists(QFileInfo(programm).absolutePath() + "/liborvo_webansicht.so")) << programm.toStdString();
    }
}

namespace {

// The printing area on a fresh database whose setup.ini names the test
// server as the download server.
class Internetimport : public Download {
protected:
    void SetUp() override
    {
        // Starts the server and sets its paths first; the two start pages are added below.
        Download::SetUp();
        RegisterReportElements();
        for (const QString &pfad : {kEigeneListenSeite, kErglistenVorlagenSeite})
            server.Setzen(pfad, {200, Seite(), "text/html; charset=utf-8", -1, false});
        // The ini file's download server is set to the test server's host, so the buttons open its
        // pages.
        ASSERT_TRUE(TIniFile(SetupIniPath()).WriteString("Internet", "Vorlagenserver", server.Host()));
        const QString pfad = testing_support::FreshFolder("internetimport") + "/sport.mdb";
        QString fehler;
        // A fresh competition database for each test.
        ASSERT_TRUE(CreateCompetitionDatabase(pfad, &fehler)) << fehler.toStdString();
        k = std::make_unique<TKestrionKontext>(meldungen);
        k->DMWK = std::make_unique<TDMWK>(meldungen);
        ASSERT_TRUE(k->DMWK->DatenbankOeffnen(pfad, true)) << k->DMWK->LetzterFehler().toStdString();
        bereich = std::make_unique<TDruckBereich>();
        bereich->Registrieren(*k);
        // The browser of the printing area trusts the server's self-signed certificate.
        bereich->Browser().SetZusaetzlicheZertifikate({server.Zertifikat()});
    }
    void TearDown() override
    {
        // Destroys in reverse order of creation: the area goes before the context it was
        // registered with.
        bereich.reset();
        k.reset();
    }
    std::unique_ptr<TKestrionKontext> k;
    std::unique_ptr<TDruckBereich> bereich;
};

} // namespace

TEST_F(Internetimport, TheButtonsOfTheDesignListAndTheLibraryImportTheDownload)
{
    struct Fall {
        const char *name;
        QString seite;
        std::function<QAction *()> knopf;
        std::function<bool()> importiert;
    };
    // Each case gives the button and a check of whether the downloaded design's title now appears
    // in that button's table.
    const std::vector<Fall> faelle{
        {"Eigene Listen", kEigeneListenSeite, [this] { return bereich->Designs().Internetimport; },
         [this] { return TDesignTabelle(k->Verbindung()).IdMitTitel("Liste aus dem Netz").has_value(); }},
        {"Reportvorlagen", kErglistenVorlagenSeite, [this] { return bereich->Vorlagen().Internetimport; },
         [this] { return TVorlagenTabelle(k->Verbindung()).IdMitTitel("Liste aus dem Netz").has_value(); }},
    };
    for (const Fall &f : faelle) {
        QAction *knopf = f.knopf();
        ASSERT_TRUE(knopf->isVisible()) << f.name;
        EXPECT_FALSE(f.importiert()) << f.name;
        bool gesehen = false;
        QUrl start;
        // Runs when the browser window opens modally. It records the start address and clicks the
        // upper-case link as a user would.
        testing_support::ModalBedienen<TFIBrowser>(gesehen, [&](TFIBrowser *b) {
            start = b->StartUrl;
            LinkKlicken(b, "gross");
        });
        // The trigger returns after the browser has closed, and the import is checked right after
        // it.
        knopf->trigger();
        EXPECT_TRUE(gesehen) << f.name;
        EXPECT_EQ(start.host(), "127.0.0.1");
        EXPECT_EQ(start.path(), f.seite) << f.name;
        // The query item V carries the program's version.
        EXPECT_EQ(QUrlQuery(start).queryItemValue("V"), GetExeVersion());
        EXPECT_TRUE(f.importiert()) << f.name << ": " << meldungen.texts.join('|').toStdString();
    }
    // No message came up in either import.
    EXPECT_TRUE(meldungen.texts.isEmpty()) << meldungen.texts.join('|').toStdString();
}
