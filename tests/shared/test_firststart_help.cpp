/*
 * Checks first-start detection, the help window and its F1 key, and the about box used as a
 * splash, each as gtest cases. First start and help debug mode are read from the registry store's
 * default file, so those tests call resetRegistry() before and after running, and no test depends
 * on what another left behind. Messages are not shown on screen; ScriptedMessages collects their
 * texts, and the tests compare those texts. The help and splash tests drive real widgets through
 * QTest, so they need a running QApplication. TBrowserAttrappe stands in for the browser, which is
 * why the file ends by including its moc output.
 */
#include "core/fenster/startup/aboutbox.h"
#include "core/startup/startupsequence.h"
#include "platform/fenster/hilfetaste.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registrystore.h"
#include "shared/erststart.h"
#include "shared/fenster/hilfe.h"
#include "shared/help.h"
#include "shared/kirmoconsts.h"
#include "support/testsupport.h"
#include "support/vollerdatentraeger.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

using namespace orvo;

namespace {

// Removing the store's default file clears every key at once, so each case starts as if nothing
// had ever been written.
void resetRegistry()
{
    QFile::remove(TRegistryStore::DefaultFileName());
}

// The key is created when missing (second argument true). An ASSERT inside this void helper only
// leaves the helper, not the calling test.
void setValue(const QString &key, const QString &name, const QString &value)
{
    TRegistryStore reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    ASSERT_TRUE(reg.WriteString(name, value));
}

} // namespace

TEST(FirstStart, Table)
{
    // productKey false means the product key is never created; a null status means the key exists
    // without a Status value; a null installPath means the install key is missing.
    struct Case {
        const char *label;
        bool productKey;
        const char *status;      // nullptr: value missing
        const char *installPath; // nullptr: key missing
        bool first;
        const char *install;
    };
    // Worked cases: "/opt/orvo" is expected back as "/opt/orvo/", and "/opt/orvo/" is left as it
    // is. A Windows path that already ends in a backslash gets nothing added, and an empty path
    // stays empty. Only the exact upper-case "NEU" counts as a first start, so "neu" and "AKTUELL"
    // do not.
    const Case cases[] = {
        {"no key", false, nullptr, nullptr, false, ""},
        {"no value", true, nullptr, "/opt/orvo", false, ""},
        {"NEU with path", true, "NEU", "/opt/orvo", true, "/opt/orvo/"},
        {"NEU trailing separator", true, "NEU", "/opt/orvo/", true, "/opt/orvo/"},
        {"NEU windows separator", true, "NEU", "C:\\Orvo\\", true, "C:\\Orvo\\"},
        {"NEU without install key", true, "NEU", nullptr, true, ""},
        {"NEU with empty path", true, "NEU", "", true, ""},
        {"lower case neu", true, "neu", "/opt/orvo", false, ""},
        {"AKTUELL", true, "AKTUELL", "/opt/orvo", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The reset runs for every case, so a Status rewritten by the previous case cannot make
        // this one look like a repeat start.
        resetRegistry();
        if (c.productKey) { // the key, with or without the value
            TRegistryStore reg;
            ASSERT_TRUE(reg.OpenKey(kProductKey, true));
            if (c.status) {
                ASSERT_TRUE(reg.WriteString("Status", c.status));
            }
        }
        if (c.installPath)
            setValue(kInstallKey, "Path", c.installPath);
        testing_support::ScriptedMessages messages;
        TKirmoConsts k;
        // The return value, k.ErsterStart and the single welcome message must agree: one message
        // on a first start, none otherwise.
        EXPECT_EQ(CheckFirstStart(k, messages), c.first);
        EXPECT_EQ(k.ErsterStart, c.first);
        EXPECT_EQ(k.InstallVerzeichnis, QString::fromUtf8(c.install));
        EXPECT_EQ(messages.texts.size(), c.first ? 1 : 0);
        // A first start must rewrite Status to "AKTUELL", so a second call with a fresh
        // TKirmoConsts reports no first start and shows nothing.
        if (c.first) {
            TRegistryStore reg;
            ASSERT_TRUE(reg.OpenKey(kProductKey, false));
            EXPECT_EQ(reg.ReadString("Status"), "AKTUELL");
            // Consumed exactly once.
            testing_support::ScriptedMessages again;
            TKirmoConsts k2;
            EXPECT_FALSE(CheckFirstStart(k2, again));
            EXPECT_TRUE(again.texts.isEmpty());
        }
    }
    resetRegistry();
}

// The marker that the disk refuses to change (a file-size limit below the
// registry file's size): the user is greeted and told that the greeting
// comes again, and the file stays as it was.
TEST(FirstStart, AMarkerThatCannotBeWrittenIsTold)
{
    resetRegistry();
    setValue(kProductKey, "Status", "NEU");
    // Sixty extra keys grow the registry file past 2048 bytes, which is the limit set below, so
    // rewriting the file has to fail.
    for (int i = 0; i < 60; ++i)
        setValue(QStringLiteral("SOFTWARE\\Velmora\\%1").arg(i), "Debug", "Zoxa");
    QFile datei(TRegistryStore::DefaultFileName());
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray vorher = datei.readAll();
    datei.close();
    // Without this guard the file could fit under the limit, and the test would pass without ever
    // reaching the failing write.
    ASSERT_GT(vorher.size(), 2048);
    testing_support::ScriptedMessages messages;
    TKirmoConsts k;
    {
        // The limit lives only as long as this scope, that is, for this one CheckFirstStart call.
        // The call still reports a first start even though the marker could not be stored.
        testing_support::TDateiGrenze grenze(2048);
        EXPECT_TRUE(CheckFirstStart(k, messages));
    }
    // The failure notice comes first and names the registry file with native separators; the
    // welcome follows it.
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_TRUE(messages.texts.at(0).startsWith("Der erste Start konnte nicht vermerkt werden; die Begrüßung erscheint "
                                                "deshalb beim nächsten Start wieder.\nDie Datei \"" +
                                                QDir::toNativeSeparators(TRegistryStore::DefaultFileName()) + "\""))
        << messages.texts.at(0).toStdString();
    EXPECT_TRUE(messages.texts.at(0).contains("größer, als an diesem Speicherort erlaubt"));
    EXPECT_TRUE(messages.texts.at(1).startsWith("Herzlichwillkommen"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // A byte-for-byte match with the content read earlier shows that the refused write left the
    // file untouched.
    EXPECT_EQ(datei.readAll(), vorher);
    resetRegistry();
}

TEST(FirstStart, WelcomeNamesTheDatabaseReallyUsed)
{
    resetRegistry();
    // With no setup ini there is no configured data path, so the welcome is expected to name the
    // default file under SuiteFolder(). The text must match exactly, including its "\r\n".
    QFile::remove(SetupIniPath());
    setValue(kProductKey, "Status", "NEU");
    {
        testing_support::ScriptedMessages messages;
        TKirmoConsts k;
        ASSERT_TRUE(CheckFirstStart(k, messages));
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_EQ(messages.texts.at(0),
                  QStringLiteral("Herzlichwillkommen beim Orvo Tirlandaprogramm!\r\n Der Datenpfad wurde auf \"") +
                      SuiteFolder() + "/daten/sport.mdb\" geändert");
    }
    // No install key is written in this block, so the welcome names the configured path even
    // though that file does not exist.
    TIniFile(SetupIniPath()).WriteString("FILENAMES", "DATENPFAD", "/srv/fest/sport.mdb");
    // Status has to be set back to "NEU" before each block, because every successful
    // CheckFirstStart turns it into "AKTUELL".
    setValue(kProductKey, "Status", "NEU");
    {
        testing_support::ScriptedMessages messages;
        TKirmoConsts k;
        ASSERT_TRUE(CheckFirstStart(k, messages));
        EXPECT_TRUE(messages.texts.at(0).contains("\"/srv/fest/sport.mdb\""));
    }
    // The configured file is missing and the install folder holds one: the
    // settings open that one, so the welcome names it.
    const QString install = testing_support::FreshFolder("installiert");
    ASSERT_TRUE(QDir().mkpath(install + "/daten"));
    {
        // An empty file is enough for the test; the install folder only has to hold
        // daten/sport.mdb.
        QFile db(install + "/daten/sport.mdb");
        ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    }
    setValue(kProductKey, "Status", "NEU");
    setValue(kInstallKey, "Path", install);
    {
        testing_support::ScriptedMessages messages;
        TKirmoConsts k;
        ASSERT_TRUE(CheckFirstStart(k, messages));
        EXPECT_TRUE(messages.texts.at(0).contains("\"" + install + "/daten/sport.mdb\""))
            << messages.texts.at(0).toStdString();
    }
    QFile::remove(SetupIniPath());
    resetRegistry();
}

TEST(Help, DebugSwitch)
{
    resetRegistry();
    EXPECT_FALSE(IsHelpDebugMode());
    setValue("SOFTWARE\\Velmora", "Debug", "zoxa");
    // Only the exact spelling of the debug word switches debug mode on.
    EXPECT_FALSE(IsHelpDebugMode()) << "the word is compared with its letter case";
    setValue("SOFTWARE\\Velmora", "Debug", "Zoxa");
    EXPECT_TRUE(IsHelpDebugMode());
    // In debug mode, Anzeigen passes the topic name to the messages as a text and also records it
    // as the current topic.
    TFHilfe hilfe;
    {
        testing_support::ScriptedMessages messages;
        hilfe.Anzeigen(messages, "Willkommen");
        EXPECT_EQ(messages.texts, QStringList{"Willkommen"});
        EXPECT_EQ(hilfe.CurrentTopic(), "Willkommen");
    }
    // The same hilfe object is used after the reset. No text appears now, so debug mode is checked
    // on each call rather than when the window is built.
    resetRegistry();
    testing_support::ScriptedMessages messages;
    hilfe.Anzeigen(messages, "Setup_Passwort");
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(hilfe.CurrentTopic(), "Setup_Passwort");
}

// F1 opens the topic of the window that holds the focus: named on the
// window, or asked from the window's HelpTopic(); a window with an F1 action
// of its own keeps it; a window without a topic lets the key pass.
TEST(Help, F1OpensTheTopicOfTheWindow)
{
    QStringList gezeigt;
    // The callback receives the topic to show. The object is installed as an application-wide
    // event filter, so it sees F1 before the focused widget does.
    THilfeTaste taste(nullptr, [&](const QString &thema) { gezeigt << thema; });
    qApp->installEventFilter(&taste);

    QDialog benannt;
    // The topic is set on the dialog only. HilfethemaVon(feld) finds it through the field's
    // parents, as the check below the key press confirms.
    SetHilfethema(&benannt, "DDDisziplinfestlegung");
    auto *feld = new QLineEdit(&benannt);
    (new QVBoxLayout(&benannt))->addWidget(feld);
    QTest::keyClick(feld, Qt::Key_F1);
    EXPECT_EQ(gezeigt, QStringList{"DDDisziplinfestlegung"});
    EXPECT_EQ(HilfethemaVon(feld), "DDDisziplinfestlegung");

    QDialog ohne;
    auto *anderes = new QLineEdit(&ohne);
    gezeigt.clear();
    QTest::keyClick(anderes, Qt::Key_F1);
    EXPECT_TRUE(gezeigt.isEmpty());
    // For a window without a topic, neither F1 nor Shift+F1 shows anything; the key is left to
    // pass on.
    QTest::keyClick(anderes, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(gezeigt.isEmpty());

    // An F1 action of the window's own wins.
    QDialog eigene;
    SetHilfethema(&eigene, "Willkommen");
    auto *eigenesFeld = new QLineEdit(&eigene);
    (new QVBoxLayout(&eigene))->addWidget(eigenesFeld);
    int eigeneAktion = 0;
    auto *aktion = new QAction(&eigene);
    aktion->setShortcut(QKeySequence(Qt::Key_F1));
    eigene.addAction(aktion);
    QObject::connect(aktion, &QAction::triggered, [&] { ++eigeneAktion; });
    // The dialog must be shown and active, because a QAction shortcut fires only in the active
    // window.
    eigene.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&eigene));
    eigenesFeld->setFocus();
    // The window's own action must run exactly once while the filter shows nothing, so the filter
    // gives way to an F1 shortcut the window owns.
    QTest::keyClick(eigenesFeld, Qt::Key_F1);
    EXPECT_EQ(eigeneAktion, 1);
    EXPECT_TRUE(gezeigt.isEmpty());
    qApp->removeEventFilter(&taste);
}

// While a modal dialog is open the help window opens above it, so it can be
// read and closed; without one it is an ordinary window again.
TEST(Help, UsableWhileAModalDialogIsOpen)
{
    TFHilfe hilfe;
    QDialog dialog;
    QWidget *obenAuf = nullptr;
    QWidget *nachDemSchliessen = nullptr;
    // A zero-delay timer runs only once dialog.exec() has started its event loop, so the dialog is
    // already modal when ShowTopic is called.
    QTimer::singleShot(0, &dialog, [&] {
        hilfe.ShowTopic("Setup_Bankverbindung");
        // While the modal dialog is open, the help window is expected to become the active modal
        // widget itself.
        obenAuf = QApplication::activeModalWidget();
        // Read, then closed with Escape.
        if (QTest::qWaitForWindowActive(&hilfe))
            QTest::keyClick(&hilfe, Qt::Key_Escape);
        EXPECT_FALSE(hilfe.isVisible());
        // close() follows the Escape anyway, so the help window's modal state ends even if waiting
        // for it to become active failed.
        hilfe.close();
        nachDemSchliessen = QApplication::activeModalWidget();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(obenAuf, &hilfe);
    EXPECT_EQ(nachDemSchliessen, &dialog);
    hilfe.ShowTopic("Willkommen");
    // Outside any modal dialog, ShowTopic is expected to set the window back to NonModal and show
    // it as an ordinary window.
    EXPECT_EQ(hilfe.windowModality(), Qt::NonModal);
    EXPECT_TRUE(hilfe.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Every topic id that the code passes to ShowHelpTopic (or names with
// HelpId) has its page.
TEST(Help, EveryTopicInTheCodeHasAPage)
{
    // Captures the first string literal after ShowHelpTopic( or HelpId(, optionally wrapped in
    // QStringLiteral(. Calls whose argument is a variable do not match, so they are not checked.
    static const QRegularExpression call(
        QStringLiteral("(?:ShowHelpTopic|HelpId)\\(\\s*(?:QStringLiteral\\()?\\s*\"([^\"]+)\""));
    QStringList missing;
    int found = 0;
    // Both folders are scanned recursively for .cpp and .h files below SUITE_SOURCE_DIR.
    for (const char *root : {"/src", "/apps"}) {
        QDirIterator it(QStringLiteral(SUITE_SOURCE_DIR) + root, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const QString id = m.next().captured(1);
                ++found;
                if (!HelpTopicExists(id))
                    missing << id + " (" + f.fileName() + ")";
            }
        }
    }
    // This guards against a scan that finds no calls at all (for example a wrong root) and would
    // otherwise pass with nothing checked.
    EXPECT_GT(found, 0) << "the scan must see the calls";
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

TEST(Splash, ProgressClimbsByThreeAndStartsAgainAbove100)
{
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), "Infos");
    std::vector<int> positions;
    // Position climbs by 3 per call: call 0 gives 0, call 1 gives 3 and call 33 gives 99. Call 34
    // would give 102, which is above 100, so it starts again at 0, and call 35 gives 3.
    for (int i = 0; i < 40; ++i) {
        box.SplashProgress(QString("Schritt %1").arg(i), 31);
        positions.push_back(box.ProgressPosition());
    }
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[1], 3);
    EXPECT_EQ(positions[33], 99);
    EXPECT_EQ(positions[34], 0) << "the counter passed 100 (102) and starts again";
    EXPECT_EQ(positions[35], 3);
    // The text of the last step, "Schritt 39" (10 characters), is expected to be followed by
    // exactly 14 spaces.
    EXPECT_EQ(box.ProgressText(), "Schritt 39" + QString(14, ' '));
}

// The program's picture, read by the splash itself or handed in read
// already (as the start reads it beside the application).
TEST(Splash, ShowsTheProgramsPictureReadHereOrHandedIn)
{
    const QImage logo = TAboutBox::Logo();
    ASSERT_FALSE(logo.isNull());
    // Read ready for the screen: the opaque picture without its alpha
    // channel, every pixel as in the file.
    EXPECT_EQ(logo.format(), QImage::Format_RGB32);
    // The splash logo must equal the resource image converted to RGB32, pixel for pixel.
    EXPECT_EQ(logo, QImage(QStringLiteral(":/icons/logo.png")).convertToFormat(QImage::Format_RGB32));
    QImage anderes(40, 20, QImage::Format_ARGB32);
    anderes.fill(Qt::red);
    struct Fall {
        const char *name;
        QImage gegeben;
        QSize erwartet;
    };
    // A null QImage makes the box read its own logo, so the label takes logo.size(); the 40x20
    // image handed in is used as given.
    for (const Fall &f : {Fall{"read here", QImage(), logo.size()}, Fall{"handed in", anderes, QSize(40, 20)}}) {
        TAboutBox box(f.gegeben);
        // The label is looked up by its object name, so renaming "Image1" breaks this test.
        const QLabel *bild = box.findChild<QLabel *>(QStringLiteral("Image1"));
        ASSERT_TRUE(bild) << f.name;
        EXPECT_EQ(bild->pixmap().size(), f.erwartet) << f.name;
        EXPECT_EQ(box.windowTitle(), "Infos") << f.name;
    }
}

namespace {
// Takes the addresses the program hands to the browser.
class TBrowserAttrappe : public QObject {
    Q_OBJECT
public:
    QList<QUrl> geoeffnet;
public slots:
    // setUrlHandler below names this slot by its text, so it must stay a slot that takes a QUrl.
    void Oeffnen(const QUrl &url) { geoeffnet << url; }
};
} // namespace

// The maker's address in the splash: shown as it is, and a click on it (not
// beside it) opens it in the browser.
TEST(Splash, TheWebAddressOpensInTheBrowserOnAClickOnIt)
{
    TBrowserAttrappe browser;
    // https URLs opened through QDesktopServices now reach browser.Oeffnen instead of the system
    // browser; the handler is removed at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Oeffnen");
    TAboutBox box;
    box.show();
    QLabel *verweis = box.findChild<QLabel *>(QStringLiteral("Label5"));
    ASSERT_TRUE(verweis);
    EXPECT_EQ(verweis->text(), TAboutBox::WebAddress());
    EXPECT_TRUE(verweis->font().underline());
    EXPECT_EQ(verweis->cursor().shape(), Qt::PointingHandCursor);
    // The label must be at least 20 pixels wider than its text, so that a click 5 pixels from the
    // right edge lands beside the address.
    const int breite = verweis->fontMetrics().horizontalAdvance(verweis->text());
    ASSERT_LT(breite + 20, verweis->width()) << "the label is wider than its text";
    const int mitte = verweis->height() / 2;
    QTest::mouseClick(verweis, Qt::LeftButton, {}, QPoint(verweis->width() - 5, mitte));
    EXPECT_TRUE(browser.geoeffnet.isEmpty()) << "a click beside the address opens nothing";
    QTest::mouseClick(verweis, Qt::LeftButton, {}, QPoint(breite / 2, mitte));
    EXPECT_EQ(browser.geoeffnet, QList<QUrl>{QUrl(TAboutBox::WebAddress())});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(Splash, SequenceRunsRowsInOrderAndSkipsMissingWindows)
{
    QStringList log;
    // For each row, the create function runs first and then each of its texts is reported in
    // order. "TFehlt" has no create function, so it only reports its text "fehlt".
    std::vector<TStartupStep> steps = {
        {"TDMWK", {}, [&] { log << "create TDMWK"; }},
        {"TFehlt", {"fehlt"}, {}},
        {"TDam1", {"TDAM", "THauptmenu"}, [&] { log << "create TDam1"; }},
    };
    RunStartupSequence(steps, [&](const QString &t) { log << "text " + t; });
    EXPECT_EQ(log, (QStringList{"create TDMWK", "text fehlt", "create TDam1", "text TDAM", "text THauptmenu"}));
}

#include "test_firststart_help.moc"
