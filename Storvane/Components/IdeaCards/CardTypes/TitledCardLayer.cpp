/*
 * Lays out a card under a title bar, handing the bar and the arrow-source disc to two behaviours
 * and leaving the content layer to the derived kind. A ruled card is made in a fixed order:
 * startRuledCard() records the forced size and sets the bounds, setContent() registers the content
 * layer, and finishRuledCard() runs the first refresh. layOutRuledCard() serves a refresh, reusing
 * the recorded size and answering the frame for the content.
 */
#include "Components/IdeaCards/CardTypes/TitledCardLayer.h"

#include "Kit/ViewUtilities.h"

#include "Model/Card.h"

TitledCardLayer::TitledCardLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size,
                                 const QImage &targetImage, Title title)
    : IdeaComponent(ideaView, card, parentViewContentsScale, size)
    , m_titleBehaviour(std::make_unique<TitledCardBehaviour>(card, *this, ideaView, title.background,
                                                             parentViewContentsScale, title.text))
    , m_arrowSourceBehaviour(std::make_unique<ArrowSourceBehaviour>(card, *this, ideaView, targetImage))
{
}

TitledCardLayer::~TitledCardLayer() = default;

void TitledCardLayer::setContent(Layer &content, qreal offset)
{
    m_content = &content;
    m_contentOffset = offset;
}

void TitledCardLayer::startRuledCard(std::optional<QSizeF> forceSize)
{
    m_forceSize = forceSize;
    const QSizeF shown = m_forceSize.value_or(card() ? QSizeF(card()->width(), card()->height()) : QSizeF());
    t([&] { setBounds(QRectF(QPointF(0, 0), shown)); });
}

void TitledCardLayer::finishRuledCard(qreal parentViewContentsScale)
{
    // A virtual call, so the derived kind's layout runs here; the content it fills must be set by
    // then.
    refresh(parentViewContentsScale);
    setUpCardFrame();
    setZPositionForSelfAndChildren(card() ? card()->zPosition() : 0);
    if (m_content)
        m_content->setActions(Layer::noActions());
    // All four corners round by the radius setUpCardFrame() gave.
    t([&] { setMaskedCorners(Layer::allCorners); });
}

QRectF TitledCardLayer::layOutRuledCard(std::optional<QSizeF> passed, qreal parentViewContentsScale)
{
    const QSizeF size = cardSizeAtRefresh(m_forceSize, passed, card(), bounds());
    const qreal w = size.width();
    const qreal h = size.height();
    refreshCardBorder(w, h);
    if (!passed)
        t([&] { setBounds(QRectF(0, 0, w, h)); });
    refreshTitleAndDisc(*m_titleBehaviour, *m_arrowSourceBehaviour, w, h, parentViewContentsScale);
    const qreal tH = m_titleBehaviour->titleHeight();
    if (m_content)
        t([&] { m_content->setBackgroundColor(QColor(Qt::white)); });
    // With a margin of 5 the frame starts 10 in from the left and bottom: a card of 216 by 100
    // with a title 20 high gives (10, 10, 196, 60).
    const QRectF frame(2 * margin, 2 * margin, w - 4 * margin, h - tH - 4 * margin);
    // Whole units keep text sharp on screens of one pixel a point.
    return parentViewContentsScale == 1 ? integralRect(frame) : frame;
}

bool TitledCardLayer::targetDiscContains(const QPointF &pointInPx) const
{
    return m_arrowSourceBehaviour->targetDiscContains(pointInPx);
}

void TitledCardLayer::setZPositionForSelfAndChildren(qreal zPosition)
{
    // The content's z is absolute, not relative to the card, hence the sum: a card at 20 with an
    // offset of 5 puts its content at 25.
    t([&] {
        setZPosition(zPosition);
        if (m_content)
            m_content->setZPosition(zPosition + m_contentOffset);
    });
    m_titleBehaviour->setZPosition(zPosition);
    m_arrowSourceBehaviour->setZPosition(zPosition);
}

std::vector<Handle> TitledCardLayer::handle() const
{
    return m_titleBehaviour->handle();
}
