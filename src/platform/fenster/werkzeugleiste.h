#pragma once
// Windows with a tool bar of text buttons.
class QToolBar;
class QWidget;

namespace orvo {

// Makes `fenster` at least as wide as its tool bar `leiste` asks for, with
// the margins of the window's layout: a button pushed into the overflow menu
// ("»") is one the user does not find. Call it when the window is shown, so
// that buttons made visible after its construction count too.
void BreitFuerWerkzeugleiste(QWidget &fenster, const QToolBar &leiste);

} // namespace orvo
