#include "Selection/CardOrderer.h"

#include "Model/Card.h"
#include "Model/SelectionObjectsKind.h"
#include "Selection/SelectionObjects.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// Named, so that a unity batch joining this file with another keeps the helpers apart.
namespace CardOrdererInternal {
namespace {

// A card's geometry as the arrangements move it: double-precision copies, written back once at the end.
struct PlacedCard
{
    Card *card = nullptr;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // All four values are finite; a card that is not takes part in nothing.
    bool sound = false;

    double midx() const { return x + width / 2; }
    double left() const { return x - width / 2; }
    double top() const { return y + height / 2; }
    bool overlapsX(const PlacedCard &other) const { return other.x <= x + width && other.x + other.width >= x; }
    bool overlapsY(const PlacedCard &other) const
    {
        return other.y - other.height / 2 <= y + height / 2 && other.y + other.height / 2 >= y - height / 2;
    }
    bool overlaps(const PlacedCard &other) const { return overlapsX(other) && overlapsY(other); }
};

PlacedCard placedCardOf(Card *card)
{
    PlacedCard placed{card, card->x(), card->y(), card->width(), card->height(), false};
    placed.sound = std::isfinite(placed.x) && std::isfinite(placed.y) && std::isfinite(placed.width)
        && std::isfinite(placed.height);
    return placed;
}

bool fitsAFloat(double value)
{
    return std::abs(value) <= double(std::numeric_limits<float>::max());
}

// The cards' copies, and the indices of the sound ones in list order.
struct CardSheet
{
    std::vector<PlacedCard> cards;
    std::vector<std::size_t> sound;

    explicit CardSheet(const std::vector<Card *> &list)
    {
        cards.reserve(list.size());
        for (Card *card : list) {
            cards.push_back(placedCardOf(card));
            if (cards.back().sound)
                sound.push_back(cards.size() - 1);
        }
    }

    explicit CardSheet(const std::vector<CardFrame> &frames)
    {
        cards.reserve(frames.size());
        for (const CardFrame &frame : frames) {
            cards.push_back(PlacedCard{nullptr, frame.x, frame.y, frame.width, frame.height, false});
            PlacedCard &placed = cards.back();
            placed.sound = std::isfinite(placed.x) && std::isfinite(placed.y) && std::isfinite(placed.width)
                && std::isfinite(placed.height);
            if (placed.sound)
                sound.push_back(cards.size() - 1);
        }
    }

    // The frames take what writeBack() would write to their cards.
    void writeBack(std::vector<CardFrame> &frames) const
    {
        for (std::size_t index = 0; index < cards.size(); ++index) {
            const PlacedCard &placed = cards[index];
            if (!placed.sound || !fitsAFloat(placed.x) || !fitsAFloat(placed.y))
                continue;
            frames[index].x = float(placed.x);
            frames[index].y = float(placed.y);
        }
    }

    // Each moved card gets its new x and y, once; unmoved ones are not touched.
    void writeBack() const
    {
        for (const PlacedCard &placed : cards) {
            // Checked in double: converting a value beyond the float range is undefined.
            if (!placed.sound || !fitsAFloat(placed.x) || !fitsAFloat(placed.y))
                continue;
            const float x = float(placed.x);
            const float y = float(placed.y);
            if (x != placed.card->x())
                placed.card->setX(x);
            if (y != placed.card->y())
                placed.card->setY(y);
        }
    }
};

using IndexRow = std::vector<std::size_t>;

// The row through `through` among `candidates` (which do not hold it).
IndexRow rowThrough(const std::vector<PlacedCard> &cards, const std::vector<std::size_t> &candidates,
                    std::size_t through)
{
    const PlacedCard &card = cards[through];
    const double midx = card.midx();
    IndexRow left;
    IndexRow right;
    for (std::size_t index : candidates) {
        const PlacedCard &other = cards[index];
        if (!card.overlapsY(other))
            continue;
        if (other.midx() < midx)
            left.push_back(index);
        else if (other.midx() > midx)
            right.push_back(index);
    }
    const auto byMidx = [&cards](std::size_t a, std::size_t b) { return cards[a].midx() < cards[b].midx(); };
    std::stable_sort(left.begin(), left.end(), byMidx);
    std::stable_sort(right.begin(), right.end(), byMidx);
    IndexRow row = std::move(left);
    row.push_back(through);
    row.insert(row.end(), right.begin(), right.end());
    return row;
}

// The rows of the sound cards, top row first.
std::vector<IndexRow> rowsOf(const std::vector<PlacedCard> &cards, std::vector<std::size_t> remaining)
{
    std::vector<IndexRow> rows;
    std::vector<char> taken(cards.size(), 0);
    while (!remaining.empty()) {
        std::size_t topAt = 0;
        for (std::size_t at = 1; at < remaining.size(); ++at) {
            if (cards[remaining[at]].y > cards[remaining[topAt]].y)
                topAt = at;
        }
        const std::size_t top = remaining[topAt];
        remaining.erase(remaining.begin() + std::ptrdiff_t(topAt));
        IndexRow row = rowThrough(cards, remaining, top);
        for (std::size_t index : row)
            taken[index] = 1;
        std::erase_if(remaining, [&taken](std::size_t index) { return taken[index] != 0; });
        rows.push_back(std::move(row));
    }
    return rows;
}

QPointF averageOf(const std::vector<PlacedCard> &cards, const std::vector<std::size_t> &list)
{
    if (list.empty())
        return {};
    double x = 0;
    double y = 0;
    for (std::size_t index : list) {
        x += cards[index].x;
        y += cards[index].y;
    }
    return {x / double(list.size()), y / double(list.size())};
}

// Where the cards of a separation are, for the overlap queries of the moving card: a hash grid of cells of
// about one card's size, each listing the cards whose bounding box reaches into it. A card spanning too
// many cells, or too far out for a cell index, is kept in a list that every query looks at; a query for
// a box that large looks at every card. The filter is by bounding box (a superset of `overlaps`, which
// decides).
class CardGrid
{
public:
    CardGrid(const std::vector<PlacedCard> &cards, const std::vector<std::size_t> &list)
        : m_cards(cards)
        , m_list(list)
    {
        std::vector<double> sizes;
        sizes.reserve(list.size());
        for (std::size_t index : list)
            sizes.push_back(std::max(std::abs(cards[index].width), std::abs(cards[index].height)));
        if (!sizes.empty()) {
            std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
            m_cell = std::max(1.0, sizes[sizes.size() / 2]);
        }
        for (std::size_t index : list)
            insert(index);
    }

    void insert(std::size_t index) { place(index, true); }
    void remove(std::size_t index) { place(index, false); }

    // Calls fn for every card of the list other than `card` whose box may meet `card`'s box, until fn
    // answers false.
    template <class Fn>
    void forNeighbours(std::size_t card, Fn fn) const
    {
        const std::optional<Cells> cells = cellsOf(m_cards[card]);
        if (!cells) {
            for (std::size_t other : m_list)
                if (other != card && !fn(other))
                    return;
            return;
        }
        for (std::size_t other : m_large)
            if (other != card && !fn(other))
                return;
        for (std::int64_t column = cells->left; column <= cells->right; ++column) {
            for (std::int64_t row = cells->bottom; row <= cells->top; ++row) {
                const std::vector<std::size_t> *found = cell(key(column, row));
                if (!found)
                    continue;
                for (std::size_t other : *found)
                    if (other != card && !fn(other))
                        return;
            }
        }
    }

private:
    struct Cells
    {
        std::int64_t left, right, bottom, top;
    };
    static constexpr std::int64_t maximumSpan = 64;
    // Column and row fit 32 bits each, so that a cell's key is one 64-bit number.
    static constexpr double maximumCellIndex = 0x1p30;

    static std::uint64_t key(std::int64_t column, std::int64_t row)
    {
        return (std::uint64_t(std::uint32_t(std::int32_t(column))) << 32) | std::uint32_t(std::int32_t(row));
    }

    // The cells live in an open-addressing table (linear probing, a power-of-two size): a look-up is
    // a multiply and a probe or two, as the chain of cards a moving card passes asks for millions.
    std::size_t slotOf(std::uint64_t cellKey) const
    {
        return std::size_t((cellKey * 0x9E3779B97F4A7C15ull) >> m_shift);
    }

    const std::vector<std::size_t> *cell(std::uint64_t cellKey) const
    {
        for (std::size_t slot = slotOf(cellKey);; slot = (slot + 1) & (m_slots.size() - 1)) {
            const std::uint32_t at = m_slots[slot];
            if (at == 0)
                return nullptr;
            if (m_keys[at - 1] == cellKey)
                return &m_cells[at - 1];
        }
    }

    std::vector<std::size_t> &cellToFill(std::uint64_t cellKey)
    {
        if ((m_cells.size() + 1) * 2 > m_slots.size())
            grow();
        std::size_t slot = slotOf(cellKey);
        for (;; slot = (slot + 1) & (m_slots.size() - 1)) {
            const std::uint32_t at = m_slots[slot];
            if (at == 0)
                break;
            if (m_keys[at - 1] == cellKey)
                return m_cells[at - 1];
        }
        m_keys.push_back(cellKey);
        m_cells.emplace_back();
        m_slots[slot] = std::uint32_t(m_cells.size());
        return m_cells.back();
    }

    void grow()
    {
        const std::size_t size = std::max<std::size_t>(64, m_slots.size() * 2);
        m_shift = 64 - std::countr_zero(size);
        m_slots.assign(size, 0);
        for (std::size_t at = 0; at < m_keys.size(); ++at) {
            std::size_t slot = slotOf(m_keys[at]);
            while (m_slots[slot] != 0)
                slot = (slot + 1) & (size - 1);
            m_slots[slot] = std::uint32_t(at + 1);
        }
    }

    // The cells of the card's bounding box; none when it spans too many or lies too far out.
    std::optional<Cells> cellsOf(const PlacedCard &card) const
    {
        const double left = std::min(card.x, card.x + card.width) / m_cell;
        const double right = std::max(card.x, card.x + card.width) / m_cell;
        const double bottom = std::min(card.y - card.height / 2, card.y + card.height / 2) / m_cell;
        const double top = std::max(card.y - card.height / 2, card.y + card.height / 2) / m_cell;
        for (double value : {left, right, bottom, top})
            if (!(std::abs(value) < maximumCellIndex))
                return std::nullopt;
        Cells cells{std::int64_t(std::floor(left)), std::int64_t(std::floor(right)), std::int64_t(std::floor(bottom)),
                    std::int64_t(std::floor(top))};
        if (cells.right - cells.left >= maximumSpan || cells.top - cells.bottom >= maximumSpan)
            return std::nullopt;
        return cells;
    }

    void place(std::size_t index, bool adding)
    {
        const auto update = [index, adding](std::vector<std::size_t> &cards) {
            if (adding)
                cards.push_back(index);
            else
                std::erase(cards, index);
        };
        const std::optional<Cells> cells = cellsOf(m_cards[index]);
        if (!cells) {
            update(m_large);
            return;
        }
        for (std::int64_t column = cells->left; column <= cells->right; ++column)
            for (std::int64_t row = cells->bottom; row <= cells->top; ++row)
                update(cellToFill(key(column, row)));
    }

    const std::vector<PlacedCard> &m_cards;
    const std::vector<std::size_t> &m_list;
    double m_cell = 1;
    std::vector<std::uint32_t> m_slots = std::vector<std::uint32_t>(64, 0); // index + 1 into m_cells; 0 is free
    int m_shift = 64 - 6;
    std::vector<std::uint64_t> m_keys;
    std::vector<std::vector<std::size_t>> m_cells;
    std::vector<std::size_t> m_large;
};

// The greatest whole number of unit steps along (dx, dy) after which the moving card, started at (x0, y0),
// still overlaps `other` (which it overlaps now); the steps at which it does are one interval, as both
// overlap conditions are linear in the steps.
double lastOverlappingStep(const PlacedCard &moving, double x0, double y0, double dx, double dy,
                           const PlacedCard &other)
{
    const double lastX = dx > 0 ? other.x + other.width - x0 : x0 - other.x + moving.width;
    const double reachY = moving.height / 2 + other.height / 2;
    const double lastY = dy > 0 ? other.y + reachY - y0 : y0 - (other.y - reachY);
    return std::floor(std::min(lastX, lastY));
}

// Coordinates below this size move by exactly one unit per step for as long as a card may step, so that
// a card's place after t steps is its start ± t.
constexpr double exactStepLimit = 0x1p50;

// Each card in list order steps one unit at a time diagonally away from the centre of gravity until it
// overlaps no other card (the others stay while it moves). Computed without walking the steps: the
// direction a card takes on its first step stays (it moves away from the centre faster than the centre
// follows it), and the steps it needs are found by jumping past every card it overlaps, which the grid
// finds. Far out, where a unit step may not change a coordinate, the cards step as told.
void separate(std::vector<PlacedCard> &cards, const std::vector<std::size_t> &list)
{
    CardGrid grid(cards, list);
    const auto overlapsAnother = [&](std::size_t card) {
        bool found = false;
        grid.forNeighbours(card, [&](std::size_t other) {
            found = cards[card].overlaps(cards[other]);
            return !found;
        });
        return found;
    };
    constexpr double maximumSteps = CardOrderer::maximumSeparationSteps;
    for (std::size_t index : list) {
        PlacedCard &card = cards[index];
        if (!overlapsAnother(index))
            continue;
        grid.remove(index);
        // The direction of the first step is the direction of every step: the card moves away from the
        // centre faster than the centre, which it is part of, follows it.
        const QPointF centre = averageOf(cards, list);
        const double x0 = card.x;
        const double y0 = card.y;
        const double dx = centre.x() >= x0 ? -1 : 1;
        const double dy = centre.y() >= y0 ? -1 : 1;
        if (std::abs(x0) + maximumSteps >= exactStepLimit || std::abs(y0) + maximumSteps >= exactStepLimit) {
            // Far out, a unit step may round or not move at all: the card steps as told.
            for (int step = 0; step < CardOrderer::maximumSeparationSteps && overlapsAnother(index); ++step) {
                const double x = card.x + dx;
                const double y = card.y + dy;
                // Far out a unit is below the resolution of a double: no later step would move the card.
                if (x == card.x && y == card.y)
                    break;
                card.x = x;
                card.y = y;
            }
            grid.insert(index);
            continue;
        }
        // Every step up to the last one at which a card it overlaps now still overlaps it is taken; the
        // step past the farthest of them is looked at anew, until one is free.
        double steps = 0;
        while (steps < maximumSteps) {
            double beyond = steps + 1;
            bool overlapping = false;
            grid.forNeighbours(index, [&](std::size_t other) {
                if (card.overlaps(cards[other])) {
                    overlapping = true;
                    beyond = std::max(beyond, lastOverlappingStep(card, x0, y0, dx, dy, cards[other]) + 1);
                }
                return true;
            });
            if (!overlapping)
                break;
            steps = std::min(beyond, maximumSteps);
            card.x = x0 + dx * steps;
            card.y = y0 + dy * steps;
        }
        grid.insert(index);
    }
}

// The card with the smallest x among the rows' cards from each row's head on; the first of equal ones.
std::optional<std::size_t> leftmostOf(const std::vector<PlacedCard> &cards, const std::vector<IndexRow> &rows,
                                      const std::vector<std::size_t> &heads)
{
    std::optional<std::size_t> found;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t at = heads[row]; at < rows[row].size(); ++at) {
            const std::size_t index = rows[row][at];
            if (!found || cards[index].x < cards[*found].x)
                found = index;
        }
    }
    return found;
}

void grid(std::vector<PlacedCard> &cards, const std::vector<std::size_t> &list)
{
    separate(cards, list);
    const std::vector<IndexRow> rows = rowsOf(cards, list);
    if (rows.empty())
        return;
    double top = cards[rows.front().front()].y;
    for (const IndexRow &row : rows) {
        double height = cards[row.front()].height;
        for (std::size_t index : row) {
            cards[index].y = top - cards[index].height / 2;
            height = std::max(height, cards[index].height);
        }
        top -= height + CardOrderer::gap;
    }

    std::vector<std::size_t> heads(rows.size(), 0);
    std::optional<std::size_t> start = leftmostOf(cards, rows, heads);
    if (!start)
        return;
    double left = cards[*start].left();
    for (; start; start = leftmostOf(cards, rows, heads)) {
        // The column's card may itself be placed in it: later rows compare with where it went.
        const PlacedCard &column = cards[*start];
        std::optional<double> widest;
        std::vector<std::size_t> members;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (heads[row] == rows[row].size())
                continue;
            PlacedCard &head = cards[rows[row][heads[row]]];
            if (!column.overlapsX(head))
                continue;
            head.x = left + column.width / 2;
            members.push_back(rows[row][heads[row]]);
            ++heads[row];
            widest = widest ? std::max(*widest, head.width) : head.width;
        }
        // Only a card of negative width can leave a column empty; the rest keep their x.
        if (!widest)
            return;
        // Each card is centred in its column by its own width, so that one wider than the card that
        // started the column (a picture, a time line) never reaches into the column before.
        for (std::size_t index : members)
            cards[index].x = left + *widest / 2;
        left += *widest + CardOrderer::gap;
    }
}

// Lays the cards out in lines of at most about maxLength from the origin (the first card's upper-left
// corner, where the first card stays). Answers the greatest sum of widths that did not close a line, the
// bound below which a shorter length changes a line break; minus infinity when every card closed one.
double layOutLines(std::vector<PlacedCard> &cards, const std::vector<std::size_t> &list, double maxLength,
                   QPointF origin)
{
    double longestKept = -std::numeric_limits<double>::infinity();
    double cursor = origin.x();
    double top = origin.y();
    double sum = 0;
    std::optional<double> tallest;
    bool first = true;
    for (std::size_t index : list) {
        PlacedCard &card = cards[index];
        // The first card's place is the origin; computing it back could round it away from there.
        if (!first) {
            card.x = cursor + card.width / 2;
            card.y = top - card.height / 2;
        }
        first = false;
        tallest = tallest ? std::max(*tallest, card.height) : card.height;
        const double reached = sum + card.width;
        if (reached > maxLength) {
            top -= *tallest + CardOrderer::gap;
            cursor = origin.x();
            sum = 0;
            tallest.reset();
        } else {
            longestKept = std::max(longestKept, reached);
            sum = reached;
            cursor += card.width + CardOrderer::gap;
        }
    }
    return longestKept;
}

double aspectRatioOf(const std::vector<PlacedCard> &cards, const std::vector<std::size_t> &list)
{
    if (list.empty())
        return 0;
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -minX;
    double minY = minX;
    double maxY = -minX;
    for (std::size_t index : list) {
        const PlacedCard &card = cards[index];
        const double left = card.left();
        const double right = left + card.width;
        const double bottom = card.y - card.height / 2;
        const double top = bottom + card.height;
        minX = std::min({minX, left, right});
        maxX = std::max({maxX, left, right});
        minY = std::min({minY, bottom, top});
        maxY = std::max({maxY, bottom, top});
    }
    return (maxY - minY) / (maxX - minX);
}

// The lengths total − 10 k, k = 0, 1, …, while positive; the first that comes closest to the target wins.
// Every length from one layout's down to the bound its layout answers gives that same layout, so only
// the first length below the bound is tried next.
void keepAspectRatio(std::vector<PlacedCard> &cards, const std::vector<std::size_t> &list)
{
    if (list.empty())
        return;
    const double target = aspectRatioOf(cards, list);
    double total = 0;
    for (std::size_t index : list)
        total += cards[index].width + CardOrderer::gap;
    if (!(total > 0))
        return;
    const PlacedCard &first = cards[list.front()];
    const QPointF origin(first.left(), first.top());
    const auto lengthAt = [total](double k) { return total - CardOrderer::gap * k; };

    double bestDifference = std::numeric_limits<double>::max();
    double bestLength = total;
    double k = 0;
    while (lengthAt(k) > 0) {
        const double length = lengthAt(k);
        const double bound = layOutLines(cards, list, length, origin);
        const double difference = std::abs(aspectRatioOf(cards, list) - target);
        if (difference < bestDifference) {
            bestDifference = difference;
            bestLength = length;
        }
        if (bound == -std::numeric_limits<double>::infinity())
            break;
        // The smallest next k whose length lies below the bound; the estimate is off by a step at most.
        double next = std::max(k + 1, std::floor((total - bound) / CardOrderer::gap));
        for (int nudge = 0; nudge < 4 && lengthAt(next) >= bound; ++nudge)
            next += 1;
        for (int nudge = 0; nudge < 4 && next - 1 > k && lengthAt(next - 1) < bound; ++nudge)
            next -= 1;
        // Lengths this large no longer step by 10: the search cannot go on as it would.
        if (!(lengthAt(next) < length))
            break;
        k = next;
    }
    layOutLines(cards, list, bestLength, origin);
}

} // namespace
} // namespace CardOrdererInternal

CardOrderer::CardOrderer(const SelectionObjects &selectionObjects)
    : m_selectionObjects(selectionObjects)
{
}

void CardOrderer::subset(const std::vector<Card *> &cards, std::size_t first, std::size_t last,
                         const std::function<void(Card *)> &fn) const
{
    for (std::size_t index = first; index <= last && index < cards.size(); ++index)
        fn(cards[index]);
}

double CardOrderer::aspectRatio(const std::vector<Card *> &cards) const
{
    const CardOrdererInternal::CardSheet sheet(cards);
    return CardOrdererInternal::aspectRatioOf(sheet.cards, sheet.sound);
}

std::vector<Card *> CardOrderer::selectedCards() const
{
    std::vector<Card *> cards;
    for (SelectionObjectsKind kind : {SelectionObjectsKind::ideaCard, SelectionObjectsKind::ideaImage,
                                      SelectionObjectsKind::ideaTimeline, SelectionObjectsKind::ideaTitleCard}) {
        for (const SelectedObject &object : m_selectionObjects.selected(kind)) {
            const auto *managed = std::get_if<ManagedObject *>(&object);
            auto *card = managed ? dynamic_cast<Card *>(*managed) : nullptr;
            if (card && std::find(cards.begin(), cards.end(), card) == cards.end())
                cards.push_back(card);
        }
    }
    return cards;
}

std::vector<Card *> CardOrderer::selectedCardsWithoutTimeLine() const
{
    std::vector<Card *> cards = selectedCards();
    std::erase_if(cards, [](const Card *card) { return card->isOf(CardKind::timeline); });
    return cards;
}

CardOrderer::Row CardOrderer::line(const std::vector<Card *> &cards, Card &card) const
{
    std::vector<Card *> list{&card};
    list.insert(list.end(), cards.begin(), cards.end());
    const CardOrdererInternal::CardSheet sheet(list);
    if (!sheet.cards.front().sound)
        return {&card};
    std::vector<std::size_t> candidates(sheet.sound.begin() + 1, sheet.sound.end());
    Row row;
    for (std::size_t index : CardOrdererInternal::rowThrough(sheet.cards, candidates, 0))
        row.push_back(sheet.cards[index].card);
    return row;
}

Card *CardOrderer::most(const std::vector<Row> &communist) const
{
    Card *found = nullptr;
    for (const Row &row : communist) {
        for (Card *card : row) {
            if (CardOrdererInternal::placedCardOf(card).sound && (!found || card->x() < found->x()))
                found = card;
        }
    }
    return found;
}

Card *CardOrderer::topCard(const std::vector<Card *> &cards) const
{
    Card *found = nullptr;
    for (Card *card : cards) {
        if (CardOrdererInternal::placedCardOf(card).sound && (!found || card->y() > found->y()))
            found = card;
    }
    return found;
}

std::vector<CardOrderer::Row> CardOrderer::getCardRows() const
{
    const CardOrdererInternal::CardSheet sheet(selectedCardsWithoutTimeLine());
    std::vector<Row> rows;
    for (const CardOrdererInternal::IndexRow &indices : CardOrdererInternal::rowsOf(sheet.cards, sheet.sound)) {
        Row row;
        row.reserve(indices.size());
        for (std::size_t index : indices)
            row.push_back(sheet.cards[index].card);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool CardOrderer::overlaps(const Card &card, const std::vector<Card *> &cards) const
{
    const CardOrdererInternal::PlacedCard placed = CardOrdererInternal::placedCardOf(const_cast<Card *>(&card));
    if (!placed.sound)
        return false;
    return std::any_of(cards.begin(), cards.end(), [&](Card *other) {
        if (other == &card)
            return false;
        const CardOrdererInternal::PlacedCard otherPlaced = CardOrdererInternal::placedCardOf(other);
        return otherPlaced.sound && placed.overlaps(otherPlaced);
    });
}

QPointF CardOrderer::gravityCenter() const
{
    const CardOrdererInternal::CardSheet sheet(selectedCardsWithoutTimeLine());
    return CardOrdererInternal::averageOf(sheet.cards, sheet.sound);
}

void CardOrderer::separateCards()
{
    CardOrdererInternal::CardSheet sheet(selectedCardsWithoutTimeLine());
    CardOrdererInternal::separate(sheet.cards, sheet.sound);
    sheet.writeBack();
}

void CardOrderer::groupGrid()
{
    // Time lines take their place like every other card: left out, they lay across the arranged ones.
    CardOrdererInternal::CardSheet sheet(selectedCards());
    CardOrdererInternal::grid(sheet.cards, sheet.sound);
    sheet.writeBack();
}

void CardOrderer::groupComponentsForGiven(double maxLength, const std::vector<Card *> &lines)
{
    CardOrdererInternal::CardSheet sheet(lines);
    if (sheet.sound.empty())
        return;
    const CardOrdererInternal::PlacedCard &first = sheet.cards[sheet.sound.front()];
    CardOrdererInternal::layOutLines(sheet.cards, sheet.sound, maxLength, QPointF(first.left(), first.top()));
    sheet.writeBack();
}

void CardOrderer::groupKeepingAspectRatio()
{
    // Time lines are laid out with the other cards (see groupGrid()), in the rows they lie in.
    const CardOrdererInternal::CardSheet all(selectedCards());
    std::vector<Card *> list;
    for (const CardOrdererInternal::IndexRow &row : CardOrdererInternal::rowsOf(all.cards, all.sound))
        for (std::size_t index : row)
            list.push_back(all.cards[index].card);
    CardOrdererInternal::CardSheet sheet(list);
    CardOrdererInternal::keepAspectRatio(sheet.cards, sheet.sound);
    sheet.writeBack();
}

void CardOrderer::groupGrid(std::vector<CardFrame> &frames)
{
    CardOrdererInternal::CardSheet sheet(frames);
    CardOrdererInternal::grid(sheet.cards, sheet.sound);
    sheet.writeBack(frames);
}

void CardOrderer::groupKeepingAspectRatio(std::vector<CardFrame> &frames)
{
    // As the selection's version: the sound cards in the order of their rows.
    CardOrdererInternal::CardSheet sheet(frames);
    std::vector<std::size_t> list;
    for (const CardOrdererInternal::IndexRow &row : CardOrdererInternal::rowsOf(sheet.cards, sheet.sound))
        list.insert(list.end(), row.begin(), row.end());
    CardOrdererInternal::keepAspectRatio(sheet.cards, list);
    sheet.writeBack(frames);
}

std::vector<Card *> CardOrderer::cardsOrderedByRowAndCol() const
{
    const CardOrdererInternal::CardSheet sheet(selectedCardsWithoutTimeLine());
    std::vector<Card *> ordered;
    ordered.reserve(sheet.cards.size());
    for (CardOrdererInternal::IndexRow &row : CardOrdererInternal::rowsOf(sheet.cards, sheet.sound)) {
        std::stable_sort(row.begin(), row.end(),
                         [&sheet](std::size_t a, std::size_t b) { return sheet.cards[a].x < sheet.cards[b].x; });
        for (std::size_t index : row)
            ordered.push_back(sheet.cards[index].card);
    }
    std::reverse(ordered.begin(), ordered.end());
    for (const CardOrdererInternal::PlacedCard &placed : sheet.cards) {
        if (!placed.sound)
            ordered.push_back(placed.card);
    }
    return ordered;
}
