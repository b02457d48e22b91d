#pragma once

#include "Components/IdeaCards/Misc/Handle.h"

#include <QImage>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class Card;
class IdeaViewProtocol;
class ImageLayer;
class Layer;
class TextLayer;

// The title bar of text, title and image cards: the coloured bar with the card's title, the 2-unit
// separator under it and the paper below, as sublayers of the card layer. Each kind shows other parts.
class TitledCardBehaviour
{
public:
    // `master` is the card layer, which owns the layers made here and outlives the behaviour's use.
    TitledCardBehaviour(Card *card, Layer &master, IdeaViewProtocol *ideaView, bool showBackground,
                        qreal parentViewContentsScale, bool showTitleText);
    ~TitledCardBehaviour();
    TitledCardBehaviour(const TitledCardBehaviour &) = delete;
    TitledCardBehaviour &operator=(const TitledCardBehaviour &) = delete;

    // 22 + 4 × the card's size while the card shows its title, else 0.
    qreal titleHeight() const;
    // One handle, at the lower right corner.
    std::vector<Handle> handle() const;
    // Lays the parts out for a card of that size in internal units.
    void refresh(qreal width, qreal height, qreal parentViewContentsScale);
    void setZPosition(qreal zPosition);

    Layer &titleBackground() const { return *m_titleBackground; }
    Layer &separatorLine() const { return *m_separatorLine; }
    Layer &bodyBackground() const { return *m_bodyBackground; }
    TextLayer &titleText() const { return *m_titleText; }
    bool showsTitleText() const { return m_showTitleText; }

private:
    Card *m_card;
    Layer &m_parent;
    Layer *m_titleBackground;
    Layer *m_separatorLine;
    Layer *m_bodyBackground;
    TextLayer *m_titleText;
    // The title text of a kind that never shows it is kept here, outside the card.
    std::unique_ptr<TextLayer> m_unshownTitleText;
    bool m_showTitleText;
};

// The disc near a card's upper right corner from which a new arrow is dragged: hidden until the pointer
// is over it.
class ArrowSourceBehaviour
{
public:
    ArrowSourceBehaviour(Card *card, Layer &master, IdeaViewProtocol *ideaView, const QImage &image);

    // The card's current size in internal units, set by the card before each refresh.
    qreal width = 0;
    qreal height = 0;
    // The pointer is over the disc; the host's hover handling sets it.
    bool showArrowSource = false;

    // The disc in the card's internal units: a square of 18 + size whose centre lies half a title height
    // below the top edge (as if the title were shown) and 16 − size / 2 left of the right edge.
    QRectF targetPos() const;
    // Half opaque while the pointer is over it, invisible otherwise.
    void setImageOpacity();
    // Whether a host pixel point lies on the disc.
    bool targetDiscContains(const QPointF &pointInPx) const;
    void refresh();
    void setZPosition(qreal zPosition);

    ImageLayer &imageLayer() const { return *m_imageLayer; }

private:
    Card *m_card;
    Layer &m_parent;
    IdeaViewProtocol *m_ideaView;
    ImageLayer *m_imageLayer;
};

// The size a text or title card takes at a refresh: its own forced size, else the one the host passes,
// else the card's, else the layer's bounds.
QSizeF cardSizeAtRefresh(const std::optional<QSizeF> &ownForce, const std::optional<QSizeF> &passed, const Card *card,
                         const QRectF &bounds);
// Lays the title bar and the arrow disc out over a card of `width` × `height`.
void refreshTitleAndDisc(TitledCardBehaviour &title, ArrowSourceBehaviour &disc, qreal width, qreal height,
                         qreal parentViewContentsScale);
