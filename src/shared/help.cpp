#include "shared/help.h"

#include "platform/dialogs.h"
#include "platform/registrystore.h"
#include "shared/kirmoconsts.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo {

namespace {

QPointer<TFHilfe> g_help;
QString g_welcome = HelpId("Willkommen");

QString pageOf(const QString &topicId)
{
    return QStringLiteral(":/help/") + topicId + QStringLiteral(".html");
}

} // namespace

bool IsHelpDebugMode()
{
    TRegistryStore reg;
    if (!reg.OpenKey(QStringLiteral("SOFTWARE\\Velmora"), false))
        return false;
    return reg.ReadString(QStringLiteral("Debug")) == QLatin1String("Zoxa");
}

bool HelpTopicExists(const QString &topicId)
{
    return QFile::exists(pageOf(topicId));
}

void SetWelcomeTopic(const QString &topicId)
{
    g_welcome = topicId;
}

void ShowHelpTopic(const QString &topicId)
{
    if (IsHelpDebugMode())
        ShowMessage(topicId);
    TFHilfe::Instance()->ShowTopic(topicId);
}

TFHilfe::TFHilfe(QWidget *parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("FHilfe"));
    setWindowTitle(QStringLiteral("Hilfe"));
    resize(640, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    g_help = this;
    // On the first start after installation the welcome topic opens at once.
    if (ErsterStart)
        ShowTopic(g_welcome);
}

TFHilfe *TFHilfe::Create()
{
    if (!g_help) {
        g_help = new TFHilfe();
        // A top-level window without parent: freed when the program ends.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { delete g_help.data(); });
    }
    return g_help;
}

TFHilfe *TFHilfe::Instance()
{
    return Create();
}

void TFHilfe::ShowTopic(const QString &topicId)
{
    m_topic = topicId;
    if (HelpTopicExists(topicId)) {
        m_browser->setSource(QUrl(QStringLiteral("qrc") + pageOf(topicId)));
    } else {
        m_browser->setHtml(QStringLiteral("<p>Zu diesem Thema (\"%1\") gibt es keine Hilfeseite.</p>")
                               .arg(topicId.toHtmlEscaped()));
    }
    show();
    raise();
    activateWindow();
}

} // namespace orvo
