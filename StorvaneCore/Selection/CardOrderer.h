#pragma once

#include <QPointF>

#include <cstddef>
#include <functional>
#include <vector>

class Card;
class SelectionObjects;

// A card's board geometry as Card stores it (x, y, width and height in the card's own floats, with the
// meanings given below), for the arrangements that work on copies instead of cards.
struct CardFrame
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    friend bool operator==(const CardFrame &, const CardFrame &) = default;
};

// Arranges the idea cards selected on a board, and tells in which order they read: it finds rows in a
// loose scatter of cards, pulls overlapping cards apart, and lays the cards out as a grid or in lines
// whose overall shape keeps the proportions the selection had.
//
// Geometry: a card's (x, y) is its centre for its bounding rectangle and for vertical overlap, and its
// left edge for midx and horizontal overlap (as Card defines them); y grows upwards, so the top row is
// the one with the greatest y. Cards, rows and columns keep a gap of 10.
//
// Writes: the arrangements work on double-precision copies of the cards' geometry and write each moved
// card's x and y back once, as floats, when they end; no intermediate layout reaches the object store,
// so one arrangement makes one change per moved card and none for the others. A position that would not
// fit a float is not written. Undo steps, layer updates and animation are the caller's business.
//
// Damaged cards: a card whose x, y, width or height is not finite takes part in nothing. It is never
// moved, is in no row, overlaps nothing, counts for no centre or extent, and comes last in
// cardsOrderedByRowAndCol(). A card selected twice counts once.
//
// The selection must outlive the orderer. Main thread only, but for the arrangements on frames.
class CardOrderer
{
public:
    using Row = std::vector<Card *>;

    static constexpr double gap = 10;
    // A card being pulled apart from the others stops after this many unit steps, wherever it is: far
    // enough for every card of a stack of thousands to find a place of its own.
    static constexpr int maximumSeparationSteps = 10000000;

    explicit CardOrderer(const SelectionObjects &selectionObjects);

    const SelectionObjects &selectionObjects() const { return m_selectionObjects; }

    // Calls fn for the cards from index first through last, in list order; indices past the end are
    // left out.
    void subset(const std::vector<Card *> &cards, std::size_t first, std::size_t last,
                const std::function<void(Card *)> &fn) const;
    // Height divided by width of the union of the cards' bounding rectangles; 0 for no card.
    double aspectRatio(const std::vector<Card *> &cards) const;
    // The selected idea cards, images, time lines and title cards, in that order of kinds.
    std::vector<Card *> selectedCards() const;
    // selectedCards() without the time lines: the rows, the separation and the reading order work on
    // this list; the grid and the lines arrange every selected card, time lines too.
    std::vector<Card *> selectedCardsWithoutTimeLine() const;
    // The row through the card: the cards left of it (smaller midx), the card, the cards right of it
    // (greater midx), each side by midx and holding only cards that overlap the card itself vertically.
    // Cards of exactly the card's midx are in neither side. A damaged card's row is the card alone.
    Row line(const std::vector<Card *> &cards, Card &card) const;
    // The card with the smallest x over all rows; the first of equal ones; none without a card.
    Card *most(const std::vector<Row> &communist) const;
    // The card with the greatest y; the first of equal ones; none without a card.
    Card *topCard(const std::vector<Card *> &cards) const;
    // selectedCardsWithoutTimeLine() split into rows, top row first: every card in exactly one row.
    std::vector<Row> getCardRows() const;
    // Some other card of the list overlaps the card both horizontally and vertically (touching counts).
    bool overlaps(const Card &card, const std::vector<Card *> &cards) const;
    // The average position of selectedCardsWithoutTimeLine(); (0, 0) without a card.
    QPointF gravityCenter() const;

    // Pulls overlapping cards apart: each card in turn steps diagonally away from the centre of gravity,
    // one unit at a time, until it overlaps no other card (or it has taken maximumSeparationSteps, or a
    // step no longer changes its position). The other cards stay while one moves. The steps are not
    // walked one by one: each card jumps past the cards it overlaps, found through a grid, so that a
    // stack of thousands of cards comes apart in a fraction of a second.
    void separateCards();
    // Separates the cards, then sets them out in their rows (upper edges on one line per row) and in
    // columns (the cards that meet the card that started a column; each column as wide as its widest
    // card, its cards centred in it), so that no two cards overlap whatever their sizes.
    void groupGrid();
    // Lays the cards out in lines from the first card's upper-left corner: a line closes after the card
    // that makes the sum of its widths exceed maxLength. The first card keeps its place.
    void groupComponentsForGiven(double maxLength, const std::vector<Card *> &lines);
    // Lays the selection (rows top down, each left to right) out in lines, choosing among the lengths
    // total, total − 10, … (total: the sum of every card's width + 10) the first whose layout comes
    // closest to the selection's former aspect ratio.
    void groupKeepingAspectRatio();
    // groupGrid() and groupKeepingAspectRatio() on copies: `frames` stand for the cards of the list, in
    // its order, and take the values the cards would be written; no card is read or written, so they
    // may run on any thread.
    static void groupGrid(std::vector<CardFrame> &frames);
    static void groupKeepingAspectRatio(std::vector<CardFrame> &frames);
    // The selected cards without time lines: for each row, top row first, its cards by x; the whole
    // list reversed, so that it starts with the bottom row's right-most card. Damaged cards follow.
    std::vector<Card *> cardsOrderedByRowAndCol() const;

private:
    const SelectionObjects &m_selectionObjects;
};
