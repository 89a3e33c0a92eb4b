/*
 * Turns a help topic id into a resource page: the id is split at the first "#" into page name and
 * anchor, a trailing ".htm" is cut from the name, and ":/help/<name>.html" is built and checked
 * with QFile::exists. A registry value switches the debug mode.
 */
#include "shared/help.h"

#include "platform/registrystore.h"

#include <QFile>

namespace orvo {

bool IsHelpDebugMode()
{
    TRegistryStore reg;
    if (!reg.OpenKey(QStringLiteral("SOFTWARE\\Velmora"), false))
        return false;
    return reg.ReadString(QStringLiteral("Debug")) == QLatin1String("Zoxa");
}

QString HelpPageName(const QString &topicId)
{
    // "x.htm#anchor" names the page x (the old help file's page name) and a
    // place on it.
    QString seite = topicId.section(QLatin1Char('#'), 0, 0);
    // Case-insensitive, so "Start.HTM#x" gives the page "Start".
    if (seite.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        seite.chop(4);
    return seite;
}

QString HelpAnchor(const QString &topicId)
{
    // Everything after the first "#", later "#" included; empty when the id has no "#".
    return topicId.contains(QLatin1Char('#')) ? topicId.section(QLatin1Char('#'), 1) : QString();
}

QString HelpPage(const QString &topicId)
{
    return QStringLiteral(":/help/") + HelpPageName(topicId) + QStringLiteral(".html");
}

bool HelpTopicExists(const QString &topicId)
{
    return QFile::exists(HelpPage(topicId));
}

} // namespace orvo
