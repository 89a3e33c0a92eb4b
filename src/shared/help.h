#pragma once
// Help: every help button opens a topic page of the program's help in one
// help window. A topic id is a page ":/help/<id>.html".
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace orvo {

// Names a topic id in tables and constants (a test checks that each has its page).
inline QString HelpId(const char *topicId) { return QString::fromUtf8(topicId); }

// Opens the topic in the help window (created on first use). With the debug
// switch on, the topic id is shown first.
void ShowHelpTopic(const QString &topicId);

// The registry value "Debug" of "SOFTWARE\\Velmora" equals the fixed word.
bool IsHelpDebugMode();

// True when the help has a page for the topic id.
bool HelpTopicExists(const QString &topicId);

// The welcome topic shown on the first start (each program its own).
void SetWelcomeTopic(const QString &topicId);

// The help window.
class TFHilfe : public QWidget {
    Q_OBJECT
public:
    explicit TFHilfe(QWidget *parent = nullptr);
    void ShowTopic(const QString &topicId);
    QString CurrentTopic() const { return m_topic; }

    // The one instance of the program, created by the start-up sequence or on
    // first use.
    static TFHilfe *Instance();
    static TFHilfe *Create();

private:
    QTextBrowser *m_browser;
    QString m_topic;
};

} // namespace orvo
