#pragma once
// Working a modal window a click opens: the check runs once the window's
// own event loop has started. When the active modal window is a `Fenster`
// it goes to `bedienen` (which closes it); any other modal window is closed
// so that the test goes on. `gesehen` tells whether the expected one came.
//
//   bool gesehen = false;
//   testing_support::ModalBedienen<TFSelBox1>(gesehen, [](TFSelBox1 *box) { box->BtnOk->click(); });
//   knopf->click();
//   EXPECT_TRUE(gesehen);
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testing_support {

// The visible top-level window of that class, or none.
template <typename Fenster>
Fenster *OffenesFenster()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Fenster *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

template <typename Fenster>
void ModalBedienen(bool &gesehen, std::function<void(Fenster *)> bedienen)
{
    gesehen = false;
    QTimer::singleShot(0, [&gesehen, bedienen = std::move(bedienen)] {
        auto *f = qobject_cast<Fenster *>(QApplication::activeModalWidget());
        gesehen = f != nullptr;
        if (f)
            bedienen(f);
        else if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
}

} // namespace testing_support
