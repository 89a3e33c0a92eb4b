/*
 * Drives the dialog layer while its modal dialogs are open. Each test queues a QTimer callback
 * before the blocking call; the callback finds the active modal widget, records what it shows and
 * answers it, and the test then checks the returned value. TStderrDialogs is checked to answer
 * without any window, and DialogStart is checked to pick the start folder and proposed name of
 * file and folder dialogs without showing them.
 */
#include "platform/fenster/widgetdialogs.h"
#include "platform/paths.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvo;

TEST(Dialogs, MessageTextIsNeverReadAsMarkup)
{
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    // MessageDlg blocks until the box closes, so the timer fires inside its modal loop, where the
    // box is the active modal widget.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            shown = box->text();
            box->accept();
        }
    });
    // Tags and an ampersand make the check meaningful: the box must report PlainText and keep this
    // exact string.
    const QString text = QStringLiteral("Verein <b>Adler</b> & Söhne");
    TWidgetDialogs dialoge;
    EXPECT_EQ(dialoge.MessageDlg(text, MsgType::Information, mbOK), MsgResult::Ok);
    // format starts as AutoText, so a callback that never found a box also fails here.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

TEST(Dialogs, InputShowsGermanButtonsAndKeepsTheValueOnCancel)
{
    // OK: the typed text; Abbrechen: the value stays.
    for (const bool ok : {true, false}) {
        QStringList knoepfe;
        QString vorgabe;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            vorgabe = d->textValue();
            for (QPushButton *b : d->findChild<QDialogButtonBox *>()->findChildren<QPushButton *>())
                knoepfe << b->text();
            // The callback types a new value in both passes, so the cancel pass shows the typed
            // text is dropped and wert keeps "alt".
            d->setTextValue(QStringLiteral("123,4"));
            ok ? d->accept() : d->reject();
        });
        TWidgetDialogs dialoge;
        QString wert = QStringLiteral("alt");
        EXPECT_EQ(dialoge.InputQuery(QStringLiteral("Teilerwert"), QStringLiteral("Teiler:"), wert), ok);
        EXPECT_EQ(vorgabe, "alt");
        // Sorting makes the check independent of the order in which the button box lays out its
        // buttons.
        knoepfe.sort();
        EXPECT_EQ(knoepfe, QStringList({"Abbrechen", "OK"}));
        EXPECT_EQ(wert, ok ? "123,4" : "alt");
    }
}

TEST(Dialogs, WithoutAWindowEveryQuestionGetsItsFirstAnswer)
{
    TStderrDialogs dialoge;
    struct Case { MsgButtons buttons; MsgResult answer; };
    // Without a window the answer is the first offered button in the order the cases show: Ok
    // before Cancel, Yes before No, No before Cancel, Abort before Retry and Ignore.
    for (const Case &c : {Case{mbOK | mbCancel, MsgResult::Ok}, Case{mbYes | mbNo, MsgResult::Yes},
                          Case{mbNo | mbCancel, MsgResult::No}, Case{mbCancel, MsgResult::Cancel},
                          Case{mbAbort | mbRetry | mbIgnore, MsgResult::Abort}})
        EXPECT_EQ(dialoge.MessageDlg("Frage", MsgType::Confirmation, c.buttons), c.answer);
    QString wert = "alt";
    EXPECT_FALSE(dialoge.InputQuery("Passwort", "neues Passwort", wert, true));
    EXPECT_EQ(wert, "alt") << "a cancelled input leaves the value";
    // The file and folder requests give no path (std::nullopt), as a cancelled dialog would.
    EXPECT_EQ(dialoge.OpenFileName({"Datei", {}, {}, {}, {}}), std::nullopt);
    EXPECT_EQ(dialoge.SaveFileName({"Datei", {}, {}, {}, {}}), std::nullopt);
    EXPECT_EQ(dialoge.FolderName({"Ordner", {}, {}, {}, {}}), std::nullopt);
}

// A message with a help topic offers "Hilfe": it opens the topic and the
// message stays until it is answered.
TEST(Dialogs, HelpButtonOpensTheTopicAndKeepsTheMessage)
{
    QStringList themen;
    int hilfeKlicks = 0;
    // The callback re-arms itself every 5 ms until a QMessageBox is modal; it captures itself by
    // reference, so it has to stay alive until Show returns.
    std::function<void()> antworten = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(5, antworten);
            return;
        }
        QAbstractButton *hilfe = box->button(QMessageBox::Help);
        ASSERT_NE(hilfe, nullptr);
        EXPECT_EQ(hilfe->text(), "&Hilfe");
        // The first pass clicks Hilfe and re-arms, so the second pass finds the same message still
        // open and answers OK; the count ends at 2.
        if (hilfeKlicks++ == 0) {
            hilfe->click();
            QTimer::singleShot(5, antworten);
        } else {
            box->button(QMessageBox::Ok)->click();
        }
    };
    QTimer::singleShot(0, antworten);
    TWidgetDialogs dialoge;
    dialoge.SetHelpViewer([&](const QString &t) { themen << t; });
    // The last field, "20", is the help topic that the viewer set with SetHelpViewer receives.
    EXPECT_EQ(dialoge.Show({"Fehler", MsgType::Error, mbOK, {}, "20"}), MsgResult::Ok);
    EXPECT_EQ(themen, QStringList({"20"}));
    EXPECT_EQ(hilfeKlicks, 2);
}

// Where a file or folder dialog opens, for what the callers hand in: a whole
// path, a bare name, a relative path, a folder that does not exist, nothing.
// Nothing is taken from the program's working directory.
TEST(Dialogs, StartFolderAndNameOfEveryRequest)
{
    const QString vorher = QDir::currentPath();
    // The working directory is moved to a fresh folder, so a start taken from it would show up as
    // a wrong folder.
    ASSERT_TRUE(QDir::setCurrent(testing_support::FreshFolder("dialog_arbeitsordner")));
    const QString v = testing_support::FreshFolder("dialog_vorgabe");
    const QString daten = v + "/daten";
    ASSERT_TRUE(QDir().mkpath(daten));
    const QString fremd = testing_support::FreshFolder("dialog_fremd");
    struct Fall {
        const char *name;
        TDialogArt art;
        QString ordner, datei;          // the request
        QString startOrdner, startName; // the dialog's start
    };
    // Examples: a request folder that does not exist falls back to v, the default given to
    // DialogStart; a full path whose folder is missing keeps its name but opens in the request
    // folder, or in v without one; a relative path with no request folder resolves against v; for
    // a folder choice a full path in fileName wins over folder.
    const Fall faelle[] = {
        {"ganzer Pfad im Ordner", TDialogArt::Datei, daten, daten + "/sepa.xml", daten, "sepa.xml"},
        {"ganzer Pfad woanders", TDialogArt::Datei, daten, fremd + "/sepa.xml", fremd, "sepa.xml"},
        {"ganzer Pfad, Ordner fehlt", TDialogArt::Datei, daten, "/gibt/es/nicht/sepa.xml", daten, "sepa.xml"},
        {"ganzer Pfad ohne Ordner", TDialogArt::Datei, {}, "/gibt/es/nicht/backup.bak", v, "backup.bak"},
        {"Name allein", TDialogArt::Datei, daten, "sepa.xml", daten, "sepa.xml"},
        {"Name ohne Ordner", TDialogArt::Datei, {}, "txt055.dat", v, "txt055.dat"},
        {"relativer Pfad", TDialogArt::Datei, v, "daten/sepa.xml", daten, "sepa.xml"},
        {"relativer Pfad ohne Ordner", TDialogArt::Datei, {}, "daten/sepa.xml", daten, "sepa.xml"},
        {"relativer Ordner", TDialogArt::Datei, "daten", {}, daten, {}},
        {"Ordner fehlt", TDialogArt::Datei, v + "/fehlt", "x.txt", v, "x.txt"},
        {"nichts", TDialogArt::Datei, {}, {}, v, {}},
        {"Ordnerwahl im Ordner", TDialogArt::Ordner, daten, {}, daten, {}},
        {"Ordnerwahl mit ganzem Pfad", TDialogArt::Ordner, v, fremd, fremd, {}},
        {"Ordnerwahl, Ordner fehlt", TDialogArt::Ordner, v + "/fehlt", {}, v, {}},
        {"Ordnerwahl ohne alles", TDialogArt::Ordner, {}, {}, v, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        FileRequest r;
        r.folder = f.ordner;
        r.fileName = f.datei;
        const TDialogStart start = DialogStart(r, f.art, v);
        EXPECT_EQ(start.ordner, f.startOrdner);
        EXPECT_EQ(start.name, f.startName);
        // Pfad is the folder alone when no name is proposed, otherwise folder, "/" and name.
        EXPECT_EQ(start.Pfad(), f.startName.isEmpty() ? f.startOrdner : f.startOrdner + "/" + f.startName);
    }
    // Without a folder of its own the dialog opens in the suite folder.
    EXPECT_EQ(DialogStart(FileRequest{}).ordner, QDir::cleanPath(SuiteFolder()));
    QDir::setCurrent(vorher);
}

// The dialogs themselves open in the folder of the request with its name
// proposed, also while the program's working directory is elsewhere; taking
// the proposal returns that path.
TEST(Dialogs, FileDialogsOpenWhereTheRequestPoints)
{
    const QString vorher = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(testing_support::FreshFolder("dialog_arbeitsordner2")));
    const QString daten = testing_support::FreshFolder("dialog_daten");
    // The file for the open case is created so the proposed bare name names a file that exists in
    // daten.
    QFile vorhanden(daten + "/txt055.dat");
    ASSERT_TRUE(vorhanden.open(QIODevice::WriteOnly));
    vorhanden.close();
    struct Fall {
        const char *name;
        std::function<std::optional<QString>(TWidgetDialogs &, const FileRequest &)> fragen;
        FileRequest r;
        QString ordner;
        QString ergebnis;
    };
    // Save gets a full path and Open a bare name; both must open in daten and return the path in
    // daten.
    const Fall faelle[] = {
        {"Speichern", [](TWidgetDialogs &d, const FileRequest &r) { return d.SaveFileName(r); },
         FileRequest{"Datei für die Bank", daten, daten + "/sepa.xml", "XML (*.xml)", "xml"}, daten, daten + "/sepa.xml"},
        {"Öffnen", [](TWidgetDialogs &d, const FileRequest &r) { return d.OpenFileName(r); },
         FileRequest{"Import", daten, "txt055.dat", "Importdatei (*.dat)", {}}, daten, daten + "/txt055.dat"},
        {"Ordner", [](TWidgetDialogs &d, const FileRequest &r) { return d.FolderName(r); },
         FileRequest{"Ordner", daten, {}, {}, {}}, daten, daten},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        QString gezeigt;
        QStringList gewaehlt;
        std::function<void()> antworten = [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(5, antworten);
                return;
            }
            gezeigt = dialog->directory().absolutePath();
            gewaehlt = dialog->selectedFiles();
            // Accepting unchanged takes the proposed selection, so the returned path must equal
            // what the dialog proposed.
            QMetaObject::invokeMethod(dialog, "accept");
        };
        QTimer::singleShot(0, antworten);
        TWidgetDialogs dialoge;
        const std::optional<QString> ergebnis = f.fragen(dialoge, f.r);
        EXPECT_EQ(gezeigt, f.ordner);
        EXPECT_EQ(gewaehlt, QStringList{f.ergebnis});
        // value_or turns a cancelled dialog into an empty string, which never matches the expected
        // path.
        EXPECT_EQ(ergebnis.value_or(QString()), f.ergebnis);
    }
    QDir::setCurrent(vorher);
}
