#include "Components/IdeaCards/CardTypes/CardLayer.h"

#include "Components/IdeaCards/CardTypes/AttributedStringWithLinesLayer.h"
#include "Kit/ViewUtilities.h"

#include "Layout/TextMetrics.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/ColorExtensions.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Tree/TextSlice.h"

std::optional<AttributedString> CardLayer::textOf(const Card *card)
{
    const CardContent *content = card ? card->cardContent() : nullptr;
    if (!content)
        return std::nullopt;
    return AttributedStringUtilities::toAttributedString(content->text());
}

CardLayer::CardLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size,
                     const QImage &targetImage, std::optional<qreal> forceWidth)
    : TitledCardLayer(ideaView, card, parentViewContentsScale, size, targetImage, {true, true})
{
    std::optional<QSizeF> forced;
    if (forceWidth) {
        const AttributedString text = cardText().value_or(AttributedString());
        static TextMetrics metrics;
        // Measured at the width refresh() lays the body out at (a margin each side inside the card's own
        // margin): narrower lines wrap into more of them, and a height measured wider cut the last ones off.
        const qreal height = metrics.heightFor(TextSlice(text, std::nullopt, Traits()), *forceWidth - 4 * margin).height();
        forced = QSizeF(*forceWidth, 50 + height);
    }
    startRuledCard(forced);
    auto body = bodyTextLayer();
    body->setContentsScale(2 * parentViewContentsScale);
    // On the board an empty card invites its text; in a strip or a report it stays blank.
    if (!forceWidth)
        body->setPlaceholder(loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_ENTER_TEXT));
    m_bodyText = static_cast<AttributedStringWithLinesLayer *>(addSublayer(std::move(body)));
    setContent(*m_bodyText, ZOffset::bodyText);
    finishRuledCard(parentViewContentsScale);
}

CardLayer::~CardLayer() = default;

std::optional<AttributedString> CardLayer::cardText()
{
    const CardContent *content = card() ? card()->cardContent() : nullptr;
    if (!content) {
        m_readRtf.clear();
        m_readText.reset();
        return std::nullopt;
    }
    const QString rtf = content->text();
    if (!m_readText || rtf != m_readRtf) {
        m_readRtf = rtf;
        m_readText = AttributedStringUtilities::toAttributedString(rtf);
    }
    return m_readText;
}

std::unique_ptr<AttributedStringWithLinesLayer> CardLayer::bodyTextLayer() const
{
    auto layer = std::make_unique<AttributedStringWithLinesLayer>(textOf(card()), titleBackgroundColorOf(card()));
    layer->setNeedsDisplay();
    return layer;
}

void CardLayer::refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize,
                        const AttributedString *parentString)
{
    const QRectF body = layOutRuledCard(forceSize, parentViewContentsScale);
    t([&] {
        // The rules take the title's colour; the text layer repaints only when its text changes.
        if (const QColor rules = titleBackgroundColorOf(card()); m_bodyText->color != rules) {
            m_bodyText->color = rules;
            m_bodyText->setNeedsDisplay();
        }
        m_bodyText->setAnchorPoint(QPointF(0.5, 0.5));
        m_bodyText->setFrame(body);
        m_bodyText->setAttString(parentString ? std::optional(*parentString) : cardText());
    });
    setZPositionForSelfAndChildren(zPosition());
}
