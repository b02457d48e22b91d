#pragma once

#include "Components/IdeaCards/CardTypes/CardBehaviours.h"
#include "Components/IdeaCards/Misc/IdeaComponent.h"

#include <QImage>

#include <memory>
#include <optional>

// A card under a title bar with a disc that arrows start from (text, title and picture cards): the two
// behaviours, what the card answers through them, and the stacking of the card's content layer above
// the card. The content layer is a sublayer the card kind adds (setContent) before its first refresh.
class TitledCardLayer : public IdeaComponent
{
public:
    // What the title bar shows.
    struct Title
    {
        bool background = true;
        bool text = true;
    };

    // The margin of a ruled card's paper inside the card's own margin.
    static constexpr qreal margin = 5;

    ~TitledCardLayer() override;

    // The size a host forces on a ruled card (a strip's width, a report picture's size); none on the board.
    std::optional<QSizeF> forceSize() const { return m_forceSize; }

    TitledCardBehaviour &titleBehaviour() const { return *m_titleBehaviour; }
    ArrowSourceBehaviour &arrowSourceBehaviour() const { return *m_arrowSourceBehaviour; }

    bool targetDiscContains(const QPointF &pointInPx) const override;
    // The card, its content `contentOffset` above it, then the title bar and the disc.
    void setZPositionForSelfAndChildren(qreal zPosition) override;
    std::vector<Handle> handle() const override;

protected:
    TitledCardLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size,
                    const QImage &targetImage, Title title);

    // The sublayer that shows the card's content, stacked `offset` above the card; owned as a sublayer.
    void setContent(Layer &content, qreal offset);

    // The cards on ruled paper (text, title cards). The start of their making: the size a host forces,
    // if any, else the card's, becomes the bounds.
    void startRuledCard(std::optional<QSizeF> forceSize);
    // The end of their making, once the content is set:
    // the first refresh, the card's frame, its stacking, a content layer that takes its changes at once,
    // all four corners round.
    void finishRuledCard(qreal parentViewContentsScale);
    // A refresh of a ruled card at its forced size, else the size `passed` in, else the card's (its
    // bounds too unless a size was passed in): the border, the title bar and the disc. Answers the frame
    // of the content on the white paper, `margin` inside the card's own margin, in whole units at a
    // contents scale of 1.
    QRectF layOutRuledCard(std::optional<QSizeF> passed, qreal parentViewContentsScale);

private:
    std::unique_ptr<TitledCardBehaviour> m_titleBehaviour;
    std::unique_ptr<ArrowSourceBehaviour> m_arrowSourceBehaviour;
    Layer *m_content = nullptr;
    qreal m_contentOffset = 0;
    std::optional<QSizeF> m_forceSize;
};
