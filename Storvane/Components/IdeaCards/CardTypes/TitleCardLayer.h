#pragma once

#include "Components/IdeaCards/CardTypes/TitledCardLayer.h"

#include "Text/AttributedString.h"

#include <QImage>

#include <memory>
#include <optional>

// Draws a card's title large and centred on ruled paper; a title too high for the bounds is shortened
// by whole characters and ends in "...".
class SimpleAttributedStringLayer : public CopiedLayer<SimpleAttributedStringLayer>
{
public:
    static constexpr qreal fontSize = 20;

    explicit SimpleAttributedStringLayer(Card *card = nullptr);

    Card *card() const { return m_card; }

    // The title as drawn into bounds of that size, and the height it is centred by.
    struct Shown
    {
        AttributedString text;
        qreal height = 0;
        bool shortened = false;
    };
    static Shown shownTitle(const QString &title, qreal width, qreal height);
    // The rules in the layer's coordinates (y up), top down: every 15 from the top edge.
    std::vector<QLineF> rules() const;

protected:
    void draw(QPainter &painter) const override;

private:
    friend class CopiedLayer<SimpleAttributedStringLayer>;
    void copyOwnState(SimpleAttributedStringLayer &copy) const;

    Card *m_card;
};

// A title card: the title bar's colour over the card's title on ruled paper. Report pictures force it
// to 216 × 100.
class TitleCardLayer : public TitledCardLayer
{
public:
    static constexpr qreal forcedHeight = 100;

    TitleCardLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size,
                   const QImage &targetImage, std::optional<qreal> forceWidth = std::nullopt);
    ~TitleCardLayer() override;

    SimpleAttributedStringLayer &bodyText() const { return *m_bodyText; }

    void refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize = std::nullopt,
                 const AttributedString *parentString = nullptr) override;

private:
    SimpleAttributedStringLayer *m_bodyText = nullptr;
};
