/*
 * Implements the helpers declared in testsupport.h. ScriptedMessages logs each dialog request,
 * then takes its answer from the front of the matching queue, or falls back when that queue is
 * empty. The folder helpers build paths below the ORVO_HOME that the test main sets. TDirekt holds
 * one uniquely named Qt SQLite connection for its lifetime. The remaining functions drive the
 * `sqlite3` command line tool. SchemaOhneProgrammfunktionen is built on Sqlite3Werkzeug and a
 * TDirekt.
 */
#include "testsupport.h"

#include "platform/sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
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

// The request is recorded before beimZeigen runs, so the hook already finds it in `requests`.
// Scripted answers are used first in, first out; once they run out, the first offered button is
// returned.
orvo::MsgResult ScriptedMessages::Show(const orvo::MessageRequest &request)
{
    texts.append(request.text);
    requests.push_back(request);
    if (beimZeigen)
        beimZeigen(request);
    if (!answers.empty()) {
        const orvo::MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    return orvo::TStderrDialogs::FirstButton(request.buttons);
}

// The prompt is logged as "caption|prompt", e.g. "Name|Neuer Name:". An empty queue and a scripted
// nullopt both return false and leave `value` unchanged. The password flag is ignored.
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

// Every file or folder request is logged, even an unscripted one. The kProposal marker is turned
// into the path that DialogStart gives for this request and dialog kind.
std::optional<QString> ScriptedMessages::nextFile(const orvo::FileRequest &request, orvo::TDialogArt art)
{
    fileRequests.push_back(request);
    if (files.empty())
        return std::nullopt;
    const std::optional<QString> next = files.front();
    files.pop_front();
    if (next && *next == kProposal)
        return orvo::DialogStart(request, art).Pfad();
    return next;
}

std::optional<QString> ScriptedMessages::OpenFileName(const orvo::FileRequest &request)
{
    return nextFile(request);
}

// Only when no list is scripted does this fall back to the single-file queue, wrapping one path
// into a one-element list. nextFile logs the request itself, so each call logs it exactly once. A
// scripted empty list means cancel.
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
    // Passing Ordner makes a proposal resolve the way a folder dialog would start.
    return nextFile(request, orvo::TDialogArt::Ordner);
}

void ScriptedMessages::ShowHelpTopic(const QString &topicId)
{
    helpTopics.append(topicId);
}

// Empty when ORVO_HOME is not set.
QString TestRoot()
{
    return QString::fromLocal8Bit(qgetenv("ORVO_HOME"));
}

QString FreshFolder(const QString &name)
{
    // Example: FreshFolder("Kasse") gives "<root>/work-Kasse-" plus the first 8 hex digits of a
    // new UUID. A repeated name therefore still gets a folder of its own.
    const QString path = TestRoot() + QStringLiteral("/work-") + name + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(path);
    return path;
}

QString TestDataPath(const QString &relative)
{
    // SUITE_TESTDATA_DIR is a string literal joined at compile time. cleanPath folds ".." and
    // doubled slashes, so the failure message shows a plain path.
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
    // The connection name is unique per instance, so several TDirekt objects on one file never
    // collide with each other in Qt's connection registry. The busy timeout makes a locked file
    // wait up to 5 s instead of failing at once.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(pfad);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open() && fremdschluessel)
        QSqlQuery(db).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

TDirekt::~TDirekt()
{
    {
        // The inner scope drops this handle before removeDatabase. Any handle the test still holds
        // from db() must also be gone by then.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase TDirekt::db() const
{
    return QSqlDatabase::database(m_name, false);
}

TUnveraenderlich::TUnveraenderlich(const QString &pfad) : m_pfad(pfad)
{
    // Any nonzero result leaves m_gesetzt false: no permission, a file system without the
    // attribute, or chattr not starting.
    m_gesetzt = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_pfad}) == 0;
}

TUnveraenderlich::~TUnveraenderlich()
{
    // Only an attribute this object set is removed again.
    if (m_gesetzt)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_pfad});
}

TSqlite3Lauf Sqlite3Werkzeug(const QString &pfad, const QString &sql)
{
    QProcess p;
    // The SQL goes to standard input. Closing the channel afterwards signals end of input, so
    // sqlite3 exits after the last statement.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), pfad});
    if (!p.waitForStarted(10000))
        return {-1, QString(), QStringLiteral("sqlite3 startet nicht: ") + p.errorString()};
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString(), QStringLiteral("sqlite3 endet nicht")};
    }
    // A crash, like a timeout, reports Code -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

bool UnterbrocheneAenderung(const QString &pfad, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), pfad});
    if (!p.waitForStarted(10000))
        return false;
    // The shell that ".shell" starts is a child of sqlite3: $PPID is sqlite3.
    p.write(QStringLiteral("PRAGMA cache_size = 5;\nBEGIN;\n%1;\n.shell kill -9 $PPID\nCOMMIT;\n").arg(sql).toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // Success needs both the crash and the rollback journal left beside the file.
    return p.exitStatus() == QProcess::CrashExit && QFile::exists(pfad + QStringLiteral("-journal"));
}

QString SchemaOhneProgrammfunktionen(const QString &pfad)
{
    // Quotes an identifier for SQL by doubling inner quotes: my"view becomes "my""view".
    auto name = [](const QString &n) { return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    const TSqlite3Lauf liste = Sqlite3Werkzeug(
        pfad, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('view', 'trigger');\n"));
    if (liste.Code != 0 || !liste.Fehler.isEmpty())
        return QStringLiteral("sqlite3: ") + liste.Fehler.trimmed();
    // REINDEX rebuilds every index with its collation, so an index using a collation unknown to
    // sqlite3 fails here.
    QString sql = QStringLiteral("PRAGMA foreign_keys = ON;\nREINDEX;\n");
    // Each line reads "type|name|tbl_name". Names containing '|' split into more parts and are
    // skipped. A table with several triggers gets its statements once per trigger.
    for (const QString &zeile : liste.Ausgabe.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList teile = zeile.trimmed().split(u'|');
        if (teile.size() != 3)
            continue;
        if (teile[0] == QLatin1String("view"))
            sql += QStringLiteral("SELECT count(*) FROM %1;\n").arg(name(teile[1]));
        else
            sql += QStringLiteral("BEGIN;\nUPDATE %1 SET rowid = rowid;\nDELETE FROM %1;\nROLLBACK;\n").arg(name(teile[2]));
    }
    sql += QStringLiteral("PRAGMA integrity_check;\n");
    QStringList fehler;
    const TSqlite3Lauf lauf = Sqlite3Werkzeug(pfad, sql);
    // Any error output counts as failure, even with exit code 0. The integrity check is judged
    // only when the run itself succeeded.
    if (lauf.Code != 0 || !lauf.Fehler.isEmpty())
        fehler << QStringLiteral("sqlite3: ") + lauf.Fehler.trimmed();
    else if (!lauf.Ausgabe.trimmed().endsWith(QLatin1String("ok")))
        fehler << QStringLiteral("integrity_check: ") + lauf.Ausgabe.trimmed();
    // The functions and collations that only the programs know.
    static const QRegularExpression programm(QStringLiteral("\\b(Sortiertext|CheckIban|CheckBic|BicNorm|orvo_\\w+)\\s*\\("),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sortierung(QStringLiteral("\\bCOLLATE\\s+\"?(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    TDirekt d(pfad);
    // Quoted text ('...') holds no call.
    static const QRegularExpression zitat(QStringLiteral("'(?:[^']|'')*'"));
    for (const QSqlRecord &r : orvo::db::Zeilen(d.db(), QStringLiteral("SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL"))) {
        // Literals become '' so that a string mentioning a function name does not count. Example:
        // an index on (name COLLATE Sortiertext) is not matched by `programm`, which needs "(",
        // but is reported as "i: COLLATE SORTIERTEXT".
        const QString text = r.value(1).toString().replace(zitat, QStringLiteral("''"));
        if (const auto m = programm.match(text); m.hasMatch())
            fehler << r.value(0).toString() + QStringLiteral(": ") + m.captured(1);
        for (auto it = sortierung.globalMatch(text); it.hasNext();) {
            const QString art = it.next().captured(1).toUpper();
            if (art != QLatin1String("NOCASE") && art != QLatin1String("BINARY") && art != QLatin1String("RTRIM"))
                fehler << r.value(0).toString() + QStringLiteral(": COLLATE ") + art;
        }
    }
    return fehler.join(u'\n');
}

QProcessEnvironment ProgramEnvironment(const QString &root)
{
    // Starts from the system environment so PATH and the rest are inherited; the inserts override
    // only these keys. Only the runtime folder is created, readable by its owner alone.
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
