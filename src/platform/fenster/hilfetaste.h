#pragma once
// F1 in any window of a program opens the help topic of that window: the
// nearest window (from the widget with the keyboard focus outwards) that
// names a topic, either through SetHilfethema or through an invokable
// `QString HelpTopic() const` (for windows whose topic depends on what they
// show, such as the tab of the settings). Windows with an F1 action of their
// own keep it: the action takes the key before it arrives here.
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace orvo {

// Names the help topic of a window (or of a part of it).
void SetHilfethema(QWidget *widget, const QString &topicId);
// The topic F1 opens with `widget` focused; empty when no window names one.
QString HilfethemaVon(const QWidget *widget);

class THilfeTaste : public QObject {
public:
    // Watches every key of the application; `zeigen` opens a topic.
    THilfeTaste(QObject *parent, std::function<void(const QString &)> zeigen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(const QString &)> m_zeigen;
};

} // namespace orvo
