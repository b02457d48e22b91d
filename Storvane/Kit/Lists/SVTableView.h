#pragma once

#include <QPointF>
#include <QTableView>

#include <functional>

class ManagedObject;

// The table of a list: one column, no header, rows painted by the list's row objects. A left press makes
// it the window's first responder, goes to the row's own controls (check box, plus) when it hits one,
// and is otherwise handled by the table as usual, then runs leftClick. Releasing the right button runs
// mainAction with the element of the row under the pointer, without selecting it.
class SVTableView : public QTableView
{
public:
    explicit SVTableView(QWidget *parent = nullptr);

    std::function<void(ManagedObject *)> mainAction = [](ManagedObject *) {};
    std::function<void()> leftClick = [] {};
    // Set by the list: the element of a row (null outside the rows), and a press on a row's own controls
    // at a point of the row (true when a control took it).
    std::function<ManagedObject *(int row)> elementAt = [](int) { return nullptr; };
    std::function<bool(int row, QPointF point)> pressOnRow = [](int, QPointF) { return false; };

    // The row whose band holds the vertical position, whatever the horizontal one; -1 outside the rows.
    int rowAtHeight(int y) const;
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
