/*
 * Holds the board's arithmetic: zoom conversions, the settings and size of new cards, their
 * stacking, and the search for a free place. The functions work on the values passed in, apart
 * from the restacking, which writes to the cards, and the cascade, which remembers its last offset
 * between calls.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardGeometry.h"

#include "Model/Card.h"
#include "Model/ContextFactories.h"

#include <algorithm>

namespace IdeaBoardZoom {

double clamped(double zoom)
{
    return std::clamp(zoom, minimum, maximum);
}

double zoomForSlider(double sliderValue)
{
    // The slider's value is read in single precision, as its control delivers it.
    const float q = float(sliderValue) / 50.0f;
    // Two straight lines that meet at slider 50, zoom 1. Slider 0 gives 0.2, 25 gives 0.5 * 0.8 +
    // 0.2 = 0.6, and 75 gives 1.5.
    const double zoom = q < 1 ? double(q) * 0.8 + 0.2 : double(q);
    return std::min(zoom, maximum);
}

double sliderForZoom(double zoom)
{
    // Inverts zoomForSlider below its cap: 0.6 gives 50 * 0.4 / 0.8 = 25.
    return zoom < 1 ? 50 * (zoom - 0.2) / 0.8 : 50 * zoom;
}

double afterGesture(double zoom, double delta)
{
    // Opposite gestures cancel out unless clamped: 50 gives 110 / 100 and -50 gives 100 / 110. The
    // negative branch divides by more than 100, so the factor stays positive.
    const double factor = delta < 0 ? 100 / (100 - delta / 5) : (100 + delta / 5) / 100;
    return clamped(zoom * factor);
}

} // namespace IdeaBoardZoom

NewCard ideaPlacedCard(CardKind kind, const QPointF &centre, const QSizeF &size, IdeaCollection *collection,
                       double zPosition)
{
    NewCard settings;
    settings.kind = kind;
    settings.x = centre.x();
    settings.y = centre.y();
    settings.ideaCollection = collection;
    settings.width = size.width();
    settings.height = size.height();
    settings.zPosition = zPosition;
    settings.showTitle = true;
    return settings;
}

QPointF IdeaCardCascade::next(const QPointF &viewport)
{
    // A changed viewport starts the offsets again, while addC runs on, so the jump below may come
    // at any point of the new run.
    if (!lastViewPort || *lastViewPort != viewport) {
        addX = 20;
        addY = 20;
    }
    lastViewPort = viewport;
    addX += 20;
    addY += 20;
    // Every fifth call jumps back up, so five calls in one viewport add 105 to x but just 5 to y.
    if (addC % 5 == 0) {
        addY -= 95;
        addX += 5;
    }
    ++addC;
    return {addX, addY};
}

QSizeF ideaImageCardSize(const QSizeF &imageSize)
{
    double width = imageSize.width();
    double height = imageSize.height();
    // Height first, then width: 1600 by 800 becomes 800 by 400, then 400 by 200. The second step
    // can only lower the height, so both limits hold. Smaller images keep their size.
    if (height > 400) {
        width = width * 400 / height;
        height = 400;
    }
    if (width > 400) {
        height = height * 400 / width;
        width = 400;
    }
    return {width, height};
}

void ideaBoardRestack(const std::vector<Card *> &boardCards, const std::vector<Card *> &selected, double delta)
{
    std::vector<Card *> order = boardCards;
    for (Card *card : order)
        if (std::find(selected.begin(), selected.end(), card) != selected.end())
            card->setZPosition(card->zPosition() + delta);
    // Ties keep the order of boardCards. With z 0, 10, 20 and a delta of 15 on the first card, the
    // order becomes 10, 15, 20, renumbered to 0, 10, 20.
    std::stable_sort(order.begin(), order.end(),
                     [](const Card *a, const Card *b) { return a->zPosition() < b->zPosition(); });
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->zPosition() != double(10 * i))
            order[i]->setZPosition(double(10 * i));
}

QPointF ideaFreeCardCentre(const QPointF &preferred, const QSizeF &size, const std::vector<QRectF> &occupied,
                           const QRectF &visible, double gap)
{
    const double halfWidth = size.width() / 2;
    const double halfHeight = size.height() / 2;
    // A hair less than the gap, so that a place exactly `gap` away from a card counts as free.
    const double margin = std::max(0.0, gap - 0.01);
    const auto freeAt = [&](const QPointF &centre) {
        const QRectF box(centre.x() - halfWidth - margin, centre.y() - halfHeight - margin,
                         size.width() + 2 * margin, size.height() + 2 * margin);
        return std::none_of(occupied.begin(), occupied.end(), [&box](const QRectF &other) {
            return box.intersects(other.normalized());
        });
    };
    const auto inView = [&](const QPointF &centre) {
        // An empty visible area sets no limit; otherwise the card must fit with its gap on every
        // side.
        return visible.isEmpty()
               || visible.normalized().contains(QRectF(centre.x() - halfWidth - gap, centre.y() - halfHeight - gap,
                                                       size.width() + 2 * gap, size.height() + 2 * gap));
    };
    if (freeAt(preferred) && inView(preferred))
        return preferred;

    // The cards nearest the preferred point give the places beside them; far-away cards only block.
    constexpr std::size_t neighbours = 48;
    std::vector<QRectF> nearest(occupied.begin(), occupied.end());
    const auto distance = [&preferred](const QRectF &rect) {
        const QPointF d = rect.center() - preferred;
        return d.x() * d.x() + d.y() * d.y();
    };
    if (nearest.size() > neighbours) {
        // Brings the 48 nearest to the front in no particular order, which is enough as the places
        // are sorted later. It bounds the candidates to 97 by 97.
        std::nth_element(nearest.begin(), nearest.begin() + neighbours, nearest.end(),
                         [&distance](const QRectF &a, const QRectF &b) { return distance(a) < distance(b); });
        nearest.resize(neighbours);
    }
    std::vector<double> xs{preferred.x()};
    std::vector<double> ys{preferred.y()};
    for (const QRectF &rect : nearest) {
        const QRectF r = rect.normalized();
        // Centres that leave exactly the gap: beside a left edge at 100, with gap 20 and width 80,
        // the centre is 100 - 20 - 40 = 40.
        xs.push_back(r.left() - gap - halfWidth);
        xs.push_back(r.right() + gap + halfWidth);
        ys.push_back(r.top() - gap - halfHeight);
        ys.push_back(r.bottom() + gap + halfHeight);
    }
    std::vector<QPointF> places;
    places.reserve(xs.size() * ys.size());
    for (const double x : xs)
        for (const double y : ys)
            places.emplace_back(x, y);
    // In view first, then nearest; on equal distance the one further left, then lower, so that the
    // choice never depends on the order of the cards.
    std::sort(places.begin(), places.end(), [&preferred, &inView](const QPointF &a, const QPointF &b) {
        const bool seenA = inView(a);
        const bool seenB = inView(b);
        if (seenA != seenB)
            return seenA;
        const QPointF da = a - preferred;
        const QPointF db = b - preferred;
        const double la = da.x() * da.x() + da.y() * da.y();
        const double lb = db.x() * db.x() + db.y() * db.y();
        if (la != lb)
            return la < lb;
        return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
    });
    // Checks against all occupied frames, not just the nearest, and may settle on a place out of
    // view if none in view is free.
    for (const QPointF &place : places)
        if (freeAt(place))
            return place;

    // Last resort: a place to the right of every card, level with the preferred point.
    double right = preferred.x();
    for (const QRectF &rect : occupied)
        right = std::max(right, rect.normalized().right());
    return {right + gap + halfWidth, preferred.y()};
}
