#pragma once

#include "Components/IdeaCards/Misc/Handle.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Card;
class CardRelation;
class IdeaArrow;
class IdeaComponent;
class IdeaView;
class QContextMenuEvent;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class SliderTouchBarItem;
class SnapLineContainer;
class TouchBarBuilder;

// The gesture started by the last press on the board.
enum class DraggingType { none = 0, movingCards = 1, resizingCard = 2, selectingCards = 3, relatingCards = 4 };

// What the writer does to the idea board with the mouse, the keys, drops and the touch strip's bar. The
// board (the canvas) hands its events here; the handler keeps the state of the gesture under way and
// works through the board's public side. It never writes the model but at the end of a gesture, as one
// undo step through the owner's editor controller. Nothing happens without an owner or while an older
// revision is shown.
//
// The mouse: a press on a card moves the selected cards, one on a card's arrow-source disc drags a new
// relation, one in a handle square resizes that card, one on the empty board draws a rubber band. Layers
// move during the drag; the model is written at the release.
//
// Owned by the board, which it never outlives. Main thread only.
class IdeaViewInput
{
public:
    explicit IdeaViewInput(IdeaView &view);
    ~IdeaViewInput();
    IdeaViewInput(const IdeaViewInput &) = delete;
    IdeaViewInput &operator=(const IdeaViewInput &) = delete;

    // --- Qt's events, as the board receives them. A press, double click or release of another button
    // than the left one, a key the board does not use and a context menu without an owner answer
    // false: the canvas handles them.
    bool mousePress(QMouseEvent &event);
    bool mouseDoubleClick(QMouseEvent &event);
    void mouseMove(QMouseEvent &event);
    bool mouseRelease(QMouseEvent &event);
    // A right-click on a card or an arrow selects it as a click would (a selected card keeps the
    // whole selection), then the owner shows the board's context menu.
    bool contextMenu(QContextMenuEvent &event);
    bool keyPress(QKeyEvent &event);
    void dragEnter(QDragEnterEvent &event);
    void dragMove(QDragMoveEvent &event);
    void dragLeave(QDragLeaveEvent &event);
    void drop(QDropEvent &event);

    // --- Hit tests; points in board pixels
    // The visible card under the point: the highest, the earlier on a tie.
    IdeaComponent *cardViewAt(const QPointF &pos) const;
    // The resize handle square under the point, of any card, shown or not.
    std::optional<std::pair<HandleDirection, IdeaComponent *>> handleAt(const QPointF &pos) const;
    // The relation of the arrow nearest to the point within IdeaView::arrowHitDistance; the earlier arrow
    // on a tie.
    CardRelation *shouldSelectArrow(const QPointF &pos) const;
    // A click on an arrow: the owner selects its relation unless it is selected already.
    void clickedArrow(const QPointF &pos);
    // The board pixel point of a point of the viewport widget.
    QPointF boardPoint(const QPointF &viewportPoint) const;

    // --- The gesture of the last press
    DraggingType draggingType() const { return m_draggingType; }
    bool wasDragged() const { return m_wasDragged; }
    SnapLineContainer &snapLines() const { return *m_snapLines; }
    // The provisional arrow while a relate gesture runs, else null.
    IdeaArrow *temporaryArrow() const { return m_temporaryArrow.get(); }
    IdeaComponent *resizedComponent() const { return m_resizedComponent; }
    // The card whose arrow-source disc the pointer was last over.
    IdeaComponent *toolTippedCardView() const { return m_toolTippedCardView; }
    // A card layer leaves the board: the gesture forgets it.
    void forgetLayer(const IdeaComponent *layer);

    // --- Drops
    // What a drag over the board may do: none, or copy.
    Qt::DropAction dragAnswer(const QMimeData &data) const;
    // Hands a drop at the board pixel point to the owner; false when nothing was handled.
    bool performDrop(const QMimeData &data, const QPointF &pos);
    // The card an outline payload names in the owner's revision, or null.
    Card *outlineCard(const QMimeData &data) const;

    // --- The touch strip's bar
    // Which bar the board offers (0 the board's, 1 the cards', 2 the arrows'): the owner follows the
    // selection's aggregation with it. None offers the cards' bar.
    std::optional<int> associatedTab() const { return m_associatedTab; }
    void setAssociatedTab(std::optional<int> tab) { m_associatedTab = tab; }
    std::shared_ptr<TouchBarBuilder> makeTouchBar();
    // The bar made last, until the owner lets go of it: on every selection and model change, since a bar
    // shows the state it was made for.
    const std::shared_ptr<TouchBarBuilder> &touchbarBuilder() const { return m_touchbarBuilder; }
    void dropTouchBar() { m_touchbarBuilder.reset(); }
    // The zoom slider of the bar made last, which the owner moves when the zoom changes elsewhere;
    // liveSliderItem() is the same while the bar that owns it lives (a bar that nobody shows goes with
    // its items), else null.
    SliderTouchBarItem *sliderItem() const { return m_sliderItem; }
    SliderTouchBarItem *liveSliderItem() const { return m_sliderItemBar.expired() ? nullptr : m_sliderItem; }

private:
    class SnapHost;

    bool acceptsMouse() const;
    // Points in board pixels.
    void mouseDown(const QPointF &pos, Qt::KeyboardModifiers modifiers, int clickCount);
    void mouseDragged(const QPointF &pos, Qt::KeyboardModifiers modifiers);
    void mouseUp(const QPointF &pos);
    void mouseMoved(const QPointF &pos);
    void mouseDownResize(const QPointF &pos, HandleDirection direction, IdeaComponent *cardView);
    void mouseDownRelate(IdeaComponent *cardView, Qt::KeyboardModifiers modifiers, int clickCount);
    void mouseDownMove(IdeaComponent *cardView, Qt::KeyboardModifiers modifiers, int clickCount);
    void mouseDraggedMoving(const QPointF &pos, Qt::KeyboardModifiers modifiers);
    void mouseDraggedResizing(const QPointF &pos, Qt::KeyboardModifiers modifiers);
    void addSnapLines(const std::vector<IdeaComponent *> &cardViews);
    void mouseUpMoving();
    void mouseUpResizing();
    void mouseUpRelating(const QPointF &pos);
    // The change the caller makes next, at once, begins an undo step of its own named `name`.
    void addStructuralNotch(const QString &name = QStringLiteral("Change Cards"));
    // The change as one undo step named `name` (without an editor controller it simply runs).
    void asUndoStep(const QString &name, const std::function<void()> &change);

    IdeaView &m_view;
    std::unique_ptr<SnapHost> m_snapHost;
    std::unique_ptr<SnapLineContainer> m_snapLines;
    DraggingType m_draggingType = DraggingType::none;
    HandleDirection m_direction = HandleDirection::downRight;
    IdeaComponent *m_resizedComponent = nullptr;
    IdeaComponent *m_arrowSourceComponent = nullptr;
    IdeaComponent *m_draggedComponent = nullptr;
    IdeaComponent *m_toolTippedCardView = nullptr;
    std::unique_ptr<IdeaArrow> m_temporaryArrow;
    // At a resize press: the pointer against the card's right, left and bottom edges.
    qreal m_distanceToRightEdgeX = 0;
    qreal m_distanceToLeftEdgeX = 0;
    qreal m_distanceToBottomEdgeY = 0;
    bool m_wasDragged = false;

    std::optional<int> m_associatedTab;
    std::shared_ptr<TouchBarBuilder> m_touchbarBuilder;
    SliderTouchBarItem *m_sliderItem = nullptr;
    std::weak_ptr<TouchBarBuilder> m_sliderItemBar;
};
