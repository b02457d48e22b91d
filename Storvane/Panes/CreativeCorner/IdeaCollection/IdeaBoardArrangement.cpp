/*
 * Computes new frames for a set of cards, either as a group (lines, grid, cascade) or as a tree
 * hung from the first card. The group layouts place the cards freely and arrange() then shifts the
 * whole result so that its mass centre is where it was. Trees skip that step: tree() lets the
 * layout move the root and afterwards carries the whole tree back to the root's old place. Frames
 * travel by value through these functions, so the caller's cards stay untouched until it writes
 * the result back. The indices in the child lists and in the stacking order refer to positions in
 * the frames vector, which is why no layout reorders it here.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Dividing by a total width or height of zero gives NaN or infinity, and both coordinates have to
// pass before either is used.
bool ideaArrangementFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// The group moved back by as much as its mass centre moved away from `before`; frames of no width or
// height have no mass centre, and moving by it would write NaN positions.
void ideaArrangementKeepCentre(std::vector<CardFrame> &frames, const QPointF &before)
{
    const QPointF after = IdeaBoardArrangement::massCentre(frames);
    if (!ideaArrangementFinite(before) || !ideaArrangementFinite(after))
        return;
    // One shift for all frames moves their weighted mean by that same amount and keeps the
    // layout's shape. With the centre at x 100 before and 130 after, every x drops by 30.
    for (CardFrame &frame : frames) {
        frame.x = float(frame.x - (after.x() - before.x()));
        frame.y = float(frame.y - (after.y() - before.y()));
    }
}

// One tree layout: the frames with each card's parent, moved subtree by subtree.
class IdeaTreeLayout
{
public:
    IdeaTreeLayout(std::vector<CardFrame> &frames, const std::vector<std::vector<std::size_t>> &children,
                   int direction)
        : m_frames(frames)
        , m_children(children)
        , m_parents(frames.size())
        , m_direction(direction)
    {
        // Turns the child lists round. Each child index must be below the number of frames, as it
        // is used unchecked, and a card listed under two parents keeps the later one.
        for (std::size_t parent = 0; parent < children.size(); ++parent)
            for (std::size_t child : children[parent])
                m_parents[child] = parent;
    }

    // Works from the leaves up: each child's subtree is finished first, then moved as one block,
    // first away from the card and then clear of its siblings. The card is centred last, once its
    // children have their final spread. The lists must hold no cycle, or the recursion would not
    // end.
    void layOut(std::size_t card)
    {
        const std::vector<std::size_t> &kids = kidsOf(card);
        if (kids.empty())
            return;
        // Children grow along y for the up and down trees and along x otherwise; siblings spread across.
        const bool growsAlongY = m_direction == 0 || m_direction == 2;
        // y grows upwards, so up and right add to the coordinate while down and left subtract from
        // it.
        const double sign = (m_direction == 2 || m_direction == 3) ? -1 : 1;
        // Gives a card's extent along the growth axis: its height in up and down trees, its width
        // in the others.
        auto across = [&](std::size_t each) {
            return growsAlongY ? double(m_frames[each].height) : double(m_frames[each].width);
        };
        auto growth = [&](std::size_t each) { return growsAlongY ? double(m_frames[each].y) : double(m_frames[each].x); };
        auto spread = [&](std::size_t each) { return growsAlongY ? double(m_frames[each].x) : double(m_frames[each].y); };
        auto levelSize = [&](const std::vector<std::size_t> &cards) {
            double most = 0;
            for (std::size_t each : cards)
                most = std::max(most, across(each));
            return most;
        };

        for (std::size_t kid : kids) {
            layOut(kid);
            const std::optional<std::size_t> parent = m_parents[card];
            // The band is the largest extent among the card and its siblings, not the card's own,
            // so the children of a small card still start beyond its biggest sibling. The root has
            // no siblings and uses its own extent.
            const double band = parent ? levelSize(kidsOf(*parent)) : across(card);
            const double maxKid = levelSize(kids);
            // Positions are centres, hence the halves. In an up tree with a root 100 high at y 0
            // and children 60 and 40 high, the target is 0 + 20 + 50 + 30 = 100, and both children
            // are centred on that line.
            const double target = growth(card) + sign * (IdeaBoardArrangement::treeGap + band / 2 + maxKid / 2);
            const double delta = target - growth(kid);
            moveSubtree(kid, growsAlongY ? 0 : delta, growsAlongY ? delta : 0);
        }
        // Goes in list order, so the left-hand subtree of each pair is already in place. If it
        // ends at 50 and the next begins at 10, the delta is 50 - 10 + 20 = 60 and the next then
        // begins at 70.
        for (std::size_t k = 0; k + 1 < kids.size(); ++k) {
            const double delta = maxEdge(kids[k], growsAlongY) - minEdge(kids[k + 1], growsAlongY)
                + IdeaBoardArrangement::treeGap;
            moveSubtree(kids[k + 1], growsAlongY ? delta : 0, growsAlongY ? 0 : delta);
        }
        // Moves the card alone, since its children are already placed; going through moveSubtree
        // would drag them along and never centre it.
        const double middle = (spread(kids.front()) + spread(kids.back())) / 2;
        if (growsAlongY)
            m_frames[card].x = float(middle);
        else
            m_frames[card].y = float(middle);
    }

    void moveSubtree(std::size_t card, double dx, double dy)
    {
        for (std::size_t each : subtree(card)) {
            if (dx != 0)
                m_frames[each].x = float(m_frames[each].x + dx);
            if (dy != 0)
                m_frames[each].y = float(m_frames[each].y + dy);
        }
    }

private:
    // Both branches yield a reference to a member, so callers can hold the result; m_none stands
    // in for cards beyond the end of the child lists.
    const std::vector<std::size_t> &kidsOf(std::size_t card) const
    {
        return card < m_children.size() ? m_children[card] : m_none;
    }

    // Lists the card itself and then its descendants, level by level. The vector grows while it is
    // walked, so the outer loop uses an index: iterators would be invalidated by push_back.
    std::vector<std::size_t> subtree(std::size_t card) const
    {
        std::vector<std::size_t> cards{card};
        for (std::size_t at = 0; at < cards.size(); ++at)
            for (std::size_t child : kidsOf(cards[at]))
                cards.push_back(child);
        return cards;
    }

    // The extreme edges of a card's subtree along an axis (true: x).
    double minEdge(std::size_t card, bool alongX) const
    {
        // Starts at infinity so that the first frame replaces it; a subtree holds at least its own
        // card.
        double edge = std::numeric_limits<double>::infinity();
        for (std::size_t each : subtree(card)) {
            const CardFrame &frame = m_frames[each];
            edge = std::min(edge, alongX ? double(frame.x) - double(frame.width) / 2
                                         : double(frame.y) - double(frame.height) / 2);
        }
        return edge;
    }

    double maxEdge(std::size_t card, bool alongX) const
    {
        double edge = -std::numeric_limits<double>::infinity();
        for (std::size_t each : subtree(card)) {
            const CardFrame &frame = m_frames[each];
            edge = std::max(edge, alongX ? double(frame.x) + double(frame.width) / 2
                                         : double(frame.y) + double(frame.height) / 2);
        }
        return edge;
    }

    // The caller's vector, changed in place, so it must outlive the layout.
    std::vector<CardFrame> &m_frames;
    const std::vector<std::vector<std::size_t>> &m_children;
    // Empty for the root, which is how layOut recognises it.
    std::vector<std::optional<std::size_t>> m_parents;
    const std::vector<std::size_t> m_none;
    // 0 up, 1 right, 2 down, 3 left.
    int m_direction;
};

int ideaTreeDirection(IdeaArrangement arrangement)
{
    switch (arrangement) {
    case IdeaArrangement::treeRight:
        return 1;
    case IdeaArrangement::treeDown:
        return 2;
    case IdeaArrangement::treeLeft:
        return 3;
    default:
        return 0;
    }
}

} // namespace

bool IdeaBoardArrangement::isTree(IdeaArrangement arrangement)
{
    return std::find(std::begin(ideaTreeArrangements), std::end(ideaTreeArrangements), arrangement)
        != std::end(ideaTreeArrangements);
}

IdeaBoardArrangement::Result IdeaBoardArrangement::arrange(IdeaArrangement arrangement, std::vector<CardFrame> frames,
                                                           const std::vector<std::vector<std::size_t>> &children)
{
    if (isTree(arrangement))
        return {tree(std::move(frames), children, arrangement), {}};
    // Has to be measured before the frames are moved into a layout function.
    const QPointF before = massCentre(frames);
    Result result;
    switch (arrangement) {
    case IdeaArrangement::lines:
        result.frames = lines(std::move(frames));
        break;
    case IdeaArrangement::grid:
        result.frames = grid(std::move(frames));
        break;
    default:
        result = cascade(std::move(frames));
        break;
    }
    ideaArrangementKeepCentre(result.frames, before);
    return result;
}

std::vector<CardFrame> IdeaBoardArrangement::lines(std::vector<CardFrame> frames)
{
    CardOrderer::groupKeepingAspectRatio(frames);
    return frames;
}

std::vector<CardFrame> IdeaBoardArrangement::grid(std::vector<CardFrame> frames)
{
    CardOrderer::groupGrid(frames);
    return frames;
}

IdeaBoardArrangement::Result IdeaBoardArrangement::cascade(std::vector<CardFrame> frames)
{
    Result result;
    result.stacking.resize(frames.size());
    std::iota(result.stacking.begin(), result.stacking.end(), std::size_t(0));
    // Highest card first; cards of equal y keep their selection order. The indices are sorted
    // rather than the frames, so each answer stays at its card's position.
    std::stable_sort(result.stacking.begin(), result.stacking.end(),
                     [&frames](std::size_t a, std::size_t b) { return frames[a].y > frames[b].y; });
    for (std::size_t i = 0; i < result.stacking.size(); ++i) {
        CardFrame &card = frames[result.stacking[i]];
        // The anchor is read afresh: when it is not the top card it has moved by now.
        const CardFrame &anchor = frames.front();
        // The step is added to the anchor's current place. With equal sizes, the anchor at x 0 and
        // second of three, the cards land at 0, 50 and 50 + 100 = 150.
        const float step = cascadeStep * float(i);
        // With x and y as centres, the size terms line up left and top edges. For an anchor 100
        // wide at x 0, a card 140 wide at step 50 gets x 0 + 50 + 20 = 70, so its left edge is at
        // 0, 50 right of the anchor's.
        const float x = anchor.x + step + (card.width - anchor.width) / 2;
        const float y = anchor.y - step + (anchor.height - card.height) / 2;
        card.x = x;
        card.y = y;
    }
    result.frames = std::move(frames);
    return result;
}

std::vector<CardFrame> IdeaBoardArrangement::tree(std::vector<CardFrame> frames,
                                                  const std::vector<std::vector<std::size_t>> &children,
                                                  IdeaArrangement direction)
{
    if (frames.empty())
        return frames;
    // Remembered because layOut centres the root over its children, which shifts it sideways to
    // the growth.
    const float x0 = frames.front().x;
    const float y0 = frames.front().y;
    IdeaTreeLayout layout(frames, children, ideaTreeDirection(direction));
    layout.layOut(0);
    layout.moveSubtree(0, x0 - frames.front().x, 0);
    layout.moveSubtree(0, 0, y0 - frames.front().y);
    return frames;
}

QPointF IdeaBoardArrangement::massCentre(const std::vector<CardFrame> &frames)
{
    double weightedX = 0;
    double weightedY = 0;
    double widths = 0;
    double heights = 0;
    for (const CardFrame &frame : frames) {
        weightedX += double(frame.x) * double(frame.width);
        weightedY += double(frame.y) * double(frame.height);
        widths += double(frame.width);
        heights += double(frame.height);
    }
    // Widths 100 at x 0 and 300 at x 40 give 12000 / 400 = 30.
    return QPointF(weightedX / widths, weightedY / heights);
}

std::optional<std::size_t> IdeaBoardArrangement::loneliest(const std::vector<CardFrame> &frames,
                                                           IdeaArrangement direction)
{
    if (frames.empty())
        return std::nullopt;
    std::size_t extreme = 0;
    for (std::size_t at = 1; at < frames.size(); ++at) {
        const CardFrame &card = frames[at];
        const CardFrame &best = frames[extreme];
        // The strict comparisons below let the earlier card win a tie. Each picks the card
        // furthest back from the growth direction, so the others lie ahead of it.
        bool better = false;
        switch (direction) {
        case IdeaArrangement::treeUp:
            better = card.y < best.y;
            break;
        case IdeaArrangement::treeRight:
            better = card.x < best.x;
            break;
        case IdeaArrangement::treeDown:
            better = card.y > best.y;
            break;
        default:
            better = card.x > best.x;
            break;
        }
        if (better)
            extreme = at;
    }
    return extreme;
}
