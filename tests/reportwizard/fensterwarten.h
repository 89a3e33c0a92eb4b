#pragma once
// Waiting for a modal window of the tests: `schritte` run once a visible
// top-level window of that class shows (the event loop is polled).
#include "support/modalfenster.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

using testing_support::OffenesFenster;

template <typename T>
void Sobald(std::function<void(T &)> schritte)
{
    auto warten = std::make_shared<std::function<void()>>();
    *warten = [warten, schritte] {
        T *f = OffenesFenster<T>();
        if (!f) {
            QTimer::singleShot(10, *warten);
            return;
        }
        schritte(*f);
    };
    QTimer::singleShot(0, *warten);
}
