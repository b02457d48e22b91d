#pragma once

#include "Components/IdeaCards/Misc/Handle.h"
#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Kit/Layers/InfiniteView.h"
#include "Kit/TouchBar/TouchBarProvider.h"
#include "Panes/CreativeCorner/IdeaView/IdeaViewArranging.h"
#include "Panes/CreativeCorner/IdeaView/IdeaViewInput.h"

#include "Selection/SelectionObjects.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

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
class SelectionObjects;
class TouchBarBuilder;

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
// The board is the canvas: the picture, the selection's look and the pane state. What the writer does to
// it with the mouse, the keys, drops and the touch strip goes to its input handler (IdeaViewInput), which
// also answers what a board point hits; the arrangements of the selection go to IdeaViewArranging, whose
// frames are functions of the cards' frames (IdeaBoardArrangement).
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
    // The card a selected object is; none for anything else.
    static Card *cardOf(const SelectedObject &object);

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
    // A click on the empty board.
    void clickedBackground();
    void updateBorderOfSelectedElements();
    void refreshResizeHandles();
    const ResizeHandles &resizeHandles() const { return *m_handles; }

    // --- Arrange: the arrangements of the selection and the trees they leave behind.

    IdeaViewArranging &arranging() const { return *m_arranging; }

    // --- The screen and the owner

    // The device pixels per board pixel of the screen the board is on.
    qreal backingScale() const;
    // The idea collection the owner's selection shows, or null.
    IdeaCollection *selectedCollection() const;

    // --- Input: mouse gestures, keys, drops, the touch strip's bar, and what a board point hits

    IdeaViewInput &input() const { return *m_input; }
    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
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
    void updateBackground();
    std::optional<bool> gridOfSelectedCollection() const;
    void layOutDeferred();

    IdeaViewOwner *m_owner = nullptr;
    SelectionObjects *m_selectionObjects = nullptr;
    const AssetLocator *m_assets = nullptr;
    std::vector<IdeaComponent *> m_cardViews;
    // The first layer of each card in m_cardViews: the model's notices ask for the layers of thousands of
    // cards at once.
    std::unordered_map<const Card *, IdeaComponent *> m_firstLayerOfCard;
    std::vector<std::unique_ptr<IdeaArrow>> m_arrows;
    std::unique_ptr<ResizeHandles> m_handles;
    std::optional<QSizeF> m_lastBounds;
    bool m_darker = false;

    std::unique_ptr<IdeaViewInput> m_input;
    std::unique_ptr<IdeaViewArranging> m_arranging;
};
