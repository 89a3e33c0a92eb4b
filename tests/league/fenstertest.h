#pragma once
// Helpers for driving the league windows offscreen.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace liga_test {

// Runs `aktion` on the next modal window that opens (a dialog shown with
// exec()); the action closes it. The waiting timer is returned so that a
// caller who expects no window can stop it (it deletes itself when done).
inline QTimer *BeiNaechstemDialog(std::function<void(QWidget *)> aktion)
{
    QWidget *vorher = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    timer->setInterval(5);
    int versuche = 0;
    QObject::connect(timer, &QTimer::timeout, [timer, vorher, aktion, versuche]() mutable {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != vorher && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            aktion(modal);
        } else if (++versuche > 1000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}

template <class T> T *Als(QWidget *w)
{
    return qobject_cast<T *>(w);
}

} // namespace liga_test
