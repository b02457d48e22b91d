/*
 * Lays out picture cells in a wrapping grid inside a scroll area and turns mouse, key and drag
 * events into selection changes and calls of the callbacks its owner installs. The content widget
 * passes its events on in content coordinates, and hit testing uses the same cell geometry that
 * places the items. A reload fits the number of items to the data source, configures them and lays
 * them out. A press remembers its item, and a drag starts only from such a press. The drop
 * position is kept as state for the content to paint.
 */
#include "Kit/Media/GMediaCollectionView.h"

#include "Kit/Media/GMediaViewItem.h"
#include "Kit/Media/GenericMediaView.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int gridSpacing = 8;

// The grid's content: hands its mouse events and drops to the collection view and paints where a drop
// would go.
class MediaGridContent final : public QWidget
{
public:
    explicit MediaGridContent(GMediaCollectionView &grid) : m_grid(grid) { setAcceptDrops(true); }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_grid.mouseDown(event->position().toPoint(), 1, event->modifiers());
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        m_grid.mouseDown(event->position().toPoint(), 2, event->modifiers());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_grid.mouseDragged(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *) override { m_grid.mouseUp(); }

    void dragEnterEvent(QDragEnterEvent *event) override { validate(*event); }
    void dragMoveEvent(QDragMoveEvent *event) override { validate(*event); }
    void dragLeaveEvent(QDragLeaveEvent *) override { m_grid.setDropIndicator(std::nullopt); }
    void dropEvent(QDropEvent *event) override
    {
        m_grid.setDropIndicator(std::nullopt);
        // Position and action are worked out afresh for the drop itself. acceptDrop comes last
        // because it does the work, and only its success accepts the event.
        const int position = m_grid.dropPositionAt(event->position().toPoint());
        const std::optional<Qt::DropAction> action = m_grid.validateDrop(*event->mimeData(), event->source(), position);
        if (action && m_grid.enabled && m_grid.acceptDrop(*event->mimeData(), position)) {
            event->setDropAction(*action);
            event->accept();
        } else {
            event->ignore();
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        const std::optional<int> position = m_grid.dropIndicator();
        if (!position)
            return;
        const QRect at = m_grid.itemRect(*position);
        QPainter painter(this);
        // The 3-wide bar stands in the middle of the gap left of the cell: for a cell starting at
        // x = 8 it covers 3 to 5.
        painter.fillRect(QRect(at.left() - gridSpacing / 2 - 1, at.top(), 3, at.height()), QColor(12, 152, 252));
    }

private:
    void validate(QDragMoveEvent &event)
    {
        const int position = m_grid.dropPositionAt(event.position().toPoint());
        const std::optional<Qt::DropAction> action =
            m_grid.enabled ? m_grid.validateDrop(*event.mimeData(), event.source(), position) : std::nullopt;
        if (!action) {
            m_grid.setDropIndicator(std::nullopt);
            event.ignore();
            return;
        }
        m_grid.setDropIndicator(position);
        event.setDropAction(*action);
        event.accept();
    }

    GMediaCollectionView &m_grid;
};

} // namespace

GMediaCollectionView::GMediaCollectionView(QWidget *parent) : QScrollArea(parent)
{
    setWidget(new MediaGridContent(*this));
    // layoutItems sizes the content itself; a resizable widget would be sized by the scroll area
    // instead.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
}

GMediaCollectionView::~GMediaCollectionView() = default;

void GMediaCollectionView::reloadData()
{
    const int count = std::max(0, numberOfItems());
    while (int(m_items.size()) > count) {
        GMediaViewItem *gone = m_items.back();
        m_items.pop_back();
        // Unbound at once, because deleteLater leaves the view alive until control is back in the
        // event loop.
        gone->unbind();
        gone->view()->hide();
        gone->view()->deleteLater();
    }
    while (int(m_items.size()) < count) {
        auto *item = new GMediaViewItem(*this, content());
        m_items.push_back(item);
    }
    // The selection is kept by position, not by picture: with 5 items left, {2, 6} becomes {2}.
    std::set<int> kept;
    for (int index : m_selection)
        if (index < count)
            kept.insert(index);
    m_selection = kept;
    for (int index = 0; index < count; ++index) {
        GMediaViewItem *item = m_items[index];
        configureItem(*item, index);
        item->setSelected(m_selection.count(index) > 0);
        item->view()->show();
    }
    layoutItems();
}

GMediaViewItem *GMediaCollectionView::item(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items[index] : nullptr;
}

std::vector<GMediaViewItem *> GMediaCollectionView::visibleItems() const
{
    return m_items;
}

int GMediaCollectionView::columns() const
{
    // A column takes its cell and one gap, after one gap at the left edge. With cells 100 wide, a
    // viewport of 440 gives (440 - 8) / 108 = 4. The minimum of 1 keeps itemRect from dividing by
    // zero.
    return std::max(1, (viewport()->width() - gridSpacing) / (GMediaViewItem::width + gridSpacing));
}

QRect GMediaCollectionView::itemRect(int index) const
{
    // Pure arithmetic with no upper bound, so positions without an item yet work too. With 4
    // columns, index 6 falls in column 2 of row 1.
    const int column = index % columns();
    const int row = index / columns();
    return {gridSpacing + column * (GMediaViewItem::width + gridSpacing),
            gridSpacing + row * (GMediaViewItem::height + gridSpacing), GMediaViewItem::width, GMediaViewItem::height};
}

std::vector<int> GMediaCollectionView::indexesInView(int count) const
{
    // A scrolled content has a negative position, so negating it gives the visible area in content
    // coordinates.
    const QRect shown(-content()->pos(), viewport()->size());
    std::vector<int> indexes;
    for (int index = 0; index < count; ++index)
        if (itemRect(index).intersects(shown))
            indexes.push_back(index);
    return indexes;
}

int GMediaCollectionView::rowsHeight() const
{
    // Rounds up to whole rows: 9 items in 4 columns give (9 + 3) / 4 = 3. An empty grid still
    // counts one row.
    const int rows = std::max(1, (int(m_items.size()) + columns() - 1) / columns());
    return gridSpacing + rows * (GMediaViewItem::height + gridSpacing);
}

QSize GMediaCollectionView::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return {QScrollArea::sizeHint().width(), rowsHeight() + frame};
}

QSize GMediaCollectionView::minimumSizeHint() const
{
    return {QScrollArea::minimumSizeHint().width(),
            gridSpacing + GMediaViewItem::height + gridSpacing + 2 * frameWidth()};
}

void GMediaCollectionView::layoutItems()
{
    for (int index = 0; index < int(m_items.size()); ++index)
        m_items[index]->view()->setGeometry(itemRect(index));
    const int height = rowsHeight();
    content()->resize(viewport()->width(), height);
    // updateGeometry makes the parent layout ask for the size hint again, which can resize the
    // view and lead back here. Announcing only a changed height ends that circle.
    if (height != m_laidOutHeight) {
        m_laidOutHeight = height;
        updateGeometry();
    }
}

void GMediaCollectionView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutItems();
}

std::optional<int> GMediaCollectionView::indexAt(QPoint contentPoint) const
{
    for (int index = 0; index < int(m_items.size()); ++index)
        if (itemRect(index).contains(contentPoint))
            return index;
    return std::nullopt;
}

int GMediaCollectionView::dropPositionAt(QPoint contentPoint) const
{
    const int count = int(m_items.size());
    const int lastMedia = std::max(0, count - 1); // the placeholder stands after the last media
    for (int index = 0; index < count; ++index) {
        // The cell is widened by the gap on its left and half the gap above and below, so a point
        // between two neighbours means "before the right one".
        const QRect cell = itemRect(index).adjusted(-gridSpacing, -gridSpacing / 2, 0, gridSpacing / 2);
        if (cell.contains(contentPoint))
            return std::min(index, lastMedia);
    }
    // A point outside the cells, such as below the last row, means the end. With 3 media and the
    // placeholder, that is position 3.
    return lastMedia;
}

void GMediaCollectionView::setSelectionIndexes(const std::set<int> &indexes)
{
    // Builds the set anew from the existing items, which drops positions out of range and the
    // placeholder. Items are told only when their state changes.
    m_selection.clear();
    for (int index = 0; index < int(m_items.size()); ++index) {
        const bool selected = indexes.count(index) > 0 && !m_items[index]->weAreTheLast;
        if (selected)
            m_selection.insert(index);
        if (m_items[index]->isSelected() != selected)
            m_items[index]->setSelected(selected);
    }
}

TouchBar *GMediaCollectionView::makeTouchBar()
{
    touchbar = std::make_unique<TouchBarBuilder>(QStringLiteral("writerCards"), false);
    return &touchbar->touchbar();
}

void GMediaCollectionView::mouseDown(QPoint contentPoint, int clickCount, Qt::KeyboardModifiers modifiers)
{
    if (!enabled)
        return;
    setFocus(Qt::MouseFocusReason);
    const std::optional<int> index = indexAt(contentPoint);
    m_pressedItem.reset();
    // The placeholder is dealt with before double clicks and selection, so its item, which has no
    // media, reaches neither.
    if (index && *index == int(m_items.size()) - 1 && m_items[*index]->weAreTheLast) {
        placeHolderAction();
        return;
    }
    if (clickCount == 2 && index) {
        doubleClickAction(*m_items[*index]);
        return;
    }
    std::set<int> selection = m_selection;
    if (!index) {
        selection.clear();
    } else if (modifiers & Qt::ControlModifier) {
        if (!selection.erase(*index))
            selection.insert(*index);
    } else if ((modifiers & Qt::ShiftModifier) && !selection.empty()) {
        // Shift fills the span between the outermost selected items and the clicked one: {2, 4}
        // with a click on 7 gives 2 to 7, and with a click on 3 gives 2 to 4.
        const int from = std::min(*selection.begin(), *index);
        const int to = std::max(*selection.rbegin(), *index);
        for (int each = from; each <= to; ++each)
            selection.insert(each);
    } else {
        selection = {*index};
    }
    setSelectionIndexes(selection);
    if (index) {
        // Set only here, so a press on the placeholder, a double click or a press on empty space
        // cannot begin a drag.
        m_pressedItem = index;
        m_pressPoint = contentPoint;
    }
}

void GMediaCollectionView::mouseDragged(QPoint contentPoint)
{
    if (!enabled || !m_pressedItem
        || (contentPoint - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const int index = *m_pressedItem;
    // Cleared before the drag runs, since exec does not return until the drag is over; one press
    // thus starts at most one drag.
    m_pressedItem.reset();
    QMimeData *data = pasteboardWriter(index);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    if (GMediaViewItem *dragged = item(index))
        drag->setPixmap(dragged->view()->grab().scaled(GMediaViewItem::width / 2, GMediaViewItem::height / 2,
                                                       Qt::KeepAspectRatio, Qt::SmoothTransformation));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void GMediaCollectionView::mouseUp()
{
    m_pressedItem.reset();
}

void GMediaCollectionView::deleteForward()
{
    if (enabled)
        deleteAction();
}

void GMediaCollectionView::deleteBackward()
{
    if (enabled)
        deleteAction();
}

void GMediaCollectionView::setDropIndicator(std::optional<int> position)
{
    // Hovering sends many moves over the same cell; only a change of position repaints.
    if (m_dropIndicator == position)
        return;
    m_dropIndicator = position;
    content()->update();
}

void GMediaCollectionView::keyPressEvent(QKeyEvent *event)
{
    if (!enabled) {
        // Accepted, so that a key pressed in a disabled grid does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete)
        deleteForward();
    else if (event->key() == Qt::Key_Backspace)
        deleteBackward();
    else
        QScrollArea::keyPressEvent(event);
}
