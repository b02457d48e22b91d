#include "CardOrdering.h"

#include "Model/Card.h"
#include "Selection/SelectionObjects.h"

std::vector<Card *> FetchOrderCardOrdering::cardsOrderedByRowAndCol(const SelectionObjects &selection)
{
    std::vector<Card *> cards;
    for (const SelectedObject &object : selection.selected(SelectionObjectsKind::ideaCard)) {
        const auto *managed = std::get_if<ManagedObject *>(&object);
        auto *card = managed ? dynamic_cast<Card *>(*managed) : nullptr;
        if (card && !card->isOf(CardKind::timeline))
            cards.push_back(card);
    }
    return cards;
}
