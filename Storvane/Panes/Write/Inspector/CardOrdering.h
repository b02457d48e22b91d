#pragma once

#include <memory>
#include <vector>

class Card;
class SelectionObjects;

// Orders the idea cards selected in a selection by their rows and columns on the idea board, timeline
// cards left out. The card orderer of the idea board fills it; until then FetchOrderCardOrdering keeps
// the order in which the cards were selected.
class CardOrdering
{
public:
    virtual ~CardOrdering() = default;
    virtual std::vector<Card *> cardsOrderedByRowAndCol(const SelectionObjects &selection) = 0;
};

// The stand-in: the cards selected under ideaCard, in selection order, timeline cards left out.
class FetchOrderCardOrdering final : public CardOrdering
{
public:
    std::vector<Card *> cardsOrderedByRowAndCol(const SelectionObjects &selection) override;
};
