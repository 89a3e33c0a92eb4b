#pragma once
// The small red window in which the result capture reports its errors
// (caption "FFehlerrot", the text centred in bold); the user closes it with
// the window's close button.
#include <QDialog>

class QLabel;

namespace orvo {

class TFFehlerrot : public QDialog {
    Q_OBJECT
public:
    explicit TFFehlerrot(const QString &text, QWidget *parent = nullptr);
    QLabel *Label1 = nullptr;

    // Shows a text in a new red window, modally.
    static void Anzeigen(const QString &text, QWidget *parent);
};

} // namespace orvo
