/*
 * Answers where the suite's files live and turns stored Windows-style paths into paths of this
 * machine. SuiteFolder decides the base (ORVO_HOME, then a portable folder beside the executable,
 * then the XDG data folder) and creates it. SuiteFile, NativeStoredPath and
 * CompetitionDatabasePath all build on it through JoinPath, which normalises separators.
 * ConfinedPath and IsBareFileName refuse names that could reach outside a folder.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvo {

namespace {

QString xdgDataHome()
{
    // An unset or empty XDG_DATA_HOME falls back to ~/.local/share.
    const QByteArray env = qgetenv("XDG_DATA_HOME");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString ensured(const QString &path)
{
    // mkpath's result is not checked; the cleaned path is returned either way.
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

} // namespace

QString ProgramFolder()
{
    // applicationDirPath needs a QCoreApplication, so without one the current folder is returned.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString SuiteFolder()
{
    const QByteArray env = qgetenv("ORVO_HOME");
    if (!env.isEmpty())
        return ensured(QString::fromLocal8Bit(env));
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QFileInfo dirInfo(exeDir);
        // Both must hold: a writable executable folder that already has setup.ini is a portable
        // install and is not created or cleaned beyond cleanPath.
        if (dirInfo.isWritable() && QFileInfo::exists(exeDir + QStringLiteral("/setup.ini")))
            return QDir::cleanPath(exeDir);
    }
    return ensured(xdgDataHome() + QStringLiteral("/Orvo-Tirlandaen"));
}

QString WorkFolder()
{
    return ensured(xdgDataHome() + QStringLiteral("/Orvo"));
}

QString SuiteFile(const QString &relative)
{
    return JoinPath(SuiteFolder(), relative);
}

QString SetupIniPath()
{
    return SuiteFile(QStringLiteral("setup.ini"));
}

QString DefaultCompetitionDatabasePath()
{
    return SuiteFile(QStringLiteral("daten/sport.mdb"));
}

QString CompetitionDatabasePath(const QString &datenpfad)
{
    const QString wert = datenpfad.trimmed();
    // "?" is what a caller passes for a missing key, so it is treated like an empty value.
    if (wert.isEmpty() || wert == QLatin1String("?"))
        return DefaultCompetitionDatabasePath();
    // Example: "C:\daten\" becomes "daten/" below the suite folder, and JoinPath drops the
    // trailing slash before adding the name, giving <suite>/daten/sport.mdb.
    if (wert.endsWith(QLatin1Char('/')) || wert.endsWith(QLatin1Char('\\')))
        return JoinPath(NativeStoredPath(wert), QStringLiteral("sport.mdb"));
    return NativeStoredPath(wert);
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trailing slashes go, but a lone "/" stays so the root keeps its meaning.
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    // The root already ends in a slash; adding another would give "//name".
    if (f == QLatin1String("/"))
        return f + n;
    return f + QLatin1Char('/') + n;
}

QString NativeStoredPath(const QString &stored)
{
    QString p = stored.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty())
        return p;
    // A drive letter means nothing here: keep the part below the drive.
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && p.at(0).isLetter())
        return JoinPath(SuiteFolder(), p.mid(2));
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    return JoinPath(SuiteFolder(), p);
}

bool IsBareFileName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A colon in second place marks a drive ("C:x"), which counts as a folder part.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    return true;
}

QString ConfinedPath(const QString &folder, const QString &relativeName)
{
    QString n = relativeName;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')))
        return {};
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':'))
        return {};
    // Skipping empty parts collapses "a//b" to "a/b"; a name of slashes only leaves no parts and
    // is refused.
    const QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return {};
    // Only "." and ".." could climb out, and both were refused above, so the result stays below
    // the cleaned folder.
    return JoinPath(QDir::cleanPath(folder), parts.join(QLatin1Char('/')));
}

} // namespace orvo
