/*
 * Hands the selection to a temporary CardOrderer and returns its order.
 */
#include "CardOrdering.h"

#include "Selection/CardOrderer.h"

std::vector<Card *> CardOrdererOrdering::cardsOrderedByRowAndCol(const SelectionObjects &selection)
{
    return CardOrderer(selection).cardsOrderedByRowAndCol();
}
