#pragma once
#include "platform/dialogs.h"

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace testing_support {

// The user of a test: records every message, help topic and file choice and
// answers from a script. Unscripted questions get the first offered button,
// as a user pressing Enter would; unscripted inputs and file choices are
// cancelled. Hand it to the logic or window under test as its IUserDialogs.
class ScriptedMessages : public orvo::IUserDialogs {
public:

    orvo::MsgResult Show(const orvo::MessageRequest &request) override;
    bool Input(const QString &caption, const QString &prompt, QString &value, bool password) override;
    std::optional<QString> OpenFileName(const orvo::FileRequest &request) override;
    std::optional<QStringList> OpenFileNames(const orvo::FileRequest &request) override;
    std::optional<QString> SaveFileName(const orvo::FileRequest &request) override;
    std::optional<QString> FolderName(const orvo::FileRequest &request) override;
    void ShowHelpTopic(const QString &topicId) override;

    void Answer(orvo::MsgResult r) { answers.push_back(r); }
    void AnswerInput(const QString &text) { inputs.push_back(text); }
    void CancelInput() { inputs.push_back(std::nullopt); }
    // The next file or folder choice returns this path (nullopt: cancelled).
    void AnswerFile(const QString &path) { files.push_back(path); }
    void CancelFile() { files.push_back(std::nullopt); }
    // The next file or folder choice takes what the dialog proposes: the
    // user presses "Speichern" or "Öffnen" on the folder and name it opens
    // with (orvo::DialogStart of the request).
    void AcceptProposal() { files.push_back(kProposal); }
    // The next multiple file choice returns these paths.
    void AnswerFiles(const QStringList &paths) { fileLists.push_back(paths); }
    // Forgets what was recorded and scripted (a fresh user for the next step).
    void Reset();
    // Runs when a message is shown, before it is answered: the test looks
    // at what the user sees while the message is open.
    std::function<void(const orvo::MessageRequest &)> beimZeigen;

    QStringList texts;
    std::vector<orvo::MessageRequest> requests;
    std::deque<orvo::MsgResult> answers;
    std::deque<std::optional<QString>> inputs;   // nullopt: the user cancels
    QStringList prompts;
    std::deque<std::optional<QString>> files;    // nullopt: the user cancels
    std::deque<QStringList> fileLists;           // multiple choices; empty: the user cancels
    std::vector<orvo::FileRequest> fileRequests;
    QStringList helpTopics;

private:
    std::optional<QString> nextFile(const orvo::FileRequest &request, orvo::TDialogArt art = orvo::TDialogArt::Datei);
    // Stands in `files` for AcceptProposal (no path begins with "<").
    inline static const QString kProposal = QStringLiteral("<Vorschlag>");
};

// The folder where the current test process keeps its suite (ORVO_HOME),
// fresh for every test program run.
QString TestRoot();

// A fresh empty folder below TestRoot for one test.
QString FreshFolder(const QString &name);

// Path of a file in ../shared/testdata. A missing file fails the calling
// test with a message naming the path.
QString TestDataPath(const QString &relative);

// A plain read-write connection to a database file beside the one under
// test (to prepare rows and look at them), removed on destruction. With
// `fremdschluessel` the relations are enforced as the programs do.
class TDirekt {
public:
    explicit TDirekt(const QString &pfad, bool fremdschluessel = false);
    ~TDirekt();
    TDirekt(const TDirekt &) = delete;
    TDirekt &operator=(const TDirekt &) = delete;
    QSqlDatabase db() const;

private:
    QString m_name;
};

// A file or folder that not even root may write while this lives (the
// immutable attribute); Gesetzt() is false where the file system or the
// machine does not allow it (the test then says so and leaves the case out).
class TUnveraenderlich {
public:
    explicit TUnveraenderlich(const QString &pfad);
    ~TUnveraenderlich();
    TUnveraenderlich(const TUnveraenderlich &) = delete;
    TUnveraenderlich &operator=(const TUnveraenderlich &) = delete;
    bool Gesetzt() const { return m_gesetzt; }

private:
    QString m_pfad;
    bool m_gesetzt = false;
};

// Runs the plain `sqlite3` command on a database file with `sql` as its
// input (with ".bail on": it stops at the first error). What a user of the
// command sees: exit code, output and error output.
struct TSqlite3Lauf {
    int Code = -1;
    QString Ausgabe;
    QString Fehler;
};
TSqlite3Lauf Sqlite3Werkzeug(const QString &pfad, const QString &sql);

// Leaves the change `sql` unfinished in the database at `pfad`, as a program
// killed in the middle of a write leaves it: the `sqlite3` command makes it
// in a transaction with a small page cache (so that pages of the change reach
// the file) and is killed (SIGKILL) before the commit. True when it died so
// and the engine's journal lies beside the file.
bool UnterbrocheneAenderung(const QString &pfad, const QString &sql);

// Runs every object of the file's schema with the `sqlite3` command, which
// knows only SQLite's own functions and collations: every index is rebuilt,
// every view read, every trigger fired by an update and a deletion of its
// table's rows that are rolled back, and the file checked. Empty when all of
// it works, else what failed. Also says when an object's text names one of
// the SQL functions that the programs add to their own connections.
QString SchemaOhneProgrammfunktionen(const QString &pfad);

// The environment of a program a test starts: offscreen, with its suite,
// data, config and runtime folders below `root` (the runtime folder made).
QProcessEnvironment ProgramEnvironment(const QString &root);

} // namespace testing_support

// Readable QString output in test failures.
#include <ostream>
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
