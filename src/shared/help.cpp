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

QString HelpPage(const QString &topicId)
{
    return QStringLiteral(":/help/") + topicId + QStringLiteral(".html");
}

bool HelpTopicExists(const QString &topicId)
{
    return QFile::exists(HelpPage(topicId));
}

} // namespace orvo
