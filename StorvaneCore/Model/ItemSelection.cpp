/*
 * Picks the item that can hold a caret, then its last valid offset.
 */
#include "Model/ItemSelection.h"

#include "Model/BaseItem.h"

void ItemSelection::selectEnd(BaseItem &item) const
{
    BaseItem *target = item.isEditable() ? &item : item.lastItemWithCaretPlaces();
    if (target)
        select(*target, target->lastValidCaretOffset());
}
