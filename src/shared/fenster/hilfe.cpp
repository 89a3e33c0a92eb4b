/*
 * A top-level window holding a text browser whose pages come from the ":/help" resources.
 * ShowTopic remembers the topic, loads its page and anchor or a note for unknown ids, and brings
 * the window to the front.
 */
#include "shared/fenster/hilfe.h"

#include "shared/help.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo {

TFHilfe::TFHilfe(QWidget *parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("FHilfe"));
    setWindowTitle(QStringLiteral("Hilfe"));
    resize(640, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Links are followed inside the browser instead of being handed to the desktop.
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({QStringLiteral(":/help")});
}

void TFHilfe::ShowTopic(const QString &topicId)
{
    m_topic = topicId;
    if (HelpTopicExists(topicId)) {
        // The "qrc" prefix turns the page's resource path into a URL the browser can load; the
        // anchor becomes the fragment.
        QUrl seite(QStringLiteral("qrc") + HelpPage(topicId));
        if (!HelpAnchor(topicId).isEmpty())
            seite.setFragment(HelpAnchor(topicId));
        m_browser->setSource(seite);
    } else {
        // The id is HTML-escaped, so it shows literally in the note.
        m_browser->setHtml(QStringLiteral("<p>Zu diesem Thema (\"%1\") gibt es keine Hilfeseite.</p>")
                               .arg(topicId.toHtmlEscaped()));
    }
    // Showing, raising and activating brings back a window that is hidden or behind other windows.
    show();
    raise();
    activateWindow();
}

void TFHilfe::Anzeigen(IUserDialogs &dialoge, const QString &topicId)
{
    if (IsHelpDebugMode())
        dialoge.ShowMessage(topicId);
    ShowTopic(topicId);
}

} // namespace orvo
