#pragma once

#include <vector>

class Card;
class SelectionObjects;

// Orders the idea cards selected in a selection by their rows and columns on the idea board, timeline
// cards left out.
class CardOrdering
{
public:
    virtual ~CardOrdering() = default;
    virtual std::vector<Card *> cardsOrderedByRowAndCol(const SelectionObjects &selection) = 0;
};

// The idea board's reading order, from the card orderer: the bottom row's right-most card first, the top
// row's left-most last (the column stacks them upwards, so it reads like the board).
class CardOrdererOrdering final : public CardOrdering
{
public:
    std::vector<Card *> cardsOrderedByRowAndCol(const SelectionObjects &selection) override;
};
