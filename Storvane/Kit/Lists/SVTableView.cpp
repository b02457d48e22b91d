/*
 * Sorts mouse input for a list: left presses act at once, right clicks act on release. Row
 * contents and controls are reached only through the callbacks the list sets.
 */
#include "Kit/Lists/SVTableView.h"

#include "Kit/Window/SVWindow.h"

#include <QHeaderView>
#include <QMouseEvent>

SVTableView::SVTableView(QWidget *parent)
    : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setMouseTracking(true);
}

int SVTableView::rowAtHeight(int y) const
{
    return rowAt(y);
}

void SVTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept(); // a right click neither selects nor tracks
        return;
    }
    if (!SVWindow::makeDefaultFirstResponder(*this))
        setFocus(Qt::MouseFocusReason); // what the click itself would do
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        const int row = rowAt(at.y());
        if (row >= 0) {
            // visualRect() is in viewport coordinates, so subtracting its corner gives a point
            // within the row: a press at y 90 on a row starting at 84 becomes 6.
            const QRect band = visualRect(model()->index(row, 0));
            // Returning here skips the table's own handling and leftClick, so pressing a control
            // does not select the row.
            if (pressOnRow(row, QPointF(at - band.topLeft()))) {
                viewport()->update(band);
                event->accept();
                return;
            }
        }
    }
    // The table goes first, so leftClick already sees the new selection.
    QTableView::mousePressEvent(event);
    leftClick();
}

void SVTableView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        const int row = rowAtHeight(event->position().toPoint().y());
        if (row >= 0)
            if (ManagedObject *element = elementAt(row))
                mainAction(element);
        return;
    }
    QTableView::mouseReleaseEvent(event);
}
