#pragma once

#include "Components/IdeaCards/Misc/Handle.h"
#include "Components/IdeaCards/Misc/SnapLineSink.h"
#include "Kit/Layers/Layer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class AttributedString;
class Card;
class IdeaViewProtocol;

// A layer of a resize handle. Inside a card it keeps its on-screen size whatever the zoom (see
// IdeaComponent::zoom); the handles themselves are built where the board shows them.
class ResizeLayer : public CopiedLayer<ResizeLayer>
{
};

// The layer of one idea card in a host view. Its bounds are in the card's internal units, its transform
// scales them by the host's zoom, and its position is the card's centre in host pixels; every sublayer
// is laid out in internal units. The card kinds derive from it and lay their parts out in refresh().
//
// Changes of geometry, z position and opacity run inside Layer::t(), so cards jump to their new state.
// Main thread only.
class IdeaComponent : public Layer
{
public:
    // How far the parts of a card stack above the card's own z position.
    struct ZOffset
    {
        static constexpr qreal backgrounds = 1;
        static constexpr qreal titleText = 2;
        static constexpr qreal separator = 3;
        static constexpr qreal bodyText = 5;
        static constexpr qreal disc = 8;
        static constexpr qreal picture = 9;
    };
    static constexpr qreal cardCornerRadius = 10;
    // The size the base lets a card be resized down to, in internal units each way.
    static constexpr qreal minimalSide = 100;

    // The host and the card outlive the layer.
    IdeaComponent(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size);
    ~IdeaComponent() override;

    // Whether the card matches the host's filter; set by setVisible().
    bool passesFilter = true;
    // The position in host pixels while the card is dragged; snap lines use it instead of position().
    std::optional<QPointF> draggingPos;
    // The size class given at creation.
    qint64 size() const { return m_size; }
    IdeaViewProtocol *ideaView() const { return m_ideaView; }
    Card *card() const { return m_card; }

    // Gives the card and all its parts the filtered look (dimmed, its body text and the disc hidden) or
    // the normal one.
    void setVisible(bool visible);
    // Scales the card by the zoom; resize handles inside it are scaled back by the host's zoom, which
    // the host therefore sets first.
    void zoom(qreal zoom);
    // Lays the parts out again from the card; `forceSize` replaces the card's size (live resizing, fixed
    // strips), `parentString` a text card's text.
    virtual void refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize = std::nullopt,
                         const AttributedString *parentString = nullptr);
    // Whether a host pixel point lies on the arrow-source disc.
    virtual bool targetDiscContains(const QPointF &pointInPx) const;
    // Inside t(): bounds (0, 0, width, height) in internal units.
    virtual void setSize(qreal width, qreal height);
    virtual void setZPositionForSelfAndChildren(qreal zPosition);
    // Whether the frame in host pixels meets the rectangle.
    bool intersects(const QRectF &rectInPx) const;
    virtual std::vector<Handle> handle() const;
    // Places the layer at its card's centre in host pixels, cut to whole pixels unless the backing
    // scale is exactly 2.
    void centerCard(qreal scale);
    // In host pixels.
    virtual QSizeF minimalSize() const;
    // The card's six lines while cards are moved: horizontal through its centre, bottom and top, then
    // vertical through its centre, left and right.
    virtual void addSnapLinesMoving(bool dynamic, SnapLineSink &container,
                                    const std::vector<IdeaComponent *> &otherCards) const;
    // The two dynamic lines through a resize handle at a host pixel point: horizontal, then vertical.
    void addSnapLinesResizing(SnapLineSink &container, const QPointF &pos) const;

    // The selected look besides the stronger shadow: a ring in the selection colour along the card's
    // edge, over its own parts. It follows the card's size, shows on screen only and is never printed.
    void setSelectedLook(bool selected);
    // The ring, while the card has the selected look; none otherwise.
    const Layer *selectionRing() const;
    static QColor selectionRingColor();
    static constexpr qreal selectionRingWidth = 3;

protected:
    qreal hostZoom() const;
    // Where the card stands in the host's internal units, for snap lines: its centre (where it is being
    // dragged to while dragged) and half its width and height.
    struct InternalPlace
    {
        qreal cx = 0;
        qreal cy = 0;
        qreal halfWidth = 0;
        qreal halfHeight = 0;
    };
    // None without a host.
    std::optional<InternalPlace> internalPlace() const;
    // The common frame of text, title and image cards at creation: clear, subtly shadowed, not clipped,
    // rounded by cardCornerRadius.
    void setUpCardFrame();
    // At every refresh: the shadow follows the size; the border is the title colour darkened.
    void refreshCardBorder(qreal width, qreal height);

    void boundsDidChange() override;

private:
    void placeSelectionRing();

    IdeaViewProtocol *m_ideaView;
    Card *m_card;
    qint64 m_size;
    // Made on the first selection, then hidden and shown; owned by the layer tree.
    Layer *m_selectionRing = nullptr;
};

// The colour of the card's title bar in the current appearance; that of palette index 7 without a card.
QColor titleBackgroundColorOf(const Card *card);
