#pragma once

#include "Components/IdeaCards/Misc/Handle.h"
#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Kit/Layers/InfiniteView.h"
#include "Kit/TouchBar/TouchBarProvider.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArrangement.h"

#include <QColor>
#include <functional>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class AssetLocator;
class Card;
class CardOrderer;
class CardRelation;
class IdeaArrow;
class IdeaComponent;
class IdeaCollection;
class IdeaViewOwner;
class ManagedObject;
class PaneDescription;
class ResizeHandles;
class QMimeData;
class SelectionObjects;
class SliderTouchBarItem;
class SnapLineContainer;
class TouchBarBuilder;

// The gesture started by the last press on the board.
enum class DraggingType { none = 0, movingCards = 1, resizingCard = 2, selectingCards = 3, relatingCards = 4 };

// The idea board: one idea collection as a zoomable canvas of card layers, one per card, and arrows,
// one per relation. The board keeps no model state of its own: the owner tells it which cards and
// relations to show and relays every model change; the selection lives in the window's
// SelectionObjects, which every read asks afresh.
//
// Coordinates: cards store their centre and size in internal units; a board pixel is
// offset + internal × zoom, y growing upwards (the canvas flips once for the screen).
//
// Until the owner attaches itself and the selection, the board shows nothing it was not given and
// ignores gestures. Main thread only.
//
// The mouse: a press on a card moves the selected cards, one on a card's arrow-source disc drags a new
// relation, one in a handle square resizes that card, one on the empty board draws a rubber band. Layers
// move during the drag; the model is written at the release, with one undo boundary. Nothing happens
// without an owner or while an older revision is shown.
class IdeaView : public InfiniteView, public IdeaViewProtocol, public TouchBarProvider
{
    Q_OBJECT

public:
    // Pane-state keys in a pane description's dynamic values.
    static const QString zoomKey;
    static const QString viewportXKey;
    static const QString viewportYKey;
    // A restored zoom is kept within these.
    static constexpr qreal minimumRestoredZoom = 0.2;
    static constexpr qreal maximumRestoredZoom = 2;
    // An arrow is hit by a click closer than this, in board pixels.
    static constexpr qreal arrowHitDistance = 2.5;
    static constexpr qreal boardZ = -2;
    // Where the provisional arrow of a relate gesture stacks: above every card.
    static constexpr qreal temporaryArrowZ = 1000000;

    explicit IdeaView(QWidget *parent = nullptr);
    ~IdeaView() override;

    // The owner's side; all outlive the board or are detached first (null). Without an orderer the board
    // orders through one of its own on the selection.
    void attach(IdeaViewOwner *owner, SelectionObjects *selectionObjects, const AssetLocator *assets,
                CardOrderer *cardOrderer = nullptr);
    IdeaViewOwner *owner() const { return m_owner; }
    SelectionObjects *selectionObjects() const { return m_selectionObjects; }

    // IdeaViewProtocol, answered by the canvas.
    qreal infiniteViewZoom() const override { return InfiniteView::infiniteViewZoom(); }
    void setInfiniteViewZoom(qreal zoom) override { InfiniteView::setInfiniteViewZoom(zoom); }
    QPointF internalValToPx(qreal x, qreal y) const override { return InfiniteView::internalValToPx(x, y); }
    qreal pxToInternalXVal(qreal px) const override { return InfiniteView::pxToInternalXVal(px); }
    qreal pxToInternalYVal(qreal py) const override { return InfiniteView::pxToInternalYVal(py); }

    // --- The picture

    const std::vector<IdeaComponent *> &cardViews() const { return m_cardViews; }
    const std::vector<std::unique_ptr<IdeaArrow>> &arrows() const { return m_arrows; }
    // The layer of the card on this board (the first one), or null.
    IdeaComponent *cardViewOf(const Card *card) const;

    // Replaces the whole picture; the new card layers take the current zoom.
    void changeCollection(const std::vector<Card *> &newCards, const std::vector<CardRelation *> &newRelations);
    // A card of a kind the board does not know is shown as a text card. The new layer is not zoomed.
    IdeaComponent *addCard(Card *card);
    IdeaArrow *addRelation(CardRelation *relation);
    // Takes the card's layers, or the relation's arrows, off the board.
    void removeCard(const Card *card);
    void removeRelation(const CardRelation *relation);
    // Every arrow from the centre of its source card's layer to that of its target's, lying just under
    // the lower of the two; an arrow whose relation is gone, or one of whose cards has no layer, keeps
    // its place.
    void refreshArrows();
    // Every card layer at its card's centre, cut to whole pixels toward zero unless the backing scale
    // is exactly 2.
    void moveCardViewsToTheirPositions();
    // The canvas calls this whenever its offset changes; the arrows follow their cards there too, so
    // that a refit never leaves them where the cards were.
    void moveElementsToTheirPositions() override;
    QRectF elementsBoundingBoxInInternalUnits() const override;
    void selectElementsUnderSelectionLayer(const QRectF &rect) override;
    // Dims every card that is not among the filtered objects.
    void highlight(const std::vector<ManagedObject *> &filtered);
    void boundsChanged();
    // The picture of the arrow-source disc given to new card layers.
    static QImage targetImage();

    // --- Background

    // Drawn darker while the outline's search is active; the owner sets it.
    bool darker() const { return m_darker; }
    void setDarker(bool darker);
    QColor backgroundColour() const;

    // --- Pane state

    void serialize(PaneDescription &description) const;
    void deserialize(PaneDescription &description);

    // --- Selection

    std::vector<IdeaComponent *> selectedCardViews() const;
    // Includes selected cards that have no layer on this board.
    std::vector<Card *> selectedCards() const;
    std::vector<CardRelation *> selectedRelations() const;
    // A click on a card layer (null: the empty board). `onRoll` for a press on the arrow-source disc;
    // Shift adds the card, Ctrl toggles it; a double click raises the card above all others.
    void selected(IdeaComponent *cardView, bool onRoll, bool doubleClick, Qt::KeyboardModifiers modifiers);
    // The relation of the arrow nearest to a board pixel point within arrowHitDistance; the earlier arrow
    // on a tie.
    CardRelation *shouldSelectArrow(const QPointF &pos) const;
    // A click on an arrow: the owner selects its relation unless it is selected already.
    void clickedArrow(const QPointF &pos);
    // A click on the empty board.
    void clickedBackground();
    void updateBorderOfSelectedElements();
    void refreshResizeHandles();
    const ResizeHandles &resizeHandles() const { return *m_handles; }

    // --- Arrange

    // What an arrangement of the selection reads on the main thread: the cards it moves and their
    // frames, and for a tree its structure (the root first). No cards: the arrangement moves nothing.
    struct ArrangementPlan
    {
        IdeaArrangement arrangement = IdeaArrangement::lines;
        std::vector<Card *> cards;
        std::vector<CardFrame> frames;
        std::vector<std::vector<std::size_t>> children;
    };
    // None without a selected card or an orderer: then the board does nothing at all. The lines and the
    // grid need two cards, the cascade and the tree one.
    std::optional<ArrangementPlan> planArrangement(IdeaArrangement arrangement) const;
    // Writes the frames of an answer computed for the plan to its cards (those that changed), raises
    // the cascade's cards in its order, and for a tree keeps its structure, selects its cards (no time
    // lines) and remembers its root; then the layers glide to the new places. The plan's cards must
    // still be on the board.
    void applyArrangement(const ArrangementPlan &plan, const IdeaBoardArrangement::Result &result);
    // Plans, computes and applies at once. The lines, the grid and the cascade keep the mass centre of
    // the cards they arrange; the tree grows from the single selected card, else from the latest
    // earlier root that is selected, else from the loneliest selected card.
    void arrange(IdeaArrangement arrangement);
    // Every card layer glides to its card's place.
    void glideCardViewsToTheirPlaces();
    // The roots of earlier tree layouts, oldest first.
    const std::vector<Card *> &lastRootCards() const { return m_lastRootCards; }
    // A new child card's parent becomes the latest root, so that the next tree grows from it again.
    void addRootCard(Card *card) { m_lastRootCards.push_back(card); }
    // Forgets every earlier root: the next tree grows from the loneliest selected card.
    void forgetRootCards() { m_lastRootCards.clear(); }
    // The tree of the last tree layout.
    const std::map<Card *, std::vector<Card *>> &children() const { return m_children; }

    // --- Mouse (IdeaViewMouse.cpp); points in board pixels

    DraggingType draggingType() const { return m_draggingType; }
    bool wasDragged() const { return m_wasDragged; }
    SnapLineContainer &snapLines() const { return *m_snapLines; }
    // The provisional arrow while a relate gesture runs, else null.
    IdeaArrow *temporaryArrow() const { return m_temporaryArrow.get(); }
    IdeaComponent *resizedComponent() const { return m_resizedComponent; }
    // The card whose arrow-source disc the pointer was last over.
    IdeaComponent *toolTippedCardView() const { return m_toolTippedCardView; }
    // The visible card under the point: the highest, the earlier on a tie.
    IdeaComponent *cardViewAt(const QPointF &pos) const;
    // The resize handle square under the point, of any card, shown or not.
    std::optional<std::pair<HandleDirection, IdeaComponent *>> handleAt(const QPointF &pos) const;
    // The board pixel point of a point of the viewport widget.
    QPointF boardPoint(const QPointF &viewportPoint) const;

    // --- Drops, keys and touch bar (IdeaViewInput.cpp)

    // Which bar the board offers (0 the board's, 1 the cards', 2 the arrows'): the owner follows the
    // selection's aggregation with it. None offers the cards' bar.
    std::optional<int> associatedTab() const { return m_associatedTab; }
    void setAssociatedTab(std::optional<int> tab) { m_associatedTab = tab; }
    // The bar made last, until the owner lets go of it: on every selection and model change, since a bar
    // shows the state it was made for.
    const std::shared_ptr<TouchBarBuilder> &touchbarBuilder() const { return m_touchbarBuilder; }
    void dropTouchBar() { m_touchbarBuilder.reset(); }
    // The zoom slider of the bar made last, which the owner moves when the zoom changes elsewhere;
    // liveSliderItem() is the same while the bar that owns it lives (a bar that nobody shows goes with
    // its items), else null.
    SliderTouchBarItem *sliderItem() const { return m_sliderItem; }
    SliderTouchBarItem *liveSliderItem() const { return m_sliderItemBar.expired() ? nullptr : m_sliderItem; }
    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;
    // What a drag over the board may do: none, or copy.
    Qt::DropAction dragAnswer(const QMimeData &data) const;
    // Hands a drop at the board pixel point to the owner; false when nothing was handled.
    bool performDrop(const QMimeData &data, const QPointF &pos);
    // The card an outline payload names in the owner's revision, or null.
    Card *outlineCard(const QMimeData &data) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A right-click on a card or an arrow selects it as a click would (a selected card keeps the
    // whole selection), then the owner shows the board's context menu.
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class SnapHost;

    // Mouse gestures (IdeaViewMouse.cpp).
    bool acceptsMouse() const;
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
    // A card layer leaves the board: the gesture forgets it.
    void forgetGestureLayer(const IdeaComponent *layer);
    qreal backingScale() const;
    void updateBackground();
    std::optional<bool> gridOfSelectedCollection() const;
    IdeaCollection *selectedCollection() const;
    void layOutDeferred();

    IdeaViewOwner *m_owner = nullptr;
    SelectionObjects *m_selectionObjects = nullptr;
    const AssetLocator *m_assets = nullptr;
    CardOrderer *m_cardOrderer = nullptr;
    std::unique_ptr<CardOrderer> m_ownOrderer;
    std::vector<IdeaComponent *> m_cardViews;
    // The first layer of each card in m_cardViews: the model's notices ask for the layers of thousands of
    // cards at once.
    std::unordered_map<const Card *, IdeaComponent *> m_firstLayerOfCard;
    std::vector<std::unique_ptr<IdeaArrow>> m_arrows;
    std::unique_ptr<ResizeHandles> m_handles;
    std::map<Card *, std::vector<Card *>> m_children;
    std::vector<Card *> m_lastRootCards;
    std::optional<int> m_associatedTab;
    std::shared_ptr<TouchBarBuilder> m_touchbarBuilder;
    SliderTouchBarItem *m_sliderItem = nullptr;
    std::weak_ptr<TouchBarBuilder> m_sliderItemBar;
    std::optional<QSizeF> m_lastBounds;
    bool m_darker = false;

    // The gesture of the last press.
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
};
