#pragma once
// The hourglass cursor for a long operation, restored when the scope ends;
// does nothing without a widget application.
#include <QApplication>
#include <QGuiApplication>

namespace orvo {

class TWartecursor {
public:
    TWartecursor()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_aktiv = true;
        }
    }
    ~TWartecursor()
    {
        if (m_aktiv)
            QGuiApplication::restoreOverrideCursor();
    }
    TWartecursor(const TWartecursor &) = delete;
    TWartecursor &operator=(const TWartecursor &) = delete;

private:
    bool m_aktiv = false;
};

} // namespace orvo
