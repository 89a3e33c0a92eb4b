#include "shared/fenster/hilfe.h"

#include "shared/help.h"

#include <QAction>
#include <QApplication>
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
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({QStringLiteral(":/help")});
    // Escape closes the help, as it closes a dialog.
    auto *schliessen = new QAction(this);
    schliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    schliessen->setShortcutContext(Qt::WindowShortcut);
    addAction(schliessen);
    connect(schliessen, &QAction::triggered, this, &QWidget::close);
}

void TFHilfe::ShowTopic(const QString &topicId)
{
    m_topic = topicId;
    if (HelpTopicExists(topicId)) {
        QUrl seite(QStringLiteral("qrc") + HelpPage(topicId));
        if (!HelpAnchor(topicId).isEmpty())
            seite.setFragment(HelpAnchor(topicId));
        m_browser->setSource(seite);
    } else {
        m_browser->setHtml(QStringLiteral("<p>Zu diesem Thema (\"%1\") gibt es keine Hilfeseite.</p>")
                               .arg(topicId.toHtmlEscaped()));
    }
    // A modal dialog blocks every window but itself and the windows opened
    // above it: while one is open, the help opens as a modal window above it,
    // so it can be read and closed; without one it is an ordinary window.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal != this) {
        const Qt::WindowModality art = modal ? Qt::ApplicationModal : Qt::NonModal;
        if (art != windowModality()) {
            hide();   // the modality of a shown window does not change
            setWindowModality(art);
        }
    }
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
