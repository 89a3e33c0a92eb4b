#pragma once
// The hourglass cursor while a long operation runs; restored when the scope
// ends, also on an exception. Without a window system it does nothing.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace orvo {

class TSanduhr {
public:
    TSanduhr() : m_aktiv(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_aktiv)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TSanduhr()
    {
        if (m_aktiv)
            QGuiApplication::restoreOverrideCursor();
    }
    TSanduhr(const TSanduhr &) = delete;
    TSanduhr &operator=(const TSanduhr &) = delete;

private:
    bool m_aktiv;
};

} // namespace orvo
