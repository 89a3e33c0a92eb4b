#include "platform/dialogs.h"

#include <cstdio>

namespace orvo {

std::optional<QStringList> IUserDialogs::OpenFileNames(const FileRequest &request)
{
    const std::optional<QString> eine = OpenFileName(request);
    if (!eine)
        return std::nullopt;
    return QStringList{*eine};
}

MsgResult IUserDialogs::MessageDlg(const QString &text, MsgType type, MsgButtons buttons, const QString &caption)
{
    return Show(MessageRequest{text, type, buttons, caption, QString()});
}

void IUserDialogs::ShowMessage(const QString &text)
{
    Show(MessageRequest{text, MsgType::Plain, mbOK, QString(), QString()});
}

bool IUserDialogs::InputQuery(const QString &caption, const QString &prompt, QString &value, bool password)
{
    return Input(caption, prompt, value, password);
}

MsgResult TStderrDialogs::FirstButton(MsgButtons b)
{
    if (b & mbOK) return MsgResult::Ok;
    if (b & mbYes) return MsgResult::Yes;
    if (b & mbNo) return MsgResult::No;
    if (b & mbCancel) return MsgResult::Cancel;
    if (b & mbAbort) return MsgResult::Abort;
    if (b & mbRetry) return MsgResult::Retry;
    if (b & mbIgnore) return MsgResult::Ignore;
    if (b & mbNoToAll) return MsgResult::NoToAll;
    if (b & mbYesToAll) return MsgResult::YesToAll;
    return MsgResult::None;
}

MsgResult TStderrDialogs::Show(const MessageRequest &r)
{
    std::fprintf(stderr, "Meldung: %s\n", r.text.toUtf8().constData());
    return FirstButton(r.buttons);
}

bool TStderrDialogs::Input(const QString &caption, const QString &prompt, QString &, bool)
{
    std::fprintf(stderr, "Eingabe abgebrochen: %s %s\n", caption.toUtf8().constData(), prompt.toUtf8().constData());
    return false;
}

std::optional<QString> TStderrDialogs::OpenFileName(const FileRequest &r)
{
    std::fprintf(stderr, "Dateiauswahl abgebrochen: %s\n", r.caption.toUtf8().constData());
    return std::nullopt;
}

std::optional<QString> TStderrDialogs::SaveFileName(const FileRequest &r)
{
    return OpenFileName(r);
}

std::optional<QString> TStderrDialogs::FolderName(const FileRequest &r)
{
    return OpenFileName(r);
}

void TStderrDialogs::ShowHelpTopic(const QString &topicId)
{
    std::fprintf(stderr, "Hilfe: %s\n", topicId.toUtf8().constData());
}

} // namespace orvo
