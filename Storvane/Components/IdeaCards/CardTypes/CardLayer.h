#pragma once

#include "Components/IdeaCards/CardTypes/TitledCardLayer.h"

#include "Text/AttributedString.h"

#include <QImage>

#include <memory>
#include <optional>

class AttributedStringWithLinesLayer;

// A text card: the title bar over the card's formatted text on ruled paper. A host that stacks cards
// in a strip forces a width; the card then takes the height its text needs at that width plus 50.
class CardLayer : public TitledCardLayer
{
public:

    CardLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size,
              const QImage &targetImage, std::optional<qreal> forceWidth = std::nullopt);
    ~CardLayer() override;

    AttributedStringWithLinesLayer &bodyText() const { return *m_bodyText; }

    void refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize = std::nullopt,
                 const AttributedString *parentString = nullptr) override;

    // The card's text read from its RTF; none when it has no content or the content cannot be read.
    static std::optional<AttributedString> textOf(const Card *card);

private:
    std::unique_ptr<AttributedStringWithLinesLayer> bodyTextLayer() const;
    // The card's text, read again only when its RTF changed.
    std::optional<AttributedString> cardText();

    AttributedStringWithLinesLayer *m_bodyText = nullptr;
    QString m_readRtf;
    std::optional<AttributedString> m_readText;
};
