#pragma once

#include "Kit/Layers/InfiniteView.h"
#include "Kit/Layers/Layer.h"
#include "Kit/Layers/TextLayer.h"

#include <QRectF>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

// A canvas whose elements the test places itself.
class PlainCanvas : public InfiniteView
{
public:
    void moveElementsToTheirPositions() override { }
};

// A small board for the tests and benchmarks of the canvas: cards of a fixed size at internal centres,
// each a rounded, bordered, shadowed layer with a text sublayer, placed by the canvas's conversions.
class CardCanvas : public InfiniteView
{
public:
    static constexpr qreal cardWidth = 150;
    static constexpr qreal cardHeight = 100;

    struct Card
    {
        QPointF centre; // internal units
        Layer *layer = nullptr;
    };

    std::vector<Card> cards;
    std::vector<QRectF> selections;
    int placings = 0;
    // When set, answered instead of the cards' box.
    std::optional<QRectF> box;

    Layer &addCard(const QPointF &centre, const QString &title)
    {
        auto card = std::make_unique<Layer>();
        card->name = title;
        Layer::t([&] {
            card->setBounds(QRectF(0, 0, cardWidth, cardHeight));
            card->setBackgroundColor(QColor(255, 250, 205));
            card->setBorderColor(QColor(120, 120, 120));
            card->setBorderWidth(1);
            card->setCornerRadius(8);
            card->setShouldRasterize(true);
            card->ideaSubtleShadow();
        });
        auto text = std::make_unique<TextLayer>();
        text->setString(title);
        text->setFontSize(13);
        text->setForegroundColor(Qt::black);
        text->setWrapped(true);
        text->setTruncationMode(TextLayer::Truncation::end);
        text->setShouldRasterize(true);
        Layer::t([&] {
            text->setAnchorPoint(QPointF(0, 0));
            text->setFrame(QRectF(10, 10, cardWidth - 20, cardHeight - 20));
        });
        card->addSublayer(std::move(text));
        Layer *added = rootLayer().addSublayer(std::move(card));
        cards.push_back({centre, added});
        place(cards.back());
        return *added;
    }

    QRectF elementsBoundingBoxInInternalUnits() const override
    {
        if (box)
            return *box;
        QRectF united;
        for (const Card &card : cards) {
            const QRectF frame(card.centre.x() - cardWidth / 2, card.centre.y() - cardHeight / 2, cardWidth,
                               cardHeight);
            united = united.isNull() ? frame : united | frame;
        }
        return united;
    }

    void moveElementsToTheirPositions() override
    {
        ++placings;
        for (const Card &card : cards)
            place(card);
    }

    void selectElementsUnderSelectionLayer(const QRectF &rect) override { selections.push_back(rect); }

private:
    // A card is cardWidth × cardHeight internal units: at another zoom its layer is scaled.
    void place(const Card &card)
    {
        const QTransform scale = QTransform::fromScale(infiniteViewZoom(), infiniteViewZoom());
        Layer::t([&] {
            if (card.layer->affineTransform() != scale)
                card.layer->setAffineTransform(scale);
            card.layer->move(internalValToPx(card.centre.x(), card.centre.y()));
        });
    }
};
