/*
 * Moves the selection of a tree by one visible row from two touch bar arrows, and runs keyed
 * actions for menu items. No row numbers are stored: the helpers walk the shown indexes from the
 * top with indexBelow(), so a row's number changes when a branch above it opens or closes. goUp()
 * and goDown() read the selected row and hand its neighbour to selectRowAlone().
 */
#include "Kit/TouchBar/OutlineViewWithTouchbar.h"

#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/Window/SVWindow.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyle>

namespace {

// The platform's arrow pictures, in place of the touch bar's go-up and go-down templates.
QImage arrow(const QStyle *style, QStyle::StandardPixmap which)
{
    return style->standardIcon(which).pixmap(QSize(24, 24)).toImage();
}

} // namespace

OutlineViewWithTouchbar::OutlineViewWithTouchbar(OutlineDataSource &source, QWidget *parent)
    : OutlineView(source, parent)
{
}

OutlineViewWithTouchbar::~OutlineViewWithTouchbar() = default;

std::shared_ptr<TouchBarBuilder> OutlineViewWithTouchbar::makeTouchBar()
{
    // The member and the caller share this builder, and another call replaces the member's. The
    // arrow actions capture this view, so they must not run after it is gone.
    touchbarBuilder = std::make_shared<TouchBarBuilder>(QStringLiteral("writerCards"), false);
    touchbarBuilder->deprecatedAdd(std::nullopt, arrow(style(), QStyle::SP_ArrowUp), std::nullopt, false,
                                   [this] { goUp(); });
    touchbarBuilder->deprecatedAdd(std::nullopt, arrow(style(), QStyle::SP_ArrowDown), std::nullopt, false,
                                   [this] { goDown(); });
    return touchbarBuilder;
}

QModelIndex OutlineViewWithTouchbar::indexOfRow(int row) const
{
    // A negative row has to be refused here: the loop below would not run for it and the first row
    // would come back.
    if (model() == nullptr || row < 0)
        return {};
    QModelIndex index = model()->index(0, 0, rootIndex());
    for (int i = 0; i < row && index.isValid(); ++i)
        index = indexBelow(index);
    return index;
}

int OutlineViewWithTouchbar::numberOfRows() const
{
    int rows = 0;
    for (QModelIndex index = indexOfRow(0); index.isValid(); index = indexBelow(index))
        ++rows;
    return rows;
}

int OutlineViewWithTouchbar::selectedRow() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (selection == nullptr)
        return -1;
    const QModelIndex current = currentIndex();
    int row = 0;
    int firstSelected = -1;
    for (QModelIndex index = indexOfRow(0); index.isValid(); index = indexBelow(index), ++row) {
        if (!selection->isRowSelected(index.row(), index.parent()))
            continue;
        // With several rows selected the current one wins: rows 2 and 5 selected with 5 current
        // gives 5, but 2 if the current row is not selected. The walk yields column 0 indexes,
        // hence the sibling.
        if (current.isValid() && current.siblingAtColumn(0) == index)
            return row;
        if (firstSelected < 0)
            firstSelected = row;
    }
    return firstSelected;
}

void OutlineViewWithTouchbar::selectRowAlone(int row)
{
    const QModelIndex index = indexOfRow(row);
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void OutlineViewWithTouchbar::goUp()
{
    const int r = selectedRow();
    if (r >= 1)
        selectRowAlone(r - 1);
}

void OutlineViewWithTouchbar::goDown()
{
    const int r = selectedRow();
    // Without a selection r is -1: with three rows, -1 < 2 selects row 0, while in an empty tree
    // -1 < -1 is false and nothing happens.
    if (r < numberOfRows() - 1)
        selectRowAlone(r + 1);
}

void OutlineViewWithTouchbar::selectNode(QObject *sender)
{
    const auto *item = qobject_cast<const QAction *>(sender);
    // The cast also gives null for a null sender. Only data stored as a string counts as a key; a
    // number is not converted.
    if (item == nullptr || item->data().typeId() != QMetaType::QString)
        return;
    const auto found = actions.constFind(item->data().toString());
    if (found != actions.constEnd())
        (*found)();
}

void OutlineViewWithTouchbar::mousePressEvent(QMouseEvent *event)
{
    if (!SVWindow::makeDefaultFirstResponder(*this))
        setFocus(Qt::MouseFocusReason);
    OutlineView::mousePressEvent(event);
}
