#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

namespace testing_support {

void ScriptedMessages::Reset()
{
    texts.clear();
    requests.clear();
    answers.clear();
    inputs.clear();
    prompts.clear();
    files.clear();
    fileRequests.clear();
    helpTopics.clear();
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
    return orvo::TStderrDialogs::FirstButton(request.buttons);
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

std::optional<QString> ScriptedMessages::nextFile(const orvo::FileRequest &request)
{
    fileRequests.push_back(request);
    if (files.empty())
        return std::nullopt;
    const std::optional<QString> next = files.front();
    files.pop_front();
    return next;
}

std::optional<QString> ScriptedMessages::OpenFileName(const orvo::FileRequest &request)
{
    return nextFile(request);
}

std::optional<QStringList> ScriptedMessages::OpenFileNames(const orvo::FileRequest &request)
{
    if (fileLists.empty()) {
        const std::optional<QString> eine = nextFile(request);
        return eine ? std::optional<QStringList>(QStringList{*eine}) : std::nullopt;
    }
    fileRequests.push_back(request);
    const QStringList next = fileLists.front();
    fileLists.pop_front();
    return next.isEmpty() ? std::nullopt : std::optional<QStringList>(next);
}

std::optional<QString> ScriptedMessages::SaveFileName(const orvo::FileRequest &request)
{
    return nextFile(request);
}

std::optional<QString> ScriptedMessages::FolderName(const orvo::FileRequest &request)
{
    return nextFile(request);
}

void ScriptedMessages::ShowHelpTopic(const QString &topicId)
{
    helpTopics.append(topicId);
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
    const QString pfad = QDir::cleanPath(QStringLiteral(SUITE_TESTDATA_DIR "/") + relative);
    // Shared test data is part of the test: a missing file fails the test
    // and names the path, it never skips it.
    if (!QFileInfo::exists(pfad))
        ADD_FAILURE() << "test data missing: " << pfad.toStdString();
    return pfad;
}

TDirekt::TDirekt(const QString &pfad, bool fremdschluessel)
    : m_name(QStringLiteral("direkt_") + QUuid::createUuid().toString(QUuid::Id128))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(pfad);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open() && fremdschluessel)
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

TDirekt::~TDirekt()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase TDirekt::db() const
{
    return QSqlDatabase::database(m_name, false);
}

QProcessEnvironment ProgramEnvironment(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVO_HOME"), root + QStringLiteral("/suite"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    QDir().mkpath(root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return env;
}

} // namespace testing_support
