#pragma once
// A tool bar of a shown window: the texts of its visible buttons that are
// reachable only through the overflow menu ("»"), because the window is too
// narrow for them. Empty when every button is on the bar.
//
//   fenster.show();
//   EXPECT_TRUE(testing_support::NurImUeberlauf(*fenster.findChild<QToolBar *>()).isEmpty());
#include <QAction>
#include <QCoreApplication>
#include <QStringList>
#include <QToolBar>

namespace testing_support {

inline QStringList NurImUeberlauf(QToolBar &leiste)
{
    QCoreApplication::processEvents();
    QStringList versteckt;
    for (QAction *a : leiste.actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QWidget *knopf = leiste.widgetForAction(a);
        if (!knopf || !knopf->isVisible())
            versteckt << a->text();
    }
    return versteckt;
}

} // namespace testing_support
