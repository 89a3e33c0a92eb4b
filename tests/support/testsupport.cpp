#include "testsupport.h"

#include <QDir>
#include <QUuid>

namespace testing_support {

ScriptedMessages::ScriptedMessages() : m_previous(orvo::SetMessageSink(this)) {}

ScriptedMessages::~ScriptedMessages()
{
    orvo::SetMessageSink(m_previous);
}

orvo::MsgResult ScriptedMessages::Show(const orvo::MessageRequest &request)
{
    texts.append(request.text);
    requests.push_back(request);
    if (!answers.empty()) {
        const orvo::MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    using namespace orvo;
    if (request.buttons & mbOK) return MsgResult::Ok;
    if (request.buttons & mbYes) return MsgResult::Yes;
    if (request.buttons & mbNo) return MsgResult::No;
    return MsgResult::Cancel;
}

bool ScriptedMessages::Input(const QString &caption, const QString &prompt, QString &value, bool)
{
    prompts.append(caption + QLatin1Char('|') + prompt);
    if (inputs.empty())
        return false;
    const std::optional<QString> next = inputs.front();
    inputs.pop_front();
    if (!next)
        return false;
    value = *next;
    return true;
}

QString TestRoot()
{
    return QString::fromLocal8Bit(qgetenv("ORVO_HOME"));
}

QString FreshFolder(const QString &name)
{
    const QString path = TestRoot() + QStringLiteral("/work-") + name + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(path);
    return path;
}

QString TestDataPath(const QString &relative)
{
    return QDir::cleanPath(QStringLiteral(SUITE_TESTDATA_DIR "/") + relative);
}

} // namespace testing_support
