/*
 * Collects resting and moving lines by orientation, finds a pair within the radius for each and
 * turns the pairs into a pixel shift for the caller. Each added line gets a guide layer that
 * starts at opacity 0. calcCorrection() reads the four lists and its result goes to
 * pullInPixels(). That result points into the lists, so it must be used before removeDynamic() or
 * reset() deletes the lines.
 */
#include "Components/IdeaCards/Snapping/SnapLineContainer.h"

#include "Components/IdeaCards/Snapping/GuideLineLayer.h"

#include "Services/ColorExtensions.h"

#include <QSet>

#include <algorithm>
#include <cmath>

std::pair<const SnapLine *, const SnapLine *>
chooseSnapPair(SnapKind kind, const std::vector<const SnapLine *> &stationarySorted,
               const std::vector<const SnapLine *> &dynamicSorted, qreal radius)
{
    std::pair<const SnapLine *, const SnapLine *> chosen{nullptr, nullptr};
    const auto visit = [&](const SnapLine *stationary) {
        for (const SnapLine *moving : dynamicSorted) {
            // The last pair inside the radius wins, not the closest. With radius 15, resting lines
            // at 100 and 110 and a moving line at 105, the vertical order ends on 100 and the
            // horizontal one on 110. A distance of exactly 15 does not count.
            if (std::abs(stationary->coordinate - moving->coordinate) < radius)
                chosen = {stationary, moving};
        }
    };
    if (kind == SnapKind::vertical) {
        for (auto it = stationarySorted.rbegin(); it != stationarySorted.rend(); ++it)
            visit(*it);
    } else {
        for (const SnapLine *stationary : stationarySorted)
            visit(stationary);
    }
    return chosen;
}

namespace {

std::vector<const SnapLine *> snapLinesSortedByCoordinate(const std::vector<std::unique_ptr<SnapLine>> &lines)
{
    std::vector<const SnapLine *> sorted;
    sorted.reserve(lines.size());
    for (const auto &line : lines)
        sorted.push_back(line.get());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SnapLine *a, const SnapLine *b) { return a->coordinate < b->coordinate; });
    return sorted;
}

} // namespace

SnapLineContainer::SnapLineContainer(SnapLineHost &host, qreal radius)
    : radius(radius)
    , m_host(host)
{
}

SnapLineContainer::~SnapLineContainer() = default;

void SnapLineContainer::addSnapLine(Orientation orientation, Kind kind, qreal coordinate)
{
    addSnapLine(orientation, kind == Kind::dynamicLine ? SnapMovementKind::dynamic : SnapMovementKind::stationary,
                coordinate);
}

void SnapLineContainer::addSnapLine(SnapKind orientation, SnapMovementKind kind, qreal coordinate)
{
    auto guide = std::make_unique<GuideLineLayer>();
    guide->name = QStringLiteral("DashedTopLine");
    guide->setStrokeColor(FixedColors::red());
    guide->setLineWidth(1);
    guide->setDashPattern({4, 4});

    const qreal zoom = m_host.infiniteViewZoom();
    const QPointF offset = m_host.offset();
    const QRectF visible = m_host.visibleBoundingBoxInInternalCandidates();
    auto line = std::make_unique<SnapLine>(orientation, coordinate);
    const bool moving = kind == SnapMovementKind::dynamic;
    QPainterPath path;
    if (orientation == SnapKind::vertical) {
        // At zoom 2 and offset 10 the coordinate 50 lies at pixel 110. The path is worked out
        // once, here; a later change of zoom or offset does not recalculate it.
        const qreal x = coordinate * zoom + offset.x();
        const qreal y = visible.top() * zoom + offset.y();
        path.moveTo(x, y);
        path.lineTo(x + 1, y + visible.height() * zoom);
    } else {
        const qreal x = visible.left() * zoom + offset.x();
        const qreal y = coordinate * zoom + offset.y();
        path.moveTo(x, y);
        path.lineTo(x + visible.width() * zoom, y + 1);
    }
    guide->setPath(path);
    guide->setOpacity(0);
    Layer *added = m_host.guideLayer().addSublayer(std::move(guide));

    auto &lines = orientation == SnapKind::vertical ? (moving ? m_dynVertical : m_staVertical)
                                                    : (moving ? m_dynHorizontal : m_staHorizontal);
    // Moving lines stay out of the map, so calcCorrection() never shows their guides. The key
    // remains valid after the move below, since moving the unique_ptr leaves the line at its
    // address.
    if (!moving)
        m_snapLine2Layer.insert(line.get(), added);
    lines.push_back(std::move(line));
    (moving ? m_dynLayers : m_staLayers).push_back(added);
}

void SnapLineContainer::removeLayers(std::vector<Layer *> &layers)
{
    QSet<const Layer *> which;
    which.reserve(qsizetype(layers.size()));
    for (Layer *layer : layers)
        which.insert(layer);
    // The guide layer owns the guides, so one call takes the whole set out, and the list is
    // emptied with it to keep no pointers to removed layers.
    m_host.guideLayer().removeSublayers(which);
    layers.clear();
}

void SnapLineContainer::removeDynamic()
{
    m_dynVertical.clear();
    m_dynHorizontal.clear();
    removeLayers(m_dynLayers);
}

void SnapLineContainer::reset()
{
    // The map points to both the resting lines and their guides, so it has to be emptied together
    // with them; calcCorrection() walks its values.
    m_snapLine2Layer.clear();
    m_dynVertical.clear();
    m_dynHorizontal.clear();
    m_staVertical.clear();
    m_staHorizontal.clear();
    removeLayers(m_dynLayers);
    removeLayers(m_staLayers);
}

SnapCorrection SnapLineContainer::calcCorrection()
{
    SnapCorrection correction;
    std::tie(correction.xstat, correction.xdyn) =
        chooseSnapPair(SnapKind::vertical, snapLinesSortedByCoordinate(m_staVertical),
                       snapLinesSortedByCoordinate(m_dynVertical), radius);
    std::tie(correction.ystat, correction.ydyn) =
        chooseSnapPair(SnapKind::horizontal, snapLinesSortedByCoordinate(m_staHorizontal),
                       snapLinesSortedByCoordinate(m_dynHorizontal), radius);

    // Guides of the previous step are hidden first, as the pair may have changed or gone. A side
    // without a pair gives a null line, for which guideOf() finds no guide, so the loop below
    // skips it.
    for (Layer *guide : std::as_const(m_snapLine2Layer))
        guide->setOpacity(0);
    for (const SnapLine *chosen : {correction.xstat, correction.ystat}) {
        if (Layer *guide = guideOf(chosen)) {
            guide->setOpacity(1);
            guide->setZPosition(shownGuideZ);
        }
    }
    return correction;
}

QPointF SnapLineContainer::pullInPixels(const SnapCorrection &correction) const
{
    const qreal zoom = m_host.infiniteViewZoom();
    QPointF pull;
    // Resting minus moving is the way the cards have to go: a resting line at 100 and a moving one
    // at 92 give 8 units, at zoom 2 a pull of 16 pixels to the right.
    if (correction.xstat && correction.xdyn)
        pull.setX((correction.xstat->coordinate - correction.xdyn->coordinate) * zoom);
    if (correction.ystat && correction.ydyn)
        pull.setY((correction.ystat->coordinate - correction.ydyn->coordinate) * zoom);
    return pull;
}
