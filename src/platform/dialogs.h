#pragma once
// How logic asks and tells the user: messages and questions, one line of
// text input, the choice of a file or folder, and the help. Logic classes
// receive an IUserDialogs from their caller and never open a window
// themselves; the program hands in TWidgetDialogs (platform/fenster/
// widgetdialogs.h), the self-test run TStderrDialogs, tests their scripted
// answers (tests/support ScriptedMessages).
//
//   class TVereine {
//   public:
//       TVereine(QSqlDatabase db, IUserDialogs &dialoge);
//       bool Loeschen(const QString &nr) {
//           if (m_dialoge.MessageDlg("Verein löschen?", MsgType::Confirmation, mbOK | mbCancel)
//               != MsgResult::Ok) return false;
//           ...
//
// Long operations report progress through a callback of the operation
// itself (TProgress), never through this interface or a nested event loop.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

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
    mbNoToAll = 1u << 7,    // "Nein für alle"
    mbYesToAll = 1u << 8,   // "Ja für alle"
};
using MsgButtons = unsigned;

enum class MsgResult { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore, NoToAll, YesToAll };

struct MessageRequest {
    QString text;
    MsgType type = MsgType::Plain;
    MsgButtons buttons = mbOK;
    QString caption;
    // When set, the message also offers "Hilfe", which opens this topic and
    // leaves the message open.
    QString helpTopic;
};

// The choice of a file or a folder.
struct FileRequest {
    QString caption;
    QString folder;        // where the dialog starts
    QString fileName;      // proposed name (save)
    QString filter;        // "SEPA  XML-DATEI (*.xml)"; empty: every file
    QString defaultSuffix; // appended to a saved name without one ("xml")
};

// Where a file or folder dialog opens: the folder shown and the proposed
// name (empty for a folder dialog or when none is proposed).
struct TDialogStart {
    QString ordner;
    QString name;
    // What the dialog is handed: the folder, or the folder and the name.
    QString Pfad() const;
};

enum class TDialogArt { Datei, Ordner };

// The start of the dialog a request asks for. A whole path in `fileName`
// wins (its folder, its name); a relative name is taken below `folder` (a
// folder part of it too); a relative `folder` lies below `vorgabe`. The first
// of these folders that exists is shown; when none does (or none is given),
// the folder given as `folder`, then `vorgabe`; nothing is ever taken
// relative to the program's working directory. For a folder dialog the whole
// request names a folder. An empty `vorgabe` is the suite folder.
TDialogStart DialogStart(const FileRequest &request, TDialogArt art = TDialogArt::Datei,
                         const QString &vorgabe = QString());

// Progress of a long operation: `done` of `total` steps (total 0: unknown).
// Returns false when the user cancelled; the operation then stops cleanly.
using TProgress = std::function<bool(int64_t done, int64_t total)>;

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;

    // Shows a message; returns the button chosen.
    virtual MsgResult Show(const MessageRequest &request) = 0;
    // Input of one line of text; false when cancelled (`value` unchanged).
    virtual bool Input(const QString &caption, const QString &prompt, QString &value, bool password) = 0;
    // A file to read, a file to write, a folder; nullopt when cancelled.
    virtual std::optional<QString> OpenFileName(const FileRequest &request) = 0;
    // Several files to read (a multiple choice); by default the one file of
    // OpenFileName.
    virtual std::optional<QStringList> OpenFileNames(const FileRequest &request);
    virtual std::optional<QString> SaveFileName(const FileRequest &request) = 0;
    virtual std::optional<QString> FolderName(const FileRequest &request) = 0;
    // Opens a topic of the program's help.
    virtual void ShowHelpTopic(const QString &topicId) = 0;

    // The forms the programs know.
    MsgResult MessageDlg(const QString &text, MsgType type, MsgButtons buttons = mbOK,
                         const QString &caption = QString());
    void ShowMessage(const QString &text);
    bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool password = false);
};

// No window: messages and help topics go to standard error, every question
// gets its first offered answer (OK, Yes, No, Cancel in this order), inputs
// and file choices are cancelled. The self-test run (--quit-after-start)
// and programs without a window system use it.
class TStderrDialogs : public IUserDialogs {
public:
    MsgResult Show(const MessageRequest &request) override;
    bool Input(const QString &caption, const QString &prompt, QString &value, bool password) override;
    std::optional<QString> OpenFileName(const FileRequest &request) override;
    std::optional<QString> SaveFileName(const FileRequest &request) override;
    std::optional<QString> FolderName(const FileRequest &request) override;
    void ShowHelpTopic(const QString &topicId) override;

    // The answer an unattended user gives: the first offered button.
    static MsgResult FirstButton(MsgButtons buttons);
};

} // namespace orvo
