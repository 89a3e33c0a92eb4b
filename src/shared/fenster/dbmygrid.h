#pragma once
// The table view of the lists from which rows are dragged (result correction,
// starter list, club selection): a plain table view that also reports the
// mouse press.
#include <QMouseEvent>
#include <QTableView>

namespace orvo {

class TDBMyGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QTableView::mousePressEvent(event);
        emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
    }
};

} // namespace orvo
