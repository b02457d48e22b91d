#pragma once

#include "Model/BaseItem.h"

// The model's own test of an item's class, for the checks and repairs that look at neighbours.
namespace ItemKinds {

// Whether the item, which may be null, is a Kind.
template<class Kind>
bool is(const BaseItem *item)
{
    return dynamic_cast<const Kind *>(item) != nullptr;
}

} // namespace ItemKinds
