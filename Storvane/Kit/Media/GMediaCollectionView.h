#pragma once

#include <QPoint>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class GMediaViewItem;
class QMimeData;
class TouchBar;
class TouchBarBuilder;

// The gallery's grid: items of a fixed size in rows that wrap with the width, in a scroll area. It
// selects with the mouse (Ctrl toggles, Shift extends), deletes the selection with Delete or Forward
// Delete, starts drags of one item and takes drops, asking its data source and delegate (the gallery)
// for everything else. While disabled it ignores keys, delete commands, mouse presses and drops.
// Main thread only.
class GMediaCollectionView : public QScrollArea
{
    Q_OBJECT
public:
    explicit GMediaCollectionView(QWidget *parent = nullptr);
    ~GMediaCollectionView() override;

    std::function<void()> deleteAction = [] {};
    std::function<void(GMediaViewItem &)> doubleClickAction = [](GMediaViewItem &) {};
    std::function<void()> placeHolderAction = [] {};
    bool enabled = false;
    std::unique_ptr<TouchBarBuilder> touchbar;

    // The data source: how many items, and the configuration of one for its position.
    std::function<int()> numberOfItems = [] { return 0; };
    std::function<void(GMediaViewItem &, int)> configureItem = [](GMediaViewItem &, int) {};
    // The drag source: the data of a drag of the item, none for an item that cannot be dragged.
    std::function<QMimeData *(int)> pasteboardWriter = [](int) -> QMimeData * { return nullptr; };
    // The drop delegate: the operation a drop at the position would do (none: refused), and the drop.
    std::function<std::optional<Qt::DropAction>(const QMimeData &, const QObject *source, int)> validateDrop =
        [](const QMimeData &, const QObject *, int) -> std::optional<Qt::DropAction> { return std::nullopt; };
    std::function<bool(const QMimeData &, int)> acceptDrop = [](const QMimeData &, int) { return false; };

    // Asks the data source again and configures every item.
    void reloadData();
    int numberOfItemsShown() const { return int(m_items.size()); }
    GMediaViewItem *item(int index) const;
    std::vector<GMediaViewItem *> visibleItems() const;
    // The item under a point of the grid's content, if any.
    std::optional<int> indexAt(QPoint contentPoint) const;
    // Where a drop at a point of the grid's content inserts: before the item under it, or after the last.
    int dropPositionAt(QPoint contentPoint) const;
    QRect itemRect(int index) const;
    // The positions among `count` items whose cells the viewport shows at least in part, at the
    // viewport's present size and scroll position.
    std::vector<int> indexesInView(int count) const;
    QWidget *content() const { return widget(); }

    const std::set<int> &selectionIndexes() const { return m_selection; }
    void setSelectionIndexes(const std::set<int> &indexes);

    // An empty touch bar named "writerCards".
    TouchBar *makeTouchBar();

    // Called by the content for its mouse presses, double clicks and moves (points of the content).
    void mouseDown(QPoint contentPoint, int clickCount, Qt::KeyboardModifiers modifiers);
    void mouseDragged(QPoint contentPoint);
    void mouseUp();
    void deleteForward();
    void deleteBackward();
    // The drop position shown while a drag hovers, or none.
    std::optional<int> dropIndicator() const { return m_dropIndicator; }
    void setDropIndicator(std::optional<int> position);

    // As tall as its rows at the present width, so that a page with room shows every picture and the
    // placeholder whole; squeezed, it keeps one whole row and scrolls the others.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int columns() const;
    int rowsHeight() const;
    void layoutItems();

    std::vector<GMediaViewItem *> m_items;
    std::set<int> m_selection;
    std::optional<int> m_pressedItem;
    QPoint m_pressPoint;
    std::optional<int> m_dropIndicator;
    int m_laidOutHeight = -1;
};
