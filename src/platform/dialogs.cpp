#include "platform/dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace orvo {

namespace {

class DefaultSink final : public TMessageSink {
public:
    MsgResult Show(const MessageRequest &r) override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            std::fprintf(stderr, "%s\n", r.text.toLocal8Bit().constData());
            return firstButton(r.buttons);
        }
        QMessageBox box;
        // Messages carry names, paths and values from files and databases:
        // always plain text, never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(r.text);
        box.setWindowTitle(r.caption.isEmpty() ? captionFor(r.type) : r.caption);
        switch (r.type) {
        case MsgType::Information: box.setIcon(QMessageBox::Information); break;
        case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
        case MsgType::Plain: break;
        }
        struct Map { MsgButton b; QMessageBox::StandardButton s; MsgResult r; const char *text; };
        static const Map map[] = {
            {mbOK, QMessageBox::Ok, MsgResult::Ok, "OK"},
            {mbCancel, QMessageBox::Cancel, MsgResult::Cancel, "Abbrechen"},
            {mbYes, QMessageBox::Yes, MsgResult::Yes, "&Ja"},
            {mbNo, QMessageBox::No, MsgResult::No, "&Nein"},
            {mbAbort, QMessageBox::Abort, MsgResult::Abort, "&Abbrechen"},
            {mbRetry, QMessageBox::Retry, MsgResult::Retry, "&Wiederholen"},
            {mbIgnore, QMessageBox::Ignore, MsgResult::Ignore, "&Ignorieren"},
        };
        for (const Map &m : map)
            if (r.buttons & m.b)
                box.addButton(m.s)->setText(QString::fromUtf8(m.text));
        const int answer = box.exec();
        for (const Map &m : map)
            if (answer == m.s)
                return m.r;
        return (r.buttons & mbCancel) ? MsgResult::Cancel : firstButton(r.buttons);
    }

    bool Input(const QString &caption, const QString &prompt, QString &value, bool password) override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return false;
        bool ok = false;
        const QString v = QInputDialog::getText(nullptr, caption, prompt,
                                                password ? QLineEdit::Password : QLineEdit::Normal,
                                                value, &ok);
        if (ok)
            value = v;
        return ok;
    }

private:
    static QString captionFor(MsgType t)
    {
        switch (t) {
        case MsgType::Information: return QStringLiteral("Information");
        case MsgType::Warning: return QStringLiteral("Warnung");
        case MsgType::Error: return QStringLiteral("Fehler");
        case MsgType::Confirmation: return QStringLiteral("Bestätigen");
        case MsgType::Plain: break;
        }
        return QCoreApplication::applicationName();
    }

    static MsgResult firstButton(MsgButtons b)
    {
        if (b & mbOK) return MsgResult::Ok;
        if (b & mbYes) return MsgResult::Yes;
        if (b & mbNo) return MsgResult::No;
        if (b & mbCancel) return MsgResult::Cancel;
        return MsgResult::None;
    }
};

DefaultSink g_default;
TMessageSink *g_sink = &g_default;

} // namespace

TMessageSink *SetMessageSink(TMessageSink *sink)
{
    TMessageSink *old = g_sink == &g_default ? nullptr : g_sink;
    g_sink = sink ? sink : &g_default;
    return old;
}

MsgResult MessageDlg(const QString &text, MsgType type, MsgButtons buttons, const QString &caption)
{
    return g_sink->Show(MessageRequest{text, type, buttons, caption});
}

void ShowMessage(const QString &text)
{
    MessageDlg(text, MsgType::Plain, mbOK);
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password)
{
    return g_sink->Input(caption, prompt, value, password);
}

} // namespace orvo
