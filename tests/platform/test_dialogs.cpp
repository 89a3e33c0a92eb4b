#include "platform/fenster/widgetdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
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
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            shown = box->text();
            box->accept();
        }
    });
    const QString text = QStringLiteral("Verein <b>Adler</b> & Söhne");
    TWidgetDialogs dialoge;
    EXPECT_EQ(dialoge.MessageDlg(text, MsgType::Information, mbOK), MsgResult::Ok);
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
            d->setTextValue(QStringLiteral("123,4"));
            ok ? d->accept() : d->reject();
        });
        TWidgetDialogs dialoge;
        QString wert = QStringLiteral("alt");
        EXPECT_EQ(dialoge.InputQuery(QStringLiteral("Teilerwert"), QStringLiteral("Teiler:"), wert), ok);
        EXPECT_EQ(vorgabe, "alt");
        knoepfe.sort();
        EXPECT_EQ(knoepfe, QStringList({"Abbrechen", "OK"}));
        EXPECT_EQ(wert, ok ? "123,4" : "alt");
    }
}

TEST(Dialogs, WithoutAWindowEveryQuestionGetsItsFirstAnswer)
{
    TStderrDialogs dialoge;
    struct Case { MsgButtons buttons; MsgResult answer; };
    for (const Case &c : {Case{mbOK | mbCancel, MsgResult::Ok}, Case{mbYes | mbNo, MsgResult::Yes},
                          Case{mbNo | mbCancel, MsgResult::No}, Case{mbCancel, MsgResult::Cancel},
                          Case{mbAbort | mbRetry | mbIgnore, MsgResult::Abort}})
        EXPECT_EQ(dialoge.MessageDlg("Frage", MsgType::Confirmation, c.buttons), c.answer);
    QString wert = "alt";
    EXPECT_FALSE(dialoge.InputQuery("Passwort", "neues Passwort", wert, true));
    EXPECT_EQ(wert, "alt") << "a cancelled input leaves the value";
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
    std::function<void()> antworten = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(5, antworten);
            return;
        }
        QAbstractButton *hilfe = box->button(QMessageBox::Help);
        ASSERT_NE(hilfe, nullptr);
        EXPECT_EQ(hilfe->text(), "&Hilfe");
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
    EXPECT_EQ(dialoge.Show({"Fehler", MsgType::Error, mbOK, {}, "20"}), MsgResult::Ok);
    EXPECT_EQ(themen, QStringList({"20"}));
    EXPECT_EQ(hilfeKlicks, 2);
}
