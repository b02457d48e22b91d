/*
 * Builds and lays out the parts that cards have in common: the title bar with its paper and
 * separator, and the disc from which arrows are dragged. The behaviours add their sublayers to the
 * card's layer once, on construction, and afterwards only move and restyle them through plain
 * pointers. A refresh settles the card's size first, then places the title parts and the disc for
 * it. Coordinates are y up, so the title sits at the large y values.
 */
#include "Components/IdeaCards/CardTypes/CardBehaviours.h"

#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Components/IdeaCards/Misc/ImageLayer.h"
#include "Kit/Layers/TextLayer.h"

#include "Model/Card.h"
#include "Services/ColorExtensions.h"

namespace {

using Z = IdeaComponent::ZOffset;

// Also used for the disc, which is placed by this height even while the title is hidden. Size 2
// gives 30.
qreal titleHeightFor(qint64 size)
{
    return 22 + 4 * qreal(size);
}

} // namespace

// The order of adding does not decide what covers what: setZPosition() at the end gives the parts
// their levels relative to the card.
TitledCardBehaviour::TitledCardBehaviour(Card *card, Layer &master, IdeaViewProtocol *, bool showBackground,
                                         qreal parentViewContentsScale, bool showTitleText)
    : m_card(card)
    , m_parent(master)
    , m_showTitleText(showTitleText)
{
    auto titleBackground = std::make_unique<Layer>();
    titleBackground->setBackgroundColor(QColor::fromRgbF(0.9647058823529412, 0.788235294117647, 0.7725490196078432));
    titleBackground->setBorderWidth(0);
    auto bodyBackground = std::make_unique<Layer>();
    if (showBackground)
        bodyBackground->setBackgroundColor(QColor(Qt::white));
    auto separator = std::make_unique<Layer>();
    auto titleText = std::make_unique<TextLayer>();
    m_titleBackground = master.addSublayer(std::move(titleBackground));
    m_bodyBackground = master.addSublayer(std::move(bodyBackground));
    m_separatorLine = master.addSublayer(std::move(separator));
    titleText->setActions(Layer::noActions());
    if (showTitleText) {
        titleText->setContentsScale(2 * parentViewContentsScale);
        m_titleText = static_cast<TextLayer *>(master.addSublayer(std::move(titleText)));
    } else {
        // Keeping the layer alive outside the card leaves the title text pointer valid, so
        // refresh() can set it up without testing for null.
        m_unshownTitleText = std::move(titleText);
        m_titleText = m_unshownTitleText.get();
    }
    setZPosition(master.zPosition());
}

// Defined here because the header only declares TextLayer, which the unique_ptr must be able to
// delete.
TitledCardBehaviour::~TitledCardBehaviour() = default;

qreal TitledCardBehaviour::titleHeight() const
{
    return m_card && m_card->showTitle() ? titleHeightFor(m_card->size()) : 0;
}

std::vector<Handle> TitledCardBehaviour::handle() const
{
    // Given from the card's centre in parts of its size, with y up.
    return {Handle{QPointF(0.5, -0.5), HandleDirection::downRight}};
}

// Places everything from the title height tH. For height 100 and size 1, tH is 26: the bar covers
// y 74 to 100, the paper 0 to 74, and the title is set at font size 13. With the title hidden tH
// is 0, so the bar has no height and the paper fills the card.
void TitledCardBehaviour::refresh(qreal width, qreal height, qreal)
{
    const bool showTitle = m_card && m_card->showTitle();
    const qreal tH = titleHeight();
    const qreal s = m_card ? qreal(m_card->size()) : 0;
    const QColor titleColor = titleBackgroundColorOf(m_card);
    Layer::t([&] {
        // Only a change of the title's visibility touches these opacities, so a filtered card stays dim.
        if (showTitle && m_titleText->opacity() == 0) {
            m_separatorLine->setOpacity(1);
            m_titleBackground->setOpacity(1);
            m_titleText->setOpacity(1);
        } else if (!showTitle && m_titleText->opacity() > 0) {
            m_titleBackground->setOpacity(0);
            m_separatorLine->setOpacity(0);
            m_titleText->setOpacity(0);
        }
        m_titleBackground->setCornerRadius(IdeaComponent::cardCornerRadius);
        m_bodyBackground->setCornerRadius(IdeaComponent::cardCornerRadius);
        // The bar rounds only its top corners and the paper only its bottom ones, so that together
        // they look like one rounded card. Without a title the paper rounds all four itself.
        if (showTitle) {
            m_titleBackground->setMaskedCorners(Layer::Corner::MinXMaxY | Layer::Corner::MaxXMaxY);
            m_bodyBackground->setMaskedCorners(Layer::Corner::MinXMinY | Layer::Corner::MaxXMinY);
        } else {
            m_bodyBackground->setMaskedCorners(Layer::allCorners);
        }

        m_titleBackground->setFrame(QRectF(0, height - tH, width, tH));
        m_titleBackground->setBackgroundColor(titleColor);
        m_titleBackground->setMasksToBounds(true);
        m_titleBackground->setShadowOpacity(0);
        m_titleBackground->setBorderWidth(0);

        m_bodyBackground->setBorderWidth(0);
        m_bodyBackground->setShadowOpacity(0);
        m_bodyBackground->setMasksToBounds(true);
        m_bodyBackground->setFrame(QRectF(0, 0, width, height - tH));
        m_bodyBackground->setBackgroundColor(QColor(Qt::white));

        m_separatorLine->setBackgroundColor(darker(titleColor, 0.8));
        m_separatorLine->setShadowOpacity(0);
        m_separatorLine->setMasksToBounds(true);
        m_separatorLine->setMaskedCorners({});
        m_separatorLine->setBorderWidth(0);
        // Lies inside the bar, over its lowest 2 units, and takes nothing from the paper.
        m_separatorLine->setFrame(QRectF(0, height - tH, width, 2));

        m_titleText->setFrame(QRectF(5, height - tH + 2 - s, width - 10, tH - 7));
        m_titleText->setFontSize(11 + 2 * s);
        m_titleText->setString(m_card ? m_card->title() : QString());
        m_titleText->setForegroundColor(color(0, CGColorSet::textColors));
        m_titleText->setTruncationMode(TextLayer::Truncation::end);
        m_titleText->setWrapped(true);
        m_titleText->setAlignmentMode(TextLayer::Alignment::center);
        // Has to come after the visibility step above, which may just have set the text's opacity
        // to 1.
        if (!m_showTitleText) {
            m_titleText->setOpacity(0);
            m_titleText->setForegroundColor(Qt::transparent);
        }
    });
    // The card's own level may have changed since the last refresh, and the parts are placed
    // relative to it.
    setZPosition(m_parent.zPosition());
}

void TitledCardBehaviour::setZPosition(qreal zPosition)
{
    // Each part keeps a fixed distance from the card's level, so raising a card means calling this
    // again with the new level.
    Layer::t([&] {
        m_titleText->setZPosition(zPosition + Z::titleText);
        m_bodyBackground->setZPosition(zPosition + Z::backgrounds);
        m_titleBackground->setZPosition(zPosition + Z::backgrounds);
        m_separatorLine->setZPosition(zPosition + Z::separator);
    });
}

ArrowSourceBehaviour::ArrowSourceBehaviour(Card *card, Layer &master, IdeaViewProtocol *ideaView,
                                           const QImage &image)
    : m_card(card)
    , m_parent(master)
    , m_ideaView(ideaView)
{
    auto disc = std::make_unique<ImageLayer>(image, true);
    // Invisible until setImageOpacity() runs with showArrowSource set.
    disc->setOpacity(0);
    // Sharp at any zoom the board allows, whatever the host's scale.
    disc->setContentsScale(4);
    m_imageLayer = static_cast<ImageLayer *>(master.addSublayer(std::move(disc)));
}

// Reads `width` and `height`, which must be set first. For a card of 200 × 100 and size 2 the
// title height is 30, so the disc is at 175, 75 with side 20. Its centre, 185, 85, lies 15 below
// the top and 15 from the right edge.
QRectF ArrowSourceBehaviour::targetPos() const
{
    const qreal s = m_card ? qreal(m_card->size()) : 0;
    const qreal fullTitle = titleHeightFor(qint64(s));
    return {width - 25, height - fullTitle + fullTitle * 0.5 - (s * 0.5 + 9), s + 18, s + 18};
}

void ArrowSourceBehaviour::setImageOpacity()
{
    // Must be called after showArrowSource changes; refresh() moves the disc but leaves its
    // opacity alone.
    Layer::t([&] { m_imageLayer->setOpacity(showArrowSource ? 0.5 : 0); });
}

// Only the disc's place within the card is scaled by the zoom; the card's frame origin is added as
// it is. At zoom 2, a disc at 175, 75 with side 20 in a card at 10, 10 covers 40 × 40 from 360,
// 160. Without an idea view the zoom counts as 1.
bool ArrowSourceBehaviour::targetDiscContains(const QPointF &pointInPx) const
{
    const qreal zoom = m_ideaView ? m_ideaView->infiniteViewZoom() : 1;
    const QRectF target = targetPos();
    const QRectF inPx(target.topLeft() * zoom, target.size() * zoom);
    return inPx.translated(m_parent.frame().topLeft()).contains(pointInPx);
}

void ArrowSourceBehaviour::refresh()
{
    Layer::t([&] {
        m_imageLayer->setFrame(targetPos());
        m_imageLayer->setNeedsDisplay();
    });
}

void ArrowSourceBehaviour::setZPosition(qreal zPosition)
{
    Layer::t([&] { m_imageLayer->setZPosition(zPosition + Z::disc); });
}

// The first size present wins whole; width and height are never mixed from two sources. The bounds
// serve only when there is no card.
QSizeF cardSizeAtRefresh(const std::optional<QSizeF> &ownForce, const std::optional<QSizeF> &passed, const Card *card,
                         const QRectF &bounds)
{
    if (ownForce)
        return *ownForce;
    if (passed)
        return *passed;
    return card ? QSizeF(card->width(), card->height()) : bounds.size();
}

void refreshTitleAndDisc(TitledCardBehaviour &title, ArrowSourceBehaviour &disc, qreal width, qreal height,
                         qreal parentViewContentsScale)
{
    title.refresh(width, height, parentViewContentsScale);
    // The disc computes its place from these two, so they must be set before its refresh, or it
    // would stay where the old size put it.
    disc.width = width;
    disc.height = height;
    disc.refresh();
}
