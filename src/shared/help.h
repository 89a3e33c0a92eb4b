#pragma once
// Help: every help button opens a topic page of the program's help. A topic
// id is a page ":/help/<id>.html"; the help window (shared/fenster/hilfe.h)
// shows it. Logic and windows open a topic through their IUserDialogs
// (ShowHelpTopic), which the program connects to its help window.
#include <QString>

namespace orvo {

// Names a topic id in tables and constants (a test checks that each has its page).
inline QString HelpId(const char *topicId) { return QString::fromUtf8(topicId); }

// The welcome topic of the competition program and of the database tool.
inline QString WelcomeTopic() { return QStringLiteral("Willkommen"); }

// The registry value "Debug" of "SOFTWARE\\Velmora" equals the fixed word:
// every help request first shows its topic id.
bool IsHelpDebugMode();

// True when the help has a page for the topic id.
bool HelpTopicExists(const QString &topicId);

// The resource path of a topic's page (":/help/<id>.html"). A topic id
// "x.htm#anchor" opens page x at the anchor.
QString HelpPage(const QString &topicId);
QString HelpPageName(const QString &topicId);
QString HelpAnchor(const QString &topicId);

} // namespace orvo
