/*
 * Builds a timeline out of sublayers: a title with its box, an axis line, and ticks with labels.
 * The first three are made once in the constructor, while refresh() replaces the ticks and labels
 * each time. Its steps depend on each other: the title box sets the left margin, the margin sets
 * the axis width, the width decides the label texts, and their number decides the ticks and the
 * spacing. Snap lines are worked out separately, from the card's stored place and the current
 * number of ticks.
 */
#include "Components/IdeaCards/CardTypes/TimeLineLayer.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/TimeLineLabels.h"
#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Kit/ViewUtilities.h"
#include "Kit/Layers/TextLayer.h"

#include "Model/Card.h"
#include "Services/ColorExtensions.h"
#include "Services/Localization.h"
#include "Text/Font.h"

#include <QFontMetricsF>
#include <QSet>

#include <algorithm>

namespace {

// The axis and the ticks stand this high above the card's bottom; the labels above them.
constexpr qreal timeLineAxisY = 10;
constexpr qreal timeLineLabelY = 15;
constexpr qreal timeLineLabelHeight = 20;
constexpr qreal timeLineLongTick = 12;
constexpr qreal timeLineShortTick = 7;

QSizeF timeLineTitleSize(const QString &text)
{
    // Uses the size the title layer draws with, since refresh() takes both the title's frame and
    // its box from this result.
    const QFontMetricsF metrics(Font::systemFont(TimeLineLayer::titleFontSize).toQFont());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

} // namespace

qreal TimeLineLayer::labelTextWidth(const QString &text)
{
    // Measured without attributes, that is in the default 12-point font, a little wider than the
    // 11 points drawn, so the frame always holds the text.
    const QFontMetricsF metrics(Font::systemFont(12).toQFont());
    return metrics.horizontalAdvance(text);
}

TimeLineLayer::TimeLineLayer(IdeaViewProtocol *ideaView, Card *card, qreal parentViewContentsScale, qint64 size)
    : IdeaComponent(ideaView, card, parentViewContentsScale, size)
{
    auto hlin = std::make_unique<Layer>();
    hlin->setBackgroundColor(FixedColors::gray());
    hlin->setBorderWidth(0);
    hlin->setCornerRadius(0);

    auto titleBackground = std::make_unique<Layer>();
    titleBackground->setBackgroundColor(QColor::fromRgbF(0.9, 0.9, 0.9));
    titleBackground->setBorderWidth(1);
    titleBackground->setBorderColor(QColor::fromRgbF(0.5, 0.5, 0.5));

    auto title = std::make_unique<TextLayer>();
    title->setForegroundColor(QColor::fromRgbF(0.5, 0.5, 0.5));
    title->setFontSize(titleFontSize);
    title->setString(card ? card->title() : QString());
    title->setContentsScale(parentViewContentsScale);

    // These pointers must be set before the refresh() below, which writes through them. They stay
    // in use for the layer's life, as refresh() removes only ticks and labels.
    m_title = static_cast<TextLayer *>(addSublayer(std::move(title)));
    m_titleBackground = addSublayer(std::move(titleBackground));
    m_hlin = addSublayer(std::move(hlin));

    refresh(parentViewContentsScale);
    t([&] {
        setBackgroundColor(FixedColors::lightGray());
        setBorderColor(FixedColors::gray());
        setBorderWidth(1);
    });
    // refresh() has stacked the parts at the layer's own z position; the card's stored one now
    // replaces it, for the new ticks and labels as well.
    setZPositionForSelfAndChildren(card ? card->zPosition() : 0);
    ideaSubtleShadow();
}

TimeLineLayer::~TimeLineLayer() = default;

qreal TimeLineLayer::leftTitleMargin() const
{
    if (!card() || card()->title().isEmpty())
        return 20;
    // Reads the box as last laid out, so the result fits the present title only after refresh()
    // has framed the box. A title 100 wide has a box of 120 from 10 to 130, and the axis starts at
    // 160, 30 further right.
    return m_titleBackground->bounds().width() + 40;
}

QRectF TimeLineLayer::gframe(int forLabel, qreal x, qreal totalWidth, TextLayer &label) const
{
    const qreal margin = leftTitleMargin();
    const int last = int(m_labels.size()) - 1;
    // Each label keeps to its share of the axis, half the way to each neighbour (and the 10 units
    // beyond an end), less a small gap, so that long labels are shortened instead of running into
    // each other.
    const qreal step = last > 0 ? totalWidth / qreal(last) : totalWidth;
    // Five labels on an axis of 400 have a step of 100: an inner label gets a share of 100 and may
    // be 96 wide, an end label gets 60 and may be 56 wide.
    const qreal share = (forLabel == 0 || forLabel == last) ? step / 2 + 10 : step;
    // The upper limit is held at zero or more because std::clamp needs limits in order, and a
    // crowded axis can make the share smaller than the gap.
    const qreal width = std::clamp(labelTextWidth(label.string()), 0.0, std::max<qreal>(0, share - 4));
    qreal left = x - width / 2;
    if (forLabel == 0) {
        label.setTruncationMode(TextLayer::Truncation::end);
        // With a margin of 20 and a width of 56, centring would put the left edge at -8; it moves
        // to 10, and the label ends at 66, short of an inner neighbour that starts at 72.
        left = std::max(left, margin - 10);
    } else if (forLabel == last) {
        label.setTruncationMode(TextLayer::Truncation::end);
        // The mirror case at the right end: centred on 420, a label 56 wide would reach 448, past
        // the limit of 430, so it starts at 374.
        if (x + width / 2 > margin + totalWidth + 10)
            left = margin + totalWidth + 10 - width;
    } else {
        // Text layers shorten only at the end.
        label.setTruncationMode(TextLayer::Truncation::end);
    }
    return {left, timeLineLabelY, width, timeLineLabelHeight};
}

QStringList TimeLineLayer::labelTexts(qreal innerWidth) const
{
    const Card *card = this->card();
    TimeLineLabelSource source;
    // Without a card the source keeps its default kind, and the axis shows percentages.
    if (card) {
        source.kind = timeLineLabelKind(card->subKind());
        if (!card->labels().isNull())
            source.ownLabels = card->labels();
        source.firstYear = card->firstYear();
        source.lastYear = card->lastYear();
    }
    if (source.kind == TimeLineLabelKind::months)
        source.localizedMonths = loc(LocalizedString::MONTHS_PREFIXES);
    if (source.kind == TimeLineLabelKind::own)
        source.missingLabelText = loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_MISSING);
    return timeLineLabelTexts(source, innerWidth);
}

void TimeLineLayer::refresh(qreal parentViewContentsScale, std::optional<QSizeF> forceSize, const AttributedString *)
{
    const Card *card = this->card();
    const QString titleText = card ? card->title() : QString();
    // The title comes first because leftTitleMargin() below reads the width of its box; framed
    // later, the axis would start where the previous title left it.
    t([&] {
        if (!titleText.isEmpty()) {
            m_title->setString(titleText);
            const QSizeF preferred = timeLineTitleSize(titleText);
            m_title->setFrame(QRectF(20, 22 - preferred.height() / 2, preferred.width(), 20));
            m_title->setHidden(false);
            m_titleBackground->setHidden(false);
            // The box reaches 10 beyond the text on both sides, as the text starts at 20.
            m_titleBackground->setFrame(QRectF(10, 5, preferred.width() + 20, 35));
        } else {
            m_title->setHidden(true);
            m_titleBackground->setHidden(true);
        }
    });

    const qreal width = forceSize ? forceSize->width() : (card ? card->width() : 0);
    const qreal height = forceSize ? forceSize->height() : (card ? card->height() : 0);
    const qreal margin = leftTitleMargin();
    const qreal innerWidth = timeLineInnerWidth(width, margin);
    // Year labels depend on the axis width, so a change of width alone can change how many labels
    // there are. That is why the ticks and labels are rebuilt and not just moved.
    const QStringList texts = labelTexts(innerWidth);

    t([&] {
        QSet<const Layer *> old;
        for (const Layer *tick : m_tics)
            old.insert(tick);
        for (const Layer *label : m_labels)
            old.insert(label);
        // The vectors still point at the layers removed here, so they are emptied before new ones
        // are added.
        removeSublayers(old);
        m_tics.clear();
        m_labels.clear();
        // One tick for each label and one between each two neighbours: five labels have nine
        // ticks.
        for (qsizetype i = 0; i < 2 * texts.size() - 1; ++i) {
            auto tick = std::make_unique<Layer>();
            tick->setCornerRadius(0);
            tick->setBackgroundColor(FixedColors::gray());
            tick->setBorderWidth(0);
            m_tics.push_back(addSublayer(std::move(tick)));
        }
        for (const QString &text : texts) {
            auto label = std::make_unique<TextLayer>();
            label->setForegroundColor(Qt::black);
            label->setFontSize(labelFontSize);
            // Holds only until gframe() sets the truncation during layout below.
            label->setTruncationMode(TextLayer::Truncation::none);
            label->setWrapped(true);
            label->setAlignmentMode(TextLayer::Alignment::center);
            label->setString(text);
            label->setContentsScale(parentViewContentsScale);
            m_labels.push_back(static_cast<TextLayer *>(addSublayer(std::move(label))));
        }
    });

    reshadow(width, height);
    // There are at least two texts, so the divisor is at least 1. Five labels on an axis of 400
    // stand 100 apart.
    const qreal step = innerWidth / qreal(texts.size() - 1);
    t([&] {
        qreal x = margin;
        for (size_t i = 0; i < m_tics.size(); ++i) {
            // Ticks advance by half a label step, so even indexes fall on labels and get the long
            // tick, odd ones fall halfway between.
            m_tics[i]->setFrame(QRectF(x, timeLineAxisY, 1, i % 2 == 0 ? timeLineLongTick : timeLineShortTick));
            x += step / 2;
        }
        // Runs after all labels exist, since gframe() takes the index of the last label from
        // m_labels and the width from the label's own text.
        for (size_t i = 0; i < m_labels.size(); ++i) {
            TextLayer &label = *m_labels[i];
            label.setFrame(integralRect(gframe(int(i), margin + qreal(i) * step, innerWidth, label)));
            label.setFontSize(labelFontSize);
        }
        m_hlin->setFrame(QRectF(margin, timeLineAxisY, innerWidth, 1));
        setBounds(QRectF(0, 0, width, height));
    });
    // The new ticks and labels have no z position of their own until this call, so it has to
    // follow the rebuild.
    setZPositionForSelfAndChildren(zPosition());
}

void TimeLineLayer::setSize(qreal width, qreal height)
{
    // Changes the bounds alone; the axis, ticks and labels are placed by refresh().
    t([&] { setBounds(QRectF(0, 0, std::max<qreal>(width, 100), std::max<qreal>(height, 45))); });
}

std::vector<Handle> TimeLineLayer::handle() const
{
    return {{QPointF(-0.5, 0), HandleDirection::left}, {QPointF(0.5, 0), HandleDirection::right}};
}

QSizeF TimeLineLayer::minimalSize() const
{
    return {minimalWidth * hostZoom(), minimalHeight};
}

void TimeLineLayer::setZPositionForSelfAndChildren(qreal zPosition)
{
    t([&] {
        setZPosition(zPosition);
        m_hlin->setZPosition(zPosition + TimeLineZ::axis);
        // Goes through the vectors, so they must hold just the layers now in use.
        for (Layer *tick : m_tics)
            tick->setZPosition(zPosition + TimeLineZ::axis);
        for (Layer *label : m_labels)
            label->setZPosition(zPosition + TimeLineZ::axis);
        m_title->setZPosition(zPosition + TimeLineZ::titleText);
        m_titleBackground->setZPosition(zPosition + TimeLineZ::titleBox);
    });
}

void TimeLineLayer::addSnapLinesMoving(bool dynamic, SnapLineSink &container, const std::vector<IdeaComponent *> &) const
{
    const std::optional<InternalPlace> place = internalPlace();
    // Without a place there are no snap lines at all, not even for the ticks.
    if (!place)
        return;
    const auto [cx, cy, halfWidth, halfHeight] = *place;
    const auto kind = dynamic ? SnapLineSink::Kind::dynamicLine : SnapLineSink::Kind::staticLine;
    // A card centred at y 100 with a half height of 30 gives lines at 70, 130 and 50.
    for (const qreal y : {cy - halfHeight, cy + halfHeight, cy - halfHeight - 20})
        container.addSnapLine(SnapLineSink::Orientation::horizontal, kind, y);
    for (const qreal x : {cx - halfWidth, cx + halfWidth})
        container.addSnapLine(SnapLineSink::Orientation::vertical, kind, x);

    const Card *card = this->card();
    // With one tick the spacing would divide by zero, and with none the unsigned count less one
    // would wrap around.
    if (!card || m_tics.size() < 2)
        return;
    const qreal margin = leftTitleMargin();
    // The card's x is its centre, so half the width is taken off to reach the left edge. At x 500,
    // 440 wide and without a title, the first tick line is at 500 - 220 + 20 = 300; nine ticks
    // over 400 then follow every 50, up to 700.
    const qreal left = qreal(card->x()) - qreal(card->width()) / 2 + margin;
    const qreal spacing = timeLineInnerWidth(card->width(), margin) / qreal(m_tics.size() - 1);
    for (size_t i = 0; i < m_tics.size(); ++i)
        container.addSnapLine(SnapLineSink::Orientation::vertical, kind, left + qreal(i) * spacing);
}
