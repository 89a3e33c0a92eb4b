#pragma once
// The help window: one window per program, owned by the program, showing
// one topic page at a time.
#include "platform/dialogs.h"

#include <QWidget>

class QTextBrowser;

namespace orvo {

class TFHilfe : public QWidget {
    Q_OBJECT
public:
    explicit TFHilfe(QWidget *parent = nullptr);

    // Shows the topic's page (a note when it has none) and brings the
    // window to the front.
    void ShowTopic(const QString &topicId);
    QString CurrentTopic() const { return m_topic; }

    // What a help request does: with the debug switch on the topic id is
    // shown first (through `dialoge`), then the topic opens here.
    void Anzeigen(IUserDialogs &dialoge, const QString &topicId);

private:
    QTextBrowser *m_browser;
    QString m_topic;
};

} // namespace orvo
