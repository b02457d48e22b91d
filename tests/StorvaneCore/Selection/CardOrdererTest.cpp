/*
 * Exercises CardOrderer, which sorts selected cards into rows, pulls stacked cards apart, arranges
 * them in a grid or in lines and gives a reading order. The tests add cards to a document, select
 * them, call the orderer and read the stored places back as Spot values. Two slow models,
 * separatedByUnitSteps and the literal namespace, work out places by the plain definition, and
 * random selections must match them exactly. In the arrangements y grows upward and x and y are a
 * card's centre. Fixed seeds make a failing random case come back on the next run, and a NaN in a
 * place or size marks a damaged card.
 */
#include "Selection/CardOrderer.h"

#include "Foundation/UndoManager.h"
#include "Model/Card.h"
#include "Model/ContextFactories.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/ObjectContext.h"
#include "Selection/SelectionObjects.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace orderer_test {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Coordinates are doubles here but are read back from the card as floats, so a test that needs
// exact places picks numbers a float can hold or reads the card instead of the CardSpec.
struct CardSpec
{
    const char *name;
    double x;
    double y;
    double width;
    double height;
    CardKind kind = CardKind::vanilla;
};

// Where a card is, as stored.
struct Spot
{
    float x;
    float y;
    bool operator==(const Spot &other) const
    {
        // NaN never equals itself, so without the second half a damaged card that was rightly left
        // alone would fail every comparison of its Spot.
        const auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        return same(x, other.x) && same(y, other.y);
    }
};

// gtest finds this by the namespace of Spot, so it has to stay next to that type; failures then
// show coordinates instead of raw bytes.
void PrintTo(const Spot &spot, std::ostream *out)
{
    *out << '(' << spot.x << ", " << spot.y << ')';
}

// Counts the undo actions registered: one for every value written to the store.
class CountingUndoManager final : public UndoManager
{
public:
    int registered = 0;
    void registerUndo(const void *target, Action action) override
    {
        // Counts first and then hands the action on, so undo registration itself goes on as usual
        // while a test counts.
        ++registered;
        UndoManager::registerUndo(target, std::move(action));
    }
};

// The orderer is made before anything is selected and still sees later selections, so it reads the
// selection at each call. Members are built in the order they are declared, which is why selection
// must stand above orderer.
class CardOrdererTest : public testing::Test
{
protected:
    TestDocument document;
    SelectionObjects selection;
    CardOrderer orderer{selection};

    Card *add(const CardSpec &spec)
    {
        NewCard values;
        values.title = QString::fromUtf8(spec.name);
        values.kind = spec.kind;
        values.x = spec.x;
        values.y = spec.y;
        values.width = spec.width;
        values.height = spec.height;
        return newCard(document.context(), document.revision(), values);
    }

    // Adds the cards and selects them, each under the kind it is selected as, in list order.
    std::vector<Card *> select(const std::vector<CardSpec> &specs)
    {
        std::vector<Card *> cards;
        // Objects are gathered per kind because select takes one kind at a time. The orderer
        // therefore meets the cards kind by kind, while the returned vector keeps the order of the
        // specs; tests that depend on the order of a mixed selection must not confuse the two.
        std::map<SelectionObjectsKind, SelectedObjects> byKind;
        for (const CardSpec &spec : specs) {
            cards.push_back(add(spec));
            byKind[cards.back()->selectionKind()].push_back(SelectedObject(static_cast<ManagedObject *>(cards.back())));
        }
        selection.activate();
        for (const auto &[kind, objects] : byKind)
            selection.select(SelectionObjectsCategory::select, kind, objects, false);
        return cards;
    }

    static QString names(const std::vector<Card *> &cards)
    {
        QStringList list;
        for (const Card *card : cards)
            list << card->title();
        return list.join(QLatin1Char(' '));
    }

    static QString rowNames(const std::vector<CardOrderer::Row> &rows)
    {
        // Rows are joined by a bar and names by a space, so "A B | C" means two rows; no rows at
        // all give an empty string.
        QStringList list;
        for (const CardOrderer::Row &row : rows)
            list << names(row);
        return list.join(QStringLiteral(" | "));
    }

    static std::vector<Spot> spots(const std::vector<Card *> &cards)
    {
        // Copies the places as they are now, in the order of the given cards, so a result taken
        // before an arrangement can be compared with one taken after it.
        std::vector<Spot> result;
        for (const Card *card : cards)
            result.push_back({card->x(), card->y()});
        return result;
    }
};

// --- Rows

struct RowsCase
{
    const char *name;
    std::vector<CardSpec> cards;
    const char *rows;
};

// Two cards share a row when their vertical extents meet, edges included: heights of 50 at y 0 and
// 50 touch at 25 and count, at y 0 and 51 they miss by one. The row is built around one card. T
// spans 80 to 120, N 50 to 90 and F 25 to 65, so N joins T, but F, which meets only N, starts a
// row of its own.
TEST_F(CardOrdererTest, RowsOfATable)
{
    const std::vector<RowsCase> cases = {
        {"three side by side and one lower, selected out of order",
         {{"C", 100, 0, 20, 50}, {"A", 0, 0, 20, 50}, {"D", 0, -200, 20, 50}, {"B", 50, 0, 20, 50}},
         "A B C | D"},
        {"a card of equal midx is in neither part",
         {{"A", 40, 100, 20, 50}, {"B", 40, 90, 20, 50}},
         "A | B"},
        {"touching edges count as overlap",
         {{"A", 0, 0, 20, 50}, {"B", 100, 50, 20, 50}},
         "A B"},
        {"edges one unit apart do not",
         {{"A", 0, 0, 20, 50}, {"B", 100, 51, 20, 50}},
         "B | A"},
        {"only overlap with the row's card counts, not with its neighbours",
         {{"T", 0, 100, 20, 40}, {"N", 100, 70, 20, 40}, {"F", 200, 45, 20, 40}},
         "T N | F"},
        {"time lines are in no row",
         {{"A", 0, 0, 20, 50}, {"line", 50, 0, 20, 50, CardKind::timeline}, {"B", 100, 0, 20, 50}},
         "A B"},
        {"titles and images are rows' cards too",
         {{"A", 0, 0, 20, 50, CardKind::image}, {"B", 100, 0, 20, 50, CardKind::title}},
         "A B"},
        {"a damaged card is in no row",
         {{"A", 0, 0, 20, 50}, {"bad", nan, 0, 20, 50}, {"B", 100, 0, 20, 50}},
         "A B"},
        {"nothing selected", {}, ""},
    };
    for (const RowsCase &each : cases) {
        SCOPED_TRACE(each.name);
        // Cards of earlier cases stay in the shared document; a selection and an orderer per case
        // keep them out of this one.
        SelectionObjects fresh;
        CardOrderer rowsOrderer(fresh);
        std::vector<Card *> cards;
        SelectedObjects objects;
        for (const CardSpec &spec : each.cards) {
            cards.push_back(add(spec));
            objects.push_back(SelectedObject(static_cast<ManagedObject *>(cards.back())));
        }
        fresh.activate();
        // All cards go in under one kind and in list order, time lines included, so it is the
        // card's own kind that keeps a time line out of the rows.
        fresh.select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard, objects, false);
        EXPECT_EQ(rowNames(rowsOrderer.getCardRows()), QString::fromUtf8(each.rows));
    }
}

TEST_F(CardOrdererTest, TheSmallQuestionsOfTheRows)
{
    const std::vector<Card *> cards =
        select({{"A", 0, 10, 20, 50}, {"B", -5, 30, 20, 50}, {"C", -5, 30, 20, 50}, {"bad", -100, nan, 20, 50}});
    Card *a = cards[0];
    Card *b = cards[1];
    Card *c = cards[2];
    Card *bad = cards[3];
    // B and C are equally high at y 30, and the first in the list wins. The damaged card has no
    // usable y and is never the answer, so a list holding nothing else gives null.
    EXPECT_EQ(orderer.topCard(cards), b);
    EXPECT_EQ(orderer.topCard({}), nullptr);
    EXPECT_EQ(orderer.topCard({bad}), nullptr);
    // The top card over several lists; C stands before B in its list and so wins the tie, and
    // empty lists are passed over.
    EXPECT_EQ(orderer.most({{a}, {c, b}, {bad}}), c);
    EXPECT_EQ(orderer.most({{}, {}}), nullptr);
    // The cards in line with the given one, from left to right and including it. B and C share the
    // x of -5 and both stay in, since only a card with the same x as the given one would drop out.
    // A damaged card is in line with itself alone.
    EXPECT_EQ(names(orderer.line(cards, *a)), QStringLiteral("B C A"));
    EXPECT_EQ(names(orderer.line({a, b}, *b)), QStringLiteral("B A"));
    EXPECT_EQ(names(orderer.line(cards, *bad)), QStringLiteral("bad"));
    EXPECT_TRUE(orderer.overlaps(*a, cards));
    // A card does not count as overlapping itself, so callers can pass the whole list with the
    // card in it.
    EXPECT_FALSE(orderer.overlaps(*a, {a}));
    EXPECT_FALSE(orderer.overlaps(*bad, cards));
    // The mean of the three sound cards: x is (0 - 5 - 5) / 3 and y is (10 + 30 + 30) / 3.
    // Counting the damaged card would turn both into NaN or shift the mean.
    EXPECT_EQ(orderer.gravityCenter(), QPointF(-10.0 / 3, 70.0 / 3));
    // Height over width of the box around both cards: y runs from -15 to 55, which is 70, and x
    // from -15 to 10, which is 25.
    EXPECT_DOUBLE_EQ(orderer.aspectRatio({a, b}), 70.0 / 25);
    EXPECT_EQ(orderer.aspectRatio({}), 0);
    QStringList visited;
    // Starts at index 1, and the 7 reaches past the four cards, so the walk ends with the last
    // one. Damaged cards are visited like others.
    orderer.subset(cards, 1, 7, [&visited](Card *card) { visited << card->title(); });
    EXPECT_EQ(visited, QStringList({QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("bad")}));
}

TEST_F(CardOrdererTest, SelectedCardsComeByKindAndOnce)
{
    const std::vector<Card *> cards = select({{"title", 0, 0, 10, 10, CardKind::title},
                                              {"line", 0, 0, 10, 10, CardKind::timeline},
                                              {"image", 0, 0, 10, 10, CardKind::image},
                                              {"plain", 0, 0, 10, 10}});
    // Selects the plain card a second time, under the image kind. It must still come once, at the
    // place of its first kind. The result follows the order of the kinds, not the order in which
    // the cards were added, which began with the title.
    selection.select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaImage,
                     std::optional<SelectedObject>(static_cast<ManagedObject *>(cards[3])), false, SelectionMode::or_);
    EXPECT_EQ(names(orderer.selectedCards()), QStringLiteral("plain image line title"));
    EXPECT_EQ(names(orderer.selectedCardsWithoutTimeLine()), QStringLiteral("plain image title"));
    SelectionObjects none;
    // With nothing selected there is no mean to take; the answer is the origin rather than a
    // division by zero.
    EXPECT_EQ(CardOrderer(none).gravityCenter(), QPointF(0, 0));
}

// --- Separation

struct SeparationCase
{
    const char *name;
    std::vector<CardSpec> cards;
    std::vector<Spot> after;
};

TEST_F(CardOrdererTest, SeparationTable)
{
    // Floats near 1e8 lie 8 apart, so taking 1 away in float gives the same number again. The
    // expected place is reached only if the way is counted in double and rounded to float at the
    // end.
    const float far = 1e8f;
    // Near 1e30 even doubles lie far more than 1 apart, so a step changes nothing and the
    // separation has to give up instead of using up its steps.
    const float beyond = 1e30f;
    // Two cards of height 50 on one point still touch after 50 steps, so the first stops at -51,
    // and the second, now free, stays. With three cards, A at 10 lies above the centre of 10 / 3
    // and climbs 41 steps to 51. That shifts the centre to 17, so B at 0 moves down, to -51, and C
    // has nothing left to avoid. The neighbours in "cards apart stay" are at 101 and 51 because
    // 100 and 50 would touch.
    const std::vector<SeparationCase> cases = {
        {"two identical cards: the first steps diagonally until apart",
         {{"A", 0, 0, 100, 50}, {"B", 0, 0, 100, 50}},
         {{-51, -51}, {0, 0}}},
        {"cards apart stay",
         {{"A", 0, 0, 100, 50}, {"B", 101, 0, 100, 50}, {"C", 0, 51, 100, 50}},
         {{0, 0}, {101, 0}, {0, 51}}},
        {"the first moves away from the centre of the others",
         {{"A", 10, 10, 100, 50}, {"B", 0, 0, 100, 50}, {"C", 0, 0, 100, 50}},
         {{10 + 41, 10 + 41}, {-51, -51}, {0, 0}}},
        {"stacked far out, where a float step stalls",
         {{"A", far, far, 100, 50}, {"B", far, far, 100, 50}},
         {{float(double(far) - 51), float(double(far) - 51)}, {far, far}}},
        {"stacked where not even a double step moves: both stay",
         {{"A", beyond, beyond, 100, 50}, {"B", beyond, beyond, 100, 50}},
         {{beyond, beyond}, {beyond, beyond}}},
        {"a damaged card is left alone and in nobody's way",
         {{"bad", nan, 0, 100, 50}, {"A", 0, 0, 100, 50}, {"B", 500, 0, 100, 50}},
         {{float(nan), 0}, {0, 0}, {500, 0}}},
        {"time lines neither move nor push",
         {{"line", 0, 0, 100, 50, CardKind::timeline}, {"A", 0, 0, 100, 50}},
         {{0, 0}, {0, 0}}},
    };
    // Expected places follow the order of the specs, whatever the kinds, because the cards are
    // collected separately from the groups that are selected.
    for (const SeparationCase &each : cases) {
        SCOPED_TRACE(each.name);
        SelectionObjects fresh;
        CardOrderer separator(fresh);
        std::vector<Card *> cards;
        std::map<SelectionObjectsKind, SelectedObjects> byKind;
        for (const CardSpec &spec : each.cards) {
            cards.push_back(add(spec));
            byKind[cards.back()->selectionKind()].push_back(SelectedObject(static_cast<ManagedObject *>(cards.back())));
        }
        fresh.activate();
        for (const auto &[kind, objects] : byKind)
            fresh.select(SelectionObjectsCategory::select, kind, objects, false);
        separator.separateCards();
        EXPECT_EQ(spots(cards), each.after);
    }
}

// A card stops only where it overlaps no other, and a later one never stops on it: afterwards no two
// cards of a heap overlap.
TEST_F(CardOrdererTest, AfterSeparationNoSoundCardsOverlap)
{
    // Places differ by at most 80 in x while the cards are 100 wide, so only the height can hold
    // two of them apart at the start.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> place(-40, 40);
    std::vector<CardSpec> specs;
    for (int i = 0; i < 12; ++i)
        specs.push_back({"card", double(place(random)), double(place(random)), 100, 60});
    const std::vector<Card *> cards = select(specs);
    orderer.separateCards();
    for (Card *card : cards)
        EXPECT_FALSE(orderer.overlaps(*card, cards)) << card->x() << ' ' << card->y();
}

// The separation as the arrangement defines it, one unit step at a time with the centre of gravity taken
// anew before every step: the model the orderer's fast separation must match card for card.
struct ModelCard
{
    double x, y, width, height;
    bool overlaps(const ModelCard &o) const
    {
        // Here x is the left end of the card's width and y the middle of its height. The
        // comparisons include equality, so touching cards still overlap and need one more step to
        // part.
        return o.x <= x + width && o.x + o.width >= x && o.y - o.height / 2 <= y + height / 2
            && o.y + o.height / 2 >= y - height / 2;
    }
};

// Takes the cards by value and moves the copies in list order. Each card walks until it is free,
// against the others where they are by then, so the result depends on the order of the list.
std::vector<Spot> separatedByUnitSteps(std::vector<ModelCard> cards)
{
    // Captures the vector by reference and so sees each step at once; a copy would leave the
    // walking card at its starting place, and the loop would run on to its limit.
    const auto overlapsAnother = [&cards](std::size_t card) {
        for (std::size_t other = 0; other < cards.size(); ++other)
            if (other != card && cards[card].overlaps(cards[other]))
                return true;
        return false;
    };
    for (std::size_t index = 0; index < cards.size(); ++index) {
        ModelCard &card = cards[index];
        // The step limit is the orderer's own constant, so model and orderer give up at the same
        // point.
        for (int step = 0; step < CardOrderer::maximumSeparationSteps && overlapsAnother(index); ++step) {
            double cx = 0;
            double cy = 0;
            for (const ModelCard &each : cards) {
                cx += each.x;
                cy += each.y;
            }
            cx /= double(cards.size());
            cy /= double(cards.size());
            // A card level with the centre moves towards smaller coordinates. This decides the
            // direction for a stack on one point, where the centre equals the card's place: with
            // >= it goes down and left, and the lagging centre then keeps it on that course.
            const double x = cx >= card.x ? card.x - 1 : card.x + 1;
            const double y = cy >= card.y ? card.y - 1 : card.y + 1;
            // Stops only if neither coordinate changed; where just one of them is too large to
            // move, the other can still bring the card free.
            if (x == card.x && y == card.y)
                break;
            card.x = x;
            card.y = y;
        }
    }
    std::vector<Spot> result;
    for (const ModelCard &card : cards)
        result.push_back({float(card.x), float(card.y)});
    return result;
}

// Heaps of every shape, separated: each card ends exactly where stepping one unit at a time puts it.
// Stacks (one point, a few points), loose scatters, mixed sizes and fractional places.
TEST_F(CardOrdererTest, SeparationMatchesStepByStepOnRandomHeaps)
{
    std::mt19937 random(2024);
    for (int heap = 0; heap < 120; ++heap) {
        SCOPED_TRACE(testing::Message() << "heap " << heap);
        // Counts run from 2 to 41. Spreads repeat every 5 heaps and equal sizes come every third,
        // so over 120 heaps each count occurs three times, once with all cards 216 by 160. A
        // spread of 0 puts the cards on almost one point.
        const int count = 2 + heap % 40;
        const int spread = std::vector<int>{0, 3, 40, 400, 2000}[std::size_t(heap % 5)];
        std::uniform_int_distribution<int> place(-spread, spread);
        std::uniform_int_distribution<int> size(20, 260);
        std::uniform_int_distribution<int> fraction(0, 3);
        std::vector<CardSpec> specs;
        std::vector<ModelCard> model;
        for (int i = 0; i < count; ++i) {
            // Quarters and halves of this size are exact in float, so the stored card and the
            // double in the model start from the same place. Thirds, for instance, would differ
            // before the first step.
            const double x = place(random) + fraction(random) * 0.25;
            const double y = place(random) - fraction(random) * 0.5;
            const double width = heap % 3 == 0 ? 216 : size(random);
            const double height = heap % 3 == 0 ? 160 : size(random);
            specs.push_back({"card", x, y, width, height});
            model.push_back({x, y, width, height});
        }
        SelectionObjects fresh;
        CardOrderer separator(fresh);
        std::vector<Card *> cards;
        SelectedObjects objects;
        for (const CardSpec &spec : specs) {
            cards.push_back(add(spec));
            objects.push_back(SelectedObject(static_cast<ManagedObject *>(cards.back())));
        }
        fresh.activate();
        fresh.select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard, objects, false);
        // The model walks the cards in list order, so the comparison means something only if the
        // orderer takes them in that order too.
        ASSERT_EQ(separator.selectedCardsWithoutTimeLine(), cards);
        separator.separateCards();
        EXPECT_EQ(spots(cards), separatedByUnitSteps(model));
    }
}

// 2,000 cards on one point come apart: each has a place of its own, though the last ones travel farther
// than 100,000 unit steps, and none overlaps another afterwards. Walking every unit step against every
// card took minutes for this heap.
TEST_F(CardOrdererTest, AStackOfTwoThousandCardsComesApart)
{
    const std::vector<Card *> cards = select(std::vector<CardSpec>(2000, CardSpec{"card", 300, 200, 216, 160}));
    orderer.separateCards();
    std::set<std::pair<float, float>> places;
    for (Card *card : cards)
        places.insert({card->x(), card->y()});
    EXPECT_EQ(places.size(), cards.size()) << "every card has a place of its own";
    // Neighbours on the diagonals the cards took: no two overlap.
    std::vector<Card *> sorted = cards;
    // Sorted in a copy by x, so that 1,999 checks of neighbours stand in for the roughly two
    // million pairs.
    std::sort(sorted.begin(), sorted.end(), [](Card *a, Card *b) { return a->x() < b->x(); });
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
        EXPECT_FALSE(orderer.overlaps(*sorted[i], {sorted[i + 1]})) << sorted[i]->x() << ' ' << sorted[i]->y();
}

// --- Grid

TEST_F(CardOrdererTest, GridSetsRowsTopDownAndColumnsFromTheirFirstCard)
{
    const std::vector<Card *> cards = select({{"A", 0, 100, 100, 40},
                                              {"B", 150, 100, 100, 40},
                                              {"bad", 50, nan, 100, 40},
                                              {"C", 0, 0, 60, 60},
                                              {"D", 150, 0, 200, 60}});
    orderer.groupGrid();
    // The top row's upper edge is at its first card's former y (100); the next row's 40 + 10 lower.
    // Column one starts at A's left edge and is as wide as A; column two starts 100 + 10 right of it
    // and is as wide as D (200): B and D are centred in it, so D does not reach back over C. The
    // damaged card stays out of it.
    EXPECT_EQ(spots(cards), (std::vector<Spot>{{0, 80}, {160, 80}, {50, float(nan)}, {0, 20}, {160, 20}}));
}

// Whatever the sizes (text cards, pictures, time lines), the grid and the lines leave no selected card
// over another.
TEST_F(CardOrdererTest, GridAndLinesLeaveNoCardOverAnother)
{
    // Unlike the overlap used for separation, x is the middle here, and QRectF does not count
    // boxes that merely touch as intersecting. That y grows upward does not matter for this check.
    const auto box = [](const Card *card) {
        return QRectF(card->x() - card->width() / 2.0, card->y() - card->height() / 2.0, card->width(), card->height());
    };
    // Both arrangements get the same cards for the same seed, since the generator is made anew
    // inside the loops.
    for (const bool grid : {true, false}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << (grid ? "grid" : "lines") << " seed " << seed);
            std::mt19937 random(seed);
            std::uniform_int_distribution<int> place(-300, 300);
            const CardSpec kinds[] = {{"text", 0, 0, 200, 160},
                                      {"picture", 0, 0, 400, 266, CardKind::image},
                                      {"line", 0, 0, 600, 45, CardKind::timeline},
                                      {"title", 0, 0, 200, 160, CardKind::title},
                                      {"tall", 0, 0, 133, 400, CardKind::image}};
            std::vector<CardSpec> specs;
            for (int i = 0; i < 9; ++i) {
                CardSpec spec = kinds[std::size_t(random()) % std::size(kinds)];
                spec.x = place(random);
                spec.y = place(random);
                specs.push_back(spec);
            }
            SelectionObjects fresh;
            CardOrderer arranger(fresh);
            std::vector<Card *> cards;
            std::map<SelectionObjectsKind, SelectedObjects> byKind;
            for (const CardSpec &spec : specs) {
                cards.push_back(add(spec));
                byKind[cards.back()->selectionKind()].push_back(SelectedObject(static_cast<ManagedObject *>(cards.back())));
            }
            fresh.activate();
            for (const auto &[kind, objects] : byKind)
                fresh.select(SelectionObjectsCategory::select, kind, objects, false);
            if (grid)
                arranger.groupGrid();
            else
                arranger.groupKeepingAspectRatio();
            for (std::size_t i = 0; i < cards.size(); ++i)
                for (std::size_t j = i + 1; j < cards.size(); ++j)
                    EXPECT_FALSE(box(cards[i]).intersects(box(cards[j])))
                        << cards[i]->title().toStdString() << ' ' << i << " and " << cards[j]->title().toStdString()
                        << ' ' << j;
        }
    }
}

TEST_F(CardOrdererTest, GridOfNothingChangesNothingAndTimeLinesAreArrangedToo)
{
    // Nothing is selected yet, so these calls must return without looking for a first card.
    orderer.groupGrid();
    orderer.groupKeepingAspectRatio();
    EXPECT_TRUE(orderer.getCardRows().empty());
    EXPECT_TRUE(orderer.cardsOrderedByRowAndCol().empty());
    // Two time lines on one spot: the grid pulls them apart and stacks them, like any cards; they still
    // stay out of the rows and the reading order.
    const std::vector<Card *> lines =
        select({{"one", 5, 7, 100, 40, CardKind::timeline}, {"two", 5, 7, 100, 40, CardKind::timeline}});
    orderer.groupGrid();
    // Separation moves "one" by 41 steps from (5, 7) to (-36, -34), just clear of a height of 40.
    // "two", now the upper, gives the top edge at 7 and gets its middle at -13; the next row
    // starts at 7 - 50 = -43 and puts "one" at -63. Both are centred in one column at x -36.
    EXPECT_EQ(spots(lines), (std::vector<Spot>{{-36, -63}, {-36, -13}}));
    EXPECT_TRUE(orderer.getCardRows().empty());
    EXPECT_TRUE(orderer.cardsOrderedByRowAndCol().empty());
}

// --- Lines

TEST_F(CardOrdererTest, LinesCloseAfterTheCardThatExceedsTheLength)
{
    const std::vector<Card *> cards =
        select({{"A", 30, 200, 60, 40}, {"B", 500, 0, 60, 60}, {"C", -80, 20, 60, 40}, {"D", 0, 0, 60, 40}});
    // From A's upper-left corner (0, 220): 60 fits 100, 120 does not, so B closes the line; the next line
    // is the taller card's 60 + 10 lower.
    const std::vector<Spot> expected{{30, 200}, {100, 190}, {30, 130}, {100, 130}};
    orderer.groupComponentsForGiven(100, cards);
    // The sum that is compared with the length leaves out the gaps of 10, while the places include
    // them: B starts at 70 and has its middle at 100. The card that goes over the limit still
    // belongs to the line it closes.
    EXPECT_EQ(spots(cards), expected);
    // The second run gives the same places because the first card never moves: its upper-left
    // corner is the starting point, and it is laid out there again.
    orderer.groupComponentsForGiven(100, cards);
    EXPECT_EQ(spots(cards), expected);
    // Lengths that every sum fits give one line.
    orderer.groupComponentsForGiven(240, cards);
    // The four widths add up to exactly 240, and only a sum above the length closes a line, so all
    // stay in one. The top edges are level at 220, which puts the taller B lower, at 190.
    EXPECT_EQ(spots(cards), (std::vector<Spot>{{30, 200}, {100, 190}, {170, 200}, {240, 200}}));
}

// --- Aspect ratio

// The search as written: every length from the total down in steps of 10, each laid out in full from
// the first card's current corner, the first best one kept.
namespace literal {

struct Box
{
    double x;
    double y;
    double width;
    double height;
};

void layOut(std::vector<Box> &boxes, double maxLength)
{
    // Left and top are read before the loop writes to the first box. Laying that box out restores
    // its corner, so the boxes can be laid out again and again from the same starting point.
    const double left = boxes.front().x - boxes.front().width / 2;
    double top = boxes.front().y + boxes.front().height / 2;
    double cursor = left;
    double sum = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Box &box = boxes[i];
        box.x = cursor + box.width / 2;
        box.y = top - box.height / 2;
        if (sum + box.width > maxLength) {
            // The tallest is sought from the start of the line up to and including the card that
            // closed it; leaving that card out would let the next line run into it when it is the
            // tallest.
            double tallest = boxes[lineStart].height;
            for (std::size_t j = lineStart; j <= i; ++j)
                tallest = std::max(tallest, boxes[j].height);
            top -= tallest + 10;
            cursor = left;
            sum = 0;
            lineStart = i + 1;
        } else {
            sum += box.width;
            cursor += box.width + 10;
        }
    }
}

// Height over width of the box around all cards. Needs at least one box, since the limits start
// from the first.
double aspectRatio(const std::vector<Box> &boxes)
{
    double minX = boxes.front().x - boxes.front().width / 2;
    double maxX = minX + boxes.front().width;
    double minY = boxes.front().y - boxes.front().height / 2;
    double maxY = minY + boxes.front().height;
    for (const Box &box : boxes) {
        minX = std::min(minX, box.x - box.width / 2);
        maxX = std::max(maxX, box.x - box.width / 2 + box.width);
        minY = std::min(minY, box.y - box.height / 2);
        maxY = std::max(maxY, box.y - box.height / 2 + box.height);
    }
    return (maxY - minY) / (maxX - minX);
}

void keepAspectRatio(std::vector<Box> &boxes)
{
    // The target has to be taken before the first layout, because layOut overwrites the places in
    // the boxes.
    const double target = aspectRatio(boxes);
    // Counts a gap for every card, so the first length tried exceeds the sum of the widths and
    // gives one single line.
    double total = 0;
    for (const Box &box : boxes)
        total += box.width + 10;
    double bestDifference = std::numeric_limits<double>::max();
    double bestLength = total;
    for (int k = 0; total - 10.0 * k > 0; ++k) {
        // Each length is worked out from the total, so rounding does not build up over many steps.
        // Two cards 216 wide give a total of 452 and 46 lengths, from 452 down to 2.
        const double length = total - 10.0 * k;
        layOut(boxes, length);
        const double difference = std::abs(aspectRatio(boxes) - target);
        // Strictly smaller, so among equally good lengths the first, which is the longest, is
        // kept. With <= the last would win and the lines would break differently.
        if (difference < bestDifference) {
            bestDifference = difference;
            bestLength = length;
        }
    }
    // The boxes still hold the layout of the last and shortest length tried, so the best one has
    // to be laid out once more.
    layOut(boxes, bestLength);
}

} // namespace literal

TEST_F(CardOrdererTest, ASingleCardKeepsItsPlace)
{
    const std::vector<Card *> cards = select({{"A", 12.5, -7.25, 216, 160}});
    orderer.groupKeepingAspectRatio();
    EXPECT_EQ(spots(cards), (std::vector<Spot>{{12.5f, -7.25f}}));
}

// So wide a card that the lengths no longer step by 10 (the search as written would not end): the
// search ends, with every card on one line.
TEST_F(CardOrdererTest, AHugeCardDoesNotMakeTheSearchEndless)
{
    const float huge = 1e30f;
    const std::vector<Card *> cards = select({{"A", 0, 0, huge, 100}, {"B", 10, -500, 100, 100}});
    orderer.groupKeepingAspectRatio();
    // The line starts at A's left edge, -huge / 2, so B's middle is huge / 2 + 60, which a float
    // rounds to huge / 2. Both are 100 high and therefore level at y 0.
    EXPECT_EQ(spots(cards), (std::vector<Spot>{{0, 0}, {huge / 2, 0}}));
}

// Random selections, half of them of a few repeated sizes so that many lengths tie: the search that
// skips lengths chooses the same length as the literal one, position for position.
TEST_F(CardOrdererTest, AspectRatioSearchEqualsTheLiteralOne)
{
    std::mt19937 random(20261214);
    for (int round = 0; round < 120; ++round) {
        SelectionObjects fresh;
        CardOrderer search(fresh);
        const int count = std::uniform_int_distribution<int>(2, 30)(random);
        const bool fewSizes = round % 2 == 0;
        std::vector<CardSpec> specs;
        SelectedObjects objects;
        std::vector<Card *> cards;
        for (int i = 0; i < count; ++i) {
            CardSpec spec{"card", 0, 0, 0, 0};
            spec.x = std::uniform_real_distribution<double>(-1500, 1500)(random);
            spec.y = std::uniform_real_distribution<double>(-1000, 1000)(random);
            if (fewSizes) {
                spec.width = std::uniform_int_distribution<int>(0, 1)(random) ? 216 : 100;
                spec.height = std::uniform_int_distribution<int>(0, 1)(random) ? 160 : 80;
            } else {
                // Cut to float before use, so the size in the spec is the very number the card
                // gives back.
                spec.width = float(std::uniform_real_distribution<double>(20, 420)(random));
                spec.height = float(std::uniform_real_distribution<double>(20, 300)(random));
            }
            cards.push_back(add(spec));
            objects.push_back(SelectedObject(static_cast<ManagedObject *>(cards.back())));
        }
        fresh.activate();
        fresh.select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard, objects, false);

        // The lines are filled with the rows' cards, row after row. The order and the boxes must
        // be taken before the orderer runs, since it moves the cards and they would then fall into
        // other rows.
        std::vector<Card *> order;
        for (const CardOrderer::Row &row : search.getCardRows())
            order.insert(order.end(), row.begin(), row.end());
        // Guards the comparison: a card missing from the rows would shift the boxes against the
        // cards.
        ASSERT_EQ(order.size(), cards.size());
        std::vector<literal::Box> boxes;
        for (const Card *card : order)
            boxes.push_back({card->x(), card->y(), card->width(), card->height()});
        literal::keepAspectRatio(boxes);

        search.groupKeepingAspectRatio();
        std::vector<Spot> expected;
        for (const literal::Box &box : boxes)
            expected.push_back({float(box.x), float(box.y)});
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << count << " cards");
        EXPECT_EQ(spots(order), expected);
    }
}

// --- Reading order

TEST_F(CardOrdererTest, ReadingOrderRunsFromTheBottomRightToTheTopLeft)
{
    const std::vector<Card *> cards =
        select({{"A", 0, 100, 80, 50}, {"B", 100, 100, 80, 50}, {"C", 0, 0, 80, 50}, {"bad", 0, 0, nan, 50}});
    // The lowest row comes first and each row runs from right to left, so C precedes B and A. The
    // damaged card, here by its width, is not dropped but comes last.
    EXPECT_EQ(names(orderer.cardsOrderedByRowAndCol()), QStringLiteral("C B A bad"));
}

TEST_F(CardOrdererTest, ReadingOrderDoesNotDependOnTheSelectionOrder)
{
    // Three loose rows of four; a wide card in the middle row makes midx order differ from x order.
    std::vector<CardSpec> specs;
    const char *const namesOf[] = {"r0c0", "r0c1", "r0c2", "r0c3", "r1c0", "r1c1",
                                   "r1c2", "r1c3", "r2c0", "r2c1", "r2c2", "r2c3"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const double width = row == 1 && column == 1 ? 400 : 100;
            // Each card lies 7 higher than its left neighbour, 21 across the row, while the cards
            // are 80 high: the rows are uneven but still overlap within themselves, and at 200
            // apart they do not reach each other.
            specs.push_back({namesOf[row * 4 + column], column * 250.0 + (row == 1 && column == 2 ? 60 : 0),
                             -row * 200.0 + column * 7, width, 80});
        }
    }
    std::vector<Card *> cards;
    for (const CardSpec &spec : specs)
        cards.push_back(add(spec));
    const QString expected = QStringLiteral("r2c3 r2c2 r2c1 r2c0 r1c3 r1c2 r1c1 r1c0 r0c3 r0c2 r0c1 r0c0");
    std::mt19937 random(42);
    for (int shuffle = 0; shuffle < 20; ++shuffle) {
        // The same twelve cards serve for all shuffles; only the order of selection changes, so a
        // different result can come only from that order.
        std::shuffle(cards.begin(), cards.end(), random);
        SelectedObjects objects;
        for (Card *card : cards)
            objects.push_back(SelectedObject(static_cast<ManagedObject *>(card)));
        SelectionObjects fresh;
        fresh.activate();
        fresh.select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaCard, objects, false);
        EXPECT_EQ(names(CardOrderer(fresh).cardsOrderedByRowAndCol()), expected) << "shuffle " << shuffle;
    }
}

// --- Writes

TEST_F(CardOrdererTest, AnArrangementWritesEachMovedCardOnce)
{
    // Ten cards apart, and five pairs stacked on one point each: separation moves the first of each pair.
    std::vector<CardSpec> specs;
    for (int i = 0; i < 10; ++i)
        specs.push_back({"apart", i * 300.0, 2000, 216, 160});
    for (int i = 0; i < 5; ++i) {
        specs.push_back({"moves", i * 1000.0, -2000, 216, 160});
        specs.push_back({"stays", i * 1000.0, -2000, 216, 160});
    }
    const std::vector<Card *> cards = select(specs);
    ObjectContext &context = document.context();
    // Delivers the insertions now. Otherwise they would turn up in the changes observed below, and
    // the check for a single set of changes without insertions would fail.
    context.processPendingChanges();
    CountingUndoManager undo;
    UndoManager *former = context.undoManager();
    context.setUndoManager(&undo);
    std::vector<ObjectChanges> posted;
    // The callback fills posted by reference; posted is declared first and so outlives the
    // registration.
    ObserverRegistration registration =
        context.observeChanges([&posted](const ObjectChanges &changes) { posted.push_back(changes); });

    const std::vector<Spot> before = spots(cards);
    orderer.separateCards();
    context.processPendingChanges();
    // Puts the former manager back before undo goes out of scope, since the context would
    // otherwise be left pointing at a destroyed object.
    context.setUndoManager(former);

    std::set<const ManagedObject *> moved;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Works out from the places themselves which cards moved, independently of what the
        // context reports, so that the two can be compared below.
        if (!(spots({cards[i]}).front() == before[i]))
            moved.insert(cards[i]);
    }
    std::set<const ManagedObject *> expectedMoved;
    for (Card *card : cards) {
        if (card->title() == QStringLiteral("moves"))
            expectedMoved.insert(card);
    }
    EXPECT_EQ(moved, expectedMoved);
    ASSERT_EQ(posted.size(), 1u);
    const std::set<const ManagedObject *> updated(posted.front().updated.begin(), posted.front().updated.end());
    EXPECT_EQ(updated, moved);
    EXPECT_TRUE(posted.front().inserted.empty());
    for (const ManagedObject *card : moved)
        EXPECT_EQ(posted.front().changedKeysOf(card), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    // Each moved card's x and y are written once: no step of the way reached the store.
    EXPECT_EQ(undo.registered, 2 * int(moved.size()));
}

// The arrangements on frames are what a board computes away from the cards: written back, they must
// give every card the place the arrangement of the selected cards themselves gives it, stacks, time
// lines, cards of no size and a damaged card included.
TEST_F(CardOrdererTest, ArrangementsOnFramesGiveThePlacesOfTheCardArrangements)
{
    for (const bool grid : {true, false}) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(testing::Message() << (grid ? "grid" : "lines") << " seed " << seed);
            std::mt19937 random(seed * 31);
            std::uniform_real_distribution<double> place(-400, 400);
            const CardSpec kinds[] = {{"text", 0, 0, 216, 160},
                                      {"picture", 0, 0, 400, 266.5, CardKind::image},
                                      {"line", 0, 0, 600, 45, CardKind::timeline},
                                      {"title", 0, 0, 200, 60, CardKind::title},
                                      {"empty", 0, 0, 0, 0}};
            std::vector<CardSpec> specs;
            for (int i = 0; i < 40; ++i) {
                CardSpec spec = kinds[std::size_t(random()) % std::size(kinds)];
                // Every fourth card on one point: a stack to pull apart.
                spec.x = i % 4 == 0 ? 10.25 : place(random);
                spec.y = i % 4 == 0 ? -3.5 : place(random);
                specs.push_back(spec);
            }
            specs.push_back({"damaged", nan, 0, 100, 100});
            select(specs);
            // Frames carry no kind, so they are lined up with the orderer's own order of the
            // selected cards rather than with the order of the specs.
            const std::vector<Card *> arranged = orderer.selectedCards();
            std::vector<CardFrame> frames;
            // The frames are filled before either arrangement runs. Taken afterwards, they would
            // start from places already arranged.
            for (const Card *card : arranged)
                frames.push_back({card->x(), card->y(), card->width(), card->height()});

            if (grid) {
                // The overload for frames changes them in place and needs no selection; the call
                // on the orderer then moves the cards themselves.
                CardOrderer::groupGrid(frames);
                orderer.groupGrid();
            } else {
                CardOrderer::groupKeepingAspectRatio(frames);
                orderer.groupKeepingAspectRatio();
            }
            std::vector<Spot> fromFrames;
            for (const CardFrame &frame : frames)
                fromFrames.push_back({frame.x, frame.y});
            EXPECT_EQ(fromFrames, spots(arranged));
            // The fixture's selection lives through all rounds, so the four kinds used here are
            // cleared; otherwise the next seed would also arrange the cards of this one.
            selection.unselect({SelectionObjectsKind::ideaCard, SelectionObjectsKind::ideaImage,
                                SelectionObjectsKind::ideaTimeline, SelectionObjectsKind::ideaTitleCard});
        }
    }
}

} // namespace orderer_test
