/*
 * Works out where file and folder dialogs open, builds the interface's shorthand forms on its pure
 * virtual calls, and implements the windowless dialogs that write to standard error. MessageDlg,
 * ShowMessage and InputQuery only wrap their arguments and pass them to Show or Input, so an
 * implementation overrides only the virtual calls. TStderrDialogs answers every message with
 * FirstButton and cancels every input and file choice.
 */
#include "platform/dialogs.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace orvo {

QString TDialogStart::Pfad() const
{
    // For example, ordner "/daten" and name "out.xml" give "/daten/out.xml"; an empty name gives
    // the folder alone.
    return name.isEmpty() ? ordner : QDir(ordner).filePath(name);
}

TDialogStart DialogStart(const FileRequest &r, TDialogArt art, const QString &vorgabe)
{
    // cleanPath turns a path such as "a/../b" into "b" before it is compared or joined.
    const QString basis = vorgabe.trimmed().isEmpty() ? SuiteFolder() : QDir::cleanPath(vorgabe.trimmed());
    // A relative path lies below the given folder, never below the working
    // directory of the program.
    auto absolut = [](const QString &pfad, const QString &unter) {
        // Absolute paths pass as they stand; relative ones are joined below `unter`, never below
        // the working directory.
        return QDir::cleanPath(QDir::isAbsolutePath(pfad) ? pfad : unter + u'/' + pfad);
    };
    const QString ordner = r.folder.trimmed().isEmpty() ? basis : absolut(r.folder.trimmed(), basis);
    const QString datei = r.fileName.trimmed();
    QStringList kandidaten;
    QString name;
    // Example: folder "/daten" and fileName "sepa/out.xml" give name "out.xml" and try
    // "/daten/sepa", then "/daten", then the base.
    if (!datei.isEmpty()) {
        const QString ganz = absolut(datei, ordner);
        // A folder dialog or a trailing slash makes the whole path a candidate folder, and the
        // name stays empty.
        if (art == TDialogArt::Ordner || datei.endsWith(u'/')) {
            kandidaten << ganz;
        } else {
            const QFileInfo info(ganz);
            name = info.fileName();
            kandidaten << info.path();
        }
    }
    // The order of the candidates is their precedence; the first existing directory wins.
    kandidaten << ordner << basis;
    for (const QString &k : kandidaten)
        if (QFileInfo(k).isDir())
            return {k, name};
    // The base is returned even when it does not exist, and the name is kept even when its own
    // folder was skipped.
    return {basis, name};
}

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

// The order of the checks picks the answer when several buttons are offered: mbOK|mbCancel gives
// Ok, and mbYes|mbNo|mbCancel gives Yes.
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
    // Only the text is written; caption, type and help topic are dropped.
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
    // Save and folder choices are cancelled the same way and log the caption.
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
