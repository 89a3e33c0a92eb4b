#pragma once
// Modal messages to the user. Logic classes call these functions; windows show
// them as message boxes, tests install a scripted sink that records the texts
// and gives the answers.
#include <QString>
#include <QStringList>

#include <functional>

namespace orvo {

enum class MsgType { Plain, Information, Warning, Error, Confirmation };

enum MsgButton : unsigned {
    mbOK = 1u << 0,
    mbCancel = 1u << 1,
    mbYes = 1u << 2,
    mbNo = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using MsgButtons = unsigned;

enum class MsgResult { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore };

struct MessageRequest {
    QString text;
    MsgType type = MsgType::Plain;
    MsgButtons buttons = mbOK;
    QString caption;
};

// Shows a message; returns the button chosen.
MsgResult MessageDlg(const QString &text, MsgType type, MsgButtons buttons = mbOK,
                     const QString &caption = QString());
// A plain message with OK.
void ShowMessage(const QString &text);

// Input of one line of text; returns false when cancelled.
bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password = false);

// Where messages go. The default shows message boxes when a widget
// application runs and writes to standard error otherwise.
class TMessageSink {
public:
    virtual ~TMessageSink() = default;
    virtual MsgResult Show(const MessageRequest &request) = 0;
    virtual bool Input(const QString &caption, const QString &prompt, QString &value, bool password) = 0;
};

// Installs a sink (nullptr restores the default); returns the previous one.
TMessageSink *SetMessageSink(TMessageSink *sink);

} // namespace orvo
