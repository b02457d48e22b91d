#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class Card;
class PackageManager;
class QPainter;

// One card of the card strip, drawn by the idea board's card layers: a sized item that the strip
// scales and places. Geometry is in points, y-up in the strip's host view (origin bottom-left).
class CardStripLayer
{
public:
    explicit CardStripLayer(Card *card) : m_card(card) { }
    virtual ~CardStripLayer() = default;

    // The card shown; none for a layer without card.
    Card *card() const { return m_card; }
    // A text (vanilla) card's layer; image, title and timeline layers answer false.
    virtual bool isTextCard() const = 0;
    // The size before scaling.
    virtual QSizeF naturalSize() const = 0;
    // Adapts the layer to the strip's scale (positions, sizes, line widths).
    virtual void zoom(qreal scale) = 0;
    // Draws the layer into the rectangle it covers.
    virtual void paint(QPainter &painter, const QRectF &target) const = 0;

    qreal contentsScale = 1;
    qreal scale = 1;
    // The centre.
    QPointF position;

    QSizeF size() const { return naturalSize() * scale; }
    QRectF frame() const
    {
        const QSizeF scaled = size();
        return {position.x() - scaled.width() / 2, position.y() - scaled.height() / 2, scaled.width(),
                scaled.height()};
    }

private:
    Card *m_card;
};

// Makes the card layers of the strip: the idea board's text-card and image-card layers. The Kit cannot
// make the board's layers itself: the pane that shows a strip hands its maker to the page.
class CardStripLayers
{
public:
    virtual ~CardStripLayers() = default;

    // The picture every card layer gets as its arrow-source image; none when it cannot be made.
    virtual std::optional<QImage> targetImage() const = 0;
    // A text card's layer, `forcedWidth` wide.
    virtual std::unique_ptr<CardStripLayer> textCardLayer(Card &card, qreal parentContentsScale, qint64 sizeClass,
                                                          const QImage &targetImage, qreal forcedWidth) = 0;
    // An image card's layer; its picture comes from the package.
    virtual std::unique_ptr<CardStripLayer> imageCardLayer(Card &card, qreal parentContentsScale, qint64 sizeClass,
                                                           PackageManager *packageManager,
                                                           const QImage &targetImage) = 0;
};
