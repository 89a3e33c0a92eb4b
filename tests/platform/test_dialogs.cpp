#include "platform/dialogs.h"

#include <QApplication>
#include <QMessageBox>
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
    EXPECT_EQ(MessageDlg(text, MsgType::Information, mbOK), MsgResult::Ok);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}
