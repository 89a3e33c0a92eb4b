/*
 * Finds and opens the help topic for F1. SetHilfethema stores a topic in a dynamic property.
 * HilfethemaVon walks from a widget through its parents and takes the first non-empty topic, from
 * the property or from an invokable HelpTopic(). THilfeTaste filters key presses and hands that
 * topic to its callback.
 */
#include "platform/fenster/hilfetaste.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace orvo {

namespace {

const char *const kEigenschaft = "orvoHilfethema";

} // namespace

void SetHilfethema(QWidget *widget, const QString &topicId)
{
    if (widget)
        widget->setProperty(kEigenschaft, topicId);
}

QString HilfethemaVon(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant fest = w->property(kEigenschaft);
        // An empty property falls through to HelpTopic() and then to the parents.
        if (fest.isValid() && !fest.toString().isEmpty())
            return fest.toString();
        const QMetaObject *meta = w->metaObject();
        if (meta->indexOfMethod("HelpTopic()") >= 0) {
            QString thema;
            // invokeMethod needs a non-const object; the call only reads the topic.
            if (QMetaObject::invokeMethod(const_cast<QWidget *>(w), "HelpTopic", Qt::DirectConnection,
                                          Q_RETURN_ARG(QString, thema)) &&
                !thema.isEmpty())
                return thema;
        }
    }
    return QString();
}

THilfeTaste::THilfeTaste(QObject *parent, std::function<void(const QString &)> zeigen)
    : QObject(parent), m_zeigen(std::move(zeigen))
{
}

bool THilfeTaste::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *taste = static_cast<QKeyEvent *>(event);
    // Only F1 with no modifier counts; Shift+F1 and the like pass on unchanged.
    if (taste->key() != Qt::Key_F1 || taste->modifiers() != Qt::NoModifier)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    const QString thema = HilfethemaVon(widget);
    // Without a topic the key goes on to its receiver as usual.
    if (thema.isEmpty())
        return false;
    m_zeigen(thema);
    // Returning true consumes the key, so no other handler sees it.
    return true;
}

} // namespace orvo
