#pragma once
#include "platform/dialogs.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace testing_support {

// A message sink that records every message and answers from a script.
// Unscripted questions get the first offered button, as a user pressing
// Enter would.
class ScriptedMessages : public orvo::TMessageSink {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    orvo::MsgResult Show(const orvo::MessageRequest &request) override;
    bool Input(const QString &caption, const QString &prompt, QString &value, bool password) override;

    void Answer(orvo::MsgResult r) { answers.push_back(r); }
    void AnswerInput(const QString &text) { inputs.push_back(text); }
    void CancelInput() { inputs.push_back(std::nullopt); }

    QStringList texts;
    std::vector<orvo::MessageRequest> requests;
    std::deque<orvo::MsgResult> answers;
    std::deque<std::optional<QString>> inputs;   // nullopt: the user cancels
    QStringList prompts;

private:
    orvo::TMessageSink *m_previous;
};

// The folder where the current test process keeps its suite (ORVO_HOME),
// fresh for every test program run.
QString TestRoot();

// A fresh empty folder below TestRoot for one test.
QString FreshFolder(const QString &name);

// Path of a file in ../shared/testdata.
QString TestDataPath(const QString &relative);

} // namespace testing_support

// Readable QString output in test failures.
#include <ostream>
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
